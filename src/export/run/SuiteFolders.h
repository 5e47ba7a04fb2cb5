#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/ConnectionParams.h"
#include "shell/config/ConfigContext.h"

namespace volda::exportrun {

// The files of the installation a court folder must never hold: a run swaps
// its court folder's sub-folders into a hidden sibling folder, and a stop
// there would leave the program without its database or configuration.
struct SuiteFiles {
    // The exercise's database file when this machine's folders hold it (the
    // embedded engine, or a server of this machine: "localhost:/x",
    // "<this host>/3050:/x"); empty when another machine's server holds it
    // or the server names it by an alias.
    QString database;
    // The Kolv.ini files the program reads.
    QStringList kolvIni;

    static SuiteFiles of(const db::ConnectionParams& database, const QStringList& kolvIni);
};

// The Kolv.ini of the program's folder and, when it is another folder (a
// user's copy on a terminal server), that of the configuration folder.
QStringList kolvIniFiles(const shell::ConfigContext& config);

// The refusals, "%1" the court folder and "%2" the file it holds: the
// database first, then Kolv.ini.
const QStringList& suiteFolderTexts();

// The refusal of `court` when it is the folder of one of `suite`'s files or
// a folder above it, whatever path reaches it (a link, a bind mount of the
// folder or of one above it: folders compared by device and inode, a path
// not there yet by its real path), when it holds one of them under another
// name (a hard link), or when it holds a file named Kolv.ini in any case;
// empty otherwise.
QString suiteFolderRefusal(const QString& court, const SuiteFiles& suite);

} // namespace volda::exportrun
