#include <QDir>

#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"

// The rows the education, FUNDEB, health and councillors'-pay statements
// read, laid over the books the other writers made: the national origin,
// digits and level codes of every revenue heading, the FUNDEB deductions
// coded as the suite codes them (95...), the sources under which the suite
// keeps MDE (0020), FUNDEB (0031) and health (0500 with complement 1002),
// for receipts and allocations alike,
// the councillors' pay natures of the legislative entity, the health
// consortium's execution and the councillors'-pay settings.
namespace volda::demo {

namespace {

void executa(DemoContext& ctx, const char* sql)
{
    db::Statement st(ctx.transaction(), QString::fromUtf8(sql));
    st.execute();
}

const char* const kAjustes[] = {
    // The chart's headings are national: each is its own origin.
    "UPDATE RECTAB SET CODRE_ORIGEM = CODRE, CODRENUMERO = REPLACE(CODRE, '.', ''),"
    " N1 = LEFT(CODRE, 1) || '000.00.0.0.00.00.00.00', N2 = LEFT(CODRE, 2) || '00.00.0.0.00.00.00.00',"
    " N3 = LEFT(CODRE, 3) || '0.00.0.0.00.00.00.00' WHERE CODRE_ORIGEM IS NULL",
    // The deductions of the FPM, ITR, ICMS and IPVA ('9' + their code) form
    // the FUNDEB: coded 95... as the suite codes them, source 0031.
    "UPDATE RECDIS SET CODRE = '95' || SUBSTRING(CODRE FROM 3), FONCODIGO = '0031' WHERE CODRE LIKE '917_1.5%'",
    "UPDATE RECORC_DEDUCOES SET CODRE_REF = '95' || SUBSTRING(CODRE_REF FROM 3),"
    " COD_TCE = '95' || SUBSTRING(COD_TCE FROM 3) WHERE CODRE_REF LIKE '917_1.5%'",
    "UPDATE PREREC SET CODRE = '95' || SUBSTRING(CODRE FROM 3) WHERE CODRE LIKE '917_1.5%'",
    "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO)"
    " SELECT DISTINCT D.CODRE_REF, 'DEDUÇÃO PARA O FUNDEB - ' || R.NOMRE, 11, 'A', 'S'"
    " FROM RECORC_DEDUCOES D JOIN RECTAB R ON R.CODRE = D.CODRE"
    " WHERE D.CODRE_REF LIKE '95%' AND NOT EXISTS (SELECT 1 FROM RECTAB X WHERE X.CODRE = D.CODRE_REF)",
    "UPDATE RECDIS SET FONCODIGO = '0031' WHERE CODRE LIKE '1751.50%'",
    // The shares of the taxes tied to education, the FUNDEB and health.
    "UPDATE RECDIS SET FONCODIGO = '0500' WHERE FONCODIGO = '1500' AND FONRO = '1002'",
    "UPDATE RECDIS SET FONCODIGO = '0020' WHERE FONCODIGO = '1500' AND FONRO = '1001'",
    "UPDATE RECDIS SET FONCODIGO = '0031' WHERE FONCODIGO = '1540'",
    // Allocations under the sources of the constitutional indices.
    "UPDATE DESDIS SET FONCODIGO = '0500' WHERE FONCODIGO = '1500' AND FONRO = '1002'",
    "UPDATE DESDIS SET FONCODIGO = '0020' WHERE FONCODIGO = '1500' AND FONRO = '1001'",
    "UPDATE DESDIS SET FONCODIGO = '0031' WHERE FONCODIGO = '1540'",
    // The teachers' employer charges of early childhood education are paid
    // from last year's FUNDEB surplus (complement 0001), within its limit.
    "UPDATE DESDIS SET FONRO = '0001' WHERE FONCODIGO = '0031' AND PROJATIV = '2011' AND ELEMENTO = '13'",
    // The executive marks the allocations of its processed unpaid
    // commitments of earlier exercises (RGF annex VII's previous-exercise
    // column); the chamber's stay unmarked, as the councillors' report
    // reads them.
    "UPDATE DESDIS SET RPROC = CASE WHEN EXTRA = 'S' AND BALCO STARTING WITH '3211' AND EMPRESA <> 2"
    " THEN 'S' ELSE 'N' END",
    // The legislative's payroll is the councillors' pay and its charges.
    "UPDATE DESPES SET CATEC = '3.1.90.11.74', SUBDESDOBRO = '01' WHERE CATEC = '3.1.90.11.01'"
    " AND FICHA IN (SELECT FICHA FROM DESDIS WHERE EMPRESA = 2)",
    "UPDATE DESPES SET SUBDESDOBRO = '03' WHERE CATEC = '3.1.90.13.02'"
    " AND FICHA IN (SELECT FICHA FROM DESDIS WHERE EMPRESA = 2)",
    // The chart has the heading of the councillors' pay, so that RUBRICA
    // lists what EMPENHO names.
    "INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT, VALIDO) VALUES"
    " ('3.1.90.11.74', '3', '1', '90', '11', '74', 'SUBSÍDIOS DE VEREADORES', 'A', 'S')",
    "INSERT INTO TABCATEC_SUB (CATECSUB, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES"
    " ('3.1.90.11.74.01', '3', '1', '90', '11', '74', 'SUBSÍDIOS DE VEREADORES')",
    "INSERT INTO TABCATEC_SUB (CATECSUB, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES"
    " ('3.1.90.13.02.03', '3', '1', '90', '13', '02', 'CONTRIBUIÇÃO PATRONAL SOBRE SUBSÍDIOS DE VEREADORES')",
};

// [ANEXO_5] of the shared settings file: the state deputy's pay and the
// councillors' fixed pay, raised in November.
void gravaParametrosVereadores(DemoContext& ctx)
{
    const QString pasta = QDir(ctx.outDir()).absoluteFilePath(QStringLiteral("ARQ%1").arg(ctx.year()));
    QDir().mkpath(pasta);
    ini::IniFile f(pasta + QStringLiteral("/VOLDAPARAM.ini"));
    QString a, c;
    for (int mes = 1; mes <= 13; ++mes) {
        a += QStringLiteral("34774,64;");
        c += mes >= 11 && mes <= 12 ? QStringLiteral("10600,00;") : QStringLiteral("9800,00;");
    }
    f.writeString(QStringLiteral("ANEXO_5"), QStringLiteral("HABITANTES"), QString());
    f.writeString(QStringLiteral("ANEXO_5"), QStringLiteral("QUADRO1_A"), a);
    f.writeString(QStringLiteral("ANEXO_5"), QStringLiteral("QUADRO1_C"), c);
    f.save();
}

} // namespace

void writeEnsinoSaude(DemoContext& ctx)
{
    for (const char* sql : kAjustes)
        executa(ctx, sql);
    ctx.commit();

    // The health consortium executes a share of the health budget every
    // month; only this exercise (a control account carries no balance the
    // statements would read as the year's execution).
    if (ctx.previous) {
        DemoRandom rnd = ctx.random("consorcio");
        for (int mes = 1; mes <= 12; ++mes) {
            const std::int64_t valor = ctx.scaled(kConsorcioMensal) * rnd.between(90, 110) / 100;
            JournalPosting p;
            p.entity = 1;
            p.date = ctx.workday(rnd, mes, 20);
            p.resource = 3;
            p.ndoc = QStringLiteral("CONS%1").arg(mes, 2, 10, QLatin1Char('0'));
            p.history = QStringLiteral("EXECUÇÃO DO CONSÓRCIO INTERMUNICIPAL DE SAÚDE - %1/%2").arg(mes).arg(ctx.year());
            p.lines = {{"7532403010000", valor, 0}, {"8532403010000", 0, valor}};
            ctx.model.postings.push_back(p);
        }
        gravaParametrosVereadores(ctx);
    }
}

} // namespace volda::demo
