#pragma once

#include <functional>
#include <memory>

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

// What the annex dialogs print on: the caller's viewer, made per print.
using FabricaViewer = std::function<std::unique_ptr<report::ReportViewer>(QWidget* parent)>;

// `fabrica`, or the print preview window when the caller gives none.
FabricaViewer viewerOuPreview(FabricaViewer fabrica);

// The title strip of the annex dialogs ("PnTitulo"), blue unless the
// dialog gives a style sheet of its own.
QLabel* faixaTituloAnexo(const QString& texto, QWidget* pai, const QString& estilo = {});

// "&Imprimir" ("BtnImprimir") and "Fechar" ("btncancel", which rejects the
// dialog) at the right of the dialog's foot.
QHBoxLayout* botoesImprimirFechar(QDialog* dlg, QPushButton** imprimir);

// A dialog disabled while it prints, enabled again however the print ends.
class DesabilitaDurante {
public:
    explicit DesabilitaDurante(QWidget* janela);
    ~DesabilitaDurante();
    DesabilitaDurante(const DesabilitaDurante&) = delete;
    DesabilitaDurante& operator=(const DesabilitaDurante&) = delete;

private:
    QWidget* m_janela;
};

} // namespace volda::anexos
