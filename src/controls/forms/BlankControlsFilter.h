#pragma once

#include <QObject>

class QApplication;

namespace volda::controls {

// Application-wide: every one-line text field (QLineEdit, and with it the
// cell editors of the grids and editable combo boxes) composes what it is
// given (an accent apart from its letter becomes the accented letter), then
// turns control characters (tab, line breaks) and characters without a
// cp1252 byte (a line separator from a web page, an emoji) into blanks
// before it takes a text, typed, pasted, dropped or set, so that a field
// stores the one line it shows and nothing the database's code page or the
// court files refuse. The field's own validator, when it has one on showing,
// still decides on the cleaned text. Every editable multi-line memo
// (QPlainTextEdit, QTextEdit) does the same as its text changes but keeps
// its line breaks. Spin and date edits and read-only memos are left alone.
class BlankControlsFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on `app` once; later calls do nothing.
    static void install(QApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace volda::controls
