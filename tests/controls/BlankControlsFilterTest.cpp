#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTest>

#include "controls/forms/BlankControlsFilter.h"

using namespace volda::controls;

namespace {

const QString kPasted = QStringLiteral("SECRETARIA\tDE TESTE\r\nLINHA\u0085DOIS");
const QString kShown = QStringLiteral("SECRETARIA DE TESTE  LINHA DOIS");

// The user's paste into the focused field (Ctrl+V).
void paste(QWidget* field)
{
    QApplication::clipboard()->setText(kPasted);
    field->setFocus();
    QTest::keySequence(field, QKeySequence::Paste);
}

// A one-cell grid holding `start`, put in edit: `act` works on the cell's
// editor, then Enter commits. The cell's text afterwards.
QString editCell(QWidget& w, const QString& start, const std::function<void(QLineEdit*)>& act)
{
    auto* g = new QTableWidget(1, 1, &w);
    g->setItem(0, 0, new QTableWidgetItem(start));
    w.show();
    g->setCurrentCell(0, 0);
    g->editItem(g->item(0, 0));
    auto* editor = g->findChild<QLineEdit*>();
    if (!editor)
        return QStringLiteral("sem editor");
    act(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits in a queued call
    return g->item(0, 0)->text();
}

} // namespace

// Whatever the field, a paste of several lines becomes the one line the
// field shows; a field with a check of its own refuses what the check
// refuses; a memo keeps its lines.
TEST(BlankControlsFilter, OneLineFieldsTakeControlsAsBlanks)
{
    BlankControlsFilter::install(*qApp);
    BlankControlsFilter::install(*qApp);  // once is enough: a second call changes nothing

    struct Case {
        const char* what;
        std::function<QString(QWidget& window)> pasteAndRead;
        QString expected;
    };
    const Case cases[] = {
        {"campo de texto",
         [](QWidget& w) {
             auto* e = new QLineEdit(&w);
             w.show();
             paste(e);
             return e->text();
         },
         kShown},
        {"campo que muda o texto digitado",
         [](QWidget& w) {
             auto* e = new QLineEdit(&w);
             QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) { e->setText(t.toLower()); });
             w.show();
             paste(e);
             return e->text();
         },
         kShown.toLower()},
        {"campo só de dígitos",
         [](QWidget& w) {
             auto* e = new QLineEdit(QStringLiteral("12"), &w);
             e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
             w.show();
             paste(e);
             return e->text();
         },
         QStringLiteral("12")},
        {"texto posto pelo programa",
         [](QWidget& w) {
             auto* e = new QLineEdit(&w);
             w.show();
             e->setText(kPasted);
             return e->text();
         },
         kShown},
        {"lista editável",
         [](QWidget& w) {
             auto* c = new QComboBox(&w);
             c->setEditable(true);
             w.show();
             paste(c->lineEdit());
             return c->currentText();
         },
         kShown},
        {"célula de grade",
         [](QWidget& w) {
             return editCell(w, QStringLiteral("X"), [](QLineEdit* editor) {
                 editor->selectAll();
                 paste(editor);
             });
         },
         kShown},
        {"memo de várias linhas",
         [](QWidget& w) {
             auto* m = new QPlainTextEdit(&w);
             w.show();
             m->setPlainText(QStringLiteral("A\nB"));
             return m->toPlainText();
         },
         QStringLiteral("A\nB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        EXPECT_EQ(c.pasteAndRead(window), c.expected);
    }
}

namespace {

// The user's typing of `text` as one key press (an input method or an
// emoji picker hands over a whole character, a surrogate pair included).
void type(QWidget* field, const QString& text)
{
    field->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

} // namespace

// What the database's code page and the court files cannot hold becomes a
// blank as it is typed or pasted, in a field and in a grid cell; what
// cp1252 holds stays, accented letters and the euro sign among them, and an
// accent given apart from its letter is composed with it first.
TEST(BlankControlsFilter, CharactersWithoutACp1252ByteBecomeBlanks)
{
    BlankControlsFilter::install(*qApp);

    struct Char {
        const char* what;
        QString in;
        QString kept;
        bool typeable = true;   // a typed tab moves the focus: only pasted
    };
    const Char chars[] = {
        {"separador de linha", QStringLiteral(u"\u2028"), QStringLiteral(" ")},
        {"emoji", QStringLiteral(u"\U0001F600"), QStringLiteral(" ")},
        {"letra grega", QStringLiteral(u"\u03A9"), QStringLiteral(" ")},
        {"tabulação", QStringLiteral("\t"), QStringLiteral(" "), false},
        {"letra acentuada", QStringLiteral(u"\u00C7"), QStringLiteral(u"\u00C7")},
        {"euro", QStringLiteral(u"\u20AC"), QStringLiteral(u"\u20AC")},
        {"acento separado da letra", QStringLiteral(u"E\u0301"), QStringLiteral(u"\u00C9")},
        {"acento sem letra que o tenha", QStringLiteral(u"q\u0301"), QStringLiteral("q ")},
    };
    // Reads the field after `enter` put the character between "A" and "B".
    struct Field {
        const char* what;
        std::function<QString(QWidget& window, const std::function<void(QWidget*)>& enter)> run;
    };
    const Field fields[] = {
        {"campo de texto",
         [](QWidget& w, const std::function<void(QWidget*)>& enter) {
             auto* e = new QLineEdit(QStringLiteral("AB"), &w);
             w.show();
             e->setCursorPosition(1);
             enter(e);
             // The cursor stays after what was entered.
             e->insert(QStringLiteral("|"));
             return e->text();
         }},
        {"célula de grade",
         [](QWidget& w, const std::function<void(QWidget*)>& enter) {
             return editCell(w, QStringLiteral("AB"), [&enter](QLineEdit* editor) {
                 editor->setCursorPosition(1);
                 enter(editor);
                 editor->insert(QStringLiteral("|"));
             });
         }},
    };
    for (const Char& c : chars) {
        for (const Field& f : fields) {
            const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
                {"colado",
                 [&c](QWidget* field) {
                     QApplication::clipboard()->setText(c.in);
                     QTest::keySequence(field, QKeySequence::Paste);
                 }},
                {"digitado", [&c](QWidget* field) { type(field, c.in); }},
            };
            for (const auto& [how, enter] : ways) {
                if (!c.typeable && std::string_view(how) == "digitado")
                    continue;
                SCOPED_TRACE(std::string(c.what) + ", " + f.what + ", " + how);
                QWidget window;
                EXPECT_EQ(f.run(window, enter), QStringLiteral("A") + c.kept + QStringLiteral("|B"));
            }
        }
    }
}

// A memo keeps its lines: what it is given, typed, pasted or set, is
// composed (an accent apart from its letter, even typed after it, becomes
// the accented letter) and what cp1252 cannot hold becomes a blank; a line
// separator is a line break there. The cursor stays after what was entered;
// one undo takes a paste back whole, and undoing goes back to where the
// memo began, never stopping at a cleaning. A read-only memo shows what it
// is given.
TEST(BlankControlsFilter, MemosKeepTheirLinesAndBlankWhatCp1252CannotHold)
{
    BlankControlsFilter::install(*qApp);

    const auto paste = [](QPlainTextEdit* m, const QString& text) {
        QApplication::clipboard()->setText(text);
        m->setFocus();
        QTest::keySequence(m, QKeySequence::Paste);
    };
    struct Case {
        const char* what;
        std::function<void(QPlainTextEdit*)> enter;   // at the cursor, between "A" and "B"
        QString expected;                             // "|": where the cursor is after it
        bool oneUndo;                                 // one undo gives "AB" back, else a few
    };
    const Case cases[] = {
        {"colado", [&](QPlainTextEdit* m) { paste(m, QStringLiteral(u"X\U0001F600\r\nY\u2028Z\tW\u4E2D")); },
         QStringLiteral("AX \nY\nZ W |B"), true},
        {"acento separado colado", [&](QPlainTextEdit* m) { paste(m, QStringLiteral(u"JOSE\u0301")); },
         QStringLiteral(u"AJOS\u00C9|B"), true},
        {"emoji digitado", [](QPlainTextEdit* m) { type(m, QStringLiteral(u"\U0001F600")); },
         QStringLiteral("A |B"), false},
        {"acento digitado depois da letra",
         [](QPlainTextEdit* m) {
             type(m, QStringLiteral("E"));
             type(m, QStringLiteral(u"\u0301"));
         },
         QStringLiteral(u"A\u00C9|B"), false},
        {"texto posto pelo programa",
         [](QPlainTextEdit* m) { m->insertPlainText(QStringLiteral(u"1\u20282\U0001F600\u00E7")); },
         QStringLiteral(u"A1\n2 \u00E7|B"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* m = new QPlainTextEdit(&window);
        window.show();
        m->setPlainText(QStringLiteral("AB"));
        QTextCursor at = m->textCursor();
        at.setPosition(1);
        m->setTextCursor(at);
        c.enter(m);
        QString shown = m->toPlainText();
        shown.insert(m->textCursor().position(), u'|');
        EXPECT_EQ(shown, c.expected);
        m->undo();
        for (int i = 0; !c.oneUndo && i < 3 && m->toPlainText() != QStringLiteral("AB"); ++i)
            m->undo();
        EXPECT_EQ(m->toPlainText(), QStringLiteral("AB"));
        // Redone, the entry comes back as it was cleaned.
        while (m->document()->isRedoAvailable())
            m->redo();
        shown = m->toPlainText();
        EXPECT_EQ(shown, QString(c.expected).remove(u'|'));
    }

    // Given before it first shows, and by the program: cleaned all the same.
    {
        QWidget window;
        auto* m = new QPlainTextEdit(QStringLiteral(u"LINHA\U0001F600 1\nE\u0301"), &window);
        window.show();
        EXPECT_EQ(m->toPlainText(), QStringLiteral(u"LINHA  1\n\u00C9"));
        m->setPlainText(QStringLiteral(u"\u4E2D\nX\u0007"));
        EXPECT_EQ(m->toPlainText(), QStringLiteral(" \nX "));
    }
    // A read-only memo (a run's log) shows what it is given.
    {
        QWidget window;
        auto* m = new QPlainTextEdit(&window);
        m->setReadOnly(true);
        window.show();
        m->appendPlainText(QStringLiteral(u"\u03A9\U0001F600"));
        EXPECT_EQ(m->toPlainText(), QStringLiteral(u"\u03A9\U0001F600"));
    }
}
