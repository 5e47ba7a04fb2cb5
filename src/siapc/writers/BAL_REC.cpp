/*
 * Writes the revenue lines and then the deduction lines of one file, both read through the same
 * snapshot transaction. For revenue, movements are summed per code in memory, spread over the
 * eleven chart levels, and then looked up by each chart account. Deductions come from a stored
 * procedure, are gathered per level and merged into one sorted map before writing. Both halves
 * carry their amounts as Figures, and a line whose four figures are all zero goes to skipRow
 * instead of being written.
 */
#include "siapc/writers/BAL_REC.h"

#include <array>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/RevenueChart.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

// The widths add up to the 255 given as the record length. Values are matched to fields by
// position, so a change of order here must be repeated in both writeRecord calls.
const PadLayout kLayout("BAL_REC", 255, {
    {"CODRE", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"ORCADA", 13, E::SignedAmount},
    {"REALIZADA", 13, E::SignedAmount},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"NOMRE", 170, E::Text},
    {"TIPO", 1, E::Text},
    {"NIVEL", 2, E::ZeroFilled},
    {"CODRE_REF", 3, E::ZeroFilled},
    {"ATUALIZADA", 13, E::SignedAmount},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

// The four figures of a line; a line whose figures are all zero is not
// written. EXISTE is never written: it only says the account moved at all.
struct Figures {
    // The revenue half builds existe from a receipt count plus forecasts and changes, the
    // deduction half from absolute forecasts. Its size means nothing; only whether it is zero
    // matters.
    Decimal orcada, realizada, atualizada, existe;

    Figures& operator+=(const Figures& o)
    {
        orcada += o.orcada;
        realizada += o.realizada;
        atualizada += o.atualizada;
        existe += o.existe;
        return *this;
    }
    bool allZero() const
    {
        return orcada.isZero() && realizada.isZero() && atualizada.isZero() && existe.isZero();
    }
    // Compares the four figures in a fixed order, which lets them be part of the key of the set
    // that removes duplicate deduction rows.
    auto tie() const { return std::tie(orcada, realizada, atualizada, existe); }
    bool operator<(const Figures& o) const { return tie() < o.tie(); }
};

// What a distribution row gives a revenue account's line.
struct Distribution {
    QString uniorcam;
    RevenueResources resources;
};

// Per-code movements of the run's entities, before they are summed into the
// families of the chart's levels.
struct CodeMovements {
    Decimal orcada;          // RECORC TOTOR
    Decimal realizada;       // RECEIT VAREC up to the period end
    Decimal alteracoes;      // RECALP VALOR up to the period end
    Decimal receipts;        // receipts other than 0 up to the period end
    Decimal previsao;        // PREREC TOTAL
    Decimal alteracoesAll;   // RECALP VALOR, any date

    Figures figures() const
    {
        // With a budget of 1000, a change of 200 within the period and one of 50 after it,
        // atualizada is 1200 while existe receives 250. A later change thus keeps the line without
        // altering its amounts.
        return {orcada, realizada, orcada + alteracoes, receipts + previsao + alteracoesAll};
    }
};

// The level is part of the key because one code can yield the same prefix at two levels; without
// it their sums would be mixed.
QString familyKey(int level, const QString& prefix)
{
    return QString::number(level) + u'|' + prefix;
}

// The distribution look-up by revenue code: the first RECDIS row of a code,
// rows of the run's entities before those of other entities, then by FICHA.
std::unordered_map<QString, Distribution> loadDistributions(db::Transaction& tr, const RunContext& ctx)
{
    // The entity filter stands in the select list, not in the WHERE, so rows of other entities
    // stay available as a fallback. ORDER BY 6 sorts on OUTRA, which puts the run's own rows (0)
    // first.
    db::Statement st(tr, QStringLiteral("SELECT D.CODRE, D.TIPO_TCE, D.FONINDUSO, D.FONCODIGO, D.FONRO,"
                                        " CASE WHEN ")
                             + ctx.prep.filter.condition(QStringLiteral("D"))
                             + QStringLiteral(" THEN 0 ELSE 1 END AS OUTRA FROM RECDIS D"
                                              " ORDER BY 6, D.FICHA"));
    ctx.prep.filter.bind(st);
    st.open();
    std::unordered_map<QString, Distribution> map;
    while (st.next()) {
        const QString code = revenue::trimmedText(st.value("CODRE"));
        // The first row wins, so this look-up depends on the query's order.
        if (map.contains(code))
            continue;
        const db::Value tipoTce = st.value("TIPO_TCE");
        map.emplace(code, Distribution{
            tipoTce.isNull() ? QStringLiteral("0000") : tipoTce.toString().trimmed(),
            RevenueResources::fromDistribution(st.value("FONINDUSO"), st.value("FONCODIGO"),
                                               st.value("FONRO"), ctx.isMgsPass(), QStringLiteral("0"))});
    }
    return map;
}

// Movements of the run's entities per revenue code, each set read once.
std::unordered_map<QString, CodeMovements> loadMovements(db::Transaction& tr, const RunContext& ctx)
{
    const QString onRecorc = ctx.prep.filter.andSql(QStringLiteral("R"));
    const QString onRecdis = ctx.prep.filter.andSql(QStringLiteral("D"));
    std::unordered_map<QString, CodeMovements> map;
    // Runs one grouped query and hands each row to apply with the entry of its code, created with
    // zeros when new. The callbacks add instead of assigning, so codes that become equal after
    // trimming are merged.
    const auto read = [&](const QString& sql, auto apply) {
        db::Statement st(tr, sql);
        ctx.prep.filter.bind(st);
        // Only the receipt and budget change queries have a :FIM parameter; the other two are not
        // limited by date.
        if (st.parameterNames().contains(QStringLiteral("FIM"), Qt::CaseInsensitive))
            st.bind("FIM", ctx.prep.DtFim);
        st.open();
        while (st.next())
            apply(map[revenue::trimmedText(st.value(0))], st);
    };
    read(QStringLiteral("SELECT R.CODRE, SUM(R.TOTOR) FROM RECORC R WHERE 1 = 1") + onRecorc
             + QStringLiteral(" GROUP BY R.CODRE"),
         [](CodeMovements& m, const db::Statement& st) { m.orcada += st.decimal(1); });
    // The second sum counts the nonzero receipts. Receipts of 500 and -500 give realizada 0 but a
    // count of 2, which still gets the account its line.
    read(QStringLiteral("SELECT D.CODRE, SUM(E.VAREC), SUM(CASE WHEN E.VAREC <> 0 THEN 1 ELSE 0 END)"
                        " FROM RECEIT E JOIN RECDIS D ON D.FICHA = E.FICHA WHERE E.DTREC <= :FIM")
             + onRecdis + QStringLiteral(" GROUP BY D.CODRE"),
         [](CodeMovements& m, const db::Statement& st) {
             m.realizada += st.decimal(1);
             m.receipts += st.decimal(2);
         });
    // One pass gives both sums: changes up to the period end for atualizada, and changes of any
    // date for existe. A change without a date fails the comparison and enters only the second.
    read(QStringLiteral("SELECT D.CODRE, SUM(CASE WHEN A.DTLAN <= :FIM THEN A.VALOR ELSE 0 END),"
                        " SUM(A.VALOR) FROM RECALP A JOIN RECDIS D ON D.FICHA = A.FICHA WHERE 1 = 1")
             + onRecdis + QStringLiteral(" GROUP BY D.CODRE"),
         [](CodeMovements& m, const db::Statement& st) {
             m.alteracoes += st.decimal(1);
             m.alteracoesAll += st.decimal(2);
         });
    // The forecast is grouped under its own CODRE, while the entity filter applies to the RECORC
    // row it is joined to.
    read(QStringLiteral("SELECT P.CODRE, SUM(P.TOTAL) FROM PREREC P"
                        " JOIN RECORC R ON R.FICHA = P.FICHARECORC WHERE 1 = 1")
             + onRecorc + QStringLiteral(" GROUP BY P.CODRE"),
         [](CodeMovements& m, const db::Statement& st) { m.previsao += st.decimal(1); });
    return map;
}

// The figures of every family of the chart: an account of level n covers
// the codes sharing its leading characters for n (level 11: its own code).
std::unordered_map<QString, Figures> familyFigures(const std::unordered_map<QString, CodeMovements>& movements)
{
    std::unordered_map<QString, Figures> families;
    for (const auto& [code, m] : movements) {
        const Figures f = m.figures();
        // Each code is added once to each of the eleven levels, so an account later needs a single
        // look-up instead of a scan. A negative length means the whole code is kept.
        for (int level = 1; level <= 11; ++level) {
            const int kept = revenue::prefixLength(level);
            families[familyKey(level, kept < 0 ? code : code.left(kept))] += f;
        }
    }
    return families;
}

void writeRevenueRows(PadFile& file, db::Transaction& tr, const RunContext& ctx)
{
    const auto distributions = loadDistributions(tr, ctx);
    const auto families = familyFigures(loadMovements(tr, ctx));

    // Codes starting with 9 are left out because writeDeductionRows writes the deduction lines.
    // The sort sets the order of the lines in the file.
    db::Statement st(tr, QStringLiteral("SELECT A.CODRE, A.NOMRE, A.TIPO, A.NIVEL FROM RECTAB A"
                                        " WHERE NOT (A.CODRE STARTING WITH '9')"
                                        " ORDER BY A.CODRE, A.NOMRE"));
    st.open();
    static const Distribution kNoDistribution{QStringLiteral("0000"), RevenueResources()};
    while (st.next()) {
        const QString code = revenue::trimmedText(st.value("CODRE"));
        // Stays all zero, and so leads to a skipped row, when the account has no level, its level
        // has prefix length 0, or no movement falls in its family.
        Figures f;
        if (!st.isNull("NIVEL")) {
            const int level = int(st.int64("NIVEL"));
            const int kept = revenue::prefixLength(level);
            if (kept != 0) {
                // The key must be built exactly as in familyFigures, or the look-up finds nothing
                // and the line disappears.
                const auto it = families.find(familyKey(level, kept < 0 ? code : code.left(kept)));
                if (it != families.end())
                    f = it->second;
            }
        }
        if (f.allZero()) {
            file.skipRow();
            continue;
        }
        // Unlike the figures, the distribution is found by the account's full code. An account
        // without a row of its own gets unit "0000" and default resources.
        const auto d = distributions.find(code);
        const Distribution& dist = d == distributions.end() ? kNoDistribution : d->second;
        file.writeRecord(kLayout, {
            code, dist.uniorcam, f.orcada, f.realizada, dist.resources.recursoVinculado,
            st.value("NOMRE"), st.value("TIPO"), st.value("NIVEL"), QStringLiteral("000"),
            f.atualizada, dist.resources.complementoRecursoVinculado, dist.resources.fonteRecurso,
            dist.resources.complementoFonteRecurso,
        });
    }
}

Decimal valueOr0(const db::Statement& st, const QString& column)
{
    return st.decimal(column);   // NULL reads as 0
}

// The deduction lines: the root over every qualifying deduction, then each
// level's account, as the union of the level members (identical member rows
// once) grouped by the descriptive columns.
void writeDeductionRows(PadFile& file, db::Transaction& tr, const RunContext& ctx, int month)
{
    static const char* const kTested[] = {"ORCADA_INICIAL", "ORCADA_ATUAL", "ANTERIOR", "MES", "ATUAL"};
    // The DIS_ aliases let the distribution's columns be read by name without clashing with those
    // of P.*.
    db::Statement st(tr, QStringLiteral("SELECT P.*, D.TIPO_TCE AS DIS_TIPO_TCE, D.FONINDUSO AS DIS_FONINDUSO,"
                                        " D.FONCODIGO AS DIS_FONCODIGO, D.FONRO AS DIS_FONRO"
                                        " FROM RECEITA_NIVEL_DEDUCOES_TCE(:INI, :FIM) P"
                                        " JOIN RECDIS D ON D.FICHA = P.FICHA WHERE 1 = 1")
                             + ctx.prep.filter.andSql(QStringLiteral("D")));
    ctx.prep.filter.bind(st);
    st.bind("INI", QDate(ctx.prep.ANO.trimmed().toInt(), 1, 1));
    st.bind("FIM", ctx.prep.DtFim);
    st.open();

    RevenueChart chart(tr);
    std::array<std::map<RevenueLineKey, Figures>, 11> members;
    Figures root;
    bool hasRoot = false;
    while (st.next()) {
        bool qualifies = false;
        // ANTERIOR and ATUAL serve only this test; they are not written to the line.
        for (const char* c : kTested)
            qualifies = qualifies || !valueOr0(st, QLatin1String(c)).isZero();
        Decimal forecast;
        // A forecast in any of the twelve months makes the row qualify, but only months up to the
        // chosen one enter the sum. Absolute values stop opposite signs from cancelling: 100 and
        // -100 add 200.
        for (int m = 1; m <= 12; ++m) {
            const Decimal inicial = valueOr0(st, QStringLiteral("PREV_INICIAL_") + revenue::monthSuffix(m));
            const Decimal alteracao = valueOr0(st, QStringLiteral("PREV_ALT_") + revenue::monthSuffix(m));
            qualifies = qualifies || !inicial.isZero() || !alteracao.isZero();
            if (m <= month)
                forecast += inicial.abs() + alteracao.abs();
        }
        if (!qualifies)
            continue;
        const Figures rowFigures{valueOr0(st, QStringLiteral("ORCADA_INICIAL")), valueOr0(st, QStringLiteral("MES")),
                                 valueOr0(st, QStringLiteral("ORCADA_ATUAL")), forecast};
        // The root adds each qualifying row once, apart from the level loop below. Its existe is
        // left at zero here because the root line sets it to 1 later.
        if (!st.isNull("N1")) {
            hasRoot = true;
            root += Figures{rowFigures.orcada, rowFigures.realizada, rowFigures.atualizada, Decimal()};
        }
        for (int k = 1; k <= 11; ++k) {
            const QString levelCode = revenue::trimmedText(st.value(QStringLiteral("N%1").arg(k)));
            if (!levelCode.startsWith(u'9'))
                continue;
            // The chart is searched without the leading 9, so "9111" takes its type and level from
            // account "111". Codes the chart lacks give no line at this level.
            const RevenueAccount* account = chart.find(levelCode.mid(1));
            if (!account)
                continue;
            RevenueLineKey key;
            key.codre = levelCode;
            key.nomre = st.text(QStringLiteral("NOME%1").arg(k));
            key.tipo = account->tipo;
            // One level deeper than the revenue account, as the deduction root occupies level 1:
            // an account of level 3 gives 4, and one without a level gives 1.
            key.nivel = account->nivel.value_or(0) + 1;
            key.res.complementoFonteRecurso = QStringLiteral("0");
            // Only analytic accounts carry a reference code, unit and resources. These are part of
            // the key, so one account may give several lines; other accounts keep the defaults and
            // collapse into one per level, name and type.
            if (account->isAnalytic()) {
                key.codreRef = revenue::referenceCode(st.text("CODRE_REF"));
                const db::Value tipoTce = st.value("DIS_TIPO_TCE");
                if (!tipoTce.isNull())
                    key.uniorcam = tipoTce.toString();
                key.res = RevenueResources::fromDistribution(st.value("DIS_FONINDUSO"), st.value("DIS_FONCODIGO"),
                                                             st.value("DIS_FONRO"), ctx.isMgsPass(),
                                                             QStringLiteral("0"));
            }
            // One row can feed up to eleven maps, one per level, so the levels must stay apart
            // until the union below.
            members[k - 1][key] += rowFigures;
        }
    }

    std::set<std::pair<RevenueLineKey, Figures>> unionRows;
    std::map<RevenueLineKey, Figures> lines;
    const auto add = [&](const RevenueLineKey& key, const Figures& f) {
        // An equal key with equal figures counts once; an equal key with different figures is
        // summed. Two levels both giving 100 leave 100, while 100 and 40 make 140.
        if (unionRows.emplace(key, f).second)
            lines[key] += f;
    };
    if (hasRoot) {
        RevenueLineKey key;
        key.codre = revenue::kDeductionRootCode;
        key.nomre = revenue::kDeductionRootName;
        key.tipo = QStringLiteral("S");
        key.nivel = 1;
        // The 1 in existe keeps the root line in the file even when its three amounts are zero.
        add(key, Figures{root.orcada, root.realizada, root.atualizada, Decimal::fromInt(1)});
    }
    for (const auto& member : members)
        for (const auto& [key, f] : member)
            add(key, f);

    for (const auto& [key, f] : lines) {
        // The map holds the lines in key order, so the file does not depend on the order in which
        // the procedure returned its rows.
        if (f.allZero()) {
            file.skipRow();
            continue;
        }
        file.writeRecord(kLayout, {
            key.codre, key.uniorcam, f.orcada, f.realizada, key.res.recursoVinculado, key.nomre,
            key.tipo, key.nivel, key.codreRef, f.atualizada, key.res.complementoRecursoVinculado,
            key.res.fonteRecurso, key.res.complementoFonteRecurso,
        });
    }
}

// The month chosen on the screen, which bounds the deductions' forecasts.
int chosenMonth(const RunContext& ctx)
{
    // A month outside 1 to 12 falls back to the month of the period end, and to 12 when that date
    // is invalid, so that all forecasts count.
    if (ctx.params.month >= 1 && ctx.params.month <= 12)
        return ctx.params.month;
    return ctx.prep.DtFim.isValid() ? ctx.prep.DtFim.month() : 12;
}

} // namespace

const PadLayout& BAL_REC_layout()
{
    return kLayout;
}

void BAL_REC::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    {
        // Without a valid account in the chart there is nothing to report.
        db::Statement valid(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECTAB WHERE VALIDO = 'S'"));
        valid.open();
        if (!valid.next())
            return;
    }
    file.beginRows();
    writeRevenueRows(file, tr, ctx);
    writeDeductionRows(file, tr, ctx, chosenMonth(ctx));
}

} // namespace volda::siapc
