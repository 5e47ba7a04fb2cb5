// The commitment, liquidation and payment files against the expense
// balance, per budget unit: in a group's set (an executive and its chamber)
// as in each entity's, and with commitments whose references are broken.
#include "ExpenditureSeed.h"
#include "WriterFixture.h"

#include <functional>
#include <map>
#include <set>

#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/UNIORCAM.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

// Offset (0-based) of the `occurrence`-th field called `name` of a layout.
int offsetOf(const PadLayout& layout, const char* name, int occurrence = 0)
{
    int at = 0;
    for (const PadField& f : layout.fields()) {
        if (QLatin1String(f.name) == QLatin1String(name) && occurrence-- == 0)
            return at;
        at += f.width;
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// An unsigned amount field of 13 digits, in cents.
qint64 cents(const QString& line, int offset)
{
    return line.mid(offset, 13).toLongLong();
}

// Sums per budget unit (organ and unit) of the four files.
struct UnitSums {
    qint64 committed = 0, liquidated = 0, paid = 0;
    bool operator==(const UnitSums&) const = default;
};

std::ostream& operator<<(std::ostream& os, const UnitSums& s)
{
    return os << "{committed " << s.committed << ", liquidated " << s.liquidated << ", paid " << s.paid << "}";
}

class ExpenditureSet : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        for (const char* t : {"TABORGAO", "TABEMPREL", "VOLDA_ORGAO", "VOLDA_UNIORCAM"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update TABEMPRESA set CGC = '12.345.678/0001-90' where EMPRESA = 1");
        exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        exec("update or insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
             " VALIDO) values ('3.3.90.39.01', '3', '3', '90', '39', '01', 'SERVICOS', 'A', 'S') matching (CATEC)");
        exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')");
        exec("insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903')");
        exec("insert into TABORGAO values (1, '01', 'CAMARA MUNICIPAL')");
        exec("insert into TABORGAO values (1, '02', 'GABINETE DO PREFEITO')");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
             " values (1, '01', '01', '10101', 'CAMARA', '02')");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
             " values (1, '02', '01', '10201', 'GABINETE', '01')");
        // The executive's allocation in its unit 02.01, the chamber's in 01.01.
        allocation(10, 1, "02");
        allocation(20, 2, "01");
    }

    static void allocation(int ficha, int entity, const char* organ)
    {
        exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO,"
                            " PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONCODIGO, DOTAC, EXTRA,"
                            " VINGRUPO, VINCODIGO) values (%1, %2, 1, '%3', '01', '1%301', '04', '122', '0002',"
                            " '02001', '3', '3', '90', '39', '1500', 100000, 'N', '1', '100')")
                 .arg(ficha).arg(entity).arg(QLatin1String(organ)));
    }
    static void commitment(int pkemp, int ficha, const char* amount, const char* liquidated, const char* paid)
    {
        volda::siapc::test::seedCommitment(*s_db, pkemp, ficha, amount, liquidated, paid);
    }

    void entity(int code)
    {
        ctx->prep.TipoEntidade = QStringLiteral("E");
        ctx->prep.CodGrpEnt = code;
        ctx->prep.filter = EntityFilter({code});
    }
    void group(std::vector<int> members)
    {
        ctx->prep.TipoEntidade = QStringLiteral("G");
        ctx->prep.CodGrpEnt = 7;
        ctx->prep.filter = EntityFilter(std::move(members));
    }

    // The four files of the run's set, summed per organ and unit: the
    // liquidations and payments under their commitment's unit, found by
    // the commitment number EMPENHO gives it. A number EMPENHO lacks counts
    // under "??".
    std::map<QString, UnitSums> sumsPerUnit()
    {
        std::map<QString, UnitSums> sums;
        std::map<QString, QString> unitOf;
        EMPENHO e;
        const int number = offsetOf(EMPENHO_layout(), "NUMERO_EMPENHO");
        for (const QString& l : run(e)) {
            unitOf[l.mid(number, 13)] = l.left(4);
            sums[l.left(4)].committed += cents(l, offsetOf(EMPENHO_layout(), "VADEM"));
        }
        const auto unit = [&](const QString& line) {
            const auto it = unitOf.find(line.left(13));
            return it == unitOf.end() ? QStringLiteral("??") : it->second;
        };
        LIQUIDAC l;
        for (const QString& line : run(l))
            sums[unit(line)].liquidated += cents(line, offsetOf(LIQUIDAC_layout(), "VAPAG"));
        PAGAMENT p;
        for (const QString& line : run(p))
            sums[unit(line)].paid += cents(line, offsetOf(PAGAMENT_layout(), "VALOR"));
        return sums;
    }
    std::map<QString, UnitSums> balancePerUnit()
    {
        std::map<QString, UnitSums> sums;
        BAL_DESP b;
        for (const QString& l : run(b)) {
            UnitSums& s = sums[l.left(4)];
            s.committed += cents(l, offsetOf(BAL_DESP_layout(), "EMPENHADO"));
            s.liquidated += cents(l, offsetOf(BAL_DESP_layout(), "LIQUIDADO"));
            s.paid += cents(l, offsetOf(BAL_DESP_layout(), "PAGO"));
        }
        // Units with no execution carry no sums of their own.
        std::erase_if(sums, [](const auto& s) { return s.second == UnitSums{}; });
        return sums;
    }

    // Lines of a register file: columns from..to of each.
    QStringList codes(PadWriter& w, int from, int to)
    {
        QStringList out;
        for (const QString& l : run(w))
            out << at(l, from, to);
        return out;
    }
};

} // namespace

// A group's set holds every member's lines, the chamber's payments in its
// legislative unit included: its files are its members' files together, and
// each agrees with the balance unit by unit.
TEST_F(ExpenditureSet, GroupSetIsItsMembersSetsTogether)
{
    commitment(1, 10, "900", "500", "300");
    commitment(2, 20, "700", "400", "250");

    struct File {
        const char* name;
        std::function<std::unique_ptr<PadWriter>()> make;
    } files[] = {
        {"EMPENHO", [] { return std::make_unique<EMPENHO>(); }},
        {"LIQUIDAC", [] { return std::make_unique<LIQUIDAC>(); }},
        {"PAGAMENT", [] { return std::make_unique<PAGAMENT>(); }},
        {"BAL_DESP", [] { return std::make_unique<BAL_DESP>(); }},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        QStringList members;
        for (int code : {1, 2}) {
            entity(code);
            const QStringList own = run(*f.make());
            EXPECT_FALSE(own.isEmpty()) << "entity " << code;
            members << own;
        }
        group({1, 2});
        QStringList together = run(*f.make());
        members.sort();
        together.sort();
        EXPECT_EQ(together, members);
    }

    group({1, 2});
    const std::map<QString, UnitSums> expected = {{"0101", {70000, 40000, 25000}}, {"0201", {90000, 50000, 30000}}};
    EXPECT_EQ(sumsPerUnit(), expected);
    EXPECT_EQ(balancePerUnit(), expected);
    EXPECT_FALSE(ctx->errorsLogged());
}

// The organs and units a group lists are those any member's own run lists:
// every one its expenditure files name, the chamber's organ 01 and unit
// 01.01 beside the executive's.
TEST_F(ExpenditureSet, GroupListsEveryMembersOrgansAndUnits)
{
    exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO, CGC) values (3, 'FUNDO', 8, '33.333.333/0001-33')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) values (1, '02', '02', '10202', 'SEM CODIGO')");
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList organs, units;
    } cases[] = {
        {"executive entity", [this] { entity(1); }, {"02"}, {"0201"}},
        {"legislative entity", [this] { entity(2); }, {"01", "02"}, {"0101"}},
        // 02.02 has no identifier: it is an error of its record, never listed.
        {"fund", [this] { entity(3); }, {"01", "02"}, {"0101", "0201"}},
        {"executive and chamber", [this] { group({1, 2}); }, {"01", "02"}, {"0101", "0201"}},
        {"executive alone", [this] { group({1}); }, {"02"}, {"0201"}},
        {"chamber alone", [this] { group({2}); }, {"01", "02"}, {"0101"}},
        {"every entity", [this] { group({1, 2, 3}); }, {"01", "02"}, {"0101", "0201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        ORGAO o;
        EXPECT_EQ(codes(o, 5, 6), c.organs);
        UNIORCAM u;
        EXPECT_EQ(codes(u, 5, 8), c.units);
    }

    // Whatever the group's set names, it lists.
    commitment(1, 10, "900", "500", "300");
    commitment(2, 20, "700", "400", "250");
    group({1, 2});
    ORGAO o;
    const QStringList organs = codes(o, 5, 6);
    UNIORCAM u;
    const QStringList units = codes(u, 5, 8);
    EMPENHO e;
    BAL_DESP b;
    for (PadWriter* w : std::initializer_list<PadWriter*>{&e, &b})
        for (const QString& l : run(*w)) {
            EXPECT_TRUE(organs.contains(l.left(2))) << l.left(4).toStdString();
            EXPECT_TRUE(units.contains(l.left(4))) << l.left(4).toStdString();
        }
}

namespace {

// seq of the error each file logs ("" none), and whether commitment 123
// keeps its line there.
struct Expect {
    const char* seq;
    bool line;
};
struct BrokenCase {
    const char* name;
    const char* breakIt;
    Expect empenho, liquidac, pagament;
    int runEntity = 1;
    friend std::ostream& operator<<(std::ostream& o, const BrokenCase& c) { return o << c.name; }
} kBrokenCases[] = {
    {"no amount", "update DESPES set VADEM = NULL where PKEMP = 1",
     {"EMP_VALOR", false}, {"EMP_VALOR", false}, {"EMP_VALOR", false}},
    {"no date", "update DESPES set DATAE = NULL, ANO_RESTO = '2024' where PKEMP = 1",
     {"EMP_DATA", false}, {"EMP_DATA", false}, {"EMP_DATA", false}},
    {"no date nor year", "update DESPES set DATAE = NULL where PKEMP = 1",
     {"EMP_DATA", false}, {"EMP_DATA", false}, {"EMP_DATA", false}},
    {"allocation that does not exist", "update DESPES set FICHA = 99 where PKEMP = 1",
     {"EMP_FICHA", false}, {"EMP_FICHA", false}, {"EMP_FICHA", false}},
    {"no allocation", "update DESPES set FICHA = NULL where PKEMP = 1",
     {"EMP_FICHA", false}, {"EMP_FICHA", false}, {"EMP_FICHA", false}},
    {"no allocation, in the chamber's run", "update DESPES set FICHA = NULL where PKEMP = 1",
     {"EMP_FICHA", false}, {"EMP_FICHA", false}, {"EMP_FICHA", false}, 2},
    {"no supplier", "update DESPES set CODIF = NULL where PKEMP = 1",
     {"EMP_CREDOR", false}, {"EMP_CREDOR", false}, {"EMP_CREDOR", false}},
    {"supplier not registered", "update DESPES set CODIF = 55 where PKEMP = 1",
     {"EMP_CREDOR", false}, {"EMP_CREDOR", false}, {"EMP_CREDOR", false}},
};

class BrokenReference : public ExpenditureSet, public ::testing::WithParamInterface<BrokenCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenReference, ::testing::ValuesIn(kBrokenCases));

} // namespace

// A commitment whose allocation, amount, date or supplier is missing is an
// error of its record in every file it touches, naming it, and leaves each
// with its liquidations and payments; the other commitments keep their
// bytes, and every file agrees with the balance.
TEST_P(BrokenReference, IsAnErrorOfItsRecord)
{
    const BrokenCase& c = GetParam();
    commitment(1, 10, "900", "500", "300");   // the one broken below: number 123
    commitment(2, 10, "700", "400", "250");   // stays whole: number 223
    EMPENHO e;
    LIQUIDAC l;
    PAGAMENT p;
    const auto linesOf223 = [&](PadWriter& w) {
        QStringList out;
        for (const QString& line : run(w))
            if (line.contains(u"0002024000223"))
                out << line;
        return out;
    };
    const QStringList whole[] = {linesOf223(e), linesOf223(l), linesOf223(p)};
    ASSERT_FALSE(ctx->errorsLogged());

    exec(c.breakIt);
    entity(c.runEntity);
    const std::pair<PadWriter*, Expect> files[] = {{&e, c.empenho}, {&l, c.liquidac}, {&p, c.pagament}};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        auto [w, expect] = files[i];
        SCOPED_TRACE(w->fileName().toStdString());
        ctx->errorLog.clear();
        ctx->clearErrorsLogged();
        const QStringList lines = run(*w);
        QStringList seqs;
        for (const auto& row : ctx->errorLog.rows()) {
            seqs << row.seq;
            EXPECT_TRUE(row.id.contains(u"EMPENHO 123")) << row.id.toStdString();
            EXPECT_TRUE(row.erro.contains(u"O empenho 123 (chave 1)")) << row.erro.toStdString();
            EXPECT_TRUE(row.tipo.startsWith(w->fileName())) << row.tipo.toStdString();
        }
        EXPECT_EQ(seqs, *expect.seq ? QStringList{QLatin1String(expect.seq)} : QStringList{});
        EXPECT_EQ(ctx->errorsLogged(), *expect.seq != 0);
        if (!lines.isEmpty()) {
            EXPECT_EQ(lastStatus(), *expect.seq ? FileStatus::Incorrect : FileStatus::Written);
        }
        bool has123 = false;
        for (const QString& line : lines)
            has123 = has123 || line.contains(u"0002024000123");
        if (c.runEntity == 1) {
            EXPECT_EQ(has123, expect.line);
            QStringList of223;
            for (const QString& line : lines)
                if (line.contains(u"0002024000223"))
                    of223 << line;
            EXPECT_EQ(of223, whole[i]);
        } else {
            EXPECT_FALSE(has123);
        }
    }
    // What the files keep, the balance counts: no liquidation or payment
    // is left under a commitment EMPENHO lacks ("??").
    std::map<QString, UnitSums> files4 = sumsPerUnit();
    std::erase_if(files4, [](const auto& s) { return s.second == UnitSums{}; });
    EXPECT_EQ(files4, balancePerUnit());
}
