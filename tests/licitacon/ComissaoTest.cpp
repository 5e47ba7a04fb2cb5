// COMISSAO.txt: the committees of the selected procurements, their checks
// and their ordinance documents beside the file.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/COMISSAO.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

class Comissao : public LicitaconRun {
public:
    void committee(int cod, const Columns& extra)
    {
        Columns c = {{"CODCOMISS", cod}, {"DATA", QDate(2024, 1, 10)}, {"TIPO", "P"},
                     {"DT_INI_PI", QDate(2024, 1, 10)}, {"DT_FIM_PI", QDate(2024, 12, 31)},
                     {"PORTARIA", "Port. 12/2024"}, {"TPARQDIGITAL", "pdf"}};
        for (const auto& [n, v] : extra) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == n; });
            if (it != c.end())
                it->second = v;
            else
                c.emplace_back(n, v);
        }
        insert("COMISSAO", c);
    }
    void link(int numlic, int cod) { insert("LICITCOMISS", {{"NUMLIC", numlic}, {"CODCOMISS", cod}}); }
    void documented(int numlic, const Columns& cadlic = {})
    {
        addProcurement(numlic, cadlic);
        addEvent(numlic);
    }
};

} // namespace

TEST(ComissaoName, OrdinanceMadeSafe)
{
    EXPECT_EQ(COMISSAO::documentName("7", "Port. 12/2024", "pdf"), "Comissao_7_Port 12-2024.pdf");
    EXPECT_EQ(COMISSAO::documentName("7", QString(300, u'x'), "pdf").size(), 200);
}

TEST_F(Comissao, SelectionChecksAndDocuments)
{
    const QByteArray pdf("%PDF-1.4\r\n\x00\xff binary\n", 22);
    documented(1);
    documented(2);
    addProcurement(3);                                  // no documented event
    documented(4, {{"EMPRESA", 2}});                    // other entity
    documented(5);
    committee(1, {{"ARQDIGITAL", pdf}});                // two procurements, listed once
    link(1, 1);
    link(2, 1);
    committee(2, {{"TIPO", db::Value()}});              // no document: COM00 only (same id)
    link(5, 2);
    committee(3, {{"TIPO", db::Value()}, {"ARQDIGITAL", QByteArray("a")}});   // COM03
    link(5, 3);
    committee(4, {{"DT_INI_PI", db::Value()}, {"ARQDIGITAL", QByteArray("b")}});  // COM05
    link(5, 4);
    committee(5, {{"ARQDIGITAL", pdf}});                // undocumented procurement only
    link(3, 5);
    committee(6, {{"ARQDIGITAL", pdf}});                // other entity only
    link(4, 6);
    committee(7, {{"DATA", QDate(2025, 1, 2)}, {"ARQDIGITAL", pdf}});   // designated after the end
    link(1, 7);
    committee(8, {{"ARQDIGITAL", QByteArray(" \r\n ")}});   // blanks: no document either
    link(5, 8);

    ASSERT_TRUE(prepare());
    run();
    const QStringList l = lines("COMISSAO.txt");
    ASSERT_EQ(l.size(), 6);
    EXPECT_TRUE(l[0].endsWith(u"|6"));
    EXPECT_EQ(l[1], "1|2024|P|10/01/2024|10/01/2024|31/12/2024|Comissao_1_Port 12-2024.pdf");
    EXPECT_EQ(l[2], "2|2024||10/01/2024|10/01/2024|31/12/2024|");   // no document: no name
    EXPECT_EQ(l[3], "3|2024||10/01/2024|10/01/2024|31/12/2024|Comissao_3_Port 12-2024.pdf");
    EXPECT_EQ(l[4], "4|2024|P|10/01/2024||31/12/2024|Comissao_4_Port 12-2024.pdf");
    EXPECT_EQ(l[5], "8|2024|P|10/01/2024|10/01/2024|31/12/2024|");

    QFile doc(path("Comissao_1_Port 12-2024.pdf"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.readAll(), pdf);
    EXPECT_FALSE(QFile::exists(path("Comissao_2_Port 12-2024.pdf")));
    EXPECT_TRUE(QFile::exists(path("Comissao_4_Port 12-2024.pdf")));
    EXPECT_FALSE(QFile::exists(path("Comissao_5_Port 12-2024.pdf")));

    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"COMISSAO")
            logged << r.seq + u' ' + r.id;
    EXPECT_FALSE(QFile::exists(path("Comissao_8_Port 12-2024.pdf")));
    EXPECT_EQ(logged,
              QStringList({"COM00 COMISSÃO: 2", "COM03 COMISSÃO: 3", "COM05 COMISSÃO: 4", "DOC02 COMISSÃO: 8"}));
}

TEST(ComissaoName, MissingPartGivesNoName)
{
    EXPECT_EQ(COMISSAO::documentName("7", "", "pdf"), "");
    EXPECT_EQ(COMISSAO::documentName("7", "12/2024", " "), "");
}

TEST_F(Comissao, DocumentWithoutNameLoggedNotSaved)
{
    documented(1);
    committee(1, {{"ARQDIGITAL", QByteArray("%PDF")}, {"TPARQDIGITAL", db::Value()}});
    link(1, 1);
    committee(2, {{"ARQDIGITAL", QByteArray("%PDF")}});
    link(1, 2);

    ASSERT_TRUE(prepare());
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    const QStringList l = lines("COMISSAO.txt");
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1], "1|2024|P|10/01/2024|10/01/2024|31/12/2024|");
    EXPECT_EQ(l[2], "2|2024|P|10/01/2024|10/01/2024|31/12/2024|Comissao_2_Port 12-2024.pdf");
    EXPECT_EQ(QDir(out.path()).entryList({"Comissao_*"}, QDir::Files), QStringList({"Comissao_2_Port 12-2024.pdf"}));
    EXPECT_EQ(logged("COMISSAO"), QStringList({QStringLiteral("DOC01 COMISSÃO: 1")}));
}

// A committee written with an error (its own, or a member's) keeps every
// procurement that names it unsent, so that it goes again with them once
// fixed; a procurement of a whole committee is marked.
TEST_F(Comissao, CommitteeWithAnErrorKeepsItsProcurementsUnsent)
{
    const QByteArray pdf("%PDF-1.4");
    for (int n = 1; n <= 5; ++n) {
        addProcurement(n);
        addEvent(n, {{"TIPO_EVENTO", "ENC"}});
    }
    const struct {
        int cod;
        Columns columns;
        std::vector<int> procurements;
        bool memberWithoutPost;
    } cases[] = {
        {1, {{"ARQDIGITAL", pdf}}, {1, 5}, false},   // whole
        {2, {}, {2, 3}, false},                      // no document: COM00
        {3, {{"ARQDIGITAL", pdf}}, {4}, true},       // a member without post: MCS06
    };
    addPerson(60, {{"CODTIP", "02"}, {"AUDESP_NUMERO", "12345678909"}, {"INSMF", "123.456.789-09"}});
    for (const auto& c : cases) {
        committee(c.cod, c.columns);
        for (int n : c.procurements)
            link(n, c.cod);
        insert("MEMBROS", {{"CODCOMISS", c.cod}, {"CODIGO", 1}, {"CPF", "123.456.789-09"},
                           {"CARGO", c.memberWithoutPost ? db::Value() : db::Value("Presidente")},
                           {"CARGO_ENTIDADE", "SECRETARIO"}, {"CARGOTP", "Servidor Efetivo"}});
    }

    EXPECT_EQ(heldBy("COMISSAO.txt").procurements, (std::vector<qint64>{2, 3}));
    EXPECT_EQ(heldBy("MEMCOMISSAO.txt").procurements, (std::vector<qint64>{4}));
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        logged << r.seq + u' ' + r.tipo;
    EXPECT_EQ(logged, QStringList({"COM00 COMISSAO", "MCS06 MEMCOMISSAO"}));
    EXPECT_EQ(unsent().procurements, (std::vector<qint64>{2, 3, 4}));
}
