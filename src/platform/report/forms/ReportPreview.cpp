/*
 * Puts a bar of print, export and search controls above a scrolled canvas that draws the caller's
 * document. Searching, printing and exporting read that same document, so they agree with what is
 * drawn. A search keeps its match in the preview, hands it to the canvas to highlight and scrolls
 * to it. Export runs from the file dialog into exportTo, where the exporter's result or its
 * exception becomes a message.
 */
#include "platform/report/forms/ReportPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/report/ReportError.h"
#include "platform/report/ProgramDetailsLog.h"
#include "platform/report/forms/PagePrinter.h"
#include "platform/report/forms/PagesCanvas.h"
#include "platform/ui/forms/QtMessageDialogs.h"

namespace volda::report {

ReportPreview::ReportPreview(const PageDocument& document, const ReportSettings& settings,
                             FileOpener opener, QWidget* parent, ui::MessageDialogs* dialogs)
    : QWidget(parent), m_document(document), m_settings(settings), m_opener(std::move(opener)), m_dialogs(dialogs)
{
    auto* printButton = new QPushButton(tr("Imprimir"), this);
    auto* exportButton = new QPushButton(tr("Exportar"), this);
    auto* searchLabel = new QLabel(tr("Localizar:"), this);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    auto* findButton = new QPushButton(tr("Localizar"), this);
    // Both settings are needed to show the controls, but find() checks only textSearchEnabled:
    // with the box merely hidden, a call from code still searches.
    const bool searchShown = settings.textSearchEnabled && settings.searchBoxVisible;
    searchLabel->setVisible(searchShown);
    m_searchBox->setVisible(searchShown);
    findButton->setVisible(searchShown);
    // In a dialog Enter would also press a default button: Enter in the
    // search box searches, and nothing else.
    for (QPushButton* b : {printButton, exportButton, findButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addWidget(exportButton);
    bar->addStretch();
    bar->addWidget(searchLabel);
    bar->addWidget(m_searchBox);
    bar->addWidget(findButton);

    // Created without a parent because setWidget() below makes the scroll area its owner.
    m_canvas = new PagesCanvas;
    m_canvas->setDocument(&m_document, settings.pageDisplay, settings.zoomPercent);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportToFile);
    // A search that finds nothing says so, as the other searches do.
    auto search = [this] {
        const QString text = m_searchBox->text();
        if (!text.isEmpty() && find(text) == 0)
            message(tr("Nenhuma ocorrência de \"%1\" foi encontrada no relatório.").arg(text),
                    ui::DialogType::Information);
    };
    connect(findButton, &QPushButton::clicked, this, search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, search);
}

int ReportPreview::find(const QString& text)
{
    // Leaves before any state changes, so an earlier match stays highlighted.
    if (!m_settings.textSearchEnabled || text.isEmpty())
        return 0;
    struct Hit {
        int page;
        qsizetype item;
    };
    // All hits are gathered first, in page and item order: the total is the return value, and the
    // next match is found by its place in this list.
    QList<Hit> hits;
    for (int p = 0; p < m_document.pageCount(); ++p) {
        const QList<PageItem>& items = m_document.pages.at(p).items;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).kind == ItemKind::Text && items.at(i).text.contains(text, Qt::CaseInsensitive))
                hits.append({p, i});
        }
    }
    if (hits.isEmpty()) {
        // With no match stored, no later hit can equal the pair -1, -1, so the next successful
        // search starts at its first hit.
        m_matchPage = -1;
        m_matchItem = -1;
        m_canvas->setHighlight(-1, -1);
        m_lastSearch = text;
        return 0;
    }
    qsizetype next = 0;
    // Case is ignored here as in the matching, so "Total" followed by "total" moves on to the next
    // hit. A different text starts again at the first hit of the document, not at the current
    // match.
    if (text.compare(m_lastSearch, Qt::CaseInsensitive) == 0) {
        for (qsizetype h = 0; h < hits.size(); ++h) {
            if (hits.at(h).page == m_matchPage && hits.at(h).item == m_matchItem) {
                // With three hits and the second highlighted, h is 1 and next becomes 2; from the
                // third, (2 + 1) % 3 gives 0, the first again. A single hit gives itself.
                next = (h + 1) % hits.size();
                break;
            }
        }
    }
    m_lastSearch = text;
    m_matchPage = hits.at(next).page;
    m_matchItem = hits.at(next).item;
    m_canvas->setHighlight(m_matchPage, m_matchItem);
    m_scroll->ensureVisible(m_canvas->itemRect(m_matchPage, m_matchItem).center().x(),
                            m_canvas->itemRect(m_matchPage, m_matchItem).center().y(), 50, 50);
    return static_cast<int>(hits.size());
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Cancelling is not a failure, so it ends without a message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printDocument(m_document, printer))
        message(tr("Não foi possível imprimir o relatório."), ui::DialogType::Error);
}

void ReportPreview::message(const QString& text, ui::DialogType type)
{
    // Only Ok is offered, so the answer carries nothing and is dropped.
    if (m_dialogs) {
        m_dialogs->messageDlg(text, type, ui::Button::Ok);
        return;
    }
    ui::QtMessageDialogs(this).messageDlg(text, type, ui::Button::Ok);
}

void ReportPreview::exportToFile()
{
    const QString pdfFilter = tr("Arquivo PDF (*.pdf)");
    const QString xlsFilter = tr("Planilha Excel (*.xlsx)");
    // Any setting other than "XLS" proposes PDF. The proposed filter is also listed first.
    QString selected = m_settings.defaultFileDevice == QLatin1String("XLS") ? xlsFilter : pdfFilter;
    const QString filters = selected == pdfFilter ? pdfFilter + QStringLiteral(";;") + xlsFilter
                                                  : xlsFilter + QStringLiteral(";;") + pdfFilter;
    QString path = QFileDialog::getSaveFileName(this, tr("Exportar"), QString(), filters, &selected);
    if (path.isEmpty())
        return;
    // The dialog writes the user's choice back into `selected`, and this choice, not a typed
    // extension, decides the format.
    const bool pdf = selected == pdfFilter;
    const QString suffix = pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
    // "contas" becomes "contas.pdf" under the PDF filter, while "CONTAS.PDF" stays as typed.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    exportTo(path, pdf);
}

void ReportPreview::exportTo(const QString& path, bool pdf)
{
    SpreadsheetOpening opening = SpreadsheetOpening::NotAsked;
    try {
        opening = exportDocument(m_document, m_settings, pdf ? QStringLiteral("PDF") : QStringLiteral("XLS"),
                                 path, m_opener);
    } catch (const ReportError& e) {
        // A slot must not throw into the event loop: the user sees why; what
        // the libraries said goes to the program's log.
        message(userText(Failure::error(e.message(), e.details()), programDetailsLog()), ui::DialogType::Error);
        // Without this return the messages below would report a file as written.
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    // The file exists by now and only opening it failed, hence a warning that still names the
    // path.
    if (opening == SpreadsheetOpening::Failed) {
        message(tr("A planilha foi gravada em %1, mas nenhum programa de planilhas pôde abri-la.").arg(shown),
                ui::DialogType::Warning);
        return;
    }
    message(pdf ? tr("Relatório gravado em %1.").arg(shown) : tr("Planilha gravada em %1.").arg(shown),
            ui::DialogType::Information);
}

} // namespace volda::report
