#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QWidget>

#include "siapc/registros/CadastrosProprios.h"
#include "siapc/registros/DefinicaoCadastro.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTableView;

namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

class ModeloCadastroProprio;

// One own-register tab of the generation screen, driven by its table's
// definition: a button bar, a read-only grid and an edit panel that covers
// the tab while a row is included or altered. Every include, alter and
// delete first asks the screen's entity gate, which shows its own message
// when no entity or group is chosen.
class AbaCadastroProprio : public QWidget {
    Q_OBJECT
public:
    using Portao = std::function<std::optional<IdentidadeCadastro>()>;

    // Widget names of one tab, as the screen and the tests know them.
    struct Nomes {
        const char* aba;
        const char* grade;
        const char* painel;
        const char* incluir;
        const char* alterar;
        const char* excluir;
        const char* confirmar;
        const char* cancelar;
    };

    AbaCadastroProprio(CadastroProprio cadastro, const Nomes& nomes, CadastrosProprios& cadastros,
                       ui::MessageDialogs& dialogs, Portao portao, QWidget* parent = nullptr);

    CadastroProprio cadastro() const { return m_cadastro; }
    const DefinicaoCadastro& definicao() const { return m_def; }

    // Handlers of the buttons, the grid and the panel.
    void Incluir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();

    // The panel is shown (a row is being included or altered).
    bool emEdicao() const;
    // Hides the panel and gives the grid the focus.
    void FechaPanel();
    void DesabilitaBotoes(bool habilita);
    // The table was opened again: refresh the grid.
    void recarrega();

    // The edit of a column (QLineEdit, or QComboBox for lists).
    QWidget* editor(const QString& coluna) const;
    // Position of the row being edited, -1 when none.
    int linhaEmEdicao() const { return m_linha; }

    QTableView* grade = nullptr;
    QWidget* painel = nullptr;
    QPushButton* btnIncluir = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* montaPainel(const Nomes& nomes);
    void abrePainel();
    void carregaEditores();
    ValoresCadastro valoresDoPainel() const;
    int linhaAtual() const;

    CadastroProprio m_cadastro;
    const DefinicaoCadastro& m_def;
    CadastrosProprios& m_cadastros;
    ui::MessageDialogs& m_dialogs;
    Portao m_portao;
    ModeloCadastroProprio* m_modelo = nullptr;
    QStackedLayout* m_pilha = nullptr;
    std::map<QString, QWidget*> m_editores;
    QWidget* m_primeiroEditor = nullptr;
    int m_linha = -1;
};

} // namespace volda::siapc
