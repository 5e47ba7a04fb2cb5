/*
 * Checks the budget unit stored for each entity against the registered codes and logs the entities
 * whose unit fails. The constructor loads the codes, the units of TABEMPRESA and the units of the
 * run's entities; the other methods work from those sets. Writers take the usable units from
 * runUnits, while both reporting paths end in report, which adds the error and marks the file
 * incorrect.
 */
#include "siapc/writers/BudgetUnits.h"

#include <QFileInfo>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

BudgetUnits::BudgetUnits(RunContext& ctx, db::Transaction& tr)
    : m_codes(shell::CodigosUnidadesOrcamentarias(tr))
{
    db::Statement st(tr, QStringLiteral("SELECT EMPRESA, TIPO_TCE4 FROM TABEMPRESA"));
    st.open();
    while (st.next())
        m_all.emplace(st.int64(0), journal::nullableText(st, 1));
    // In entity order: the file reports them in that order.
    const journal::EntityUnits run = journal::readEntityUnits(tr, ctx.prep.filter);
    m_run.insert(run.begin(), run.end());
}

bool BudgetUnits::isCode(const std::optional<QString>& unit) const
{
    // A null unit is never a code. Blanks around the stored text are ignored, but the rest must
    // match exactly.
    return unit && m_codes.contains(unit->trimmed());
}

journal::EntityUnits BudgetUnits::runUnits() const
{
    journal::EntityUnits units;
    for (const auto& [entity, unit] : m_run)
        if (isCode(unit))
            units.emplace(entity, unit);
    return units;
}

void BudgetUnits::reportJournalEntities(PadFile& file, RunContext& ctx, db::Transaction& tr) const
{
    for (const auto& [entity, unit] : m_run) {
        if (isCode(unit))
            continue;
        // One row is enough: an entity without journal lines loses nothing from the file, so it
        // raises no error.
        db::Statement st(tr, QStringLiteral("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = :UG"));
        st.bind("UG", entity);
        st.open();
        if (st.next())
            report(file, ctx, entity, unit);
    }
}

void BudgetUnits::reportUnit(PadFile& file, RunContext& ctx, const std::optional<QString>& unit)
{
    // Null, empty and blank units all become the empty string, so they share one entry in
    // m_reported and are reported together.
    const QString stored = unit.value_or(QString()).trimmed();
    if (m_reported.contains(stored))
        return;
    m_reported.insert(stored);
    // Goes through m_all, so entities outside the run that store the same unit are reported too.
    for (const auto& [entity, its] : m_all)
        if (its.value_or(QString()).trimmed() == stored)
            report(file, ctx, entity, its);
}

void BudgetUnits::report(PadFile& file, RunContext& ctx, std::int64_t entity,
                         const std::optional<QString>& unit) const
{
    const QString stored = unit.value_or(QString()).trimmed();
    const QString what = stored.isEmpty()
        ? QStringLiteral("A entidade %1 não tem Unidade Orçamentária").arg(entity)
        : QStringLiteral("A Unidade Orçamentária \"%1\" da entidade %2 não é um código do cadastro de Unidades"
                         " Orçamentárias")
              .arg(stored)
              .arg(entity);
    ctx.ADICIONA_ERRO(QStringLiteral("UNIORCAM"), QFileInfo(file.path()).fileName(),
                      QStringLiteral("Entidade %1").arg(entity),
                      what + QStringLiteral(": as linhas da entidade que a levariam ficaram fora do arquivo."),
                      QStringLiteral("Informe em \"Unid. Orçam. p/ Entidades\" um dos códigos da lista de Unidades"
                                     " Orçamentárias e gere os arquivos de novo."));
    file.markIncorrect();
}

} // namespace volda::siapc
