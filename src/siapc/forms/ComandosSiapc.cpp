#include "siapc/forms/ComandosSiapc.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/basedados/Tdm.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"

namespace volda::siapc {

namespace {

QString pastaLogErros(const QString& pastaPrograma)
{
    if (QFileInfo(pastaPrograma).isWritable())
        return pastaPrograma;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dados);
    return dados;
}

} // namespace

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
        d.pastaLogErros = pastaLogErros(config.pastaPrograma);
        d.pesquisaEntidade = [dm](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
            const auto e = shell::TFrmPesquisaEmpresa::Pesquisa(dm->Conexao(), parent);
            if (!e)
                return std::nullopt;
            return std::make_pair(QString::number(e->EMPRESA), e->NOME);
        };
        d.pesquisaGrupo = [dm](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
            const auto g = shell::TFLocalizaEmpGrupo::Pesquisa(dm->Conexao(), parent);
            if (!g)
                return std::nullopt;
            return std::make_pair(QString::number(g->GRUPO), g->DESCRICAO);
        };
        return new TfrmGeraArquivoTXT(std::move(d));
    };
}

} // namespace volda::siapc
