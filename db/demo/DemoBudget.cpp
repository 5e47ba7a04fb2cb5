#include <algorithm>
#include <set>
#include <vector>

#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"

namespace volda::demo {

namespace {

QString codlo(const UnitDef& u)
{
    return QStringLiteral("%1%2%3").arg(u.poder, 2, 10, QLatin1Char('0')).arg(QLatin1String(u.orgao), QLatin1String(u.unidade));
}

// Rounds an amount of cents up to whole thousands of reais.
std::int64_t roundUpThousands(std::int64_t cents)
{
    constexpr std::int64_t k = 100000;
    return (cents + k - 1) / k * k;
}

QString part(const char* base, int from, int len)
{
    return QString::fromLatin1(base).mid(from, len);
}

} // namespace

void writeBudgetStructure(DemoContext& ctx)
{
    DemoInserter orgao(ctx, "TABORGAO", {"PODER", "ORGAO", "NOME"});
    DemoInserter unidade(ctx, "TABUNIDADE", {"PODER", "ORGAO", "UNIDADE", "CODLO", "NOME", "CODTCE"});
    std::set<std::pair<int, QString>> organs;
    for (const UnitDef& u : units()) {
        if (organs.insert({u.poder, QString::fromLatin1(u.orgao)}).second)
            orgao.add({u.poder, u.orgao, text(u.orgaoNome)});
        unidade.add({u.poder, u.orgao, u.unidade, codlo(u), text(u.unidadeNome), u.codtce});
    }

    DemoInserter funcao(ctx, "TABFUNCAO", {"FUNCAO", "NOME"});
    for (const ProgramDef& f : functions())
        funcao.add({f.code, text(f.name)});
    DemoInserter subfuncao(ctx, "TABSUBFUNCAO", {"SUBFUNCAO", "NOME"});
    for (const ProgramDef& f : subfunctions())
        subfuncao.add({f.code, text(f.name)});
    DemoInserter programa(ctx, "TABPROGRAMA", {"PROGRAMA", "NOME"});
    for (const ProgramDef& p : programs())
        programa.add({p.code, text(p.name)});
    DemoInserter projativ(ctx, "TABPROJATIV", {"PROJATIV", "NOME"});
    std::set<QString> seen;
    for (const ActionDef& a : actions())
        if (seen.insert(QString::fromLatin1(a.projativ)).second)
            projativ.add({a.projativ, text(a.name)});

    DemoInserter catec(ctx, "TABCATEC",
                       {"CATEC", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME", "TIPO_CAT", "VALIDO"});
    for (const ElementDef& e : elements()) {
        catec.add({QString::fromLatin1(e.base) + ".00", part(e.base, 0, 1), part(e.base, 2, 1), part(e.base, 4, 2),
                   part(e.base, 7, 2), "00", text(e.name), "S", "S"});
        for (const auto& [desdobro, name] : e.breakdowns)
            catec.add({QString::fromLatin1(e.base) + u'.' + QLatin1String(desdobro), part(e.base, 0, 1),
                       part(e.base, 2, 1), part(e.base, 4, 2), part(e.base, 7, 2), desdobro, text(name), "A", "S"});
    }

    DemoInserter fonte(ctx, "FONINDUSO", {"FONINDUSO", "DESCRICAO"});
    DemoInserter vinculo(ctx, "VINCODIGO", {"VINGRUPO", "VINCODIGO", "DESCRICAO"});
    for (const ResourceDef& r : resources()) {
        fonte.add({r.foninduso, text(r.name)});
        vinculo.add({"001", r.foninduso, text(r.name)});
    }

    // One allocation per action, element and resource.
    auto& allocations = ctx.model.allocations;
    allocations.clear();
    for (int a = 0; a < int(actions().size()); ++a) {
        const ActionDef& act = actions()[a];
        for (int e : act.elements)
            for (int r : act.resources) {
                Allocation al;
                al.ficha = int(allocations.size()) + 1;
                al.entity = units()[act.unit].entity;
                al.action = a;
                al.element = e;
                al.resource = r;
                if (act.specialFromMonth > 0)
                    al.credito = QStringLiteral("ES");
                allocations.push_back(al);
            }
    }
    ctx.commit();
}

void writeAllocations(DemoContext& ctx)
{
    DemoRandom rnd = ctx.random("allocations");
    auto& m = ctx.model;
    const int year = ctx.year();

    // Initial allocations: what the year needed, give or take; some fall
    // short and get a supplementary credit below.
    for (Allocation& al : m.allocations) {
        if (al.action < 0)
            continue;
        if (al.credito == QLatin1String("ES")) {
            al.dotac = 0;
            continue;
        }
        const std::int64_t base = al.committed > 0 ? al.committed : ctx.scaled(rnd.between(500000, 3000000));
        al.dotac = roundUpThousands(base * rnd.between(95, 120) / 100);
    }

    auto addDecree = [&](int entity, QDate date, const QString& tipomov) {
        Decree d;
        d.decreto = int(m.decrees.size()) + 1;
        d.entity = entity;
        d.date = DemoContext::nextWorkday(date);
        d.tipomov = tipomov;
        m.decrees.push_back(d);
        return int(m.decrees.size()) - 1;
    };
    auto addMove = [&](int decree, int allocation, int ie, const QString& tipoanula, std::int64_t amount) {
        m.creditMovements.push_back({decree, allocation, ie, tipoanula, amount});
        m.allocations[allocation].credits += amount;
    };

    // Special credits create the allocations of new actions.
    for (int i = 0; i < int(m.allocations.size()); ++i) {
        Allocation& al = m.allocations[i];
        if (al.action < 0 || al.credito != QLatin1String("ES"))
            continue;
        const int month = actions()[al.action].specialFromMonth;
        const int d = addDecree(al.entity, QDate(year, month, 1).addDays(-7), QString());
        addMove(d, i, 2, QString(), roundUpThousands(std::max<std::int64_t>(al.committed, 100000) * 105 / 100));
    }

    // Supplementary credits where the commitments passed the allocation,
    // funded by reducing an allocation of the same entity with room left.
    for (int i = 0; i < int(m.allocations.size()); ++i) {
        Allocation& al = m.allocations[i];
        if (al.action < 0 || al.credito == QLatin1String("ES"))
            continue;
        if (!rnd.percent(12) || al.committed <= 0)
            continue;
        al.dotac = roundUpThousands(al.committed * rnd.between(70, 92) / 100);
        const std::int64_t gap = roundUpThousands(al.committed - al.dotac + al.committed / 50);
        int donor = -1;
        for (int tries = 0; tries < 20 && donor < 0; ++tries) {
            const int j = int(rnd.between(0, std::int64_t(m.allocations.size()) - 1));
            const Allocation& o = m.allocations[j];
            if (j != i && o.entity == al.entity && o.action >= 0 && o.credito == QLatin1String("OR")
                && o.dotac + o.credits - o.committed > gap)
                donor = j;
        }
        const int month = int(rnd.between(3, 11));
        const int d = addDecree(al.entity, QDate(year, month, int(rnd.between(1, 25))), QString());
        if (donor >= 0) {
            addMove(d, i, 1, QStringLiteral("1"), gap);
            addMove(d, donor, 1, QStringLiteral("1"), -gap);
        } else {
            // No room anywhere: the excess of revenue pays for it.
            addMove(d, i, 1, QStringLiteral("2"), gap);
        }
    }

    // A few reallocations between allocations of one entity.
    for (int k = 0; k < 3; ++k) {
        const int a = int(rnd.between(0, std::int64_t(m.allocations.size()) - 1));
        const int b = int(rnd.between(0, std::int64_t(m.allocations.size()) - 1));
        const Allocation& from = m.allocations[a];
        const Allocation& to = m.allocations[b];
        if (a == b || from.entity != to.entity || from.action < 0 || to.action < 0
            || from.credito != QLatin1String("OR") || to.credito != QLatin1String("OR"))
            continue;
        const std::int64_t room = from.dotac + from.credits - from.committed;
        if (room < 200000)
            continue;
        const std::int64_t value = room / 200000 * 100000;
        const int d = addDecree(from.entity, QDate(year, int(rnd.between(4, 10)), 15), QStringLiteral("R"));
        addMove(d, b, 9, QStringLiteral("1"), value);
        addMove(d, a, 9, QStringLiteral("1"), -value);
    }

    // Whatever is still committed beyond its allocation gets a supplementary
    // credit from the excess of revenue, decreed on the day of the commitment
    // that went beyond.
    std::vector<std::vector<int>> commitmentsOf(m.allocations.size());
    for (int c = 0; c < int(m.commitments.size()); ++c)
        if (m.commitments[c].carriedFrom == 0)
            commitmentsOf[m.commitments[c].allocation].push_back(c);
    for (int i = 0; i < int(m.allocations.size()); ++i) {
        const Allocation& al = m.allocations[i];
        const std::int64_t available = al.dotac + al.credits;
        if (al.action < 0 || al.committed <= available)
            continue;
        auto& list = commitmentsOf[i];
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return m.commitments[a].date < m.commitments[b].date; });
        QDate beyond(year, 12, 1);
        std::int64_t sum = 0;
        for (int c : list)
            if ((sum += m.commitments[c].amount) > available) {
                beyond = m.commitments[c].date;
                break;
            }
        addMove(addDecree(al.entity, beyond, QString()), i, 1, QStringLiteral("2"),
                roundUpThousands(al.committed - available));
    }

    DemoInserter desdis(ctx, "DESDIS",
                        {"FICHA", "EMPRESA", "PODER", "ORGAO", "UNIDADE", "CODLO", "FUNCAO", "SUBFUNCAO", "PROGRAMA",
                         "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "FONINDUSO", "FONCODIGO", "FONRO",
                         "VINGRUPO", "VINCODIGO", "DOTAC", "EXTRA", "CREDITO", "BALCO", "FICHA_EXTRA"});
    for (const Allocation& al : m.allocations) {
        const ResourceDef& r = resources()[al.resource];
        if (al.action < 0) {
            // Extra-budgetary allocation: placed in the entity's first unit.
            const UnitDef* unit = nullptr;
            for (const UnitDef& u : units())
                if (u.entity == al.entity && !unit)
                    unit = &u;
            desdis.add({al.ficha, al.entity, unit->poder, unit->orgao, unit->unidade, codlo(*unit), {}, {}, {}, {}, {},
                        {}, {}, {}, r.foninduso, r.foncodigo, r.fonro, "001", r.foninduso, money(0), "S", {},
                        al.balco, al.extra ? db::Value(al.extra) : db::Value()});
            continue;
        }
        const ActionDef& a = actions()[al.action];
        const UnitDef& u = units()[a.unit];
        const char* base = elements()[al.element].base;
        desdis.add({al.ficha, al.entity, u.poder, u.orgao, u.unidade, codlo(u), a.funcao, a.subfuncao, a.programa,
                    a.projativ, part(base, 0, 1), part(base, 2, 1), part(base, 4, 2), part(base, 7, 2), r.foninduso,
                    r.foncodigo, r.fonro, "001", r.foninduso, money(al.dotac), "N", al.credito, {}, {}});
    }

    DemoInserter decreto(ctx, "CADDECRETO", {"DECRETO", "DECRETONUM", "LEI", "DTLEI", "DTLAN", "TIPOMOV"});
    for (const Decree& d : m.decrees)
        decreto.add({d.decreto, QStringLiteral("%1/%2").arg(d.decreto + 40).arg(year),
                     QStringLiteral("%1/%2").arg(1200 + year % 100).arg(year - 1), QDate(year - 1, 12, 15), d.date,
                     orNull(d.tipomov)});
    DemoInserter desald(ctx, "DESALD", {"FICHA", "DECRETO", "IE", "VALOR", "DTLAN", "TIPOANULA", "REAB_SALDO", "ORIGEM"});
    for (const CreditMovement& mv : m.creditMovements) {
        const Decree& d = m.decrees[mv.decree];
        desald.add({m.allocations[mv.allocation].ficha, d.decreto, mv.ie, money(mv.amount), d.date,
                    orNull(mv.tipoanula), "N", mv.ie == 3 ? db::Value("EX") : db::Value()});
    }
    ctx.commit();
}

} // namespace volda::demo
