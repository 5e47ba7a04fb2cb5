#include "licitacon/writers/NamedRecords.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

void addProcurements(HeldRecords& held, db::Transaction& tr, const QString& sql, const QString& key)
{
    db::Statement st(tr, sql);
    st.bind(QStringLiteral("K"), key);
    st.open();
    while (st.next())
        held.procurements.insert(st.int64(0));
}

} // namespace

HeldRecords procurementsOfCommittee(db::Transaction& tr, const QString& codComiss)
{
    HeldRecords held;
    if (shell::trimText(codComiss).isEmpty())
        return held;
    addProcurements(held, tr, QStringLiteral("select distinct NUMLIC from LICITCOMISS where CODCOMISS = :K"),
                    shell::trimText(codComiss));
    return held;
}

HeldRecords recordsNamingPerson(db::Transaction& tr, const QString& codif)
{
    HeldRecords held;
    if (shell::trimText(codif).isEmpty())
        return held;
    const QString k = shell::trimText(codif);
    // Every way a procurement file names a person: committee member,
    // bidder, winner, quoting supplier, appellant.
    addProcurements(held, tr,
                    QStringLiteral("select lc.NUMLIC from DESFOR des join MEMBROS m on m.CPF = des.INSMF"
                                   " join LICITCOMISS lc on lc.CODCOMISS = m.CODCOMISS where des.CODIF = :K"
                                   " union select NUMLIC from PROLICS where CODIF = :K"
                                   " union select NUMLIC from CADPRO_FINAL where CODIF = :K"
                                   " union select o.NUMLIC from CADORC o join FCADORC f on f.ID_CADORC = o.ID_CADORC"
                                   " where f.CODIF = :K and o.NUMLIC is not null"
                                   " union select NUMLIC from RECURSO_INTERPOSICAO_LIC where CODIF = :K"),
                    k);
    // Contractor and responsible persons of a contract.
    db::Statement st(tr, QStringLiteral("select CODIGO from CONTRATOS where CODIF = :K"
                                        " union select NUMERO from CONTRATOS_RESPONSAVEL where CODIF = :K"));
    st.bind(QStringLiteral("K"), k);
    st.open();
    while (st.next())
        held.contracts.insert(st.text(0));
    return held;
}

} // namespace volda::licitacon
