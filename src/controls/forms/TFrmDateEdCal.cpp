/*
 * Runs the modal month calendar that hands one picked day back to a date edit. Execute stores the
 * edit and its date, FillMonth lays that month out in the grid, and exec waits for a choice. The
 * state everything turns on is m_activeDate: the month arrows and the moves between cells change
 * it, and the grid and caption are redrawn from it when the month changes. chooseActiveDate writes
 * it to the edit and accepts, while the reject paths close without touching the edit. Because one
 * dialog is shared, Execute has to reset whatever the previous opening left behind.
 */
#include "controls/forms/TFrmDateEdCal.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/DateEditRules.h"
#include "controls/forms/TEvDateEdit.h"

namespace volda::controls {
namespace {

// Month and day names come from the language the system speaks.
const QLocale& namesLocale()
{
    // Fixed to Brazilian Portuguese, so the names do not follow the desktop's settings. Built on
    // the first call and then shared.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Seven columns of 25 make 175 pixels; the frame line and the layout margin add 2 on each side,
// which gives the dialog's fixed width of 179. Change one and the other has to follow.
constexpr int kCellWidth = 25;
constexpr int kCellHeight = 15;

// "dom", "seg", ... "sáb": the abbreviation without its dot fits a cell.
QString shortDayName(int dayOfWeek)
{
    QString name = namesLocale().dayName(dayOfWeek, QLocale::ShortFormat);
    name.remove(u'.');
    return name.left(3);
}

// Cells drawn over their whole 25 pixels: the view's usual text margins
// would cut the weekday titles.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // initStyleOption loads the item's text, font and background, and puts its foreground into
        // the palette's Text role. That is how the grey of neighbouring months set by FillMonth
        // reaches the drawing below.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        QColor back = o.backgroundBrush.style() != Qt::NoBrush ? o.backgroundBrush.color()
                                                                : o.palette.color(QPalette::Base);
        QColor text = o.palette.color(QPalette::Text);
        // Tested last so that the selected cell shows the highlight pair instead of the item's own
        // colours.
        if (o.state & QStyle::State_Selected) {
            back = o.palette.color(QPalette::Highlight);
            text = o.palette.color(QPalette::HighlightedText);
        }
        p->fillRect(o.rect, back);
        p->setFont(o.font);
        p->setPen(text);
        p->drawText(o.rect, Qt::AlignCenter | Qt::TextSingleLine, o.text);
    }
};

// The month arrows are pictures, so that every button painter shows them.
QIcon arrowIcon(bool left)
{
    QPixmap pm(7, 7);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Both triangles stand on a vertical base 7 pixels high; the left one has its base at x = 6
    // and its tip at x = 1, the right one is its mirror image.
    const QPolygonF tri = left ? QPolygonF({QPointF(6, 0), QPointF(6, 7), QPointF(1, 3.5)})
                               : QPolygonF({QPointF(1, 0), QPointF(1, 7), QPointF(6, 3.5)});
    p.drawPolygon(tri);
    return QIcon(pm);
}

} // namespace

TFrmDateEdCal& TFrmDateEdCal::instance()
{
    // The QPointer turns null if the dialog is ever deleted, and the next call then builds a new
    // one instead of returning a dangling reference.
    static QPointer<TFrmDateEdCal> shared;
    if (!shared)
        shared = new TFrmDateEdCal();
    return *shared;
}

TFrmDateEdCal::TFrmDateEdCal()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmDateEdCal"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x40));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(179, 131);
    // The 25 by 15 cells hold the design's 8-point text, whatever the
    // desktop's default font.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    m_panBack = new QFrame(this);
    m_panBack->setObjectName(QStringLiteral("PanBack"));
    m_panBack->setFrameShape(QFrame::Box);
    m_panBack->setLineWidth(1);
    auto* backLayout = new QVBoxLayout(this);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(m_panBack);
    auto* layout = new QVBoxLayout(m_panBack);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_panMonth = new QFrame(m_panBack);
    m_panMonth->setObjectName(QStringLiteral("PanMonth"));
    m_panMonth->setFixedHeight(16);
    // Without this the panel would not fill its own background, and the Window colour set by
    // setPanMonthColours would not show.
    m_panMonth->setAutoFillBackground(true);
    auto* monthLayout = new QHBoxLayout(m_panMonth);
    monthLayout->setContentsMargins(3, 0, 2, 0);
    monthLayout->setSpacing(0);
    m_caption = new QLabel(m_panMonth);
    m_monthDown = new QToolButton(m_panMonth);
    m_monthDown->setObjectName(QStringLiteral("MonthDown"));
    m_monthDown->setIcon(arrowIcon(true));
    m_monthUp = new QToolButton(m_panMonth);
    m_monthUp->setObjectName(QStringLiteral("MonthUp"));
    m_monthUp->setIcon(arrowIcon(false));
    m_btnClose = new QToolButton(m_panMonth);
    m_btnClose->setObjectName(QStringLiteral("BtnClose"));
    m_btnClose->setText(QStringLiteral("×"));
    for (QToolButton* b : {m_monthDown, m_monthUp}) {
        b->setFixedSize(15, 13);
        b->setIconSize(QSize(7, 7));
    }
    m_btnClose->setFixedSize(15, 13);
    // The buttons take no focus, so after a click on an arrow the grid still receives the arrow
    // keys, Return and Esc.
    for (QToolButton* b : {m_monthDown, m_monthUp, m_btnClose})
        b->setFocusPolicy(Qt::NoFocus);
    monthLayout->addWidget(m_caption, 1);
    monthLayout->addWidget(m_monthDown);
    monthLayout->addWidget(m_monthUp);
    monthLayout->addSpacing(2);
    monthLayout->addWidget(m_btnClose);
    layout->addWidget(m_panMonth);

    m_grid = new QTableWidget(7, 7, m_panBack);
    m_grid->setObjectName(QStringLiteral("StrGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The minimum is lowered before the default sizes are set; a style's larger minimum could
    // otherwise keep the sections above 25 by 15.
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(kCellHeight);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setShowGrid(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setTextElideMode(Qt::ElideNone);
    // A view does not own its delegate, so the grid is also made its parent and deletes it.
    m_grid->setItemDelegate(new CellDelegate(m_grid));
    layout->addWidget(m_grid, 1);

    // Title row: the short day names, Sunday first.
    for (int column = 0; column < 7; ++column) {
        // QDate counts Monday as 1 and Sunday as 7: column 0 asks for day 7, while columns 1 to 6
        // ask for days 1 to 6.
        const int dayOfWeek = column == 0 ? 7 : column;
        auto* item = new QTableWidgetItem(shortDayName(dayOfWeek));
        // Enabled but not selectable, so a title does not take on the selection colours.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(palette().color(QPalette::Button));
        item->setForeground(palette().color(QPalette::Highlight));
        m_grid->setItem(0, column, item);
    }
    // The 42 day items are made once here. FillMonth writes through item() without a null check
    // and relies on each of them being present.
    for (int row = 1; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(row, column, item);
        }
    }

    // Moves made with the keyboard arrive here too, since they change the current cell without a
    // click.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StrGridClick(row, column); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) { StrGridClick(row, column); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0)
            chooseActiveDate();
    });
    // The clicked signal carries no modifiers, so the Shift and Ctrl state is read at the moment
    // of the click.
    connect(m_monthDown, &QToolButton::clicked, this,
            [this] { UpDownMonthClick(-1, QApplication::keyboardModifiers()); });
    connect(m_monthUp, &QToolButton::clicked, this,
            [this] { UpDownMonthClick(1, QApplication::keyboardModifiers()); });
    connect(m_btnClose, &QToolButton::clicked, this, &QDialog::reject);
    m_grid->installEventFilter(this);
    m_panMonth->installEventFilter(this);
    // The caption covers most of the month bar and gets the mouse events there, so it needs the
    // filter as well for dragging.
    m_caption->installEventFilter(this);
    setPanMonthColours(palette().color(QPalette::Inactive, QPalette::Highlight),
                       palette().color(QPalette::Inactive, QPalette::HighlightedText));
}

void TFrmDateEdCal::Execute(TEvDateEdit& owner)
{
    m_owner = &owner;
    // An empty edit gives an invalid date, and so may a serial that does not convert; both fall
    // back to today, so FillMonth starts from a valid date.
    m_activeDate = owner.DateEmpty() ? QDate() : serialToDate(owner.DateValue());
    if (!m_activeDate.isValid())
        m_activeDate = QDate::currentDate();
    FillMonth();
    // Left over from the previous opening, a true value could let changeEvent close the calendar
    // before it has become active this time.
    m_wasActive = false;
    m_grid->setFocus();
    exec();
}

QDate TFrmDateEdCal::cellDate(int row, int column) const
{
    if (row < 1 || row > 6 || column < 0 || column > 6 || !m_gridStart.isValid())
        return {};
    // Row 1, column 0 is m_gridStart itself. Row 3, column 2 is (3 - 1) * 7 + 2 = 16 days later.
    return m_gridStart.addDays((row - 1) * 7 + column);
}

// The inverse of cellDate. The point holds the column in x and the row in y, so callers pass y
// first to setCurrentCell. An offset of 16 days gives x = 16 % 7 = 2 and y = 16 / 7 + 1 = 3.
QPoint TFrmDateEdCal::cellOf(const QDate& date) const
{
    const qint64 offset = m_gridStart.isValid() && date.isValid() ? m_gridStart.daysTo(date) : -1;
    if (offset < 0 || offset >= 42)
        return {-1, -1};
    return {static_cast<int>(offset % 7), static_cast<int>(offset / 7 + 1)};
}

QString TFrmDateEdCal::monthCaption() const
{
    return m_caption->text();
}

void TFrmDateEdCal::FillMonth()
{
    const QDate first(m_activeDate.year(), m_activeDate.month(), 1);
    // Steps back to the Sunday on or before the 1st. If the 1st is a Wednesday (3), the grid
    // starts three days earlier; if it is a Sunday, 7 % 7 = 0 and it starts on the 1st. At most 6
    // leading days plus 31 make 37, so 42 cells hold any month.
    m_gridStart = first.addDays(-(first.dayOfWeek() % 7));
    const QColor window = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < 42; ++i) {
        const QDate day = m_gridStart.addDays(i);
        QTableWidgetItem* item = m_grid->item(i / 7 + 1, i % 7);
        item->setText(QString::number(day.day()));
        item->setData(Qt::UserRole, dateToSerial(day));
        item->setBackground(window);
        // Comparing the month number is enough: 42 consecutive days cannot reach the same month of
        // another year.
        item->setForeground(day.month() == m_activeDate.month() ? text : grey);
    }
    // The year is padded to four digits, so 987 shows as "0987".
    QString caption = namesLocale().monthName(m_activeDate.month(), QLocale::LongFormat) + u'/'
        + QString::number(m_activeDate.year()).rightJustified(4, u'0');
    // Portuguese month names are written in lower case; the caption starts with a capital, as in
    // "Janeiro/".
    if (!caption.isEmpty() && caption[0] >= u'a' && caption[0] <= u'z')
        caption[0] = caption[0].toUpper();
    m_caption->setText(caption);

    // setCurrentCell emits currentCellChanged before it returns. The flag makes StrGridClick
    // ignore moves made by the code itself, so it must be set before the call and cleared after
    // it.
    m_changingCel = true;
    const QPoint cell = cellOf(m_activeDate);
    m_grid->setCurrentCell(cell.y(), cell.x());
    m_changingCel = false;
}

void TFrmDateEdCal::StrGridClick(int row, int column)
{
    if (m_changingCel)
        return;
    const QDate date = cellDate(row, column);
    if (!date.isValid()) {
        // The title row holds no day: keep the highlighted day.
        m_changingCel = true;
        const QPoint cell = cellOf(m_activeDate);
        m_grid->setCurrentCell(cell.y(), cell.x());
        m_changingCel = false;
        return;
    }
    // Worked out before m_activeDate is overwritten. Inside the same month the grid is already
    // right and only the date changes; a day of a neighbouring month needs a refill, which also
    // moves the current cell to that day's new place.
    const bool otherMonth = date.month() != m_activeDate.month() || date.year() != m_activeDate.year();
    m_activeDate = date;
    if (otherMonth)
        FillMonth();
}

void TFrmDateEdCal::UpDownMonthClick(int step, Qt::KeyboardModifiers modifiers)
{
    // The modifier tests become plain flags; how far the date moves is decided in
    // StepCalendarDate.
    m_activeDate = StepCalendarDate(m_activeDate, step, modifiers & Qt::ShiftModifier,
                                    modifiers & Qt::ControlModifier);
    FillMonth();
}

void TFrmDateEdCal::chooseActiveDate()
{
    // m_owner turns null if the edit is destroyed while the calendar is open; nothing is written
    // then, but the dialog still closes. Otherwise the edit has its new date before exec returns.
    if (m_owner) {
        m_owner->setDateValue(dateToSerial(m_activeDate));
        m_owner->setFocus(Qt::OtherFocusReason);
        m_owner->selectAll();
    }
    accept();
}

void TFrmDateEdCal::setPanMonthColours(const QColor& back, const QColor& text)
{
    QPalette pal = m_panMonth->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, text);
    m_panMonth->setPalette(pal);
    m_caption->setPalette(pal);
}

void TFrmDateEdCal::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        m_wasActive = true;
        setPanMonthColours(QColor(0x2B, 0x44, 0x53), Qt::white);
    } else {
        setPanMonthColours(palette().color(QPalette::Inactive, QPalette::Highlight),
                           palette().color(QPalette::Inactive, QPalette::HighlightedText));
        // Losing activation closes the calendar only after it has been active in this opening and
        // if the edit asks for it. The isVisible test keeps a dialog already hidden by accept or
        // reject from being rejected again.
        if (m_wasActive && isVisible() && m_owner && m_owner->AutoHideCalendar())
            reject();
    }
}

bool TFrmDateEdCal::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees these keys before the table does, and returning true keeps them from it.
    // Other keys go on to the table, which moves the current cell.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseActiveDate();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // The drag helper just looks on: the event continues to the widget whatever it does.
    if (watched == m_panMonth || watched == m_caption)
        m_drag.track(*this, event);
    return QDialog::eventFilter(watched, event);
}

} // namespace volda::controls
