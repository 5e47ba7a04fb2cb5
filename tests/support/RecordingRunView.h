#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QStringList>

#include "export/run/RunView.h"

namespace volda::test {

// Records what a run shows on `View` (the run view or one that extends it);
// a cancel can be requested at a chosen moment. `Self` is the recording
// view the callback of processEvents is given.
template <class View, class Self>
class RecordingViewOf : public View {
public:
    struct Row {
        QString name;
        exportrun::FileStatus state = exportrun::FileStatus::Writing;
        exportrun::StatusRowColumns columns;
        bool hasColumns = false;
    };

    std::vector<Row> rows;
    QStringList memo;
    QString outputFolder;
    std::vector<exportrun::RunPage> pages;   // in the order shown
    bool cancel = false;
    bool running = false;
    // Called on every processEvents (the moment the user could click).
    std::function<void(Self&)> onProcessEvents;

    void clearStatusRows() override { rows.clear(); }
    int addStatusRow(const QString& name) override
    {
        Row row;
        row.name = name;
        rows.push_back(row);
        return int(rows.size()) - 1;
    }
    void setStatusRowState(int row, exportrun::FileStatus s) override { rows.at(row).state = s; }
    void setStatusRowColumns(int row, const exportrun::StatusRowColumns& c) override
    {
        rows.at(row).columns = c;
        rows.at(row).hasColumns = true;
    }
    void setFileProgress(qint64 position, qint64 maximum) override { fileProgress = {position, maximum}; }
    void setOverallProgress(int position, int maximum) override { overallProgress = {position, maximum}; }
    void setStatusLabel(const QString& t) override
    {
        statusLabel = t;
        labels << t;
    }
    void setOutputFolderText(const QString& t) override { outputFolder = t; }
    void clearErrorMemo() override { memo.clear(); }
    void appendErrorMemo(const QString& l) override { memo << l; }
    void showPage(exportrun::RunPage p) override { pages.push_back(p); }
    void setRunning(bool r) override { running = r; }
    void processEvents() override
    {
        if (onProcessEvents)
            onProcessEvents(static_cast<Self&>(*this));
    }
    bool cancelRequested() const override { return cancel; }
    void resetCancel() override { cancel = false; }

    // The bars and the label as they were left: (position, maximum).
    std::pair<qint64, qint64> fileProgress{0, 0};
    std::pair<int, int> overallProgress{0, 0};
    QString statusLabel;
    QStringList labels;   // every label, in the order shown

    QStringList rowNames() const
    {
        QStringList n;
        for (const Row& r : rows)
            n << r.name;
        return n;
    }
};

class RecordingRunView final : public RecordingViewOf<exportrun::RunView, RecordingRunView> {};

} // namespace volda::test
