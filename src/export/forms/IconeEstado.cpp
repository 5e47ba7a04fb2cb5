#include "export/forms/IconeEstado.h"

#include <QPainter>
#include <QPixmap>

namespace volda::exportrun {

QIcon IconeEstadoArquivo(FileStatus status)
{
    QColor cor;
    switch (status) {
    case FileStatus::Writing: cor = QColor(240, 180, 0); break;
    case FileStatus::Written: cor = QColor(0, 150, 0); break;
    case FileStatus::Incorrect: cor = QColor(210, 0, 0); break;
    case FileStatus::NothingFound: cor = QColor(60, 100, 180); break;
    case FileStatus::NotAvailable: cor = QColor(170, 170, 170); break;
    case FileStatus::NotWritten: cor = QColor(60, 60, 60); break;
    }
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(cor.darker(140));
    p.setBrush(status == FileStatus::NotAvailable ? QBrush(Qt::NoBrush) : QBrush(cor));
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(pm);
}

} // namespace volda::exportrun
