#include "app/Composicao.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "licitacon/forms/ComandosLicitacon.h"
#include "platform/process/SinaisTermino.h"
#include "platform/report/ProgramDetailsLog.h"
#include "reports/personnel/forms/ComandosPessoal.h"
#include "reports/rcl_annexes/forms/ComandosLC101.h"
#include "reports/rcl_annexes/forms/ComandosRelatorios.h"
#include "reports/rcl_annexes/forms/ComandosRgf.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/forms/ComandosCadastros.h"
#include "shell/forms/ComandosRelacoes.h"
#include "shell/forms/ProgramaPrincipal.h"
#include "siapc/forms/ComandosSiapc.h"
#include "siapc/run/AjudaImportaArqAuxiliar.h"
#include "siapc_previous/PreviousYearData.h"
#include "siapc_previous/bvmovant/BaseAnoAnteriorTdm.h"
#include "siapc_previous/forms/AcoesArquivoBVMOVANT.h"

namespace volda::app {

QString PastaLogErros(const shell::ConfigContext& config)
{
    if (QFileInfo(config.pastaPrograma).isWritable())
        return config.pastaPrograma;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

Servicos ComporServicos(shell::Tdm& dm, const shell::ConfigContext& config)
{
    // The database is attached by now: the program's own handling of
    // termination signals replaces the engine's (see SinaisTermino.h).
    platform::InstalaSinaisTermino();
    Servicos s;
    s.anoAnterior = std::make_shared<siapc_previous::PreviousYearData>(
        std::make_unique<siapc_previous::BaseAnoAnteriorTdm>(dm));
    const QString pasta = PastaLogErros(config);
    s.detalhesErros = [pasta](const QString& detalhes) { return shell::RegistraDetalhesTecnicos(pasta, detalhes); };
    // A preview's export has no log handed to it: it takes this one.
    report::setProgramDetailsLog(s.detalhesErros);
    return s;
}

shell::ComandosPrincipal ComporComandos(const shell::ServicosPrincipal& s, const Servicos& servicos)
{
    shell::ComandosPrincipal comandos;
    comandos.siapcGerarArquivos = siapc::FabricaGeracaoSiapc(s, servicos.anoAnterior,
                                                             siapc_previous::AcoesArquivoBVMOVANT(s.config));
    comandos.licitaconGerarArquivos = licitacon::FabricaGeracaoLicitacon(s);
    shell::PreencheComandosRelacoes(comandos, s);
    anexos::PreencheComandosRelatorios(comandos, s);
    ui::MessageDialogs* dialogos = &s.dialogs;
    shell::PreencheComandosCadastros(comandos, s, [dialogos] { siapc::AjudaImportaArqAuxiliar(*dialogos); });
    reports::rcl::DialogosLC101 lc101;
    lc101.rreoAnexoI = reports::rcl::FabricaRclAnexo3(s, servicos.detalhesErros);
    anexos::PreencheDialogosRgf(lc101, s);
    lc101.rgfAnexoII = reports::pessoal::FabricaRgf01Ente(s, servicos.detalhesErros);
    comandos.relLC101 = reports::rcl::FabricaLC101(lc101);
    return comandos;
}

} // namespace volda::app
