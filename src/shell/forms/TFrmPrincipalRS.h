#pragma once

#include <array>
#include <exception>
#include <functional>

#include <QDate>
#include <QMainWindow>
#include <QString>

#include "shell/forms/VoldaForm.h"

class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;
class QAbstractButton;

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class BarraGrupos;
class Tdm;

// What the suite's main module hands over at start.
struct LoginRepassado {
    QString login;
    QString nomeUsuario;
    QString nivelAcesso;
    QString codigo;
};

// The screens the group bar opens, made by the subsystems above the shell.
// A command without a factory stays in the bar, disabled.
struct ComandosPrincipal {
    // Makes the screen of an MDI child (no parent: the frame adopts it).
    using FabricaTela = std::function<QWidget*()>;
    // Makes a dialog with the given parent; the frame frees it afterwards.
    using FabricaDialogo = std::function<QDialog*(QWidget* parent)>;

    FabricaTela siapcGerarArquivos;
    FabricaTela licitaconGerarArquivos;
    FabricaDialogo orgaos;
    FabricaDialogo unidOrcamReceitas;
    FabricaDialogo unidOrcamEntidades;
    FabricaDialogo unidMedida;
    FabricaDialogo sequenciaContabil;
    FabricaDialogo parametros;
    FabricaDialogo arqSuplementares;
    FabricaTela relSaude;
    FabricaTela relEnsino;
    FabricaTela relLC101;
    FabricaTela relOutros;
};

// The program's frame: banner with "Sair", the group bar with every command,
// the MDI area and the status bar. Takes over the login when created, seeds
// the general parameter row, and on its first show fills caption and status
// bar and decides whether "Parâmetros" is shown.
class TFrmPrincipalRS : public VoldaForm<QMainWindow> {
    Q_OBJECT
public:
    struct Ambiente {
        Tdm& dm;
        ui::MessageDialogs& dialogs;
        telemetry::GoogleAnalyticsProvider* telemetria = nullptr;
        // The application-wide handler; without it errors are rethrown.
        std::function<void(std::exception_ptr)> relataErro;
        // Ends the program ("Sair" without a child); default: quit the loop.
        std::function<void()> encerraAplicacao;
        // Executable whose date goes into the caption.
        QString executavel;
        // Today, for the seeded LICANO; default: the system date.
        QDate hoje;
    };

    TFrmPrincipalRS(Ambiente ambiente, const LoginRepassado& login, ComandosPrincipal comandos,
                    QWidget* parent = nullptr);
    ~TFrmPrincipalRS() override;

    // The screens of the commands, in the order of the group bar; tests and
    // the screenshot tool find them here.
    QAbstractButton* comando(const QString& objectName) const;
    BarraGrupos* barraGrupos() const { return m_barra; }
    QMdiArea* areaMdi() const { return m_mdi; }
    QString textoPainel(int painel) const;
    // The visible MDI child the next command would close, or null.
    QMdiSubWindow* filhaAtiva() const;

    // Opens a screen as a maximised MDI child after closing the visible
    // active one; nothing opens when that child refuses to close.
    QWidget* abreFilha(const ComandosPrincipal::FabricaTela& fabrica);
    void abreModal(const ComandosPrincipal::FabricaDialogo& fabrica);
    void abreSobreFundo(const ComandosPrincipal::FabricaDialogo& fabrica);

public slots:
    void spSairClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const LoginRepassado& login);
    void FormShow();
    void montaTela();
    QWidget* montaBanner();
    QToolButton* botaoComando(const char* nome, const QString& caption, const QString& dica,
                              bool habilitado);
    QAbstractButton* botaoRelacao(const char* nome, const QString& caption, bool habilitado);
    void relata(std::exception_ptr e);

    Ambiente m_amb;
    ComandosPrincipal m_cmd;
    BarraGrupos* m_barra = nullptr;
    QMdiArea* m_mdi = nullptr;
    std::array<QLabel*, 4> m_paineis{};
    bool m_mostrado = false;
};

} // namespace volda::shell
