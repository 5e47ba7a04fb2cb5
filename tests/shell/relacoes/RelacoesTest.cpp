/*
 * Checks the screens that relate entities, budget units, revenues and units of measure to the
 * codes of the court of accounts. Each screen loads rows into a table in memory, the test changes
 * cells there, and Grava writes the pending changes in one transaction. The tests then compare
 * three things: the database through coluna, the rows in memory through textos, and the messages
 * kept by the dialogs and the row error handler. Several tests change the database between load
 * and save to force a refusal, and check that nothing is written and that the typed codes stay
 * pending.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/relacoes/CadastroMaterial.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"
#include "shell/relacoes/RelacionaRecUniOrcam.h"
#include "shell/relacoes/RelacionaUniOrcam.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class RelacoesTest : public ::testing::Test {
protected:
    // ReceitasTest inherits this pair, so the same static pointer is filled and released once for
    // each of the two suites. That works because suites run one after another.
    static void SetUpTestSuite() { s_db = std::make_unique<test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        for (const char* t : {"TABEMPRESA", "TABUNIDADE", "CADUNIMEDIDA", "RECDIS", "RECTAB"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    static test::FixtureDatabase& db() { return *s_db; }
    // Collects one message for each refused row. The handler keeps a pointer to the fixture, which
    // outlives the screens because they are local to the test bodies.
    TrataErroLinha registraErro()
    {
        return [this](const QString& m) { errosLinha << m; };
    }
    // One column of a table, in the given order, NULL as "<null>".
    static QStringList coluna(const QString& sql)
    {
        QStringList r;
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        while (st.next())
            r << (st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
        return r;
    }
    // Reads a column of the table in memory in its row order. An empty cell comes out as an empty
    // text, without the "<null>" mark that coluna uses for the database.
    static QStringList textos(db::MemTable& t, const QString& campo)
    {
        QStringList r;
        for (int i = 0; i < t.rowCount(); ++i)
            r << t.value(i, campo).toString();
        return r;
    }

    test::RecordingMessageDialogs dialogs;
    QStringList errosLinha;
    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

TEST_F(RelacoesTest, EntidadesListaVaziosESalvaEmUmaTransacao)
{
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO_TCE4) VALUES (1, 'PREFEITURA', '0101')");
    // One entity has an empty code and the next has NULL. The filter for unfilled rows must list
    // both.
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO_TCE4) VALUES (2, 'CAMARA', '')");
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO')");
    RelacionaEntUniOrcam r(db().connection(), dialogs, registraErro());

    r.AbreTabela_RelacionaEntUniOrcam(true);
    EXPECT_EQ(textos(r.cdsAux(), "EMPRESA"), QStringList({"2", "3"}));
    r.AbreTabela_RelacionaEntUniOrcam(false);
    ASSERT_EQ(textos(r.cdsAux(), "EMPRESA"), QStringList({"1", "2", "3"}));

    // Rows 1 and 2 are entities 2 and 3, as the list above has just confirmed. Entity 1 is left
    // alone and must keep 0101.
    r.cdsAux().setValue(1, "TIPO_TCE4", "0201");
    r.cdsAux().setValue(2, "TIPO_TCE4", "0301");
    EXPECT_TRUE(r.Grava());
    EXPECT_EQ(coluna("SELECT TIPO_TCE4 FROM TABEMPRESA ORDER BY EMPRESA"), QStringList({"0101", "0201", "0301"}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
    EXPECT_FALSE(r.cdsAux().hasChanges());

    // Nothing pending: still a (empty) commit and the success message.
    dialogs.clear();
    EXPECT_TRUE(r.Grava());
    EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
}

TEST_F(RelacoesTest, EntidadeRecusadaDesfazTodasEGuardaParaNovaTentativa)
{
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
    RelacionaEntUniOrcam r(db().connection(), dialogs, registraErro());
    r.AbreTabela_RelacionaEntUniOrcam(false);
    r.cdsAux().setValue(0, "TIPO_TCE4", "0101");
    r.cdsAux().setValue(1, "TIPO_TCE4", "0201");
    // Someone else changes entity 2 after it was read: its row is refused.
    db().exec("UPDATE TABEMPRESA SET NOME = 'CAMARA MUNICIPAL' WHERE EMPRESA = 2");

    EXPECT_FALSE(r.Grava());
    // Two rows were sent but only one was refused, so the handler hears of one.
    EXPECT_EQ(errosLinha.size(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList({"Erro ao Gravar o Registro!"}));
    EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Error);
    // Entity 1 was written before the refusal and rolled back with it.
    EXPECT_EQ(coluna("SELECT TIPO_TCE4 FROM TABEMPRESA ORDER BY EMPRESA"), QStringList({"<null>", "<null>"}));
    // Both edits count as pending again, including the one that had been written before the
    // rollback.
    EXPECT_EQ(r.cdsAux().changeCount(), 2);

    // The other change stays pending: after the conflicting row is put
    // back, a second save sends both.
    db().exec("UPDATE TABEMPRESA SET NOME = 'CAMARA' WHERE EMPRESA = 2");
    dialogs.clear();
    EXPECT_TRUE(r.Grava());
    EXPECT_EQ(coluna("SELECT TIPO_TCE4 FROM TABEMPRESA ORDER BY EMPRESA"), QStringList({"0101", "0201"}));
}

TEST_F(RelacoesTest, OrgaosEscondemPoder90ESalvamIdentificador)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE) VALUES (1, '01', '01', 'B', 'GABINETE', '01')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (1, '02', '01', 'A', 'EDUCACAO')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES (90, '09', '01', 'C', 'EXTRA')");
    RelacionaUniOrcam r(db().connection(), dialogs, registraErro());

    r.AbreTabela_RelacionaUniOrcam(false);
    // GABINETE was inserted first but is listed second, so the list has an order of its own. The
    // row of power 90 is left out even with the filter off.
    EXPECT_EQ(textos(r.cdsAux(), "NOME"), QStringList({"EDUCACAO", "GABINETE"}));
    r.AbreTabela_RelacionaUniOrcam(true);
    ASSERT_EQ(textos(r.cdsAux(), "NOME"), QStringList({"EDUCACAO"}));

    // EDUCACAO is the only row left by the filter, since GABINETE already has a code; row 0 is
    // therefore certain.
    r.cdsAux().setValue(0, "CODTCE", "03");
    EXPECT_TRUE(r.Grava());
    // Ordered by CODLO the rows are EDUCACAO, GABINETE and EXTRA: the new code, the old one, and
    // the hidden row untouched.
    EXPECT_EQ(coluna("SELECT CODTCE FROM TABUNIDADE ORDER BY CODLO"), QStringList({"03", "01", "<null>"}));
    EXPECT_EQ(RelacionaUniOrcam::Identificadores().size(), 12);
    EXPECT_EQ(RelacionaUniOrcam::CodigosIdentificador().front(), "01");
    EXPECT_EQ(RelacionaUniOrcam::CodigosIdentificador().back(), "12");
}

TEST_F(RelacoesTest, ListaDeUnidadesOrcamentarias)
{
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (1, '02', '01', 'EDUCACAO')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (1, '01', '01', 'GABINETE')");
    db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (95, '09', '01', 'EXTRA')");
    // Each entry joins ORGAO and UNIDADE before the name, so '02' and '01' give "0201 - EDUCACAO".
    // The entries are sorted by code, not by insertion, and the unit of power 95 is left out.
    EXPECT_EQ(CarregaUnidadesOrcamentarias(db().connection()),
              QStringList({"0101 - GABINETE", "0201 - EDUCACAO"}));
}

TEST_F(RelacoesTest, UnidadesDeMedidaFiltroComTextoVinculado)
{
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('KG', 'QUILO')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('KGS', 'SACO DE QUILO')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('CX', 'CAIXA D''AGUA')");
    CadastroMaterial c(db().connection(), dialogs, registraErro());

    // A filter is more than an exact match: KG also finds KGS, and QUILO is found inside SACO DE
    // QUILO. The text counts only when a filter is chosen, and an empty text limits nothing. The
    // apostrophe of D'AGUA must reach the query as plain text.
    struct Caso {
        const char* nome;
        FiltroMaterial filtro;
        const char* texto;
        QStringList siglas;
    } casos[] = {
        {"sem filtro escolhido ignora o texto", FiltroMaterial::Nenhum, "KG", {"CX", "KG", "KGS"}},
        {"por unidade", FiltroMaterial::Sigla, "KG", {"KG", "KGS"}},
        {"por descricao", FiltroMaterial::Descricao, "QUILO", {"KG", "KGS"}},
        {"apostrofo nao quebra a consulta", FiltroMaterial::Descricao, "D'AGUA", {"CX"}},
        {"texto vazio lista tudo", FiltroMaterial::Sigla, "", {"CX", "KG", "KGS"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The same screen is opened again for every case, so each call must replace the rows of
        // the one before.
        c.AbreTabela_CadastroMaterial(caso.filtro, QString::fromUtf8(caso.texto));
        EXPECT_EQ(textos(c.cdsAux(), "SIGLA"), caso.siglas);
    }
}

TEST_F(RelacoesTest, UnidadesDeMedidaSalvamTudoOuNada)
{
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('CX', 'CAIXA')");
    db().exec("INSERT INTO CADUNIMEDIDA (SIGLA, DESCRICAO) VALUES ('KG', 'QUILO')");
    CadastroMaterial c(db().connection(), dialogs, registraErro());
    c.AbreTabela_CadastroMaterial(FiltroMaterial::Nenhum, {});
    // The list is in SIGLA order, so row 0 is CX and row 1 is KG.
    c.cdsAux().setValue(0, "SIGLA_TCE", "CX");
    c.cdsAux().setValue(1, "SIGLA_TCE", "KG");
    // The description differs from the one that was read, so the row of KG is refused. CX could
    // have been saved, but it must be undone with it.
    db().exec("UPDATE CADUNIMEDIDA SET DESCRICAO = 'QUILOGRAMA' WHERE SIGLA = 'KG'");

    EXPECT_FALSE(c.Grava_CadastroMaterial());
    EXPECT_EQ(dialogs.texts(), QStringList({"Erro ao Gravar o Registro!"}));
    EXPECT_EQ(errosLinha.size(), 1);
    EXPECT_EQ(coluna("SELECT SIGLA_TCE FROM CADUNIMEDIDA ORDER BY SIGLA"), QStringList({"<null>", "<null>"}));
    // What the user typed is kept for another try.
    EXPECT_EQ(c.cdsAux().changeCount(), 2);

    // Saved: the list is read again from the database.
    c.AbreTabela_CadastroMaterial(FiltroMaterial::Nenhum, {});
    // Reading the list again dropped both typed codes and brought in the new description. Only KG
    // is typed this time, which is why CX is still NULL at the end.
    c.cdsAux().setValue(1, "SIGLA_TCE", "KG");
    dialogs.clear();
    EXPECT_TRUE(c.Grava_CadastroMaterial());
    EXPECT_EQ(dialogs.texts(), QStringList({"Salvo com sucesso!"}));
    EXPECT_EQ(textos(c.cdsAux(), "DESCRICAO"), QStringList({"CAIXA", "QUILOGRAMA"}));
    EXPECT_EQ(coluna("SELECT SIGLA_TCE FROM CADUNIMEDIDA ORDER BY SIGLA"), QStringList({"<null>", "KG"}));
}

TEST_F(RelacoesTest, SiglasDoTribunal)
{
    const QStringList& s = CadastroMaterial::SiglasTCE();
    EXPECT_EQ(s.size(), 125);
    EXPECT_EQ(s.front(), "ADES");
    EXPECT_EQ(s.back(), "VG");
    // A set drops repeats, so the same size as the list proves that no code appears twice.
    EXPECT_EQ(QSet<QString>(s.begin(), s.end()).size(), 125);
    const QStringList ajuda = CadastroMaterial::TextoAjuda();
    // The help has three more lines than there are codes.
    EXPECT_EQ(ajuda.size(), 3 + 125);
    EXPECT_TRUE(ajuda.contains("UST Unidade de Serviço Técnico"));
    // Only the letters a to z are raised. In "ção" just the last letter changes, because ç and ã
    // are left as they are.
    EXPECT_EQ(MaiusculasAZ(QStringLiteral("kg ção")), QStringLiteral("KG çãO"));
}

// Adds revenues to the emptied tables. Fichas 10 and 11 belong to entity 1 and ficha 12 to entity
// 2, so a copy within one entity can be told from a change to all. Only ficha 11 starts with a
// code.
class ReceitasTest : public RelacoesTest {
protected:
    void SetUp() override
    {
        // Must come first, because it empties the tables that are filled below.
        RelacoesTest::SetUp();
        db().exec("INSERT INTO RECTAB (CODRE, NOMRE, VALIDO) VALUES ('1.1', 'IPTU', 'S')");
        db().exec("INSERT INTO RECTAB (CODRE, NOMRE, VALIDO) VALUES ('1.2', 'ISS', 'N')");
        db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (10, 1, '1.1')");
        db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE) VALUES (11, 1, '1.2', '0201')");
        db().exec("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (12, 2, '1.3')");
        // The budget units of the list; power 90 is not listed.
        for (const char* u : {"'01', '01'", "'02', '02'", "'03', '01'", "'05', '01'"})
            db().exec(QStringLiteral("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (1, %1, 'U')")
                          .arg(QLatin1String(u)));
        // Its code would be 0901, which a later test expects to be refused although the unit
        // exists. The listed codes are 0101, 0202, 0301 and 0501.
        db().exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME) VALUES (90, '09', '01', 'FORA')");
    }
};

TEST_F(ReceitasTest, ListaComNomeDaReceitaValidaEFiltroDeVazios)
{
    RelacionaRecUniOrcam r(db().connection(), dialogs, registraErro());
    r.Recarrega();
    EXPECT_EQ(textos(r.CdsGrid(), "FICHA"), QStringList({"10", "11", "12"}));
    // Only revenue 1.1 has a name to show: 1.2 is marked as not valid and 1.3 is missing from
    // RECTAB. Their rows must still be listed, with the name empty.
    EXPECT_EQ(textos(r.CdsGrid(), "NOMRE"), QStringList({"IPTU", "", ""}));
    // Changing the filter reloads the list by itself; no call to Recarrega is needed.
    r.MostraSomenteVazios(true);
    EXPECT_EQ(textos(r.CdsGrid(), "FICHA"), QStringList({"10", "12"}));
}

TEST_F(ReceitasTest, CodigoDeOrgaoERecusadoSemPergunta)
{
    RelacionaRecUniOrcam r(db().connection(), dialogs, registraErro());
    r.Recarrega();
    // The code ends in 00, so it names an ORGAO without a unit. It is refused with a single
    // message, before the question about copying is asked.
    EXPECT_EQ(r.AlteraTIPO_TCE(1, "0100"), AlteracaoTipoTce::Recusada);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Atenção");
    EXPECT_EQ(dialogs.shown()[0].text, "A Unidade Orçamentária deve ser analítica!");
    EXPECT_EQ(r.CdsGrid().value(1, "TIPO_TCE").toString(), "0201");
    EXPECT_FALSE(r.CdsGrid().hasChanges());
}

// Only codes of the list are taken: a made-up code, or one of a power the
// list leaves out, is refused before any offer to copy it to the entity.
TEST_F(ReceitasTest, CodigoForaDaListaERecusadoSemOfertaDeReplicar)
{
    RelacionaRecUniOrcam r(db().connection(), dialogs, registraErro());
    r.Recarrega();
    // Each code misses the list in its own way. 0901 belongs to a unit of power 90, and 01011 is
    // the listed 0101 with one more character, so a match on the beginning is not enough.
    for (const char* codigo : {"abcd", "0901", "9999", "01011"}) {
        SCOPED_TRACE(codigo);
        dialogs.clear();
        EXPECT_EQ(r.AlteraTIPO_TCE(1, codigo), AlteracaoTipoTce::Recusada);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("A Unidade Orçamentária \"%1\" não está na lista de Unidades Orçamentárias. "
                                 "Informe um dos códigos da lista.")
                      .arg(QLatin1String(codigo)));
        EXPECT_EQ(r.CdsGrid().value(1, "TIPO_TCE").toString(), "0201");
        EXPECT_FALSE(r.CdsGrid().hasChanges());
    }
    EXPECT_EQ(coluna("SELECT TIPO_TCE FROM RECDIS ORDER BY FICHA"), QStringList({"<null>", "0201", "<null>"}));

    // A code of the list, typed with blanks around it, is taken.
    dialogs.clear();
    // Answers the question about copying the code to the other revenues of the entity. With No,
    // the code stays pending in this row alone.
    dialogs.answerNext(ui::Button::No);
    EXPECT_EQ(r.AlteraTIPO_TCE(1, " 0501 "), AlteracaoTipoTce::Pendente);
    // Emptying a row asks nothing: an empty code is never copied to the entity.
    EXPECT_EQ(r.AlteraTIPO_TCE(0, ""), AlteracaoTipoTce::Pendente);
    // The one dialog is the question for 0501; emptying the other row added none.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(ReceitasTest, ReplicarGravaNaEntidadeInteiraEMantemOutrasEdicoes)
{
    RelacionaRecUniOrcam r(db().connection(), dialogs, registraErro());
    r.MostraSomenteVazios(true);   // ficha 11 is not listed
    ASSERT_EQ(textos(r.CdsGrid(), "FICHA"), QStringList({"10", "12"}));
    dialogs.answerNext(ui::Button::No);
    // Row 1 is ficha 12. Its edit has to survive the reload that the copy below causes.
    EXPECT_EQ(r.AlteraTIPO_TCE(1, "0501"), AlteracaoTipoTce::Pendente);   // entity 2, kept pending
    dialogs.answerNext(ui::Button::Yes);
    EXPECT_EQ(r.AlteraTIPO_TCE(0, "0301"), AlteracaoTipoTce::Replicada);

    // The copy is written at once, without Grava. It covers all of entity 1, so ficha 11 goes from
    // 0201 to 0301 although the filter had hidden it, while the pending code of ficha 12 is not
    // written.
    EXPECT_EQ(coluna("SELECT TIPO_TCE FROM RECDIS ORDER BY FICHA"), QStringList({"0301", "0301", "<null>"}));
    // Reloaded (only rows still empty in the database), the other
    // entity's code still pending.
    EXPECT_EQ(textos(r.CdsGrid(), "FICHA"), QStringList({"12"}));
    // Ficha 12 was row 1 and is now row 0, so the pending code must follow the ficha and not the
    // row number.
    EXPECT_EQ(r.CdsGrid().value(0, "TIPO_TCE").toString(), "0501");
    EXPECT_EQ(r.CdsGrid().changeCount(), 1);
    EXPECT_EQ(dialogs.shown().back().text,
              "Deseja replicar a Unidade Orçamentária para outras Receitas da mesma entidade?");
    EXPECT_EQ(dialogs.shown().back().defaultButton(), ui::Button::No);
}

TEST_F(ReceitasTest, OkSalvaOuDesfazTudo)
{
    RelacionaRecUniOrcam r(db().connection(), dialogs, registraErro());
    r.Recarrega();
    dialogs.answerNext(ui::Button::No);
    r.AlteraTIPO_TCE(0, "0101");
    dialogs.answerNext(ui::Button::No);
    r.AlteraTIPO_TCE(2, "0202");
    // The pending change of ficha 12 now has no row to update, which makes the save fail as a
    // whole.
    db().exec("DELETE FROM RECDIS WHERE FICHA = 12");
    // Removes the two questions about copying, so that only the messages of the save are compared.
    dialogs.clear();

    EXPECT_FALSE(r.Grava());
    EXPECT_EQ(dialogs.texts(), QStringList({"Erro ao Gravar o Registro!"}));
    EXPECT_EQ(errosLinha.size(), 1);
    // Ficha 10 was accepted by itself but is NULL again, because it was undone together with the
    // refused row.
    EXPECT_EQ(coluna("SELECT TIPO_TCE FROM RECDIS ORDER BY FICHA"), QStringList({"<null>", "0201"}));
    EXPECT_EQ(r.CdsGrid().changeCount(), 2);

    // Reads the list again, which drops both pending changes and the deleted ficha 12. The code
    // for ficha 10 therefore has to be typed once more.
    r.Recarrega();
    dialogs.answerNext(ui::Button::No);
    r.AlteraTIPO_TCE(0, "0101");
    dialogs.clear();
    EXPECT_TRUE(r.Grava());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Atenção");
    EXPECT_EQ(dialogs.shown()[0].text, "Alteração Salva Com Sucesso!");
    EXPECT_EQ(coluna("SELECT TIPO_TCE FROM RECDIS ORDER BY FICHA"), QStringList({"0101", "0201"}));
}

} // namespace
