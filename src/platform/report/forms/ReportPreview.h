#pragma once

#include <QList>
#include <QWidget>

#include "platform/report/PageDocument.h"
#include "platform/report/ReportExporter.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/MessageDialogs.h"

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace volda::report {

class PagesCanvas;

// Preview of a page document (which must outlive it): its pages at the
// settings' zoom, a text search box (when the settings enable it),
// printing and file export. Messages go to `dialogs` (not owned; null: the
// standard dialogs over the preview).
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(const PageDocument& document, const ReportSettings& settings,
                  FileOpener opener, QWidget* parent = nullptr, ui::MessageDialogs* dialogs = nullptr);

    QLineEdit* searchBox() const { return m_searchBox; }
    // Highlights the next text item containing `text` (case-insensitive),
    // starting over after the last; returns how many items match in all.
    // The search box and its button also tell the user when none does.
    int find(const QString& text);
    // Page and item index of the highlighted match; page -1 when none.
    int matchPage() const { return m_matchPage; }
    qsizetype matchItem() const { return m_matchItem; }

    void print();
    // Asks for a file name and type, then exports (exportTo).
    void exportToFile();
    // Writes the document to `path` as a PDF or a spreadsheet and tells the
    // user the outcome: where it was written, why it could not be, or that
    // no spreadsheet program opened it.
    void exportTo(const QString& path, bool pdf);

private:
    void message(const QString& text, ui::DialogType type);

    const PageDocument& m_document;
    ReportSettings m_settings;
    FileOpener m_opener;
    ui::MessageDialogs* m_dialogs = nullptr;
    PagesCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QString m_lastSearch;
    int m_matchPage = -1;
    qsizetype m_matchItem = -1;
};

} // namespace volda::report
