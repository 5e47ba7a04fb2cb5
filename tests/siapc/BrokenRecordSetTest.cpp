// A run whose data is missing or half there: the set it publishes agrees
// with itself, read back by a reader of its own that knows the files only
// by the court's layouts, or the run is refused and the folder keeps the
// earlier set.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <QFile>

#include "ExecutionSetRun.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::ExecutionSetRun;

namespace {

// The court's layouts, field by field: width, and whether the court reads
// the field as a number (digits only). Names the checks below use are
// given; the rest are "-".
struct CourtField {
    const char* name;
    int width;
    bool number;
};
using CourtLayout = std::vector<CourtField>;

const CourtLayout kEmpenho = {
    {"ORGAO", 2, true}, {"UNIDADE", 2, true}, {"FUNCAO", 2, true}, {"SUBFUNCAO", 3, true},
    {"PROGRAMA", 4, true}, {"-", 3, true}, {"PROJATIV", 5, true}, {"RUBRICA", 15, true}, {"-", 4, true},
    {"-", 4, true}, {"NUMERO", 13, true}, {"-", 8, true}, {"VALOR", 13, true}, {"SINAL", 1, false},
    {"CREDOR", 10, true}, {"-", 165, false}, {"-", 3, true}, {"-", 2, false}, {"-", 1, false}, {"-", 20, false},
    {"-", 20, true}, {"-", 4, true}, {"-", 400, false}, {"-", 3, false}, {"-", 2, true}, {"-", 1, false},
    {"-", 1, false}, {"-", 14, true}, {"-", 4, true}, {"FONTE", 4, true}, {"-", 4, true},
};
const CourtLayout kLiquidac = {
    {"NUMERO", 13, true}, {"NUMSUB", 20, true}, {"-", 8, true}, {"VALOR", 13, true}, {"SINAL", 1, false},
    {"-", 165, false}, {"-", 30, true}, {"-", 400, false}, {"-", 1, false}, {"-", 20, true}, {"-", 20, false},
    {"-", 4, true}, {"-", 1, false}, {"-", 9, true}, {"-", 3, false}, {"-", 1, false},
};
const CourtLayout kPagament = {
    {"NUMERO", 13, true}, {"ORDPGSEQ", 20, true}, {"-", 8, true}, {"VALOR", 13, true}, {"SINAL", 1, false},
    {"-", 150, false}, {"DEBITO", 20, true}, {"UNIDADE_DEBITO", 4, true}, {"CREDITO", 20, true},
    {"UNIDADE_CREDITO", 4, true}, {"-", 400, false}, {"NUMLIQ", 20, true},
};
const CourtLayout kOrgao = {{"-", 4, true}, {"ORGAO", 2, true}, {"-", 80, false}};
const CourtLayout kUniorcam = {
    {"-", 4, true}, {"ORGAO", 2, true}, {"UNIDADE", 2, true}, {"-", 80, false}, {"-", 2, true}, {"-", 14, true},
};
const CourtLayout kBalDesp = {
    {"ORGAO", 2, true}, {"UNIDADE", 2, true}, {"FUNCAO", 2, true}, {"SUBFUNCAO", 3, true},
    {"PROGRAMA", 4, true}, {"-", 3, true}, {"PROJATIV", 5, true}, {"CATEC", 6, true}, {"-", 4, true},
    {"-", 13, true}, {"-", 13, true}, {"SUPLPOSITIVO", 13, true}, {"SUPLESPECIAL", 13, true},
    {"SUPLEXTRA", 13, true}, {"SUPLNEGATIVO", 13, true}, {"-", 13, true}, {"-", 13, true}, {"EMPENHADO", 13, true}, {"LIQUIDADO", 13, true}, {"PAGO", 13, true},
    {"-", 13, true}, {"-", 13, true}, {"-", 13, true}, {"-", 4, true}, {"-", 13, true}, {"-", 13, true},
    {"-", 13, true}, {"FONTE", 4, true}, {"-", 4, true},
};
const CourtLayout kCredor = {
    {"CODIF", 10, true}, {"-", 60, false}, {"-", 14, true}, {"-", 15, true}, {"-", 15, true},
    {"-", 50, false}, {"-", 30, false}, {"-", 2, false}, {"-", 8, true}, {"-", 15, true}, {"-", 15, true},
    {"-", 2, false}, {"-", 2, true},
};

using Record = std::map<QString, QString>;

// A line's amount in cents, with its sign (an annulment is negative).
qint64 amount(const Record& r)
{
    const qint64 digits = r.at(QStringLiteral("VALOR")).toLongLong();
    return r.at(QStringLiteral("SINAL")) == u"-" ? -digits : digits;
}

// The detail records of a published file, by the named fields. A line that
// is not the layout's width, a number field with anything but digits, a
// header or trailer out of place fails the test.
std::vector<Record> readCourtFile(const QString& path, const CourtLayout& layout)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "not published: " << path.toStdString();
        return {};
    }
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (lines.size() < 2) {
        ADD_FAILURE() << path.toStdString() << ": no header and trailer";
        return {};
    }
    EXPECT_EQ(lines.last(), QStringLiteral("FINALIZADOR%1").arg(lines.size() - 2, 10, 10, QChar(u'0')));
    lines.removeFirst();
    lines.removeLast();
    int width = 0;
    for (const CourtField& field : layout)
        width += field.width;
    std::vector<Record> records;
    for (const QString& line : lines) {
        EXPECT_EQ(line.size(), width) << path.toStdString();
        Record r;
        int at = 0;
        for (const CourtField& field : layout) {
            const QString text = line.mid(at, field.width);
            if (field.number) {
                const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
                EXPECT_TRUE(digits && text.size() == field.width)
                    << path.toStdString() << ": number field at " << at + 1 << " holds \"" << text.toStdString()
                    << '"';
            }
            if (QLatin1String(field.name) != QLatin1String("-"))
                r[QLatin1String(field.name)] = text;
            at += field.width;
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Committed, liquidated and paid, in cents.
struct Sums {
    qint64 committed = 0, liquidated = 0, paid = 0;
    bool operator==(const Sums&) const = default;
    Sums operator-(const Sums& o) const
    {
        return {committed - o.committed, liquidated - o.liquidated, paid - o.paid};
    }
    // Nothing paid beyond what was liquidated, nor liquidated beyond what was committed.
    bool ordered() const { return paid <= liquidated && liquidated <= committed; }
};

std::ostream& operator<<(std::ostream& os, const Sums& s)
{
    return os << '{' << s.committed << ", " << s.liquidated << ", " << s.paid << '}';
}

// What the published set holds, and whether it agrees with itself: every
// liquidation and payment under a commitment EMPENHO lists, every payment
// under a liquidation LIQUIDAC lists, every creditor of EMPENHO in CREDOR,
// no commitment paid beyond its liquidations nor liquidated beyond its
// amount, the balance's sums per allocation key (organ to action, element,
// resource) those of the three files, and no line of the balance paid
// beyond what it liquidated nor liquidated beyond what it committed.
struct PublishedSet {
    std::set<QString> commitments;   // EMPENHO's numbers
    Sums total;                      // of the three files

    explicit PublishedSet(const QString& folder)
    {
        const auto file = [&](const char* name) { return folder + u'/' + QLatin1String(name); };
        std::map<QString, QString> keyOf;   // commitment number -> allocation key
        std::map<QString, Sums> files, balance, byCommitment;
        std::set<std::pair<QString, QString>> liquidations;   // commitment number, liquidation number
        const auto key = [](const Record& r, const QString& element, const QString& resource) {
            return r.at(QStringLiteral("ORGAO")) + r.at(QStringLiteral("UNIDADE")) + r.at(QStringLiteral("FUNCAO"))
                + r.at(QStringLiteral("SUBFUNCAO")) + r.at(QStringLiteral("PROGRAMA"))
                + r.at(QStringLiteral("PROJATIV")) + element + resource;
        };
        std::set<QString> creditors;
        for (const Record& r : readCourtFile(file("CREDOR.TXT"), kCredor))
            creditors.insert(r.at(QStringLiteral("CODIF")));
        // Every organ and unit a line names is in the registers, and no key
        // is zeros.
        std::set<QString> organs, units;
        for (const Record& r : readCourtFile(file("ORGAO.TXT"), kOrgao))
            organs.insert(r.at(QStringLiteral("ORGAO")));
        for (const Record& r : readCourtFile(file("UNIORCAM.TXT"), kUniorcam))
            units.insert(r.at(QStringLiteral("ORGAO")) + r.at(QStringLiteral("UNIDADE")));
        const auto registered = [&](const char* name, const QString& unit) {
            EXPECT_TRUE(organs.contains(unit.left(2)) && units.contains(unit))
                << name << " names unit " << unit.toStdString() << ", which ORGAO or UNIORCAM lacks";
        };
        const auto notZeros = [](const char* name, const char* what, const QString& value) {
            EXPECT_FALSE(std::all_of(value.begin(), value.end(), [](QChar c) { return c == u'0'; }))
                << name << ": " << what << " is zeros";
        };
        for (const Record& r : readCourtFile(file("EMPENHO.txt"), kEmpenho)) {
            const QString number = r.at(QStringLiteral("NUMERO"));
            commitments.insert(number);
            registered("EMPENHO", r.at(QStringLiteral("ORGAO")) + r.at(QStringLiteral("UNIDADE")));
            notZeros("EMPENHO", "the commitment's number", number.mid(7));
            const QString k = key(r, r.at(QStringLiteral("RUBRICA")).mid(1, 6), r.at(QStringLiteral("FONTE")));
            keyOf[number] = k;
            files[k].committed += amount(r);
            byCommitment[number].committed += amount(r);
            EXPECT_TRUE(creditors.contains(r.at(QStringLiteral("CREDOR"))))
                << "creditor " << r.at(QStringLiteral("CREDOR")).toStdString() << " is not in CREDOR";
        }
        const auto underItsCommitment = [&](const char* name, const CourtLayout& layout, qint64 Sums::*sum,
                                            const std::function<void(const Record&)>& also) {
            for (const Record& r : readCourtFile(file(name), layout)) {
                const QString number = r.at(QStringLiteral("NUMERO"));
                const auto k = keyOf.find(number);
                if (k == keyOf.end()) {
                    ADD_FAILURE() << name << " names commitment " << number.toStdString() << ", which EMPENHO lacks";
                    continue;
                }
                files[k->second].*sum += amount(r);
                byCommitment[number].*sum += amount(r);
                also(r);
            }
        };
        underItsCommitment("LIQUIDAC.txt", kLiquidac, &Sums::liquidated, [&](const Record& r) {
            liquidations.emplace(r.at(QStringLiteral("NUMERO")), r.at(QStringLiteral("NUMSUB")));
        });
        underItsCommitment("PAGAMENT.txt", kPagament, &Sums::paid, [&](const Record& r) {
            registered("PAGAMENT", r.at(QStringLiteral("UNIDADE_DEBITO")));
            registered("PAGAMENT", r.at(QStringLiteral("UNIDADE_CREDITO")));
            for (const char* account : {"ORDPGSEQ", "DEBITO", "CREDITO", "NUMLIQ"})
                notZeros("PAGAMENT", account, r.at(QLatin1String(account)));
            EXPECT_TRUE(liquidations.contains({r.at(QStringLiteral("NUMERO")), r.at(QStringLiteral("NUMLIQ"))}))
                << "PAGAMENT pays liquidation " << r.at(QStringLiteral("NUMLIQ")).toStdString() << " of commitment "
                << r.at(QStringLiteral("NUMERO")).toStdString() << ", which LIQUIDAC lacks";
        });
        for (const auto& [number, sums] : byCommitment) {
            EXPECT_TRUE(sums.ordered()) << "commitment " << number.toStdString() << ": " << sums;
            total.committed += sums.committed;
            total.liquidated += sums.liquidated;
            total.paid += sums.paid;
        }
        for (const Record& r : readCourtFile(file("BAL_DESP.txt"), kBalDesp)) {
            registered("BAL_DESP", r.at(QStringLiteral("ORGAO")) + r.at(QStringLiteral("UNIDADE")));
            Sums& s = balance[key(r, r.at(QStringLiteral("CATEC")), r.at(QStringLiteral("FONTE")))];
            s.committed += r.at(QStringLiteral("EMPENHADO")).toLongLong();
            s.liquidated += r.at(QStringLiteral("LIQUIDADO")).toLongLong();
            s.paid += r.at(QStringLiteral("PAGO")).toLongLong();
        }
        // An allocation with nothing done carries no sums.
        std::erase_if(balance, [](const auto& s) { return s.second == Sums{}; });
        for (const auto& [key, sums] : balance)
            EXPECT_TRUE(sums.ordered()) << "BAL_DESP line " << key.toStdString() << ": " << sums;
        EXPECT_EQ(files, balance) << "the balance's sums are not those of EMPENHO, LIQUIDAC and PAGAMENT";
    }
};

// The files a broken record can touch.
const std::set<QString> kExecution{"EMPENHO.txt", "LIQUIDAC.txt", "PAGAMENT.txt", "BAL_DESP.txt"};
const std::set<QString> kUncounted{"EMPENHO.txt", "LIQUIDAC.txt", "PAGAMENT.txt"};
const std::set<QString> kLiquidation{"LIQUIDAC.txt", "PAGAMENT.txt", "BAL_DESP.txt"};
const std::set<QString> kPayment{"PAGAMENT.txt", "BAL_DESP.txt"};

// Commitment 123's amount, liquidation and payment, in cents.
constexpr Sums kCommitment{90000, 50000, 30000};
constexpr Sums kItsLiquidation{0, 50000, 30000};
constexpr Sums kItsPayment{0, 0, 30000};

// The balance's own row for an allocation whose unit the registers lack.
constexpr const char* kAllocationRow = "DOT_UNID";

struct BrokenCase {
    const char* name;
    // Statements separated by ";".
    const char* breakIt;
    // The error each of the files it touches logs; nullptr: the checks
    // refuse the run with `refusal` on the memo.
    const char* seq;
    const char* refusal = nullptr;
    // The record the log names, the files that name it, and what leaves the
    // set with it.
    const char* record = "O empenho 123 (chave 1)";
    std::set<QString> touched = kExecution;
    Sums lost = kCommitment;
    // The month the case is for (0: every month).
    int month = 0;
    // The balance also leaves out the allocation 11, as an error of its own.
    bool allocation = false;
    friend std::ostream& operator<<(std::ostream& o, const BrokenCase& c) { return o << c.name; }
};

const BrokenCase kBrokenCases[] = {
    {"commitment without date", "update DESPES set DATAE = NULL where PKEMP = 1", "EMP_DATA"},
    {"commitment without amount", "update DESPES set VADEM = NULL where PKEMP = 1", "EMP_VALOR"},
    {"commitment without supplier", "update DESPES set CODIF = NULL where PKEMP = 1", "EMP_CREDOR"},
    {"supplier not registered", "update DESPES set CODIF = 999999 where PKEMP = 1", "EMP_CREDOR"},
    // An allocation that does not exist is the run's: the balance counts
    // nothing of it.
    {"allocation that does not exist", "update DESPES set FICHA = 99 where PKEMP = 1", "EMP_FICHA", nullptr,
     "O empenho 123 (chave 1)", kUncounted},
    {"commitment without allocation", "update DESPES set FICHA = NULL where PKEMP = 1", "EMP_FICHA", nullptr,
     "O empenho 123 (chave 1)", kUncounted},
    {"liquidation without date", "update DESSUB set DATAE = NULL where PKEMP = 1", "LIQ_DATA", nullptr,
     "A liquidação 1 do empenho 123 (chave 1)", kLiquidation, kItsLiquidation},
    {"liquidation without amount", "update DESSUB set VADEM = NULL where PKEMP = 1", "LIQ_VALOR", nullptr,
     "A liquidação 1 do empenho 123 (chave 1)", kLiquidation, kItsLiquidation},
    {"payment without date", "update RATEIO_PAGAMENTO set DTLAN = NULL where PKEMP = 1", "PAG_DTLAN", nullptr,
     "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment without amount", "update RATEIO_PAGAMENTO set VALOR = NULL where PKEMP = 1", "PAG_VALOR", nullptr,
     "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    // After the period end in June, after its liquidation in December.
    {"commitment dated after its movements", "update DESPES set DATAE = '2024-07-15' where PKEMP = 1", "EMP_DATA"},
    {"commitment dated after its liquidation", "update DESPES set DATAE = '2024-03-12' where PKEMP = 1",
     "EMP_DATA"},
    {"liquidation dated in the last exercise", "update DESSUB set DATAE = '2023-12-15' where PKEMP = 1",
     "EMP_DATA"},
    {"commitment of zero amount with movements", "update DESPES set VADEM = 0 where PKEMP = 1", "EMP_VALOR"},
    {"commitment without number", "update DESPES set NEMPG = NULL where PKEMP = 1", "EMP_NUMERO", nullptr,
     "O empenho sem número (chave 1)"},
    {"liquidation of zero amount with a payment", "update DESSUB set VADEM = 0 where PKEMP = 1", "LIQ_VALOR",
     nullptr, "A liquidação 1 do empenho 123 (chave 1)", kLiquidation, kItsLiquidation},
    {"payment naming no liquidation", "update RATEIO_PAGAMENTO set NUMSUB = NULL where PKEMP = 1", "PAG_LIQ",
     nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment naming a liquidation its commitment lacks", "update RATEIO_PAGAMENTO set NUMSUB = 9 where PKEMP = 1",
     "PAG_LIQ", nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    // The liquidation goes with no error of its own: the set lacks it.
    {"liquidation removed, its payment naming none",
     "delete from DESSUB where PKEMP = 1; update RATEIO_PAGAMENTO set NUMSUB = NULL where PKEMP = 1", "PAG_LIQ",
     nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsLiquidation},
    {"payment of a liquidation dated after the period end", "update DESSUB set DATAE = '2024-07-05' where PKEMP = 1",
     "PAG_DATA", nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsLiquidation, 6},
    {"payment without number", "update RATEIO_PAGAMENTO set ORDPGSEQ = NULL where PKEMP = 1", "PAG_NUMERO", nullptr,
     "Um pagamento sem número do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment from an unregistered account", "update RATEIO_PAGAMENTO set CONTA = 'X99999' where PKEMP = 1",
     "PAG_CONTA", nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment from no account", "update RATEIO_PAGAMENTO set CONTA = NULL where PKEMP = 1", "PAG_CONTA", nullptr,
     "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment from an account without its court account", "update DESCON set BALCO_TCE = NULL where CONTA = '6'",
     "PAG_CONTA", nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"payment from an account whose court account is zeros", "update DESCON set BALCO_TCE = '000' where CONTA = '6'",
     "PAG_CONTA", nullptr, "O pagamento 1 do empenho 123 (chave 1)", kPayment, kItsPayment},
    {"allocation with a blank unit", "update DESDIS set ORGAO = '', UNIDADE = '' where FICHA = 11", "EMP_UNID",
     nullptr, "O empenho 123 (chave 1)", kExecution, kCommitment, 0, true},
    {"allocation under an unknown unit", "update DESDIS set ORGAO = '99', UNIDADE = '99' where FICHA = 11",
     "EMP_UNID", nullptr, "O empenho 123 (chave 1)", kExecution, kCommitment, 0, true},
    {"unit deleted from the register", "delete from TABUNIDADE where ORGAO = '02' and UNIDADE = '02'", "EMP_UNID",
     nullptr, "O empenho 123 (chave 1)", kExecution, kCommitment, 0, true},
    {"legislative unit under the executive",
     "update TABUNIDADE set CODTCE = '02' where ORGAO = '02' and UNIDADE = '02'", "EMP_UNID", nullptr,
     "O empenho 123 (chave 1)", kExecution, kCommitment, 0, true},
    // A commitment carried from an earlier exercise is written under its old
    // unit (CODLO_ANT, organ and unit from its third character) and paid
    // under its allocation's.
    {"carried commitment whose old unit the register lacks",
     "update DESPES set CODLO_ANT = '1099990' where PKEMP = 1", "EMP_UNID"},
    {"carried commitment paid under an unknown unit",
     "update DESPES set CODLO_ANT = '1002010' where PKEMP = 1;"
     " update DESDIS set ORGAO = '99', UNIDADE = '99' where FICHA = 11",
     "EMP_UNID", nullptr, "O empenho 123 (chave 1)", kExecution, kCommitment, 0, true},
    {"entity with a blank budget unit", "update TABEMPRESA set TIPO_TCE4 = '    ' where EMPRESA = 1", nullptr,
     "A entidade 1 não tem Unidade Orçamentária."},
    {"entity whose budget unit is no code", "update TABEMPRESA set TIPO_TCE4 = '9999' where EMPRESA = 1", nullptr,
     "A Unidade Orçamentária \"9999\" da entidade 1 não é um código do cadastro de Unidades Orçamentárias."},
    {"budget unit whose identifier is not the court's",
     "update TABUNIDADE set CODTCE = '99' where ORGAO = '02' and UNIDADE = '01'", nullptr,
     "O Identificador \"99\" da Unidade Orçamentária 02.01 não é um dos identificadores do Tribunal (01 a 12)."},
    {"budget unit without identifier", "update TABUNIDADE set CODTCE = NULL where ORGAO = '02' and UNIDADE = '01'",
     nullptr, "A Unidade Orçamentária 02.01 não tem Identificador."},
};

// A case, in the set of an entity or of a group, for a period ending in
// June or December.
struct Scope {
    int month;
    bool group;
};
const Scope kScopes[] = {{6, false}, {12, false}, {6, true}, {12, true}};

class BrokenRecord : public ExecutionSetRun, public ::testing::WithParamInterface<std::tuple<BrokenCase, Scope>> {};

std::string scopeName(const ::testing::TestParamInfo<BrokenRecord::ParamType>& info)
{
    std::string name = std::to_string(info.index) + (std::get<1>(info.param).group ? "_group_" : "_entity_")
                       + std::to_string(std::get<1>(info.param).month);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenRecord, ::testing::Combine(::testing::ValuesIn(kBrokenCases),
                                                                 ::testing::ValuesIn(kScopes)),
                         scopeName);

} // namespace

// A record the run cannot write whole is an error of its record, and it
// leaves every file with all that hangs on it (a commitment its
// liquidations and payments, a liquidation its payments); an entity or unit
// the run cannot place refuses the run before any file. Either way the
// folder holds a set that agrees with itself, lacking exactly the broken
// record's money.
TEST_P(BrokenRecord, PublishedSetAgreesWithItself)
{
    const auto& [c, scope] = GetParam();
    if (c.month && c.month != scope.month)
        GTEST_SKIP() << "the case is for the period ending in month " << c.month;
    setScope(scope.month, scope.group);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const std::map<QString, QByteArray> whole = folderFiles();
    const PublishedSet before(folder());
    EXPECT_TRUE(before.commitments.contains(QStringLiteral("0002024000123")));

    for (const QString& statement : QString::fromUtf8(c.breakIt).split(u';'))
        db().exec(statement.trimmed());
    const std::optional<RunOutcome> outcome = run();
    if (!c.seq) {
        EXPECT_FALSE(outcome.has_value());
        EXPECT_TRUE(view.memo.join(u'\n').contains(QString::fromUtf8(c.refusal))) << view.memo.join(u'\n').toStdString();
        EXPECT_EQ(folderFiles(), whole);
        return;
    }
    ASSERT_EQ(outcome, RunOutcome::ErrorsLogged) << view.memo.join(u'\n').toStdString();
    std::set<QString> files;
    bool allocationLogged = false;
    for (const auto& row : ctx->errorLog.rows()) {
        if (c.allocation && row.seq == QLatin1String(kAllocationRow)) {
            EXPECT_EQ(row.tipo.section(u' ', 0, 0), u"BAL_DESP.txt");
            EXPECT_TRUE(row.erro.startsWith(u"A ficha 11 ")) << row.erro.toStdString();
            allocationLogged = true;
            continue;
        }
        EXPECT_EQ(row.seq, QLatin1String(c.seq)) << row.erro.toStdString();
        EXPECT_TRUE(row.erro.contains(QString::fromUtf8(c.record))) << row.erro.toStdString();
        files.insert(row.tipo.section(u' ', 0, 0));
    }
    EXPECT_EQ(allocationLogged, c.allocation);
    // Each file the record touches names it.
    EXPECT_EQ(files, c.touched);

    const PublishedSet set(folder());
    EXPECT_EQ(set.commitments.contains(QStringLiteral("0002024000123")), !c.touched.contains(QStringLiteral("EMPENHO.txt")));
    EXPECT_TRUE(set.commitments.contains(QStringLiteral("0002024000223")));
    EXPECT_EQ(before.total - set.total, c.lost);
}

namespace {

// The cases the checks refuse: a budget unit broken.
std::vector<BrokenCase> unitCases()
{
    std::vector<BrokenCase> cases;
    for (const BrokenCase& c : kBrokenCases)
        if (c.refusal)
            cases.push_back(c);
    return cases;
}

class UnitChangedAfterTheChecks : public ExecutionSetRun, public ::testing::WithParamInterface<BrokenCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, UnitChangedAfterTheChecks, ::testing::ValuesIn(unitCases()));

} // namespace

// Another user breaks a unit after the checks passed and before the run
// reads: the run's snapshot refuses it with the check's sentence, and the
// folder keeps the earlier set byte for byte.
TEST_P(UnitChangedAfterTheChecks, RunIsRefusedAndKeepsTheEarlierSet)
{
    const BrokenCase& c = GetParam();
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const std::map<QString, QByteArray> whole = folderFiles();
    ASSERT_TRUE(validate()) << view.memo.join(u'\n').toStdString();
    dialogs.clear();

    db().exec(QString::fromUtf8(c.breakIt));
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Refused);
    const QString refusal = QString::fromUtf8(c.refusal);
    EXPECT_TRUE(view.memo.join(u'\n').contains(refusal)) << view.memo.join(u'\n').toStdString();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.contains(refusal)) << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Error);
    EXPECT_EQ(folderFiles(), whole);
}

namespace {

// A record of the books the court cannot read as the files would write it
// (a number two commitments share, a year or an old classification the
// number or the line cannot carry, a liquidation or payment naming another
// record): an error of that record, which each file it touches names, and
// which leaves the set with all that hangs on it.
struct BookCase {
    const char* name;
    // Statements separated by ";".
    const char* breakIt;
    const char* seq;
    // Every record the log names; each file of `touched` names each of them.
    std::vector<const char*> records;
    std::set<QString> touched;
    // What leaves the set, of what it held before.
    Sums lost;
    friend std::ostream& operator<<(std::ostream& o, const BookCase& c) { return o << c.name; }
};

// Commitment key 3 numbered 123 under allocation `ficha`, with a
// liquidation and a payment.
#define SECOND_COMMITMENT_123(ficha)                                                                         \
    "insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC, DESDOBRO, PRODU)"                  \
    " values (3, 123, " ficha ", '2024-02-05', 400, 77, '3.3.90.39.01', '01', 'OUTRO EMPENHO');"             \
    " insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, PRODU) values (3, 1, 1, '2024-03-11', 200, 'L');" \
    " insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"                    \
    " values (3, 123, 2, 1, '2024-03-16', 100, '5')"

const char* const kCommitment1 = "O empenho 123 (chave 1)";
const char* const kLiquidation1 = "A liquidação 1 do empenho 123 (chave 1)";
const char* const kPayment1 = "O pagamento 1 do empenho 123 (chave 1)";

const BookCase kBookCases[] = {
    {"number used twice under another unit", SECOND_COMMITMENT_123("10"), "EMP_NUMERO",
     {kCommitment1, "O empenho 123 (chave 3)"}, kExecution, kCommitment},
    // The annulment of a number two commitments share goes with them.
    {"number used twice in one allocation, with an annulment",
     SECOND_COMMITMENT_123("11") "; insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC, DESDOBRO,"
                                 " PRODU) values (4, 123, 11, '2024-04-02', -50, 77, '3.3.90.39.01', '01', 'ANULACAO')",
     "EMP_NUMERO", {kCommitment1, "O empenho 123 (chave 3)", "O empenho 123 (chave 4)"}, kExecution, kCommitment},
    {"carried commitment with a blank old classification",
     "update DESPES set CFPRO_ANT = '', CATEC_ANT = '' where PKEMP = 1", "EMP_ORIGEM", {kCommitment1}, kExecution,
     kCommitment},
    {"carried commitment whose old heading lacks its breakdown",
     "update DESPES set CATEC_ANT = '3.3.90.39' where PKEMP = 1", "EMP_ORIGEM", {kCommitment1}, kExecution,
     kCommitment},
    {"carried commitment whose old program is blank",
     "update DESPES set CFPRO_ANT = '04.122.    .2001' where PKEMP = 1", "EMP_ORIGEM", {kCommitment1}, kExecution,
     kCommitment},
    {"commitment dated in the last exercise without its year", "update DESPES set DATAE = '2023-12-30' where PKEMP = 1",
     "EMP_ANO", {kCommitment1}, kExecution, kCommitment},
    {"carried year blank", "update DESPES set ANO_RESTO = '' where PKEMP = 1", "EMP_ANO", {kCommitment1}, kExecution,
     kCommitment},
    {"carried year that is no year", "update DESPES set ANO_RESTO = '23' where PKEMP = 1", "EMP_ANO",
     {kCommitment1}, kExecution, kCommitment},
    // Its payments would name liquidation 1.
    {"liquidation 2 without the number its payments name",
     "update DESSUB set NUMSUB = 2, NUMLIQ = NULL where PKEMP = 1;"
     " update RATEIO_PAGAMENTO set NUMSUB = 2 where PKEMP = 1",
     "LIQ_NUMERO", {"A liquidação 2 do empenho 123 (chave 1)"}, kLiquidation, kItsLiquidation},
    {"liquidation whose payments would name another", "update DESSUB set NUMLIQ = 2 where PKEMP = 1", "LIQ_NUMERO",
     {kLiquidation1}, kLiquidation, kItsLiquidation},
    {"payment carrying another commitment's number", "update RATEIO_PAGAMENTO set NEMPG = 223 where PKEMP = 1",
     "PAG_EMP", {kPayment1}, kPayment, kItsPayment},
    {"payment without its commitment's number", "update RATEIO_PAGAMENTO set NEMPG = NULL where PKEMP = 1",
     "PAG_EMP", {kPayment1}, kPayment, kItsPayment},
};

#undef SECOND_COMMITMENT_123

class BrokenBookRecord : public ExecutionSetRun,
                         public ::testing::WithParamInterface<std::tuple<BookCase, Scope>> {};

std::string bookScopeName(const ::testing::TestParamInfo<BrokenBookRecord::ParamType>& info)
{
    return std::to_string(info.index) + (std::get<1>(info.param).group ? "_group_" : "_entity_")
           + std::to_string(std::get<1>(info.param).month);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenBookRecord,
                         ::testing::Combine(::testing::ValuesIn(kBookCases), ::testing::ValuesIn(kScopes)),
                         bookScopeName);

} // namespace

// The run succeeds with each broken record named in each file it touches,
// and the set, read back by the court's layouts, agrees with itself and
// lacks exactly the record's money.
TEST_P(BrokenBookRecord, IsAnErrorOfItsRecordLeftOutWithAllThatHangsOnIt)
{
    const auto& [c, scope] = GetParam();
    setScope(scope.month, scope.group);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const PublishedSet before(folder());

    for (const QString& statement : QString::fromUtf8(c.breakIt).split(u';'))
        db().exec(statement.trimmed());
    ASSERT_EQ(run(), RunOutcome::ErrorsLogged) << view.memo.join(u'\n').toStdString();
    std::map<QString, std::set<QString>> naming;   // record -> the files naming it
    for (const auto& row : ctx->errorLog.rows()) {
        EXPECT_EQ(row.seq, QLatin1String(c.seq)) << row.erro.toStdString();
        const auto record = std::find_if(c.records.begin(), c.records.end(), [&](const char* r) {
            return row.erro.startsWith(QString::fromUtf8(r));
        });
        if (record == c.records.end()) {
            ADD_FAILURE() << "names no record of the case: " << row.erro.toStdString();
            continue;
        }
        naming[QString::fromUtf8(*record)].insert(row.tipo.section(u' ', 0, 0));
    }
    for (const char* record : c.records)
        EXPECT_EQ(naming[QString::fromUtf8(record)], c.touched) << record;

    const PublishedSet set(folder());
    EXPECT_EQ(set.commitments.contains(QStringLiteral("0002024000123")),
              !c.touched.contains(QStringLiteral("EMPENHO.txt")));
    EXPECT_TRUE(set.commitments.contains(QStringLiteral("0002024000223")));
    EXPECT_EQ(before.total - set.total, c.lost);
}

namespace {

// A row the books may hold beside commitment 123 that breaks no record:
// the run succeeds, and the set changes by `lost`.
struct SoundRow {
    const char* name;
    const char* insert;
    Sums lost;
    friend std::ostream& operator<<(std::ostream& o, const SoundRow& c) { return o << c.name; }
};

const SoundRow kSoundRows[] = {
    // An annulment is a row of its own under its commitment's number: the
    // number stays one commitment, and the set takes the annulment.
    {"annulment under its commitment's number",
     "insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC, DESDOBRO, PRODU)"
     " values (3, 123, 11, '2024-04-02', -50, 77, '3.3.90.39.01', '01', 'ANULACAO PARCIAL')",
     {5000, 0, 0}},
    // A legislative unit under the location code of an executive's payment
    // is a row the executive's files leave out: the payment is written once.
    {"legislative unit under the code of the payment",
     "insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
     " values (1, '02', '03', '10202', 'GABINETE DA CAMARA', '02')",
     {0, 0, 0}},
};

class SoundRowOfTheBooks : public ExecutionSetRun,
                           public ::testing::WithParamInterface<std::tuple<SoundRow, Scope>> {};

INSTANTIATE_TEST_SUITE_P(Cases, SoundRowOfTheBooks,
                         ::testing::Combine(::testing::ValuesIn(kSoundRows), ::testing::ValuesIn(kScopes)),
                         [](const ::testing::TestParamInfo<SoundRowOfTheBooks::ParamType>& info) {
                             return std::to_string(info.index)
                                 + (std::get<1>(info.param).group ? "_group_" : "_entity_")
                                 + std::to_string(std::get<1>(info.param).month);
                         });

} // namespace

TEST_P(SoundRowOfTheBooks, LeavesTheCommitmentWhole)
{
    const auto& [c, scope] = GetParam();
    setScope(scope.month, scope.group);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const PublishedSet before(folder());

    db().exec(c.insert);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const PublishedSet set(folder());
    EXPECT_TRUE(set.commitments.contains(QStringLiteral("0002024000123")));
    EXPECT_EQ(before.total - set.total, c.lost);
}

namespace {

// More records the run cannot write whole, each an error of its record.
const BrokenCase kMoreBrokenCases[] = {
    // The database holds one exercise: the payment is not the set's.
    {"payment dated before the exercise", "update RATEIO_PAGAMENTO set DTLAN = '2023-12-20' where PKEMP = 1",
     "PAG_DATA", nullptr, "O pagamento 1 do empenho 123 (chave 1), de 20/12/2023, é anterior ao exercício de 2024",
     kPayment, kItsPayment},
    // The balance has no line for an extra-budgetary allocation: the
    // commitment of the exercise leaves the files that take it, and the
    // balance, which never counted it, names nothing.
    {"commitment of the exercise on an extra-budgetary allocation of 3212",
     "update DESDIS set EXTRA = 'S', BALCO = '321200000' where FICHA = 11", "EMP_FICHA", nullptr,
     "O empenho 123 (chave 1), do exercício, é da ficha 11, que é extraorçamentária (conta contábil 321200000)",
     kUncounted},
    {"commitment of the exercise on an extra-budgetary allocation of 3211",
     "update DESDIS set EXTRA = 'S', BALCO = '321100000' where FICHA = 11", "EMP_FICHA", nullptr,
     "O empenho 123 (chave 1), do exercício, é da ficha 11, que é extraorçamentária (conta contábil 321100000)",
     kUncounted},
    // LIQUIDAC reads a liquidation through its allocation's resource link.
    {"liquidated commitment whose resource link is not registered",
     "update DESDIS set VINCODIGO = '999' where FICHA = 11", "EMP_VINC", nullptr,
     "O empenho 123 (chave 1) tem liquidação até o fim do período e é da ficha 11, cujo vínculo de recurso 1.999 não"
     " está cadastrado"},
    {"liquidated commitment without resource link", "update DESDIS set VINGRUPO = NULL, VINCODIGO = NULL where FICHA = 11",
     "EMP_VINC", nullptr,
     "O empenho 123 (chave 1) tem liquidação até o fim do período e é da ficha 11, que não tem vínculo de recurso"},
    // PAGAMENT would write the payment once per unit row of the code.
    {"two unit rows for the location code of a payment",
     "insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
     " values (1, '02', '03', '10202', 'ASSESSORIA II', '01')",
     "EMP_UNID", nullptr,
     "O empenho 123 (chave 1) tem pagamentos na unidade de código 10202, que tem mais de uma linha no cadastro"},
};

INSTANTIATE_TEST_SUITE_P(MoreCases, BrokenRecord,
                         ::testing::Combine(::testing::ValuesIn(kMoreBrokenCases), ::testing::ValuesIn(kScopes)),
                         scopeName);

// DECRETO by the court's layout: the additional credits (alteration kind
// 0) and the reductions, in cents.
const CourtLayout kDecreto = {
    {"-", 20, false}, {"-", 8, true}, {"-", 20, false}, {"-", 8, true}, {"CREDITO", 13, true},
    {"DEBITO", 13, true}, {"-", 1, true}, {"-", 1, true}, {"ALTERACAO", 1, true}, {"-", 13, true},
    {"-", 8, true}, {"-", 13, true}, {"-", 4, true}, {"-", 4, true}, {"-", 4, true}, {"-", 4, true},
};

struct Alterations {
    qint64 credits = 0, reductions = 0;
    int lines = 0;
    bool operator==(const Alterations&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Alterations& a)
{
    return os << '{' << a.credits << ", " << a.reductions << ", " << a.lines << '}';
}

// What DECRETO and BAL_DESP hold of the alterations; the set agrees with
// itself when both hold the same credits and reductions.
struct PublishedAlterations {
    Alterations decreto, balance;

    explicit PublishedAlterations(const QString& folder)
    {
        for (const Record& r : readCourtFile(folder + QStringLiteral("/DECRETO.txt"), kDecreto)) {
            if (r.at(QStringLiteral("ALTERACAO")) == u"0")
                decreto.credits += r.at(QStringLiteral("CREDITO")).toLongLong();
            decreto.reductions += r.at(QStringLiteral("DEBITO")).toLongLong();
            ++decreto.lines;
        }
        for (const Record& r : readCourtFile(folder + QStringLiteral("/BAL_DESP.txt"), kBalDesp)) {
            for (const char* credit : {"SUPLPOSITIVO", "SUPLESPECIAL", "SUPLEXTRA"})
                balance.credits += r.at(QLatin1String(credit)).toLongLong();
            balance.reductions += r.at(QStringLiteral("SUPLNEGATIVO")).toLongLong();
        }
        balance.lines = decreto.lines;
    }
};

// An allocation the balance leaves out: how it is broken, and the error
// the balance logs for it.
struct LeftOutAllocationCase {
    const char* name;
    const char* breakIt;
    const char* sentence;   // how the log's rows for allocation 11 begin
    friend std::ostream& operator<<(std::ostream& o, const LeftOutAllocationCase& c) { return o << c.name; }
};

const LeftOutAllocationCase kLeftOutAllocations[] = {
    {"blank unit", "update DESDIS set ORGAO = '', UNIDADE = '' where FICHA = 11",
     "A ficha 11 não tem órgão ou unidade orçamentária"},
    {"unit the register lacks", "update DESDIS set ORGAO = '99', UNIDADE = '99' where FICHA = 11",
     "A ficha 11 é da unidade orçamentária 99.99, que não está no cadastro"},
    {"legislative unit under the executive",
     "update TABUNIDADE set CODTCE = '02' where ORGAO = '02' and UNIDADE = '02'",
     "A ficha 11 é da unidade orçamentária 02.02, cujo Identificador é de uma unidade do Legislativo"},
};

// The set with DECRETO: decree 12 credits 100,00 to allocation 10 and
// 200,00 to allocation 11, decree 13 takes 30,00 from allocation 11.
class DecreesOfLeftOutAllocation
    : public ExecutionSetRun,
      public ::testing::WithParamInterface<std::tuple<LeftOutAllocationCase, Scope>> {
public:
    void SetUp() override
    {
        ExecutionSetRun::SetUp();
        db().exec("insert into CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN) values"
                  " (1, '12', '1000', '2024-01-10', '2024-02-05')");
        db().exec("insert into CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN) values"
                  " (2, '13', '1000', '2024-01-10', '2024-02-06')");
        db().exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) values (10, 1, 1, 100.00, '2024-02-05')");
        db().exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) values (11, 1, 1, 200.00, '2024-02-05')");
        db().exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) values (11, 2, 1, -30.00, '2024-02-06')");
        tick(PadItem::DECRETO);
    }
};

std::string allocationScopeName(const ::testing::TestParamInfo<DecreesOfLeftOutAllocation::ParamType>& info)
{
    return std::to_string(info.index) + (std::get<1>(info.param).group ? "_group_" : "_entity_")
           + std::to_string(std::get<1>(info.param).month);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecreesOfLeftOutAllocation,
                         ::testing::Combine(::testing::ValuesIn(kLeftOutAllocations), ::testing::ValuesIn(kScopes)),
                         allocationScopeName);

} // namespace

// The balance leaves out an allocation whose unit it cannot name, with its
// credits: DECRETO leaves out that allocation's movements, each decree an
// error of its record there, and the two files keep the same credits and
// reductions, lower by exactly the allocation's.
TEST_P(DecreesOfLeftOutAllocation, DecretoLeavesOutWhatTheBalanceLeavesOut)
{
    const auto& [c, scope] = GetParam();
    setScope(scope.month, scope.group);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const PublishedAlterations before(folder());
    EXPECT_EQ(before.decreto, (Alterations{30000, 3000, 3}));
    EXPECT_EQ(before.balance, before.decreto);

    db().exec(QString::fromUtf8(c.breakIt));
    ASSERT_EQ(run(), RunOutcome::ErrorsLogged) << view.memo.join(u'\n').toStdString();
    std::set<QString> decrees;
    bool balanceLogged = false;
    for (const auto& row : ctx->errorLog.rows()) {
        const QString file = row.tipo.section(u' ', 0, 0);
        if (file == u"DECRETO.txt") {
            EXPECT_EQ(row.seq, u"DOT_UNID");
            EXPECT_TRUE(row.erro.startsWith(QString::fromUtf8(c.sentence))) << row.erro.toStdString();
            EXPECT_TRUE(row.erro.endsWith(QStringLiteral(": o decreto %1 fica fora do arquivo nessa ficha.")
                                              .arg(row.id.section(u',', 0, 0).section(u' ', 1))))
                << row.erro.toStdString();
            decrees.insert(row.id);
        } else if (file == u"BAL_DESP.txt" && row.seq == u"DOT_UNID") {
            EXPECT_TRUE(row.erro.startsWith(QString::fromUtf8(c.sentence))) << row.erro.toStdString();
            balanceLogged = true;
        }
    }
    EXPECT_TRUE(balanceLogged);
    EXPECT_EQ(decrees, (std::set<QString>{QStringLiteral("DECRETO: 12, FICHA: 11"),
                                          QStringLiteral("DECRETO: 13, FICHA: 11")}));

    const PublishedAlterations after(folder());
    EXPECT_EQ(after.decreto, (Alterations{10000, 0, 1}));
    EXPECT_EQ(after.balance, after.decreto);
    // The execution files still agree with the balance.
    const PublishedSet set(folder());
    EXPECT_TRUE(set.commitments.contains(QStringLiteral("0002024000223")));
}
