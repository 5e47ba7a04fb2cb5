#include "reports/rcl_annexes/forms/TFrmRelEnsino.h"

#include <QVBoxLayout>

#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"

namespace volda::anexos {

TFrmRelEnsino::TFrmRelEnsino(DependenciasRelatorio deps, QWidget* parent)
    : QWidget(parent), m_deps(std::move(deps)), _dmRelEnsino(std::make_unique<TdmRelEnsino>(AmbienteDoTdm(m_deps.dm)))
{
    setObjectName(QStringLiteral("FrmRelEnsino"));
    setWindowTitle(QStringLiteral("Anexos - Ensino"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_frame = new FrameRelatorio(
        m_deps, *_dmRelEnsino, QStringLiteral("Anexos - Ensino"),
        {QStringLiteral("ANEXO I - ÍNDICES CONSTITUCIONAIS REFERENTES À EDUCAÇÃO (MDE+FUNDEB)"),
         QStringLiteral("ANEXO II - ÍNDICES CONSTITUCIONAIS REFERENTES AO FUNDEB")},
        [this](int indice) {
            return indice == 0 ? _dmRelEnsino->RelatorioAnexo1() : _dmRelEnsino->RelatorioAnexo2();
        },
        this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_frame);
}

TFrmRelEnsino::~TFrmRelEnsino() = default;

} // namespace volda::anexos
