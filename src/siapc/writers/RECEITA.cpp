#include "siapc/writers/RECEITA.h"

#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/RevenueChart.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("RECEITA", 271, {
    {"CODRE", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"REALIZADA_JAN", 13, E::SignedAmount},
    {"REALIZADA_FEV", 13, E::SignedAmount},
    {"REALIZADA_MAR", 13, E::SignedAmount},
    {"REALIZADA_ABR", 13, E::SignedAmount},
    {"REALIZADA_MAI", 13, E::SignedAmount},
    {"REALIZADA_JUN", 13, E::SignedAmount},
    {"REALIZADA_JUL", 13, E::SignedAmount},
    {"REALIZADA_AGO", 13, E::SignedAmount},
    {"REALIZADA_SET", 13, E::SignedAmount},
    {"REALIZADA_OUT", 13, E::SignedAmount},
    {"REALIZADA_NOV", 13, E::SignedAmount},
    {"REALIZADA_DEZ", 13, E::SignedAmount},
    {"PREV_BIM_1", 12, E::Text},   // RECEITA_previsaoBimestre
    {"PREV_BIM_2", 12, E::Text},
    {"PREV_BIM_3", 12, E::Text},
    {"PREV_BIM_4", 12, E::Text},
    {"PREV_BIM_5", 12, E::Text},
    {"PREV_BIM_6", 12, E::Text},
    {"CODRE_REF", 3, E::ZeroFilled},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

int bimester(int month)
{
    return (month + 1) / 2;
}

// One month of one member, grouped by the line's descriptive columns.
struct MonthFigures {
    Decimal existe;          // MES_SEM_ANU (revenue only)
    Decimal orcadaInicial;   // only whether it sums to non-zero is kept
    Decimal realizada;       // MES
    Decimal previsao;        // the month's initial forecast + alterations
};
using Member = std::map<RevenueLineKey, MonthFigures>;

// A line of the working table over the whole year.
struct YearRow {
    std::array<Decimal, 12> existe{}, realizada{};
    std::array<Decimal, 6> orcadaBim{}, prevBim{};
    bool firstHalf = false;   // met from January to June

    // TEM_VALOR_ATE_MES: some realized amount, forecast, budget mark or
    // presence mark up to the end month.
    bool hasValueUpTo(int month) const
    {
        const int b = bimester(month);
        for (int m = 0; m < month; ++m)
            if (!realizada[m].isZero() || !existe[m].isZero())
                return true;
        for (int i = 0; i < b; ++i)
            if (!prevBim[i].isZero())
                return true;
        return !orcadaBim[b - 1].isZero();
    }
};

// A month's receipts of one revenue account or one deduction.
struct MonthReceipts {
    std::array<Decimal, 12> realizada{};   // MES
    std::array<Decimal, 12> existe{};      // MES_SEM_ANU: the positive receipts
};

// Codes compared as the database compares them: trailing blanks do not count.
QString comparedCode(const db::Value& value)
{
    QString code = value.isNull() ? QString() : value.toString();
    qsizetype end = code.size();
    while (end > 0 && code.at(end - 1) == u' ')
        --end;
    code.truncate(end);
    return code;
}

// The exercise's receipts, read once and summed per month: per revenue
// account (FICHA) and per deduction (the deducting account FICHADEDUZ and
// the deducted receipt's code). Maps of accounts, not of receipts.
class YearReceipts {
public:
    YearReceipts(db::Transaction& tr, int year)
    {
        std::unordered_map<qint64, QString> codes;   // RECDIS FICHA -> CODRE
        {
            db::Statement st(tr, QStringLiteral("SELECT D.FICHA, D.CODRE FROM RECDIS D"));
            st.open();
            while (st.next())
                codes.emplace(st.int64(0), comparedCode(st.value(1)));
        }
        db::Statement st(tr, QStringLiteral("SELECT R.FICHA, R.FICHADEDUZ, R.DTREC, R.VAREC FROM RECEIT R"
                                            " WHERE R.DTREC BETWEEN :INI AND :FIM"));
        st.bind("INI", QDate(year, 1, 1));
        st.bind("FIM", QDate(year, 12, 31));
        st.open();
        while (st.next()) {
            if (st.isNull(3))
                continue;
            const qint64 ficha = st.int64(0);
            const std::size_t month = std::size_t(st.date(2).month() - 1);
            const Decimal value = st.decimal(3);
            MonthReceipts& own = m_revenue[ficha];
            own.realizada[month] += value;
            if (value > Decimal())
                own.existe[month] += value;
            if (st.isNull(1))
                continue;
            // A deduction counts the receipts of accounts the database knows.
            const auto code = codes.find(ficha);
            if (code == codes.end())
                continue;
            MonthReceipts& deducted = m_deductions[{st.int64(1), code->second}];
            deducted.realizada[month] += value;
            if (value > Decimal())
                deducted.existe[month] += value;
        }
    }

    const MonthReceipts& revenue(qint64 ficha) const { return orNone(m_revenue, ficha); }
    const MonthReceipts& deduction(qint64 ficha, const QString& code) const
    {
        return orNone(m_deductions, std::pair{ficha, code});
    }

private:
    template <class Map, class Key>
    static const MonthReceipts& orNone(const Map& map, const Key& key)
    {
        static const MonthReceipts kNone;
        const auto it = map.find(key);
        return it == map.end() ? kNone : it->second;
    }

    std::unordered_map<qint64, MonthReceipts> m_revenue;
    std::map<std::pair<qint64, QString>, MonthReceipts> m_deductions;
};

// A row of a revenue procedure, read once: what the month leaves as it is
// (the budget, the forecasts, the lines it adds to); its receipts come from
// YearReceipts month by month.
struct AccountRow {
    const MonthReceipts* receipts = nullptr;
    Decimal orcadaInicial;
    std::array<Decimal, 12> previsao{};   // the month's initial forecast + alterations
    std::vector<RevenueLineKey> keys;
};

class YearTable {
public:
    YearTable(db::Transaction& tr, const RunContext& ctx)
        : m_tr(tr), m_ctx(ctx), m_chart(tr), m_year(ctx.prep.ANO.trimmed().toInt()), m_receipts(tr, m_year)
    {
        m_rootKey.codre = revenue::kDeductionRootCode;
        m_rootKey.nomre = revenue::kDeductionRootName;
        m_rootKey.tipo = QStringLiteral("S");
        m_rootKey.nivel = 1;
        readProcedure(QStringLiteral("RECEITA_NIVEL"), [&](const db::Statement& st, AccountRow& row) {
            row.receipts = &m_receipts.revenue(st.int64("FICHA"));
            addAncestors(row, revenue::trimmedText(st.value("N11")), st, false);
            m_revenueRows.push_back(std::move(row));
        });
        readProcedure(QStringLiteral("RECEITA_NIVEL_DEDUCOES_TCE"), [&](const db::Statement& st, AccountRow& row) {
            row.receipts = &m_receipts.deduction(st.int64("FICHA"), comparedCode(st.value("CODRE_REF")));
            addAncestors(row, revenue::trimmedText(st.value("N11")).mid(1), st, true);
            m_deductionRows.push_back(std::move(row));
        });
    }

    void loadMonth(int month)
    {
        const std::size_t m = std::size_t(month - 1);
        Member revenue, root, deductions;
        root[m_rootKey];   // the root's member yields a row every month
        for (const AccountRow& row : m_revenueRows) {
            const MonthFigures f{row.receipts->existe[m], row.orcadaInicial, row.receipts->realizada[m],
                                 row.previsao[m]};
            for (const RevenueLineKey& key : row.keys)
                add(revenue[key], f);
        }
        for (const AccountRow& row : m_deductionRows) {
            const MonthFigures f{Decimal(), row.orcadaInicial, row.receipts->realizada[m], row.previsao[m]};
            add(root[m_rootKey], f);
            for (const RevenueLineKey& key : row.keys)
                add(deductions[key], f);
        }
        for (const Member* member : {&revenue, &root, &deductions})
            fold(*member, month);
    }

    const std::map<RevenueLineKey, YearRow>& rows() const { return m_rows; }

private:
    static void add(MonthFigures& into, const MonthFigures& f)
    {
        into.existe += f.existe;
        into.orcadaInicial += f.orcadaInicial;
        into.realizada += f.realizada;
        into.previsao += f.previsao;
    }

    // Streams one procedure once, joined to the distribution rows of the
    // run's entities; deductions only with a level-1 code. What it gives
    // for the receipts of the dates it is called with is not read.
    template <class Keep>
    void readProcedure(const QString& procedure, Keep keep)
    {
        const bool deductions = procedure != u"RECEITA_NIVEL";
        db::Statement st(m_tr, QStringLiteral("SELECT P.*, B.TIPO_TCE AS DIS_TIPO_TCE, B.FONINDUSO AS DIS_FONINDUSO,"
                                              " B.FONCODIGO AS DIS_FONCODIGO, B.FONRO AS DIS_FONRO FROM ")
                                   + procedure
                                   + QStringLiteral("(:INI, :FIM) P JOIN RECDIS B ON B.FICHA = P.FICHA WHERE ")
                                   + (deductions ? QStringLiteral("P.N1 IS NOT NULL") : QStringLiteral("1 = 1"))
                                   + m_ctx.prep.filter.andSql(QStringLiteral("B")));
        m_ctx.prep.filter.bind(st);
        st.bind("INI", QDate(m_year, 1, 1));
        st.bind("FIM", QDate(m_year, 1, 31));
        st.open();
        while (st.next()) {
            AccountRow row;
            row.orcadaInicial = st.decimal("ORCADA_INICIAL");
            for (int month = 1; month <= 12; ++month) {
                const QString suffix = revenue::monthSuffix(month);
                row.previsao[std::size_t(month - 1)] = st.decimal(QStringLiteral("PREV_INICIAL_") + suffix)
                                                       + st.decimal(QStringLiteral("PREV_ALT_") + suffix);
            }
            keep(st, row);
        }
    }

    // The chart accounts a row adds to: the analytic code and its
    // ancestors (the account's code is the code's ancestor at the account's
    // own level). Deduction lines take "9" + the account's code, one level
    // more and the mapped reference code.
    void addAncestors(AccountRow& row, const QString& code, const db::Statement& st, bool deduction)
    {
        if (code.isEmpty())
            return;
        for (int level = 1; level <= 11; ++level) {
            const QString ancestor = revenue::ancestorCode(code, level);
            const RevenueAccount* account = m_chart.find(ancestor);
            if (!account || account->nivel != level)
                continue;
            if (!deduction && ancestor.startsWith(u'9'))
                continue;
            RevenueLineKey key;
            key.codre = deduction ? QStringLiteral("9") + account->code : account->code;
            key.nomre = account->name;
            key.tipo = account->tipo;
            key.nivel = deduction ? level + 1 : level;
            if (account->isAnalytic()) {
                if (deduction)
                    key.codreRef = revenue::referenceCode(st.text("CODRE_REF"));
                const db::Value tipoTce = st.value("DIS_TIPO_TCE");
                if (!tipoTce.isNull())
                    key.uniorcam = tipoTce.toString().trimmed();
                key.res = RevenueResources::fromDistribution(st.value("DIS_FONINDUSO"), st.value("DIS_FONCODIGO"),
                                                             st.value("DIS_FONRO"), m_ctx.isMgsPass(),
                                                             QStringLiteral("0000"));
            }
            row.keys.push_back(std::move(key));
        }
    }

    // One member's month into the year's rows. Rows are matched on all
    // their descriptive columns, so lines of the same code that differ in
    // budget unit or resources keep their own months.
    void fold(const Member& member, int month)
    {
        const int b = bimester(month) - 1;
        for (const auto& [key, f] : member) {
            YearRow& row = m_rows[key];
            row.existe[month - 1] += f.existe;
            row.realizada[month - 1] += f.realizada;
            row.prevBim[b] += f.previsao;
            if (!f.orcadaInicial.isZero())
                row.orcadaBim[b] += Decimal::fromInt(1);
            if (month <= 6)
                row.firstHalf = true;
        }
    }

    db::Transaction& m_tr;
    const RunContext& m_ctx;
    RevenueChart m_chart;
    int m_year;
    YearReceipts m_receipts;
    RevenueLineKey m_rootKey;
    std::vector<AccountRow> m_revenueRows, m_deductionRows;
    std::map<RevenueLineKey, YearRow> m_rows;
};

int endMonth(const RunContext& ctx)
{
    if (ctx.prep.Mes_Fim >= 1 && ctx.prep.Mes_Fim <= 12)
        return ctx.prep.Mes_Fim;
    return ctx.prep.DtFim.isValid() ? ctx.prep.DtFim.month() : 12;
}

void writeRow(PadFile& file, const RevenueLineKey& key, const YearRow& row, int lastMonth)
{
    const bool deducao = key.codre.startsWith(u'9');
    std::vector<PadValue> values;
    values.reserve(std::size_t(kLayout.valueCount()));
    values.emplace_back(key.codre);
    values.emplace_back(key.uniorcam);
    for (int m = 0; m < 12; ++m)
        values.emplace_back(m < lastMonth ? row.realizada[m] : Decimal());
    std::optional<PadOverflow> cut;
    for (std::size_t b = 0; b < row.prevBim.size(); ++b) {
        const Decimal& prev = row.prevBim[b];
        // Formatted here, so the formatter cannot see the amount: the same
        // test it makes (a deduction always gives one position to "-").
        if (!cut && !padFieldFits(deducao ? E::Amount : E::SignedAmount, deducao ? 11 : 12, prev))
            cut = PadOverflow{QStringLiteral("PREV_BIM_%1").arg(b + 1), 12, shell::FormataValorRelatorio(prev), {}};
        values.emplace_back(RECEITA_previsaoBimestre(prev, deducao));
    }
    values.emplace_back(key.codreRef);
    values.emplace_back(key.res.recursoVinculado);
    values.emplace_back(key.res.complementoRecursoVinculado);
    values.emplace_back(key.res.fonteRecurso);
    values.emplace_back(key.res.complementoFonteRecurso);
    if (cut) {
        QString line;
        (void)kLayout.appendTo(line, values);
        cut->record = kLayout.recordOf(line);
        file.reportOverflow(*cut);
    }
    file.writeRecord(kLayout, values);
}

} // namespace

const PadLayout& RECEITA_layout()
{
    return kLayout;
}

QString RECEITA_previsaoBimestre(const Decimal& value, bool deducao)
{
    const QString text = shell::FormataDecimal(value, 2);
    if (deducao)
        return QStringLiteral("-") + shell::FormataNumero(text, 11);
    return shell::FormataNumeroSinal(text, 12);
}

void RECEITA::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    YearTable table(tr, ctx);
    for (int month = 1; month <= 12; ++month)
        table.loadMonth(month);

    // Lines met in the first half come first, in code order; lines met only
    // from July on follow them, in code order.
    const int lastMonth = endMonth(ctx);
    file.beginRows(qint64(table.rows().size()));
    for (const bool firstHalf : {true, false})
        for (const auto& [key, row] : table.rows()) {
            if (row.firstHalf != firstHalf)
                continue;
            if (row.hasValueUpTo(lastMonth))
                writeRow(file, key, row, lastMonth);
            else
                file.skipRow();
        }
}

} // namespace volda::siapc
