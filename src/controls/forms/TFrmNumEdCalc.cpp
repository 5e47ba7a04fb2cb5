/*
 * Runs the modal calculator that fills a numeric edit. Execute stores the edit, starts the
 * calculation from its value and waits in exec. Buttons and keyboard meet in typeKey, which turns
 * one character into a call on m_calc; refresh then copies the result to the display label. The
 * label matters beyond showing it, because BtnOKClick passes its text to the edit, so a change to
 * m_calc has to be followed by refresh.
 */
#include "controls/forms/TFrmNumEdCalc.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "controls/NumEditRules.h"
#include "controls/forms/TEvNumEdit.h"

namespace volda::controls {
namespace {

// In unscaled layout units. With columns 31 apart the gaps are 4 wide, and the last button ends at
// 95 + 27 = 122, leaving a margin of 2 in the width of 124.
constexpr int kButtonWidth = 27;
constexpr int kButtonHeight = 19;

// The layout's pixels were drawn for an 8-point font with 13-pixel lines;
// with a larger font every measure grows by the same factor, so captions
// ("&Cancelar") stay whole.
double escalaDaFonte(const QFont& fonte)
{
    const QFontMetrics fm(fonte);
    // The largest need wins, and 1.0 keeps the layout from shrinking. The last term fits
    // "Cancelar" plus 28 pixels into its 58-wide button: a text 59 pixels wide gives 87 / 58 =
    // 1.5.
    return std::max({1.0, fm.height() / 13.0, (fm.horizontalAdvance(QStringLiteral("Cancelar")) + 28) / 58.0});
}

// The width also makes room for the title bar: its caption beside the
// window manager's icon and buttons.
double escalaDoTitulo(const QFont& fonte)
{
    QFont titulo(fonte);
    titulo.setBold(true);
    // Relates the bold title plus 110 pixels to the unscaled dialog width: a title 76 pixels wide
    // gives 186 / 124 = 1.5.
    return (QFontMetrics(titulo).horizontalAdvance(QStringLiteral("Calculadora")) + 110) / 124.0;
}

} // namespace

TFrmNumEdCalc& TFrmNumEdCalc::instance()
{
    // Through the QPointer a deleted dialog reads as null and is built anew on the next call.
    static QPointer<TFrmNumEdCalc> shared;
    if (!shared)
        shared = new TFrmNumEdCalc();
    return *shared;
}

TFrmNumEdCalc::TFrmNumEdCalc()
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmNumEdCalc"));
    setWindowTitle(QStringLiteral("Calculadora"));
    // Both factors must be set before the first px or py call, which would otherwise measure with
    // 1.0. The width factor is at least the height factor, so a long title widens the dialog
    // without making it taller.
    m_escalaY = escalaDaFonte(font());
    m_escalaX = std::max(m_escalaY, escalaDoTitulo(font()));
    setFixedSize(px(124), py(166));
    m_panBack = new QFrame(this);
    m_panBack->setObjectName(QStringLiteral("PanBack"));
    m_panBack->setGeometry(0, 0, px(124), py(166));
    m_panDisplay = new QLabel(m_panBack);
    m_panDisplay->setObjectName(QStringLiteral("PanDisplay"));
    m_panDisplay->setGeometry(px(2), py(2), px(120), py(20));
    m_panDisplay->setFrameShape(QFrame::Panel);
    m_panDisplay->setFrameShadow(QFrame::Sunken);
    m_panDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panDisplay->setMargin(2);
    m_panDisplay->setAutoFillBackground(true);
    QPalette pal = m_panDisplay->palette();
    // The label fills itself with its Window colour, so giving that role the Base colour makes it
    // look like an input field.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    m_panDisplay->setPalette(pal);
    QFont bold = m_panDisplay->font();
    bold.setBold(true);
    m_panDisplay->setFont(bold);

    const QColor red(0xFF, 0, 0);
    const QColor blue(0, 0, 0xFF);
    const QColor maroon(0x80, 0, 0);
    const QColor black(0, 0, 0);
    const int cols[] = {2, 33, 64, 95};
    const int rows[] = {26, 48, 70, 92, 114};
    addButton("BtnCE", QStringLiteral("CE"), cols[0], rows[0], red);
    addButton("BtnC", QStringLiteral("C"), cols[1], rows[0], red);
    addButton("BtnSgn", QStringLiteral("±"), cols[2], rows[0], blue);
    addButton("BtnPerc", QStringLiteral("%"), cols[3], rows[0], blue);
    const char* digitNames[] = {"Btn0", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    // Puts 7, 8, 9 on top and 1, 2, 3 below. For d = 7 the column is 6 % 3 = 0 and the row 4 - 2 -
    // 1 = 1, at 48; for d = 1 the row is 4 - 0 - 1 = 3, at 92.
    for (int d = 1; d <= 9; ++d)
        addButton(digitNames[d], QString::number(d), cols[(d - 1) % 3], rows[4 - (d - 1) / 3 - 1], black);
    addButton("BtnMult", QStringLiteral("×"), cols[3], rows[1], blue);
    addButton("BtnDiv", QStringLiteral("÷"), cols[3], rows[2], blue);
    addButton("BtnSub", QStringLiteral("−"), cols[3], rows[3], blue);
    addButton(digitNames[0], QStringLiteral("0"), cols[0], rows[4], black);
    addButton("BtnSep", QString(kDecimalSeparator), cols[1], rows[4], black);
    addButton("BtnRes", QStringLiteral("="), cols[2], rows[4], maroon);
    addButton("BtnAdd", QStringLiteral("+"), cols[3], rows[4], blue);

    auto* bevel = new QFrame(m_panBack);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Raised);
    bevel->setGeometry(px(2), py(139), px(120), 2);
    auto* cancel = new QToolButton(m_panBack);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setText(QStringLiteral("&Cancelar"));
    cancel->setGeometry(px(2), py(145), px(58), py(19));
    auto* ok = new QToolButton(m_panBack);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setText(QStringLiteral("&OK"));
    ok->setGeometry(px(64), py(145), px(58), py(19));
    // No button takes the focus, so typed keys reach the dialog's keyPressEvent.
    for (QToolButton* b : {cancel, ok})
        b->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(ok, &QToolButton::clicked, this, &TFrmNumEdCalc::BtnOKClick);

    m_panBack->installEventFilter(this);
    m_panDisplay->installEventFilter(this);
    m_calc.clearAll();
    refresh();
}

QToolButton* TFrmNumEdCalc::addButton(const char* name, const QString& caption, int left, int top,
                                      const QColor& colour)
{
    auto* b = new QToolButton(m_panBack);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setGeometry(px(left), py(top), px(kButtonWidth), py(kButtonHeight));
    b->setFocusPolicy(Qt::NoFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, colour);
    b->setPalette(pal);
    // The key is derived from the object name, so a renamed button loses its action unless this
    // chain follows. "BtnC" also has four characters, but its last is no digit, so it goes on to
    // its own branch. It sends L, because the typed letter C closes the dialog.
    const QString n = b->objectName();
    QChar key;
    if (n == u"BtnSep")
        key = u'.';
    else if (n.size() == 4 && n[3].isDigit())
        key = n[3];
    else if (n == u"BtnAdd")
        key = u'+';
    else if (n == u"BtnSub")
        key = u'-';
    else if (n == u"BtnMult")
        key = u'*';
    else if (n == u"BtnDiv")
        key = u'/';
    else if (n == u"BtnPerc")
        key = u'%';
    else if (n == u"BtnRes")
        key = u'=';
    else if (n == u"BtnC")
        key = u'L';
    else if (n == u"BtnSgn")
        key = u'T';
    connect(b, &QToolButton::clicked, this, [this, key, n] {
        // "BtnCE" matches no branch above and has a null key, so it calls the calculator directly.
        if (n == u"BtnCE")
            m_calc.clearEntry();
        else
            typeKey(key);
        refresh();
    });
    return b;
}

QToolButton* TFrmNumEdCalc::buttonNamed(const QString& name) const
{
    // Returns null for an unknown name. The Cancel and OK buttons are found too, as they are also
    // children of the panel.
    return m_panBack->findChild<QToolButton*>(name);
}

void TFrmNumEdCalc::Execute(TEvNumEdit& owner)
{
    m_owner = &owner;
    m_calc.start(owner.Value());
    refresh();
    // Cleared for each opening, so that changeEvent waits until the dialog has been active this
    // time before it may close it.
    m_wasActive = false;
    exec();
}

QString TFrmNumEdCalc::displayText() const
{
    return m_panDisplay->text();
}

void TFrmNumEdCalc::refresh()
{
    m_panDisplay->setText(m_calc.display());
}

void TFrmNumEdCalc::typeKey(QChar key)
{
    // The upper-case copy lets the letter commands work in either case. L clears all, T changes
    // the sign, O confirms and C cancels; a character that matches nothing changes nothing.
    const QChar k = key.toUpper();
    if (key.isDigit() || key == u'.' || key == u',' || key == QChar(0x00B7) || key == u'\b')
        m_calc.enterChar(key);
    else if (key == u'+' || key == u'-' || key == u'*' || key == u'/')
        m_calc.pressOperator(key);
    else if (key == u'%')
        m_calc.percent();
    else if (key == u'=' || key == u'\r')
        m_calc.result();
    else if (key == QChar(27))
        m_calc.clearEntry();
    else if (k == u'L')
        m_calc.clearAll();
    else if (k == u'T')
        m_calc.sign();
    else if (k == u'O')
        BtnOKClick();
    else if (k == u'C')
        reject();
    refresh();
}

void TFrmNumEdCalc::BtnOKClick()
{
    // With an error on display, or with the edit destroyed meanwhile, nothing is copied, but the
    // dialog still closes as accepted.
    if (!m_calc.showsError() && m_owner) {
        m_owner->setText(m_panDisplay->text());
        m_owner->setFocus(Qt::OtherFocusReason);
        m_owner->selectAll();
    }
    accept();
}

void TFrmNumEdCalc::keyPressEvent(QKeyEvent* event)
{
    // These keys are taken before QDialog can act on them: Enter works out the result instead of
    // pressing a default button, and Esc clears the entry instead of closing the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typeKey(u'\r');
        return;
    case Qt::Key_Escape:
        typeKey(QChar(27));
        return;
    case Qt::Key_Backspace:
        typeKey(u'\b');
        return;
    default:
        break;
    }
    const QString t = event->text();
    // A single printable character goes to the calculator. Keys without text, such as the arrows,
    // and control characters go on to QDialog.
    if (t.size() == 1 && t[0].isPrint()) {
        typeKey(t[0]);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmNumEdCalc::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Losing activation closes the calculator only if it was active in this opening, is still
    // visible and its edit asks for it; a dialog already closing is thus not rejected twice.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive && isVisible() && m_owner && m_owner->AutoHideCalculator())
        reject();
}

bool TFrmNumEdCalc::eventFilter(QObject* watched, QEvent* event)
{
    // The bare panel and the display serve as handles for moving the dialog; the buttons are not
    // watched.
    if (watched == m_panBack || watched == m_panDisplay)
        m_drag.track(*this, event);
    return QDialog::eventFilter(watched, event);
}

} // namespace volda::controls
