// The LicitaCon export screen on a fixture database: what it shows, the
// scope refusals, a run with errors (grid, splitter, print), the locked
// commands during a run and the settings it keeps; what both generation
// screens do alike while a run goes on and when a code is left.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/forms/TEvDateEdit.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/forms/TfrmGeraArquivoTXTLicitaCon.h"
#include "licitacon/screen/ConfiguracaoLicitacon.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/KolvIni.h"
#include "shell/config/VoldaParam.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

namespace {

// Adds to LicitaconRun a program folder, a user folder and a Tdm, so that the screen reads
// settings made for the test. A test writes ini values and sets the handlers first and calls
// abre() after, because the screen takes both as it opens.
class ExportScreen : public LicitaconRun {
public:
    void SetUp() override
    {
        LicitaconRun::SetUp();
        db().writeKolvIni(programa.path());
        // Starts out empty, not as a copy of the system's environment, so the user's settings
        // resolve to the temporary folder and not to the profile of whoever runs the tests.
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), usuario.path());
        config = shell::ConfigContext::forFolder(programa.path() + u'/', env);
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        dm = std::make_unique<shell::Tdm>(config, dialogs, c);
        // The parameter row the screen's settings() come from;
        // ShowsTheStoredChoicesAndTheParameters expects licAno 2023 because of it.
        db().exec("insert into VOLDA_PARAM (TIPO, LICANO, CONTRATO_PAD) values ('C', '2023', 'C')");
    }
    void TearDown() override
    {
        // The screen was built on *dm, so it has to go before the Tdm does.
        tela.reset();
        dm.reset();
    }

    // Builds and shows a new screen from the handlers as they stand at the call; setting one later
    // does not reach the open screen. A second call destroys the screen of the first, so a
    // reference kept from the earlier call must not be used again.
    TfrmGeraArquivoTXTLicitaCon& abre()
    {
        // The values are positional and must follow the order of the struct's fields; the handlers
        // start out empty and those a test can supply are then set by name.
        TfrmGeraArquivoTXTLicitaCon::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}};
        d.pastaLogErros = out.path();
        d.abreSelecaoLicit = abreSelecao;
        d.pesquisaEntidade = pesquisaEntidade;
        d.pesquisaGrupo = pesquisaGrupo;
        // Keeps the texts of the generated report in impresso in place of printing, so a test can
        // look for its lines. An empty impresso means that nothing was printed.
        d.imprime = [this](report::Report& r) { impresso = r.generate().allTexts(); };
        tela = std::make_unique<TfrmGeraArquivoTXTLicitaCon>(std::move(d));
        // A fixed size gives the splitter and the error grid a real height; the tests on the
        // divider's position and on the grid's visible area measure against it.
        tela->resize(1000, 700);
        tela->show();
        // Drops whatever was shown while opening, so that a test's exact list of dialogs holds
        // only what its own steps brought up.
        dialogs.clear();
        return *tela;
    }
    QString iniUsuario() const { return shell::ArquivoVoldaParamUsuario(config); }

    // Left empty, this keeps btnLiberar disabled: the first test expects the button off without
    // it, and the unlock test expects it on after setting it.
    TfrmGeraArquivoTXTLicitaCon::Dependencias::AbreSelecao abreSelecao;
    TfrmGeraArquivoTXTLicitaCon::Pesquisa pesquisaEntidade, pesquisaGrupo;
    // Declared before dm and tela, hence destroyed after them: the folders are still on disk while
    // the screen and the Tdm go away.
    QTemporaryDir programa, usuario;
    shell::ConfigContext config;
    std::unique_ptr<shell::Tdm> dm;
    std::unique_ptr<TfrmGeraArquivoTXTLicitaCon> tela;
    QStringList impresso;
};

} // namespace

TEST_F(ExportScreen, ShowsTheStoredChoicesAndTheParameters)
{
    // Written before abre(), since the screen picks the stored choices up on opening. "GRUPO DE
    // ENTIDADE" selects index 1 of the combo box, which shows the group panel and hides the entity
    // one.
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "GERALICITACONPOR", "GRUPO DE ENTIDADE");
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "CAMINHOLC", out.path());
    auto& t = abre();
    // The title's year is not LICANO: the title says 2024 while the parameter row, checked below
    // as licAno, says 2023.
    EXPECT_EQ(t.pTitulo->text(), QStringLiteral("L I C I T A C O N .::: 2024 :::. "));
    EXPECT_EQ(t.cbGeraLicitaconPor->currentIndex(), 1);
    EXPECT_TRUE(t.PAINELGRUPO->isVisible());
    EXPECT_FALSE(t.PAINELEMPRESA->isVisible());
    EXPECT_EQ(t.edCaminho->text(), out.path());
    EXPECT_EQ(t.editfim->DateText(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(t.settings().licAno, 2023);
    EXPECT_EQ(t.settings().campoNrContrato, QStringLiteral("SUBSTRING(a.CODIGO FROM 1 FOR 4)"));
    // The position is a percentage, and 100 means the error grid is closed, as it is before a run.
    EXPECT_EQ(t.posicaoDivisor(), 100);
    EXPECT_FALSE(t.btnLiberar->isEnabled());
}

TEST_F(ExportScreen, RefusesAnUnknownScope)
{
    auto& t = abre();
    // setText moves no focus, so the check made on leaving the field does not run and clear the
    // code; 77 reaches the check of the generation itself.
    t.edEmpresa->setText("77");
    t.btnGeraArqClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Entidade Contábil 77 não encontrada!"});
    dialogs.clear();
    t.cbGeraLicitaconPor->setCurrentIndex(1);
    EXPECT_TRUE(t.PAINELGRUPO->isVisibleTo(&t));
    t.edgrupo->setText("");
    t.btnGeraArqClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Informe o Grupo de Entidade Contábil!"});
    // The list gets its rows as a run goes through its files, so an empty one shows that both
    // refusals came before the first file.
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
}

TEST_F(ExportScreen, FailedCheckShowsTheErrorsTab)
{
    auto& t = abre();
    t.edEmpresa->setText("1");
    // A subfolder that is never created, so the check made before the run fails and no file is
    // listed.
    t.edCaminho->setText(out.path() + "/nao-existe");
    t.btnGeraArqClick();
    EXPECT_EQ(t.RzPageControl1->currentWidget(), t.tsErro);
    EXPECT_TRUE(t.mErro->toPlainText().contains("não encontrado ou inacessível!"));
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);

    // The folder mended, a clean run leaves no empty "Erros" tab behind.
    t.edCaminho->setText(out.path());
    // The field opens on today's date; a fixed end date gives the same run on whatever day the
    // test is executed.
    t.editfim->setDateText("31/12/2024");
    t.btnGeraArqClick();
    EXPECT_GT(t.lstStatus->topLevelItemCount(), 0);
    EXPECT_TRUE(t.mErro->toPlainText().isEmpty());
    EXPECT_FALSE(t.RzPageControl1->isTabVisible(t.RzPageControl1->indexOf(t.tsErro)));
}

// The program's folder, which holds Kolv.ini, is refused on the errors tab
// and keeps nothing of a run.
TEST_F(ExportScreen, ProgramsFolderIsRefusedSayingItHoldsKolvIni)
{
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(programa.path());
    // Hidden entries are included so that a lock or a temporary file left behind by the refused
    // run would also make the two listings differ.
    const QStringList before = QDir(programa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    t.btnGeraArqClick();
    EXPECT_EQ(t.RzPageControl1->currentWidget(), t.tsErro);
    EXPECT_TRUE(t.mErro->toPlainText().contains(
        QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém o arquivo de configuração "
                       "Kolv.ini (%2). Escolha outra pasta.")
            .arg(programa.path(), shell::ArquivoKolvPrograma(config))))
        << t.mErro->toPlainText().toStdString();
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
    EXPECT_EQ(QDir(programa.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(ExportScreen, RunWithErrorsFillsGridMovesSplitterAndPrints)
{
    // The empty NUMPRO is the one fault in the data: it gives the single LIC01 row in the grid and
    // the message later looked for in the memo and in the printed report.
    addProcurement(1, {{"NUMPRO", ""}});
    addEvent(1);
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "PNLERRO", "40");
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(out.path());
    t.editfim->setDateText("31/12/2024");
    bool lockedDuringRun = false;
    QTimer espia;
    // btnGeraArqClick() returns only when the run is over, so the lock can be seen only from
    // inside it. The zero-interval timer fires whenever the run lets events through; with at least
    // one file listed, it records once that the commands are locked and "Cancelar" is enabled.
    // Were no events handled during the run, the flag would stay false and the test fail.
    QObject::connect(&espia, &QTimer::timeout, &t, [&] {
        if (t.lstStatus->topLevelItemCount() > 0 && !lockedDuringRun)
            lockedDuringRun = !t.btnGeraArq->isEnabled() && !t.edEmpresa->isEnabled() && t.BitParar->isEnabled();
    });
    espia.start(0);
    t.btnGeraArqClick();
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_TRUE(t.btnGeraArq->isEnabled());
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 22);
    EXPECT_EQ(t.lstStatus->topLevelItem(4)->text(1), "2");
    ASSERT_EQ(t.DBGridLog->rowCount(), 1);
    EXPECT_EQ(t.DBGridLog->item(0, 1)->text(), "LIC01");
    // The stored 40 takes effect now that there are errors to show. The tolerance allows for a
    // percentage being turned into whole pixels and back.
    EXPECT_NEAR(t.posicaoDivisor(), 40, 2);
    EXPECT_TRUE(t.btnVisualizar->isVisibleTo(&t));
    EXPECT_EQ(dialogs.texts(), QStringList{"Arquivos Gerados Com Erro, confira os erros na lista de erros abaixo dos arquivos (\"Imprimir Erros\" os imprime)!"});
    EXPECT_TRUE(t.mErro->toPlainText().contains("Erro: Número da Licitação não informado."));

    t.btnVisualizarClick();
    EXPECT_TRUE(impresso.contains(QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("Erro: Número da Licitação não informado.")));
    EXPECT_TRUE(impresso.contains("MUNICIPIO DE EXEMPLO"));

    // Closing keeps the choices for the next time.
    t.setPosicaoDivisor(55);
    t.close();
    EXPECT_NEAR(ini::IniFile::readValue(iniUsuario(), "VOLDA", "PNLERRO").toInt(), 55, 2);
    // No choice was stored before opening, so the combo box stayed on the entity, and closing
    // writes that default out as a value.
    EXPECT_EQ(ini::IniFile::readValue(iniUsuario(), "VOLDA", "GERALICITACONPOR"), "ENTIDADE");
    EXPECT_EQ(ini::IniFile::readValue(iniUsuario(), "VOLDA", "CAMINHOLC"), out.path());
}

TEST_F(ExportScreen, PrintWithoutErrorsSaysSo)
{
    auto& t = abre();
    t.btnVisualizarClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Nenhuma Erro foi Encontrada."});
    EXPECT_TRUE(impresso.isEmpty());
}

TEST(ExportScreenSettings, ErrorPanelPosition)
{
    // A stored position that would leave the error grid out of sight is no
    // position: the grid opens at 70.
    const struct {
        // Whole numbers from 0 to 90 are kept, both ends included: "90" stays 90, while "91" falls
        // back to 70. So do a negative number, an empty text and anything that is not a whole
        // number, such as "4,5".
        const char* stored;
        int position;
    } cases[] = {{"", 70}, {"99", 70}, {"100", 70}, {"91", 70}, {"90", 90}, {"45", 45},
                 {"0", 0}, {"-1", 70}, {"4,5", 70}, {"abc", 70}};
    for (const auto& c : cases)
        EXPECT_EQ(PosicaoPainelErro(QString::fromLatin1(c.stored)), c.position) << c.stored;
}

// A closed screen kept its grid closed (PNLERRO=100): the next run with
// errors shows them all the same; closing without errors keeps the position
// the user chose.
TEST_F(ExportScreen, ErrorGridShowsWheneverARunLoggedErrors)
{
    addProcurement(1, {{"NUMPRO", ""}});
    addEvent(1);
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "PNLERRO", "100");
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(out.path());
    t.editfim->setDateText("31/12/2024");
    t.btnGeraArqClick();
    ASSERT_EQ(t.DBGridLog->rowCount(), 1);
    // The stored 100 would hide the grid, so the run opens it at 70 instead.
    EXPECT_NEAR(t.posicaoDivisor(), 70, 2);
    // The divider's position alone does not prove that the grid can be seen; this measures the
    // height really left uncovered on the screen.
    EXPECT_GT(t.DBGridLog->visibleRegion().boundingRect().height(), 20);
    t.close();

    // Has to come after close(), which writes the first screen's own position to the same key and
    // would replace the 40.
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "PNLERRO", "40");
    auto& again = abre();
    EXPECT_EQ(again.posicaoDivisor(), 100);   // no run yet: the grid is closed
    again.close();
    // The divider stood at 100 on closing, yet the 40 remains: a screen whose grid never opened
    // does not store its closed position over the user's choice.
    EXPECT_EQ(ini::IniFile::readValue(iniUsuario(), "VOLDA", "PNLERRO"), "40");
}

// A cancelled run and a "Não" to the replace question leave the folder as it
// was: every row says so, even after an earlier run of the same screen
// published its set.
TEST_F(ExportScreen, StoppedRunsListEveryFileAsNotWritten)
{
    addProcurement(1);
    // The ENC event concludes procurement 1, so once the first run has sent it, later runs at this
    // end date leave it out. That is what brings up the replace question further down.
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    // Not concluded: every run sends it again.
    addProcurement(2);
    addEvent(2);
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(out.path());
    t.editfim->setDateText("31/12/2024");
    t.btnGeraArqClick();
    ASSERT_EQ(dialogs.texts(), QStringList{"Arquivos Gerados Com Sucesso!"});
    // A file that cannot be opened gives an empty array, which the assertion below turns into a
    // failure; otherwise the later comparisons would have nothing to compare with.
    const QByteArray published = [&] {
        QFile f(path("LICITACAO.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(published.isEmpty());

    // Checks the rows listed by the time the run stopped: state "Não gerado", the three columns
    // before it blank, and LICITACAO.txt byte for byte as first published. An ASSERT in here
    // leaves only the lambda, not the test.
    const auto expectNotWritten = [&](int rows) {
        ASSERT_EQ(t.lstStatus->topLevelItemCount(), rows);
        for (int r = 0; r < rows; ++r) {
            const QTreeWidgetItem* item = t.lstStatus->topLevelItem(r);
            SCOPED_TRACE(item->text(0).toStdString());
            EXPECT_EQ(item->text(4), QStringLiteral("Não gerado"));
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ(item->text(c), QString()) << c;
        }
        QFile f(path("LICITACAO.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), published);
    };

    // Cancelled after the third file.
    dialogs.clear();
    QTimer espia;
    QObject::connect(&espia, &QTimer::timeout, &t, [&] {
        // Rows appear one per file, so a count of 3 is the moment the third is listed. The request
        // is made from within the run, which then ends with 3 rows and not 22.
        if (t.lstStatus->topLevelItemCount() == 3)
            t.BitPararClick();
    });
    espia.start(0);
    t.btnGeraArqClick();
    // The next run also passes through 3 rows; with the timer still going it would be cancelled
    // before reaching the question.
    espia.stop();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Operação Cancelada pelo Usuário!"));
    expectNotWritten(3);

    // Procurement 1 was sent at this end date and is in no file of this
    // run: the user answers "Não" to replacing the set.
    dialogs.clear();
    // Queued ahead of the click, because the question is asked and answered inside
    // btnGeraArqClick().
    dialogs.answerNext(ui::Button::No);
    t.btnGeraArqClick();
    ASSERT_GE(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("Substituir os arquivos mesmo assim?")) << dialogs.texts()[0].toStdString();
    // All 22 rows are there because the question comes after the files have been gone through; the
    // "No" then turns every one of them to "Não gerado".
    expectNotWritten(22);
}

TEST_F(ExportScreen, UnlockButtonAsksForTheScopeThenChecksAndOpensTheSearch)
{
    std::vector<EscopoSelecao> abertos;
    // Stands in for the search window: it records the scope it was opened with and calls
    // antesDeMostrar, through which the screen runs its checks. Without that call the memo would
    // stay empty.
    abreSelecao = [&](QWidget*, const EscopoSelecao& e, const std::function<void()>& antesDeMostrar) {
        abertos.push_back(e);
        antesDeMostrar();
    };
    auto& t = abre();
    ASSERT_TRUE(t.btnLiberar->isEnabled());
    t.edEmpresa->clear();
    t.btnLiberarClick();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Informe a Entidade Contábil!"));
    t.cbGeraLicitaconPor->setCurrentIndex(1);
    // Spaces alone count as no group, so the same message appears as for an empty field.
    t.edgrupo->setText(QStringLiteral("  "));
    t.btnLiberarClick();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Informe o Grupo de Entidade Contábil!"));
    EXPECT_TRUE(abertos.empty());

    // With a scope the pre-run checks run and their failures reach the memo,
    // without the run.
    t.edgrupo->setText(QStringLiteral("10"));
    t.edCaminho->setText(out.path() + QStringLiteral("/nao-existe"));
    t.btnLiberarClick();
    // The search opens even though the folder check fails: the failure goes to the memo and does
    // not hold the window back.
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_TRUE(abertos[0].porGrupo);
    EXPECT_EQ(abertos[0].grupo, QStringLiteral("10"));
    EXPECT_TRUE(t.mErro->toPlainText().contains(QStringLiteral("não encontrado ou inacessível")));
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
}

// Both generation screens answer a run alike: while it goes on the screen
// stays open, "Gerar Arquivos" is locked and "Cancelar" asks the run to stop;
// once it ends the screen closes again.
TEST_F(ExportScreen, GenerationScreensStayOpenWhileARunGoesOn)
{
    auto& licitacon = abre();
    siapc::TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
    d.pastaLogErros = out.path();
    // Local to the test, so it is destroyed before TearDown releases the Tdm it was given.
    siapc::TfrmGeraArquivoTXT pad(std::move(d));
    pad.show();

    // The same object appears twice, as the widget to be closed and as the RunView that a run
    // talks to. That lets one loop put either screen in the running state with setRunning() and no
    // real run.
    struct Case {
        const char* nome;
        QWidget* tela;
        exportrun::RunView* vista;
        QPushButton* gerar;
        QPushButton* cancelar;
    };
    const Case cases[] = {
        {"SIAPC", &pad, &pad, pad.btnGeraArq, pad.btnParar},
        {"LicitaCon", &licitacon, &licitacon, licitacon.btnGeraArq, licitacon.BitParar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(c.tela->isVisible());
        c.vista->setRunning(true);
        EXPECT_FALSE(c.gerar->isEnabled());
        EXPECT_TRUE(c.cancelar->isEnabled());
        // Closing says why the screen stays and offers to cancel; "Não"
        // lets the run go on.
        dialogs.clear();
        dialogs.answerNext(ui::Button::No);
        // close() returns false when the screen refuses to close, and the "No" queued above
        // answers the offer to cancel.
        EXPECT_FALSE(c.tela->close());
        EXPECT_TRUE(c.tela->isVisible());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.texts().front().startsWith(QStringLiteral("Os arquivos estão sendo gerados")));

        // The "No" must leave no cancel request behind; only the click on "Cancelar" below makes
        // one. A disabled button would ignore that click.
        EXPECT_FALSE(c.vista->cancelRequested());
        c.cancelar->click();
        EXPECT_TRUE(c.vista->cancelRequested());
        c.vista->resetCancel();
        EXPECT_FALSE(c.vista->cancelRequested());

        c.vista->setRunning(false);
        EXPECT_TRUE(c.gerar->isEnabled());
        EXPECT_TRUE(c.tela->close());
        EXPECT_FALSE(c.tela->isVisible());
    }
}

// Leaving the entity or group code on either generation screen: a known code
// shows its name, an unknown one is cleared and opens the search, an entity
// without a type brings the suite's warning. Each screen keeps its own line
// break in that warning and its own place for the focus after a search.
TEST_F(ExportScreen, EntityAndGroupCodesAreCheckedWhenLeft)
{
    db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC) values (3, 'SEM TIPO', '11.111.111/0001-11')");
    QStringList buscas;
    // What the next search returns: a code and a name, or nothing when the user cancels. The
    // handlers hold it by reference, so each case sets it after the screens are built.
    std::optional<std::pair<QString, QString>> resposta;
    const auto busca = [&](const char* qual) -> TfrmGeraArquivoTXTLicitaCon::Pesquisa {
        // qual is captured by value because the parameter is gone by the time a search runs;
        // buscas and resposta stay shared with the test.
        return [&, qual](QWidget*) {
            buscas << QLatin1String(qual);
            return resposta;
        };
    };
    pesquisaEntidade = busca("entidade");
    pesquisaGrupo = busca("grupo");
    auto& licitacon = abre();
    siapc::TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
    d.pastaLogErros = out.path();
    d.encerraPrograma = [] {};
    d.pesquisaEntidade = busca("entidade");
    d.pesquisaGrupo = busca("grupo");
    siapc::TfrmGeraArquivoTXT pad(std::move(d));
    pad.resize(1000, 700);
    pad.show();

    struct Tela {
        const char* nome;
        QWidget* tela;
        QComboBox* por;
        QLineEdit* edEmpresa;
        QLabel* lblNome;
        QLineEdit* edgrupo;
        QLabel* LBLGRUPO;
        QString quebra;
    };
    const Tela telas[] = {
        {"SIAPC", &pad, pad.cbGeraPadPor, pad.edEmpresa, pad.lblNome, pad.edgrupo, pad.LBLGRUPO, "\n"},
        {"LicitaCon", &licitacon, licitacon.cbGeraLicitaconPor, licitacon.edEmpresa, licitacon.lblNome,
         licitacon.edgrupo, licitacon.LBLGRUPO, "\r"},
    };
    // NoCodigo means that the focus is back in the code field, Adiante that it is on any other
    // widget; which one is not checked.
    enum Foco { Adiante, NoCodigo };
    struct Caso {
        const char* nome;
        bool grupo;
        QString digitado;
        std::optional<std::pair<QString, QString>> escolha;
        QString codigo, rotulo;
        QStringList buscas;
        bool avisoTipo;
        // Indexed like telas, so the two orders must agree. After an unknown entity, {NoCodigo,
        // Adiante} means SIAPC returns to the field while LicitaCon moves on.
        Foco foco[2]; // SIAPC, LicitaCon
    };
    const QString prefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO");
    // Take "unknown entity, one chosen": 77 is typed, the entity search runs once and returns 2
    // and CAMARA, and these replace the code and the label. When the search is cancelled both end
    // up empty. A blank code is left as typed, brings no search and only clears the label.
    const Caso casos[] = {
        {"known entity", false, "1", {}, "1", prefeitura, {}, false, {Adiante, Adiante}},
        {"blank entity", false, "  ", {}, "  ", "", {}, false, {Adiante, Adiante}},
        {"unknown entity, search cancelled", false, "77", {}, "", "", {"entidade"}, false, {NoCodigo, Adiante}},
        {"unknown entity, one chosen", false, "77", std::make_pair("2", "CAMARA"), "2", "CAMARA", {"entidade"},
         false, {NoCodigo, Adiante}},
        {"entity without a type", false, "3", {}, "3", "SEM TIPO", {}, true, {Adiante, Adiante}},
        {"known group", true, "10", {}, "10", "CONSOLIDADO", {}, false, {Adiante, Adiante}},
        {"unknown group, search cancelled", true, "99", {}, "", "", {"grupo"}, false, {NoCodigo, Adiante}},
        {"unknown group, one chosen", true, "99", std::make_pair("11", "VAZIO"), "11", "VAZIO", {"grupo"}, false,
         {NoCodigo, NoCodigo}},
    };
    for (int i = 0; i < 2; ++i) {
        const Tela& t = telas[i];
        SCOPED_TRACE(t.nome);
        t.tela->activateWindow();
        // Focus moves between widgets only in an active window; without this wait the Tab key
        // might not trigger the check on leaving.
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.tela));
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // The case before may have ended with the focus in its code field. Moving it out first
            // makes that field's check run now, before the records are cleared, and not in the
            // middle of this case.
            t.por->setFocus();
            t.por->setCurrentIndex(c.grupo ? 1 : 0);
            QLineEdit* codigo = c.grupo ? t.edgrupo : t.edEmpresa;
            QLabel* rotulo = c.grupo ? t.LBLGRUPO : t.lblNome;
            // A leftover name that matches no expected label, so a check that failed to touch the
            // label would be noticed, also where the label should end up blank.
            rotulo->setText(QStringLiteral("ANTERIOR"));
            codigo->setFocus();
            codigo->setText(c.digitado);
            resposta = c.escolha;
            // Cleared after the focus changes above and just before the key, so that only what
            // leaving the field causes is counted.
            buscas.clear();
            dialogs.clear();

            // Leaves the field as a user does; the check, the search and the placing of the focus
            // are all done when the call returns.
            QTest::keyClick(codigo, Qt::Key_Tab);
            EXPECT_EQ(codigo->text(), c.codigo);
            EXPECT_EQ(rotulo->text(), c.rotulo);
            EXPECT_EQ(buscas, c.buscas);
            if (c.avisoTipo) {
                ASSERT_EQ(dialogs.shown().size(), 1u);
                EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Geração de Arquivos Texto Interrompido!!!"));
                EXPECT_EQ(dialogs.shown()[0].text,
                          "Tipo da Entidade Não Definido!" + t.quebra
                              + "Entre no módulo contas, no menu \"Cadastro Auxiliares\" - \"14-Entidades "
                                "Contábeis\" - \"TIPO DE ENTIDADE\"");
            } else {
                EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
            }
            // Asks the screen for its own focus widget, since each of the two windows remembers
            // one. The expected place differs by screen, hence the index i.
            if (c.foco[i] == NoCodigo)
                EXPECT_EQ(t.tela->focusWidget(), codigo);
            else
                EXPECT_NE(t.tela->focusWidget(), codigo);
        }
    }
}
