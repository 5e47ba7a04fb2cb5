#include "siapc_previous/ArquivoAnt.h"

#include <cstring>
#include <stdexcept>

#include "platform/text/Cp1252.h"
#include "siapc/frame/PadLayout.h"

namespace volda::siapc_previous {

namespace {

[[noreturn]] void notANumber(const QString& text)
{
    throw std::runtime_error(
        QStringLiteral("'%1' não é um valor numérico válido").arg(text).toStdString());
}

} // namespace

ArquivoAnt::ArquivoAnt(const QString& path) : m_file(path) {}

bool ArquivoAnt::open()
{
    return m_file.open(QIODevice::ReadOnly);
}

bool ArquivoAnt::readLine(QString& line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = text::fromCp1252(bytes);
    return true;
}

QString ArquivoAnt::col(const QString& line, int from, int width)
{
    return line.mid(from - 1, width);
}

Decimal ArquivoAnt::amount(const QString& field)
{
    return amount(field.left(11), field.mid(11, 2));
}

Decimal ArquivoAnt::amount(const QString& units, const QString& cents)
{
    const QString text = units + u'.' + cents;
    const auto value = Decimal::parse(text);
    if (!value || cents.size() != 2 || units.trimmed().isEmpty())
        notANumber(units + u',' + cents);
    return value->rescaled(2);
}

int ArquivoAnt::integer(const QString& field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    if (!ok)
        notANumber(field);
    return value;
}

int ArquivoAnt::position(const siapc::PadLayout& layout, const char* field, int occurrence)
{
    int pos = 1;
    for (const siapc::PadField& f : layout.fields()) {
        if (std::strcmp(f.name, field) == 0 && --occurrence == 0)
            return pos;
        pos += f.width;
    }
    throw std::logic_error(std::string("layout ") + layout.name() + " has no field " + field);
}

} // namespace volda::siapc_previous
