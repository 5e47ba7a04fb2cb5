#include "reports/rcl_annexes/forms/TFrmRREO_RCL_Anexo3.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/forms/PreviewDialogViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "reports/rcl_annexes/RelatorioAnexo3.h"

namespace volda::reports::rcl {

TFrmRREO_RCL_Anexo3::TFrmRREO_RCL_Anexo3(DependenciasAnexo3 dependencias, QWidget* parent, FabricaViewer viewer)
    : QDialog(parent), m_dep(std::move(dependencias)), m_viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("TFrmRREO_RCL_Anexo3"));
    setWindowTitle(QStringLiteral("RREO - Anexo 3"));
    if (!m_viewer) {
        m_viewer = [](QWidget* p) { return std::make_unique<report::PreviewDialogViewer>(p); };
    }
    auto* titulo = new QLabel(QStringLiteral("ANEXO I - RECEITA CORRENTE LÍQUIDA"), this);
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setMinimumHeight(36);
    titulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 12pt; "
                                         "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e79, "
                                         "stop:1 #5b9bd5); }"));
    auto* rotulo = new QLabel(QStringLiteral("Mês de Referência:"), this);
    m_combomes = new QComboBox(this);
    m_combomes->setObjectName(QStringLiteral("combomes"));
    m_combomes->setEditable(false);
    m_combomes->setMinimumWidth(180);
    m_imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    m_imprimir->setObjectName(QStringLiteral("BtnImprimir"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btncancel"));
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRREO_RCL_Anexo3::BtnImprimirClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* linhaMes = new QHBoxLayout;
    linhaMes->addWidget(rotulo);
    linhaMes->addWidget(m_combomes, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_imprimir);
    botoes->addWidget(fechar);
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
    setEnabled(false);
    try {
        ExecutaDemonstrativoRcl(m_dep, mes, *viewer);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

} // namespace volda::reports::rcl
