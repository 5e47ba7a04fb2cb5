/*
 * Builds the WHERE fragments that pick the procurements and contracts of a run, and binds the
 * parameters those fragments name. The fragments carry placeholders for dates, first year and
 * left-out keys, so a caller appends them to its SQL, prepares the statement and then calls
 * bindRun() with the same Preparation. Placeholder names are the contract between the two halves:
 * keyList() numbers them and bindKeys() repeats that numbering.
 */
#include "licitacon/frame/CommonSelection.h"

#include <algorithm>

#include <QStringList>

#include "platform/db/Statement.h"

namespace volda::licitacon {

namespace {

// These prefixes are shared by the SQL text and the binding; key 3 of the procurements is
// ":VOLDA_LOP3" in both.
const QString kLeftOutProcurement = QStringLiteral("VOLDA_LOP");
const QString kLeftOutContract = QStringLiteral("VOLDA_LOC");

// Procurement keys are bound as 64-bit numbers and contract keys as text, though both are held as
// text in the record.
void bindKeys(db::Statement& st, const QStringList& names, const QString& prefix,
              const std::vector<LeftOut::Record>& records, bool asNumber)
{
    // Testing index 0 is enough, because keyList() numbers from 0 and writes a marker for each key
    // it is given.
    if (records.empty() || !names.contains(prefix + u'0', Qt::CaseInsensitive))
        return;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString name = prefix + QString::number(i);
        if (asNumber)
            st.bind(name, db::Value(records[i].key.toLongLong()));
        else
            st.bind(name, db::Value(records[i].key));
    }
}

} // namespace

QString keyList(const QString& column, const QString& prefix, qsizetype count, bool in)
{
    // An empty "in ()" is not valid SQL, so no key means no condition.
    if (count <= 0)
        return {};
    QStringList lists;
    // With 2500 keys there are three lists: 0 to 999, 1000 to 1999 and 2000 to 2499. The index
    // runs on across lists, so no marker repeats.
    for (qsizetype first = 0; first < count; first += kKeysPerList) {
        QStringList marks;
        for (qsizetype i = first; i < std::min(count, first + kKeysPerList); ++i)
            marks << u':' + prefix + QString::number(i);
        lists << column + (in ? QStringLiteral(" in (") : QStringLiteral(" not in (")) + marks.join(QStringLiteral(", "))
                     + u')';
    }
    // A key is left out when it is in none of the lists, hence "and"; it is chosen when in one of
    // them, hence "or". The outer parentheses keep that "or" from loosening the caller's other
    // conditions.
    return QStringLiteral(" and (") + lists.join(in ? QStringLiteral(" or ") : QStringLiteral(" and ")) + u')';
}

QString procurementsLeftOut(const Preparation& prep, const QString& z)
{
    return keyList(z + QStringLiteral(".NUMLIC"), kLeftOutProcurement, qsizetype(prep.leftOut.procurements.size()),
                   false);
}

QString procurementDocumentedNotSent(const QString& z)
{
    // The null test is needed because a null ENVIOU_TCE compared with 'S' is unknown, which would
    // drop records without a sent mark.
    return QStringLiteral(" and exists (select x.NUMLIC from VOLDA_EVENTO x where x.TIPO = 'L'"
                          " and x.NUMLIC = %1.NLICITACAO and (x.TIPO_DOCUMENTO is not null"
                          " and x.TIPO_DOCUMENTO <> ''))"
                          " and (%1.ENVIOU_TCE is null or %1.ENVIOU_TCE <> 'S')")
        .arg(z);
}

QString procurementPredicates(const Preparation& prep, const QString& a, const QString& z)
{
    return QStringLiteral(" and %1.DATAE <= :FIM and extract(year from %1.DATAE) >= :LICANO").arg(a)
           + procurementDocumentedNotSent(z) + prep.filter.andSql(a) + procurementsLeftOut(prep, z);
}

QString contractDocumentedNotSent(const QString& a)
{
    return QStringLiteral(" and exists (select x.CONTRATO from VOLDA_EVENTO x where x.TIPO = 'C'"
                          " and x.CONTRATO = %1.CODIGO and (x.TIPO_DOCUMENTO is not null"
                          " and x.TIPO_DOCUMENTO <> ''))"
                          " and (%1.ENVIOU_TCE is null or %1.ENVIOU_TCE <> 'S')")
        .arg(a);
}

QString contractPredicates(const Preparation& prep, const QString& a, const QString& entityAlias)
{
    return QStringLiteral(" and %1.DTASSI <= :FIM").arg(a) + contractDocumentedNotSent(a)
           + prep.filter.andSql(entityAlias)
           + keyList(a + QStringLiteral(".CODIGO"), kLeftOutContract, qsizetype(prep.leftOut.contracts.size()), false);
}

QString procurementConcludingEvent()
{
    return QStringLiteral(
        "x.TIPO = 'L' and x.TIPO_EVENTO in ('ANO','ENC','EFI','EFH','EFC','REO') and x.DT_EVENTO <= :FIM");
}

QString contractNumber(const Preparation& prep, const QString& contratos)
{
    QString expr = prep.settings.campoNrContrato;
    // With alias "ct", "a.NUMERO" becomes "ct.NUMERO"; the replacement is plain, case-sensitive
    // text.
    expr.replace(QStringLiteral("a."), contratos + u'.');
    return expr;
}

void bindRun(db::Statement& st, const Preparation& prep)
{
    const QStringList names = st.parameterNames();
    if (names.contains(QStringLiteral("FIM"), Qt::CaseInsensitive))
        st.bind(QStringLiteral("FIM"), prep.fim);
    if (names.contains(QStringLiteral("LICANO"), Qt::CaseInsensitive))
        st.bind(QStringLiteral("LICANO"), prep.settings.licAno);
    prep.filter.bind(st);
    bindKeys(st, names, kLeftOutProcurement, prep.leftOut.procurements, true);
    bindKeys(st, names, kLeftOutContract, prep.leftOut.contracts, false);
}

} // namespace volda::licitacon
