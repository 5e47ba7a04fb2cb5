#pragma once

#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

namespace volda::telemetry {

// The parameters of a hit, in the order they go on the wire.
using ListaParametros = QList<std::pair<QString, QString>>;

// Sets `nome` like a name=value string list does: an existing name keeps
// its place and takes the new value, a new one goes at the end, and an empty
// value removes the name (empty parameters are never sent).
void DefineParametro(ListaParametros& lista, const QString& nome, const QString& valor);

// The value of `nome`, or an empty text.
QString ValorParametro(const ListaParametros& lista, const QString& nome);

// The request target of a hit: the collection URL, then "?" and the
// parameters joined with "&" when there is any. Every name and value is
// percent-encoded on its own (UTF-8; only letters, digits and "-._~" stay
// as they are), so "&", "=", "#", "+" or "%" inside a page title arrive as
// written instead of splitting or cutting the query.
QByteArray MontaUrlHit(const QString& urlColeta, const ListaParametros& parametros);

} // namespace volda::telemetry
