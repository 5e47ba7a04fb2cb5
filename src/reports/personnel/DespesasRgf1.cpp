/*
 * Fills the rows in m_linhas with amounts per month, scaled by the report's divisor, in steps that
 * build on one another. CALCULA_LINHAS_DESPESA has CalculaLinhasSql run one batch of queries per
 * database, then adds the legislature's typed amounts, reduces the nursing row and sums last, so
 * that the sum rows see adjusted figures. The window has twelve slots with the month of the run in
 * the last one; slots before January belong to the previous exercise. m_prep has to be filled
 * before any of these methods runs.
 */
#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include <algorithm>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/personnel/LiquidacoesAgrupadas.h"

// The expense rows of the annex: each computed row's months over the
// 12-month window, from this exercise's postings and from last year's
// database or its typed rows, then the sum rows.

namespace volda::reports::pessoal {

namespace {

// Typed rows of the previous exercise: the legislative power's (added
// when IMPORTADO) or the scope's own (when last year's database is not
// read). December's window first when several months are stored.
std::optional<std::array<Decimal, 12>> mesesDigitados(db::Connection& conn, const PreparacaoRgf1& p, int codigo,
                                                      bool legislativo)
{
    // The legislature's filter is complete as text, while the scope's own filter carries the
    // :ESCOPO marker. The bind below must follow the same choice.
    const QString escopo = legislativo ? QStringLiteral(" AND TIPO_ENTIDADE = 'L' ") : p.filtroTipoEntidade();
    return anexo::janelaArmazenada(conn, "ANEXO_RGF_01", codigo, p.ano - 1, p.estado.layoutStn, escopo,
                                 [&](db::Statement& st) {
                                     if (!legislativo)
                                         st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
                                 });
}

// Turns a comma list into codes and drops parts that are not whole numbers: "7, 8,,x" gives 7 and
// 8. An empty result tells the caller to skip the row.
std::vector<int> codigosExecutada(const QString& lista)
{
    std::vector<int> out;
    for (const QString& p : lista.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = p.trimmed().toInt(&ok);
        if (ok)
            out.push_back(c);
    }
    return out;
}

using anexo::divideAnexo;

} // namespace

void TDM_RGF_ANEXO1::CALCULA_LINHAS_DESPESA()
{
    CalculaLinhasSql();
    // This step adds to months and totals already in the rows. Run before CalculaLinhasSql, its
    // share of the total would be overwritten there.
    if (m_ano >= 2022 && m_prep->estado.tipoEntidade == QStringLiteral("L")
        && m_prep->estado.layoutStn == QStringLiteral("S"))
        SomaExecutadaLegislativo();
    // The nursing pay floor counts 90 % from 2024 on.
    if (m_ano >= 2024 && m_prep->estado.layoutStn == QStringLiteral("S")) {
        if (LinhaAnexo* l = m_linhas.linha(27)) {
            const Decimal noventa = *Decimal::parse(QStringLiteral("0.9"));
            Decimal total;
            for (Decimal& v : l->meses) {
                // Each month is rounded before it is added, so the total equals the months as
                // shown. Twelve months of 33.33 become 30.00 each and 360.00 in all, whereas 90 %
                // of the yearly 399.96 would round to 359.96.
                v = (v * noventa).rounded(2);
                total = total + v;
            }
            l->total = total;
        }
    }
    TDmMontaAnexoRgf1::SetSomaLinhas(m_prep->estado, m_linhas);
}

void TDM_RGF_ANEXO1::CalculaLinhasSql()
{
    const PreparacaoRgf1& p = *m_prep;
    const EstadoAnexoRgf1& e = p.estado;
    const int m = p.mes;
    const int div = m_opcoes.divisor;
    const auto converte = [div](const Decimal& v) { return divideAnexo(v, div); };
    // The rows' queries of each database run together: the liquidations
    // are read once for every row, not once per row.
    const std::vector<LinhaAnexo*> linhas = m_linhas.porFiltro(QStringLiteral("SQL"));
    // Query i, result i and window i all belong to linhas[i], so no row may be skipped while these
    // lists are built.
    std::vector<ConsultaRgf1> consultas;
    consultas.reserve(linhas.size());
    for (const LinhaAnexo* l : linhas)
        consultas.push_back(TDmMontaAnexoRgf1::GetFiltro(e, l->codigo, true, QStringLiteral("<="), e.mes));
    const std::vector<ValoresLinha> atuais = executaConsultas(m_dep.banco.conexao, consultas);

    std::vector<anexo::JanelaMeses> janelas;
    janelas.reserve(linhas.size());
    // Indexes of the rows that need last year's database, in ascending order. Entry k matches
    // query k of the second batch, whose list is the cleared `consultas`.
    std::vector<size_t> doAnoAnterior;
    consultas.clear();
    for (size_t i = 0; i < linhas.size(); ++i) {
        LinhaAnexo* l = linhas[i];
        // Without an unpaid row in the result, rnproc keeps the value it had.
        if (atuais[i].restos)
            l->rnproc = converte(*atuais[i].restos);
        anexo::JanelaMeses& janela = janelas.emplace_back(*l);
        janela.preenche(m, atuais[i].meses, converte);
        // A run for April fills four slots and leaves eight for last year; a December run fills
        // all twelve and asks nothing. When typed figures exist they replace this query.
        if (!janela.cheia() && p.temAnoAnterior && !p.temDigitacao) {
            doAnoAnterior.push_back(i);
            consultas.push_back(TDmMontaAnexoRgf1::GetFiltro(e, l->codigo, p.forcarFiltroMesReferencia,
                                                             QStringLiteral(">="), e.mesesAnoAnterior));
        }
    }
    // Last year's rows fill months only: their unpaid figure is not shown.
    std::vector<ValoresLinha> anteriores;
    // anterior() is called only if some row needs it, so a run without such rows does not ask for
    // last year's database.
    if (!consultas.empty())
        anteriores = executaConsultas(anterior(), consultas, false);

    // Walks doAnoAnterior in step with i, which works because both ascend. If rows 0, 2 and 3 were
    // queried, row 2 finds its result at position 1.
    size_t proxima = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        LinhaAnexo* l = linhas[i];
        anexo::JanelaMeses& janela = janelas[i];
        if (!janela.cheia()) {
            if (proxima < doAnoAnterior.size() && doAnoAnterior[proxima] == i) {
                const ValoresLinha& ant = anteriores[proxima++];
                const auto legislativo = p.importado ? mesesDigitados(m_dep.banco.conexao, p, l->codigo, true) : std::nullopt;
                // The legislative power's typed months add to last year's
                // postings month by month.
                janela.preenche(12, [&](int mes) -> std::optional<Decimal> {
                    // A month without postings gives zero rather than no value, and the typed
                    // amount, if any, is still added to it.
                    Decimal v;
                    if (const auto it = ant.meses.find(mes); it != ant.meses.end())
                        v = converte(it->second);
                    if (legislativo)
                        v = v + converte((*legislativo)[mes - 1]);
                    return v;
                });
            } else if (const auto digitada = mesesDigitados(m_dep.banco.conexao, p, l->codigo, false)) {
                // Reached by rows that were not queried last year but have typed figures for the
                // scope. With neither source, the open slots are left as they are.
                janela.preencheAnterior(*digitada, converte);
            }
        }
        // Taken once the window has received its last amounts, and also for rows that were already
        // full.
        l->total = janela.total();
    }
}

void TDM_RGF_ANEXO1::SomaExecutadaLegislativo()
{
    const PreparacaoRgf1& p = *m_prep;
    const int m = p.mes;
    const int div = m_opcoes.divisor;
    // Calendar months of the amounts typed for some codes, by code.
    auto le = [&](db::Connection& conn, const std::vector<int>& codigos) {
        std::map<int, std::array<Decimal, 12>> out;
        // One marker per code, so two codes give ":C0, :C1". The list must not be empty, as "in
        // ()" is not valid SQL; the caller checks this beforehand. The text has no year condition:
        // the connection passed in decides the exercise.
        QStringList marcas;
        for (size_t i = 0; i < codigos.size(); ++i)
            marcas << QStringLiteral(":C%1").arg(i);
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select CODIGO, MES1, MES2, MES3, MES4, MES5, MES6, MES7, MES8, MES9, MES10, "
                                            "MES11, MES12 from ANEXO_RGF_01_EXECUTADA where codigo in (")
                                 + marcas.join(QStringLiteral(", ")) + QStringLiteral(") ") + p.filtroTipoEntidade()
                                 + QStringLiteral(" AND LAYOUT_STN = 'S'"));
        for (size_t i = 0; i < codigos.size(); ++i)
            st.bind(QStringLiteral("C%1").arg(i), codigos[i]);
        st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
        st.open();
        while (st.next()) {
            const int c = int(st.int64(0));
            if (out.count(c))
                continue;  // the first row of a code counts
            std::array<Decimal, 12> v{};
            for (int k = 0; k < 12; ++k)
                v[k] = st.decimal(1 + k);
            out[c] = v;
        }
        return out;
    };
    for (int codigo : {7, 8, 15}) {
        LinhaAnexo* l = m_linhas.linha(codigo);
        if (!l || l->filtro != QStringLiteral("SQL"))
            continue;
        const std::vector<int> codigos = codigosExecutada(
            TDmMontaAnexoRgf1::CADDESPESA(QString::number(codigo), p.estado.layoutStn, QString::number(m_ano)));
        if (codigos.empty())
            continue;
        const auto atual = le(m_dep.banco.conexao, codigos);
        std::map<int, std::array<Decimal, 12>> ant;
        // The typed amounts are used from 2022 on, so 2023 is the first year with a previous one
        // to read. A December run has no slot left for it.
        if (m_ano >= 2023 && m < 12 && p.temAnoAnterior)
            ant = le(anterior(), codigos);
        for (const auto& [c, meses] : atual) {
            int coluna = 12;
            // Goes back from the month of the run: for April, months 4 to 1 land in slots 12 to 9
            // and `coluna` ends at 8. Month and total receive the same divided amount, which keeps
            // them in agreement.
            for (int n = m; n >= 1; --n, --coluna) {
                const Decimal v = divideAnexo(meses[n - 1], div);
                l->meses[coluna - 1] = l->meses[coluna - 1] + v;
                l->total = l->total + v;
            }
            // Last year's amounts of the same code fill the rest.
            const auto it = ant.find(c);
            if (it == ant.end())
                continue;
            // Continues from the slot where the loop above stopped: after an April run December
            // goes to slot 8 and May to slot 1.
            for (int e = 12; coluna > 0; --e, --coluna) {
                const Decimal v = divideAnexo(it->second[e - 1], div);
                l->meses[coluna - 1] = l->meses[coluna - 1] + v;
                l->total = l->total + v;
            }
        }
    }
}

} // namespace volda::reports::pessoal
