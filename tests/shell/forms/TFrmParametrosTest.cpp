/*
 * Exercises the parameters dialog on VOLDA_PARAM, where the row with TIPO 'C' holds the general
 * settings and rows with TIPO 'E' hold the choice of one entity. The fixture seeds one general row
 * and one entity, builds the data module and then the form, and records message boxes and help
 * requests. Tests change fields through the widgets, emitting by hand the signals that only a
 * user's action would send, then confirm and read the column back from the table. Refused saves
 * are checked for their message, the focus and the unchanged row.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/ShellDbFixture.h"
#include "shell/forms/TFrmParametros.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class TFrmParametrosTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        for (const char* t : {"VOLDA_PARAM", "CADCLI", "TABEMPRESA", "TABEMPGRUPO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        // Code 12 has no row in VOLDA_PARAM yet, so the entity starts without a contract choice.
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (12, 'PREFEITURA', 1)");
        // The mask and the year are valid here, so a refused save in a test comes from the value
        // that test typed.
        db().exec("insert into VOLDA_PARAM (SIAPC, CTA_DISP, CAD_RELAC_FICHA, RUBZEROS, LICANO, CONTRATO_PAD,"
                  " TIPO, MUNICIPIO, FORMA_IMPORTA_ARQAUX) values ('F', 'C', 'S', '000', '2024', 'C', 'C',"
                  " 'PORTO', 'A')");
        dm = std::make_unique<Tdm>(contexto(), dialogs, credenciais());
        form = std::make_unique<TFrmParametros>(*dm, dialogs, [this] { ++ajudas; });
        form->show();
    }
    void TearDown() override
    {
        // The form was constructed with *dm, so it goes first.
        form.reset();
        dm.reset();
    }

    // Both the type and the objectName have to match. Asking for the right name with the wrong
    // widget class gives null, which the callers do not check.
    template <class T>
    T* filho(const char* nome) const
    {
        return form->findChild<T*>(QLatin1String(nome));
    }
    // Both arguments are pasted into the SQL as they are, so they must be literals of the tests.
    // Only the first matching row is read, and the marker text keeps a missing row apart from an
    // empty column.
    static QString coluna(const char* coluna, const char* onde)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select %1 from VOLDA_PARAM where %2")
                                 .arg(QLatin1String(coluna), QLatin1String(onde)));
        st.open();
        return st.next() ? st.text(0) : QStringLiteral("<sem linha>");
    }

    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TFrmParametros> form;
    int ajudas = 0;
};

} // namespace

TEST_F(TFrmParametrosTest, OpensOnTheGeneralRow)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("PARÂMETROS"));
    // The consolidated entry comes first, followed by the one entity in TABEMPRESA.
    EXPECT_EQ(form->cbEmpresa()->count(), 2);
    EXPECT_EQ(form->cbEmpresa()->currentText(), "CONSOLIDADO: 0");
    EXPECT_TRUE(form->pnlConfiguracao()->isVisible());
    EXPECT_EQ(filho<QLineEdit>("edMunicipio")->text(), "PORTO");
    EXPECT_EQ(filho<QComboBox>("cbFormaImporta")->currentText(), "A");
    EXPECT_EQ(filho<QComboBox>("cbContratoPad")->currentText(), "C");
}

TEST_F(TFrmParametrosTest, TypedValuesAreConfirmedAndReported)
{
    QLineEdit* municipio = filho<QLineEdit>("edMunicipio");
    municipio->clear();
    QTest::keyClicks(municipio, "sao jose ");
    // Letters turn to capitals while typing, but the trailing blank stays until the save.
    EXPECT_EQ(municipio->text(), "SAO JOSE ");
    municipio->setText(QStringLiteral(" SÃO JOSÉ "));
    // setText does not emit textEdited, so the signal is sent by hand for the form to take the
    // change as a user's.
    emit municipio->textEdited(municipio->text());
    QTest::mouseClick(filho<QPushButton>("btnConfirmar"), Qt::LeftButton);

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Configuração salva com sucesso."));
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Information);
    // The save trims the ends and drops the accents, and the field then shows the stored form: '
    // SÃO JOSÉ ' becomes 'SAO JOSE' in both places.
    EXPECT_EQ(coluna("MUNICIPIO", "TIPO = 'C'"), "SAO JOSE");
    EXPECT_EQ(municipio->text(), "SAO JOSE");
    EXPECT_TRUE(form->isVisible());

    // Nothing changed since: the second press has no row being edited.
    QTest::mouseClick(filho<QPushButton>("btnConfirmar"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].type, ui::DialogType::Error);
}

// Picking an entity hides the general panel and leaves only the contract choice. Confirming
// creates that entity's own row and does not touch the general one.
TEST_F(TFrmParametrosTest, EntityEntryShowsOnlyTheContractChoice)
{
    form->EscolhaAlterada(1);
    EXPECT_EQ(form->cbEmpresa()->currentText(), "EMPRESA:     12 - PREFEITURA");
    EXPECT_FALSE(form->pnlConfiguracao()->isVisible());
    // Nothing is selected because entity 12 has no stored row; the general row's 'C' is not
    // offered in its place.
    EXPECT_EQ(filho<QComboBox>("cbContratoPad")->currentIndex(), -1);

    QComboBox* contrato = filho<QComboBox>("cbContratoPad");
    contrato->setCurrentIndex(contrato->findText("N"));
    // activated is sent only when a user picks an entry, so setCurrentIndex alone would not reach
    // a handler connected to it.
    emit contrato->activated(contrato->currentIndex());
    form->Confirmar();
    EXPECT_EQ(coluna("CONTRATO_PAD", "TIPO = 'E' and EMPRESA = 12"), "N");
    EXPECT_EQ(coluna("CONTRATO_PAD", "TIPO = 'C'"), "C");

    form->EscolhaAlterada(0);
    EXPECT_TRUE(form->pnlConfiguracao()->isVisible());
}

// Switching entries first saves the pending edit. When that save is refused, the switch is undone
// and the typed text stays for correction.
TEST_F(TFrmParametrosTest, RefusedSaveKeepsTheChoiceWhereItWas)
{
    QLineEdit* licano = filho<QLineEdit>("edLicano");
    licano->clear();
    // Letters are not taken: the year has digits only.
    QTest::keyClicks(licano, "2a0-");
    EXPECT_EQ(licano->text(), "20");
    // The list is really moved to entry 1 first, so finding it at 0 later proves that the form put
    // it back.
    form->cbEmpresa()->setCurrentIndex(1);
    form->EscolhaAlterada(1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Informe o ano com 4 dígitos."));
    EXPECT_EQ(form->cbEmpresa()->currentIndex(), 0);
    EXPECT_TRUE(form->pnlConfiguracao()->isVisible());
    EXPECT_EQ(licano->text(), "20");
}

// Each field takes values of its kind: the lists only their entries, the
// year and the mask only digits and zeros; a refused save names the fault
// and puts the cursor on its field.
TEST_F(TFrmParametrosTest, FieldsTakeOnlyValuesOfTheirKind)
{
    for (const char* nome : {"cbCtaDisp", "cbCadRelacFicha", "cbFormaImporta", "cbContratoPad"})
        EXPECT_FALSE(filho<QComboBox>(nome)->isEditable()) << nome;
    QLineEdit* mascara = filho<QLineEdit>("edRubZeros");
    mascara->clear();
    // Only the two zeros pass: the letter, the digit 1 and the blank are all dropped, since the
    // mask takes nothing but zeros.
    QTest::keyClicks(mascara, "0a1 0");
    EXPECT_EQ(mascara->text(), "00");

    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"edRubZeros", "0x0", "A máscara da rubrica da despesa deve ter somente zeros, por exemplo 000."},
        {"edLicano", "24", "Informe o ano com 4 dígitos."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QLineEdit* e = filho<QLineEdit>(c.campo);
        e->setText(QString::fromUtf8(c.texto));   // as pasted past the field's own check
        emit e->textEdited(e->text());
        dialogs.clear();
        // Focus is moved away from the field beforehand; otherwise the later focus check would
        // pass even if the form did nothing.
        filho<QPushButton>("btnConfirmar")->setFocus();
        form->Confirmar();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(form->focusWidget(), e);
        // An empty field is accepted. Left at '0x0', the mask would be refused again in the second
        // round and hide the message about the year.
        e->setText(QStringLiteral(""));
        emit e->textEdited(e->text());
    }
    // Neither refused save reached the table, which still holds the mask from SetUp.
    EXPECT_EQ(coluna("RUBZEROS", "TIPO = 'C'"), "000");
}

TEST_F(TFrmParametrosTest, HelpButtonAndFolderButtons)
{
    QTest::mouseClick(filho<QPushButton>("btnAjuda"), Qt::LeftButton);
    EXPECT_EQ(ajudas, 1);

    // After a save the row is browsing; choosing a folder edits it again.
    form->Confirmar();
    // Stands in for the folder window, which would otherwise wait for a user.
    form->setEscolhePasta([](QWidget*) { return QStringLiteral("/dados/Pad"); });
    form->PastaPad();
    form->setEscolhePasta([](QWidget*) { return QString(); });   // the picker was cancelled
    form->PastaMgs();
    // The form stores the folder with the platform's separators and one at the end, so
    // '/dados/Pad' is kept as '/dados/Pad/' on Linux.
    const QString esperado = QDir::toNativeSeparators("/dados/Pad") + QDir::separator();
    EXPECT_EQ(filho<QLineEdit>("edPathPad")->text(), esperado);
    // An empty answer from the picker leaves the field as it was instead of storing a lone
    // separator.
    EXPECT_EQ(filho<QLineEdit>("edPathMgs")->text(), "");
    form->Confirmar();
    // The last box is the one that counts, because the earlier Confirmar may have shown its own.
    EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Information);
    EXPECT_EQ(coluna("PATH_ARQUIVO_EXEC_UG", "TIPO = 'C'"), esperado);
}

TEST_F(TFrmParametrosTest, CancelDiscardsAndCloses)
{
    QLineEdit* municipio = filho<QLineEdit>("edMunicipio");
    // Typing puts the row in editing, so the cancel has something to discard.
    QTest::keyClicks(municipio, "X");
    QTest::mouseClick(filho<QPushButton>("btnCancelar"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(coluna("MUNICIPIO", "TIPO = 'C'"), "PORTO");
    // The dialog must not close with its transaction still open.
    EXPECT_FALSE(dm->TransacaoDBAtiva());
}
