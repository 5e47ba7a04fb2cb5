/*
 * Searches the supplier register by name and document number, and checks and formats a typed
 * document number. The search collects conditions and patterns first, builds one statement from
 * them and then binds the values under the same parameter names. The document check does not touch
 * the database: it reduces the text to digits, picks the kind by their count and returns number or
 * message in one struct.
 */
#include "shell/pesquisa/PesquisaFornecedor.h"

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesDocumento.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

std::vector<FornecedorPesquisa> PesquisaFornecedores(db::Connection& conexao, const QString& nome,
                                                     const QString& cnpjCpf)
{
    QStringList condicoes;
    QStringList padroes;
    if (!trimText(nome).isEmpty()) {
        const QStringList termos = nome.split(QLatin1Char(';'));
        // "silva; ltda" gives :T0 = "SILVA%" and :T1 = "%LTDA%". An empty later term, as after a
        // closing ";", becomes "%%", which matches every name that is not null.
        for (qsizetype i = 0; i < termos.size(); ++i) {
            const QString termo = upperAscii(trimText(termos[i]));
            padroes << (i == 0 ? termo + QLatin1Char('%') : QLatin1Char('%') + termo + QLatin1Char('%'));
            condicoes << QStringLiteral("(Upper(NOME) like :T%1)").arg(i);
        }
    }
    const QString documento = trimText(cnpjCpf);
    if (!documento.isEmpty())
        condicoes << QStringLiteral("insmf = :INSMF");

    QString sql = QStringLiteral("select CODIF,NOME,INSMF,ENDER,CEPCI,BAIRRO,CEP,TELEF,FAX,CONTATO,EMAIL"
                                 " FROM DESFOR D");
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));

    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    // The index rebuilds the names T0, T1 and so on made above, so both loops must number the
    // terms alike.
    for (qsizetype i = 0; i < padroes.size(); ++i)
        st.bind(QStringLiteral("T%1").arg(i), padroes[i]);
    if (!documento.isEmpty())
        st.bind("INSMF", documento);
    st.open();
    std::vector<FornecedorPesquisa> linhas;
    while (st.next()) {
        // Columns are read by position: the order here must follow the select list.
        FornecedorPesquisa f;
        f.CODIF = int(st.int64(0));
        f.NOME = st.text(1);
        f.INSMF = st.text(2);
        f.ENDER = st.text(3);
        f.CEPCI = st.text(4);
        f.BAIRRO = st.text(5);
        f.CEP = st.text(6);
        f.TELEF = st.text(7);
        f.FAX = st.text(8);
        f.CONTATO = st.text(9);
        f.EMAIL = st.text(10);
        linhas.push_back(std::move(f));
    }
    tr.commit();
    return linhas;
}

DocumentoVerificado VerificaCnpjCpf(const QString& texto)
{
    DocumentoVerificado r;
    r.texto = texto;
    const QString t = trimText(texto);
    if (t.isEmpty()) {
        r.valido = true;
        r.texto.clear();
        return r;
    }
    const QString d = SomenteNumeros(t);
    if (d.size() < 14) {
        // Fewer than 11 digits cannot be a CPF: refused with the same message.
        if (!ValidaCPF(d)) {
            r.mensagem = QStringLiteral("CPF Inválido !!!");
            return r;
        }
        // 11 digits are cut 3-3-3-2: 12345678901 becomes 123.456.789-01.
        r.texto = d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
    } else {
        if (!ValidaCNPJ(d)) {
            r.mensagem = QStringLiteral("CNPJ Inválido !!!");
            return r;
        }
        // 14 digits are cut 2-3-3-4-2: 12345678000190 becomes 12.345.678/0001-90.
        r.texto = d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
    }
    r.valido = true;
    return r;
}

} // namespace volda::shell
