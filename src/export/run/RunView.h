#pragma once

#include <QString>

namespace volda::exportrun {

// State image of a status-list row.
enum class FileStatus {
    Incorrect = 0,  // "0": written, with records that failed a validation
    Written = 1,    // "1": "Gerado com Sucesso"
    Writing = 2,    // "2": "Sendo Preenchido"
    NothingFound = 3,  // "3": "Nenhuma Informação Encontrada"
    NotAvailable = 4,  // item whose writer this version does not have; no file
    NotWritten = 5,    // the run stopped before this file was complete: no file of this run
};

// Columns of a finished status row.
struct StatusRowColumns {
    int lines = 0;         // "Linhas"
    QString date;          // "Data", dd/mm/yyyy
    QString size;          // "Tamanho", for example "1,5 Kb"
    QString path;          // "Arquivo Gerado em..."
};

// Pages of the generation screen the checks bring forward.
enum class RunPage { Files, Generation, Errors };

// What a run needs of the generation screen. The screen implements it with
// its widgets, the command-line program prints, tests record. All calls come
// from the thread that runs the run.
class RunView {
public:
    virtual ~RunView() = default;

    // Status list: rows are numbered from 0 in the order they were added.
    virtual void clearStatusRows() = 0;
    virtual int addStatusRow(const QString& fileName) = 0;
    virtual void setStatusRowState(int row, FileStatus status) = 0;
    virtual void setStatusRowColumns(int row, const StatusRowColumns& columns) = 0;

    // The file progress bar (records of the current file) and the overall one
    // (files of the run). A maximum of 0 means the count is not known.
    virtual void setFileProgress(qint64 position, qint64 maximum) = 0;
    virtual void setOverallProgress(int position, int maximum) = 0;
    virtual void setStatusLabel(const QString& text) = 0;

    // The output folder edit: the run folder during a run.
    virtual void setOutputFolderText(const QString& text) = 0;

    // The error memo of the "Erros" tab.
    virtual void clearErrorMemo() = 0;
    virtual void appendErrorMemo(const QString& line) = 0;
    virtual void showPage(RunPage page) = 0;
    // Where the user reads the logged errors, for the closing message of a
    // run with errors: the screen's "Erros" page unless told otherwise.
    virtual QString whereErrorsAreShown() const { return QStringLiteral("na aba \"Erros\""); }

    // Buttons "Gerar Arquivos" / "Cancelar" while a run goes on.
    virtual void setRunning(bool running) = 0;

    // Lets the screen repaint and handle input; called between files and,
    // throttled, while records are written.
    virtual void processEvents() = 0;
    // True once the user asked to cancel ("Cancelar"); read between files.
    virtual bool cancelRequested() const = 0;
    virtual void resetCancel() = 0;
};

} // namespace volda::exportrun
