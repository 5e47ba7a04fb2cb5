/*
 * Lets the user pick the identifier of budget units in a grid, on top of DialogoRelacao. m_dados
 * holds the rows, m_modelo presents its cdsAux() and sends edits back to AlteraCODTCE(). Opening
 * the dialog and clicking the check box share one path, which queries, reloads the model and
 * places the cursor.
 */
#include "shell/forms/TFrmRelacionaUniOrcam.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "shell/forms/GradeRelacao.h"

namespace volda::shell {

TFrmRelacionaUniOrcam::TFrmRelacionaUniOrcam(DependenciasRelacao deps, QWidget* parent)
    : DialogoRelacao(deps,
                     QStringLiteral("  Relacionamento dos Códigos da Unidade Orçamentária com os Códigos do SIAPC"),
                     QStringLiteral("   Relacionamento de Unidade Orçamentária"), parent)
    , m_dados(deps.conexao, deps.dialogos, deps.trataErro)
{
    setObjectName(QStringLiteral("FrmRelacionaUniOrcam"));
    // CODTCE alone carries the true flag and a list of codes; the edit callback below relies on it
    // being the one edited field.
    m_modelo = new ModeloRelacao(m_dados.cdsAux(),
                                 {{QStringLiteral("PODER"), QStringLiteral("Poder"), 50},
                                  {QStringLiteral("ORGAO"), QStringLiteral("Orgão"), 50},
                                  {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 60},
                                  {QStringLiteral("CODTCE"), QStringLiteral("Identificador"), 100, true,
                                   RelacionaUniOrcam::CodigosIdentificador()},
                                  {QStringLiteral("NOME"), QStringLiteral("Nome"), 480}},
                                 this);
    m_modelo->setAoEditar([this](int linha, const QString&, const QString& valor) {
        protege([&] { m_dados.AlteraCODTCE(linha, valor); });
    });
    grade()->setModelo(m_modelo);
    // The identifiers come from a static function and need no query, so the memo is filled once
    // here and not in abre().
    memo()->setPlainText(RelacionaUniOrcam::Identificadores().join(u'\n'));
}

void TFrmRelacionaUniOrcam::abre()
{
    checkVaziosClick();
}

void TFrmRelacionaUniOrcam::checkVaziosClick()
{
    m_dados.AbreTabela_RelacionaUniOrcam(CheckVazios()->isChecked());
    m_modelo->recarregado();
    // Column 3, counted from 0, is CODTCE.
    grade()->setCurrentIndex(m_modelo->index(0, 3));
}

void TFrmRelacionaUniOrcam::btnOKClick()
{
    // Must precede Grava(), which would otherwise miss a value still in the cell editor.
    grade()->confirmaEdicao();
    m_dados.Grava();
    m_modelo->recarregado();
}

} // namespace volda::shell
