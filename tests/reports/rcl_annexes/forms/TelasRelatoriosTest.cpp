#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "controls/forms/TEvDateEdit.h"
#include "controls/forms/TEvNumEdit.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PageDocument.h"
#include "platform/report/Report.h"
#include "reports/rcl_annexes/FixtureAnexos.h"
#include "reports/rcl_annexes/forms/DialogosRgf.h"
#include "reports/rcl_annexes/forms/TFrmRelEnsino.h"
#include "reports/rcl_annexes/forms/TelasDeTeste.h"
#include "reports/rcl_annexes/forms/TFrmRelOutros.h"
#include "reports/rcl_annexes/forms/TFrmRelSaude.h"
#include "shell/basedados/Tdm.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::anexos;
using test::MunicipioTest;
using test::Telas;

namespace {

// The education screen: the typed entity names itself and heads the
// statement; empty dates are the exercise; a code that is not a number is
// refused with a message and nothing prints.
TEST_F(MunicipioTest, TelaEnsino)
{
    Telas t(db());
    TFrmRelEnsino tela(t.deps());
    tela.show();
    FrameRelatorio& f = *tela.frame();
    ASSERT_EQ(f.ListView1()->topLevelItemCount(), 2);
    f.edEmpresa()->setText(QStringLiteral("1"));
    f.edEmpresaExit();
    EXPECT_EQ(f.lblNome()->text(), "PREFEITURA MUNICIPAL");

    t.clica(f, 1);
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("Anexo II - ÍNDICES CONSTITUCIONAIS REFERENTES AO FUNDEB")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("Período de 01/01/2024 a 31/12/2024")));
    EXPECT_TRUE(t.impresso.contains("PREFEITURA MUNICIPAL"));
    EXPECT_FALSE(f.ListView1()->topLevelItem(1)->icon(0).isNull());
    EXPECT_TRUE(f.ListView1()->topLevelItem(0)->icon(0).isNull());

    f.edEmpresa()->setText(QStringLiteral("1 or 1=1"));
    t.clica(f, 0);
    EXPECT_TRUE(t.impresso.isEmpty());
    ASSERT_EQ(t.dialogs.shown().size(), 1u);
    EXPECT_EQ(t.dialogs.texts().first(), QStringLiteral("Entidade Contábil 1 or 1=1 não encontrada!"));
}

TEST_F(MunicipioTest, TelaSaude)
{
    Telas t(db());
    TFrmRelSaude tela(t.deps());
    tela.show();
    // The same date control as every screen's: with its calendar button.
    for (const auto* d : tela.findChildren<controls::TEvDateEdit*>())
        EXPECT_TRUE(d->ShowButton()) << d->objectName().toStdString();
    tela.frame()->dtIni()->setDateText(QStringLiteral("01/01/2024"));
    tela.frame()->dtFim()->setDateText(QStringLiteral("30/06/2024"));
    t.clica(*tela.frame(), 0);
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("Período de 01/01/2024 a 30/06/2024")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("CONSÓRCIO PÚBLICO DE SAÚDE")));

    // A code typed and its search cancelled: refused, nothing printed.
    tela.frame()->edEmpresa()->setText(QStringLiteral("99"));
    t.clica(*tela.frame(), 0);
    EXPECT_TRUE(t.impresso.isEmpty());
    ASSERT_EQ(t.dialogs.shown().size(), 1u);
    EXPECT_EQ(t.dialogs.texts().first(), QStringLiteral("Entidade Contábil 99 não encontrada!"));
}

// A period in which neither the whole municipality nor the typed entity
// received or committed anything is told, and nothing prints (a statement
// of zeros would read as a real one); the item stays unmarked.
TEST_F(MunicipioTest, TelasSemDadosNoPeriodoDizemQueNadaHaAImprimir)
{
    Telas t(db());
    TFrmRelEnsino tela(t.deps());
    tela.show();
    FrameRelatorio& f = *tela.frame();
    f.dtIni()->setDateText(QStringLiteral("01/01/2024"));
    f.dtFim()->setDateText(QStringLiteral("31/01/2024"));
    struct Caso {
        QString entidade;
        QString mensagem;
    };
    const Caso casos[] = {
        {QString(), QStringLiteral("Não há receitas arrecadadas nem empenhos de 01/01/2024 a 31/01/2024: nada a imprimir.")},
        {QStringLiteral("1"), QStringLiteral("A entidade 1 não tem receitas arrecadadas nem empenhos de 01/01/2024 a "
                                             "31/01/2024: nada a imprimir.")},
    };
    for (const Caso& c : casos) {
        f.edEmpresa()->setText(c.entidade);
        t.clica(f, 0);
        EXPECT_TRUE(t.impresso.isEmpty()) << c.entidade.toStdString();
        EXPECT_EQ(t.dialogs.texts(), QStringList{c.mensagem});
        EXPECT_TRUE(f.ListView1()->topLevelItem(0)->icon(0).isNull());
    }

    // The same screen over a period with postings prints.
    f.edEmpresa()->clear();
    f.dtFim()->setDateText(QStringLiteral("29/02/2024"));
    t.clica(f, 0);
    EXPECT_TRUE(t.dialogs.texts().isEmpty()) << t.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("Período de 01/01/2024 a 29/02/2024")));
}

// A period typed backwards is told as such on every statement screen (not
// taken for a period without data), and nothing prints.
TEST_F(MunicipioTest, TelasRecusamPeriodoInvertido)
{
    Telas t(db());
    TFrmRelSaude saude(t.deps());
    TFrmRelEnsino ensino(t.deps());
    TFrmAnexo4 anexo4(t.deps());
    for (FrameRelatorio* f : {saude.frame(), ensino.frame(), anexo4.frame()}) {
        f->dtIni()->setDateText(QStringLiteral("30/06/2024"));
        f->dtFim()->setDateText(QStringLiteral("01/01/2024"));
        t.clica(*f, 0);
        EXPECT_EQ(t.dialogs.texts(),
                  QStringList{QStringLiteral("O período começa depois de terminar: 30/06/2024 a 01/01/2024.")});
        // The box every refusal shows, as on the LicitaCon unlock screen.
        EXPECT_EQ(t.dialogs.shown().back().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(t.dialogs.shown().back().icon, ui::BoxIcon::Warning);
        EXPECT_TRUE(t.impresso.isEmpty());
        EXPECT_TRUE(f->ListView1()->topLevelItem(0)->icon(0).isNull());
    }
}

// A year no exercise has, typed into a period date, is refused when the
// field is left, in the words of the other date refusals and their box; the
// field keeps the focus.
TEST_F(MunicipioTest, DataComAnoForaDosExerciciosERecusadaAoSairDoCampo)
{
    Telas t(db());
    TFrmAnexo4 tela(t.deps());
    tela.show();
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    FrameRelatorio& f = *tela.frame();
    f.dtIni()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(f.dtIni(), QStringLiteral("13120220"));
    t.dialogs.clear();
    f.dtFim()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.dtIni()->hasFocus(); }, 2000));
    EXPECT_EQ(t.dialogs.texts(),
              QStringList{QStringLiteral("Data inválida em \"De:\": \"13/12/0220\". Use dd/mm/aaaa.")});
    ASSERT_FALSE(t.dialogs.shown().empty());
    EXPECT_EQ(t.dialogs.shown().back().caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(f.dtIni()->DateEmpty());
}

// The health screen keeps only entities that exist: a code of no entity
// whose search is cancelled leaves the field empty, and a print never runs
// for such a code.
TEST_F(MunicipioTest, TelaSaudeNaoGuardaEntidadeInexistente)
{
    Telas t(db());
    int pesquisas = 0;
    DependenciasRelatorio deps = t.deps();
    deps.pesquisaEntidade = [&](QWidget*) -> std::optional<std::pair<QString, QString>> {
        ++pesquisas;
        return std::nullopt;
    };
    TFrmRelSaude tela(deps);
    tela.show();
    FrameRelatorio& f = *tela.frame();
    f.edEmpresa()->setText(QStringLiteral("99"));
    f.edEmpresaExit();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(f.edEmpresa()->text(), QString());
    EXPECT_EQ(f.lblNome()->text(), QString());
    // Letters are no entity either: the search opens, as on every screen.
    f.edEmpresa()->setText(QStringLiteral("ab"));
    f.edEmpresaExit();
    EXPECT_EQ(pesquisas, 2);
    EXPECT_EQ(f.edEmpresa()->text(), QString());
    EXPECT_TRUE(t.dialogs.shown().empty()) << t.dialogs.texts().join(" | ").toStdString();

    // Typed in without leaving the field: refused with a message.
    f.edEmpresa()->setText(QStringLiteral("99"));
    t.clica(f, 0);
    EXPECT_TRUE(t.impresso.isEmpty());
    ASSERT_EQ(t.dialogs.shown().size(), 1u);
    EXPECT_EQ(t.dialogs.texts().first(), QStringLiteral("Entidade Contábil 99 não encontrada!"));

    // An existing entity still prints under its own name.
    f.edEmpresa()->setText(QStringLiteral("1"));
    f.edEmpresaExit();
    t.clica(f, 0);
    EXPECT_TRUE(t.impresso.contains("PREFEITURA MUNICIPAL"));
}

// The councillors' screen reads [ANEXO_5] when shown (a malformed value is
// told and leaves its edits at 0; an empty population takes the entity
// row's), prints with the population's band and writes the inputs back
// when it closes.
TEST_F(MunicipioTest, TelaOutrosParametros)
{
    Telas t(db());
    const QString ini = t.programa.filePath(QStringLiteral("VOLDAPARAM.ini"));
    ini::IniFile::writeValue(ini, "ANEXO_5", "QUADRO1_A", "1000,00;abc;");
    ini::IniFile::writeValue(ini, "ANEXO_5", "QUADRO1_C", QString("250,00;").repeated(13));
    auto* tela = new TFrmRelOutros(t.deps());
    tela->show();
    ASSERT_EQ(t.dialogs.shown().size(), 1u);
    EXPECT_TRUE(t.dialogs.texts().first().contains("QUADRO1_A"));
    EXPECT_EQ(tela->edtA(0)->Value(), Decimal::fromInt(0));
    EXPECT_EQ(tela->edtC(12)->Value(), Decimal::fromScaled(25000, 2));
    EXPECT_EQ(tela->edtHabitantes()->Value(), Decimal::fromInt(12000));

    tela->edtA(0)->setValue(Decimal::fromScaled(3477464, 2));
    t.clica(*tela->frame(), 0);
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("ANEXO V - LIMITE DE REMUNERAÇÃO DOS VEREADORES")));
    EXPECT_TRUE(t.impresso.filter("30% sobre (A)").size() == 1);
    EXPECT_TRUE(t.impresso.contains("34.774,64"));

    tela->edtHabitantes()->setText(QStringLiteral("500001"));
    t.clica(*tela->frame(), 0);
    EXPECT_TRUE(t.impresso.filter("75% sobre (A)").size() == 1);

    tela->close();   // frees the screen
    EXPECT_EQ(ini::IniFile::readValue(ini, "ANEXO_5", "HABITANTES"), "500001");
    EXPECT_EQ(ini::IniFile::readValue(ini, "ANEXO_5", "QUADRO1_A"), "34774,64;" + QString("0,00;").repeated(12));
}

} // namespace
