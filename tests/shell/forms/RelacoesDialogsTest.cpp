#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/forms/GradePesquisa.h"
#include "shell/forms/GradeRelacao.h"
#include "shell/forms/MostraModalFundo.h"
#include "shell/forms/TFrmCadastroMaterial.h"
#include "shell/forms/TFrmNumContabil.h"
#include "shell/forms/TFrmRelacionaEntUniOrcam.h"
#include "shell/forms/TFrmRelacionaRecUniOrcam.h"
#include "shell/forms/TFrmRelacionaUniOrcam.h"
#include "shell/forms/TFrmpesqFor.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

// Runs `acao` on the dialog `tipo` as soon as it is the active modal
// window; a dialog left open is rejected after a few seconds so a failing
// test cannot hang.
template <class Dialogo>
void aoAbrir(std::function<void(Dialogo&)> acao)
{
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    auto tentativa = std::make_shared<std::function<void()>>();
    *tentativa = [acao, relogio, tentativa] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            acao(*d);
            if (d->isVisible())
                QTimer::singleShot(3000, d, [d] {
                    ADD_FAILURE() << "dialog left open";
                    d->reject();
                });
            *tentativa = nullptr;
            return;
        }
        if (relogio->elapsed() < 5000)
            QTimer::singleShot(5, *tentativa);
    };
    QTimer::singleShot(0, *tentativa);
}

class RelacoesDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override
    {
        for (const char* t : {"TABEMPRESA", "TABUNIDADE", "CADUNIMEDIDA", "RECDIS", "RECTAB", "CONDIA_TCE",
                              "CONPLA_TCE", "DESFOR"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    static test::FixtureDatabase& db() { return *s_db; }
    DependenciasRelacao deps()
    {
        return {db().connection(), dialogs, [this](const QString& m) { erros << m; }, {}};
    }
    static QString valor(const QString& sql)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        return st.next() ? (st.isNull(0) ? QStringLiteral("<null>") : st.text(0)) : QStringLiteral("<none>");
    }
    static void edita(GradeRelacao* g, int linha, int coluna, const QString& texto)
    {
        g->model()->setData(g->model()->index(linha, coluna), texto, Qt::EditRole);
    }

    test::RecordingMessageDialogs dialogs;
    QStringList erros;
    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

TEST_F(RelacoesDialogsTest, EntidadesSobreFundoEditamESalvam)
{
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO_TCE4) VALUES (2, 'CAMARA', '0201')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (1, '01', '01', 'GABINETE')");
    TFrmRelacionaEntUniOrcam d(deps());
    int linhas = -1;
    QString memo;
    aoAbrir<TFrmRelacionaEntUniOrcam>([&](TFrmRelacionaEntUniOrcam& f) {
        linhas = f.grade()->model()->rowCount();
        memo = f.memo()->toPlainText();
        edita(f.grade(), 0, 2, "0101");
        f.btnOK()->click();
        f.CheckVazios()->click();   // entity 1 is filled now: only none left
        linhas = linhas * 10 + f.grade()->model()->rowCount();
        f.btnVoltar()->click();
    });
    EXPECT_EQ(MostraModalFundo(d), QDialog::Rejected);
    EXPECT_EQ(linhas, 20);
    EXPECT_EQ(memo, "0101 - GABINETE");
    EXPECT_EQ(valor("SELECT TIPO_TCE4 FROM TABEMPRESA WHERE EMPRESA = 1"), "0101");
    EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
}

TEST_F(RelacoesDialogsTest, GradeMarcaColunaEditavelPeloPreenchimento)
{
    EXPECT_EQ(GradeRelacao::CorFundo(0, QStyle::State_Selected, true, true), QColor(255, 128, 128));
    EXPECT_EQ(GradeRelacao::CorFundo(1, QStyle::State_None, true, false), QColor(192, 220, 192));
    EXPECT_EQ(GradeRelacao::CorFundo(0, QStyle::State_None, false, false), QColor(218, 218, 197));
    EXPECT_EQ(GradeRelacao::CorFundo(1, QStyle::State_None, false, false), QColor(249, 249, 247));
    EXPECT_EQ(GradeRelacao::CorFundo(1, QStyle::State_HasFocus, false, false), QColor(247, 222, 156));
}

TEST_F(RelacoesDialogsTest, OrgaosMostramIdentificadoresESalvam)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (1, '01', '01', 'A', 'GABINETE')");
    TFrmRelacionaUniOrcam d(deps());
    aoAbrir<TFrmRelacionaUniOrcam>([&](TFrmRelacionaUniOrcam& f) {
        EXPECT_TRUE(f.memo()->toPlainText().startsWith("01 - Prefeitura Municipal\n02 - Câmara Municipal"));
        edita(f.grade(), 0, 3, "04");
        f.btnOK()->click();
        f.reject();
    });
    d.exec();
    EXPECT_EQ(valor("SELECT CODTCE FROM TABUNIDADE"), "04");
}

TEST_F(RelacoesDialogsTest, ReceitaRecusaCodigoDeOrgaoNaGrade)
{
    db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE) VALUES (10, 1, '1.1', '0201')");
    TFrmRelacionaRecUniOrcam d(deps());
    QString naGrade;
    aoAbrir<TFrmRelacionaRecUniOrcam>([&](TFrmRelacionaRecUniOrcam& f) {
        edita(f.grade(), 0, 4, "0300");
        naGrade = f.grade()->model()->index(0, 4).data().toString();
        f.reject();
    });
    d.exec();
    EXPECT_EQ(naGrade, "0201");
    EXPECT_EQ(dialogs.texts(), QStringList({"A Unidade Orçamentária deve ser analítica!"}));
}

// What the accountant types into the organ's "Identificador" goes to the
// check as typed: the list never completes "1" into "10", an exact code is
// taken, and committing and closing the cell's editor leave Qt nothing to
// complain of.
TEST_F(RelacoesDialogsTest, IdentificadorDigitadoNaoECompletadoPelaLista)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (1, '01', '01', 'A', 'GABINETE')");
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        avisos << m;
    });
    const QString fora = QStringLiteral("O Identificador \"%1\" não está na lista de Identificadores. "
                                        "Informe um dos códigos da lista.");
    struct Caso {
        QString digitado;
        QString naGrade;
        QString mensagem; // empty: taken without a word
    };
    const std::vector<Caso> casos{{"1", "", fora.arg("1")},
                                  {"10", "10", ""},
                                  {"1", "10", fora.arg("1")},
                                  {"01", "01", ""}};
    TFrmRelacionaUniOrcam d(deps());
    aoAbrir<TFrmRelacionaUniOrcam>([&](TFrmRelacionaUniOrcam& f) {
        GradeRelacao* g = f.grade();
        QApplication::setActiveWindow(&f);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.digitado.toStdString());
            dialogs.clear();
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, 3));
            // The first key opens the cell's editor, which takes the rest.
            QTest::keyClicks(g, c.digitado.left(1));
            const QModelIndex celula = g->model()->index(0, 3);
            QWidget* editor = g->indexWidget(celula);
            ASSERT_NE(editor, nullptr);
            QWidget* foco = QApplication::focusWidget();
            ASSERT_TRUE(foco && (foco == editor || editor->isAncestorOf(foco)));
            QTest::keyClicks(foco, c.digitado.mid(1));
            QTest::keyClick(foco, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return g->indexWidget(g->model()->index(0, 3)) == nullptr; }, 2000));
            QApplication::processEvents();
            EXPECT_EQ(g->model()->index(0, 3).data().toString(), c.naGrade);
            EXPECT_EQ(dialogs.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem})
                << dialogs.texts().join(u'|').toStdString();
        }
        f.reject();
    });
    d.exec();
    QApplication::processEvents();
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos.filter(QStringLiteral("does not belong")), QStringList());
}

// A code that is not in the memo's list stays out of the grid, and nothing
// is offered to the other revenues.
TEST_F(RelacoesDialogsTest, ReceitaAceitaSoCodigosDaLista)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (1, '02', '01', 'EDUCACAO')");
    db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE) VALUES (10, 1, '1.1', '0201')");
    db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (11, 1, '1.2')");
    TFrmRelacionaRecUniOrcam d(deps());
    QString naGrade;
    aoAbrir<TFrmRelacionaRecUniOrcam>([&](TFrmRelacionaRecUniOrcam& f) {
        edita(f.grade(), 1, 4, "abcd");
        naGrade = f.grade()->model()->index(1, 4).data().toString();
        f.reject();
    });
    d.exec();
    EXPECT_EQ(naGrade, "");
    EXPECT_EQ(dialogs.texts(), QStringList({"A Unidade Orçamentária \"abcd\" não está na lista de Unidades "
                                            "Orçamentárias. Informe um dos códigos da lista."}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECDIS WHERE TIPO_TCE = 'abcd'"), "0");
}

// Every relation grid takes only the codes of its list: letters, codes
// that are not in the list and organ-level units are refused at the cell
// with one wording, the cell keeps its value and the cursor; a blank
// clears the cell. The save then stores only what was taken.
TEST_F(RelacoesDialogsTest, GradesAceitamSoCodigosDaListaERecusamNaCelula)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (1, '01', '01', 'A', 'GABINETE', '01')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (1, '02', '01', 'B', 'EDUCACAO')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (1, '02', '00', 'C', 'ORGAO EDUCACAO')");
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO_TCE4) VALUES (1, 'PREFEITURA', '0101')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO, SIGLA_TCE) VALUES ('KG', 'QUILO', 'KG')");

    const QString foraUnidade = QStringLiteral("A Unidade Orçamentária \"%1\" não está na lista de Unidades "
                                               "Orçamentárias. Informe um dos códigos da lista.");
    const QString foraIdent = QStringLiteral("O Identificador \"%1\" não está na lista de Identificadores. "
                                             "Informe um dos códigos da lista.");
    const QString foraSigla = QStringLiteral("A Unidade de Medida do TCE \"%1\" não está na lista de Unidades "
                                             "de Medida do TCE. Informe um dos códigos da lista.");
    struct Caso {
        QString digitado;
        QString naGrade;     // the cell after the edit
        QString mensagem;    // empty: taken without a word
    };
    // Runs the cases on the grid `g`, column `coluna` of row 0.
    auto roda = [&](GradeRelacao* g, int coluna, const std::vector<Caso>& casos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.digitado.toStdString());
            dialogs.clear();
            g->setCurrentIndex(g->model()->index(0, 0));
            edita(g, 0, coluna, c.digitado);
            EXPECT_EQ(g->model()->index(0, coluna).data().toString(), c.naGrade);
            EXPECT_EQ(dialogs.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
            if (!c.mensagem.isEmpty()) {
                EXPECT_EQ(dialogs.shown().back().caption, "Atenção");
                EXPECT_EQ(g->currentIndex(), g->model()->index(0, coluna));
            }
        }
    };

    {
        TFrmRelacionaEntUniOrcam d(deps());
        aoAbrir<TFrmRelacionaEntUniOrcam>([&](TFrmRelacionaEntUniOrcam& f) {
            roda(f.grade(), 2,
                 {{"abcd", "0101", foraUnidade.arg("abcd")},
                  {"9901", "0101", foraUnidade.arg("9901")},
                  {"02", "0101", foraUnidade.arg("02")},
                  {"0200", "0101", "A Unidade Orçamentária deve ser analítica!"},
                  {"   ", "", ""},
                  {" 0201 ", "0201", ""}});
            dialogs.clear();
            f.btnOK()->click();
            f.reject();
        });
        d.exec();
        EXPECT_EQ(valor("SELECT TIPO_TCE4 FROM TABEMPRESA"), "0201");
        EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
    }
    {
        TFrmRelacionaUniOrcam d(deps());
        aoAbrir<TFrmRelacionaUniOrcam>([&](TFrmRelacionaUniOrcam& f) {
            roda(f.grade(), 3,
                 {{"ab", "01", foraIdent.arg("ab")},
                  {"13", "01", foraIdent.arg("13")},
                  {"4", "01", foraIdent.arg("4")},
                  {"00", "01", foraIdent.arg("00")},
                  {"", "", ""},
                  {"04", "04", ""}});
            f.btnOK()->click();
            f.reject();
        });
        d.exec();
        EXPECT_EQ(valor("SELECT CODTCE FROM TABUNIDADE WHERE CODLO = 'A'"), "04");
    }
    {
        db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE) VALUES (10, 1, '1.1', '0101')");
        TFrmRelacionaRecUniOrcam d(deps());
        aoAbrir<TFrmRelacionaRecUniOrcam>([&](TFrmRelacionaRecUniOrcam& f) {
            roda(f.grade(), 4,
                 {{"ab", "0101", foraUnidade.arg("ab")},
                  {"0301", "0101", foraUnidade.arg("0301")},
                  {"0100", "0101", "A Unidade Orçamentária deve ser analítica!"},
                  {"  ", "", ""}});
            f.reject();
        });
        d.exec();
    }
    {
        TFrmCadastroMaterial d(deps());
        aoAbrir<TFrmCadastroMaterial>([&](TFrmCadastroMaterial& f) {
            roda(f.Dbxml, 2,
                 {{"quilo", "KG", foraSigla.arg("QUILO")},
                  {"k9", "KG", foraSigla.arg("K9")},
                  {"", "", ""},
                  {"un", "UN", ""}});
            roda(f.Dbxml, 0, {{"  ", "KG", "Informe a Unidade de Medida!"}});
            f.btnGravar->click();
            f.btnFechar->click();
        });
        d.exec();
        EXPECT_EQ(valor("SELECT SIGLA || '/' || SIGLA_TCE FROM CADUNIMEDIDA"), "KG/UN");
    }
}

TEST_F(RelacoesDialogsTest, UnidadesDeMedidaEmMaiusculasEGravar)
{
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('KG', 'QUILO')");
    TFrmCadastroMaterial d(deps());
    aoAbrir<TFrmCadastroMaterial>([&](TFrmCadastroMaterial& f) {
        EXPECT_EQ(f.CbFiltro->currentIndex(), -1);
        edita(f.Dbxml, 0, 2, "kg");
        f.btnGravar->click();
        f.btnFechar->click();
    });
    d.exec();
    EXPECT_EQ(valor("SELECT SIGLA_TCE FROM CADUNIMEDIDA"), "KG");
    EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
}

// Leaving the units of measure, or reading them again, with a change not
// saved asks first: Yes saves, No drops the change, Cancel stays with it.
TEST_F(RelacoesDialogsTest, UnidadesDeMedidaPerguntamAntesDeDeixarAlteracoes)
{
    const QString pergunta = QStringLiteral("As alterações não foram gravadas. Deseja gravá-las?");
    const struct {
        const char* via;   // "Fechar" or "Filtrar"
        ui::Button resposta;
        bool deixou;       // closed, or read again
        const char* gravado;
    } casos[] = {
        {"Fechar", ui::Button::Cancel, false, "<null>"},
        {"Fechar", ui::Button::No, true, "<null>"},
        {"Fechar", ui::Button::Yes, true, "KG"},
        {"Filtrar", ui::Button::Cancel, false, "<null>"},
        {"Filtrar", ui::Button::No, true, "<null>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.via) + " " + std::to_string(int(c.resposta)));
        db().exec("DELETE FROM CADUNIMEDIDA");
        db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('KG', 'QUILO')");
        dialogs.clear();
        TFrmCadastroMaterial d(deps());
        bool deixou = false;
        aoAbrir<TFrmCadastroMaterial>([&](TFrmCadastroMaterial& f) {
            // Typed, and still in the cell's editor.
            const QModelIndex celula = f.Dbxml->model()->index(0, 2);
            f.Dbxml->setCurrentIndex(celula);
            f.Dbxml->edit(celula);
            auto* editor = qobject_cast<QComboBox*>(f.Dbxml->indexWidget(celula));
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->lineEdit(), QStringLiteral("kg"));
            dialogs.answerNext(c.resposta);
            const bool fechar = QLatin1String(c.via) == QLatin1String("Fechar");
            (fechar ? f.btnFechar : f.btnFiltrar)->click();
            const bool pendente = f.dados().cdsAux().hasChanges();
            deixou = fechar ? !f.isVisible() : !pendente;
            if (c.resposta == ui::Button::Cancel) {
                EXPECT_TRUE(pendente);
            }
            if (f.isVisible()) {
                dialogs.answerNext(ui::Button::No);
                f.btnFechar->click();
            }
        });
        d.exec();
        EXPECT_EQ(deixou, c.deixou);
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_EQ(dialogs.texts().first(), pergunta);
        EXPECT_EQ(valor("SELECT SIGLA_TCE FROM CADUNIMEDIDA"), QString::fromLatin1(c.gravado));
    }
    // Nothing changed: nothing to ask.
    dialogs.clear();
    TFrmCadastroMaterial d(deps());
    aoAbrir<TFrmCadastroMaterial>([&](TFrmCadastroMaterial& f) { f.btnFechar->click(); });
    d.exec();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// A filter typed with an apostrophe finds the rows whose text holds it, by
// description and by unit, lower case typed included.
TEST_F(RelacoesDialogsTest, UnidadesDeMedidaFiltroComApostrofo)
{
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('CP', 'COPO D''AGUA')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('D''A', 'DOSE')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('L', 'LITRO')");
    const struct {
        int filtro;   // "Descrição", "UN"
        const char* digitado;
        QStringList siglas;
    } casos[] = {
        {0, "D'AGUA", {"CP"}},
        {0, "copo d'a", {"CP"}},
        {1, "D'A", {"D'A"}},
        {0, "'", {"CP"}},
    };
    for (const auto& c : casos) {
        TFrmCadastroMaterial d(deps());
        QStringList siglas;
        aoAbrir<TFrmCadastroMaterial>([&](TFrmCadastroMaterial& f) {
            f.CbFiltro->setCurrentIndex(c.filtro);
            f.EdFiltro->setFocus();
            QTest::keyClicks(f.EdFiltro, QString::fromLatin1(c.digitado));
            f.btnFiltrar->click();
            for (int i = 0; i < f.Dbxml->model()->rowCount(); ++i)
                siglas << f.Dbxml->model()->index(i, 0).data().toString();
            f.btnFechar->click();
        });
        d.exec();
        EXPECT_EQ(siglas, c.siglas) << c.digitado;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(RelacoesDialogsTest, NumeracaoConcluidaFechaODialogoEDeixaOProgramaAberto)
{
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TRAVA) VALUES (1, 'PREFEITURA', 1, '2024-12-31')");
    db().exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('111', '1')");
    db().exec("INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO) VALUES (1, '2024-02-01', 5, '111')");
    TFrmNumContabil::Dependencias dep{db().connection(), dialogs, nullptr, {}, {}, {}};
    TFrmNumContabil d(std::move(dep));

    // Refused: nothing chosen for the entity; the dialog stays usable.
    d.cbMes->setCurrentIndex(1);
    d.btnConfirmarClick();
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe a Entidade Contábil!"}));
    EXPECT_TRUE(d.btnConfirmar->isEnabled());

    d.cbGeraPor->setCurrentIndex(0);
    EXPECT_FALSE(d.PAINELEMPRESA->isHidden());
    EXPECT_TRUE(d.PAINELGRUPO->isHidden());
    d.edEmpresa->setText("1");
    d.edEmpresaExit();
    EXPECT_EQ(d.lblNome->text(), "PREFEITURA");
    dialogs.clear();
    // The numbering runs inside the program's event loop, which is already
    // told to end with 7: a numbering that ended the program would turn
    // that into 0.
    QTimer::singleShot(0, &d, [&d] {
        QCoreApplication::exit(7);
        d.btnConfirmarClick();
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_EQ(dialogs.texts(), QStringList({"Acerto de Sequencial do Lançamento efetuado com sucesso!!!"}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(valor("SELECT SEQ_SAGRES FROM CONDIA_TCE"), "1");
}

TEST_F(RelacoesDialogsTest, NumeracaoCodigoDesconhecidoAbreAPesquisa)
{
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (4, 'SEM TIPO')");
    int pesquisas = 0;
    TFrmNumContabil::Dependencias dep{db().connection(), dialogs, nullptr, {},
                                      [&](QWidget*) -> std::optional<std::pair<QString, QString>> {
                                          ++pesquisas;
                                          return std::make_pair(QString("4"), QString("SEM TIPO"));
                                      },
                                      {}};
    TFrmNumContabil d(std::move(dep));
    d.edEmpresa->setText("77");
    d.edEmpresaExit();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(d.edEmpresa->text(), "4");
    // The chosen entity has no type: warned, the code stays.
    d.edEmpresaExit();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Geração de Arquivos Texto Interrompido!!!");
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("Tipo da Entidade Não Definido!"));
    EXPECT_EQ(d.edEmpresa->text(), "4");
}

TEST_F(RelacoesDialogsTest, PesquisaFornecedorDevolveOCodigo)
{
    db().exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (5, 'JOSE DA SILVA', '529.982.247-25')");
    db().exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (6, 'MARIA SOUZA', '111.444.777-35')");
    TFrmpesqFor d(db().connection(), dialogs);
    int linhasNome = -1;
    aoAbrir<TFrmpesqFor>([&](TFrmpesqFor& f) {
        EXPECT_TRUE(f.btnIncluir->isHidden());
        f.edNome->setText(";SILVA");
        f.btnProcurar->click();
        linhasNome = f.grid->model()->rowCount();
        // An 11-digit CPF is searched in its formatted form.
        f.edNome->clear();
        f.edCnpj->setText("11144477735");
        EXPECT_TRUE(f.edCnpjExit());
        EXPECT_EQ(f.edCnpj->text(), "111.444.777-35");
        f.btnProcurar->click();
        f.btnConfirmar->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(linhasNome, 1);
    EXPECT_EQ(d.codif(), 6);
}

// The CNPJ/CPF column fills the grid to its right edge and shows a whole CNPJ.
TEST_F(RelacoesDialogsTest, PesquisaFornecedorMostraOCnpjInteiro)
{
    db().exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (7, 'EMPRESA', '12.345.678/0001-90')");
    TFrmpesqFor d(db().connection(), dialogs);
    d.show();
    d.edNome->setText("EMPRESA");
    d.btnProcurarClick();
    ASSERT_EQ(d.grid->model()->rowCount(), 1);
    const QHeaderView* h = d.grid->horizontalHeader();
    EXPECT_GE(h->sectionSize(2), d.grid->fontMetrics().horizontalAdvance(QStringLiteral("12.345.678/0001-90")));
    EXPECT_EQ(h->sectionPosition(2) + h->sectionSize(2), d.grid->viewport()->width());
}

TEST_F(RelacoesDialogsTest, PesquisaFornecedorRecusaCpfInvalido)
{
    db().exec("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (5, 'JOSE DA SILVA', '529.982.247-25')");
    TFrmpesqFor d(db().connection(), dialogs);
    d.edCnpj->setText("52998224700");
    EXPECT_FALSE(d.edCnpjExit());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Atenção");
    EXPECT_EQ(dialogs.shown()[0].text, "CPF Inválido !!!");
    d.btnProcurarClick();
    EXPECT_EQ(d.grid->model()->rowCount(), 0) << "no search with an invalid number";
    EXPECT_EQ(d.codif(), 0);
}

} // namespace

// Titles are never cut, and a grid wider than its view gives the excess
// back from its widest column, so the first columns open in sight.
TEST(GradeRelacaoLarguras, TitlesWholeAndTheWidestColumnGivesWay)
{
    struct Caso {
        const char* nome;
        std::vector<int> desenho, titulos;
        int largura;
        std::vector<int> esperado;
    } casos[] = {
        {"cabe", {70, 70, 160, 500, 80}, {60, 50, 120, 50, 90}, 1000, {70, 70, 160, 500, 90}},
        {"nome cede", {70, 70, 160, 500, 80}, {60, 50, 120, 50, 90}, 700, {70, 70, 160, 310, 90}},
        {"até o título", {70, 500}, {60, 300}, 200, {70, 300}},
        {"título maior que o desenho", {70, 293, 95}, {100, 90, 130}, 0, {100, 293, 130}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(shell::GradeRelacao::LargurasColunas(c.desenho, c.titulos, c.largura), c.esperado);
    }
}
