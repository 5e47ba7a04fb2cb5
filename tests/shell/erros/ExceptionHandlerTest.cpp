#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/erros/AppException.h"
#include "shell/erros/ExceptionHandler.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

template <typename E>
std::exception_ptr ptr(E e) { return std::make_exception_ptr(std::move(e)); }

} // namespace

TEST(DescreveExcecao, SortsTheExceptionsIntoTheHandlersFamilies)
{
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

    EXPECT_FALSE(handler.AppException(ptr(std::runtime_error("disco cheio"))));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("O seguinte erro ocorreu...\rErro:disco cheio"));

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
    const db::DbError perdida("Unable to complete network request to host \"srv\".\nError reading data", {335544721});
    EXPECT_FALSE(handler.AppException(ptr(perdida)));
    EXPECT_EQ(reconexoes, 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);

    // A reopening that fails is shown once and not retried in a loop.
    dialogs.clear();
    int tentativas = 0;
    ExceptionHandler semServidor(dialogs, [&] {
        ++tentativas;
        throw perdida;
    });
    EXPECT_FALSE(semServidor.AppException(ptr(perdida)));
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(dialogs.shown().size(), 2u);

    // Without a connection to reopen there is only the box.
    dialogs.clear();
    ExceptionHandler semDm(dialogs, {});
    EXPECT_FALSE(semDm.AppException(ptr(perdida)));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}
