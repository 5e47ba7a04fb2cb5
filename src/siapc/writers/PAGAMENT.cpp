#include "siapc/writers/PAGAMENT.h"

#include <algorithm>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/LineSpool.h"
#include "shell/funcoes/FuncoesData.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("PAGAMENT", 673, {
    {"NUMERO_EMPENHO", 13, E::Text},
    {"ORDPGSEQ", 20, E::Numeric},
    {"DTLAN", 8, E::Text},
    {"VALOR", 13, E::Amount},
    {"sinal", 1, E::Sign},
    {"brancos", 120, E::Blanks},
    {"brancos", 30, E::Blanks},
    {"DEBITO", 20, E::Numeric},
    {"CODLO_DEBITO", 4, E::Numeric},
    {"CREDITO", 20, E::Numeric},
    {"CODLO_CREDITO", 4, E::Numeric},
    {"PRODU", 400, E::Text},
    {"NUMLIQ", 20, E::Numeric},
});

// True when some entity of the run is an executive entity (TIPO 1).
bool hasExecutive(db::Transaction& tr, const RunContext& ctx)
{
    db::Statement st(tr, QStringLiteral("SELECT FIRST 1 T.TIPO FROM TABEMPRESA T WHERE T.TIPO = 1")
                             + ctx.prep.filter.andSql(QStringLiteral("T")));
    ctx.prep.filter.bind(st);
    st.open();
    return st.next();
}

// The text columns as the query selects them: read as stored where their
// source columns are stored as cp1252 (see expenditure::storedText). Only
// the select list changes: the engine's sort carries the same source
// columns, so rows that tie on its keys keep their order.
struct Texts {
    QString description, unit, credit, unitKind, year, creditAccount;
};

Texts texts(db::Transaction& tr)
{
    using expenditure::storedText;
    const DeclaredTexts declared(tr, {QStringLiteral("DESPES"), QStringLiteral("DESCON"),
                                      QStringLiteral("TABUNIDADE"), QStringLiteral("DESDIS")});
    Texts t;
    // The description is fetched for each row once the rows are sorted, by
    // the commitment's key: the sort then carries no text of 2,000
    // characters per row.
    t.description = QStringLiteral("(SELECT %1 FROM DESPES X WHERE X.PKEMP = A.PKEMP)")
                        .arg(storedText(declared, QStringLiteral("X"), QStringLiteral("DESPES"),
                                        QStringLiteral("PRODU")));
    t.credit = storedText(declared, QStringLiteral("D"), QStringLiteral("DESCON"), QStringLiteral("BALCO_TCE"));
    t.unitKind = storedText(declared, QStringLiteral("T"), QStringLiteral("TABUNIDADE"), QStringLiteral("CODTCE"));
    t.creditAccount =
        storedText(declared, QStringLiteral("B"), QStringLiteral("DESPES"), QStringLiteral("BALCO_CREDITO"));
    t.unit = QStringLiteral("C.ORGAO || C.UNIDADE");
    const auto organ = declared.cp1252Width(QStringLiteral("DESDIS"), QStringLiteral("ORGAO"));
    const auto unit = declared.cp1252Width(QStringLiteral("DESDIS"), QStringLiteral("UNIDADE"));
    if (organ && unit)
        t.unit = storedBytesCast(t.unit, *organ + *unit);
    t.year = QStringLiteral("COALESCE(B.ANO_RESTO, CAST(EXTRACT(YEAR FROM B.DATAE) AS VARCHAR(4)))");
    if (const auto year = declared.cp1252Width(QStringLiteral("DESPES"), QStringLiteral("ANO_RESTO")))
        t.year = storedBytesCast(t.year, std::max(*year, 4));
    return t;
}

QString query(const RunContext& ctx, bool executive, const Texts& t)
{
    QString sql = QStringLiteral(
        "SELECT C.EMPRESA, A.NEMPG, A.ORDPGSEQ, COALESCE(E.NUMLIQ, 1) AS NUMLIQ,"
        " B.DATAE, A.DTLAN, A.VALOR, %1 AS PRODU, %2 AS CODLO,"
        " %3 AS CREDITO, %4 AS CODTCE, %5 AS ANO, %6 AS BALCO_CREDITO"
        " FROM RATEIO_PAGAMENTO A"
        " JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " JOIN DESDIS C ON C.FICHA = B.FICHA"
        " JOIN DESCON D ON D.CONTA = A.CONTA"
        " LEFT JOIN DESSUB E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB"
        " LEFT JOIN TABUNIDADE T ON T.CODLO = COALESCE(B.CODLO_ANT, C.CODLO)"
        " WHERE A.DTLAN <= :FIM")
                      .arg(t.description, t.unit, t.credit, t.unitKind, t.year, t.creditAccount);
    sql += expenditure::allocationCondition(QStringLiteral("C"), true);
    sql += QStringLiteral(" AND (B.REFORCO <> 'S' OR B.REFORCO IS NULL) AND B.VADEM <> 0");
    sql += ctx.prep.filter.andSql(QStringLiteral("C"));
    // Only the units of kind '02' go: a payment whose unit row is missing
    // stays in the file.
    if (executive)
        sql += QStringLiteral(" AND (T.CODTCE IS NULL OR T.CODTCE <> '02')");
    // Payments tied on entity, number and liquidation in the order of what
    // identifies them: the same data gives the same file.
    sql += QStringLiteral(" ORDER BY 1, 2, 4, A.PKEMP, A.ORDPGSEQ, A.DTLAN, A.CONTA, A.VALOR");
    return sql;
}

// Columns of the query, by position.
enum Column { EMPRESA, NEMPG, ORDPGSEQ, NUMLIQ, DATAE, DTLAN, VALOR, PRODU, CODLO, CREDITO, CODTCE, ANO,
              BALCO_CREDITO };

} // namespace

const PadLayout& PAGAMENT_layout()
{
    return kLayout;
}

QString PAGAMENT::debitAccount(const QString& balcoCredito)
{
    const QString account = balcoCredito.isEmpty() ? QStringLiteral("0") : balcoCredito;
    return account.startsWith(u'2') ? balcoCredito : QStringLiteral("213110100");
}

void PAGAMENT::writeDetails(PadFile& file, RunContext& ctx)
{
    if (ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->isComplete()) {
        m_mgsSpool->forEachBytes([&](QByteArrayView line) { file.writeEncodedLine(line); });
        return;
    }
    LineSpool* spool = !ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->open() ? m_mgsSpool : nullptr;

    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, query(ctx, hasExecutive(tr, ctx), texts(tr)));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    // The payments of one commitment come together and share its text:
    // it is cleaned once for them.
    QString text;
    QString cleanText;
    QByteArray bytes;
    while (st.next()) {
        const Decimal amount = st.decimal(VALOR);
        const QString unit = st.text(CODLO);
        QString rowText = st.text(PRODU);
        if (cleanText.isNull() || rowText != text) {
            cleanText = expenditure::description(rowText);
            text = std::move(rowText);
        }
        const PadValue values[] = {
            expenditure::commitmentNumber(ctx.settings, st.text(ANO).trimmed(),
                                          st.text(EMPRESA), st.text(NEMPG)),
            st.value(ORDPGSEQ), shell::DataDDMMAAAA(st.date(DTLAN)), amount, amount,
            debitAccount(st.text(BALCO_CREDITO)), unit, st.value(CREDITO), unit, cleanText,
            st.value(NUMLIQ),
        };
        bytes.resize(0);
        if (const auto overflow = kLayout.appendBytes(bytes, values)) {
            file.reportOverflow(*overflow);
            // The spool is left unfinished: the MGS pass then reads its own
            // lines and reports them too.
            spool = nullptr;
        }
        file.writeEncodedLine(bytes);
        if (spool)
            spool->appendBytes(bytes);
    }
    if (spool)
        spool->close();
}

} // namespace volda::siapc
