#pragma once

#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "export/run/RunErrors.h"

namespace volda::licitacon {

// What a LicitaCon set in a folder holds, read from its own files through
// the record layouts: the procurements (LICITACAO) and contracts (CONTRATO)
// by their court keys, and the documents its files name (DOCUMENTO_LIC,
// DOCUMENTO_CON, COMISSAO...). The set's files are found without regard to
// the case of their names: a set copied through Windows may come as
// "licitacao.txt".
struct PublishedSet {
    bool present = false;      // the folder holds a procurement file
    QSet<QString> procurements;
    QSet<QString> contracts;
    // The documents the set's files name, as the folder spells them when
    // it holds them.
    QStringList documents;
    // Files of the folder named as one of the set's own files but for the
    // case of the name ("licitacao.txt" beside or instead of "LICITACAO.txt").
    QStringList otherCase;

    // Keys of this set that `other` does not hold.
    QStringList procurementsMissingFrom(const PublishedSet& other) const;
    QStringList contractsMissingFrom(const PublishedSet& other) const;
    // The names of the folder that leave with this set when a run replaces
    // it: its documents and its files under another case.
    QStringList leaving() const { return documents + otherCase; }
};

// A file of the set that is there but cannot be read, or a name of the set
// that holds no file (a folder, a FIFO, a link to one): what replacing the
// set would take out of the folder cannot be told without it.
class UnreadableSetFile : public exportrun::RunError {
public:
    // `reason`: why it cannot be read, or (`notAFile`) what holds the name.
    UnreadableSetFile(const QString& path, const QString& reason, bool notAFile = false);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    bool notAFile() const { return m_notAFile; }
    // The messages, with %1 for the file and %2 for the reason or, in the
    // second, what holds the name.
    static QString text();
    static QString notAFileText();

private:
    QString m_path;
    QString m_reason;
    bool m_notAFile;
};

// The set of the final files in `folder` ("…/" ending). Throws
// UnreadableSetFile for a file of the set the run reads that cannot be read.
PublishedSet readPublishedSet(const QString& folder);

// The set of a run's own files before it publishes them: `pathOf` gives
// where each file of the set is, from its final name (empty: not written).
PublishedSet readPublishedSet(const std::function<QString(const QString& fileName)>& pathOf);

} // namespace volda::licitacon
