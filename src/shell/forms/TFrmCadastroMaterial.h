#pragma once

#include <QDialog>

#include "shell/forms/DialogoRelacao.h"
#include "shell/relacoes/CadastroMaterial.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace volda::shell {

class GradeRelacao;
class ModeloRelacao;

// Units of measure: the court's code SIGLA_TCE of each unit of
// CADUNIMEDIDA, with a filter by description or by unit. "Gravar" saves in
// a transaction that stops and rolls back at the first refused row. The
// list is read when the dialog is shown (exec). Leaving it ("Fechar", Esc,
// the window's close) or reading it again ("Filtrar") with changes not
// saved asks first whether to save them.
class TFrmCadastroMaterial : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCadastroMaterial(DependenciasRelacao deps, QWidget* parent = nullptr);

    int exec() override;
    void reject() override;
    CadastroMaterial& dados() { return m_dados; }

    void btnFiltrarClick();
    void btnGravarClick();

    QComboBox* CbFiltro = nullptr;
    QLineEdit* EdFiltro = nullptr;
    QPushButton* btnFiltrar = nullptr;
    GradeRelacao* Dbxml = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    void abreTabela();
    // With changes not saved, asks whether to save them: Yes saves, No
    // drops them, Cancel stays. True when the list may be left.
    bool deixaAlteracoes();
    void protege(const std::function<void()>& f);

    DependenciasRelacao m_deps;
    CadastroMaterial m_dados;
    ModeloRelacao* m_modelo;
};

} // namespace volda::shell
