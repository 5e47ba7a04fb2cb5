#include "controls/forms/BlankControlsFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include "platform/text/FileText.h"

namespace volda::controls {

namespace {

constexpr char kInstalled[] = "volda_blankControlsFilter";
constexpr char kMemoCleaned[] = "volda_memoCleaned";

// A line edit hands every text it is about to take to its validator, which
// may change it: the characters the court files cannot carry become blanks
// there, before any handler of the field sees the text.
class BlankControlsValidator : public QValidator {
public:
    BlankControlsValidator(const QValidator* own, QObject* parent) : QValidator(parent), m_own(own) {}

    State validate(QString& input, int& pos) const override
    {
        const QString limpo = text::blankUnwritable(input);
        if (limpo != input) {
            // An emoji is two units and one blank: the cursor moves back with it.
            pos = int(text::blankUnwritable(QStringView(input).left(qBound(0, pos, int(input.size())))).size());
            input = limpo;
        }
        return m_own ? m_own->validate(input, pos) : Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

// The document of a multi-line memo, null for any other widget.
QTextDocument* memoDocument(QObject* w)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->document();
    return nullptr;
}

bool memoReadOnly(QObject* w)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->isReadOnly();
    return true;
}

// A memo has no validator: its document is cleaned as it changes, block by
// block (a block is one line; an accent typed after its letter composes
// with it), before anything reads the text. Only what differs is replaced,
// so the cursor stays after what was typed. The cleaning joins the user's
// edit where the document lets it (a paste: one undo takes both back);
// what an undo or a redo brings back is left as it was, else undoing a
// cleaning would clean again and the undo would never get past it.
class MemoCleaner : public QObject {
public:
    MemoCleaner(QWidget* memo, QTextDocument* document) : QObject(memo), m_memo(memo), m_document(document)
    {
        connect(document, &QTextDocument::contentsChange, this, &MemoCleaner::changed);
        // What the memo was given before it first showed.
        changed(0, 0, document->characterCount() - 1);
    }

private:
    void changed(int from, int /*removed*/, int added)
    {
        // A read-only memo shows what it is given (a run's log), and a memo
        // given another document is no longer this one's.
        if (m_busy || added <= 0 || !m_memo || !m_document || memoReadOnly(m_memo)
            || memoDocument(m_memo) != m_document)
            return;
        // A new edit empties the redo list before it is told: steps left to
        // redo mean an undo or a redo made this change.
        if (m_document->availableRedoSteps() > 0)
            return;
        m_busy = true;
        QTextDocument& doc = *m_document;
        // Where the change ends, counted from the end: the cleaning may
        // shorten what comes before it.
        const int tail = doc.characterCount() - (from + added);
        QTextCursor edit(&doc);
        bool joined = false;
        for (int pos = doc.findBlock(from).position(); pos >= 0 && pos <= doc.characterCount() - tail;) {
            const QTextBlock block = doc.findBlock(pos);
            if (!block.isValid())
                break;
            const QString was = block.text();
            const QString clean = text::blankUnwritableLines(was);
            if (clean != was) {
                qsizetype head = 0;
                while (head < was.size() && head < clean.size() && was[head] == clean[head])
                    ++head;
                qsizetype back = 0;
                while (back < was.size() - head && back < clean.size() - head
                       && was[was.size() - 1 - back] == clean[clean.size() - 1 - back])
                    ++back;
                if (!joined) {
                    edit.joinPreviousEditBlock();
                    joined = true;
                }
                edit.setPosition(pos + int(head));
                edit.setPosition(pos + int(was.size() - back), QTextCursor::KeepAnchor);
                edit.insertText(clean.mid(head, clean.size() - head - back));
            }
            // A line break the cleaning wrote ("\n" for a line separator)
            // opened blocks of its own, clean already.
            pos += int(clean.size()) + 1;
        }
        if (joined)
            edit.endEditBlock();
        m_busy = false;
    }

    QPointer<QWidget> m_memo;
    QPointer<QTextDocument> m_document;
    bool m_busy = false;
};

} // namespace

void BlankControlsFilter::install(QApplication& app)
{
    if (app.property(kInstalled).toBool())
        return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new BlankControlsFilter(&app));
}

bool BlankControlsFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Every widget is polished once before it first shows.
    if (event->type() == QEvent::Polish) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && !qobject_cast<QAbstractSpinBox*>(edit->parent())
            && !dynamic_cast<const BlankControlsValidator*>(edit->validator()))
            edit->setValidator(new BlankControlsValidator(edit->validator(), edit));
        QTextDocument* document = memoDocument(watched);
        if (document && !watched->property(kMemoCleaned).toBool()) {
            watched->setProperty(kMemoCleaned, true);
            new MemoCleaner(static_cast<QWidget*>(watched), document);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace volda::controls
