#pragma once

#include <optional>
#include <vector>

#include <QTextStream>

#include "export/run/RunView.h"
#include "platform/process/SinaisTermino.h"

namespace volda::exportrun {

class ConsoleMessageDialogs;

// The run's screen on a terminal: memo lines as they come, the status list
// once the run is over (setRunning(false)), when every row holds what the
// folder holds: a file written under the run's own name and then not
// published must never be printed "Gerado". A termination signal (SIGTERM,
// SIGINT, SIGHUP) stands for the cancel button.
class ConsoleRunView : public RunView {
public:
    // `boxes`: the message boxes printed on the same terminal. A check
    // shows its refusal in a box and puts it on the error memo too; here
    // that memo line would print the same lines a second time.
    explicit ConsoleRunView(QTextStream& out, ConsoleMessageDialogs* boxes = nullptr) : m_out(out), m_boxes(boxes) {}

    void clearStatusRows() override { m_rows.clear(); }
    int addStatusRow(const QString& fileName) override;
    void setStatusRowState(int row, FileStatus status) override;
    void setStatusRowColumns(int row, const StatusRowColumns& columns) override;
    void setFileProgress(qint64, qint64) override {}
    void setOverallProgress(int, int) override {}
    void setStatusLabel(const QString&) override {}
    void setOutputFolderText(const QString& text) override;
    void clearErrorMemo() override {}
    void appendErrorMemo(const QString& line) override;
    void showPage(RunPage) override {}
    void setRunning(bool running) override;
    void processEvents() override {}
    bool cancelRequested() const override { return platform::SinalTerminoRecebido() != 0; }
    void resetCancel() override {}
    // The error lines are printed right after the closing message.
    QString whereErrorsAreShown() const override { return QStringLiteral("listados abaixo"); }

    // Text of a state in the status list's legend.
    static QString stateText(FileStatus status);

private:
    struct Row {
        QString name;
        StatusRowColumns columns;
        std::optional<FileStatus> status;
    };
    void printList();
    QTextStream& m_out;
    ConsoleMessageDialogs* m_boxes;
    std::vector<Row> m_rows;
};

} // namespace volda::exportrun
