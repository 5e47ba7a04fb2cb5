#include "siapc/writers/BAL_VER.h"

#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/JournalScan.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("BAL_VER", 273, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"SALDO_ANTERIOR_DEVEDOR", 13, E::Amount},
    {"SALDO_ANTERIOR_CREDOR", 13, E::Amount},
    {"DEBITO", 13, E::Amount},
    {"CREDITO", 13, E::Amount},
    {"SALDO_ATUAL_DEVEDOR", 13, E::Amount},
    {"SALDO_ATUAL_CREDOR", 13, E::Amount},
    {"TITCO", 148, E::Text},
    {"TIPO", 1, E::Text},
    {"NIVEL", 2, E::Numeric},
    {"blank", 1, E::Blanks},
    {"ANALITICA", 1, E::Text},
    {"GRUPO", 1, E::Text},
    {"ISF", 1, E::Text},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

const QString kSyntheticCaption =
    QStringLiteral("1.8. BALANCETE DE VERIFICAÇÃO SEM ENCERRAMENTO(CONTAS SINTÉTICAS) ");
const QString kAnalyticCaption =
    QStringLiteral("1.8. BALANCETE DE VERIFICAÇÃO SEM ENCERRAMENTO(CONTAS ANALÍTICAS) ");

// The six amounts of a line, in file order.
enum Amount { AntDev, AntCred, Debito, Credito, AtualDev, AtualCred, kAmounts };
using Amounts = std::array<Decimal, kAmounts>;

// Debit and credit sums of the three entry selections: opening (kind 1 and
// below, any date), movement (kinds 2..highest from 1 January to the period
// end) and current (kinds up to the highest, up to the period end).
struct Sums {
    Decimal openD, openC, movD, movC, curD, curC;

    void add(const Sums& o)
    {
        openD += o.openD; openC += o.openC;
        movD += o.movD; movC += o.movC;
        curD += o.curD; curC += o.curC;
    }

    // The balance of each pair on one side: debit when debits exceed
    // credits, credit otherwise (0.00 on both sides when equal).
    Amounts amounts() const
    {
        Amounts a;
        if (openD > openC) a[AntDev] = openD - openC; else a[AntCred] = openC - openD;
        a[Debito] = movD;
        a[Credito] = movC;
        if (curD > curC) a[AtualDev] = curD - curC; else a[AtualCred] = curC - curD;
        return a;
    }
};

// The journal lines that count for a run's balances, summed once per account
// (for the synthetic lines) and once per analytic key (unit, account,
// indicator, linked-resource pair, resource-source pair), as the database
// would group them. Both are bounded by the chart, not by the journal.
struct AnalyticGroup {
    std::optional<QString> uniorcam;
    QString balco;   // as stored in the first line met
    const journal::ChartAccount* account = nullptr;
    std::optional<QString> isf;
    QString rv, crv, fr, cfr;
    Sums sums;
    std::int64_t currentLines = 0;
};

struct JournalSums {
    std::unordered_map<QString, Sums> byAccount;   // code without trailing blanks
    std::vector<AnalyticGroup> groups;
};

// One streaming pass over the journal: the opening entries (kind 1 and
// below, any date), the movement (kinds 2..highest from 1 January to the
// period end) and the current balance (kinds up to the highest, up to the
// period end).
JournalSums readJournal(db::Transaction& tr, const RunContext& ctx, int highest,
                        const journal::Chart& chart, const journal::EntityUnits& units)
{
    // Texts come as their stored bytes and are decoded only for a new group:
    // the per-row work is on bytes whatever the journal's size.
    const journal::StoredText storedText(tr);
    db::Statement st(tr, QStringLiteral("SELECT A.UG, ") + storedText("A.BALCO")
                             + QStringLiteral(", A.IE, A.DATAE, A.DEBIT, A.CREDI, ") + storedText("A.ISF")
                             + u',' + storedText("A.FONINDUSO") + u',' + storedText("A.FONRO") + u','
                             + storedText("A.FONCODIGO")
                             + QStringLiteral(" FROM CONDIA_TCE A WHERE (A.IE <= 1 OR (A.IE <= :HIGHEST AND A.DATAE <= :FIM))")
                             + ctx.filter.andSql(QStringLiteral("A"), QStringLiteral("UG")));
    enum { UG, BALCO, IE, DATAE, DEBIT, CREDI, ISF, FONINDUSO, FONRO, FONCODIGO };
    ctx.filter.bind(st);
    st.bind("HIGHEST", highest);
    st.bind("FIM", ctx.DtFim);
    st.open();
    journal::TextReader textOf(storedText, st);
    const QDate first(ctx.ANO.trimmed().toInt(), 1, 1);

    struct Account {
        const journal::ChartAccount* chart;
        std::optional<std::string> isf;
    };
    journal::BytesMap<Account> accounts;
    for (const auto& [code, c] : chart)
        if (c.analytic())
            accounts.emplace(journal::toBytes(code), Account{&c, journal::toBytes(c.isf)});
    std::unordered_map<std::int64_t, std::optional<std::string>> unitBytes;
    for (const auto& [ug, unit] : units)
        unitBytes.emplace(ug, journal::toBytes(unit));

    JournalSums out;
    journal::BytesMap<Sums> byAccount;
    journal::BytesMap<std::size_t> groupIndex;
    std::string key;
    while (st.next()) {
        const std::int64_t kind = st.int64(IE);
        const QDate date = st.date(DATAE);
        const bool opening = kind <= 1;
        const bool current = kind <= highest && date <= ctx.DtFim;
        const bool movement = kind > 1 && current && date >= first;
        const bool hasDebit = !st.isNull(DEBIT), hasCredit = !st.isNull(CREDI);
        const Decimal debit = hasDebit ? st.decimal(DEBIT) : Decimal();
        const Decimal credit = hasCredit ? st.decimal(CREDI) : Decimal();
        Sums row;
        if (opening) { row.openD = debit; row.openC = credit; }
        if (movement) { row.movD = debit; row.movC = credit; }
        if (current) { row.curD = debit; row.curC = credit; }

        const std::string_view balco = *textOf(BALCO);
        const std::string_view code = journal::withoutTrailingBlanks(balco);
        auto sums = byAccount.find(code);
        if (sums == byAccount.end())
            sums = byAccount.emplace(std::string(code), Sums()).first;
        sums->second.add(row);

        const auto unit = unitBytes.find(st.int64(UG));
        const auto account = accounts.find(code);
        if (unit == unitBytes.end() || account == accounts.end())
            continue;
        const journal::ChartAccount& c = *account->second.chart;
        const journal::Bytes lineIsf = textOf(ISF);
        const journal::Bytes isf = lineIsf ? lineIsf : journal::viewOf(account->second.isf);
        const std::string_view fonro = textOf(FONRO).value_or("0");
        std::string_view rv = "0", crv = "0", fr = "0000", cfr = "0";
        if (journal::carriesLinkedResource(balco)) {
            rv = textOf(FONINDUSO).value_or("0");
            const std::string_view f = journal::withoutTrailingBlanks(fonro);
            crv = (f == "1001" || f == "1002" || f == "1070") ? "0" : fonro;
        }
        if (journal::carriesSource(balco, lineIsf, journal::viewOf(account->second.isf))) {
            fr = textOf(FONCODIGO).value_or("0000");
            cfr = fonro;
        }

        key.clear();
        journal::appendKey(key, journal::viewOf(unit->second));
        journal::appendKey(key, code);
        journal::appendKey(key, isf);
        for (const std::string_view t : {rv, crv, fr, cfr})
            journal::appendKey(key, t);
        auto it = groupIndex.find(key);
        if (it == groupIndex.end()) {
            AnalyticGroup g;
            g.uniorcam = units.find(unit->first)->second;
            g.balco = journal::fromBytes(balco);
            g.account = &c;
            g.isf = lineIsf ? std::optional(journal::fromBytes(*lineIsf)) : c.isf;
            g.rv = journal::fromBytes(rv);
            g.crv = journal::fromBytes(crv);
            g.fr = journal::fromBytes(fr);
            g.cfr = journal::fromBytes(cfr);
            it = groupIndex.emplace(key, out.groups.size()).first;
            out.groups.push_back(std::move(g));
        }
        AnalyticGroup& group = out.groups[it->second];
        group.sums.add(row);
        if (current)
            ++group.currentLines;
    }
    for (auto& [code, sums] : byAccount)
        out.byAccount.emplace(journal::fromBytes(code), sums);

    // The order the analytic merge reads them in: unit (none first), account,
    // indicator (none first), linked-resource pair, resource-source pair.
    std::sort(out.groups.begin(), out.groups.end(), [](const AnalyticGroup& a, const AnalyticGroup& b) {
        if (int c = journal::compareNullable(a.uniorcam, b.uniorcam)) return c < 0;
        if (int c = journal::compareText(a.balco, b.balco)) return c < 0;
        if (int c = journal::compareNullable(a.isf, b.isf)) return c < 0;
        if (int c = journal::compareText(a.rv, b.rv)) return c < 0;
        if (int c = journal::compareText(a.crv, b.crv)) return c < 0;
        if (int c = journal::compareText(a.fr, b.fr)) return c < 0;
        return journal::compareText(a.cfr, b.cfr) < 0;
    });
    return out;
}

// A working line of the analytic merge, keyed (in output order) by unit,
// account, linked-resource pair, resource-source pair and indicator.
using WorkKey = std::array<QString, 7>;
struct WorkRow {
    QString titco, tipo, grupo;
    Amounts amounts;
};

// Adds one aggregate line into its working line, keeping each balance on
// one side.
void merge(WorkRow& row, const Amounts& add)
{
    Amounts& a = row.amounts;
    for (int i = 0; i < kAmounts; ++i)
        a[i] += add[i];

    if (!a[AntDev].isZero() && !a[AntCred].isZero()) {
        if (a[AntDev] <= a[AntCred]) a[AntDev] = Decimal(); else a[AntCred] = Decimal();
    }
    if (a[AtualDev].isZero() || a[AtualCred].isZero())
        return;
    if (!a[AntDev].isZero()) {
        const Decimal t = a[AntDev] + a[Debito];
        if (t > a[Credito]) { a[AtualDev] = t - a[Credito]; a[AtualCred] = Decimal(); }
        else { a[AtualDev] = Decimal(); a[AtualCred] = a[Credito] - t; }
    } else if (!a[AntCred].isZero()) {
        const Decimal t = a[AntCred] + a[Credito];
        if (t > a[Debito]) { a[AtualDev] = Decimal(); a[AtualCred] = t - a[Debito]; }
        else { a[AtualDev] = a[Debito] - t; a[AtualCred] = Decimal(); }
    } else if (a[Debito] > a[Credito]) {
        a[AtualDev] = a[Debito] - a[Credito];
        a[AtualCred] = Decimal();
    } else {
        a[AtualDev] = Decimal();
        a[AtualCred] = a[Credito] - a[Debito];
    }
}

bool allZero(const Amounts& a)
{
    for (const Decimal& d : a)
        if (!d.isZero())
            return false;
    return true;
}

// "F" or "P" as written; any other indicator is left blank.
QString surplusIndicator(const QString& isf)
{
    const QString t = isf.trimmed();
    return (t == u"F" || t == u"P") ? isf : QString();
}

void writeLine(PadFile& file, const QString& balco, const QString& uniorcam, const Amounts& a,
               const QString& titco, const QString& tipo, const QString& grupo, const QString& isf,
               const std::array<QString, 4>& resources)
{
    file.writeRecord(kLayout, {
        balco, uniorcam, a[AntDev], a[AntCred], a[Debito], a[Credito], a[AtualDev], a[AtualCred],
        shell::TrocaQuebraLinha(titco, QStringLiteral(" ")), tipo, NIVEL_CONTA(balco),
        tipo.trimmed() == u"A" ? QStringLiteral("S") : QStringLiteral("N"), grupo,
        surplusIndicator(isf), resources[0], resources[1], resources[2], resources[3],
    });
}

} // namespace

const PadLayout& BAL_VER_layout()
{
    return kLayout;
}

QString NIVEL_CONTA(const QString& conta)
{
    const auto zerosFrom = [&conta](int from) {
        if (conta.size() < 13)
            return false;
        for (int i = from - 1; i < 13; ++i)
            if (conta.at(i) != u'0')
                return false;
        return true;
    };
    static const std::pair<int, const char*> kTests[] = {
        {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {8, "6"}, {10, "7"}, {12, "8"},
    };
    for (const auto& [from, level] : kTests)
        if (zerosFrom(from))
            return QString::fromLatin1(level);
    return QStringLiteral("9");
}

QString BAL_VER::fileName() const
{
    return m_variant == Variant::Closing ? QStringLiteral("BVER_ENC.txt") : QStringLiteral("BAL_VER.txt");
}

QString BAL_VER::caption() const
{
    return kSyntheticCaption;
}

namespace {

void writeSynthetic(PadFile& file, db::Transaction& tr, const journal::Chart& chart,
                             const std::unordered_map<QString, Sums>& byAccount)
{
    // Each account's sums added into every ancestor of the account: level
    // i, ancestor code -> sums.
    std::array<std::unordered_map<QString, Sums>, 10> byLevel;
    for (const auto& [code, sums] : byAccount) {
        const auto account = chart.find(code);
        if (account == chart.end())
            continue;
        for (int i = 0; i < 10; ++i) {
            const std::optional<QString>& ancestor = account->second.levels[i];
            if (ancestor)
                byLevel[i][journal::withoutTrailingBlanks(*ancestor).toString()].add(sums);
        }
    }

    const std::array<QString, 4> noResources = {QStringLiteral("0000"), QStringLiteral("0000"),
                                                QStringLiteral("0000"), QStringLiteral("0000")};
    // One read of the synthetic accounts in code order serves every level:
    // an account is of level i when its code is its own N<i> and, past the
    // first, N<i> differs from N<i-1>. The engine still decides each
    // condition, comparing the codes as it does, and the code is unique, so
    // each level lists its accounts in the order its own query would.
    QString sql = QStringLiteral("SELECT A.BALCO, A.TITCO, A.TIPO, A.GRUPO");
    for (int level = 1; level <= 10; ++level) {
        sql += QStringLiteral(", CASE WHEN A.BALCO = A.N%1").arg(level);
        if (level > 1)
            sql += QStringLiteral(" AND A.N%1 <> A.N%2").arg(level).arg(level - 1);
        sql += QStringLiteral(" THEN 1 ELSE 0 END");
    }
    sql += QStringLiteral(" FROM CONPLA_TCE A WHERE A.TIPO = 'S' ORDER BY A.BALCO");
    struct Synthetic {
        QString balco, titco, tipo, grupo;
        std::array<bool, 10> ofLevel;
    };
    std::vector<Synthetic> accounts;
    db::Statement st(tr, sql);
    st.open();
    while (st.next()) {
        Synthetic a{st.text(0), st.text(1), st.text(2), st.text(3), {}};
        bool any = false;
        for (std::size_t i = 0; i < 10; ++i) {
            a.ofLevel[i] = st.int64(4 + int(i)) != 0;
            any = any || a.ofLevel[i];
        }
        if (any)
            accounts.push_back(std::move(a));
    }
    for (int level = 1; level <= 10; ++level) {
        const auto& sums = byLevel[level - 1];
        for (const Synthetic& a : accounts) {
            if (!a.ofLevel[std::size_t(level - 1)])
                continue;
            const auto it = sums.find(journal::withoutTrailingBlanks(a.balco).toString());
            const Amounts amounts = it == sums.end() ? Sums().amounts() : it->second.amounts();
            writeLine(file, a.balco, QStringLiteral("0000"), amounts, a.titco, a.tipo, a.grupo, QString(),
                      noResources);
        }
    }
}

void writeAnalytic(PadFile& file, const std::vector<AnalyticGroup>& groups)
{
    // Keys that only carry movement or current balances gather under the
    // linked-resource pair "0", "0"; the map keeps the output order.
    std::map<WorkKey, WorkRow> rows;
    // Keys with an entry up to the period end are laid out before the merge
    // and keep the chart's title, type and group as stored; keys first met
    // in the merge take them trimmed.
    std::map<WorkKey, WorkRow> laidOut;
    for (const AnalyticGroup& g : groups) {
        const Amounts add = g.sums.amounts();
        const journal::ChartAccount& c = *g.account;
        const QString uniorcam = g.uniorcam.value_or(QString()).trimmed();
        const QString balco = g.balco.trimmed();
        const QString isf = g.isf.value_or(QString()).trimmed();
        QString rv = g.rv.trimmed();
        QString crv = g.crv.trimmed();
        if (g.currentLines > 0)
            laidOut.try_emplace(WorkKey{uniorcam, balco, rv, crv, g.fr.trimmed(), g.cfr.trimmed(), isf},
                                WorkRow{c.titco, c.tipo, c.grupo, Amounts{}});
        const bool keepsPair = (rv != u"0" || crv != u"0")
                               && (!add[AntDev].isZero() || !add[AntCred].isZero());
        if (!keepsPair) {
            rv = QStringLiteral("0");
            crv = QStringLiteral("0");
        }
        const WorkKey key = {uniorcam, balco, rv, crv, g.fr.trimmed(), g.cfr.trimmed(), isf};
        auto it = rows.find(key);
        if (it == rows.end())
            it = rows.emplace(key, WorkRow{c.titco.trimmed(), c.tipo.trimmed(), c.grupo.trimmed(), Amounts{}})
                     .first;
        merge(it->second, add);
    }

    file.beginRows(qint64(rows.size()));
    for (const auto& [key, row] : rows) {
        if (allZero(row.amounts)) {
            file.skipRow();
            continue;
        }
        const auto stored = laidOut.find(key);
        const WorkRow& chart = stored == laidOut.end() ? row : stored->second;
        writeLine(file, key[1], key[0], row.amounts, chart.titco, chart.tipo, chart.grupo, key[6],
                  {key[2], key[3], key[4], key[5]});
    }
}

} // namespace

void BAL_VER::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    const journal::Chart chart = journal::readChart(tr);
    const JournalSums sums =
        readJournal(tr, ctx, highestKind(), chart, journal::readEntityUnits(tr, ctx.filter));

    // The file counts as data exported and as written whatever it holds.
    file.beginRows();
    writeSynthetic(file, tr, chart, sums.byAccount);
    ctx.view().setStatusLabel(kAnalyticCaption);
    ctx.view().processEvents();
    writeAnalytic(file, sums.groups);
}

} // namespace volda::siapc
