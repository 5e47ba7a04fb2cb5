#pragma once

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::shell {

// A save of the parameters names itself in its attachment (the session
// context variable below) for as long as it may hold a VOLDA_PARAM row, as
// a run names itself in VOLDA_GERACAO: a run refused meanwhile can then say
// that the parameters are being saved, and by whom, instead of guessing.
class EdicaoParametrosNomeada {
public:
    static QString variavel() { return QStringLiteral("VOLDA_PARAMETROS"); }

    // `quem`: the user as the program knows them (empty: the system's).
    EdicaoParametrosNomeada(db::Connection& conexao, const QString& quem);
    // The name goes with the save; never throws.
    ~EdicaoParametrosNomeada();
    EdicaoParametrosNomeada(const EdicaoParametrosNomeada&) = delete;
    EdicaoParametrosNomeada& operator=(const EdicaoParametrosNomeada&) = delete;

private:
    db::Connection& m_conexao;
};

} // namespace volda::shell
