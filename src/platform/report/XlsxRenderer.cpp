#include "platform/report/XlsxRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QList>

#include <xlsxwriter.h>

#include "platform/report/ReportError.h"

namespace volda::report {

namespace {

// Positions closer than this are the same row or column.
constexpr double kTolerance = 0.5;

[[noreturn]] void fail(const QString& path)
{
    throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}

// Index of the column starting at `left`; -1 when there is none.
int columnOf(const QList<double>& lefts, double left)
{
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        if (std::abs(lefts.at(i) - left) < kTolerance)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void renderXlsx(const PageDocument& document, const QString& path, const XlsxOptions& options)
{
    const bool texts = options.components.contains(ExportComponent::Text);

    QList<double> lefts;
    if (texts) {
        for (const Page& page : document.pages) {
            for (const PageItem& item : page.items) {
                if (item.kind == ItemKind::Text && columnOf(lefts, item.rect.left()) < 0)
                    lefts.append(item.rect.left());
            }
        }
        std::sort(lefts.begin(), lefts.end());
    }

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        fail(path);

    const QByteArray author = options.author.toUtf8();
    const QByteArray application = options.application.toUtf8();
    lxw_doc_properties properties{};
    properties.author = const_cast<char*>(author.constData());
    workbook_set_properties(workbook, &properties);
    if (!application.isEmpty())
        workbook_set_custom_property_string(workbook, "Application", application.constData());

    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_row_t row = 0;
    if (texts && sheet) {
        for (const Page& page : document.pages) {
            QList<const PageItem*> items;
            for (const PageItem& item : page.items) {
                if (item.kind == ItemKind::Text)
                    items.append(&item);
            }
            std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
                if (std::abs(a->rect.top() - b->rect.top()) >= kTolerance)
                    return a->rect.top() < b->rect.top();
                return a->rect.left() < b->rect.left();
            });
            double rowTop = 0.0;
            bool first = true;
            for (const PageItem* item : items) {
                if (!first && std::abs(item->rect.top() - rowTop) >= kTolerance)
                    ++row;
                if (first || std::abs(item->rect.top() - rowTop) >= kTolerance)
                    rowTop = item->rect.top();
                first = false;
                const QByteArray text = item->text.toUtf8();
                worksheet_write_string(sheet, row,
                                       static_cast<lxw_col_t>(columnOf(lefts, item->rect.left())),
                                       text.constData(), nullptr);
            }
            if (!first)
                ++row;
        }
    }

    if (workbook_close(workbook) != LXW_NO_ERROR)
        fail(path);
}

} // namespace volda::report
