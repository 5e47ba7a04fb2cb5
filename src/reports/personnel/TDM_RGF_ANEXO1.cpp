#include "reports/personnel/estados/LimitesEstaduais.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include "shell/erros/MensagemErroBanco.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"
#include "reports/rcl_annexes/ComumAnexos.h"

namespace volda::reports::pessoal {

namespace {

const QString kExcluiTransf =
    QStringLiteral(" AND (TIPO_RELATORIO <> 'TRANSF') AND (TIPO_RELATORIO <> 'TRANSF_BANCADA') ");

// Monthly amounts of one row's query: months 1..12 and the unpaid
// unprocessed commitments (MES "RE"; none when the query gave null).
struct ValoresLinha {
    std::map<int, Decimal> meses;
    std::optional<Decimal> restos;
};

ValoresLinha executa(db::Connection& conn, const ConsultaRgf1& consulta)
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

using rcl::divideAnexo;

Decimal percentual(const Decimal& parte, const Decimal& base)
{
    return (parte * Decimal::fromInt(100)).divided(base, 2);
}

Decimal fracao(const Decimal& valor, const Decimal& percentual)
{
    return (valor * percentual).divided(Decimal::fromInt(100), 2);
}

QString mes2(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// "COALESCE(SUM(MES1),0)+COALESCE(SUM(MES2),0)" over the given month columns.
QString somaColunas(const std::vector<int>& colunas)
{
    QStringList partes;
    for (int k : colunas)
        partes << QStringLiteral("COALESCE(SUM(MES%1),0)").arg(k);
    return partes.isEmpty() ? QStringLiteral("0") : partes.join(u'+');
}

// Reads a one-value query; 0 without a row or with null.
Decimal valorUnico(db::Connection& conn, const QString& sql,
                   const std::vector<std::pair<QString, db::Value>>& parametros)
{
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    for (const auto& [nome, valor] : parametros)
        st.bind(nome, valor);
    st.open();
    return st.next() ? st.decimal(0) : Decimal();
}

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

int indiceMes(const QString& coluna)
{
    if (!coluna.startsWith(QStringLiteral("MES")))
        return 0;
    const int k = coluna.mid(3).toInt();
    return k >= 1 && k <= 12 ? k : 0;
}

// Deductions of federal transfers in the revenue postings (exercises
// before 2023): individual amendments and bench amendments, on the
// revenue account (R) or on the account a deduction posting deducts (T).
const QString kTransf2019 = QStringLiteral(" ((R.CODRE LIKE '1718.08%') OR (T.CODRE LIKE '1718.08%')) ");
const QString kTransf2020 = QStringLiteral(
    "(((R.CODRE LIKE '171%') AND (R.COMPFR_STN LIKE '3110%')) OR ((T.CODRE LIKE '171%') AND (T.COMPFR_STN LIKE '3110%'))) ");
const QString kBancada = QStringLiteral(
    " (((R.CODRE LIKE '171%') AND (R.COMPFR_STN LIKE '3120%')) OR ((T.CODRE LIKE '171%') AND (T.COMPFR_STN LIKE '3120%'))) ");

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

TDM_RGF_ANEXO1::TDM_RGF_ANEXO1(DependenciasRgf1 dependencias, OpcoesRgf1 opcoes)
    : m_dep(std::move(dependencias)), m_opcoes(std::move(opcoes))
{
    if (m_opcoes.layoutStn.isEmpty())
        m_opcoes.layoutStn = QStringLiteral("S");
    if (m_opcoes.divisor <= 0)
        m_opcoes.divisor = 1;
    m_opcoes.tipoEntidade = m_opcoes.tipoEntidade.trimmed();
    m_opcoes.entidade = m_opcoes.entidade.trimmed();
    const rcl::EntidadeAnexo entidade = rcl::leEntidadeAnexo(m_dep.banco.conexao);
    m_ano = entidade.ano;
    m_uf = entidade.uf;
    m_nomeCliente = entidade.nome;
    m_dmSTN = std::make_unique<rcl::TdmSTN>(m_dep.banco.conexao);
}

TDM_RGF_ANEXO1::~TDM_RGF_ANEXO1() = default;

db::Connection& TDM_RGF_ANEXO1::anterior()
{
    db::Connection* c = rcl::conexaoAnterior(m_dep.banco);
    if (!c)
        throw db::DbError(QStringLiteral("A base de %1 não está disponível.").arg(m_ano - 1));
    return *c;
}

bool TDM_RGF_ANEXO1::TemBaseAnoAnterior()
{
    return rcl::respondeAnoAnterior(m_dep.banco);
}

std::optional<PreparacaoRgf1> TDM_RGF_ANEXO1::PREPARA_PARAMETROS()
{
    m_msg.clear();
    PreparacaoRgf1 p;
    p.ano = m_ano;
    const auto mes = rcl::mesValido(m_opcoes.mes);
    if (!mes) {
        m_msg = QStringLiteral("Especifique o Mês!");
        return std::nullopt;
    }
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
    if (!TDmMontaAnexoRgf1::TemLayout(e)) {
        m_msg = TDmMontaAnexoRgf1::MotivoSemLayout(e);
        return std::nullopt;
    }
    bool unidadeValida = false;
    const qlonglong unidade = e.entidade.toLongLong(&unidadeValida);
    if (e.tipoEntidade == QStringLiteral("UG") && !unidadeValida) {
        m_msg = QStringLiteral("Especifique uma Unidade Gestora!");
        return std::nullopt;
    }
    const QString ano = QString::number(m_ano);
    const QString anoAnt = QString::number(m_ano - 1);
    db::Connection& conn = m_dep.banco.conexao;
    QString parada;

    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    // Whether the previous months are typed in instead of read from last
    // year's database.
    p.temDigitacao = rcl::digitaExercicioAnterior(tr);
    // The kind of the database's own entity: a legislative database reads
    // its revenue and limits as the legislative.
    {
        db::Statement st(tr, QStringLiteral("select coalesce(habitantes,0) as Hab, mexer, tipo from cadcli "
                                            "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CADCLI.EMPRESA"));
        st.open();
        if (st.next())
            p.tipoEntidadeBase = int(st.int64(2));
    }
    e.tipoEntidadeBanco = p.tipoEntidadeBase;
    // Last year's database: December's window lies inside the exercise.
    p.temAnoAnterior = p.mes == 12 ? false : TemBaseAnoAnterior();
    e.temAnoAnterior = p.temAnoAnterior;
    // A state court's layout reads its parameters once per run.
    if (e.layoutStn != QStringLiteral("S")) {
        const QString aviso = estados::preparaEstado(e, conn, p.temAnoAnterior ? &anterior() : nullptr);
        if (!aviso.isEmpty()) {
            m_msg = aviso;
            return std::nullopt;
        }
    }
    // The national layout's rows of typed previous-year transfers.
    p.filtroTransferencia = 18;
    p.filtroTransferenciaBancada = 19;
    // Without last year's database the previous months must have been typed:
    // stop when last year has no typed row for the scope.
    if (!p.temAnoAnterior && p.mes != 12) {
        db::Statement st(tr, QStringLiteral("select first 1 CODIGO from ANEXO_RGF_01 where ANO = :ANO")
                                 + p.filtroTipoEntidade() + QStringLiteral(" AND LAYOUT_STN = :L"));
        st.bind(QStringLiteral("ANO"), anoAnt);
        st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
        st.bind(QStringLiteral("L"), e.layoutStn);
        st.open();
        if (!st.next()) {
            parada = m_dep.banco.semJanela
                         ? QStringLiteral("A base de %1, bem como os valores digitados não foram encontrados. ")
                                   .arg(anoAnt)
                               + rcl::SemBaseAnteriorSemJanela(anoAnt.toInt())
                         : QStringLiteral("A base de %1, bem como os valores digitados não foram encontrados. Por "
                                          "favor, digite os valores do ano anterior na aba Digitação -> Digitação "
                                          "para Preenchimento de Dados do Exercício Anterior.")
                               .arg(anoAnt);
        }
    }
    // First previous-year month of the window; the unpaid commitments are
    // those of the exercise in December, else of last year.
    e.mesesAnoAnterior = mes2(p.mes + 1);
    e.anoRestos = p.mes == 12 ? m_ano : m_ano - 1;
    e.filtroExtra = p.mes == 12 ? QStringLiteral("N") : QStringLiteral("S");
    // Limits (maximum, prudential, alert) and entity condition of the scope.
    const bool baseLegislativa = p.legislativa();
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
    } else if (e.tipoEntidade == QStringLiteral("E") && !baseLegislativa) {
        limites(54, "51.3", "48.6");
        e.filtroEmpresa = kFiltroEmpresaExecutivo;
    } else if (e.tipoEntidade == QStringLiteral("L") || baseLegislativa) {
        limites(6, "5.7", "5.4");
        e.filtroEmpresa = kFiltroEmpresaLegislativo;
    } else if (e.tipoEntidade == QStringLiteral("C")) {
        limites(60, "57", "54");
    }
    e.filtroEmpresaBkp = e.filtroEmpresa;
    p.codigoLinhaFim = 34;
    // Where the current net revenue is read: the typed month of the
    // legislative's own table, else the total row of the revenue annex.
    if (baseLegislativa) {
        db::Statement st(tr, QStringLiteral("select first 1 CODIGO from ANEXO_RREO_03 where ANO = :ANO "
                                            "AND LAYOUT_STN = :L AND TIPO_RELATORIO <> 'TRANSF'"));
        st.bind(QStringLiteral("ANO"), ano);
        st.bind(QStringLiteral("L"), e.layoutStn);
        st.open();
        if (!st.next()) {
            parada = QStringLiteral("Não Foram encontrados os valores digitados da RCL para a Camara.") + u'\r'
                + (m_dep.banco.semJanela
                       ? QStringLiteral(" Sem janela não há opção que os informe: digite-os uma vez na janela do "
                                        "VOLDA e repita o comando.")
                       : QStringLiteral(" Por favor, digite os valores na aba Digitação -> Digitação para "
                                        "Preenchimento de Dados do Exercício Anterior."));
        }
        p.campoValor = QStringLiteral("MES%1").arg(p.mes);
        p.codigoLinha = 1;
    } else {
        p.campoValor = QStringLiteral("TOTAL");
        p.codigoLinha = 29;
        if (m_ano >= 2024)
            p.codigoLinhaFim = 37;
        if (e.layoutStn != QStringLiteral("S")) {
            const estados::LinhaRcl linha = estados::linhaRcl(m_uf, m_ano, e.layoutStn);
            p.codigoLinha = linha.codigo;
            if (linha.codigoFim)
                p.codigoLinhaFim = linha.codigoFim;
        }
    }
    // Month columns of the typed transfer rows, last year's then this year's.
    if (!p.temAnoAnterior || baseLegislativa) {
        for (int k = p.mes == 12 ? 1 : p.mes + 1; k <= 12; ++k)
            p.camposTransf.push_back(k);
        for (int k = 1; k <= p.mes; ++k)
            p.camposTransfCa.push_back(k);
    }
    // Rows of the net expense and of the DTP.
    p.codigoLinhaDtp = 16;
    p.dtpPerc = m_ano == 2019 ? 20 : 21;
    // Report switches: the trajectory against the GDP, the legislative's
    // typed rows added (council and legislative scopes only), periods by
    // semester.
    {
        db::Statement st(tr, QStringLiteral("select coalesce(PIB,'N') as PIB, IMPORTADO, SEMESTRAL from paramstn"));
        st.open();
        if (st.next()) {
            p.pibTrajetoria = st.text(0).trimmed();
            p.importado = st.text(1).trimmed() == QStringLiteral("S")
                && (e.tipoEntidade == QStringLiteral("C") || e.tipoEntidade == QStringLiteral("L"));
            p.semestral = st.text(2).trimmed() == QStringLiteral("S");
        }
    }
    p.mesTrajetoria = p.semestral ? 6 : 4;
    p.nomeQuad = p.semestral ? QStringLiteral("º Semestre") : QStringLiteral("º Quadrimestre");
    // The layout's edition, printed by the module's report.
    if (m_ano == 2024)
        p.conformeLayout = QStringLiteral("Conforme MDF 14ª Edição, de 12/03/2024");
    if (!parada.isEmpty()) {
        m_msg = parada;
        return std::nullopt;
    }
    return p;
}

bool TDM_RGF_ANEXO1::CALCULA_ANEXO_RGF1(bool naoSalva)
{
    m_calculado = false;
    try {
        m_prep = PREPARA_PARAMETROS();
        if (!m_prep) {
            m_linhas.limpa();
            m_dep.banco.dialogs.messageDlg(m_msg, ui::DialogType::Warning, ui::Button::Ok);
            return false;
        }
        MONTA_LINHAS();
        if (!CALCULA_LINHAS_DESPESA()) {
            m_linhas.limpa();
            return false;
        }
        m_calculado = true;
    } catch (const db::DbError& e) {
        m_linhas.limpa();
        m_dep.banco.dialogs.messageDlg(shell::TraduzErroBanco(e).mensagem, ui::DialogType::Error, ui::Button::Ok);
        return false;
    } catch (const std::exception& e) {
        m_linhas.limpa();
        if (m_dep.banco.trataErroBanco)
            m_dep.banco.trataErroBanco(QString::fromUtf8(e.what()));
        return false;
    }
    return naoSalva ? true : Salva();
}

void TDM_RGF_ANEXO1::MONTA_LINHAS()
{
    CARREGA_REDUCAO();
    const EstadoAnexoRgf1& e = m_prep->estado;
    m_linhas.limpa();
    TDmMontaAnexoRgf1::SetLinhasRelatorio(e, m_linhas);
    if (m_excedente.empty())
        TDmMontaAnexoRgf1::SetLinhasRelatorioTrajRetorno(e, m_excedente, m_retorno);
}

void TDM_RGF_ANEXO1::CARREGA_REDUCAO()
{
    const PreparacaoRgf1& p = *m_prep;
    m_excedente.clear();
    m_retorno.clear();
    db::Transaction tr(m_dep.banco.conexao, db::Transaction::Mode::ReadOnly);
    db::Statement exc(tr, QStringLiteral("SELECT CODIGO, ANO, ENTIDADE, TIPO_ENTIDADE, LAYOUT_STN, DESCRICAO, PERC "
                                         "FROM ANEXO_RGF_01_PARAM_REDU WHERE ANO = '2021' AND LAYOUT_STN = :L")
                              + p.filtroTipoEntidade() + QStringLiteral(" ORDER BY CODIGO"));
    exc.bind(QStringLiteral("L"), p.estado.layoutStn);
    exc.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    exc.open();
    while (exc.next()) {
        LinhaExcedente l;
        l.codigo = int(exc.int64(0));
        l.ano = exc.text(1).trimmed();
        l.entidade = exc.text(2).trimmed();
        l.tipoEntidade = exc.text(3).trimmed();
        l.layoutStn = exc.text(4).trimmed();
        l.descricao = exc.text(5);
        l.perc = exc.decimal(6);
        m_excedente.push_back(l);
    }
    QString valores;
    for (int a = 2021; a <= 2032; ++a)
        valores += QStringLiteral(", VAL_%1").arg(a);
    db::Statement ret(tr, QStringLiteral("SELECT CODIGO, ANO, ENTIDADE, TIPO_ENTIDADE, LAYOUT_STN, DESCRICAO")
                              + valores
                              + QStringLiteral(" FROM ANEXO_RGF_01_TRAJ_RETORNO WHERE ANO = '2021' AND LAYOUT_STN = :L")
                              + p.filtroTipoEntidade() + QStringLiteral(" ORDER BY CODIGO"));
    ret.bind(QStringLiteral("L"), p.estado.layoutStn);
    ret.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    ret.open();
    while (ret.next()) {
        LinhaRetorno l;
        l.codigo = int(ret.int64(0));
        l.ano = ret.text(1).trimmed();
        l.entidade = ret.text(2).trimmed();
        l.tipoEntidade = ret.text(3).trimmed();
        l.layoutStn = ret.text(4).trimmed();
        l.descricao = ret.text(5);
        for (int k = 0; k < 12; ++k)
            l.valores[k] = ret.decimal(6 + k);
        m_retorno.push_back(l);
    }
}

bool TDM_RGF_ANEXO1::CALCULA_LINHAS_DESPESA()
{
    CalculaLinhasSql();
    if (m_ano >= 2022 && m_prep->estado.tipoEntidade == QStringLiteral("L") && m_prep->estado.layoutStn == QStringLiteral("S"))
        SomaExecutadaLegislativo();
    // The nursing pay floor counts 90 % from 2024 on.
    if (m_ano >= 2024 && m_prep->estado.layoutStn == QStringLiteral("S")) {
        if (LinhaAnexo* l = m_linhas.linha(27)) {
            const Decimal noventa = *Decimal::parse(QStringLiteral("0.9"));
            Decimal total;
            for (Decimal& v : l->meses) {
                v = (v * noventa).rounded(2);
                total = total + v;
            }
            l->total = total;
        }
    }
    TDmMontaAnexoRgf1::SetSomaLinhas(m_prep->estado, m_linhas);
    if (!CALCULA_RCL_LIMITES())
        return false;
    if (m_prep->temAnoAnterior)
        ImportaTrajetoria();
    return true;
}

void TDM_RGF_ANEXO1::CalculaLinhasSql()
{
    const PreparacaoRgf1& p = *m_prep;
    const EstadoAnexoRgf1& e = p.estado;
    const int m = p.mes;
    const int div = m_opcoes.divisor;
    std::vector<LinhaAnexo*> linhas;
    for (LinhaAnexo& l : m_linhas.linhas()) {
        if (l.filtro == QStringLiteral("SQL"))
            linhas.push_back(&l);
    }
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const LinhaAnexo* a, const LinhaAnexo* b) { return a->codigo < b->codigo; });

    // Typed rows of the previous exercise: the legislative power's (added
    // when IMPORTADO) or the scope's own (when last year's database is not
    // read). December's window first when several months are stored.
    auto linhaDigitada = [&](int codigo, bool legislativo) -> std::optional<std::array<Decimal, 12>> {
        db::Transaction tr(m_dep.banco.conexao, db::Transaction::Mode::ReadOnly);
        const QString escopo = legislativo ? QStringLiteral(" AND TIPO_ENTIDADE = 'L' ") : p.filtroTipoEntidade();
        db::Statement st(tr, QStringLiteral("select MES1, MES2, MES3, MES4, MES5, MES6, MES7, MES8, MES9, MES10, MES11, "
                                            "MES12 from ANEXO_RGF_01 where codigo = :C AND ANO = :ANO")
                                 + escopo + QStringLiteral(" AND LAYOUT_STN = :L order by MES desc"));
        st.bind(QStringLiteral("C"), codigo);
        st.bind(QStringLiteral("ANO"), QString::number(m_ano - 1));
        if (!legislativo)
            st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
        st.bind(QStringLiteral("L"), e.layoutStn);
        st.open();
        if (!st.next())
            return std::nullopt;
        std::array<Decimal, 12> v{};
        for (int k = 0; k < 12; ++k)
            v[k] = st.decimal(k);
        return v;
    };

    for (LinhaAnexo* l : linhas) {
        Decimal total;
        int coluna = 12;
        const ValoresLinha atual =
            executa(m_dep.banco.conexao, TDmMontaAnexoRgf1::GetFiltro(e, l->codigo, true, QStringLiteral("<="), e.mes));
        if (atual.restos)
            l->rnproc = divideAnexo(*atual.restos, div);
        for (int n = m; n >= 1; --n, --coluna) {
            const auto it = atual.meses.find(n);
            if (it == atual.meses.end())
                continue;
            l->meses[coluna - 1] = divideAnexo(it->second, div);
            total = total + l->meses[coluna - 1];
        }
        if (coluna > 0) {
            if (p.temAnoAnterior && !p.temDigitacao) {
                const ValoresLinha ant = executa(anterior(), TDmMontaAnexoRgf1::GetFiltro(e, l->codigo, p.forcarFiltroMesReferencia,
                                                                                          QStringLiteral(">="),
                                                                                          e.mesesAnoAnterior));
                const auto legislativo = p.importado ? linhaDigitada(l->codigo, true) : std::nullopt;
                for (int mesAnt = 12; coluna > 0; --mesAnt, --coluna) {
                    Decimal v;
                    const auto it = ant.meses.find(mesAnt);
                    if (it != ant.meses.end())
                        v = divideAnexo(it->second, div);
                    if (legislativo)
                        v = v + divideAnexo((*legislativo)[mesAnt - 1], div);
                    l->meses[coluna - 1] = v;
                    total = total + v;
                }
            } else {
                const auto digitada = linhaDigitada(l->codigo, false);
                for (int mesAnt = 12; coluna > 0; --mesAnt, --coluna) {
                    if (!digitada)
                        continue;
                    l->meses[coluna - 1] = divideAnexo((*digitada)[mesAnt - 1], div);
                    total = total + l->meses[coluna - 1];
                }
            }
        }
        l->total = total;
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
        if (m_ano >= 2023 && m < 12 && p.temAnoAnterior)
            ant = le(anterior(), codigos);
        for (const auto& [c, meses] : atual) {
            int coluna = 12;
            for (int n = m; n >= 1; --n, --coluna) {
                const Decimal v = divideAnexo(meses[n - 1], div);
                l->meses[coluna - 1] = l->meses[coluna - 1] + v;
                l->total = l->total + v;
            }
            // Last year's amounts of the same code fill the rest.
            const auto it = ant.find(c);
            if (it == ant.end())
                continue;
            for (int e = 12; coluna > 0; --e, --coluna) {
                const Decimal v = divideAnexo(it->second[e - 1], div);
                l->meses[coluna - 1] = l->meses[coluna - 1] + v;
                l->total = l->total + v;
            }
        }
    }
}

bool TDM_RGF_ANEXO1::CALCULA_RCL_LIMITES()
{
    const PreparacaoRgf1& p = *m_prep;
    // A state layout may read the revenue stored by the national one.
    const QString layout = estados::layoutCalculoRcl(m_uf, m_ano, p.estado.layoutStn);
    const QString ano = QString::number(m_ano);
    // The legislative database keeps its revenue typed in one row of the
    // year, one column per reference month.
    const QString mesLeitura = p.legislativa() ? QStringLiteral("12") : p.estado.mes;
    db::Connection& conn = m_dep.banco.conexao;
    auto rclArmazenada = [&]() -> std::optional<Decimal> {
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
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
    if (!p.legislativa() && (!rcl || rcl->compare(Decimal()) <= 0)) {
        // The month is not stored, or not with a positive revenue: the
        // current net revenue module computes and stores it, with a state
        // of its own.
        rcl::OpcoesAnexo3 o;
        o.mes = p.estado.mes;
        o.layoutStn = layout;
        o.apaga = m_opcoes.apaga;
        o.divisor = m_opcoes.divisor;
        rcl::TDM_RREO_ANEXO3 modulo(m_dep.banco, o);
        if (!modulo.CALCULA_ANEXO3(false, QString(), false))
            return false;
        rcl = rclArmazenada();
    }
    if (!rcl || rcl->compare(Decimal()) <= 0) {
        m_dep.banco.dialogs.messageDlg(
            QStringLiteral("A Receita Corrente Líquida de %1/%2 não foi encontrada ou não é positiva. "
                           "Os limites da despesa com pessoal não podem ser calculados.")
                .arg(p.estado.mes, ano),
            ui::DialogType::Warning, ui::Button::Ok);
        return false;
    }
    if (p.estado.layoutStn == QStringLiteral("S") || estados::formaLimites(m_uf, m_ano) == estados::FormaLimites::Nacional)
        CALCULA_LIMITES_STN(*rcl);
    else if (const auto escritor = estados::escritorLimites(m_uf, m_ano))
        CALCULA_LIMITES_ESTADO(*escritor, *rcl);
    return true;
}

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
        if (armazenada(51).compare(Decimal()) > 0)
            receita = armazenada(50);
        const Decimal emendas = armazenada(53);
        if (emendas.compare(Decimal()) > 0)
            receita = receita - emendas;
    }
    escreve(e.receita, receita, std::nullopt);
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
    const Decimal dtp = e.rs ? (VALOR_LINHA(35, QStringLiteral("TOTAL")) + VALOR_LINHA(52, QStringLiteral("TOTAL")))
                                   - (VALOR_LINHA(41, QStringLiteral("TOTAL")) + VALOR_LINHA(35, QStringLiteral("RNPROC")))
                             : VALOR_LINHA(e.despesaLiquida, QStringLiteral("TOTAL"))
                                   + VALOR_LINHA(e.despesaLiquida, QStringLiteral("RNPROC"));
    if (base.compare(Decimal()) != 0)
        escreve(e.dtp, dtp, percentual(dtp, base));
    escreve(e.maximo, fracao(base, p.lmtMax), p.lmtMax);
    const Decimal maximo = VALOR_LINHA(e.maximo, QStringLiteral("VALOR"));
    escreve(e.prudencial, fracao(maximo, Decimal::fromInt(95)), p.lmtPru);
    escreve(e.alerta, fracao(maximo, Decimal::fromInt(90)), p.lmtAlert);
}

void TDM_RGF_ANEXO1::escreve(int codigo, const Decimal& valor, const std::optional<Decimal>& perc)
{
    LinhaAnexo* l = m_linhas.linha(codigo);
    if (!l)
        return;
    l->valor = valor.rounded(2);
    l->perc1 = perc ? std::optional<Decimal>(perc->rounded(2)) : std::nullopt;
}

void TDM_RGF_ANEXO1::CALCULA_LIMITES_STN(const Decimal& rcl)
{
    const PreparacaoRgf1& p = *m_prep;
    const auto chave = TDmMontaAnexoRgf1::codigosChave(m_ano);
    if (!chave)
        return;
    escreve(chave->rcl, rcl, std::nullopt);
    escreve(18, VALOR_TRANSF(), std::nullopt);
    Decimal ajustada = VALOR_LINHA(chave->rcl, QStringLiteral("VALOR")) - VALOR_LINHA(18, QStringLiteral("VALOR"));
    if (m_ano >= 2020) {
        escreve(19, VALOR_TRANSF_BANCADA(), std::nullopt);
        ajustada = ajustada - VALOR_LINHA(19, QStringLiteral("VALOR"));
    }
    if (m_ano >= 2024) {
        escreve(29, VALOR_TRANSF_AGENTE(), std::nullopt);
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

Decimal TDM_RGF_ANEXO1::VALOR_LINHA(int codigo, const QString& coluna) const
{
    const LinhaAnexo* l = m_linhas.linha(codigo);
    if (!l)
        return Decimal();
    if (coluna == QStringLiteral("TOTAL"))
        return l->total;
    if (coluna == QStringLiteral("RNPROC"))
        return l->rnproc;
    if (coluna == QStringLiteral("VALOR"))
        return l->valor;
    if (coluna == QStringLiteral("PERC1"))
        return l->perc1.value_or(Decimal());
    if (const int k = indiceMes(coluna))
        return l->meses[k - 1];
    return Decimal();
}

// One deduction of federal transfers from the current net revenue.
struct TDM_RGF_ANEXO1::Deducao {
    int codigoRcl;           // stored current net revenue row, from 2023
    QString tipoTransf;      // TIPO_RELATORIO of the legislative database's typed rows
    int linhaDigitada;       // typed previous-year row of ANEXO_RGF_01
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
    if (p.mes == 12)
        return atual;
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
    return valorDeducao(Deducao{estados::linhaTransfArmazenada(m_uf, flag, false), QStringLiteral("TRANSF"),
                                m_prep->filtroTransferencia,
                                atual.value_or(m_ano == 2019 ? kTransf2019 : kTransf2020),
                                anterior.value_or(m_ano <= 2020 ? kTransf2019 : kTransf2020), f, f, f});
}

Decimal TDM_RGF_ANEXO1::VALOR_TRANSF_BANCADA()
{
    const QString flag = m_prep->estado.layoutStn;
    const QString f = estados::layoutTransferencias(m_uf, m_ano, flag);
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
    return valorDeducao(Deducao{35, QStringLiteral("TRANSF_AGENTE"), 29, QString(), QString(),
                                estados::layoutCalculoRcl(m_uf, m_ano, m_prep->estado.layoutStn)});
}

void TDM_RGF_ANEXO1::ImportaTrajetoria()
{
    const PreparacaoRgf1& p = *m_prep;
    const auto codigo2 = std::find_if(m_excedente.begin(), m_excedente.end(),
                                      [](const LinhaExcedente& l) { return l.codigo == 2; });
    bool importa = true;
    if (codigo2 != m_excedente.end() && codigo2->perc.compare(Decimal()) != 0) {
        const QString pergunta =
            QStringLiteral("Deseja atualizar os valores da Trajetória de Retorno com base no ano anterior?") + u'\r'
            + u'\r' + QStringLiteral("Isso irá substituir o que já tem na base atual. Deseja realmente continuar?");
        importa = m_dep.pergunta ? m_dep.pergunta(pergunta)
                                 : m_dep.banco.dialogs.messageDlg(pergunta, ui::DialogType::Confirmation,
                                                                  ui::Button::Yes | ui::Button::No, ui::defaultNo())
                == ui::Button::Yes;
    }
    if (!importa)
        return;
    db::Connection& ant = anterior();
    db::Transaction tr(ant, db::Transaction::Mode::ReadOnly);
    {
        db::Statement st(tr, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                            "WHERE RDB$RELATION_NAME = 'ANEXO_RGF_01_PARAM_REDU'"));
        st.open();
        if (!st.next()) {
            m_dep.banco.dialogs.messageDlg(QStringLiteral("Base anterior está com scripts desatualizados. Atualize "
                                                          "primeiro a base para depois fazer a importação!"),
                                           ui::DialogType::Information, ui::Button::Ok);
            return;
        }
    }
    db::Statement exc(tr, QStringLiteral("SELECT CODIGO, PERC FROM ANEXO_RGF_01_PARAM_REDU WHERE ANO = '2021' "
                                         "AND LAYOUT_STN = :L")
                              + p.filtroTipoEntidade());
    exc.bind(QStringLiteral("L"), p.estado.layoutStn);
    exc.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    exc.open();
    while (exc.next()) {
        const int c = int(exc.int64(0));
        for (LinhaExcedente& l : m_excedente) {
            if (l.codigo == c)
                l.perc = exc.decimal(1);
        }
    }
    QString valores;
    for (int a = 2021; a <= 2032; ++a)
        valores += QStringLiteral(", VAL_%1").arg(a);
    db::Statement ret(tr, QStringLiteral("SELECT CODIGO") + valores
                              + QStringLiteral(" FROM ANEXO_RGF_01_TRAJ_RETORNO WHERE ANO = '2021' AND LAYOUT_STN = :L")
                              + p.filtroTipoEntidade());
    ret.bind(QStringLiteral("L"), p.estado.layoutStn);
    ret.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    ret.open();
    while (ret.next()) {
        const int c = int(ret.int64(0));
        for (LinhaRetorno& l : m_retorno) {
            if (l.codigo != c)
                continue;
            for (int k = 0; k < 12; ++k)
                l.valores[k] = ret.decimal(1 + k);
        }
    }
}

bool TDM_RGF_ANEXO1::Salva()
{
    if (!m_calculado || !m_prep)
        return false;
    const PreparacaoRgf1& p = *m_prep;
    try {
        db::Transaction tr(m_dep.banco.conexao);
        {
            db::Statement del(tr, QStringLiteral("delete from ANEXO_RGF_01 where MES = :MES AND ANO = :ANO "
                                                 "AND LAYOUT_STN = :L")
                                      + p.filtroTipoEntidade());
            del.bind(QStringLiteral("MES"), p.estado.mes);
            del.bind(QStringLiteral("ANO"), QString::number(m_ano));
            del.bind(QStringLiteral("L"), p.estado.layoutStn);
            del.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
            del.execute();
        }
        db::Statement ins(tr, QStringLiteral(
            "insert into ANEXO_RGF_01 (NIVEL_1, NIVEL_2, NIVEL_3, CODIGO, MES, DESCRICAO, MES1, MES2, MES3, MES4, MES5, "
            "MES6, MES7, MES8, MES9, MES10, MES11, MES12, RNPROC, TOTAL, VALOR, PERC1, ENTIDADE, TIPO_ENTIDADE, "
            "TIPO_RELATORIO, FILTRO, ANO, TIPO_IMPRESSAO, LAYOUT_STN) values (:N1, :N2, :N3, :CODIGO, :MES, :DESCRICAO, "
            ":M1, :M2, :M3, :M4, :M5, :M6, :M7, :M8, :M9, :M10, :M11, :M12, :RNPROC, :TOTAL, :VALOR, :PERC1, :ENTIDADE, "
            ":TIPO_ENTIDADE, :TIPO, :FILTRO, :ANO, :IMPRESSAO, :LAYOUT)"));
        for (const LinhaAnexo& l : m_linhas.linhas()) {
            rcl::vinculaColunasLinha(ins, l);
            ins.bind(QStringLiteral("RNPROC"), l.rnproc);
            ins.bind(QStringLiteral("VALOR"), l.valor);
            ins.bind(QStringLiteral("PERC1"), l.perc1 ? db::Value(*l.perc1) : db::Value(nullptr));
            ins.bind(QStringLiteral("ENTIDADE"), l.entidade);
            ins.bind(QStringLiteral("TIPO_ENTIDADE"), l.tipoEntidade);
            ins.execute();
        }
        // The reduction path of the scope: the rows read (defaults added,
        // last year's values imported) replace the stored ones.
        for (const char* tabela : {"ANEXO_RGF_01_PARAM_REDU", "ANEXO_RGF_01_TRAJ_RETORNO"}) {
            db::Statement del(tr, QStringLiteral("delete from %1 where ANO = '2021' AND LAYOUT_STN = :L")
                                          .arg(QString::fromLatin1(tabela))
                                      + p.filtroTipoEntidade());
            del.bind(QStringLiteral("L"), p.estado.layoutStn);
            del.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
            del.execute();
        }
        db::Statement exc(tr, QStringLiteral("insert into ANEXO_RGF_01_PARAM_REDU (CODIGO, ANO, ENTIDADE, TIPO_ENTIDADE, "
                                             "LAYOUT_STN, DESCRICAO, PERC) values (:C, :ANO, :E, :T, :L, :D, :P)"));
        for (const LinhaExcedente& l : m_excedente) {
            exc.bind(QStringLiteral("C"), l.codigo);
            exc.bind(QStringLiteral("ANO"), l.ano);
            exc.bind(QStringLiteral("E"), l.entidade);
            exc.bind(QStringLiteral("T"), l.tipoEntidade);
            exc.bind(QStringLiteral("L"), l.layoutStn);
            exc.bind(QStringLiteral("D"), l.descricao);
            exc.bind(QStringLiteral("P"), l.perc);
            exc.execute();
        }
        QString colunas;
        QString marcas;
        for (int a = 2021; a <= 2032; ++a) {
            colunas += QStringLiteral(", VAL_%1").arg(a);
            marcas += QStringLiteral(", :V%1").arg(a);
        }
        db::Statement ret(tr, QStringLiteral("insert into ANEXO_RGF_01_TRAJ_RETORNO (CODIGO, ANO, ENTIDADE, "
                                             "TIPO_ENTIDADE, LAYOUT_STN, DESCRICAO")
                                  + colunas + QStringLiteral(") values (:C, :ANO, :E, :T, :L, :D") + marcas
                                  + QStringLiteral(")"));
        for (const LinhaRetorno& l : m_retorno) {
            ret.bind(QStringLiteral("C"), l.codigo);
            ret.bind(QStringLiteral("ANO"), l.ano);
            ret.bind(QStringLiteral("E"), l.entidade);
            ret.bind(QStringLiteral("T"), l.tipoEntidade);
            ret.bind(QStringLiteral("L"), l.layoutStn);
            ret.bind(QStringLiteral("D"), l.descricao);
            for (int k = 0; k < 12; ++k)
                ret.bind(QStringLiteral("V%1").arg(2021 + k), l.valores[k]);
            ret.execute();
        }
        tr.commit();
        return true;
    } catch (const std::exception& e) {
        m_dep.banco.dialogs.messageDlg(
            shell::MensagemFalhaGravacao(
                QStringLiteral("o Anexo 1 do RGF (Despesa com Pessoal) do mês %1").arg(p.estado.mes), e),
            ui::DialogType::Error, ui::Button::Ok);
        return false;
    }
}

} // namespace volda::reports::pessoal
