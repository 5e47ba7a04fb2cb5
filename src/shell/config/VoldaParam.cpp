#include "shell/config/VoldaParam.h"

#include "platform/fs/FindFile.h"
#include "shell/config/Ambiente.h"
#include "shell/config/CaminhoPorCodigo.h"

namespace volda::shell {

QString ArquivoVoldaParamUsuario(const ConfigContext& ctx)
{
    // Without an application-data folder the suite fell back to the root of
    // the current drive; there is no sound equivalent, so there is no file.
    const QString pasta = PastaDadosUsuario(ctx);
    if (pasta.isEmpty())
        return {};
    return fs::pathInFolderIgnoringCase(pasta, QStringLiteral("VOLDAPARAM.ini"));
}

QString ArquivoVoldaParamCompartilhado(const ConfigContext& ctx)
{
    return fs::pathInFolderIgnoringCase(CaminhoPorCodigo(ctx, QStringLiteral("D")),
                                        QStringLiteral("VOLDAPARAM.INI"));
}

} // namespace volda::shell
