#include "reports/personnel/estados/LayoutsRsSp.h"

#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

using Padroes = std::vector<const char*>;

// One scope's condition of a row: the categories (plus those of the
// current exercise), a condition that must hold beside them, and 3.1
// categories counted without the retirement and pension elements.
struct Variante {
    Padroes padroes;
    const char* junto = nullptr;
    Padroes atual;
    Padroes semAposentadorias;
};

struct CondicaoSp {
    int codigo;
    Variante geral;
    Variante legislativo;
};

const char* const kAgentes313 = "(COALESCE(B.FRG, C.FONGRUPO) = '05') AND (B.VINGRUPO LIKE '313%')";
const char* const kPisos370 = "(COALESCE(B.FRG, C.FONGRUPO) = '05') AND (B.VINGRUPO LIKE '370%')";

const std::vector<CondicaoSp>& condicoes2024()
{
    static const std::vector<CondicaoSp> t = {
        {1, {{"3.1.M7.11%"}, "B.CATEC NOT LIKE '_._.__.__.75%'"}, {{"3.1.90.11%"}, "B.CATEC NOT LIKE '_._.__.__.75%'"}},
        {2, {{"3.1.M7.04%", "3.3.71.04%"}}, {{"3.1.90.04%"}}},
        {3, {{"3.3.M7.34%", "3.3.90.92.34"}}, {{"3.3.90.34%", "3.3.90.92.34"}}},
        {4, {{"3.1.71.11.75", "3.1.{72,73,74,90}.11.75%"}}, {{"3.1.90.11.75"}}},
        {5, {{"3.1.{71,72,73,74,90,91,95,96}.{07,13}%", "3.3.71.13%"}}, {{"3.1.{90,91}.{07,13}%"}}},
        {8, {{"3.1.M7.{16,67,96}%", "3.1.{71,73,74}.70%"}}, {{"3.1.90.{16,67,96}%"}}},
        {9, {{"3.1.{71,72,73,74,90,91,95,96}.92%"}}, {{"3.1.{90,91}.92%"}}},
        {10, {{"3.1.M7.91%"}, nullptr, {"3.3.90.91.34%"}}, {{"3.1.90.91%"}, nullptr, {"3.3.90.91.34%"}}},
        {11, {{"3.1.M7.94%"}}, {{"3.1.90.94%"}}},
        {15,
         {{"3.1.M7.91%", "3.1.{71,72,73,74,90,91,95,96}.92%", "3.3.90.92.34%"}, nullptr, {"3.3.90.91.34%"}},
         {{"3.1.90.91%", "3.1.{90,91}.92%"}, nullptr, {"3.3.90.91.34%", "3.3.90.92.34%"}}},
        {28, {{"3.1.M7.94.98%", "3.1.M7.13.11%"}}, {{"3.1.90.94.98%", "3.1.90.13.11%"}}},
        {29,
         {{"3.3.{71,72,73,74,90,92,95,96}.34%", "3.3.71.13%", "3.3.71.04%", "3.1.91.07%", "3.1.91.13%"}, kAgentes313, {},
          {"3.1.M7%"}},
         {{"-1"}}},
        {30, {{"3.3.90.86%"}, "B.VINGRUPO NOT IN ('604','606')", {"3.1.90.86%"}},
         {{"3.3.90.86%"}, "B.VINGRUPO IN ('604','606')", {"3.1.90.86%"}}},
        {31,
         {{"3.3.{71,72,73,74,90,92,95,96}.34%", "3.3.71.13%", "3.3.71.04%", "3.1.91.07%", "3.1.91.13%"}, kPisos370, {},
          {"3.1.M7%"}},
         {{"-1"}}},
    };
    return t;
}

Padroes comAtual(const Variante& v, bool filtroAnoAtual)
{
    Padroes p = v.padroes;
    if (filtroAnoAtual)
        p.insert(p.end(), v.atual.begin(), v.atual.end());
    return p;
}

// The row's condition as " AND (...) ".
QString condicao(const Variante& v, bool filtroAnoAtual, const QString& coluna)
{
    QString termos = likes(coluna, expandePadroes(comAtual(v, filtroAnoAtual)));
    if (!v.semAposentadorias.empty())
        termos = QStringLiteral("((") + likes(coluna, expandePadroes(v.semAposentadorias)) + QStringLiteral(") AND ")
            + coluna + QStringLiteral(" NOT LIKE '_._.__.01%' AND ") + coluna
            + QStringLiteral(" NOT LIKE '_._.__.03%') OR ") + termos;
    const QString c = v.junto ? QString::fromLatin1(v.junto) + QStringLiteral(" AND (") + termos + u')' : termos;
    return QStringLiteral(" AND (") + c + QStringLiteral(") ");
}

const CondicaoSp* condicaoDe(int codigo)
{
    for (const CondicaoSp& c : condicoes2024())
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

bool legislativaLiquidacao(const EstadoAnexoRgf1& e)
{
    return e.tipoEntidade == QStringLiteral("L") || e.tipoUg.trimmed() == QStringLiteral("2");
}

bool legislativaContas(const EstadoAnexoRgf1& e)
{
    return e.tipoEntidade.trimmed() == QStringLiteral("L") || e.tipoEntidadeBanco == 2;
}

QString paraD(const QString& fe)
{
    return troca(fe, {{"C.EMPRESA", "D.EMPRESA"}});
}

// Net credit of journal lines month by month; `onde` the conditions.
QString creditoLiquido(const QString& onde, const QString& agrupamento = QStringLiteral(" GROUP BY 1 "))
{
    return QStringLiteral("SELECT right('00'||EXTRACT(MONTH FROM CONDIA_TCE.DATAE),2) MES, "
                          "CAST(SUM(CONDIA_TCE.CREDI-CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) AS VALORMES FROM CONDIA_TCE "
                          "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                          "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG WHERE ")
        + onde + agrupamento;
}

QString mesLancamento(const QString& c)
{
    return QStringLiteral(" AND EXTRACT(MONTH FROM CONDIA_TCE.DATAE) ") + c + QStringLiteral(" :MES ");
}

const QString kInativos = QStringLiteral(" ((CONDIA_TCE.BALCO LIKE '6221303%') OR (CONDIA_TCE.BALCO LIKE '6221304%'))");
const QString kLancamento = QStringLiteral("CONDIA_TCE.CDCATEC");

// Form B: personnel expense not executed through the budget.
QString naoExecutada(const QString& fe, const QString& c)
{
    return creditoLiquido(QStringLiteral("CONDIA_TCE.BALCO LIKE '86331%'") + mesLancamento(c) + paraD(fe));
}

// Form C: retirements and pensions from the control accounts.
QString inativos(const EstadoAnexoRgf1& e, const QString& fe, const QString& c)
{
    if (!legislativaContas(e))
        return creditoLiquido(kInativos + QStringLiteral(" AND (")
                              + likes(kLancamento, expandePadroes({"3.1.M7.{01,03}%", "3.3.71.05%"}))
                              + QStringLiteral(") AND CONDIA_TCE.VINGRUPO NOT IN ('604','606') ") + mesLancamento(c)
                              + troca(fe, {{"C.EMPRESA", "D.EMPRESA"}}));
    const QStringList cats = expandePadroes({"3.1.90.{01,03}%"});
    const QString restos = QStringLiteral(" AND (") + likes(QStringLiteral("COALESCE(B.CATEC_STN, B.CATEC)"), cats)
        + QStringLiteral(") ");
    return QStringLiteral("WITH RECURSIVE INATIVOS AS (")
        + creditoLiquido(kInativos + QStringLiteral(" AND (") + likes(kLancamento, cats)
                             + QStringLiteral(") AND D.TIPO = 2 ") + mesLancamento(c) + paraD(fe),
                         QStringLiteral(" GROUP BY 1, EXTRACT(MONTH FROM CONDIA_TCE.DATAE), CONDIA_TCE.BALCO, "
                                        "CONDIA_TCE.CDCATEC "))
        + QStringLiteral("UNION ALL ") + linhaRestos(restos, QStringLiteral(":EXTRA"), false, fe)
        + QStringLiteral(") SELECT MES, SUM(VALORMES) AS VALORMES FROM INATIVOS GROUP BY MES ");
}

// Form D: retirements and pensions paid from linked resources.
QString vinculados(const EstadoAnexoRgf1& e, bool filtroAnoAtual, const QString& c)
{
    const bool leg = e.tipoEntidade.trimmed() == QStringLiteral("L");
    Padroes cats = leg ? Padroes{"3.1.90.{01,03}%", "3.3.90.86%"}
                       : Padroes{"3.1.M7.{01,03}%", "3.3.71.05%", "3.3.90.86%"};
    if (filtroAnoAtual)
        cats.push_back("3.1.90.86%");
    const QString categorias = QStringLiteral(" AND (") + likes(kLancamento, expandePadroes(cats)) + QStringLiteral(") ");
    const QString ie = QStringLiteral(" AND COALESCE(CONDIA_TCE.IE,0) <= 33");
    const QString c2b = leg ? kInativos + categorias + QStringLiteral(" AND CONDIA_TCE.VINGRUPO IN ('604','606') ") + ie
                            : kInativos + QStringLiteral(" AND D.TIPO = 8 ") + categorias + ie;
    const QString c2d = leg ? c2b
                            : kInativos + QStringLiteral(" AND D.TIPO = 8 ") + categorias
            + QStringLiteral(" AND CONDIA_TCE.VINGRUPO NOT IN ('604','606') ") + ie;
    const QString c2c = leg ? QStringLiteral(" (C.BALCO LIKE '-1') AND D.TIPO =2")
                            : QStringLiteral(" ((C.BALCO LIKE '3513201%') OR (C.BALCO LIKE '351320201%') OR "
                                             "(C.BALCO LIKE '351320299%')) AND D.TIPO <> 2");
    return QStringLiteral("WITH RECURSIVE C2A AS (SELECT right('00'||EXTRACT(MONTH FROM CONDIA_TCE.DATAE),2) MES "
                          "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                          "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG GROUP BY 1), C2B AS (")
        + creditoLiquido(c2b) + QStringLiteral("), C2C AS (SELECT right('00'||EXTRACT(MONTH FROM C.DATAE),2) MES, "
                                              "CAST(SUM(C.CREDI-C.DEBIT) AS NUMERIC(14,2)) AS VALORMES FROM CONDIA_TCE C "
                                              "INNER JOIN CONPLA_TCE CC ON CC.BALCO = C.BALCO "
                                              "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.UG WHERE")
        + c2c + QStringLiteral(" AND COALESCE(C.IE,0) <= 33 GROUP BY 1), C2D AS (") + creditoLiquido(c2d)
        + QStringLiteral(") SELECT C2A.MES, CASE WHEN COALESCE(C2D.VALORMES,0) <> 0 "
                         "THEN COALESCE(C2D.VALORMES,0) + COALESCE(C2C.VALORMES,0) "
                         "ELSE COALESCE(C2B.VALORMES,0) + COALESCE(C2C.VALORMES,0) END AS VALORMES FROM C2A "
                         "LEFT JOIN C2B ON C2B.MES = C2A.MES LEFT JOIN C2C ON C2C.MES = C2A.MES "
                         "LEFT JOIN C2D ON C2D.MES = C2A.MES WHERE CAST(C2A.MES AS INTEGER) ")
        + c + QStringLiteral(" :MES");
}

// Form E: unprocessed unpaid commitments liquidated, from the control
// accounts.
QString restosLiquidados(const EstadoAnexoRgf1& e, bool filtroAnoAtual, const QString& fe, const QString& c)
{
    const bool leg = legislativaContas(e);
    Padroes p = leg ? Padroes{"3.1.90.{01,03,04,11,16,67,91,94,96}%", "3.1.{90,91}.{07,13,92}%", "3.3.90.92.34%",
                              "3.3.90.34%"}
                    : Padroes{"3.1.M7.{04,07,11,13,16,67,91,92,94,96}%", "3.3.M7.34%", "3.1.{71,73,74}.70%",
                              "3.3.71.04%", "3.3.71.13%", "3.3.90.92.34%"};
    Padroes q = leg ? Padroes{"3.1.90.{01,03}%", "3.3.90.86%"} : Padroes{"3.1.M7.{01,03}%", "3.3.71.05%", "3.3.90.86%"};
    if (filtroAnoAtual) {
        p.push_back("3.3.90.91.34%");
        q.push_back("3.1.90.86%");
    }
    const QString grupos = leg ? QStringLiteral(" AND CONDIA_TCE.VINGRUPO IN ('604','606') ")
                               : QStringLiteral(" AND CONDIA_TCE.VINGRUPO NOT IN ('604','606') ");
    return creditoLiquido(QStringLiteral(" ((CONDIA_TCE.BALCO LIKE '63130%') OR (CONDIA_TCE.BALCO LIKE '63180%')) AND ((")
                          + likes(kLancamento, expandePadroes(p)) + QStringLiteral(") OR ((")
                          + likes(kLancamento, expandePadroes(q)) + QStringLiteral(")") + grupos
                          + QStringLiteral(")) ") + mesLancamento(c) + paraD(fe));
}

} // namespace

void linhasSp2024(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    const bool comAgentes = e.tipoEntidade != QStringLiteral("L") && e.tipoUg.trimmed() != QStringLiteral("2");
    rcl::Layout despesa = {
        {1, 1, 1, 0, "1", "SQL", 0, "Venctos.e Vantagens Fixas - Pessoal ativo"},
        {2, 1, 2, 0, "1", "SQL", 0, "Contratação Temporária"},
        {3, 1, 3, 0, "1", "SQL", 0, "Terceirização de Mão-de-Obra (art.18, pár.1º da L.R.F.)"},
        {4, 1, 4, 0, "1", "SQL", 0, "Remuneração de Agentes Políticos"},
        {5, 1, 5, 0, "1", "SQL", 0, "Encargos Sociais"},
        {6, 1, 6, 0, "1", "SQL", 0, "Inativos, Pensionistas e Outros Benefícios Previdênciários"},
        {27, 1, 7, 0, "1", "SQL", 0, "Despesa com Pessoal não Executada Orçamentariamente"},
        {8, 1, 8, 0, "1", "SQL", 0, "Outras Despesas e Obrigações (variáveis)"},
        {9, 1, 9, 0, "1", "SQL", 0, "Despesas de Exerc.Anteriores"},
        {10, 1, 10, 0, "1", "SQL", 0, "Sentenças Judiciais"},
        {11, 1, 11, 0, "1", "SQL", 0, "Indenizações e Restituições Trabalhistas"},
        {30, 1, 12, 0, "1", "SQL", 0, "Compensações a Regimes de Previdência"},
        {32, 1, 13, 0, "1", "SQL", 0, "Restos a Pagar não Processados Liquidados"},
        {12, 1, 14, 0, "2", "SOMA", 0, "  SUBTOTAL ( I )"},
        {28, 2, 3, 0, "1", "SQL", 0, "Indenizações por Demissão e Incentivos à Demissão Voluntária"},
        {15, 2, 3, 0, "1", "SQL", 0, "Decorrentes Decisão Judicial e Exercício Anteriores"},
        {16, 2, 4, 0, "1", "SQL", 0, "Despesa com Inativos e pensionistas custeadas com recursos vinculados"},
    };
    if (comAgentes) {
        despesa.push_back({29, 2, 5, 0, "1", "SQL", 0,
                           "Vencimento dos agentes comunitários de saúde e dos agentes de combate às endemias (EC "
                           "120/2022)"});
        despesa.push_back({31, 2, 5, 1, "1", "SQL", 0,
                           "Despesa relacionada à transf. da União, para o cumprimento dos pisos salariais "
                           "profissionais nacionais (EC 127/2022)"});
    }
    const rcl::Layout fim = {
        {33, 2, 5, 2, "1", "SQL", 0, "Restos a Pagar não Processados Liquidados"},
        {17, 2, 6, 0, "3", "SOMA", 0, "  SUBTOTAL ( II )"},
        {18, 3, 0, 0, "4", "SOMA", 0, "  TOTAL LÍQUIDO (III) = ( I - II )"},
        {0, 0, 0, 0, "1", "MES", 0, "MESES"},
    };
    despesa.insert(despesa.end(), fim.begin(), fim.end());
    const rcl::Layout rclSp = {
        {19, 1, 0, 0, "1", "SOMA", 0, "RECEITA CORRENTE LÍQUIDA - RCL (IV)"},
        {20, 2, 0, 0, "1", "SOMA", 0,
         "(-) Transferências obrigatórias da União relativas às emendas individuais (art. 166-A, § 1º, da CF) (V) "},
        {21, 3, 0, 0, "1", "SOMA", 0,
         "(-) Transferências obrigatórias da União relativas às emendas de bancada (art. 166, § 16 da CF) (VI)"},
        {22, 4, 0, 0, "1", "SOMA", 0,
         "RECEITA CORRENTE LÍQUIDA AJUSTADA PARA CÁLCULO DOS LIMITES DA DESPESA COM PESSOAL (VII) = (IV - V - VI)"},
        {23, 5, 0, 0, "2", "SOMA", 0, "DESPESA TOTAL COM PESSOAL - DTP (V) = (III a + III b)"},
        {24, 6, 0, 0, "3", "SOMA", 0, "LIMITE MÁXIMO (VI) (incisos I, II e III, art. 20 da LRF)"},
        {25, 7, 0, 0, "4", "SOMA", 0, "LIMITE PRUDENCIAL (VII) =  (0,95 x VI) (parágrafo único do art. 22 da LRF)"},
        {26, 8, 0, 0, "5", "SOMA", 0, "LIMITE DE ALERTA (VIII) =  (0,90 x VI) (inciso II do §1º do art. 59 da LRF)"},
    };
    rcl::ContextoLinhas ctx;
    ctx.mes = e.mes;
    ctx.anoExercicio = e.anoExercicio;
    ctx.layoutStn = e.layoutStn;
    ctx.entidade = e.entidade;
    ctx.tipoEntidade = e.tipoEntidade;
    ctx.tipoRelatorio = QStringLiteral("DESPESA");
    linhas.setContexto(ctx);
    rcl::adicionaLinhas(linhas, despesa);
    ctx.tipoRelatorio = QStringLiteral("RCL");
    linhas.setContexto(ctx);
    rcl::adicionaLinhas(linhas, rclSp);
}

ConsultaRgf1 consultaSp2024(const EstadoAnexoRgf1& e, int codigo, bool filtroAnoAtual, const QString& filtroAno,
                            const QString& mesReferencia)
{
    const QString c = comparacao(filtroAno);
    const QString fe = filtroEmpresa(e);
    ConsultaRgf1 q;
    q.parametros = parametros(e, mesReferencia);
    switch (codigo) {
    case 6: q.sql = inativos(e, fe, c); break;
    case 16: q.sql = vinculados(e, filtroAnoAtual, c); break;
    case 27: q.sql = naoExecutada(fe, c); break;
    case 32:
    case 33: q.sql = restosLiquidados(e, filtroAnoAtual, fe, c); break;
    default: {
        const CondicaoSp* cond = condicaoDe(codigo);
        const QString k = !cond ? QString()
                                : condicao(legislativaLiquidacao(e) ? cond->legislativo : cond->geral, filtroAnoAtual,
                                           QStringLiteral("B.CATEC"));
        q.sql = consultaLiquidacao(k, QStringLiteral(":EXTRA"), false, fe, c);
    }
    }
    return q;
}

void somasSp2024(const EstadoAnexoRgf1&, LinhasAnexo& linhas)
{
    linhas.SomaLinha(12, QStringLiteral("1+2+3+4+5+6+7+8+9+10+11+27+30+32+"));
    linhas.SomaLinha(17, QStringLiteral("13+14+15+16+28+29+31+33+"));
    linhas.SomaLinha(18, QStringLiteral("12+17-"));
}

} // namespace volda::reports::pessoal::estados
