// Import of last year's register files and the checks every import shares.
#include "ImportacaoFixture.h"

#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous::test {

namespace {

using siapc::PadItem;

QString orgao(const QString& ano, const QString& cod, const QString& nome)
{
    return ImportacaoFixture::linha(86, {{1, ano}, {5, cod}, {7, nome}});
}

} // namespace

using CargaAuxiliaresTest = ImportacaoFixture;

TEST_F(CargaAuxiliaresTest, RegisterFilesFillTheirTablesForTheOwnerSkippingKnownKeys)
{
    // An existing row of the same key stays as it is; another owner's row
    // of that key does not hide the line.
    exec("insert into VOLDA_ORGAO values (2025, '01', 'JA IMPORTADO', 'E', 1)");
    exec("insert into VOLDA_ORGAO values (2025, '02', 'OUTRO DONO', 'G', 1)");
    escreve("ORGAO.TXT", {orgao("2025", "01", "GABINETE"), orgao("2025", "02", "  SECRETARIA DE OBRAS  "),
                          orgao("2025", "02", "REPETIDO NO ARQUIVO"), orgao("2025", "03", "FINALIZADOR NO NOME")});
    escreve("RUBRICA.TXT", {linha(132, {{1, "2025"}, {5, "319011000000000"}, {20, "VENCIMENTOS"},
                                        {130, "A"}, {131, "07"}})});
    escreve("uniorcam.txt", {linha(104, {{1, "2025"}, {5, "02"}, {7, "01"}, {9, "FUNDO"}, {89, "03"},
                                         {91, "11222333000144"}})});
    marca({PadItem::ORGAO, PadItem::RUBRICA, PadItem::UNIORCAM});

    const siapc::StepResult r = services.CarregaArquivosAuxiliares(*ctx);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(valor("select ORGNOME from VOLDA_ORGAO where ORGCOD = '01' and ORGTIPO = 'E'"), "JA IMPORTADO");
    EXPECT_EQ(valor("select ORGNOME from VOLDA_ORGAO where ORGCOD = '02' and ORGTIPO = 'E'"),
              "SECRETARIA DE OBRAS");
    // Only the trailer ends a file: a name holding "FINALIZADOR" is a row.
    EXPECT_EQ(conta("VOLDA_ORGAO", "ORGTIPO = 'E' and ORGCODENTGRP = 1"), 3);
    EXPECT_EQ(valor("select ORGNOME from VOLDA_ORGAO where ORGCOD = '03'"), "FINALIZADOR NO NOME");
    EXPECT_EQ(conta("VOLDA_ORGAO", "ORGTIPO = 'G'"), 1);
    EXPECT_EQ(valor("select RUBRCOD || '|' || RUBRNOME || '|' || RUBRTPNIVEL || RUBRNUMNIVEL || '|' || RUBRANO"
                    " from VOLDA_RUBRICA where RUBRTIPO = 'E' and RUBRCODENTGRP = 1"),
              "319011000000000|VENCIMENTOS|A07|2025");
    // Units keep their own CNPJ; later headers still compare with the entity's.
    EXPECT_EQ(valor("select UNICOD || UNICODORC || UNIINDENT || UNICNPJ || UNINOME from VOLDA_UNIORCAM"),
              "02010311222333000144FUNDO");
}

TEST_F(CargaAuxiliaresTest, AFailedFileIsShownAtOnceAndTheOthersAreStillImported)
{
    escreve("ORGAO.TXT", {orgao("2025", "01", "GABINETE")}, cabecalho("2025", "99999999000199"));
    escreve("FUNCAO.TXT", {linha(86, {{1, "2025"}, {5, "04"}, {7, "ADMINISTRACAO"}})});
    escreve("SUBFUNC.TXT", {linha(87, {{1, "20X5"}, {5, "122"}, {8, "ADM GERAL"}})});
    marca({PadItem::ORGAO, PadItem::FUNCAO, PadItem::SUBFUNC, PadItem::PROGRAMA});

    const siapc::StepResult r = services.CarregaArquivosAuxiliares(*ctx);

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(conta("VOLDA_FUNCAO"), 1);
    EXPECT_EQ(conta("VOLDA_ORGAO"), 0);
    EXPECT_EQ(conta("VOLDA_SUBFUNCAO"), 0);
    // Confirmation, then one warning per failed file as it failed: ORGAO's
    // header, SUBFUNC's year, PROGRAMA.TXT missing (the last is the result).
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[1].text.startsWith("Verifique o arquivo : ORGAO.TXT\r\rpois o mesmo não pertence ao CNPJ"));
    EXPECT_TRUE(shown[2].text.startsWith("Ocorreu erro na carga do arquivo : SUBFUNC.TXT\r"));
    EXPECT_EQ(shown[3].text, QStringLiteral("Arquivo ") + pasta.path()
                                 + "/PROGRAMA.TXT não encontrado no diretório informado");
    EXPECT_EQ(r.message, shown[3].text);
}

TEST_F(CargaAuxiliaresTest, ConfirmationNamesFilesFolderAndOwner)
{
    marca({});
    services.CarregaArquivosAuxiliares(*ctx);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& q = dialogs.shown()[0];
    EXPECT_EQ(q.caption, "Atenção");
    EXPECT_EQ(q.buttons, ui::Button::Yes | ui::Button::No);
    EXPECT_EQ(q.text, QStringLiteral("Confirma importar os arquivos auxiliares \r\r"
                                     "FUNCAO.TXT   \rORGAO.TXT    \rPROGRAMA.TXT \rPROJATIV.TXT \r"
                                     "RUBRICA.TXT  \rSUBFUNC.TXT  \rUNIORCAM.TXT \r\r"
                                     "do diretório : ")
                          + pasta.path() + "\r\rpara a entidade = 1 - PREFEITURA ? \r");

    dialogs.clear();
    ctx->prep.TipoEntidade = "G";
    ctx->prep.CodGrpEnt = 5;
    services.CarregaArquivosAuxiliares(*ctx);
    EXPECT_TRUE(dialogs.shown().at(0).text.endsWith("para o grupo de entidade = 5 - CONSOLIDADO ? \r"));
}

TEST_F(CargaAuxiliaresTest, FolderAndConfirmationFailuresOfEveryImport)
{
    using Op = siapc::StepResult (PreviousYearData::*)(siapc::RunContext&);
    const QString semPasta = "Diretório dos arquivos auxiliares não informado \r"
                             "** Informe o diretório dos arquivos auxiliares para prosseguir **";
    const QString inexistente = pasta.path() + "/nao_existe";
    const QString pastaInexistente = "Diretório " + inexistente
                                     + " não encontrado ou inacessível! \r"
                                       "** Verifique o diretório dos arquivos auxiliares para prosseguir **";
    struct Caso {
        const char* nome;
        Op op;
        QString folder;
        ui::Button answer;
        QString message;
    } casos[] = {
        {"aux, blank folder", &PreviousYearData::CarregaArquivosAuxiliares, "   ", ui::Button::Yes, semPasta},
        {"ant, blank folder", &PreviousYearData::CarregaArquivosANT, "", ui::Button::Yes, semPasta},
        {"aux, missing folder", &PreviousYearData::CarregaArquivosAuxiliares, inexistente + "\\",
         ui::Button::Yes, pastaInexistente},
        {"ant, missing folder", &PreviousYearData::CarregaArquivosANT, inexistente, ui::Button::Yes,
         pastaInexistente},
        {"aux, declined", &PreviousYearData::CarregaArquivosAuxiliares, pasta.path(), ui::Button::No,
         "Operação cancelada pelo usuário"},
        {"ant, declined", &PreviousYearData::CarregaArquivosANT, pasta.path() + "/", ui::Button::No,
         "Operação cancelada pelo usuário"},
        {"delete, declined", &PreviousYearData::ExcluiArquivosANT, "", ui::Button::No,
         "Operação cancelada pelo usuário"},
    };
    exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('1', '0101', 'E', 1)");
    for (const Caso& c : casos) {
        dialogs.clear();
        dialogs.answerNext(c.answer);
        ctx->params.previousYearFolder = c.folder;
        marca({PadItem::ORGAO, PadItem::BVMOVANT});
        const siapc::StepResult r = (services.*c.op)(*ctx);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_EQ(r.message, c.message) << c.nome;
        EXPECT_EQ(conta("VOLDA_BVMOVANT"), 1) << c.nome << ": nothing deleted";
    }
}

TEST(ValidaArquivoAntTest, HeaderMustCarryTheCnpjAndThePreviousYear)
{
    const QString cnpjMsg = "Verifique o arquivo : X.TXT\r\rpois o mesmo não pertence ao CNPJ selecionado\r\r"
                            "CNPJ do arquivo : 99999999000199\rCNPJ da empresa selecionada : 12345678000190";
    const QString anoMsg = "Verifique o arquivo : X.TXT\r\rpois o mesmo não pertence ao ano correspondente\r\r"
                           "Ano do arquivo : 2026\rAno correto : 2025";
    const QString naoCabecalho = "Verifique o arquivo : X.TXT\r\rpois a sua primeira linha não é o cabeçalho de um "
                                 "arquivo PAD (CNPJ, \"0101\" e o ano do exercício).";
    struct Caso {
        const char* nome;
        QString linha;
        QString cnpj;
        bool ok;
        QString message;
    } casos[] = {
        {"matches", "123456780001900101202501", kCnpj, true, ""},
        {"short CNPJ zero-filled", "000456780001900101202501", "45678000190", true, ""},
        {"other CNPJ", "999999990001990101202501", kCnpj, false, cnpjMsg},
        {"current year", "123456780001900101202601", kCnpj, false, anoMsg},
        {"both", "999999990001990101202601", kCnpj, false, cnpjMsg + "\r" + anoMsg},
        {"short line", "1234567800019", kCnpj, false, naoCabecalho},
        {"random bytes", QString::fromLatin1("\x89\xfe\x01Z9\x7f\xc3(\xa0\x0b\xff\x12\x80q 7\xd5\x02\x03\x04\x05\x06"),
         kCnpj, false, naoCabecalho},
        {"header shape, no 0101", "123456780001901231202501", kCnpj, false, naoCabecalho},
    };
    for (const Caso& c : casos) {
        const siapc::StepResult r = ValidaArquivoAnt(c.linha, "X.TXT", c.cnpj, 2025);
        EXPECT_EQ(r.ok, c.ok) << c.nome;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(r.message, c.message) << c.nome;
        }
    }
}

} // namespace volda::siapc_previous::test
