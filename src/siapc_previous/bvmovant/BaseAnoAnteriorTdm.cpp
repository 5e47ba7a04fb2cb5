#include "siapc_previous/bvmovant/BaseAnoAnteriorTdm.h"

#include "shell/basedados/Tdm.h"
#include "shell/config/CaminhoPorCodigo.h"

namespace volda::siapc_previous {

db::Connection* BaseAnoAnteriorTdm::abre(const QString& ano)
{
    if (!m_dm.AbreConexaoAnoAnterior(ano, QStringLiteral("1"), true))
        return nullptr;
    return &m_dm.ConexaoAnt();
}

QString BaseAnoAnteriorTdm::local(const QString& ano) const
{
    return shell::CaminhoPorCodigo(m_dm.contexto(), QStringLiteral("BA")) + QStringLiteral("KOLV") + ano
           + QStringLiteral(".FDB");
}

} // namespace volda::siapc_previous
