/*
 * Drives the registration dialog through its own widgets against a test database, then compares
 * what the controls show with what VOLDA_CADASTRO holds. The fixture refills the register tables,
 * builds the data module and then the form on top of it, and replaces the two search windows with
 * lambdas that answer at once. Message boxes are recorded instead of shown, so a test reads their
 * caption and text afterwards. Stored rows are counted through a separate read-only transaction,
 * not through the form's own data.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "controls/forms/BlankControlsFilter.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/ShellDbFixture.h"
#include "shell/forms/TFrmCadastro.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class TFrmCadastroTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        // Row counts cover the whole table and the grid is expected to hold a single row, so
        // leftovers of an earlier test would break both.
        for (const char* t : {"VOLDA_CADASTRO", "CADCLI", "TABEMPRESA", "DESFOR"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        // Code 1 is what the entity search lambda answers. The accountant's name and CRC stand in
        // this row and not in DESFOR, which lets a test tell the two sources apart.
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO, CRC_CONT, NOME_CONT)"
                  " values (1, 'PREFEITURA', 1, 'RS-123', 'JOAO CONTADOR')");
        // One person for each search button. The single argument fills all the markers, so i = 3
        // gives code 3, 'PESSOA 3', 'CARGO 3' and '555-0003'.
        for (int i = 1; i <= 7; ++i)
            db().exec(QStringLiteral("insert into DESFOR (CODIF, NOME, CARGO, TELEF) values (%1, 'PESSOA %1',"
                                     " 'CARGO %1', '555-000%1')")
                          .arg(i));
        // The form is constructed with *dm, so the module has to exist first.
        dm = std::make_unique<Tdm>(contexto(), dialogs, credenciais());
        form = std::make_unique<TFrmCadastro>(
            *dm, dialogs,
            [this](QWidget*) {
                // Counted so that a test can tell the search was opened and the code did not just
                // happen to be 1.
                ++pesquisasEmpresa;
                return std::optional<int>(1);
            },
            [this](QWidget*) { return std::optional<int>(++proximaPessoa); });
        form->show();
    }
    void TearDown() override
    {
        // Reverse of the building order: the form works on *dm and has to go before it.
        form.reset();
        dm.reset();
    }

    // The name must be the objectName of a button inside the form. No match gives null, and the
    // callers use the result unchecked.
    QPushButton* botao(const char* nome) const { return form->findChild<QPushButton*>(QLatin1String(nome)); }
    static int linhasNoBanco()
    {
        // Reads the table itself, so a row that only exists in the form's controls is not taken
        // for a stored one. A count returns one row even for an empty table, hence the unchecked
        // next().
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "select count(*) from VOLDA_CADASTRO");
        st.open();
        st.next();
        return int(st.int64(0));
    }
    // Inserts a complete row through the dialog's controls and searches.
    void preencheLinha(int sequencia)
    {
        // The row is left in editing and unconfirmed, so the caller decides between BtnOk and
        // BtnCancel. The form must be browsing on entry, because btnInserir is disabled during an
        // edit.
        QTest::mouseClick(botao("btnInserir"), Qt::LeftButton);
        form->edSequencia()->setText(QString::number(sequencia));
        form->PesquisaEntidade();
        // Button i receives person i + 1, for example btnPesq(2) gets person 3. Without the reset,
        // a second call in the same test would start at person 8, which DESFOR does not have.
        proximaPessoa = 0;
        for (int i = 0; i < kPessoasCadastro; ++i)
            QTest::mouseClick(form->btnPesq(i), Qt::LeftButton);
    }

    // Declared before dm and form, which both receive it, so it is destroyed after them.
    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TFrmCadastro> form;
    int pesquisasEmpresa = 0;
    int proximaPessoa = 0;
};

} // namespace

// Goes from browsing to inserting and back. BtnOk and BtnCancel are enabled in both states, while
// the insert, change, delete and leave buttons go off during the edit.
TEST_F(TFrmCadastroTest, BrowseAndEditStatesOfTheControls)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("   Cadastro de Arquivos Suplementares"));
    EXPECT_FALSE(form->edSequencia()->isEnabled());
    EXPECT_FALSE(form->mmObs()->isEnabled());
    for (const char* b : {"btnInserir", "btnAlterar", "btnExcluir", "BtnOk", "BtnCancel", "btnSair"})
        EXPECT_TRUE(botao(b)->isEnabled()) << b;
    EXPECT_FALSE(form->btnPesq(0)->isEnabled());

    QTest::mouseClick(botao("btnInserir"), Qt::LeftButton);
    EXPECT_TRUE(form->edSequencia()->isEnabled());
    // Names come from the searches and cannot be typed, even while the row is being edited.
    EXPECT_TRUE(form->edNomePessoa(0)->isReadOnly());
    for (const char* b : {"BtnOk", "BtnCancel", "btnEntidade"})
        EXPECT_TRUE(botao(b)->isEnabled()) << b;
    for (const char* b : {"btnInserir", "btnAlterar", "btnExcluir", "btnSair"})
        EXPECT_FALSE(botao(b)->isEnabled()) << b;
    for (int i = 0; i < kPessoasCadastro; ++i)
        EXPECT_TRUE(form->btnPesq(i)->isEnabled()) << i;

    // Esc is "Sair (Esc)", off while editing.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    // Cancelling returns the form to browsing, and the same key that was ignored a moment ago now
    // closes it.
    QTest::mouseClick(botao("BtnCancel"), Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TFrmCadastroTest, RowInsertedThroughTheSearchesIsStoredAndListed)
{
    preencheLinha(3);
    EXPECT_EQ(form->edNomeEmpresa()->text(), "PREFEITURA");
    EXPECT_EQ(form->edNomePessoa(2)->text(), "PESSOA 3");
    // The accountant's look-up is offered: a new row needs its code.
    EXPECT_FALSE(form->btnPesq(5)->isHidden());
    form->edObs30()->setText("OBS CURTA");
    // 1100 characters are more than the row keeps: the last check finds 1024, so 76 are dropped,
    // and no message box reports it.
    form->mmObs()->setPlainText(QString(1100, QLatin1Char('x')));
    QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(linhasNoBanco(), 1);
    EXPECT_TRUE(botao("btnInserir")->isEnabled());
    ASSERT_EQ(form->grade()->rowCount(), 1);
    EXPECT_EQ(form->grade()->item(0, 0)->text(), "3");
    EXPECT_EQ(form->grade()->item(0, 2)->text(), "PREFEITURA");
    EXPECT_EQ(form->grade()->item(0, 3)->text(), "PESSOA 1");
    // The phone listed is that of person 3, whose number SetUp built as 555-000 followed by the
    // code.
    EXPECT_EQ(form->grade()->item(0, 8)->text(), "555-0003");
    EXPECT_EQ(form->dados().Linha(0).OBS.size(), 1024);
}

// A note pasted from a web page or a PDF, with an emoji, a Chinese letter
// and an accent apart from its letter: the memo shows and the row stores
// the accented letter and blanks for the rest, line breaks kept.
TEST_F(TFrmCadastroTest, ObservationTakesWhatTheDatabaseCannotHoldAsBlanks)
{
    controls::BlankControlsFilter::install(*qApp);
    // Dropped before the new one is built, since a plain assignment would construct the second
    // form while the first was still alive on the same dm.
    form.reset();
    form = std::make_unique<TFrmCadastro>(
        *dm, dialogs, [](QWidget*) { return std::optional<int>(1); },
        [this](QWidget*) { return std::optional<int>(++proximaPessoa); });
    form->show();
    preencheLinha(4);
    // The emoji is two UTF-16 units but becomes one blank, which with its neighbours makes three.
    // E plus the combining accent joins into one letter. The carriage return and line feed become
    // one line break, and so does U+2028, leaving the Chinese letter as a line with a single
    // blank.
    QApplication::clipboard()->setText(QStringLiteral(u"NOTA \U0001F600 JOSE\u0301\r\n\u4E2D\u2028FIM"));
    form->mmObs()->setFocus();
    // The text has to arrive by the paste key and the clipboard, because setPlainText would bypass
    // the memo's paste handling.
    QTest::keySequence(form->mmObs(), QKeySequence::Paste);
    const QString limpo = QStringLiteral(u"NOTA   JOS\u00C9\n \nFIM");
    EXPECT_EQ(form->mmObs()->toPlainText(), limpo);
    QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);

    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('|').toStdString();
    db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, "select OBS from VOLDA_CADASTRO");
    st.open();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), limpo);
}

// No person at all is chosen, yet a single box appears: the check stops at the first one missing.
// The form stays in editing so the user can complete the row.
TEST_F(TFrmCadastroTest, MissingPersonIsRefusedInAWarningBox)
{
    QTest::mouseClick(botao("btnInserir"), Qt::LeftButton);
    form->edSequencia()->setText("1");
    form->PesquisaEntidade();
    QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Informações do atual Titular Responsável pelo ente jurisdicionado deve ser informado!"));
    EXPECT_TRUE(form->edSequencia()->isEnabled());
    EXPECT_EQ(linhasNoBanco(), 0);
}

TEST_F(TFrmCadastroTest, UnknownEntityCodeIsClearedAndTheSearchOpens)
{
    QTest::mouseClick(botao("btnInserir"), Qt::LeftButton);
    // 77 is not in TABEMPRESA, so leaving the field opens the search, whose answer replaces the
    // typed code.
    form->edEmpresa()->setText("77");
    form->SaiEntidade();
    EXPECT_EQ(pesquisasEmpresa, 1);
    EXPECT_EQ(form->edEmpresa()->text(), "1");   // what the search answered

    form->edEmpresa()->setText("1");
    form->SaiEntidade();
    EXPECT_EQ(form->edCrc()->text(), "RS-123");
    // Position 5 is the accountant, filled here from NOME_CONT of the entity's row; a name from
    // DESFOR would read 'PESSOA n'.
    EXPECT_EQ(form->edNomePessoa(5)->text(), "JOAO CONTADOR");
}

// The entity code takes only digits, and a row keeps only codes of their
// registers: an entity or a person that is gone by the time of
// "&Confirmar" is refused by name and nothing is stored.
TEST_F(TFrmCadastroTest, CodesNotInTheirRegistersAreRefused)
{
    QTest::mouseClick(botao("btnInserir"), Qt::LeftButton);
    form->edEmpresa()->setFocus();
    QTest::keyClicks(form->edEmpresa(), "a1b");
    EXPECT_EQ(form->edEmpresa()->text(), "1");
    QTest::mouseClick(botao("BtnCancel"), Qt::LeftButton);

    struct Caso {
        const char* remove;     // the register row gone before the confirm
        // Puts the register back for the next round. Person 7 returns without CARGO and TELEF,
        // which no later step needs.
        const char* recoloca;
        const char* mensagem;
    } casos[] = {
        {"delete from TABEMPRESA where EMPRESA = 1",
         "insert into TABEMPRESA (EMPRESA, NOME, TIPO, CRC_CONT, NOME_CONT)"
         " values (1, 'PREFEITURA', 1, 'RS-123', 'JOAO CONTADOR')",
         "Entidade Contábil 1 não encontrada!"},
        {"delete from DESFOR where CODIF = 7",
         "insert into DESFOR (CODIF, NOME) values (7, 'PESSOA 7')",
         "Pessoa 7 não encontrada (Responsável pelo Controle Interno): escolha-a pela pesquisa."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        preencheLinha(1);
        // Removed only after the row is filled, so the searches still succeed and the confirm
        // alone meets the missing code.
        db().exec(c.remove);
        dialogs.clear();
        QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);
        // A failure here leaves the test before the register row is put back; SetUp refills both
        // tables for the next test.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(form->edSequencia()->isEnabled());
        EXPECT_EQ(linhasNoBanco(), 0);
        // Without this the form would stay in editing, btnInserir would be disabled and the next
        // preencheLinha could not start a new row.
        QTest::mouseClick(botao("BtnCancel"), Qt::LeftButton);
        db().exec(c.recoloca);
    }
}

TEST_F(TFrmCadastroTest, ClosingMidEditRollsBackAFailedConfirm)
{
    preencheLinha(1);
    QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);
    ASSERT_EQ(linhasNoBanco(), 1);

    QTest::mouseClick(botao("btnAlterar"), Qt::LeftButton);
    form->edObs30()->setText("NOVA");
    // Changes the stored row behind the form while it is being edited, which makes the confirm
    // fail. The transaction then stays active and the fields stay enabled.
    db().exec("update VOLDA_CADASTRO set OBS = 'mudou'");
    QTest::mouseClick(botao("BtnOk"), Qt::LeftButton);
    EXPECT_TRUE(dm->TransacaoDBAtiva());
    EXPECT_TRUE(form->edObs30()->isEnabled());

    // Closing in the middle of the edit has to end both the transaction and the editing state, or
    // the data module would be left with an open transaction after the dialog is gone.
    form->reject();
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_FALSE(form->dados().EmEdicao());
}
