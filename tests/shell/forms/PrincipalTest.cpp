// Start-up and main window: the schema gate, the general parameter row,
// who sees "Parâmetros", MDI children, "Sair" and Esc.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/ShellDbFixture.h"
#include "shell/erros/ExceptionHandler.h"
#include "shell/forms/BarraGrupos.h"
#include "shell/forms/TFrmPrincipalRS.h"
#include "shell/forms/VoldaApplication.h"
#include "shell/principal/AcessoParametros.h"
#include "shell/principal/ParametroGeral.h"
#include "shell/principal/VerificaVersaoBase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class Principal : public volda::test::ShellDbSuite {
protected:
    void SetUp() override
    {
        for (const char* t : {"VOLDA_PARAM", "CADCLI", "TABEMPRESA", "VERSAO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into VERSAO (NROSCRIPT) values (19249)");
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1, CID) values (1, '2024', 'MUNICIPIO DE TESTE', 'São José')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (1, 'PREFEITURA', 1)");
    }

    struct Linha {
        QString siapc, ctaDisp, relac, rubzeros, licano, municipio, contrato, tipo;
        bool municipioNulo = false;
    };
    std::vector<Linha> linhas()
    {
        std::vector<Linha> r;
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "select * from VOLDA_PARAM");
        st.open();
        while (st.next())
            r.push_back({st.text("SIAPC"), st.text("CTA_DISP"), st.text("CAD_RELAC_FICHA"),
                         st.text("RUBZEROS"), st.text("LICANO"), st.text("MUNICIPIO"),
                         st.text("CONTRATO_PAD"), st.text("TIPO"), st.isNull("MUNICIPIO")});
        return r;
    }

    std::unique_ptr<Tdm> novoDm() { return std::make_unique<Tdm>(contexto(), dialogs, credenciais()); }

    std::unique_ptr<TFrmPrincipalRS> janela(Tdm& dm, const LoginRepassado& login,
                                            ComandosPrincipal cmd = {})
    {
        TFrmPrincipalRS::Ambiente a{dm, dialogs, nullptr, {}, [this] { ++encerrou; }, {}, QDate(2031, 5, 6)};
        return std::make_unique<TFrmPrincipalRS>(std::move(a), login, std::move(cmd));
    }

    volda::test::RecordingMessageDialogs dialogs;
    int encerrou = 0;
};

} // namespace

namespace {

struct CasoVersao {
    const char* nome;
    const char* sql;
    bool aceito;
    int script;
    friend std::ostream& operator<<(std::ostream& o, const CasoVersao& c) { return o << c.nome; }
};

class PrincipalVersao : public Principal, public ::testing::WithParamInterface<CasoVersao> {};

INSTANTIATE_TEST_SUITE_P(Scripts, PrincipalVersao,
                         ::testing::Values(CasoVersao{"19248", "update VERSAO set NROSCRIPT = 19248", false, 19248},
                                           CasoVersao{"19249", "update VERSAO set NROSCRIPT = 19249", true, 0},
                                           CasoVersao{"newer", "update VERSAO set NROSCRIPT = 20500", true, 0},
                                           CasoVersao{"no row", "delete from VERSAO", false, 0}));

} // namespace

TEST_P(PrincipalVersao, SchemaGateRefusesBelowTheMinimumWithItsMessage)
{
    const CasoVersao& c = GetParam();
    db().exec(c.sql);
    dialogs.clear();
    EXPECT_EQ(VerificaVersaoBase(db().connection(), dialogs, true), c.aceito);
    if (c.aceito) {
        EXPECT_TRUE(dialogs.shown().empty());
        return;
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].icon, ui::BoxIcon::Information);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Para utilizar essa versão do Gerador TCE! É necessário ATUALIZAR O TABDEF no "
                             "mínimo para o script 19249 !\rO script atual do seu banco de dados é %1.\r"
                             "O módulo será finalizado!")
                  .arg(c.script));
    dialogs.clear();
    EXPECT_FALSE(VerificaVersaoBase(db().connection(), dialogs, false));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The bare general row a run makes for its lock, where the table had none,
// stands for no row: it gets the defaults as an empty table does.
TEST_F(Principal, EmptyParameterTableGetsExactlyOneGeneralRow)
{
    for (const char* antes : {"", "insert into VOLDA_PARAM (TIPO) values ('C')"}) {
        SCOPED_TRACE(antes);
        db().exec("delete from VOLDA_PARAM");
        if (*antes)
            db().exec(QString::fromLatin1(antes));
        SemeiaParametroGeral(db().connection(), QDate(2031, 5, 6));
        SemeiaParametroGeral(db().connection(), QDate(2032, 1, 1));
        const auto r = linhas();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].tipo, "C");
        EXPECT_EQ(r[0].siapc, "F");
        EXPECT_EQ(r[0].ctaDisp, "C");
        EXPECT_EQ(r[0].relac, "S");
        EXPECT_EQ(r[0].rubzeros, "000");
        EXPECT_EQ(r[0].licano, "2031");
        EXPECT_EQ(r[0].contrato, "C");
        EXPECT_EQ(r[0].municipio, "SAO JOSE");
    }
}

TEST_F(Principal, WithoutTheClientRowTheGeneralRowHasNoMunicipality)
{
    db().exec("delete from CADCLI");
    SemeiaParametroGeral(db().connection(), QDate(2031, 5, 6));
    ASSERT_EQ(linhas().size(), 1u);
    EXPECT_TRUE(linhas()[0].municipioNulo);
}

namespace {

struct CasoMarca {
    const char* valor;
    const char* esperado;
    friend std::ostream& operator<<(std::ostream& o, const CasoMarca& c) { return o << c.valor; }
};

class PrincipalMarcaSiapc : public Principal, public ::testing::WithParamInterface<CasoMarca> {};

INSTANTIATE_TEST_SUITE_P(Valores, PrincipalMarcaSiapc,
                         ::testing::Values(CasoMarca{"null", "F"}, CasoMarca{"' '", "F"}, CasoMarca{"'F'", "F"},
                                           CasoMarca{"'C'", "C"}));

} // namespace

TEST_P(PrincipalMarcaSiapc, EmptySiapcMarkOfTheFirstRowBecomesF)
{
    const CasoMarca& c = GetParam();
    db().exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, SIAPC, RUBZEROS) values ('C', %1, '00')")
                  .arg(QLatin1String(c.valor)));
    SemeiaParametroGeral(db().connection(), QDate(2031, 5, 6));
    const auto r = linhas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].siapc, QLatin1String(c.esperado));
    EXPECT_EQ(r[0].rubzeros, "00");  // nothing else touched
}

TEST(AcessoParametros, WhoSeesParameters)
{
    struct Case {
        const char* login;
        const char* nome;
        const char* nivel;
        bool visivel;
    } cases[] = {
        {"maria", kUsuarioAdministrador, "3", true},
        {"maria", "suport", "3", false},            // compared exactly
        {"maria@prefeitura", "MARIA", "2", true},
        {"maria", "MARIA", "1", true},
        {"maria", "MARIA", "2", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        const LoginContext l{QString::fromUtf8(c.login), QString::fromUtf8(c.nome), QString::fromUtf8(c.nivel)};
        EXPECT_EQ(ParametrosVisivel(l), c.visivel) << c.login << " " << c.nome << " " << c.nivel;
    }
}

TEST_F(Principal, MainWindowTakesTheLoginSeedsAndFillsItsBars)
{
    auto dm = novoDm();
    auto w = janela(*dm, {"ana@x", "ANA", "12345", "K7"});
    EXPECT_EQ(dm->Login().LoginUsuario, "ana@x");
    EXPECT_EQ(dm->Login().NomeUsuario, "ANA");
    EXPECT_EQ(dm->Login().NivelAcesso, "123");
    EXPECT_EQ(dm->KOLV_Usuario_Lido, "ANA");
    EXPECT_EQ(dm->KOLV_Codigo, "K7");
    EXPECT_EQ(linhas().size(), 1u);
    EXPECT_EQ(linhas()[0].licano, "2031");

    w->show();
    EXPECT_EQ(w->textoPainel(0), "2024");
    EXPECT_EQ(w->textoPainel(1), "MUNICIPIO DE TESTE");
    EXPECT_TRUE(w->textoPainel(3).startsWith(QStringLiteral("Versão : ")));
    EXPECT_FALSE(w->comando("ParametrosSpeedButton")->isHidden());

    // Every group starts closed; opening one closes the others.
    BarraGrupos* b = w->barraGrupos();
    ASSERT_EQ(b->quantidadeGrupos(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(b->grupoAberto(i));
    b->cabecalho(0)->click();
    b->cabecalho(3)->click();
    EXPECT_FALSE(b->grupoAberto(0));
    EXPECT_TRUE(b->grupoAberto(3));

    // Commands without a screen in this version stay, disabled.
    EXPECT_FALSE(w->comando("SmGeraTXT")->isEnabled());
    EXPECT_FALSE(w->comando("btnRelLC101")->isEnabled());
    EXPECT_FALSE(w->comando("SpeedButton3")->isEnabled());
}

TEST_F(Principal, ParametersHiddenForAnOrdinaryUser)
{
    auto dm = novoDm();
    auto w = janela(*dm, {"jose", "JOSE", "2", ""});
    w->show();
    EXPECT_TRUE(w->comando("ParametrosSpeedButton")->isHidden());
}

TEST_F(Principal, AtMostOneChildAndSairClosesItBeforeEndingTheProgram)
{
    auto dm = novoDm();
    int criadas = 0;
    ComandosPrincipal cmd;
    cmd.siapcGerarArquivos = [&] { ++criadas; return new QWidget; };
    cmd.relEnsino = [&] { ++criadas; return new QWidget; };
    auto w = janela(*dm, {}, cmd);
    w->show();

    QPointer<QWidget> siapc = w->abreFilha(cmd.siapcGerarArquivos);
    ASSERT_TRUE(siapc);
    EXPECT_EQ(w->filhaAtiva()->widget(), siapc.data());
    w->comando("btnRelEnsino")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(criadas, 2);
    EXPECT_TRUE(siapc.isNull());  // closed and released
    ASSERT_EQ(w->areaMdi()->subWindowList().size(), 1);
    EXPECT_TRUE(w->filhaAtiva()->isMaximized());

    w->spSairClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(encerrou, 0);
    EXPECT_TRUE(w->areaMdi()->subWindowList().isEmpty());
    w->spSairClick();
    EXPECT_EQ(encerrou, 1);
}

TEST_F(Principal, AChildThatRefusesToCloseStaysTheOnlyOne)
{
    class Ocupada : public QWidget {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto dm = novoDm();
    ComandosPrincipal cmd;
    cmd.siapcGerarArquivos = [] { return new Ocupada; };
    auto w = janela(*dm, {}, cmd);
    w->show();
    w->abreFilha(cmd.siapcGerarArquivos);
    EXPECT_EQ(w->abreFilha(cmd.siapcGerarArquivos), nullptr);
    EXPECT_EQ(w->areaMdi()->subWindowList().size(), 1);
    // Nor does the frame close under it.
    EXPECT_FALSE(w->close());
}

TEST_F(Principal, EscOnTheFrameClosesIt)
{
    auto dm = novoDm();
    auto w = janela(*dm, {});
    w->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Principal, SeedingErrorGoesToTheHandlerAndTheWindowStillOpens)
{
    db().exec("insert into VOLDA_PARAM (TIPO) values ('C')");
    db().exec("alter table VOLDA_PARAM add constraint CK_H9 check (SIAPC is null)");
    auto dm = novoDm();
    int relatados = 0;
    TFrmPrincipalRS::Ambiente a{*dm, dialogs, nullptr, [&](std::exception_ptr) { ++relatados; },
                                [] {}, {}, {}};
    TFrmPrincipalRS w(std::move(a), {}, {});
    db().exec("alter table VOLDA_PARAM drop constraint CK_H9");
    EXPECT_EQ(relatados, 1);
    EXPECT_TRUE(linhas()[0].siapc.isEmpty());
}

TEST(VoldaApplication, EscapingExceptionReachesTheHandlerWithItsBoxes)
{
    volda::test::RecordingMessageDialogs dialogs;
    int reconexoes = 0;
    ExceptionHandler handler(dialogs, [&] { ++reconexoes; }, [] { return false; });
    const VoldaApplication::Tratador tratador = [&](std::exception_ptr e) { return handler.AppException(e); };
    int encerrou = 0;

    EXPECT_TRUE(VoldaApplication::EntregaProtegida([] { return true; }, tratador, [&] { ++encerrou; }));
    EXPECT_FALSE(VoldaApplication::EntregaProtegida(
        []() -> bool { throw std::runtime_error("Unable to complete network request to host"); }, tratador,
        [&] { ++encerrou; }));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!")));
    EXPECT_EQ(reconexoes, 1);
    EXPECT_EQ(encerrou, 0);

    EXPECT_FALSE(VoldaApplication::EntregaProtegida(
        []() -> bool { throw ProgramTermination("sem base"); }, tratador, [&] { ++encerrou; }));
    EXPECT_EQ(encerrou, 1);
}
