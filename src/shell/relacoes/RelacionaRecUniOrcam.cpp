/*
 * Edits the budget-unit code of the revenue accounts, either row by row or for a whole entity at
 * once. A typed code is checked against the units read by the last Recarrega and put into the
 * grid. It then waits for Grava or, if the user agrees, is written straight to the table by an
 * update with its own commit. Since that second path reloads the grid, it first sets aside the
 * edits of other entities and puts them back afterwards.
 */
#include "shell/relacoes/RelacionaRecUniOrcam.h"

#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/Recusas.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"

namespace volda::shell {

RelacionaRecUniOrcam::RelacionaRecUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos,
                                           TrataErroLinha trataErro)
    : m_conexao(conexao)
    , m_dialogos(dialogos)
    , m_trataErro(std::move(trataErro))
{
}

void RelacionaRecUniOrcam::Recarrega()
{
    const QString filtro = m_soVazios ? QStringLiteral(" WHERE ((a.tipo_tce = '' OR a.tipo_tce IS NULL) ) ")
                                      : QStringLiteral(" ");
    // The name is the valid revenue's of the chart, read with the rows so
    // that it is current.
    m_cdsGrid.loadQuery(m_conexao,
                        QStringLiteral("select a.empresa, a.ficha, a.codre, r.nomre, a.tipo_tce from recdis a "
                                       "left join rectab r on r.codre = a.codre and r.valido = 'S' ")
                            + filtro + QStringLiteral(" order by a.codre"));
    // Needed by Grava, which finds each row by its key alone, and set again after each load.
    m_cdsGrid.setKeyColumns({QStringLiteral("FICHA")});
    m_unidades = CodigosUnidadesOrcamentarias(m_conexao);
}

void RelacionaRecUniOrcam::MostraSomenteVazios(bool soVazios)
{
    m_soVazios = soVazios;
    Recarrega();
}

AlteracaoTipoTce RelacionaRecUniOrcam::AlteraTIPO_TCE(int pos, const QString& valor)
{
    const QString recusa = RecusaUnidadeOrcamentaria(valor, m_unidades);
    if (!recusa.isEmpty()) {
        MostraRecusa(m_dialogos, recusa);
        return AlteracaoTipoTce::Recusada;
    }
    const QString codigo = valor.trimmed();
    // Put into the row before the question, so the code stays pending if the user declines or the
    // update below throws.
    m_cdsGrid.setValue(pos, QStringLiteral("TIPO_TCE"), codigo);
    if (codigo.isEmpty())
        return AlteracaoTipoTce::Pendente;
    const ui::Button r = m_dialogos.messageBox(
        QStringLiteral("Atenção"),
        QStringLiteral("Deseja replicar a Unidade Orçamentária para outras Receitas da mesma entidade?"),
        ui::BoxIcon::Question, ui::Button::Yes | ui::Button::No, ui::defaultNo());
    if (r != ui::Button::Yes)
        return AlteracaoTipoTce::Pendente;

    const db::Value empresa = m_cdsGrid.value(pos, QStringLiteral("EMPRESA"));
    // Codes typed on rows of other entities survive the reload.
    const int cFicha = m_cdsGrid.requireColumn(QStringLiteral("FICHA"));
    const int cEmpresa = m_cdsGrid.requireColumn(QStringLiteral("EMPRESA"));
    const int cTipo = m_cdsGrid.requireColumn(QStringLiteral("TIPO_TCE"));
    std::vector<std::pair<db::Value, db::Value>> pendentes;
    // Pending rows of the same entity are left out on purpose: the update gives them the
    // replicated code, and restoring their earlier edits would undo it at the next save.
    for (int i = 0; i < m_cdsGrid.rowCount(); ++i) {
        if (m_cdsGrid.rowState(i) == db::MemTable::RowState::Modified && m_cdsGrid.value(i, cEmpresa) != empresa)
            pendentes.emplace_back(m_cdsGrid.value(i, cFicha), m_cdsGrid.value(i, cTipo));
    }

    {
        db::Transaction tr(m_conexao);
        // A plain "=" matches nothing when EMPRESA is null; this comparison treats two nulls as
        // equal, so accounts without an entity are updated as a group.
        db::Statement st(tr, QStringLiteral("update recdis set TIPO_TCE = :TIPO where empresa is not distinct from :EMPRESA"));
        st.bind("TIPO", codigo);
        st.bind("EMPRESA", empresa);
        st.execute();
        tr.commit();
    }
    Recarrega();
    // Rows are found again by FICHA because their positions can change: with the filter for
    // unfilled rows on, those just replicated leave the list. A row that is no longer listed is
    // skipped. The column index cTipo still holds, as the reload selects the same columns.
    for (const auto& [ficha, tipo] : pendentes) {
        if (const auto p = m_cdsGrid.locate({QStringLiteral("FICHA")}, {ficha}))
            m_cdsGrid.setValue(*p, cTipo, tipo);
    }
    return AlteracaoTipoTce::Replicada;
}

bool RelacionaRecUniOrcam::Grava()
{
    db::MemTable::ApplyOptions o;
    o.tableName = QStringLiteral("RECDIS");
    // The name column comes from the join with RECTAB, so the row is matched by FICHA instead of
    // by every value read.
    o.mode = db::MemTable::UpdateMode::WhereKeyOnly;
    if (GravaEmTransacao(m_conexao, m_cdsGrid, o, m_trataErro) > 0) {
        Mensagem(m_dialogos, QStringLiteral("Erro ao Gravar o Registro!"), ui::DialogType::Error);
        return false;
    }
    m_dialogos.messageBox(QStringLiteral("Atenção"), QStringLiteral("Alteração Salva Com Sucesso!"),
                          ui::BoxIcon::Information, ui::Button::Ok);
    return true;
}

} // namespace volda::shell
