#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "controls/XPPalette.h"

class QWidget;

namespace volda::controls {

// Gives the standard widgets of the application's windows a flat, light
// look without changing their classes: each eligible widget is watched by an
// event filter that lets it paint itself and then paints its border and face
// in the shared palette, following hover, left-button press, the space key
// and focus. Widgets whose "Tag" equals a non-zero SkipTag (and everything
// inside them) keep the platform look. The windows open at creation are
// taken in once control returns to the event loop, windows shown later when
// a window next becomes active. Destroying the component gives every widget
// its own painting back.
class TEvXPStyle : public QObject {
    Q_OBJECT
public:
    explicit TEvXPStyle(QObject* owner = nullptr);
    ~TEvXPStyle() override;

    bool Active() const { return m_active; }
    // Becoming active takes in every top-level window at once; becoming
    // inactive only stops taking in new ones.
    void setActive(bool value);
    int SkipTag() const { return m_skipTag; }
    void setSkipTag(int value) { m_skipTag = value; }

    // Sets the palette colour of that exact name; other names change
    // nothing. Shared by every instance.
    static bool ChangeColor(const QString& id, const QColor& colour);

    // Takes in the widgets inside `root` (not `root` itself).
    void InitControls(QWidget* root);

    bool isHooked(const QWidget* w) const { return m_states.contains(w); }
    XPState stateOf(const QWidget* w) const;
    // Whether the widget gets the flat look at all.
    static bool isEligible(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Vigia;
    void hook(QWidget* w);
    // `w` or a parent inside its window carries SkipTag.
    bool pulado(const QWidget* w) const;
    void initAllWindows();
    void paintOver(QWidget* w);

    bool m_active = true;
    int m_skipTag = 0;
    QHash<const QWidget*, XPState> m_states;
    QHash<const QWidget*, QPointer<QWidget>> m_widgets;
    const QWidget* m_painting = nullptr;
};

} // namespace volda::controls
