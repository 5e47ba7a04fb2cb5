#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::reports::anexo {

// One signature set of PARAMRELATORIO (up to six signers).
struct ConjuntoAssinaturas {
    int id = 0;
    std::array<QString, 6> cargo;
    std::array<QString, 6> nome;
    std::array<QString, 6> cpf;     // CPF1, CPF2, CPF13, CPF4, CPF5, CPF6
    std::array<bool, 6> assina{};   // ASSINA1..6 = "S"

    // How many signers the report's signature region must hold: 6, 5 or 4
    // when that signer signs, else 3.
    int regiao() const;
};

// Report parameters of the annex reports: the signature set of
// PARAMRELATORIO. Each annex module owns one; the connection is the
// caller's.
class TdmSTN {
public:
    explicit TdmSTN(db::Connection& conexao) : m_conexao(conexao) {}

    // The set the reports print: the general one (ID 0), else the entity's,
    // else the first row of the table; nullopt when the table is empty.
    // Database errors reach the caller.
    std::optional<ConjuntoAssinaturas> EscolheAssinaturas(int empresa);
    // The set with ID `id`, else the first row in ID order; nullopt when
    // the table is empty.
    std::optional<ConjuntoAssinaturas> AssinaturasDe(qlonglong id);

private:
    std::vector<ConjuntoAssinaturas> leConjuntos();
    db::Connection& m_conexao;
};

} // namespace volda::reports::anexo
