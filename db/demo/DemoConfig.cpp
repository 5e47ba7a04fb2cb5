/*
 * Fills the demo database's setup tables: the client row, the entities and their groups, people
 * and suppliers, units of measure, parameters and the register of who answers for each entity.
 * writeConfig drives it all and passes a single DESFOR inserter to writePersons and then
 * writeSuppliers. Those two also leave the payroll creditors and the suppliers in ctx.model, where
 * planExpenditure looks them up, so this has to run before the expenditure is planned. Rows refer
 * to people by literal codes, which must agree across the tables.
 */
#include <QDir>

#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoText.h"
#include "DemoWriters.h"

namespace volda::demo {

namespace {

struct Person {
    // Key of the DESFOR row. The VOLDA_CADASTRO rows in writeConfig repeat these numbers as
    // literals, so renumbering a person means changing them there too.
    int codif;
    const char* name;
    const char* cargo;
    // Goes through orNull, so a person without a registration gets NULL rather than an empty
    // string.
    const char* crc;
};

// People named in the supplementary register, then the payroll creditors
// and the institutions that receive contributions and debt service.
const Person kPeople[] = {
    {1, "ANTÔNIO CARLOS FERREIRA", "PREFEITO MUNICIPAL", ""},
    {2, "MARIA APARECIDA DOS SANTOS", "CONTADORA", "RS-012345/O-8"},
    {3, "JOSÉ ROBERTO LIMA", "CONTROLADOR INTERNO", ""},
    {4, "LUCIANA PEREIRA MACHADO", "PRESIDENTE DA CÂMARA", ""},
    {5, "PAULO HENRIQUE SCHMIDT", "DIRETOR-PRESIDENTE DO RPPS", ""},
    {6, "FERNANDA OLIVEIRA COSTA", "ANALISTA DE SISTEMAS", ""},
    {7, "RICARDO ALVES MOREIRA", "DIRETOR TÉCNICO", ""},
};
// Codes 8 to 10 follow straight on from the last entry of kPeople; an eighth person would collide
// with this one. planExpenditure writes 9 and 10 as plain numbers for the employer charges and the
// debt service.
constexpr int kServiceCompany = 8;
constexpr int kSocialSecurity = 9;
constexpr int kBank = 10;
constexpr int kFirstPayroll = 11;   // one per entity
// Payroll creditors count up from 11, so at most 89 entities fit (11 to 99) before they run into
// the suppliers.
constexpr int kFirstSupplier = 100;

// Draws from its own "persons" stream, so a change here leaves the suppliers' random values as
// they were. Within the stream each person takes a CPF and then an address; inserting someone
// shifts the values of everyone after.
void writePersons(DemoContext& ctx, DemoInserter& desfor)
{
    DemoRandom rnd = ctx.random("persons");
    for (const Person& p : kPeople)
        desfor.add({p.codif, text(p.name), randomCpf(rnd), {}, {}, "02", streetAddress(rnd), "CENTRO", "VALE DO SOL",
                    "RS", "95990-000", "(51) 3712-1000", {}, {}, {}, text(p.cargo), orNull(QString::fromUtf8(p.crc)),
                    {}});
    desfor.add({kServiceCompany, "SOFTSUL INFORMÁTICA PÚBLICA LTDA", randomCnpj(rnd), {}, {}, "01",
                "AVENIDA DAS INDÚSTRIAS, 880", "DISTRITO INDUSTRIAL", "PORTO ALEGRE", "RS", "90200-000",
                "(51) 3030-4400", {}, "RICARDO ALVES MOREIRA", "contato@softsul.com.br", {}, {}, {}});
    // Twelve digits are passed: the base and branch number of a CNPJ, without its two check
    // digits.
    desfor.add({kSocialSecurity, "INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS", formatCnpj(QStringLiteral("299790360001")),
                {}, {}, "01", "SAUS QUADRA 2 BLOCO O", "ASA SUL", "BRASÍLIA", "DF", "70070-946", {}, {}, {}, {}, {}, {},
                {}});
    desfor.add({kBank, "BANCO DO BRASIL S.A.", formatCnpj(QStringLiteral("000000000001")), {}, {}, "01",
                "RUA SETE DE SETEMBRO, 500", "CENTRO", "VALE DO SOL", "RS", "95990-000", "(51) 3712-2000", {}, {}, {},
                {}, {}, {}});
    // Cleared first so that a second run on the same model does not append. The list must stay
    // parallel to entities(), because planExpenditure indexes it with entityIndex().
    ctx.model.payrollCodif.clear();
    for (const EntityDef& e : entities()) {
        // The size is read before the push: the first entity gets 11 + 0 = 11, the second 12.
        const int codif = kFirstPayroll + int(ctx.model.payrollCodif.size());
        ctx.model.payrollCodif.push_back(codif);
        // The cut applies to the whole text; the prefix takes 21 characters, which leaves 79 for
        // the entity's name.
        desfor.add({codif, QStringLiteral("FOLHA DE PAGAMENTO - %1").arg(QString::fromUtf8(e.name)).left(100),
                    formatCnpj(QString::fromLatin1(e.cgc)), {}, {}, "01", "PRAÇA DA MATRIZ, 100", "CENTRO",
                    "VALE DO SOL", "RS", "95990-000", "(51) 3712-1000", {}, {}, {}, {}, {}, {}});
    }
}

void writeSuppliers(DemoContext& ctx, DemoInserter& desfor)
{
    DemoRandom rnd = ctx.random("suppliers");
    // The volume is rounded to the nearest whole number before multiplying: 1.0 gives 60 + 15 = 75
    // suppliers, 0.3 gives the bare 60, and from 330 upwards the cap of 5000 holds.
    const int count = int(std::min<std::int64_t>(5000, 60 + 15 * std::int64_t(ctx.volume() + 0.5)));
    ctx.model.suppliers.clear();
    for (int i = 0; i < count; ++i) {
        const int codif = kFirstSupplier + i;
        // Decided once per supplier, since name, tax number, state registration, CODTIP and
        // contact must all agree on company or person.
        const bool company = rnd.percent(75);
        // Position matters: pickSupplier draws 60 % of the time from about the first fifth of this
        // list, so the low codes get most of the commitments.
        ctx.model.suppliers.push_back({codif, company});
        const QString name = company ? companyName(rnd) : personName(rnd);
        desfor.add({codif, name, company ? randomCnpj(rnd) : randomCpf(rnd),
                    company ? db::Value(QString::number(rnd.between(100000000, 999999999))) : db::Value(), {},
                    company ? "01" : "02", streetAddress(rnd), rnd.percent(50) ? "CENTRO" : "SÃO CRISTÓVÃO",
                    rnd.percent(80) ? "VALE DO SOL" : "SANTA CRUZ DO SUL", "RS",
                    QStringLiteral("959%1-000").arg(rnd.between(10, 99)),
                    QStringLiteral("(51) 3%1-%2").arg(rnd.between(100, 999)).arg(rnd.between(1000, 9999)), {},
                    company ? db::Value(personName(rnd)) : db::Value(), {}, {}, {}, {}});
    }
}

} // namespace

void writeConfig(DemoContext& ctx)
{
    const int year = ctx.year();
    // The client row is built from the first entity, so the order of entities() matters here.
    const EntityDef& exec = entities().front();

    DemoInserter cadcli(ctx, "CADCLI",
                        {"EMPRESA", "DB", "MEXER", "CLNT1", "CGC", "ENDERE", "CID", "EST", "HABITANTES",
                         "CIDADE_IBGE", "CONTROLE_RESERVA", "SEMXML", "CICLO_PPA", "PCASP", "CARREGA_XML", "ORDCRE",
                         "ORCAMENTO", "BLOQBANCO"});
    // CICLO_PPA is the first year of a four-year cycle counted from 2022: for 2024, 2024 - 2 =
    // 2022; for 2026, 2026 - 0. The budget law is dated the year before, so 2024 gives "LEI
    // 1224/2023".
    cadcli.add({exec.code, 1, QString::number(year), text(exec.name), formatCnpj(QString::fromLatin1(exec.cgc)),
                "PRAÇA DA MATRIZ, 100 - CENTRO", "VALE DO SOL", "RS", int(ctx.scaled(24816)), "4399901", "N", "N",
                year - (year - 2022) % 4, "S", "N", "N", QStringLiteral("LEI %1/%2").arg(1200 + year % 100).arg(year - 1),
                "N"});

    DemoInserter empresa(ctx, "TABEMPRESA",
                         {"EMPRESA", "NOME", "CGC", "TIPO", "TRAVA", "INCORPORADO", "CODMUNTCE", "CODAUDESP",
                          "TIPO_TCE4", "CRC_CONT", "NOME_CONT"});
    for (const EntityDef& e : entities()) {
        // Takes the first unit of the entity in the order of units(), as orgao and unidade joined;
        // it stays empty when the entity has no unit.
        QString mainUnit;
        for (const UnitDef& u : units())
            if (u.entity == e.code && mainUnit.isEmpty())
                mainUnit = QString::fromLatin1(u.orgao) + QString::fromLatin1(u.unidade);
        // The ledger is closed up to the year's end, as after the
        // accountant's last monthly closing.
        empresa.add({e.code, text(e.name), formatCnpj(QString::fromLatin1(e.cgc)), e.tipo, QDate(year, 12, 31), "N",
                     4399, e.code, mainUnit, "RS-012345/O-8", "MARIA APARECIDA DOS SANTOS"});
    }

    DemoInserter grupo(ctx, "TABEMPGRUPO", {"GRUPO", "DESCRICAO"});
    DemoInserter rel(ctx, "TABEMPREL", {"GRUPO", "EMPRESA"});
    grupo.add({1, "CONSOLIDADO"});
    for (const EntityDef& e : entities())
        rel.add({1, e.code});
    grupo.add({2, "PODER EXECUTIVO E REGIME PRÓPRIO"});
    // Entity codes written out, not looked up: they must exist in entities().
    rel.add({2, 1});
    rel.add({2, 3});

    DemoInserter desfor(ctx, "DESFOR",
                        {"CODIF", "NOME", "INSMF", "INEST", "INSCIM", "CODTIP", "ENDER", "BAIRRO", "CEPCI", "UF", "CEP",
                         "TELEF", "FAX", "CONTATO", "EMAIL", "CARGO", "CRCINSC", "AUDESP_NUMERO"});
    writePersons(ctx, desfor);
    writeSuppliers(ctx, desfor);

    DemoInserter medida(ctx, "CADUNIMEDIDA", {"SIGLA", "DESCRICAO", "SIGLA_TCE"});
    // Own symbol, description, symbol for SIGLA_TCE; the two symbols differ only for the hour (HR
    // and H). Only the description has accents, hence text() for it alone.
    const char* const kUnits[][3] = {{"UN", "UNIDADE", "UN"},       {"KG", "QUILOGRAMA", "KG"},
                                     {"L", "LITRO", "L"},           {"M", "METRO", "M"},
                                     {"M2", "METRO QUADRADO", "M2"}, {"M3", "METRO CÚBICO", "M3"},
                                     {"CX", "CAIXA", "CX"},         {"PCT", "PACOTE", "PCT"},
                                     {"HR", "HORA", "H"},           {"SV", "SERVIÇO", "SV"}};
    for (const auto& u : kUnits)
        medida.add({u[0], text(u[1]), u[2]});

    // The run writes its files inside the demo folder.
    const QString out = QDir(ctx.outDir()).absolutePath();
    DemoInserter param(ctx, "VOLDA_PARAM",
                       {"SIAPC", "CTA_DISP", "CAD_RELAC_FICHA", "RUBZEROS", "LICANO", "MUNICIPIO", "CONTRATO_PAD",
                        "CONTRATO_LICITACON", "FORMA_IMPORTA_ARQAUX", "PATH_ARQUIVO_EXEC_UG", "PATH_ARQUIVO_EXEC_GRP",
                        "PATH_ARQUIVO_MGS_UG", "TIPO", "EMPRESA"});
    // The paths are absolute, so they do not depend on the working directory of whoever reads
    // them. The group path and EMPRESA stay null.
    param.add({"F", "R", "N", "000", QString::number(year - 1), "VALE DO SOL", "N", "N", "N", out + "/PAD", {},
               out + "/MGS/", "C", {}});

    DemoInserter cadastro(ctx, "VOLDA_CADASTRO",
                          {"SEQUENCIA", "EMPRESA", "CODIF_RESPENTE", "CODIF_RESPENTE_EPOCA", "CODIF_EMPRESA_PREST",
                           "CODIF_RESPEMP_PREST", "CODIF_RESPGERADADOS", "CODIF_CONTABILISTA", "CRC_CONTABILISTA",
                           "CODIF_CONTRINT", "OBS", "OBS30"});
    // Codes from kPeople, matched to entities by position and not by entity code: mayor, president
    // of the chamber, director of the RPPS.
    const int heads[] = {1, 4, 5};
    int seq = 0;
    for (const EntityDef& e : entities()) {
        // seq is still zero-based here, so the first entity gets heads[0] = 1 and SEQUENCIA 1
        // after the increment. A fourth entity would reuse the last head.
        const int head = heads[std::min<std::size_t>(seq, 2)];
        ++seq;
        cadastro.add({seq, e.code, head, head, kServiceCompany, 7, 6, 2, "RS-012345/O-8", 3,
                      "INFORMAÇÕES PRESTADAS CONFORME REGISTROS CONTÁBEIS DO EXERCÍCIO.", "SEM OBSERVAÇÕES"});
    }
    ctx.commit();
}

} // namespace volda::demo
