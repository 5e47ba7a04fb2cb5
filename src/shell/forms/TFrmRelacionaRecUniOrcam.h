#pragma once

#include "shell/forms/DialogoRelacao.h"
#include "shell/relacoes/RelacionaRecUniOrcam.h"

namespace volda::shell {

class ModeloRelacao;

// Revenue to budget unit: the budget-unit code TIPO_TCE of each revenue
// account of RECDIS, with the budget-unit list in the memo. A code typed
// into a row may be replicated at once to every revenue of the entity;
// "&OK" saves the rest in one transaction, rolled back when any row is
// refused.
class TFrmRelacionaRecUniOrcam : public DialogoRelacao {
    Q_OBJECT
public:
    explicit TFrmRelacionaRecUniOrcam(DependenciasRelacao deps, QWidget* parent = nullptr);

    RelacionaRecUniOrcam& dados() { return m_dados; }
    void btnOKClick() override;

protected:
    void abre() override;
    void checkVaziosClick() override;

private:
    RelacionaRecUniOrcam m_dados;
    ModeloRelacao* m_modelo;
};

} // namespace volda::shell
