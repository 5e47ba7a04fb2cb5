/*
 * Loads and stores two per-user choices as plain text in one ini section. Both functions get the
 * path from the same lookup and stop early when it is empty; neither checks the values it passes
 * on.
 */
#include "siapc/screen/ConfiguracaoTela.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "shell/config/VoldaParam.h"

namespace volda::siapc {

namespace {
const QString kSecao = QStringLiteral("VOLDA");
}

ConfiguracaoTela LeConfiguracaoTela(const shell::ConfigContext& ctx)
{
    const QString arquivo = shell::ArquivoVoldaParamUsuario(ctx);
    if (arquivo.isEmpty())
        return {};
    const ini::IniFile ini(arquivo);
    return {ini.readString(kSecao, QStringLiteral("CAMINHO_ANT")),
            ini.readString(kSecao, QStringLiteral("GERAPADPOR"))};
}

bool GravaConfiguracaoTela(const shell::ConfigContext& ctx, const ConfiguracaoTela& cfg)
{
    const QString arquivo = shell::ArquivoVoldaParamUsuario(ctx);
    if (arquivo.isEmpty())
        return false;
    // On a first save the folder may not exist yet, and the file could not be created inside it.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    ini::IniFile ini(arquivo);
    ini.writeString(kSecao, QStringLiteral("CAMINHO_ANT"), cfg.caminhoAnt);
    ini.writeString(kSecao, QStringLiteral("GERAPADPOR"), cfg.geraPadPor);
    return ini.save();
}

} // namespace volda::siapc
