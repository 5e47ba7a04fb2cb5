/*
 * Checks how a report request is read from a full argument list, program name first: a good list
 * yields the options, a bad one yields no value and an error text.
 */
#include <gtest/gtest.h>

#include "shell/relatorios/RelatorioLinhaComando.h"

using namespace volda::shell;

TEST(RelatorioLinhaComando, ParsesTheOptionsAndRefusesBadOnes)
{
    QString erro;
    const auto o = parseOpcoesRelatorio({"volda", "--relatorio", "rcl", "--mes", "5", "--pdf", "/tmp/x.pdf",
                                         "--pasta-kolv", "/tmp/k"},
                                        &erro);
    ASSERT_TRUE(o.has_value()) << erro.toStdString();
    EXPECT_EQ(o->nome, QStringLiteral("rcl"));
    // The month comes back padded to two digits: "5" becomes "05".
    EXPECT_EQ(o->mes, QStringLiteral("05"));
    EXPECT_EQ(o->pastaKolv, QStringLiteral("/tmp/k"));
    EXPECT_TRUE(o->escopo.isEmpty());
    const auto p = parseOpcoesRelatorio({"volda", "--relatorio", "pessoal", "--escopo", "legislativo", "--pdf", "a.pdf"},
                                        &erro);
    ASSERT_TRUE(p.has_value()) << erro.toStdString();
    EXPECT_EQ(p->escopo, QStringLiteral("legislativo"));

    // In order: month 13, no --pdf, --relatorio followed by another option where its name belongs,
    // and the stray option --outra.
    const QList<QStringList> ruins = {
        {"volda", "--relatorio", "rcl", "--mes", "13", "--pdf", "a.pdf"},
        {"volda", "--relatorio", "rcl", "--mes", "05"},
        {"volda", "--relatorio", "--mes", "05", "--pdf", "a.pdf"},
        {"volda", "--relatorio", "rcl", "--pdf", "a.pdf", "--outra", "x"},
    };
    for (const QStringList& args : ruins) {
        // Emptied for each list, so the message of an earlier refusal cannot satisfy the check
        // below.
        erro.clear();
        EXPECT_FALSE(parseOpcoesRelatorio(args, &erro).has_value()) << args.join(' ').toStdString();
        EXPECT_FALSE(erro.isEmpty());
    }
    // True even without the --pdf that parsing insists on.
    EXPECT_TRUE(pedeRelatorio({"volda", "--relatorio", "rcl"}));
    EXPECT_FALSE(pedeRelatorio({"volda", "--siapc"}));
}
