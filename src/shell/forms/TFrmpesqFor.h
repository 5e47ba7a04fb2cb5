#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "shell/forms/VoldaForm.h"
#include "shell/pesquisa/PesquisaFornecedor.h"

class QLineEdit;
class QPushButton;

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class GradePesquisa;

// Supplier search over DESFOR by name and/or CNPJ/CPF. Usage:
//
//   if (auto f = TFrmpesqFor::Pesquisa(dm.Conexao(), telemetria, dialogs, this))
//       codigo = f->CODIF;
//
// Enter in either edit searches; a double click or Enter on the grid
// confirms; a click on a column title orders the result by it.
class TFrmpesqFor : public VoldaForm<QDialog> {
    Q_OBJECT
public:
    TFrmpesqFor(db::Connection& conexao, ui::MessageDialogs& dialogos,
                telemetry::GoogleAnalyticsProvider* telemetria = nullptr, QWidget* parent = nullptr);

    // Shows the dialog and returns the chosen row; nothing on cancel or
    // with an empty result.
    static std::optional<FornecedorPesquisa> Pesquisa(db::Connection& conexao,
                                                      telemetry::GoogleAnalyticsProvider* telemetria,
                                                      ui::MessageDialogs& dialogos, QWidget* parent = nullptr);

    // The row under the cursor; nothing when the result is empty.
    std::optional<FornecedorPesquisa> FornecedorAtual() const;
    // `codif` of the row under the cursor, 0 when there is none.
    int codif() const;

    void btnProcurarClick();
    // Leaving the CNPJ/CPF edit: formats a valid number; an invalid one
    // shows its box, keeps the focus there and answers false.
    bool edCnpjExit();
    // Orders the result by a grid column (0 code, 1 name, 2 CNPJ/CPF).
    void ordenaPor(int coluna);

    QLineEdit* edNome = nullptr;
    QLineEdit* edCnpj = nullptr;
    QPushButton* btnProcurar = nullptr;
    GradePesquisa* grid = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnIncluir = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraResultado();

    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
    std::vector<FornecedorPesquisa> m_resultado;
    bool m_cnpjInvalido = false;
};

} // namespace volda::shell
