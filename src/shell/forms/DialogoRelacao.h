#pragma once

#include <exception>
#include <functional>

#include <QDialog>

#include "shell/relacoes/GravaRelacao.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class GradeRelacao;

// What the relation and unit-of-measure dialogs are made with.
struct DependenciasRelacao {
    db::Connection& conexao;
    ui::MessageDialogs& dialogos;
    // The translated boxes of a row the database refused.
    TrataErroLinha trataErro;
    // The application-wide handler for errors of a reload or a save while
    // the dialog is open; without it they are rethrown.
    std::function<void(std::exception_ptr)> relataErro;
};

// Layout shared by the relation dialogs: a title band, the grid on the
// left, the help memo on the right, and a bottom bar with "Mostrar Somente
// os NÃO preenchidos" and the two buttons. The list is read when the dialog
// is shown (exec): a read error leaves exec before anything is shown.
class DialogoRelacao : public QDialog {
    Q_OBJECT
public:
    int exec() override;

    QLabel* titulo() const { return m_titulo; }
    GradeRelacao* grade() const { return m_grade; }
    QPlainTextEdit* memo() const { return m_memo; }
    QCheckBox* CheckVazios() const { return m_checkVazios; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnVoltar() const { return m_btnVoltar; }

    // "&OK": saves what is pending.
    virtual void btnOKClick() = 0;

protected:
    DialogoRelacao(DependenciasRelacao deps, const QString& caption, const QString& titulo, QWidget* parent);

    // Reads the list (and the memo) for the showing; throws db::DbError.
    virtual void abre() = 0;
    // A click on CheckVazios.
    virtual void checkVaziosClick() = 0;
    // Runs `f`, handing an error to the application-wide handler.
    void protege(const std::function<void()>& f);

    DependenciasRelacao m_deps;

private:
    QLabel* m_titulo;
    GradeRelacao* m_grade;
    QPlainTextEdit* m_memo;
    QCheckBox* m_checkVazios;
    QPushButton* m_btnOK;
    QPushButton* m_btnVoltar;
};

} // namespace volda::shell
