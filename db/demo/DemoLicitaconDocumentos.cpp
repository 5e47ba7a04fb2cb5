// Rows of the LicitaCon export that the main procurements leave out: a
// procurement judged on price quotes alone (no bidder registered, the quote
// winners stand as bidders, with their final values), its special committee with a member of every
// role and kind of post, a challenge to the notice that was upheld, and
// event documents of several kinds: two files of one event with the same
// file type, the winners' proposals naming their supplier.
#include <QDate>

#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

namespace {

int nextKey(DemoContext& ctx, const char* sql)
{
    db::Statement st(ctx.transaction(), QString::fromLatin1(sql));
    st.open();
    return st.next() ? int(st.int64(0)) + 1 : 1;
}

// A budget record for material bought by the executive: other current
// expenses, direct application, element 30; any classified one otherwise.
int materialFicha(DemoContext& ctx)
{
    for (const char* sql : {"SELECT FIRST 1 FICHA FROM DESDIS WHERE EMPRESA = 1 AND CATEGORIA = '3' AND GRUPO = '3'"
                            " AND MODALIDADE = '90' AND ELEMENTO = '30' AND PROJATIV IS NOT NULL ORDER BY FICHA",
                            "SELECT FIRST 1 FICHA FROM DESDIS WHERE EMPRESA = 1 AND CATEGORIA IS NOT NULL ORDER BY FICHA"}) {
        db::Statement st(ctx.transaction(), QString::fromLatin1(sql));
        st.open();
        if (st.next())
            return int(st.int64(0));
    }
    return 0;
}

// Every role the court knows, each with a different kind of post.
const struct {
    const char* cargo;
    const char* cargoTp;
    const char* cargoEntidade;
} kRoles[] = {
    {"Leiloeiro", "Agente Político", "SECRETÁRIO MUNICIPAL DE ADMINISTRAÇÃO"},
    {"Suplente", "Emprego Temporário", "AUXILIAR ADMINISTRATIVO"},
    {"Servidor Designado", "Outra", "ESTAGIÁRIO DE NÍVEL SUPERIOR"},
    {"Equipe de Apoio", "Cargo Comissão", "ASSESSOR DE COMPRAS"},
    {"Agente de Contratação", "Servidor Efetivo", "AGENTE ADMINISTRATIVO"},
};

const struct {
    const char* code;
    std::int64_t quantity;
    std::int64_t cents;   // winning unit price
} kItems[] = {{"0001", 400, 2650}, {"0002", 120, 3890}};

} // namespace

void writeLicitaconDocumentos(DemoContext& ctx)
{
    const int year = ctx.year();
    DemoRandom rnd = ctx.random("licitacon-documentos");
    std::vector<int> companies, persons;
    for (const Supplier& s : ctx.model.suppliers)
        (s.company ? companies : persons).push_back(s.codif);
    if (companies.size() < 3 || persons.size() < std::size(kRoles))
        return;
    // Suppliers from the far end of the register, apart from the bidders
    // of the other procurements.
    const int winners[] = {companies[companies.size() - 1], companies[companies.size() - 2]};
    const int loser = companies[companies.size() - 3];

    const int comissao = nextKey(ctx, "SELECT MAX(CODCOMISS) FROM COMISSAO");
    int nextEvent = nextKey(ctx, "SELECT MAX(CODEVENTO) FROM VOLDA_EVENTO");
    int nextDocument = nextKey(ctx, "SELECT MAX(CODDOCUMENTO) FROM VOLDA_DOCUMENTO");
    const int ficha = materialFicha(ctx);

    const QDate datae = ctx.workday(rnd, 9, 3);
    const QDate dtreal = DemoContext::nextWorkday(datae.addDays(15));
    const QDate dthom = DemoContext::nextWorkday(dtreal.addDays(7));
    const QString portaria = QStringLiteral("%1/%2").arg(100 + comissao).arg(year);

    // The special committee, its ordinance and its members.
    DemoInserter(ctx, "COMISSAO",
                 {"CODCOMISS", "DATA", "TIPO", "DT_INI_PI", "DT_FIM_PI", "PORTARIA", "ARQDIGITAL", "TPARQDIGITAL"})
        .add({comissao, QDate(year, 8, 3), "E", QDate(year, 8, 3), QDate(year, 12, 31), portaria,
              eventDocument(QStringLiteral("Portaria ") + portaria), "PDF"});
    {
        DemoInserter membro(ctx, "MEMBROS",
                            {"CODCOMISS", "CODIGO", "NOME", "CPF", "CARGO", "CARGO_ENTIDADE", "CARGOTP"});
        db::Statement pessoa(ctx.transaction(), QStringLiteral("SELECT NOME, INSMF FROM DESFOR WHERE CODIF = :C"));
        for (std::size_t m = 0; m < std::size(kRoles); ++m) {
            pessoa.bind("C", persons[m]);
            pessoa.open();
            if (!pessoa.next())
                continue;
            const QString nome = pessoa.text(0), cpf = pessoa.text(1);
            pessoa.close();
            membro.add({comissao, int(m) + 1, nome, cpf, text(kRoles[m].cargo), text(kRoles[m].cargoEntidade),
                        text(kRoles[m].cargoTp)});
        }
    }

    // The procurement: an electronic auction by item whose prices came from
    // the quote survey, concluded in October.
    std::int64_t estimated = 0;
    for (const auto& it : kItems)
        estimated += it.quantity * it.cents * 105 / 100;
    std::int64_t awarded = 0;
    for (const auto& it : kItems)
        awarded += it.quantity * it.cents;
    DemoProcurement p{QStringLiteral("PRE-MPR-OCS"),
                      QStringLiteral("AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA AS ESCOLAS MUNICIPAIS"),
                      QStringLiteral("MENOR PRECO POR ITEM"), comissao, datae, dtreal, dthom, estimated, awarded};
    addDemoProcurement(ctx, p);
    const int numlic = p.numlic, nlic = p.nlic, idCadorc = p.idCadorc;
    const QString& proclic = p.proclic;

    // Items, the quote survey (every supplier quoted both items; each item
    // has its own winner), the stage, the item status and the award.
    DemoInserter item(ctx, "CADPROLIC",
                      {"NUMLIC", "ITEM", "CADPRO", "FICHA", "ELEMENTO", "QUAN1", "VAMED1", "VATOMED1"});
    DemoInserter detalhe(ctx, "CADPROLIC_DETALHE",
                         {"NUMLIC", "ITEM_CADPROLIC", "NUMORC", "ITEM", "CADPRO", "ID_CADORC", "ITEMORC"});
    DemoInserter cotacao(ctx, "FCADORC", {"ID_CADORC", "ITEM", "CODIF", "VLRUNI", "GANHOU"});
    DemoInserter status(ctx, "CADPRO_STATUS", {"NUMLIC", "SESSAO", "ITEMP", "ITEM", "LOTELIC", "ACEITO", "ADJUDICADO"});
    DemoInserter award(ctx, "CADPRO",
                       {"NUMLIC", "NUMORC", "ITEMORCPED", "ITEM", "CADPRO", "CODIF", "ULT_SESSAO", "ITEMP", "SUBEM",
                        "CODCCUSTO", "QUAN1", "VAUN1", "VATO1"});
    DemoInserter final_(ctx, "CADPRO_FINAL", {"NUMLIC", "ULT_SESSAO", "CODIF", "ITEMP", "SUBEM", "VAUNF", "VATOF"});
    for (int k = 0; k < int(std::size(kItems)); ++k) {
        const auto& it = kItems[k];
        const int winner = winners[k];
        const std::int64_t medio = it.cents * 105 / 100;
        item.add({numlic, k + 1, it.code, ficha ? db::Value(ficha) : db::Value(), "30", Decimal::fromInt(it.quantity),
                  money(medio), money(it.quantity * medio)});
        detalhe.add({numlic, k + 1, 1, k + 1, it.code, idCadorc, k + 1});
        const int quoted[] = {winners[0], winners[1], loser};
        for (int q = 0; q < 3; ++q) {
            const bool wins = quoted[q] == winner;
            cotacao.add({idCadorc, k + 1, quoted[q], money(wins ? it.cents : it.cents * (104 + 3 * q) / 100), winner});
        }
        status.add({numlic, 1, k + 1, k + 1, {}, "S", "S"});
        award.add({numlic, 1, k + 1, k + 1, it.code, winner, 1, k + 1, 1, 0, Decimal::fromInt(it.quantity),
                   money(it.cents), money(it.quantity * it.cents)});
        // The winner's final value of the item: what the adjudicated
        // procurement's lots and items carry as homologated.
        final_.add({numlic, 1, winner, k + 1, 1, money(it.cents), money(it.quantity * it.cents)});
    }

    // The challenge to the notice, upheld.
    const QDate impugnacao = DemoContext::nextWorkday(datae.addDays(5));
    DemoInserter(ctx, "RECURSO_INTERPOSICAO_LIC", {"NUMLIC", "SESSAO", "COD_RECURSO", "CODIF", "RESULTADO", "DT_RECURSO"})
        .add({numlic, 1, 1, loser, "Provido", DemoContext::nextWorkday(impugnacao.addDays(3))});

    // Events and their documents.
    DemoInserter evento(ctx, "VOLDA_EVENTO",
                        {"CODEVENTO", "TIPO", "NUMLIC", "SQ_EVENTO", "DT_EVENTO", "TIPO_FASE", "TIPO_EVENTO",
                         "TIPO_DOCUMENTO"});
    DemoInserter documento(ctx, "VOLDA_DOCUMENTO",
                           {"CODDOCUMENTO", "CODEVENTO", "TITULO", "VEICPUB", "DS_PUBLICACAO", "ARQDIGITAL",
                            "TPARQDIGITAL", "CODIF", "NUMLIC", "SESSAO", "COD_RECURSO"});
    struct Doc {
        QString titulo;
        int codif = 0;
        bool recurso = false;
    };
    auto addEvent = [&](const QDate& date, const char* fase, const char* tipo, const char* tipoDoc,
                        const std::vector<Doc>& docs) {
        const int code = nextEvent++;
        evento.add({code, "L", nlic, code, date, fase, tipo, tipoDoc});
        for (const Doc& d : docs)
            documento.add({nextDocument++, code, d.titulo, "DOE", QStringLiteral("DIÁRIO OFICIAL DO MUNICÍPIO"),
                           eventDocument(d.titulo), "PDF", d.codif ? db::Value(d.codif) : db::Value(),
                           d.recurso ? db::Value(numlic) : db::Value(), d.recurso ? db::Value(1) : db::Value(),
                           d.recurso ? db::Value(1) : db::Value()});
    };
    addEvent(datae, "INT", "PUB", "EDT",
             {{QStringLiteral("Edital %1").arg(proclic)},
              {QStringLiteral("Anexo I do edital %1 - termo de referencia").arg(proclic)}});
    addEvent(impugnacao, "INT", "IME", "REC", {{QStringLiteral("Impugnacao ao edital %1").arg(proclic), loser, true}});
    addEvent(dthom.addDays(-1), "ADH", "ADJ", "PPR",
             {{QStringLiteral("Proposta vencedora do item 1 - %1").arg(proclic), winners[0]},
              {QStringLiteral("Proposta vencedora do item 2 - %1").arg(proclic), winners[1]}});
    addEvent(dthom, "ADH", "HOM", "HOM", {{QStringLiteral("Homologacao %1").arg(proclic)}});
    addEvent(DemoContext::nextWorkday(dthom.addDays(5)), "ADH", "ENC", "ATA",
             {{QStringLiteral("Encerramento %1").arg(proclic)}});
    ctx.commit();
}

} // namespace volda::demo
