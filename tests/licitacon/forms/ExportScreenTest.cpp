// The LicitaCon export screen on a fixture database: what it shows, the
// scope refusals, a run with errors (grid, splitter, print), the locked
// commands during a run and the settings it keeps; what both generation
// screens do alike while a run goes on.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "controls/forms/TEvDateEdit.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/forms/TfrmGeraArquivoTXTLicitaCon.h"
#include "licitacon/screen/ConfiguracaoLicitacon.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/VoldaParam.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

namespace {

class ExportScreen : public LicitaconRun {
public:
    void SetUp() override
    {
        LicitaconRun::SetUp();
        db().writeKolvIni(programa.path());
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), usuario.path());
        config = shell::ConfigContext::forFolder(programa.path() + u'/', env);
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        dm = std::make_unique<shell::Tdm>(config, dialogs, c);
        db().exec("insert into VOLDA_PARAM (TIPO, LICANO, CONTRATO_PAD) values ('C', '2023', 'C')");
    }
    void TearDown() override
    {
        tela.reset();
        dm.reset();
    }

    TfrmGeraArquivoTXTLicitaCon& abre()
    {
        TfrmGeraArquivoTXTLicitaCon::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}};
        d.pastaLogErros = out.path();
        d.abreSelecaoLicit = abreSelecao;
        d.imprime = [this](report::Report& r) { impresso = r.generate().allTexts(); };
        tela = std::make_unique<TfrmGeraArquivoTXTLicitaCon>(std::move(d));
        tela->resize(1000, 700);
        tela->show();
        dialogs.clear();
        return *tela;
    }
    QString iniUsuario() const { return shell::ArquivoVoldaParamUsuario(config); }

    TfrmGeraArquivoTXTLicitaCon::Dependencias::AbreSelecao abreSelecao;
    QTemporaryDir programa, usuario;
    shell::ConfigContext config;
    std::unique_ptr<shell::Tdm> dm;
    std::unique_ptr<TfrmGeraArquivoTXTLicitaCon> tela;
    QStringList impresso;
};

} // namespace

TEST_F(ExportScreen, ShowsTheStoredChoicesAndTheParameters)
{
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "GERALICITACONPOR", "GRUPO DE ENTIDADE");
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "CAMINHOLC", out.path());
    auto& t = abre();
    EXPECT_EQ(t.pTitulo->text(), QStringLiteral("L I C I T A C O N .::: 2024 :::. "));
    EXPECT_EQ(t.cbGeraLicitaconPor->currentIndex(), 1);
    EXPECT_TRUE(t.PAINELGRUPO->isVisible());
    EXPECT_FALSE(t.PAINELEMPRESA->isVisible());
    EXPECT_EQ(t.edCaminho->text(), out.path());
    EXPECT_EQ(t.editfim->DateText(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(t.settings().licAno, 2023);
    EXPECT_EQ(t.settings().campoNrContrato, QStringLiteral("SUBSTRING(a.CODIGO FROM 1 FOR 4)"));
    EXPECT_EQ(t.posicaoDivisor(), 100);
    EXPECT_FALSE(t.btnLiberar->isEnabled());
}

TEST_F(ExportScreen, RefusesAnUnknownScope)
{
    auto& t = abre();
    t.edEmpresa->setText("77");
    t.btnGeraArqClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Entidade não encontrada."});
    dialogs.clear();
    t.cbGeraLicitaconPor->setCurrentIndex(1);
    EXPECT_TRUE(t.PAINELGRUPO->isVisibleTo(&t));
    t.edgrupo->setText("");
    t.btnGeraArqClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Grupo não encontrada."});
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
}

TEST_F(ExportScreen, FailedCheckShowsTheErrorsTab)
{
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(out.path() + "/nao-existe");
    t.btnGeraArqClick();
    EXPECT_EQ(t.RzPageControl1->currentWidget(), t.tsErro);
    EXPECT_TRUE(t.mErro->toPlainText().contains("não encontrado ou inacessível!"));
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
}

TEST_F(ExportScreen, RunWithErrorsFillsGridMovesSplitterAndPrints)
{
    addProcurement(1, {{"NUMPRO", ""}});
    addEvent(1);
    ini::IniFile::writeValue(iniUsuario(), "VOLDA", "PNLERRO", "40");
    auto& t = abre();
    t.edEmpresa->setText("1");
    t.edCaminho->setText(out.path());
    t.editfim->setDateText("31/12/2024");
    bool lockedDuringRun = false;
    QTimer espia;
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
    EXPECT_NEAR(t.posicaoDivisor(), 40, 2);
    EXPECT_TRUE(t.btnVisualizar->isVisibleTo(&t));
    EXPECT_EQ(dialogs.texts(), QStringList{"Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"});
    EXPECT_TRUE(t.mErro->toPlainText().contains("Erro: Número da Licitação não informado."));

    t.btnVisualizarClick();
    EXPECT_TRUE(impresso.contains(QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("Erro: Número da Licitação não informado.")));
    EXPECT_TRUE(impresso.contains("MUNICIPIO DE EXEMPLO"));

    // Closing keeps the choices for the next time.
    t.setPosicaoDivisor(55);
    t.close();
    EXPECT_NEAR(ini::IniFile::readValue(iniUsuario(), "VOLDA", "PNLERRO").toInt(), 55, 2);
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
    EXPECT_EQ(PosicaoPainelErro(""), 70);
    EXPECT_EQ(PosicaoPainelErro("99"), 70);
    EXPECT_EQ(PosicaoPainelErro("45"), 45);
    EXPECT_EQ(PosicaoPainelErro("4,5"), 70);
}

TEST_F(ExportScreen, UnlockButtonAsksForTheScopeThenChecksAndOpensTheSearch)
{
    std::vector<EscopoSelecao> abertos;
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
    t.edgrupo->setText(QStringLiteral("  "));
    t.btnLiberarClick();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Informe o Grupo de Entidade Contábil!"));
    EXPECT_TRUE(abertos.empty());

    // With a scope the pre-run checks run and their failures reach the memo,
    // without the run.
    t.edgrupo->setText(QStringLiteral("10"));
    t.edCaminho->setText(out.path() + QStringLiteral("/nao-existe"));
    t.btnLiberarClick();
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
    siapc::TfrmGeraArquivoTXT pad(std::move(d));
    pad.show();

    struct Case {
        const char* nome;
        QWidget* tela;
        siapc::RunView* vista;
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
        EXPECT_FALSE(c.tela->close());
        EXPECT_TRUE(c.tela->isVisible());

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
