/*
 * Turns a document held in the database into a file of the run and gives back the name its record
 * must carry. saveRecordDocument() first rejects missing content or a missing name, logging the
 * error against the record; otherwise saveDocument() makes the name safe and unique in the run,
 * then writes the content to a staged path.
 */
#include "licitacon/frame/Documents.h"

#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "export/run/RunErrors.h"
#include "platform/fs/AtomicFileWriter.h"

namespace volda::licitacon {

QString safeDocumentName(const QString& raw)
{
    QString name;
    name.reserve(raw.size());
    for (const QChar c : raw) {
        // Control characters are dropped, while characters reserved in file names become "_", so
        // "a/b" gives "a_b".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            name += u'_';
        else
            name += c;
    }
    // "a...b" becomes "a_.b"; each replacement shortens the name, so the loop ends.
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
    // A dot in first place starts no extension: ".pdf" is all stem and its second copy is
    // ".pdf_2", while "edital.pdf" gives "edital_2.pdf".
    const QString stem = dot > 0 ? base.left(dot) : base;
    const QString ext = dot > 0 ? base.mid(dot) : QString();
    // Neither another document nor a court file of the run may share it.
    for (int n = 2; ctx.documentNames().contains(name.toLower()) || ctx.files().holds(ctx.prep.folder + name); ++n)
        name = stem + u'_' + QString::number(n) + ext;
    // Names are compared and kept in lower case, so two names differing only in case never meet on
    // a case-insensitive file system. The name is taken before the write and stays taken if the
    // write fails.
    ctx.documentNames().insert(name.toLower());

    const QString finalPath = ctx.prep.folder + name;
    try {
        fs::AtomicFileWriter::writeWhole(ctx.files().stagedPath(finalPath), content);
    } catch (const fs::FileWriteError& e) {
        throw exportrun::writeFailure(QStringLiteral("o documento"), finalPath, e.errorNumber());
    }
    return name;
}

bool hasDocumentContent(const QByteArray& content)
{
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // would count as blanks.
    for (const char b : content)
        if (static_cast<unsigned char>(b) > 0x20)
            return true;
    return false;
}

QString saveRecordDocument(RunContext& ctx, LicitaconFile& file, const QString& name, const QByteArray& content,
                           const QString& tipo, const QString& id, const QString& remedio)
{
    // Content is checked before the name, so a document lacking both logs DOC02 alone.
    if (!hasDocumentContent(content)) {
        ctx.ADICIONA_ERRO(QStringLiteral("DOC02"), tipo, id,
                          QStringLiteral("Documento sem conteúdo; o arquivo do documento não foi gravado."), remedio);
        file.markIncorrect();
        return {};
    }
    if (name.trimmed().isEmpty()) {
        ctx.ADICIONA_ERRO(QStringLiteral("DOC01"), tipo, id,
                          QStringLiteral("Documento sem nome de arquivo (tipo do arquivo ou parte do nome não "
                                         "informados); o arquivo do documento não foi gravado."),
                          remedio);
        file.markIncorrect();
        return name;
    }
    return saveDocument(ctx, name, content);
}

} // namespace volda::licitacon
