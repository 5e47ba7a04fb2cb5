#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include <QHash>

#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"

namespace volda::demo {

namespace {

// Digits kept by each level of a 13-digit account code (levels 1 to 9).
constexpr int kKept[] = {1, 2, 3, 4, 5, 7, 9, 11, 13};

QString accountAncestor(const QString& balco, int level)
{
    const int keep = kKept[level - 1];
    return balco.left(keep) + QString(13 - keep, u'0');
}

int accountLevel(const QString& balco)
{
    for (int level = 1; level < 9; ++level)
        if (accountAncestor(balco, level) == balco)
            return level;
    return 9;
}

// Financial ("F") or permanent ("P") for balance-sheet accounts.
QString surplusIndicator(const QString& balco)
{
    if (!balco.startsWith(u'1') && !balco.startsWith(u'2'))
        return {};
    return balco.startsWith(QLatin1String("111")) || balco.startsWith(QLatin1String("113"))
            || balco.startsWith(QLatin1String("21"))
        ? QStringLiteral("F")
        : QStringLiteral("P");
}

enum class Kind : std::uint8_t {
    Opening, BudgetRevenue, BudgetExpense, Receipt, Deduction, Commitment, Annulment, Liquidation, Payment, Credit, Extra
};

struct KindInfo {
    int ie;
    const char* evento;
    char prefix;
    int digits;
};

// Entry kind, event and key of each kind of document.
const KindInfo& info(Kind k)
{
    static const KindInfo table[] = {
        {1, "0.A.001", 'A', 6},  {2, "1.O.001", 'O', 6},  {2, "1.O.002", 'O', 6},  {3, "1.R.001", 'R', 9},
        {3, "1.R.002", 'R', 9},  {4, "2.R.001", 'E', 9},  {4, "2.R.002", 'E', 9},  {5, "2.R.005", 'L', 12},
        {6, "2.R.009", 'P', 16}, {7, "1.O.010", 'C', 12}, {8, "4.R.27", 'X', 7},
    };
    return table[int(k)];
}

struct Entry {
    QDate date;
    Kind kind;
    int index;            // into the model vector of its kind
    std::int64_t key;     // the numeric part of CHAVE
};

struct Line {
    const char* balco;
    std::int64_t debit;
    std::int64_t credit;
};

struct Posting {
    std::vector<Line> lines;
    int resource = 0;
    QString ndoc;
    int docYear = 0;
    QString history;
};

// A debit and a credit of the same amount; a negative amount reverses them.
void pair(std::vector<Line>& lines, const char* debit, const char* credit, std::int64_t amount)
{
    if (amount == 0)
        return;
    if (amount < 0)
        std::swap(debit, credit), amount = -amount;
    lines.push_back({debit, amount, 0});
    lines.push_back({credit, 0, amount});
}

struct BudgetTotal {
    int entity;
    int resource;
    std::int64_t amount;
};

class Journal {
public:
    explicit Journal(DemoContext& ctx) : m_ctx(ctx), m(ctx.model) { prepare(); }

    void write();

private:
    void prepare();
    Posting posting(const Entry& e) const;
    void add(Kind k, int entity, QDate date, int index, std::int64_t key)
    {
        m_entries[entity].push_back({date, k, index, key});
    }

    DemoContext& m_ctx;
    const DemoModel& m;
    std::map<int, std::vector<Entry>> m_entries;   // per entity
    std::vector<BudgetTotal> m_forecasts;
    std::vector<BudgetTotal> m_allocations;
    std::vector<std::int64_t> m_openingPayables;   // per bank
};

void Journal::prepare()
{
    const int year = m_ctx.year();
    const QDate first = DemoContext::nextWorkday(QDate(year, 1, 2));

    m_openingPayables.assign(m.banks.size(), 0);
    for (const Commitment& c : m.commitments)
        if (c.carriedFrom != 0 && c.processed)
            for (std::size_t b = 0; b < m.banks.size(); ++b)
                if (m.banks[b].entity == c.entity && m.banks[b].resource == m.allocations[c.sourceAllocation].resource)
                    m_openingPayables[b] += c.amount;
    for (int b = 0; b < int(m.banks.size()); ++b)
        add(Kind::Opening, m.banks[b].entity, QDate(year, 1, 1), b, b);

    std::map<std::pair<int, int>, std::int64_t> forecasts, allocations;
    for (const RevenueAccount& a : m.revenueAccounts)
        forecasts[{a.entity, revenues()[a.revenue].resource}] += a.forecast;
    for (const Allocation& al : m.allocations)
        if (al.action >= 0)
            allocations[{al.entity, al.resource}] += al.dotac;
    for (const auto& [k, v] : forecasts) {
        m_forecasts.push_back({k.first, k.second, v});
        add(Kind::BudgetRevenue, k.first, first, int(m_forecasts.size()) - 1, k.first * 100 + k.second);
    }
    for (const auto& [k, v] : allocations) {
        m_allocations.push_back({k.first, k.second, v});
        add(Kind::BudgetExpense, k.first, first, int(m_allocations.size()) - 1, k.first * 100 + k.second);
    }

    for (int i = 0; i < int(m.creditMovements.size()); ++i) {
        const CreditMovement& mv = m.creditMovements[i];
        const Decree& d = m.decrees[mv.decree];
        add(Kind::Credit, d.entity, d.date, i, std::int64_t(d.decreto) * 1000000 + m.allocations[mv.allocation].ficha);
    }
    for (int i = 0; i < int(m.receipts.size()); ++i) {
        const Receipt& r = m.receipts[i];
        const RevenueAccount& a = m.revenueAccounts[r.account];
        add(a.deduction ? Kind::Deduction : Kind::Receipt, a.entity, r.date, i, r.id);
    }
    for (int i = 0; i < int(m.commitments.size()); ++i) {
        const Commitment& c = m.commitments[i];
        if (c.carriedFrom == 0)
            add(c.amount < 0 ? Kind::Annulment : Kind::Commitment, c.entity, c.date, i, c.pkemp);
    }
    for (int i = 0; i < int(m.liquidations.size()); ++i) {
        const Liquidation& l = m.liquidations[i];
        const Commitment& c = m.commitments[l.commitment];
        if (l.date.year() == year)
            add(Kind::Liquidation, c.entity, l.date, i, std::int64_t(c.pkemp) * 1000 + l.numsub);
    }
    for (int i = 0; i < int(m.payments.size()); ++i) {
        const Payment& p = m.payments[i];
        const Commitment& c = m.commitments[m.liquidations[p.liquidation].commitment];
        add(Kind::Payment, c.entity, p.date, i, std::int64_t(c.pkemp) * 10000000 + p.ordpgseq);
    }
    for (int i = 0; i < int(m.extraMovements.size()); ++i) {
        const ExtraMovement& x = m.extraMovements[i];
        add(Kind::Extra, m.extraAccounts[x.extra].entity, x.date, i, i + 1);
    }
}

Posting Journal::posting(const Entry& e) const
{
    using namespace account;
    const int year = m_ctx.year();
    Posting p;
    switch (e.kind) {
    case Kind::Opening: {
        const BankAccount& b = m.banks[e.index];
        p.resource = b.resource;
        p.lines.push_back({kBank, b.opening, 0});
        if (m_openingPayables[e.index] > 0)
            p.lines.push_back({kSuppliers, 0, m_openingPayables[e.index]});
        p.lines.push_back({kSurplus, 0, b.opening - m_openingPayables[e.index]});
        p.ndoc = b.conta;
        p.history = QStringLiteral("SALDO DE ABERTURA DA CONTA BANCÁRIA %1").arg(b.conta);
        break;
    }
    case Kind::BudgetRevenue: {
        const BudgetTotal& t = m_forecasts[e.index];
        p.resource = t.resource;
        pair(p.lines, kRevenueForecast, kRevenueToCollect, t.amount);
        p.history = QStringLiteral("REGISTRO DA PREVISÃO INICIAL DA RECEITA - LEI ORÇAMENTÁRIA ANUAL %1").arg(year);
        break;
    }
    case Kind::BudgetExpense: {
        const BudgetTotal& t = m_allocations[e.index];
        p.resource = t.resource;
        pair(p.lines, kInitialAllocation, kCreditAvailable, t.amount);
        p.history = QStringLiteral("REGISTRO DA DOTAÇÃO INICIAL - LEI ORÇAMENTÁRIA ANUAL %1").arg(year);
        break;
    }
    case Kind::Credit: {
        const CreditMovement& mv = m.creditMovements[e.index];
        const Decree& d = m.decrees[mv.decree];
        p.resource = m.allocations[mv.allocation].resource;
        pair(p.lines, kAdditionalCredit, kCreditAvailable, mv.amount);
        p.ndoc = QString::number(d.decreto + 40);
        p.docYear = year;
        p.history = QStringLiteral("ALTERAÇÃO ORÇAMENTÁRIA - DECRETO Nº %1/%2 - FICHA %3")
                        .arg(d.decreto + 40)
                        .arg(year)
                        .arg(m.allocations[mv.allocation].ficha);
        break;
    }
    case Kind::Receipt:
    case Kind::Deduction: {
        const Receipt& r = m.receipts[e.index];
        const RevenueAccount& a = m.revenueAccounts[r.account];
        const RevenueDef& def = revenues()[a.revenue];
        p.resource = def.resource;
        pair(p.lines, kBank, def.account, r.amount);
        pair(p.lines, kRevenueToCollect, kRevenueCollected, r.amount);
        pair(p.lines, kResourceControl, kResourceAvailable, r.amount);
        p.ndoc = QString::number(r.id);
        p.docYear = year;
        p.history = (a.deduction ? QStringLiteral("DEDUÇÃO DA RECEITA PARA FORMAÇÃO DO FUNDEB - ")
                                 : QStringLiteral("ARRECADAÇÃO DA RECEITA - "))
            + QString::fromUtf8(def.name);
        break;
    }
    case Kind::Commitment:
    case Kind::Annulment: {
        const Commitment& c = m.commitments[e.index];
        p.resource = m.allocations[c.allocation].resource;
        pair(p.lines, kCreditAvailable, kCommittedToLiquidate, c.amount);
        pair(p.lines, kResourceAvailable, kResourceCommitted, c.amount);
        p.ndoc = QString::number(c.nempg);
        p.docYear = year;
        p.history = QStringLiteral("%1 Nº %2/%3 - FICHA %4")
                        .arg(c.amount < 0 ? QStringLiteral("ANULAÇÃO DO EMPENHO") : QStringLiteral("EMPENHO"))
                        .arg(c.nempg)
                        .arg(year)
                        .arg(m.allocations[c.allocation].ficha);
        break;
    }
    case Kind::Liquidation: {
        const Liquidation& l = m.liquidations[e.index];
        const Commitment& c = m.commitments[l.commitment];
        const Allocation& al = m.allocations[c.sourceAllocation >= 0 ? c.sourceAllocation : c.allocation];
        p.resource = al.resource;
        pair(p.lines, elements()[al.element].account, kSuppliers, l.amount);
        if (c.carriedFrom == 0) {
            pair(p.lines, kCommittedToLiquidate, kLiquidatedToPay, l.amount);
            pair(p.lines, kResourceCommitted, kResourceLiquidated, l.amount);
        }
        p.ndoc = QString::number(c.nempg);
        p.docYear = c.carriedFrom ? c.carriedFrom : year;
        p.history = QStringLiteral("LIQUIDAÇÃO Nº %1 DO EMPENHO %2/%3").arg(l.numliq).arg(c.nempg).arg(p.docYear);
        break;
    }
    case Kind::Payment: {
        const Payment& pay = m.payments[e.index];
        const Liquidation& l = m.liquidations[pay.liquidation];
        const Commitment& c = m.commitments[l.commitment];
        p.resource = m.banks[pay.bank].resource;
        p.lines.push_back({kSuppliers, pay.amount, 0});
        p.lines.push_back({kBank, 0, pay.amount - pay.withheld});
        if (pay.withheld > 0)
            p.lines.push_back({kWithheld, 0, pay.withheld});
        if (c.carriedFrom == 0) {
            pair(p.lines, kLiquidatedToPay, kPaid, pay.amount);
            pair(p.lines, kResourceLiquidated, kResourceUsed, pay.amount);
        }
        p.ndoc = QString::number(c.nempg);
        p.docYear = c.carriedFrom ? c.carriedFrom : year;
        p.history = QStringLiteral("PAGAMENTO DA ORDEM %1 - EMPENHO %2/%3").arg(pay.ordpgseq).arg(c.nempg).arg(p.docYear);
        break;
    }
    case Kind::Extra: {
        const ExtraMovement& x = m.extraMovements[e.index];
        p.resource = m.banks[x.bank].resource;
        pair(p.lines, kWithheld, kBank, x.amount);
        p.ndoc = QString::number(e.index + 1);
        p.docYear = year;
        p.history = QStringLiteral("RECOLHIMENTO DE CONTRIBUIÇÕES RETIDAS - ") + m.extraAccounts[x.extra].name;
        break;
    }
    }
    return p;
}

void Journal::write()
{
    QHash<QString, QString> isf;
    for (const AccountDef& a : accounts())
        isf.insert(QString::fromLatin1(a.balco), surplusIndicator(QString::fromLatin1(a.balco)));

    DemoInserter condia(m_ctx, "CONDIA_TCE",
                        {"UG", "DATAE", "IE", "EVENTO", "CHAVE", "BALCO", "DEBIT", "CREDI", "SEQ_SAGRES", "ISF",
                         "FONINDUSO", "FONRO", "FONCODIGO", "NDOC", "ANO_DOC", "DISCRI"});
    for (auto& [entity, entries] : m_entries) {
        // As the accounting numbering orders a month: kind, date, event, key.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.date.month() != b.date.month())
                return a.date.month() < b.date.month();
            const KindInfo& ia = info(a.kind);
            const KindInfo& ib = info(b.kind);
            if (ia.ie != ib.ie)
                return ia.ie < ib.ie;
            if (a.date != b.date)
                return a.date < b.date;
            if (const int c = std::strcmp(ia.evento, ib.evento))
                return c < 0;
            return a.key < b.key;
        });
        int seq = 0;   // continues from month to month
        for (const Entry& e : entries) {
            const Posting p = posting(e);
            std::int64_t balance = 0;
            for (const Line& l : p.lines)
                balance += l.debit - l.credit;
            if (balance != 0)
                throw std::logic_error("unbalanced demo journal entry");
            const KindInfo& ki = info(e.kind);
            const QString chave = QLatin1Char(ki.prefix) + QStringLiteral("%1").arg(e.key, ki.digits, 10, QLatin1Char('0'));
            const ResourceDef& r = resources()[p.resource];
            // One sequence number per account group of the entry.
            std::map<QChar, int> groupSeq;
            for (const Line& l : p.lines)
                groupSeq.emplace(QLatin1Char(l.balco[0]), 0);
            for (auto& [g, n] : groupSeq)
                n = ++seq;
            for (const Line& l : p.lines) {
                const QString balco = QString::fromLatin1(l.balco);
                condia.add({entity, e.date, ki.ie, ki.evento, chave, balco, money(l.debit), money(l.credit),
                            groupSeq[QLatin1Char(l.balco[0])], orNull(isf.value(balco)), r.foninduso, r.fonro,
                            r.foncodigo, orNull(p.ndoc), p.docYear ? db::Value(QString::number(p.docYear)) : db::Value(),
                            p.history});
            }
        }
    }
}

void writeChart(DemoContext& ctx)
{
    std::set<QString> codes;
    for (const AccountDef& a : accounts())
        codes.insert(QString::fromLatin1(a.balco));
    DemoInserter conpla(ctx, "CONPLA_TCE",
                        {"BALCO", "TITCO", "TIPO", "GRUPO", "D_C", "IDENTIFICADOR_SUP_FINAN", "N1", "N2", "N3", "N4",
                         "N5", "N6", "N7", "N8", "N9", "N10"});
    for (const AccountDef& a : accounts()) {
        const QString balco = QString::fromLatin1(a.balco);
        const int level = accountLevel(balco);
        QString n[10];
        for (int i = 1; i <= 10; ++i) {
            n[i - 1] = i <= level ? accountAncestor(balco, i) : balco;
            if (!codes.count(n[i - 1]))
                throw std::logic_error("demo chart of accounts lacks an ancestor of " + balco.toStdString());
        }
        const QChar group = balco.at(0);
        const bool debitNature = group == u'1' || group == u'3' || group == u'5' || group == u'7';
        conpla.add({balco, text(a.name), a.analytic ? "A" : "S", QString(group), debitNature ? "D" : "C",
                    orNull(surplusIndicator(balco)), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]});
    }
}

} // namespace

void writeAccounting(DemoContext& ctx)
{
    writeChart(ctx);
    Journal journal(ctx);
    journal.write();
    ctx.commit();
}

} // namespace volda::demo
