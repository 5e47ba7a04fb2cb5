// The register files: own register rows of the run's entity or group before
// the suite's rows, the entity row that filters units and organs, the
// heading codes and years, sources and creditors.
#include "WriterFixture.h"

#include <functional>
#include <memory>

#include "siapc/writers/CREDOR.h"
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RECURSO.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/UNIORCAM.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

// Width counts characters, not UTF-8 bytes: the text is decoded first, so "Saúde" takes 5 places
// and gets 75 blanks at width 80. The last argument makes leftJustified cut a longer text, so the
// result has exactly the given width.
QString pad(const char* text, int width)
{
    return QString::fromUtf8(text).leftJustified(width, u' ', true);
}

class RegisterFiles : public WriterFixture {
public:
    // The base SetUp has to run first, since ctx and the database used by exec come from it. What
    // follows leaves a run of the single entity 1 of type "E", the owner that the own rows of the
    // cases are inserted with. Tests that need another entity or a group change ctx->prep before
    // they create their writer.
    void SetUp() override
    {
        WriterFixture::SetUp();
        // Both the suite's tables and the VOLDA_ own registers are emptied, because the tests
        // compare whole lists of lines. A leftover row in either source would show up as an extra
        // record.
        for (const char* t : {"TABORGAO", "TABFUNCAO", "TABSUBFUNCAO", "TABPROGRAMA", "TABPROJATIV",
                              "TABCATEC", "FONINDUSO", "TABEMPREL", "VOLDA_ORGAO", "VOLDA_UNIORCAM",
                              "VOLDA_FUNCAO", "VOLDA_SUBFUNCAO", "VOLDA_PROGRAMA", "VOLDA_PROJATIV",
                              "VOLDA_RUBRICA"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The CGC is stored with punctuation on purpose: the unit lines must carry digits alone,
        // so 12.345.678/0001-90 is expected as 12345678000190. The two entities get different
        // numbers so that a line shows whose row was taken.
        exec("update TABEMPRESA set CGC = '12.345.678/0001-90' where EMPRESA = 1");
        exec("update TABEMPRESA set CGC = '98.765.432/0001-10' where EMPRESA = 2");
        ctx->prep.TipoEntidade = QStringLiteral("E");
        ctx->prep.CodGrpEnt = 1;
    }

    // Runs the writer and returns its detail lines, each checked against
    // the file's record length.
    QStringList lines(RegisterWriter& w)
    {
        // The size is compared in characters of the decoded line. A mismatch is reported with the
        // file name but does not stop the test, so the caller's own comparison of the lines still
        // runs.
        const QStringList l = run(w);
        for (const QString& line : l)
            EXPECT_EQ(line.size(), w.layout().length()) << w.fileName().toStdString();
        return l;
    }

    // A group run of entities `codes`.
    void group(int code, std::vector<int> codes)
    {
        // The group's number and its members are set separately: own rows are looked up by type
        // and number, while the filter holds the member entities. Calling group(7, {3, 2})
        // therefore describes group 7 made of entities 3 and 2. All three values must change
        // together or the run would mix an entity with a group.
        ctx->prep.TipoEntidade = QStringLiteral("G");
        ctx->prep.CodGrpEnt = code;
        ctx->prep.filter = EntityFilter(std::move(codes));
    }
};

} // namespace

namespace {

// One parameter set for a writer that merges two sources. The texts are run as SQL by the test
// body, and the two expected lines are compared as a complete list, so the row in otherOwn is
// checked by its absence.
struct OwnRowsCase {
    const char* name;
    // A factory instead of a writer object: the cases are built before a fixture exists, and each
    // test then creates its own writer of the right class behind the common base pointer.
    std::function<std::unique_ptr<RegisterWriter>()> make;
    const char* own;        // insert of the run's own row (values)
    const char* otherOwn;   // an own row of another entity or kind: not listed
    const char* suite;      // insert of one suite row
    QString ownLine, suiteLine;
    // GoogleTest prints the parameter when a case fails; with this operator it shows the case name
    // instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& o, const OwnRowsCase& c) { return o << c.name; }
};

// Own rows carry year 2023 from their first column, while the suite's rows have no year and come
// out with 2024. Each otherOwn row differs from the run in the kind ('G'), in the number (2), or
// in both, so both parts of the owner key are exercised.
std::vector<OwnRowsCase> ownRowsCases()
{
    return {
        {"functions", [] { return std::make_unique<FUNCAO>(); },
         "insert into VOLDA_FUNCAO values (2023, '4', 'ADMINISTRACAO', 'E', 1)",
         "insert into VOLDA_FUNCAO values (2023, '5', 'OUTRA', 'G', 1)",
         "insert into TABFUNCAO values ('10', 'Saúde')",
         "202304" + pad("ADMINISTRACAO", 80), "202410" + pad("Saúde", 80)},
        {"sub-functions", [] { return std::make_unique<SUBFUNC>(); },
         "insert into VOLDA_SUBFUNCAO values (2023, '122', 'ADMINISTRACAO GERAL', 'E', 1)",
         "insert into VOLDA_SUBFUNCAO values (2023, '123', 'OUTRA', 'E', 2)",
         "insert into TABSUBFUNCAO values ('301', 'ATENCAO BASICA')",
         "2023122" + pad("ADMINISTRACAO GERAL", 80), "2024301" + pad("ATENCAO BASICA", 80)},
        {"programs", [] { return std::make_unique<PROGRAMA>(); },
         "insert into VOLDA_PROGRAMA values (2023, '12', 'GESTAO', 'E', 1)",
         "insert into VOLDA_PROGRAMA values (2023, '13', 'OUTRO', 'E', 2)",
         "insert into TABPROGRAMA values ('0002', ' APOIO')",
         "20230012" + pad("GESTAO", 80), "20240002" + pad(" APOIO", 80)},
        {"projects and activities", [] { return std::make_unique<PROJATIV>(); },
         "insert into VOLDA_PROJATIV values (2023, '1001', 'OBRA RPPS', '01', 'E', 1)",
         "insert into VOLDA_PROJATIV values (2023, '1002', 'OUTRA', '02', 'G', 9)",
         "insert into TABPROJATIV values ('2.001', 'MANUTENCAO')",
         "202301001" + pad("OBRA RPPS", 80) + "01", "202402001" + pad("MANUTENCAO", 80) + "02"},
        {"organs (names trimmed)", [] { return std::make_unique<ORGAO>(); },
         "insert into VOLDA_ORGAO values (2023, '3', '  CAMARA  ', 'E', 1)",
         "insert into VOLDA_ORGAO values (2023, '4', 'OUTRO', 'E', 2)",
         "insert into TABORGAO values (10, '02', ' SECRETARIA');"
         "insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '02', '01', '01')",
         "202303" + pad("CAMARA", 80), "202402" + pad("SECRETARIA", 80)},
        {"units (names kept as stored)", [] { return std::make_unique<UNIORCAM>(); },
         "insert into VOLDA_UNIORCAM values (2023, '1', '2', ' GABINETE', '5', '11222333000144', 'E', 1)",
         "insert into VOLDA_UNIORCAM values (2023, '1', '3', 'OUTRA', '5', '1', 'E', 2)",
         "insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '02', '1', ' SEC', '01')",
         "20230102" + pad(" GABINETE", 80) + "0511222333000144",
         "20240201" + pad(" SEC", 80) + "0112345678000190"},
        {"headings", [] { return std::make_unique<RUBRICA>(); },
         "insert into VOLDA_RUBRICA values (2023, '3.3.90.39', 'SERVICOS', 'S', '4', 'E', 1)",
         "insert into VOLDA_RUBRICA values (2023, '3.3.90.30', 'OUTRA', 'S', '4', 'G', 1)",
         "insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
         " VALIDO) values ('3.3.90.39.01', '3', '3', '90', '39', '01', 'CONSULTORIA', 'A', 'S')",
         "2023000000000339039" + pad("SERVICOS", 110) + "S04",
         "2024339039010000000" + pad("CONSULTORIA", 110) + "A06"},
    };
}

class RegisterFilesOwnRows : public RegisterFiles, public ::testing::WithParamInterface<OwnRowsCase> {};

INSTANTIATE_TEST_SUITE_P(Files, RegisterFilesOwnRows, ::testing::ValuesIn(ownRowsCases()));

} // namespace

TEST_P(RegisterFilesOwnRows, OwnRowsOfTheRunBeforeTheSuiteRows)
{
    // The inserts come before the writer is created and run, and the row that must be ignored is
    // present in the same register as the wanted one.
    const OwnRowsCase& c = GetParam();
    exec(c.own);
    exec(c.otherOwn);
    // One case needs two statements, since an organ is listed for the executive entity only with a
    // matching unit, so the text is split at semicolons and executed piece by piece. A value in a
    // suite insert must therefore not contain a semicolon.
    for (const QString& sql : QString::fromUtf8(c.suite).split(u';'))
        exec(sql);
    auto w = c.make();
    const QStringList l = lines(*w);
    // Comparing the complete list checks three things at once: the own line comes first, the
    // suite's line follows, and the other owner's row is missing.
    EXPECT_EQ(l, QStringList({c.ownLine, c.suiteLine}));
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);
}

TEST_F(RegisterFiles, EmptyOwnOnlyAndTheSameCodeTwice)
{
    FUNCAO empty;
    // Without a row in either source the status is NothingFound and the export flag stays false,
    // yet FUNCAO.TXT still exists and can be opened. Having no data does not mean having no file.
    EXPECT_TRUE(lines(empty).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
    EXPECT_FALSE(ctx->ARQUIVOEXPORTAR);
    EXPECT_TRUE(QFile(out.filePath("FUNCAO.TXT")).open(QIODevice::ReadOnly));

    // Own rows alone are records of the file: it is written, with data.
    exec("insert into VOLDA_FUNCAO values (2023, '10', 'SAUDE', 'E', 1)");
    FUNCAO ownOnly;
    EXPECT_EQ(lines(ownOnly).size(), 1);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    // The count covers the whole file, not just its records: one detail line plus two more, which
    // are the header and the trailer.
    EXPECT_EQ(view.rows.back().columns.lines, 3);
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);

    // A code in both sources is listed twice, own row first.
    exec("insert into TABFUNCAO values ('10', 'SAUDE')");
    // The rows of the earlier steps are still in the database, so function 10 now exists in both
    // registers. The two lines differ only in their year, 2023 for the own row and 2024 for the
    // suite's; merging them by code would lose one.
    FUNCAO both;
    EXPECT_EQ(lines(both), QStringList({"202310" + pad("SAUDE", 80), "202410" + pad("SAUDE", 80)}));
}

namespace {

struct EntityRowCase {
    const char* name;
    // Receives the running fixture because the cases are created before it exists. The test calls
    // it after inserting the common rows and before creating the writer, so what it sets in ctx is
    // what the writer sees.
    std::function<void(RegisterFiles&)> setUp;
    QStringList units;   // organ+unit of the lines
    // Expected in each line of the run, since a suite unit stores no CNPJ here and takes the one
    // of the entity row chosen for the run.
    const char* cnpj;
    friend std::ostream& operator<<(std::ostream& o, const EntityRowCase& c) { return o << c.name; }
};

std::vector<EntityRowCase> entityRowCases()
{
    // Entity 1 acts as the executive and gets unit 02.01, entity 2 as the legislative and gets
    // 01.01, and entity 3 has another type and gets both. For a group the chosen row sets only the
    // CNPJ, not the units: members 3 and 2 give that of entity 2, although 3 is named first, and
    // members 2 and 1 give that of entity 1. Without a row, as with 99, the CNPJ is fourteen
    // zeros.
    return {
        {"executive entity: no legislative unit", [](RegisterFiles&) {}, {"0201"}, "12345678000190"},
        {"legislative entity: only legislative units",
         [](RegisterFiles& f) { f.ctx->prep.CodGrpEnt = 2; f.ctx->prep.filter = EntityFilter({2}); },
         {"0101"}, "98765432000110"},
        {"other entity type: every unit",
         [](RegisterFiles& f) { f.ctx->prep.CodGrpEnt = 3; f.ctx->prep.filter = EntityFilter({3}); },
         {"0101", "0201"}, "33333333000133"},
        {"group without executive: every member's units, the first other entity's CNPJ",
         [](RegisterFiles& f) { f.group(7, {3, 2}); }, {"0101", "0201"}, "98765432000110"},
        {"group with executive: every member's units, the executive's CNPJ",
         [](RegisterFiles& f) { f.group(7, {2, 1}); }, {"0101", "0201"}, "12345678000190"},
        {"no entity row: zeros, every unit",
         [](RegisterFiles& f) { f.ctx->prep.CodGrpEnt = 99; f.ctx->prep.filter = EntityFilter({99}); },
         {"0101", "0201"}, "00000000000000"},
        {"units with allocations only",
         [](RegisterFiles& f) {
             // With "S" only units that have a row in DESDIS are listed. The inserted row matches
             // unit 02.01 in power, organ and unit.
             f.ctx->settings.cadRelacFicha = QStringLiteral("S");
             f.exec("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) values (1, 1, 10, '02', '01')");
         },
         {"0201"}, "12345678000190"},
    };
}

class RegisterFilesEntityRow : public RegisterFiles, public ::testing::WithParamInterface<EntityRowCase> {};

INSTANTIATE_TEST_SUITE_P(Entities, RegisterFilesEntityRow, ::testing::ValuesIn(entityRowCases()));

} // namespace

TEST_P(RegisterFilesEntityRow, EntityRowFiltersUnitsAndGivesTheirCnpj)
{
    const EntityRowCase& c = GetParam();
    exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO, CGC) values (3, 'FUNDO', 8, '33.333.333/0001-33')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '01', '01', 'CAMARA', '02')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '02', '01', 'SEC', '01')");
    // Power 90 keeps this unit out of all the cases, including those that otherwise take every
    // unit.
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (90, '03', '01', 'FORA', '01')");
    c.setUp(*this);
    UNIORCAM w;
    QStringList units;
    // Positions are counted from 1 and include both ends. After the year in 1 to 4 come organ and
    // unit in 5 to 8, the name in 9 to 88, the identifier in 89 and 90 and the CNPJ in 91 to 104.
    // An empty result cannot slip through the loop, because the list of units is compared
    // afterwards.
    for (const QString& l : lines(w)) {
        units << at(l, 5, 8);
        EXPECT_EQ(at(l, 91, 104), QLatin1String(c.cnpj));
    }
    EXPECT_EQ(units, c.units);
}

// An identifier that is not one of the court's (letters, "00", "13", none),
// stored in the organ relation or in the own register, never comes out as
// "00": the unit is an error of its record and stays out of the file.
TEST_F(RegisterFiles, UnitWithAnIdentifierOfNoKindIsAnErrorNeverZeros)
{
    exec("update TABEMPRESA set TIPO = 8 where EMPRESA = 1");   // every unit of the register
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '02', '01', 'SEC', '01')");
    // A single digit is a valid identifier and is filled to 01, so this unit must stay in the file
    // next to the rejected ones.
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '02', '02', 'UM', '1')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '03', '01', 'LETRAS', 'ab')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '03', '02', 'ZEROS', '00')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '03', '03', 'TREZE', '13')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '03', '04', 'NADA', NULL)");
    // The own register goes through the same check as the suite's units: 'x' must put 04.01 in the
    // error log as well.
    exec("insert into VOLDA_UNIORCAM values (2023, '04', '01', 'PROPRIA', 'x', '1', 'E', 1)");
    UNIORCAM w;
    QStringList units;
    for (const QString& l : lines(w))
        units << at(l, 5, 8) + u'=' + at(l, 89, 90);
    EXPECT_EQ(units, QStringList({"0201=01", "0202=01"}));
    // The status tells of the rejected units even though the two good ones are written, so a file
    // with records is not necessarily a correct one.
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
    QStringList ids;
    for (const auto& row : ctx->errorLog.rows()) {
        EXPECT_EQ(row.tipo, u"UNIORCAM.TXT");
        ids << row.id;
    }
    // Sorted because the test is about which units are reported, not about the order in which the
    // writer logs them. The ids show organ and unit with a dot, unlike the joined digits of the
    // record.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"Unidade 03.01", "Unidade 03.02", "Unidade 03.03", "Unidade 03.04",
                                "Unidade 04.01"}));
}

TEST_F(RegisterFiles, OrgansFilteredOnlyForAnExecutiveEntity)
{
    exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (3, 'FUNDO', 8)");
    exec("insert into TABORGAO values (10, '01', 'CAMARA')");
    exec("insert into TABORGAO values (10, '02', 'PREFEITURA')");
    // This organ has no unit, so nothing ties it to the executive: it must be missing for entity 1
    // and present for the other entities.
    exec("insert into TABORGAO values (20, '03', 'SEM UNIDADE')");
    exec("insert into TABORGAO values (90, '04', 'FORA DO ORCAMENTO')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '01', '01', 'CAMARA', '02')");
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (10, '02', '01', 'SEC', '01')");
    // Units and organs follow different rules. The legislative entity 2 gets only its own units in
    // the unit file, but here it gets all three organs, the same as another type or a missing
    // entity row. Only the executive narrows the list, to organ 02. Organ 04, of power 90, is left
    // out in each case.
    struct Case {
        const char* name;
        int entity;
        QStringList organs;
    } cases[] = {
        {"executive", 1, {"02"}},
        {"legislative", 2, {"01", "02", "03"}},
        {"another type", 3, {"01", "02", "03"}},
        {"no entity row (no fallback)", 99, {"01", "02", "03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx->prep.CodGrpEnt = c.entity;
        // The filter has to follow CodGrpEnt, otherwise the run would name one entity and read
        // another. Each round also uses a new writer, so nothing is carried over from the previous
        // entity.
        ctx->prep.filter = EntityFilter({c.entity});
        ORGAO w;
        QStringList organs;
        for (const QString& l : lines(w))
            organs << at(l, 5, 6);
        EXPECT_EQ(organs, c.organs);
    }
    // A group without executive entity takes no other one for organs.
    group(7, {2, 3});
    ORGAO w;
    EXPECT_EQ(lines(w).size(), 3);

    // Only organs with budget allocations of the same power.
    ctx->settings.cadRelacFicha = QStringLiteral("S");
    // The run is still group 7 with entities 2 and 3, hence the allocations of entity 2. The first
    // matches organ 02 of power 10. The second names organ 03 with power 10, but that organ is
    // registered under power 20, so comparing the organ code alone would list it wrongly.
    exec("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) values (1, 2, 10, '02', '01')");
    exec("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) values (2, 2, 10, '03', '01')");
    ORGAO allocated;
    const QStringList l = lines(allocated);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(at(l[0], 5, 6), u"02");
}

TEST_F(RegisterFiles, HeadingsOfTheChartAndOfCommitmentsOfEarlierYears)
{
    // Only this chart row is valid; the next one has VALIDO 'N' and must not produce a heading,
    // although its code is complete.
    exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
         " VALIDO) values ('3.3.90.39.00', '3', '3', '90', '39', '00', 'SERVICOS', 'S', 'S')");
    exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
         " VALIDO) values ('3.3.90.30.00', '3', '3', '90', '30', '00', 'INVALIDO', 'S', 'N')");
    // An earlier exercise's commitment, one of this year with a breakdown,
    // two identical ones listed once, and one of this year without a
    // breakdown, the same row as the chart's.
    exec("insert into DESPES (PKEMP, CATEC, DATAE, ANO_RESTO) values (1, '3.3.90.39.00', '2022-05-01', '2021')");
    // The code is put together from the heading, the breakdown and the sub-breakdown without its
    // dot: 339039, 05, 010002, then a zero to reach 15 digits, which gives 339039050100020.
    exec("insert into DESPES (PKEMP, CATEC, DATAE, DESDOBRO, SUBDESDOBRO) values"
         " (2, '3.3.90.39.00', '2024-02-01', '05', '01.0002')");
    exec("insert into DESPES (PKEMP, CATEC, DATAE, ANO_RESTO) values (3, '3.3.90.39.00', '2023-01-01', '')");
    exec("insert into DESPES (PKEMP, CATEC, DATAE, ANO_RESTO) values (4, '3.3.90.39.00', '2023-07-01', '')");
    exec("insert into DESPES (PKEMP, CATEC, DATAE) values (5, '3.3.90.39.00', '2024-03-01')");
    // A sub-breakdown of its first level only: the heading keeps its place
    // and its level, zeros to the right.
    exec("insert into DESPES (PKEMP, CATEC, DATAE, DESDOBRO, SUBDESDOBRO) values"
         " (6, '3.3.90.39.00', '2024-02-01', '05', '03')");
    RUBRICA w;
    const QStringList l = lines(w);
    QStringList keys;
    for (const QString& line : l)
        keys << at(line, 1, 19) + u' ' + at(line, 130, 132);
    // Five headings remain from one valid chart row and six commitments: 3 and 4 merge into the
    // 2023 line, and 5 merges into the chart's own 2024 line. The order is by year and then by
    // code. Columns 130 to 132 hold the type and the two digits of the level.
    EXPECT_EQ(keys, QStringList({"2021339039000000000 S05", "2023339039000000000 S05",
                                 "2024339039000000000 S05", "2024339039050100020 S00",
                                 "2024339039050300000 S07"}));

    // For a municipality in this list the code starts with a zero and moves one place to the
    // right: 339039000000000 becomes 033903900000000, still 15 digits. The first line is the 2021
    // heading from above.
    ctx->settings.municipio = QStringLiteral("URUGUAIANA");
    ctx->settings.municipiosRubricaZero = QStringList({"URUGUAIANA"});
    RUBRICA listed;
    EXPECT_EQ(at(lines(listed).first(), 5, 19), u"033903900000000");
}

TEST_F(RegisterFiles, SourcesWithoutZeroCodes)
{
    exec("insert into FONINDUSO values ('1500', 'Recursos não vinculados')");
    exec("insert into FONINDUSO values ('0000', 'ZERO')");
    exec("insert into FONINDUSO values ('0', 'ZERO')");
    // Only the digits survive, so '15A' gives 15 and is filled to 0015. It still follows 1500 in
    // the file, so the lines are not ordered by the printed code.
    exec("insert into FONINDUSO values ('15A', 'CODIGO COM LETRA')");   // must not end the run
    RECURSO w;
    const QStringList l = lines(w);
    ASSERT_EQ(l.size(), 2);
    // The register has a single name, which is written twice, once 80 and once 160 places wide.
    // With the 4 digits of the code this makes the 244 characters of the record.
    EXPECT_EQ(l[0], "1500" + pad("Recursos não vinculados", 80) + pad("Recursos não vinculados", 160));
    EXPECT_EQ(at(l[1], 1, 4), u"0015");
}

// A name typed with a line break, or holding bytes cp1252 leaves undefined,
// must not split the record nor put NUL bytes into the file.
TEST_F(RegisterFiles, CreditorNameWithLineBreakAndUndefinedBytesKeepsTheRecordWhole)
{
    // A copy of the parameters, so the shared test connection keeps its own character set. Through
    // a WIN1252 connection the five undefined bytes can be stored as they are, and the inner block
    // closes that connection before the writer runs.
    volda::db::ConnectionParams p = s_db->params();
    p.charset = QStringLiteral("WIN1252");   // the suite's own bytes, as other modules store them
    {
        auto raw = volda::db::Connection::open(p);
        raw->executeImmediate(QStringLiteral(u"insert into DESFOR (CODIF, NOME, INSMF, CODTIP) values "
                                             u"(7, 'ANA\r\nMARIA \u0081\u008D\u008F\u0090\u009D FIM', '1', '01')"));
    }
    // The creditor needs a commitment to be listed at all.
    exec("insert into DESPES (PKEMP, CODIF) values (1, 7)");
    CREDOR w;
    // The writer is called directly and the published file is read as bytes, because decoded lines
    // could hide a NUL or a wrong line end.
    w.run(*ctx);
    ctx->runFiles.publish();
    QFile f(out.filePath(w.fileName()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\0'));
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting at LF gives three parts and no empty fourth one, so the trailer ends the file
    // without a line break.
    ASSERT_EQ(lines.size(), 3);   // header, one record, trailer
    EXPECT_EQ(lines[1].size(), 238 + 1);   // the record and its CR
    EXPECT_EQ(lines[2], QByteArray("FINALIZADOR0000000001"));
    // The name sits at byte offset 10, after the ten digits of the code. CR and LF become two
    // blanks, and the five undefined bytes together with the blanks on either side become seven.
    // Replacing one for one keeps the length of the record; dropping the characters would change
    // the expected text.
    EXPECT_EQ(lines[1].mid(10, 60).trimmed(), QByteArray("ANA  MARIA       FIM"));   // every control a blank
}

TEST_F(RegisterFiles, CreditorsWithACommitment)
{
    exec("insert into DESFOR (CODIF, NOME, INSMF, INEST, INSCIM, CODTIP, ENDER, CEPCI, UF, CEP, TELEF, FAX)"
         " values (7, 'JOSÉ DA SILVA', '123.456.789-01', '', NULL, '01', 'RUA A, 10', 'ITAQUI', 'RS',"
         " '97650-000', '(55) 3433-1000', NULL)");
    exec("insert into DESFOR (CODIF, NOME, INSMF, CODTIP) values (8, 'EMPRESA LTDA', '12.345.678/0001-90', '02')");
    // This creditor has no row in DESPES and must be missing from the file, whereas creditor 7 has
    // two and must appear once.
    exec("insert into DESFOR (CODIF, NOME, CODTIP) values (9, 'SEM EMPENHO', '02')");
    exec("insert into DESPES (PKEMP, CODIF) values (1, 7)");
    exec("insert into DESPES (PKEMP, CODIF) values (2, 7)");
    exec("insert into DESPES (PKEMP, CODIF) values (3, 8)");
    CREDOR w;
    const QStringList l = lines(w);
    ASSERT_EQ(l.size(), 2);
    // Numbers lose their punctuation and are filled with zeros on the left: the 11 digits of INSMF
    // take 14 places and the telephone takes 15. An empty INEST and a NULL INSCIM both come out as
    // 15 zeros, and so does the NULL FAX.
    EXPECT_EQ(l[0], "0000000007" + pad("JOSÉ DA SILVA", 60) + "00012345678901" + QString(30, u'0')
                        + pad("RUA A, 10", 50) + pad("ITAQUI", 30) + "RS" + "97650000"
                        + "000005534331000" + QString(15, u'0') + "01" + "02");
    EXPECT_EQ(at(l[1], 71, 84), u"12345678000190");
    // Creditor 8 ends in 0101 and creditor 7 in 0102, while their stored CODTIP values are 02 and
    // 01. Neither of the two closing fields is a plain copy of CODTIP.
    EXPECT_EQ(at(l[1], 235, 238), u"0101");
}
