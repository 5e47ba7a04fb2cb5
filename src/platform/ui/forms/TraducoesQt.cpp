#include "platform/ui/forms/TraducoesQt.h"

#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

namespace volda::ui {

bool InstalaTraducoesQt(QCoreApplication& app)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(ptBR);
    auto* qt = new QTranslator(&app);
    if (!qt->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

QIcon IconeVolda()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64}) {
        QPixmap pm(lado, lado);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, lado, lado);
        g.setColorAt(0, QColor(0, 128, 128));
        g.setColorAt(1, QColor(0, 40, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(lado * 3 / 4);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("V"));
        p.end();
        icone.addPixmap(pm);
    }
    return icone;
}

} // namespace volda::ui
