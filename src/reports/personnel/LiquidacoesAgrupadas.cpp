#include "reports/personnel/LiquidacoesAgrupadas.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// The liquidation rows of the annex read the same postings with different
// category conditions. Read row by row, each row scans and joins the year's
// liquidations (and in December the year's commitments and their
// liquidations again). Read together, the rows' conditions are evaluated by
// the engine once per commitment (the same SQL on the same joined values,
// so NULLs, LIKE patterns and collations answer as they did), kept as a
// mask per commitment of the rows it counts for, and the liquidations are
// streamed once, unsorted, each adding its amount to the rows of its
// commitment's mask. Sums stay exact decimals; memory holds the masks of
// the commitments some row counts.

namespace volda::reports::pessoal {

namespace {

// Rows read together, at most one mask's bits.
constexpr size_t kMaxLote = 64;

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

// The queries of a batch: the commitments' masks and the liquidations of
// the window's months; the year's commitments with their rows' flags; the
// commitments' masks and the year's liquidations for what was liquidated
// of them. Flags are columns F<k>, 1 when row k counts the record.
struct ConsultasDoLote {
    ConsultaRgf1 mascarasMes;
    ConsultaRgf1 liquidacoesMes;
    ConsultaRgf1 empenhado;
    ConsultaRgf1 mascarasRestos;
    ConsultaRgf1 liquidacoesRestos;
};

QString bandeira(const QString& condicao, int k)
{
    return QStringLiteral("CASE WHEN 1 = 1 %1 THEN 1 ELSE 0 END F%2").arg(condicao).arg(k);
}

ConsultasDoLote montaLote(const std::vector<ConsultaRgf1>& consultas, const Lote& lote)
{
    const ConsultaRgf1& primeira = consultas[lote.linhas.front()];
    const PartesLiquidacao& forma = *primeira.partes;
    QStringList mes, restos, subselect;
    for (size_t k = 0; k < lote.linhas.size(); ++k) {
        const PartesLiquidacao& p = *consultas[lote.linhas[k]].partes;
        mes << bandeira(p.condicaoMes + (p.limiteApuracao ? QStringLiteral(" AND B.DT_APURACAO < :DT_APURACAO") : QString()),
                        int(k));
        restos << bandeira(p.condicaoRestos, int(k));
        subselect << bandeira(p.condicaoSubselect
                                  + (p.excluiAnoAnterior
                                         ? QStringLiteral(" AND NOT EXTRACT(YEAR FROM Z.DATAE) = :ANO_RESTOS_ANTERIOR")
                                         : QString()),
                              int(k));
    }
    const QString sep = QStringLiteral(", ");
    ConsultasDoLote out;
    out.mascarasMes = comValores(
        primeira, QStringLiteral("SELECT B.PKEMP, ") + mes.join(sep)
                      + QStringLiteral(" FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                                       "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE C.EXTRA = 'N'"));
    out.liquidacoesMes = comValores(
        primeira, QStringLiteral("SELECT A.PKEMP, EXTRACT(MONTH FROM A.DATAE) MES, A.VADEM FROM VIEWLIQ A "
                                 "WHERE EXTRACT(MONTH FROM A.DATAE) ")
                      + forma.comparacao + QStringLiteral(" :MES"));
    out.empenhado = comValores(
        primeira, QStringLiteral("SELECT A.VADEM, ") + restos.join(sep)
                      + QStringLiteral(" FROM DESPES A INNER JOIN DESDIS C ON C.FICHA = A.FICHA "
                                       "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE C.EXTRA = ")
                      + forma.extra + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS"));
    out.mascarasRestos = comValores(
        primeira, QStringLiteral("SELECT Z.PKEMP, ") + subselect.join(sep)
                      + QStringLiteral(" FROM DESPES Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
                                       "INNER JOIN TABEMPRESA T ON T.EMPRESA = Y.EMPRESA WHERE Y.EXTRA = ")
                      + forma.extra);
    out.liquidacoesRestos = comValores(
        primeira, QStringLiteral("SELECT V.PKEMP, V.VADEM FROM VIEWLIQ V WHERE EXTRACT(YEAR FROM V.DATAE) = :ANO_RESTOS"));
    return out;
}

// The batches of `consultas`: liquidation rows of one form and values
// together; any other row alone.
std::vector<Lote> lotes(const std::vector<ConsultaRgf1>& consultas, std::vector<bool>& sozinha)
{
    std::vector<Lote> out;
    sozinha.assign(consultas.size(), true);
    for (size_t i = 0; i < consultas.size(); ++i) {
        if (consultas[i].vazia() || !consultas[i].partes)
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const Lote& l) {
            return l.linhas.size() < kMaxLote && mesmoLote(consultas[l.linhas.front()], consultas[i]);
        });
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

// Masks of the commitments some row counts, by key; a commitment joined
// more than once (an allocation or entity repeated) counts once per join.
using Mascaras = std::unordered_map<std::int64_t, std::vector<std::uint64_t>>;

Mascaras leMascaras(db::Transaction& tr, const ConsultaRgf1& q, int n)
{
    Mascaras out;
    db::Statement st(tr, q.sql);
    q.vincula(st);
    st.open();
    while (st.next()) {
        std::uint64_t m = 0;
        for (int k = 0; k < n; ++k)
            if (st.int64(1 + k) != 0)
                m |= std::uint64_t(1) << k;
        if (m != 0)
            out[st.int64(0)].push_back(m);
    }
    return out;
}

// Streams `liquidacoes` (commitment key first) and hands each one of a
// commitment some row counts, with that commitment's masks, to `soma`.
template <typename F>
void somaPorMascara(db::Transaction& tr, const ConsultaRgf1& mascarasQ, const ConsultaRgf1& liquidacoes, int n, F&& soma)
{
    const Mascaras mascaras = leMascaras(tr, mascarasQ, n);
    db::Statement st(tr, liquidacoes.sql);
    liquidacoes.vincula(st);
    st.open();
    while (st.next()) {
        const auto it = mascaras.find(st.int64(0));
        if (it != mascaras.end())
            soma(st, it->second);
    }
}

// Adds `valor` to `alvo(k)` for every row k of each mask.
template <typename F>
void distribui(const std::vector<std::uint64_t>& mascaras, F&& alvo)
{
    for (std::uint64_t m : mascaras)
        for (int k = 0; m != 0; ++k, m >>= 1)
            if (m & 1)
                alvo(k);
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
        auto linha = [&](int k) -> ValoresLinha& { return out[lote.linhas[size_t(k)]]; };
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        somaPorMascara(tr, q.mascarasMes, q.liquidacoesMes, n, [&](db::Statement& st, const auto& mascaras) {
            const int mes = int(st.int64(1));
            if (mes < 1 || mes > 12)
                return;
            // A month whose amounts are all null still shows, as zero.
            const Decimal v = st.isNull(2) ? Decimal() : st.decimal(2);
            distribui(mascaras, [&](int k) { linha(k).meses[mes] += v; });
        });
        // The year's commitments: a row without any (or only null amounts)
        // has no unpaid figure.
        std::vector<std::optional<Decimal>> empenhado(static_cast<size_t>(n));
        {
            db::Statement st(tr, q.empenhado.sql);
            q.empenhado.vincula(st);
            st.open();
            while (st.next()) {
                if (st.isNull(0))
                    continue;
                const Decimal v = st.decimal(0);
                for (int k = 0; k < n; ++k)
                    if (st.int64(1 + k) != 0)
                        empenhado[size_t(k)] = empenhado[size_t(k)].value_or(Decimal()) + v;
            }
        }
        if (std::none_of(empenhado.begin(), empenhado.end(), [](const auto& v) { return v.has_value(); }))
            continue;
        std::vector<Decimal> liquidado(static_cast<size_t>(n));
        somaPorMascara(tr, q.mascarasRestos, q.liquidacoesRestos, n, [&](db::Statement& st, const auto& mascaras) {
            if (st.isNull(1))
                return;
            const Decimal v = st.decimal(1);
            distribui(mascaras, [&](int k) { liquidado[size_t(k)] += v; });
        });
        for (int k = 0; k < n; ++k)
            if (empenhado[size_t(k)])
                linha(k).restos = *empenhado[size_t(k)] - liquidado[size_t(k)];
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
        for (ConsultaRgf1* c : {&q.mascarasMes, &q.liquidacoesMes, &q.empenhado, &q.mascarasRestos, &q.liquidacoesRestos})
            out.push_back(std::move(*c));
    }
    return out;
}

} // namespace volda::reports::pessoal
