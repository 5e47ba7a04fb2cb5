#pragma once

#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "licitacon/run/Layout.h"
#include "export/run/EntityFilter.h"

namespace volda::licitacon {

// Parameter values a run takes from VOLDA_PARAM (read by the screen or the
// command line before the run).
struct RunSettings {
    // First procurement year exported (LICANO of the general row, "1899"
    // when blank).
    int licAno = 1899;
    // SQL expression of the contract number, written for the alias "a." of
    // CONTRATOS (replace "a." for another alias).
    QString campoNrContrato = QStringLiteral("a.CONTRATONUM");
};

// What a run does when the folder holds the set of an earlier run of the
// same entity and period whose sent records the new set would leave out.
// The screen asks (default "Não"); a run with no one to ask refuses unless
// told to replace.
enum class SentRecordsLost { Refuse, Ask, Replace };

// Procurements and contracts of the run's entities that no file of the run
// holds because of wrong data of their own: a procurement whose dates
// cannot be placed in the period or whose key another procurement of the
// run has, and the contracts of such procurements (or of one opened after
// the period). Each is an error of its record; every writer's selection
// leaves them out, so they stay unsent.
struct LeftOut {
    struct Record {
        QString key;      // CADLIC.NUMLIC or CONTRATOS.CODIGO
        QString id;       // identification of the error log row
        QString code;     // check code
        QString error;    // error text
        QString remedy;   // what the user does
    };
    bool found = false;   // false until the run's first file looked for them
    std::vector<Record> procurements;
    std::vector<Record> contracts;
};

// What the screen or the command line asks of a run.
struct RunRequest {
    QString endDateText;       // "dd/mm/yyyy" as typed
    bool byGroup = false;      // "GRUPO DE ENTIDADE"
    QString entityCode;        // as typed
    QString groupCode;         // as typed
    QString folder;            // output folder as typed; a separator is added
    QString errorLogFolder;    // receives "LOG_ERROS_VOLDRA.XML"
    QString sharedIniPath;     // shared VOLDAPARAM.INI (CAMINHOLC); empty: not written
    QStringList kolvIni;       // the Kolv.ini files the program reads: the folder may hold none
    RunSettings settings;
    QDate today;               // generation date of the header; invalid: today
    QString who;               // the user, named to a second run refused meanwhile
    SentRecordsLost ifSentRecordsLost = SentRecordsLost::Refuse;
};

// A run's preparation, returned by the pre-run checks and read by every
// writer: the period, the layout, the entities with their CNPJ and name,
// the header prefix and the output folder. Never changed during the run
// but for `leftOut`.
struct Preparation {
    QDate fim;                 // period end as chosen
    QString ANO;               // its year, "yyyy"
    QDate ultimoDia;           // last day of the end date's month
    Layout layout = Layout::V1_4A;
    exportrun::EntityFilter filter;   // the run's entities (bound integers)
    QString CNPJ;              // digits
    QString NOMEENTIDADE;
    QString CABECALHO;         // header line without its count, ends with "|"
    QString folder;            // output folder, with a final separator
    QDate today;               // generation date
    RunSettings settings;
    QString folderText;        // the folder as typed, remembered as CAMINHOLC
    QString sharedIniPath;     // where it is remembered; empty: nowhere
    QString errorLogFolder;    // receives "LOG_ERROS_VOLDRA.XML"
    QString who;               // the user, named to a second run refused meanwhile
    SentRecordsLost ifSentRecordsLost = SentRecordsLost::Refuse;
    // Found from the run's snapshot before its first file (the only part
    // filled during the run).
    LeftOut leftOut;

    QString layoutText() const { return licitacon::layoutText(layout); }
};

} // namespace volda::licitacon
