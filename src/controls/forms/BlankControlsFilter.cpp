#include "controls/forms/BlankControlsFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include "platform/text/FileText.h"

namespace volda::controls {

namespace {

constexpr char kInstalled[] = "volda_blankControlsFilter";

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
    }
    return QObject::eventFilter(watched, event);
}

} // namespace volda::controls
