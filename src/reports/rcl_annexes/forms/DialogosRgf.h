#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"
#include "reports/rcl_annexes/forms/FrameRelatorio.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace volda::report {
class Report;
}

namespace volda::anexos {

class TdmAnexo4;

// "Anexo IV - RECEITAS DE OPERAÇÕES DE CRÉDITO E DESPESAS DE CAPITAL": the
// entity (with its search) and the period of the report frame, and a print
// button in place of the list.
class TFrmAnexo4 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAnexo4(DependenciasRelatorio deps, QWidget* parent = nullptr);
    ~TFrmAnexo4() override;

    FrameRelatorio* frame() const { return m_frame; }
    QPushButton* BtnImprimir() const { return m_imprimir; }

private:
    DependenciasRelatorio m_deps;
    std::unique_ptr<TdmAnexo4> _dmAnexo4;
    FrameRelatorio* m_frame;
    QPushButton* m_imprimir;
};

// The dialog of RGF annexes III, V, VI and VII: the power ("Filtro
// Entidade": executive, legislative or pension fund, the first chosen on
// opening) and "&Imprimir", which shows the wait form while the statement
// is built from the chosen item's index and then prints it.
class TFrmRGFEscopo : public QDialog {
    Q_OBJECT
public:
    using Monta = std::function<report::Report(const AmbienteRelatorio& ambiente, int escopo)>;
    // Some figure of the power has a value: the statement prints even in an
    // exercise without revenue or commitments yet.
    using TemValores = std::function<bool(const AmbienteRelatorio& ambiente, int escopo)>;

    TFrmRGFEscopo(DependenciasRelatorio deps, const QString& nome, const QString& caption, const QString& titulo,
                  Monta monta, QWidget* parent = nullptr);

    QButtonGroup* rbEntidade() const { return m_escopo; }
    QPushButton* BtnImprimir() const { return m_imprimir; }

public slots:
    void BtnImprimirClick();
    void defineTemValores(TemValores temValores) { m_temValores = std::move(temValores); }

private:
    DependenciasRelatorio m_deps;
    Monta m_monta;
    TemValores m_temValores;
    QButtonGroup* m_escopo;
    QPushButton* m_imprimir;
};

// "Demonstrativo da Dívida Consolidada": the kind of reference period
// ("Quadrimestre" or "Semestre") and which one of the year.
class TFrmRGF_DividaConsolidada : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRGF_DividaConsolidada(DependenciasRelatorio deps, QWidget* parent = nullptr);

    QRadioButton* quadrimestre() const { return m_quadrimestre; }
    QRadioButton* semestre() const { return m_semestre; }
    QComboBox* combomes() const { return m_combomes; }
    QPushButton* BtnImprimir() const { return m_imprimir; }

public slots:
    void BtnImprimirClick();

private:
    void preencheLista(bool semestral);

    DependenciasRelatorio m_deps;
    QRadioButton* m_quadrimestre;
    QRadioButton* m_semestre;
    QLabel* m_rotulo;
    QComboBox* m_combomes;
    QPushButton* m_imprimir;
};

// Shows the wait form with `texto`, builds the statement and prints it:
// input the statement cannot run with is told in a warning, any other error
// goes to the application's handler. True when it printed.
bool ImprimeComEspera(DependenciasRelatorio& deps, QWidget* janela, const QString& texto,
                      const std::function<report::Report()>& monta);

} // namespace volda::anexos
