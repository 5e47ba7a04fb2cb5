#include "siapc_previous/bvmovant/BaseAnoAnteriorTdm.h"

#include "shell/basedados/Tdm.h"
#include "shell/config/CaminhoPorCodigo.h"
#include "shell/config/KolvIni.h"

namespace volda::siapc_previous {

db::Connection* BaseAnoAnteriorTdm::abre(const QString& ano)
{
    if (!m_dm.AbreConexaoAnoAnterior(ano, QStringLiteral("1"), true))
        return nullptr;
    return &m_dm.ConexaoAnt();
}

QString BaseAnoAnteriorTdm::local(const QString& ano) const
{
    const QString caminho = shell::CaminhoPorCodigo(m_dm.contexto(), QStringLiteral("BA")) + QStringLiteral("KOLV")
                            + ano + QStringLiteral(".FDB");
    const shell::ConfiguracaoKolv k = shell::LeConfiguracaoKolv(m_dm.contexto());
    if (k.servidor.trimmed().isEmpty() || !k.diretorioServidor.trimmed().isEmpty())
        return caminho;
    // The folders this machine reads beside the server's are found through
    // that entry: name it where the database is missing.
    return caminho + QStringLiteral(" (procurada no servidor %1; o Kolv.ini desta máquina não informa "
                                    "Diretorio_Servidor, a pasta de dados do servidor como esta máquina a vê)")
                         .arg(k.servidor.trimmed());
}

} // namespace volda::siapc_previous
