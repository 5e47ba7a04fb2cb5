#include "export/run/ErrorLog.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"
#include "platform/text/FileText.h"

namespace volda::exportrun {

namespace {

QString key(const QString& s)
{
    QString t = s;
    while (t.endsWith(u' '))
        t.chop(1);
    return t.toCaseFolded();
}

} // namespace

ErrorLog::ErrorLog(int idWidth, int erroWidth) : m_idWidth(idWidth), m_erroWidth(erroWidth) {}

bool ErrorLog::add(const QString& seq, const QString& tipo, const QString& id, const QString& erro,
                   const QString& solucao)
{
    // Texts from the database may hold control characters, which an XML
    // file cannot carry (not even as references): cleaned by the rule of the
    // court files, so the file reads back as the screen showed it.
    const auto clean = [](const QString& t) { return text::cleanFileText(t); };
    Row row{clean(seq).left(10), QStringLiteral("E"), clean(tipo).left(60), clean(id), clean(erro).left(m_erroWidth),
            clean(solucao)};
    // A unit separator cannot be in either text once cleaned.
    if (!m_keys.insert(key(row.tipo) + QChar(0x1F) + key(row.id)).second)
        return false;
    m_rows.push_back(std::move(row));
    return true;
}

bool ErrorLog::save(const QString& path, QString* error) const
{
    using db::Column;
    using db::FieldType;
    auto text = [](const char* name, int size) {
        Column c;
        c.name = QString::fromLatin1(name);
        c.type = FieldType::FixedText;
        c.size = size;
        return c;
    };
    Column memo;
    memo.name = QStringLiteral("SOLUCAO");
    memo.type = FieldType::Memo;
    int idWidth = m_idWidth;
    for (const Row& r : m_rows)
        idWidth = std::max(idWidth, int(r.id.size()));
    db::MemTable table({text("SEQ", 10), text("STATUS", 1), text("TIPO", 60), text("ID", idWidth),
                        text("ERRO", m_erroWidth), memo});
    for (const Row& r : m_rows)
        table.append({r.seq, r.status, r.tipo, r.id, r.erro, r.solucao});
    try {
        db::DataPacket::save(table, path);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace volda::exportrun
