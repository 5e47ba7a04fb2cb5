#include "export/screen/SessaoTela.h"

#include "export/run/RunPublication.h"
#include "export/run/ViewRestore.h"
#include "export/screen/ConsultasTela.h"
#include "shell/basedados/Tdm.h"
#include "shell/funcoes/Recusas.h"

namespace volda::exportrun {

void SessaoTela::resolveAoAbrir()
{
    resolveOnOpening(m_dm.Conexao(), m_dialogs);
}

std::optional<QString> SessaoTela::recusaDono(bool porGrupo, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return shell::RecusaCampoVazio(porGrupo ? QStringLiteral("o Grupo de Entidade Contábil")
                                                : QStringLiteral("a Entidade Contábil"));
    db::Connection& conexao = m_dm.Conexao();
    if (porGrupo)
        return LocalizaGrupoTela(conexao, c) ? std::nullopt : std::optional(shell::RecusaGrupoNaoEncontrado(c));
    return LocalizaEntidadeTela(conexao, c) ? std::nullopt : std::optional(shell::RecusaEntidadeNaoEncontrada(c));
}

SessaoTela::Travada::~Travada()
{
    ViewRestore restore{m_view};
}

} // namespace volda::exportrun
