/*
 * Checks how the text of a database error becomes message boxes. ClassificaErroBanco runs the
 * message through its rules and returns the boxes, asking a ConsultasErroBanco for parameters or
 * lock data when a rule needs them; TrataErroBanco does the same and shows the result through the
 * dialogs. FakeConsultas stands in for the look-ups, so each test sets the answers, runs one
 * message and compares captions, icons, texts and the number of look-ups made.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/erros/TrataErroBanco.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda::shell;
using volda::ui::BoxIcon;

namespace {

// Answers the translator's look-ups from fixed values; nullopt plays a
// failed connection. Counts the calls.
class FakeConsultas : public ConsultasErroBanco {
public:
    // Both answers start out empty, so a fake used as it is fails either look-up.
    std::optional<ParametrosDesconto> desconto;
    std::optional<BloqueioBanco> bloqueio;
    // Shared by both look-ups, so 0 proves that neither was made.
    int chamadas = 0;

    std::optional<ParametrosDesconto> parametrosDesconto() override { ++chamadas; return desconto; }
    std::optional<BloqueioBanco> bloqueioBanco() override { ++chamadas; return bloqueio; }
};

QStringList captions(const std::vector<ErrorBox>& boxes)
{
    QStringList r;
    for (const auto& b : boxes)
        r << b.caption;
    return r;
}

} // namespace

TEST(TrataErroBanco, EachRuleShowsItsBox)
{
    // start is compared as a prefix, because several boxes go on with the engine's own text.
    struct Case { const char* name; const char* message; const char* caption; BoxIcon icon; const char* start; };
    // The primary key and unknown column boxes repeat the engine's text in upper case while the
    // general box leaves it as it came, which is why the expected prefixes differ in case.
    const Case cases[] = {
        {"deadlock", "deadlock\nupdate conflicts with concurrent update", "Atenção", BoxIcon::Warning,
         "Ocorreram Problemas com conflito de transação! \r\rTente novamente!"},
        {"cancelled amount check", "Operation violates CHECK constraint VALOR_MENOR_ANULADO on view or table EMP",
         "Erro", BoxIcon::Error, "Atenção!!! \r\rErro de checagem!"},
        {"primary key", "violation of PRIMARY or UNIQUE KEY constraint \"PK_TABEMPRESA\" on table \"TABEMPRESA\"",
         "Erro", BoxIcon::Error, "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\r"
                                 "A Operação será cancelada.\rVIOLATION OF PRIMARY OR UNIQUE KEY"},
        {"unique index", "attempt to store duplicate value (visible to active transactions) in unique index \"IX\"",
         "Erro", BoxIcon::Error, "Atenção!!! \r\rViolação de Chave Primária!"},
        {"required", "Field 'NOME' must have a value", "Erro", BoxIcon::Error,
         "Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor"},
        {"column unknown", "Dynamic SQL Error\nColumn unknown\nLICANO", "Erro", BoxIcon::Error,
         "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\r"
         "Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:DYNAMIC SQL ERROR\n"},
        {"anything else", "arithmetic exception", "Erro", BoxIcon::Error, "Ocorreram Problemas...\rarithmetic exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row, so the count at the end belongs to this message alone.
        FakeConsultas consultas;
        const auto boxes = ClassificaErroBanco(QString::fromUtf8(c.message), consultas);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes[0].icon, c.icon);
        EXPECT_TRUE(boxes[0].text.startsWith(QString::fromUtf8(c.start))) << boxes[0].text.toStdString();
        // None of these messages needs parameters or lock data, so classifying them must not cost
        // a look-up.
        EXPECT_EQ(consultas.chamadas, 0);
    }
}

TEST(TrataErroBanco, ForeignKeyBoxEndsWithTheConstraintUpToItsQuote)
{
    FakeConsultas consultas;
    const QString msg = QStringLiteral("violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"");
    const auto boxes = ClassificaErroBanco(msg, consultas);
    ASSERT_EQ(boxes.size(), 1u);
    // The excerpt starts at FK_, after the opening quote, and runs up to and including the closing
    // one: FK_X\" is kept and the table name is dropped.
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(" Erro de chave estrangeira:\nFK_X\"")));
    // Index 4 is the F, after the four characters of "abc ". With no quote behind it the excerpt
    // runs to the end of the text, and it still begins with \n.
    EXPECT_EQ(TrechoAteAspas(QStringLiteral("abc FK_SEM_ASPAS"), 4), QStringLiteral("\nFK_SEM_ASPAS"));
}

TEST(TrataErroBanco, EveryMatchingRuleAddsABoxInRuleOrder)
{
    FakeConsultas consultas;
    // The message satisfies two rules at once. A match does not stop the search, so both boxes
    // come back, the deadlock warning before the foreign key error.
    const auto boxes =
        ClassificaErroBanco(QStringLiteral("deadlock; violation of FOREIGN KEY constraint \"FK_A\""), consultas);
    EXPECT_EQ(captions(boxes), (QStringList{"Atenção", "Erro"}));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Ocorreram Problemas com conflito")));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("chave estrangeira")));
}

TEST(TrataErroBanco, PaymentDiscountDetailDependsOnTheParameters)
{
    const QString msg = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"UNQ1_DESCON_DETALHE\" "
                                       "on table \"X_RECEIT_DESCON_DETALHE_DESCSUB_SUBORD\"");
    struct Case { const char* receita; const char* cta; bool specific; };
    // Pins the choice between the two boxes. A receita of "N" or "ME" gives the specific box
    // although cta is "S", and a cta of "N" gives it although receita is "S"; with both "S", or
    // both empty, the general box is expected.
    const Case cases[] = {{"N", "S", true}, {"ME", "S", true}, {"S", "N", true}, {"S", "S", false}, {"", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receita) + "/" + c.cta);
        FakeConsultas consultas;
        consultas.desconto = ConsultasErroBanco::ParametrosDesconto{c.receita, c.cta};
        const auto boxes = ClassificaErroBanco(msg, consultas);
        // The key text names no PK_/FK_/UNIQUE INDEX, so the only other box
        // is the general one when the specific one was not shown.
        ASSERT_EQ(boxes.size(), 1u);
        if (c.specific) {
            EXPECT_EQ(boxes[0].caption, QStringLiteral("Atenção"));
            EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Violação de Chave Única de Detalhamento")));
            // The specific box also closes with the engine's message, whole and unchanged.
            EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Descrição do problema: \r") + msg));
        } else {
            EXPECT_EQ(boxes[0].text, QStringLiteral("Ocorreram Problemas...\r") + msg);
        }
    }

    FakeConsultas falha;  // the own connection fails: general message
    EXPECT_EQ(ClassificaErroBanco(msg, falha)[0].text, QStringLiteral("Ocorreram Problemas...\r") + msg);

    FakeConsultas semSubord;
    // With "N" for both parameters the specific box would be due, so the general one can only come
    // from the missing _SUBORD.
    semSubord.desconto = ConsultasErroBanco::ParametrosDesconto{"N", "N"};
    // QString::replace changes the string it is called on, hence the copy; msg stays as it was.
    const QString semSub = QString(msg).replace(QStringLiteral("_SUBORD"), QString());
    EXPECT_EQ(ClassificaErroBanco(semSub, semSubord)[0].text, QStringLiteral("Ocorreram Problemas...\r") + semSub);
    // The table name is checked before the parameters are asked for, so a message without the full
    // name makes no look-up.
    EXPECT_EQ(semSubord.chamadas, 0);
}

TEST(TrataErroBanco, LockedDatabaseNamesWhoLockedIt)
{
    const QString msg = QStringLiteral("exception 1\nOperação não permitida, banco de dados bloqueado!");
    FakeConsultas bloqueado;
    // "S" marks the database as locked; the other two values are the user and the reason that the
    // box must quote.
    bloqueado.bloqueio = ConsultasErroBanco::BloqueioBanco{"S", "MARIA", "backup"};
    auto boxes = ClassificaErroBanco(msg, bloqueado);
    ASSERT_EQ(boxes.size(), 1u);
    // Compared as a whole, because the order matters: the notice, then who locked it and why, and
    // the raw error last.
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                             "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: MARIA\r"
                             "Mensagem do usuário: backup\r\rErro: ")
                  + msg);

    FakeConsultas livre;
    livre.bloqueio = ConsultasErroBanco::BloqueioBanco{"N", "", ""};
    boxes = ClassificaErroBanco(msg, livre);
    ASSERT_EQ(boxes.size(), 1u);
    // With the lock already gone the box holds the engine's message alone, without even the
    // "Ocorreram Problemas..." heading of the general box.
    EXPECT_EQ(boxes[0].text, msg);

    // Nothing is set, so any look-up would fail, and the message must still reach the user, this
    // time under the general heading.
    FakeConsultas semConexao;
    boxes = ClassificaErroBanco(QStringLiteral("FALHA CATASTRÓFICA"), semConexao);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ocorreram Problemas...\rFALHA CATASTRÓFICA"));
}

TEST(TrataErroBanco, ShowsTheBoxesThroughTheDialogs)
{
    volda::test::RecordingMessageDialogs dialogs;
    FakeConsultas consultas;
    // The text matches the deadlock and the foreign key rules, with the quote closing the
    // constraint name, so two boxes must be shown in rule order and the call must return true.
    EXPECT_TRUE(TrataErroBanco(QStringLiteral("deadlock FK_Z\""), dialogs, consultas));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.shown()[0].icon, BoxIcon::Warning);
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Erro"));
    EXPECT_EQ(dialogs.shown()[1].icon, BoxIcon::Error);
}
