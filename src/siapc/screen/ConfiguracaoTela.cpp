#include "siapc/screen/ConfiguracaoTela.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "shell/config/KolvIni.h"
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
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    ini::IniFile ini(arquivo);
    ini.writeString(kSecao, QStringLiteral("CAMINHO_ANT"), cfg.caminhoAnt);
    ini.writeString(kSecao, QStringLiteral("GERAPADPOR"), cfg.geraPadPor);
    return ini.save();
}

QString EditorBlocoNotas(const shell::ConfigContext& ctx)
{
    const QString editor = ini::IniFile::readValue(shell::ArquivoKolvPrograma(ctx), kSecao,
                                                   QStringLiteral("BLOCO_NOTAS"));
    if (editor.trimmed().isEmpty() || !QFileInfo(editor.trimmed()).isFile())
        return QString();
    return editor.trimmed();
}

} // namespace volda::siapc
