/*
 * Checks how VOLDA_CADASTRO rows are inserted, altered, deleted and cancelled through
 * DadosCadastro, against the test database. The fixture empties and seeds the tables, then builds
 * a Tdm and a DadosCadastro on top of it, both reporting to one recorder of message boxes. A test
 * opens an edit with Inserir or Alterar, hands over a whole record with Altera and ends with
 * Confirmar or Cancelar. Outcomes are read from the object's own rows, from the table by a
 * separate query, and from whether dm still has a transaction open.
 */
#include <gtest/gtest.h>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/ShellDbFixture.h"
#include "shell/cadastro/DadosCadastro.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

class DadosCadastroTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        // Rows left by an earlier test would upset the row counts and the fixed keys inserted
        // below, so the tables are emptied before each test.
        for (const char* t : {"VOLDA_CADASTRO", "CADCLI", "TABEMPRESA", "DESFOR"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO, CRC_CONT, NOME_CONT)"
                  " values (1, 'PREFEITURA', 1, ' RS-123 ', ' JOAO CONTADOR ')");
        // Entity 2 exists but has a null TIPO, which is what drives SaiEntidade to its SemTipo
        // result.
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (2, 'SEM TIPO', null)");
        // Every %1 in the text is replaced by the same number, so i = 3 gives 'PESSOA 3', 'CARGO
        // 3' and '555-0003'. Codes 1 to 7 cover the seven person columns that insereNoBanco fills.
        for (int i = 1; i <= 7; ++i)
            db().exec(QStringLiteral("insert into DESFOR (CODIF, NOME, CARGO, TELEF) values (%1, 'PESSOA %1',"
                                     " 'CARGO %1', '555-000%1')")
                          .arg(i));
        // The order matters: DadosCadastro is built on *dm, and Abre comes last, once the seed
        // rows are in place.
        dm = std::make_unique<Tdm>(contexto(), dialogs, credenciais());
        dados = std::make_unique<DadosCadastro>(*dm, dialogs);
        dados->Abre();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, because dados was built on the Tdm that dm
        // owns.
        dados.reset();
        dm.reset();
    }

    // Builds a record that Confirmar accepts, so a test can remove one value and know that this
    // value alone causes the refusal.
    static RegistroCadastro completo(int sequencia)
    {
        RegistroCadastro r;
        r.SEQUENCIA = sequencia;
        r.EMPRESA = 1;
        // Person slot 0 gets code 1, slot 1 gets code 2 and so on, which are codes present in
        // DESFOR.
        for (int i = 0; i < kPessoasCadastro; ++i)
            r.pessoas[std::size_t(i)] = i + 1;
        r.OBS30 = "CURTA";
        return r;
    }
    // Writes a row straight to the table, bypassing DadosCadastro, to play the part of another
    // user. OBS and OBS30 are not given; sequencias() then shows the row as "1|".
    static void insereNoBanco(int sequencia)
    {
        db().exec(QStringLiteral("insert into VOLDA_CADASTRO (SEQUENCIA, EMPRESA, CODIF_RESPENTE,"
                                 " CODIF_RESPENTE_EPOCA, CODIF_EMPRESA_PREST, CODIF_RESPEMP_PREST,"
                                 " CODIF_RESPGERADADOS, CODIF_CONTABILISTA, CODIF_CONTRINT)"
                                 " values (%1, 1, 1, 2, 3, 4, 5, 6, 7)")
                      .arg(sequencia));
    }
    // Reads the table itself, not the rows held by DadosCadastro, and returns one
    // "SEQUENCIA|OBS30" entry per row. The ordering by SEQUENCIA makes the list comparable as a
    // whole.
    static QStringList sequencias()
    {
        QStringList r;
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "select SEQUENCIA, OBS30 from VOLDA_CADASTRO order by SEQUENCIA");
        st.open();
        while (st.next())
            r << st.text(0) + '|' + st.text(1);
        return r;
    }

    // Declared before dm and dados, and so destroyed after them, since both were constructed with
    // it.
    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<DadosCadastro> dados;
};

} // namespace

TEST_F(DadosCadastroTest, ConfirmRefusesTheFirstMissingValueAndStoresNothing)
{
    // Each entry pairs an action that empties a value of a complete record with the exact message
    // expected for it.
    const std::pair<std::function<void(RegistroCadastro&)>, QString> casos[] = {
        {[](RegistroCadastro& r) { r.SEQUENCIA.reset(); }, "Sequência deve ser informado!"},
        {[](RegistroCadastro& r) { r.EMPRESA.reset(); }, "Entidade deve ser informada!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::RespEnte).reset(); },
         "Informações do atual Titular Responsável pelo ente jurisdicionado deve ser informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::RespEnteEpoca).reset(); },
         "Informações do Titular Responsável pelo ente jurisdicionado na época das Informações deve ser "
         "informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::EmpresaPrest).reset(); },
         "Informações da Empresa Prestadora do Serviço de Informática deve ser informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::RespEmpPrest).reset(); },
         "Responsável pela Empresa Prestadora do Serviço de Informática  deve ser informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::RespGeraDados).reset(); },
         "Informações  do Responsável pela geração dos Dados e Informações deve ser informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::Contabilista).reset(); },
         "Informações  do Contabilista responsável pelos Dados e Informações deve ser informado!"},
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::ContrInt).reset(); },
         "Informações do Responsável pelo Controle Interno deve ser informado!"},
        // Two missing: the first one in the order of the checks is named.
        {[](RegistroCadastro& r) { r.pessoa(PessoaCadastro::ContrInt).reset(); r.EMPRESA.reset(); },
         "Entidade deve ser informada!"},
    };
    for (const auto& [tira, mensagem] : casos) {
        // Without this the box count below would include the boxes of earlier cases.
        dialogs.clear();
        dados->Inserir();
        RegistroCadastro r = completo(1);
        tira(r);
        dados->Altera(r);
        EXPECT_FALSE(dados->Confirmar()) << mensagem.toStdString();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.shown()[0].icon, ui::BoxIcon::Warning);
        EXPECT_EQ(dialogs.shown()[0].text, mensagem);
        // A refusal leaves the edit open so the user can correct it, and it comes before any
        // transaction is started. Cancelar then closes the edit so that the next case can begin
        // with Inserir.
        EXPECT_TRUE(dados->EmEdicao());
        EXPECT_FALSE(dm->TransacaoDBAtiva());
        dados->Cancelar();
    }
    EXPECT_TRUE(sequencias().isEmpty());
}

TEST_F(DadosCadastroTest, InsertAlterAndDeleteReachTheTable)
{
    dados->Inserir();
    dados->Altera(completo(5));
    ASSERT_TRUE(dados->Confirmar());
    EXPECT_FALSE(dados->EmEdicao());
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_EQ(sequencias(), QStringList({"5|CURTA"}));

    // The argument is a row position, not a SEQUENCIA: row 0 is the record numbered 5.
    ASSERT_TRUE(dados->Alterar(0));
    RegistroCadastro r = dados->Registro();
    r.OBS30.clear();   // stored without remarks
    dados->Altera(r);
    ASSERT_TRUE(dados->Confirmar());
    EXPECT_EQ(sequencias(), QStringList({"5|"}));

    // The answer has to be queued before Excluir asks its question.
    dialogs.answerNext(ui::Button::No);
    EXPECT_FALSE(dados->Excluir(0));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Deseja excluir Registro ?"));
    // No is the default button, so confirming the box without choosing does not delete.
    EXPECT_EQ(dialogs.shown().back().defaultButton(), ui::Button::No);
    EXPECT_EQ(dados->Linhas(), 1);

    dialogs.answerNext(ui::Button::Yes);
    EXPECT_TRUE(dados->Excluir(0));
    EXPECT_TRUE(sequencias().isEmpty());
    EXPECT_EQ(dados->Linhas(), 0);
    EXPECT_FALSE(dm->TransacaoDBAtiva());
}

// With no row to act on, both calls return false before asking anything, so not even the delete
// question appears.
TEST_F(DadosCadastroTest, AlterAndDeleteDoNothingOnAnEmptyTable)
{
    EXPECT_FALSE(dados->Alterar(0));
    EXPECT_FALSE(dados->Excluir(0));
    EXPECT_FALSE(dados->EmEdicao());
    EXPECT_TRUE(dialogs.shown().empty());
}

// Only row 1 is loaded when Excluir is called. Refusing the question still refreshes the rows, so
// the second one, inserted directly, brings the count to 2.
TEST_F(DadosCadastroTest, DeleteAnsweredNoStillReloadsTheTable)
{
    insereNoBanco(1);
    dados->Reabre();
    insereNoBanco(2);   // added by someone else meanwhile
    dialogs.answerNext(ui::Button::No);
    dados->Excluir(0);
    EXPECT_EQ(dados->Linhas(), 2);
}

// An apply error differs from a missing value: the transaction has already begun and stays open
// together with the edit. Cancelar has to end both, and the table then shows "1|", without the
// refused "NOVA".
TEST_F(DadosCadastroTest, ApplyErrorKeepsTheRowPendingUntilCancelRollsBack)
{
    insereNoBanco(1);
    dados->Reabre();
    ASSERT_TRUE(dados->Alterar(0));
    RegistroCadastro r = dados->Registro();
    r.OBS30 = "NOVA";
    dados->Altera(r);
    // The edit touches OBS30 only, yet a change to OBS is enough to make it fail, so a row altered
    // elsewhere since it was loaded is not overwritten.
    db().exec("update VOLDA_CADASTRO set OBS = 'mudou'");   // the row changes behind the dialog

    EXPECT_FALSE(dados->Confirmar());
    EXPECT_FALSE(dialogs.shown().empty());   // the translated error
    EXPECT_TRUE(dados->EmEdicao());
    EXPECT_TRUE(dm->TransacaoDBAtiva());

    dados->Cancelar();
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_FALSE(dados->EmEdicao());
    EXPECT_EQ(sequencias(), QStringList({"1|"}));
    EXPECT_EQ(dados->Linhas(), 1);
}

// Unlike a failed Confirmar, a failed delete leaves nothing pending: Excluir rolls back by itself
// and reloads. OBS30 reads "mudou" afterwards, a value the row did not have when it was loaded,
// which proves the reload.
TEST_F(DadosCadastroTest, FailedDeleteIsRolledBackAndTheRowComesBack)
{
    insereNoBanco(1);
    dados->Reabre();
    db().exec("update VOLDA_CADASTRO set OBS30 = 'mudou'");
    dialogs.answerNext(ui::Button::Yes);
    EXPECT_FALSE(dados->Excluir(0));
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    ASSERT_EQ(dados->Linhas(), 1);
    EXPECT_EQ(dados->Linha(0).OBS30, "mudou");
}

TEST_F(DadosCadastroTest, LeavingTheEntityCode)
{
    dados->Inserir();
    // Blanks alone count as an empty code, not as an unknown one.
    EXPECT_EQ(dados->SaiEntidade("  "), DadosCadastro::ResultadoEntidade::Vazio);

    RegistroCadastro r = dados->Registro();
    // A code is put in the record first so that the test can see an unknown entity clear it.
    r.EMPRESA = 99;
    dados->Altera(r);
    EXPECT_EQ(dados->SaiEntidade("99"), DadosCadastro::ResultadoEntidade::NaoEncontrada);
    EXPECT_FALSE(dados->Registro().EMPRESA.has_value());
    // Text that is not a whole number ends as not found; the leading 1 is not taken as entity 1.
    EXPECT_EQ(dados->SaiEntidade("1x"), DadosCadastro::ResultadoEntidade::NaoEncontrada);

    EXPECT_EQ(dados->SaiEntidade("1"), DadosCadastro::ResultadoEntidade::Encontrada);
    EXPECT_EQ(dados->Registro().EMPRESA, 1);
    // CRC_CONT and NOME_CONT were seeded with blanks on both sides, so these values also show the
    // trimming.
    EXPECT_EQ(dados->Registro().CRC_CONTABILISTA, "RS-123");
    EXPECT_EQ(dados->NomeContabilista(), "JOAO CONTADOR");
    // The display is a look-up again once the accountant's code is chosen.
    dados->DefinePessoa(PessoaCadastro::Contabilista, 6);
    EXPECT_EQ(dados->NomeContabilista(), "PESSOA 6");
    EXPECT_TRUE(dialogs.shown().empty());

    // Of the results tried here, this is the one that shows a box and gives up the running insert.
    EXPECT_EQ(dados->SaiEntidade("2"), DadosCadastro::ResultadoEntidade::SemTipo);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro "
                             "Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""));
    EXPECT_FALSE(dados->EmEdicao());   // the insert was cancelled
}

TEST_F(DadosCadastroTest, NamesComeFromTheRegisters)
{
    EXPECT_EQ(dados->NomeEmpresa(1), "PREFEITURA");
    // An unknown entity yields an empty name, while an unknown or absent person yields no value at
    // all.
    EXPECT_EQ(dados->NomeEmpresa(77), "");
    ASSERT_TRUE(dados->Pessoa(3).has_value());
    EXPECT_EQ(dados->Pessoa(3)->telef, "555-0003");
    EXPECT_FALSE(dados->Pessoa(42).has_value());
    EXPECT_FALSE(dados->Pessoa(std::nullopt).has_value());
}
