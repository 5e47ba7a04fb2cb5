/*
 * Drives the two search dialogs, for entities and for entity groups, against a real fixture
 * database and checks what they list, return and paint. Their Pesquisa call and exec block until
 * the dialog closes, so every test first queues an action with quandoAberto, which finds the modal
 * dialog and works on its grid and buttons. The helpers reach the widgets by object name. All
 * tests of the fixture share one database, whose two tables are emptied before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/db/DbError.h"
#include "shell/forms/GradePesquisa.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "support/FixtureDatabase.h"

namespace {

using volda::shell::GradePesquisa;
using volda::shell::TFLocalizaEmpGrupo;
using volda::shell::TFrmPesquisaEmpresa;

// Runs `acao` on the modal dialog as soon as it is on screen. A dialog the
// action leaves open is rejected after a few seconds so that a failing
// test cannot hang the run.
void quandoAberto(std::function<void(QDialog&)> acao)
{
    // Both objects are shared because the attempts go on after this function has returned.
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    auto tentativa = std::make_shared<std::function<void()>>();
    *tentativa = [acao, relogio, tentativa] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialogo && dialogo->isVisible()) {
            acao(*dialogo);
            // The dialog is the timer's context, so the timer disappears together with a dialog
            // that was closed and destroyed in time.
            QTimer::singleShot(5000, dialogo, [dialogo] {
                ADD_FAILURE() << "dialog left open";
                dialogo->reject();
            });
            // The stored function holds a pointer to itself and would never be freed; emptying it
            // breaks that cycle. The timer runs its own copy, so the code being executed is not
            // affected.
            tentativa->operator=(nullptr);
            return;
        }
        // Tries again every 5 ms until the dialog is visible and gives up after 5 seconds, in
        // which case the action never runs.
        if (relogio->elapsed() < 5000)
            QTimer::singleShot(5, *tentativa);
    };
    // Only queued here, so the caller must open the dialog afterwards. Each call serves one
    // dialog.
    QTimer::singleShot(0, *tentativa);
}

GradePesquisa& grade(QDialog& d)
{
    // Both dialogs use this name for their grid, which lets the same helpers work on either.
    return *d.findChild<GradePesquisa*>(QStringLiteral("gridpesquisa"));
}

QPushButton& botao(QDialog& d, const char* nome)
{
    // Object names are case-sensitive: the entity dialog has "btnOk" and the group dialog "btnok".
    return *d.findChild<QPushButton*>(QString::fromLatin1(nome));
}

QStringList linhas(QDialog& d)
{
    const QAbstractItemModel& m = *grade(d).model();
    QStringList r;
    // Builds "code|name" from the first two columns; a row without a name ends at the bar, as in
    // "9|".
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.index(i, 0).data().toString() + '|' + m.index(i, 1).data().toString();
    return r;
}

void duploCliqueNaLinha(QDialog& d, int linha)
{
    GradePesquisa& g = grade(d);
    // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
    // grid itself.
    const QPoint p = g.visualRect(g.model()->index(linha, 0)).center();
    // The grid acts on a double-click only over the row the press went to.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, p);
}

class PesquisaDialogs : public ::testing::Test {
protected:
    // Created once for the whole suite; SetUp then only has to empty the tables.
    static void SetUpTestSuite() { s_db = std::make_unique<volda::test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        // Clears what the previous test inserted, so the tests do not depend on their order.
        db().exec("DELETE FROM TABEMPRESA");
        db().exec("DELETE FROM TABEMPGRUPO");
    }

    // Three rows each, inserted out of order.
    static void semeia()
    {
        // Codes go in as 7, 1, 3 and 20, 5, 9, so a list in insertion order would fail the tests.
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODMUNTCE) VALUES (7, 'CÂMARA MUNICIPAL', 4321)");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODMUNTCE) VALUES (1, 'PREFEITURA MUNICIPAL', 4321)");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO DE SAÚDE')");
        db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (20, 'CONSOLIDADO')");
        db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (5, 'EXECUTIVO')");
        // Has no description, to show how a null one is listed and returned.
        db().exec("INSERT INTO TABEMPGRUPO (GRUPO) VALUES (9)");
    }

    static volda::test::FixtureDatabase& db() { return *s_db; }
    static inline std::unique_ptr<volda::test::FixtureDatabase> s_db;
};

TEST_F(PesquisaDialogs, EntityListIsOrderedAndReturnsTheRowChosen)
{
    semeia();
    struct Caso {
        const char* nome;
        std::function<void(QDialog&)> acao;
        int empresa;
        const char* nomeEmpresa;
    };
    // The sorted rows are 1, 3, 7. Ok without moving takes the first, one step down reaches 3, and
    // a double-click on index 2 picks 7.
    const std::vector<Caso> casos = {
        {"Ok on the first row", [](QDialog& d) { botao(d, "btnOk").click(); }, 1, "PREFEITURA MUNICIPAL"},
        {"Down + Enter",
         [](QDialog& d) {
             QTest::keyClick(&grade(d), Qt::Key_Down);
             QTest::keyClick(&grade(d), Qt::Key_Return);
         },
         3, "FUNDO DE SAÚDE"},
        {"double-click", [](QDialog& d) { duploCliqueNaLinha(d, 2); }, 7, "CÂMARA MUNICIPAL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList vistas;
        QString titulo;
        quandoAberto([&](QDialog& d) {
            // Copied before the action runs, because the action closes the dialog.
            vistas = linhas(d);
            titulo = d.windowTitle();
            c.acao(d);
        });
        const auto escolhida = TFrmPesquisaEmpresa::Pesquisa(db().connection());
        EXPECT_EQ(titulo, "Pesquisa de Empresas");
        EXPECT_EQ(vistas, QStringList({"1|PREFEITURA MUNICIPAL", "3|FUNDO DE SAÚDE", "7|CÂMARA MUNICIPAL"}));
        ASSERT_TRUE(escolhida.has_value());
        EXPECT_EQ(escolhida->EMPRESA, c.empresa);
        EXPECT_EQ(escolhida->NOME, QString::fromUtf8(c.nomeEmpresa));
    }
}

TEST_F(PesquisaDialogs, EntityGridShowsCodeAndNameOnly)
{
    semeia();
    // Built directly rather than through Pesquisa, so the object is still there to be examined
    // after it closes.
    TFrmPesquisaEmpresa dialogo(db().connection());
    QStringList titulos;
    quandoAberto([&](QDialog& d) {
        const QAbstractItemModel& m = *grade(d).model();
        for (int i = 0; i < m.columnCount(); ++i)
            titulos << m.headerData(i, Qt::Horizontal).toString();
        d.reject();
    });
    dialogo.exec();
    EXPECT_EQ(titulos, QStringList({"ENTIDADE", "NOME"}));
    EXPECT_EQ(grade(dialogo).editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grade(dialogo).selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(botao(dialogo, "btnOk").isDefault());
    // The court code is read along with the row even though not shown.
    grade(dialogo).setCurrentIndex(grade(dialogo).model()->index(0, 0));
    // The current row was set by hand to index 0, entity 1, so this does not depend on how the
    // dialog was closed.
    ASSERT_TRUE(dialogo.EmpresaAtual().has_value());
    EXPECT_EQ(dialogo.EmpresaAtual()->CODMUNTCE, 4321);
}

TEST_F(PesquisaDialogs, CancellingReturnsNothing)
{
    semeia();
    const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> modos = {
        {"Voltar / Cancelar button",
         [](QDialog& d) {
             // The two dialogs name their cancel button differently. findChild returns null where
             // there is no BitBtn1, and btncancel is used instead.
             auto* voltar = d.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
             (voltar ? *voltar : botao(d, "btncancel")).click();
         }},
        {"Esc", [](QDialog& d) { QTest::keyClick(&grade(d), Qt::Key_Escape); }},
        {"window closed", [](QDialog& d) { d.close(); }},
    };
    for (const auto& [nome, acao] : modos) {
        SCOPED_TRACE(nome);
        quandoAberto(acao);
        EXPECT_FALSE(TFrmPesquisaEmpresa::Pesquisa(db().connection()).has_value());
        // The first call was used up by the entity dialog, so the action is queued again for the
        // group dialog.
        quandoAberto(acao);
        EXPECT_FALSE(TFLocalizaEmpGrupo::Pesquisa(db().connection()).has_value());
    }
}

TEST_F(PesquisaDialogs, EmptyListOpensAndOkChoosesNothing)
{
    // Starts at -1, so the 0 checked later proves that the action ran and saw an empty list.
    int linhasEmpresa = -1;
    quandoAberto([&](QDialog& d) {
        linhasEmpresa = grade(d).model()->rowCount();
        botao(d, "btnOk").click();
    });
    EXPECT_FALSE(TFrmPesquisaEmpresa::Pesquisa(db().connection()).has_value());
    EXPECT_EQ(linhasEmpresa, 0);

    int linhasGrupo = -1;
    quandoAberto([&](QDialog& d) {
        linhasGrupo = grade(d).model()->rowCount();
        botao(d, "btnok").click();
    });
    EXPECT_FALSE(TFLocalizaEmpGrupo::Pesquisa(db().connection()).has_value());
    EXPECT_EQ(linhasGrupo, 0);
}

TEST_F(PesquisaDialogs, GroupListIsOrderedAndReturnsTheRowChosen)
{
    semeia();
    struct Caso {
        const char* nome;
        std::function<void(QDialog&)> acao;
        int grupo;
        const char* descricao;
    };
    const std::vector<Caso> casos = {
        {"Confirmar on the first row", [](QDialog& d) { botao(d, "btnok").click(); }, 5, "EXECUTIVO"},
        {"Down + Confirmar",
         [](QDialog& d) {
             QTest::keyClick(&grade(d), Qt::Key_Down);
             // Confirms with the button, since Enter does not confirm in this dialog.
             botao(d, "btnok").click();
         },
         9, ""},
        {"double-click", [](QDialog& d) { duploCliqueNaLinha(d, 2); }, 20, "CONSOLIDADO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList vistas;
        QString titulo;
        quandoAberto([&](QDialog& d) {
            vistas = linhas(d);
            titulo = d.windowTitle();
            c.acao(d);
        });
        const auto escolhido = TFLocalizaEmpGrupo::Pesquisa(db().connection());
        EXPECT_EQ(titulo, QString::fromUtf8("Entidades Contábeis Grupo"));
        // The order is numeric: sorted as text, 20 would come before 5.
        EXPECT_EQ(vistas, QStringList({"5|EXECUTIVO", "9|", "20|CONSOLIDADO"}));
        ASSERT_TRUE(escolhido.has_value());
        EXPECT_EQ(escolhido->GRUPO, c.grupo);
        // The null description of group 9 comes back as an empty string.
        EXPECT_EQ(escolhido->DESCRICAO, QString::fromUtf8(c.descricao));
    }
}

TEST_F(PesquisaDialogs, EnterDoesNotConfirmTheGroupDialog)
{
    semeia();
    bool abertoAposEnter = false;
    quandoAberto([&](QDialog& d) {
        QTest::keyClick(&grade(d), Qt::Key_Return);
        // Read inside the action, straight after the key press. The reject that follows is what
        // lets Pesquisa return.
        abertoAposEnter = d.isVisible();
        d.reject();
    });
    EXPECT_FALSE(TFLocalizaEmpGrupo::Pesquisa(db().connection()).has_value());
    EXPECT_TRUE(abertoAposEnter);
}

TEST_F(PesquisaDialogs, GroupDialogRereadsTheTableOnEveryShowing)
{
    semeia();
    // One object is shown twice here, so the second list can only be right if the rows are read
    // again on showing.
    TFLocalizaEmpGrupo dialogo(db().connection());
    QStringList primeira, segunda;
    quandoAberto([&](QDialog& d) { primeira = linhas(d); d.reject(); });
    dialogo.exec();
    db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (1, 'NOVO')");
    quandoAberto([&](QDialog& d) { segunda = linhas(d); d.reject(); });
    dialogo.exec();
    EXPECT_EQ(primeira.size(), 3);
    ASSERT_EQ(segunda.size(), 4);
    // The new code 1 sorts before 5, so it must be on top and not at the end.
    EXPECT_EQ(segunda.first(), "1|NOVO");

    // A new entity dialog (as every caller makes one) sees new rows too.
    quandoAberto([](QDialog& d) { d.reject(); });
    TFrmPesquisaEmpresa::Pesquisa(db().connection());
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'AUTARQUIA')");
    QStringList empresas;
    quandoAberto([&](QDialog& d) { empresas = linhas(d); d.reject(); });
    TFrmPesquisaEmpresa::Pesquisa(db().connection());
    EXPECT_TRUE(empresas.contains("2|AUTARQUIA"));
}

TEST_F(PesquisaDialogs, RowsArePaintedInZebraStripesWithTheCursorRowHighlighted)
{
    semeia();
    // Stripes count rows from one: index 0 is odd, 1 even, 2 odd. The cursor colour replaces the
    // stripe of the row it is on.
    const QColor impar(239, 239, 230), par(247, 247, 239), cursor(247, 222, 156);
    std::vector<QColor> inicial, aposDescer;
    auto cores = [](QDialog& d) {
        GradePesquisa& g = grade(d);
        const QImage img = g.viewport()->grab().toImage();
        std::vector<QColor> r;
        for (int i = 0; i < 3; ++i) {
            const QRect cel = g.visualRect(g.model()->index(i, 0));
            // Sampled 3 pixels inside the right edge at mid-height; the pixel has to hit the
            // cell's background, not text or a border, for the comparison to hold.
            r.push_back(img.pixelColor(cel.right() - 3, cel.center().y()));
        }
        return r;
    };
    quandoAberto([&](QDialog& d) {
        inicial = cores(d);
        QTest::keyClick(&grade(d), Qt::Key_Down);
        aposDescer = cores(d);
        d.reject();
    });
    TFLocalizaEmpGrupo::Pesquisa(db().connection());
    EXPECT_EQ(inicial, (std::vector<QColor>{cursor, par, impar}));
    // After one step down, index 0 gets its odd stripe back and index 1 takes the cursor colour;
    // index 2 does not change.
    EXPECT_EQ(aposDescer, (std::vector<QColor>{impar, cursor, impar}));
}

TEST(PesquisaDialogsSemTabela, ReadErrorLeavesTheDialogUnshown)
{
    volda::test::FixtureDatabase::Options semEsquema;
    // Without the schema the tables do not exist, so reading the list fails with a DbError.
    semEsquema.runSchema = false;
    volda::test::FixtureDatabase vazio(semEsquema);
    {
        // The constructor must not throw; the error is expected only when exec reads the rows,
        // before anything is shown.
        TFrmPesquisaEmpresa dialogo(vazio.connection());
        EXPECT_THROW(dialogo.exec(), volda::db::DbError);
        EXPECT_FALSE(dialogo.isVisible());
    }
    EXPECT_THROW(TFLocalizaEmpGrupo::Pesquisa(vazio.connection()), volda::db::DbError);
    // The exception must not leave a modal dialog behind, as that would block input to the other
    // windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
