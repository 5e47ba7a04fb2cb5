/*
 * Lets the user give revenue accounts their budget-unit code in a grid, on top of DialogoRelacao.
 * m_dados owns the rows and m_modelo presents its CdsGrid(). The check box switches a filter
 * through MostraSomenteVazios(), and recarregado() has to follow each switch or save to bring the
 * grid up to date.
 */
#include "shell/forms/TFrmRelacionaRecUniOrcam.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "shell/forms/GradeRelacao.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"

namespace volda::shell {

TFrmRelacionaRecUniOrcam::TFrmRelacionaRecUniOrcam(DependenciasRelacao deps, QWidget* parent)
    : DialogoRelacao(deps,
                     QStringLiteral("  Relacionamento dos Códigos da Receita com suas Respectivas Unidades "
                                    "Orçamentárias"),
                     QStringLiteral("   Relacionamento de Unidade Orçamentária da Receita"), parent)
    , m_dados(deps.conexao, deps.dialogos, deps.trataErro)
{
    setObjectName(QStringLiteral("FrmRelacionaRecUniOrcam"));
    // Revenue names are long: the grid takes the screen's width (centring
    // shrinks it to a smaller screen).
    resize(1340, 640);
    m_modelo = new ModeloRelacao(m_dados.CdsGrid(),
                                 {{QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 70},
                                  {QStringLiteral("FICHA"), QStringLiteral("Ficha"), 70},
                                  {QStringLiteral("CODRE"), QStringLiteral("Código Receita"), 180},
                                  {QStringLiteral("NOMRE"), QStringLiteral("Nome"), 500},
                                  {QStringLiteral("TIPO_TCE"), QStringLiteral("Un. Orçam."), 80, true}},
                                 this);
    // The edit goes through protege(), and the field name is dropped because TIPO_TCE is the one
    // column flagged true.
    m_modelo->setAoEditar([this](int linha, const QString&, const QString& valor) {
        protege([&] { m_dados.AlteraTIPO_TCE(linha, valor); });
    });
    grade()->setModelo(m_modelo);
}

void TFrmRelacionaRecUniOrcam::abre()
{
    // Opening starts with the filter off; the check box is read in checkVaziosClick().
    m_dados.MostraSomenteVazios(false);
    m_modelo->recarregado();
    memo()->setPlainText(CarregaUnidadesOrcamentarias(m_deps.conexao).join(u'\n'));
    // Column 4, counted from 0, is TIPO_TCE, so the cursor starts on the code to be filled in.
    grade()->setCurrentIndex(m_modelo->index(0, 4));
}

void TFrmRelacionaRecUniOrcam::checkVaziosClick()
{
    m_dados.MostraSomenteVazios(CheckVazios()->isChecked());
    m_modelo->recarregado();
    grade()->setCurrentIndex(m_modelo->index(0, 4));
}

void TFrmRelacionaRecUniOrcam::btnOKClick()
{
    // A code still in the cell editor has to reach m_dados before Grava() runs, or it would be
    // left out of the save.
    grade()->confirmaEdicao();
    m_dados.Grava();
    m_modelo->recarregado();
}

} // namespace volda::shell
