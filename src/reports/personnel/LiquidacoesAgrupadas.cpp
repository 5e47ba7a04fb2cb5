#include "reports/personnel/LiquidacoesAgrupadas.h"

#include <algorithm>

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// The liquidation rows of the annex read the same postings with different
// category conditions. Read row by row, each row scans the year's
// liquidations (and in December the year's commitments and their
// liquidations again); read together, each part is scanned once and grouped
// by the columns the conditions read, and every row's condition is the
// engine's own on those grouped values, so that NULLs, LIKE patterns and
// collations answer as they did row by row. Sums stay exact decimals.

namespace volda::reports::pessoal {

namespace {

bool identificador(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Copies a quoted text or a parenthesised subquery from `i` as written.
qsizetype fimDoTrecho(const QString& t, qsizetype i)
{
    if (t[i] == u'\'') {
        for (++i; i < t.size(); ++i) {
            if (t[i] == u'\'') {
                if (i + 1 < t.size() && t[i + 1] == u'\'')
                    ++i;
                else
                    return i + 1;
            }
        }
        return t.size();
    }
    int nivel = 0;
    for (; i < t.size(); ++i) {
        if (t[i] == u'\'') {
            i = fimDoTrecho(t, i) - 1;
        } else if (t[i] == u'(') {
            ++nivel;
        } else if (t[i] == u')' && --nivel == 0) {
            return i + 1;
        }
    }
    return t.size();
}

bool abreSubconsulta(const QString& t, qsizetype i)
{
    if (t[i] != u'(')
        return false;
    qsizetype j = i + 1;
    while (j < t.size() && t[j].isSpace())
        ++j;
    return t.mid(j, 6).compare(QStringLiteral("select"), Qt::CaseInsensitive) == 0
        && (j + 6 >= t.size() || !identificador(t[j + 6]));
}

// The columns of one part's tables that its rows' conditions read, each
// once, in the order met ("C.FONTE_STN"), as the grouped row names them
// ("C_FONTE_STN").
class Colunas {
public:
    explicit Colunas(QString aliases) : m_aliases(std::move(aliases)) {}

    // The condition on the grouped row G: each reference to one of the
    // part's tables becomes the grouped column; text and subqueries (whose
    // own aliases may repeat the part's) stay as written.
    QString reescreve(const QString& t)
    {
        QString out;
        out.reserve(t.size() + 32);
        qsizetype i = 0;
        while (i < t.size()) {
            const QChar c = t[i];
            if (c == u'\'' || abreSubconsulta(t, i)) {
                const qsizetype fim = fimDoTrecho(t, i);
                out += QStringView(t).mid(i, fim - i);
                i = fim;
                continue;
            }
            const bool inicio = i == 0 || (!identificador(t[i - 1]) && t[i - 1] != u'.' && t[i - 1] != u':');
            if (inicio && m_aliases.contains(c) && i + 2 < t.size() && t[i + 1] == u'.'
                && (t[i + 2].isLetter() || t[i + 2] == u'_')) {
                qsizetype j = i + 2;
                while (j < t.size() && identificador(t[j]))
                    ++j;
                const QString coluna = t.mid(i + 2, j - i - 2);
                const QString nome = QString(c) + u'_' + coluna;
                if (std::find(m_nomes.begin(), m_nomes.end(), nome) == m_nomes.end()) {
                    m_nomes.push_back(nome);
                    m_origens.push_back(QString(c) + u'.' + coluna);
                }
                out += QStringLiteral("G.") + nome;
                i = j;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

    // "C.FONTE_STN C_FONTE_STN, ..." (empty: none).
    QString selecao() const
    {
        QStringList l;
        for (size_t k = 0; k < m_nomes.size(); ++k)
            l << m_origens[k] + u' ' + m_nomes[k];
        return l.join(QStringLiteral(", "));
    }
    int quantas() const { return int(m_nomes.size()); }

private:
    QString m_aliases;
    std::vector<QString> m_nomes;
    std::vector<QString> m_origens;
};

QString juntaSelecao(const QStringList& partes)
{
    QStringList l;
    for (const QString& p : partes)
        if (!p.isEmpty())
            l << p;
    return l.join(QStringLiteral(", "));
}

// "GROUP BY 1, 2, ..." over the first `n` columns: a column holding a
// parameter groups only by its place.
QString agrupaPorPosicao(int n)
{
    if (n == 0)
        return {};
    QStringList l;
    for (int k = 1; k <= n; ++k)
        l << QString::number(k);
    return QStringLiteral(" GROUP BY ") + l.join(QStringLiteral(", "));
}

// Rows read together: the same form and the same bound values.
bool mesmoLote(const ConsultaRgf1& a, const ConsultaRgf1& b)
{
    const PartesLiquidacao& x = *a.partes;
    const PartesLiquidacao& y = *b.partes;
    return x.extra == y.extra && x.comparacao == y.comparacao && a.parametros == b.parametros;
}

struct Lote {
    std::vector<size_t> linhas;
};

ConsultaRgf1 comValores(const ConsultaRgf1& modelo, QString sql)
{
    ConsultaRgf1 q;
    q.sql = std::move(sql);
    q.parametros = modelo.parametros;
    return q;
}

// The three grouped queries of a batch: the months, the year's commitments
// and the year's liquidations of them (columns R<k>, R<k> and S<k>).
struct ConsultasDoLote {
    ConsultaRgf1 meses;
    ConsultaRgf1 empenhado;
    ConsultaRgf1 liquidado;
};

ConsultasDoLote montaLote(const std::vector<ConsultaRgf1>& consultas, const Lote& lote)
{
    const ConsultaRgf1& primeira = consultas[lote.linhas.front()];
    const PartesLiquidacao& forma = *primeira.partes;

    Colunas colMes(QStringLiteral("ABCD"));
    Colunas colEmp(QStringLiteral("ACD"));
    Colunas colLiq(QStringLiteral("VZYT"));
    bool apuracao = false;
    bool anoAnterior = false;
    QStringList somasMes, somasEmp, somasLiq;
    for (size_t k = 0; k < lote.linhas.size(); ++k) {
        const PartesLiquidacao& p = *consultas[lote.linhas[k]].partes;
        apuracao = apuracao || p.limiteApuracao;
        anoAnterior = anoAnterior || p.excluiAnoAnterior;
        const QString cMes = colMes.reescreve(p.condicaoMes) + (p.limiteApuracao ? QStringLiteral(" AND G.APURACAO = 1") : QString());
        somasMes << QStringLiteral("CAST(SUM(CASE WHEN 1 = 1 %1 THEN G.VALOR END) AS NUMERIC(14,2)) R%2").arg(cMes).arg(k);
        somasEmp << QStringLiteral("CAST(SUM(CASE WHEN 1 = 1 %1 THEN G.VALOR END) AS NUMERIC(14,2)) R%2")
                        .arg(colEmp.reescreve(p.condicaoRestos))
                        .arg(k);
        const QString cLiq = colLiq.reescreve(p.condicaoSubselect)
            + (p.excluiAnoAnterior ? QStringLiteral(" AND NOT G.ANO_EMPENHO = :ANO_RESTOS_ANTERIOR") : QString());
        somasLiq << QStringLiteral("CAST(COALESCE(SUM(CASE WHEN 1 = 1 %1 THEN G.VALOR END), 0) AS NUMERIC(14,2)) S%2")
                        .arg(cLiq)
                        .arg(k);
    }

    ConsultasDoLote out;
    // The window's months, as the rows' queries group them.
    const QString mes = QStringLiteral("right('00'||EXTRACT(MONTH FROM A.DATAE),2)");
    const QString apura = QStringLiteral("CASE WHEN B.DT_APURACAO < :DT_APURACAO THEN 1 ELSE 0 END");
    const QStringList grupoMes = {mes + QStringLiteral(" MES"), colMes.selecao(),
                                  apuracao ? apura + QStringLiteral(" APURACAO") : QString()};
    out.meses = comValores(
        primeira,
        QStringLiteral("SELECT G.MES, ") + somasMes.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
            + juntaSelecao(grupoMes)
            + QStringLiteral(", SUM(A.VADEM) VALOR FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                             "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA "
                             "WHERE C.EXTRA = 'N' AND EXTRACT(MONTH FROM A.DATAE) ")
            + forma.comparacao + QStringLiteral(" :MES")
            + agrupaPorPosicao(1 + colMes.quantas() + (apuracao ? 1 : 0)) + QStringLiteral(") G GROUP BY G.MES"));

    out.empenhado = comValores(
        primeira,
        QStringLiteral("SELECT ") + somasEmp.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
            + juntaSelecao({colEmp.selecao(), QStringLiteral("SUM(A.VADEM) VALOR")})
            + QStringLiteral(" FROM DESPES A INNER JOIN DESDIS C ON C.FICHA = A.FICHA "
                             "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE C.EXTRA = ")
            + forma.extra + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS")
            + agrupaPorPosicao(colEmp.quantas()) + QStringLiteral(") G"));

    const QString ano = QStringLiteral("EXTRACT(YEAR FROM Z.DATAE)");
    out.liquidado = comValores(
        primeira,
        QStringLiteral("SELECT ") + somasLiq.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
            + juntaSelecao({colLiq.selecao(), anoAnterior ? ano + QStringLiteral(" ANO_EMPENHO") : QString(),
                            QStringLiteral("SUM(V.VADEM) VALOR")})
            + QStringLiteral(" FROM VIEWLIQ V INNER JOIN DESPES Z ON Z.PKEMP = V.PKEMP "
                             "INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA INNER JOIN TABEMPRESA T ON T.EMPRESA = Y.EMPRESA "
                             "WHERE Y.EXTRA = ")
            + forma.extra + QStringLiteral(" AND EXTRACT(YEAR FROM V.DATAE) = :ANO_RESTOS")
            + agrupaPorPosicao(colLiq.quantas() + (anoAnterior ? 1 : 0)) + QStringLiteral(") G"));
    return out;
}

// The batches of `consultas`: liquidation rows of one form and values
// together; any other row alone (empty: not batched).
std::vector<Lote> lotes(const std::vector<ConsultaRgf1>& consultas, std::vector<bool>& sozinha)
{
    std::vector<Lote> out;
    sozinha.assign(consultas.size(), true);
    for (size_t i = 0; i < consultas.size(); ++i) {
        if (consultas[i].vazia() || !consultas[i].partes)
            continue;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const Lote& l) { return mesmoLote(consultas[l.linhas.front()], consultas[i]); });
        if (it == out.end())
            out.push_back({{i}});
        else
            it->linhas.push_back(i);
    }
    // A row alone reads its own query: nothing to share.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Lote& l) { return l.linhas.size() < 2; }), out.end());
    for (const Lote& l : out)
        for (size_t i : l.linhas)
            sozinha[i] = false;
    return out;
}

} // namespace

ValoresLinha executaConsulta(db::Connection& conn, const ConsultaRgf1& consulta)
{
    ValoresLinha out;
    if (consulta.vazia())
        return out;
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, consulta.sql);
    consulta.vincula(st);
    st.open();
    while (st.next()) {
        const QString m = st.text(QStringLiteral("MES")).trimmed();
        if (m == QStringLiteral("RE")) {
            if (!st.isNull(QStringLiteral("VALORMES")))
                out.restos = st.decimal(QStringLiteral("VALORMES"));
            continue;
        }
        bool ok = false;
        const int n = m.toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            out.meses[n] += st.decimal(QStringLiteral("VALORMES"));
    }
    return out;
}

std::vector<ValoresLinha> executaConsultas(db::Connection& conn, const std::vector<ConsultaRgf1>& consultas)
{
    std::vector<ValoresLinha> out(consultas.size());
    std::vector<bool> sozinha;
    const std::vector<Lote> grupos = lotes(consultas, sozinha);
    for (size_t i = 0; i < consultas.size(); ++i)
        if (sozinha[i])
            out[i] = executaConsulta(conn, consultas[i]);
    for (const Lote& lote : grupos) {
        const ConsultasDoLote q = montaLote(consultas, lote);
        const int n = int(lote.linhas.size());
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        {
            db::Statement st(tr, q.meses.sql);
            q.meses.vincula(st);
            st.open();
            while (st.next()) {
                bool ok = false;
                const int m = st.text(0).trimmed().toInt(&ok);
                if (!ok || m < 1 || m > 12)
                    continue;
                for (int k = 0; k < n; ++k)
                    if (!st.isNull(1 + k))
                        out[lote.linhas[size_t(k)]].meses[m] += st.decimal(1 + k);
            }
        }
        std::vector<std::optional<Decimal>> empenhado(static_cast<size_t>(n));
        {
            db::Statement st(tr, q.empenhado.sql);
            q.empenhado.vincula(st);
            st.open();
            if (st.next())
                for (int k = 0; k < n; ++k)
                    if (!st.isNull(k))
                        empenhado[size_t(k)] = st.decimal(k);
        }
        // The liquidated part is read only where a row has commitments.
        if (std::none_of(empenhado.begin(), empenhado.end(), [](const auto& v) { return v.has_value(); }))
            continue;
        db::Statement st(tr, q.liquidado.sql);
        q.liquidado.vincula(st);
        st.open();
        if (!st.next())
            continue;
        for (int k = 0; k < n; ++k)
            if (empenhado[size_t(k)])
                out[lote.linhas[size_t(k)]].restos = *empenhado[size_t(k)] - st.decimal(k);
    }
    return out;
}

std::vector<ConsultaRgf1> consultasAgrupadas(const std::vector<ConsultaRgf1>& consultas)
{
    std::vector<ConsultaRgf1> out;
    std::vector<bool> sozinha;
    const std::vector<Lote> grupos = lotes(consultas, sozinha);
    for (size_t i = 0; i < consultas.size(); ++i)
        if (sozinha[i] && !consultas[i].vazia())
            out.push_back(consultas[i]);
    for (const Lote& lote : grupos) {
        ConsultasDoLote q = montaLote(consultas, lote);
        out.push_back(std::move(q.meses));
        out.push_back(std::move(q.empenhado));
        out.push_back(std::move(q.liquidado));
    }
    return out;
}

} // namespace volda::reports::pessoal
