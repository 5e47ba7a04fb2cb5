#pragma once

#include <functional>

#include <QDialog>

#include "shell/forms/VoldaForm.h"

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace volda::controls {
class TEvDateEdit;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::licitacon {

class TdmGeralVOLDA;

// The export screen's scope, from which the lists are read.
struct EscopoSelecao {
    bool porGrupo = false;
    QString entidade;
    QString grupo;
};

// "Lista de Licitações/Contratos Encerrados e já Enviados ao TCE": the sent
// procurements and contracts of the scope, their searches, and the
// "Desbloquear" of the grids' pop-up menus, which lets the next run export
// the row again. Works on the program's one TdmGeralVOLDA, whose lists and
// last search stay when the screen closes.
class TFrmSelecaoLicit : public shell::VoldaForm<QDialog> {
    Q_OBJECT
public:
    struct Dependencias {
        TdmGeralVOLDA& dados;
        ui::MessageDialogs& dialogs;
        // The exercise year (MEXER), for numbers typed without a year.
        std::function<QString()> mexer;
        telemetry::GoogleAnalyticsProvider* telemetria = nullptr;
    };

    TFrmSelecaoLicit(Dependencias deps, EscopoSelecao escopo, QWidget* parent = nullptr);

    // Reads the lists for the scope; false (after its message) when the scope
    // is refused, and the screen is then not shown.
    bool FormShow();

    // Handlers, public so that tests can drive them.
    void btnPesquisaClick();
    void btnPesquisaCClick();
    void MenuItem3Click();   // "Desbloquear" of procurements
    void MenuItem1Click();   // "Desbloquear" of contracts
    void edtlicitacaoExit(QLineEdit* campo);
    void edContratoExit();

    // Opens the screen modally over a background curtain and frees it; the
    // unlock command of the export screen. `antesDeMostrar` runs once the
    // scope is accepted (the export screen's pre-run checks).
    static void Abre(Dependencias deps, const EscopoSelecao& escopo, QWidget* parent,
                     const std::function<void()>& antesDeMostrar = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* montaLicitacoes();
    QWidget* montaContratos();
    QTableView* montaGrade(QAbstractItemModel& modelo, bool licitacoes);
    void mostraErro();
    // The data module's warning about rows of other entities.
    void mostraAviso();
    // Fills the search fields with the searches in force.
    void mostraPesquisas();
    // Completes the number typed in `campo`; `recusa` when it has no digit.
    void completaCampo(QLineEdit* campo, int digitos, const QString& recusa);

    Dependencias m_deps;
    EscopoSelecao m_escopo;

public:
    QLabel* lblOutrasEntidades = nullptr;
    QTabWidget* PgSeleciona = nullptr;
    QWidget* TabLicit = nullptr;
    QWidget* TabContrato = nullptr;
    QLineEdit* edCodTCE = nullptr;
    controls::TEvDateEdit* DtEnvioDe = nullptr;
    controls::TEvDateEdit* DtEnvioAte = nullptr;
    QLineEdit* edtlicitacao = nullptr;
    QLineEdit* edAno = nullptr;
    QComboBox* cboModalidade = nullptr;
    QLineEdit* edModalidade = nullptr;
    QLineEdit* edProcAdm = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* edDesc = nullptr;
    QComboBox* cboSituacao = nullptr;
    QPushButton* btnPesquisa = nullptr;
    QLineEdit* edContrato = nullptr;
    QLineEdit* edContratoDet = nullptr;
    controls::TEvDateEdit* DtEnvioDe1 = nullptr;
    controls::TEvDateEdit* DtEnvioAte1 = nullptr;
    QLineEdit* MaskEdit4 = nullptr;
    QLineEdit* MaskEdit9 = nullptr;
    QPushButton* btnPesquisaC = nullptr;
    QTableView* DBGrid3 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PLicitacao = nullptr;
    QMenu* PContrato = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

} // namespace volda::licitacon
