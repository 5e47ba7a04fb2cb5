#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "siapc/frame/PadItem.h"

namespace volda::siapc {

// What a run does with last year's folder of another entity or group: the
// screen asks; a run without a window refuses it unless told to use it.
enum class OtherOwnerFolder { Ask, Refuse, Use };

// What the generation screen (or the command line) hands to a run.
struct RunParams {
    int month = 0;             // 1..12; 0 when no month is chosen
    QDate periodStart;         // "De:"
    QDate periodEnd;           // "Até:"
    bool byGroup = false;      // "Gerar PAD por:" GRUPO DE ENTIDADE
    QString entityCode;        // as typed
    QString groupCode;         // as typed
    QString previousYearFolder;  // folder of last December's file set
    OtherOwnerFolder otherOwnerFolder = OtherOwnerFolder::Ask;
    PadTicks pad{};            // ticks of the "PAD" list
    MgsTicks mgs{};            // ticks of the "MGS" list
    // Configured output folders as the screen loaded them from the
    // parameters (PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG).
    QString outputFolder;
    QString mgsFolder;
    // The Kolv.ini files the program reads: neither output folder may hold them.
    QStringList kolvIni;
    // Folder of the error-log file "LOG_ERROS_VOLDRA.XML" (a folder the
    // program may write).
    QString errorLogFolder;
    // The user, named to a second run refused while this one goes on.
    QString who;
};

// The run values taken from the parameter table (general row, and the
// contract column of the entity's or group's own row).
struct RunSettings {
    QString ctaDisp = QStringLiteral("a.CONTA,");      // account column of CTA_DISP
    QString cadRelacFicha = QStringLiteral("N");        // "S" or "N"
    QString rubZeros = QStringLiteral("0");
    QString municipio;
    QString contratoPad;                                // contract-number column of LIQUIDAC
    QString formaImportaArqAux;
    QString pathExecUg;                                 // PATH_ARQUIVO_EXEC_UG
    QString pathMgsUg;                                  // PATH_ARQUIVO_MGS_UG
    bool hasGeneralRow = false;
    // Installation lists of municipality names (VOLDAMUNICIPIOS.ini beside
    // Kolv.ini, see writers/MunicipalityLists.h), compared with `municipio`.
    QStringList municipiosNumeroEntidade;   // commitment number carries the entity code
    QStringList municipiosRubricaZero;      // expense heading written with a final "0"
    QStringList municipiosGrupoEntidade4;   // a group run's movement sums also take entity 4
    // Last year's commitment files of these municipalities differ from the
    // standard (longer heading, longer key): configured municipalities 1-3.
    QStringList municipiosEmpenhoAnt1;
    QStringList municipiosEmpenhoAnt2;
    QStringList municipiosEmpenhoAnt3;
};

} // namespace volda::siapc
