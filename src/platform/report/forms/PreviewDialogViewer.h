#pragma once

#include "platform/report/ReportExporter.h"
#include "platform/report/ReportViewer.h"

class QWidget;

namespace volda::report {

// Shows a report in a modal, maximised preview window.
class PreviewDialogViewer : public ReportViewer {
public:
    explicit PreviewDialogViewer(QWidget* parent = nullptr, FileOpener opener = desktopFileOpener())
        : m_parent(parent), m_opener(std::move(opener)) {}

    void show(const PageDocument& document, const ReportSettings& settings) override;

private:
    QWidget* m_parent;
    FileOpener m_opener;
};

} // namespace volda::report
