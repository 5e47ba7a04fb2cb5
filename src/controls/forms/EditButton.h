#pragma once

#include <functional>

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QPainter;
class QToolButton;

namespace volda::controls {

// The drop-down button embedded at the right end of an edit: its picture,
// hint, enabling and placement (kept as the edit is resized), and the keys
// the dropping edits share. The edit owns it.
class EditButton : public QObject {
    Q_OBJECT
public:
    // `standardGlyph` is shown while no picture of the user's is set;
    // `dropDown` runs on a click and on the key C unless a handler is set.
    EditButton(QLineEdit& edit, QPixmap standardGlyph, std::function<void()> dropDown);

    // Replaces the drop-down when set; an empty handler restores it.
    template <class Edit>
    void setOnClick(Edit& edit, std::function<void(Edit&)> handler)
    {
        if (handler)
            m_onClick = [&edit, handler = std::move(handler)] { handler(edit); };
        else
            m_onClick = nullptr;
    }

    bool enabled() const;
    void setEnabled(bool value);
    const QPixmap& glyph() const { return m_glyph; }
    // A null pixmap restores the standard picture.
    void setGlyph(const QPixmap& glyph);
    QString hint() const { return m_hint; }
    void setHint(const QString& value);
    bool shown() const { return m_shown; }
    void setShown(bool value);

    // A standard picture: `draw` paints the normal image at `left` 0 and the
    // disabled one at 13, each 13 pixels square.
    static QPixmap drawGlyph(const std::function<void(QPainter& p, int left, bool enabled)>& draw);

    // Size of the screen the edit stands on, that its drop-down must fit.
    QSize desktopSize() const;

    // Enter and Esc are never typed: they are ignored so that they reach the
    // parent and a dialog's default or cancel button acts. True when `event`
    // was one of them.
    static bool passDialogKey(QKeyEvent* event);
    // The key C drops down as a click does (when the button is enabled).
    // True when `typed` was that key.
    bool clickOnKey(const QString& typed);

    QToolButton* toolButton() const { return m_button; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void click();
    // Fits the button to the edit's right end and keeps the text clear of it.
    void place();

    QLineEdit& m_edit;
    QToolButton* m_button;
    QPixmap m_standardGlyph;
    QPixmap m_glyph;
    QString m_hint;
    bool m_shown = false;
    std::function<void()> m_dropDown;
    std::function<void()> m_onClick;
};

} // namespace volda::controls
