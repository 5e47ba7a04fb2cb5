#include <gtest/gtest.h>

#include <memory>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "platform/report/PageDocument.h"
#include "platform/report/Report.h"
#include "reports/rcl_annexes/FixtureAnexos.h"
#include "reports/rcl_annexes/forms/ComandosRgf.h"
#include "reports/rcl_annexes/forms/DialogosRgf.h"
#include "reports/rcl_annexes/forms/TelasDeTeste.h"
#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"
#include "shell/basedados/Tdm.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::anexos;
using test::MunicipioTest;
using test::Telas;

namespace {

// Annex 4: the typed entity heads the statement and narrows the credit
// operations (the executive's 8 000).
TEST_F(MunicipioTest, DialogoAnexo4)
{
    Telas t(db());
    TFrmAnexo4 dlg(t.deps());
    dlg.show();
    dlg.frame()->edEmpresa()->setText(QStringLiteral("1"));
    dlg.frame()->edEmpresaExit();
    dlg.BtnImprimir()->click();
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("ANEXO IV - RECEITAS DE OPERAÇÕES DE CRÉDITO E DESPESAS DE CAPITAL")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("PREFEITURA MUNICIPAL")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("8.000,00")));
}

// Without a reference period the debt dialog asks for one and prints
// nothing; switching to semesters offers the two halves, none chosen.
TEST_F(MunicipioTest, DialogoDividaConsolidadaPedeOPeriodo)
{
    Telas t(db());
    TFrmRGF_DividaConsolidada dlg(t.deps());
    dlg.show();
    EXPECT_EQ(dlg.combomes()->count(), 3);
    dlg.BtnImprimir()->click();
    EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Especifique o Quadrimestre!")});
    EXPECT_TRUE(t.impresso.isEmpty());

    dlg.semestre()->setChecked(true);
    EXPECT_EQ(dlg.combomes()->count(), 2);
    EXPECT_EQ(dlg.combomes()->currentIndex(), -1);
    t.dialogs.clear();
    dlg.BtnImprimir()->click();
    EXPECT_EQ(t.dialogs.texts(), QStringList{QStringLiteral("Especifique o Semestre!")});

    dlg.combomes()->setCurrentIndex(0);
    dlg.BtnImprimir()->click();
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("ANEXO IV - DEMONSTRATIVO DA DÍVIDA CONSOLIDADA LÍQUIDA")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("Semestre de Referência: 1")));
}

// The power chosen in "Filtro Entidade" reaches the statement: the
// legislative heads it with its name.
TEST_F(MunicipioTest, DialogoEscopoRgf)
{
    Telas t(db());
    TFrmRGFEscopo dlg(t.deps(), QStringLiteral("TFrmRGFDispCaixa"), QStringLiteral("Anexo III"),
                      QStringLiteral("Demonstrativo da Disponibilidade de Caixa"),
                      [](const AmbienteRelatorio& a, int e) {
                          TDM_RGF_DispCaixa m(a);
                          m.TipoEntidade = CodigoEscopo(EscopoDoIndice(e));
                          return m.Relatorio();
                      });
    dlg.show();
    EXPECT_EQ(dlg.rbEntidade()->checkedId(), 0);
    dlg.rbEntidade()->button(1)->setChecked(true);
    dlg.BtnImprimir()->click();
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("ANEXO III - DEMONSTRATIVO DA DISPONIBILIDADE DE CAIXA")));
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("CÂMARA MUNICIPAL")));
}

// In an exercise without revenue or commitments yet (January), the dialog
// prints when the power has cash and says "nada a imprimir" when it has
// none.
TEST_F(MunicipioTest, DialogoEscopoRgfImprimeCaixaDeUmExercicioSemReceita)
{
    const QStringList caixa = {
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('1111119010000', 'BANCOS CONTA MOVIMENTO', 'A')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('CX1', 1, '1111119010000')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('CX1', 1, '1111119010000', '0001')",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (9001, 'CX1', 1, 45900000, 0)",
        "UPDATE CADCLI SET MEXER = '2030'",
    };
    for (const QString& sql : caixa)
        db().exec(sql);
    {
        Telas t(db());
        const std::unique_ptr<TFrmRGFEscopo> dlg(NovoDialogoCaixaRgf(t.deps()));
        dlg->show();
        dlg->BtnImprimir()->click();
        EXPECT_TRUE(t.dialogs.texts().isEmpty());
        EXPECT_TRUE(t.impresso.contains(QStringLiteral("45.900.000,00")));

        t.dialogs.clear();
        t.impresso.clear();
        dlg->rbEntidade()->button(1)->setChecked(true);
        dlg->BtnImprimir()->click();
        EXPECT_TRUE(t.impresso.isEmpty());
        EXPECT_EQ(t.dialogs.texts(),
                  QStringList{QStringLiteral(
                      "Não há receitas arrecadadas nem empenhos de 01/01/2030 a 31/12/2030: nada a imprimir.")});
    }
    for (const char* sql : {"DELETE FROM ORDCAI WHERE ID = 9001", "DELETE FROM DESCON_DETALHE WHERE CONTA = 'CX1'",
                            "DELETE FROM DESCON WHERE CONTA = 'CX1'",
                            "DELETE FROM CONPLA_TCE WHERE BALCO = '1111119010000'", "UPDATE CADCLI SET MEXER = '2024'"})
        db().exec(QString::fromLatin1(sql));
}

// A power the municipality has no entity of is told when "Imprimir" is
// pressed, and nothing prints; the powers it has still print.
TEST_F(MunicipioTest, DialogoEscopoRgfSemEntidadeDoPoder)
{
    Telas t(db());
    TFrmRGFEscopo dlg(t.deps(), QStringLiteral("TFrmRGFRestos"), QStringLiteral("Anexo VII"),
                      QStringLiteral("Demonstrativo dos Restos a Pagar"), [](const AmbienteRelatorio& a, int e) {
                          TDM_RGF_DispCaixa m(a);
                          m.TipoEntidade = CodigoEscopo(EscopoDoIndice(e));
                          return m.Relatorio();
                      });
    dlg.show();
    dlg.rbEntidade()->button(2)->setChecked(true);
    dlg.BtnImprimir()->click();
    EXPECT_TRUE(t.impresso.isEmpty());
    EXPECT_EQ(t.dialogs.texts(),
              QStringList{QStringLiteral("Não há entidade de previdência (RPPS) cadastrada: nada a imprimir no escopo rpps.")});

    t.dialogs.clear();
    dlg.rbEntidade()->button(0)->setChecked(true);
    dlg.BtnImprimir()->click();
    EXPECT_TRUE(t.dialogs.texts().isEmpty());
    EXPECT_TRUE(t.impresso.contains(QStringLiteral("ANEXO III - DEMONSTRATIVO DA DISPONIBILIDADE DE CAIXA")));
}

} // namespace
