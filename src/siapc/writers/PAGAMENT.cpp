#include "siapc/writers/PAGAMENT.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QFileInfo>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/LineSpool.h"
#include "shell/funcoes/FuncoesData.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/JournalScan.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("PAGAMENT", 673, {
    {"NUMERO_EMPENHO", 13, E::Digits},
    {"ORDPGSEQ", 20, E::Numeric},
    {"DTLAN", 8, E::Digits},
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

// The run's executive entities (TIPO 1). A payment of a legislative unit is
// left out of an executive's file; in a group's set the other members keep
// theirs, as in their own sets.
std::set<std::int64_t> executiveEntities(db::Transaction& tr, const RunContext& ctx)
{
    db::Statement st(tr, QStringLiteral("SELECT T.EMPRESA FROM TABEMPRESA T WHERE T.TIPO = 1")
                             + ctx.prep.filter.andSql(QStringLiteral("T")));
    ctx.prep.filter.bind(st);
    st.open();
    std::set<std::int64_t> codes;
    while (st.next())
        codes.insert(st.int64(0));
    return codes;
}

// The text columns as the query selects them: read as stored where their
// source columns are stored as cp1252 (see expenditure::storedText). Only
// the select list changes: the engine's sort carries the same source
// columns, so rows that tie on its keys keep their order.
struct Texts {
    QString description, unit, year, creditAccount;
};

Texts texts(const DeclaredTexts& declared)
{
    using expenditure::storedText;
    Texts t;
    // The description is fetched for each row once the rows are sorted, by
    // the commitment row's own record key (no walk down the key's index):
    // the sort then carries no text of 2,000 characters per row.
    t.description = QStringLiteral("(SELECT %1 FROM DESPES X WHERE X.RDB$DB_KEY = B.RDB$DB_KEY)")
                        .arg(storedText(declared, QStringLiteral("X"), QStringLiteral("DESPES"),
                                        QStringLiteral("PRODU")));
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

// Text as the database compares it: trailing blanks do not count.
using journal::withoutTrailingBlanks;

// The court account of every bank account (DESCON), read once: a payment
// from an account that is not registered is no line, as the join made it,
// and an error of the run.
class BankAccounts {
public:
    explicit BankAccounts(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral("SELECT CONTA, BALCO_TCE FROM DESCON"));
        st.open();
        while (st.next())
            m_credit.emplace(withoutTrailingBlanks(st.text(0)).toString(), st.text(1));
    }

    // The court account of `account`; nothing for an account not registered.
    const QString* creditOf(const QString& account) const
    {
        const auto it = m_credit.find(withoutTrailingBlanks(account).toString());
        return it == m_credit.end() ? nullptr : &it->second;
    }

private:
    std::map<QString, QString> m_credit;
};

// The court kinds of the units (TABUNIDADE) by location code, read once. A
// code may have several unit rows: the join gave a payment one line per
// row, and one when there was none.
class UnitKinds {
public:
    explicit UnitKinds(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral("SELECT CODLO, CODTCE FROM TABUNIDADE WHERE CODLO IS NOT NULL"));
        st.open();
        while (st.next()) {
            Count& c = m_byCode[withoutTrailingBlanks(st.text(0)).toString()];
            ++c.rows;
            // Only the units of kind '02' go: a payment whose unit row is
            // missing stays in the file.
            if (!st.isNull(1) && withoutTrailingBlanks(st.text(1)) == u"02")
                ++c.ofKind02;
        }
    }

    // How many lines a payment of the unit with location code `code` is, in
    // the file of an executive entity or of another one.
    int lines(const QString& code, bool isNull, bool executive) const
    {
        if (isNull)
            return 1;
        const auto it = m_byCode.find(withoutTrailingBlanks(code).toString());
        if (it == m_byCode.end())
            return 1;
        return executive ? it->second.rows - it->second.ofKind02 : it->second.rows;
    }

private:
    struct Count {
        int rows = 0, ofKind02 = 0;
    };
    std::map<QString, Count> m_byCode;
};

// The bank account and the unit are joined in the program (their tables are
// read once into maps): the engine's sort carries neither. Rows that tie on
// the sort's keys give the same line, whatever their order. A payment
// without a date belongs to every period: each run names it.
QString query(const RunContext& ctx, const Texts& t)
{
    QString sql = QStringLiteral(
        "SELECT C.EMPRESA, A.NEMPG, A.ORDPGSEQ, COALESCE(E.NUMLIQ, 1) AS NUMLIQ,"
        " A.DTLAN, A.VALOR, %1 AS PRODU, %2 AS CODLO,"
        " A.CONTA, COALESCE(B.CODLO_ANT, C.CODLO) AS UNIDADE, %3 AS ANO, %4 AS BALCO_CREDITO,"
        " A.PKEMP, B.FICHA, B.VADEM, B.DATAE, B.CODIF, E.DATAE AS DATALIQ, E.NUMSUB, E.VADEM AS VADEMLIQ,"
        " A.NUMSUB AS NUMSUB_PAGO, A.RDB$DB_KEY AS CHAVE_PAGAMENTO"
        " FROM RATEIO_PAGAMENTO A"
        " JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " LEFT JOIN DESDIS C ON C.FICHA = B.FICHA"
        " LEFT JOIN DESSUB E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB"
        " WHERE (A.DTLAN <= :FIM OR A.DTLAN IS NULL)")
                      .arg(t.description, t.unit, t.year, t.creditAccount);
    // The run's allocations, and commitments whose allocation does not exist
    // (nobody's, errors of every run).
    sql += QStringLiteral(" AND (C.FICHA IS NULL OR (1 = 1")
           + expenditure::allocationCondition(QStringLiteral("C"), true)
           + ctx.prep.filter.andSql(QStringLiteral("C")) + QStringLiteral("))");
    sql += QStringLiteral(" AND (B.REFORCO <> 'S' OR B.REFORCO IS NULL) AND (B.VADEM <> 0 OR B.VADEM IS NULL)");
    // Payments tied on entity, number and liquidation in the order of what
    // identifies them: the same data gives the same file.
    sql += QStringLiteral(" ORDER BY 1, 2, 4, A.PKEMP, A.ORDPGSEQ, A.DTLAN, A.CONTA, A.VALOR");
    return sql;
}

// Columns of the query, by position.
enum Column { EMPRESA, NEMPG, ORDPGSEQ, NUMLIQ, DTLAN, VALOR, PRODU, CODLO, CONTA, UNIDADE, ANO,
              BALCO_CREDITO, PKEMP, FICHA, VADEM, DATAE, CODIF, DATALIQ, NUMSUB, VADEMLIQ, NUMSUB_PAGO,
              CHAVE_PAGAMENTO };

// A row of the log about the payment of `st`: its code and field, then the
// sentence, whose %1, %2 and %3 are the payment, its commitment's number
// and key, and %4 on the `extra` values (replaced in one pass: a value that
// holds a "%" stays as it is).
template <typename... Extra>
void logPayment(RunContext& ctx, PadFile& file, const db::Statement& st, const char* seq, const char* field,
                const QString& sentence, const QString& fix, const Extra&... extra)
{
    const QString commitment = st.text(NEMPG).trimmed();
    const QString payment = st.text(ORDPGSEQ).trimmed();
    ctx.ADICIONA_ERRO(QString::fromLatin1(seq),
                      QFileInfo(file.path()).fileName() + QStringLiteral(" - ") + QString::fromLatin1(field),
                      QStringLiteral("EMPENHO %1, PAGAMENTO %2").arg(commitment, payment),
                      sentence.arg(payment, commitment, QString::number(st.int64(PKEMP)), extra...), fix);
}

// A payment dated before its liquidation: the layout takes it, so the line
// stays, but the log says it, naming the commitment.
void warnPaidBeforeLiquidation(RunContext& ctx, PadFile& file, const db::Statement& st)
{
    const QDate paid = st.date(DTLAN), liquidated = st.date(DATALIQ);
    if (st.isNull(DATALIQ) || paid >= liquidated)
        return;
    logPayment(ctx, file, st, "PAG_DATA", "DATA",
               QStringLiteral("Aviso: o pagamento %1 do empenho %2 (chave %3), de %4, é anterior à liquidação %5,"
                              " de %6. O pagamento foi gerado no arquivo."),
               QStringLiteral("CONFIRA NO MODULO CONTAS AS DATAS DO PAGAMENTO E DA LIQUIDAÇÃO DO EMPENHO."),
               paid.toString(QStringLiteral("dd/MM/yyyy")), st.text(NUMSUB).trimmed(),
               liquidated.toString(QStringLiteral("dd/MM/yyyy")));
}

// A payment from a bank account that is not registered (or from none)
// cannot be a line: its court account is the registered account's. It is
// an error of the file, never left out unsaid.
void reportUnregisteredAccount(RunContext& ctx, PadFile& file, const db::Statement& st)
{
    const QString fix = QStringLiteral("CADASTRE A CONTA BANCÁRIA NO MODULO CONTAS, OU INFORME A CONTA DO PAGAMENTO,"
                                       " E GERE OS ARQUIVOS DE NOVO.");
    const QString account = st.isNull(CONTA) ? QString() : st.text(CONTA).trimmed();
    if (account.isEmpty())
        logPayment(ctx, file, st, "PAG_CONTA", "CONTA",
                   QStringLiteral("O pagamento %1 do empenho %2 (chave %3) não tem conta bancária: não foi gerado no"
                                  " arquivo."),
                   fix);
    else
        logPayment(ctx, file, st, "PAG_CONTA", "CONTA",
                   QStringLiteral("O pagamento %1 do empenho %2 (chave %3) sai da conta bancária %4, que não está"
                                  " cadastrada: não foi gerado no arquivo."),
                   fix, account);
    file.markIncorrect();
}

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
    const expenditure::LeftOutRecords& leftOut = m_leftOut.get(ctx);
    leftOut.report(ctx, file, expenditure::LeftOutRecords::File::Payments);
    if (ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->isComplete()) {
        m_mgsSpool->forEachBytes([&](QByteArrayView line) { file.writeEncodedLine(line); });
        return;
    }
    LineSpool* spool = !ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->open() ? m_mgsSpool : nullptr;

    db::Transaction& tr = ctx.snapshot();
    const BankAccounts accounts(tr);
    const UnitKinds units(tr);
    const std::set<std::int64_t> executives = executiveEntities(tr, ctx);
    const DeclaredTexts declared(tr, {QStringLiteral("DESPES"), QStringLiteral("DESDIS")});
    const auto supplierKeys = expenditure::keysOf(tr, QStringLiteral("SELECT CODIF FROM DESFOR"));
    db::Statement st(tr, query(ctx, texts(declared)));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.openReadAhead();
    // The payments of one commitment come together and share its text:
    // it is cleaned once for them.
    QString text;
    QString cleanText;
    QByteArray bytes;
    const auto broken = [&](expenditure::BrokenReference what, const QString& value = QString()) {
        expenditure::reportBroken(ctx, file, what, st.text(NEMPG), st.int64(PKEMP), value);
        // The MGS pass reads the rows again and reports them in its file too.
        spool = nullptr;
    };
    while (st.next()) {
        if (st.isNull(EMPRESA)) {
            broken(expenditure::BrokenReference::Allocation, st.isNull(FICHA) ? QString() : st.text(FICHA));
            continue;
        }
        if (expenditure::leftOutAsBroken(ctx, file, st, {NEMPG, PKEMP, VADEM, DATAE, CODIF}, supplierKeys)) {
            // The MGS pass reads the rows again and reports them in its file too.
            spool = nullptr;
            continue;
        }
        // What the set leaves out together was logged when the file began.
        if (leftOut.commitment(st.int64(PKEMP)) || leftOut.payment(st.textBytes(CHAVE_PAGAMENTO))
            || (!st.isNull(NUMSUB_PAGO) && leftOut.liquidation(st.int64(PKEMP), st.int64(NUMSUB_PAGO))))
            continue;
        const QString* credit = st.isNull(CONTA) ? nullptr : accounts.creditOf(st.text(CONTA));
        if (!credit) {
            reportUnregisteredAccount(ctx, file, st);
            // The MGS pass reads the rows again and reports them in its file too.
            spool = nullptr;
            continue;
        }
        const int count =
            units.lines(st.text(UNIDADE), st.isNull(UNIDADE), executives.contains(st.int64(EMPRESA)));
        if (count == 0)
            continue;
        // A payment without its date or amount, or of a liquidation without
        // its own, is no line: an error of the record that lacks it.
        using expenditure::BrokenMovement;
        bool lacks = false;
        const auto movement = [&](bool lacking, BrokenMovement what, Column number) {
            if (!lacking)
                return;
            expenditure::reportBroken(ctx, file, what, st.text(NEMPG), st.int64(PKEMP), st.text(number));
            // The MGS pass reads the rows again and reports them in its file too.
            spool = nullptr;
            lacks = true;
        };
        const bool liquidated = !st.isNull(NUMSUB);
        movement(st.isNull(DTLAN), BrokenMovement::PaymentDate, ORDPGSEQ);
        movement(st.isNull(VALOR), BrokenMovement::PaymentAmount, ORDPGSEQ);
        movement(liquidated && st.isNull(DATALIQ), BrokenMovement::LiquidationDate, NUMSUB);
        movement(liquidated && st.isNull(VADEMLIQ), BrokenMovement::LiquidationAmount, NUMSUB);
        if (lacks)
            continue;
        warnPaidBeforeLiquidation(ctx, file, st);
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
            debitAccount(st.text(BALCO_CREDITO)), unit, *credit, unit, cleanText,
            st.value(NUMLIQ),
        };
        bytes.resize(0);
        const auto overflow = kLayout.appendBytes(bytes, values);
        for (int i = 0; i < count; ++i) {
            if (overflow) {
                file.reportOverflow(*overflow);
                // The spool is left unfinished: the MGS pass then reads its
                // own lines and reports them too.
                spool = nullptr;
            }
            file.writeEncodedLine(bytes);
            if (spool)
                spool->appendBytes(bytes);
        }
    }
    if (spool)
        spool->close();
}

} // namespace volda::siapc
