#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Firebird character sets this layer speaks on a connection.
namespace volda::db::charset {

constexpr unsigned kNone = 0;
constexpr unsigned kOctets = 1;
constexpr unsigned kUnicodeFss = 3;
constexpr unsigned kUtf8 = 4;
constexpr unsigned kIso8859_1 = 21;
constexpr unsigned kWin1252 = 53;

// Id of a supported connection charset name (case-insensitive).
std::optional<unsigned> idOf(const QString& name);
// Bytes a character takes at most in the charset.
int bytesPerChar(unsigned id);
QByteArray encode(unsigned id, QStringView text);
QString decode(unsigned id, QByteArrayView bytes);

} // namespace volda::db::charset
