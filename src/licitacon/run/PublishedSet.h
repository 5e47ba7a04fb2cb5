#pragma once

#include <functional>

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "export/run/RunErrors.h"

namespace volda::licitacon {

// The procurements or the contracts a set names, by court key.
struct NamedRecords {
    // Keys of the records of the kind's own file (LICITACAO, CONTRATO).
    QSet<QString> own;
    // Keys every file of the set names (its own file included), each with
    // the file that names it first: its own file when that names it.
    QMap<QString, QString> named;

    // The keys, sorted, whose records leave the folder when `other`
    // replaces this set: those of the own file that `other`'s own file does
    // not hold, and those no file of `other` names.
    QStringList missingFrom(const NamedRecords& other) const;
};

// What a LicitaCon set in a folder holds, read from its own files through
// the record layouts: the procurements and contracts every file of it names
// by their court keys (LICITACAO, CONTRATO and the files of their events,
// lots, bids, documents...), and the documents its files name
// (DOCUMENTO_LIC, DOCUMENTO_CON, COMISSAO...). The set's files are found
// without regard to the case of their names, every case of a name read: a
// set copied through Windows may come as "licitacao.txt", beside or
// instead of "LICITACAO.txt".
struct PublishedSet {
    NamedRecords procurements;
    NamedRecords contracts;
    // The documents the set's files name, as the folder spells them when
    // it holds them.
    QStringList documents;
    // Files of the set under another case of their name: those holding a
    // line of a set (its header or a record), and those holding nothing. A
    // file there holding text and no line of a set (a note "Licitacao.txt")
    // is the user's: neither read nor among these.
    QStringList otherCase;

    // Whether any file of the set names a procurement or contract.
    bool namesRecords() const { return !procurements.named.isEmpty() || !contracts.named.isEmpty(); }
    // The names of the folder that leave with this set when a run replaces
    // it: its documents and its files under another case.
    QStringList leaving() const { return documents + otherCase; }
};

// A file of the set that is there but cannot be read, a name of the set
// that holds no file (a folder, a FIFO, a link to one), or a file whose
// records do not carry what names their procurement or contract: what
// replacing the set would take out of the folder cannot be told without it.
class UnreadableSetFile : public exportrun::RunError {
public:
    enum class Problem { Unreadable, NotAFile, NotTheFormat };
    // `reason`: why it cannot be read, what holds the name, or which line
    // is not a record of the file.
    UnreadableSetFile(const QString& path, const QString& reason, Problem problem = Problem::Unreadable);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    Problem problem() const { return m_problem; }
    // The messages of each problem, in the enum's order, with %1 for the
    // file and %2 for the reason.
    static QStringList texts();

private:
    QString m_path;
    QString m_reason;
    Problem m_problem;
};

// The set of the final files in `folder` ("…/" ending). Throws
// UnreadableSetFile for a file of the set the run reads that cannot be read.
PublishedSet readPublishedSet(const QString& folder);

// The set of a run's own files before it publishes them: `pathOf` gives
// where each file of the set is, from its final name (empty: not written).
PublishedSet readPublishedSet(const std::function<QString(const QString& fileName)>& pathOf);

} // namespace volda::licitacon
