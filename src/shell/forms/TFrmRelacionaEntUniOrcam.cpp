/*
 * Lets the user give entities their budget-unit code in a grid, on top of DialogoRelacao. The rows
 * belong to m_dados; m_modelo presents its cdsAux() and passes edits back through a callback.
 * Whatever reopens or saves the rows must call recarregado() afterwards, so that the grid follows
 * the data.
 */
#include "shell/forms/TFrmRelacionaEntUniOrcam.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "shell/forms/GradeRelacao.h"

namespace volda::shell {

TFrmRelacionaEntUniOrcam::TFrmRelacionaEntUniOrcam(DependenciasRelacao deps, QWidget* parent)
    : DialogoRelacao(deps,
                     QStringLiteral("  Relacionamento das Entidades com suas Respectivas Unidades Orçamentárias"),
                     QStringLiteral("   Relacionamento de Unidade Orçamentária da Entidade"), parent)
    , m_dados(deps.conexao, deps.dialogos, deps.trataErro)
{
    setObjectName(QStringLiteral("FrmRelacionaEntUniOrcam"));
    m_modelo = new ModeloRelacao(m_dados.cdsAux(),
                                 {{QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 70},
                                  {QStringLiteral("NOME"), QStringLiteral("Nome"), 480},
                                  {QStringLiteral("TIPO_TCE4"), QStringLiteral("Un. Orçam."), 80, true}},
                                 this);
    // The field name is ignored because TIPO_TCE4 is the one column flagged true above.
    m_modelo->setAoEditar([this](int linha, const QString&, const QString& valor) {
        protege([&] { m_dados.AlteraTIPO_TCE4(linha, valor); });
    });
    grade()->setModelo(m_modelo);
}

void TFrmRelacionaEntUniOrcam::abre()
{
    m_dados.AbreTabela_RelacionaEntUniOrcam(CheckVazios()->isChecked());
    m_modelo->recarregado();
    memo()->setPlainText(m_dados.CarregaMemo_RelacionaEntUniOrcam().join(u'\n'));
    // Column 2, counted from 0, is TIPO_TCE4; reordering the columns in the constructor means
    // changing this index too.
    grade()->setCurrentIndex(m_modelo->index(0, 2));
}

void TFrmRelacionaEntUniOrcam::checkVaziosClick()
{
    m_dados.AbreTabela_RelacionaEntUniOrcam(CheckVazios()->isChecked());
    m_modelo->recarregado();
    grade()->setCurrentIndex(m_modelo->index(0, 2));
}

void TFrmRelacionaEntUniOrcam::btnOKClick()
{
    // Comes before Grava() so that a code still open in the cell editor is saved as well.
    grade()->confirmaEdicao();
    m_dados.Grava();
    m_modelo->recarregado();
}

} // namespace volda::shell
