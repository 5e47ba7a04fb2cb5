#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "reports/rcl_annexes/forms/PecasDialogo.h"

class QComboBox;
class QPushButton;

namespace volda::report {
class ReportViewer;
}

namespace volda::reports::rcl {

// "ANEXO I - RECEITA CORRENTE LÍQUIDA": the accountant picks a reference
// month and previews the statement of the 12 months ending with it; the
// month's rows are stored on the way.
class TFrmRREO_RCL_Anexo3 : public QDialog {
    Q_OBJECT
public:
    using FabricaViewer = anexos::FabricaViewer;

    // `viewer`: where the statement prints (default: the preview window).
    TFrmRREO_RCL_Anexo3(DependenciasAnexo3 dependencias, QWidget* parent = nullptr, FabricaViewer viewer = {});

    QComboBox* combomes() const { return m_combomes; }
    QPushButton* BtnImprimir() const { return m_imprimir; }

public slots:
    void BtnImprimirClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DependenciasAnexo3 m_dep;
    FabricaViewer m_viewer;
    QComboBox* m_combomes = nullptr;
    QPushButton* m_imprimir = nullptr;
};

} // namespace volda::reports::rcl
