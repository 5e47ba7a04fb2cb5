#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"

namespace volda::demo {

namespace {

// Characters of a revenue code kept at each level of the chart (1 to 10);
// the rest takes the level's zero tail.
constexpr int kKept[] = {1, 2, 3, 4, 7, 9, 11, 14, 17, 20};
const QString kZeroCode = QStringLiteral("0000.00.0.0.00.00.00.00");

QString ancestor(const QString& code, int level)
{
    if (level >= 11)
        return code;
    const int keep = kKept[level - 1];
    return code.left(keep) + kZeroCode.mid(keep);
}

// The level of a code: the first level at which it is its own ancestor.
int levelOf(const QString& code)
{
    for (int level = 1; level <= 10; ++level)
        if (ancestor(code, level) == code)
            return level;
    return 11;
}

// Share of the year's revenue in each month (per mille); property tax is
// paid mostly in the first months.
const int kFlat[] = {80, 85, 85, 82, 83, 83, 83, 83, 83, 83, 85, 105};
const int kPropertyTax[] = {60, 300, 250, 120, 40, 30, 30, 30, 30, 30, 30, 50};

// The resources a heading's receipts go to, in percent. Taxes and the tax
// transfers of the constitutional bases: 60 free, 25 education (of which
// the FUNDEB's share, deducted at once, where the heading feeds the fund)
// and 15 health; bank yields to the resources whose accounts earn them.
struct Share {
    int resource;
    int percent;
    bool deducted;
};

constexpr int kFree = 0, kMde = 1, kFundeb = 2, kAsps = 3;

// The taxes and tax transfers of the education and health bases.
bool isTaxBase(const RevenueDef& r)
{
    const QLatin1String code(r.code);
    return code.startsWith(QLatin1String("111")) || code.startsWith(QLatin1String("1711.51.1"))
        || code.startsWith(QLatin1String("1711.52")) || code.startsWith(QLatin1String("1721.5"));
}

std::vector<Share> sharesOf(const RevenueDef& r)
{
    const QLatin1String code(r.code);
    const bool taxBase = isTaxBase(r);
    // The yield of each bank account belongs to the account's resource.
    if (r.resource == kFree && code.startsWith(QLatin1String("1321.00.1")))
        return {{kFree, 70, false}, {kMde, 10, false}, {kFundeb, 10, false}, {kAsps, 10, false}};
    if (r.resource != kFree || !taxBase)
        return {{r.resource, 100, false}};
    std::vector<Share> split = {{kFree, 60, false}, {kMde, 25 - r.deductionPercent, false}};
    if (r.deductionPercent > 0)
        split.push_back({kFundeb, r.deductionPercent, true});
    split.push_back({kAsps, 15, false});
    return split;
}

std::int64_t shareOf(std::int64_t total, const int* shares, int month)
{
    std::int64_t sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += shares[i];
    return total * shares[month - 1] / sum;
}

struct RevenueAccounts {
    std::vector<RevenueAccount> accounts;
    std::vector<std::vector<int>> accountsOf;   // per heading: its accounts
};

RevenueAccounts revenueAccounts(const DemoContext& ctx)
{
    // Revenue accounts of the entities. A tax or a tax transfer is kept in
    // the resources its receipts are tied to, one account each: the free
    // share, education (MDE), the FUNDEB's share with its deduction beside
    // it, and health (ASPS).
    RevenueAccounts out;
    std::vector<RevenueAccount>& accounts = out.accounts;
    std::vector<std::vector<int>>& accountsOf = out.accountsOf;
    accountsOf.resize(revenues().size());
    for (int i = 0; i < int(revenues().size()); ++i) {
        const RevenueDef& r = revenues()[i];
        if (!r.entity)
            continue;
        const std::int64_t forecast = (ctx.scaled(r.annualCents) + 9999) / 10000 * 10000;
        const std::vector<Share> split = sharesOf(r);
        std::int64_t given = 0;
        for (int s = 0; s < int(split.size()); ++s) {
            RevenueAccount a;
            a.ficha = int(accounts.size()) + 1;
            a.entity = r.entity;
            a.revenue = i;
            a.resource = split[s].resource;
            a.percent = split[s].percent;
            a.forecast = s + 1 < int(split.size()) ? forecast * a.percent / 100 : forecast - given;
            given += a.forecast;
            accounts.push_back(a);
            accountsOf[i].push_back(int(accounts.size()) - 1);
            if (split[s].deducted) {
                RevenueAccount d = a;
                d.ficha = int(accounts.size()) + 1;
                d.deduction = true;
                d.deducts = int(accounts.size()) - 1;
                d.forecast = -a.forecast;
                accounts.push_back(d);
            }
        }
    }
    return out;
}

// Draws the year's receipts of every heading, in order: take(account,
// date, amount) for each account's part of a receipt.
template <typename Take>
void drawReceipts(const DemoContext& ctx, const RevenueAccounts& plan, Take take)
{
    DemoRandom rnd = ctx.random("revenue");
    const std::vector<RevenueAccount>& accounts = plan.accounts;
    const std::vector<std::vector<int>>& accountsOf = plan.accountsOf;
    for (int i = 0; i < int(revenues().size()); ++i) {
        const RevenueDef& r = revenues()[i];
        if (accountsOf[i].empty())
            continue;
        std::int64_t forecast = 0;
        for (int ai : accountsOf[i])
            forecast += accounts[ai].forecast;
        const int* shares = QLatin1String(r.code).startsWith(QLatin1String("1112.50")) ? kPropertyTax : kFlat;
        const std::int64_t actual = forecast * rnd.between(90, 110) / 100;
        for (int month = 1; month <= 12; ++month) {
            std::int64_t monthTotal = shareOf(actual, shares, month);
            std::int64_t n = r.receiptsPerMonth > 0 ? ctx.scaled(r.receiptsPerMonth) : 1;
            if (r.receiptsPerMonth == 0) {
                if (month != 4 && month != 8 && month != 11)
                    continue;
                monthTotal = actual / 3;
            }
            for (std::int64_t k = 0; k < n; ++k) {
                const std::int64_t amount = k + 1 < n ? monthTotal / n * rnd.between(50, 150) / 100 : 0;
                const std::int64_t value = k + 1 < n ? std::max<std::int64_t>(100, amount) : std::max<std::int64_t>(100, monthTotal);
                monthTotal -= value;
                const QDate date = ctx.workday(rnd, month);
                std::int64_t given = 0;
                for (int s = 0; s < int(accountsOf[i].size()); ++s) {
                    const int ai = accountsOf[i][s];
                    const RevenueAccount& a = accounts[ai];
                    const std::int64_t part = s + 1 < int(accountsOf[i].size()) ? value * a.percent / 100 : value - given;
                    given += part;
                    if (part == 0)
                        continue;
                    take(ai, date, part);
                }
            }
        }
    }
}

} // namespace

ReceiptTotals plannedReceipts(const DemoContext& ctx)
{
    ReceiptTotals t;
    const RevenueAccounts plan = revenueAccounts(ctx);
    drawReceipts(ctx, plan, [&](int ai, QDate, std::int64_t part) {
        const RevenueAccount& a = plan.accounts[ai];
        const RevenueDef& r = revenues()[a.revenue];
        const QLatin1String code(r.code);
        const bool yield = code.startsWith(QLatin1String("1321"));
        if (isTaxBase(r))
            t.taxBase += part;
        if (a.resource == kFundeb && code.startsWith(QLatin1String("1751.50")))
            t.fundeb += part;
        if (a.resource == kFundeb && yield)
            t.fundebYields += part;
        if (a.resource == kMde && yield)
            t.mdeYields += part;
        const int next = ai + 1;
        if (next < int(plan.accounts.size()) && plan.accounts[next].deducts == ai)
            t.fundebDeducted += part;
    });
    return t;
}

void writeRevenue(DemoContext& ctx)
{
    DemoModel& m = ctx.model;
    const int year = ctx.year();

    DemoInserter rectab(ctx, "RECTAB", {"CODRE", "NOMRE", "NIVEL", "TIPO", "VALIDO"});
    for (const RevenueDef& r : revenues()) {
        const QString code = QString::fromLatin1(r.code);
        rectab.add({code, text(r.name), levelOf(code), r.entity ? "A" : "S", "S"});
    }

    RevenueAccounts plan = revenueAccounts(ctx);
    m.revenueAccounts = plan.accounts;

    DemoInserter recdis(ctx, "RECDIS",
                        {"FICHA", "EMPRESA", "CODRE", "TIPO_TCE", "FONINDUSO", "FONCODIGO", "FONRO", "EXTRA"});
    DemoInserter recorc(ctx, "RECORC", {"FICHA", "CODRE", "TOTOR", "EMPRESA"});
    DemoInserter prerec(ctx, "PREREC", {"FICHARECORC", "CODRE", "MES", "TOTAL"});
    DemoInserter deducoes(ctx, "RECORC_DEDUCOES", {"FICHA", "CODRE", "CODRE_REF", "COD_TCE", "VALOR"});
    for (const RevenueAccount& a : m.revenueAccounts) {
        const RevenueDef& r = revenues()[a.revenue];
        const ResourceDef& res = resources()[a.resource];
        const UnitDef& u = units()[r.unit];
        const QString code = QString::fromLatin1(r.code);
        const QString ownCode = a.deduction ? u'9' + code : code;
        recdis.add({a.ficha, a.entity, ownCode, QString::fromLatin1(u.orgao) + QLatin1String(u.unidade), res.foninduso,
                    res.foncodigo, res.fonro, "N"});
        const int* shares = QLatin1String(r.code).startsWith(QLatin1String("1112.50")) ? kPropertyTax : kFlat;
        // Monthly forecast: the shares, the rounding left in December.
        const int forecastFicha = a.deduction ? m.revenueAccounts[a.deducts].ficha : a.ficha;
        std::int64_t spread = 0;
        for (int month = 1; month <= 12; ++month) {
            const std::int64_t v = month < 12 ? shareOf(a.forecast, shares, month) : a.forecast - spread;
            spread += v;
            prerec.add({forecastFicha, ownCode, month, money(v)});
        }
        if (a.deduction)
            deducoes.add({forecastFicha, code, ownCode, ownCode, money(a.forecast)});
        else
            recorc.add({a.ficha, code, money(a.forecast), a.entity});
    }

    // Receipts: the year's revenue spread over the months, each receipt
    // split among the heading's accounts by their shares; the FUNDEB's
    // share is deducted on the same day.
    m.receipts.clear();
    drawReceipts(ctx, plan, [&](int ai, QDate date, std::int64_t part) {
        const RevenueAccount& a = m.revenueAccounts[ai];
        const int bank = m.bankFor(a.entity, a.resource);
        m.receipts.push_back({int(m.receipts.size()) + 1, ai, date, part, bank});
        const int next = ai + 1;
        if (next < int(m.revenueAccounts.size()) && m.revenueAccounts[next].deducts == ai)
            m.receipts.push_back({int(m.receipts.size()) + 1, next, date, -part, bank});
    });

    DemoInserter receit(ctx, "RECEIT", {"FICHA", "DTREC", "DTLAN", "VAREC", "FICHADEDUZ"});
    for (const Receipt& rc : m.receipts) {
        const RevenueAccount& a = m.revenueAccounts[rc.account];
        receit.add({a.ficha, rc.date, rc.date, money(rc.amount),
                    a.deduction ? db::Value(m.revenueAccounts[a.deducts].ficha) : db::Value()});
    }

    // The agreement's forecast grows mid-year with an amendment.
    DemoInserter recalp(ctx, "RECALP", {"FICHA", "DTLAN", "VALOR"});
    for (const RevenueAccount& a : m.revenueAccounts)
        if (!a.deduction && revenues()[a.revenue].receiptsPerMonth == 0)
            recalp.add({a.ficha, DemoContext::nextWorkday(QDate(year, 7, 10)), money(a.forecast / 10)});
    ctx.commit();
}

} // namespace volda::demo
