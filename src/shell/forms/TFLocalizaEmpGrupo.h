#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "shell/pesquisa/PesquisaEntidades.h"

class QLabel;
class QPushButton;

namespace volda::db {
class Connection;
}

namespace volda::shell {

class GradePesquisa;

// Modal list of the entity groups (TABEMPGRUPO) from which the user picks
// one. Usage:
//
//   if (auto g = TFLocalizaEmpGrupo::Pesquisa(dm.Conexao(), this)) {
//       edtGrupo->setText(QString::number(g->GRUPO));
//       lblGrupo->setText(g->DESCRICAO);
//   }   // nullopt: cancelled (Cancelar, Esc, window closed) or empty list
//
// "&Confirmar" and a double-click on a row choose the row under the cursor;
// "&Confirmar" is not the default button, so Enter on the grid does nothing.
class TFLocalizaEmpGrupo : public QDialog {
    Q_OBJECT
public:
    explicit TFLocalizaEmpGrupo(db::Connection& conexao, QWidget* parent = nullptr);

    // Shows the dialog and returns the chosen group. Throws db::DbError
    // (before anything is shown) when the list cannot be read.
    static std::optional<GrupoPesquisa> Pesquisa(db::Connection& conexao, QWidget* parent = nullptr);

    // Reads the list again on every showing, then runs the modal loop.
    // Throws db::DbError before showing on a read error.
    int exec() override;
    // Row under the cursor; nullopt when the list is empty.
    std::optional<GrupoPesquisa> GrupoAtual() const;

    GradePesquisa* gridpesquisa() const { return m_grid; }
    QPushButton* btnok() const { return m_btnOk; }
    QPushButton* btncancel() const { return m_btnCancel; }

private:
    db::Connection& m_conexao;
    std::vector<GrupoPesquisa> m_grupos;
    QLabel* m_titulo;
    GradePesquisa* m_grid;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
};

} // namespace volda::shell
