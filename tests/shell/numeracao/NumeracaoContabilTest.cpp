/*
 * Runs the monthly renumbering of journal lines against a real fixture database and compares the
 * SEQ_SAGRES values stored afterwards. Confirma checks the parameters, reports progress through
 * callbacks, writes the numbers in one transaction and tells the user the outcome through the
 * recorded dialogs. The database is created once for the suite, so tables are emptied and three
 * base entities inserted before each database test. Expected results are written as "id=number",
 * with "-" for a line that has no number.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/numeracao/NumeracaoContabil.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

TEST(CodigoTipoEntidadeTest, TabelaDeCodigos)
{
    // The code is not the type with a zero in front: 8 and 9 swap places, 12 gives "10", and 11
    // and 13 share "11". Type 3 has a code only when the name contains FUNDEB or FUNDEF, and such
    // a name gives "03" even with no type. Types 10 and 17 and a missing type have none.
    struct Caso {
        const char* nome;
        std::optional<int> tipo;
        std::optional<QString> codigo;
    } casos[] = {
        {"FUNDEB MUNICIPAL", 3, "03"}, {"FUNDO FUNDEF", std::nullopt, "03"}, {"fundeb", 1, "01"},
        {"P", 1, "01"},   {"P", 2, "02"},   {"P", 4, "04"},   {"P", 5, "05"},   {"P", 6, "06"},
        {"P", 7, "07"},   {"P", 9, "08"},   {"P", 8, "09"},   {"P", 11, "11"},  {"P", 12, "10"},
        {"P", 13, "11"},  {"P", 14, "12"},  {"P", 15, "13"},  {"P", 16, "14"},  {"P", 3, std::nullopt},
        {"P", 10, std::nullopt}, {"P", 17, std::nullopt}, {"P", std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.tipo.value_or(-1)));
        EXPECT_EQ(CodigoTipoEntidade(QString::fromUtf8(c.nome), c.tipo), c.codigo);
    }
}

// Gives each test empty tables, the entities 1 to 3 and its own dialog recorder. Since the
// database outlives a test, anything else a test creates in it, such as triggers, must be removed
// by that test.
class NumeracaoContabilTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        for (const char* t : {"CONDIA_TCE", "TABEMPRESA", "TABEMPREL", "TABEMPGRUPO", "CONPLA_TCE"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Accounts 111 and 112 share group 1 and 211 is in group 2; the numbering uses this group,
        // not the account, to tell entries apart.
        db().exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('111', '1')");
        db().exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('112', '1')");
        db().exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('211', '2')");
        entidade(1, "PREFEITURA", "1");
        entidade(2, "CAMARA", "2");
        entidade(3, "AUTARQUIA", "3");
    }

    static test::FixtureDatabase& db() { return *s_db; }

    // Inserts one entity. `tipo` goes in without quotes, so it must be a number or NULL, and a
    // null pointer for either date stores NULL. The default `trava` lies at the year's end so that
    // the months used by the tests pass the check on it.
    static void entidade(int codigo, const char* nome, const char* tipo, const char* trava = "2024-12-31",
                         const char* travaDiario = nullptr)
    {
        db().exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TRAVA, TRAVADIARIO) "
                                 "VALUES (%1, '%2', %3, %4, %5)")
                      .arg(codigo)
                      .arg(QLatin1String(nome), QLatin1String(tipo),
                           trava ? QStringLiteral("'%1'").arg(QLatin1String(trava)) : QStringLiteral("NULL"),
                           travaDiario ? QStringLiteral("'%1'").arg(QLatin1String(travaDiario))
                                       : QStringLiteral("NULL")));
    }
    // One journal line; `id` goes into DISCRI to find it again.
    static void linha(const char* id, int ug, const char* data, const char* ie, const char* evento,
                      const char* chave, const char* balco, const char* seq = "NULL")
    {
        // A null pointer becomes SQL NULL and other text is quoted. IE and SEQ_SAGRES skip this
        // helper and are inserted as written, which is how the default "NULL" for `seq` works.
        auto q = [](const char* v) {
            return v ? QStringLiteral("'%1'").arg(QLatin1String(v)) : QStringLiteral("NULL");
        };
        db().exec(QStringLiteral("INSERT INTO CONDIA_TCE (UG, DATAE, IE, EVENTO, CHAVE, BALCO, SEQ_SAGRES, DISCRI) "
                                 "VALUES (%1, '%2', %3, %4, %5, '%6', %7, '%8')")
                      .arg(ug)
                      .arg(QLatin1String(data), QLatin1String(ie), q(evento), q(chave), QLatin1String(balco),
                           QLatin1String(seq), QLatin1String(id)));
    }
    // "id=seq" of every line, in id order.
    static QStringList numeros()
    {
        QStringList r;
        // In Firebird a transaction does not see the uncommitted work of others, so reading
        // through a new one shows what was really stored.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "SELECT DISCRI, SEQ_SAGRES FROM CONDIA_TCE ORDER BY DISCRI");
        st.open();
        while (st.next())
            r << st.text(0) + '=' + (st.isNull(1) ? QStringLiteral("-") : st.text(1));
        return r;
    }

    test::RecordingMessageDialogs dialogs;
    // Shared by the whole suite; created in SetUpTestSuite and released in TearDownTestSuite.
    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

TEST_F(NumeracaoContabilTest, NumeraLancamentosDoMesEmOrdem)
{
    // March of entity 1, February's highest number is 7.
    linha("f1", 1, "2024-02-10", "5", "E", "K", "111", "7");
    linha("a1", 1, "2024-03-05", "5", "E1", "K1", "111");
    linha("a2", 1, "2024-03-05", "5", "E1", "K1", "112");   // same entry, same account group
    linha("a3", 1, "2024-03-05", "5", "E1", "K1", "211");   // other account group
    linha("b1", 1, "2024-03-05", "5", "E1", "K2", "111");   // only the key differs
    // A null event and key must count as "NC", since this line gets the same number as c2.
    linha("c1", 1, "2024-03-01", "0", nullptr, nullptr, "111");   // kind 0 counts as 1
    linha("c2", 1, "2024-03-01", "1", "NC", "NC", "111");   // same entry as c1
    linha("d1", 1, "2024-03-02", "5", "E1", "K1", "111");
    linha("x1", 2, "2024-03-05", "5", "E1", "K1", "111");   // another entity: untouched
    linha("y1", 1, "2024-04-01", "5", "E1", "K1", "111");   // another month: untouched

    NumeracaoContabil n(db().connection(), dialogs);
    int total = -1;
    std::vector<int> passos;
    AndamentoNumeracao a;
    a.total = [&](int t) { total = t; };
    a.avanca = [&](int p) { passos.push_back(p); };
    // The fields are month, whether a group is meant, entity and group.
    EXPECT_EQ(n.Confirma({3, false, "1", {}}, a), ResultadoNumeracao::Concluida);
    // Numbering goes on from 7: c1 and c2 on 1 March take 8, d1 on the 2nd takes 9, and on the 5th
    // a1 and a2 share 10, a3 takes 11 for its account group and b1 12 for its key.
    EXPECT_EQ(numeros(), QStringList({"a1=10", "a2=10", "a3=11", "b1=12", "c1=8", "c2=8", "d1=9", "f1=7",
                                      "x1=-", "y1=-"}))
        << "kind, then date, event, key, account group; from February's highest";
    // Progress counts entries, not lines: the seven lines of the month make five entries.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(passos, std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Acerto de Sequencial do Lançamento efetuado com sucesso!!!"}));
}

TEST_F(NumeracaoContabilTest, InicioDeCadaMes)
{
    linha("j1", 1, "2024-01-03", "5", "E", "K", "111", "40");
    linha("m1", 1, "2024-03-03", "5", "E", "K", "111");
    NumeracaoContabil n(db().connection(), dialogs);
    // The result is the last number already used, so numbering starts one above it. January always
    // starts from 0, and another month looks at the month before it and no further back: March
    // gets 0 although January reached 40.
    EXPECT_EQ(n.NumeroInicial({1}, 1), 0);
    EXPECT_EQ(n.NumeroInicial({1}, 2), 40);
    EXPECT_EQ(n.NumeroInicial({1}, 3), 0) << "no line in February";
    // January is renumbered from 1.
    ASSERT_EQ(n.Confirma({1, false, "1", {}}), ResultadoNumeracao::Concluida);
    // The old 40 is replaced by 1, and the March line stays without a number.
    EXPECT_EQ(numeros(), QStringList({"j1=1", "m1=-"}));
}

TEST_F(NumeracaoContabilTest, GrupoNumeraEntidadesJuntasPorTipo)
{
    db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (7, 'CONSOLIDADO')");
    db().exec("INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (7, 1)");
    db().exec("INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (7, 3)");
    db().exec("INSERT INTO TABEMPREL (GRUPO, EMPRESA) VALUES (7, 4)");
    // The name contains FUNDEB, so this type 3 entity has code "03", while entity 3 with the same
    // type has none.
    entidade(4, "FUNDO FUNDEB", "3");
    // The latest date in the group, yet it is numbered before r1, because the entity's code is
    // compared before the date.
    linha("p1", 1, "2024-05-02", "5", "E", "K", "111");
    linha("q1", 3, "2024-05-01", "5", "E", "K", "111");   // type 3 without FUNDEB: no code
    linha("r1", 4, "2024-05-01", "5", "E", "K", "111");   // code 03
    linha("s1", 2, "2024-05-01", "5", "E", "K", "111");   // not in the group

    NumeracaoContabil n(db().connection(), dialogs);
    ASSERT_EQ(n.Confirma({5, true, {}, "7"}), ResultadoNumeracao::Concluida);
    // Order: no code (consumes 1), "01" (2), "03" (3).
    EXPECT_EQ(numeros(), QStringList({"p1=2", "q1=-", "r1=3", "s1=-"}));
}

TEST_F(NumeracaoContabilTest, RecusasNaoAlteramNada)
{
    linha("a1", 1, "2024-05-02", "5", "E", "K", "111", "99");
    db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (8, 'VAZIO')");
    // These three entities differ in their dates: no `trava` at all, one that ends before May, and
    // a diary locked until after May.
    entidade(5, "SEM RAZAO", "1", nullptr);
    entidade(6, "RAZAO ABRIL", "1", "2024-04-30");
    entidade(7, "DIARIO JUNHO", "1", "2024-12-31", "2024-06-30");

    // One refusal: the parameters, the expected result and the single message. FaltaEntidade and
    // FaltaGrupo point to the field at fault, and Recusada covers the rest.
    struct Caso {
        const char* nome;
        ParametrosNumeracao p;
        ResultadoNumeracao resultado;
        QString mensagem;
    } casos[] = {
        {"sem mes", {0, false, "1", {}}, ResultadoNumeracao::Recusada, "Informe o Mês!!!"},
        {"sem entidade", {5, false, " ", {}}, ResultadoNumeracao::FaltaEntidade, "Informe a Entidade Contábil!"},
        {"sem grupo", {5, true, "1", ""}, ResultadoNumeracao::FaltaGrupo, "Informe o Grupo de Entidade Contábil!"},
        {"grupo sem entidades", {5, true, {}, "8"}, ResultadoNumeracao::Recusada,
         "Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!"},
        {"sem razao", {5, false, "5", {}}, ResultadoNumeracao::Recusada, "Diário Razão não lançado para a Entidade"},
        {"entidade inexistente", {5, false, "99", {}}, ResultadoNumeracao::FaltaEntidade,
         "Entidade Contábil 99 não encontrada!"},
        {"letras na entidade", {5, false, " 5a ", {}}, ResultadoNumeracao::FaltaEntidade,
         "Entidade Contábil 5a não encontrada!"},
        {"grupo inexistente", {5, true, {}, "3"}, ResultadoNumeracao::FaltaGrupo,
         "Grupo de Entidade 3 não encontrado!"},
        {"letras no grupo", {5, true, {}, "+8"}, ResultadoNumeracao::FaltaGrupo,
         "Grupo de Entidade +8 não encontrado!"},
        {"razao ate abril, mes de maio", {5, false, "6", {}}, ResultadoNumeracao::Recusada,
         "Diário Razão não Lançado para o Mês"},
        {"diario travado ate junho", {5, false, "7", {}}, ResultadoNumeracao::Recusada,
         "Não é possivel acertar a numeração do lançamentos do diario, pois o mesmo esta travado até 30/06/2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The recorder is shared by the loop, so it is emptied to compare just this case's
        // message.
        dialogs.clear();
        NumeracaoContabil n(db().connection(), dialogs);
        bool iniciou = false;
        AndamentoNumeracao a;
        // Must stay unset: work may be announced only after the checks have passed.
        a.inicia = [&] { iniciou = true; };
        EXPECT_EQ(n.Confirma(c.p, a), c.resultado);
        EXPECT_EQ(dialogs.texts(), QStringList({c.mensagem}));
        EXPECT_FALSE(iniciou);
    }
    // The May line of entity 1 still has its old number after the whole series of refusals.
    EXPECT_EQ(numeros(), QStringList({"a1=99"}));
}

TEST_F(NumeracaoContabilTest, FalhaDesfazOMesInteiroERelogaSessao)
{
    linha("a1", 1, "2024-03-01", "5", "E", "K1", "111", "50");
    linha("a2", 1, "2024-03-02", "5", "E", "K2", "111", "51");
    db().exec("CREATE EXCEPTION EX_TESTE_SEQ 'numero recusado'");
    // Lets number 1 through and fails on number 2, so the error comes when a1 has already been
    // updated inside the transaction.
    db().exec("CREATE TRIGGER TR_TESTE_SEQ FOR CONDIA_TCE BEFORE UPDATE AS BEGIN "
              "IF (NEW.SEQ_SAGRES = 2) THEN EXCEPTION EX_TESTE_SEQ; END");
    // Removes the trigger and the exception even if an assertion leaves the test early; otherwise
    // they would stay in the shared database and break later tests. The trigger goes first because
    // it depends on the exception.
    struct Limpa {
        ~Limpa()
        {
            db().exec("DROP TRIGGER TR_TESTE_SEQ");
            db().exec("DROP EXCEPTION EX_TESTE_SEQ");
        }
    } limpa;

    NumeracaoContabil n(db().connection(), dialogs);
    EXPECT_EQ(n.Confirma({3, false, "1", {}}), ResultadoNumeracao::Falhou);
    EXPECT_EQ(numeros(), QStringList({"a1=50", "a2=51"})) << "the first entry's number was rolled back too";
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("nenhuma numeração do mês foi alterada"));

    // Declared after `limpa`, so the statement and transaction are destroyed before the trigger is
    // dropped.
    db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
    // A USER_SESSION variable belongs to the connection and is not restored by a rollback, so the
    // value "S" has to be set again explicitly on the failure path.
    db::Statement st(tr, "SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_LOG') FROM RDB$DATABASE");
    st.open();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), "S");
}

TEST_F(NumeracaoContabilTest, LocalizaEntidadeEGrupo)
{
    db().exec("UPDATE TABEMPRESA SET TIPO = NULL WHERE EMPRESA = 3");
    db().exec("INSERT INTO TABEMPGRUPO (GRUPO, DESCRICAO) VALUES (7, 'CONSOLIDADO')");
    EXPECT_EQ(LocalizaEntidadeNumeracao(db().connection(), "1")->nome, "PREFEITURA");
    // A NULL type comes back as an empty text, and the entity still counts as found.
    EXPECT_EQ(LocalizaEntidadeNumeracao(db().connection(), "3")->tipo, "");
    EXPECT_FALSE(LocalizaEntidadeNumeracao(db().connection(), "99"));
    // The text is not a plain code, so it names no entity, even though it begins with the existing
    // code 1.
    EXPECT_FALSE(LocalizaEntidadeNumeracao(db().connection(), "1' OR '1'='1"));
    EXPECT_EQ(LocalizaGrupoNumeracao(db().connection(), "7"), "CONSOLIDADO");
    EXPECT_FALSE(LocalizaGrupoNumeracao(db().connection(), "8"));
}

} // namespace
