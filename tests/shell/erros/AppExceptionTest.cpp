/*
 * Checks how ClassificaExcecao turns a caught error into message boxes and a decision to
 * reconnect. Each test describes an error as an ExceptionInfo, with its kind, text and code, and
 * compares the ErrorReport that comes back. The kind selects the route: client errors go by their
 * code, database errors by patterns in their text, and other kinds have rules of their own. Two
 * flags, for a lost connection and an attached debugger, change the outcome for the same error and
 * are set only by the tests that need them.
 */
#include <gtest/gtest.h>

#include "shell/erros/AppException.h"

using namespace volda::shell;
using volda::ui::BoxIcon;

namespace {

// The connectionLost and debuggerAttached flags are not set here, so a test that needs one sets it
// on the returned value.
ExceptionInfo info(ExceptionKind kind, const QString& message, long code = 0)
{
    ExceptionInfo i;
    i.kind = kind;
    i.message = message;
    i.iscCode = code;
    return i;
}

// Checks that the report holds exactly one box and returns it. The reference points into the
// report passed in, so it is valid only as long as that report exists.
const ErrorBox& onlyBox(const ErrorReport& r)
{
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_EQ(r.boxes.size(), 1u);
    // Returned when there is no box, so that the caller's comparisons fail normally instead of
    // reading the front of an empty list.
    static const ErrorBox none;
    return r.boxes.empty() ? none : r.boxes.front();
}

} // namespace

TEST(AppException, EveryClientCodeOfTheTableHasItsText)
{
    // The start field is compared as a prefix only, so longer texts may be cut short in the table.
    // When appendsMessage is true, the original message must close the box text.
    struct Case { long code; const char* start; bool appendsMessage; };
    // Two of the codes, 335544402 and 335544415, share one text. Rows with appendsMessage set
    // mostly end in a blank or a full stop, after which the message follows.
    const Case cases[] = {
        {335544321, "Expressão numérica inválida ou string truncada. Contate Suporte", false},
        {335544324, "Endereço inválido para o Banco de dados. Conexão não está Ativa", true},
        {335544346, "Tabelas de Sistema Corrompidas", false},
        {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador ", false},
        {335544375, "O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r", false},
        {335544402, "Internal ERROR. ", true},
        {335544415, "Internal ERROR. ", true},
        {335544404, "Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ", false},
        {335544451, "A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário", false},
        {335544466, "Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos", false},
        {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", true},
        {335544517, "Exceção encontrata no banco de dados. ", true},
        {335544531, "Voce não pode entrar com um Registro NULO.", false},
        {335544665, "Chave Primária já existente. Regitro não pode ser duplicado", false},
        {335544676, "Falta de Memória no Servidor Interbase", false},
        {335544706, "O Nome do Servidor não foi Encontrado ", true},
        {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", true},
        {335544722, "Erro na Conexão de Rede Local ", true},
        {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede", false},
        {335544741, "Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde.", false},
        {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido", false},
        {335544753, "Usuário Já Existente no Interbase", false},
        {335544754, "Erro Adicionando Usuário", false},
        {335544755, "Erro Modificando dados do Usuário", false},
        {335544756, "Erro deletando Usuário do Servidor Interbase", false},
    };
    // A marker that occurs in none of the fixed texts, so finding it at the end can only mean that
    // the message was appended.
    const QString msg = QStringLiteral("<msg>");
    for (const Case& c : cases) {
        // Adds the code to the output of any failure inside the loop, since all rows share the
        // same checks.
        SCOPED_TRACE(c.code);
        const ErrorReport r = ClassificaExcecao(info(ExceptionKind::InterBaseClient, msg, c.code));
        const ErrorBox& b = onlyBox(r);
        EXPECT_EQ(b.caption, QStringLiteral("Atenção"));
        EXPECT_EQ(b.icon, BoxIcon::Information);
        EXPECT_TRUE(b.text.startsWith(QString::fromUtf8(c.start))) << b.text.toStdString();
        // Comparing with the flag tests both directions: a row marked false fails if the message
        // turns up at the end of its text.
        EXPECT_EQ(b.text.endsWith(msg), c.appendsMessage) << b.text.toStdString();
        // Even the rows that speak of network trouble do not ask for a reconnection, because the
        // connectionLost flag is not set here.
        EXPECT_FALSE(r.reconnect);
    }
}

// For this kind the code alone decides. With an unlisted code the message is not shown as it
// stands, nor passed on to the text rules, and the report stays empty.
TEST(AppException, ClientCodeOutsideTheTableShowsNothing)
{
    const ErrorReport r = ClassificaExcecao(info(ExceptionKind::InterBaseClient, "violation", 335544558));
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_FALSE(r.reconnect);
}

// The same code, 335544726, appears in the table test with reconnect false. Here only the flag
// differs, which shows that the flag makes the decision and not the code or the wording.
TEST(AppException, LostConnectionReconnectsWhateverItsText)
{
    ExceptionInfo i = info(ExceptionKind::InterBaseClient, "Error reading data from the connection.", 335544726);
    i.connectionLost = true;
    EXPECT_TRUE(ClassificaExcecao(i).reconnect);
    // Now a database error with a code from outside the table: the flag still asks for a
    // reconnection, and the box shows the message unchanged because no text rule matches it.
    i.kind = ExceptionKind::Database;
    i.iscCode = 335544999;
    const ErrorReport r = ClassificaExcecao(i);
    EXPECT_TRUE(r.reconnect);
    EXPECT_EQ(onlyBox(r).text, i.message);
}

// The data-access message rules, one row per rule; `text` is the whole box text
// unless `prefixOnly`.
TEST(AppException, DatabaseMessageRules)
{
    // One rule per row: the message goes in, and the caption, icon, box text and reconnect flag
    // are expected out. The name only identifies the row in a failure.
    struct Case {
        const char* name;
        const char* message;
        const char* caption;
        BoxIcon icon;
        const char* text;
        bool prefixOnly;
        bool reconnect;
    };
    // Several rules cut parts out of the message. In "cdsParam: Field 'LICANO' not found" the
    // table is what precedes the colon and the field is what stands in quotes. A bare "Key
    // violation" gives a warning, but with more text after it the box is informational and repeats
    // the message. In the range rule the value 0 becomes <0%> and the limit 100 becomes <100%>,
    // the lower limit keeps no percent sign, and the field name is replaced by a readable one. The
    // last row shows unmatched text passing through unchanged.
    const Case cases[] = {
        {"field not found", "cdsParam: Field 'LICANO' not found", "ERRO DE ESTRUTURA", BoxIcon::Information,
         "O Campo \"LICANO\" não foi encontrado na tabela cdsParam!! \rAtualize a estrutura dos arquivos!!!\r"
         "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
         "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
         "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.",
         false, false},
        {"type changed", "cdsX: Type mismatch for field 'VALOR', expecting: BCD actual: Float. Field 'VALOR' is not of the expected type",
         "ERRO DE ESTRUTURA", BoxIcon::Information, "O Tipo do Campo \"VALOR\" foi modificado !!  \r", true, false},
        {"key violation alone", "Key violation", "Atenção", BoxIcon::Warning,
         "Não foi possível inserir este Registro. Violação de Chave!!", false, false},
        {"master detail", "Master has detail records. Cannot delete or modify.", "Atenção", BoxIcon::Information,
         "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente...",
         false, false},
        {"date", "'31/02/2024' is not a valid date", "Atenção", BoxIcon::Information,
         "Data inválida, favor redigitá-la.", false, false},
        {"required", "Field 'NOME' must have a value", "Atenção", BoxIcon::Information,
         "O Campo 'NOME' deve ser preenchido!!", false, false},
        {"locked", "Record locked by another user. Table: X", "Atenção", BoxIcon::Information,
         "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.",
         false, false},
        {"deleted", "Record/Key deleted", "Atenção", BoxIcon::Information,
         "Este registro foi excluído por outro usuário!!", false, false},
        {"value required", "Field value required. Table: CLI, Field: NOME", "Atenção", BoxIcon::Information,
         "O Campo NOME deve ser preenchido!!", false, false},
        {"closed", "Cannot perform this operation on a closed dataset", "Atenção", BoxIcon::Information,
         "Um Arquivo utilizado por esta janela não está Aberto!!", false, false},
        {"printer", "There is no default printer currently selected", "Atenção", BoxIcon::Information,
         "ATENÇÃO! Não existe impressora instala ou definida como padrão.", false, false},
        {"table missing", "Table does not exist. File: CLIENTES.DB", "Atenção", BoxIcon::Information,
         "O Arquivo não existe. -> CLIENTES.DB", false, false},
        {"edit mode", "cds: Dataset not in edit or insert mode", "Atenção", BoxIcon::Information,
         "O Arquivo não está em modo edição ou inserção!!", false, false},
        {"focus", "Cannot focus a disabled or invisible window", "Atenção", BoxIcon::Information,
         "Não é possível focar uma janela invisível ou inexistente!!", false, false},
        {"empty", "Cannot perform this operation on an empty dataset", "Atenção", BoxIcon::Information,
         "Operação inválida em uma tabela vazia!!", false, false},
        {"datalink", "Circular datalinks are not allowed", "Atenção", BoxIcon::Information,
         "Ocorreu um Circular Datalink!!", false, false},
        {"float", "'1,2,3' is not a valid floating point value", "Atenção", BoxIcon::Information,
         "Número inválido favor redigitá-lo!", false, false},
        {"key violation in a longer text", "Key violation. Table: X", "Atenção", BoxIcon::Information,
         "Violação de chave primária! Código já existe! Verifique! \rKey violation. Table: X", false, false},
        {"input", "Invalid input value.  Use escape key to abandon changes", "Atenção", BoxIcon::Information,
         "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior",
         false, false},
        {"range", "0 is not a valid value for field 'PercPerda'. The allowed range is 1 to 100", "Atenção",
         BoxIcon::Information,
         "O Valor Informado de: <0%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  <1>  e  <100%>",
         false, false},
        {"range other field", "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 99",
         "Atenção", BoxIcon::Information,
         "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <99%>",
         false, false},
        {"connection", "Unable to complete network request to host \"srv\".", "Atenção", BoxIcon::Information,
         "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\".", false, true},
        {"anything else", "arithmetic exception, numeric overflow", "Atenção", BoxIcon::Information,
         "arithmetic exception, numeric overflow", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No code is given, so it stays 0 and the result rests on the message text alone.
        const ErrorReport r = ClassificaExcecao(info(ExceptionKind::Database, QString::fromUtf8(c.message)));
        const ErrorBox& b = onlyBox(r);
        EXPECT_EQ(b.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(b.icon, c.icon);
        // Used for the changed-type row, where only the beginning of the text is fixed by the
        // table.
        if (c.prefixOnly)
            EXPECT_TRUE(b.text.startsWith(QString::fromUtf8(c.text))) << b.text.toStdString();
        else
            EXPECT_EQ(b.text, QString::fromUtf8(c.text));
        // Of these rows, only the failed network request expects true, and it gets there by its
        // text, with no flag set.
        EXPECT_EQ(r.reconnect, c.reconnect);
    }
    // An empty message has nothing to tell the user, so no box is produced.
    EXPECT_TRUE(ClassificaExcecao(info(ExceptionKind::Database, QString())).boxes.empty());
}

// Errors of the remaining kind are also searched for known phrases, but those are about unknown
// tables and columns and about the network. Text without such a phrase still gets a box.
TEST(AppException, OtherExceptions)
{
    const ErrorReport tabela = ClassificaExcecao(info(ExceptionKind::Other, "Table unknown\nVOLDA_PARAM\nAt line 1"));
    EXPECT_EQ(onlyBox(tabela).caption, QStringLiteral("ERRO DE ESTRUTURA"));
    EXPECT_EQ(onlyBox(tabela).text,
              QStringLiteral("A Tabela \"VOLDA_PARAM\" não foi encontrada no banco de dados !! \r"
                             "Atualize a estrutura dos arquivos!!!\r"
                             "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
                             "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
                             "\"TABDEF\" pelo atualizador automático ou pela internet no site. "));

    // Here a blank separates the name from the phrase and no further line follows, so the name
    // runs to the end of the message.
    EXPECT_TRUE(onlyBox(ClassificaExcecao(info(ExceptionKind::Other, "Table unknown TABUNIDADE")))
                    .text.startsWith(QStringLiteral("A Tabela \"TABUNIDADE\" não foi encontrada")));

    // Text ahead of the phrase does not hinder the match. The column keeps its qualifier,
    // A.LICANO, and the box names no table because the message does not supply one.
    const ErrorReport coluna =
        ClassificaExcecao(info(ExceptionKind::Other, "Dynamic SQL Error\nColumn unknown\nA.LICANO\nAt line 1"));
    EXPECT_EQ(onlyBox(coluna).caption, QStringLiteral("ERRO DE ESTRUTURA"));
    EXPECT_TRUE(onlyBox(coluna).text.startsWith(
        QStringLiteral("O Campo \"A.LICANO\" não foi encontrado na tabela !! \r")));
    EXPECT_TRUE(onlyBox(coluna).text.endsWith(
        QStringLiteral("\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site.")));

    // The phrase starts in lower case here and with a capital in the database table, and both lead
    // to a reconnection.
    const ErrorReport rede = ClassificaExcecao(info(ExceptionKind::Other, "unable to complete network request"));
    EXPECT_TRUE(rede.reconnect);
    EXPECT_EQ(onlyBox(rede).text, QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request"));

    // The fallback puts an introduction before the message, unlike the database rules, which show
    // unmatched text on its own.
    EXPECT_EQ(onlyBox(ClassificaExcecao(info(ExceptionKind::Other, "disco cheio"))).text,
              QStringLiteral("O seguinte erro ocorreu...\rErro: disco cheio"));
}

// Here the kind alone picks the box for conversion errors and access violations, whatever the
// message says. Messages from the FireDac kind are looked at more closely.
TEST(AppException, ConversionAccessViolationAndClientLibrary)
{
    // The original message is attached to the end, so the value that was refused remains visible.
    EXPECT_EQ(onlyBox(ClassificaExcecao(info(ExceptionKind::Conversion, "'x' is not a valid integer value"))).text,
              QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                             "permitida! O seguinte Erro Ocorreu:'x' is not a valid integer value"));

    // An access violation is kept from the user: there is no box unless a debugger is attached.
    ExceptionInfo av = info(ExceptionKind::AccessViolation, "Access violation at address 0");
    EXPECT_TRUE(ClassificaExcecao(av).boxes.empty());
    // The same error is classified again with just this flag changed, so the box that now appears
    // is due to it.
    av.debuggerAttached = true;
    EXPECT_TRUE(onlyBox(ClassificaExcecao(av)).text.startsWith(
        QStringLiteral("Erro de violação de compartilhamento de Memória.\r")));

    const ErrorBox& dll = onlyBox(ClassificaExcecao(
        info(ExceptionKind::FireDac, "[FireDAC] Cannot load vendor library [fbclient.dll]. Architecture mismatch")));
    EXPECT_EQ(dll.icon, BoxIcon::Error);
    EXPECT_TRUE(dll.text.startsWith(QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird")));
    // Any other message of that layer follows the database rules.
    EXPECT_EQ(onlyBox(ClassificaExcecao(info(ExceptionKind::FireDac, "Key violation"))).icon, BoxIcon::Warning);
}
