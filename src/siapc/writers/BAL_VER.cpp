#include "siapc/writers/BAL_VER.h"

#include <array>
#include <map>
#include <unordered_map>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"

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

// The six conditional sums over the journal alias `z`; the period is bound
// as :INI and :FIM.
QString sumColumns(const QString& z, int highest)
{
    const QString kind = QString::number(highest);
    const QString opening = z + QStringLiteral(".IE <= 1");
    const QString movement = z + QStringLiteral(".IE > 1 AND ") + z + QStringLiteral(".IE <= ") + kind
                             + QStringLiteral(" AND ") + z + QStringLiteral(".DATAE BETWEEN :INI AND :FIM");
    const QString current = z + QStringLiteral(".IE <= ") + kind + QStringLiteral(" AND ") + z
                            + QStringLiteral(".DATAE <= :FIM");
    const auto sum = [&z](const QString& cond, const char* col, const char* as) {
        return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN %2.%3 END), 0) AS %4")
            .arg(cond, z, QLatin1String(col), QLatin1String(as));
    };
    return sum(opening, "DEBIT", "OPEN_D") + QStringLiteral(", ") + sum(opening, "CREDI", "OPEN_C")
        + QStringLiteral(", ") + sum(movement, "DEBIT", "MOV_D") + QStringLiteral(", ")
        + sum(movement, "CREDI", "MOV_C") + QStringLiteral(", ") + sum(current, "DEBIT", "CUR_D")
        + QStringLiteral(", ") + sum(current, "CREDI", "CUR_C");
}

// Entries that count in at least one of the three selections.
QString countedEntries(const QString& z, int highest)
{
    return QStringLiteral(" (%1.IE <= 1 OR (%1.IE <= %2 AND %1.DATAE <= :FIM))").arg(z).arg(highest);
}

Sums sumsOf(const db::Statement& st)
{
    return {st.decimal("OPEN_D"), st.decimal("OPEN_C"), st.decimal("MOV_D"),
            st.decimal("MOV_C"),  st.decimal("CUR_D"),  st.decimal("CUR_C")};
}

void bindPeriod(db::Statement& st, const RunContext& ctx)
{
    ctx.filter.bind(st);
    st.bind("INI", QDate(ctx.ANO.trimmed().toInt(), 1, 1));
    st.bind("FIM", ctx.DtFim);
}

// Chart codes compare as the database compares them: trailing blanks do not count.
QString codeKey(const QString& code)
{
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ')
        --n;
    return code.left(n);
}

// Conditions on the account code of the analytic entries.
const QString kLinkedAccounts = QStringLiteral(
    "(A.BALCO STARTING WITH '82111' OR A.BALCO STARTING WITH '111' OR A.BALCO STARTING WITH '114')");
const QString kSourceAccounts = QStringLiteral(
    "(A.BALCO STARTING WITH '72111' OR A.BALCO STARTING WITH '82111' OR A.BALCO STARTING WITH '111'"
    " OR A.BALCO STARTING WITH '114'"
    " OR COALESCE(A.ISF, C.IDENTIFICADOR_SUP_FINAN, 'X') = 'F')");

QString analyticQuery(const RunContext& ctx, int highest)
{
    return QStringLiteral(
               "SELECT B.TIPO_TCE4 AS UNIORCAM, A.BALCO, C.TITCO, C.TIPO, C.GRUPO, C.D_C,"
               " COALESCE(A.ISF, C.IDENTIFICADOR_SUP_FINAN) AS ISF,"
               " CASE WHEN %1 THEN COALESCE(A.FONINDUSO, '0') ELSE '0' END AS RECURSO_VINCULADO,"
               " CASE WHEN %1 AND COALESCE(A.FONRO, '0') NOT IN ('1001', '1002', '1070')"
               "   THEN COALESCE(A.FONRO, '0') ELSE '0' END AS COMPLEMENTO_RECURSO_VINCULADO,"
               " CASE WHEN %2 THEN COALESCE(A.FONCODIGO, '0000') ELSE '0000' END AS FONTE_RECURSO,"
               " CASE WHEN %2 THEN COALESCE(A.FONRO, '0') ELSE '0' END AS COMPLEMENTO_FONTE_RECURSO, ")
               .arg(kLinkedAccounts, kSourceAccounts)
        + sumColumns(QStringLiteral("A"), highest)
        + QStringLiteral(", COUNT(CASE WHEN A.IE <= %1 AND A.DATAE <= :FIM THEN 1 END) AS CUR_N").arg(highest)
        + QStringLiteral(" FROM CONDIA_TCE A"
                         " JOIN TABEMPRESA B ON B.EMPRESA = A.UG"
                         " JOIN CONPLA_TCE C ON C.BALCO = A.BALCO"
                         " WHERE C.TIPO = 'A' AND")
        + countedEntries(QStringLiteral("A"), highest) + ctx.filter.andSql(QStringLiteral("A"), QStringLiteral("UG"))
        + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"
                         " ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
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

void BAL_VER::writeDetails(PadFile& file, RunContext& ctx)
{
    // The file counts as data exported and as written whatever it holds.
    file.beginRows();
    writeSynthetic(file, ctx);
    ctx.view().setStatusLabel(kAnalyticCaption);
    ctx.view().processEvents();
    writeAnalytic(file, ctx);
}

void BAL_VER::writeSynthetic(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);

    // The journal summed once per account, then added into every ancestor
    // of the account: level i, ancestor code -> sums.
    std::array<std::unordered_map<QString, Sums>, 10> byLevel;
    {
        QString levels;
        for (int i = 1; i <= 10; ++i)
            levels += QStringLiteral("Y.N%1, ").arg(i);
        db::Statement st(tr, QStringLiteral("SELECT ") + levels
                                 + QStringLiteral("S.* FROM (SELECT Z.BALCO, ")
                                 + sumColumns(QStringLiteral("Z"), highestKind())
                                 + QStringLiteral(" FROM CONDIA_TCE Z WHERE")
                                 + countedEntries(QStringLiteral("Z"), highestKind())
                                 + ctx.filter.andSql(QStringLiteral("Z"), QStringLiteral("UG"))
                                 + QStringLiteral(" GROUP BY Z.BALCO) S"
                                                  " JOIN CONPLA_TCE Y ON Y.BALCO = S.BALCO"));
        bindPeriod(st, ctx);
        st.open();
        while (st.next()) {
            const Sums sums = sumsOf(st);
            for (int i = 0; i < 10; ++i) {
                if (st.isNull(i))
                    continue;
                byLevel[i][codeKey(st.text(i))].add(sums);
            }
        }
    }

    const std::array<QString, 4> noResources = {QStringLiteral("0000"), QStringLiteral("0000"),
                                                QStringLiteral("0000"), QStringLiteral("0000")};
    for (int level = 1; level <= 10; ++level) {
        QString sql = QStringLiteral("SELECT A.BALCO, A.TITCO, A.TIPO, A.GRUPO FROM CONPLA_TCE A"
                                     " WHERE A.TIPO = 'S' AND A.BALCO = A.N%1")
                          .arg(level);
        if (level > 1)
            sql += QStringLiteral(" AND A.N%1 <> A.N%2").arg(level).arg(level - 1);
        sql += QStringLiteral(" ORDER BY A.BALCO");
        db::Statement st(tr, sql);
        st.open();
        const auto& sums = byLevel[level - 1];
        while (st.next()) {
            const QString balco = st.text("BALCO");
            const auto it = sums.find(codeKey(balco));
            const Amounts a = it == sums.end() ? Sums().amounts() : it->second.amounts();
            writeLine(file, balco, QStringLiteral("0000"), a, st.text("TITCO"), st.text("TIPO"),
                      st.text("GRUPO"), QString(), noResources);
        }
    }
}

void BAL_VER::writeAnalytic(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, analyticQuery(ctx, highestKind()));
    bindPeriod(st, ctx);
    st.open();

    // Keys that only carry movement or current balances gather under the
    // linked-resource pair "0", "0"; the map keeps the output order.
    std::map<WorkKey, WorkRow> rows;
    // Keys with an entry up to the period end are laid out before the merge
    // and keep the chart's title, type and group as stored; keys first met
    // in the merge take them trimmed.
    std::map<WorkKey, WorkRow> laidOut;
    while (st.next()) {
        const Amounts add = sumsOf(st).amounts();
        QString rv = st.text("RECURSO_VINCULADO").trimmed();
        QString crv = st.text("COMPLEMENTO_RECURSO_VINCULADO").trimmed();
        if (st.int64("CUR_N") > 0)
            laidOut.try_emplace(WorkKey{st.text("UNIORCAM").trimmed(), st.text("BALCO").trimmed(), rv, crv,
                                        st.text("FONTE_RECURSO").trimmed(),
                                        st.text("COMPLEMENTO_FONTE_RECURSO").trimmed(), st.text("ISF").trimmed()},
                                WorkRow{st.text("TITCO"), st.text("TIPO"), st.text("GRUPO"), Amounts{}});
        const bool keepsPair = (rv != u"0" || crv != u"0")
                               && (!add[AntDev].isZero() || !add[AntCred].isZero());
        if (!keepsPair) {
            rv = QStringLiteral("0");
            crv = QStringLiteral("0");
        }
        const WorkKey key = {st.text("UNIORCAM").trimmed(), st.text("BALCO").trimmed(), rv, crv,
                             st.text("FONTE_RECURSO").trimmed(),
                             st.text("COMPLEMENTO_FONTE_RECURSO").trimmed(), st.text("ISF").trimmed()};
        auto it = rows.find(key);
        if (it == rows.end())
            it = rows.emplace(key, WorkRow{st.text("TITCO").trimmed(), st.text("TIPO").trimmed(),
                                           st.text("GRUPO").trimmed(), Amounts{}})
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

} // namespace volda::siapc
