#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"

#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"

namespace volda::anexos {

namespace {

// Revenue postings of analytic budgetary headings; Z is the national
// heading the posted one derives from.
const QString kFormaReceita = QStringLiteral(
    " FROM RECEIT A"
    " INNER JOIN RECDIS B ON B.FICHA = A.FICHA"
    " INNER JOIN RECTAB C ON C.CODRE = B.CODRE"
    " INNER JOIN RECTAB Z ON Z.CODRE = C.CODRE_ORIGEM ");

// Postings on deduction headings (B); Z is the origin of the revenue the
// deduction is taken from, so deductions follow the deducted revenue.
const QString kFormaDeducao = QStringLiteral(
    " FROM RECEIT A"
    " INNER JOIN RECDIS B ON B.FICHA = A.FICHA"
    " INNER JOIN RECTAB C ON C.CODRE = B.CODRE"
    " INNER JOIN RECORC_DEDUCOES D ON D.CODRE_REF = B.CODRE"
    " INNER JOIN RECDIS W ON W.FICHA = D.FICHA"
    " INNER JOIN RECTAB Y ON Y.CODRE = W.CODRE"
    " INNER JOIN RECTAB Z ON Z.CODRE = Y.CODRE_ORIGEM ");

const QString kReceitaOrcamentaria = QStringLiteral(" AND B.EXTRA = 'N' AND C.TIPO = 'A' ");
const QString kNaoDeducao = QStringLiteral(" AND (B.CODRE NOT LIKE '9%') ");
const QString kDeducaoBase =
    QStringLiteral(" AND ((B.CODRE LIKE '9%') AND (B.CODRE NOT LIKE '999%') AND (B.CODRE NOT LIKE '95%')) ");

const QString kLiquidacoes = QStringLiteral(
    " FROM VIEWLIQ A"
    " INNER JOIN DESPES C ON C.PKEMP = A.PKEMP"
    " INNER JOIN DESDIS B ON B.FICHA = C.FICHA ");

QString literal(const QString& s)
{
    QString t = s;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// "((col LIKE 'p1') OR (col LIKE 'p2'))"; patterns come from the lists.
QString likeOr(const QString& coluna, const QStringList& padroes)
{
    QStringList termos;
    for (const QString& p : padroes)
        termos << QStringLiteral("(%1 LIKE %2)").arg(coluna, literal(p));
    return u'(' + termos.join(QStringLiteral(" OR ")) + u')';
}

QString lista(const QStringList& valores)
{
    QStringList l;
    for (const QString& v : valores)
        l << literal(v);
    return l.join(QStringLiteral(", "));
}

QStringList prefixos(const QStringList& codigos)
{
    QStringList l;
    for (const QString& c : codigos)
        l << c + u'%';
    return l;
}

// A query for a checked period; the year of its end chooses the lists.
struct Montagem {
    ConsultaRelatorio consulta;
    int ano = 0;
};

Montagem inicia(const QString& dtIni, const QString& dtFim)
{
    const PeriodoRelatorio p = PeriodoInformado(dtIni, dtFim);
    Montagem m;
    m.ano = p.ano();
    m.consulta.parametros = {{QStringLiteral("INI"), p.inicio}, {QStringLiteral("FIM"), p.fim}};
    return m;
}

QString filtroReceita(ModoAnexo anexo, int ano)
{
    return QStringLiteral(" AND ") + likeOr(QStringLiteral("Z.CODRENUMERO"), ListaReceitas(anexo, ano)) + u' ';
}

QString periodoReceita()
{
    return QStringLiteral(" WHERE A.DTLAN BETWEEN :INI AND :FIM ");
}

QString restricaoDespesa(const RestricoesDespesa& r)
{
    QString s;
    if (!r.fontes.isEmpty())
        s += QStringLiteral(" AND B.FONCODIGO IN (%1) ").arg(lista(r.fontes));
    if (!r.complemento.isEmpty())
        s += QStringLiteral(" AND COALESCE(B.FONRO, '0000') = %1 ").arg(literal(r.complemento));
    if (!r.complementoFora.isEmpty())
        s += QStringLiteral(" AND COALESCE(B.FONRO, '0000') <> %1 ").arg(literal(r.complementoFora));
    if (!r.funcao.isEmpty())
        s += QStringLiteral(" AND B.FUNCAO = %1 ").arg(literal(r.funcao));
    if (!r.naturezas.isEmpty())
        s += QStringLiteral(" AND ") + likeOr(QStringLiteral("COALESCE(C.CATEC_ANT, C.CATEC)"), prefixos(r.naturezas))
             + u' ';
    return s;
}

} // namespace

const QString& TdmGeralVOLDA::FormaReceita()
{
    return kFormaReceita;
}

const QString& TdmGeralVOLDA::FormaDeducao()
{
    return kFormaDeducao;
}

QString TdmGeralVOLDA::getFiltroEntidade(const QString& alias, const QString& entidade, ConsultaRelatorio& consulta)
{
    const std::optional<int> codigo = EntidadeInformada(entidade);
    if (!codigo)
        return {};
    consulta.parametros.emplace_back(QStringLiteral("EMPRESA"), *codigo);
    return QStringLiteral("  AND %1.EMPRESA = :EMPRESA ").arg(alias);
}

QString TdmGeralVOLDA::getFiltroReceita_Anexos(const QString& dtIni, const QString& dtFim, ModoAnexo anexo)
{
    return filtroReceita(anexo, PeriodoInformado(dtIni, dtFim).ano());
}

QString TdmGeralVOLDA::getFiltroGastosComAposentadorias(const QString&, const QString&)
{
    return QStringLiteral("  AND ") + likeOr(QStringLiteral("C.CATEC"), NaturezasAposentadorias()) + u' ';
}

QString TdmGeralVOLDA::getFiltroRemuneracaoVereadores(const QString& dtIni, const QString& dtFim)
{
    const QString natureza = QStringLiteral("COALESCE(C.CATEC_ANT, C.CATEC)");
    QStringList termos;
    for (const TermoNatureza& t : NaturezasRemuneracaoVereadores(PeriodoInformado(dtIni, dtFim).ano())) {
        QString termo = QStringLiteral("(%1 LIKE %2)").arg(natureza, literal(t.natureza + u'%'));
        if (!t.subitem.isEmpty())
            termo = QStringLiteral("(%1 AND (C.SUBDESDOBRO LIKE %2))").arg(termo, literal(t.subitem + u'%'));
        termos << termo;
    }
    return QStringLiteral("  AND (") + termos.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

ConsultaRelatorio TdmGeralVOLDA::getSQLReceita_Anexos(const QString& entidade, const QString& dtIni,
                                                      const QString& dtFim, ModoAnexo anexo)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    const RestricoesReceita r = RestricoesDaReceita(anexo, m.ano);
    const QString fonte =
        r.fonteObrigatoria.isEmpty() ? QString() : QStringLiteral(" AND B.FONCODIGO = %1 ").arg(literal(r.fonteObrigatoria));
    const QString perc = QStringLiteral("SUM(A.VAREC * %1) AS PERC").arg(r.percentual);
    const QString lst = filtroReceita(anexo, m.ano);
    m.consulta.sql =
        QStringLiteral("SELECT 1 AS GRUPO, 1 AS TIPO, B.CODRE, C.NOMRE, Z.N2, X.NOMRE AS NOME2, B.FONCODIGO,"
                       " SUM(A.VAREC) AS TOTALREC, ")
        + perc + kFormaReceita + QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N2 ") + periodoReceita() + ent
        + kReceitaOrcamentaria + fonte + kNaoDeducao + lst + QStringLiteral(" GROUP BY 1,2,3,4,5,6,7 UNION ")
        + QStringLiteral("SELECT 1 AS GRUPO, 2 AS TIPO, '9' || W.CODRE, C.NOMRE, Z.N2, X.NOMRE AS NOME2,"
                         " B.FONCODIGO, SUM(A.VAREC) AS TOTALREC, ")
        + perc + kFormaDeducao + QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N2 ") + periodoReceita() + ent
        + kReceitaOrcamentaria + fonte + kDeducaoBase + lst + QStringLiteral(" GROUP BY 1,2,3,4,5,6,7 ORDER BY 3");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLReceitaFonte_Anexos(const QString& entidade, const QString& dtIni,
                                                           const QString& dtFim, ModoAnexo anexo)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    const RestricoesReceita r = RestricoesDaReceita(anexo, m.ano);
    // A mode without sources of its own has no revenue by source.
    QString fontes = r.fontesPorFonte.isEmpty() ? QStringLiteral(" AND 1 = 0 ")
                                                : QStringLiteral(" AND B.FONCODIGO IN (%1) ").arg(lista(r.fontesPorFonte));
    if (r.excluiFundebNaFonte)
        fontes += QStringLiteral(" AND NOT ((B.FONCODIGO = '0031') AND (Z.CODRENUMERO LIKE %1)) ")
                      .arg(literal(OrigemReceitaFundeb(m.ano) + u'%'));
    const QString lst = filtroReceita(anexo, m.ano);
    m.consulta.sql =
        QStringLiteral("SELECT 1 AS GRUPO, 1 AS TIPO, Z.N2, X.NOMRE AS NOME2, B.FONCODIGO, SUM(A.VAREC) AS TOTALREC")
        + kFormaReceita + QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N2 ") + periodoReceita() + ent
        + kReceitaOrcamentaria + kNaoDeducao + fontes + lst + QStringLiteral(" GROUP BY 1,2,3,4,5 UNION ")
        + QStringLiteral("SELECT 1 AS GRUPO, 2 AS TIPO, Z.N2,"
                         " CASE WHEN Z.N2 LIKE '11%' THEN '(R) Deduções da Receita Tributária'"
                         " WHEN Z.N2 LIKE '17%' THEN '(R) Deduções das Receitas de Transferências Correntes'"
                         " WHEN Z.N2 LIKE '19%' THEN '(R) Deduções das Outras Receitas Correntes'"
                         " ELSE X.NOMRE END AS NOME2, B.FONCODIGO, SUM(A.VAREC) AS TOTALREC")
        + kFormaDeducao + QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N2 ") + periodoReceita() + ent
        + kReceitaOrcamentaria + kDeducaoBase + fontes + lst + QStringLiteral(" GROUP BY 1,2,3,4,5 ORDER BY 5,2");
    return m.consulta;
}

// Budgetary liquidations of the period grouped by the given source column
// and the subfunction, restricted by the mode and by `natureza`.
static ConsultaRelatorio despesaLiquidada(const QString& entidade, const QString& dtIni, const QString& dtFim,
                                          ModoAnexo anexo, const QString& colunaFonte, const QString& natureza)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = TdmGeralVOLDA::getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    m.consulta.sql = QStringLiteral("SELECT 1 AS GRUPO, ") + colunaFonte
                     + QStringLiteral(" AS FONCODIGO, D.SUBFUNCAO || ' - ' || D.NOME AS SUBFUNCAO,"
                                      " SUM(A.VADEM) AS VALORLIQ")
                     + kLiquidacoes
                     + QStringLiteral(" LEFT JOIN TABSUBFUNCAO D ON D.SUBFUNCAO = B.SUBFUNCAO WHERE B.EXTRA = 'N' ")
                     + ent + QStringLiteral(" AND A.DATAE BETWEEN :INI AND :FIM ")
                     + restricaoDespesa(RestricoesDaDespesa(anexo)) + natureza
                     + QStringLiteral(" GROUP BY 1,2,3 ORDER BY 2,3");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLDespesa_Anexos(const QString& entidade, const QString& dtIni,
                                                      const QString& dtFim, ModoAnexo anexo)
{
    return despesaLiquidada(entidade, dtIni, dtFim, anexo,
                            QStringLiteral("B.FONCODIGO || ' / ' || COALESCE(B.FONRO, '0000')"), QString());
}

ConsultaRelatorio TdmGeralVOLDA::getSQLDespesaDedu_Anexos(const QString& entidade, const QString& dtIni,
                                                          const QString& dtFim, ModoAnexo anexo)
{
    return despesaLiquidada(entidade, dtIni, dtFim, anexo,
                            QStringLiteral("B.FONCODIGO || COALESCE(B.FONRO, '0000') || ' / ' || C.CATEC"
                                           " || COALESCE(C.SUBDESDOBRO, '')"),
                            getFiltroGastosComAposentadorias(dtIni, dtFim));
}

ConsultaRelatorio TdmGeralVOLDA::getSQLConsorcio_Anexos(const QString&, const QString& dtIni, const QString& dtFim,
                                                        ModoAnexo)
{
    Montagem m = inicia(dtIni, dtFim);
    // Entries without a kind count; only kind 34 is left out.
    m.consulta.sql = QStringLiteral(
        "SELECT A.BALCO, B.TITCO, COALESCE(CAST(SUM(A.CREDI - A.DEBIT) AS NUMERIC(14,2)), 0) AS VALOR"
        " FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO"
        " WHERE A.BALCO LIKE '8532403%' AND COALESCE(A.IE, 0) <> 34 AND A.DATAE BETWEEN :INI AND :FIM"
        " GROUP BY 1,2 ORDER BY 1");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLRetornoFUNDEB(const QString& entidade, const QString& dtIni,
                                                     const QString& dtFim)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    // UNION ALL: receipts and deductions of equal sums are two rows.
    m.consulta.sql =
        QStringLiteral("WITH TAB AS (SELECT SUM(A.VAREC) AS TOTALREC") + kFormaReceita + periodoReceita() + ent
        + kReceitaOrcamentaria + kNaoDeducao
        + QStringLiteral(" AND (Z.CODRENUMERO LIKE %1) AND B.FONCODIGO = '0031' ")
              .arg(literal(OrigemReceitaFundeb(m.ano) + u'%'))
        + QStringLiteral(" UNION ALL SELECT SUM(A.VAREC) AS TOTALREC") + kFormaDeducao + periodoReceita() + ent
        + kReceitaOrcamentaria + QStringLiteral(" AND B.CODRE LIKE '95%' AND B.FONCODIGO = '0031' AND ")
        + likeOr(QStringLiteral("Z.CODRENUMERO"), prefixos(OrigensDeducaoFundeb(m.ano)))
        + QStringLiteral(") SELECT SUM(TOTALREC) AS VALOR FROM TAB");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLRecebidoFUNDEB(const QString& entidade, const QString& dtIni,
                                                      const QString& dtFim)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    m.consulta.sql = QStringLiteral("SELECT SUM(A.VAREC) AS VALOR") + kFormaReceita + periodoReceita() + ent
                     + kReceitaOrcamentaria + kNaoDeducao
                     + QStringLiteral(" AND (Z.CODRENUMERO LIKE %1) AND B.FONCODIGO = '0031' ")
                           .arg(literal(OrigemReceitaFundeb(m.ano) + u'%'));
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLReceitaTotalMunicipio(const QString& dtIni, const QString& dtFim,
                                                             ModoAnexo anexo)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString lst = filtroReceita(anexo, m.ano);
    const QString colunas = QStringLiteral("SELECT 1 AS GRUPO, %1 AS TIPO, CAST(%2 AS VARCHAR(60)) AS TIPO_TITULO,"
                                           " CAST(%3 AS VARCHAR(30)) AS CODRE, CAST(%4 AS VARCHAR(200)) AS NOMRE,"
                                           " %5 AS TOTALREC");
    const QString porNivel1 = QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N1 ");
    const QString rotuloReceita = literal(QStringLiteral("RECEITAS CORRENTES E DE CAPITAL"));
    const QString rotuloDeducao = literal(QStringLiteral("(-) DEDUÇÕES DAS RECEITAS CORRENTES E DE CAPITAL"));
    const QString rotuloListada = literal(QStringLiteral("DEDUÇÕES DA RECEITA"));
    const QString deducoes = QStringLiteral(" AND ((B.CODRE LIKE '9%') AND (B.CODRE NOT LIKE '999%')) ");
    QStringList membros;
    for (const char* categoria : {"1", "2"})
        membros << colunas.arg(QStringLiteral("1"), rotuloReceita, QStringLiteral("X.CODRE"),
                               QStringLiteral("X.NOMRE"), QStringLiteral("SUM(A.VAREC)"))
                       + kFormaReceita + porNivel1 + periodoReceita() + kReceitaOrcamentaria
                       + QStringLiteral(" AND Z.CODRENUMERO LIKE '%1%' GROUP BY 1,2,3,4,5").arg(QLatin1String(categoria));
    for (const char* categoria : {"1", "2"})
        membros << colunas.arg(QStringLiteral("2"), rotuloDeducao, QStringLiteral("'9' || X.CODRE"),
                               QStringLiteral("'(R) DEDUÇÕES DAS ' || X.NOMRE"), QStringLiteral("SUM(A.VAREC)"))
                       + kFormaDeducao + porNivel1 + periodoReceita() + kReceitaOrcamentaria + deducoes
                       + QStringLiteral(" AND Z.CODRENUMERO LIKE '%1%' GROUP BY 1,2,3,4,5").arg(QLatin1String(categoria));
    membros << colunas.arg(QStringLiteral("3"), rotuloListada, QStringLiteral("B.CODRE"), QStringLiteral("C.NOMRE"),
                           QStringLiteral("SUM(A.VAREC) * -1"))
                   + kFormaReceita + periodoReceita() + kReceitaOrcamentaria + lst + QStringLiteral(" GROUP BY 1,2,3,4,5");
    membros << colunas.arg(QStringLiteral("3"), rotuloListada, QStringLiteral("'9' || W.CODRE"),
                           QStringLiteral("C.NOMRE"), QStringLiteral("SUM(A.VAREC) * -1"))
                   + kFormaDeducao + periodoReceita() + kReceitaOrcamentaria + deducoes + lst
                   + QStringLiteral(" GROUP BY 1,2,3,4,5");
    m.consulta.sql = membros.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1,2,4");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLRemuneracaoVereadoes(const QString& entidade, const QString& dtIni,
                                                            const QString& dtFim, const QString& tipo)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    const QString tipoDespesa =
        tipo == QLatin1String("R")
            ? QStringLiteral(" ((B.EXTRA = 'S') AND (B.BALCO LIKE '3211%') AND (COALESCE(B.RPROC, 'N') = 'N')) ")
            : QStringLiteral(" B.EXTRA = 'N' ");
    // A nature without a name in TABCATEC_SUB still shows its code.
    m.consulta.sql =
        QStringLiteral("SELECT 1 AS GRUPO, COALESCE(D.CATECSUB, C.CATEC || '.' || C.SUBDESDOBRO) AS CATECSUB,"
                       " D.NOME, SUM(A.VADEM) AS TOTALLIQ")
        + kLiquidacoes + QStringLiteral(" LEFT JOIN TABCATEC_SUB D ON D.CATECSUB = C.CATEC || '.' || C.SUBDESDOBRO"
                                        " WHERE ")
        + tipoDespesa + ent + QStringLiteral(" AND A.DATAE BETWEEN :INI AND :FIM ")
        + getFiltroRemuneracaoVereadores(dtIni, dtFim) + QStringLiteral(" GROUP BY 1,2,3 ORDER BY 2");
    return m.consulta;
}

ConsultaRelatorio TdmGeralVOLDA::getSQLRendimentos_Anexos(const QString& entidade, const QString& dtIni,
                                                          const QString& dtFim, ModoAnexo anexo)
{
    Montagem m = inicia(dtIni, dtFim);
    const QString ent = getFiltroEntidade(QStringLiteral("B"), entidade, m.consulta);
    const QStringList fontes = RestricoesDaReceita(anexo, m.ano).fontesPorFonte;
    m.consulta.sql = QStringLiteral("SELECT SUM(A.VAREC) AS VALOR") + kFormaReceita + periodoReceita() + ent
                     + kReceitaOrcamentaria + kNaoDeducao
                     + QStringLiteral(" AND (Z.CODRENUMERO LIKE %1) ").arg(literal(OrigemRendimentos() + u'%'))
                     + (fontes.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                         : QStringLiteral(" AND B.FONCODIGO IN (%1)").arg(lista(fontes)));
    return m.consulta;
}

} // namespace volda::anexos
