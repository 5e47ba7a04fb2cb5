#pragma once

#include <functional>

#include <QSet>
#include <QString>
#include <QStringList>

namespace volda::licitacon {

// What a LicitaCon set in a folder holds, read from its own files through
// the record layouts: the procurements (LICITACAO) and contracts (CONTRATO)
// by their court keys, and the documents its DOCUMENTO files name.
struct PublishedSet {
    bool present = false;      // the folder holds a procurement file
    QSet<QString> procurements;
    QSet<QString> contracts;
    QStringList documents;

    // Keys of this set that `other` does not hold.
    QStringList procurementsMissingFrom(const PublishedSet& other) const;
    QStringList contractsMissingFrom(const PublishedSet& other) const;
};

// The set of the final files in `folder` ("…/" ending).
PublishedSet readPublishedSet(const QString& folder);

// The set of a run's own files before it publishes them: `pathOf` gives
// where each file of the set is, from its final name.
PublishedSet readPublishedSet(const std::function<QString(const QString& fileName)>& pathOf);

} // namespace volda::licitacon
