// PESSOAS.txt: the five selections (members, bidders of the last stage and
// quoting suppliers, appellants, contractors, contract officials), each
// restricted to the run's entities, the record and the checks.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

// The default supplier passes every check once its city is in TABMUNICIPIO, so a test can break
// one column at a time and attribute the logged row to it.
class Pessoas : public LicitaconRun {
public:
    // A supplier with a full Brazilian address; `extra` overrides.
    void supplier(int codif, const char* nome, const Columns& extra = {})
    {
        // The document number is a base plus the supplier code, which keeps it distinct for each
        // supplier: code 10 gives 11222333000110.
        Columns c = {{"CODIF", codif}, {"NOME", nome}, {"NOMEFOR", nome}, {"CODTIP", "01"},
                     {"AUDESP_NUMERO", QString::number(11222333000100LL + codif)}, {"ENDER", "RUA A, 12"},
                     {"UF", "RS"}, {"CEPCI", "Porto Alegre"}, {"CEP", "90000-000"}};
        // An override replaces the default in place, so no column is named twice in the insert. A
        // column without a default, such as INSMF, is appended.
        for (const auto& [n, v] : extra) {
            auto it = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == n; });
            if (it != c.end())
                it->second = v;
            else
                c.emplace_back(n, v);
        }
        insert("DESFOR", c);
    }
    QStringList names()
    {
        QStringList r;
        const QStringList l = lines("PESSOAS.txt");
        // Starting at 1 skips the header. The name is the fourth field, index 3 for section().
        for (qsizetype i = 1; i < l.size(); ++i)
            r << l[i].section(u'|', 3, 3);
        return r;
    }
    QStringList logged()
    {
        QStringList r;
        for (const auto& row : ctx->errorLog.rows())
            if (row.tipo == u"PESSOAS")
                r << row.seq + u' ' + row.id;
        return r;
    }
};

} // namespace

// Suppliers named A to F must come out, and those starting with Z mark the near misses: another
// entity's member, contractor and official, and a bidder of an earlier stage.
TEST_F(Pessoas, SelectionsRestrictedToTheRun)
{
    // The supplier's "Porto Alegre" finds this row despite the different case, and the record then
    // carries its code 4314902. A city that finds no row logs PES14, as NO CITY does in the next
    // test.
    insert("TABMUNICIPIO", {{"CODIGO", "4314902"}, {"UF", "RS"}, {"NOMECIDADE", "PORTO ALEGRE"}, {"COCEP", "90000000"}});
    addProcurement(1);
    addEvent(1);
    addProcurement(2, {{"EMPRESA", 2}});
    addEvent(2);
    // Members: committee 1 of procurement 1; committee 2 of the other entity's.
    insert("COMISSAO", {{"CODCOMISS", 1}, {"DATA", QDate(2024, 1, 1)}, {"PORTARIA", "1/2024"}});
    insert("COMISSAO", {{"CODCOMISS", 2}, {"DATA", QDate(2024, 1, 1)}, {"PORTARIA", "2/2024"}});
    insert("MEMBROS", {{"CODCOMISS", 1}, {"CODIGO", 1}, {"CPF", "123.456.789-01"}});
    insert("MEMBROS", {{"CODCOMISS", 2}, {"CODIGO", 1}, {"CPF", "999"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 1}});
    insert("LICITCOMISS", {{"NUMLIC", 2}, {"CODCOMISS", 2}});
    // INSMF equals the CPF in MEMBROS, which ties the member to this supplier. He also bids in
    // stage 2, so two selections reach him, yet he may appear only once.
    supplier(10, "A MEMBRO E LICITANTE", {{"INSMF", "123.456.789-01"}, {"CODTIP", "02"}, {"INEST", "12.345-6"}});
    supplier(11, "Z MEMBRO OUTRA ENTIDADE", {{"INSMF", "999"}});
    // Bidders of the last stage (2) only.
    insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 1}});
    insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 2}});
    insert("PROLICS", {{"NUMLIC", 1}, {"SESSAO", 2}, {"CODIF", 10}});
    insert("PROLICS", {{"NUMLIC", 1}, {"SESSAO", 2}, {"CODIF", 20}});
    // Supplier 21 bid in stage 1 alone. Since stage 2 exists, that bid no longer counts.
    insert("PROLICS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"CODIF", 21}});
    supplier(20, "B LICITANTE");
    supplier(21, "Z LICITANTE DA PRIMEIRA SESSAO");
    // A quoting supplier.
    insert("CADORC", {{"ID_CADORC", 1}, {"NUMORC", 1}, {"NUMLIC", 1}});
    // The quotation carries no procurement number here; it reaches procurement 1 through the
    // ID_CADORC of the CADORC row.
    insert("FCADORC", {{"ID_CADORC", 1}, {"ITEM", 1}, {"CODIF", 22}});
    supplier(22, "C COTANTE");
    // An appellant, through the document of an event.
    const int ev = addEvent(1, {{"TIPO_EVENTO", "REC"}});
    insert("RECURSO_INTERPOSICAO_LIC", {{"NUMLIC", 1}, {"SESSAO", 2}, {"COD_RECURSO", 1}, {"CODIF", 23}});
    // This document is the link between the event and the appeal: CODEVENTO points to the event,
    // while NUMLIC, SESSAO and COD_RECURSO repeat the key of the appeal row that names supplier
    // 23.
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", ev}, {"NUMLIC", 1}, {"SESSAO", 2},
                               {"COD_RECURSO", 1}, {"TPARQDIGITAL", "pdf"}});
    supplier(23, "D RECORRENTE");
    // Contractors and officials: entity 1 listed, entity 2 not.
    addContract("0001/2024", 1, {{"CODIF", 24}});
    addContractEvent("0001/2024");
    addContract("0002/2024", 2, {{"CODIF", 25}, {"EMPRESA", 2}});
    addContractEvent("0002/2024");
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0001/2024"}, {"CODIF", 26}});
    insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "0002/2024"}, {"CODIF", 27}});
    supplier(24, "E CONTRATADO");
    supplier(25, "Z CONTRATADO OUTRA ENTIDADE");
    supplier(26, "F FISCAL");
    supplier(27, "Z FISCAL OUTRA ENTIDADE");

    ASSERT_TRUE(prepare());
    run();
    const QStringList l = lines("PESSOAS.txt");
    // The names are compared unsorted, so the order of the file is checked too.
    EXPECT_EQ(names(), QStringList({"A MEMBRO E LICITANTE", "B LICITANTE", "C COTANTE", "D RECORRENTE",
                                    "E CONTRATADO", "F FISCAL"}));
    // Six persons and the header make 7. value(0) gives an empty string if the file has no lines,
    // so the check fails without an invalid access.
    EXPECT_TRUE(l.value(0).endsWith(u"|7"));
    // The document comes from AUDESP_NUMERO, not from the CPF that linked the member. INEST is
    // reduced to digits and padded with zeros, the postal code loses its hyphen, and the 12 in
    // "RUA A, 12" also becomes the street number 00012.
    EXPECT_EQ(l.value(1), "F|11222333000110|F|A MEMBRO E LICITANTE||000000000000000000000000123456|||||||RS|"
                          "4314902|RUA A, 12|00012|||90000000|");
    EXPECT_TRUE(logged().isEmpty()) << logged().join(u'\n').toStdString();
}

// Each person has one oddity and is named as a bidder, so all eight are selected by the same
// route. NO DIGITS is the only one that logs nothing.
TEST_F(Pessoas, ChecksOnePerPerson)
{
    addProcurement(1);
    addEvent(1);
    insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 1}});
    const struct {
        int codif;
        const char* nome;
        Columns extra;
    } people[] = {
        {30, "NO DOC", {{"AUDESP_NUMERO", db::Value()}}},
        {31, "NO KIND", {{"CODTIP", db::Value()}}},                          // P: no address checks
        {32, "", {}},                                                        // PES04 by supplier code
        {33, "NO UF", {{"UF", db::Value()}}},
        {34, "NO CITY", {{"CEPCI", "Nowhere"}}},
        {35, "NO STREET", {{"ENDER", db::Value()}, {"CEPCI", "Porto Alegre"}}},
        {36, "NO DIGITS", {{"ENDER", "RUA SEM NUMERO"}, {"CODTIP", "02"}}},
        {37, "FOREIGN", {{"ESTRANGEIRO", "S"}, {"ESTRANGEIRO_DOC", "X-1"}, {"UF", db::Value()}}},
    };
    // COCEP does not match the suppliers' postal code here, yet only "Nowhere" fails the city
    // check: the name decides.
    insert("TABMUNICIPIO", {{"CODIGO", "4314902"}, {"UF", "RS"}, {"NOMECIDADE", "PORTO ALEGRE"}, {"COCEP", "9"}});
    for (const auto& p : people) {
        supplier(p.codif, p.nome, p.extra);
        insert("PROLICS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"CODIF", p.codif}});
    }

    ASSERT_TRUE(prepare());
    run();
    QStringList got = logged();
    got.sort();
    // A foreign supplier without a state logs PES13 just as a Brazilian one does. With an empty
    // name, the PES04 text leaves out the NOME part.
    EXPECT_EQ(got, QStringList({"PES02 FORNECEDOR: 30, NOME: NO DOC", "PES03 FORNECEDOR: 31, NOME: NO KIND",
                                "PES04 FORNECEDOR: 32", "PES13 FORNECEDOR: 33, NOME: NO UF",
                                "PES13 FORNECEDOR: 37, NOME: FOREIGN", "PES14 FORNECEDOR: 34, NOME: NO CITY",
                                "PES15 FORNECEDOR: 35, NOME: NO STREET"}));
    bool digits = false;
    for (const QString& line : lines("PESSOAS.txt"))
        if (line.contains(u"NO DIGITS")) {
            // Without this flag the loop would pass silently if the person were missing from the
            // file.
            digits = true;
            EXPECT_EQ(line.section(u'|', 15, 15), "00000");
        }
    EXPECT_TRUE(digits);
    // Eight persons and the header: those with errors are written too.
    EXPECT_EQ(lines("PESSOAS.txt").size(), 9);
}

// A person written with an error (PES13: no state) keeps every procurement
// and contract that names it unsent, whatever the way it is named; those
// naming only whole persons are marked.
TEST_F(Pessoas, PersonWithAnErrorKeepsWhatNamesItUnsent)
{
    insert("TABMUNICIPIO", {{"CODIGO", "4314902"}, {"UF", "RS"}, {"NOMECIDADE", "PORTO ALEGRE"}, {"COCEP", "90000000"}});
    for (int n = 1; n <= 4; ++n) {
        addProcurement(n);
        addEvent(n, {{"TIPO_EVENTO", "ENC"}});
    }
    insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    supplier(30, "SEM UF", {{"UF", db::Value()}});
    supplier(31, "COMPLETO", {{"COMPL", "SALA 1"}});
    // Named as quoting supplier (1, 2), contractor (C1, C2), contract official (C3).
    const struct {
        // Supplier 30 lacks the state and 31 is complete. Each is used in the same three ways, so
        // the row of 31 shows that it is the error, not the kind of link, that holds things back.
        int codif;
        int cotacao;
        const char* contrato;
        const char* responsavel;
    } cases[] = {{30, 1, "C1", "C3"}, {31, 2, "C2", "C4"}};
    for (const auto& c : cases) {
        insert("CADORC", {{"ID_CADORC", c.cotacao}, {"NUMORC", c.cotacao}, {"NUMLIC", c.cotacao}});
        insert("FCADORC", {{"ID_CADORC", c.cotacao}, {"ITEM", 1}, {"CODIF", c.codif}});
        for (const char* codigo : {c.contrato, c.responsavel}) {
            // The comparison is between pointers, which works because codigo is copied from these
            // very members. C3 gets the complete contractor 31, so only its official can hold it
            // back.
            addContract(codigo, 3, {{"CODIF", codigo == c.contrato ? c.codif : 31}, {"VALCON", decimal("10.00")},
                                    {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)},
                                    {"INSTRUMENTO", "C"}});
            addContractEvent(codigo, {{"TIPO_EVENTO", "CON"}});
            insert("CONTRATOS_DOTACAO", {{"CONTRATO", codigo}, {"FICHA", 1}});
        }
        insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", c.responsavel}, {"CODIF", c.codif}, {"TIPO", "FI"},
                                         {"DATAINI", QDate(2024, 4, 1)}});
    }
    // Named as bidder of the last stage (4).
    insert("CADLIC_SESSAO", {{"NUMLIC", 4}, {"SESSAO", 1}});
    insert("PROLICS", {{"NUMLIC", 4}, {"SESSAO", 1}, {"CODIF", 30}});

    // What this one file holds back is taken first. After the full run, unsent() must give the
    // same lists, so no other file may add to them here.
    const Held held = heldBy("PESSOAS.txt");
    // Procurement 2 is quoted only by the complete supplier 31 and is therefore absent.
    EXPECT_EQ(held.procurements, (std::vector<qint64>{1, 4}));
    EXPECT_EQ(held.contracts, QStringList({"C1", "C3"}));
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    // Supplier 30 is named in four places but is one person in the file, so there is a single log
    // row.
    EXPECT_EQ(logged(), QStringList({"PES13 FORNECEDOR: 30, NOME: SEM UF"}));
    const Held left = unsent();
    EXPECT_EQ(left.procurements, (std::vector<qint64>{1, 4}));
    EXPECT_EQ(left.contracts, QStringList({"C1", "C3"}));
}
