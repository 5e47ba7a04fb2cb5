#pragma once

#include <QByteArray>
#include <QString>

namespace volda::licitacon {

class LicitaconFile;
class RunContext;

// A document file name built from database text, made safe: no path
// separator, no "..", no control character and none of the characters a
// Windows file name refuses; never empty ("Documento" when nothing is left).
QString safeDocumentName(const QString& raw);

// Saves a document beside the LicitaCon files (prep.folder + its safe name),
// under the run's own name, published with the run's files (replacing a
// file left there by an earlier run). Two documents of one run never share
// a file, nor a document and a court file: a name already taken in this
// run gets "_2", "_3", ... before its extension. Returns the name written, which the record carries.
// Throws exportrun::RunFileError naming the document by its final name (and
// the reason) when it cannot be written.
QString saveDocument(RunContext& ctx, const QString& rawName, const QByteArray& content);

// The document column "read as text and trimmed" is not empty: some byte
// above the blank.
bool hasDocumentContent(const QByteArray& content);

// The document of a record: saved (saveDocument) when it has content, and
// the name written returned. A document without content (empty, null or
// blanks) is an error of its record: no file, "DOC02" logged (tipo, id,
// remedio) and no name, so the record never names a file that is not there.
// Content whose name is empty (a part of the name missing) has nowhere to
// go: no file, "DOC01" logged. Either way the file's status becomes "0" and
// the run goes on.
QString saveRecordDocument(RunContext& ctx, LicitaconFile& file, const QString& name, const QByteArray& content,
                           const QString& tipo, const QString& id, const QString& remedio);

} // namespace volda::licitacon
