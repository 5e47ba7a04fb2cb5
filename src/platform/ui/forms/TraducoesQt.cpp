/*
 * Gives a Qt program Brazilian Portuguese toolkit texts and draws its icon in code, with no image
 * file. The translation part stacks two translators on the application: a small built-in table,
 * then Qt's own qtbase file on top. Qt asks the most recently installed translator first, so the
 * table answers only what the file leaves open.
 */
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

namespace {

// Texts of the toolkit that its Brazilian Portuguese file leaves in English
// (the type column of the file dialogs). Consulted after that file.
class TraducoesQtFaltantes : public QTranslator {
public:
    using QTranslator::QTranslator;

    // No file is loaded into this translator, so the base class would report it as empty, and Qt
    // checks this when installing a translator.
    bool isEmpty() const override { return false; }

    QString translate(const char* contexto, const char* texto, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Traducao {
            const char* contexto;
            const char* texto;
            const char* traducao;
        };
        static constexpr Traducao kTraducoes[] = {
            {"QAbstractFileIconProvider", "Folder", "Pasta"},
            {"QAbstractFileIconProvider", "File", "Arquivo"},
            {"QAbstractFileIconProvider", "Drive", "Unidade"},
            {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
            {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
            {"QFileSystemModel", "Folder", "Pasta"},
        };
        if (!contexto || !texto)
            return {};
        for (const Traducao& t : kTraducoes)
            if (qstrcmp(contexto, t.contexto) == 0 && qstrcmp(texto, t.texto) == 0)
                return QString::fromUtf8(t.traducao);
        // A null string means "not known here": Qt then goes on to the next translator and finally
        // to the source text.
        return {};
    }
};

} // namespace

bool InstalaTraducoesQt(QCoreApplication& app)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(ptBR);
    // Installed first, so consulted last.
    QCoreApplication::installTranslator(new TraducoesQtFaltantes(&app));
    auto* qt = new QTranslator(&app);
    if (!qt->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The locale and the built-in table stay in effect after this failure; only the file's
        // translator is dropped.
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

QIcon IconeVolda()
{
    QIcon icone;
    // Each size is drawn on its own rather than scaled, so the letter stays sharp in small icons.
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
        // Multiplying first keeps the integer division exact for these sizes: 16 gives 12, 24
        // gives 18.
        f.setPixelSize(lado * 3 / 4);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("V"));
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icone.addPixmap(pm);
    }
    return icone;
}

} // namespace volda::ui
