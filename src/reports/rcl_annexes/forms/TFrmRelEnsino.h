#pragma once

#include <memory>

#include <QWidget>

#include "reports/rcl_annexes/forms/FrameRelatorio.h"

namespace volda::anexos {

class TdmRelEnsino;

// "Anexos - Ensino": annex I (education, MDE+FUNDEB) and annex II (FUNDEB).
class TFrmRelEnsino : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRelEnsino(DependenciasRelatorio deps, QWidget* parent = nullptr);
    ~TFrmRelEnsino() override;

    FrameRelatorio* frame() const { return m_frame; }
    TdmRelEnsino& modulo() { return *_dmRelEnsino; }

private:
    DependenciasRelatorio m_deps;
    std::unique_ptr<TdmRelEnsino> _dmRelEnsino;
    FrameRelatorio* m_frame;
};

} // namespace volda::anexos
