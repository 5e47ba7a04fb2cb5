/*
 * Turns the stored current net revenue into the revenue, expenditure and limit rows of the annex.
 * CALCULA_RCL_LIMITES finds a positive revenue or refuses, then hands it to the national writer or
 * to the state's own. Both writers store a row with escreve and read it back with VALOR_LINHA
 * before deriving the next, so the order of the writes matters, and the net expenditure rows must
 * be in place beforehand. The VALOR_TRANSF methods only describe a deduction; valorDeducao picks
 * its source by exercise, by kind of database and by whether last year's data is at hand. All of
 * them read the run's state from m_prep, which must be set first.
 */
#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"
#include "reports/personnel/estados/LimitesEstaduais.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"

// The revenue and limit rows of the annex: the month's current net revenue
// (computed and stored by its own module when missing), the deductions of
// federal transfers, the total personnel expenditure against it and the
// maximum, prudential and alert limits.

namespace volda::reports::pessoal {

namespace {

// Starts with AND, so it can only follow an existing WHERE condition. Under SQL rules a row whose
// TIPO_RELATORIO is null fails both comparisons and is left out as well.
const QString kExcluiTransf =
    QStringLiteral(" AND (TIPO_RELATORIO <> 'TRANSF') AND (TIPO_RELATORIO <> 'TRANSF_BANCADA') ");

// Multiplies before dividing, so the two-decimal result is rounded once: 4850 over 10000 gives
// 48.50. The base must not be zero; the limit writers test it before calling.
Decimal percentual(const Decimal& parte, const Decimal& base)
{
    return (parte * Decimal::fromInt(100)).divided(base, 2);
}

// The inverse of percentual: 95 percent of 5400.00 gives 5130.00, already cut to the two decimals
// the rows carry.
Decimal fracao(const Decimal& valor, const Decimal& percentual)
{
    return (valor * percentual).divided(Decimal::fromInt(100), 2);
}

// "COALESCE(SUM(MES1),0)+COALESCE(SUM(MES2),0)" over the given month columns.
QString somaColunas(const std::vector<int>& colunas)
{
    // Each SUM has its own COALESCE, because one null term would make the whole addition null.
    QStringList partes;
    for (int k : colunas)
        partes << QStringLiteral("COALESCE(SUM(MES%1),0)").arg(k);
    // With no columns the text is still valid SQL: "SELECT 0 FROM ..." yields zeros or no row, and
    // valorUnico answers 0 for both.
    return partes.isEmpty() ? QStringLiteral("0") : partes.join(u'+');
}

// Reads a one-value query; 0 without a row or with null.
Decimal valorUnico(db::Connection& conn, const QString& sql,
                   const std::vector<std::pair<QString, db::Value>>& parametros)
{
    // Each call opens its own read-only transaction and reads the first column of the first row
    // only, so two figures taken by successive calls do not come from one transaction.
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    for (const auto& [nome, valor] : parametros)
        st.bind(nome, valor);
    st.open();
    return st.next() ? st.decimal(0) : Decimal();
}

// Deductions of federal transfers in the revenue postings (exercises
// before 2023): individual amendments and bench amendments, on the
// revenue account (R) or on the account a deduction posting deducts (T).
const QString kTransf2019 = QStringLiteral(" ((R.CODRE LIKE '1718.08%') OR (T.CODRE LIKE '1718.08%')) ");
// The outer parentheses are needed: somaReceita appends the month and year conditions with AND,
// which would otherwise bind to the last alternative only and let postings of other periods in. T
// comes from a LEFT JOIN, so for a posting that deducts no account its LIKE tests fail and R alone
// decides.
const QString kTransf2020 = QStringLiteral(
    "(((R.CODRE LIKE '171%') AND (R.COMPFR_STN LIKE '3110%')) OR ((T.CODRE LIKE '171%') AND (T.COMPFR_STN LIKE '3110%'))) ");
const QString kBancada = QStringLiteral(
    " (((R.CODRE LIKE '171%') AND (R.COMPFR_STN LIKE '3120%')) OR ((T.CODRE LIKE '171%') AND (T.COMPFR_STN LIKE '3120%'))) ");

} // namespace

// Returns a failure when the revenue module fails or when no positive revenue is found; in both
// cases it leaves before any limit row is written.
report::Status TDM_RGF_ANEXO1::CALCULA_RCL_LIMITES()
{
    const PreparacaoRgf1& p = *m_prep;
    // A state layout may read the revenue stored by the national one.
    const QString layout = estados::layoutCalculoRcl(m_uf, m_ano, p.estado.layoutStn);
    const QString ano = QString::number(m_ano);
    // The legislative database keeps its revenue typed in one row of the
    // year, one column per reference month.
    const QString mesLeitura = p.legislativa() ? QStringLiteral("12") : p.estado.mes;
    db::Connection& conn = m_dep.banco.conexao;
    // Run before and after the revenue module. Each call has a transaction of its own that ends on
    // return, so the second call can see what the module stored in between.
    auto rclArmazenada = [&]() -> std::optional<Decimal> {
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        // The column name comes from the run's preparation and is placed in the text, since SQL
        // parameters can stand for values but not for column names.
        db::Statement st(tr, QStringLiteral("select %1 from anexo_rreo_03 where codigo = :C and mes = :MES AND ANO = :ANO "
                                            "AND LAYOUT_STN = :L")
                                     .arg(p.campoValor)
                                 + kExcluiTransf);
        st.bind(QStringLiteral("C"), p.codigoLinha);
        st.bind(QStringLiteral("MES"), mesLeitura);
        st.bind(QStringLiteral("ANO"), ano);
        st.bind(QStringLiteral("L"), layout);
        st.open();
        if (!st.next() || st.isNull(0))
            return std::nullopt;
        return st.decimal(0);
    };
    std::optional<Decimal> rcl = rclArmazenada();
    // A legislative database skips the calculation, as its revenue is typed rather than computed;
    // a missing or non-positive amount there goes straight to the refusal below.
    if (!p.legislativa() && (!rcl || rcl->compare(Decimal()) <= 0)) {
        // The month is not stored, or not with a positive revenue: the
        // current net revenue module computes and stores it, with a state
        // of its own.
        rcl::OpcoesAnexo3 o;
        o.mes = p.estado.mes;
        // Must be the same flag that rclArmazenada binds, or the second read would not find the
        // row the module stores.
        o.layoutStn = layout;
        o.apaga = m_opcoes.apaga;
        o.divisor = m_opcoes.divisor;
        rcl::TDM_RREO_ANEXO3 modulo(m_dep.banco, o);
        if (report::Status calculo = modulo.Calcula(QString(), false); !calculo)
            return calculo;
        rcl = rclArmazenada();
    }
    // Zero is refused along with negative values, because the revenue is the base from which the
    // percentage and the limits are derived.
    if (!rcl || rcl->compare(Decimal()) <= 0)
        return report::Failure::refusal(
            QStringLiteral("A Receita Corrente Líquida de %1/%2 não foi encontrada ou não é positiva. "
                           "Os limites da despesa com pessoal não podem ser calculados.")
                .arg(p.estado.mes, ano));
    // The "S" flag takes the national writer whatever the state; any other flag does so only when
    // the state's form for the exercise is the national one.
    if (p.estado.layoutStn == QStringLiteral("S") || estados::formaLimites(m_uf, m_ano) == estados::FormaLimites::Nacional)
        CALCULA_LIMITES_STN(*rcl);
    else if (const auto escritor = estados::escritorLimites(m_uf, m_ano))
        CALCULA_LIMITES_ESTADO(*escritor, *rcl);
    return {};
}

// The codes in `e` say which row receives each figure. A zero `e.ajustada` means the state has no
// adjusted revenue row: the deductions are then skipped and the limits rest on the revenue itself.
void TDM_RGF_ANEXO1::CALCULA_LIMITES_ESTADO(const estados::EscritorLimites& e, const Decimal& rcl)
{
    const PreparacaoRgf1& p = *m_prep;
    Decimal receita = rcl;
    if (e.rs) {
        // The RS revenue: the subtotal (row 50) when the FUNDEB result (51)
        // is positive, less the individual amendments (53) when positive.
        auto armazenada = [&](int codigo) {
            return valorUnico(m_dep.banco.conexao,
                              QStringLiteral("select %1 from anexo_rreo_03 where codigo = :C and mes = :MES AND ANO = :ANO "
                                             "AND LAYOUT_STN = 'N'")
                                      .arg(p.campoValor)
                                  + kExcluiTransf,
                              {{QStringLiteral("C"), codigo}, {QStringLiteral("MES"), p.estado.mes},
                               {QStringLiteral("ANO"), QString::number(m_ano)}});
        };
        // Row 50 replaces the revenue passed in only when row 51 is positive, and the amendments
        // come off whichever was chosen. With a revenue of 1000, row 51 at 20, row 50 at 980 and
        // row 53 at 30, the result is 980 - 30 = 950.
        if (armazenada(51).compare(Decimal()) > 0)
            receita = armazenada(50);
        const Decimal emendas = armazenada(53);
        if (emendas.compare(Decimal()) > 0)
            receita = receita - emendas;
    }
    escreve(e.receita, receita, std::nullopt);
    // Read back rather than taken from `receita`, so that later rows are derived from the amount
    // the annex holds.
    Decimal base = VALOR_LINHA(e.receita, QStringLiteral("VALOR"));
    if (e.ajustada) {
        for (const estados::DeducaoLimite& d : e.deducoes) {
            Decimal v;
            switch (d.tipo) {
            case estados::TipoDeducao::Individual: v = VALOR_TRANSF(); break;
            case estados::TipoDeducao::Bancada: v = VALOR_TRANSF_BANCADA(); break;
            case estados::TipoDeducao::BancadaAgente: v = VALOR_TRANSF_BANCADA() + VALOR_TRANSF_AGENTE(); break;
            case estados::TipoDeducao::Agente: v = VALOR_TRANSF_AGENTE(); break;
            }
            escreve(d.codigo, v, std::nullopt);
            base = base - VALOR_LINHA(d.codigo, QStringLiteral("VALOR"));
        }
        escreve(e.ajustada, base, std::nullopt);
        base = VALOR_LINHA(e.ajustada, QStringLiteral("VALOR"));
    }
    // The RNPROC column of row 35 is subtracted for RS, while the other states add RNPROC to the
    // total. For RS, totals of 900 (row 35), 50 (row 52) and 100 (row 41) with 20 in RNPROC give
    // 950 - 120 = 830.
    const Decimal dtp = e.rs ? (VALOR_LINHA(35, QStringLiteral("TOTAL")) + VALOR_LINHA(52, QStringLiteral("TOTAL")))
                                   - (VALOR_LINHA(41, QStringLiteral("TOTAL")) + VALOR_LINHA(35, QStringLiteral("RNPROC")))
                             : VALOR_LINHA(e.despesaLiquida, QStringLiteral("TOTAL"))
                                   + VALOR_LINHA(e.despesaLiquida, QStringLiteral("RNPROC"));
    // A zero base would make percentual divide by zero, so the expenditure row is not written; the
    // limits below still are, as zero amounts.
    if (base.compare(Decimal()) != 0)
        escreve(e.dtp, dtp, percentual(dtp, base));
    escreve(e.maximo, fracao(base, p.lmtMax), p.lmtMax);
    const Decimal maximo = VALOR_LINHA(e.maximo, QStringLiteral("VALOR"));
    // The amount is taken from the stored maximum, and p.lmtPru only fills the percentage shown
    // beside it, so changing p.lmtPru does not move the amount. A maximum of 5400.00 gives 5130.00
    // here and 4860.00 for the alert limit.
    escreve(e.prudencial, fracao(maximo, Decimal::fromInt(95)), p.lmtPru);
    escreve(e.alerta, fracao(maximo, Decimal::fromInt(90)), p.lmtAlert);
}

void TDM_RGF_ANEXO1::CALCULA_LIMITES_STN(const Decimal& rcl)
{
    const PreparacaoRgf1& p = *m_prep;
    // An exercise without national row codes writes nothing and raises no error.
    const auto chave = TDmMontaAnexoRgf1::codigosChave(m_ano);
    if (!chave)
        return;
    escreve(chave->rcl, rcl, std::nullopt);
    // Deductions accumulate by exercise: row 18 in every one, row 19 from 2020, row 29 from 2024.
    // For 2024, a revenue of 1000 with 30, 20 and 10 deducted leaves an adjusted revenue of 940.
    escreve(18, VALOR_TRANSF(), std::nullopt);
    Decimal ajustada = VALOR_LINHA(chave->rcl, QStringLiteral("VALOR")) - VALOR_LINHA(18, QStringLiteral("VALOR"));
    if (m_ano >= 2020) {
        escreve(19, VALOR_TRANSF_BANCADA(), std::nullopt);
        ajustada = ajustada - VALOR_LINHA(19, QStringLiteral("VALOR"));
    }
    if (m_ano >= 2024) {
        escreve(29, VALOR_TRANSF_AGENTE(), std::nullopt);
        // Written as zero and left out of the adjusted revenue.
        escreve(30, Decimal(), std::nullopt);
        ajustada = ajustada - VALOR_LINHA(29, QStringLiteral("VALOR"));
    }
    escreve(chave->rclAjustada, ajustada, std::nullopt);
    const Decimal dtp = VALOR_LINHA(chave->despesaLiquida, QStringLiteral("TOTAL"))
        + VALOR_LINHA(chave->despesaLiquida, QStringLiteral("RNPROC"));
    if (ajustada.compare(Decimal()) != 0)
        escreve(chave->dtp, dtp, percentual(dtp, ajustada));
    escreve(chave->limiteMaximo, fracao(ajustada, p.lmtMax), p.lmtMax);
    // Prudential and alert limits: 95 % and 90 % of the rounded maximum.
    const Decimal maximo = VALOR_LINHA(chave->limiteMaximo, QStringLiteral("VALOR"));
    escreve(chave->limitePrudencial, fracao(maximo, Decimal::fromInt(95)), p.lmtPru);
    escreve(chave->limiteAlerta, fracao(maximo, Decimal::fromInt(90)), p.lmtAlert);
}

// One deduction of federal transfers from the current net revenue.
struct TDM_RGF_ANEXO1::Deducao {
    // Used only for databases that are not legislative; legislative ones sum by `tipoTransf`
    // instead.
    int codigoRcl;           // stored current net revenue row, from 2023
    QString tipoTransf;      // TIPO_RELATORIO of the legislative database's typed rows
    int linhaDigitada;       // typed previous-year row of ANEXO_RGF_01
    // SQL text over the aliases R and T, set in front of further AND conditions, so it must carry
    // its own outer parentheses if it contains an OR.
    QString condicaoAtual;   // revenue postings, before 2023
    QString condicaoAnterior;
    // Flags of the stored row, of the legislative sums and of the typed
    // row; empty: the run's flag (a state layout may read national rows).
    QString layoutArmazenado = {};
    QString layoutSomas = {};
    QString layoutDigitado = {};
};

// The deduction of the window. From 2023 the current net revenue module
// stores it; before, it is summed from the revenue postings of the
// exercise and of last year's months. A legislative database reads the
// amounts typed for it. December's window has no month of last year.
Decimal TDM_RGF_ANEXO1::valorDeducao(const Deducao& d)
{
    const PreparacaoRgf1& p = *m_prep;
    auto ou = [&](const QString& l) { return l.isEmpty() ? p.estado.layoutStn : l; };
    const QString layout = ou(d.layoutSomas);
    db::Connection& conn = m_dep.banco.conexao;
    const QString ano = QString::number(m_ano);
    const QString anoAnt = QString::number(m_ano - 1);
    auto somaTransf = [&](const QString& exercicio, const std::vector<int>& colunas) {
        return valorUnico(conn,
                          QStringLiteral("SELECT ") + somaColunas(colunas)
                              + QStringLiteral(" FROM ANEXO_RREO_03 WHERE ANO = :ANO AND LAYOUT_STN = :L "
                                               "AND TIPO_RELATORIO = :T"),
                          {{QStringLiteral("ANO"), exercicio}, {QStringLiteral("L"), layout},
                           {QStringLiteral("T"), d.tipoTransf}});
    };
    // Last year's months are all columns of that year's single December row. ESCOPO is bound only
    // together with p.filtroTipoEntidade(); the legislative text has a fixed entity type instead.
    auto somaDigitada = [&](int codigo, bool legislativo) {
        std::vector<std::pair<QString, db::Value>> par = {
            {QStringLiteral("C"), codigo}, {QStringLiteral("ANO"), anoAnt}, {QStringLiteral("L"), ou(d.layoutDigitado)}};
        if (!legislativo)
            par.push_back({QStringLiteral("ESCOPO"), p.valorEscopo()});
        return valorUnico(conn,
                          QStringLiteral("SELECT ") + somaColunas(p.camposTransf)
                              + QStringLiteral(" FROM ANEXO_RGF_01 WHERE CODIGO = :C AND MES = '12' AND ANO = :ANO "
                                               "AND LAYOUT_STN = :L")
                              + (legislativo ? QStringLiteral(" AND TIPO_ENTIDADE = 'L'") : p.filtroTipoEntidade()),
                          par);
    };
    // `comparacao` selects the side of the year. For April 2022, "<=" 4 takes January to April
    // 2022 and ">=" 5 takes May to December 2021, twelve months in all.
    auto somaReceita = [&](db::Connection& c, const QString& condicao, const QString& comparacao, int mes,
                           const QString& exercicio) {
        return valorUnico(c,
                          QStringLiteral("SELECT COALESCE(SUM(RECEIT.VAREC),0) FROM RECEIT "
                                         "INNER JOIN RECDIS R ON R.FICHA = RECEIT.FICHA "
                                         "LEFT JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA "
                                         "LEFT JOIN RECDIS T ON T.FICHA = RECEIT.FICHADEDUZ WHERE ")
                              + condicao + QStringLiteral(" AND (EXTRACT(MONTH FROM RECEIT.DTLAN) ") + comparacao
                              + QStringLiteral(" :MES) AND (EXTRACT(YEAR FROM RECEIT.DTLAN) = :ANO)"),
                          {{QStringLiteral("MES"), mes}, {QStringLiteral("ANO"), exercicio.toInt()}});
    };

    // One stored TOTAL answers for the whole window, so nothing of last year is added. The row is
    // that of the report month, and a missing one counts as 0.
    if (m_ano >= 2023) {
        if (!p.legislativa()) {
            return valorUnico(conn,
                              QStringLiteral("SELECT TOTAL AS VALOR FROM ANEXO_RREO_03 WHERE CODIGO = :C AND MES = :MES "
                                             "AND ANO = :ANO AND LAYOUT_STN = :L")
                                  + kExcluiTransf,
                              {{QStringLiteral("C"), d.codigoRcl}, {QStringLiteral("MES"), p.estado.mes},
                               {QStringLiteral("ANO"), ano}, {QStringLiteral("L"), ou(d.layoutArmazenado)}});
        }
        Decimal v = somaTransf(ano, p.camposTransfCa);
        if (!p.temAnoAnterior && p.mes < 12)
            v = v + somaDigitada(d.linhaDigitada, true);
        return v;
    }
    const Decimal atual = p.legislativa() ? somaTransf(ano, p.camposTransfCa)
                                          : somaReceita(conn, d.condicaoAtual, QStringLiteral("<="), p.mes, ano);
    // Has to come before the last-year branches: for December p.mes + 1 would be 13.
    if (p.mes == 12)
        return atual;
    // Without last year's data the typed row stands in for it. This test precedes the call to
    // anterior(), which is therefore reached only when p.temAnoAnterior is true.
    if (!p.temAnoAnterior)
        return atual + somaDigitada(d.linhaDigitada, false);
    if (p.legislativa())
        return atual + somaTransf(anoAnt, p.camposTransf);
    return atual + somaReceita(anterior(), d.condicaoAnterior, QStringLiteral(">="), p.mes + 1, anoAnt);
}

Decimal TDM_RGF_ANEXO1::VALOR_TRANSF()
{
    const QString flag = m_prep->estado.layoutStn;
    const QString f = estados::layoutTransferencias(m_uf, m_ano, flag);
    const auto atual = estados::condicaoTransfEstado(m_uf, m_ano, flag, true, false);
    const auto anterior = estados::condicaoTransfEstado(m_uf, m_ano, flag, false, false);
    // A state's own condition wins over the national one. The fallback changes one exercise later
    // for last year's months, because the window of 2020 reaches back into 2019: its current
    // months use kTransf2020 and its earlier ones kTransf2019.
    return valorDeducao(Deducao{estados::linhaTransfArmazenada(m_uf, flag, false), QStringLiteral("TRANSF"),
                                m_prep->filtroTransferencia,
                                atual.value_or(m_ano == 2019 ? kTransf2019 : kTransf2020),
                                anterior.value_or(m_ano <= 2020 ? kTransf2019 : kTransf2020), f, f, f});
}

Decimal TDM_RGF_ANEXO1::VALOR_TRANSF_BANCADA()
{
    const QString flag = m_prep->estado.layoutStn;
    const QString f = estados::layoutTransferencias(m_uf, m_ano, flag);
    // Typed rows are looked up under "N" when the run's flag is "X"; stored rows and legislative
    // sums get their flags from the state tables, so the three may differ.
    const QString digitado = flag == QStringLiteral("X") ? QStringLiteral("N") : flag;
    return valorDeducao(Deducao{estados::linhaTransfArmazenada(m_uf, flag, true), QStringLiteral("TRANSF_BANCADA"),
                                m_prep->filtroTransferenciaBancada,
                                estados::condicaoTransfEstado(m_uf, m_ano, flag, true, true).value_or(kBancada), kBancada,
                                estados::layoutCalculoRcl(m_uf, m_ano, flag), f, digitado});
}

Decimal TDM_RGF_ANEXO1::VALOR_TRANSF_AGENTE()
{
    if (m_ano < 2023)
        return Decimal();
    // The posting conditions can stay empty because valorDeducao returns before using them from
    // 2023 on. 35 is a row of ANEXO_RREO_03 here, unrelated to the expense row 35 read for RS. The
    // two flags not given fall back to the run's.
    return valorDeducao(Deducao{35, QStringLiteral("TRANSF_AGENTE"), 29, QString(), QString(),
                                estados::layoutCalculoRcl(m_uf, m_ano, m_prep->estado.layoutStn)});
}

} // namespace volda::reports::pessoal
