/*
 * Reads and writes one user's export-screen choices, all in one ini section, and supplies the
 * screen's title and error-grid position. Loading and saving share the path lookup and the key
 * names, so both work on the same entries. The stored position stays raw text until
 * PosicaoPainelErro checks it: an empty or unreadable value, or one such as "95", becomes 70.
 */
#include "licitacon/screen/ConfiguracaoLicitacon.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "shell/config/VoldaParam.h"

namespace volda::licitacon {

namespace {
const QString kSecao = QStringLiteral("VOLDA");
constexpr int kMaisBaixa = 90;
}

ConfiguracaoLicitacon LeConfiguracaoLicitacon(const shell::ConfigContext& ctx)
{
    const QString arquivo = shell::ArquivoVoldaParamUsuario(ctx);
    if (arquivo.isEmpty())
        return {};
    const ini::IniFile ini(arquivo);
    // The order follows the struct's fields; all three are strings, so a swap would still compile.
    return {ini.readString(kSecao, QStringLiteral("CAMINHOLC")),
            ini.readString(kSecao, QStringLiteral("GERALICITACONPOR")),
            ini.readString(kSecao, QStringLiteral("PNLERRO"))};
}

bool GravaConfiguracaoLicitacon(const shell::ConfigContext& ctx, const ConfiguracaoLicitacon& cfg)
{
    const QString arquivo = shell::ArquivoVoldaParamUsuario(ctx);
    if (arquivo.isEmpty())
        return false;
    // Creates the folder before the file is written; the result returned is that of save() alone.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    ini::IniFile ini(arquivo);
    ini.writeString(kSecao, QStringLiteral("PNLERRO"), cfg.painelErro);
    ini.writeString(kSecao, QStringLiteral("GERALICITACONPOR"), cfg.geraPor);
    ini.writeString(kSecao, QStringLiteral("CAMINHOLC"), cfg.caminho);
    return ini.save();
}

int PosicaoPainelErro(const QString& pnlErro)
{
    bool ok = false;
    const int p = pnlErro.trimmed().toInt(&ok);
    // A position that leaves the list under a tenth of the page (100: the
    // list closed) would hide the errors of the run: the default instead.
    if (!ok || p < 0 || p > kMaisBaixa)
        return 70;
    return p;
}

QString TituloLicitacon(const QString& exercicio)
{
    return QStringLiteral("L I C I T A C O N .::: ") + exercicio + QStringLiteral(" :::. ");
}

} // namespace volda::licitacon
