#include "licitacon/run/PublishedSet.h"

#include <optional>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "licitacon/frame/WriterRegistry.h"
#include "licitacon/run/Layout.h"
#include "licitacon/writers/CONTRATO.h"
#include "licitacon/writers/LICITACAO.h"
#include "licitacon/writers/RecordLayouts.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/FindFile.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Cp1252.h"

namespace volda::licitacon {

namespace {

using PathOf = std::function<QString(const QString& fileName)>;

struct Lines {
    QStringList header;
    std::vector<QStringList> records;
};

QStringList fieldsOf(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return text::fromCp1252(line).split(u'|');
}

// The file's bytes; nullopt when nothing has that name. Throws
// UnreadableSetFile for a name that holds no regular file the run can read:
// a folder, a FIFO or a link to one is no set, and taking it for none would
// let the run drop the set's records from the folder.
std::optional<QByteArray> readSetFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    fs::RegularFileRead read = fs::readRegularFile(path);
    switch (read.outcome) {
    case fs::RegularFileRead::Outcome::Read: return std::move(read.bytes);
    case fs::RegularFileRead::Outcome::Missing: return std::nullopt;
    case fs::RegularFileRead::Outcome::DanglingLink:
    case fs::RegularFileRead::Outcome::NotAFile: throw UnreadableSetFile(path, read.what, true);
    case fs::RegularFileRead::Outcome::Failed: break;
    }
    throw UnreadableSetFile(path, read.what);
}

Lines readLines(const QString& path)
{
    Lines lines;
    const std::optional<QByteArray> bytes = readSetFile(path);
    if (!bytes)
        return lines;
    bool first = true;
    for (const QByteArray& raw : bytes->split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        if (first)
            lines.header = fieldsOf(raw);
        else
            lines.records.push_back(fieldsOf(raw));
        first = false;
    }
    return lines;
}

// The record's values of the named fields, one text; empty when the line
// is too short to hold them (not a record of this layout).
QString keyOf(const QStringList& record, const RecordLayout& layout, std::initializer_list<const char*> names)
{
    QStringList parts;
    for (const char* name : names) {
        const int at = layout.indexOf(name);
        if (at < 0 || at >= record.size())
            return {};
        parts << record.at(at).trimmed();
    }
    return parts.join(u'|');
}

// A document's name as a file of the folder: a name that would reach
// another folder is none of the set's.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

// The documents every file of the set names, each once (names compared
// without case, as the run gives them).
QStringList documentsNamed(const PathOf& pathOf, const PathOf& spelled)
{
    QStringList documents;
    for (const RecordLayout* layout : recordLayouts()) {
        const int at = layout->indexOf("NOME_ARQUIVO_DOCUMENTO");
        if (at < 0)
            continue;
        const QString file = QLatin1String(layout->file()) + QStringLiteral(".txt");
        for (const QStringList& record : readLines(pathOf(file)).records) {
            const QString name = at < record.size() ? record.at(at).trimmed() : QString();
            if (isPlainName(name) && !documents.contains(name, Qt::CaseInsensitive))
                documents << name;
        }
    }
    for (QString& name : documents)
        name = spelled(name);
    return documents;
}

PublishedSet readSet(const PathOf& pathOf, const PathOf& spelled)
{
    PublishedSet set;
    const Lines lic = readLines(pathOf(QStringLiteral("LICITACAO.txt")));
    set.present = !lic.header.isEmpty();
    for (const QStringList& record : lic.records)
        if (const QString key = keyOf(record, LICITACAO::recordLayout(),
                                      {"NR_LICITACAO", "ANO_LICITACAO", "CD_TIPO_MODALIDADE"});
            !key.isEmpty())
            set.procurements.insert(key);
    for (const QStringList& record : readLines(pathOf(QStringLiteral("CONTRATO.txt"))).records)
        if (const QString key = keyOf(record, CONTRATO::recordLayout(),
                                      {"NR_LICITACAO", "ANO_LICITACAO", "CD_TIPO_MODALIDADE", "NR_CONTRATO",
                                       "ANO_CONTRATO", "TP_INSTRUMENTO"});
            !key.isEmpty())
            set.contracts.insert(key);
    set.documents = documentsNamed(pathOf, spelled);
    return set;
}

// The keys of `mine` that `theirs` lacks, sorted.
QStringList missingFrom(const QSet<QString>& mine, const QSet<QString>& theirs)
{
    QStringList missing;
    for (const QString& key : mine)
        if (!theirs.contains(key))
            missing << key;
    missing.sort();
    return missing;
}

} // namespace

UnreadableSetFile::UnreadableSetFile(const QString& path, const QString& reason, bool notAFile)
    : exportrun::RunError((notAFile ? notAFileText() : text()).arg(QDir::toNativeSeparators(path), reason)),
      m_path(path),
      m_reason(reason),
      m_notAFile(notAFile)
{
}

QString UnreadableSetFile::text()
{
    return QStringLiteral("O arquivo %1 da geração anterior não pôde ser lido (%2): sem ele não se sabe o que a "
                          "nova geração tiraria da pasta. Libere a leitura do arquivo ou gere os arquivos em "
                          "outra pasta.");
}

QString UnreadableSetFile::notAFileText()
{
    return QStringLiteral("%1 não é um arquivo, e sim %2: sem o arquivo da geração anterior não se sabe o que a "
                          "nova geração tiraria da pasta. Remova ou renomeie o que está com esse nome, ou gere os "
                          "arquivos em outra pasta.");
}

QStringList PublishedSet::procurementsMissingFrom(const PublishedSet& other) const
{
    return missingFrom(procurements, other.procurements);
}

QStringList PublishedSet::contractsMissingFrom(const PublishedSet& other) const
{
    return missingFrom(contracts, other.contracts);
}

PublishedSet readPublishedSet(const PathOf& pathOf)
{
    return readSet(pathOf, [](const QString& name) { return name; });
}

PublishedSet readPublishedSet(const QString& folder)
{
    PublishedSet set = readSet([&folder](const QString& name) { return fs::findFileIgnoringCase(folder, name); },
                               [&folder](const QString& name) {
                                   const QString found = fs::findFileIgnoringCase(folder, name);
                                   return found.isEmpty() ? name : QFileInfo(found).fileName();
                               });
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        for (const WriterEntry& own : writerTable())
            if (entry != own.fileName && entry.compare(own.fileName, Qt::CaseInsensitive) == 0)
                set.otherCase << entry;
    return set;
}

} // namespace volda::licitacon
