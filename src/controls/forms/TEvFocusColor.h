#pragma once

#include <functional>

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QObject>
#include <QStringList>

class QWidget;

namespace volda::controls {

enum class TEvFocusControl {
    fcEdit = 0x01,     // QLineEdit (date and numeric edits included), spin boxes
    fcMemo = 0x02,     // QPlainTextEdit
    fcComboBox = 0x04, // QComboBox
    fcListBox = 0x08,  // QListView
    fcRichEdit = 0x10, // QTextEdit
    fcTreeView = 0x20, // QTreeView
    fcListView = 0x40, // QTableView
};
Q_DECLARE_FLAGS(TEvFocusControls, TEvFocusControl)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEvFocusControls)

// Marks the widget holding the keyboard focus, anywhere in the application,
// with a highlight background colour (and optionally a font), and gives it
// its own colour and font back when the focus moves on. At most one widget
// is highlighted in the whole process. Destroying the component stops the
// highlighting; the widget highlighted at that moment gets its look back.
class TEvFocusColor : public QObject {
    Q_OBJECT
public:
    // (component, new focus widget, change): clearing `change` refuses the
    // highlight for that widget.
    using ChangingHandler = std::function<void(TEvFocusColor&, QWidget*, bool&)>;

    // `owner` (may be null) supplies the initial highlight font.
    explicit TEvFocusColor(QWidget* owner = nullptr);
    ~TEvFocusColor() override;

    bool ChangeColor() const { return m_changeColor; }
    void setChangeColor(bool value);
    bool ChangeFont() const { return m_changeFont; }
    void setChangeFont(bool value);
    QColor Color() const { return m_color; }
    void setColor(const QColor& value);
    TEvFocusControls Controls() const { return m_controls; }
    void setControls(TEvFocusControls value) { m_controls = value; }
    QFont Font() const { return m_font; }
    void setFont(const QFont& value);
    int SkipTag() const { return m_skipTag; }
    void setSkipTag(int value) { m_skipTag = value; }
    QStringList SpecialControls() const { return m_specialControls; }
    // Class names (QObject::metaObject()->className(), compared ignoring
    // case) of further widgets to highlight.
    void setSpecialControls(const QStringList& value);
    void setOnChangeControl(ChangingHandler handler) { m_onChangeControl = std::move(handler); }

    // Whether the widget is of a highlighted kind.
    bool IsFocusKind(const QWidget* widget) const;
    // The widget highlighted now (in the whole process), if any.
    static QWidget* highlighted();

    // Re-applies the highlight to the application's focus widget.
    void Refocus();

private:
    bool m_changeColor = true;
    bool m_changeFont = true;
    QColor m_color;
    TEvFocusControls m_controls = TEvFocusControl::fcEdit | TEvFocusControl::fcMemo
        | TEvFocusControl::fcComboBox | TEvFocusControl::fcListBox | TEvFocusControl::fcRichEdit;
    QFont m_font;
    int m_skipTag = 0;
    QStringList m_specialControls;
    ChangingHandler m_onChangeControl;
};

} // namespace volda::controls
