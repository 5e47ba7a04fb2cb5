#include "licitacon/writers/ContractItems.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "platform/db/Statement.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

QString contractItemsFromWhere(const Preparation& prep)
{
    return QStringLiteral(" from CONTRATOS a")
           + contractProcurement(ContractBranch::Procurement, QStringLiteral("a"), QString()).joins
           + QStringLiteral(" join CONTRATOSITEMLICIT c on c.CONTRATO = a.CODIGO"
                          " where c.LOTELIC is not null and extract(year from a.VIGENI) > 2015")
           + contractPredicates(prep, QStringLiteral("a"), QStringLiteral("a"));
}

QString contractItemKeyColumns(const Preparation& prep)
{
    return QStringLiteral("z.NUMPRO as NR_LICITACAO, z.ANOMOD as ANO_LICITACAO, coalesce(c.LOTELIC, '0') as NR_LOTE, ")
           + contractNumber(prep, QStringLiteral("a"))
           + QStringLiteral(" as NR_CONTRATO, a.ANO as ANO_CONTRATO,"
                            " substring(z.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE,"
                            " a.INSTRUMENTO as TP_INSTRUMENTO");
}

ContractItemKey contractItemKey(const db::Statement& st)
{
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    return {col("NR_LICITACAO"), col("ANO_LICITACAO"), col("CD_TIPO_MODALIDADE"), col("NR_CONTRATO"),
            col("ANO_CONTRATO"), col("TP_INSTRUMENTO"), col("NR_LOTE")};
}

QStringList contractItemKeyFields(const ContractItemKey& k, const QString& prefix, const QString& tipo,
                                  LicitaconFile& file, RunContext& ctx)
{
    const QString id = contractId(k.nrContrato, k.anoContrato);
    const QString nr = procurementNumberField(ctx, file, tipo, k.nrLicitacao, id);
    QString lote = QStringLiteral("0");
    if (!shell::trimText(k.lote).isEmpty()) {
        const std::optional<QString> n = asInteger(k.lote);
        if (n) {
            lote = *n;
        } else {
            lote.clear();
            ctx.ADICIONA_ERRO(prefix + QStringLiteral("07"), tipo, id,
                              QStringLiteral("Número do Lote não é um número inteiro: \"%1\".").arg(k.lote),
                              kMenuItensContrato);
            file.markIncorrect();
        }
    }
    return {nr, k.anoLicitacao, k.modalidade, shell::trimText(k.nrContrato),
            shell::trimText(k.anoContrato), oneCharacter(k.instrumento), lote};
}

bool ContractKeys::add(RunContext& ctx, LicitaconFile& file, const QString& prefix, const QString& tipo,
                       const QString& codigo, const ContractItemKey& key, const QStringList& keyFields,
                       const QString& item)
{
    // A lot that is no number is logged already and keys nothing.
    if (keyFields.value(6).isEmpty())
        return true;
    QStringList written = keyFields;
    written << codigo << item;
    const auto [it, added] = m_lots.try_emplace(written, key.lote);
    if (added || it->second == key.lote)
        return true;
    file.skipRow();
    const QString doItem = item.isNull() ? QString() : QStringLiteral(" (item %1)").arg(item);
    ctx.ADICIONA_ERRO(prefix + QStringLiteral("20"), tipo,
                      contractId(key.nrContrato, key.anoContrato) + QStringLiteral(", LOTE: ") + keyFields.value(6),
                      QStringLiteral("O lote \"%1\" e o lote \"%2\" do contrato são gravados com o mesmo número%3: "
                                     "somente o primeiro vai no arquivo.")
                          .arg(shell::trimText(it->second), shell::trimText(key.lote), doItem),
                      QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES NÚMEROS DIFERENTES PARA CADA LOTE "
                                     "DA LICITAÇÃO E IMPORTE DE NOVO OS ITENS NO CONTRATO (04.11.CADASTRO DE "
                                     "CONTRATOS > ABA: ITENS LIC.)."));
    file.markIncorrect();
    return false;
}

void setContractItemKey(LicitaconRecord& record, const QStringList& keyFields)
{
    record.set("NR_LICITACAO", keyFields.value(0))
        .set("ANO_LICITACAO", keyFields.value(1))
        .set("CD_TIPO_MODALIDADE", keyFields.value(2))
        .set("NR_CONTRATO", keyFields.value(3))
        .set("ANO_CONTRATO", keyFields.value(4))
        .set("TP_INSTRUMENTO", keyFields.value(5))
        .set("NR_LOTE", keyFields.value(6));
}

} // namespace volda::licitacon
