#include "licitacon/frame/Documents.h"

#include <QSaveFile>

#include "licitacon/run/RunContext.h"
#include "siapc/frame/PadErrors.h"

namespace volda::licitacon {

QString safeDocumentName(const QString& raw)
{
    QString name;
    name.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            name += u'_';
        else
            name += c;
    }
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    name = name.trimmed();
    // A name of dots and blanks alone ("." or " . ") names no file.
    bool meaningful = false;
    for (const QChar c : name)
        if (c != u'.' && c != u' ')
            meaningful = true;
    if (!meaningful)
        return QStringLiteral("Documento");
    return name;
}

QString saveDocument(RunContext& ctx, const QString& rawName, const QByteArray& content)
{
    const QString base = safeDocumentName(rawName);
    QString name = base;
    const qsizetype dot = base.lastIndexOf(u'.');
    const QString stem = dot > 0 ? base.left(dot) : base;
    const QString ext = dot > 0 ? base.mid(dot) : QString();
    for (int n = 2; ctx.documentNames().contains(name.toLower()); ++n)
        name = stem + u'_' + QString::number(n) + ext;
    ctx.documentNames().insert(name.toLower());

    const QString path = ctx.prep.folder + name;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw siapc::PadFileError(QStringLiteral("Não foi possível gravar o documento %1.").arg(path));
    return name;
}

} // namespace volda::licitacon
