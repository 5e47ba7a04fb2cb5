// The search-and-unlock screen on a fixture database: the lists it opens
// with, the number completion on leaving a field, the keyboard, the search
// button and "Desbloquear" with its messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "controls/forms/TEvDateEdit.h"
#include "export/run/RunRecord.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/forms/TFrmSelecaoLicit.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

namespace {

// Tests put their rows in the fixture database first, then build a screen with abre and call
// FormShow, after which the lists can be counted. Screens opened in one test share the same dados.
class SelecaoLicitScreen : public LicitaconRun {
public:
    // The return type is spelled out because a lambda without it would deduce a plain Connection
    // and try to copy it instead of passing the reference on.
    TdmGeralVOLDA dados{[]() -> db::Connection& { return db().connection(); }};

    // Only builds the screen: the caller still has to call FormShow and check its result. The
    // scope is {false, "1", ""} for entity 1 alone and {true, "", "10"} for group 10.
    std::unique_ptr<TFrmSelecaoLicit> abre(const EscopoSelecao& escopo)
    {
        // The year is fixed at 2024 so that completed numbers such as 000012/24 come out the same
        // whatever day the tests run.
        auto tela = std::make_unique<TFrmSelecaoLicit>(
            TFrmSelecaoLicit::Dependencias{dados, dialogs, [] { return QStringLiteral("2024"); }, nullptr}, escopo);
        return tela;
    }

    // Adds a procurement marked as sent to the TCE on 30/06/2024, the date the period searches
    // below are built around. A comp of "5" is listed as DESERTA.
    static void enviada(int numlic, const char* comp)
    {
        // ENVIOTCE here and ENVIOU_TCE in the update are two different columns, and a sent
        // procurement gets "S" in both.
        addProcurement(numlic, {{"COMP", comp}, {"ENVIOTCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
        db().exec(QStringLiteral("update CADLICITACAO set ENVIOU_TCE = 'S', DTENVIO_TCE = '2024-06-30' "
                                 "where NUMLIC = %1")
                      .arg(numlic));
    }
};

} // namespace

// One screen goes through the whole sequence, and each step starts from the fields and rows the
// one before left, so the steps can't be reordered freely.
TEST_F(SelecaoLicitScreen, SearchesAndUnlocksFromThePopUp)
{
    enviada(1, "3");
    enviada(2, "5");
    addContract(QStringLiteral("0001/24"), 1, {{"ENVIOU_TCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
    auto tela = abre({false, QStringLiteral("1"), QString()});
    ASSERT_TRUE(tela->FormShow());
    EXPECT_EQ(tela->DBGrid3->model()->rowCount(), 2);
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(tela->DBGrid3->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Cód. Licitação (TC)"));
    EXPECT_EQ(tela->cboSituacao->count(), 6);
    for (const auto* d : tela->findChildren<controls::TEvDateEdit*>())
        EXPECT_TRUE(d->ShowButton()) << d->objectName().toStdString();
    EXPECT_EQ(tela->cboModalidade->count(), 14);

    // Keeps procurement 2, added with COMP "5", and drops procurement 1, added with "3". Its
    // number is listed with six digits and a two-digit year.
    tela->cboSituacao->setCurrentText(QStringLiteral("DESERTA"));
    tela->btnPesquisaClick();
    ASSERT_EQ(tela->DBGrid3->model()->rowCount(), 1);
    EXPECT_EQ(tela->DBGrid3->model()->data(tela->DBGrid3->model()->index(0, 3)).toString(),
              QStringLiteral("000002/24"));
    // Drawn in red: neither open nor closed.
    EXPECT_EQ(tela->DBGrid3->model()->data(tela->DBGrid3->model()->index(0, 3), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));

    // The remaining row was sent on 30/06/2024, one day before this start, so the list becomes
    // empty.
    tela->DtEnvioDe->setDateText(QStringLiteral("01/07/2024"));
    tela->btnPesquisaClick();
    EXPECT_EQ(tela->DBGrid3->model()->rowCount(), 0);
    // With no row to unlock, the menu item answers with a message. It is cleared afterwards
    // because the later checks expect no messages at all.
    tela->MenuItem3Click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Licitação não Enviada ao TCE!!!")});
    dialogs.clear();

    // Without the start date procurement 2 comes back, still alone because DESERTA stays selected,
    // so row 0 below is certain to be that one.
    tela->DtEnvioDe->setDateText(QString());
    tela->btnPesquisaClick();
    // The row is made current before the unlock. Once unlocked it no longer counts as sent and
    // leaves the list.
    tela->DBGrid3->setCurrentIndex(tela->DBGrid3->model()->index(0, 0));
    tela->MenuItem3Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(tela->DBGrid3->model()->rowCount(), 0);

    // Contracts have their own grid and menu item: MenuItem1 works on DBGrid1 as MenuItem3 does on
    // DBGrid3.
    tela->DBGrid1->setCurrentIndex(tela->DBGrid1->model()->index(0, 0));
    tela->MenuItem1Click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(tela->DBGrid1->model()->rowCount(), 0);

    // Opening it again keeps the last search.
    auto outra = abre({false, QStringLiteral("1"), QString()});
    // Procurement 1 is still marked as sent and would be listed without a filter, so zero rows
    // here can only come from the kept DESERTA search.
    ASSERT_TRUE(outra->FormShow());
    EXPECT_EQ(outra->DBGrid3->model()->rowCount(), 0);
}

// Opened again, the screen lists by the last search and its fields say so:
// pressing "Pesquisar" with what they show lists the same rows.
TEST_F(SelecaoLicitScreen, ReopenedScreenShowsTheSearchInForce)
{
    enviada(1, "3");
    enviada(2, "5");
    addContract(QStringLiteral("0001/24"), 1, {{"ENVIOU_TCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
    {
        // The inner block destroys the first screen before the second is built, so nothing can be
        // read back from widgets that are still alive.
        auto tela = abre({false, QStringLiteral("1"), QString()});
        ASSERT_TRUE(tela->FormShow());
        tela->cboSituacao->setCurrentText(QStringLiteral("DESERTA"));
        tela->DtEnvioDe->setDateText(QStringLiteral("01/06/2024"));
        tela->edDesc->setText(QStringLiteral("OBJ"));
        tela->btnPesquisaClick();
        // A text no contract matches, so the sent contract 0001/24 drops out. The contract search
        // has its own button and is kept apart from the procurement one.
        tela->MaskEdit9->setText(QStringLiteral("nada assim"));
        tela->btnPesquisaCClick();
        ASSERT_EQ(tela->DBGrid1->model()->rowCount(), 0);
    }
    auto outra = abre({false, QStringLiteral("1"), QString()});
    ASSERT_TRUE(outra->FormShow());
    // Counted before any button is pressed, then compared with the count after pressing: the
    // restored fields must describe the search that produced the opening list.
    const int linhas = outra->DBGrid3->model()->rowCount();
    EXPECT_EQ(outra->cboSituacao->currentText(), QStringLiteral("DESERTA"));
    EXPECT_EQ(outra->DtEnvioDe->DateText(), QStringLiteral("01/06/2024"));
    // This field and cboModalidade were left blank in the first search and must come back blank,
    // not filled with a default.
    EXPECT_TRUE(outra->DtEnvioAte->DateEmpty());
    EXPECT_EQ(outra->edDesc->text(), QStringLiteral("OBJ"));
    EXPECT_EQ(outra->cboModalidade->currentText(), QString());
    EXPECT_EQ(outra->MaskEdit9->text(), QStringLiteral("nada assim"));
    EXPECT_EQ(outra->DBGrid1->model()->rowCount(), 0);
    outra->btnPesquisaClick();
    outra->btnPesquisaCClick();
    EXPECT_EQ(outra->DBGrid3->model()->rowCount(), linhas);
    EXPECT_EQ(outra->DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// The situation column fits every situation a procurement can have, though
// the first list shows only the shortest one; a reversed send period is
// refused with a message and leaves the list as it was.
TEST_F(SelecaoLicitScreen, SituationColumnFitsEveryValueAndReversedPeriodIsRefused)
{
    enviada(1, "5");
    auto tela = abre({false, QStringLiteral("1"), QString()});
    ASSERT_TRUE(tela->FormShow());
    QTableView* grade = tela->DBGrid3;
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // Looked up by field name, so the test doesn't depend on the column order. The assertion stops
    // a negative result from being used as an index below.
    const int coluna = dados.licitacoes().colunaDoCampo("SITUACAO");
    ASSERT_GE(coluna, 0);
    EXPECT_EQ(grade->model()->data(grade->model()->index(0, coluna)).toString(), QStringLiteral("DESERTA"));
    // Each text needs its drawn width in the grid's own font plus 8 pixels.
    for (const QString& s : situacoesDoComp())
        EXPECT_GE(grade->columnWidth(coluna), grade->fontMetrics().horizontalAdvance(s) + 8) << s.toStdString();

    tela->DtEnvioDe->setDateText(QStringLiteral("01/07/2024"));
    tela->DtEnvioAte->setDateText(QStringLiteral("01/06/2024"));
    tela->btnPesquisaClick();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("O período começa depois de terminar: 01/07/2024 a 01/06/2024.")});
    // The box every refusal shows, as on the report screens.
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown().back().icon, ui::BoxIcon::Warning);
    // The row was sent on 30/06/2024, outside any period starting on 01/07/2024, so its still
    // being listed shows that the refused search never ran.
    EXPECT_EQ(grade->model()->rowCount(), 1);
}

// A waiting run's mark in another entity: a line above the lists says so,
// and stays after an unlock here; the group's screen lists it and has none.
TEST_F(SelecaoLicitScreen, LineAboveTheListsTellsOfOtherEntitiesMarks)
{
    enviada(1, "3");
    addContract(QStringLiteral("0002/24"), 1,
                {{"EMPRESA", 2}, {"ENVIOU_TCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
    // The tables must exist before they are emptied, and they are emptied so that the count of 1
    // in the label comes from this test alone.
    exportrun::RunRecord::ensureTables(db().connection());
    db().exec(QStringLiteral("delete from VOLDA_GERACAO_MARCA"));
    db().exec(QStringLiteral("delete from VOLDA_GERACAO"));
    db().exec(QStringLiteral("insert into VOLDA_GERACAO (ID, QUEM, INICIO, PUBLICACAO)"
                             " values ('1-x', 'ana', current_timestamp, '')"));
    // The mark carries the run's ID, 1-x, and points at the contract by table, key column and key.
    // DEPOIS holds the same "S" the contract has in ENVIOU_TCE.
    db().exec(QStringLiteral("insert into VOLDA_GERACAO_MARCA (ID, TABELA, COLUNA_CHAVE, CHAVE, COLUNA, DEPOIS)"
                             " values ('1-x', 'CONTRATOS', 'CODIGO', '0002/24', 'ENVIOU_TCE', 'S')"));

    auto tela = abre({false, QStringLiteral("1"), QString()});
    ASSERT_TRUE(tela->FormShow());
    // isVisibleTo tells whether the label would appear once the screen is shown, so the window
    // itself needn't be on display.
    EXPECT_TRUE(tela->lblOutrasEntidades->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->lblOutrasEntidades->text().contains(
        QStringLiteral("1 registro(s) de outras entidades, que esta tela não lista (entidade 2 - CAMARA MUNICIPAL "
                       "DE EXEMPLO: 1 contrato(s))")))
        << tela->lblOutrasEntidades->text().toStdString();
    tela->DBGrid3->setCurrentIndex(tela->DBGrid3->model()->index(0, 0));
    tela->MenuItem3Click();
    EXPECT_TRUE(tela->lblOutrasEntidades->isVisibleTo(tela.get()));

    // Group 10 includes entity 2, so contract 0002/24 is in the list itself and there is nothing
    // left for the line to report.
    auto grupo = abre({true, QString(), QStringLiteral("10")});
    ASSERT_TRUE(grupo->FormShow());
    EXPECT_FALSE(grupo->lblOutrasEntidades->isVisibleTo(grupo.get()));
    EXPECT_EQ(grupo->DBGrid1->model()->rowCount(), 1);
}

// FormShow returns false after showing the message, which is how a caller learns that the screen
// has nothing to work on.
TEST_F(SelecaoLicitScreen, GroupWithoutEntitiesIsRefused)
{
    auto tela = abre({true, QString(), QStringLiteral("11")});
    EXPECT_FALSE(tela->FormShow());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!")});
}

TEST_F(SelecaoLicitScreen, NumbersCompleteAndKeysMoveOnWhenAFieldIsLeft)
{
    auto tela = abre({false, QStringLiteral("1"), QString()});
    ASSERT_TRUE(tela->FormShow());
    tela->show();
    // hasFocus is true only in the active window, so the test shows the screen and waits for
    // activation before it sends keys.
    QApplication::setActiveWindow(tela.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));

    tela->edtlicitacao->setFocus();
    QTest::keyClicks(tela->edtlicitacao, QStringLiteral("12"));
    // Return moves the focus to edAno, and leaving the field completes the number: "12" is padded
    // to six digits and gets the year, giving 000012/24.
    QTest::keyClick(tela->edtlicitacao, Qt::Key_Return);
    EXPECT_EQ(tela->edtlicitacao->text(), QStringLiteral("000012/24"));
    EXPECT_TRUE(tela->edAno->hasFocus());
    QTest::keyClick(tela->edAno, Qt::Key_Up);
    EXPECT_TRUE(tela->edtlicitacao->hasFocus());
    QTest::keyClick(tela->edtlicitacao, Qt::Key_Down);
    EXPECT_TRUE(tela->edAno->hasFocus());
    QTest::keyClick(tela->edAno, Qt::Key_Down);
    EXPECT_TRUE(tela->cboModalidade->hasFocus());
    // Return is the key tried here, as Up and Down in a Qt combo box normally change the
    // selection.
    QTest::keyClick(tela->cboModalidade, Qt::Key_Return);
    EXPECT_TRUE(tela->edModalidade->hasFocus());

    // The contract page has to be the current one, since a field on a hidden tab page can't take
    // the focus.
    tela->PgSeleciona->setCurrentWidget(tela->TabContrato);
    tela->edContrato->setFocus();
    QTest::keyClicks(tela->edContrato, QStringLiteral("7"));
    // Contract numbers are padded to four digits, not six: "7" becomes 0007/24.
    QTest::keyClick(tela->edContrato, Qt::Key_Return);
    EXPECT_EQ(tela->edContrato->text(), QStringLiteral("0007/24"));

    // A year without a number is refused gently.
    tela->MaskEdit4->setFocus();
    QTest::keyClicks(tela->MaskEdit4, QStringLiteral("/"));
    QTest::keyClicks(tela->MaskEdit4, QStringLiteral("23"));
    // Moving the focus away triggers the check on "/23", which has no digits before the bar. The
    // list holds exactly one message, so the earlier moves raised none.
    tela->edContrato->setFocus();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Informe o número do processo licitatório antes da barra.")});
}
