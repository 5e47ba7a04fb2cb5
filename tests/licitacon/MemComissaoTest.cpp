// MEMCOMISSAO.txt: members of whole-committee and member links, the role
// letters, the designation act and the checks.
#include <algorithm>

#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/MEMCOMISSAO.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

// Both functions are called on every text, so a row pins the letter one of them gives and also
// that the other stays empty. "Outra" gives cargo O and no role letter, while "Leiloeiro" gives
// role L and no cargo. The match is case-sensitive: "presidente" gives neither letter, unlike
// "Presidente".
TEST(MemComissaoMappings, RolesAndAct)
{
    const struct {
        const char* text;
        const char* cargo;
        const char* atribuicao;
    } cases[] = {
        {"Agente Político", "A", ""}, {"Cargo Comissão", "C", ""}, {"Emprego Temporário", "T", ""},
        {"Servidor Efetivo", "E", ""}, {"Outra", "O", ""}, {"Leiloeiro", "", "L"}, {"Membro", "", "M"},
        {"Suplente", "", "M"}, {"Presidente", "", "P"}, {"Secretario", "", "S"},
        {"Servidor Designado", "", "D"}, {"Pregoeiro", "", "G"}, {"Equipe de Apoio", "", "A"},
        {"Agente de Contratação", "", "C"}, {"presidente", "", ""}, {"", "", ""},
    };
    for (const auto& c : cases) {
        // The table texts carry accents, so they must be decoded as UTF-8. Read as Latin-1, the í
        // of "Agente Político" would become two characters and match nothing. The expected letters
        // are plain ASCII.
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(MEMCOMISSAO::tipoCargo(t), QLatin1String(c.cargo)) << c.text;
        EXPECT_EQ(MEMCOMISSAO::tipoAtribuicao(t), QLatin1String(c.atribuicao)) << c.text;
    }
    // Slash and hyphen both separate number from year. Without a separator nothing is taken, so
    // "2024" alone gives two empty parts, whereas "/2024" still gives its year.
    const struct {
        const char* portaria;
        const char* numero;
        const char* ano;
    } atos[] = {{"123/2023", "123", "2023"}, {"PORT 5-2024", "PORT 5", "2024"}, {"/2024", "", "2024"},
                {"2024", "", ""}, {"", "", ""}};
    for (const auto& a : atos) {
        const auto ato = MEMCOMISSAO::atoDesignacao(QLatin1String(a.portaria));
        EXPECT_EQ(ato.numero, QLatin1String(a.numero)) << a.portaria;
        EXPECT_EQ(ato.ano, QLatin1String(a.ano)) << a.portaria;
    }
}

// Three of the five members must come out: both of committee 1 through the link without CODIGO,
// and member 1 of committee 2 through the link that names him. Committee 3 hangs only on the
// procurement of EMPRESA 2.
TEST_F(LicitaconRun, MemComissaoRecordsAndChecks)
{
    addProcurement(1);
    addEvent(1);
    addProcurement(2, {{"EMPRESA", 2}});
    addEvent(2);
    insert("COMISSAO", {{"CODCOMISS", 1}, {"DATA", QDate(2024, 1, 10)}, {"TIPO", "P"}, {"PORTARIA", "123/2023"}});
    insert("COMISSAO", {{"CODCOMISS", 2}, {"DATA", QDate(2024, 2, 1)}, {"TIPO", "G"}, {"PORTARIA", "7/24"}});
    insert("COMISSAO", {{"CODCOMISS", 3}, {"DATA", QDate(2024, 2, 1)}, {"TIPO", "E"}, {"PORTARIA", "9/2024"}});
    // Only this CPF has a DESFOR row. The member 987.654.321-00 has none and is still written,
    // with no error logged.
    insert("DESFOR", {{"CODIF", 70}, {"NOME", "ANA"}, {"INSMF", "123.456.789-01"}, {"CODTIP", "02"}});
    insert("MEMBROS", {{"CODCOMISS", 1}, {"CODIGO", 1}, {"CPF", "123.456.789-01"}, {"CARGO", "Presidente"},
                       {"CARGOTP", "Servidor Efetivo"}, {"CARGO_ENTIDADE", "CONTADORA"}});
    insert("MEMBROS", {{"CODCOMISS", 1}, {"CODIGO", 2}, {"CPF", "987.654.321-00"}, {"CARGO", "Suplente"},
                       {"CARGOTP", "Agente Político"}});
    insert("MEMBROS", {{"CODCOMISS", 2}, {"CODIGO", 1}, {"CPF", "123.456.789-01"}, {"CARGO", "Pregoeiro"},
                       {"CARGOTP", "Outra"}, {"CARGO_ENTIDADE", "CONTADORA"}});
    // "Chefe" has no role letter, so if the link to member 1 let this member through, the test
    // would see both an extra record and an extra log row.
    insert("MEMBROS", {{"CODCOMISS", 2}, {"CODIGO", 2}, {"CPF", "111"}, {"CARGO", "Chefe"}, {"CARGOTP", "Outra"}});
    insert("MEMBROS", {{"CODCOMISS", 3}, {"CODIGO", 1}, {"CPF", "222"}, {"CARGO", "Membro"}, {"CARGOTP", "Outra"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 1}});                 // the whole committee
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 2}, {"CODIGO", 1}});  // member 1 only
    insert("LICITCOMISS", {{"NUMLIC", 2}, {"CODCOMISS", 3}});                 // other entity

    ASSERT_TRUE(prepare());
    run();
    QStringList l = lines("MEMCOMISSAO.txt");
    // This has to stop the test on a mismatch, because l[0] and removeFirst() below need a
    // non-empty list.
    ASSERT_EQ(l.size(), 4);
    // The header's last field counts the header itself: three records and one header make 4.
    EXPECT_TRUE(l[0].endsWith(u"|4"));
    l.removeFirst();
    std::sort(l.begin(), l.end());
    // The first field is the committee's code, not the procurement's: the last record starts with
    // 2 although procurement 1 brought it in. Documents lose their punctuation, and the fourth
    // field is F for ANA, whose row has CODTIP 02, but P for the member without a row.
    EXPECT_EQ(l, QStringList({"1|2024|P|F|12345678901|Presidente|E|P|10/01/2024|123|2023||||",
                              "1|2024|P|P|98765432100|Suplente|A|M|10/01/2024|123|2023||||",
                              "2|2024|G|F|12345678901|Pregoeiro|O|G|01/02/2024||||||"}))
        << l.join(u'\n').toStdString();

    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"MEMCOMISSAO")
            logged << r.seq + u' ' + r.id;
    // The short ordinance "7/24" leaves number and year empty: MCS10 alone,
    // MCS11 shares its identification.
    EXPECT_EQ(logged, QStringList({"MCS10 COMISSÃO: 2, FUNÇÃO: Pregoeiro, CARGO:CONTADORA, NOME:ANA"}));
}

// Each member of one committee breaks a single check. All five are still written, and each logs
// exactly one row: a missing role gives MCS06 without MCS08 on top.
TEST_F(LicitaconRun, MemComissaoEachMemberCheck)
{
    addProcurement(1);
    addEvent(1);
    insert("COMISSAO", {{"CODCOMISS", 1}, {"DATA", QDate(2024, 1, 10)}, {"TIPO", "P"}, {"PORTARIA", "5/2024"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 1}});
    const struct {
        const char* cpf;        // null: no document
        const char* nome;       // its DESFOR row
        const char* cargo;
        const char* cargoTp;
        const char* record;     // fields 4 to 8
    } members[] = {
        {nullptr, nullptr, "Membro", "Outra", "P||Membro|O|M"},                   // MCS05
        {"111", "BETO", nullptr, "Outra", "P|111||O|"},                           // MCS06
        {"222", "CARLA", "Membro", "Efetivo", "P|222|Membro||M"},                 // MCS07
        {"333", "DORA", "Chefe", "Outra", "P|333|Chefe|O|"},                      // MCS08
        {"444", "EVA", "Secretario\r\nadjunta", "Outra", "P|444|Secretario adjunta|O|"},  // MCS08, one line
    };
    int codigo = 0;
    for (const auto& m : members) {
        // The counter is the member's CODIGO and also keeps the supplier codes distinct, so member
        // 2 gets CODIF 72.
        ++codigo;
        if (m.nome)
            insert("DESFOR", {{"CODIF", 70 + codigo}, {"NOME", m.nome}, {"INSMF", m.cpf}});
        // A null pointer in the table becomes an empty db::Value instead of being read as text.
        // CARGOTP needs no such test because every row sets it.
        insert("MEMBROS", {{"CODCOMISS", 1}, {"CODIGO", codigo}, {"CPF", m.cpf ? db::Value(m.cpf) : db::Value()},
                           {"CARGO", m.cargo ? db::Value(QString::fromUtf8(m.cargo)) : db::Value()},
                           {"CARGOTP", m.cargoTp}});
    }

    ASSERT_TRUE(prepare());
    run();
    const QStringList l = records("MEMCOMISSAO.txt");
    ASSERT_EQ(l.size(), 5) << l.join(u'\n').toStdString();
    QStringList got, expected;
    // section() counts from zero, so 3 to 7 are fields 4 to 8.
    for (const QString& line : l)
        got << line.section(u'|', 3, 7);
    for (const auto& m : members)
        expected << QString::fromUtf8(m.record);
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();

    QStringList erros = logged("MEMCOMISSAO");
    erros.sort();
    // The line break in EVA's role is treated differently in the two outputs: the record joins it
    // into one space, while the log keeps one space for each of the two characters.
    EXPECT_EQ(erros, QStringList({"MCS05 FORNECEDOR: , NOME: ",
                                   "MCS06 COMISSÃO: 1, FUNÇÃO: , CARGO:, NOME:BETO",
                                   "MCS07 COMISSÃO: 1, FUNÇÃO: Membro, CARGO:, NOME:CARLA",
                                   "MCS08 COMISSÃO: 1, FUNÇÃO: Chefe, CARGO:, NOME:DORA",
                                   "MCS08 COMISSÃO: 1, FUNÇÃO: Secretario  adjunta, CARGO:, NOME:EVA"}))
        << erros.join(u'\n').toStdString();
}
