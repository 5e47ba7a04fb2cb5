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
    {"-", 4, true}, {"NUMERO", 13, true}, {"-", 8, true}, {"VALOR", 13, true}, {"-", 1, false},
    {"CREDOR", 10, true}, {"-", 165, false}, {"-", 3, true}, {"-", 2, false}, {"-", 1, false}, {"-", 20, false},
    {"-", 20, true}, {"-", 4, true}, {"-", 400, false}, {"-", 3, false}, {"-", 2, true}, {"-", 1, false},
    {"-", 1, false}, {"-", 14, true}, {"-", 4, true}, {"FONTE", 4, true}, {"-", 4, true},
};
const CourtLayout kLiquidac = {
    {"NUMERO", 13, true}, {"NUMSUB", 20, true}, {"-", 8, true}, {"VALOR", 13, true}, {"-", 1, false},
    {"-", 165, false}, {"-", 30, true}, {"-", 400, false}, {"-", 1, false}, {"-", 20, true}, {"-", 20, false},
    {"-", 4, true}, {"-", 1, false}, {"-", 9, true}, {"-", 3, false}, {"-", 1, false},
};
const CourtLayout kPagament = {
    {"NUMERO", 13, true}, {"-", 20, true}, {"-", 8, true}, {"VALOR", 13, true}, {"-", 1, false},
    {"-", 150, false}, {"-", 20, true}, {"-", 4, true}, {"-", 20, true}, {"-", 4, true}, {"-", 400, false},
    {"NUMLIQ", 20, true},
};
const CourtLayout kBalDesp = {
    {"ORGAO", 2, true}, {"UNIDADE", 2, true}, {"FUNCAO", 2, true}, {"SUBFUNCAO", 3, true},
    {"PROGRAMA", 4, true}, {"-", 3, true}, {"PROJATIV", 5, true}, {"CATEC", 6, true}, {"-", 4, true},
    {"-", 13, true}, {"-", 13, true}, {"-", 13, true}, {"-", 13, true}, {"-", 13, true}, {"-", 13, true},
    {"-", 13, true}, {"-", 13, true}, {"EMPENHADO", 13, true}, {"LIQUIDADO", 13, true}, {"PAGO", 13, true},
    {"-", 13, true}, {"-", 13, true}, {"-", 13, true}, {"-", 4, true}, {"-", 13, true}, {"-", 13, true},
    {"-", 13, true}, {"FONTE", 4, true}, {"-", 4, true},
};
const CourtLayout kCredor = {
    {"CODIF", 10, true}, {"-", 60, false}, {"-", 14, true}, {"-", 15, true}, {"-", 15, true},
    {"-", 50, false}, {"-", 30, false}, {"-", 2, false}, {"-", 8, true}, {"-", 15, true}, {"-", 15, true},
    {"-", 2, false}, {"-", 2, true},
};

using Record = std::map<QString, QString>;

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
        for (const Record& r : readCourtFile(file("EMPENHO.txt"), kEmpenho)) {
            const QString number = r.at(QStringLiteral("NUMERO"));
            commitments.insert(number);
            const QString k = key(r, r.at(QStringLiteral("RUBRICA")).mid(1, 6), r.at(QStringLiteral("FONTE")));
            keyOf[number] = k;
            files[k].committed += r.at(QStringLiteral("VALOR")).toLongLong();
            byCommitment[number].committed += r.at(QStringLiteral("VALOR")).toLongLong();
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
                files[k->second].*sum += r.at(QStringLiteral("VALOR")).toLongLong();
                byCommitment[number].*sum += r.at(QStringLiteral("VALOR")).toLongLong();
                also(r);
            }
        };
        underItsCommitment("LIQUIDAC.txt", kLiquidac, &Sums::liquidated, [&](const Record& r) {
            liquidations.emplace(r.at(QStringLiteral("NUMERO")), r.at(QStringLiteral("NUMSUB")));
        });
        underItsCommitment("PAGAMENT.txt", kPagament, &Sums::paid, [&](const Record& r) {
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

struct BrokenCase {
    const char* name;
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

class BrokenRecord : public ExecutionSetRun, public ::testing::WithParamInterface<BrokenCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenRecord, ::testing::ValuesIn(kBrokenCases));

} // namespace

// A record the run cannot write whole is an error of its record, and it
// leaves every file with all that hangs on it (a commitment its
// liquidations and payments, a liquidation its payments); an entity or unit
// the run cannot place refuses the run before any file. Either way the
// folder holds a set that agrees with itself, lacking exactly the broken
// record's money.
TEST_P(BrokenRecord, PublishedSetAgreesWithItself)
{
    const BrokenCase& c = GetParam();
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const std::map<QString, QByteArray> whole = folderFiles();
    const PublishedSet before(runFolder());
    EXPECT_TRUE(before.commitments.contains(QStringLiteral("0002024000123")));

    db().exec(QString::fromUtf8(c.breakIt));
    const std::optional<RunOutcome> outcome = run();
    if (!c.seq) {
        EXPECT_FALSE(outcome.has_value());
        EXPECT_TRUE(view.memo.join(u'\n').contains(QString::fromUtf8(c.refusal))) << view.memo.join(u'\n').toStdString();
        EXPECT_EQ(folderFiles(), whole);
        return;
    }
    ASSERT_EQ(outcome, RunOutcome::ErrorsLogged);
    std::set<QString> files;
    for (const auto& row : ctx->errorLog.rows()) {
        EXPECT_EQ(row.seq, QLatin1String(c.seq)) << row.erro.toStdString();
        EXPECT_TRUE(row.erro.contains(QString::fromUtf8(c.record))) << row.erro.toStdString();
        files.insert(row.tipo.section(u' ', 0, 0));
    }
    // Each file the record touches names it.
    EXPECT_EQ(files, c.touched);

    const PublishedSet set(runFolder());
    EXPECT_EQ(set.commitments.contains(QStringLiteral("0002024000123")), !c.touched.contains(QStringLiteral("EMPENHO.txt")));
    EXPECT_TRUE(set.commitments.contains(QStringLiteral("0002024000223")));
    EXPECT_EQ(before.total - set.total, c.lost);
}
