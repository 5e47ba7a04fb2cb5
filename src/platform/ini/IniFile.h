#pragma once

#include <QString>
#include <QStringList>

namespace volda::ini {

// An INI file with the semantics of the Windows private-profile functions:
// section and key names match without regard to case, values are read raw
// (the blanks around them dropped, and one pair of quotes around them, so
// that a value with blanks of its own at an end is written in quotes; no
// escapes or lists), and a
// write touches only the line of its key, keeping every other line (other
// sections and keys, comments, blank lines) and their order. The file is
// cp1252 text; lines are written with CR LF. A missing or unreadable file
// reads as empty.
class IniFile {
public:
    // Loads the file at once; later changes on disk are not seen.
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // The value of the first matching key of the first matching section,
    // or `defaultValue` when there is none.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // Names as written in the file, in file order.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Replaces the value of an existing key in place; a new key goes after
    // the last entry of its section, a new section at the end of the file.
    // Changes stay in memory until save().
    void writeString(const QString& section, const QString& key, const QString& value);

    // Writes the whole file (atomically: the old file stays intact when
    // writing fails). The folder must exist. Returns false on failure.
    bool save() const;

    // One-shot forms, like the Windows profile calls: read a value, or write
    // one and save at once.
    static QString readValue(const QString& path, const QString& section, const QString& key,
                             const QString& defaultValue = QString());
    static bool writeValue(const QString& path, const QString& section, const QString& key,
                           const QString& value);

private:
    // Line range of a section's body: [first, end), or first == -1.
    struct Range { int header = -1; int first = -1; int end = -1; };
    Range findSection(const QString& section) const;
    int findKey(const Range& r, const QString& key) const;

    QString m_path;
    QStringList m_lines;
};

} // namespace volda::ini
