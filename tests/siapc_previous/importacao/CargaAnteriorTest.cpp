// Import of last year's previous-period set, its emptying and the counts
// that choose the source of the previous-period files.
#include <functional>

#include "ImportacaoFixture.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc_previous/CargaBalanceteAnt.h"

namespace volda::siapc_previous::test {

namespace {

using siapc::PadItem;

QString balRec(const QString& codigo, const QString& orcada, const QString& realizada, const QString& fonte)
{
    return ImportacaoFixture::linha(255, {{1, codigo}, {21, "0201"}, {25, orcada}, {38, realizada},
                                          {51, "0001"}, {55, "IMPOSTOS"}, {225, "A"}, {226, "07"},
                                          {228, "000"}, {231, "0000000999999"}, {244, "0000"},
                                          {248, fonte}, {252, "0001"}});
}

QString receita(const QString& codigo)
{
    QString l = ImportacaoFixture::linha(271, {{1, codigo}, {21, "0201"}, {253, "000"}, {256, "0001"},
                                               {260, "0000"}, {264, "1500"}, {268, "0001"}});
    for (int m = 0; m < 12; ++m)
        l.replace(24 + 13 * m, 13, QStringLiteral("%1").arg((m + 1) * 100, 13, 10, QChar(u'0')));
    return l;
}

QString bvmov(const QString& conta, const QString& debitoPrimeiro)
{
    QString l = ImportacaoFixture::linha(180, {{1, conta}, {21, "0101"}});
    for (int i = 0; i < 12; ++i)
        l.replace(24 + 13 * i, 13, i == 0 ? debitoPrimeiro : QString(13, u'0'));
    return l;
}

QString bverEnc(const QString& conta, const QString& saldoDev, const QString& titulo,
                const QString& movimento = QStringLiteral("0000000000100"))
{
    QString l = ImportacaoFixture::linha(273, {{1, conta}, {21, "0101"}, {103, titulo}, {251, "A"},
                                               {252, "05"}, {254, "X"}, {255, "S"}, {256, "P"}, {257, "F"},
                                               {258, "150000010001"}});
    for (int i = 0; i < 6; ++i)
        l.replace(24 + 13 * i, 13, i == 0 ? saldoDev : (i == 2 ? movimento : QString(13, u'0')));
    return l;
}

QString empenho(const QString& numero)
{
    return ImportacaoFixture::linha(737, {{1, "02"}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"},
                                          {14, "000"}, {17, "02001"}, {22, "331901100000000"}, {37, "1500"},
                                          {45, numero}, {58, "15032025"}, {66, "0000000010000+"}});
}

} // namespace

class CargaAnteriorTest : public ImportacaoFixture {
protected:
    // Rows of every previous-year table for an owner.
    void semeia(const char* tipo, int cod)
    {
        const QString t = QString::fromLatin1(tipo);
        const QString c = QString::number(cod);
        exec("insert into VOLDA_BREC_ANT (CODRECEITA, CODORGAO, CODRECVINC, ESPECNATREC, TPNIVRECORC, NUMNIVRECORC,"
             " CARACPEC, TIPO, CODENTGRP, COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO)"
             " values ('OLD', '0', '0', 'X', 'A', '1', '0', '" + t + "', " + c + ", '0', '0', '0')");
        exec("insert into VOLDA_REC_ANT (CODRECEITA, CODORGAO, CARACPEC, CODRECVINC, TIPO, CODENTGRP,"
             " COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO)"
             " values ('OLD', '0', '0', '0', '" + t + "', " + c + ", '0', '0', '0')");
        exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('OLD', '" + t + "', " + c + ")");
        exec("insert into VOLDA_BVER_ANT (CODRECEITA, CODORGAO, ESPECCONTABAL, TPNIVCONTA, NUMNIVCONTA, CODCONTROLE,"
             " ESCRITURACAO, NATINFORMACAO, INDSUPFIN, TIPO, CODENTGRP)"
             " values ('OLD', '0', 'X', 'A', '1', ' ', 'S', 'P', 'F', '" + t + "', " + c + ")");
        exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('OLD', '0', '" + t + "', "
             + c + ")");
    }
    qint64 linhasDono(const char* tabela, const char* tipo = "E", int cod = 1)
    {
        return conta(QLatin1String(tabela), QStringLiteral("TIPO = '%1' and CODENTGRP = %2").arg(tipo).arg(cod));
    }
};

TEST_F(CargaAnteriorTest, ImportReplacesTheOwnersRowsWithLastYearsFiles)
{
    semeia("E", 1);
    semeia("G", 1);
    escreve("BAL_REC.TXT", {balRec("41120000000000000000", "0000000100000", "-000000012345", "1500"),
                            balRec("41120000000000000000", "0000000555500", "0000000000000", "1500"),
                            balRec("41120000000000000000", "0000000000100", "0000000000200", "1600")});
    escreve("RECEITA.TXT", {receita("41120000000000000000")});
    escreve("EMPENHO.TXT", {empenho("0002025000123")});
    escreve("BVER_ENC.TXT", {bverEnc("11110000000000000000", "0000000001000", "CAIXA"),
                             bverEnc("11110000000000000000", "0000000000500", "OUTRO TITULO"),
                             bverEnc("22220000000000000000", "0000000000000", "ZERADA", "0000000000000")});
    escreve("BVMOVANT_2025.TXT", {bvmov("11110000000000000000", "-000000000150")});
    marca({PadItem::BREC_ANT, PadItem::REC_ANT, PadItem::BRUB_ANT, PadItem::BVER_ANT, PadItem::BVMOVANT});

    const siapc::StepResult r = services.CarregaArquivosANT(*ctx);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The second line of the same eight key values is skipped.
    EXPECT_EQ(linhasDono("VOLDA_BREC_ANT"), 2);
    EXPECT_EQ(valor("select RECORCPERANT || '|' || RECREALPERANT || '|' || CODRECVINC || '|' || TPNIVRECORC ||"
                    " NUMNIVRECORC || CARACPEC || '|' || trim(ESPECNATREC) || '|' || char_length(ESPECNATREC)"
                    " from VOLDA_BREC_ANT where TIPO = 'E' and FONTE_RECURSO = '1500'"),
              "1000.00|-123.45|0001|A07000|IMPOSTOS|170");
    EXPECT_EQ(valor("select RECREALJANPERANT || '|' || RECREALDEZPERANT || '|' || CARACPEC || CODRECVINC ||"
                    " FONTE_RECURSO from VOLDA_REC_ANT where TIPO = 'E'"),
              "1.00|12.00|00000011500");
    EXPECT_EQ(valor("select EMPENHO from VOLDA_BRUB_ANT where TIPO = 'E'"), "2025000123");
    // Lines of one account and unit summed; a new all-zero line left out.
    EXPECT_EQ(valor("select SALANTCDEV || '|' || MOVCDEB || '|' || trim(ESPECCONTABAL) || '|' || TPNIVCONTA ||"
                    " NUMNIVCONTA || '[' || CODCONTROLE || ']' || ESCRITURACAO || NATINFORMACAO || INDSUPFIN"
                    " from VOLDA_BVER_ANT where TIPO = 'E'"),
              "15.00|2.00|CAIXA|A05[]SPF");
    EXPECT_EQ(linhasDono("VOLDA_BVER_ANT"), 1);
    EXPECT_EQ(valor("select MOVDEBPRIBIM || '|' || MOVCRESEXBIM from VOLDA_BVMOVANT where TIPO = 'E'"),
              "-1.50|0.00");
    // The group with the same code is another owner.
    for (const char* t : {"VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_BVMOVANT"})
        EXPECT_EQ(linhasDono(t, "G", 1), 1) << t;
}

TEST_F(CargaAnteriorTest, EveryTableIsEmptiedAndOnlyTheTickedItemsRefilled)
{
    semeia("E", 1);
    exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('ZERO', 'E', 0)");
    exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('ZERO', 'G', 0)");
    escreve("BVMOVANT_2025.TXT", {bvmov("11110000000000000000", "0000000000150")});
    marca({PadItem::BVMOVANT});

    ASSERT_TRUE(services.CarregaArquivosANT(*ctx).ok);

    for (const char* t : {"VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT"})
        EXPECT_EQ(linhasDono(t), 0) << t;
    EXPECT_EQ(linhasDono("VOLDA_BVMOVANT"), 1);
    EXPECT_EQ(valor("select CODRECEITA from VOLDA_BVMOVANT"), "11110000000000000000");
    EXPECT_EQ(linhasDono("VOLDA_BRUB_ANT", "E", 0), 0);
    EXPECT_EQ(linhasDono("VOLDA_BRUB_ANT", "G", 0), 1);
}

TEST_F(CargaAnteriorTest, LegislativeEntityKeepsItsRevenueTables)
{
    ctx->prep.CodGrpEnt = 2;
    ctx->prep.CNPJ = "98765432000110";
    semeia("E", 2);
    escreve("BAL_REC.TXT", {balRec("41120000000000000000", "0000000100000", "0000000000000", "1500")},
            cabecalho("2025", "98765432000110"));
    marca({PadItem::BREC_ANT, PadItem::REC_ANT});

    ASSERT_TRUE(services.CarregaArquivosANT(*ctx).ok);

    const QString pergunta = dialogs.shown().at(0).text;
    EXPECT_EQ(pergunta, QStringLiteral("Confirma importar os arquivos do ano anterior \r\r"
                                       "BRUB_ANT.TXT \rBVER_ANT.TXT \rBVMOVANT_2025.TXT \r\r"
                                       "do diretório : ")
                            + pasta.path() + "\r\rpara a entidade = 2 - CAMARA ? \r");
    EXPECT_EQ(valor("select CODRECEITA from VOLDA_BREC_ANT where CODENTGRP = 2"), "OLD");
    EXPECT_EQ(valor("select CODRECEITA from VOLDA_REC_ANT where CODENTGRP = 2"), "OLD");
    EXPECT_EQ(linhasDono("VOLDA_BVMOVANT", "E", 2), 0);

    // A group is never legislative, even one of a legislative entity only.
    exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (6, 'SO CAMARA')");
    exec("insert into TABEMPREL (GRUPO, EMPRESA) values (6, 2)");
    dialogs.clear();
    dialogs.answerNext(ui::Button::No);
    ctx->prep.TipoEntidade = "G";
    ctx->prep.CodGrpEnt = 6;
    services.CarregaArquivosANT(*ctx);
    EXPECT_TRUE(dialogs.shown().at(0).text.contains("\rBREC_ANT.TXT \rREC_ANT.TXT  \r"));
    EXPECT_EQ(ctx->TIPO_ENTIDADE, 0);
}

// The set is imported as a whole: a file that fails, after others were
// read, leaves every table of the owner as it was and stops the later steps.
TEST_F(CargaAnteriorTest, AFailingFileLeavesEveryTableAsItWas)
{
    const QString bom = balRec("41120000000000000000", "0000000100000", "0000000000000", "1500");
    const QString ruim = balRec("41120000000000000000", "00000001X0000", "0000000000000", "1600");
    QString receitaRuim = receita("41120000000000000000");
    receitaRuim.replace(24, 13, QStringLiteral("0000000 00100"));
    struct Caso {
        const char* nome;
        QStringList balRec;
        QString header;
        QStringList receita;
        QString inicio;
    } casos[] = {
        {"bad amount after a good line", {bom, ruim}, cabecalho(), {receita("41120000000000000000")},
         "Ocorreu erro na carga do arquivo : BREC_ANT.TXT\rLinha 3 do arquivo "},
        {"header of the current year", {bom}, cabecalho("2026"), {receita("41120000000000000000")},
         "Verifique o arquivo : BREC_ANT.TXT\r\rpois o mesmo não pertence ao ano correspondente"},
        {"bad amount in the second file", {bom}, cabecalho(), {receitaRuim},
         "Ocorreu erro na carga do arquivo : REC_ANT.TXT\rLinha 2 do arquivo "},
    };
    for (const Caso& c : casos) {
        for (const char* t : {"VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_BVMOVANT"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        semeia("E", 1);
        escreve("BAL_REC.TXT", c.balRec, c.header);
        escreve("RECEITA.TXT", c.receita);
        escreve("BVMOVANT_2025.TXT", {bvmov("11110000000000000000", "0000000000150")});
        marca({PadItem::BREC_ANT, PadItem::REC_ANT, PadItem::BVMOVANT});
        dialogs.answerNext(ui::Button::Yes);
        const siapc::StepResult r = services.CarregaArquivosANT(*ctx);
        EXPECT_FALSE(r.ok) << c.nome;
        EXPECT_TRUE(r.message.startsWith(c.inicio)) << c.nome << ": " << r.message.toStdString();
        // The screen shows nothing as done.
        EXPECT_EQ(view.fileProgress.first, 0) << c.nome;
        EXPECT_EQ(view.overallProgress.first, 0) << c.nome;
        EXPECT_EQ(view.statusLabel, QString()) << c.nome;
        for (const char* t : {"VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_BVMOVANT"})
            EXPECT_EQ(valor(QStringLiteral("select list(CODRECEITA) from %1 where TIPO = 'E' and CODENTGRP = 1")
                                .arg(QLatin1String(t))
                                .replace(QStringLiteral("CODRECEITA) from VOLDA_BRUB_ANT"),
                                         QStringLiteral("EMPENHO) from VOLDA_BRUB_ANT"))),
                      "OLD")
                << c.nome << ": " << t;
    }
}

TEST_F(CargaAnteriorTest, MissingFilesOfThePreviousPeriodSet)
{
    struct Caso {
        PadItem item;
        QString message;
    } casos[] = {
        {PadItem::REC_ANT, "Arquivo " + pasta.path() + "/RECEITA.TXT não encontrado no diretório informado"},
        {PadItem::BRUB_ANT, "Arquivo " + pasta.path() + "/EMPENHO.TXT, não encontrado no caminho informado"},
        {PadItem::BVER_ANT, "Arquivo " + pasta.path() + "/BVER_ENC.TXT, não encontrado no caminho informado"},
        {PadItem::BVMOVANT,
         "Arquivo " + pasta.path() + "/BVMOVANT_2025.TXT não encontrado no diretório informado"},
    };
    for (const Caso& c : casos) {
        marca({c.item});
        const siapc::StepResult r = services.CarregaArquivosANT(*ctx);
        EXPECT_FALSE(r.ok) << int(c.item);
        EXPECT_EQ(r.message, c.message);
    }
}

// The closing balance alone: a file that is missing or cut keeps the rows
// imported before; the refusal names the file and the line.
TEST_F(CargaAnteriorTest, ClosingBalanceReplacesTheRowsOnlyOnceReadWhole)
{
    semeia("E", 1);
    siapc::StepResult r = CargaBalanceteAnt::BVER_ANT_IMPORTAR(*ctx, 2025);
    EXPECT_FALSE(r.ok);
    // The wording is checked with the other missing files above; here, that
    // the refusal names the file and keeps the rows.
    EXPECT_TRUE(r.message.startsWith("Arquivo " + pasta.path() + "/BVER_ENC.TXT,")) << r.message.toStdString();
    EXPECT_EQ(valor("select list(CODRECEITA) from VOLDA_BVER_ANT where TIPO = 'E' and CODENTGRP = 1"), "OLD");

    const QString inteira = bverEnc("11110000000000000000", "0000000001000", "CAIXA");
    escreve("BVER_ENC.TXT", {inteira, inteira.left(150)});
    r = CargaBalanceteAnt::BVER_ANT_IMPORTAR(*ctx, 2025);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Ocorreu erro na carga do arquivo : " + pasta.path() + "/BVER_ENC.TXT\rLinha 3 do arquivo "))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith("a linha tem 150 caracteres; o leiaute BAL_VER tem 273.")) << r.message.toStdString();
    EXPECT_EQ(valor("select list(CODRECEITA) from VOLDA_BVER_ANT where TIPO = 'E' and CODENTGRP = 1"), "OLD");

    escreve("BVER_ENC.TXT", {inteira});
    r = CargaBalanceteAnt::BVER_ANT_IMPORTAR(*ctx, 2025);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(valor("select list(CODRECEITA) from VOLDA_BVER_ANT where TIPO = 'E' and CODENTGRP = 1"),
              "11110000000000000000");
}

TEST_F(CargaAnteriorTest, EmptyingRemovesOnlyTheOwnersRowsAfterConfirmation)
{
    semeia("E", 1);
    semeia("E", 3);
    exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('ZERO', 'E', 0)");

    const siapc::StepResult r = services.ExcluiArquivosANT(*ctx);

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(dialogs.shown().at(0).text,
              "Confirma excluir os arquivos do ano anterior \r\rBREC_ANT.TXT \rREC_ANT.TXT  \r"
              "BRUB_ANT.TXT \rBVER_ANT.TXT \rBVMOVANT.TXT \rpara a entidade = 1 - PREFEITURA ? \r");
    for (const char* t : {"VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_BVMOVANT"}) {
        EXPECT_EQ(linhasDono(t), 0) << t;
        EXPECT_EQ(linhasDono(t, "E", 3), 1) << t;
    }
    EXPECT_EQ(linhasDono("VOLDA_BRUB_ANT", "E", 0), 0);
}

TEST_F(CargaAnteriorTest, CountsAndTheSourceSwitch)
{
    const auto habilita = [this] {
        const bool cadastro = services.HabilitaArqAuxCadAnt(*ctx);
        const bool movimento = services.HabilitaArqAuxMovAnt(*ctx);
        return std::tuple(cadastro, movimento, ctx->prep.ImpArqAntTabela);
    };
    EXPECT_EQ(habilita(), std::tuple(true, true, false)) << "nothing imported";

    // Commitments alone do not make the tables the source.
    exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('1', 'E', 1)");
    // Another owner's register rows do not count.
    exec("insert into VOLDA_ORGAO values (2025, '01', 'X', 'G', 1)");
    EXPECT_EQ(habilita(), std::tuple(true, true, false)) << "commitments only";

    exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('1', '0101', 'E', 1)");
    exec("insert into VOLDA_UNIORCAM values (2025, '01', '01', 'X', '01', '1', 'E', 1)");
    EXPECT_EQ(habilita(), std::tuple(false, false, true)) << "movements and a register";

    const siapc::PreviousYearCounts c = services.GetQtdeRegistrosAnt(*ctx);
    EXPECT_EQ(c, (siapc::PreviousYearCounts{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    ctx->prep.TipoEntidade = "G";
    EXPECT_EQ(services.GetQtdeRegistrosAnt(*ctx), (siapc::PreviousYearCounts{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

// Last year's files of entity 1 (its run folder UG_1) imported for group 1
// are asked about first, with the question the generation asks: No imports
// and empties nothing, for the set as for the auxiliary registers; Yes goes
// on to the import's own confirmation.
TEST_F(CargaAnteriorTest, AnEntitysFolderImportedForAGroupIsAskedAboutFirst)
{
    semeia("G", 1);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("UG_1")));
    const QString daEntidade = QDir(pasta.path()).filePath(QStringLiteral("UG_1"));
    ctx->params.previousYearFolder = daEntidade;
    ctx->prep.TipoEntidade = QStringLiteral("G");
    marca({PadItem::BVMOVANT, PadItem::ORGAO});
    const QString pergunta = siapc::PerguntaPastaDeOutroDono(daEntidade, true, QStringLiteral("1"));
    ASSERT_FALSE(pergunta.isEmpty());

    const std::pair<const char*, std::function<siapc::StepResult()>> importacoes[] = {
        {"conjunto", [this] { return services.CarregaArquivosANT(*ctx); }},
        {"auxiliares", [this] { return services.CarregaArquivosAuxiliares(*ctx); }},
    };
    for (const auto& [qual, importa] : importacoes) {
        SCOPED_TRACE(qual);
        dialogs.clear();
        dialogs.answerNext(ui::Button::No);
        const siapc::StepResult r = importa();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Operação cancelada pelo usuário"));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.shown()[0].text, pergunta);
        EXPECT_EQ(dialogs.shown()[0].defaultButton(), ui::Button::No);
        EXPECT_EQ(linhasDono("VOLDA_BVMOVANT", "G", 1), 1);
    }

    dialogs.clear();
    dialogs.answerNext(ui::Button::Yes);
    dialogs.answerNext(ui::Button::No);
    services.CarregaArquivosANT(*ctx);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QStringLiteral("Confirma importar os arquivos do ano anterior")));
}

} // namespace volda::siapc_previous::test
