// LICITACAO.txt: the record by modality, level and layout, its helpers and
// its checks, on a fixture database.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/LICITACAO.h"
#include "licitacon/writers/LegalBasis.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

class Licitacao : public LicitaconRun {
public:
    // A documented procurement with a winner (supplier 50, CNPJ kind).
    void procurement(int numlic, const Columns& cadlic, const Columns& event = {})
    {
        addProcurement(numlic, cadlic);
        addEvent(numlic, event);
        if (!winnerAdded) {
            insert("DESFOR", {{"CODIF", 50}, {"NOME", "FORNECEDOR"}, {"CODTIP", "01"},
                              {"AUDESP_NUMERO", "11222333000144"}, {"NOMEFOR", "ORGAO GERENCIADOR"}});
            winnerAdded = true;
        }
        insert("CADPRO_FINAL", {{"NUMLIC", numlic}, {"ULT_SESSAO", 1}, {"CODIF", 50}, {"ITEMP", 1}, {"SUBEM", 1}});
    }
    // Fields of the record lines (header left out).
    std::vector<QStringList> records()
    {
        std::vector<QStringList> r;
        const QStringList l = lines("LICITACAO.txt");
        for (qsizetype i = 1; i < l.size(); ++i)
            r.push_back(l[i].split(u'|'));
        return r;
    }
    bool winnerAdded = false;
};

LICITACAO::Row row(std::initializer_list<std::pair<const char*, const char*>> values)
{
    LICITACAO::Row r;
    for (const auto& [n, v] : values) {
        r.names << QLatin1String(n);
        r.values << QString::fromUtf8(v);
    }
    return r;
}

} // namespace

TEST(LicitacaoHelpers, IndiceCodigo)
{
    const QStringList list = {"RDC", "RDE", "EST"};
    EXPECT_EQ(LICITACAO::INDICE_CODIGO(list, " rde "), 1);
    EXPECT_EQ(LICITACAO::INDICE_CODIGO(list, "XXX"), -1);
    EXPECT_EQ(LICITACAO::INDICE_CODIGO(list, ""), -1);
}

TEST(LicitacaoHelpers, RegimeAndGuarantee)
{
    const struct {
        const char* mod;
        const char* objeto;
        const char* execucao;
        const char* garantia;
        const char* regime;
        const char* perc;
    } cases[] = {
        {"RDE", "OSE", "c", "5,5", "C|", "5,5|"},
        {"RDC", "OUS", "C", "5,5", "C|", "|"},
        {"CCE", "OSE", "G", "", "|", "|"},
        {"PRE", "OSE", "G", "", "G|", "|"},
        {"CNS", "OSE", "C", "", "|", "|"},
        {"MAI", "OSE", "G", "", "|", "|"},
        {"EST", "OSE", "S", "", "S|", "|"},
        {"PRE", "OCS", "G", "", "|", "|"},
        {"RDC", "OSE", "C", "12,34567", "C|", "12,345|"},
        {"RDC", "OSE", "C", "abc", "C|", "0|"},
        {"RDC", "OSE", "X", "5", "|", "|"},
        {"RDC", "OSE", "", "5", "|", "|"},
    };
    for (const auto& c : cases) {
        const auto r = row({{"CD_TIPO_MODALIDADE", c.mod}, {"EXECUCAO_OBRA", c.execucao},
                            {"GARANTIA_PERC_VALOR_TCE", c.garantia}});
        EXPECT_EQ(LICITACAO::RETORNA_REGIME_EXECUCAO(r, c.objeto), QLatin1String(c.regime)) << c.mod << c.execucao;
        EXPECT_EQ(LICITACAO::RETORNA_PERC_GARANTIA(r, c.objeto), QLatin1String(c.perc)) << c.mod << c.garantia;
    }
}

TEST(LicitacaoHelpers, LegalBasisLabels)
{
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("A24I(Art. 24, inc. I, da Lei nº 8.666/93)")), "A24I");
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("14284A34(Art. 34 da Lei nº 14.284/21)")), "14284A34");
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("A75IVB(Art. 75, inc. IV, alínea \"b\" da Lei n° 14.133/21 )")),
              "A75IVB");
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("Lei Complementar nº 195/2022 (Lei Varello)")), "OUT");
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("Chamada Publica - Lei Federal 11.947/2009")), "OUTC");
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("Lei 13.979/2020(Art. 4º)  ")), "OUTD");
    // "nº" and "n°" are different labels.
    EXPECT_EQ(codigoFundamentacao(QStringLiteral("A24I(Art. 24, inc. I, da Lei n° 8.666/93)")), "");
}

TEST_F(Licitacao, WholeRecordInEachLayout)
{
    procurement(1, {{"TIPOOBJETO_TCE", "PRE-MPR-OCS"}, {"DISCR", "MATERIAL | ESCOLAR\r\nLOTE"},
                    {"VALOR", *Decimal::parse(u"1500.50")}, {"MODO_DISPUTA_TCE", "A"},
                    {"PRE_QUALIFICACAO_TCE", "N"}, {"DTREAL", QDateTime(QDate(2024, 3, 10), QTime(0, 0))},
                    {"DTHOM", QDate(2024, 4, 1)}, {"DTADJ", QDate(2024, 3, 30)}});
    insert("COMISSAO", {{"CODCOMISS", 3}, {"DATA", QDate(2024, 1, 5)}, {"TIPO", "G"}, {"PORTARIA", "1/2024"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 3}});
    const QString head =
        "1|2024|PRE|3|2024|G|000001|24|OCS|INT|MPR|I||LT|N||N||||||||||A|N|N||||MATERIAL / ESCOLAR LOTE|"
        "||||||||1500,50|N||N|10/03/2024|01/04/2024|30/03/2024|S||||||N|";
    const struct {
        const char* end;
        QString tail;
    } cases[] = {{"30/11/2017", ""}, {"31/12/2018", "||"}, {"31/12/2024", "|||N"}};
    for (const auto& c : cases) {
        request.endDateText = QString::fromLatin1(c.end);
        db().exec("update VOLDA_EVENTO set DT_EVENTO = '2017-01-01'");
        db().exec("update CADLIC set DATAE = '2017-01-01'");
        run();
        const QStringList l = lines("LICITACAO.txt");
        ASSERT_EQ(l.size(), 2) << c.end;
        EXPECT_TRUE(l[0].endsWith(QStringLiteral("|2")));
        EXPECT_EQ(l[1].toStdString(), (head + c.tail).toStdString()) << c.end;
    }
}

TEST_F(Licitacao, FieldsByModality)
{
    // RPO: adhesion to a price registration, multi-entity.
    procurement(1, {{"TIPOOBJETO_TCE", "RPO-MPR-OCS"}, {"MULT_ENTIDADE", "S"}, {"CODIF_ORGAO_CARONA", 50},
                    {"DTAUTORIZA_CARONA_RP", QDateTime(QDate(2024, 1, 20), QTime(0, 0))},
                    {"PROCLIC_ORGAO_CARONA", "000777/23"}, {"ANO_ORGAO_CARONA", "2023"},
                    {"CONTROLE_ATA_ORGAO_CARONA", "ATA9"}, {"DT_ATA_ORGAO_CARONA", QDate(2023, 12, 1)}});
    // PRD in phase ADH: supplier in 50-51 and 52-53, 54 empty.
    procurement(2, {{"TIPOOBJETO_TCE", "PRD-MPR-OCS"}, {"VALOR1", *Decimal::parse(u"10")},
                    {"ARTIGO_INCISO", "A17II(Art. 17, inc. II, alinea \"a\", da 8.666/93)"}},
                {{"TIPO_FASE", "ADH"}});
    // PRE global in ADH with a concluding event: 18, 30 and 54 filled.
    procurement(3, {{"TIPOOBJETO_TCE", "PRE-MPR-OCS"}, {"DISCR7", "MENOR PRECO GLOBAL"}, {"MICROEMPRESA", "1"},
                    {"VALOR1", *Decimal::parse(u"99.9")}, {"ORCAMENTO_SIGILOSO", "N"}},
                {{"TIPO_FASE", "ADH"}});
    addEvent(3, {{"TIPO_FASE", "ADH"}, {"TIPO_EVENTO", "EFC"}, {"DT_EVENTO", QDate(2024, 3, 2)}});
    insert("CADPROLIC", {{"NUMLIC", 3}, {"ITEM", 1}});
    // CPC with the credential date; CHP with the Lei Varello basis.
    procurement(4, {{"TIPOOBJETO_TCE", "CPC-MPR-OCS"}, {"DTENV", QDate(2024, 2, 2)}});
    procurement(5, {{"TIPOOBJETO_TCE", "CHP-MPR-OCS"},
                    {"ARTIGO_INCISO", "Lei Complementar nº 195/2022 (Lei Varello)"}});
    run();
    std::map<QString, QStringList> byMod;
    for (const QStringList& f : records())
        byMod[f[2]] = f;
    ASSERT_EQ(byMod.size(), 5u);
    auto field = [&](const char* mod, int n) { return byMod[QLatin1String(mod)].value(n - 1, "<none>"); };
    for (const auto& [mod, f] : byMod)
        EXPECT_EQ(f.size(), 59) << mod.toStdString();

    EXPECT_EQ(field("RPO", 13), "20/01/2024");
    EXPECT_EQ(field("RPO", 15), "R");
    EXPECT_EQ(field("RPO", 20), "A");
    EXPECT_EQ(field("RPO", 21), "000777/23");
    EXPECT_EQ(field("RPO", 22), "2023");
    EXPECT_EQ(field("RPO", 23), "ATA9");
    EXPECT_EQ(field("RPO", 24), "01/12/2023");
    EXPECT_EQ(field("RPO", 31), "11222333000144");
    EXPECT_EQ(field("RPO", 32), "ORGAO GERENCIADOR");
    EXPECT_EQ(field("RPO", 50), "J");
    EXPECT_EQ(field("RPO", 51), "11222333000144");
    EXPECT_EQ(field("RPO", 59), "S");

    EXPECT_EQ(field("PRD", 10), "ADH");
    EXPECT_EQ(field("PRD", 15), "N");
    EXPECT_EQ(field("PRD", 34), "OUTD");
    EXPECT_EQ((QStringList{field("PRD", 35), field("PRD", 36), field("PRD", 37)}),
              (QStringList{"17", "2", "Lei8.666"}));
    EXPECT_EQ(field("PRD", 50), "J");
    EXPECT_EQ(field("PRD", 52), "J");
    EXPECT_EQ(field("PRD", 53), "11222333000144");
    EXPECT_EQ(field("PRD", 54), "");
    EXPECT_EQ(field("PRD", 59), "N");

    EXPECT_EQ(field("PRE", 12), "G");
    EXPECT_EQ(field("PRE", 14), "LU");
    EXPECT_EQ(field("PRE", 18), "L");
    EXPECT_EQ(field("PRE", 30), "F");
    EXPECT_EQ(field("PRE", 43), "N");
    EXPECT_EQ(field("PRE", 50), "");
    EXPECT_EQ(field("PRE", 54), "99,90");

    EXPECT_EQ(field("CPC", 15), "O");
    EXPECT_EQ(field("CPC", 38), "02/02/2024");
    EXPECT_EQ(field("CPC", 39), "02/02/2024");

    EXPECT_EQ(field("CHP", 34), "OUT");
    EXPECT_EQ((QStringList{field("CHP", 35), field("CHP", 36), field("CHP", 37)}),
              (QStringList{"195", "LEI 195/22", "LEI 195/22"}));
}

TEST_F(Licitacao, TwoCommitteesTwoRecordsAndOnlySelectedProcurements)
{
    procurement(1, {});
    // Complete committees (document, start of term): the committee file
    // logs nothing, so the run succeeds.
    insert("COMISSAO", {{"CODCOMISS", 3}, {"DATA", QDate(2024, 1, 5)}, {"TIPO", "G"}, {"PORTARIA", "1/2024"},
                        {"DT_INI_PI", QDate(2024, 1, 5)}, {"ARQDIGITAL", QByteArray("3")}, {"TPARQDIGITAL", "pdf"}});
    insert("COMISSAO", {{"CODCOMISS", 4}, {"DATA", QDate(2023, 1, 5)}, {"TIPO", "P"}, {"PORTARIA", "9/2023"},
                        {"DT_INI_PI", QDate(2023, 1, 5)}, {"ARQDIGITAL", QByteArray("4")}, {"TPARQDIGITAL", "pdf"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 3}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 4}});
    procurement(2, {{"DATAE", QDateTime(QDate(2025, 1, 2), QTime(0, 0))}});   // after the end
    procurement(3, {{"EMPRESA", 2}});                                         // other entity
    addProcurement(4);                                                        // no event
    procurement(5, {{"DATAE", QDateTime(QDate(2019, 1, 2), QTime(0, 0))}});   // before LICANO
    procurement(6, {});
    db().exec("update CADLICITACAO set ENVIOU_TCE = 'S' where NUMLIC = 6");     // sent
    request.settings.licAno = 2020;
    EXPECT_EQ(run(), RunOutcome::Success);
    const auto r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].mid(3, 3), (QStringList{"3", "2024", "G"}));
    EXPECT_EQ(r[1].mid(3, 3), (QStringList{"4", "2023", "P"}));
    EXPECT_TRUE(lines("LICITACAO.txt")[0].endsWith(QStringLiteral("|3")));
}

TEST_F(Licitacao, EmptyNumberAndYearAreLoggedAndStillWritten)
{
    procurement(1, {{"NUMPRO", ""}, {"ANOMOD", ""}});
    procurement(2, {{"NUMPRO", ""}});
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    // LIC01 once for both (same identification), LIC02 of the first.
    ASSERT_EQ(ctx->errorLog.rows().size(), 2u);
    EXPECT_EQ(ctx->errorLog.rows()[0].seq, "LIC01");
    EXPECT_EQ(ctx->errorLog.rows()[1].seq, "LIC02");
    EXPECT_EQ(ctx->errorLog.rows()[1].id, "LICITAÇÃO: 000001/24");
    EXPECT_EQ(ctx->errorLog.rows()[0].id, "LICITAÇÃO: [vazio]");
    const auto r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0], "");
    EXPECT_EQ(view.rows[4].state, exportrun::FileStatus::Incorrect);
    EXPECT_TRUE(view.printErrorsVisible);
    EXPECT_TRUE(view.memo.contains(QStringLiteral("Erro: Número da Licitação não informado.")));
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Arquivos Gerados Com Erro, confira os erros na aba \"Erros\"!"});
}

// Values the court refuses, a negative value or no modality, are errors of
// the procurement: its record is written, the error logged, and it stays
// unsent while the whole procurement beside it is marked.
TEST_F(Licitacao, RefusedValuesAreLoggedAndKeepTheProcurementUnsent)
{
    const struct {
        int numlic;
        Columns cadlic;
        const char* logged;   // nothing: whole
    } cases[] = {
        {1, {{"VALOR", decimal("55881.50")}}, nullptr},
        {2, {{"VALOR", decimal("-55881.50")}}, "LIC04 LICITAÇÃO: 000002/24"},
        {3, {{"TIPOOBJETO_TCE", db::Value()}}, "LIC03 LICITAÇÃO: 000003/24"},
        {4, {{"TIPOOBJETO_TCE", "   -MPR-OCS"}}, "LIC03 LICITAÇÃO: 000004/24"},
        {5, {{"VALOR", decimal("0.00")}}, nullptr},   // zero is a value
    };
    QStringList expected;
    for (const auto& c : cases) {
        procurement(c.numlic, c.cadlic, {{"TIPO_EVENTO", "ENC"}});
        if (c.logged)
            expected << QString::fromUtf8(c.logged);
    }

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        logged << r.seq + u' ' + r.id;
    logged.sort();
    expected.sort();
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(records().size(), std::size(cases));
    EXPECT_EQ(unsent().procurements, (std::vector<qint64>{2, 3, 4}));
}
