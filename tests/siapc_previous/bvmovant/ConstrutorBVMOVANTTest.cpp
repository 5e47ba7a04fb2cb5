#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <QDir>

#include "siapc_previous/bvmovant/ConstrutorBVMOVANT.h"
#include "siapc_previous/bvmovant/BvmovantTestSupport.h"

namespace volda::siapc_previous::bvmovant_test {
namespace {

using Arquivos = std::vector<std::vector<LinhaBalancete>>;   // one per period list, in order

const QString kConta = QStringLiteral("1110000000000");

// Debit columns 1..6 then credit columns 1..6 of a stored row, as text.
using Colunas = std::array<QString, 12>;

std::map<std::pair<QString, QString>, Colunas> linhasGravadas(volda::test::FixtureDatabase& db, const char* tipo,
                                                              int dono)
{
    std::map<std::pair<QString, QString>, Colunas> r;
    db::Transaction tr(db.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT CODRECEITA, CODORGAO, MOVDEBPRIBIM, MOVDEBSEGBIM, MOVDEBTERBIM,"
                                        " MOVDEBQUABIM, MOVDEBQUIBIM, MOVDEBSEXBIM, MOVCREPRIBIM, MOVCRESEGBIM,"
                                        " MOVCRETERBIM, MOVCREQUABIM, MOVCREQUIBIM, MOVCRESEXBIM FROM VOLDA_BVMOVANT"
                                        " WHERE TIPO = :T AND CODENTGRP = :C"));
    st.bind("T", QString::fromLatin1(tipo));
    st.bind("C", dono);
    st.open();
    while (st.next()) {
        Colunas c;
        for (int i = 0; i < 12; ++i)
            c[i] = st.decimal(2 + i).toString();
        r[{st.text(0).trimmed(), st.text(1).trimmed()}] = c;
    }
    return r;
}

class ConstrutorBVMOVANTTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_db = std::make_unique<volda::test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { s_db->exec("delete from VOLDA_BVMOVANT"); }

    // Writes the files of `arquivos` (the previous year's) and returns the
    // list texts.
    ConstrutorBVMOVANT::Caminhos grava(const Arquivos& arquivos, int ano)
    {
        ConstrutorBVMOVANT::Caminhos c;
        for (std::size_t i = 0; i < arquivos.size(); ++i) {
            c[i] = dir.filePath(QStringLiteral("BAL_VER_%1.TXT").arg(i + 1));
            gravaBalancete(c[i], arquivos[i], kCnpj, ano);
        }
        return c;
    }

    static inline std::unique_ptr<volda::test::FixtureDatabase> s_db;
    QTemporaryDir dir;
};

// Files of a mode where account kConta (unit 0101) has the year-to-date
// debit `d[i]` and credit `c[i]` in file i.
Arquivos umaConta(const std::vector<const char*>& d, const std::vector<const char*>& c)
{
    Arquivos a;
    for (std::size_t i = 0; i < d.size(); ++i)
        a.push_back({{kConta, "0101", d[i], c[i]}});
    return a;
}

TEST_F(ConstrutorBVMOVANTTest, BimesterMovementIsTheYearToDateLessTheEarlierBimesters)
{
    struct Caso {
        const char* nome;
        const char* exercicio;
        Arquivos arquivos;
        Colunas esperado;
    };
    std::vector<Caso> casos;
    casos.push_back({"bimestral, uma linha por conta", "2019",
                     umaConta({"100.00", "250.00", "250.00", "400.00", "400.00", "900.00"},
                              {"10.00", "10.00", "30.00", "30.00", "30.00", "31.00"}),
                     {"100.00", "150.00", "0.00", "150.00", "0.00", "500.00",
                      "10.00", "0.00", "20.00", "0.00", "0.00", "1.00"}});
    casos.push_back({"mensal, dois meses por bimestre", "2024",
                     umaConta({"100.00", "250.00", "300.00", "420.00", "420.00", "420.00", "420.00", "420.00",
                               "420.00", "420.00", "420.00", "500.00"},
                              {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                               "5.00", "7.00"}),
                     {"250.00", "170.00", "0.00", "0.00", "0.00", "80.00",
                      "0.00", "0.00", "0.00", "0.00", "0.00", "7.00"}});
    {
        Arquivos a = umaConta({"100.00", "200.00", "250.00", "250.00", "250.00", "250.00"},
                              {"0", "0", "0", "0", "0", "0"});
        a[1].push_back({kConta, "0101", "50.00", "0"});   // two lines of one account in one file
        casos.push_back({"duas linhas da conta no 2o bimestre", "2019", a,
                         {"100.00", "150.00", "0.00", "0.00", "0.00", "0.00",
                          "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}});
    }
    {
        Arquivos a = umaConta({"80.00", "80.00", "80.00", "80.00", "80.00", "80.00"},
                              {"0", "0", "0", "0", "0", "0"});
        a[0][0].conta = a[1][0].conta = QStringLiteral("2000000000000");   // ours first met in the 3rd
        casos.push_back({"conta que aparece no 3o bimestre", "2019", a,
                         {"0.00", "0.00", "80.00", "0.00", "0.00", "0.00",
                          "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}});
    }
    casos.push_back({"valor acumulado negativo", "2019",
                     umaConta({"-5.25", "-5.25", "-5.25", "-5.25", "-5.25", "-5.25"},
                              {"0", "0", "0", "0", "0", "0"}),
                     {"-5.25", "0.00", "0.00", "0.00", "0.00", "0.00",
                      "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}});

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        s_db->exec("delete from VOLDA_BVMOVANT");
        ContextoTeste t(*s_db, QString::fromLatin1(c.exercicio));
        ConstrutorBVMOVANT construtor(t.ctx);
        const auto caminhos = grava(c.arquivos, c.exercicio == QLatin1String("2019") ? 2018 : 2023);
        const siapc::StepResult r = construtor.CriaArquivoBVMOVANT(caminhos);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const auto linhas = linhasGravadas(*s_db, "E", 1);
        const auto it = linhas.find({kConta.rightJustified(20, u'0'), QStringLiteral("0101")});
        ASSERT_NE(it, linhas.end());
        EXPECT_EQ(it->second, c.esperado);
    }
}

TEST_F(ConstrutorBVMOVANTTest, ModeFollowsTheExerciseYear)
{
    struct Caso {
        const char* exercicio;
        PerIncorpBalVer periodo;
        int anoAnterior;
    };
    for (const Caso& c : {Caso{"2019", PerIncorpBalVer::Bimestral, 2018}, Caso{"2020", PerIncorpBalVer::Mensal, 2019}}) {
        ContextoTeste t(*s_db, QString::fromLatin1(c.exercicio));
        ConstrutorBVMOVANT construtor(t.ctx);
        EXPECT_EQ(construtor.periodo(), c.periodo) << c.exercicio;
        EXPECT_EQ(construtor.anoAnterior(), c.anoAnterior);
        EXPECT_TRUE(textosPeriodo(c.periodo, 0).legenda.endsWith(u' '));
    }
    EXPECT_EQ(textosPeriodo(PerIncorpBalVer::Bimestral, 5).legenda,
              QStringLiteral("  Caminho do Arquivo 4.3.9. Arquivo BVER_ENC.TXT - 6º Bimestre de "));
    EXPECT_EQ(textosPeriodo(PerIncorpBalVer::Mensal, 1).legenda,
              QStringLiteral("  Caminho do Arquivo 4.3.8. Arquivo BAL_VER.TXT - Mês Fevereiro de "));
    EXPECT_EQ(textosPeriodo(PerIncorpBalVer::Mensal, 2).legenda,
              QStringLiteral("  Caminho do Arquivo 4.3.8. Arquivo BAL_VER.TXT - Mês de Março de "));
}

TEST_F(ConstrutorBVMOVANTTest, AFailedBuildKeepsTheOwnersRowsAndStoresNothing)
{
    const Arquivos bons = umaConta({"1.00", "2.00", "3.00", "4.00", "5.00", "6.00"}, {"0", "0", "0", "0", "0", "0"});
    struct Caso {
        const char* nome;
        int arquivo;                 // the file spoilt (0-based)
        std::function<void(const QString&)> estraga;
        const char* mensagem;        // the failure message starts so
    };
    const std::vector<Caso> casos = {
        {"cabecalho de outro CNPJ", 2,
         [](const QString& p) { gravaBalancete(p, {{kConta, "0101", "3.00", "0"}}, QStringLiteral("99999999000199"), 2018); },
         "Verifique o arquivo : "},
        {"cabecalho do ano corrente", 4,
         [](const QString& p) { gravaBalancete(p, {{kConta, "0101", "5.00", "0"}}, kCnpj, 2019); },
         "Verifique o arquivo : "},
        {"valor que nao e numero", 3,
         [](const QString& p) { gravaBalancete(p, {{kConta, "0101", "4.00", "0"}, {kConta, "0101", "ABC", "0"}}, kCnpj, 2018); },
         "Ocorreu erro na criação do arquivo BVMOVANT.txt\r"},
        {"arquivo que nao existe", 5, [](const QString& p) { QFile::remove(p); },
         "Ocorreu erro na criação do arquivo BVMOVANT.txt\r"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        s_db->exec("delete from VOLDA_BVMOVANT");
        s_db->exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, MOVDEBPRIBIM, TIPO, CODENTGRP)"
                   " values ('ANTERIOR', '0101', 7, 'E', 1)");
        ContextoTeste t(*s_db, QStringLiteral("2019"));
        ConstrutorBVMOVANT construtor(t.ctx);
        const auto caminhos = grava(bons, 2018);
        c.estraga(caminhos[c.arquivo]);
        const siapc::StepResult r = construtor.CriaArquivoBVMOVANT(caminhos);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.mensagem))) << r.message.toStdString();
        const auto linhas = linhasGravadas(*s_db, "E", 1);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas.begin()->first.first, QStringLiteral("ANTERIOR"));
    }
}

TEST_F(ConstrutorBVMOVANTTest, ABuildReplacesOnlyItsOwnersRows)
{
    s_db->exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('VELHA', '0101', 'E', 1)");
    s_db->exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('OUTRA', '0101', 'E', 2)");
    s_db->exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('GRUPO', '0101', 'G', 1)");
    ContextoTeste t(*s_db, QStringLiteral("2019"));
    const auto caminhos = grava(umaConta({"1.00", "2.00", "3.00", "4.00", "5.00", "6.00"},
                                         {"0", "0", "0", "0", "0", "0"}), 2018);
    for (int vez = 0; vez < 2; ++vez) {
        ConstrutorBVMOVANT construtor(t.ctx);
        ASSERT_TRUE(construtor.CriaArquivoBVMOVANT(caminhos).ok);
        const auto linhas = linhasGravadas(*s_db, "E", 1);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas.begin()->second[1], QStringLiteral("1.00"));
    }
    EXPECT_EQ(linhasGravadas(*s_db, "E", 2).size(), 1u);
    EXPECT_EQ(linhasGravadas(*s_db, "G", 1).size(), 1u);
}

TEST_F(ConstrutorBVMOVANTTest, ValidationListsEveryMissingPeriodInOrder)
{
    ContextoTeste t(*s_db, QStringLiteral("2019"));
    ConstrutorBVMOVANT construtor(t.ctx);
    auto caminhos = grava(umaConta({"1", "1", "1", "1", "1", "1"}, {"0", "0", "0", "0", "0", "0"}), 2018);
    EXPECT_TRUE(construtor.ValidaArquivosBAL_VER(caminhos).ok);

    caminhos[0].clear();
    caminhos[2] = QStringLiteral("  ");
    caminhos[3] = dir.filePath(QStringLiteral("NAO_EXISTE.TXT"));
    caminhos[6] = QStringLiteral("outro modo: nunca lido");
    const siapc::StepResult r = construtor.ValidaArquivosBAL_VER(caminhos);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Arquivo referente ao 1º bimestre de 2018, não foi informado\r"
                                        "Arquivo referente ao 3º bimestre de 2018,não foi informado\r"
                                        "Arquivo ")
                             + caminhos[3] + QStringLiteral(", referente ao 4º bimestre de 2018,não foi encontrado\r"));
}

TEST_F(ConstrutorBVMOVANTTest, APathIsAcceptedForOneListOnly)
{
    ContextoTeste t(*s_db, QStringLiteral("2024"));
    ConstrutorBVMOVANT construtor(t.ctx);
    EXPECT_TRUE(construtor.ValidaArquivosBAL_VER_II(QStringLiteral("/dados/bal_ver_jan.txt")).ok);
    EXPECT_TRUE(construtor.ValidaArquivosBAL_VER_II(QString()).ok);
    EXPECT_TRUE(construtor.ValidaArquivosBAL_VER_II(QString()).ok);
    const siapc::StepResult r = construtor.ValidaArquivosBAL_VER_II(QStringLiteral("/DADOS/BAL_VER_JAN.TXT"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Arquivo : /DADOS/BAL_VER_JAN.TXT, já informado para períodos diferentes."));
}

} // namespace
} // namespace volda::siapc_previous::bvmovant_test
