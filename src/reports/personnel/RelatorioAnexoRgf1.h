#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/db/Decimal.h"
#include "platform/report/Report.h"
#include "platform/report/TableRowSource.h"

namespace volda::reports::pessoal {

// A line of one of the annex's three sections.
struct LinhaSecaoRgf1 {
    int codigo = 0;
    QString descricao;
    Decimal valor;
    std::optional<Decimal> perc;  // none: printed blank
};

// What the entity screen prints: the expense rows with their 12-month
// totals, the current net revenue with its deductions and the adjusted
// revenue, then the total personnel expenditure and the three limits.
struct SecoesRgf1 {
    std::vector<LinhaSecaoRgf1> despesas;
    std::vector<LinhaSecaoRgf1> receita;
    std::vector<LinhaSecaoRgf1> limites;
};

struct CabecalhoRgf1 {
    QString periodo;   // "Mês de Referência 12 - Dezembro"
    QString entidade;  // the scope's name
    QByteArray logo;   // empty: no logo
};

// "ANEXO II - DEMONSTRATIVO DA DESPESA COM PESSOAL" (A4 portrait): the
// three sections stacked, amounts as "#,0.00;-#,0.00"; expense lines 1, 2,
// 35, 40 and 50 in bold. The report owns copies of its rows.
class RelatorioAnexoRgf1 {
public:
    RelatorioAnexoRgf1(const SecoesRgf1& secoes, const CabecalhoRgf1& cabecalho);
    report::Report& relatorio() { return *m_relatorio; }

private:
    std::shared_ptr<report::TableRowSource> m_despesas;
    std::shared_ptr<report::TableRowSource> m_receita;
    std::shared_ptr<report::TableRowSource> m_limites;
    std::unique_ptr<report::Report> m_relatorio;
};

} // namespace volda::reports::pessoal
