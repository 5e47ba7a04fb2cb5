/*
 * Reads and writes the entity's CADCLI row and its CONFIG_KOLV parameters over a connection owned
 * elsewhere. refreshConnection opens that connection, sets the database context and has carrega
 * add missing columns and copy the row into fields; the other queries run when a caller asks.
 * Queries on the two tables pass through FiltraDB, which limits them to one database number once
 * EstruturaDB finds a high enough schema level. The loaded row, the parameter table and the two
 * lock dates are cached apart, each renewed by its own rule. Outside refreshConnection a closed
 * connection stays closed, since conectado() is tested before m_conexao.get(), which would open
 * it.
 */
#include "shell/basedados/TCadCli.h"

#include <QRegularExpression>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/LazyConnection.h"
#include "shell/basedados/TextoValor.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

// Columns the load step needs, with the statement that adds each one.
struct ColunaNecessaria {
    // Table and column are written in upper case because atualizaColunas compares them with
    // upper-cased catalogue names. A lower-case entry would look missing although the column
    // exists, and its failing ALTER would end the upgrade there.
    const char* tabela;
    const char* coluna;
    const char* ddl;
};
// An entry for a third table also needs that table in the IN list of atualizaColunas; otherwise
// its columns look missing at each load.
const ColunaNecessaria kColunas[] = {
    {"CADCLI", "EST", "ALTER TABLE CADCLI ADD EST VARCHAR(2)"},
    {"CADCLI", "MEXER", "ALTER TABLE CADCLI ADD MEXER VARCHAR(4)"},
    {"CADCLI", "CGC", "ALTER TABLE CADCLI ADD CGC VARCHAR(18)"},
    {"CADCLI", "CLNT1", "ALTER TABLE CADCLI ADD CLNT1 VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "ALTER TABLE CADCLI ADD CONTROLE_RESERVA VARCHAR(1)"},
    {"CADCLI", "CID", "ALTER TABLE CADCLI ADD CID VARCHAR(30)"},
    {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER"},
    {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER"},
    {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER"},
};

// The first row's column `coluna` of a query, as text; empty without a row.
QString primeiroTexto(db::Connection& conn, const QString& sql, const QString& coluna)
{
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.open();
    return st.next() ? TextoValor(st.value(coluna)) : QString();
}

// Guards SetCampo, where the column name becomes part of the SQL text because a parameter can
// stand only for a value. "EST" passes; "CADCLI.EST" fails on the dot, and an empty name fails
// too.
bool identificadorSimples(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(nome).hasMatch();
}

} // namespace

TCadCli::TCadCli(LazyConnection& conexao, int db)
    : m_conexao(conexao), m_db(db)
{
    refreshConnection(db);
}

TCadCli::~TCadCli() = default;

bool TCadCli::conectado() const { return m_conexao.connected(); }

// A new number makes carrega read the row again; the same number keeps what is loaded. A negative
// number opens nothing and forgets the schema level, so EstruturaDB reads it afresh. conectado()
// is still tested afterwards: if the connection was already open, the context and the load run
// even for a negative number.
void TCadCli::refreshConnection(int db)
{
    if (db != m_db)
        m_atualizado = false;
    m_db = db;
    if (db < 0)
        m_nroScript = -1;
    else
        m_conexao.get();
    if (conectado()) {
        setContextoDB();
        carrega();
    }
}

void TCadCli::setContextoDB()
{
    if (!conectado())
        return;
    try {
        m_conexao.get().executeImmediate(
            QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', '%1');").arg(m_db));
    } catch (const db::DbError&) {
        // A database without the context procedure works without it.
    }
}

// Compares the catalogue with kColunas through keys such as "CADCLI;EST" and adds what is missing.
// The first failing ALTER leaves by exception, so the entries after it wait for a later load.
void TCadCli::atualizaColunas()
{
    db::Connection& conn = m_conexao.get();
    QStringList existentes;
    {
        // The inner block ends the catalogue read before the first ALTER, so no statement or
        // transaction of this method is still open on the tables being changed.
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) AS TBL, TRIM(RDB$FIELD_NAME) AS CLMN FROM RDB$RELATION_FIELDS "
            "WHERE RDB$RELATION_NAME IN ('CADCLI', 'TABEMPRESA')"));
        st.open();
        while (st.next())
            existentes << (st.text("TBL") + QLatin1Char(';') + st.text("CLMN")).toUpper();
    }
    for (const ColunaNecessaria& c : kColunas) {
        const QString chave = QStringLiteral("%1;%2").arg(QLatin1String(c.tabela), QLatin1String(c.coluna));
        if (!existentes.contains(chave))
            conn.executeImmediate(QString::fromLatin1(c.ddl));
    }
}

// Fills the row fields once per database number. The parameter cache is dropped first because its
// rows were filtered by the previous number. The column upgrade must come before the select, which
// names columns an older database may lack.
void TCadCli::carrega()
{
    if (!conectado() || m_atualizado)
        return;
    m_configKolv.reset();
    try {
        atualizaColunas();
    } catch (const db::DbError&) {
        // The upgrade stops at its first failure; the load goes on.
    }
    db::Transaction tr(m_conexao.get(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, "
                                        "CC.CONTROLE_RESERVA, CC.CID, CC.CGC, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, "
                                        "CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE FROM CADCLI CC")
                             + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    st.open();
    // Set only after the select has opened: if that throws, the next refreshConnection tries the
    // load again. An empty CADCLI counts as loaded and leaves texts empty, flags false and the
    // cycle 0.
    m_atualizado = true;
    const bool temLinha = st.next();
    auto texto = [&](const char* c) { return temLinha ? TextoValor(st.value(QLatin1String(c))) : QString(); };
    // Only an exact "S" is true; an empty value, "N" or a lower-case "s" is false.
    auto flag = [&](const char* c) { return texto(c) == QLatin1String("S"); };
    m_exercicio = texto("MEXER");
    m_estado = texto("EST");
    m_cnpj = texto("CGC");
    m_clnt1 = texto("CLNT1");
    m_cidade = texto("CID");
    m_endereco = texto("ENDERE");
    m_cidadeIbge = texto("CIDADE_IBGE");
    m_cicloPpa = temLinha ? int(st.int64("CICLO_PPA")) : 0;
    m_semXml = flag("SEMXML");
    m_carregaXml = flag("CARREGA_XML");
    m_controleReserva = flag("CONTROLE_RESERVA");
    m_pcasp = flag("PCASP");
    m_ordcre = flag("ORDCRE");
    st.close();
}

QString TCadCli::Empresa()
{
    if (!conectado())
        return {};
    return primeiroTexto(m_conexao.get(), QStringLiteral("select empresa from cadcli ")
                                              + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                         QStringLiteral("empresa"));
}

QString TCadCli::EmpresaTipo()
{
    if (!conectado())
        return {};
    // The filter is passed as AND because the query ends in its ON condition: for number 3 it
    // becomes "b.empresa = a.empresa AND B.DB = 3". With an inner join this restricts the rows
    // just as a WHERE would.
    return primeiroTexto(m_conexao.get(),
                         QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa ")
                             + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                         QStringLiteral("Tipo"));
}

// A null ORCAMENTO counts as IMPLANTADO through the coalesce, while a missing row or any other
// text answers false.
bool TCadCli::Implantado()
{
    if (!conectado())
        return false;
    db::Transaction tr(m_conexao.get(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select coalesce(orcamento, 'IMPLANTADO') as orcamento from cadcli ")
                             + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")));
    st.open();
    return st.next() && st.text("orcamento") == QLatin1String("IMPLANTADO");
}

// A level of 0 or more in m_nroScript means the answer is known and no query runs. While VERSAO
// has no row the level stays -1, so each call asks again and answers false. The comparison is
// strict: 15343 gives false, 15344 gives true. Without a connection the last answer is returned.
bool TCadCli::EstruturaDB()
{
    if (!conectado() || m_nroScript >= 0)
        return m_estruturaDB;
    m_estruturaDB = false;
    db::Transaction tr(m_conexao.get(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    st.open();
    if (st.next()) {
        m_nroScript = int(st.int64("NROSCRIPT"));
        m_estruturaDB = m_nroScript > 15343;
    }
    return m_estruturaDB;
}

int TCadCli::DB() { return EstruturaDB() ? m_db : -1; }

// Builds the condition from the outside in: for number 3, "CC" and "WHERE" give " WHERE CC.DB = 3
// ", and two empty arguments give just " DB = 3 ". The spaces around it let callers append it
// directly to their SQL. With DB() at -1 the result is empty, so the caller's statement covers the
// whole table.
QString TCadCli::FiltraDB(const QString& alias, const QString& tipoFiltro)
{
    const int db = DB();
    if (db < 0)
        return {};
    QString r;
    if (!trimText(tipoFiltro).isEmpty())
        r = QLatin1Char(' ') + trimText(tipoFiltro) + QLatin1Char(' ');
    if (!trimText(alias).isEmpty())
        r += trimText(alias) + QLatin1Char('.');
    return QLatin1Char(' ') + r + QStringLiteral("DB = ") + QString::number(db) + QLatin1Char(' ');
}

// The table is built in a local and moved into the cache only when loaded and indexed, so a
// failing query leaves the cache empty and the next call tries again. Changes to CONFIG_KOLV are
// seen only after FECHA_CDS_PARAMETRO or a new load.
QString TCadCli::RETORNA_PARAMETRO(const QString& modulo, const QString& parametro)
{
    if (!conectado())
        return {};
    if (!m_configKolv) {
        db::MemTable t;
        t.loadQuery(m_conexao.get(), QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_KOLV A ")
                                         + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")));
        t.setIndex({QStringLiteral("MODULO"), QStringLiteral("PARAMETRO")});
        m_configKolv = std::move(t);
    }
    const auto pos = m_configKolv->locate({QStringLiteral("MODULO"), QStringLiteral("PARAMETRO")},
                                          {db::Value(modulo), db::Value(parametro)});
    return pos ? trimText(m_configKolv->value(*pos, QStringLiteral("VALOR")).toString()) : QString();
}

void TCadCli::FECHA_CDS_PARAMETRO() { m_configKolv.reset(); }

// The name is looked up among the columns of "select *" and never enters the SQL, so it needs no
// identifier check as in SetCampo. The lookup comes before open(), so an unknown column is
// reported even when CADCLI has no rows.
QString TCadCli::GetCampo(const QString& campo)
{
    if (!conectado())
        return {};
    db::Transaction tr(m_conexao.get(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select * from cadcli ") + FiltraDB(QString(), QStringLiteral("WHERE")));
    if (st.columnIndex(campo) < 0)
        throw std::runtime_error((QStringLiteral("Campo: ") + campo
                                  + QStringLiteral(" não encontrado na tabela cadcli.\r\n"
                                                   "Por favor atualizar o sistema ou entra em contato com o nosso suporte"))
                                     .toStdString());
    st.open();
    return st.next() ? TextoValor(st.value(campo)) : QString();
}

// The fields filled by carrega keep their old values after a write; GetCampo queries the table and
// sees the new one. Without a number filter the update reaches each CADCLI row.
void TCadCli::SetCampo(const QString& campo, const QString& valor)
{
    if (!conectado())
        return;
    if (!identificadorSimples(campo))
        throw std::invalid_argument(
            QStringLiteral("Nome de campo inválido para a tabela cadcli: \"%1\".").arg(campo).toStdString());
    db::Transaction tr(m_conexao.get());
    db::Statement st(tr, QStringLiteral("UPDATE CADCLI SET ") + campo + QStringLiteral(" = ?")
                             + FiltraDB(QString(), QStringLiteral("WHERE")));
    st.bind(0, valor.isEmpty() ? db::Value() : db::Value(valor));
    st.execute();
    tr.commit();
}

// The cache argument is the member that belongs to the column. A blank answer is not kept, so an
// unset lock is queried at each read; once a date is found, later reads return it even after
// gravaTrava has written another. The column name is joined into the SQL and must stay a literal
// from the callers below.
QString TCadCli::leTrava(const QString& coluna, QString& cache)
{
    if (conectado() && trimText(cache).isEmpty())
        cache = primeiroTexto(m_conexao.get(),
                              QStringLiteral("select ") + coluna + QStringLiteral(" FROM CADCLI ")
                                  + FiltraDB(QString(), QStringLiteral("WHERE")),
                              coluna);
    return cache;
}

void TCadCli::gravaTrava(const QString& coluna, const QString& valor)
{
    if (!conectado())
        return;
    // The text a read answers ("dd/mm/yyyy") must write back as the same
    // date, so it goes in as a date, not as text for the server to parse.
    const QString t = trimText(valor);
    // "31/12/2024" is bound as a date. "31/02/2024" is no valid date and is bound as text, leaving
    // the server to accept or refuse it; a blank value writes NULL.
    const QDate data = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    db::Transaction tr(m_conexao.get());
    db::Statement st(tr, QStringLiteral("UPDATE CADCLI SET ") + coluna + QStringLiteral(" = ?")
                             + FiltraDB(QString(), QStringLiteral("WHERE")));
    if (data.isValid())
        st.bind(0, data);
    else
        st.bind(0, t.isEmpty() ? db::Value() : db::Value(t));
    st.execute();
    tr.commit();
}

QString TCadCli::TRAVA() { return leTrava(QStringLiteral("TRAVA"), m_trava); }
void TCadCli::setTRAVA(const QString& valor) { gravaTrava(QStringLiteral("TRAVA"), valor); }
QString TCadCli::TRAVADIARIO() { return leTrava(QStringLiteral("TRAVADIARIO"), m_travaDiario); }
void TCadCli::setTRAVADIARIO(const QString& valor) { gravaTrava(QStringLiteral("TRAVADIARIO"), valor); }

QString FiltraDBCadCli(TCadCli* cadcli, const QString& alias, const QString& tipoFiltro)
{
    return cadcli ? cadcli->FiltraDB(alias, tipoFiltro) : QString();
}

} // namespace volda::shell
