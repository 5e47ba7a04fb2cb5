#include "siapc/writers/RUBRICA.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;
using F = RegisterField;

const PadLayout kLayout("RUBRICA", 132, {
    {"ANO", 4, E::Numeric},
    {"RUBRICA", 15, E::Numeric},
    {"NOME", 110, E::Text},
    {"TIPO_NIVEL", 1, E::Text},
    {"NUMERO_NIVEL", 2, E::Numeric},
});

} // namespace

const PadLayout& RUBRICA_layout()
{
    return kLayout;
}

const PadLayout& RUBRICA::layout() const
{
    return kLayout;
}

QString RUBRICA::courtHeading(const RunSettings& settings, const QString& catec)
{
    const bool zeroInFront = settings.municipiosRubricaZero.contains(settings.municipio);
    return shell::NUMERICOTCE(zeroInFront ? u'0' + catec : catec + u'0', 15);
}

OwnRegister RUBRICA::ownRegister() const
{
    return {"VOLDA_RUBRICA", "RUBRTIPO", "RUBRCODENTGRP",
            {F::column("RUBRANO"), F::column("RUBRCOD"), F::column("RUBRNOME"),
             F::column("RUBRTPNIVEL"), F::column("RUBRNUMNIVEL")}};
}

QString RUBRICA::suiteQuery(RunContext&, db::Transaction&)
{
    // Identical rows of the two branches are listed once (UNION). The
    // sub-breakdown fills the heading's last six digits, zeros to its right
    // ("03" is the first level below the breakdown), so every heading has 14
    // digits and the order of the codes is the order of the headings.
    return QStringLiteral(
        "SELECT DISTINCT   A.CATEGORIA||A.GRUPO||A.MODALIDADE||A.ELEMENTO||A.DESDOBRO||'000000' AS CATEC,"
        "   A.NOME, A.TIPO_CAT, CAST(:ANO AS VARCHAR(4)) AS ANO "
        "FROM TABCATEC A "
        "WHERE A.VALIDO = 'S' "
        "UNION "
        "SELECT DISTINCT "
        "  A.CATEGORIA||A.GRUPO||A.MODALIDADE||A.ELEMENTO||COALESCE(B.DESDOBRO, A.DESDOBRO)"
        "||RPAD(COALESCE(REPLACE(B.SUBDESDOBRO,'.',''), ''), 6, '0') AS CATEC, "
        "  A.NOME, A.TIPO_CAT, coalesce(COALESCE(case when B.ANO_RESTO = '' then null else B.ANO_RESTO end,"
        " B.ANO_DATAE), CAST(:ANO AS VARCHAR(4))) AS ANO "
        "FROM TABCATEC A "
        // The commitments' distinct values of the columns used, first: that
        // sort carries a few short codes per commitment, not the heading's name.
        "INNER JOIN (SELECT DISTINCT CATEC, DESDOBRO, SUBDESDOBRO, ANO_RESTO,"
        " SUBSTRING(DATAE FROM 1 FOR 4) AS ANO_DATAE FROM DESPES) B ON B.CATEC = A.CATEC "
        "WHERE A.VALIDO = 'S' "
        "ORDER BY 1, 4 ");
}

void RUBRICA::bindSuite(db::Statement& st, const RunContext& ctx) const
{
    st.bind("ANO", ctx.prep.ANO);
}

std::vector<PadValue> RUBRICA::suiteRecord(const db::Statement& row, const RunContext& ctx) const
{
    const QString catec = row.text("CATEC");
    return {row.value("ANO"), courtHeading(ctx.settings, catec), row.value("NOME"),
            row.value("TIPO_CAT"), NIVEL_RUBRICA(catec)};
}

namespace {

// The digits of a heading, as the files write them.
QString digitsOf(const QString& code)
{
    QString digits;
    digits.reserve(code.size());
    for (const QChar c : code)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

ListedHeadings::ListedHeadings(RunContext& ctx, db::Transaction& tr)
{
    // The headings of RUBRICA's query without their names and years: the
    // commitments' distinct classifications alone are sorted.
    db::Statement chart(tr, QStringLiteral(
        "SELECT A.CATEGORIA||A.GRUPO||A.MODALIDADE||A.ELEMENTO||A.DESDOBRO||'000000' FROM TABCATEC A"
        " WHERE A.VALIDO = 'S' "
        "UNION "
        "SELECT A.CATEGORIA||A.GRUPO||A.MODALIDADE||A.ELEMENTO||COALESCE(B.DESDOBRO, A.DESDOBRO)"
        "||RPAD(COALESCE(REPLACE(B.SUBDESDOBRO,'.',''), ''), 6, '0') FROM TABCATEC A"
        " INNER JOIN (SELECT DISTINCT CATEC, DESDOBRO, SUBDESDOBRO FROM DESPES) B ON B.CATEC = A.CATEC"
        " WHERE A.VALIDO = 'S'"));
    chart.open();
    while (chart.next())
        m_chart.insert(digitsOf(chart.text(0)));

    db::Statement own(tr, QStringLiteral("SELECT RUBRCOD FROM VOLDA_RUBRICA WHERE RUBRTIPO = :TIPO"
                                         " AND RUBRCODENTGRP = :ENTGRP"));
    own.bind("TIPO", ctx.prep.TipoEntidade);
    own.bind("ENTGRP", ctx.prep.CodGrpEnt);
    own.open();
    while (own.next())
        m_own.insert(shell::NUMERICOTCE(own.text(0), 15));
}

bool ListedHeadings::contains(const QString& heading, const QString& written) const
{
    const QString digits = digitsOf(heading);
    return m_chart.contains(digits) || m_own.contains(shell::NUMERICOTCE(written, 15))
           || m_own.contains(shell::NUMERICOTCE(digits + u'0', 15))
           || m_own.contains(shell::NUMERICOTCE(u'0' + digits, 15));
}

} // namespace volda::siapc
