// The generation screen on a fixture database: settings, the month box,
// the run button's refusals, a whole run, and a cancel between files.
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "controls/forms/TEvDateEdit.h"
#include "platform/ini/IniFile.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/VoldaParam.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"
#include "siapc/screen/PeriodoMes.h"
#include "support/TdmSuite.h"

using namespace volda;
using namespace volda::siapc;

namespace {

class TelaGeracao : public volda::test::TdmSuite {
public:
    void SetUp() override
    {
        esvazia({"CADCLI", "TABEMPREL", "TABEMPGRUPO", "TABEMPRESA", "VOLDA_PARAM", "RECORC_DEDUCOES", "CONDIA_TCE"});
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) values "
                  "(1, 'PREFEITURA MUNICIPAL DE EXEMPLO', '12.345.678/0001-90', 1, 1)");
        db().exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG)"
                                 " values ('C', '%1', '%2')")
                      .arg(padFolder(), out.filePath(QStringLiteral("mgs"))));
        abreTdm();
    }

    // The screen as the main window opens it (shown, so FormShow has run).
    TfrmGeraArquivoTXT& abre()
    {
        TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        d.encerraPrograma = [this] { ++encerrou; };
        d.pastaLogErros = out.path();
        tela = std::make_unique<TfrmGeraArquivoTXT>(std::move(d));
        tela->show();
        return *tela;
    }

    // Month, entity and exactly the given PAD items.
    void prepara(int mes, const QString& entidade, std::initializer_list<PadItem> itens)
    {
        tela->CboMesSIAPC->setCurrentIndex(mes - 1);
        tela->edEmpresa->setText(entidade);
        for (int i = 0; i < tela->ckItens->count(); ++i)
            tela->ckItens->item(i)->setCheckState(Qt::Unchecked);
        for (PadItem it : itens)
            tela->ckItens->item(int(it))->setCheckState(Qt::Checked);
    }

    QStringList linhasStatus() const
    {
        QStringList r;
        for (int i = 0; i < tela->lstStatus->topLevelItemCount(); ++i)
            r << tela->lstStatus->topLevelItem(i)->text(0);
        return r;
    }
    bool abaErrosVisivel() const
    {
        return tela->pgPrincipal->isTabVisible(tela->pgPrincipal->indexOf(tela->tsErro));
    }
    // Opens the screen as the main window opens it: a maximised MDI child of
    // a 1366x768 window.
    QMdiSubWindow* abreNaJanela(QMainWindow& frame)
    {
        auto* area = new QMdiArea;
        frame.setCentralWidget(area);
        frame.resize(1366, 768);
        frame.show();
        frame.activateWindow();
        TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        d.pastaLogErros = out.path();
        QMdiSubWindow* sub = area->addSubWindow(new TfrmGeraArquivoTXT(std::move(d)));
        sub->showMaximized();
        area->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return sub;
    }
    QString padFolder() const { return out.filePath(QStringLiteral("pad")); }
    QString runFolder() const { return padFolder() + QStringLiteral("/2024_MES_03/UG_1"); }

    std::unique_ptr<TfrmGeraArquivoTXT> tela;
    int encerrou = 0;
};

} // namespace

TEST(PeriodoMes, MonthTextAndExerciseGiveThePeriod)
{
    struct Case {
        const char* mes;
        const char* ano;
        std::optional<PeriodoMes> esperado;
    } cases[] = {
        {"02 - Fevereiro", "2024", PeriodoMes{"01/02/2024", "29/02/2024"}},
        {"02 - Fevereiro", "2023", PeriodoMes{"01/02/2023", "28/02/2023"}},
        {"12 - Dezembro", "2024", PeriodoMes{"01/12/2024", "31/12/2024"}},
        {" <Escolha o Mês>", "2024", std::nullopt},
        {"", "2024", std::nullopt},
        {"13 - Mês", "2024", std::nullopt},
        {"03 - Março", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto p = PeriodoDoMes(QString::fromUtf8(c.mes), QString::fromUtf8(c.ano));
        ASSERT_EQ(p.has_value(), c.esperado.has_value()) << c.mes << " " << c.ano;
        if (p) {
            EXPECT_EQ(p->inicio, c.esperado->inicio);
            EXPECT_EQ(p->fim, c.esperado->fim);
        }
    }
    EXPECT_EQ(ItensMesSIAPC().size(), 12);
    EXPECT_EQ(ItensMesSIAPC().at(2), QStringLiteral("03 - Março"));
}

TEST_F(TelaGeracao, OpensWithTheSavedChoicesAndTheConfiguredFolder)
{
    TfrmGeraArquivoTXT& t = abre();
    EXPECT_EQ(t.pTitulo->text(), QStringLiteral("          S I A P C .::: 2024 :::. "));
    // No settings file: by entity.
    EXPECT_EQ(t.cbGeraPadPor->currentText(), QStringLiteral("ENTIDADE"));
    EXPECT_TRUE(t.PAINELEMPRESA->isVisibleTo(&t));
    EXPECT_FALSE(t.PAINELGRUPO->isVisibleTo(&t));
    EXPECT_EQ(t.edCaminho->text(), padFolder());
    // A configured folder ticks every PAD item and none of the MGS list.
    PadTicks todos;
    todos.fill(true);
    EXPECT_EQ(t.parametrosDaTela().pad, todos);
    EXPECT_EQ(t.parametrosDaTela().mgs, MgsTicks{});
    EXPECT_TRUE(dialogs.shown().empty());

    // Choices are written on close and read on the next opening.
    t.cbGeraPadPor->setCurrentIndex(1);
    t.edCaminhoAnt->setText(QStringLiteral("/tmp/anterior/"));
    t.close();
    const QString ini = shell::ArquivoVoldaParamUsuario(config);
    EXPECT_EQ(ini::IniFile::readValue(ini, "VOLDA", "GERAPADPOR"), QStringLiteral("GRUPO DE ENTIDADE"));
    TfrmGeraArquivoTXT& t2 = abre();
    EXPECT_EQ(t2.cbGeraPadPor->currentIndex(), 1);
    EXPECT_TRUE(t2.PAINELGRUPO->isVisibleTo(&t2));
    EXPECT_FALSE(t2.PAINELEMPRESA->isVisibleTo(&t2));
    EXPECT_EQ(t2.edCaminhoAnt->text(), QStringLiteral("/tmp/anterior/"));
}

TEST_F(TelaGeracao, WithoutTheGeneralRowItWarnsAndTicksNothing)
{
    db().exec("delete from VOLDA_PARAM");
    TfrmGeraArquivoTXT& t = abre();
    EXPECT_TRUE(t.edCaminho->text().isEmpty());
    EXPECT_EQ(t.parametrosDaTela().pad, PadTicks{});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Atenção.! Caminho padrão para geração dos arquivos, não foi definido \n"
                             "Acesse Menu Principal\\Configuração\\Parâmetros"));
}

TEST_F(TelaGeracao, MonthBoxFillsThePeriodAndTheGroupBoxReappliesIt)
{
    TfrmGeraArquivoTXT& t = abre();
    t.CboMesSIAPC->setCurrentIndex(1);
    EXPECT_EQ(t.edIni->DateText(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(t.edFim->DateText(), QStringLiteral("29/02/2024"));
    const RunParams p = t.parametrosDaTela();
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.periodStart, QDate(2024, 2, 1));
    EXPECT_EQ(p.periodEnd, QDate(2024, 2, 29));

    // A hand-edited date gives way to the month again when the scope changes.
    t.edIni->setDateText(QStringLiteral("15/02/2024"));
    t.cbGeraPadPor->setCurrentIndex(1);
    EXPECT_EQ(t.edIni->DateText(), QStringLiteral("01/02/2024"));
    EXPECT_TRUE(t.PAINELGRUPO->isVisibleTo(&t));
    EXPECT_TRUE(t.parametrosDaTela().byGroup);
}

TEST_F(TelaGeracao, CheckAllBoxesOfTheTwoListsExcludeEachOther)
{
    TfrmGeraArquivoTXT& t = abre();
    ASSERT_TRUE(t.ckTodos->isChecked());
    t.ckTodosMGS->setChecked(true);
    t.ckTodosMGSClick();
    EXPECT_FALSE(t.ckTodos->isChecked());
    EXPECT_EQ(t.parametrosDaTela().pad, PadTicks{});
    MgsTicks todos;
    todos.fill(true);
    EXPECT_EQ(t.parametrosDaTela().mgs, todos);
}

namespace {

struct CasoRecusa {
    const char* nome;
    std::function<void(TelaGeracao&)> prepara;
    QString mensagem;
    bool abaErros;
    friend std::ostream& operator<<(std::ostream& o, const CasoRecusa& c) { return o << c.nome; }
};

std::vector<CasoRecusa> casosRecusa()
{
    return {
        {"no entity", [](TelaGeracao& f) { f.prepara(3, QString(), {PadItem::CTA_OPER}); },
         QStringLiteral("Informe a Entidade Contábil!"), false},
        {"no month",
         [](TelaGeracao& f) {
             f.prepara(3, QStringLiteral("1"), {PadItem::CTA_OPER});
             f.tela->CboMesSIAPC->setCurrentIndex(-1);
         },
         QStringLiteral("Informe o Mês de Referência !"), true},
        {"nothing ticked", [](TelaGeracao& f) { f.prepara(3, QStringLiteral("1"), {}); },
         QStringLiteral("Marque pelo menos um Arquivo para Gerar !"), true},
        {"unknown entity", [](TelaGeracao& f) { f.prepara(3, QStringLiteral("9"), {PadItem::CTA_OPER}); },
         QStringLiteral("Entidade Contábil 9 não encontrada!"), true},
        {"no MGS folder",
         [](TelaGeracao& f) {
             f.db().exec("update VOLDA_PARAM set PATH_ARQUIVO_MGS_UG = null");
             f.prepara(3, QStringLiteral("1"), {PadItem::CTA_OPER});
         },
         QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido. \n"
                        "Acesse Menu Principal\\Configuração\\Parâmetros"),
         true},
    };
}

class TelaGeracaoRecusa : public TelaGeracao, public ::testing::WithParamInterface<CasoRecusa> {};

INSTANTIATE_TEST_SUITE_P(Verificacoes, TelaGeracaoRecusa, ::testing::ValuesIn(casosRecusa()));

} // namespace

TEST_P(TelaGeracaoRecusa, RunButtonRefusesWithEachCheckMessage)
{
    const CasoRecusa& c = GetParam();
    TfrmGeraArquivoTXT& t = abre();
    c.prepara(*this);
    dialogs.clear();
    t.btnGeraArqClick();
    EXPECT_TRUE(dialogs.texts().contains(c.mensagem)) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(abaErrosVisivel(), c.abaErros);
    if (c.abaErros) {
        EXPECT_EQ(t.pgPrincipal->currentWidget(), t.tsErro);
    }
    // Nothing written, the configured folder shown again, program open.
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/CTA_OPER.txt")));
    EXPECT_EQ(t.edCaminho->text(), padFolder());
    EXPECT_EQ(encerrou, 0);
}

TEST_F(TelaGeracao, WholeRunFillsTheStatusListAndClosesTheProgram)
{
    TfrmGeraArquivoTXT& t = abre();
    prepara(3, QStringLiteral("1"), {PadItem::EMPENHO, PadItem::BAL_REC, PadItem::CTA_OPER});
    t.btnGeraArqClick();

    EXPECT_EQ(linhasStatus(), QStringList({"EMPENHO.txt", "BAL_REC.txt", "CTA_OPER.txt"}));
    const QTreeWidgetItem* cta = t.lstStatus->topLevelItem(2);
    EXPECT_EQ(cta->text(1), QStringLiteral("2"));
    EXPECT_EQ(cta->text(4), runFolder() + QStringLiteral("/CTA_OPER.txt"));
    EXPECT_TRUE(QFile::exists(runFolder() + QStringLiteral("/CTA_OPER.txt")));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"))));
    // No file found rows (CTA_OPER has none of its own): nothing exported.
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Nenhum Arquivo para Ser Exportado!")));
    EXPECT_EQ(t.edCaminho->text(), padFolder());
    EXPECT_FALSE(t.emExecucao());
    EXPECT_TRUE(t.btnGeraArq->isEnabled());
    EXPECT_EQ(encerrou, 1);
    // The run stored the scope for the next opening.
    EXPECT_EQ(ini::IniFile::readValue(shell::ArquivoVoldaParamUsuario(config), "VOLDA", "GERAPADPOR"),
              QStringLiteral("ENTIDADE"));
}

// A run whose errors fill more than the page: the "Erros" page opens at the
// first of them, not at the last line written.
TEST_F(TelaGeracao, ErrorsPageOpensAtTheFirstError)
{
    struct Limpa {
        Limpa() { esvazia({"CADDECRETO", "DESDIS", "DESALD", "TABUNIDADE", "TABORGAO"}); }
        ~Limpa() { esvazia({"CADDECRETO", "DESDIS", "DESALD", "TABUNIDADE", "TABORGAO"}); }   // the suite's other runs see none
    } limpa;
    // Decrees without a law number and with an invalid origin: two log rows
    // (ten memo lines) each. The allocations' unit is registered: the
    // balance, and so the decree file, leave out an allocation without one.
    db().exec("insert into TABORGAO (PODER, ORGAO, NOME) values (1, '02', 'GABINETE')");
    db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) values (1, '02', '01', '10201', 'GABINETE', '01')");
    for (int i = 1; i <= 30; ++i) {
        db().exec(QStringLiteral("insert into CADDECRETO (DECRETO, DECRETONUM, DTLAN) values (%1, '%2', '2024-02-01')")
                      .arg(i)
                      .arg(100 + i));
        db().exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, DOTAC, CREDITO, EXTRA)"
                                 " values (%1, 1, '02', '01', 0, 'EX', 'N')")
                      .arg(i));
        db().exec(QStringLiteral("insert into DESALD (FICHA, DECRETO, IE, VALOR, ORIGEM) values (%1, %1, 1, 10, 'EX')")
                      .arg(i));
    }
    TfrmGeraArquivoTXT& t = abre();
    prepara(3, QStringLiteral("1"), {PadItem::DECRETO});
    t.btnGeraArqClick();
    QCoreApplication::processEvents();

    ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("Arquivos Gerados Com Erro, confira os erros na aba \"Erros\"!")))
        << dialogs.texts().join(" | ").toStdString();
    ASSERT_EQ(t.pgPrincipal->currentWidget(), t.tsErro);
    QPlainTextEdit* memo = t.mErro;
    ASSERT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->document()->firstBlock().text(), QStringLiteral("TIPO: DECRETO"));
    // More lines than the page shows, and the page at its top: the first
    // line is the one shown first, and the cursor is there.
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
    EXPECT_EQ(memo->cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
    EXPECT_EQ(memo->textCursor().position(), 0);
}

TEST_F(TelaGeracao, CancelStopsAfterTheCurrentFile)
{
    TfrmGeraArquivoTXT& t = abre();
    prepara(3, QStringLiteral("1"), {PadItem::BAL_DESP, PadItem::DECRETO, PadItem::CTA_OPER});
    // The user presses "Cancelar" while the first file is being written.
    QTimer clique;
    clique.setInterval(0);
    QObject::connect(&clique, &QTimer::timeout, &t, [&] {
        if (t.lstStatus->topLevelItemCount() >= 1) {
            clique.stop();
            t.btnParar->click();
        }
    });
    clique.start();
    t.btnGeraArqClick();

    EXPECT_EQ(linhasStatus(), QStringList({"BAL_DESP.txt"}));
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/DECRETO.txt")));
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/BAL_DESP.txt")));   // cancelled: nothing published
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("Operação Cancelada pelo Usuário!")));
    EXPECT_FALSE(t.emExecucao());
    // A cancelled run leaves the program open for the next one.
    EXPECT_EQ(encerrou, 0);
}

TEST_F(TelaGeracao, ScreenRefusesToCloseDuringARun)
{
    TfrmGeraArquivoTXT& t = abre();
    prepara(3, QStringLiteral("1"), {PadItem::CTA_OPER, PadItem::DECRETO});
    bool fechou = true;
    dialogs.answerNext(ui::Button::No); // the run goes on
    QTimer::singleShot(0, &t, [&] { fechou = t.close(); });
    t.btnGeraArqClick();
    EXPECT_FALSE(fechou);
    EXPECT_EQ(linhasStatus(), QStringList({"DECRETO.txt", "CTA_OPER.txt"}));
}

// Closing the screen while a run writes (the main window's close button
// closes it first) says why it stays open and offers to cancel: "Não" lets
// the run finish, "Sim" stops it as "Cancelar" does, keeping the earlier
// files. Once the run has ended the screen closes.
TEST_F(TelaGeracao, ClosingDuringARunSaysWhyAndOffersToCancel)
{
    struct Caso {
        ui::Button resposta;
        bool publicado;
    };
    for (const Caso& c : {Caso{ui::Button::No, true}, Caso{ui::Button::Yes, false}}) {
        SCOPED_TRACE(c.publicado ? "Não" : "Sim");
        QDir(runFolder()).removeRecursively();
        dialogs.clear();
        TfrmGeraArquivoTXT& t = abre();
        prepara(3, QStringLiteral("1"), {PadItem::CTA_OPER, PadItem::DECRETO});
        dialogs.answerNext(c.resposta);
        bool fechou = true;
        QTimer::singleShot(0, &t, [&] { fechou = t.close(); });
        t.btnGeraArqClick();
        EXPECT_FALSE(fechou);
        ASSERT_FALSE(dialogs.shown().empty());
        const auto& pergunta = dialogs.shown().front();
        EXPECT_TRUE(pergunta.text.startsWith(QStringLiteral("Os arquivos estão sendo gerados")));
        EXPECT_EQ(pergunta.buttons, ui::Buttons(ui::Button::Yes | ui::Button::No));
        EXPECT_EQ(pergunta.defaultButton(), ui::Button::No);
        EXPECT_EQ(QFile::exists(runFolder() + QStringLiteral("/DECRETO.txt")), c.publicado);
        EXPECT_EQ(dialogs.texts().last().startsWith(QStringLiteral("Operação Cancelada")), !c.publicado);
        EXPECT_FALSE(t.emExecucao());
        EXPECT_TRUE(t.close());
    }
}

// Opened as the main window opens it (a maximised MDI child), the
// previous-year controls follow F7, F8 and the parameter only: a message
// box, a search or the calendar closing over the screen changes nothing.
TEST_F(TelaGeracao, PreviousYearControlsSurviveAModalWindowClosing)
{
    for (const char* forma : {"N", "A"}) {
        SCOPED_TRACE(forma);
        db().exec(QStringLiteral("update VOLDA_PARAM set FORMA_IMPORTA_ARQAUX = '%1'").arg(QLatin1String(forma)));
        QMainWindow frame;
        QMdiSubWindow* sub = abreNaJanela(frame);
        auto* t = static_cast<TfrmGeraArquivoTXT*>(sub->widget());

        // Opening: "N" hides every previous-year control, another value
        // keeps the folder box and hides the import buttons.
        EXPECT_EQ(t->gbArqAnt->isVisibleTo(t), std::string(forma) != "N");
        EXPECT_FALSE(t->btnArqAuxAnt->isVisibleTo(t));
        EXPECT_EQ(t->impArqAntTabela(), std::string(forma) == "N");

        // F7 shows them without moving the rest of the screen.
        const QRect antes = t->pgPrincipal->geometry();
        t->TeclaF7();
        for (QWidget* w : {static_cast<QWidget*>(t->gbArqAnt), static_cast<QWidget*>(t->btnArqAuxAnt),
                           static_cast<QWidget*>(t->btnCarregarArquivoAnoAnt)})
            EXPECT_TRUE(w->isVisibleTo(t)) << w->objectName().toStdString();

        QMessageBox box(QMessageBox::Information, QStringLiteral("Aviso"), QStringLiteral("texto"),
                        QMessageBox::Ok, t);
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
        frame.activateWindow();
        QCoreApplication::processEvents();

        for (QWidget* w : {static_cast<QWidget*>(t->gbArqAnt), static_cast<QWidget*>(t->btnArqAuxAnt),
                           static_cast<QWidget*>(t->btnCarregarArquivoAnoAnt)})
            EXPECT_TRUE(w->isVisibleTo(t)) << w->objectName().toStdString();
        EXPECT_TRUE(t->impArqAntTabela());
        EXPECT_EQ(t->pgPrincipal->geometry(), antes);
        sub->close();
    }
}

// With the "new" way of last year's data, a confirmed entity is told that
// nothing was imported only when nothing was imported for it, the panel
// offers the import by the same counts, and F7 lists BRUB_ANT as the run's
// own rows, not as an import.
TEST_F(TelaGeracao, PreviousYearPanelAndListAgreeOnWhatWasImported)
{
    esvazia({"VOLDA_BRUB_ANT", "VOLDA_BVER_ANT"});
    db().exec("update VOLDA_PARAM set FORMA_IMPORTA_ARQAUX = 'N'");
    db().exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('1', 'E', 1)");
    const QString semImportacao = QStringLiteral("não há dados importados");
    struct Caso {
        const char* nome;
        bool importado;
    } const casos[] = {{"only the run's own BRUB_ANT rows", false}, {"BVER_ANT imported", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.importado)
            db().exec("insert into VOLDA_BVER_ANT (CODRECEITA, CODORGAO, ESPECCONTABAL, TPNIVCONTA, NUMNIVCONTA, "
                      "CODCONTROLE, ESCRITURACAO, NATINFORMACAO, INDSUPFIN, TIPO, CODENTGRP) values "
                      "('111', '01', 'CAIXA', 'A', '01', 'N', 'S', 'P', 'F', 'E', 1)");
        auto& t = abre();
        dialogs.clear();
        t.edEmpresa->setText(QStringLiteral("1"));
        t.edEmpresaExit();
        EXPECT_EQ(dialogs.texts().join(u'\n').contains(semImportacao), !c.importado)
            << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(t.gbArqAnt->isVisibleTo(&t), !c.importado);
        t.TeclaF7();
        EXPECT_EQ(t.BRUB_ANTLabel->text(), QStringLiteral("BRUB_ANT - 1 Registro(s) (da própria geração, não importados)"));
        EXPECT_EQ(t.BVER_ANTLabel->text(), QStringLiteral("BVER_ANT - %1 Registro(s)").arg(c.importado ? 1 : 0));
    }
}

// The screen fits the smallest screen the module is used on, whichever
// previous-year controls F7 and the parameter show.
TEST_F(TelaGeracao, FitsAScreenOf1366By768)
{
    QMainWindow frame;
    QMdiSubWindow* sub = abreNaJanela(frame);
    auto* t = static_cast<TfrmGeraArquivoTXT*>(sub->widget());
    const QWidget* area = frame.centralWidget();
    t->TeclaF7();
    t->GroupBoxArquivosAnt->show();
    QCoreApplication::processEvents();
    EXPECT_LE(t->minimumSizeHint().width(), area->width());
    EXPECT_LE(t->minimumSizeHint().height(), area->height());
    EXPECT_LE(t->width(), area->width());
    sub->close();
}

// The counts' labels show their whole text on that screen, BRUB_ANT's note
// that its rows are the run's own included.
TEST_F(TelaGeracao, LastYearsCountLabelsShowTheirWholeText)
{
    esvazia({"VOLDA_BRUB_ANT"});
    db().exec("update VOLDA_PARAM set FORMA_IMPORTA_ARQAUX = 'N'");
    db().exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('1', 'E', 1)");
    QMainWindow frame;
    QMdiSubWindow* sub = abreNaJanela(frame);
    auto* t = static_cast<TfrmGeraArquivoTXT*>(sub->widget());
    t->edEmpresa->setText(QStringLiteral("1"));
    t->edEmpresaExit();
    t->TeclaF7();
    QCoreApplication::processEvents();
    ASSERT_TRUE(t->BRUB_ANTLabel->text().endsWith(QStringLiteral("(da própria geração, não importados)")));
    for (const QLabel* l : {t->BREC_ANTLabel, t->REC_ANTLabel, t->BRUB_ANTLabel, t->BVER_ANTLabel, t->BVMOVANTLabel}) {
        SCOPED_TRACE(l->objectName().toStdString());
        ASSERT_TRUE(l->isVisibleTo(t));
        if (l->wordWrap())
            EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        else
            EXPECT_GE(l->width(), l->sizeHint().width());
    }
    sub->close();
}
