#include "siapc/forms/ComandosSiapc.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/basedados/Tdm.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"

namespace volda::siapc {

QString PastaLogErros(const QString& pastaPrograma)
{
    if (QFileInfo(pastaPrograma).isWritable())
        return pastaPrograma;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dados);
    return dados;
}

PesquisaTela PesquisaEntidadeTela(shell::Tdm& dm)
{
    shell::Tdm* d = &dm;
    return [d](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
        const auto e = shell::TFrmPesquisaEmpresa::Pesquisa(d->Conexao(), parent);
        if (!e)
            return std::nullopt;
        return std::make_pair(QString::number(e->EMPRESA), e->NOME);
    };
}

PesquisaTela PesquisaGrupoTela(shell::Tdm& dm)
{
    shell::Tdm* d = &dm;
    return [d](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
        const auto g = shell::TFLocalizaEmpGrupo::Pesquisa(d->Conexao(), parent);
        if (!g)
            return std::nullopt;
        return std::make_pair(QString::number(g->GRUPO), g->DESCRICAO);
    };
}

shell::ComandosPrincipal::FabricaTela FabricaGeracaoSiapc(const shell::ServicosPrincipal& s,
                                                          std::shared_ptr<PreviousYearServices> anoAnterior,
                                                          AcoesBVMOVANT bvmovant)
{
    shell::Tdm* dm = &s.dm;
    ui::MessageDialogs* dialogs = &s.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &s.telemetria;
    const shell::ConfigContext config = s.config;
    const auto relataErro = s.relataErro;
    return [=]() -> QWidget* {
        TfrmGeraArquivoTXT::Dependencias d{*dm, *dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        d.telemetria = telemetria;
        d.anoAnterior = anoAnterior.get();
        d.bvmovant = bvmovant;
        d.relataErro = relataErro;
        d.pastaLogErros = PastaLogErros(config.pastaPrograma);
        d.pesquisaEntidade = PesquisaEntidadeTela(*dm);
        d.pesquisaGrupo = PesquisaGrupoTela(*dm);
        return new TfrmGeraArquivoTXT(std::move(d));
    };
}

} // namespace volda::siapc
