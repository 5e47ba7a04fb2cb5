/*
 * Fixes how a typed entity code is read and the exact wording of the refusals shown to the user. A
 * text that is not a usable code gives no value instead of zero or a partial number, so the caller
 * can tell it from a real code. The message functions only build text; MostraRecusa is the one
 * that opens a box.
 */
#include <gtest/gtest.h>

#include "shell/funcoes/Recusas.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

// An entity code is digits alone: what is not, names no entity (the search
// opens, a confirm refuses it) and is never read as a number.
TEST(Recusas, TypedEntityCodeIsDigitsOnly)
{
    struct Caso {
        const char* texto;
        std::optional<int> codigo;
    } casos[] = {
        {"12", 12},          {" 7 ", 7},           {"000000001", 1},     {"", std::nullopt},
        {"   ", std::nullopt}, {"ab", std::nullopt}, {"1a", std::nullopt}, {"+1", std::nullopt},
        {"-1", std::nullopt}, {"1 2", std::nullopt}, {"1234567890", std::nullopt}, {"1 or 1=1", std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CodigoDigitado(QString::fromUtf8(c.texto)), c.codigo) << c.texto;
}

TEST(Recusas, OneWordingAndOneBox)
{
    EXPECT_EQ(RecusaCampoVazio(QStringLiteral("a Entidade Contábil")), QStringLiteral("Informe a Entidade Contábil!"));
    // The typed code is trimmed before it enters the sentence.
    EXPECT_EQ(RecusaEntidadeNaoEncontrada(QStringLiteral(" 9 ")), QStringLiteral("Entidade Contábil 9 não encontrada!"));
    EXPECT_EQ(RecusaGrupoNaoEncontrado(QStringLiteral("3")), QStringLiteral("Grupo de Entidade 3 não encontrado!"));
    EXPECT_EQ(RecusaPeriodoInvertido(QStringLiteral("31/03/2024"), QStringLiteral("01/03/2024")),
              QStringLiteral("O período começa depois de terminar: 31/03/2024 a 01/03/2024."));
    EXPECT_EQ(RecusaPastaInacessivel(QStringLiteral("/dados/pad")),
              QStringLiteral("Diretório /dados/pad não encontrado ou inacessível!"));
    test::RecordingMessageDialogs dialogos;
    MostraRecusa(dialogos, QStringLiteral("x"));
    // The assertion stops the test here if no box was recorded, before the element is read.
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogos.shown()[0].icon, ui::BoxIcon::Warning);
}
