/*
 * Converts column values to day-first text and such text back to dates, using fixed patterns in
 * both directions.
 */
#include "shell/basedados/TextoValor.h"

#include <stdexcept>

#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

QString TextoValor(const db::Value& v)
{
    switch (v.kind()) {
    case db::Value::Kind::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case db::Value::Kind::Timestamp:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

QDate DataDeTexto(const QString& texto)
{
    const QString t = trimText(texto);
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    // The first pattern wants two digits for day and month, so "5/3/2024" fails there and is read
    // here as 5 March 2024.
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw std::invalid_argument(QStringLiteral("\"%1\" não é uma data válida (dd/mm/aaaa).").arg(t).toStdString());
    return d;
}

} // namespace volda::shell
