/*
 * Holds the steps annex reports have in common: reading the entity and its logo, reaching last
 * year's database, wording the refusal when it is missing, and fetching stored 12-month windows.
 * The readers that take a connection open their own read-only transaction, which ends with the
 * function, so results are returned as values. A missing row gives empty fields or nullopt, while
 * a missing previous database is either an exception or false, depending on which function is
 * asked.
 */
#include "reports/annex/ComumAnexos.h"

#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::reports::anexo {

EntidadeAnexo leEntidadeAnexo(db::Connection& conexao)
{
    EntidadeAnexo e;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select mexer, est, CLNT1, ENDERE, CGC from cadcli"));
    st.open();
    if (st.next()) {
        // Text that is not a number gives 0, the same as having no row.
        e.ano = st.text(0).trimmed().toInt();
        e.uf = st.text(1).trimmed();
        e.nome = st.text(2).trimmed();
        e.endereco = st.text(3).trimmed();
        e.cnpj = st.text(4).trimmed();
    }
    return e;
}

CabecalhoEntidade lerCabecalhoEntidade(db::Connection& conexao)
{
    const EntidadeAnexo e = leEntidadeAnexo(conexao);
    CabecalhoEntidade c{e.nome, e.endereco, e.cnpj, {}};
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement logo(tr, QStringLiteral("select LOGO, MOSTRA from LOGO"));
    logo.open();
    // Without a row, or with the flag off, the logo stays an empty byte array and the rest of the
    // header is still returned.
    if (logo.next() && logo.text(1).trimmed() == QStringLiteral("S"))
        c.logo = logo.blob(0);
    return c;
}

void completaOpcoes(QString& layoutStn, int& divisor)
{
    if (layoutStn.isEmpty())
        layoutStn = QStringLiteral("S");
    // Zero and negative divisors become 1, so divideAnexo never divides by zero once the options
    // have passed through here.
    if (divisor <= 0)
        divisor = 1;
}

db::Connection& baseAnterior(const ConexaoAnterior& conexaoAnt, int anoAnterior)
{
    // An unset function counts the same as one that answers null.
    db::Connection* c = conexaoAnt ? conexaoAnt() : nullptr;
    if (!c)
        throw db::DbError(QStringLiteral("A base de %1 não está disponível.").arg(anoAnterior));
    return *c;
}

bool respondeAnoAnterior(const ConexaoAnterior& conexaoAnt)
{
    // No database of last year answers false; a database that is there and
    // fails (password, lock, lost server, damaged file) is a fault, thrown.
    db::Connection* c = conexaoAnt ? conexaoAnt() : nullptr;
    if (!c)
        return false;
    // Having a connection is not enough: opening a query makes the database really answer. Its
    // rows are not looked at, so an empty table still gives true.
    db::Transaction tr(*c, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select * from cadcli"));
    st.open();
    return true;
}

QString SemBaseAnterior(int anoAnterior, const QString& caminho, const QString& semEla)
{
    const QString banco = caminho.isEmpty() ? QStringLiteral("KOLV%1.FDB").arg(anoAnterior) : caminho;
    // The three texts are substituted in one call, so a percent sign inside the path is not taken
    // for a placeholder.
    return QStringLiteral("Não foi encontrada a Base de Dados do exercício de %1 (%2): sem ela %3, e não é impresso.")
        .arg(QString::number(anoAnterior), banco, semEla);
}

QString SemMesesAnoAnterior(int anoAnterior, const QString& caminho, const QString& relatorio)
{
    return SemBaseAnterior(anoAnterior, caminho,
                           QStringLiteral("%1 não tem os meses de %2 da sua janela de 12 meses nem valores digitados "
                                          "para eles")
                               .arg(relatorio, QString::number(anoAnterior)));
}

bool digitaExercicioAnterior(db::Transaction& tr)
{
    // The system table is asked first because a select naming a column that does not exist would
    // fail as a whole instead of answering "no".
    db::Statement campo(tr, QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) AS TOT FROM RDB$RELATION_FIELDS "
                                           "WHERE RDB$RELATION_NAME = 'PARAMSTN' AND RDB$FIELD_NAME = 'DIG_EX_ANT'"));
    campo.open();
    if (!campo.next() || campo.int64(0) <= 0)
        return false;
    db::Statement dig(tr, QStringLiteral("SELECT COALESCE(DIG_EX_ANT,'N') DIG FROM PARAMSTN"));
    dig.open();
    return dig.next() && dig.text(0).trimmed() == QStringLiteral("S");
}

Decimal divideAnexo(const Decimal& valor, int divisor)
{
    // Both branches end with 2 decimals: 1234560.00 with divisor 1000 gives 1234.56. The divisor
    // must not be zero.
    return divisor == 1 ? valor.rounded(2) : valor.divided(Decimal::fromInt(divisor), 2);
}

std::optional<std::array<Decimal, 12>> janelaArmazenada(db::Connection& conexao, const char* tabela, int codigo, int ano,
                                                        const QString& layout, const QString& filtro,
                                                        const std::function<void(db::Statement&)>& vincula)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    // The filter is pasted between two conditions, so it must be empty or begin with " AND ". It
    // is added after the table name is substituted, which leaves percent signs in it untouched.
    // The descending order puts the latest stored month first, and only that row is read.
    db::Statement st(tr, QStringLiteral("select MES1, MES2, MES3, MES4, MES5, MES6, MES7, MES8, MES9, MES10, MES11, "
                                        "MES12 from %1 where codigo = :C AND ANO = :ANO")
                                 .arg(QString::fromLatin1(tabela))
                             + filtro + QStringLiteral(" AND LAYOUT_STN = :L order by MES desc"));
    st.bind(QStringLiteral("C"), codigo);
    st.bind(QStringLiteral("ANO"), QString::number(ano));
    st.bind(QStringLiteral("L"), layout);
    // The caller's parameters must be bound before the statement is opened.
    if (vincula)
        vincula(st);
    st.open();
    if (!st.next())
        return std::nullopt;
    std::array<Decimal, 12> v{};
    for (int k = 0; k < 12; ++k)
        v[k] = st.decimal(k);
    return v;
}

} // namespace volda::reports::anexo
