#include "licitacon/forms/ComandosLicitacon.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "licitacon/forms/TFrmSelecaoLicit.h"
#include "licitacon/forms/TfrmGeraArquivoTXTLicitaCon.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"

namespace volda::licitacon {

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

shell::ComandosPrincipal::FabricaTela FabricaGeracaoLicitacon(const shell::ServicosPrincipal& s)
{
    shell::Tdm* dm = &s.dm;
    ui::MessageDialogs* dialogs = &s.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &s.telemetria;
    const shell::ConfigContext config = s.config;
    const auto relataErro = s.relataErro;
    // The sent lists of the whole program: their last search outlives the
    // screens that show it.
    auto dados = std::make_shared<TdmGeralVOLDA>([dm]() -> db::Connection& { return dm->Conexao(); });
    return [=]() -> QWidget* {
        TfrmGeraArquivoTXTLicitaCon::Dependencias d{*dm, *dialogs, config, telemetria, relataErro, {}, {}, {}, {}, {}};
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
        d.abreSelecaoLicit = [=](QWidget* parent, const EscopoSelecao& escopo,
                                 const std::function<void()>& antesDeMostrar) {
            TFrmSelecaoLicit::Abre({*dados, *dialogs, [dm] { return dm->Mexer(); }, telemetria}, escopo, parent,
                                   antesDeMostrar);
        };
        return new TfrmGeraArquivoTXTLicitaCon(std::move(d));
    };
}

} // namespace volda::licitacon
