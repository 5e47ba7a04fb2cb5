#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "shell/pesquisa/PesquisaEntidades.h"

class QPushButton;

namespace volda::db {
class Connection;
}

namespace volda::shell {

class GradePesquisa;

// Modal list of the accounting entities (TABEMPRESA) from which the user
// picks one. Usage:
//
//   if (auto e = TFrmPesquisaEmpresa::Pesquisa(dm.Conexao(), this)) {
//       edtEmpresa->setText(QString::number(e->EMPRESA));
//       lblEmpresa->setText(e->NOME);
//   }   // nullopt: cancelled (Voltar, Esc, window closed) or empty list
//
// "&Ok", Enter and a double-click on a row choose the row under the cursor.
class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(db::Connection& conexao, QWidget* parent = nullptr);

    // Shows the dialog and returns the chosen entity. Throws db::DbError
    // (before anything is shown) when the list cannot be read.
    static std::optional<EmpresaPesquisa> Pesquisa(db::Connection& conexao, QWidget* parent = nullptr);

    // Reads the list on the first showing (later showings keep it), then
    // runs the modal loop. Throws db::DbError before showing on a read error.
    int exec() override;
    // Row under the cursor; nullopt when the list is empty.
    std::optional<EmpresaPesquisa> EmpresaAtual() const;

    GradePesquisa* gridpesquisa() const { return m_grid; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* BitBtn1() const { return m_btnVoltar; }

private:
    db::Connection& m_conexao;
    bool m_aberta = false;
    std::vector<EmpresaPesquisa> m_empresas;
    GradePesquisa* m_grid;
    QPushButton* m_btnOk;
    QPushButton* m_btnVoltar;
};

} // namespace volda::shell
