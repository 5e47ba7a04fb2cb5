#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/rcl_annexes/forms/PecasDialogo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace volda::report {
class ReportViewer;
}

namespace volda::reports::pessoal {

// "Despesa com Pessoal": the accountant picks the scope (consolidated,
// executive, legislative or one budget unit) and the reference month, or
// the quadrimester or semester when the municipality belongs to a public
// consortium, and previews RGF annex 1 of the 12 months ending with it.
class TFrmRGF01_ENTE : public QDialog {
    Q_OBJECT
public:
    using FabricaViewer = anexos::FabricaViewer;

    // `viewer`: where the annex prints (default: the preview window).
    TFrmRGF01_ENTE(DependenciasRgf1 dependencias, QWidget* parent = nullptr, FabricaViewer viewer = {});

    QRadioButton* rbEntidade(int indice) const { return m_escopos[indice]; }
    QComboBox* EdtEntidade() const { return m_unidade; }
    QComboBox* cbref() const { return m_cbref; }
    QCheckBox* cbPrefConsorcioPublico() const { return m_consorcio; }
    QRadioButton* opSemestre() const { return m_semestre; }
    QComboBox* combomes() const { return m_combomes; }
    QGroupBox* GroupBox3() const { return m_grupoMes; }
    QGroupBox* GroupBox4() const { return m_grupoPeriodo; }
    QPushButton* BtnImprimir() const { return m_imprimir; }

public slots:
    void BtnImprimirClick();
    void rbEntidadeClick();
    void cbPrefConsorcioPublicoClick();
    void OPClick();

private:
    DependenciasRgf1 m_dep;
    FabricaViewer m_viewer;
    QRadioButton* m_escopos[4] = {};
    QComboBox* m_unidade = nullptr;
    QGroupBox* m_grupoMes = nullptr;
    QComboBox* m_cbref = nullptr;
    QCheckBox* m_consorcio = nullptr;
    QGroupBox* m_op = nullptr;
    QRadioButton* m_quadrimestre = nullptr;
    QRadioButton* m_semestre = nullptr;
    QGroupBox* m_grupoPeriodo = nullptr;
    QLabel* m_panel4 = nullptr;
    QComboBox* m_combomes = nullptr;
    QGroupBox* m_grunid = nullptr;
    QRadioButton* m_mil = nullptr;
    QPushButton* m_imprimir = nullptr;
};

} // namespace volda::reports::pessoal
