// Proposals the main procurements do not show: an electronic auction judged
// by the lowest rate per item ("MTX": fuel and tyres supplied through a
// managing company that charges a rate on the price), whose offered unit
// values the proposal files raise by each bidder's rate, with the
// technical score the bidders were given in the qualification.
#include <QDate>

#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

namespace {

const struct {
    const char* code;
    std::int64_t quantity;
    std::int64_t cents;   // reference unit price the rate applies to
} kItems[] = {{"0003", 24000, 612}, {"0012", 36, 245000}};

// Rates in hundredths of a percent, by bidder: the first wins item 1, the
// second item 2.
const std::int64_t kRates[][2] = {{125, 240}, {210, 180}, {300, 275}};
const std::int64_t kScores[] = {8650, 7900, 8125};   // technical score, hundredths

} // namespace

void writeLicitaconPropostas(DemoContext& ctx)
{
    DemoRandom rnd = ctx.random("licitacon-propostas");
    std::vector<int> companies;
    for (const Supplier& s : ctx.model.suppliers)
        if (s.company)
            companies.push_back(s.codif);
    if (companies.size() < 6)
        return;
    // Bidders next to the far end of the register that the quotes-only
    // procurement uses.
    const int bidders[] = {companies[companies.size() - 4], companies[companies.size() - 5],
                           companies[companies.size() - 6]};

    db::Statement keys(ctx.transaction(),
                       QStringLiteral("SELECT (SELECT COALESCE(MAX(CODEVENTO), 0) + 1 FROM VOLDA_EVENTO),"
                                      " (SELECT COALESCE(MAX(CODDOCUMENTO), 0) + 1 FROM VOLDA_DOCUMENTO),"
                                      " (SELECT FIRST 1 FICHA FROM DESDIS WHERE EMPRESA = 1 AND ELEMENTO = '30'"
                                      " AND CATEGORIA IS NOT NULL ORDER BY FICHA)"
                                      " FROM RDB$DATABASE"));
    keys.open();
    keys.next();
    int nextEvent = int(keys.int64(0));
    int nextDocument = int(keys.int64(1));
    const db::Value ficha = keys.value(2);
    keys.close();

    const QDate datae = ctx.workday(rnd, 10, 1);
    const QDate dtreal = DemoContext::nextWorkday(datae.addDays(10));
    const QDate dthom = DemoContext::nextWorkday(dtreal.addDays(6));
    // Offered value of a bidder for an item: the reference price plus its
    // rate.
    auto offered = [](std::int64_t cents, std::int64_t rate) { return cents * (10000 + rate) / 10000; };
    std::int64_t estimated = 0, awarded = 0;
    for (int k = 0; k < 2; ++k) {
        estimated += kItems[k].quantity * offered(kItems[k].cents, 350);
        awarded += kItems[k].quantity * offered(kItems[k].cents, kRates[k][k]);
    }

    // The auction committee of the main procurements.
    DemoProcurement p{QStringLiteral("PRE-MTX-OCS"),
                      QStringLiteral("GERENCIAMENTO DO FORNECIMENTO DE COMBUSTÍVEL E PNEUS PARA A FROTA MUNICIPAL"),
                      QStringLiteral("MENOR TAXA POR ITEM"), 2, datae, dtreal, dthom, estimated, awarded};
    addDemoProcurement(ctx, p);
    const int numlic = p.numlic, idCadorc = p.idCadorc;
    const QString& proclic = p.proclic;

    DemoInserter item(ctx, "CADPROLIC",
                      {"NUMLIC", "ITEM", "CADPRO", "FICHA", "ELEMENTO", "QUAN1", "VAMED1", "VATOMED1"});
    DemoInserter detalhe(ctx, "CADPROLIC_DETALHE",
                         {"NUMLIC", "ITEM_CADPROLIC", "NUMORC", "ITEM", "CADPRO", "ID_CADORC", "ITEMORC"});
    DemoInserter cotacao(ctx, "FCADORC", {"ID_CADORC", "ITEM", "CODIF", "VLRUNI", "GANHOU"});
    DemoInserter prolics(ctx, "PROLICS", {"NUMLIC", "SESSAO", "CODIF", "STATUS", "HABILITADO", "INABILITADO"});
    DemoInserter status(ctx, "CADPRO_STATUS", {"NUMLIC", "SESSAO", "ITEMP", "ITEM", "LOTELIC", "ACEITO", "ADJUDICADO"});
    DemoInserter proposta(ctx, "CADPRO_PROPOSTA",
                          {"NUMLIC", "SESSAO", "CODIF", "ITEMP", "STATUS", "SUBEM", "VAUN1", "VATO1", "PERC",
                           "VL_NOTA_TECNICA"});
    DemoInserter final_(ctx, "CADPRO_FINAL",
                        {"NUMLIC", "ULT_SESSAO", "CODIF", "ITEMP", "SUBEM", "VAUNF", "VATOF", "PERCF"});
    DemoInserter award(ctx, "CADPRO",
                       {"NUMLIC", "NUMORC", "ITEMORCPED", "ITEM", "CADPRO", "CODIF", "ULT_SESSAO", "ITEMP", "SUBEM",
                        "CODCCUSTO", "QUAN1", "VAUN1", "VATO1"});
    for (int b = 0; b < 3; ++b)
        prolics.add({numlic, 1, bidders[b], "A", "S", "N"});
    for (int k = 0; k < 2; ++k) {
        const auto& it = kItems[k];
        const int winner = bidders[k];
        const std::int64_t medio = offered(it.cents, 350);
        item.add({numlic, k + 1, it.code, ficha, "30", Decimal::fromInt(it.quantity), money(medio),
                  money(it.quantity * medio)});
        detalhe.add({numlic, k + 1, 1, k + 1, it.code, idCadorc, k + 1});
        status.add({numlic, 1, k + 1, k + 1, {}, "S", "S"});
        for (int b = 0; b < 3; ++b) {
            const std::int64_t rate = kRates[b][k];
            cotacao.add({idCadorc, k + 1, bidders[b], money(offered(it.cents, rate)), winner});
            // The proposal carries the reference price and the rate; the
            // offered total is the price raised by the rate.
            proposta.add({numlic, 1, bidders[b], k + 1, "C", b == k ? "1" : "0", money(it.cents),
                          money(it.quantity * offered(it.cents, rate)), Decimal::fromScaled(rate, 2),
                          Decimal::fromScaled(kScores[b], 2)});
        }
        const std::int64_t rate = kRates[k][k];
        final_.add({numlic, 1, winner, k + 1, 1, money(it.cents), money(it.quantity * offered(it.cents, rate)),
                    Decimal::fromScaled(rate, 2)});
        award.add({numlic, 1, k + 1, k + 1, it.code, winner, 1, k + 1, 1, 0, Decimal::fromInt(it.quantity),
                   money(offered(it.cents, rate)), money(it.quantity * offered(it.cents, rate))});
    }

    // Published, homologated and closed.
    DemoInserter evento(ctx, "VOLDA_EVENTO",
                        {"CODEVENTO", "TIPO", "NUMLIC", "SQ_EVENTO", "DT_EVENTO", "TIPO_FASE", "TIPO_EVENTO",
                         "TIPO_DOCUMENTO"});
    DemoInserter documento(ctx, "VOLDA_DOCUMENTO",
                           {"CODDOCUMENTO", "CODEVENTO", "TITULO", "VEICPUB", "DS_PUBLICACAO", "ARQDIGITAL",
                            "TPARQDIGITAL"});
    auto addEvent = [&](const QDate& date, const char* fase, const char* tipo, const char* tipoDoc,
                        const QString& titulo) {
        const int code = nextEvent++;
        evento.add({code, "L", p.nlic, code, date, fase, tipo, tipoDoc});
        documento.add({nextDocument++, code, titulo, "DOE", QStringLiteral("DIÁRIO OFICIAL DO MUNICÍPIO"),
                       eventDocument(titulo), "PDF"});
    };
    addEvent(datae, "INT", "PUB", "EDT", QStringLiteral("Edital %1").arg(proclic));
    addEvent(dthom, "ADH", "HOM", "HOM", QStringLiteral("Homologacao %1").arg(proclic));
    addEvent(DemoContext::nextWorkday(dthom.addDays(5)), "ADH", "ENC", "ATA",
             QStringLiteral("Encerramento %1").arg(proclic));
    ctx.commit();
}

} // namespace volda::demo
