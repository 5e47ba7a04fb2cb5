/*
 * Wraps a ReportPreview in a dialog and runs it modally: exec() returns only when the dialog
 * closes, so the document, which the preview holds by reference, has to live just that long.
 */
#include "platform/report/forms/PreviewDialogViewer.h"

#include <QDialog>
#include <QVBoxLayout>

#include "platform/report/forms/ReportPreview.h"

namespace volda::report {

void PreviewDialogViewer::show(const PageDocument& document, const ReportSettings& settings)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QObject::tr("Visualização do relatório"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ReportPreview(document, settings, m_opener, &dialog));
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

} // namespace volda::report
