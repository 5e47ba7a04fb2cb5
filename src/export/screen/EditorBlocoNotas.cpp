#include "export/screen/EditorBlocoNotas.h"

#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "shell/config/KolvIni.h"

namespace volda::exportrun {

QString EditorBlocoNotas(const shell::ConfigContext& ctx)
{
    const QString editor = ini::IniFile::readValue(shell::ArquivoKolvPrograma(ctx), QStringLiteral("VOLDA"),
                                                   QStringLiteral("BLOCO_NOTAS"));
    if (editor.trimmed().isEmpty() || !QFileInfo(editor.trimmed()).isFile())
        return QString();
    return editor.trimmed();
}

} // namespace volda::exportrun
