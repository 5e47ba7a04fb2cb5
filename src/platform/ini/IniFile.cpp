#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/text/Cp1252.h"

namespace volda::ini {

namespace {

// Blanks and tabs around names and values are not part of them.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// Section name of a "[name]" line, or null when the line is no header.
QStringView headerName(const QString& line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return {};
    return trimBlanks(t.mid(1, close - 1));
}

// Key of a "key=value" line (null when the line holds no entry) and its value.
bool splitEntry(const QString& line, QStringView* key, QStringView* value)
{
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = trimBlanks(t.left(eq));
    if (value)
        *value = trimBlanks(t.mid(eq + 1));
    return !key->isEmpty();
}

// A value in one pair of quotes, as the profile calls read it: the quotes
// dropped, what they hold kept (blanks around a folder name included).
QStringView unquoted(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// The value as written: in quotes where reading would otherwise lose part
// of it (blanks around it, or quotes of its own around it).
QString quotedIfNeeded(const QString& value)
{
    return trimBlanks(value).size() != value.size() || unquoted(value).size() != value.size()
               ? u'"' + value + u'"'
               : value;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = text::fromCp1252(f.readAll());
    if (text.isEmpty())
        return;
    m_lines = text.split(u'\n');
    for (QString& l : m_lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A file ending in a line end does not hold an extra empty line.
    if (m_lines.last().isEmpty())
        m_lines.removeLast();
}

IniFile::Range IniFile::findSection(const QString& section) const
{
    Range r;
    const int n = int(m_lines.size());
    for (int i = 0; i < n; ++i) {
        const QStringView name = headerName(m_lines[i]);
        if (name.isNull() || !sameName(name, section))
            continue;
        r.header = i;
        r.first = i + 1;
        r.end = n;
        for (int j = i + 1; j < n; ++j) {
            if (!headerName(m_lines[j]).isNull()) {
                r.end = j;
                break;
            }
        }
        return r;
    }
    return r;
}

int IniFile::findKey(const Range& r, const QString& key) const
{
    if (r.header < 0)
        return -1;
    for (int i = r.first; i < r.end; ++i) {
        QStringView k;
        if (splitEntry(m_lines[i], &k, nullptr) && sameName(k, key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const int i = findKey(findSection(section), key);
    if (i < 0)
        return defaultValue;
    QStringView k;
    QStringView v;
    splitEntry(m_lines[i], &k, &v);
    return unquoted(v).toString();
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section).header >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString& l : m_lines) {
        const QStringView name = headerName(l);
        if (!name.isNull())
            out << name.toString();
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    for (int i = r.first; i < r.end; ++i) {
        QStringView k;
        if (splitEntry(m_lines[i], &k, nullptr))
            out << k.toString();
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& plain)
{
    const QString value = quotedIfNeeded(plain);
    const Range r = findSection(section);
    if (r.header < 0) {
        m_lines << u'[' + section + u']' << key + u'=' + value;
        return;
    }
    const int i = findKey(r, key);
    if (i >= 0) {
        QStringView k;
        splitEntry(m_lines[i], &k, nullptr);
        m_lines[i] = k.toString() + u'=' + value;
        return;
    }
    // After the last non-blank line of the section, so blank lines that
    // separate it from the next section stay where they are.
    int at = r.first;
    for (int j = r.first; j < r.end; ++j)
        if (!trimBlanks(m_lines[j]).isEmpty())
            at = j + 1;
    m_lines.insert(at, key + u'=' + value);
}

bool IniFile::save() const
{
    QByteArray bytes;
    for (const QString& l : m_lines) {
        bytes += text::toCp1252(l);
        bytes += "\r\n";
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    return f.commit();
}

QString IniFile::readValue(const QString& path, const QString& section, const QString& key,
                           const QString& defaultValue)
{
    return IniFile(path).readString(section, key, defaultValue);
}

bool IniFile::writeValue(const QString& path, const QString& section, const QString& key,
                         const QString& value)
{
    IniFile ini(path);
    ini.writeString(section, key, value);
    return ini.save();
}

} // namespace volda::ini
