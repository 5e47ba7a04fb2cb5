#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

namespace volda::shell {
class Tdm;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::exportrun {

// The entity or group a generation screen runs for: the "Entidade" and
// "Grupo de Entidade" panels with their code, search button and name, the
// box that chooses between them, and what leaving a code or searching does.
//
// Each screen arranges these widgets in its own layout, so they are made
// without a parent and belong to the screen once laid out.
class EscolhaEntidade {
public:
    // A search dialog: the chosen code and name, or nothing on cancel.
    using Pesquisa = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;

    // Where the focus goes once a search dialog closes.
    enum class FocoAposPesquisa {
        Fica,              // stays where it was
        NoCodigo,          // on the code, chosen or not, when it can take it
        NoCodigoEscolhido  // on the code only when something was chosen
    };

    // What differs from one screen to the other.
    struct Variante {
        const char* nomeSeletor;     // object name of the entity/group box
        int larguraCodigo;           // widest the code edits grow
        bool entidadeOculta;         // the entity panel too starts hidden
        QChar quebraTipoIndefinido;  // line break in the undefined type warning
        FocoAposPesquisa focoEntidade;
        FocoAposPesquisa focoGrupo;
    };

    struct Dependencias {
        shell::Tdm& dm;
        ui::MessageDialogs& dialogs;
        Pesquisa pesquisaEntidade;
        Pesquisa pesquisaGrupo;
    };

    // `tela` parents the search dialogs and watches the code edits: its
    // event filter calls saidaDeCodigo().
    EscolhaEntidade(QWidget* tela, Dependencias deps, const Variante& variante);
    virtual ~EscolhaEntidade() = default;

    // Handlers, public so that the window and tests can drive them.
    void edEmpresaExit();
    void edgrupoExit();
    void btnEntidadeClick();
    void spGrupoClick();

    // Widgets, named as the run and the tests know them.
    QComboBox* seletorPor = nullptr;
    QGroupBox* PAINELEMPRESA = nullptr;
    QLineEdit* edEmpresa = nullptr;
    QToolButton* btnEntidade = nullptr;
    QLabel* lblNome = nullptr;
    QGroupBox* PAINELGRUPO = nullptr;
    QLineEdit* edgrupo = nullptr;
    QToolButton* spGrupo = nullptr;
    QLabel* LBLGRUPO = nullptr;

protected:
    bool porGrupo() const;
    void mostraPainelPorGrupo(bool grupo);
    // The choice kept from the last time ("GRUPO DE ENTIDADE" or not), set
    // without the box's change signal.
    void restauraEscolha(const QString& guardada);
    // The code edit `watched` was left.
    void saidaDeCodigo(const QObject* watched);
    ui::MessageDialogs& dialogos() const { return m_deps.dialogs; }

    // After a code that names an entity with its type, or a group.
    virtual void entidadeConfirmada() {}
    virtual void grupoConfirmado() {}

private:
    void abrePesquisa(const Pesquisa& p, QLineEdit* codigo, QLabel* nome, FocoAposPesquisa foco);

    QWidget* m_tela;
    Dependencias m_deps;
    Variante m_variante;
};

} // namespace volda::exportrun
