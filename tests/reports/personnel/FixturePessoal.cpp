#include "reports/personnel/FixturePessoal.h"

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::test {

using reports::pessoal::ConsultaRgf1;
using reports::pessoal::EstadoAnexoRgf1;

void SemeiaPessoal(FixtureDatabase& db)
{
    QStringList sql = {
        "INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, CGC, EST) VALUES (1, '2024', 'MUNICÍPIO DE TESTE', "
        "'11.111.111/0001-11', 'RS')",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA MUNICIPAL', 1)",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA MUNICIPAL', 2)",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'FUNDO DE PREVIDÊNCIA', 8)",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1234, 'SECRETARIA DE SAÚDE', 1)",
        // Allocations: (ficha, entity, extra, source, complement).
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (1, 1, 'N', '1.500.0000')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (2, 2, 'N', '1.500.0000')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN, COMPFR_STN) VALUES (3, 3, 'N', '1.500.0000', '1111')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN, COMPFR_STN) VALUES (4, 3, 'N', '1.500.0000', '1121')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (5, 1, 'N', '1.604.0000')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (6, 1234, 'N', '1.500.0000')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN, COMPFR_STN) VALUES (8, 3, 'N', '1.800.0000', '1111')",
        // Journal lines of personnel expense outside the budget (8.6.3.3.1).
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('863310000000000000000', 'PESSOAL NÃO ORÇAMENTÁRIO', 'A')",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES "
        "(1, '2024-03-15', 10, '863310000000000000000', 0, 700)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES "
        "(2, '2024-03-15', 10, '863310000000000000000', 0, 300)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES "
        "(1, '2024-03-20', 40, '863310000000000000000', 0, 50)",
    };
    struct Emp {
        int pk;
        int ficha;
        const char* catec;
        const char* catecStn;
        const char* apuracao;
    };
    const Emp empenhos[] = {
        {PagaExecutivo, 1, "3.1.90.11.01", nullptr, nullptr},
        {Patronal, 1, "3.1.90.13.01", nullptr, nullptr},
        {AposentadoriaExecutivo, 1, "3.1.90.01.01", nullptr, nullptr},
        {AposentadoriaFundoExec, 3, "3.1.90.01.01", nullptr, nullptr},
        {AposentadoriaFundoLeg, 4, "3.1.90.01.01", nullptr, nullptr},
        {AposentadoriaCamara, 2, "3.1.90.01.01", nullptr, nullptr},
        {IndenizacaoStn, 1, "3.3.90.39.01", "3.1.90.94.01", nullptr},
        {DeaAnterior, 1, "3.1.90.92.11", nullptr, "2023-08-10"},
        {DeaNoPeriodo, 1, "3.1.90.92.11", nullptr, "2024-02-01"},
        {AgenteSaude, 5, "3.1.90.11.01", nullptr, nullptr},
        {PagaUnidade, 6, "3.1.90.11.01", nullptr, nullptr},
        {BeneficioB1, 1, "3.1.90.05.01", nullptr, nullptr},
        {PagaCamara, 2, "3.1.90.11.01", nullptr, nullptr},
        {AposentadoriaUnidade, 6, "3.1.90.01.01", nullptr, nullptr},
        {AposentadoriaVinculada, 8, "3.1.90.01.01", nullptr, nullptr},
    };
    auto texto = [](const char* t) { return t ? QStringLiteral("'%1'").arg(QString::fromLatin1(t)) : QStringLiteral("NULL"); };
    for (const Emp& e : empenhos) {
        sql << QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, CATEC_STN, DT_APURACAO) "
                              "VALUES (%1, %1, %2, '2024-03-01', %1, '%3', %4, %5)")
                   .arg(e.pk)
                   .arg(e.ficha)
                   .arg(QString::fromLatin1(e.catec), texto(e.catecStn), texto(e.apuracao));
        sql << QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (%1, 1, '2024-03-10', %1)")
                   .arg(e.pk);
    }
    // Pay committed for 5000, 1000 of it liquidated in May: 4000 unpaid.
    sql << "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (90001, 90001, 1, '2024-04-10', 5000, "
           "'3.1.90.11.01')"
        << "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (90001, 1, '2024-05-20', 1000)"
        // A commitment of 2023 liquidated in July 2024.
        << "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (90002, 90002, 1, '2023-12-10', 700, "
           "'3.1.90.11.01')"
        << "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (90002, 1, '2024-07-05', 700)";
    for (const QString& s : sql)
        db.exec(s);
}

std::map<QString, std::optional<Decimal>> PessoalTest::executa(const ConsultaRgf1& consulta)
{
    std::map<QString, std::optional<Decimal>> out;
    db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, consulta.sql);
    consulta.vincula(st);
    st.open();
    while (st.next()) {
        const QString mes = st.text(QStringLiteral("MES")).trimmed();
        const db::Value v = st.value(QStringLiteral("VALORMES"));
        out[mes] = v.isNull() ? std::nullopt : std::optional<Decimal>(st.decimal(QStringLiteral("VALORMES")));
    }
    return out;
}

EstadoAnexoRgf1 PessoalTest::estado(int ano, const QString& escopo, const QString& unidade, const QString& tipoUg,
                                    const QString& mes)
{
    EstadoAnexoRgf1 e;
    e.anoExercicio = ano;
    e.uf = QStringLiteral("RS");
    e.mes = mes;
    const int m = mes.toInt();
    e.mesesAnoAnterior = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
    e.tipoEntidade = escopo;
    e.entidade = escopo == QStringLiteral("UG") ? unidade : escopo;
    e.tipoUg = tipoUg;
    if (escopo == QStringLiteral("E"))
        e.filtroEmpresa = reports::pessoal::kFiltroEmpresaExecutivo;
    else if (escopo == QStringLiteral("L"))
        e.filtroEmpresa = reports::pessoal::kFiltroEmpresaLegislativo;
    else if (escopo == QStringLiteral("UG"))
        e.filtroEmpresa = reports::pessoal::kFiltroEmpresaUnidade;
    e.filtroEmpresaBkp = e.filtroEmpresa;
    e.anoRestos = m == 12 ? 2024 : 2023;
    e.filtroExtra = m == 12 ? QStringLiteral("N") : QStringLiteral("S");
    return e;
}

void SemeiaMunicipioRgf1(FixtureDatabase& db, int ano, bool comReceita)
{
    db.exec(QStringLiteral("INSERT INTO CADCLI (EMPRESA, MEXER, EST, CLNT1, ENDERE, CGC) VALUES "
                           "(1, '%1', 'RS', 'MUNICIPIO DE TESTE', 'RUA A, 1', '00.000.000/0001-00')")
                .arg(ano));
    const char* entidades[][3] = {{"1", "PREFEITURA", "1"}, {"2", "CAMARA MUNICIPAL", "2"},
                                  {"3", "RPPS", "8"}, {"120", "FUNDO DE SAUDE", "1"}};
    for (const auto& e : entidades)
        db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (%1, '%2', %3)").arg(e[0], e[1], e[2]));
    db.exec(QStringLiteral("INSERT INTO PARAMSTN (DIG_EX_ANT, IMPORTADO, SEMESTRAL, PIB) VALUES ('N', 'N', 'N', 'N')"));
    if (!comReceita)
        return;
    db.exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) "
                           "VALUES (1, 1, '1112.50.0.1.00.00.00.00', 'N', 100000)"));
    db.exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, COMPFR_STN) "
                           "VALUES (2, 1, '1711.51.1.1.00.00.00.00', 'N', 1000, '3110')"));
    for (const char* c : {"1112.50.0.1.00.00.00.00", "1711.51.1.1.00.00.00.00"})
        db.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('%1', 'CONTA', 'A')").arg(QString::fromLatin1(c)));
    const char* lancamentos[][3] = {{"1", "01-10", "50000.00"}, {"1", "06-10", "30000.00"},
                                    {"1", "12-10", "20000.00"}, {"2", "03-15", "1000.00"}};
    for (const auto& l : lancamentos)
        db.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC) VALUES (%1, '%2-%3', '%2-%3', %4)")
                    .arg(QString::fromLatin1(l[0]))
                    .arg(ano)
                    .arg(QString::fromLatin1(l[1]), QString::fromLatin1(l[2])));
}

// Personnel commitments of the executive (allocation 1), liquidated as
// below; `ano` 2024 or 2023. The hand-worked figures are in the tests.
void SemeiaPessoalRgf1(FixtureDatabase& db, int ano)
{
    db.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (1, 1, 'N', '1.500.0000')"));
    struct Emp {
        int pk;
        const char* catec;
        const char* data;
        const char* valor;
        const char* liquidacao;
        const char* liquidado;
    };
    const std::vector<Emp> atual = {
        {1, "3.1.90.11.01", "2024-01-05", "1000", "2024-01-20", "1000"},
        {2, "3.1.90.11.01", "2024-03-01", "500", "2024-03-10", "500"},
        {3, "3.1.90.11.01", "2024-04-01", "800", "2024-05-10", "250"},
        {4, "3.1.90.11.01", "2024-06-01", "9999", "2024-06-10", "9999"},
        {5, "3.1.90.13.01", "2024-03-01", "100", "2024-03-15", "100"},
        {6, "3.1.90.94.01", "2024-02-01", "40", "2024-02-10", "40"},
        {7, "3.1.90.11.01", "2024-08-01", "1000.05", "2024-08-10", "1000.05"},  // nursing floor, source 1.605
    };
    const std::vector<Emp> anterior = {
        {1, "3.1.90.11.01", "2023-05-01", "777", "2023-05-10", "777"},
        {2, "3.1.90.11.01", "2023-06-01", "300", "2023-06-10", "300"},
        {3, "3.1.90.11.01", "2023-12-01", "200", "2023-12-10", "200"},
        {4, "3.1.90.01.01", "2023-07-01", "50", "2023-07-10", "50"},
    };
    db.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (2, 1, 'N', '1.605.0000')"));
    for (const Emp& e : ano == 2024 ? atual : anterior) {
        db.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (%1, %1, %5, '%2', %3, '%4')")
                    .arg(e.pk)
                    .arg(QString::fromLatin1(e.data), QString::fromLatin1(e.valor), QString::fromLatin1(e.catec))
                    .arg(e.pk == 7 ? 2 : 1));
        db.exec(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (%1, 1, '%2', %3)")
                    .arg(e.pk)
                    .arg(QString::fromLatin1(e.liquidacao), QString::fromLatin1(e.liquidado)));
    }
}

} // namespace volda::test
