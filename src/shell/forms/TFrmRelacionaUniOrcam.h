#pragma once

#include "shell/forms/DialogoRelacao.h"
#include "shell/relacoes/RelacionaUniOrcam.h"

namespace volda::shell {

class ModeloRelacao;

// Budget unit to organ identifier: the court's identifier CODTCE ("01" to
// "12") of each budget unit of TABUNIDADE, the twelve identifiers in the
// memo. "&OK" saves in one transaction that is rolled back when any row
// is refused.
class TFrmRelacionaUniOrcam : public DialogoRelacao {
    Q_OBJECT
public:
    explicit TFrmRelacionaUniOrcam(DependenciasRelacao deps, QWidget* parent = nullptr);

    RelacionaUniOrcam& dados() { return m_dados; }
    void btnOKClick() override;

protected:
    void abre() override;
    void checkVaziosClick() override;

private:
    RelacionaUniOrcam m_dados;
    ModeloRelacao* m_modelo;
};

} // namespace volda::shell
