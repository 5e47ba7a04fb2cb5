#pragma once

#include <QWidget>

class QLabel;

namespace volda::controls {
class TEvGauge;
}

namespace volda::shell {

// Small borderless "Aguarde..." window shown (not modally) while a report is
// computed on the user-interface thread. Usage:
//
//   auto aguarde = std::make_unique<TfrmAguardeVista>();
//   aguarde->DefineTexto(QStringLiteral("Aguarde...\rCalculando Relatório"));
//   aguarde->Exibe();
//   ... the work ...
//   // the unique_ptr removes the window also when the work throws
//
// The gauge PROGRESS stays hidden unless its maximum is set to something
// other than 1 before the window is shown.
class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget* parent = nullptr);

    // Caption text; CR, LF or CR LF start a new line, and the window grows
    // so that every line stays visible. The text set before showing is kept.
    void DefineTexto(const QString& texto);
    // Shows the window and paints it at once, before the caller's work
    // starts.
    void Exibe();

    QLabel* Img() const { return m_img; }
    QLabel* lblCaption() const { return m_caption; }
    QLabel* Lmens1() const { return m_mens1; }
    controls::TEvGauge* PROGRESS() const { return m_progress; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ajustaTamanho();

    QLabel* m_img;
    QLabel* m_caption;
    QLabel* m_mens1;
    controls::TEvGauge* m_progress;
};

} // namespace volda::shell
