#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <QDialog>

#include "shell/forms/VoldaForm.h"
#include "shell/numeracao/NumeracaoContabil.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace volda::shell {

// The accounting-numbering dialog: the month and the entity or group whose
// journal lines get their SEQ_SAGRES. After a completed numbering the
// program ends; a refused or failed one leaves the dialog open.
class TFrmNumContabil : public VoldaForm<QDialog> {
    Q_OBJECT
public:
    // A search dialog: the chosen code and name, or nothing on cancel.
    using Pesquisa = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;

    struct Dependencias {
        db::Connection& conexao;
        ui::MessageDialogs& dialogos;
        telemetry::GoogleAnalyticsProvider* telemetria = nullptr;
        // The application-wide handler; without it errors are rethrown.
        std::function<void(std::exception_ptr)> relataErro;
        // Default: the entity and group search dialogs on `conexao`.
        Pesquisa pesquisaEntidade;
        Pesquisa pesquisaGrupo;
    };

    explicit TFrmNumContabil(Dependencias deps, QWidget* parent = nullptr);

    // Handlers, public so that tests can drive them.
    void btnConfirmarClick();
    void cbGeraPorChange();
    void edEmpresaExit();
    void edgrupoExit();
    void btnEntidadeClick();
    void spGrupoClick();

    QLabel* pTitulo = nullptr;
    QComboBox* cbMes = nullptr;
    QComboBox* cbGeraPor = nullptr;
    QGroupBox* PAINELEMPRESA = nullptr;
    QLineEdit* edEmpresa = nullptr;
    QLabel* lblNome = nullptr;
    QToolButton* btnEntidade = nullptr;
    QGroupBox* PAINELGRUPO = nullptr;
    QLineEdit* edgrupo = nullptr;
    QLabel* LBLGRUPO = nullptr;
    QToolButton* spGrupo = nullptr;
    QProgressBar* Progresso = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void habilita(bool sim);
    void protege(const std::function<void()>& f);

    Dependencias m_deps;
    NumeracaoContabil m_numeracao;
};

} // namespace volda::shell
