#include "siapc/run/SessaoGeracao.h"

#include "export/run/SuiteFolders.h"
#include "shell/basedados/Tdm.h"
#include "siapc/run/TdmPAD.h"
#include "siapc/writers/MunicipalityLists.h"

namespace volda::siapc {

SessaoGeracao::SessaoGeracao(shell::Tdm& dm, ui::MessageDialogs& dialogs, PreviousYearServices& anoAnterior)
    : exportrun::SessaoTela(dm, dialogs), m_anoAnterior(anoAnterior)
{
}

SessaoGeracao::Abertura SessaoGeracao::abre(const QString& pastaPrograma)
{
    Abertura a;
    m_settings = TdmPAD::loadSettings(m_dm.Conexao());
    MunicipalityLists::load(pastaPrograma, m_settings);
    if (m_settings.hasGeneralRow) {
        m_formaImportaArqAux = m_settings.formaImportaArqAux;
        m_caminhoPadrao = m_settings.pathExecUg;
        a.caminho = m_caminhoPadrao;
    }
    a.marcaTodos = !m_caminhoPadrao.trimmed().isEmpty();
    return a;
}

QString SessaoGeracao::avisoSemCaminho()
{
    return QStringLiteral("Atenção.! Caminho padrão para geração dos arquivos, não foi definido \n"
                          "Acesse Menu Principal\\Configuração\\Parâmetros");
}

SessaoGeracao::Tecla SessaoGeracao::aoAtivar()
{
    if (!importaDeTabelas())
        return Tecla::F8;
    m_naAbertura = true;
    return Tecla::F7;
}

bool SessaoGeracao::controlesAnoAnteriorVisiveis()
{
    const bool esconde = importaDeTabelas() && m_naAbertura;
    m_naAbertura = false;
    return !esconde;
}

RunParams SessaoGeracao::completa(RunParams params, const QString& pastaLogErros) const
{
    params.outputFolder = m_caminhoPadrao;
    params.mgsFolder = m_settings.pathMgsUg;
    params.kolvIni = exportrun::kolvIniFiles(m_dm.contexto());
    params.errorLogFolder = pastaLogErros;
    return params;
}

std::unique_ptr<RunContext> SessaoGeracao::contexto(RunView& view, RunParams params) const
{
    auto ctx = std::make_unique<RunContext>(m_dm.Conexao(), m_dialogs, view, &m_anoAnterior);
    ctx->params = std::move(params);
    ctx->settings = m_settings;
    ctx->prep.ImpArqAntTabela = m_impArqAntTabela;
    return ctx;
}

bool SessaoGeracao::donoDigitado(RunContext& ctx)
{
    const RunParams& p = ctx.params;
    bool ok = false;
    const int codigo = (p.byGroup ? p.groupCode : p.entityCode).trimmed().toInt(&ok);
    ctx.prep.TipoEntidade = p.byGroup ? QStringLiteral("G") : QStringLiteral("E");
    ctx.prep.CodGrpEnt = codigo;
    return ok;
}

const PreviousYearCounts& SessaoGeracao::contaAnoAnterior(RunContext& ctx)
{
    m_retorno.fill(0);
    if (donoDigitado(ctx))
        m_retorno = m_anoAnterior.GetQtdeRegistrosAnt(ctx);
    return m_retorno;
}

bool SessaoGeracao::semMovimentoAnterior() const
{
    // BRUB_ANT (2) is the run's own working table, refilled from last year's
    // files at every run: not an import.
    for (const int i : {0, 1, 3, 4})
        if (m_retorno[i] != 0)
            return false;
    return true;
}

QString SessaoGeracao::avisoSemMovimentoAnterior()
{
    return QStringLiteral("A configuração no parâmetro, para geração dos arquivos auxiliares "
                          "esta como (N)ova \nporém não há dados importados nas tabelas de "
                          "movimentos anteriores");
}

QString SessaoGeracao::textoContagem(const char* nome, int i) const
{
    return QLatin1String(nome) + QStringLiteral(" - ") + QString::number(m_retorno[i])
           + QStringLiteral(" Registro(s)")
           + (i == 2 ? QStringLiteral(" (da própria geração, não importados)") : QString());
}

namespace {

const char* const kTabelasAnoAnterior[] = {"BREC_ANT", "REC_ANT", "BRUB_ANT", "BVER_ANT", "BVMOVANT"};

StepResult comAviso(StepResult r, const QString& feito)
{
    if (r.ok)
        r.message = feito;
    return r;
}

} // namespace

SessaoGeracao::RotulosAnoAnterior SessaoGeracao::rotulosAntesDaContagem()
{
    RotulosAnoAnterior r;
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = QLatin1String(kTabelasAnoAnterior[i]) + QStringLiteral(" - 0 Registro(s)");
    return r;
}

SessaoGeracao::RotulosAnoAnterior SessaoGeracao::rotulosContagem() const
{
    RotulosAnoAnterior r;
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = textoContagem(kTabelasAnoAnterior[i], int(i));
    return r;
}

QString SessaoGeracao::tituloAnoAnterior(const QString& mexer)
{
    return QStringLiteral("Arquivos principais do exercício anterior : ") + QString::number(mexer.trimmed().toInt() - 1);
}

SessaoGeracao::OfertaAnoAnterior SessaoGeracao::ofertaAnoAnterior(RunContext& ctx)
{
    donoDigitado(ctx);
    OfertaAnoAnterior o;
    o.cadastros = m_anoAnterior.HabilitaArqAuxCadAnt(ctx);
    o.movimentos = m_anoAnterior.HabilitaArqAuxMovAnt(ctx);
    m_impArqAntTabela = ctx.prep.ImpArqAntTabela;
    m_retorno = m_anoAnterior.GetQtdeRegistrosAnt(ctx);
    return o;
}

std::optional<IdentidadeCadastro> SessaoGeracao::portaoCadastro(RunContext& ctx) const
{
    const std::optional<Preparation> dono = TdmPAD::ValidaGerarPADPor(ctx);
    if (!dono)
        return std::nullopt;
    return IdentidadeCadastro{dono->TipoEntidade, dono->CodGrpEnt, m_dm.Mexer().trimmed().toInt()};
}

std::optional<StepResult> SessaoGeracao::importaAuxiliares(RunContext& ctx, const std::function<bool()>& podeSeguir)
{
    const std::optional<Preparation> dono = TdmPAD::ValidaGerarPADPor(ctx);
    if (!dono || !podeSeguir())
        return std::nullopt;
    ctx.prep = TdmPAD::CarregarCNPJ(ctx, *dono);
    return comAviso(m_anoAnterior.CarregaArquivosAuxiliares(ctx),
                    QStringLiteral("Arquivos auxiliares carregados com sucesso!"));
}

std::optional<StepResult> SessaoGeracao::importaAnoAnterior(RunContext& ctx)
{
    const std::optional<Preparation> dono = TdmPAD::ValidaGerarPADPor(ctx);
    if (!dono)
        return std::nullopt;
    ctx.prep = TdmPAD::CarregarCNPJ(ctx, *dono);
    return comAviso(m_anoAnterior.CarregaArquivosANT(ctx),
                    QStringLiteral("Arquivos do ano anterior importados com sucesso!"));
}

StepResult SessaoGeracao::excluiAnoAnterior(RunContext& ctx)
{
    donoDigitado(ctx);
    return comAviso(m_anoAnterior.ExcluiArquivosANT(ctx),
                    QStringLiteral("Arquivos auxiliares do ano anterior excluidos com sucesso!"));
}

SessaoGeracao::Verificacao SessaoGeracao::verificaParaAcao(RunContext& ctx)
{
    const TdmPAD::Checked checked = TdmPAD::runChecks(ctx);
    if (!checked.owner)
        return Verificacao::SemDono;
    if (!checked.prep)
        return Verificacao::Recusada;
    ctx.prep = *checked.prep;
    return Verificacao::Aprovada;
}

SessaoGeracao::Execucao SessaoGeracao::gera(RunContext& ctx, const std::function<void()>& antesDeGerar)
{
    Execucao e;
    const TdmPAD::Checked checked = TdmPAD::runChecks(ctx);
    if (!checked.owner)
        return e;
    e.fim = Execucao::Fim::Recusada;
    if (!checked.prep)
        return e;
    antesDeGerar();
    TdmPAD::applyOwnContract(ctx.connection(), ctx.params, ctx.settings);
    e.resultado = TdmPAD::GERA_PAD(ctx, *checked.prep);
    e.fim = Execucao::Fim::Executada;
    e.comErros = ctx.errorsLogged();
    m_impArqAntTabela = ctx.prep.ImpArqAntTabela;
    return e;
}

} // namespace volda::siapc
