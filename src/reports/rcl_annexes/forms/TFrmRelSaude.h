#pragma once

#include <memory>

#include <QWidget>

#include "reports/rcl_annexes/forms/FrameRelatorio.h"
#include "shell/forms/VoldaForm.h"

namespace volda::anexos {

class TdmRelSaude;

// "Anexos - Saúde": annex III (ASPS). Its showing is reported to the usage
// telemetry.
class TFrmRelSaude : public shell::VoldaForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrmRelSaude(DependenciasRelatorio deps, QWidget* parent = nullptr);
    ~TFrmRelSaude() override;

    FrameRelatorio* frame() const { return m_frame; }
    TdmRelSaude& modulo() { return *_dmRelSaude; }

private:
    DependenciasRelatorio m_deps;
    std::unique_ptr<TdmRelSaude> _dmRelSaude;
    FrameRelatorio* m_frame;
};

} // namespace volda::anexos
