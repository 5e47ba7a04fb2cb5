/*
 * Shows a small frameless, slightly transparent wait window with a caption over a gradient and an
 * optional thin gauge. DefineTexto() sets the caption and resizes the window to its line count
 * through ajustaTamanho(), the one place that lays out the children. Exibe() shows the window and
 * paints it at once, while showEvent() decides about the gauge and centres the window.
 */
#include "shell/forms/TfrmAguardeVista.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "controls/forms/TEvGauge.h"
#include "shell/forms/CentraNaTela.h"

namespace volda::shell {

namespace {

constexpr int kLargura = 187;
constexpr int kAltura = 45;
constexpr int kAlturaLegenda = 26;

QPixmap fundo(const QSize& tamanho)
{
    QPixmap imagem(tamanho);
    QPainter p(&imagem);
    QLinearGradient grad(0, 0, 0, tamanho.height());
    grad.setColorAt(0, QColor(52, 86, 130));
    grad.setColorAt(1, QColor(18, 38, 66));
    p.fillRect(imagem.rect(), grad);
    p.setPen(QColor(120, 150, 190));
    // drawRect() with a one-pixel pen reaches one pixel past the rectangle's width and height. For
    // 187 x 45 it gets 186 x 44, which keeps the right and bottom edges inside the picture.
    p.drawRect(imagem.rect().adjusted(0, 0, -1, -1));
    return imagem;
}

} // namespace

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_img(new QLabel(this))
    , m_caption(new QLabel(QStringLiteral("Aguarde..."), this))
    , m_mens1(new QLabel(this))
    , m_progress(new controls::TEvGauge(this))
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setWindowOpacity(220.0 / 255.0);

    m_img->setObjectName(QStringLiteral("Img"));
    m_img->setScaledContents(true);

    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setTextFormat(Qt::PlainText);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(13);
    fonte.setBold(true);
    m_caption->setFont(fonte);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(pal);

    m_mens1->setObjectName(QStringLiteral("Lmens1"));

    m_progress->setObjectName(QStringLiteral("PROGRESS"));
    m_progress->setAutoSize(false);
    m_progress->setGaugeStyle(controls::TEvGaugeStyle::gsBar);
    m_progress->setBevelStyle(controls::TEvGaugeBevel::bvNone);
    m_progress->setMargin(0);
    m_progress->setProgress(0);
    // A maximum of 1 means there is no progress to show: showEvent() hides the gauge until another
    // maximum is set.
    m_progress->setMaxValue(1);

    ajustaTamanho();
}

void TfrmAguardeVista::DefineTexto(const QString& texto)
{
    QString linhas = texto;
    // The pair goes first: "a\r\nb" becomes two lines, whereas replacing the lone "\r" first would
    // make three.
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    linhas.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_caption->setText(linhas);
    ajustaTamanho();
}

void TfrmAguardeVista::Exibe()
{
    show();
    // repaint() draws immediately, so the window is readable even if the caller starts long work
    // without returning to the event loop.
    m_img->repaint();
    m_caption->repaint();
}

void TfrmAguardeVista::showEvent(QShowEvent* event)
{
    m_progress->setVisible(m_progress->MaxValue() != 1);
    CentraNaTela(*this);
    QWidget::showEvent(event);
}

void TfrmAguardeVista::ajustaTamanho()
{
    const int linhas = int(m_caption->text().count(QLatin1Char('\n'))) + 1;
    // The base height already holds one line. Three lines at a spacing of 16 add 32, giving a
    // window 77 high.
    const int extra = (linhas - 1) * QFontMetrics(m_caption->font()).lineSpacing();
    const int altura = kAltura + extra;
    setFixedSize(kLargura, altura);
    m_img->setGeometry(0, 0, kLargura, altura);
    m_img->setPixmap(fundo(QSize(kLargura, altura)));
    // The top stays at (45 - 26) / 2 = 9 in whole pixels, and extra lines make the caption grow
    // downwards.
    m_caption->setGeometry(0, (kAltura - kAlturaLegenda) / 2, kLargura, kAlturaLegenda + extra);
    m_mens1->setGeometry(4, altura - 16, kLargura - 8, 13);
    m_progress->setGeometry(2, altura - 2, kLargura - 4, 2);
}

} // namespace volda::shell
