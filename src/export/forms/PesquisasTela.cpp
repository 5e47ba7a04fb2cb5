#include "export/forms/PesquisasTela.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/basedados/Tdm.h"
#include "shell/forms/TFLocalizaEmpGrupo.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"

namespace volda::exportrun {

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

} // namespace volda::exportrun
