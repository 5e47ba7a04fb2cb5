#include "siapc/writers/LeftOutRecords.h"

#include <span>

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

// Which part of the commitments a rule's condition is read for. A rule on
// the unit or location code a commitment is written or paid under names
// a carried commitment's own (CODLO_ANT) and otherwise its allocation's:
// for the others it depends on the allocation alone, and a scan of that
// part alone lets the engine test it once per allocation rather than once
// per commitment.
enum class Part { Whole, Carried, OfAllocation };

// Whether the rule reads the carried commitment's unit or code.
bool splits(const Rule& rule)
{
    return rule.unit == Unit::Written || QByteArrayView(rule.condition).contains("{C}");
}

// The organ and unit a rule's unit stands for.
std::pair<QString, QString> unitColumns(const Rule& rule, Part part = Part::Whole)
{
    if (rule.unit == Unit::Written && part != Part::OfAllocation)
        return {QStringLiteral("IIF(P.CODLO_ANT IS NULL, B.ORGAO, SUBSTRING(P.CODLO_ANT FROM 3 FOR 2))"),
                QStringLiteral("IIF(P.CODLO_ANT IS NULL, B.UNIDADE, SUBSTRING(P.CODLO_ANT FROM 5 FOR 2))")};
    return {QStringLiteral("B.ORGAO"), QStringLiteral("B.UNIDADE")};
}

// A rule's SQL (its condition or a value) with its unit's columns and the
// location code in place.
QString placed(const Rule& rule, const char* sql, Part part = Part::Whole)
{
    const auto [organ, unit] = unitColumns(rule, part);
    return QString::fromLatin1(sql)
        .replace(QStringLiteral("{O}"), organ)
        .replace(QStringLiteral("{U}"), unit)
        .replace(QStringLiteral("{C}"), part == Part::OfAllocation ? QStringLiteral("B.CODLO")
                                                                  : QStringLiteral("COALESCE(P.CODLO_ANT, B.CODLO)"));
}

// The rule's condition over the part of the commitments asked for.
QString condition(const Rule& rule, Part part = Part::Whole)
{
    const QString held = placed(rule, rule.condition, part);
    if (part == Part::Carried && splits(rule))
        return QStringLiteral("P.CODLO_ANT IS NOT NULL AND (%1)").arg(held);
    if (part == Part::OfAllocation)
        return QStringLiteral("P.CODLO_ANT IS NULL AND %1").arg(held);
    return held;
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
// A unit row of a location code that the entity's file keeps (an
// executive's leaves out the legislative ones).
#define UNIT_ROW_KEPT(u)                                                                                   \
    "(" u ".CODTCE IS NULL OR " u ".CODTCE <> '02'"                                                       \
    " OR NOT EXISTS (SELECT 1 FROM TABEMPRESA T WHERE T.EMPRESA = B.EMPRESA AND T.TIPO = 1))"
// A payment of the commitment up to the period end.
#define PAID "EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = P.PKEMP AND R.DTLAN <= :FIM)"
// A liquidation of the commitment LIQUIDAC would write: up to the period
// end, with an amount.
#define LIQUIDATED "EXISTS (SELECT 1 FROM DESSUB L WHERE L.PKEMP = P.PKEMP AND L.DATAE <= :FIM AND L.VADEM <> 0)"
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

const char* const kLinkFix =
    "INFORME NO MODULO CONTAS UM VÍNCULO DE RECURSO CADASTRADO PARA A FICHA DE DOTAÇÃO, OU CADASTRE O VÍNCULO, E GERE"
    " OS ARQUIVOS DE NOVO.";

const char* const kAllocationLeftOut = ": fica fora do arquivo com sua dotação e seus créditos.";

const char* const kWithAllThatHangs = ": fica fora dos arquivos com suas liquidações e pagamentos.";

// The conditions of the rules below are true or false whatever is null:
// LIQUIDAC puts the commitment rules under NOT.
//
// The exercise's year: that of the period end.
#define EXERCISE_YEAR "EXTRACT(YEAR FROM CAST(:FIM AS DATE))"
// A carried commitment's year as the number can carry it.
#define CARRIED_YEAR "TRIM(P.ANO_RESTO) SIMILAR TO '[0-9]{4}'"
// The rows of the set under the number of a commitment of the exercise
// (no ANO_RESTO), in its entity and year, that have an amount: each a
// commitment of its own. An annulment is a row of its own under its
// commitment's number, with a negative amount; a carried commitment may
// come as two rows of one number, its processed and unprocessed parts.
#define NUMBER_SHARED \
    " FROM DESPES Q JOIN DESDIS QB ON QB.FICHA = Q.FICHA WHERE Q.NEMPG = P.NEMPG AND QB.EMPRESA = B.EMPRESA" \
    " AND Q.ANO_RESTO IS NULL AND Q.VADEM > 0 AND Q.DATAE <= :FIM AND (Q.REFORCO <> 'S' OR Q.REFORCO IS NULL)" \
    " AND (QB.EXTRA = 'N' OR (QB.EXTRA = 'S' AND (QB.BALCO LIKE '3211%' OR QB.BALCO LIKE '3212%')))" \
    " AND EXISTS (SELECT 1 FROM DESFOR QC WHERE QC.CODIF = Q.CODIF)" \
    " AND EXTRACT(YEAR FROM Q.DATAE) = EXTRACT(YEAR FROM P.DATAE)"
// A piece of a carried classification the file writes as zeros: no digit
// in characters `from` to `from + len - 1` (none past its end).
#define NO_DIGIT(column, from, len) \
    "NOT (SUBSTRING(" column " FROM " from " FOR " len ") SIMILAR TO '%[0-9]%')"
// EMPENHO's function, subfunction, program and action of a carried
// commitment; its category, group, modality, element and breakdown.
#define OLD_PROGRAM_INCOMPLETE                                                                          \
    "(" NO_DIGIT("P.CFPRO_ANT", "1", "2") " OR " NO_DIGIT("P.CFPRO_ANT", "4", "3") " OR "                  \
        NO_DIGIT("P.CFPRO_ANT", "8", "4") " OR " NO_DIGIT("P.CFPRO_ANT", "13", "4") ")"
#define OLD_HEADING_INCOMPLETE                                                                          \
    "(" NO_DIGIT("P.CATEC_ANT", "1", "1") " OR " NO_DIGIT("P.CATEC_ANT", "3", "1") " OR "                  \
        NO_DIGIT("P.CATEC_ANT", "5", "2") " OR " NO_DIGIT("P.CATEC_ANT", "8", "2") " OR "                  \
        NO_DIGIT("P.CATEC_ANT", "11", "2") ")"

const char* const kCarriedYearFix =
    "INFORME NO MODULO CONTAS O ANO DE ORIGEM DO EMPENHO DE RESTOS A PAGAR (SEM ANO SE ELE É DO EXERCÍCIO) E GERE"
    " OS ARQUIVOS DE NOVO.";
const char* const kCarriedClassificationFix =
    "INFORME NO MODULO CONTAS A CLASSIFICAÇÃO DE ORIGEM COMPLETA DO EMPENHO DE RESTOS A PAGAR E GERE OS ARQUIVOS DE"
    " NOVO.";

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
            " AND EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = {C})"
            " AND NOT EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = {C}"
            " AND (U.CODTCE IS NULL OR U.CODTCE <> '02'))",
     "{C}", "NULL",
     "%1 tem pagamentos na unidade de código %6, cujo Identificador é de uma unidade do Legislativo, e a entidade é"
     " do Executivo",
     kUnitFix},
    // The number and year the files write, and the old classification of a
    // carried commitment: each row of the books must give the court one
    // commitment it can tell apart, date and classify.
    {"EMP_NUMERO", "NUMERO", IN_SET " AND P.ANO_RESTO IS NULL AND (SELECT COUNT(*)" NUMBER_SHARED ") > 1",
     "(SELECT FIRST 1 Q.PKEMP" NUMBER_SHARED " AND Q.PKEMP <> P.PKEMP ORDER BY Q.PKEMP)", "NULL",
     "%1 tem o mesmo número do empenho de chave %6, da mesma entidade e do mesmo exercício: o Tribunal não"
     " distingue um do outro",
     "DÊ NO MODULO CONTAS A CADA EMPENHO UM NÚMERO SÓ SEU (A ANULAÇÃO FICA COM O NÚMERO DO SEU EMPENHO) E GERE OS"
     " ARQUIVOS DE NOVO."},
    {"EMP_ANO", "ANO_RESTO", IN_SET " AND P.ANO_RESTO IS NOT NULL AND TRIM(P.ANO_RESTO) = ''", "NULL", "NULL",
     "%1 tem o ano de restos a pagar em branco: o número do empenho ficaria sem o ano", kCarriedYearFix},
    {"EMP_ANO", "ANO_RESTO",
     IN_SET " AND P.ANO_RESTO IS NOT NULL AND TRIM(P.ANO_RESTO) <> '' AND NOT (" CARRIED_YEAR ")", "P.ANO_RESTO",
     "NULL", "%1 tem o ano de restos a pagar \"%6\", que não é um ano", kCarriedYearFix},
    {"EMP_ANO", "DATA",
     IN_SET " AND B.EXTRA = 'N' AND (P.ANO_RESTO IS NULL OR " CARRIED_YEAR ")"
            " AND EXTRACT(YEAR FROM P.DATAE) < " EXERCISE_YEAR,
     "NULL", "NULL",
     "%1, de %2, é de um exercício anterior e está na ficha %4, do orçamento do exercício: o Tribunal o lê como"
     " restos a pagar, que o balancete da despesa não conta",
     "CONFIRA NO MODULO CONTAS A DATA DO EMPENHO (SE ELE É DE RESTOS A PAGAR, O SEU ANO DE ORIGEM E A FICHA"
     " EXTRAORÇAMENTÁRIA) E GERE OS ARQUIVOS DE NOVO."},
    {"EMP_ORIGEM", "CFPRO_ANT", IN_SET " AND P.CFPRO_ANT IS NOT NULL AND " OLD_PROGRAM_INCOMPLETE, "P.CFPRO_ANT",
     "NULL",
     "%1 tem a classificação funcional de origem \"%6\" sem a função, a subfunção, o programa ou a ação, que o"
     " arquivo escreveria como zeros",
     kCarriedClassificationFix},
    {"EMP_ORIGEM", "CATEC_ANT", IN_SET " AND P.CATEC_ANT IS NOT NULL AND " OLD_HEADING_INCOMPLETE, "P.CATEC_ANT",
     "NULL",
     "%1 tem a rubrica de origem \"%6\" sem a categoria, o grupo, a modalidade, o elemento ou o desdobramento, que o"
     " arquivo escreveria como zeros",
     kCarriedClassificationFix},
    // The balance has no line for an extra-budgetary allocation, and the
    // court holds it to the commitments of the exercise: such a commitment
    // leaves the files that would take it.
    {"EMP_FICHA", "FICHA", IN_SET " AND B.EXTRA = 'S' AND " OF_EXERCISE, "B.BALCO", "NULL",
     "%1, do exercício, é da ficha %4, que é extraorçamentária (conta contábil %6)",
     "CONFIRA NO MODULO CONTAS A FICHA DO EMPENHO, QUE DEVE SER UMA FICHA ORÇAMENTÁRIA, OU A FICHA DE DOTAÇÃO, E GERE"
     " OS ARQUIVOS DE NOVO."},
    // LIQUIDAC reads a liquidation through its allocation's linked
    // resource: without it the liquidation, and so its payments, would be
    // missing from the set.
    {"EMP_VINC", "VINCULO", IN_SET " AND (B.VINGRUPO IS NULL OR B.VINCODIGO IS NULL) AND " LIQUIDATED, "NULL",
     "NULL", "%1 tem liquidação até o fim do período e é da ficha %4, que não tem vínculo de recurso", kLinkFix},
    {"EMP_VINC", "VINCULO",
     IN_SET " AND B.VINGRUPO IS NOT NULL AND B.VINCODIGO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM VINCODIGO V"
            " WHERE V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO) AND " LIQUIDATED,
     "TRIM(B.VINGRUPO) || '.' || TRIM(B.VINCODIGO)", "NULL",
     "%1 tem liquidação até o fim do período e é da ficha %4, cujo vínculo de recurso %6 não está cadastrado",
     kLinkFix},
    // PAGAMENT would write each payment once per unit row of its location
    // code that the entity's file keeps (an executive's leaves out the
    // legislative ones): two such rows. (Said as EXISTS, the engine tests
    // it once per allocation where it reads the allocation alone; a count
    // compared it tests per commitment.)
    {"EMP_UNID", "UNIDADE",
     IN_SET " AND EXISTS (SELECT 1 FROM TABUNIDADE U WHERE U.CODLO = {C} AND " UNIT_ROW_KEPT("U")
            " AND EXISTS (SELECT 1 FROM TABUNIDADE U2 WHERE U2.CODLO = U.CODLO AND U2.RDB$DB_KEY <> U.RDB$DB_KEY"
            " AND " UNIT_ROW_KEPT("U2") ")) AND " PAID,
     "{C}", "NULL",
     "%1 tem pagamentos na unidade de código %6, que tem mais de uma linha no cadastro de Órgãos e Unidades"
     " Orçamentárias",
     "DEIXE UMA SÓ UNIDADE ORÇAMENTÁRIA COM ESSE CÓDIGO NO CADASTRO DE ÓRGÃOS E UNIDADES ORÇAMENTÁRIAS E GERE OS"
     " ARQUIVOS DE NOVO."},
};

// A liquidation of the set with a payment up to the period end.
#define LIQUIDATION_PAID                                                                                 \
    "L.DATAE <= :FIM AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = L.PKEMP"                      \
    " AND R.NUMSUB = L.NUMSUB AND R.DTLAN <= :FIM)"
const char* const kLiquidationNumberFix =
    "CONFIRA NO MODULO CONTAS O NÚMERO DA LIQUIDAÇÃO (NUMLIQ), QUE É O DA PRÓPRIA LIQUIDAÇÃO, E GERE OS ARQUIVOS DE"
    " NOVO.";

const Rule kLiquidationRules[] = {
    {"LIQ_VALOR", "VALOR",
     "L.VADEM = 0 AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = L.PKEMP AND R.NUMSUB = L.NUMSUB"
     " AND R.DTLAN <= :FIM AND R.VALOR <> 0)",
     "NULL", "NULL", "%1 tem valor zero, mas tem pagamento até o fim do período: fica fora dos arquivos com seus"
                     " pagamentos.",
     "CONFIRA NO MODULO CONTAS O VALOR DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
    // PAGAMENT names the liquidation a payment pays by its NUMLIQ (1 when it
    // has none), LIQUIDAC by its NUMSUB: a paid liquidation of the set needs
    // them to be one.
    {"LIQ_NUMERO", "NUMLIQ", "L.NUMLIQ IS NULL AND L.NUMSUB <> 1 AND " LIQUIDATION_PAID, "NULL", "NULL",
     "%1 não tem o número de liquidação, e seus pagamentos citariam a liquidação 1: fica fora dos arquivos com seus"
     " pagamentos.",
     kLiquidationNumberFix},
    {"LIQ_NUMERO", "NUMLIQ", "L.NUMLIQ <> L.NUMSUB AND " LIQUIDATION_PAID, "L.NUMLIQ", "NULL",
     "%1 tem o número de liquidação %6, que seus pagamentos citariam no lugar do seu: fica fora dos arquivos com"
     " seus pagamentos.",
     kLiquidationNumberFix},
};

const char* const kAccountFix =
    "CADASTRE A CONTA BANCÁRIA NO MODULO CONTAS, OU INFORME A CONTA DO PAGAMENTO, E GERE OS ARQUIVOS DE NOVO.";

const char* const kPaymentCommitmentFix =
    "CONFIRA NO MODULO CONTAS O NÚMERO DO EMPENHO DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO.";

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
    // PAGAMENT writes the commitment number the payment row carries.
    {"PAG_EMP", "EMPENHO", "R.NEMPG IS NULL", "NULL", "NULL", "%1 não traz o número do seu empenho",
     kPaymentCommitmentFix},
    {"PAG_EMP", "EMPENHO", "R.NEMPG <> P.NEMPG", "R.NEMPG", "NULL",
     "%1 traz o número de empenho %6, que não é o do seu empenho", kPaymentCommitmentFix},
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
#undef UNIT_ROW_KEPT
#undef LIQUIDATED
#undef PAID_ELSEWHERE
#undef OF_EXERCISE
#undef UNIT_ROW
#undef NOT_BLANK
#undef REGISTERED
#undef EXERCISE_YEAR
#undef CARRIED_YEAR
#undef NUMBER_SHARED
#undef NO_DIGIT
#undef OLD_PROGRAM_INCOMPLETE
#undef OLD_HEADING_INCOMPLETE
#undef LIQUIDATION_PAID

// The run's commitments the files would take whole: of its allocations,
// not reinforcements, with amount, date and a registered supplier (what
// lacks one of them is left out by the files' own reading).
QString scope(const RunContext& ctx)
{
    return ctx.prep.filter.condition(QStringLiteral("B")) + allocationCondition(QStringLiteral("B"), true)
        + QStringLiteral(" AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND P.VADEM IS NOT NULL"
                         " AND P.DATAE IS NOT NULL AND EXISTS (SELECT 1 FROM DESFOR C WHERE C.CODIF = P.CODIF)");
}

// The first columns of a level's scan, then each rule's five (Column).
enum BaseColumn { PKEMP, NEMPG, DATE, FICHA, EXTRA, MOVEMENT, AMOUNT, KEY, EMPRESA, kBaseColumns };
enum RuleColumn { BROKEN, NUMBER, RULE_DATE, ORGAO, UNIDADE, kRuleColumns };

int column(std::size_t rule, RuleColumn c)
{
    return kBaseColumns + int(rule) * kRuleColumns + c;
}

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

// A rule's value, read only where the rule holds (a look-up that suits its
// own records may not suit another rule's).
QString ruleValue(const Rule& rule, const QString& condition, const char* value)
{
    if (QByteArrayView(value) == "NULL")
        return QStringLiteral("NULL");
    return QStringLiteral("CASE WHEN (%1) THEN %2 END").arg(condition, placed(rule, value));
}

// Each rule's columns (Column): whether it holds, its number and date, and
// the organ and unit it names. `holds` is the first column's SQL, %1 the
// rule's condition over `part`.
QString ruleColumns(std::span<const Rule> rules,
                    const QString& holds = QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END"), Part part = Part::Whole)
{
    QString sql;
    for (const Rule& rule : rules) {
        const QString held = condition(rule, part);
        const auto [organ, unit] = unitColumns(rule);
        sql += QStringLiteral(", %1, %2, %3, %4, %5")
                   .arg(holds.arg(held), ruleValue(rule, held, rule.number), ruleValue(rule, held, rule.date), organ,
                        unit);
    }
    return sql;
}

// The columns of a scan of the commitments of allocations `rules[held]`
// holds: that rule's, the others' empty.
QString allocationRuleColumns(std::span<const Rule> rules, std::size_t held)
{
    QString sql;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (i != held) {
            sql += QStringLiteral(", 0, NULL, NULL, NULL, NULL");
            continue;
        }
        const Rule& rule = rules[i];
        const auto value = [&](const char* v) {
            return QByteArrayView(v) == "NULL" ? QStringLiteral("NULL") : placed(rule, v, Part::OfAllocation);
        };
        const auto [organ, unit] = unitColumns(rule, Part::OfAllocation);
        sql += QStringLiteral(", 1, %1, %2, %3, %4").arg(value(rule.number), value(rule.date), organ, unit);
    }
    return sql;
}

// Any of the rules, as one condition.
QString anyRule(std::span<const Rule> rules, Part part = Part::Whole)
{
    QStringList any;
    for (const Rule& rule : rules)
        any << u'(' + condition(rule, part) + u')';
    return u'(' + any.join(QStringLiteral(" OR ")) + u')';
}

// The one scan of a level: every record that breaks a rule of its table,
// with every rule's columns, in log order within a rule. A rule that reads
// the carried commitment's unit or code is scanned apart for the other
// commitments, where it depends on their allocation alone: the engine then
// tests it per allocation; the scans are one statement.
QString levelQuery(const Level& level, std::span<const Rule> rules, const RunContext& ctx)
{
    const QString head = QStringLiteral("SELECT P.PKEMP, P.NEMPG, %1, B.FICHA, B.EXTRA, %2, %3, %4, B.EMPRESA")
                             .arg(QLatin1String(level.date), QLatin1String(level.movement),
                                  QLatin1String(level.amount), QLatin1String(level.key));
    const QString from = QLatin1String(level.from) + QStringLiteral(" WHERE ") + QLatin1String(level.whole) + scope(ctx);
    bool apart = false;
    for (const Rule& rule : rules)
        apart = apart || splits(rule);
    if (!apart)
        return head + ruleColumns(rules) + from + QStringLiteral(" AND ") + anyRule(rules)
            + QStringLiteral(" ORDER BY B.EMPRESA, P.NEMPG, P.PKEMP") + QLatin1String(level.order);
    Q_ASSERT(QByteArrayView(level.order).isEmpty());
    const QString carried = QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END");
    QString sql = head + ruleColumns(rules, carried, Part::Carried) + from + QStringLiteral(" AND ")
        + anyRule(rules, Part::Carried);
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (splits(rules[i]))
            sql += QStringLiteral(" UNION ALL ") + head + allocationRuleColumns(rules, i) + from
                + QStringLiteral(" AND ") + condition(rules[i], Part::OfAllocation);
    return sql + QStringLiteral(" ORDER BY %1, 2, 1").arg(int(EMPRESA) + 1);
}

// A record one rule holds broken: what its reason shows.
struct Match {
    std::int64_t pkemp = 0, numsub = 0;
    QString nempg, movement, ficha, unit, number, ruleDate;
    QDate date;
    Decimal amount;
    std::string key;
    bool ordinary = true;
};

Match match(const db::Statement& st, std::size_t rule)
{
    Match m;
    if (!st.isNull(PKEMP))
        m.pkemp = st.int64(PKEMP);
    if (!st.isNull(MOVEMENT))
        m.numsub = st.int64(MOVEMENT);
    m.nempg = numbered(st, NEMPG);
    m.movement = numbered(st, MOVEMENT);
    m.ficha = st.text(FICHA).trimmed();
    m.unit = st.text(column(rule, ORGAO)).trimmed() + u'.' + st.text(column(rule, UNIDADE)).trimmed();
    m.number = st.isNull(column(rule, NUMBER)) ? QString() : st.text(column(rule, NUMBER)).trimmed();
    m.ruleDate = st.isNull(column(rule, RULE_DATE)) ? QString() : dated(st.date(column(rule, RULE_DATE)));
    m.date = st.date(DATE);
    if (!st.isNull(AMOUNT))
        m.amount = st.decimal(AMOUNT);
    if (!st.isNull(KEY)) {
        const QByteArrayView key = st.textBytes(KEY);
        m.key.assign(key.data(), std::size_t(key.size()));
    }
    m.ordinary = st.text(EXTRA).trimmed() != u"S";
    return m;
}

// Each rule's records, in its table's order: the log's order, and the
// order in which a record two rules hold is taken by the first.
std::vector<std::vector<Match>> scan(db::Transaction& tr, const RunContext& ctx, const Level& level,
                                     std::span<const Rule> rules)
{
    std::vector<std::vector<Match>> held(rules.size());
    db::Statement st(tr, levelQuery(level, rules, ctx));
    bindPeriod(st, ctx);
    st.open();
    while (st.next())
        for (std::size_t i = 0; i < rules.size(); ++i)
            if (st.int64(column(i, BROKEN)) != 0)
                held[i].push_back(match(st, i));
    return held;
}

QString commitmentText(const Match& m)
{
    return QStringLiteral("empenho %1 (chave %2)")
        .arg(m.nempg.isEmpty() ? QStringLiteral("sem número") : m.nempg)
        .arg(m.pkemp);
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

LeftOutRecords::Reason reason(const Match& m, const RunContext& ctx, const Rule& rule, int level,
                              const QString& record, const QString& id)
{
    QString sentence = filled(rule.sentence, {record, dated(m.date), dated(ctx.prep.DtFim), m.ficha, m.unit,
                                              m.number, m.ruleDate});
    if (!sentence.endsWith(u'.'))
        sentence += level == 0   ? QString::fromUtf8(kWithAllThatHangs)
                    : level == 3 ? QString::fromUtf8(kAllocationLeftOut)
                                 : QStringLiteral(": fica fora dos arquivos.");
    return {level, m.ordinary, rule.seq, rule.field, id, sentence, rule.fix};
}

} // namespace

void LeftOutRecords::readCommitments(db::Transaction& tr, const RunContext& ctx)
{
    const auto held = scan(tr, ctx, kCommitments, kCommitmentRules);
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (const Match& m : held[i]) {
            m_commitments.insert(m.pkemp);
            m_reasons.push_back(reason(m, ctx, kCommitmentRules[i], 0, QStringLiteral("O ") + commitmentText(m),
                                       QStringLiteral("EMPENHO %1, CHAVE %2")
                                           .arg(m.nempg.isEmpty() ? QStringLiteral("SEM NÚMERO") : m.nempg)
                                           .arg(m.pkemp)));
        }
    }
}

void LeftOutRecords::readLiquidations(db::Transaction& tr, const RunContext& ctx)
{
    db::Statement payments(tr, QStringLiteral("SELECT R.RDB$DB_KEY, R.DTLAN, R.VALOR FROM RATEIO_PAGAMENTO R"
                                              " WHERE R.PKEMP = :PKEMP AND R.NUMSUB = :NUMSUB"));
    const auto held = scan(tr, ctx, kLiquidations, kLiquidationRules);
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (const Match& m : held[i]) {
            const std::int64_t pkemp = m.pkemp, numsub = m.numsub;
            if (commitment(pkemp) || !m_liquidations.insert({pkemp, numsub}).second)
                continue;
            if (inExercise(m.date, ctx))
                m_uncounted[pkemp].liquidated = m_uncounted[pkemp].liquidated + m.amount;
            m_reasons.push_back(reason(m, ctx, kLiquidationRules[i], 1,
                                       QStringLiteral("A liquidação %1 do ").arg(numsub) + commitmentText(m),
                                       QStringLiteral("EMPENHO %1, CHAVE %2, LIQUIDAÇÃO %3")
                                           .arg(m.nempg)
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
    const auto held = scan(tr, ctx, kPayments, kPaymentRules);
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (const Match& m : held[i]) {
            if (commitment(m.pkemp) || m_payments.contains(m.key))
                continue;
            leavePayment(QByteArrayView(m.key.data(), qsizetype(m.key.size())), m.pkemp, m.date, &m.amount, ctx);
            const QString& number = m.movement;
            m_reasons.push_back(reason(
                m, ctx, kPaymentRules[i], 2,
                (number.isEmpty() ? QStringLiteral("Um pagamento sem número do ")
                                  : QStringLiteral("O pagamento %1 do ").arg(number))
                    + commitmentText(m),
                QStringLiteral("EMPENHO %1, PAGAMENTO %2")
                    .arg(m.nempg, number.isEmpty() ? QStringLiteral("SEM NÚMERO") : number)));
        }
    }
}

void LeftOutRecords::readAllocations(db::Transaction& tr, const RunContext& ctx)
{
    // Every allocation of the run's entities that a rule does not clear
    // (the balance's amounts of extra-budgetary ones too): each rule's
    // column is 2 where it holds, 1 where it cannot say; the ordinary
    // allocations it holds are errors of the file.
    const std::span<const Rule> rules = kAllocationRules;
    const QString columns = ruleColumns(rules, QStringLiteral("CASE WHEN (%1) THEN 2 WHEN NOT (%1) THEN 0 ELSE 1 END"));
    db::Statement st(tr, QStringLiteral("SELECT NULL, NULL, NULL, B.FICHA, B.EXTRA, IIF(NOT B.EXTRA = 'S', 1, 0),"
                                        " NULL, NULL, B.EMPRESA")
                             + columns + QStringLiteral(" FROM DESDIS B WHERE 1 = 1")
                             + ctx.prep.filter.andSql(QStringLiteral("B")) + QStringLiteral(" AND CASE WHEN NOT ")
                             + anyRule(rules) + QStringLiteral(" THEN 0 ELSE 1 END = 1 ORDER BY B.EMPRESA, B.FICHA"));
    ctx.prep.filter.bind(st);
    st.open();
    std::vector<std::vector<Match>> held(rules.size());
    while (st.next()) {
        // Why the allocation is out, for the files that leave out what hangs
        // on it (DECRETO): the first rule that holds, else one that cannot say.
        std::size_t why = rules.size();
        for (const std::int64_t state : {2, 1})
            for (std::size_t i = 0; i < rules.size() && why == rules.size(); ++i)
                if (st.int64(column(i, BROKEN)) == state)
                    why = i;
        if (why < rules.size()) {
            const Match m = match(st, why);
            QString sentence = reason(m, ctx, rules[why], 3, QString(), QString()).sentence;
            if (sentence.endsWith(QString::fromUtf8(kAllocationLeftOut)))
                sentence.chop(QString::fromUtf8(kAllocationLeftOut).size());
            m_allocations.try_emplace(st.int64(FICHA),
                                      Allocation{rules[why].seq, rules[why].field, sentence, rules[why].fix});
        }
        if (st.int64(MOVEMENT) == 0)
            continue;
        for (std::size_t i = 0; i < rules.size(); ++i)
            if (st.int64(column(i, BROKEN)) == 2)
                held[i].push_back(match(st, i));
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        for (const Match& m : held[i])
            m_reasons.push_back(reason(m, ctx, rules[i], 3, QString(), QStringLiteral("FICHA %1").arg(m.ficha)));
}

QString LeftOutRecords::allocationsLeftOut()
{
    return QStringLiteral(" AND NOT ") + anyRule(kAllocationRules);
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
