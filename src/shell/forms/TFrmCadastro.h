#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>

#include "shell/cadastro/DadosCadastro.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// "   Cadastro de Arquivos Suplementares": lists, inserts, alters and
// deletes the rows of VOLDA_CADASTRO (the persons responsible for an
// entity's information and two remarks). While a row is edited only
// "&Confirmar", "Cancela&r" and the searches are available; closing the
// dialog then drops the edit like "Cancela&r".
class TFrmCadastro : public QDialog {
    Q_OBJECT
public:
    // A search that answers the chosen code; nullopt when cancelled.
    using Pesquisa = std::function<std::optional<int>(QWidget* parent)>;

    // `pesquisaEmpresa` finds an entity, `pesquisaPessoa` a DESFOR person.
    TFrmCadastro(Tdm& dm, ui::MessageDialogs& dialogos, Pesquisa pesquisaEmpresa, Pesquisa pesquisaPessoa,
                 QWidget* parent = nullptr);

    const DadosCadastro& dados() const { return m_dados; }

    // The handlers, public for the tests.
    void Inserir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();
    void SaiEntidade();
    void PesquisaEntidade();
    void PesquisaPessoa(int botao);   // 0..6

    QLineEdit* edEmpresa() const { return m_edEmpresa; }
    QLineEdit* edSequencia() const { return m_edSequencia; }
    QLineEdit* edNomeEmpresa() const { return m_edNomeEmpresa; }
    QLineEdit* edNomePessoa(int i) const { return m_nomes[std::size_t(i)]; }
    QLineEdit* edCrc() const { return m_edCrc; }
    QLineEdit* edObs30() const { return m_edObs30; }
    QPlainTextEdit* mmObs() const { return m_mmObs; }
    QPushButton* btnPesq(int i) const { return m_btnPesq[std::size_t(i)]; }
    QTableWidget* grade() const { return m_grade; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void montaTela();
    void HabilitaConsulta();
    void HabilitaEdicao();
    void mostraGrade();
    void mostraRegistro();
    void sincroniza();
    int linhaAtual() const;
    bool protegido(const std::function<void()>& acao);

    Tdm& m_dm;
    ui::MessageDialogs& m_dialogos;
    DadosCadastro m_dados;
    Pesquisa m_pesquisaEmpresa;
    Pesquisa m_pesquisaPessoa;

    QLineEdit* m_edEmpresa = nullptr;
    QPushButton* m_btnEntidade = nullptr;
    QLineEdit* m_edNomeEmpresa = nullptr;
    QLineEdit* m_edSequencia = nullptr;
    std::array<QLineEdit*, kPessoasCadastro> m_nomes{};
    std::array<QLineEdit*, kPessoasCadastro> m_extras{};   // office, telephone or CRC; null when none
    std::array<QPushButton*, kPessoasCadastro> m_btnPesq{};
    QLineEdit* m_edCrc = nullptr;
    QLineEdit* m_edObs30 = nullptr;
    QPlainTextEdit* m_mmObs = nullptr;
    QTableWidget* m_grade = nullptr;
    QPushButton* m_btnInserir = nullptr;
    QPushButton* m_btnAlterar = nullptr;
    QPushButton* m_btnExcluir = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnSair = nullptr;
};

} // namespace volda::shell
