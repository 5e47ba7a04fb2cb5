// Contract changes of every family the LicitaCon alterations file tells
// apart, beyond the quantity amendments and price apostilles of the
// procurement contracts: value updates up and down, a rebalance against
// the updated value, a term extension, a reduction and an unlisted change;
// and contracts made in the contracts module alone (a CADLICITACAO row
// without CADLIC), whose procurement number comes from their PROCLIC, with
// an amendment and apostilles.
#include <QDate>

#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

namespace {

QByteArray document(const QString& title)
{
    return QByteArrayLiteral("%PDF-1.4\n% VOLDA demo\n1 0 obj << /Title (") + title.toLatin1()
           + QByteArrayLiteral(") >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}

int maxOf(DemoContext& ctx, const QString& sql)
{
    db::Statement st(ctx.transaction(), sql);
    st.execute();
    return int(st.int64(0));
}

struct Contract {
    QString codigo;
    std::int64_t valcon = 0;   // cents
    QDate vigeni, vigenf;
};

} // namespace

void writeLicitaconAlteracoes(DemoContext& ctx)
{
    const int year = ctx.year();
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    DemoInserter evento(ctx, "VOLDA_EVENTO",
                        {"CODEVENTO", "TIPO", "CONTRATO", "SQ_EVENTO", "DT_EVENTO", "TIPO_EVENTO", "TIPO_DOCUMENTO",
                         "TERMO", "DTLAN"});
    DemoInserter documento(ctx, "VOLDA_DOCUMENTO",
                           {"CODDOCUMENTO", "CODEVENTO", "TITULO", "VEICPUB", "DS_PUBLICACAO", "ARQDIGITAL",
                            "TPARQDIGITAL"});
    DemoInserter aditamento(ctx, "CONTRATOSADITAMENTO",
                            {"CONTRATO", "TERMO", "DTLAN", "DATAABERTURA", "DATAENCERRAMENTO", "TIPO_TCE", "TIPOHIST",
                             "VALOR"});
    DemoInserter apostila(ctx, "CONTRATOSAPOSTILAMENTO",
                          {"CONTRATO", "TERMO", "DTLAN", "DATAENCERRAMENTO", "TIPO_APOSTILA", "DESCRICAO", "VALOR"});
    int nextEvent = maxOf(ctx, QStringLiteral("SELECT COALESCE(MAX(CODEVENTO), 0) FROM VOLDA_EVENTO")) + 1;
    int nextDocument = maxOf(ctx, QStringLiteral("SELECT COALESCE(MAX(CODDOCUMENTO), 0) FROM VOLDA_DOCUMENTO")) + 1;
    // A published event of a contract with its document; the change it
    // publishes is named by term and date.
    auto publish = [&](const QString& contrato, const QDate& date, const char* tipo, const char* doc,
                       const QString& titulo, const db::Value& termo = {}, const db::Value& dtlan = {}) {
        const int code = nextEvent++;
        evento.add({code, "C", contrato, code, date, tipo, doc, termo, dtlan});
        documento.add({nextDocument++, code, titulo, "DOE", QStringLiteral("DIÁRIO OFICIAL DO MUNICÍPIO"),
                       document(titulo), "PDF"});
    };
    auto amend = [&](const Contract& c, const QString& termo, const QDate& d, const QDate& fim, const char* kind,
                     const char* hist, std::int64_t cents) {
        aditamento.add({c.codigo, termo, d, d, fim, kind, text(hist), money(cents)});
        publish(c.codigo, d, "TAD", "TAD", QStringLiteral("Termo aditivo %1 do contrato %2").arg(termo, c.codigo),
                termo, d);
    };

    // Documented contracts of the procurement module not yet sent, signed in
    // the first half of the year so that their changes fall within it.
    std::vector<Contract> contracts;
    {
        db::Statement st(ctx.transaction(),
                         QStringLiteral("SELECT c.CODIGO, c.VALCON, c.VIGENI, c.VIGENF FROM CONTRATOS c"
                                        " WHERE c.ENVIOU_TCE IS NULL AND c.VIGENI <= :LIMITE AND c.VALCON > 0"
                                        " AND EXISTS (SELECT 1 FROM VOLDA_EVENTO e WHERE e.TIPO = 'C'"
                                        " AND e.CONTRATO = c.CODIGO AND e.TIPO_DOCUMENTO <> '')"
                                        " ORDER BY c.CODIGO"));
        st.bind("LIMITE", QDate(year, 6, 30));
        st.open();
        while (st.next() && contracts.size() < 3)
            contracts.push_back({st.text(0), st.decimal(1).toScaled(2), st.date(2), st.date(3)});
    }
    const QString t2 = QStringLiteral("2/%1").arg(year);
    const QString t3 = QStringLiteral("3/%1").arg(year);
    if (contracts.size() >= 3) {
        // The value brought up by 10%, then rebalanced by 5% of it.
        const Contract& a = contracts[0];
        const QDate upd = DemoContext::nextWorkday(a.vigeni.addDays(40));
        const std::int64_t updated = a.valcon * 110 / 100;
        amend(a, t2, upd, a.vigenf, "13", "ATUALIZAÇÃO DO VALOR CONTRATUAL", updated);
        amend(a, t3, DemoContext::nextWorkday(upd.addDays(30)), a.vigenf, "14", "REEQUILÍBRIO ECONÔMICO-FINANCEIRO",
              updated * 5 / 100);
        // A term extension by apostille and a reduction by amendment.
        const Contract& b = contracts[1];
        const QDate ext = DemoContext::nextWorkday(b.vigeni.addDays(50));
        apostila.add({b.codigo, t2, ext, b.vigenf.addDays(180), "11", text("PRORROGAÇÃO DO PRAZO DE VIGÊNCIA"),
                      money(0)});
        publish(b.codigo, ext, "APO", "APO", QStringLiteral("Apostila %1 do contrato %2").arg(t2, b.codigo), t2, ext);
        amend(b, t2, DemoContext::nextWorkday(ext.addDays(20)), b.vigenf, "15", "SUPRESSÃO DE QUANTITATIVOS",
              -(b.valcon / 10));
        // The value brought down, and a change of no listed kind.
        const Contract& c = contracts[2];
        const QDate down = DemoContext::nextWorkday(c.vigeni.addDays(45));
        amend(c, t2, down, c.vigenf, "13", "ATUALIZAÇÃO DO VALOR CONTRATUAL", c.valcon * 95 / 100);
        amend(c, t3, DemoContext::nextWorkday(down.addDays(15)), c.vigenf, "99",
              "ALTERAÇÃO DO ENDEREÇO DE ENTREGA", 0);
    }

    // Contracts of the contracts module alone, numbered after the others.
    DemoInserter cadlicitacao(ctx, "CADLICITACAO",
                              {"NLICITACAO", "NUMLIC", "ANOMOD", "TIPOOBJETO_TCE", "EMPRESA", "PROCLIC", "CADLIC"});
    DemoInserter contrato(ctx, "CONTRATOS",
                          {"CODIGO", "CONTRATONUM", "ANO", "INSTRUMENTO", "NUMLIC", "EMPRESA", "PROCLIC", "CODIF",
                           "VALCON", "VIGENI", "VIGENF", "DTASSI", "OBJETO", "OBJETO_COMPLETO", "JUSTIFICATIVA",
                           "TIPO_CONTRATO"});
    DemoInserter responsavel(ctx, "CONTRATOS_RESPONSAVEL", {"NUMERO", "CODIF", "TIPO", "DATAINI", "DATAFIM"});
    int supplier = 0;
    for (const Supplier& s : ctx.model.suppliers)
        if (s.company) {
            supplier = s.codif;
            break;
        }
    const int lastNumber =
        maxOf(ctx, QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTRING(CODIGO FROM 1 FOR 4) AS INTEGER)), 0)"
                                  " FROM CONTRATOS WHERE CODIGO SIMILAR TO '[0-9]{4}/[0-9]{2}'"));
    const int lastNlic = maxOf(ctx, QStringLiteral("SELECT COALESCE(MAX(NLICITACAO), 0) FROM CADLICITACAO"));
    const struct {
        const char* tipo;
        const char* objeto;
        std::int64_t cents;
        int month;
        const char* apostilleEvent;   // only a non-apostille event brings it to the alterations file
    } kModule[] = {
        {"PRD-MPR-OCS", "AQUISIÇÃO EMERGENCIAL DE MATERIAL HOSPITALAR", 4'850'000, 2, "PUB"},
        {"PRI-MPR-OUS", "CONTRATAÇÃO DE SHOW ARTÍSTICO PARA O ANIVERSÁRIO DO MUNICÍPIO", 7'200'000, 3, "APO"},
    };
    for (int k = 0; k < int(std::size(kModule)); ++k) {
        const auto& m = kModule[k];
        const int nlic = lastNlic + 1 + k;
        const QString proclic = QStringLiteral("%1/%2").arg(700 + k + 1, 6, 10, QLatin1Char('0')).arg(yy);
        // No procurement-module key: no CADLIC row can ever match it.
        cadlicitacao.add({nlic, db::Value(), QString::number(year), m.tipo, 1, proclic, "N"});
        const Contract c{QStringLiteral("%1/%2").arg(lastNumber + 1 + k, 4, 10, QLatin1Char('0')).arg(yy), m.cents,
                         DemoContext::nextWorkday(QDate(year, m.month, 10)), {}};
        const QDate vigenf = c.vigeni.addDays(179);
        contrato.add({c.codigo, c.codigo, QString::number(year), "C", nlic, 1, proclic, supplier, money(m.cents),
                      c.vigeni, vigenf, c.vigeni, text(m.objeto).toString().left(60), text(m.objeto),
                      QStringLiteral("CONFORME PROCESSO %1").arg(proclic), "P"});
        responsavel.add({c.codigo, supplier, "FI", c.vigeni, vigenf});
        publish(c.codigo, c.vigeni, "PUB", "EXT", QStringLiteral("Extrato do contrato %1").arg(c.codigo));
        amend(c, QStringLiteral("1/%1").arg(year), DemoContext::nextWorkday(c.vigeni.addDays(30)), vigenf.addDays(60),
              "1", "ACRÉSCIMO DE QUANTITATIVOS", m.cents / 4);
        const QDate ap = DemoContext::nextWorkday(c.vigeni.addDays(70));
        apostila.add({c.codigo, QStringLiteral("A1/%1").arg(year), ap, vigenf, "6",
                      text("ACRÉSCIMO DE VALOR POR APOSTILA"), money(m.cents / 20)});
        publish(c.codigo, ap, m.apostilleEvent, m.apostilleEvent,
                QStringLiteral("Apostila A1/%1 do contrato %2").arg(year).arg(c.codigo),
                QStringLiteral("A1/%1").arg(year), ap);
    }
    ctx.commit();
}

} // namespace volda::demo
