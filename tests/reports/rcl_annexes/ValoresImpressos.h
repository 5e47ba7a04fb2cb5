#pragma once

#include <QString>

#include "platform/db/Decimal.h"
#include "platform/report/PageDocument.h"

namespace volda::test {

// An exact amount written as in the tests ("1234.56").
inline Decimal d(const char* texto)
{
    return *Decimal::parse(QString::fromLatin1(texto));
}

// The text printed by the element `nome`, "<ausente>" when none printed.
inline QString impresso(const report::PageDocument& doc, const char* nome)
{
    const report::PageItem* item = doc.findNamed(QString::fromLatin1(nome));
    return item ? item->text : QStringLiteral("<ausente>");
}

} // namespace volda::test
