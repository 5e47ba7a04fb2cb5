/*
 * Calculates the net current revenue of the twelve months ending with the chosen one, and stores
 * it in ANEXO_RREO_03. Calcula checks the input and builds the context, lays out the rows, fills
 * them by query and adds up the sum rows, in that order, since each step uses what the one before
 * left in the members. m_calculado is set only after all of them succeed, and storing depends on
 * it. CALCULA_ANEXO3 is the entry for callers and turns refusals and errors into messages; Salva
 * stores a run that was calculated without saving.
 */
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"

#include "platform/ui/MessageDialogs.h"
#include "reports/annex/ColunasTabela.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"

#include <array>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/RelatorioAnexo3.h"
#include "reports/rcl_annexes/XmlForFiles.h"
#include "reports/rcl_annexes/estados/LayoutsRclEstados.h"

namespace volda::reports::rcl {

namespace {

// Result of one row's query: amounts keyed by month, and the updated forecast if the query
// returned one.
struct ValoresMes {
    std::map<int, Decimal> valor;     // month 1..12
    std::optional<Decimal> dotacao;   // the forecast row (MES empty)
};

// Runs one row's query with the month limit bound to :MES. A row with an empty MES carries the
// forecast; the others carry month amounts.
ValoresMes executa(db::Connection& conn, const QString& sql, int mes)
{
    ValoresMes out;
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.bind(QStringLiteral("MES"), mes);
    st.open();
    while (st.next()) {
        const QString m = st.text(QStringLiteral("MES")).trimmed();
        if (m.isEmpty()) {
            out.dotacao = st.decimal(QStringLiteral("VALOR_DOTACAO"));
        } else {
            // Several rows may come back for one month and are added up: receipts of 100 and a
            // deduction of -20 for month 3 give 80. A month with no rows gets no entry.
            out.valor[m.toInt()] += st.decimal(QStringLiteral("VALOR"));
        }
    }
    return out;
}

Decimal comSinal(const Decimal& v, int sinal)
{
    return sinal < 0 ? -v : v;
}

} // namespace

// Missing layout and divisor options are completed first, then exercise, state and entity name are
// read from the database. The reads go through m_dep because the parameter has already been moved
// from.
TDM_RREO_ANEXO3::TDM_RREO_ANEXO3(DependenciasAnexo3 dependencias, OpcoesAnexo3 opcoes)
    : m_dep(std::move(dependencias)), m_opcoes(std::move(opcoes))
{
    anexo::completaOpcoes(m_opcoes.layoutStn, m_opcoes.divisor);
    const anexo::EntidadeAnexo entidade = anexo::leEntidadeAnexo(m_dep.conexao);
    m_ano = entidade.ano;
    m_uf = entidade.uf;
    m_nomeCliente = entidade.nome;
    m_dmSTN = std::make_unique<anexo::TdmSTN>(m_dep.conexao);
}

TDM_RREO_ANEXO3::~TDM_RREO_ANEXO3() = default;

db::Connection& TDM_RREO_ANEXO3::anterior()
{
    return anexo::baseAnterior(m_dep.conexaoAnt, m_ano - 1);
}

bool TDM_RREO_ANEXO3::TemBaseAnoAnterior()
{
    return anexo::respondeAnoAnterior(m_dep.conexaoAnt);
}

// Checks everything that can stop the run before a single row is laid out or deleted, and builds
// the context that the layout and query functions read. It also decides where the months before
// January will come from: last year's database, or rows stored or typed for that year.
report::Status TDM_RREO_ANEXO3::PreparaCalculo(const QString& anoReferencia)
{
    const auto mes = mesValido(m_opcoes.mes);
    if (!mes)
        return report::Failure::refusal(QStringLiteral("Informe o mês de referência (01 a 12)."));
    m_opcoes.mes = QStringLiteral("%1").arg(*mes, 2, 10, QLatin1Char('0'));
    // Starts from a fresh context, so state filters set by an earlier calculation on the same
    // object do not carry over.
    m_ctx = ContextoMontagem{};
    m_ctx.anoExercicio = m_ano;
    m_ctx.layoutStn = m_opcoes.layoutStn;
    m_ctx.uf = m_uf;
    if (!TDmMontaAnexo3::TemLayout(m_ctx))
        return report::Failure::refusal(
            QStringLiteral("Não há layout do Demonstrativo da Receita Corrente Líquida para o exercício %1. "
                           "Nada foi calculado nem apagado.")
                .arg(m_ano));
    if (!TDmMontaAnexo3::TemConsultas(m_ctx))
        return report::Failure::refusal(estados::motivoSemConsultas(m_ctx));
    const bool dezembro = *mes == 12;
    // A window ending in December lies entirely inside the exercise, so the previous year's
    // database is not even asked for.
    m_temAnoAnterior = dezembro ? false : TemBaseAnoAnterior();
    m_anoReferencia = anoReferencia;

    m_temDigitacao = false;
    {
        db::Transaction tr(m_dep.conexao, db::Transaction::Mode::ReadOnly);
        m_temDigitacao = anexo::digitaExercicioAnterior(tr);
    }

    // With no previous database, the missing months can come only from rows kept for last year.
    // One such row is enough to go on; none means the window could not be completed, and the run
    // is refused.
    if (!m_temAnoAnterior && !dezembro) {
        db::Transaction tr(m_dep.conexao, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select first 1 CODIGO from ANEXO_RREO_03 where ANO = :ANO AND LAYOUT_STN = :L "
                                            "AND (TIPO_RELATORIO <> 'TRANSF') AND (TIPO_RELATORIO <> 'TRANSF_BANCADA')"));
        st.bind(QStringLiteral("ANO"), QString::number(m_ano - 1));
        st.bind(QStringLiteral("L"), m_uf == QStringLiteral("MG") ? QStringLiteral("S") : m_opcoes.layoutStn);
        st.open();
        if (!st.next()) {
            // Without a window nobody can go and type the values, so the refusal is thrown with
            // its own text and passes through CALCULA_ANEXO3 to the caller.
            if (m_dep.semJanela)
                throw anexo::RecusaSemJanela(anexo::SemMesesAnoAnterior(
                    m_ano - 1, m_dep.localExercicio ? m_dep.localExercicio(m_ano - 1) : QString(),
                    QStringLiteral("o Demonstrativo da Receita Corrente Líquida")));
            return report::Failure::refusal(
                QStringLiteral("A base de %1, bem como os valores digitados não foram encontrados.").arg(m_ano - 1)
                + QStringLiteral("\rPor favor, digite os valores do ano anterior DO ANEXO III na aba Digitação -> "
                                 "Digitação para Preenchimento de Dados do Exercício Anterior."));
        }
    }

    // RO entities that count the servers' contributions keep them in.
    if (m_uf == QStringLiteral("RO") && !dezembro) {
        db::Connection& conn = m_ano >= 2020 ? anterior() : m_dep.conexao;
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select CONTR from PARAMSTN"));
        st.open();
        if (st.next() && st.text(0).trimmed() == QStringLiteral("S"))
            m_ctx.exclusaoContribuicoes.clear();
    }
    if (m_opcoes.layoutStn != QStringLiteral("S")) {
        if (report::Status estado = PreparaEstado(); !estado)
            return estado;
    }
    // Taken once the context is complete; CalculaMeses negates the row that has this code.
    m_indiceRestos = TDmMontaAnexo3::IndiceRestos(m_ctx);
    return {};
}

namespace {

// CONTAS of the first row of a stored link list as a condition on Y; empty
// when the list is missing.
QString vinculos(XmlForFiles& xml, const QString& nome, bool anterior)
{
    db::MemTable t;
    if (!xml.CarregaXML(t, nome, anterior) || t.rowCount() == 0 || t.columnIndex(QStringLiteral("CONTAS")) < 0)
        return {};
    return estados::filtroVinculos(t.value(0, QStringLiteral("CONTAS")).toString());
}

} // namespace

// Adds to the context what the RO and PI layouts need from their settings and stored link lists.
// Other states go through unchanged, and the only refusal is for PI without its link list.
report::Status TDM_RREO_ANEXO3::PreparaEstado()
{
    XmlForFiles xml(m_dep.conexao, m_dep.conexaoAnt);
    if (m_uf == QStringLiteral("RO")) {
        db::Transaction tr(m_dep.conexao, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select IRRF, PACS, PACS_RE_DESP from PARAMSTN"));
        st.open();
        if (st.next()) {
            m_ctx.irrfRO = st.text(0).trimmed();
            m_ctx.pacsRO = st.text(1).trimmed();
            m_ctx.pacsReDespRO = st.text(2).trimmed();
        }
        if (m_ctx.pacsRO == QStringLiteral("S") && m_temAnoAnterior && m_ano == 2019)
            m_ctx.filtroPacsRO = vinculos(xml, QStringLiteral("DESPSA_PESSOAL_RO.XML"), true);
    } else if (m_uf == QStringLiteral("PI")) {
        // The lookup has its own block so that its transaction ends before the lists are loaded.
        bool existe = false;
        {
            db::Transaction tr(m_dep.conexao, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("select arquivo from xmlforfiles where nomearquivo = "
                                                "'DESPSA_PESSOAL_PI.XML'"));
            st.open();
            existe = st.next();
        }
        if (!existe)
            return report::Failure::refusal(
                QStringLiteral("Por favor, informar os vinculos (Grupo e Código) do PAC/PSF para a geração do layout "
                               "do Piauí no ANEXO III - RREO e ANEXO I - RGF."));
        m_ctx.filtroPacsPI = vinculos(xml, QStringLiteral("DESPSA_PESSOAL_PI.XML"), false);
        if (m_temAnoAnterior) {
            // Last year's list of this state; the RO-named one is what
            // earlier versions read there.
            m_ctx.filtroPacsPIAnterior = vinculos(xml, QStringLiteral("DESPSA_PESSOAL_PI.XML"), true);
            if (m_ctx.filtroPacsPIAnterior.isEmpty())
                m_ctx.filtroPacsPIAnterior = vinculos(xml, QStringLiteral("DESPSA_PESSOAL_RO.XML"), true);
        }
    }
    return {};
}

// The context is set before the rows are created, and the old rows are dropped so that a second
// calculation does not add to the first.
void TDM_RREO_ANEXO3::MontaLinhas()
{
    m_linhas.setContexto({m_opcoes.mes, m_anoReferencia, m_ano, m_opcoes.layoutStn});
    m_linhas.limpa();
    TDmMontaAnexo3::SetLinhasRelatorio(m_ctx, m_linhas);
}

// Fills each SQL row in two passes, then the sums. For March the first query takes months up to 3
// and the second, on last year's data, months from 4 on: three and nine, which make the twelve.
void TDM_RREO_ANEXO3::CalculaMeses()
{
    const int m = m_opcoes.mes.toInt();
    const int div = m_opcoes.divisor;
    const bool atual = m_anoReferencia.isEmpty();

    for (LinhaAnexo* l : m_linhas.porFiltro(QStringLiteral("SQL"))) {
        const int sinal = l->codigo == m_indiceRestos ? -1 : 1;
        // Applied to the forecast and to the queried months alike, so both come out in the same
        // unit and with the same sign.
        const auto converte = [&](const Decimal& v) { return comSinal(anexo::divideAnexo(v, div), sinal); };
        const auto consulta = TDmMontaAnexo3::GetFiltro(m_ctx, l->codigo, atual, QStringLiteral("<="));
        const ValoresMes corrente = executa(atual ? m_dep.conexao : anterior(), consulta->sql, m);
        if (corrente.dotacao)
            l->dotAtual = converte(*corrente.dotacao);
        anexo::JanelaMeses janela(*l);
        janela.preenche(m, corrente.valor, converte);
        if (!janela.cheia()) {
            if (m_temAnoAnterior && !m_temDigitacao) {
                const auto anteriorSql = TDmMontaAnexo3::GetFiltro(m_ctx, l->codigo, false, QStringLiteral(">="));
                // Asks for the months after the chosen one, hence m + 1. December never gets here
                // because its window is already full.
                janela.preenche(12, executa(anterior(), anteriorSql->sql, m + 1).valor, converte);
            } else if (const auto digitada =
                           anexo::janelaArmazenada(m_dep.conexao, "ANEXO_RREO_03", l->codigo, m_ano - 1, m_opcoes.layoutStn)) {
                // Rows stored or typed for the previous exercise: their
                // December window, already signed.
                janela.preencheAnterior(*digitada, [&](const Decimal& v) { return anexo::divideAnexo(v, div); });
            }
        }
        // Summed after both passes, so it covers the whole window and not just the current
        // exercise.
        l->total = janela.total();
    }
    // Must come last: the sum rows are built from the values the loop has just put in the others.
    TDmMontaAnexo3::SetSomaLinhas(m_ctx, m_linhas);
}

// The flag is cleared first, so a run that is refused or throws leaves nothing that Salva or Grava
// would accept. It is set again just before Grava, which checks it.
report::Status TDM_RREO_ANEXO3::Calcula(const QString& anoReferencia, bool naoSalva)
{
    m_calculado = false;
    const report::Status calculo = anexo::calculaLinhas(m_linhas, [&]() -> report::Status {
        if (report::Status preparo = PreparaCalculo(anoReferencia); !preparo)
            return preparo;
        MontaLinhas();
        CalculaMeses();
        return {};
    });
    if (!calculo)
        return calculo;
    m_calculado = true;
    return naoSalva ? report::Status() : Grava();
}

// True means the rows were calculated and, unless `naoSalva`, stored. Refusals are shown in a
// dialog and other exceptions go to the database error handler if there is one; both give false.
// Printing needs both the flag and a viewer.
bool TDM_RREO_ANEXO3::CALCULA_ANEXO3(bool comImpressao, const QString& anoReferencia, bool naoSalva,
                                     report::ReportViewer* viewer)
{
    try {
        if (report::Status calculo = Calcula(anoReferencia, naoSalva); !calculo) {
            report::show(calculo.failure(), m_dep.dialogs, m_dep.registroDetalhes);
            return false;
        }
    } catch (const anexo::RecusaSemJanela&) {
        throw;
    } catch (const std::exception& e) {
        if (m_dep.trataErroBanco)
            m_dep.trataErroBanco(QString::fromUtf8(e.what()));
        return false;
    }
    if (comImpressao && viewer) {
        try {
            IMPRIMIR(*this, *viewer);
        } catch (const std::exception& e) {
            // A printing error is reported but does not change the result, because the calculation
            // is already complete. Callers that need the pages have to check the viewer.
            if (m_dep.trataErroBanco)
                m_dep.trataErroBanco(QString::fromUtf8(e.what()));
        }
    }
    return true;
}

// Replaces the stored month: the old rows are deleted and the new ones inserted in one
// transaction, so readers never find the month half written. Refuses when there is no completed
// calculation.
report::Status TDM_RREO_ANEXO3::Grava()
{
    if (!m_calculado)
        return report::Failure::refusal(
            QStringLiteral("O Anexo 3 (RCL) do mês %1 não foi calculado.").arg(m_opcoes.mes));
    try {
        db::Transaction tr(m_dep.conexao);
        {
            // The month row goes too, since it is written again with the others. The two transfer
            // types are spared: they live in the same table but are not among the rows inserted
            // here.
            db::Statement del(tr, QStringLiteral("delete from ANEXO_RREO_03 where MES = :MES AND LAYOUT_STN = :L AND ANO = :ANO "
                                                 "AND (TIPO_RELATORIO <> 'TRANSF') AND (TIPO_RELATORIO <> 'TRANSF_BANCADA')"));
            del.bind(QStringLiteral("MES"), m_opcoes.mes);
            del.bind(QStringLiteral("L"), m_opcoes.layoutStn);
            // A reference year, when given, takes the place of the exercise. MontaLinhas passes
            // the same two values to the rows' context.
            del.bind(QStringLiteral("ANO"), m_anoReferencia.isEmpty() ? QString::number(m_ano) : m_anoReferencia);
            del.execute();
        }
        // The forecast is added to the columns that the annexes have in common; other fields of
        // this table's rows come from that shared list.
        anexo::insereLinhas(tr, QStringLiteral("ANEXO_RREO_03"),
                            anexo::colunasLinhaAnexo({anexo::coluna<LinhaAnexo>("DOT_ATUAL", &LinhaAnexo::dotAtual)}),
                            m_linhas.linhas());
        tr.commit();
        return {};
    } catch (const std::exception& e) {
        // The stored month stays as it was, and the run stops.
        return anexo::falhaGravacao(QStringLiteral("o Anexo 3 (RCL) do mês %1").arg(m_opcoes.mes), e);
    }
}

// For callers that calculated with `naoSalva`. Unlike Grava it shows the failure itself and
// returns a plain bool; with nothing calculated it returns false without a message.
bool TDM_RREO_ANEXO3::Salva()
{
    if (!m_calculado)
        return false;
    const report::Status gravacao = Grava();
    if (!gravacao)
        report::show(gravacao.failure(), m_dep.dialogs, m_dep.registroDetalhes);
    return gravacao.ok();
}

// Surrounding blanks are ignored, and a text that is not a number is passed on as year 0.
QString TDM_RREO_ANEXO3::RETORNA_RCL(const QString& ano)
{
    return TDmMontaAnexo3::retornaRclFiltro(ano.trimmed().toInt());
}

} // namespace volda::reports::rcl
