/*
 * Builds LIKE conditions from a list of terms: both builders share one clean-up of the terms and
 * differ in the joining word, the pattern and the treatment of the column.
 */
#include "shell/funcoes/FuncoesSql.h"

#include <QStringList>

#include "shell/funcoes/FuncoesTexto.h"

using namespace Qt::StringLiterals;

namespace volda::shell {

namespace {

QStringList termosDe(const QString& termos)
{
    // Splitting an empty text still gives one empty term, so the condition is never empty.
    QStringList lista = termos.split(u';');
    for (QString& t : lista) {
        t = upperAscii(trimText(t));
        t.replace(u'\'', QStringLiteral("''"));
    }
    return lista;
}

} // namespace

QString MontaLikeOr(const QString& coluna, const QString& termos)
{
    QString out;
    const QStringList lista = termosDe(termos);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(" OR ");
        // The column is compared as stored, while the terms are upper-cased.
        out += u" ("_s + coluna + u" like '"_s + lista[i] + u"%')"_s;
    }
    return trimText(out);
}

QString MontaLikeUpperAnd(const QString& coluna, const QString& termos)
{
    QString out;
    const QStringList lista = termosDe(termos);
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(" AND ");
        // "rua;sul" gives 'RUA%' and then '%SUL%'.
        const QString padrao = i == 0 ? lista[i] + u'%' : u'%' + lista[i] + u'%';
        out += u" (Upper("_s + coluna + u") like '"_s + padrao + u"')"_s;
    }
    return out;
}

} // namespace volda::shell
