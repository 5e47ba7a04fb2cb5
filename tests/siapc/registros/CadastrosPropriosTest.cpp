// The own-register tables: the confirm checks, opening per entity or group,
// and saves that commit as one unit or roll back keeping the changes.
#include <gtest/gtest.h>

#include <memory>

#include <QTemporaryDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "siapc/RecordingRunView.h"
#include "siapc/registros/CadastrosProprios.h"
#include "siapc/run/RunContext.h"
#include "support/TdmSuite.h"

using namespace volda;
using namespace volda::siapc;

namespace {

// A CNPJ ends in two check digits computed modulo 11 from the digits before them. Here the
// weighted sums are 102 and 120, whose remainders 3 and 10 give 8 and 1, hence the final 81. The
// failing cases below vary this number: one drops the last digit, the other ends in 82.
const QString kCnpjValido = QStringLiteral("11222333000181");

TEST(VerificaCadastro, FailedChecksGiveTheirMessagesInOrder)
{
    // Each case compares the whole message list, so a missing, extra or reordered message fails
    // it, and an empty list means the values pass.
    struct Case {
        const char* nome;
        CadastroProprio cadastro;
        // Holds typed text by column name. A column left out counts as empty: the first case omits
        // the year, and the new budget unit gives only UNIANO, so its absent CNPJ yields both the
        // "Informe" message and "CNPJ Inválido !!!".
        ValoresCadastro valores;
        QStringList esperado;
    } cases[] = {
        {"empty year gives only the tab's year message", CadastroProprio::Funcao,
         {{"FUNCCOD", "01"}, {"FUNCNOME", "X"}}, {"Informe o ano da função !"}},
        {"a short year", CadastroProprio::Orgao,
         {{"ORGANO", "19"}, {"ORGCOD", "01"}, {"ORGNOME", "X"}}, {"Informe o ano com 4 dígitos !"}},
        {"letters in a code", CadastroProprio::Orgao,
         {{"ORGANO", "2024"}, {"ORGCOD", "0A"}, {"ORGNOME", "X"}},
         {"Código do Orgão \"0A\": informe somente dígitos."}},
        {"a sign in a code", CadastroProprio::ProjAtiv,
         {{"PROJANO", "2024"}, {"PROJCOD", "-1"}, {"PROJNOME", "X"}, {"PROJINDENT", "01"}},
         {"Código do Projeto/Atividade/Op. Especial Função \"-1\": informe somente dígitos."}},
        {"blanks are empty", CadastroProprio::Programa,
         {{"PROGANO", "2024"}, {"PROGCOD", "  "}, {"PROGNOME", "X"}}, {"Informe o código do programa !"}},
        {"a list with no item chosen", CadastroProprio::Rubrica,
         {{"RUBRANO", "2024"}, {"RUBRCOD", "3"}, {"RUBRNOME", "X"}, {"RUBRNUMNIVEL", "1"}},
         {"Informe o tipo de nível da rubrica !"}},
        {"a new budget unit with nothing typed", CadastroProprio::UnidOrcam, {{"UNIANO", "2024"}},
         {"Informe o código do orgão !", "Informe o código da unidade orçamentária !",
          "Informe o nome da unidade orçamentária !", "Informe o identificador da unidade orçamentária !",
          "Informe o CNPJ da unidade orçamentária !", "CNPJ Inválido !!!"}},
        {"a CNPJ of 13 digits", CadastroProprio::UnidOrcam,
         {{"UNIANO", "2024"}, {"UNICOD", "01"}, {"UNICODORC", "01"}, {"UNINOME", "X"}, {"UNIINDENT", "01"},
          {"UNICNPJ", "1122233300018"}},
         {"CNPJ Inválido !!!"}},
        {"a CNPJ with wrong check digits", CadastroProprio::UnidOrcam,
         {{"UNIANO", "2024"}, {"UNICOD", "01"}, {"UNICODORC", "01"}, {"UNINOME", "X"}, {"UNIINDENT", "01"},
          {"UNICNPJ", "11222333000182"}},
         {"CNPJ Inválido !!!"}},
        {"a complete budget unit", CadastroProprio::UnidOrcam,
         {{"UNIANO", "2024"}, {"UNICOD", "01"}, {"UNICODORC", "01"}, {"UNINOME", "X"}, {"UNIINDENT", "01"},
          {"UNICNPJ", kCnpjValido}},
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerificaCadastro(definicaoCadastro(c.cadastro), c.valores), c.esperado) << c.nome;
}

// Every test starts from empty own-register tables and a fresh CadastrosProprios. The helpers look
// at both sides of a save: orgaosGravados reads the database, orgaosNaTabela the rows held in
// memory. After a refused save the two are expected to differ.
class CadastrosPropriosTest : public volda::test::TdmSuite {
public:
    void SetUp() override
    {
        db().exec("delete from CADCLI");
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        for (CadastroProprio c : todosCadastros())
            db().exec(QStringLiteral("delete from %1").arg(definicaoCadastro(c).tabela));
        // Must come before the next line, which dereferences dm.
        abreTdm();
        cadastros = std::make_unique<CadastrosProprios>(*dm);
    }

    // Stores a row directly, bypassing CadastrosProprios. The insert names no columns, so the
    // values must follow the table's order: year, code, name, kind, entity or group. The texts go
    // in unescaped and must not contain a single quote.
    static void orgao(int ano, const char* cod, const char* nome, const char* tipo, int entGrp)
    {
        db().exec(QStringLiteral("insert into VOLDA_ORGAO values (%1, '%2', '%3', '%4', %5)")
                      .arg(ano)
                      .arg(QLatin1String(cod), QLatin1String(nome), QLatin1String(tipo))
                      .arg(entGrp));
    }
    // ORGCOD:ORGNOME of the stored rows of a kind and code, by code.
    static QStringList orgaosGravados(const char* tipo, int entGrp)
    {
        // Queries the database in a transaction of its own instead of looking at the MemTable, so
        // pending changes don't show up as stored ones.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select ORGCOD, ORGNOME from VOLDA_ORGAO where ORGTIPO = :T "
                                            "and ORGCODENTGRP = :C order by ORGCOD"));
        st.bind("T", QString::fromLatin1(tipo));
        st.bind("C", entGrp);
        st.open();
        QStringList r;
        while (st.next())
            r << st.text(0) + u':' + st.text(1);
        return r;
    }
    QStringList orgaosNaTabela() const
    {
        const db::MemTable& t = cadastros->tabela(CadastroProprio::Orgao);
        QStringList r;
        for (int i = 0; i < t.rowCount(); ++i)
            r << t.value(i, "ORGCOD").toString() + u':' + t.value(i, "ORGNOME").toString();
        // Sorted so that the expectations don't depend on the position of rows in memory, which
        // inclusions and deletions can change.
        r.sort();
        return r;
    }
    // The kind and the entity or group are left out because inclui already receives them. The year
    // is fixed at 2024, so a repeated code clashes with a 2024 row of the same entity.
    static ValoresCadastro valoresOrgao(const char* cod, const char* nome)
    {
        return {{"ORGANO", "2024"}, {"ORGCOD", cod}, {"ORGNOME", nome}};
    }

    std::unique_ptr<CadastrosProprios> cadastros;
};

} // namespace

TEST_F(CadastrosPropriosTest, DefinitionsMatchTheTables)
{
    // The columns are checked on opened tables, so the entity chosen matters little; no rows are
    // needed.
    cadastros->abre(QStringLiteral("E"), 1);
    for (CadastroProprio c : todosCadastros()) {
        const DefinicaoCadastro& def = definicaoCadastro(c);
        SCOPED_TRACE(def.tabela.toStdString());
        const db::MemTable& t = cadastros->tabela(c);
        ASSERT_TRUE(cadastros->aberto(c));
        // Every stored column has an edit, except the kind and the entity or group.
        EXPECT_EQ(int(def.campos.size()) + 2, t.columnCount());
        for (const CampoCadastro& campo : def.campos) {
            // The position is asserted before use because the width check below indexes the column
            // list with it.
            const int i = t.columnIndex(campo.coluna);
            ASSERT_GE(i, 0) << campo.coluna.toStdString();
            // The year is checked for presence only. For the other fields the edit's width must
            // equal the column's size, so the screen neither cuts a value short nor accepts one
            // too long for the column.
            if (campo.tipo != CampoCadastro::Tipo::Ano) {
                EXPECT_EQ(t.columns()[std::size_t(i)].size, campo.largura) << campo.coluna.toStdString();
            }
        }
        EXPECT_GE(t.columnIndex(def.colunaTipo), 0);
        EXPECT_GE(t.columnIndex(def.colunaEntGrp), 0);
        for (const auto& [coluna, titulo] : def.grade)
            EXPECT_GE(t.columnIndex(coluna), 0) << coluna.toStdString();
    }
}

TEST_F(CadastrosPropriosTest, OpensTheRowsOfTheEntityOrGroupOnly)
{
    // The four rows separate the filters. Entity 1 has rows of two years and both must appear, so
    // the year doesn't filter; code 1 is also used by a group, so the code alone isn't enough and
    // the kind must match too.
    orgao(2024, "01", "GABINETE", "E", 1);
    orgao(2023, "02", "SAUDE", "E", 1);
    orgao(2024, "03", "OUTRA ENTIDADE", "E", 2);
    orgao(2024, "04", "DO GRUPO", "G", 1);
    db().exec("insert into VOLDA_FUNCAO values (2024, '10', 'SAUDE', 'G', 1)");

    std::vector<std::pair<CadastroProprio, int>> abertos;
    // The callback receives each table with the number of rows read, in opening order: Funcao with
    // 0 and Orgao with 2 for entity 1.
    const auto anota = [&](CadastroProprio c, int n) { abertos.emplace_back(c, n); };
    cadastros->abre(QStringLiteral("E"), 1, anota);
    EXPECT_EQ(orgaosNaTabela(), QStringList({"01:GABINETE", "02:SAUDE"}));
    ASSERT_EQ(abertos.size(), std::size_t(kCadastroProprioCount));
    EXPECT_EQ(abertos[0], std::make_pair(CadastroProprio::Funcao, 0));
    EXPECT_EQ(abertos[1], std::make_pair(CadastroProprio::Orgao, 2));
    EXPECT_EQ(abertos[6].first, CadastroProprio::UnidOrcam);

    // The callback appends, so without this abertos[0] would still be the entity's result.
    abertos.clear();
    // Reopens without calling fecha first: the group's rows must replace the entity's, not join
    // them.
    cadastros->abre(QStringLiteral("G"), 1, anota);
    EXPECT_EQ(orgaosNaTabela(), QStringList({"04:DO GRUPO"}));
    EXPECT_EQ(abertos[0], std::make_pair(CadastroProprio::Funcao, 1));

    cadastros->fecha();
    EXPECT_FALSE(cadastros->aberto(CadastroProprio::Orgao));
    // A closed table can still be asked for; it is just empty.
    EXPECT_EQ(cadastros->tabela(CadastroProprio::Orgao).rowCount(), 0);
}

TEST_F(CadastrosPropriosTest, OpeningChecksTheEntityFirst)
{
    orgao(2024, "01", "GABINETE", "G", 7);
    siapc::test::RecordingRunView view;
    // The parameters start with no entity and without group scope, so the first call must be
    // refused before any table opens.
    RunContext ctx(dm->Conexao(), dialogs, view);
    EXPECT_FALSE(cadastros->AbreArquivosAuxiliares(ctx));
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe a Entidade Contábil!"}));
    EXPECT_FALSE(cadastros->aberto(CadastroProprio::Orgao));

    // The same context now points to group 7, and the row stored above with kind "G" is found.
    ctx.params.byGroup = true;
    ctx.params.groupCode = QStringLiteral("7");
    EXPECT_TRUE(cadastros->AbreArquivosAuxiliares(ctx));
    EXPECT_EQ(orgaosNaTabela(), QStringList({"01:GABINETE"}));
}

TEST_F(CadastrosPropriosTest, IncludeAlterAndDeleteAreSavedAtOnce)
{
    orgao(2024, "01", "GABINETE", "E", 1);
    cadastros->abre(QStringLiteral("E"), 1);
    const CadastroProprio o = CadastroProprio::Orgao;

    // inclui adds the row in memory and returns its index; confirma then fills it with the typed
    // values and saves.
    const int nova = cadastros->inclui(o, 2024, QStringLiteral("E"), 1);
    ASSERT_TRUE(cadastros->confirma(o, nova, valoresOrgao("02", "SAUDE")));
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE", "02:SAUDE"}));
    // A finished save leaves neither pending changes nor an open transaction behind.
    EXPECT_FALSE(cadastros->tabela(o).hasChanges());
    EXPECT_FALSE(dm->TransacaoDBAtiva());

    // The row is looked up by code instead of assuming an index, and the result is asserted
    // because locate may find nothing.
    const auto gabinete = cadastros->tabela(o).locate({"ORGCOD"}, {"01"});
    ASSERT_TRUE(gabinete);
    ASSERT_TRUE(cadastros->confirma(o, *gabinete, valoresOrgao("01", "GABINETE DO PREFEITO")));
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE DO PREFEITO", "02:SAUDE"}));

    ASSERT_TRUE(cadastros->exclui(o, *cadastros->tabela(o).locate({"ORGCOD"}, {"02"})));
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE DO PREFEITO"}));
    EXPECT_EQ(orgaosNaTabela(), QStringList({"01:GABINETE DO PREFEITO"}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(CadastrosPropriosTest, ARefusedRowRollsBackTheWholeSaveAndStaysPending)
{
    orgao(2024, "01", "GABINETE", "E", 1);
    orgao(2024, "02", "SAUDE", "E", 1);
    cadastros->abre(QStringLiteral("E"), 1);
    const CadastroProprio o = CadastroProprio::Orgao;
    db::MemTable& t = cadastros->tabela(o);

    // A change the same save writes before the refused row.
    t.deleteRow(*t.locate({"ORGCOD"}, {"02"}));
    // Same year, code, kind and entity as the stored "01", so the database refuses the insert.
    const int dup = cadastros->inclui(o, 2024, QStringLiteral("E"), 1);
    EXPECT_FALSE(cadastros->confirma(o, dup, valoresOrgao("01", "DUPLICADO")));

    // The translator showed the refusal; nothing reached the database.
    EXPECT_FALSE(dialogs.shown().empty());
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE", "02:SAUDE"}));
    // The deletion of "02" and the refused inclusion both remain pending, although the deletion
    // alone would have been accepted.
    EXPECT_EQ(t.changeCount(), 2);

    // Corrected and confirmed again: both changes are written.
    const int linha = *t.locate({"ORGNOME"}, {"DUPLICADO"});
    // The refused row kept its typed name, which is how it was found again. Saving it under code
    // "03" also carries out the waiting deletion, so "02" disappears from the database.
    ASSERT_TRUE(cadastros->confirma(o, linha, valoresOrgao("03", "EDUCACAO")));
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE", "03:EDUCACAO"}));
    EXPECT_FALSE(t.hasChanges());
}

TEST_F(CadastrosPropriosTest, CancelDropsARefusedRowSoLaterSavesWork)
{
    orgao(2024, "01", "GABINETE", "E", 1);
    cadastros->abre(QStringLiteral("E"), 1);
    const CadastroProprio o = CadastroProprio::Orgao;

    const int dup = cadastros->inclui(o, 2024, QStringLiteral("E"), 1);
    ASSERT_FALSE(cadastros->confirma(o, dup, valoresOrgao("01", "DUPLICADO")));
    // A refused row stays pending and would be sent again with the next save, which would then
    // fail on the same duplicate. Cancelling discards it and leaves the rows as read.
    cadastros->cancela(o);
    EXPECT_EQ(orgaosNaTabela(), QStringList({"01:GABINETE"}));

    const int nova = cadastros->inclui(o, 2024, QStringLiteral("E"), 1);
    EXPECT_TRUE(cadastros->confirma(o, nova, valoresOrgao("02", "SAUDE")));
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE", "02:SAUDE"}));
}

TEST_F(CadastrosPropriosTest, ARefusedDeleteBringsTheRowBack)
{
    orgao(2024, "01", "GABINETE", "E", 1);
    cadastros->abre(QStringLiteral("E"), 1);
    // Someone else changed the row since it was read.
    db().exec("update VOLDA_ORGAO set ORGNOME = 'GABINETE NOVO'");
    const CadastroProprio o = CadastroProprio::Orgao;
    // Row 0 is the only one, and it still holds the old name. The stored row no longer matches
    // what was read, so the delete is refused.
    EXPECT_FALSE(cadastros->exclui(o, 0));
    // The old name is expected here because the row is restored from memory, not read again.
    // Unlike a refused confirma, a refused exclui leaves nothing pending.
    EXPECT_EQ(orgaosNaTabela(), QStringList({"01:GABINETE"}));
    EXPECT_FALSE(cadastros->tabela(o).hasChanges());
    EXPECT_EQ(orgaosGravados("E", 1), QStringList({"01:GABINETE NOVO"}));
}

TEST_F(CadastrosPropriosTest, NothingIsIncludedIntoAClosedTable)
{
    // This test never calls abre. inclui has to return a row index, so it reports the closed table
    // by throwing, while confirma and exclui simply return false.
    EXPECT_THROW(cadastros->inclui(CadastroProprio::Rubrica, 2024, QStringLiteral("E"), 1), db::DbError);
    EXPECT_FALSE(cadastros->confirma(CadastroProprio::Rubrica, 0, {}));
    EXPECT_FALSE(cadastros->exclui(CadastroProprio::Rubrica, 0));
}
