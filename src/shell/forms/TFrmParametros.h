#pragma once

#include <functional>

#include <QDialog>

#include "shell/parametros/DadosParametros.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// "PARÂMETROS": edits the rows of VOLDA_PARAM. The choice list names the
// general row and the rows of every entity and group; the settings panel
// is shown for the general row only, the contract choice for every row.
// "&Confirmar" saves and says how it went, the dialog stays open;
// "Cancela&r", Esc and the window's close button drop what was not saved.
class TFrmParametros : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder; empty when the user gives up.
    using EscolhePasta = std::function<QString(QWidget* parent)>;

    TFrmParametros(Tdm& dm, ui::MessageDialogs& dialogos, AjudaImportaArqAuxiliar ajuda,
                   QWidget* parent = nullptr);

    // Replaces the folder picker (tests).
    void setEscolhePasta(EscolhePasta escolhe) { m_escolhePasta = std::move(escolhe); }

    const DadosParametros& dados() const { return m_dados; }

    // The handlers, public for the tests.
    void EscolhaAlterada(int indice);
    void Confirmar();
    void Ajuda();
    void PastaPad();
    void PastaMgs();

    QComboBox* cbEmpresa() const { return m_cbEmpresa; }
    QWidget* pnlConfiguracao() const { return m_pnlConfig; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void mostraRegistro();
    void controleAlterado();
    RegistroParametro registroDosControles() const;
    void escolhePastaPara(QLineEdit* edit);

    Tdm& m_dm;
    ui::MessageDialogs& m_dialogos;
    DadosParametros m_dados;
    AjudaImportaArqAuxiliar m_ajuda;
    EscolhePasta m_escolhePasta;
    bool m_mostrado = false;
    bool m_preenchendo = false;
    int m_indiceAtual = -1;

    QComboBox* m_cbEmpresa = nullptr;
    QComboBox* m_cbContratoPad = nullptr;
    QWidget* m_pnlConfig = nullptr;
    QComboBox* m_cbCtaDisp = nullptr;
    QComboBox* m_cbCadRelacFicha = nullptr;
    QLineEdit* m_edRubZeros = nullptr;
    QLineEdit* m_edLicano = nullptr;
    QLineEdit* m_edMunicipio = nullptr;
    QComboBox* m_cbFormaImporta = nullptr;
    QPushButton* m_btnAjuda = nullptr;
    QLineEdit* m_edPathPad = nullptr;
    QPushButton* m_btnPastaPad = nullptr;
    QLineEdit* m_edPathMgs = nullptr;
    QPushButton* m_btnPastaMgs = nullptr;
    QPushButton* m_btnConfirmar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
};

} // namespace volda::shell
