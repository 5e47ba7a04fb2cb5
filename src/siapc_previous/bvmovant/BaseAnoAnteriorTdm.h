#pragma once

#include "siapc_previous/bvmovant/BaseAnoAnterior.h"

namespace volda::shell {
class Tdm;
}

namespace volda::siapc_previous {

// Last exercise's database through the shared module: "KOLV" + year +
// ".FDB" in the previous-year data folder (path code "DA"), opened as the
// module's previous-year connection.
class BaseAnoAnteriorTdm : public BaseAnoAnterior {
public:
    explicit BaseAnoAnteriorTdm(shell::Tdm& dm) : m_dm(dm) {}

    db::Connection* abre(const QString& ano) override;
    // Path code "BA" followed by the database file name; on a server
    // install whose Kolv.ini leaves Diretorio_Servidor blank, also where it
    // was looked for and that entry's name.
    QString local(const QString& ano) const override;

private:
    shell::Tdm& m_dm;
};

} // namespace volda::siapc_previous
