/*
 * Keeps a hit's parameters as an ordered list of names and values and turns that list into an
 * encoded request URL.
 */
#include "telemetry/HitWireFormat.h"

#include <QUrl>

namespace volda::telemetry {

void DefineParametro(ListaParametros& lista, const QString& nome, const QString& valor)
{
    for (qsizetype i = 0; i < lista.size(); ++i) {
        // Names match without regard to case, so setting "UID" changes an existing "uid". Removing
        // inside the loop is sound because the function returns at once.
        if (lista[i].first.compare(nome, Qt::CaseInsensitive) == 0) {
            if (valor.isEmpty())
                lista.removeAt(i);
            else
                lista[i].second = valor;
            return;
        }
    }
    if (!valor.isEmpty())
        lista.append({nome, valor});
}

QString ValorParametro(const ListaParametros& lista, const QString& nome)
{
    for (const auto& [n, v] : lista) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

QByteArray MontaUrlHit(const QString& urlColeta, const ListaParametros& parametros)
{
    QByteArray url = QUrl(urlColeta).toEncoded();
    if (parametros.isEmpty())
        return url;
    url += '?';
    bool primeiro = true;
    for (const auto& [nome, valor] : parametros) {
        if (!primeiro)
            url += '&';
        primeiro = false;
        // Encoding each part before joining keeps the separators apart from the data: a value
        // "A&B" goes out as "A%26B".
        url += QUrl::toPercentEncoding(nome);
        url += '=';
        url += QUrl::toPercentEncoding(valor);
    }
    return url;
}

} // namespace volda::telemetry
