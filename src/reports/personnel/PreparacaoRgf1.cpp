#include "reports/personnel/PreparacaoRgf1.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"
#include "reports/personnel/estados/LimitesEstaduais.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/ExercicioLayout.h"
#include "reports/annex/FalhaRelatorio.h"

namespace volda::reports::pessoal {

namespace {

QString mes2(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// The kind of the database's own entity: a legislative database reads its
// revenue and limits as the legislative.
int tipoEntidadeDaBase(db::Transaction& tr)
{
    db::Statement st(tr, QStringLiteral("select coalesce(habitantes,0) as Hab, mexer, tipo from cadcli "
                                        "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CADCLI.EMPRESA"));
    st.open();
    return st.next() ? int(st.int64(2)) : 0;
}

// Without last year's database the previous months must have been typed:
// the refusal when last year has no typed row for the scope, else empty.
// Without a window the refusal names the database.
QString semDigitadosDoAnoAnterior(db::Transaction& tr, const PreparacaoRgf1& p, const anexo::DependenciasAnexo& dep)
{
    if (p.temAnoAnterior || p.mes == 12)
        return {};
    const QString anoAnt = QString::number(p.ano - 1);
    db::Statement st(tr, QStringLiteral("select first 1 CODIGO from ANEXO_RGF_01 where ANO = :ANO")
                             + p.filtroTipoEntidade() + QStringLiteral(" AND LAYOUT_STN = :L"));
    st.bind(QStringLiteral("ANO"), anoAnt);
    st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    st.bind(QStringLiteral("L"), p.estado.layoutStn);
    st.open();
    if (st.next())
        return {};
    if (dep.semJanela)
        return anexo::SemMesesAnoAnterior(p.ano - 1, dep.localExercicio ? dep.localExercicio(p.ano - 1) : QString(),
                                          QStringLiteral("o Demonstrativo da Despesa com Pessoal"));
    return QStringLiteral("A base de %1, bem como os valores digitados não foram encontrados. Por favor, digite os "
                          "valores do ano anterior na aba Digitação -> Digitação para Preenchimento de Dados do "
                          "Exercício Anterior.")
        .arg(anoAnt);
}

// Limits (maximum, prudential, alert) and entity condition of the scope; a
// legislative database counts as the legislative whatever the scope.
void limitesDoEscopo(db::Transaction& tr, PreparacaoRgf1& p, qlonglong unidade)
{
    EstadoAnexoRgf1& e = p.estado;
    auto limites = [&p](int max, const char* pru, const char* alerta) {
        p.lmtMax = Decimal::fromInt(max);
        p.lmtPru = *Decimal::parse(QString::fromLatin1(pru));
        p.lmtAlert = *Decimal::parse(QString::fromLatin1(alerta));
    };
    e.filtroEmpresa.clear();
    if (e.tipoEntidade == QStringLiteral("UG")) {
        db::Statement st(tr, QStringLiteral("select coalesce(tipo,0) tipo from tabempresa where empresa = :EMPRESA"));
        st.bind(QStringLiteral("EMPRESA"), unidade);
        st.open();
        const int tipo = st.next() ? int(st.int64(0)) : 0;
        e.tipoUg = QString::number(tipo);
        if (tipo == 2)
            limites(6, "5.7", "5.4");
        else
            limites(54, "51.3", "48.6");
        e.filtroEmpresa = kFiltroEmpresaUnidade;
    } else if (e.tipoEntidade == QStringLiteral("E") && !p.legislativa()) {
        limites(54, "51.3", "48.6");
        e.filtroEmpresa = kFiltroEmpresaExecutivo;
    } else if (e.tipoEntidade == QStringLiteral("L") || p.legislativa()) {
        limites(6, "5.7", "5.4");
        e.filtroEmpresa = kFiltroEmpresaLegislativo;
    } else if (e.tipoEntidade == QStringLiteral("C")) {
        limites(60, "57", "54");
    }
    e.filtroEmpresaBkp = e.filtroEmpresa;
}

// Where the current net revenue is read: the typed month of the
// legislative's own table, else the total row of the revenue annex. The
// refusal when the legislative database has no typed revenue, else empty.
QString fonteDaReceita(db::Transaction& tr, PreparacaoRgf1& p, const QString& uf, bool semJanela)
{
    const EstadoAnexoRgf1& e = p.estado;
    p.codigoLinhaFim = 34;
    if (!p.legislativa()) {
        p.campoValor = QStringLiteral("TOTAL");
        p.codigoLinha = 29;
        if (p.ano >= 2024)
            p.codigoLinhaFim = 37;
        if (e.layoutStn != QStringLiteral("S")) {
            const estados::LinhaRcl linha = estados::linhaRcl(uf, p.ano, e.layoutStn);
            p.codigoLinha = linha.codigo;
            if (linha.codigoFim)
                p.codigoLinhaFim = linha.codigoFim;
        }
        return {};
    }
    p.campoValor = QStringLiteral("MES%1").arg(p.mes);
    p.codigoLinha = 1;
    db::Statement st(tr, QStringLiteral("select first 1 CODIGO from ANEXO_RREO_03 where ANO = :ANO "
                                        "AND LAYOUT_STN = :L AND TIPO_RELATORIO <> 'TRANSF'"));
    st.bind(QStringLiteral("ANO"), QString::number(p.ano));
    st.bind(QStringLiteral("L"), e.layoutStn);
    st.open();
    if (st.next())
        return {};
    return QStringLiteral("Não Foram encontrados os valores digitados da RCL para a Camara.") + u'\r'
        + (semJanela ? QStringLiteral(" Sem janela não há opção que os informe: digite-os uma vez na janela do "
                                      "VOLDA e repita o comando.")
                     : QStringLiteral(" Por favor, digite os valores na aba Digitação -> Digitação para "
                                      "Preenchimento de Dados do Exercício Anterior."));
}

// The module report's switches: the trajectory against the GDP, the
// legislative's typed rows added (council and legislative scopes only),
// periods by semester, the layout's edition.
void chavesDoRelatorio(db::Transaction& tr, PreparacaoRgf1& p)
{
    const QString escopo = p.estado.tipoEntidade;
    db::Statement st(tr, QStringLiteral("select coalesce(PIB,'N') as PIB, IMPORTADO, SEMESTRAL from paramstn"));
    st.open();
    if (st.next()) {
        p.pibTrajetoria = st.text(0).trimmed();
        p.importado = st.text(1).trimmed() == QStringLiteral("S")
            && (escopo == QStringLiteral("C") || escopo == QStringLiteral("L"));
        p.semestral = st.text(2).trimmed() == QStringLiteral("S");
    }
    p.mesTrajetoria = p.semestral ? 6 : 4;
    p.nomeQuad = p.semestral ? QStringLiteral("º Semestre") : QStringLiteral("º Quadrimestre");
    if (anexo::anoDoLayout(p.ano) == 2024)
        p.conformeLayout = QStringLiteral("Conforme MDF 14ª Edição, de 12/03/2024");
}

} // namespace

QString PreparacaoRgf1::filtroTipoEntidade() const
{
    return estado.tipoEntidade == QStringLiteral("UG") ? QStringLiteral(" AND ENTIDADE = :ESCOPO ")
                                                        : QStringLiteral(" AND TIPO_ENTIDADE = :ESCOPO ");
}

QString PreparacaoRgf1::valorEscopo() const
{
    return estado.tipoEntidade == QStringLiteral("UG") ? estado.entidade : estado.tipoEntidade;
}

report::Result<PreparacaoRgf1> TDM_RGF_ANEXO1::PREPARA_PARAMETROS()
{
    PreparacaoRgf1 p;
    p.ano = m_ano;
    const auto mes = anexo::mesValido(m_opcoes.mes);
    if (!mes)
        return report::Failure::refusal(QStringLiteral("Especifique o Mês!"));
    p.mes = *mes;
    EstadoAnexoRgf1& e = p.estado;
    e.anoExercicio = m_ano;
    e.uf = m_uf;
    e.layoutStn = m_opcoes.layoutStn;
    e.usaFiltroMesReferencia = m_opcoes.layoutStn == QStringLiteral("S") ? true : m_opcoes.filtroMesReferencia;
    p.forcarFiltroMesReferencia = m_opcoes.layoutStn == QStringLiteral("S") ? false : m_opcoes.filtroMesReferencia;
    e.mes = mes2(p.mes);
    e.tipoEntidade = m_opcoes.tipoEntidade;
    e.entidade = m_opcoes.entidade;
    e.tipoUg = m_opcoes.tipoUg;
    e.periodoConsorcioRs = m_opcoes.periodoConsorcioRs;
    if (!TDmMontaAnexoRgf1::TemLayout(e))
        return report::Failure::refusal(TDmMontaAnexoRgf1::MotivoSemLayout(e));
    bool unidadeValida = false;
    const qlonglong unidade = e.entidade.toLongLong(&unidadeValida);
    if (e.tipoEntidade == QStringLiteral("UG") && !unidadeValida)
        return report::Failure::refusal(QStringLiteral("Especifique uma Unidade Gestora!"));
    db::Connection& conn = m_dep.banco.conexao;
    const bool semJanela = m_dep.banco.semJanela;

    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    // Whether the previous months are typed in instead of read from last
    // year's database.
    p.temDigitacao = anexo::digitaExercicioAnterior(tr);
    p.tipoEntidadeBase = tipoEntidadeDaBase(tr);
    e.tipoEntidadeBanco = p.tipoEntidadeBase;
    // Last year's database: December's window lies inside the exercise.
    p.temAnoAnterior = p.mes == 12 ? false : TemBaseAnoAnterior();
    e.temAnoAnterior = p.temAnoAnterior;
    // A state court's layout reads its parameters once per run.
    if (e.layoutStn != QStringLiteral("S")) {
        const QString aviso = estados::preparaEstado(e, conn, p.temAnoAnterior ? &anterior() : nullptr);
        if (!aviso.isEmpty())
            return report::Failure::refusal(aviso);
    }
    // The national layout's rows of typed previous-year transfers.
    p.filtroTransferencia = 18;
    p.filtroTransferenciaBancada = 19;
    // Both missing inputs are looked for; when both are missing, the
    // revenue's refusal is the one told.
    const QString semBaseAnterior = semDigitadosDoAnoAnterior(tr, p, m_dep.banco);
    // First previous-year month of the window; the unpaid commitments are
    // those of the exercise in December, else of last year.
    e.mesesAnoAnterior = mes2(p.mes + 1);
    e.anoRestos = p.mes == 12 ? m_ano : m_ano - 1;
    e.filtroExtra = p.mes == 12 ? QStringLiteral("N") : QStringLiteral("S");
    limitesDoEscopo(tr, p, unidade);
    const QString semReceita = fonteDaReceita(tr, p, m_uf, semJanela);
    // Month columns of the typed transfer rows, last year's then this year's.
    if (!p.temAnoAnterior || p.legislativa()) {
        for (int k = p.mes == 12 ? 1 : p.mes + 1; k <= 12; ++k)
            p.camposTransf.push_back(k);
        for (int k = 1; k <= p.mes; ++k)
            p.camposTransfCa.push_back(k);
    }
    // Rows of the net expense and of the DTP.
    p.codigoLinhaDtp = 16;
    p.dtpPerc = m_ano == 2019 ? 20 : 21;
    chavesDoRelatorio(tr, p);
    if (!semReceita.isEmpty())
        return report::Failure::refusal(semReceita);
    if (!semBaseAnterior.isEmpty()) {
        // Without a window a missing database is told as every report
        // tells it, on the command line's error output.
        if (semJanela)
            throw anexo::RecusaSemJanela(semBaseAnterior);
        return report::Failure::refusal(semBaseAnterior);
    }
    return p;
}

} // namespace volda::reports::pessoal
