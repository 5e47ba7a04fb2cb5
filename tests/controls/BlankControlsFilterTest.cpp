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
// cp1252 holds stays, accented letters and the euro sign among them.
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
