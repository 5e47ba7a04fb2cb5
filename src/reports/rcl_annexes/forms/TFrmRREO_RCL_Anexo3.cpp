#include "reports/rcl_annexes/forms/TFrmRREO_RCL_Anexo3.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "reports/rcl_annexes/forms/PecasDialogo.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "reports/rcl_annexes/RelatorioAnexo3.h"

namespace volda::reports::rcl {

TFrmRREO_RCL_Anexo3::TFrmRREO_RCL_Anexo3(DependenciasAnexo3 dependencias, QWidget* parent, FabricaViewer viewer)
    : QDialog(parent), m_dep(std::move(dependencias)), m_viewer(anexos::viewerOuPreview(std::move(viewer)))
{
    setObjectName(QStringLiteral("TFrmRREO_RCL_Anexo3"));
    setWindowTitle(QStringLiteral("RREO - Anexo 3"));
    auto* titulo = anexos::faixaTituloAnexo(QStringLiteral("ANEXO I - RECEITA CORRENTE LÍQUIDA"), this);
    auto* rotulo = new QLabel(QStringLiteral("Mês de Referência:"), this);
    m_combomes = new QComboBox(this);
    m_combomes->setObjectName(QStringLiteral("combomes"));
    m_combomes->setEditable(false);
    m_combomes->setMinimumWidth(180);
    auto* botoes = anexos::botoesImprimirFechar(this, &m_imprimir);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRREO_RCL_Anexo3::BtnImprimirClick);

    auto* linhaMes = new QHBoxLayout;
    linhaMes->addWidget(rotulo);
    linhaMes->addWidget(m_combomes, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(linhaMes);
    layout->addStretch(1);
    layout->addLayout(botoes);
    resize(460, 170);
}

void TFrmRREO_RCL_Anexo3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_combomes->clear();
    m_combomes->addItems(itensMeses());
    m_combomes->setCurrentIndex(-1);
}

void TFrmRREO_RCL_Anexo3::BtnImprimirClick()
{
    const QString mes = m_combomes->currentIndex() < 0 ? QString() : m_combomes->currentText().left(2);
    if (!mes.isEmpty()) {
        if (const auto motivo = shell::semDadosAteOMes(m_dep.conexao, std::nullopt, QString(),
                                                       anexo::leEntidadeAnexo(m_dep.conexao).ano, mes.toInt())) {
            m_dep.dialogs.messageDlg(*motivo, ui::DialogType::Information, ui::Button::Ok);
            return;
        }
    }
    auto viewer = m_viewer(this);
    anexos::DesabilitaDurante desabilitado(this);
    ExecutaDemonstrativoRcl(m_dep, mes, *viewer);
}

} // namespace volda::reports::rcl
