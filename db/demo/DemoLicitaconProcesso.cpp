// A procurement added to the demo after the main ones, for the rows that
// show one more case of the LicitaCon export.
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

// Turns a caller's description of a procurement into its header rows, from the procurement itself
// to its committee link, quote survey and first session. The caller fills in type, object, dates,
// committee and values; the keys and PROCLIC are written back into p, so writeLicitaconDocumentos
// can hang items, quotes and events on them. Nothing is committed here: that stays with the
// caller.
void addDemoProcurement(DemoContext& ctx, DemoProcurement& p)
{
    // Above every procurement key of both tables, so that no CADLICITACAO
    // row takes the new procurement over.
    db::Statement keys(ctx.transaction(),
                       QStringLiteral("SELECT MAXVALUE((SELECT COALESCE(MAX(NUMLIC), 0) FROM CADLIC),"
                                      " (SELECT COALESCE(MAX(NUMLIC), 0) FROM CADLICITACAO)) + 1,"
                                      " (SELECT COALESCE(MAX(NLICITACAO), 0) + 1 FROM CADLICITACAO),"
                                      " (SELECT COUNT(*) + 1 FROM CADLIC WHERE PROCLIC IS NOT NULL),"
                                      " (SELECT COALESCE(MAX(ID_CADORC), 0) + 1 FROM CADORC)"
                                      " FROM RDB$DATABASE"));
    keys.open();
    // RDB$DATABASE holds exactly one row, and COALESCE turns an empty table's maximum into 0, so
    // numbering then starts at 1.
    keys.next();
    p.numlic = int(keys.int64(0));
    p.nlic = int(keys.int64(1));
    // A count, not a maximum: 12 CADLIC rows with a PROCLIC give 13.
    p.numpro = int(keys.int64(2));
    p.idCadorc = int(keys.int64(3));
    keys.close();
    const int year = ctx.year();
    // Number 13 in 2025 becomes 000013/25.
    p.proclic = QStringLiteral("%1/%2").arg(p.numpro, 6, 10, QLatin1Char('0')).arg(year % 100, 2, 10, QLatin1Char('0'));
    // PRE-MPR-OCS gives LICIT PRE and MODLIC PRE1.
    const QString licit = p.tipo.left(3);

    // Values follow the column order. DTADJ is the day before DTHOM, matching the adjudication
    // event writeLicitaconDocumentos publishes.
    DemoInserter(ctx, "CADLIC",
                 {"NUMLIC", "NUMPRO", "ANOMOD", "REGISTROPRECO", "TIPOOBJETO_TCE", "EMPRESA", "PROCLIC", "PROCESSO",
                  "PROCESSO_ANO", "LICIT", "MODLIC", "DISCR", "DISCR7", "OBRA", "COMP", "DATAE", "HORABE", "DTREAL",
                  "HORREAL", "DTHOM", "DTADJ", "DTENV", "VALOR", "VALOR1", "MICROEMPRESA", "PERMITE_SUBCONTRATACAOTCE",
                  "MODO_DISPUTA_TCE", "PRE_QUALIFICACAO_TCE", "ORCAMENTO_SIGILOSO", "MULT_ENTIDADE", "LIBERACOMPRA",
                  "CHAMADAPUB", "CARONA"})
        .add({p.numlic, QString::number(p.numpro), QString::number(year), "N", p.tipo, 1, p.proclic,
              QString::number(300 + p.numpro), QString::number(year), licit, licit + u'1', p.objeto, p.julgamento,
              "N", "3", QDateTime(p.datae, QTime(0, 0)), "09:00", QDateTime(p.dtreal, QTime(0, 0)), "14:00", p.dthom,
              p.dthom.addDays(-1), p.datae, money(p.estimated), money(p.awarded), "0", "N", "A", "N", "N", "N", "N",
              "N", "N"});
    // NUMLIC and the S tie this row to its CADLIC row; contracts-module rows carry a null and N.
    DemoInserter(ctx, "CADLICITACAO", {"NLICITACAO", "NUMLIC", "ANOMOD", "TIPOOBJETO_TCE", "EMPRESA", "PROCLIC", "CADLIC"})
        .add({p.nlic, p.numlic, QString::number(year), p.tipo, 1, p.proclic, "S"});
    DemoInserter(ctx, "LICITCOMISS", {"NUMLIC", "CODCOMISS", "CODIGO"}).add({p.numlic, p.comissao, {}});
    DemoInserter(ctx, "CADORC", {"ID_CADORC", "NUMORC", "NUMLIC", "LIBERADO_TELA"}).add({p.idCadorc, 1, p.numlic, "L"});
    // The caller's status, award and challenge rows all name session 1.
    DemoInserter(ctx, "CADLIC_SESSAO", {"NUMLIC", "SESSAO"}).add({p.numlic, 1});
}

} // namespace volda::demo
