#include "licitacon/writers/ContractItems.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

QString contractItemsFromWhere(const Preparation& prep)
{
    return QStringLiteral(" from CONTRATOS a"
                          " join CADLICITACAO x on x.NLICITACAO = a.NUMLIC"
                          " join CADLIC z on z.NUMLIC = x.NUMLIC"
                          " join CONTRATOSITEMLICIT c on c.CONTRATO = a.CODIGO"
                          " where c.LOTELIC is not null and extract(year from a.VIGENI) > 2015")
           + contractPredicates(prep, QStringLiteral("a"), QStringLiteral("a"));
}

QStringList contractItemKeyFields(const ContractItemKey& k, const QString& prefix, const QString& tipo,
                                  LicitaconFile& file, RunContext& ctx)
{
    const QString id = QStringLiteral("CONTRATO: ") + k.nrContrato + u'/' + k.anoContrato;
    const std::optional<QString> nr = asInteger(k.nrLicitacao);
    if (!nr) {
        ctx.ADICIONA_ERRO(prefix + QStringLiteral("01"), tipo, id,
                          QStringLiteral("Número da Licitação não é um número inteiro: \"%1\".").arg(k.nrLicitacao),
                          QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.05.FASES DA LICITAÇÃO > "
                                         "04.05.01.CADASTRO DE LICITAÇÃO O NÚMERO DA LICITAÇÃO SOMENTE COM "
                                         "ALGARISMOS."));
        file.markIncorrect();
    }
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
    return {nr.value_or(QString()), k.anoLicitacao, k.modalidade, shell::trimText(k.nrContrato),
            shell::trimText(k.anoContrato), oneCharacter(k.instrumento), lote};
}

} // namespace volda::licitacon
