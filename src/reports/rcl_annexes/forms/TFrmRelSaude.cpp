/*
 * Shows annex III (health) in a window: a report frame fills it and obtains the report through a
 * callback into the window's module.
 */
#include "reports/rcl_annexes/forms/TFrmRelSaude.h"

#include <QVBoxLayout>

#include "reports/rcl_annexes/anexos/TdmRelSaude.h"

namespace volda::anexos {

// m_deps must stay declared before the module, which is built from it.
TFrmRelSaude::TFrmRelSaude(DependenciasRelatorio deps, QWidget* parent)
    : shell::VoldaForm<QWidget>(deps.telemetria, parent)
    , m_deps(std::move(deps))
    , _dmRelSaude(std::make_unique<TdmRelSaude>(AmbienteDoTdm(m_deps.dm)))
{
    setObjectName(QStringLiteral("FrmRelSaude"));
    setWindowTitle(QStringLiteral("Anexos - Saúde"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_frame = new FrameRelatorio(m_deps, *_dmRelSaude, QStringLiteral("Anexos - Saúde"),
                                 {QStringLiteral("ANEXO III - ÍNDICES CONSTITUCIONAIS REFERENTES À SAÚDE (ASPS)")},
                                 [this](int) { return _dmRelSaude->RelatorioAnexo3(); }, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_frame);
}

// Defined here, where TdmRelSaude is complete, because the unique_ptr has to delete it.
TFrmRelSaude::~TFrmRelSaude() = default;

} // namespace volda::anexos
