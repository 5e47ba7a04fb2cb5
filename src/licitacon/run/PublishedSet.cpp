#include "licitacon/run/PublishedSet.h"

#include <QFile>

#include "licitacon/run/Layout.h"
#include "licitacon/writers/CONTRATO.h"
#include "licitacon/writers/DOCUMENTO_CON.h"
#include "licitacon/writers/DOCUMENTO_LIC.h"
#include "licitacon/writers/LICITACAO.h"
#include "platform/text/Cp1252.h"

namespace volda::licitacon {

namespace {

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

Lines readLines(const QString& path)
{
    Lines lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    bool first = true;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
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

void readDocuments(const QString& path, const RecordLayout& layout, QStringList& into)
{
    const int at = layout.indexOf("NOME_ARQUIVO_DOCUMENTO");
    for (const QStringList& record : readLines(path).records)
        if (at >= 0 && at < record.size() && !record.at(at).trimmed().isEmpty()
            && !into.contains(record.at(at).trimmed(), Qt::CaseInsensitive))
            into << record.at(at).trimmed();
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

QStringList PublishedSet::procurementsMissingFrom(const PublishedSet& other) const
{
    return missingFrom(procurements, other.procurements);
}

QStringList PublishedSet::contractsMissingFrom(const PublishedSet& other) const
{
    return missingFrom(contracts, other.contracts);
}

PublishedSet readPublishedSet(const std::function<QString(const QString& fileName)>& pathOf)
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
    readDocuments(pathOf(QStringLiteral("DOCUMENTO_LIC.txt")), DOCUMENTO_LIC::recordLayout(), set.documents);
    readDocuments(pathOf(QStringLiteral("DOCUMENTO_CON.txt")), DOCUMENTO_CON::recordLayout(), set.documents);
    return set;
}

PublishedSet readPublishedSet(const QString& folder)
{
    return readPublishedSet([&folder](const QString& name) { return folder + name; });
}

} // namespace volda::licitacon
