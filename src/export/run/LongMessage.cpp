#include "export/run/LongMessage.h"

#include <map>

#include <QRegularExpression>
#include <QStringList>

#include "export/run/RunView.h"
#include "platform/report/ProgramDetailsLog.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::exportrun {

namespace {

// A list of at least this many names keeps the first few.
constexpr int kListFrom = 6;
constexpr int kNamesKept = 3;
// A sentence said for more files than this keeps its first occurrences.
constexpr int kSameKept = 2;
constexpr int kMaxLines = 15;
// Past this, after the lists and repeats are shortened, whole sentences are
// cut: still about 30 lines, which a 768-pixel screen holds.
constexpr int kHardMaxChars = 1800;
constexpr int kSentenceMaxChars = 400;

QStringList sentences(const QString& text)
{
    static const QRegularExpression end(QStringLiteral("(?<=[.!?])\\s+(?=[\\p{Lu}\"(…])"));
    QStringList out;
    for (const QString& s : text.split(end, Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// "A.txt, B.txt, ..., Z.txt" -> "A.txt, B.txt, C.txt e mais 23 arquivos".
// A name is a word without blanks; the punctuation after the last one
// stays outside the list.
QString shortenLists(const QString& sentence)
{
    static const QRegularExpression list(
        QStringLiteral("[^\\s,]*[^\\s,.;:!?)](?:, [^\\s,]*[^\\s,.;:!?)]){%1,}").arg(kListFrom - 1));
    QString out;
    qsizetype at = 0;
    auto it = list.globalMatch(sentence);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringList names = m.captured(0).split(QStringLiteral(", "));
        out += sentence.mid(at, m.capturedStart(0) - at);
        out += QStringLiteral("%1 e mais %2 arquivos")
                   .arg(names.mid(0, kNamesKept).join(QStringLiteral(", ")))
                   .arg(names.size() - kNamesKept);
        at = m.capturedEnd(0);
    }
    return out + sentence.mid(at);
}

// A word that names something (a path, a file, a number, a code) rather
// than a word of the sentence.
bool nameLike(QString word)
{
    static const QString around = QStringLiteral(".,;:()\"'!?");
    while (!word.isEmpty() && around.contains(word.back()))
        word.chop(1);
    while (!word.isEmpty() && around.contains(word.front()))
        word.remove(0, 1);
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (c.isDigit() || c == u'/' || c == u'\\' || c == u'.' || c == u'_')
            return true;
    return word.size() > 1 && word.mid(1) != word.mid(1).toLower();
}

// The sentence's words, names taken out: the same for every file one
// sentence is said of.
QString skeleton(const QString& sentence)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = sentence.split(blanks, Qt::SkipEmptyParts);
    for (QString& w : words)
        if (nameLike(w))
            w = QStringLiteral("*");
    return words.join(u' ');
}

QString moreLike(const QString& sentence, int more)
{
    if (sentence.startsWith(QStringLiteral("O arquivo ")))
        return QStringLiteral("… e mais %1 arquivos na mesma situação.").arg(more);
    if (sentence.startsWith(QStringLiteral("A pasta ")))
        return QStringLiteral("… e mais %1 pastas na mesma situação.").arg(more);
    return QStringLiteral("… e mais %1 avisos como esses.").arg(more);
}

bool fits(const QString& text, int maxChars)
{
    return text.size() <= maxChars && text.count(u'\n') < kMaxLines;
}

} // namespace

std::optional<QString> shortenedForBox(const QString& text)
{
    if (fits(text, kBoxTextMaxChars))
        return std::nullopt;
    QStringList said;
    for (const QString& s : sentences(text))
        said << shortenLists(s);

    std::map<QString, int> times;
    QStringList shapes;
    for (const QString& s : said) {
        shapes << skeleton(s);
        ++times[shapes.back()];
    }
    QStringList kept;
    std::map<QString, int> seen;
    for (qsizetype i = 0; i < said.size(); ++i) {
        const int total = times[shapes[i]];
        const int n = ++seen[shapes[i]];
        if (total <= kSameKept + 1 || n <= kSameKept)
            kept << said[i];
        if (total > kSameKept + 1 && n == kSameKept)
            kept << moreLike(said[i], total - kSameKept);
    }

    QString shown = kept.join(u' ');
    if (fits(shown, kHardMaxChars))
        return shown;
    // Nothing left to count: long sentences cut, then the last ones.
    for (QString& s : kept) {
        s.replace(u'\n', u' ');
        if (s.size() > kSentenceMaxChars) {
            const qsizetype blank = s.lastIndexOf(u' ', kSentenceMaxChars);
            s = s.left(blank > 0 ? blank : kSentenceMaxChars) + QStringLiteral(" (…)");
        }
    }
    QStringList first;
    qsizetype size = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (size + kept[i].size() + 1 > kHardMaxChars - 40) {
            first << QStringLiteral("… e mais %1 avisos.").arg(kept.size() - i);
            break;
        }
        first << kept[i];
        size += kept[i].size() + 1;
    }
    return first.join(u' ');
}

void tellLong(ui::MessageDialogs& dialogs, RunView* view, const QString& text, ui::DialogType type)
{
    if (view)
        view->appendErrorMemo(text);
    QString shown = text;
    if (const std::optional<QString> brief = shortenedForBox(text)) {
        const report::DetailsLog& log = report::programDetailsLog();
        const QString file = log ? log(text) : QString();
        QStringList where;
        if (!file.isEmpty())
            where << QStringLiteral("no registro do programa (%1)").arg(file);
        if (view)
            where << QStringLiteral("na lista de erros desta geração");
        shown = *brief;
        if (!where.isEmpty())
            shown += QStringLiteral(" O texto completo está %1.").arg(where.join(QStringLiteral(" e ")));
    }
    shell::Mensagem(dialogs, shown, type);
}

} // namespace volda::exportrun
