#pragma once

#include "licitacon/run/LicitaconView.h"
#include "export/cli/ConsoleRunView.h"

namespace volda::licitacon {

// The run's screen on a terminal: the SIAPC console view's printing.
class ConsoleLicitaconView : public LicitaconView {
public:
    explicit ConsoleLicitaconView(QTextStream& out, exportrun::ConsoleMessageDialogs* boxes = nullptr)
        : m_view(out, boxes)
    {
    }

    void clearStatusRows() override { m_view.clearStatusRows(); }
    int addStatusRow(const QString& name) override { return m_view.addStatusRow(name); }
    void setStatusRowState(int row, exportrun::FileStatus s) override { m_view.setStatusRowState(row, s); }
    void setStatusRowColumns(int row, const exportrun::StatusRowColumns& c) override
    {
        m_view.setStatusRowColumns(row, c);
    }
    void setFileProgress(qint64, qint64) override {}
    void setOverallProgress(int, int) override {}
    void setStatusLabel(const QString&) override {}
    void setOutputFolderText(const QString&) override {}
    void clearErrorMemo() override {}
    void appendErrorMemo(const QString& line) override { m_view.appendErrorMemo(line); }
    void showPage(exportrun::RunPage) override {}
    void setRunning(bool running) override { m_view.setRunning(running); }
    void processEvents() override {}
    bool cancelRequested() const override { return m_view.cancelRequested(); }
    void resetCancel() override {}
    // The error lines are printed right after the closing message.
    QString whereErrorsAreShown() const override { return QStringLiteral("listados abaixo"); }

private:
    exportrun::ConsoleRunView m_view;
};

} // namespace volda::licitacon
