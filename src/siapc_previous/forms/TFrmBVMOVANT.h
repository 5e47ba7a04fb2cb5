#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDialog>
#include <QString>

#include "siapc_previous/bvmovant/ConstrutorBVMOVANT.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

// The movement-balance builder: the user picks last exercise's trial
// balance of each period, validates the choice and builds the entity's or
// group's VOLDA_BVMOVANT rows. It works on the generation screen's run
// state (entity or group, CNPJ, exercise year), whose checks ran before.
class TFrmBVMOVANT : public QDialog {
    Q_OBJECT
public:
    // A file dialog: the chosen path, empty on cancel.
    using EscolheArquivo = std::function<QString(QWidget* parent, const QString& pasta)>;

    // `pastaDados`: where the file dialog starts (the suite's data folder).
    TFrmBVMOVANT(siapc::RunContext& ctx, const QString& pastaDados, QWidget* parent = nullptr);
    ~TFrmBVMOVANT() override;

    void setEscolheArquivo(EscolheArquivo f) { m_escolheArquivo = std::move(f); }

    // Handlers, public so that tests drive them.
    void FormShow();
    // The user picked an entry of period list `lista` (0 January).
    void ComboCaminhoChange(int lista);
    void BtnValidarClick();
    void BtnCriarClick();

    bool validado() const { return m_validado; }
    const std::array<QString, 12>& caminhos() const { return m_caminhos; }

    static QString outroDiretorio() { return QStringLiteral("Outro Diretório..."); }

    QLabel* lblStatus = nullptr;
    QProgressBar* gParte = nullptr;
    QProgressBar* GTodos = nullptr;
    QPushButton* BtnValidar = nullptr;
    QPushButton* BtnCriar = nullptr;
    QPushButton* BtnFechar = nullptr;
    std::array<QWidget*, 12> painel{};
    std::array<QLabel*, 12> legenda{};
    std::array<QComboBox*, 12> comboCaminho{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Desabilitar();
    void marcaValidado(bool validado);
    ConstrutorBVMOVANT::Caminhos textos() const;

    siapc::RunContext& m_ctx;
    QString m_pastaDados;
    EscolheArquivo m_escolheArquivo;
    std::unique_ptr<ConstrutorBVMOVANT> m_construtor;
    std::array<QString, 12> m_caminhos;   // CamArqMesJan .. CamArqMesDez
    bool m_validado = false;
    bool m_mostrado = false;
};

} // namespace volda::siapc_previous
