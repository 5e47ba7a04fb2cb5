/*
 * Follows an exception from the throw to the user: DescreveExcecao sorts an exception_ptr into an
 * ExceptionInfo, ClassificaExcecao turns that into boxes, and ExceptionHandler shows them and
 * tells its caller whether the program must end. The first test covers the sorting alone. The next
 * two drive a handler with recording dialogs and a callback that counts the reopenings. The last
 * one skips the handler and checks the wording of database errors.
 */
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/erros/AppException.h"
#include "shell/erros/ExceptionHandler.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

// Wraps the value as if it had just been caught. The static type E is what a rethrow yields, so
// pass the concrete exception and not a reference to a base class.
template <typename E>
std::exception_ptr ptr(E e) { return std::make_exception_ptr(std::move(e)); }

} // namespace

TEST(DescreveExcecao, SortsTheExceptionsIntoTheHandlersFamilies)
{
    // Two codes are given and iscCode must be the first, 335544665.
    const ExceptionInfo pk = DescreveExcecao(ptr(db::DbError("violation of PRIMARY or UNIQUE KEY constraint",
                                                             {335544665, 335545072})));
    EXPECT_EQ(pk.kind, ExceptionKind::InterBaseClient);
    EXPECT_EQ(pk.iscCode, 335544665);
    EXPECT_FALSE(pk.connectionLost);

    const ExceptionInfo dsql = DescreveExcecao(ptr(db::DbError("Dynamic SQL Error\nTable unknown", {335544569})));
    EXPECT_EQ(dsql.kind, ExceptionKind::Database);
    EXPECT_EQ(dsql.message, QStringLiteral("Dynamic SQL Error\nTable unknown"));

    EXPECT_TRUE(DescreveExcecao(ptr(db::DbError("connection lost to database", {335544741}))).connectionLost);
    EXPECT_EQ(DescreveExcecao(ptr(std::invalid_argument("x"))).kind, ExceptionKind::Conversion);
    const ExceptionInfo cfg = DescreveExcecao(ptr(ErroConfiguracao(QStringLiteral("Ano inválido"))));
    EXPECT_EQ(cfg.kind, ExceptionKind::Other);
    EXPECT_EQ(cfg.message, QStringLiteral("Ano inválido"));
    EXPECT_EQ(DescreveExcecao(ptr(std::runtime_error("disco"))).kind, ExceptionKind::Other);
}

TEST(ExceptionHandler, ShowsTheBoxesAndEndsOnlyOnTermination)
{
    test::RecordingMessageDialogs dialogs;
    int reconexoes = 0;
    ExceptionHandler handler(dialogs, [&] { ++reconexoes; }, [] { return false; });

    // The return value says whether to end the program: false for an ordinary error, which costs
    // one box, true for ProgramTermination, which shows nothing and leaves the connection alone.
    EXPECT_FALSE(handler.AppException(ptr(std::runtime_error("disco cheio"))));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("O seguinte erro ocorreu...\rErro: disco cheio"));

    dialogs.clear();
    EXPECT_TRUE(handler.AppException(ptr(ProgramTermination(QStringLiteral("fim")))));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(reconexoes, 0);
}

TEST(ExceptionHandler, LostConnectionIsReopenedOnce)
{
    test::RecordingMessageDialogs dialogs;
    int reconexoes = 0;
    ExceptionHandler handler(dialogs, [&] { ++reconexoes; });
    // Carries 335544721, not the 335544741 of the sorting test; both have to count as a lost
    // connection.
    const db::DbError perdida("Unable to complete network request to host \"srv\".\nError reading data", {335544721});
    EXPECT_FALSE(handler.AppException(ptr(perdida)));
    EXPECT_EQ(reconexoes, 1);
    // A reopening that works adds no box of its own, so only the one for the error is there.
    ASSERT_EQ(dialogs.shown().size(), 1u);

    // A reopening that fails is shown once and not retried in a loop.
    dialogs.clear();
    // The callback throws the very error that triggers a reopening, so a handler that treated it
    // as a new loss would push this count past 1.
    int tentativas = 0;
    ExceptionHandler semServidor(dialogs, [&] {
        ++tentativas;
        throw perdida;
    });
    EXPECT_FALSE(semServidor.AppException(ptr(perdida)));
    EXPECT_EQ(tentativas, 1);
    // One box for the original loss and one for the failed reopening.
    EXPECT_EQ(dialogs.shown().size(), 2u);

    // Without a connection to reopen there is only the box.
    dialogs.clear();
    // The empty std::function has to be tested before use, because calling it would throw
    // std::bad_function_call.
    ExceptionHandler semDm(dialogs, {});
    EXPECT_FALSE(semDm.AppException(ptr(perdida)));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// Database errors no rule knows reach the user as a Portuguese sentence; the
// engine's English text, codes and SQL only as the details part.
TEST(ExceptionHandler, UnknownDatabaseErrorsAreShownInPortugueseWithDetails)
{
    // inicio is only the start of the expected sentence, since the details follow it. The last row
    // uses code 335544321 + 1000 = 335545321 to fall through to the general sentence.
    struct Case {
        const char* nome;
        db::DbError erro;
        const char* inicio;
    } cases[] = {
        {"lock time-out",
         db::DbError("lock time-out on wait transaction\ndeadlock\nupdate conflicts with concurrent update",
                     {335544510, 335544336, 335544451}, -901, "40001", "update TABEMPRESA set TRAVA = null"),
         "Outro usuário está com os mesmos registros em uso"},
        {"connection shutdown", db::DbError("connection shutdown", {335544856}, -902),
         "A conexão com o servidor da Base de Dados foi perdida"},
        {"I/O error", db::DbError("I/O error during \"read\" operation for file \"/d/KOLV2024.FDB\"", {335544344}),
         "O servidor não conseguiu ler ou gravar o arquivo da Base de Dados"},
        {"anything else", db::DbError("arithmetic exception, numeric overflow", {335544321 + 1000}),
         "Ocorreu um erro na Base de Dados"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const ErrorReport r = ClassificaExcecao(DescreveExcecao(ptr(c.erro)));
        ASSERT_EQ(r.boxes.size(), 1u);
        const QString& texto = r.boxes[0].text;
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << texto.toStdString();
        // indexOf gives -1 when the separator is missing and 0 when nothing precedes it, so
        // requiring more than 0 proves both the details part and a sentence before it.
        const qsizetype detalhes = texto.indexOf(QStringLiteral("\r\rDetalhes técnicos:\r"));
        ASSERT_GT(detalhes, 0);
        // The English text only after the sentence, with its codes and SQL.
        EXPECT_FALSE(texto.left(detalhes).contains(c.erro.message().left(10)));
        EXPECT_TRUE(texto.mid(detalhes).contains(QString::number(c.erro.errorCode())));
        // Only the lock row carries SQL; the other rows leave it empty.
        if (!c.erro.sql().isEmpty()) {
            EXPECT_TRUE(texto.mid(detalhes).contains(c.erro.sql()));
        }
        // The lock message itself contains two \n, which must not survive into the box, where
        // lines are broken with \r.
        EXPECT_FALSE(texto.contains(u'\n'));
    }
}
