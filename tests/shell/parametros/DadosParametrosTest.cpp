/*
 * Checks how rows of VOLDA_PARAM are chosen, edited and saved through DadosParametros, against
 * tables that are emptied and reseeded before each fixture test. The usual path is to load a row
 * with CARREGA_DADOS, take a copy from Registro, hand the changed copy back with Altera, and
 * finish with SALVAR_PARAM or Cancela. The stored result is then read back through linhas, which
 * queries the table itself instead of asking the object under test. Tdm holds the transaction that
 * a save ends, and the recording dialogs keep the messages so that a test can compare them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/ShellDbFixture.h"
#include "shell/parametros/DadosParametros.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

// Compared as a whole string, so it has to match the message letter by letter. The same text is
// expected when no row is being edited and when the database update fails.
const QString kErroGravar = QStringLiteral(
    "Erro ao Gravar o Regitro. Entre em contato com seu representante ou suporte técnico.");

// One stored row as linhas reads it back. The code is optional because the general row is seeded
// without one, and a missing code must not look like code 0.
struct LinhaParam {
    QString tipo;
    std::optional<qint64> empresa;
    QString contrato, licano, municipio, ctaDisp, pathPad;
    // Tells a NULL CTA_DISP from an empty one, which the text alone would not show.
    bool ctaDispNulo = false;
};

class DadosParametrosTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        for (const char* t : {"VOLDA_PARAM", "CADCLI", "TABEMPRESA", "TABEMPGRUPO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The seeds give one entry for the consolidated choice, three entities and one group. The
        // entity codes 2, 10 and 12 are picked so that text order and number order differ.
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (2, 'CAMARA', 2)");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (10, 'FUNDO', 5)");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (12, 'PREFEITURA', 1)");
        db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (3, 'CONSOLIDADO GERAL')");
        // The general row, kind C with no EMPRESA given. Later tests rely on its values: LICANO
        // 2024 is what a refused year must leave behind, and RUBZEROS 000 is what the conflict
        // test changes and puts back.
        db().exec("insert into VOLDA_PARAM (SIAPC, CTA_DISP, CAD_RELAC_FICHA, RUBZEROS, LICANO, CONTRATO_PAD,"
                  " TIPO, MUNICIPIO) values ('F', 'C', 'S', '000', '2024', 'C', 'C', 'PORTO')");
        dm = std::make_unique<Tdm>(contexto(), dialogs, credenciais());
        dados = std::make_unique<DadosParametros>(*dm, dialogs);
    }
    void TearDown() override
    {
        // dados was built on *dm, so it has to go before the object it refers to.
        dados.reset();
        dm.reset();
    }

    static std::vector<LinhaParam> linhas()
    {
        std::vector<LinhaParam> r;
        // Reads in a transaction of its own, apart from the one that dm opens and ends.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        // Kind C sorts before E, so the tests can count on the general row at index 0 and an
        // entity row after it.
        db::Statement st(tr, "select * from VOLDA_PARAM order by TIPO, EMPRESA");
        st.open();
        while (st.next()) {
            LinhaParam l{st.text("TIPO"), std::nullopt, st.text("CONTRATO_PAD"), st.text("LICANO"),
                         st.text("MUNICIPIO"), st.text("CTA_DISP"), st.text("PATH_ARQUIVO_EXEC_UG"),
                         st.isNull("CTA_DISP")};
            if (!st.isNull("EMPRESA"))
                l.empresa = st.int64("EMPRESA");
            r.push_back(l);
        }
        return r;
    }

    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<DadosParametros> dados;
};

} // namespace

TEST(InterpretaEscolha, KindAndCodeOfEachEntry)
{
    // The code is the number after the colon, without its padding: "EMPRESA:     12 - PREFEITURA"
    // gives E and 12. The consolidated entry gives an empty code although its text shows 0. The
    // last case has blanks in front and a second " - " inside the name, and neither may disturb
    // the result.
    struct Caso {
        const char* texto;
        const char* tipo;
        const char* empresa;
    } casos[] = {
        {"CONSOLIDADO: 0", "C", ""},
        {"EMPRESA:     12 - PREFEITURA", "E", "12"},
        {"GRUPO:       3 - CONSOLIDADO GERAL", "G", "3"},
        {"  EMPRESA:     7 - SAO JOSE - NORTE", "E", "7"},
    };
    for (const Caso& c : casos) {
        const EscolhaParametro e = InterpretaEscolha(QString::fromUtf8(c.texto));
        EXPECT_EQ(e.Tipo, QString::fromUtf8(c.tipo)) << c.texto;
        EXPECT_EQ(e.Empresa, QString::fromUtf8(c.empresa)) << c.texto;
    }
}

TEST_F(DadosParametrosTest, ChoiceListIsInTextOrder)
{
    // The codes are compared as text, so 10 and 12 come before 2.
    EXPECT_EQ(dados->CARREGA_COMBO_EMPRESA(),
              QStringList({"CONSOLIDADO: 0", "EMPRESA:     10 - FUNDO", "EMPRESA:     12 - PREFEITURA",
                           "EMPRESA:     2 - CAMARA", "GRUPO:       3 - CONSOLIDADO GERAL"}));
}

TEST_F(DadosParametrosTest, GeneralRowIsEditedAndStoredWithThePlainMunicipalityName)
{
    // Code "0" finds the general row even though its EMPRESA was never filled in.
    ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
    EXPECT_EQ(dados->estado(), DadosParametros::Estado::Editando);
    EXPECT_EQ(dados->Registro().MUNICIPIO, "PORTO");

    RegistroParametro r = dados->Registro();
    // Blanks at both ends and accents are there to be removed: the stored name must be SAO JOSE DO
    // NORTE.
    r.MUNICIPIO = QStringLiteral("  SÃO JOSÉ DO NORTE ");
    r.LICANO = "2025";
    r.PATH_ARQUIVO_EXEC_UG = "/dados/pad/";
    dados->Altera(r);
    ASSERT_TRUE(dados->SALVAR_PARAM()) << dados->FMsg().toStdString();
    EXPECT_EQ(dados->FMsg(), QStringLiteral("Configuração salva com sucesso."));
    EXPECT_EQ(dados->estado(), DadosParametros::Estado::Navegando);
    EXPECT_FALSE(dm->TransacaoDBAtiva());

    const auto l = linhas();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].tipo, "C");
    EXPECT_FALSE(l[0].empresa.has_value());
    EXPECT_EQ(l[0].municipio, "SAO JOSE DO NORTE");
    EXPECT_EQ(l[0].licano, "2025");
    EXPECT_EQ(l[0].pathPad, "/dados/pad/");
    // A field that was not edited keeps its seeded value.
    EXPECT_EQ(l[0].ctaDisp, "C");

    // A second press without a change has no row being edited.
    EXPECT_FALSE(dados->SALVAR_PARAM());
    EXPECT_EQ(dados->FMsg(), kErroGravar);
}

TEST_F(DadosParametrosTest, GeneralRowStoredWithCodeZeroIsFound)
{
    // The general row may also carry code 0 instead of no code. It must be found either way, here
    // with an empty code in the request.
    db().exec("update VOLDA_PARAM set EMPRESA = 0");
    ASSERT_TRUE(dados->CARREGA_DADOS("C", ""));
    EXPECT_EQ(dados->estado(), DadosParametros::Estado::Editando);
    EXPECT_EQ(dados->Registro().MUNICIPIO, "PORTO");
}

TEST_F(DadosParametrosTest, EntityWithoutRowGetsOneWithOnlyItsContractChoice)
{
    ASSERT_TRUE(dados->CARREGA_DADOS("E", "12"));
    // A missing row is no error: the load succeeds and opens a new row, which reaches the table
    // only with the save.
    EXPECT_EQ(dados->estado(), DadosParametros::Estado::Inserindo);
    RegistroParametro r = dados->Registro();
    r.CONTRATO_PAD = "N";
    dados->Altera(r);
    ASSERT_TRUE(dados->SALVAR_PARAM()) << dados->FMsg().toStdString();

    const auto l = linhas();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].tipo, "E");
    EXPECT_EQ(l[1].empresa, 12);
    EXPECT_EQ(l[1].contrato, "N");
    // The new row takes no CTA_DISP from the general row; the column stays NULL.
    EXPECT_TRUE(l[1].ctaDispNulo);
    EXPECT_EQ(l[0].contrato, "C");   // the general row is untouched

    // Loading it again edits the stored row instead of adding another.
    ASSERT_TRUE(dados->CARREGA_DADOS("E", "12"));
    EXPECT_EQ(dados->estado(), DadosParametros::Estado::Editando);
    EXPECT_EQ(dados->Registro().CONTRATO_PAD, "N");
}

TEST_F(DadosParametrosTest, HeadingMaskIsZerosOrEmpty)
{
    // A letter, other digits or a blank between zeros are refused. The empty mask is accepted, and
    // so is a run of five zeros, so the length is not tied to the 000 of the message.
    struct Caso {
        const char* mascara;
        bool aceito;
    } casos[] = {{"0a0", false}, {"123", false}, {"00 0", false}, {"", true}, {"00000", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mascara);
        ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
        RegistroParametro r = dados->Registro();
        r.RUBZEROS = QString::fromLatin1(c.mascara);
        dados->Altera(r);
        EXPECT_EQ(dados->SALVAR_PARAM(), c.aceito);
        if (!c.aceito) {
            EXPECT_EQ(dados->FMsg(),
                      QStringLiteral("A máscara da rubrica da despesa deve ter somente zeros, por exemplo 000."));
            EXPECT_EQ(dados->CampoRecusado(), QStringLiteral("RUBZEROS"));
            EXPECT_TRUE(dados->EmEdicao());
            // A refused save leaves the row in edit mode. The edit is dropped here so that the
            // next case loads a row with nothing pending.
            dados->Cancela();
        }
    }
}

TEST_F(DadosParametrosTest, YearMustHaveFourDigitsOrBeEmpty)
{
    // The refused years come first on purpose. They expect 2024 to be still stored, and that holds
    // only until the accepted empty year replaces it.
    struct Caso {
        const char* licano;
        bool aceito;
    } casos[] = {{"20", false}, {"202", false}, {"", true}, {"2019", true}};
    for (const Caso& c : casos) {
        ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
        RegistroParametro r = dados->Registro();
        r.LICANO = QString::fromLatin1(c.licano);
        dados->Altera(r);
        EXPECT_EQ(dados->SALVAR_PARAM(), c.aceito) << c.licano;
        if (!c.aceito) {
            EXPECT_EQ(dados->FMsg(), QStringLiteral("Informe o ano com 4 dígitos.")) << c.licano;
            EXPECT_TRUE(dados->EmEdicao());
            dados->Cancela();
        }
        EXPECT_EQ(linhas()[0].licano, c.aceito ? QString::fromLatin1(c.licano) : QStringLiteral("2024")) << c.licano;
    }
}

TEST_F(DadosParametrosTest, FailedSaveOnChangeOfChoiceKeepsThePendingRow)
{
    ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
    RegistroParametro r = dados->Registro();
    r.LICANO = "20";
    dados->Altera(r);
    // Changing the choice first saves the pending row. Year "20" is refused, so the load returns
    // false and both the kind and the typed year stay as they were.
    EXPECT_FALSE(dados->CARREGA_DADOS("E", "2"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Informe o ano com 4 dígitos."));
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Error);
    EXPECT_EQ(dados->Tipo(), "C");
    EXPECT_EQ(dados->Registro().LICANO, "20");

    // A pending valid edit is saved by the change of choice.
    r.LICANO = "2030";
    dados->Altera(r);
    ASSERT_TRUE(dados->CARREGA_DADOS("E", "2"));
    EXPECT_EQ(dados->Tipo(), "E");
    EXPECT_EQ(linhas()[0].licano, "2030");
}

// The save finds the row by the values it was read with, also in columns the user did not touch.
// Here RUBZEROS goes from 000 to 0000 behind the editor's back, and the change to CONTRATO_PAD no
// longer has a row to apply to.
TEST_F(DadosParametrosTest, ApplyErrorRollsBackAndKeepsTheEditForARetry)
{
    ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
    RegistroParametro r = dados->Registro();
    r.CONTRATO_PAD = "N";
    dados->Altera(r);
    // Someone else changes the row meanwhile: it is no longer found.
    db().exec("update VOLDA_PARAM set RUBZEROS = '0000'");

    EXPECT_FALSE(dados->SALVAR_PARAM());
    EXPECT_EQ(dados->FMsg(), kErroGravar);
    EXPECT_EQ(dm->ErrosAtualizacao, 1);
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_TRUE(dados->EmEdicao());
    EXPECT_EQ(linhas()[0].contrato, "C");

    // With the old mask back the row matches again, and the kept edit is saved without another
    // Altera.
    db().exec("update VOLDA_PARAM set RUBZEROS = '000'");
    EXPECT_TRUE(dados->SALVAR_PARAM()) << dados->FMsg().toStdString();
    EXPECT_EQ(linhas()[0].contrato, "N");
}

TEST_F(DadosParametrosTest, SaveUsesAndEndsATransactionAlreadyOpen)
{
    // Opened by the caller before the load. The save must work inside this transaction and end it,
    // not fail because one is already active.
    dm->IniciaTransacaoDB();
    ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
    RegistroParametro r = dados->Registro();
    r.CTA_DISP = "R";
    dados->Altera(r);
    ASSERT_TRUE(dados->SALVAR_PARAM()) << dados->FMsg().toStdString();
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    EXPECT_EQ(linhas()[0].ctaDisp, "R");
}

TEST_F(DadosParametrosTest, CancelDropsThePendingEdit)
{
    ASSERT_TRUE(dados->CARREGA_DADOS("C", "0"));
    RegistroParametro r = dados->Registro();
    r.MUNICIPIO = "OUTRO";
    dados->Altera(r);
    dados->Cancela();
    // Cancelling brings back the loaded values, so the typed name is gone from the record as well
    // as never reaching the table.
    EXPECT_EQ(dados->Registro().MUNICIPIO, "PORTO");
    EXPECT_FALSE(dados->EmEdicao());
    EXPECT_EQ(linhas()[0].municipio, "PORTO");

    // Editing again after browsing puts the row back into edit mode.
    dados->Altera(r);
    EXPECT_TRUE(dados->SALVAR_PARAM());
    EXPECT_EQ(linhas()[0].municipio, "OUTRO");
}
