#pragma once

#include "shell/forms/DialogoRelacao.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"

namespace volda::shell {

class ModeloRelacao;

// Entity to budget unit: the budget-unit code TIPO_TCE4 of each entity of
// TABEMPRESA, with the budget-unit list in the memo. "&OK" saves in one
// transaction that is rolled back when any row is refused.
class TFrmRelacionaEntUniOrcam : public DialogoRelacao {
    Q_OBJECT
public:
    explicit TFrmRelacionaEntUniOrcam(DependenciasRelacao deps, QWidget* parent = nullptr);

    RelacionaEntUniOrcam& dados() { return m_dados; }
    void btnOKClick() override;

protected:
    void abre() override;
    void checkVaziosClick() override;

private:
    RelacionaEntUniOrcam m_dados;
    ModeloRelacao* m_modelo;
};

} // namespace volda::shell
