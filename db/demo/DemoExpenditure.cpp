#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"

namespace volda::demo {

namespace {

struct PlannedPayment {
    QDate date;
    std::int64_t amount = 0;
    std::int64_t withheld = 0;
};

struct PlannedLiquidation {
    QDate date;
    std::int64_t amount = 0;
    bool invoice = false;
    std::optional<PlannedPayment> payment;
    int numsub = 0;           // kept from last year; 0: the commitment's next
    QString invoiceNumber;    // kept from last year
    QString invoiceSeries;
};

struct Plan {
    int entity = 0;
    int allocation = 0;
    int breakdown = 0;
    int codif = 0;
    QDate date;
    std::int64_t amount = 0;
    int carriedFrom = 0;
    int sourceAllocation = -1;
    bool processed = false;
    int nempg = 0;            // carried over: the number it had; 0: numbered here
    int lastNumsub = 0;       // carried over: liquidations already numbered
    std::vector<PlannedLiquidation> liquidations;
    QDate annulDate;
    std::int64_t annulled = 0;
};

// The teachers' employer charges of early childhood education under the
// FUNDEB: paid from last year's surplus (the allocations take complement
// 0001 in writeEnsinoSaude), so only in the first four months, as the law
// lets the surplus be spent.
bool paidFromLastYearsSurplus(const Allocation& al)
{
    constexpr int kFundeb = 2;
    return al.action >= 0 && al.resource == kFundeb && qstrcmp(actions()[al.action].projativ, "2011") == 0
        && al.element >= 0 && qstrcmp(elements()[al.element].base, "3.1.90.13") == 0;
}

bool monthly(ExpenseKind k)
{
    return k == ExpenseKind::Payroll || k == ExpenseKind::Employer || k == ExpenseKind::Pension
        || k == ExpenseKind::Interest || k == ExpenseKind::Principal;
}

// Range of one purchase, in cents.
std::pair<std::int64_t, std::int64_t> amountRange(ExpenseKind k)
{
    switch (k) {
    case ExpenseKind::Travel: return {15000, 180000};
    case ExpenseKind::Material: return {8000, 2500000};
    case ExpenseKind::Services: return {30000, 6000000};
    case ExpenseKind::Subsidy: return {500000, 5000000};
    case ExpenseKind::Works: return {2000000, 90000000};
    case ExpenseKind::Equipment: return {150000, 25000000};
    default: return {100000, 1000000};
    }
}

int kindWeight(ExpenseKind k)
{
    switch (k) {
    case ExpenseKind::Material: return 30;
    case ExpenseKind::Services: return 20;
    case ExpenseKind::Travel: return 10;
    case ExpenseKind::Equipment: return 5;
    case ExpenseKind::Subsidy: return 3;
    case ExpenseKind::Works: return 3;
    default: return 0;
    }
}

// Splits an amount into n positive parts.
std::vector<std::int64_t> split(DemoRandom& rnd, std::int64_t amount, int n)
{
    std::vector<std::int64_t> parts;
    std::int64_t left = amount;
    for (int i = n; i > 1; --i) {
        const std::int64_t share = left / i * rnd.between(60, 140) / 100;
        const std::int64_t p = std::clamp<std::int64_t>(share, 1, std::max<std::int64_t>(1, left - (i - 1)));
        parts.push_back(p);
        left -= p;
    }
    parts.push_back(left);
    return parts;
}

QDate clampToYear(QDate d, int year)
{
    return d.year() > year ? QDate() : d;
}

void planLiquidations(DemoContext& ctx, DemoRandom& rnd, Plan& p, ExpenseKind kind)
{
    const int year = ctx.year();
    const std::int64_t toLiquidate = p.amount - p.annulled;
    if (monthly(kind)) {
        QDate liq = DemoContext::nextWorkday(QDate(year, p.date.month(), std::min(p.date.daysInMonth(), 25)));
        PlannedLiquidation l{liq, toLiquidate, false, {}};
        QDate pay = DemoContext::nextWorkday(liq.addDays(rnd.between(2, 5)));
        if (pay.year() > year)
            pay = QDate(year, 12, 30);
        const std::int64_t withheld = kind == ExpenseKind::Payroll ? toLiquidate * 11 / 100 : 0;
        l.payment = PlannedPayment{pay, toLiquidate, withheld};
        p.liquidations.push_back(l);
        return;
    }
    int n = 1;
    if (kind == ExpenseKind::Works)
        n = int(rnd.between(2, 4));
    else if (rnd.percent(15))
        n = rnd.percent(80) ? 2 : 3;
    const auto parts = split(rnd, toLiquidate, n);
    QDate d = p.date.addDays(kind == ExpenseKind::Works ? rnd.between(20, 40) : rnd.between(0, 25));
    for (int i = 0; i < n; ++i) {
        d = clampToYear(DemoContext::nextWorkday(d), year);
        if (!d.isValid())
            break;   // the rest stays to be liquidated next year
        PlannedLiquidation l{d, parts[i], kind != ExpenseKind::Travel && rnd.percent(70), {}};
        const QDate pay = clampToYear(DemoContext::nextWorkday(d.addDays(rnd.between(1, 20))), year);
        if (pay.isValid() && rnd.percent(95))
            l.payment = PlannedPayment{pay, parts[i], 0};
        p.liquidations.push_back(l);
        d = d.addDays(rnd.between(10, 40));
    }
}

// The resource a commitment is made under (FRC). A municipality commits
// under the resource of the allocation, as DESDIS ends up holding it: the
// education and health writer keeps MDE under 0020, health under 0500 and
// FUNDEB under 0031. A few commitments of those allocations are made under
// free resources (1500), as when the linked money falls short, so the
// expense balance has keys whose resource no allocation carries. A
// carried-over commitment keeps the code it was made under.
QString commitmentResource(const Commitment& c, const ResourceDef& r)
{
    const QString code = QString::fromLatin1(r.foncodigo);
    if (c.carriedFrom != 0)
        return code;
    const QString fonro = QString::fromLatin1(r.fonro);
    QString own = code;
    if (code == u"1500" && fonro == u"1002")
        own = QStringLiteral("0500");
    else if (code == u"1500" && fonro == u"1001")
        own = QStringLiteral("0020");
    else if (code == u"1540")
        own = QStringLiteral("0031");
    // By number, so an annulment goes with the commitment it annuls.
    if (own != code && c.nempg % 29 == 0)
        return QStringLiteral("1500");
    return own;
}

int pickSupplier(DemoRandom& rnd, const DemoModel& m)
{
    // A few suppliers get most of the business.
    const std::size_t n = m.suppliers.size();
    const std::size_t i = rnd.percent(60) ? std::size_t(rnd.between(0, std::int64_t(n / 5))) : std::size_t(rnd.between(0, std::int64_t(n) - 1));
    return m.suppliers[std::min(i, n - 1)].codif;
}

int addExtraAllocation(DemoModel& m, int entity, int resource, const QString& balco, int extra)
{
    Allocation al;
    al.ficha = int(m.allocations.size()) + 1;
    al.entity = entity;
    al.resource = resource;
    al.credito.clear();
    al.balco = balco;
    al.extra = extra;
    m.allocations.push_back(al);
    return int(m.allocations.size()) - 1;
}

// The extra-budgetary allocation of an entity's unpaid commitments of a
// resource: "3211" liquidated, "3212" not; created on first use.
using RestosAllocations = std::map<std::tuple<int, bool, int>, int>;   // (entity, processed, resource)

int restosAllocation(DemoModel& m, RestosAllocations& restos, int entity, bool processed, int resource)
{
    const auto key = std::make_tuple(entity, processed, resource);
    if (!restos.count(key))
        restos[key] = addExtraAllocation(m, entity, resource,
                                         processed ? QStringLiteral("3211000000000") : QStringLiteral("3212000000000"), 0);
    return restos[key];
}

// Last year's unpaid commitments under their own numbers: what was
// liquidated goes to the "3211" allocation with its liquidations, the rest
// to "3212" (one commitment may have both).
void planCarriedOver(DemoContext& ctx, const Carryover& previous, std::vector<Plan>& plans)
{
    DemoRandom rnd = ctx.random("carried");
    DemoModel& m = ctx.model;
    const int year = ctx.year();
    RestosAllocations restos;
    for (const CarriedCommitment& cc : previous.commitments) {
        Plan p;
        p.entity = cc.entity;
        p.sourceAllocation = cc.allocation;
        p.carriedFrom = cc.year;
        p.nempg = cc.nempg;
        p.breakdown = cc.breakdown;
        p.codif = cc.codif;
        p.date = cc.date;
        const int resource = m.allocations[cc.allocation].resource;
        if (!cc.liquidations.empty()) {
            Plan done = p;
            done.processed = true;
            done.allocation = restosAllocation(m, restos, cc.entity, true, resource);
            for (const CarriedLiquidation& cl : cc.liquidations) {
                PlannedLiquidation l{cl.date, cl.unpaid, !cl.invoiceNumber.isEmpty(), {}, cl.numsub, cl.invoiceNumber,
                                     cl.invoiceSeries};
                const QDate pay = clampToYear(DemoContext::nextWorkday(QDate(year, 1, 2).addDays(rnd.between(3, 90))), year);
                if (pay.isValid() && rnd.percent(90))
                    l.payment = PlannedPayment{pay, cl.unpaid, 0};
                done.amount += cl.unpaid;
                done.liquidations.push_back(l);
            }
            plans.push_back(std::move(done));
        }
        if (cc.unliquidated > 0) {
            p.allocation = restosAllocation(m, restos, cc.entity, false, resource);
            p.amount = cc.unliquidated;
            p.lastNumsub = cc.lastNumsub;
            if (rnd.percent(80))
                p.liquidations.push_back({ctx.workday(rnd, int(rnd.between(1, 6))), p.amount, rnd.percent(70), {}});
            plans.push_back(std::move(p));
        }
    }
}

// What a plan liquidates in the year.
std::int64_t liquidatedInYear(const Plan& p)
{
    std::int64_t sum = 0;
    for (const PlannedLiquidation& l : p.liquidations)
        sum += l.amount;
    return sum;
}

// Sets what a group of plans liquidates in the year to `target` in all,
// each plan in its share of what the group had: its amount, annulment,
// liquidations and payments alike (the withheld contribution follows the
// pay; a plan liquidated whole stays liquidated whole).
void scalePlans(std::vector<Plan>& plans, const std::vector<int>& group, std::int64_t target)
{
    std::int64_t sum = 0;
    for (int i : group)
        sum += liquidatedInYear(plans[i]);
    if (sum <= 0 || target <= 0)
        return;
    auto scaled = [&](std::int64_t v) { return std::int64_t(static_cast<__int128>(v) * target / sum); };
    for (int i : group) {
        Plan& p = plans[i];
        const bool whole = liquidatedInYear(p) == p.amount - p.annulled;
        p.amount = scaled(p.amount);
        p.annulled = scaled(p.annulled);
        std::int64_t given = 0;
        for (std::size_t k = 0; k < p.liquidations.size(); ++k) {
            PlannedLiquidation& l = p.liquidations[k];
            l.amount = whole && k + 1 == p.liquidations.size() ? p.amount - p.annulled - given : scaled(l.amount);
            given += l.amount;
            if (l.payment) {
                if (l.payment->withheld > 0)
                    l.payment->withheld = l.amount * 11 / 100;
                l.payment->amount = l.amount;
            }
        }
    }
}

// The exercise's pay and purchases of education, the FUNDEB and health set
// as a municipality that complies posts them: about 26 % of the tax base
// in education, 17 % in health, 72 % of what the FUNDEB received in its
// professionals' pay and 95 % of it spent in the year, both on the year's
// own resources, and 5 % of it spent from last year's surplus (within the
// 10 % of last year's receipts it may carry), never more than last year
// left (the first exercise's last year is made up, as its opening is).
// The first exercise misses the health minimum on purpose (about 12.5 %),
// so its statement shows an index not met. Returns what the FUNDEB leaves
// of this year's receipts for the next.
std::int64_t meetConstitutionalIndices(const DemoContext& ctx, std::vector<Plan>& plans)
{
    const DemoModel& m = ctx.model;
    constexpr int kMde = 1, kFundeb = 2, kAsps = 3;
    const bool current = ctx.previous != nullptr;
    const std::int64_t educationPm = 260, healthPm = current ? 170 : 125, payPm = 720, spentPm = 950,
                       surplusPm = 50;
    const ReceiptTotals r = plannedReceipts(ctx);
    const std::int64_t fund = r.fundeb + r.fundebYields;   // the pay base
    auto perMille = [](std::int64_t v, std::int64_t pm) { return std::int64_t(static_cast<__int128>(v) * pm / 1000); };

    // This year's plans of a resource in a function, pay or purchases, on
    // the year's own resources (or, with `surplus`, on last year's surplus).
    auto group = [&](int resource, const char* funcao, bool pay, bool surplus = false) {
        std::vector<int> g;
        for (int i = 0; i < int(plans.size()); ++i) {
            const Allocation& al = m.allocations[plans[i].allocation];
            if (plans[i].carriedFrom != 0 || al.action < 0 || al.resource != resource
                || qstrcmp(actions()[al.action].funcao, funcao) != 0 || paidFromLastYearsSurplus(al) != surplus)
                continue;
            const ExpenseKind k = elements()[al.element].kind;
            if (pay ? (k == ExpenseKind::Payroll || k == ExpenseKind::Employer) : !monthly(k))
                g.push_back(i);
        }
        return g;
    };
    auto total = [&](const std::vector<int>& g) {
        std::int64_t sum = 0;
        for (int i : g)
            sum += liquidatedInYear(plans[i]);
        return sum;
    };

    // The FUNDEB: its professionals' pay, and purchases up to what is spent.
    scalePlans(plans, group(kFundeb, "12", true), perMille(fund, payPm));
    scalePlans(plans, group(kFundeb, "12", false), perMille(fund, spentPm - payPm));
    const std::vector<int> fromSurplus = group(kFundeb, "12", true, true);
    std::int64_t surplus = perMille(fund, surplusPm);
    // Scaling rounds each commitment by at most a cent up: a cent each is
    // kept back from what last year left.
    if (ctx.previous)
        surplus = std::min(surplus, ctx.previous->fundebLeft - std::int64_t(fromSurplus.size()));
    if (surplus > 0) {
        scalePlans(plans, fromSurplus, surplus);
    } else {
        // Nothing left: nothing is spent from it.
        for (auto it = fromSurplus.rbegin(); it != fromSurplus.rend(); ++it)
            plans.erase(plans.begin() + *it);
    }
    const std::int64_t ownSpent = total(group(kFundeb, "12", true)) + total(group(kFundeb, "12", false));
    const std::int64_t fundebSpent = ownSpent + total(group(kFundeb, "12", true, true));
    // Education: MDE and FUNDEB spending less the fund's gain and the
    // yields; MDE buys with at most half of its part and pays the rest.
    const std::int64_t gain = r.fundeb - r.fundebDeducted;
    const std::int64_t mde =
        perMille(r.taxBase, educationPm) + gain + r.mdeYields + r.fundebYields - fundebSpent;
    const std::vector<int> mdePurchases = group(kMde, "12", false);
    if (total(mdePurchases) > mde / 2)
        scalePlans(plans, mdePurchases, mde / 2);
    scalePlans(plans, group(kMde, "12", true), mde - total(mdePurchases));
    // Health: the pensions of the health fund are left out of the index;
    // the consortium's execution (this exercise only, about its mean)
    // counts.
    const std::int64_t consortium = current ? 12 * ctx.scaled(kConsorcioMensal) : 0;
    scalePlans(plans, group(kAsps, "10", true),
               perMille(r.taxBase, healthPm) - consortium - total(group(kAsps, "10", false)));
    return fund - ownSpent;
}

} // namespace

std::vector<CarriedCommitment> unpaidCommitments(const DemoModel& m, int year)
{
    std::vector<std::int64_t> paid(m.liquidations.size(), 0);
    for (const Payment& p : m.payments)
        paid[p.liquidation] += p.amount;
    // One carried commitment per number and year; a commitment carried
    // before may stand on two rows (liquidated and not).
    std::map<std::tuple<int, int, int>, std::size_t> byNumber;   // (entity, year, nempg)
    std::vector<CarriedCommitment> all;
    for (const Commitment& c : m.commitments) {
        const auto key = std::make_tuple(c.entity, c.carriedFrom ? c.carriedFrom : year, c.nempg);
        if (!byNumber.count(key)) {
            byNumber[key] = all.size();
            CarriedCommitment cc;
            cc.nempg = c.nempg;
            cc.entity = c.entity;
            cc.year = std::get<1>(key);
            cc.allocation = c.sourceAllocation >= 0 ? c.sourceAllocation : c.allocation;
            cc.breakdown = c.breakdown;
            cc.codif = c.codif;
            cc.date = c.date;
            all.push_back(cc);
        }
        all[byNumber[key]].unliquidated += c.amount;
    }
    for (std::size_t i = 0; i < m.liquidations.size(); ++i) {
        const Liquidation& l = m.liquidations[i];
        const Commitment& c = m.commitments[l.commitment];
        CarriedCommitment& cc = all[byNumber[{c.entity, c.carriedFrom ? c.carriedFrom : year, c.nempg}]];
        cc.unliquidated -= l.amount;
        cc.lastNumsub = std::max(cc.lastNumsub, l.numsub);
        if (l.amount > paid[i])
            cc.liquidations.push_back({l.numsub, l.date, l.amount - paid[i], l.invoiceNumber, l.invoiceSeries});
    }
    std::vector<CarriedCommitment> unpaid;
    for (CarriedCommitment& cc : all)
        if (cc.unliquidated > 0 || !cc.liquidations.empty())
            unpaid.push_back(std::move(cc));
    return unpaid;
}

Carryover closeExercise(const DemoContext& ctx)
{
    const DemoModel& m = ctx.model;
    Carryover out;
    out.year = ctx.year();
    out.closing = m.closing;
    out.banks = m.banks;
    for (BankAccount& b : out.banks) {
        const auto it = m.closing.find({b.entity, b.resource, QString::fromLatin1(bankAccountOf(b.entity))});
        b.opening = it == m.closing.end() ? 0 : it->second;
    }
    out.commitments = unpaidCommitments(m, ctx.year());
    out.fundebLeft = m.fundebLeft;
    return out;
}

void planExpenditure(DemoContext& ctx)
{
    DemoRandom rnd = ctx.random("expenditure");
    DemoModel& m = ctx.model;
    const int year = ctx.year();
    std::vector<Plan> plans;
    const int budgetAllocations = int(m.allocations.size());
    // Last year's bank accounts go on, with its closing balances.
    if (ctx.previous)
        m.banks = ctx.previous->banks;

    // Monthly commitments: payroll, contributions, benefits, debt service.
    std::map<std::pair<int, int>, std::int64_t> payrollOf;   // (action, resource) -> monthly payroll
    for (int i = 0; i < budgetAllocations; ++i) {
        const Allocation& al = m.allocations[i];
        const ExpenseKind kind = elements()[al.element].kind;
        if (kind == ExpenseKind::Payroll || kind == ExpenseKind::Pension)
            payrollOf[{al.action, al.resource}] = ctx.scaled(rnd.between(kind == ExpenseKind::Pension ? 6000000 : 3000000, 14000000));
    }
    for (int i = 0; i < budgetAllocations; ++i) {
        const Allocation& al = m.allocations[i];
        const ExpenseKind kind = elements()[al.element].kind;
        if (!monthly(kind))
            continue;
        const int ei = entityIndex(al.entity);
        std::int64_t base = 0;
        int codif = m.payrollCodif[ei];
        if (kind == ExpenseKind::Employer) {
            base = payrollOf.count({al.action, al.resource}) ? payrollOf[{al.action, al.resource}] * 20 / 100 : 500000;
            codif = 9;   // the social security institute
        } else if (kind == ExpenseKind::Interest || kind == ExpenseKind::Principal) {
            base = ctx.scaled(kind == ExpenseKind::Interest ? 900000 : 3500000);
            codif = 10;  // the lending bank
        } else {
            base = payrollOf[{al.action, al.resource}];
        }
        const int lastMonth = paidFromLastYearsSurplus(al) ? 4 : 12;
        for (int month = 1; month <= lastMonth; ++month) {
            Plan p;
            p.entity = al.entity;
            p.allocation = i;
            p.codif = codif;
            p.date = DemoContext::nextWorkday(QDate(year, month, 1));
            std::int64_t amount = base * rnd.between(97, 104) / 100;
            if (month == 12 && (kind == ExpenseKind::Payroll || kind == ExpenseKind::Pension || kind == ExpenseKind::Employer))
                amount *= 2;   // thirteenth salary
            p.amount = amount;
            planLiquidations(ctx, rnd, p, kind);
            plans.push_back(std::move(p));
        }
    }

    // Purchases, services, works: the entity's count spread over its
    // allocations by the weight of action and element.
    const int monthWeights[] = {6, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 12};
    for (const EntityDef& e : entities()) {
        std::vector<int> candidates;
        std::vector<int> weights;
        for (int i = 0; i < budgetAllocations; ++i) {
            const Allocation& al = m.allocations[i];
            const ActionDef& a = actions()[al.action];
            const int w = kindWeight(elements()[al.element].kind);
            if (al.entity != e.code || w == 0)
                continue;
            candidates.push_back(i);
            weights.push_back(std::max(1, a.weight * w / int(a.resources.size())));
        }
        if (candidates.empty())
            continue;
        const std::int64_t count = ctx.scaled(e.commitments);
        for (std::int64_t c = 0; c < count; ++c) {
            const int i = candidates[rnd.weighted(weights)];
            const Allocation& al = m.allocations[i];
            const ElementDef& el = elements()[al.element];
            const int fromMonth = std::max(1, actions()[al.action].specialFromMonth);
            int month = int(rnd.weighted(std::vector<int>(std::begin(monthWeights), std::end(monthWeights)))) + 1;
            month = std::max(month, fromMonth);
            Plan p;
            p.entity = e.code;
            p.allocation = i;
            p.breakdown = int(rnd.between(0, std::int64_t(el.breakdowns.size()) - 1));
            p.codif = pickSupplier(rnd, m);
            p.date = ctx.workday(rnd, month);
            const auto [lo, hi] = amountRange(el.kind);
            p.amount = rnd.amountCents(lo, hi);
            if (rnd.percent(3)) {
                p.annulled = p.amount * rnd.between(10, 40) / 100;
                p.annulDate = clampToYear(DemoContext::nextWorkday(p.date.addDays(rnd.between(30, 60))), year);
                if (!p.annulDate.isValid())
                    p.annulled = 0;
            }
            planLiquidations(ctx, rnd, p, el.kind);
            plans.push_back(std::move(p));
        }
    }

    m.fundebLeft = meetConstitutionalIndices(ctx, plans);

    // Commitments carried over from last year, on the extra-budgetary
    // allocations of unpaid commitments ("3211" liquidated, "3212" not).
    // Those liquidated this year are not paid before the year's end: the
    // liquidation file leaves "3212" out, and a payment must name a
    // liquidation that the file lists.
    if (ctx.previous)
        planCarriedOver(ctx, *ctx.previous, plans);
    for (const EntityDef& e : entities()) {
        if (ctx.previous)
            break;   // last year's own, above
        std::vector<int> sources;
        for (int i = 0; i < budgetAllocations; ++i)
            if (m.allocations[i].entity == e.code && kindWeight(elements()[m.allocations[i].element].kind) > 0)
                sources.push_back(i);
        if (sources.empty())
            continue;
        RestosAllocations restos;
        const std::int64_t count = ctx.scaled(std::max(4, e.commitments * 6 / 100));
        for (std::int64_t c = 0; c < count; ++c) {
            const int src = sources[rnd.between(0, std::int64_t(sources.size()) - 1)];
            const Allocation& sal = m.allocations[src];
            const ElementDef& el = elements()[sal.element];
            Plan p;
            p.entity = e.code;
            p.sourceAllocation = src;
            p.processed = rnd.percent(50);
            p.carriedFrom = year - 1;
            const int resource = sal.resource;   // the allocations may grow below
            p.allocation = restosAllocation(m, restos, e.code, p.processed, resource);
            p.breakdown = int(rnd.between(0, std::int64_t(el.breakdowns.size()) - 1));
            p.codif = pickSupplier(rnd, m);
            p.date = QDate(year - 1, int(rnd.between(9, 12)), int(rnd.between(1, 28)));
            const auto [lo, hi] = amountRange(el.kind);
            p.amount = rnd.amountCents(lo, std::min<std::int64_t>(hi, 10000000));
            PlannedLiquidation l;
            l.amount = p.amount;
            l.invoice = rnd.percent(70);
            // Never before the commitment: a liquidation cannot precede it.
            l.date = p.processed ? std::max(p.date, QDate(year - 1, 12, int(rnd.between(1, 28))))
                                 : ctx.workday(rnd, int(rnd.between(1, 6)));
            if (p.processed || rnd.percent(80)) {
                const QDate pay = clampToYear(DemoContext::nextWorkday(QDate(year, 1, 2).addDays(rnd.between(3, 90))), year);
                if (pay.isValid() && rnd.percent(90) && p.processed)
                    l.payment = PlannedPayment{pay, p.amount, 0};
                p.liquidations.push_back(l);
            }
            plans.push_back(std::move(p));
        }
    }

    // Extra-budgetary accounts: the payroll contributions withheld.
    for (const EntityDef& e : entities()) {
        ExtraAccount x;
        x.code = e.code * 100 + 1;
        x.entity = e.code;
        x.name = QStringLiteral("CONTRIBUIÇÃO PREVIDENCIÁRIA RETIDA DOS SERVIDORES");
        x.balco = QString::fromLatin1(account::kWithheld);
        x.ficha = m.allocations[addExtraAllocation(m, e.code, 0, x.balco, x.code)].ficha;
        m.extraAccounts.push_back(x);
        ExtraAccount adv;
        adv.code = e.code * 100 + 2;
        adv.entity = e.code;
        adv.name = QStringLiteral("SUPRIMENTO DE FUNDOS A COMPROVAR");
        adv.balco = QString::fromLatin1(account::kAdvances);
        adv.ficha = m.allocations[addExtraAllocation(m, e.code, 0, adv.balco, adv.code)].ficha;
        m.extraAccounts.push_back(adv);
    }

    // Numbering: carried-over first (they open the year), then by date.
    std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) {
        if ((a.carriedFrom != 0) != (b.carriedFrom != 0))
            return a.carriedFrom != 0;
        return a.date < b.date;
    });
    std::map<std::pair<int, bool>, int> nempg;   // (entity, carried) -> last number
    m.commitments.clear();
    m.liquidations.clear();
    m.payments.clear();
    std::vector<std::pair<QDate, int>> annulments;   // date, plan index
    for (int pi = 0; pi < int(plans.size()); ++pi) {
        const Plan& p = plans[pi];
        Commitment c;
        c.pkemp = int(m.commitments.size()) + 1;
        c.nempg = p.nempg ? p.nempg : ++nempg[{p.entity, p.carriedFrom != 0}];
        c.entity = p.entity;
        c.allocation = p.allocation;
        c.breakdown = p.breakdown;
        c.codif = p.codif;
        c.date = p.date;
        c.amount = p.amount;
        c.carriedFrom = p.carriedFrom;
        c.sourceAllocation = p.sourceAllocation;
        c.processed = p.processed;
        m.commitments.push_back(c);
        const int ci = int(m.commitments.size()) - 1;
        if (p.carriedFrom == 0)
            m.allocations[p.allocation].committed += p.amount - p.annulled;
        int numsub = p.lastNumsub;
        for (const PlannedLiquidation& pl : p.liquidations) {
            numsub = pl.numsub ? std::max(numsub, pl.numsub) : numsub + 1;
            m.liquidations.push_back({ci, pl.numsub ? pl.numsub : numsub, pl.date, pl.amount, pl.invoice,
                                      pl.invoiceNumber, pl.invoiceSeries});
            if (pl.payment) {
                const int bank = m.bankFor(p.entity, m.allocations[p.sourceAllocation >= 0 ? p.sourceAllocation : p.allocation].resource);
                m.payments.push_back({int(m.liquidations.size()) - 1, 0, pl.payment->date, pl.payment->amount,
                                      pl.payment->withheld, bank});
            }
        }
        if (p.annulled > 0)
            annulments.push_back({p.annulDate, pi});
    }
    // Annulments are commitment rows of their own with the same number.
    std::stable_sort(annulments.begin(), annulments.end());
    // Plans and their commitments share the index up to here.
    for (const auto& [date, pi] : annulments) {
        Commitment c = m.commitments[pi];
        c.pkemp = int(m.commitments.size()) + 1;
        c.date = date;
        c.amount = -plans[pi].annulled;
        c.annuls = pi;
        m.commitments.push_back(c);
    }

    // Payment-order numbers run per entity in date order.
    m.numberPaymentOrders();

    // Withheld contributions are paid over on the 20th of the next month,
    // from the bank account of the resource that paid the payroll; last
    // December's (month 0) in January.
    std::map<std::tuple<int, int, int>, std::int64_t> withheld;   // (entity, resource, month) -> amount
    for (const Payment& p : m.payments)
        if (p.withheld > 0)
            withheld[{m.commitments[m.liquidations[p.liquidation].commitment].entity, m.banks[p.bank].resource,
                      p.date.month()}] += p.withheld;
    if (ctx.previous)
        for (const auto& [key, balance] : ctx.previous->closing)
            if (std::get<2>(key) == QLatin1String(account::kWithheld) && balance < 0)
                withheld[{std::get<0>(key), std::get<1>(key), 0}] += -balance;
    for (const auto& [key, amount] : withheld) {
        const auto& [entity, resource, month] = key;
        if (month == 12)
            continue;   // December's stays owed at the year's end
        int extra = 0;
        for (int i = 0; i < int(m.extraAccounts.size()); ++i)
            if (m.extraAccounts[i].entity == entity && m.extraAccounts[i].balco == QLatin1String(account::kWithheld))
                extra = i;
        m.extraMovements.push_back({extra, m.bankFor(entity, resource),
                                    DemoContext::nextWorkday(QDate(year, month + 1, 20)), amount});
    }
}

void writeExpenditure(DemoContext& ctx)
{
    DemoModel& m = ctx.model;
    const int year = ctx.year();

    DemoInserter extra(ctx, "EXTRA", {"EXTRA", "NOME", "EMPRESA", "BALCO_TCE"});
    for (const ExtraAccount& x : m.extraAccounts)
        extra.add({x.code, x.name, x.entity, x.balco});

    DemoInserter despes(ctx, "DESPES",
                        {"PKEMP", "NEMPG", "FICHA", "DATAE", "VADEM", "CODIF", "REFORCO", "ANO_RESTO", "CODLO_ANT",
                         "CFPRO_ANT", "CATEC_ANT", "CATEC", "DESDOBRO", "FRI", "FRC", "FONRO", "CPECULIAR", "VINGRUPO",
                         "VINCODIGO", "BALCO_CREDITO", "LICIT", "PRODU"});
    for (const Commitment& c : m.commitments) {
        const Allocation& al = m.allocations[c.sourceAllocation >= 0 ? c.sourceAllocation : c.allocation];
        const ActionDef& a = actions()[al.action];
        const ElementDef& el = elements()[al.element];
        const ResourceDef& r = resources()[al.resource];
        const auto& [desdobro, breakdownName] = el.breakdowns[c.breakdown];
        const QString catec = QString::fromLatin1(el.base) + u'.' + QLatin1String(desdobro);
        QString produ;
        const QString competence = QStringLiteral("%1/%2").arg(c.date.month(), 2, 10, QLatin1Char('0')).arg(c.date.year());
        switch (el.kind) {
        case ExpenseKind::Payroll: produ = QStringLiteral("FOLHA DE PAGAMENTO DOS SERVIDORES - COMPETÊNCIA ") + competence; break;
        case ExpenseKind::Employer: produ = QStringLiteral("CONTRIBUIÇÃO PATRONAL AO INSS - COMPETÊNCIA ") + competence; break;
        case ExpenseKind::Pension: produ = QStringLiteral("FOLHA DE BENEFÍCIOS PREVIDENCIÁRIOS - COMPETÊNCIA ") + competence; break;
        case ExpenseKind::Interest: produ = QStringLiteral("JUROS DO CONTRATO DE FINANCIAMENTO Nº 118/2019 - PARCELA ") + competence; break;
        case ExpenseKind::Principal: produ = QStringLiteral("AMORTIZAÇÃO DO CONTRATO DE FINANCIAMENTO Nº 118/2019 - PARCELA ") + competence; break;
        case ExpenseKind::Travel: produ = QStringLiteral("DIÁRIAS PARA VIAGEM A PORTO ALEGRE A SERVIÇO DO MUNICÍPIO"); break;
        case ExpenseKind::Works: produ = QStringLiteral("EXECUÇÃO DE OBRA: ") + QString::fromUtf8(a.name); break;
        case ExpenseKind::Subsidy: produ = QStringLiteral("SUBVENÇÃO SOCIAL A ENTIDADE ASSISTENCIAL CONFORME TERMO DE FOMENTO"); break;
        default:
            produ = QStringLiteral("AQUISIÇÃO/CONTRATAÇÃO DE ") + QString::fromUtf8(breakdownName) + QStringLiteral(" PARA ")
                + QString::fromUtf8(a.name);
        }
        if (c.amount < 0)
            produ = QStringLiteral("ANULAÇÃO PARCIAL DE EMPENHO - ") + produ;
        const bool carried = c.carriedFrom != 0;
        const UnitDef& u = units()[a.unit];
        despes.add({c.pkemp, c.nempg, m.allocations[c.allocation].ficha, c.date, money(c.amount), c.codif, "N",
                    carried ? db::Value(QString::number(c.carriedFrom)) : db::Value(),
                    carried ? db::Value(QStringLiteral("%1%2%3").arg(u.poder, 2, 10, QLatin1Char('0')).arg(QLatin1String(u.orgao), QLatin1String(u.unidade))) : db::Value(),
                    carried ? db::Value(QStringLiteral("%1.%2.%3.%4").arg(QLatin1String(a.funcao), QLatin1String(a.subfuncao), QLatin1String(a.programa), QLatin1String(a.projativ))) : db::Value(),
                    carried ? db::Value(catec) : db::Value(), catec, desdobro, r.foninduso, commitmentResource(c, r), r.fonro, "000",
                    "001", r.foninduso, account::kSuppliers,
                    monthly(el.kind) ? db::Value() : db::Value(el.kind == ExpenseKind::Travel ? "NÃO SE APLICA" : "DISPENSA (ART. 24)"),
                    produ});
    }

    DemoInserter dessub(ctx, "DESSUB", {"PKEMP", "NUMSUB", "NUMLIQ", "DATAE", "VADEM", "PRODU"});
    DemoInserter nota(ctx, "NOTA", {"PKEMP", "NUMSUB", "NOTA", "SERIE"});
    DemoRandom rnd = ctx.random("invoices");
    for (Liquidation& l : m.liquidations) {
        const Commitment& c = m.commitments[l.commitment];
        QString produ = QStringLiteral("LIQUIDAÇÃO DO EMPENHO %1/%2").arg(c.nempg).arg(c.carriedFrom ? c.carriedFrom : year);
        if (l.invoice && l.invoiceNumber.isEmpty()) {
            l.invoiceNumber = QString::number(rnd.between(100, 99999));
            l.invoiceSeries = rnd.percent(70) ? QStringLiteral("1") : QStringLiteral("A");
        }
        if (l.invoice)
            produ += QStringLiteral(" - NOTA FISCAL Nº ") + l.invoiceNumber;
        // NUMLIQ is the number the liquidation view shows: payments name it.
        dessub.add({c.pkemp, l.numsub, l.numsub, l.date, money(l.amount), produ});
        if (l.invoice)
            nota.add({c.pkemp, l.numsub, l.invoiceNumber, l.invoiceSeries});
    }

    DemoInserter rateio(ctx, "RATEIO_PAGAMENTO", {"PKEMP", "NEMPG", "ORDPGSEQ", "NUMSUB", "DTLAN", "VALOR", "CONTA"});
    for (const Payment& p : m.payments) {
        const Liquidation& l = m.liquidations[p.liquidation];
        const Commitment& c = m.commitments[l.commitment];
        rateio.add({c.pkemp, c.nempg, p.ordpgseq, l.numsub, p.date, money(p.amount), m.banks[p.bank].conta});
    }
    ctx.commit();
}

void writeBanks(DemoContext& ctx)
{
    DemoModel& m = ctx.model;
    DemoRandom rnd = ctx.random("banks");
    // The first exercise opens with what was left to pay from the year
    // before plus a reserve; later ones with last year's closing balances.
    if (!ctx.previous) {
        for (const Commitment& c : m.commitments)
            if (c.carriedFrom != 0)
                m.banks[m.bankFor(c.entity, m.allocations[c.sourceAllocation].resource)].opening += c.amount;
        for (BankAccount& b : m.banks)
            b.opening += ctx.scaled(rnd.between(5000000, 60000000));
    }

    DemoInserter descon(ctx, "DESCON",
                        {"CONTA", "CONTAC", "EMPRESA", "BANCO", "AGENCIA", "ORGAO_TCE", "UNIDADE_TCE", "BALCO_TCE"});
    DemoInserter detalhe(ctx, "DESCON_DETALHE",
                         {"CONTA", "BALCO_TCE", "BALCO_KOLV", "VINGRUPO", "VINCODIGO", "SALDOINICIAL", "FONINDUSO", "FONRO",
                          "FONCODIGO"});
    for (const BankAccount& b : m.banks) {
        const ResourceDef& r = resources()[b.resource];
        const UnitDef* unit = nullptr;
        for (const UnitDef& u : units())
            if (u.entity == b.entity && !unit)
                unit = &u;
        descon.add({b.conta, QStringLiteral("%1-%2").arg(rnd.between(10000, 99999)).arg(rnd.between(0, 9)), b.entity,
                    "001", "1234-5", unit->orgao, unit->unidade, bankAccountOf(b.entity)});
        detalhe.add({b.conta, bankAccountOf(b.entity), bankAccountOf(b.entity), "001", r.foninduso, money(b.opening), r.foninduso, r.fonro,
                     r.foncodigo});
    }
    ctx.commit();
}

} // namespace volda::demo
