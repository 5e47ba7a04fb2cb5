#include "siapc/writers/UNIORCAM.h"

#include "shell/relacoes/RelacionaUniOrcam.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("UNIORCAM", 104, {
    {"ANO", 4, E::Numeric},
    {"ORGAO", 2, E::Numeric},
    {"UNIDADE", 2, E::Numeric},
    {"NOME", 80, E::Text},
    {"IDENTIFICADOR", 2, E::Numeric},
    {"CNPJ", 14, E::Numeric},
});

} // namespace

const PadLayout& UNIORCAM_layout()
{
    return kLayout;
}

const PadLayout& UNIORCAM::layout() const
{
    return kLayout;
}

OwnRegister UNIORCAM::ownRegister() const
{
    return {"VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP",
            {F::column("UNIANO"), F::column("UNICOD"), F::column("UNICODORC"), F::column("UNINOME"),
             F::column("UNIINDENT"), F::column("UNICNPJ")}};
}

QString UNIORCAM::suiteQuery(RunContext& ctx, db::Transaction& tr)
{
    const RegisterEntityRow entity = RegisterEntityRow::load(ctx, tr, true);
    m_cgc = entity.cgc;
    // An executive lists the units that are not legislative, a legislative
    // entity its legislative ones, any other entity every unit. A group lists
    // what any of its members would: the union of their filters.
    std::set<int> kinds;
    if (ctx.prep.TipoEntidade == u"G")
        kinds = groupMemberKinds(ctx, tr);
    else if (entity.found)
        kinds = {entity.tipo};
    QString filter;
    if (kinds == std::set<int>{1, 2})
        filter += QStringLiteral(" AND CODTCE IS NOT NULL ");
    else if (kinds == std::set<int>{1})
        filter += QStringLiteral(" AND CODTCE <> '02' ");
    else if (kinds == std::set<int>{2})
        filter += QStringLiteral(" AND CODTCE = '02' ");
    if (ctx.settings.cadRelacFicha == u"S")
        filter += QStringLiteral(" AND EXISTS (SELECT B.ORGAO FROM DESDIS B WHERE B.PODER = A.PODER"
                                 " AND B.ORGAO = A.ORGAO AND B.UNIDADE = A.UNIDADE) ");
    return QStringLiteral(" SELECT DISTINCT A.ORGAO, A.UNIDADE, A.CODTCE, A.NOME  FROM TABUNIDADE A "
                          " WHERE A.PODER < 90 ")
        + filter + QStringLiteral(" ORDER BY A.PODER, A.ORGAO, A.UNIDADE, A.CODTCE, A.NOME");
}

std::vector<PadValue> UNIORCAM::suiteRecord(const db::Statement& row, const RunContext& ctx) const
{
    std::vector<PadValue> values = valuesOf(
        {F::exerciseYear(), F::column("ORGAO"), F::column("UNIDADE"), F::column("NOME"), F::column("CODTCE")},
        row, ctx);
    values.emplace_back(m_cgc);
    return values;
}

bool UNIORCAM::accepts(const std::vector<PadValue>& values, PadFile& file, RunContext& ctx) const
{
    // ANO, ORGAO, UNIDADE, NOME, IDENTIFICADOR, CNPJ. One digit is the code
    // zero-filled, as the field writes it.
    const QString identifier = values.at(4).toText().trimmed();
    if (shell::RelacionaUniOrcam::EhIdentificador(identifier))
        return true;
    const QString unit = values.at(1).toText().trimmed() + u'.' + values.at(2).toText().trimmed();
    ctx.ADICIONA_ERRO(QStringLiteral("UNIORCAM"), fileName(), QStringLiteral("Unidade ") + unit,
                      (identifier.isEmpty()
                           ? QStringLiteral("A unidade orçamentária %1 não tem Identificador").arg(unit)
                           : QStringLiteral("O Identificador \"%1\" da unidade orçamentária %2 não é um dos"
                                            " identificadores do Tribunal (01 a 12)")
                                 .arg(identifier, unit))
                          + QStringLiteral(": a unidade ficou fora do arquivo."),
                      QStringLiteral("Informe um Identificador de 01 a 12 para a unidade (em \"Orgãos\", ou no seu"
                                     " cadastro suplementar) e gere os arquivos de novo."));
    file.markIncorrect();
    return false;
}

} // namespace volda::siapc
