#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "reports/rcl_annexes/anexos/ParametrosAnexo5.h"
#include "reports/rcl_annexes/forms/FrameRelatorio.h"

class QTabWidget;

namespace volda::controls {
class TEvNumEdit;
}

namespace volda::anexos {

class TdmRelOutros;

// "Outros Anexos": annex V (councillors' pay) on the tab "Anexos", and on
// the tab "Parâmetros" the population and the thirteen state deputy's and
// councillor's pays, read from the shared "VOLDAPARAM.ini" [ANEXO_5] when
// the screen is shown and written back when it closes. A malformed value in
// the file is told and leaves its edits at 0.
class TFrmRelOutros : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRelOutros(DependenciasRelatorio deps, QWidget* parent = nullptr);
    ~TFrmRelOutros() override;

    FrameRelatorio* frame() const { return m_frame; }
    QTabWidget* paginas() const { return m_paginas; }
    controls::TEvNumEdit* edtHabitantes() const { return m_habitantes; }
    controls::TEvNumEdit* edtA(int mes) const { return m_a[mes]; }   // 0..12 (12: 13º)
    controls::TEvNumEdit* edtC(int mes) const { return m_c[mes]; }

    // The inputs as the edits hold them.
    ParametrosAnexo5 Parametros() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void leParametros();

    DependenciasRelatorio m_deps;
    std::unique_ptr<TdmRelOutros> _dmRelOutros;
    FrameRelatorio* m_frame;
    QTabWidget* m_paginas;
    controls::TEvNumEdit* m_habitantes;
    std::array<controls::TEvNumEdit*, 13> m_a{};
    std::array<controls::TEvNumEdit*, 13> m_c{};
    bool m_lido = false;
};

} // namespace volda::anexos
