#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"

#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"

namespace volda::anexos {

namespace {

struct ParteGarantia {
    int grupo;
    const char* nome;
    const char* nome1;
    const char* conta;
};

// Internal accounts (…01, …03) come before the external ones in code order.
ConsultaRelatorio consulta(EscopoEntidade escopo, const ParteGarantia (&partes)[2])
{
    QStringList sql;
    for (const ParteGarantia& p : partes)
        sql << QStringLiteral("SELECT %1 AS GRUPO, CAST('%2' AS VARCHAR(20)) AS NOMEGRUPO,"
                              " CAST('%3' AS VARCHAR(80)) AS NOMEGRUPO1, A.BALCO, B.TITCO,"
                              " SUM(A.CREDI - A.DEBIT) AS VALOR"
                              " FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO"
                              " WHERE A.BALCO LIKE '%4%' AND B.TIPO = 'A' AND A.UG%5"
                              " GROUP BY 1, 2, 3, 4, 5")
                   .arg(p.grupo)
                   .arg(QString::fromUtf8(p.nome), QString::fromUtf8(p.nome1), QString::fromLatin1(p.conta),
                        ConjuntoEntidades(escopo));
    ConsultaRelatorio c;
    c.sql = sql.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 4");
    return c;
}

const ParteGarantia kGarantias[2] = {
    {1, "INTERNAS", "Execução de Garantias Concedidas no País", "8121101"},
    {2, "EXTERNAS", "Execução de Garantias Concedidas no Exterior", "8121102"},
};
const ParteGarantia kContragarantias[2] = {
    {1, "INTERNAS", "Execução de Contragarantias Concedidas no País", "8121103"},
    {2, "EXTERNAS", "Execução de Contragarantias Concedidas no Exterior", "8121104"},
};

SecaoAgrupada secao(const QString& titulo, const QString& rodape, const QString& nome,
                    std::shared_ptr<TabelaConsulta> dados)
{
    SecaoAgrupada s;
    s.titulo = titulo;
    s.colunas = TresColunas({QStringLiteral("CÓD. CONTA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR CONTÁBIL")},
                            {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("VALOR")});
    s.dados = std::move(dados);
    GrupoSecao g;
    g.campo = QStringLiteral("GRUPO");
    g.camposTitulo = {QStringLiteral("NOMEGRUPO"), QStringLiteral("NOMEGRUPO1")};
    g.legendas = true;
    g.rotuloRodape = rodape;
    g.nomeSoma = nome;
    s.grupos = {g};
    return s;
}

} // namespace

Decimal SomaDoGrupo(const TabelaConsulta& tabela, const QString& coluna, int grupo)
{
    Decimal soma = Decimal::fromScaled(0, 2);
    for (int i = 0; i < tabela.linhas(); ++i)
        if (tabela.valor(i, QStringLiteral("GRUPO")).toString().toInt() == grupo)
            soma = soma + tabela.valor(i, coluna).toDecimal();
    return soma.rescaled(2);
}

DadosGarantia TdmRGF_Garantia::Calcula(int escopo)
{
    const EscopoEntidade e = EscopoDoIndice(escopo);
    DadosGarantia d;
    d.rotulo = RotuloEntidade(e);
    d.garantias = std::make_shared<TabelaConsulta>(Abre(consulta(e, kGarantias)));
    d.contragarantias = std::make_shared<TabelaConsulta>(Abre(consulta(e, kContragarantias)));
    const QString valor = QStringLiteral("VALOR");
    d.garantiasInternas = SomaDoGrupo(*d.garantias, valor, 1);
    d.garantiasExternas = SomaDoGrupo(*d.garantias, valor, 2);
    d.contragarantiasInternas = SomaDoGrupo(*d.contragarantias, valor, 1);
    d.contragarantiasExternas = SomaDoGrupo(*d.contragarantias, valor, 2);
    return d;
}

bool TdmRGF_Garantia::TemValores(int escopo)
{
    const DadosGarantia d = Calcula(escopo);
    return d.garantias->temValor(QStringLiteral("VALOR")) || d.contragarantias->temValor(QStringLiteral("VALOR"));
}

report::Report TdmRGF_Garantia::Relatorio(int escopo)
{
    const DadosGarantia d = Calcula(escopo);
    report::Report r = NovoRelatorio(
        Cabecalho(QStringLiteral("ANEXO V - DEMONSTRATIVO DAS GARANTIAS E CONTRAGARANTIAS DE VALORES"), d.rotulo));
    AdicionaSecaoAgrupada(r, secao(QStringLiteral("GARANTIAS"), QStringLiteral("TOTAL DAS GARANTIAS DE VALORES"),
                                   QStringLiteral("totalGarantias"), d.garantias));
    AdicionaSecaoAgrupada(r, secao(QStringLiteral("CONTRAGARANTIAS"),
                                   QStringLiteral("TOTAL DAS CONTRAGARANTIAS DE VALORES"),
                                   QStringLiteral("totalContragarantias"), d.contragarantias));
    return r;
}

void TdmRGF_Garantia::imprimir(int escopo, report::ReportViewer& viewer)
{
    Relatorio(escopo).print(viewer);
}

} // namespace volda::anexos
