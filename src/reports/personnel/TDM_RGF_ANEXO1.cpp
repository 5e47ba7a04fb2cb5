#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"

// The run of the annex: its preparation, the rows of the layout, the
// expense rows, then the revenue and limit rows, and storing. Each step
// lives in its own file (PreparacaoRgf1, DespesasRgf1, LimitesRgf1,
// ReducaoRgf1, GravacaoRgf1).

namespace volda::reports::pessoal {

namespace {

int indiceMes(const QString& coluna)
{
    if (!coluna.startsWith(QStringLiteral("MES")))
        return 0;
    const int k = coluna.mid(3).toInt();
    return k >= 1 && k <= 12 ? k : 0;
}

} // namespace

TDM_RGF_ANEXO1::TDM_RGF_ANEXO1(DependenciasRgf1 dependencias, OpcoesRgf1 opcoes)
    : m_dep(std::move(dependencias)), m_opcoes(std::move(opcoes))
{
    anexo::completaOpcoes(m_opcoes.layoutStn, m_opcoes.divisor);
    m_opcoes.tipoEntidade = m_opcoes.tipoEntidade.trimmed();
    m_opcoes.entidade = m_opcoes.entidade.trimmed();
    const anexo::EntidadeAnexo entidade = anexo::leEntidadeAnexo(m_dep.banco.conexao);
    m_ano = entidade.ano;
    m_uf = entidade.uf;
    m_nomeCliente = entidade.nome;
    m_dmSTN = std::make_unique<anexo::TdmSTN>(m_dep.banco.conexao);
}

TDM_RGF_ANEXO1::~TDM_RGF_ANEXO1() = default;

db::Connection& TDM_RGF_ANEXO1::anterior()
{
    return anexo::baseAnterior(m_dep.banco.conexaoAnt, m_ano - 1);
}

bool TDM_RGF_ANEXO1::TemBaseAnoAnterior()
{
    return anexo::respondeAnoAnterior(m_dep.banco.conexaoAnt);
}

report::Status TDM_RGF_ANEXO1::Calcula(bool naoSalva)
{
    m_calculado = false;
    m_prep.reset();
    const report::Status calculo = anexo::calculaLinhas(m_linhas, [&]() -> report::Status {
        report::Result<PreparacaoRgf1> preparo = PREPARA_PARAMETROS();
        if (!preparo)
            return preparo.failure();
        m_prep = std::move(*preparo);
        MONTA_LINHAS();
        CALCULA_LINHAS_DESPESA();
        if (report::Status limites = CALCULA_RCL_LIMITES(); !limites)
            return limites;
        if (m_prep->temAnoAnterior)
            ImportaTrajetoria();
        return {};
    });
    if (!calculo)
        return calculo;
    m_calculado = true;
    return naoSalva ? report::Status() : Grava();
}

bool TDM_RGF_ANEXO1::CALCULA_ANEXO_RGF1(bool naoSalva)
{
    try {
        const report::Status calculo = Calcula(naoSalva);
        if (!calculo)
            mostra(calculo.failure());
        return calculo.ok();
    } catch (const anexo::RecusaSemJanela&) {
        throw;
    } catch (const std::exception& e) {
        if (m_dep.banco.trataErroBanco)
            m_dep.banco.trataErroBanco(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TDM_RGF_ANEXO1::Salva()
{
    if (!m_calculado || !m_prep)
        return false;
    const report::Status gravacao = Grava();
    if (!gravacao)
        mostra(gravacao.failure());
    return gravacao.ok();
}

void TDM_RGF_ANEXO1::mostra(const report::Failure& falha)
{
    report::show(falha, m_dep.banco.dialogs, m_dep.banco.registroDetalhes);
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

void TDM_RGF_ANEXO1::escreve(int codigo, const Decimal& valor, const std::optional<Decimal>& perc)
{
    LinhaAnexo* l = m_linhas.linha(codigo);
    if (!l)
        return;
    l->valor = valor.rounded(2);
    l->perc1 = perc ? std::optional<Decimal>(perc->rounded(2)) : std::nullopt;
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

} // namespace volda::reports::pessoal
