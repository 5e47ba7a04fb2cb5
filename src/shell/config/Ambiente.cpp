/*
 * Answers questions about the surroundings of the program: environment variables, its own name,
 * the user's data folder, and starting other programs. Functions taking a ConfigContext look only
 * at the values stored in it, while the one-argument variable reader asks the running process.
 */
#include "shell/config/Ambiente.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

QString LeVariavelAmbiente(const ConfigContext& ctx, const QString& nome)
{
    return ctx.ambiente.value(nome);
}

QString LeVariavelAmbiente(const QString& nome)
{
    return qEnvironmentVariable(nome.toLocal8Bit().constData());
}

QString NomeExecutavel(const QString& caminhoExecutavel)
{
    QString nome = QFileInfo(caminhoExecutavel).fileName().toLower();
    // The extension starts at the last dot: "kolv.2024.exe" gives "kolv.2024", and a name without
    // a dot stays whole.
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0) {
        // The first occurrence of the extension goes, as the suite did.
        const QString ext = nome.mid(ponto);
        nome.remove(nome.indexOf(ext), ext.size());
    }
    return trimText(nome);
}

QString NomeExecutavel(const ConfigContext& ctx)
{
    return NomeExecutavel(ctx.executavel);
}

bool ExecutaPrograma(const QString& linhaComando)
{
    QStringList partes = QProcess::splitCommand(linhaComando);
    if (partes.isEmpty())
        return false;
    const QString programa = partes.takeFirst();
    return QProcess::startDetached(programa, partes);
}

QString PastaDadosUsuario(const ConfigContext& ctx)
{
    // Trimming makes a variable holding only blanks count as unset, so the next candidate is
    // tried.
    QString pasta = trimText(LeVariavelAmbiente(ctx, QStringLiteral("APPDATA")));
    if (pasta.isEmpty())
        pasta = trimText(LeVariavelAmbiente(ctx, QStringLiteral("XDG_CONFIG_HOME")));
    if (pasta.isEmpty()) {
        const QString home = trimText(LeVariavelAmbiente(ctx, QStringLiteral("HOME")));
        if (!home.isEmpty())
            pasta = home + QStringLiteral("/.config");
    }
    // An empty result must stay empty; adding the slash would turn "no folder" into the root "/".
    if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

} // namespace volda::shell
