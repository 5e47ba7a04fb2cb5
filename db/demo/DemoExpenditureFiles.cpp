// Rows read by the commitment, liquidation, payment and decree files that
// the other writers leave out: procurements, contracts, a shared
// procurement, an agreement with a counterpart resource, and a few decrees
// that fail the court's checks so the demo run shows its error tab.
#include <QDate>

#include "DemoContext.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

namespace {

void exec(DemoContext& ctx, const QString& sql)
{
    db::Statement st(ctx.transaction(), sql);
    st.execute();
}

} // namespace

void writeExpenditureFiles(DemoContext& ctx)
{
    const int year = ctx.year();
    // Procurements: one per kind code, linked to every seventh commitment.
    for (int n = 1; n <= 8; ++n) {
        db::Statement lic(ctx.transaction(),
                          QStringLiteral("INSERT INTO CADLIC (NUMLIC, NUMPRO, ANOMOD, REGISTROPRECO, TIPOOBJETO_TCE)"
                                         " VALUES (:N, :NUMPRO, :ANO, :RP, :TIPO)"));
        lic.bind("N", n).bind("NUMPRO", QStringLiteral("%1/%2").arg(n * 3).arg(year));
        lic.bind("ANO", QString::number(year)).bind("RP", n % 3 == 0 ? "S" : "N");
        lic.bind("TIPO", n % 2 ? db::Value() : db::Value("PRE01"));
        lic.execute();
        db::Statement cad(ctx.transaction(),
                          QStringLiteral("INSERT INTO CADLICITACAO (NLICITACAO, NUMLIC, MASCMOD, ANOMOD, ESPECIETCE)"
                                         " VALUES (:N, :N, :MASC, :ANO, :ESP)"));
        cad.bind("N", n).bind("MASC", QStringLiteral("%1/%2").arg(n).arg(year));
        cad.bind("ANO", QString::number(year)).bind("ESP", QString::number(n * 2));
        cad.execute();
    }
    exec(ctx, QStringLiteral("UPDATE DESPES SET NUMLIC = MOD(PKEMP, 8) + 1 WHERE MOD(PKEMP, 7) = 0"));

    // Contracts of every eleventh commitment.
    exec(ctx, QStringLiteral("INSERT INTO CONTRATOS (CODIGO, CONTRATONUM, ANO, INSTRUMENTO)"
                             " VALUES ('C001', '12/%1', '%1', '1')").arg(year));
    exec(ctx, QStringLiteral("INSERT INTO CONTRATOS (CODIGO, CONTRATONUM, ANO, INSTRUMENTO)"
                             " VALUES ('C002', '31/%1', '%1', '2')").arg(year));
    exec(ctx, QStringLiteral("UPDATE DESPES SET CONTRATO = IIF(MOD(PKEMP, 2) = 0, 'C001', 'C002')"
                             " WHERE MOD(PKEMP, 11) = 0"));

    // A shared procurement and an agreement with a counterpart resource.
    exec(ctx, QStringLiteral("INSERT INTO CADLIC_COMPARTILHADA (PK_CADLIC_COMPARTILHADA, CNPJ)"
                             " VALUES (1, '87.612.744/0001-02')"));
    exec(ctx, QStringLiteral("UPDATE DESPES SET LICIT_COMPARTILHADA = 'S', FK_CADLIC_COMPARTILHADA = 1"
                             " WHERE MOD(PKEMP, 97) = 0"));
    exec(ctx, QStringLiteral("INSERT INTO CADCONV (CONVENIO) VALUES (1)"));
    exec(ctx, QStringLiteral("INSERT INTO CADCONV_DETALHE (CONVENIO, FONINDUSO, CONTRAPARTIDA) VALUES (1, '1500', 'S')"));
    exec(ctx, QStringLiteral("UPDATE DESPES SET CONVENIO = 1 WHERE MOD(PKEMP, 53) = 0"));

    // Decrees that fail the court's checks, on the executive's first ordinary
    // allocation, so that the demo run of the executive shows them.
    const QDate date(year, 2, 10);
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    exec(ctx, QStringLiteral(
        "INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN, TIPOMOV) VALUES"
        " (900001, '9001/%1', NULL, NULL, '%2', NULL)").arg(year).arg(d));          // no law
    exec(ctx, QStringLiteral(
        "INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN, TIPOMOV) VALUES"
        " (900002, '9002/%1', '77/%1', NULL, '%2', NULL)").arg(year).arg(d));       // law without date
    exec(ctx, QStringLiteral(
        "INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN, TIPOMOV) VALUES"
        " (900003, NULL, '78/%1', '%2', '%2', NULL)").arg(year).arg(d));            // no decree number
    exec(ctx, QStringLiteral(
        "INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN, TIPOMOV) VALUES"
        " (900004, '9004/%1', '79/%1', '%2', '%2', 'T')").arg(year).arg(d));        // reallocation checks
    exec(ctx, QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA,"
        " PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONINDUSO, FONCODIGO, FONRO, VINGRUPO,"
        " VINCODIGO, DOTAC, EXTRA, CREDITO)"
        " SELECT FIRST 1 900001, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA,"
        " PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONINDUSO, FONCODIGO, FONRO, VINGRUPO,"
        " VINCODIGO, 0, 'N', 'EX' FROM DESDIS WHERE EXTRA = 'N' AND DOTAC <> 0 AND EMPRESA = 1 ORDER BY FICHA"));
    const QString ordinary =
        QStringLiteral("(SELECT FIRST 1 FICHA FROM DESDIS WHERE EXTRA = 'N' AND DOTAC <> 0 AND EMPRESA = 1 ORDER BY FICHA)");
    const struct { int decree; const char* ficha; int ie; const char* valor; const char* tipoanula; const char* origem; } moves[] = {
        {900001, nullptr, 1, "10.00", "'1'", "NULL"},   // DEC_05
        {900002, nullptr, 1, "10.00", "'1'", "NULL"},   // DEC_06
        {900003, nullptr, 1, "10.00", "'1'", "NULL"},   // DEC_07
        {900004, nullptr, 2, "-10.00", "NULL", "NULL"}, // DEC_10
        {900004, nullptr, 9, "10.00", "NULL", "NULL"},  // DEC_04a
        {900004, "900001", 1, "10.00", "NULL", "'EX'"}, // DEC_04
    };
    for (const auto& m : moves)
        exec(ctx, QStringLiteral("INSERT INTO DESALD (FICHA, DECRETO, IE, VALOR, DTLAN, TIPOANULA, REAB_SALDO, ORIGEM)"
                                 " VALUES (%1, %2, %3, %4, '%5', %6, 'N', %7)")
                      .arg(m.ficha ? QLatin1String(m.ficha) : ordinary).arg(m.decree).arg(m.ie)
                      .arg(QLatin1String(m.valor), d, QLatin1String(m.tipoanula), QLatin1String(m.origem)));
    ctx.commit();
}

} // namespace volda::demo
