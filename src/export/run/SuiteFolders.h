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
    // The exercise's database file when this machine opens it (the embedded
    // engine); empty when a server holds it.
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
// a folder above it, as its real path says (links followed; the part of a
// path that is not there yet taken as written); empty when it is neither.
QString suiteFolderRefusal(const QString& court, const SuiteFiles& suite);

} // namespace volda::exportrun
