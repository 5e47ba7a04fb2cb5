#include "shell/forms/ImprimeRelatorioPreview.h"

#include <QApplication>

#include "platform/report/forms/PreviewDialogViewer.h"
#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::shell {

void ImprimeRelatorio(report::Report& relatorio, const report::DatasetControls& controles,
                      QWidget* parent)
{
    report::PreviewDialogViewer viewer(parent ? parent : QApplication::activeWindow());
    ImprimeRelatorio(relatorio, viewer, controles);
}

} // namespace volda::shell
