#include "siapc/writers/LeftOutRecords.h"

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc::expenditure {

namespace {

// One rule: the code and field the log gives it, the condition (SQL over
// the commitment P, its allocation B and, by level, its liquidation L or
// payment share R; :INI and :FIM the exercise's start and the period end),
// the values its sentence shows besides the record's own (a number and a
// date, "NULL" for none), the sentence and the fix.
//
// The sentence's %1 is the record ("O empenho 366 (chave 694)", "A
// liquidação 2 do empenho...", "O pagamento 5 do empenho..."), %2 its date,
// %3 the period end, %4 the allocation, %5 its organ and unit, %6 and %7 the
// rule's number and date.
//
// A rule on a unit names it {O} and {U}: the organ and unit EMPENHO writes
// (`Written`: a carried commitment's old unit, else its allocation's), or
// the allocation's, which PAGAMENT and BAL_DESP write.
enum class Unit { Allocation, Written };
constexpr Unit Paid = Unit::Allocation;
struct Rule {
    const char* seq;
    const char* field;
    const char* condition;
    const char* number;
    const char* date;
    const char* sentence;
    const char* fix;
    Unit unit = Unit::Allocation;
};

// The organ and unit a rule's unit stands for.
std::pair<QString, QString> unitColumns(const Rule& rule)
{
    if (rule.unit == Unit::Written)
        return {QStringLiteral("IIF(P.CODLO_ANT IS NULL, B.ORGAO, SUBSTRING(P.CODLO_ANT FROM 3 FOR 2))"),
                QStringLiteral("IIF(P.CODLO_ANT IS NULL, B.UNIDADE, SUBSTRING(P.CODLO_ANT FROM 5 FOR 2))")};
    return {QStringLiteral("B.ORGAO"), QStringLiteral("B.UNIDADE")};
}

// The rule's condition, its unit's columns in place.
QString condition(const Rule& rule)
{
    const auto [organ, unit] = unitColumns(rule);
    return QString::fromLatin1(rule.condition)
        .replace(QStringLiteral("{O}"), organ)
        .replace(QStringLiteral("{U}"), unit);
}

// A commitment the set shows: dated up to the period end, with an amount.
#define IN_SET "P.DATAE <= :FIM AND P.VADEM <> 0"
// A unit as UNIORCAM lists it (the register's units of powers below 90);
// {O} and {U} stand for the organ and unit a file writes (unitColumns).
#define UNIT_ROW "SELECT 1 FROM TABUNIDADE U WHERE U.ORGAO = {O} AND U.UNIDADE = {U} AND U.PODER < 90"
#define NOT_BLANK "COALESCE(TRIM({O}), '') <> '' AND COALESCE(TRIM({U}), '') <> ''"
#define REGISTERED \
    "EXISTS (SELECT 1 FROM TABORGAO O WHERE O.ORGAO = {O} AND O.PODER < 90) AND EXISTS (" UNIT_ROW ")"
// The unit: blank; not registered; of another power than the allocation's
// entity (an executive's files leave out the legislative units, Identifier
// "02", and a legislative entity's lists only those).
#define UNIT_BLANK "NOT (" NOT_BLANK ")"
#define UNIT_UNREGISTERED NOT_BLANK " AND NOT (" REGISTERED ")"
#define UNIT_OF_ENTITY(tipo) \
    NOT_BLANK " AND " REGISTERED " AND EXISTS (SELECT 1 FROM TABEMPRESA T WHERE T.EMPRESA = B.EMPRESA AND T.TIPO = " tipo ")"
#define UNIT_NOT_EXECUTIVE UNIT_OF_ENTITY("1") " AND NOT EXISTS (" UNIT_ROW " AND U.CODTCE <> '02')"
#define UNIT_NOT_LEGISLATIVE UNIT_OF_ENTITY("2") " AND NOT EXISTS (" UNIT_ROW " AND U.CODTCE = '02')"
// A payment of the commitment up to the period end.
#define PAID "EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = P.PKEMP AND R.DTLAN <= :FIM)"
// A commitment carried from an earlier exercise is written under its old
// unit and paid under its allocation's: with payments, both count.
#define PAID_ELSEWHERE "P.CODLO_ANT IS NOT NULL AND " PAID " AND "
// The exercise's own commitment, as its number gives its year (a carried
// one's is its ANO_RESTO).
#define OF_EXERCISE \
    "COALESCE(TRIM(P.ANO_RESTO), CAST(EXTRACT(YEAR FROM P.DATAE) AS VARCHAR(4)))" \
    " = CAST(EXTRACT(YEAR FROM CAST(:FIM AS DATE)) AS VARCHAR(4))"

const char* const kUnitFix =
    "CORRIJA O IDENTIFICADOR DA UNIDADE ORÇAMENTÁRIA (EM \"ORGÃOS\") OU A FICHA DE DOTAÇÃO, E GERE OS ARQUIVOS DE NOVO.";
const char* const kBlankUnitFix =
    "INFORME NO MODULO CONTAS O ÓRGÃO E A UNIDADE DA FICHA DE DOTAÇÃO E GERE OS ARQUIVOS DE NOVO.";
const char* const kUnregisteredUnitFix =
    "CADASTRE O ÓRGÃO E A UNIDADE ORÇAMENTÁRIA, OU CORRIJA A FICHA DE DOTAÇÃO, E GERE OS ARQUIVOS DE NOVO.";

const char* const kAllocationLeftOut = ": fica fora do arquivo com sua dotação e seus créditos.";

const char* const kWithAllThatHangs = ": fica fora dos arquivos com suas liquidações e pagamentos.";

const Rule kCommitmentRules[] = {
    {"EMP_DATA", "DATA",
     "P.DATAE > :FIM AND (EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = P.PKEMP AND L.DATAE <= :FIM)"
     " OR EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = P.PKEMP AND R.DTLAN <= :FIM))",
     "NULL", "NULL",
     "%1, de %2, é posterior ao fim do período (%3), mas tem liquidação ou pagamento até essa data",
     "CONFIRA NO MODULO CONTAS A DATA DO EMPENHO, QUE NÃO PODE SER POSTERIOR ÀS SUAS LIQUIDAÇÕES E PAGAMENTOS,"
     " E GERE OS ARQUIVOS DE NOVO."},
    {"EMP_DATA", "DATA",
     "P.DATAE <= :FIM AND EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = P.PKEMP AND L.DATAE < P.DATAE)",
     "(SELECT FIRST 1 L.NUMSUB FROM DESSUB L WHERE L.PKEMP = P.PKEMP AND L.DATAE < P.DATAE"
     " ORDER BY L.DATAE, L.NUMSUB)",
     "(SELECT MIN(L.DATAE) FROM DESSUB L WHERE L.PKEMP = P.PKEMP)",
     "%1, de %2, é posterior à sua liquidação %6, de %7",
     "CONFIRA NO MODULO CONTAS AS DATAS DO EMPENHO E DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
    {"EMP_VALOR", "VALOR",
     "P.VADEM = 0 AND (EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = P.PKEMP AND L.DATAE <= :FIM AND L.VADEM <> 0)"
     " OR EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = P.PKEMP AND R.DTLAN <= :FIM AND R.VALOR <> 0))",
     "NULL", "NULL", "%1 tem valor zero, mas tem liquidação ou pagamento até o fim do período",
     "CONFIRA NO MODULO CONTAS O VALOR DO EMPENHO E GERE OS ARQUIVOS DE NOVO."},
    {"EMP_NUMERO", "NUMERO", IN_SET " AND COALESCE(P.NEMPG, 0) = 0", "NULL", "NULL",
     "%1, de %2, não tem como ser identificado nos arquivos",
     "INFORME NO MODULO CONTAS O NÚMERO DO EMPENHO E GERE OS ARQUIVOS DE NOVO."},
    {"EMP_UNID", "UNIDADE", IN_SET " AND " UNIT_BLANK, "NULL", "NULL",
     "%1 não tem órgão ou unidade orçamentária (ficha %4)", kBlankUnitFix, Unit::Written},
    {"EMP_UNID", "UNIDADE", IN_SET " AND " UNIT_UNREGISTERED, "NULL", "NULL",
     "%1 está na unidade orçamentária %5 (ficha %4), que não está no cadastro de Órgãos e Unidades Orçamentárias",
     kUnregisteredUnitFix, Unit::Written},
    {"EMP_UNID", "UNIDADE", IN_SET " AND " UNIT_NOT_EXECUTIVE, "NULL", "NULL",
     "%1 está na unidade orçamentária %5 (ficha %4), cujo Identificador é de uma unidade do Legislativo, e a"
     " entidade é do Executivo",
     kUnitFix, Unit::Written},
    {"EMP_UNID", "UNIDADE", IN_SET " AND " UNIT_NOT_LEGISLATIVE, "NULL", "NULL",
     "%1 está na unidade orçamentária %5 (ficha %4), cujo Identificador não é o de uma unidade do Legislativo, e a"
     " entidade é do Legislativo",
     kUnitFix, Unit::Written},
    {"EMP_UNID", "UNIDADE", PAID_ELSEWHERE UNIT_BLANK, "NULL", "NULL",
     "%1 tem pagamentos na ficha %4, que não tem órgão ou unidade orçamentária", kBlankUnitFix, Paid},
    {"EMP_UNID", "UNIDADE", PAID_ELSEWHERE UNIT_UNREGISTERED, "NULL", "NULL",
     "%1 tem pagamentos na unidade orçamentária %5 (ficha %4), que não está no cadastro de Órgãos e Unidades"
     " Orçamentárias",
     kUnregisteredUnitFix, Paid},
    {"EMP_UNID", "UNIDADE", PAID_ELSEWHERE UNIT_NOT_EXECUTIVE, "NULL", "NULL",
     "%1 tem pagamentos na unidade orçamentária %5 (ficha %4), cujo Identificador é de uma unidade do Legislativo,"
     " e a entidade é do Executivo",
     kUnitFix, Paid},
    {"EMP_UNID", "UNIDADE", PAID_ELSEWHERE UNIT_NOT_LEGISLATIVE, "NULL", "NULL",
     "%1 tem pagamentos na unidade orçamentária %5 (ficha %4), cujo Identificador não é o de uma unidade do"
     " Legislativo, e a entidade é do Legislativo",
     kUnitFix, Paid},
    // PAGAMENT leaves out of an executive's file a payment whose location
    // code has only legislative unit rows.
    {"EMP_UNID", "UNIDADE",
     IN_SET " AND " PAID " AND EXISTS (SELECT 1 FROM TABEMPRESA T WHERE T.EMPRESA = B.EMPRESA AND T.TIPO = 1)"
            " AND EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = COALESCE(P.CODLO_ANT, B.CODLO))"
            " AND NOT EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = COALESCE(P.CODLO_ANT, B.CODLO)"
            " AND (U.CODTCE IS NULL OR U.CODTCE <> '02'))",
     "COALESCE(P.CODLO_ANT, B.CODLO)", "NULL",
     "%1 tem pagamentos na unidade de código %6, cujo Identificador é de uma unidade do Legislativo, e a entidade é"
     " do Executivo",
     kUnitFix},
    // The balance has no line for an extra-budgetary allocation, and the
    // court holds it to the commitments of the exercise: such a commitment
    // leaves the files that would take it.
    {"EMP_FICHA", "FICHA", IN_SET " AND B.EXTRA = 'S' AND " OF_EXERCISE, "B.BALCO", "NULL",
     "%1, do exercício, é da ficha %4, que é extraorçamentária (conta contábil %6)",
     "CONFIRA NO MODULO CONTAS A FICHA DO EMPENHO, QUE DEVE SER UMA FICHA ORÇAMENTÁRIA, OU A FICHA DE DOTAÇÃO, E GERE"
     " OS ARQUIVOS DE NOVO."},
    // PAGAMENT would write each payment once per unit row of its location code.
    {"EMP_UNID", "UNIDADE",
     IN_SET " AND " PAID " AND (SELECT COUNT(*) FROM TABUNIDADE U WHERE U.CODLO = COALESCE(P.CODLO_ANT, B.CODLO)) > 1",
     "COALESCE(P.CODLO_ANT, B.CODLO)", "NULL",
     "%1 tem pagamentos na unidade de código %6, que tem mais de uma linha no cadastro de Órgãos e Unidades"
     " Orçamentárias",
     "DEIXE UMA SÓ UNIDADE ORÇAMENTÁRIA COM ESSE CÓDIGO NO CADASTRO DE ÓRGÃOS E UNIDADES ORÇAMENTÁRIAS E GERE OS"
     " ARQUIVOS DE NOVO."},
};

const Rule kLiquidationRules[] = {
    {"LIQ_VALOR", "VALOR",
     "L.VADEM = 0 AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = L.PKEMP AND R.NUMSUB = L.NUMSUB"
     " AND R.DTLAN <= :FIM AND R.VALOR <> 0)",
     "NULL", "NULL", "%1 tem valor zero, mas tem pagamento até o fim do período: fica fora dos arquivos com seus"
                     " pagamentos.",
     "CONFIRA NO MODULO CONTAS O VALOR DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
};

const char* const kAccountFix =
    "CADASTRE A CONTA BANCÁRIA NO MODULO CONTAS, OU INFORME A CONTA DO PAGAMENTO, E GERE OS ARQUIVOS DE NOVO.";

const Rule kPaymentRules[] = {
    {"PAG_NUMERO", "NUMERO", "COALESCE(R.ORDPGSEQ, 0) = 0", "NULL", "NULL", "%1, de %2, não tem número",
     "INFORME NO MODULO CONTAS O NÚMERO DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO."},
    {"PAG_LIQ", "LIQUIDACAO", "R.NUMSUB IS NULL", "NULL", "NULL", "%1 não indica a liquidação que paga",
     "INFORME NO MODULO CONTAS A LIQUIDAÇÃO DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO."},
    {"PAG_LIQ", "LIQUIDACAO",
     "R.NUMSUB IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = R.PKEMP AND L.NUMSUB = R.NUMSUB)",
     "R.NUMSUB", "NULL", "%1 é da liquidação %6, que o empenho não tem",
     "CONFIRA NO MODULO CONTAS A LIQUIDAÇÃO DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO."},
    {"PAG_DATA", "DATA",
     "EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = R.PKEMP AND L.NUMSUB = R.NUMSUB AND L.DATAE > :FIM)", "R.NUMSUB",
     "(SELECT L.DATAE FROM DESSUB L WHERE L.PKEMP = R.PKEMP AND L.NUMSUB = R.NUMSUB)",
     "%1, de %2, é da liquidação %6, de %7, posterior ao fim do período (%3)",
     "CONFIRA NO MODULO CONTAS AS DATAS DO PAGAMENTO E DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
    {"PAG_CONTA", "CONTA", "COALESCE(TRIM(R.CONTA), '') = ''", "NULL", "NULL", "%1 não tem conta bancária",
     kAccountFix},
    {"PAG_CONTA", "CONTA",
     "COALESCE(TRIM(R.CONTA), '') <> '' AND NOT EXISTS (SELECT 1 FROM DESCON D WHERE D.CONTA = R.CONTA)", "R.CONTA",
     "NULL", "%1 sai da conta bancária %6, que não está cadastrada", kAccountFix},
    {"PAG_CONTA", "CONTA",
     "EXISTS (SELECT 1 FROM DESCON D WHERE D.CONTA = R.CONTA) AND NOT EXISTS (SELECT 1 FROM DESCON D"
     " WHERE D.CONTA = R.CONTA AND TRIM(LEADING '0' FROM TRIM(COALESCE(D.BALCO_TCE, ''))) <> '')",
     "R.CONTA", "NULL", "%1 sai da conta bancária %6, que não tem a conta contábil do Tribunal",
     "INFORME NO MODULO CONTAS A CONTA CONTÁBIL DO TRIBUNAL (BALCO_TCE) DA CONTA BANCÁRIA E GERE OS ARQUIVOS DE"
     " NOVO."},
    // The database holds one exercise: a payment dated before it is no
    // payment of the set's.
    {"PAG_DATA", "DATA", "EXTRACT(YEAR FROM R.DTLAN) < EXTRACT(YEAR FROM CAST(:FIM AS DATE))",
     "EXTRACT(YEAR FROM CAST(:FIM AS DATE))", "NULL", "%1, de %2, é anterior ao exercício de %6",
     "CONFIRA NO MODULO CONTAS A DATA DO PAGAMENTO, QUE DEVE SER DO EXERCÍCIO, E GERE OS ARQUIVOS DE NOVO."},
};

// The balance's allocations (ordinary ones) whose unit the registers do
// not list: their lines would name a unit ORGAO and UNIORCAM lack.
const Rule kAllocationRules[] = {
    {"DOT_UNID", "UNIDADE", UNIT_BLANK, "NULL", "NULL", "A ficha %4 não tem órgão ou unidade orçamentária",
     kBlankUnitFix},
    {"DOT_UNID", "UNIDADE", UNIT_UNREGISTERED, "NULL", "NULL",
     "A ficha %4 é da unidade orçamentária %5, que não está no cadastro de Órgãos e Unidades Orçamentárias",
     kUnregisteredUnitFix},
    {"DOT_UNID", "UNIDADE", UNIT_NOT_EXECUTIVE, "NULL", "NULL",
     "A ficha %4 é da unidade orçamentária %5, cujo Identificador é de uma unidade do Legislativo, e a entidade é"
     " do Executivo",
     kUnitFix},
    {"DOT_UNID", "UNIDADE", UNIT_NOT_LEGISLATIVE, "NULL", "NULL",
     "A ficha %4 é da unidade orçamentária %5, cujo Identificador não é o de uma unidade do Legislativo, e a"
     " entidade é do Legislativo",
     kUnitFix},
};

#undef IN_SET
#undef UNIT_BLANK
#undef UNIT_UNREGISTERED
#undef UNIT_OF_ENTITY
#undef UNIT_NOT_EXECUTIVE
#undef UNIT_NOT_LEGISLATIVE
#undef PAID
#undef PAID_ELSEWHERE
#undef OF_EXERCISE
#undef UNIT_ROW
#undef NOT_BLANK
#undef REGISTERED

// The run's commitments the files would take whole: of its allocations,
// not reinforcements, with amount, date and a registered supplier (what
// lacks one of them is left out by the files' own reading).
QString scope(const RunContext& ctx)
{
    return ctx.prep.filter.condition(QStringLiteral("B")) + allocationCondition(QStringLiteral("B"), true)
        + QStringLiteral(" AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND P.VADEM IS NOT NULL"
                         " AND P.DATAE IS NOT NULL AND EXISTS (SELECT 1 FROM DESFOR C WHERE C.CODIF = P.CODIF)");
}

// Every query's first columns, then the rule's number and date.
enum Column { PKEMP, NEMPG, DATE, FICHA, ORGAO, UNIDADE, EXTRA, MOVEMENT, AMOUNT, KEY, NUMBER, RULE_DATE };

QString dated(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("(sem data)");
}

QString numbered(const db::Statement& st, int column)
{
    const QString text = st.isNull(column) ? QString() : st.text(column).trimmed();
    return text.isEmpty() || text == u"0" ? QString() : text;
}

void bindPeriod(db::Statement& st, const RunContext& ctx)
{
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
}

// Dated where the balance counts: in the exercise, up to the period end.
bool inExercise(const QDate& date, const RunContext& ctx)
{
    return date.isValid() && date.year() == ctx.prep.ANO.trimmed().toInt() && date <= ctx.prep.DtFim;
}

} // namespace

LeftOutRecords::LeftOutRecords(db::Transaction& tr, const RunContext& ctx)
{
    readCommitments(tr, ctx);
    readLiquidations(tr, ctx);
    readPayments(tr, ctx);
    readAllocations(tr, ctx);
}

namespace {

// What a level of records is read from: its tables, the record's date,
// movement number, amount and key, what the files' own reading leaves out
// (left to it), and the order within a commitment.
struct Level {
    const char* from;
    const char* date;
    const char* movement;
    const char* amount;
    const char* key;
    const char* whole;
    const char* order;
};

const Level kCommitments = {" FROM DESPES P JOIN DESDIS B ON B.FICHA = P.FICHA", "P.DATAE", "NULL", "P.VADEM",
                            "NULL", "", ""};
const Level kLiquidations = {" FROM DESSUB L JOIN DESPES P ON P.PKEMP = L.PKEMP JOIN DESDIS B ON B.FICHA = P.FICHA",
                             "L.DATAE", "L.NUMSUB", "L.VADEM", "NULL", "L.DATAE IS NOT NULL AND L.VADEM IS NOT NULL AND ",
                             ", L.NUMSUB"};
// A payment without date or amount, or of a liquidation without its own,
// is left out by the files' own reading.
const Level kPayments = {" FROM RATEIO_PAGAMENTO R JOIN DESPES P ON P.PKEMP = R.PKEMP JOIN DESDIS B ON B.FICHA = P.FICHA",
                         "R.DTLAN", "R.ORDPGSEQ", "R.VALOR", "R.RDB$DB_KEY",
                         "R.DTLAN <= :FIM AND R.VALOR IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESSUB Q"
                         " WHERE Q.PKEMP = R.PKEMP AND Q.NUMSUB = R.NUMSUB AND (Q.DATAE IS NULL OR Q.VADEM IS NULL))"
                         " AND ",
                         ", R.ORDPGSEQ, R.DTLAN"};

// The query of one rule at one level: the record's columns, the rule's
// number and date, in log order.
QString ruleQuery(const Level& level, const Rule& rule, const RunContext& ctx)
{
    const auto [organ, unit] = unitColumns(rule);
    return QStringLiteral("SELECT P.PKEMP, P.NEMPG, %1, B.FICHA, %7, %8, B.EXTRA, %2, %3, %4, %5, %6")
               .arg(QLatin1String(level.date), QLatin1String(level.movement), QLatin1String(level.amount),
                    QLatin1String(level.key), QLatin1String(rule.number), QLatin1String(rule.date), organ, unit)
        + QLatin1String(level.from) + QStringLiteral(" WHERE ") + QLatin1String(level.whole) + scope(ctx)
        + QStringLiteral(" AND (") + condition(rule) + QStringLiteral(") ORDER BY B.EMPRESA, P.NEMPG, P.PKEMP")
        + QLatin1String(level.order);
}

QString commitmentText(const db::Statement& st)
{
    const QString number = numbered(st, NEMPG);
    return QStringLiteral("empenho %1 (chave %2)")
        .arg(number.isEmpty() ? QStringLiteral("sem número") : number)
        .arg(st.int64(PKEMP));
}

// The sentence with each %1..%9 replaced by its value, in one pass (a
// value that holds a "%" stays as it is).
QString filled(const char* sentence, const QStringList& values)
{
    const QString text = QString::fromUtf8(sentence);
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = i + 1 < text.size() && text[i] == u'%' ? text[i + 1].digitValue() : -1;
        if (n >= 1 && n <= values.size()) {
            out += values[n - 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

LeftOutRecords::Reason reason(const db::Statement& st, const RunContext& ctx, const Rule& rule, int level,
                              const QString& record, const QString& id)
{
    const QString unit = st.text(ORGAO).trimmed() + u'.' + st.text(UNIDADE).trimmed();
    QString sentence = filled(rule.sentence, {record, dated(st.date(DATE)), dated(ctx.prep.DtFim),
                                              st.text(FICHA).trimmed(), unit,
                                              st.isNull(NUMBER) ? QString() : st.text(NUMBER).trimmed(),
                                              st.isNull(RULE_DATE) ? QString() : dated(st.date(RULE_DATE))});
    if (!sentence.endsWith(u'.'))
        sentence += level == 0   ? QString::fromUtf8(kWithAllThatHangs)
                    : level == 3 ? QString::fromUtf8(kAllocationLeftOut)
                                 : QStringLiteral(": fica fora dos arquivos.");
    return {level, st.text(EXTRA).trimmed() != u"S", rule.seq, rule.field, id, sentence, rule.fix};
}

} // namespace

void LeftOutRecords::readCommitments(db::Transaction& tr, const RunContext& ctx)
{
    for (const Rule& rule : kCommitmentRules) {
        db::Statement st(tr, ruleQuery(kCommitments, rule, ctx));
        bindPeriod(st, ctx);
        st.open();
        while (st.next()) {
            m_commitments.insert(st.int64(PKEMP));
            m_reasons.push_back(reason(st, ctx, rule, 0, QStringLiteral("O ") + commitmentText(st),
                                       QStringLiteral("EMPENHO %1, CHAVE %2")
                                           .arg(numbered(st, NEMPG).isEmpty() ? QStringLiteral("SEM NÚMERO")
                                                                              : numbered(st, NEMPG))
                                           .arg(st.int64(PKEMP))));
        }
    }
}

void LeftOutRecords::readLiquidations(db::Transaction& tr, const RunContext& ctx)
{
    db::Statement payments(tr, QStringLiteral("SELECT R.RDB$DB_KEY, R.DTLAN, R.VALOR FROM RATEIO_PAGAMENTO R"
                                              " WHERE R.PKEMP = :PKEMP AND R.NUMSUB = :NUMSUB"));
    for (const Rule& rule : kLiquidationRules) {
        db::Statement st(tr, ruleQuery(kLiquidations, rule, ctx));
        bindPeriod(st, ctx);
        st.open();
        while (st.next()) {
            const std::int64_t pkemp = st.int64(PKEMP), numsub = st.int64(MOVEMENT);
            if (commitment(pkemp) || !m_liquidations.insert({pkemp, numsub}).second)
                continue;
            if (inExercise(st.date(DATE), ctx))
                m_uncounted[pkemp].liquidated = m_uncounted[pkemp].liquidated + st.decimal(AMOUNT);
            m_reasons.push_back(reason(st, ctx, rule, 1,
                                       QStringLiteral("A liquidação %1 do ").arg(numsub) + commitmentText(st),
                                       QStringLiteral("EMPENHO %1, CHAVE %2, LIQUIDAÇÃO %3")
                                           .arg(numbered(st, NEMPG))
                                           .arg(pkemp)
                                           .arg(numsub)));
            // Its payments go with it.
            payments.bind("PKEMP", pkemp);
            payments.bind("NUMSUB", numsub);
            payments.open();
            while (payments.next()) {
                const Decimal amount = payments.isNull(2) ? Decimal() : payments.decimal(2);
                leavePayment(payments.textBytes(0), pkemp, payments.date(1), payments.isNull(2) ? nullptr : &amount,
                             ctx);
            }
        }
    }
}

void LeftOutRecords::readPayments(db::Transaction& tr, const RunContext& ctx)
{
    for (const Rule& rule : kPaymentRules) {
        db::Statement st(tr, ruleQuery(kPayments, rule, ctx));
        bindPeriod(st, ctx);
        st.open();
        while (st.next()) {
            const std::int64_t pkemp = st.int64(PKEMP);
            if (commitment(pkemp))
                continue;
            const QByteArrayView key = st.textBytes(KEY);
            if (m_payments.contains(std::string(key.data(), std::size_t(key.size()))))
                continue;
            const Decimal amount = st.decimal(AMOUNT);
            leavePayment(key, pkemp, st.date(DATE), &amount, ctx);
            const QString number = numbered(st, MOVEMENT);
            m_reasons.push_back(reason(
                st, ctx, rule, 2,
                (number.isEmpty() ? QStringLiteral("Um pagamento sem número do ")
                                  : QStringLiteral("O pagamento %1 do ").arg(number))
                    + commitmentText(st),
                QStringLiteral("EMPENHO %1, PAGAMENTO %2")
                    .arg(numbered(st, NEMPG), number.isEmpty() ? QStringLiteral("SEM NÚMERO") : number)));
        }
    }
}

void LeftOutRecords::readAllocations(db::Transaction& tr, const RunContext& ctx)
{
    for (const Rule& rule : kAllocationRules) {
        db::Statement st(tr, QStringLiteral("SELECT NULL, NULL, NULL, B.FICHA, B.ORGAO, B.UNIDADE, B.EXTRA, NULL, NULL,"
                                            " NULL, NULL, NULL FROM DESDIS B WHERE NOT B.EXTRA = 'S'")
                                 + ctx.prep.filter.andSql(QStringLiteral("B")) + QStringLiteral(" AND (")
                                 + condition(rule) + QStringLiteral(") ORDER BY B.EMPRESA, B.FICHA"));
        ctx.prep.filter.bind(st);
        st.open();
        while (st.next()) {
            m_reasons.push_back(
                reason(st, ctx, rule, 3, QString(), QStringLiteral("FICHA %1").arg(st.text(FICHA).trimmed())));
            QString why = m_reasons.back().sentence;
            why.chop(QString::fromUtf8(kAllocationLeftOut).size());
            m_allocations.try_emplace(st.int64(FICHA), Allocation{rule.seq, rule.field, why, rule.fix});
        }
    }
}

QString LeftOutRecords::allocationsLeftOut()
{
    QStringList rules;
    for (const Rule& rule : kAllocationRules)
        rules << u'(' + condition(rule) + u')';
    return QStringLiteral(" AND NOT (") + rules.join(QStringLiteral(" OR ")) + u')';
}

QString LeftOutRecords::liquidationsLeftOut(const QString& liquidation)
{
    QString sql;
    for (const Rule& rule : kCommitmentRules)
        sql += QStringLiteral(" AND NOT (%1)").arg(condition(rule));
    QStringList own;
    for (const Rule& rule : kLiquidationRules)
        own << u'(' + condition(rule) + u')';
    return sql
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = %1.PKEMP AND L.NUMSUB = %1.NUMSUB"
                         " AND L.DATAE IS NOT NULL AND L.VADEM IS NOT NULL AND (%2))")
              .arg(liquidation, own.join(QStringLiteral(" OR ")));
}

void LeftOutRecords::leavePayment(const QByteArrayView& key, std::int64_t pkemp, const QDate& date,
                                  const Decimal* amount, const RunContext& ctx)
{
    if (!m_payments.insert(std::string(key.data(), std::size_t(key.size()))).second)
        return;
    if (amount && inExercise(date, ctx))
        m_uncounted[pkemp].paid = m_uncounted[pkemp].paid + *amount;
}

void LeftOutRecords::report(RunContext& ctx, PadFile& file, File kind) const
{
    // The lowest level a file names: a commitment's errors go in every file,
    // a payment's only in PAGAMENT and the balance.
    const int deepest = kind == File::Commitments ? 0 : kind == File::Liquidations ? 1 : kind == File::Payments ? 2 : 3;
    for (const Reason& r : m_reasons) {
        if (r.level > deepest || (kind == File::Balance && !r.ordinary))
            continue;
        logRecord(ctx, file, r.seq, r.field, r.id, r.sentence, r.fix);
    }
}

const LeftOutRecords& LeftOutCache::get(RunContext& ctx)
{
    if (!m_records)
        m_records = std::make_unique<LeftOutRecords>(ctx.snapshot(), ctx);
    return *m_records;
}

const LeftOutRecords& LeftOutSource::get(RunContext& ctx)
{
    return (m_cache ? *m_cache : m_own).get(ctx);
}

} // namespace volda::siapc::expenditure
