// Last year's folder of another entity or group is named before a run reads
// it; the run's own folder, or one that names no owner, asks nothing.
#include <gtest/gtest.h>

#include "siapc/run/PastaAnoAnterior.h"

using namespace volda::siapc;

// The expected owner is a normalised form, so differently written paths can be compared: a
// trailing slash or backslashes make no difference, and grupo_02 comes back as GRUPO_2, in upper
// case and without the leading zero.
TEST(PastaAnoAnterior, TheOwnerIsReadFromTheRunFolderNames)
{
    // The owner need not be the last folder: GRUPO_3/copia still belongs to GRUPO_3. UG_DEMO has
    // no number after its prefix, so it gives an empty owner, as does an empty path.
    struct Caso {
        const char* pasta;
        const char* dono;
    } casos[] = {
        {"/dados/PAD/2025_MES_12/UG_1", "UG_1"},
        {"/dados/PAD/2025_MES_12/UG_1/", "UG_1"},
        {"C:\\PAD\\2025_MES_12\\grupo_02", "GRUPO_2"},
        {"/dados/PAD/GRUPO_3/copia", "GRUPO_3"},
        {"/dados/PAD/2025_MES_12", ""},
        {"/dados/UG_DEMO/arquivos", ""},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DonoDaPasta(QString::fromLatin1(c.pasta)), QString::fromLatin1(c.dono)) << c.pasta;
}

// Kind and code must both match for the folder to count as the run's own: UG_1 and GRUPO_1 share
// the number 1 but are different owners.
TEST(PastaAnoAnterior, AGroupRunIsAskedAboutAnEntitysFolder)
{
    // The code is taken as typed: " 01 " with its blanks and leading zero still matches GRUPO_1,
    // so nothing is asked.
    struct Caso {
        const char* pasta;
        bool porGrupo;
        const char* codigo;
        bool pergunta;
    } casos[] = {
        {"/PAD/2025_MES_12/UG_1", true, "1", true},      // a group run, entity 1's folder
        {"/PAD/2025_MES_12/GRUPO_1", true, "1", false},
        {"/PAD/2025_MES_12/GRUPO_1", true, " 01 ", false},
        {"/PAD/2025_MES_12/GRUPO_2", true, "1", true},
        {"/PAD/2025_MES_12/UG_1", false, "1", false},
        {"/PAD/2025_MES_12/UG_2", false, "1", true},
        {"/PAD/2025_MES_12/GRUPO_1", false, "1", true},
        {"/PAD/ano_anterior", true, "1", false},
    };
    // An empty text is the answer for no question, so only its presence is compared here; the
    // wording is pinned below.
    for (const Caso& c : casos)
        EXPECT_EQ(!PerguntaPastaDeOutroDono(QString::fromLatin1(c.pasta), c.porGrupo, QString::fromLatin1(c.codigo))
                       .isEmpty(),
                  c.pergunta)
            << c.pasta << " " << c.codigo;

    // The refusal without a window says the same, without the question.
    EXPECT_EQ(PastaDeOutroDono("/PAD/2025_MES_12/UG_1", true, "1"),
              QStringLiteral("O diretório do ano anterior /PAD/2025_MES_12/UG_1 pertence à entidade 1 (UG_1), e esta "
                             "geração é do grupo 1 (GRUPO_1).\rOs arquivos do ano anterior de outra entidade ou grupo "
                             "gerariam valores errados."));
    EXPECT_EQ(PerguntaPastaDeOutroDono("/PAD/2025_MES_12/UG_1", true, "1"),
              QStringLiteral("O diretório do ano anterior /PAD/2025_MES_12/UG_1 pertence à entidade 1 (UG_1), e esta "
                             "geração é do grupo 1 (GRUPO_1).\rOs arquivos do ano anterior de outra entidade ou grupo "
                             "gerariam valores errados.\rDeseja usar este diretório mesmo assim?"));
}
