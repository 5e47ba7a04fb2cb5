#include "licitacon/run/PublishedSet.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QDate>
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
#include "platform/fs/NativeName.h"
#include "platform/text/Cp1252.h"

namespace volda::licitacon {

namespace {

using PathOf = std::function<QString(const QString& fileName)>;
// Every file a name of the set stands for, in the order they are read.
using PathsOf = std::function<QStringList(const QString& fileName)>;

struct Record {
    int line;   // from 1, the header's included
    QStringList fields;
};

struct Lines {
    QStringList header;
    std::vector<Record> records;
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
    case fs::RegularFileRead::Outcome::NotAFile:
        throw UnreadableSetFile(path, read.what, UnreadableSetFile::Problem::NotAFile);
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
    int number = 0;
    for (const QByteArray& raw : bytes->split('\n')) {
        ++number;
        if (raw.trimmed().isEmpty())
            continue;
        if (lines.header.isEmpty())
            lines.header = fieldsOf(raw);
        else
            lines.records.push_back({number, fieldsOf(raw)});
    }
    return lines;
}

// The fields that name a record's procurement, and those that name its
// contract; every layout that has them has them first.
const std::initializer_list<const char*> kProcurementKey = {"NR_LICITACAO", "ANO_LICITACAO", "CD_TIPO_MODALIDADE"};
const std::initializer_list<const char*> kContractKey = {"NR_LICITACAO", "ANO_LICITACAO", "CD_TIPO_MODALIDADE",
                                                         "NR_CONTRATO",  "ANO_CONTRATO",  "TP_INSTRUMENTO"};

bool hasFields(const RecordLayout& layout, std::initializer_list<const char*> names)
{
    return std::all_of(names.begin(), names.end(), [&](const char* name) { return layout.indexOf(name) >= 0; });
}

// The record's values of the named fields, one text; empty when they are
// all empty (the record names none); nullopt when the line is too short to
// hold them (not a record of this layout).
std::optional<QString> keyOf(const QStringList& record, const RecordLayout& layout,
                             std::initializer_list<const char*> names)
{
    QStringList parts;
    bool blank = true;
    for (const char* name : names) {
        const int at = layout.indexOf(name);
        if (at < 0 || at >= record.size())
            return std::nullopt;
        parts << record.at(at).trimmed();
        blank = blank && parts.back().isEmpty();
    }
    return blank ? QString() : parts.join(u'|');
}

// A document's name as a file of the folder: a name that would reach
// another folder is none of the set's.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

// Each file of the set that names procurements, contracts or documents is
// read once. A record of a contract's file (CONTRATO, EVENTO_CON...) names
// its contract, whose key holds its procurement's fields; one of a
// procurement's file (LICITACAO, EVENTO_LIC...) names its procurement. A
// line too short to name them is no record of the file: the set is not one
// the run can read.
void readSet(PublishedSet& set, const PathsOf& pathsOf, const PathOf& spelled)
{
    QStringList documents;
    for (const RecordLayout* layout : recordLayouts()) {
        const bool ofContract = hasFields(*layout, kContractKey);
        const bool ofProcurement = !ofContract && hasFields(*layout, kProcurementKey);
        NamedRecords* named = ofContract ? &set.contracts : ofProcurement ? &set.procurements : nullptr;
        const int documentAt = layout->indexOf("NOME_ARQUIVO_DOCUMENTO");
        if (!named && documentAt < 0)
            continue;
        const bool own = layout == &LICITACAO::recordLayout() || layout == &CONTRATO::recordLayout();
        for (const QString& path : pathsOf(QLatin1String(layout->file()) + QStringLiteral(".txt"))) {
            for (const Record& record : readLines(path).records) {
                if (named) {
                    const std::optional<QString> key =
                        keyOf(record.fields, *layout, ofContract ? kContractKey : kProcurementKey);
                    if (!key)
                        throw UnreadableSetFile(path,
                                                QStringLiteral("a linha %1 não traz os campos que identificam %2")
                                                    .arg(record.line)
                                                    .arg(ofContract ? QStringLiteral("o contrato")
                                                                    : QStringLiteral("a licitação")),
                                                UnreadableSetFile::Problem::NotTheFormat);
                    if (!key->isEmpty()) {
                        // The first own file that names it, when one does.
                        const bool firstOwn = own && !named->own.contains(*key);
                        if (own)
                            named->own.insert(*key);
                        if (firstOwn || !named->named.contains(*key))
                            named->named.insert(*key, QFileInfo(path).fileName());
                    }
                }
                const QString name = documentAt >= 0 && documentAt < record.fields.size()
                                         ? record.fields.at(documentAt).trimmed()
                                         : QString();
                if (isPlainName(name) && !documents.contains(name, Qt::CaseInsensitive))
                    documents << name;
            }
        }
    }
    for (QString& name : documents)
        name = spelled(name);
    set.documents = documents;
}

const RecordLayout* layoutOf(const QString& fileName)
{
    for (const RecordLayout* layout : recordLayouts())
        if (fileName == QLatin1String(layout->file()) + QStringLiteral(".txt"))
            return layout;
    return nullptr;
}

// A set's header line: CNPJ|start|end|generated|entity|line count.
bool isHeader(const QStringList& fields)
{
    const QString count = fields.size() < 6 ? QString() : fields.back().trimmed();
    if (count.isEmpty() || !std::all_of(count.begin(), count.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    for (int i = 1; i <= 3; ++i)
        if (!QDate::fromString(fields.at(i).trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
            return false;
    return true;
}

// A record of the file's layout in one of its versions.
bool isRecord(const QStringList& fields, const RecordLayout* layout)
{
    if (!layout)
        return false;
    for (const Layout version : {Layout::V1_3, Layout::V1_4, Layout::V1_4A})
        if (fields.size() == layout->fieldCount(version))
            return true;
    return false;
}

enum class Holds { Nothing, SetLines, OtherText };

// What a file under one of the set's names holds: no line at all, a line
// of a set (its header or a record of the file's layout), or only text of
// another kind (a note of the user's).
Holds whatItHolds(const QByteArray& bytes, const RecordLayout* layout)
{
    Holds holds = Holds::Nothing;
    for (const QByteArray& raw : bytes.split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        const QStringList fields = fieldsOf(raw);
        if (isHeader(fields) || isRecord(fields, layout))
            return Holds::SetLines;
        holds = Holds::OtherText;
    }
    return holds;
}

} // namespace

UnreadableSetFile::UnreadableSetFile(const QString& path, const QString& reason, Problem problem)
    : exportrun::RunError(texts().at(int(problem)).arg(QDir::toNativeSeparators(path), reason)),
      m_path(path),
      m_reason(reason),
      m_problem(problem)
{
}

QStringList UnreadableSetFile::texts()
{
    return {
        QStringLiteral("O arquivo %1 da geração anterior não pôde ser lido (%2): sem ele não se sabe o que a "
                       "nova geração tiraria da pasta. Libere a leitura do arquivo ou gere os arquivos em "
                       "outra pasta."),
        QStringLiteral("%1 não é um arquivo, e sim %2: sem o arquivo da geração anterior não se sabe o que a "
                       "nova geração tiraria da pasta. Remova ou renomeie o que está com esse nome, ou gere os "
                       "arquivos em outra pasta."),
        QStringLiteral("O arquivo %1 da geração anterior não está no formato do LicitaCon (%2): sem ele não se "
                       "sabe o que a nova geração tiraria da pasta. Restaure o arquivo ou gere os arquivos em "
                       "outra pasta."),
    };
}

QStringList NamedRecords::missingFrom(const NamedRecords& other) const
{
    QStringList missing;
    for (auto it = named.keyBegin(); it != named.keyEnd(); ++it)
        if (!other.named.contains(*it) || (own.contains(*it) && !other.own.contains(*it)))
            missing << *it;
    return missing;   // a QMap's keys come sorted
}

PublishedSet readPublishedSet(const PathOf& pathOf)
{
    PublishedSet set;
    readSet(
        set,
        [&pathOf](const QString& name) {
            const QString path = pathOf(name);
            return path.isEmpty() ? QStringList() : QStringList{path};
        },
        [](const QString& name) { return name; });
    return set;
}

PublishedSet readPublishedSet(const QString& folder)
{
    PublishedSet set;
    // Each file of the set under every case its name comes in, the exact
    // one first: "licitacao.txt" beside "LICITACAO.txt" may hold the set
    // that was sent. A file under another case that holds text and no line
    // of a set is the user's; one that holds nothing goes with the set.
    QMap<QString, QStringList> pathsOf;
    const QStringList entries = fs::namesOnDisk(folder);
    for (const WriterEntry& own : writerTable()) {
        QStringList& paths = pathsOf[own.fileName];
        if (entries.contains(own.fileName))
            paths << QDir(folder).filePath(own.fileName);
        for (const QString& entry : entries) {
            if (entry == own.fileName || entry.compare(own.fileName, Qt::CaseInsensitive) != 0)
                continue;
            const QString path = QDir(folder).filePath(entry);
            const std::optional<QByteArray> bytes = readSetFile(path);
            if (!bytes)
                continue;
            switch (whatItHolds(*bytes, layoutOf(own.fileName))) {
            case Holds::SetLines: paths << path; [[fallthrough]];
            case Holds::Nothing: set.otherCase << entry; break;
            case Holds::OtherText: break;   // the user's
            }
        }
    }
    readSet(
        set, [&pathsOf](const QString& name) { return pathsOf.value(name); },
        [&folder](const QString& name) {
            const QString found = fs::findFileIgnoringCase(folder, name);
            return found.isEmpty() ? name : QFileInfo(found).fileName();
        });
    return set;
}

} // namespace volda::licitacon
