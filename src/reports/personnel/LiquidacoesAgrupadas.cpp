#include "reports/personnel/LiquidacoesAgrupadas.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// The liquidation rows of the annex read the same postings with different
// category conditions. Read row by row, each row scans and joins the year's
// liquidations (and in December the year's commitments and their
// liquidations again). Read together, the rows' conditions are evaluated by
// the engine once per kind of commitment: the commitments' distinct values
// of the columns the conditions read, joined to their allocations and
// entities as each row's query joins them (the same SQL on the same joined
// values, so NULLs, LIKE patterns and collations answer as they did). Per
// join, three masks of rows: whose months count the commitment's
// liquidations, whose unpaid figure counts its amount, and whose subtracts
// its liquidations. The commitments are then streamed with those columns,
// each taking its kind's masks, and the liquidations streamed once,
// unsorted, each adding its amount to the rows of its commitment's masks.
// Sums stay exact decimals; memory holds the kinds and the masks of the
// commitments some row counts.

namespace volda::reports::pessoal {

namespace {

// Rows read together, at most one mask's bits (a BIGINT, sign bit spared).
constexpr size_t kMaxLote = 62;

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

// The three queries of a batch. The kinds: the key columns (`chave`
// first), then masks MES, EMP and LIQ, bit k set when row k counts the
// join: its liquidations in the window's months; its amount committed in
// :ANO_RESTOS; its liquidations of :ANO_RESTOS subtracted. A kind with no
// allocation or entity comes once with no bit. The commitments: key,
// amount, then the key columns. The liquidations: key, amount, the month
// when in the window (else 0), and NO_ANO, 1 when of :ANO_RESTOS. Without
// the unpaid figure EMP and LIQ are 0 and only the window's liquidations
// are read.
struct ConsultasDoLote {
    ConsultaRgf1 tipos;
    ConsultaRgf1 empenhos;
    ConsultaRgf1 liquidacoes;
    int chave = 0;
};

// Sum of CASE terms, one bit per row, as a BIGINT.
QString mascara(const QStringList& condicoes, const QString& nome)
{
    QStringList termos;
    for (int k = 0; k < condicoes.size(); ++k)
        termos << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(condicoes[k]).arg(std::uint64_t(1) << k);
    return QStringLiteral("CAST(0 AS BIGINT) + ") + termos.join(QStringLiteral(" + ")) + u' ' + nome;
}

// The commitment's columns (alias B) that `textos` read, the allocation key
// always.
QStringList colunasDoEmpenho(const QStringList& textos)
{
    static const QRegularExpression coluna(QStringLiteral("(?<![A-Za-z0-9_$])B\\.([A-Za-z_][A-Za-z0-9_$]*)"));
    QStringList out{QStringLiteral("FICHA")};
    for (const QString& t : textos) {
        for (auto it = coluna.globalMatch(t); it.hasNext();) {
            const QString c = it.next().captured(1).toUpper();
            if (!out.contains(c))
                out << c;
        }
    }
    return out;
}

ConsultasDoLote montaLote(const std::vector<ConsultaRgf1>& consultas, const Lote& lote, bool calculaRestos)
{
    const ConsultaRgf1& primeira = consultas[lote.linhas.front()];
    const PartesLiquidacao& forma = *primeira.partes;
    QStringList textos, mes, empenhado, liquidado;
    bool apuracao = false;
    for (size_t k = 0; k < lote.linhas.size(); ++k) {
        const PartesLiquidacao& p = *consultas[lote.linhas[k]].partes;
        textos << p.condicaoMes << p.condicaoEmpenhado << p.condicaoLiquidado;
        apuracao = apuracao || p.limiteApuracao;
        mes << QStringLiteral("C.EXTRA = 'N' ") + p.condicaoMes
                + (p.limiteApuracao ? QStringLiteral(" AND B.ANTES_APURACAO = 1") : QString());
        empenhado << QStringLiteral("B.ANO_DATAE = :ANO_RESTOS AND C.EXTRA = ") + forma.extra + u' '
                + p.condicaoEmpenhado;
        liquidado << QStringLiteral("C.EXTRA = ") + forma.extra + u' ' + p.condicaoLiquidado
                + (p.excluiAnoAnterior ? QStringLiteral(" AND NOT B.ANO_DATAE = :ANO_RESTOS_ANTERIOR") : QString());
    }
    // The key, as the kinds' table gives it (`doTipo`), as it is made from
    // the commitments (`distintos`, the lengths apart so that values equal
    // but for trailing blanks stay apart) and as the commitments give it
    // (`doEmpenho`): the columns as stored, the year and the prior-period
    // limit as the rows compare them.
    QStringList doTipo, distintos, doEmpenho;
    for (const QString& c : colunasDoEmpenho(textos)) {
        doTipo << QStringLiteral("B.") + c;
        distintos << QStringLiteral("B.") + c << QStringLiteral("OCTET_LENGTH(B.%1) L_%1").arg(c);
        doEmpenho << QStringLiteral("B.") + c;
    }
    const QString ano = QStringLiteral("EXTRACT(YEAR FROM B.DATAE)");
    const QString antes = QStringLiteral("CASE WHEN B.DT_APURACAO < :DT_APURACAO THEN 1 ELSE 0 END");
    if (calculaRestos) {
        doTipo << QStringLiteral("B.ANO_DATAE");
        distintos << ano + QStringLiteral(" ANO_DATAE");
        doEmpenho << ano;
    }
    if (apuracao) {
        doTipo << QStringLiteral("B.ANTES_APURACAO");
        distintos << antes + QStringLiteral(" ANTES_APURACAO");
        doEmpenho << antes;
    }
    const QString sep = QStringLiteral(", ");
    const QString mascaras = calculaRestos ? mascara(mes, QStringLiteral("MES")) + sep
            + mascara(empenhado, QStringLiteral("EMP")) + sep + mascara(liquidado, QStringLiteral("LIQ"))
                                           : mascara(mes, QStringLiteral("MES"))
            + QStringLiteral(", CAST(0 AS BIGINT) EMP, CAST(0 AS BIGINT) LIQ");
    // The allocation and entity join as in each row's query; a kind they
    // leave out still comes, every CASE failing on the missing allocation.
    ConsultasDoLote out;
    out.chave = int(doTipo.size());
    out.tipos = comValores(primeira, QStringLiteral("SELECT ") + doTipo.join(sep) + sep + mascaras
                                         + QStringLiteral(" FROM (SELECT DISTINCT ") + distintos.join(sep)
                                         + QStringLiteral(" FROM DESPES B) B LEFT JOIN (DESDIS C INNER JOIN TABEMPRESA D "
                                                          "ON D.EMPRESA = C.EMPRESA) ON C.FICHA = B.FICHA"));
    out.empenhos = comValores(primeira, QStringLiteral("SELECT B.PKEMP, B.VADEM, ") + doEmpenho.join(sep)
                                            + QStringLiteral(" FROM DESPES B"));
    const QString noMes = QStringLiteral("EXTRACT(MONTH FROM A.DATAE) ") + forma.comparacao + QStringLiteral(" :MES");
    if (calculaRestos)
        out.liquidacoes = comValores(
            primeira, QStringLiteral("SELECT A.PKEMP, A.VADEM, CASE WHEN ") + noMes
                          + QStringLiteral(" THEN EXTRACT(MONTH FROM A.DATAE) ELSE 0 END MES, "
                                           "CASE WHEN EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS THEN 1 ELSE 0 END NO_ANO "
                                           "FROM VIEWLIQ A WHERE ")
                          + noMes + QStringLiteral(" OR EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS"));
    else
        out.liquidacoes = comValores(primeira, QStringLiteral("SELECT A.PKEMP, A.VADEM, EXTRACT(MONTH FROM A.DATAE) MES, "
                                                              "0 NO_ANO FROM VIEWLIQ A WHERE ")
                                                   + noMes);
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

// What one join of a commitment counts for: its liquidations in the
// window's months (`mes`) and in the unpaid figure (`liquidado`), its
// amount in the committed figure (`empenhado`).
struct Mascara {
    std::uint64_t mes = 0;
    std::uint64_t empenhado = 0;
    std::uint64_t liquidado = 0;
};

// The masks of a commitment, once per join (an allocation or entity
// repeated counts once per join).
using Juncoes = std::vector<Mascara>;

// The `n` columns from `primeira` as one key: null apart from any value,
// text by its bytes as stored, lengths kept.
QByteArray chaveDe(const db::Statement& st, int primeira, int n)
{
    QByteArray out;
    for (int c = primeira; c < primeira + n; ++c) {
        if (st.isNull(c)) {
            out += '\0';
            continue;
        }
        const db::FieldType tipo = st.columns()[size_t(c)].type;
        const QByteArray valor = tipo == db::FieldType::Text || tipo == db::FieldType::FixedText
            ? st.textBytes(c).toByteArray()
            : st.value(c).toString().toUtf8();
        out += '\1';
        out += QByteArray::number(valor.size());
        out += ':';
        out += valor;
    }
    return out;
}

// Calls `alvo(k)` for every bit k of `m`.
template <typename F>
void porBit(std::uint64_t m, F&& alvo)
{
    for (int k = 0; m != 0; ++k, m >>= 1)
        if (m & 1)
            alvo(k);
}

// The figures of one batch into `linha(k)`; false, with nothing written,
// when some commitment's kind was not among the kinds read: the engine
// grouped values the key tells apart (a collation that ignores case or
// accents), and a figure would silently lose that commitment.
template <typename L>
bool calculaLote(db::Connection& conn, const ConsultasDoLote& q, size_t n, L&& linha)
{
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    // Each kind of commitment with the masks of its joins.
    std::unordered_map<QByteArray, Juncoes> tipos;
    {
        db::Statement st(tr, q.tipos.sql);
        q.tipos.vincula(st);
        st.open();
        while (st.next()) {
            Juncoes& j = tipos[chaveDe(st, 0, q.chave)];
            const Mascara m{std::uint64_t(st.int64(q.chave)), std::uint64_t(st.int64(q.chave + 1)),
                            std::uint64_t(st.int64(q.chave + 2))};
            if (m.mes != 0 || m.empenhado != 0 || m.liquidado != 0)
                j.push_back(m);
        }
    }
    // The year's commitments: a row without any (or only null amounts) has
    // no unpaid figure. The commitments some row's liquidations count keep
    // their kind's masks.
    std::vector<std::optional<Decimal>> empenhado(n);
    std::unordered_map<std::int64_t, const Juncoes*> mascaras;
    {
        db::Statement st(tr, q.empenhos.sql);
        q.empenhos.vincula(st);
        st.open();
        while (st.next()) {
            const auto it = tipos.find(chaveDe(st, 2, q.chave));
            if (it == tipos.end())
                return false;
            bool liquida = false;
            for (const Mascara& m : it->second) {
                if (m.empenhado != 0 && !st.isNull(1)) {
                    const Decimal v = st.decimal(1);
                    porBit(m.empenhado, [&](int k) { empenhado[size_t(k)] = empenhado[size_t(k)].value_or(Decimal()) + v; });
                }
                liquida = liquida || m.mes != 0 || m.liquidado != 0;
            }
            if (liquida)
                mascaras.emplace(st.int64(0), &it->second);
        }
    }
    std::vector<std::map<int, Decimal>> meses(n);
    std::vector<Decimal> liquidado(n);
    {
        db::Statement st(tr, q.liquidacoes.sql);
        q.liquidacoes.vincula(st);
        st.open();
        while (st.next()) {
            const auto it = mascaras.find(st.int64(0));
            if (it == mascaras.end())
                continue;
            const bool nulo = st.isNull(1);
            // A month whose amounts are all null still shows, as zero.
            const Decimal v = nulo ? Decimal() : st.decimal(1);
            const int mes = st.isNull(2) ? 0 : int(st.int64(2));
            const bool noAno = st.int64(3) != 0 && !nulo;
            for (const Mascara& m : *it->second) {
                if (mes >= 1 && mes <= 12)
                    porBit(m.mes, [&](int k) { meses[size_t(k)][mes] += v; });
                if (noAno)
                    porBit(m.liquidado, [&](int k) { liquidado[size_t(k)] += v; });
            }
        }
    }
    for (size_t k = 0; k < n; ++k) {
        ValoresLinha& l = linha(int(k));
        l.meses = std::move(meses[k]);
        if (empenhado[k])
            l.restos = *empenhado[k] - liquidado[k];
    }
    return true;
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

std::vector<ValoresLinha> executaConsultas(db::Connection& conn, const std::vector<ConsultaRgf1>& consultas,
                                           bool calculaRestos)
{
    std::vector<ValoresLinha> out(consultas.size());
    // A row's own query; last year's window keeps months only.
    auto propria = [&](size_t i) {
        out[i] = executaConsulta(conn, consultas[i]);
        if (!calculaRestos)
            out[i].restos.reset();
    };
    std::vector<bool> sozinha;
    const std::vector<Lote> grupos = lotes(consultas, sozinha);
    for (size_t i = 0; i < consultas.size(); ++i)
        if (sozinha[i])
            propria(i);
    for (const Lote& lote : grupos) {
        auto linha = [&](int k) -> ValoresLinha& { return out[lote.linhas[size_t(k)]]; };
        if (!calculaLote(conn, montaLote(consultas, lote, calculaRestos), lote.linhas.size(), linha))
            for (size_t i : lote.linhas)
                propria(i);
    }
    return out;
}

std::vector<ConsultaRgf1> consultasAgrupadas(const std::vector<ConsultaRgf1>& consultas, bool calculaRestos)
{
    std::vector<ConsultaRgf1> out;
    std::vector<bool> sozinha;
    const std::vector<Lote> grupos = lotes(consultas, sozinha);
    for (size_t i = 0; i < consultas.size(); ++i)
        if (sozinha[i] && !consultas[i].vazia())
            out.push_back(consultas[i]);
    for (const Lote& lote : grupos) {
        ConsultasDoLote q = montaLote(consultas, lote, calculaRestos);
        out.push_back(std::move(q.tipos));
        out.push_back(std::move(q.empenhos));
        out.push_back(std::move(q.liquidacoes));
    }
    return out;
}

} // namespace volda::reports::pessoal
