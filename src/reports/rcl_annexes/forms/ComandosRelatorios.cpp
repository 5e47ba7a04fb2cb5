#include "reports/rcl_annexes/forms/ComandosRelatorios.h"

#include "shell/basedados/Tdm.h"
#include "shell/config/VoldaParam.h"
#include "shell/forms/ImprimeRelatorioPreview.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "reports/rcl_annexes/forms/TFrmRelEnsino.h"
#include "reports/rcl_annexes/forms/TFrmRelOutros.h"
#include "reports/rcl_annexes/forms/TFrmRelSaude.h"

namespace volda::anexos {

DependenciasRelatorio DependenciasDosRelatorios(const shell::ServicosPrincipal& s)
{
    shell::Tdm* dm = &s.dm;
    DependenciasRelatorio d{s.dm, s.dialogs, &s.telemetria, s.relataErro, {}, {}, {}};
    d.pesquisaEntidade = [dm](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
        const auto e = shell::TFrmPesquisaEmpresa::Pesquisa(dm->Conexao(), parent);
        if (!e)
            return std::nullopt;
        return std::make_pair(QString::number(e->EMPRESA), e->NOME);
    };
    d.imprime = [](report::Report& r, QWidget* parent) { shell::ImprimeRelatorio(r, {}, parent); };
    return d;
}

void PreencheComandosRelatorios(shell::ComandosPrincipal& comandos, const shell::ServicosPrincipal& s)
{
    shell::Tdm* dm = &s.dm;
    comandos.relSaude = [d = DependenciasDosRelatorios(s)]() -> QWidget* { return new TFrmRelSaude(d); };
    comandos.relEnsino = [d = DependenciasDosRelatorios(s)]() -> QWidget* { return new TFrmRelEnsino(d); };
    comandos.relOutros = [d = DependenciasDosRelatorios(s), dm]() mutable -> QWidget* {
        d.arquivoParametros = shell::ArquivoVoldaParamCompartilhado(dm->contexto());
        return new TFrmRelOutros(d);
    };
}

} // namespace volda::anexos
