#include "licitacon/writers/Contratos.h"

#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

ContractProcurement contractProcurement(ContractBranch branch, const QString& a, const QString& moduleProclic)
{
    ContractProcurement p;
    p.branch = branch;
    p.modalidade = QStringLiteral("substring(z.TIPOOBJETO_TCE from 1 for 3)");
    if (branch == ContractBranch::Procurement) {
        p.joins = QStringLiteral(" join CADLICITACAO x on x.NLICITACAO = %1.NUMLIC"
                                 " join CADLIC z on z.NUMLIC = x.NUMLIC")
                      .arg(a);
        p.nrLicitacao = QStringLiteral("z.NUMPRO");
        p.anoLicitacao = QStringLiteral("z.ANOMOD");
        p.proclic = QStringLiteral("z.PROCLIC");
    } else {
        p.joins = QStringLiteral(" join CADLICITACAO z on z.NLICITACAO = %1.NUMLIC").arg(a);
        p.condition = QStringLiteral(" and not exists (select 1 from CADLIC y where y.NUMLIC = z.NUMLIC)");
        p.proclic = moduleProclic;
        // Text of the same type as NUMPRO and ANOMOD, so the union keeps
        // every character of both.
        p.nrLicitacao = QStringLiteral("cast(substring(%1 from 1 for 6) as varchar(20))").arg(moduleProclic);
        p.anoLicitacao = QStringLiteral("cast('20' || substring(%1 from 8 for 2) as varchar(4))").arg(moduleProclic);
    }
    return p;
}

QString unionOrdered(const QStringList& selects, const QString& orderBy)
{
    return QStringLiteral("select * from (") + selects.join(QStringLiteral(" union ")) + QStringLiteral(") u order by ")
           + orderBy;
}

QString contractId(const QString& nrContrato, const QString& anoContrato)
{
    return QStringLiteral("CONTRATO: ") + nrContrato + u'/' + anoContrato;
}

QString procurementNumberField(RunContext& ctx, LicitaconFile& file, const QString& tipo, const QString& nr,
                               const QString& contract)
{
    const std::optional<QString> number = asInteger(nr);
    if (!number) {
        ctx.ADICIONA_ERRO(QStringLiteral("NR_LIC"), tipo, contract + QStringLiteral(", LICITAÇÃO: ") + nr,
                          QStringLiteral("Número da licitação do contrato não informado ou não numérico."),
                          QStringLiteral("INFORME O NÚMERO DA LICITAÇÃO OU O PROCESSO NO FORMATO 000000/AA NO MODULO "
                                         "COMPRAS MENU 04.LICITAÇÕES > 04.11.CADASTRO DE CONTRATOS."));
        file.markIncorrect();
    }
    return number.value_or(QString());
}

QString flattened(const QString& value)
{
    return shell::trimText(shell::TrocaQuebraLinha(value, QStringLiteral(" ")));
}

bool isInList(const QString& code, const QString& list)
{
    const QString c = shell::RemoveEspacos(code);
    return !c.isEmpty() && list.contains(c);
}

} // namespace volda::licitacon
