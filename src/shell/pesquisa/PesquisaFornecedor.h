#pragma once

#include <vector>

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::shell {

// One row of the supplier and person register DESFOR as the supplier
// search lists it.
struct FornecedorPesquisa {
    int CODIF = 0;
    QString NOME;
    QString INSMF;
    QString ENDER;
    QString CEPCI;
    QString BAIRRO;
    QString CEP;
    QString TELEF;
    QString FAX;
    QString CONTATO;
    QString EMAIL;
};

// Rows of DESFOR whose name matches `nome` and whose INSMF equals
// `cnpjCpf` (each condition only when its trimmed text is not empty; no
// condition lists every row). The name is split at ";": the first term
// must start the name, the others may stand anywhere in it (upper-case
// comparison). Every term is bound, never put into the SQL text. Throws
// db::DbError when the register cannot be read.
std::vector<FornecedorPesquisa> PesquisaFornecedores(db::Connection& conexao, const QString& nome,
                                                     const QString& cnpjCpf);

// The check of a typed CNPJ/CPF: its digits, 14 or more a CNPJ, fewer a
// CPF. Valid gives the number in DESFOR's form ("000.000.000-00",
// "00.000.000/0000-00"), invalid the message to show; an empty text is
// valid and stays empty.
struct DocumentoVerificado {
    bool valido = false;
    QString texto;      // formatted number (valid) or the text as typed
    QString mensagem;   // "CPF Inválido !!!" / "CNPJ Inválido !!!"
};
DocumentoVerificado VerificaCnpjCpf(const QString& texto);

} // namespace volda::shell
