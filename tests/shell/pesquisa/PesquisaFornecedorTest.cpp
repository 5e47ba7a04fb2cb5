/*
 * Checks the supplier search by name and document, and the check of a typed CNPJ or CPF number.
 * The search tests share one database that is filled once for the suite and only read afterwards,
 * so no test has to restore it. The document tests need no database: they compare the formatted
 * number or the error message with a table of cases.
 */
#include <gtest/gtest.h>

#include "shell/pesquisa/PesquisaFornecedor.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::shell;

namespace {

class PesquisaFornecedorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        s_db->exec("insert into DESFOR (CODIF, NOME, INSMF) values (1, 'JOSE DA SILVA', '529.982.247-25')");
        s_db->exec("insert into DESFOR (CODIF, NOME, INSMF) values (2, 'MARIA JOSE SOUZA', '11.222.333/0001-81')");
        // The doubled apostrophe is SQL quoting; the stored name is O'BRIEN LTDA.
        s_db->exec("insert into DESFOR (CODIF, NOME, INSMF) values (3, 'O''BRIEN LTDA', null)");
    }
    static void TearDownTestSuite() { s_db.reset(); }

    static QList<int> codigos(const QString& nome, const QString& documento)
    {
        QList<int> r;
        for (const FornecedorPesquisa& f : PesquisaFornecedores(s_db->connection(), nome, documento))
            r << f.CODIF;
        // Sorted here so that the checks depend on which suppliers are found and not on the order
        // of the result.
        std::sort(r.begin(), r.end());
        return r;
    }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

} // namespace

TEST_F(PesquisaFornecedorTest, NameAndDocumentConditions)
{
    EXPECT_EQ(codigos("", ""), QList<int>({1, 2, 3}));
    EXPECT_EQ(codigos("jose", ""), QList<int>({1}));          // at the start, any case
    EXPECT_EQ(codigos(";JOSE", ""), QList<int>({1, 2}));      // anywhere
    EXPECT_EQ(codigos("MARIA;SOUZA", ""), QList<int>({2}));
    EXPECT_EQ(codigos("O'BRIEN", ""), QList<int>({3}));       // an apostrophe is just a letter
    EXPECT_EQ(codigos("", "11.222.333/0001-81"), QList<int>({2}));
    // Both conditions must hold: JOSE finds supplier 1, the document belongs to supplier 2, so
    // nothing is left.
    EXPECT_EQ(codigos("JOSE", "11.222.333/0001-81"), QList<int>());
}

TEST(VerificaCnpjCpf, FormatsValidNumbersAndRefusesOthers)
{
    struct Caso {
        const char* texto;
        bool valido;
        const char* resultado;
    } casos[] = {
        {"", true, ""},
        {"52998224725", true, "529.982.247-25"},
        {"529.982.247-25", true, "529.982.247-25"},
        {"52998224724", false, "CPF Inválido !!!"},
        {"123", false, "CPF Inválido !!!"},
        {"11222333000181", true, "11.222.333/0001-81"},
        {"11222333000182", false, "CNPJ Inválido !!!"},
    };
    for (const Caso& c : casos) {
        const DocumentoVerificado d = VerificaCnpjCpf(QString::fromUtf8(c.texto));
        EXPECT_EQ(d.valido, c.valido) << c.texto;
        // One expected column serves both outcomes: the formatted number when valid, the message
        // otherwise. A text of neither length, such as 123, gets the CPF message.
        EXPECT_EQ(c.valido ? d.texto : d.mensagem, QString::fromUtf8(c.resultado)) << c.texto;
    }
}
