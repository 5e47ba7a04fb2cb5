#include "siapc/writers/DECRETO.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("DECRETO", 135, {
    {"LEI", 20, E::Text},
    {"DTLEI", 8, E::Numeric},
    {"DECRETO", 20, E::Text},
    {"DTLAN", 8, E::Numeric},
    {"CREDITO", 13, E::Amount},
    {"DEBITO", 13, E::Amount},
    {"TIPO", 1, E::Numeric},
    {"RECURSO", 1, E::Numeric},
    {"ALT_ORCAMENTARIA", 1, E::Numeric},
    {"CREDITO_ALTERACAO", 13, E::Amount},
    {"DATA_REABERTURA", 8, E::Numeric},
    {"VALOR_REABERTO", 13, E::Amount},
    {"zeros", 4, E::Zeros},
    {"zeros", 4, E::Zeros},
    {"FONTE_RECURSO_SUPL", 4, E::Numeric},
    {"FONTE_RECURSO_RED", 4, E::Numeric},
});

// Origin of the resource of an additional credit from IE and TIPOANULA;
// `guard` restricts every case (extraordinary credits).
QString originTable(const QString& guard)
{
    const QString g = guard.isEmpty() ? QString() : guard + QStringLiteral(" AND ");
    return QStringLiteral("CASE WHEN %1A.IE = 1 AND (A.TIPOANULA IS NULL OR A.TIPOANULA = '1') THEN '5'"
                          " WHEN %1A.IE = 1 AND A.TIPOANULA IN ('2', '3') THEN '6'"
                          " WHEN %1A.IE = 2 THEN '2' WHEN %1A.IE = 3 THEN '1'"
                          " WHEN %1A.IE = 4 THEN '3' END")
        .arg(g);
}

QString branch(const RunContext& ctx, const QString& tipo, const QString& recurso,
               const QString& alteracao, const QString& condition)
{
    return QStringLiteral(
               "SELECT B.LEI, B.DTLEI, B.DECRETONUM AS DECRETO, B.DTLAN, A.IE, A.FICHA,"
               " COALESCE(C.FONCODIGO, '0000') AS FONTE_RECURSO_SUPL,"
               " COALESCE(C.FONCODIGO, '0000') AS FONTE_RECURSO_RED,"
               " CASE WHEN A.VALOR >= 0 THEN A.VALOR ELSE 0.00 END AS CREDITO,"
               " CASE WHEN A.VALOR < 0 THEN -A.VALOR ELSE 0.00 END AS DEBITO,"
               " A.VALOR, CAST(%1 AS CHAR(1)) AS RECURSO, CAST('%2' AS CHAR(1)) AS TIPO,"
               " CAST(%3 AS CHAR(1)) AS ALT_ORCAMENTARIA,"
               " COALESCE(A.REAB_SALDO, 'N') AS REAB_SALDO"
               " FROM DESALD A"
               " JOIN CADDECRETO B ON B.DECRETO = A.DECRETO"
               " JOIN DESDIS C ON C.FICHA = A.FICHA"
               " WHERE B.DTLAN <= :FIM")
               .arg(recurso, tipo, alteracao)
        + ctx.prep.filter.andSql(QStringLiteral("C")) + QStringLiteral(" AND ") + condition;
}

QString query(const RunContext& ctx)
{
    const QString none = QStringLiteral("'0'");
    return branch(ctx, QStringLiteral("1"), originTable(QString()), none,
                  QStringLiteral("A.IE <= 4 AND (C.DOTAC <> 0 OR (C.DOTAC = 0"
                                 " AND (C.CREDITO IS NULL OR C.CREDITO = 'OR')))"))
        + QStringLiteral(" UNION ALL ")
        + branch(ctx, QStringLiteral("2"), originTable(QString()), none,
                 QStringLiteral("A.IE <= 4 AND C.DOTAC = 0 AND C.CREDITO = 'ES'"))
        + QStringLiteral(" UNION ALL ")
        + branch(ctx, QStringLiteral("3"), originTable(QStringLiteral("COALESCE(A.ORIGEM, 'SU') <> 'EX'")),
                 none, QStringLiteral("A.IE <= 4 AND C.DOTAC = 0 AND C.CREDITO = 'EX'"))
        + QStringLiteral(" UNION ALL ")
        + branch(ctx, QStringLiteral("0"),
                 QStringLiteral("CASE WHEN A.TIPOANULA = '1' THEN '5' WHEN A.TIPOANULA = '2' THEN '6' END"),
                 QStringLiteral("CASE B.TIPOMOV WHEN 'F' THEN '1' WHEN 'T' THEN '2'"
                                " WHEN 'R' THEN '3' ELSE '0' END"),
                 QStringLiteral("A.IE = 9"))
        // The movements of a decree by date, kind, allocation and amount:
        // the same data gives the same file.
        + QStringLiteral(" ORDER BY 3, 4, 13, 6, 5, 11, 12, 14, 15, 1, 2");
}

// A date field: ddmmyyyy; a missing date is day 0 of the suite's date
// scale, as the court's intake has always received it.
QString dateField(const db::Statement& st, const char* column)
{
    const QDate d = st.date(column);
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("30121899");
}

struct Check {
    const char* seq;
    bool perAllocation;   // identification names the allocation too
    const char* erro;
    const char* solucao;
};

const Check kDec04{"DEC_04", true, "Campo Origem do Recurso não é válido [1, 2, 3, 4, 5 ou 6].",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E DEPOIS ALTERE A FICHA E INFORME UMA ORIGEM DE RECURSO E TIPO DE ANULAÇÃO VÁLIDO."};
const Check kDec04a{"DEC_04a", true, "Campo Origem do Recurso não é válido [5 ou 6].",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 02 - REALOCAÇÃO DE RECURSOS, [OPÇÃO 2.a, 2.b ou 2.c], ALTERE O DECRETO E DEPOIS ALTERE A FICHA E INFORME UM TIPO DE ANULAÇÃO VÁLIDO."};
const Check kDec05{"DEC_05", false, "Campo Número da Lei não pode estar em branco.",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E INFORME O NÚMERO DA LEI."};
const Check kDec06{"DEC_06", false, "Campo Data da Lei não é válido.",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E INFORME UMA DATA DE LEI VÁLIDA."};
const Check kDec07{"DEC_07", false, "Campo Número do Decreto não pode estar em branco.",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E INFORME O NÚMERO DO DECRETO."};
const Check kDec08{"DEC_08", false, "Campo Data do Decreto não é válido.",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E INFORME UMA DATA DE LEI VÁLIDA."};
const Check kDec10{"DEC_10", true, "Campo Valor de Crédito Adicional: não pode ser negativo.",
    "INFORME NO MODULO CONTAS MENU DESPESA > 06 - MANUTENÇÃO DE DOTAÇÃO > 01 - SUPLEMENTAÇÃO, ALTERE O DECRETO E DEPOIS ALTERE A FICHA E INFORME O VALOR PARA CRÉDITO ADICIONAL COM VALOR POSITIVO."};

} // namespace

const PadLayout& DECRETO_layout()
{
    return kLayout;
}

void DECRETO::writeDetails(PadFile& file, RunContext& ctx)
{
    const expenditure::LeftOutRecords& leftOut = m_leftOut.get(ctx);
    db::Transaction& tr = ctx.snapshot();
    db::Statement st(tr, query(ctx));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    const QString zeros = QStringLiteral("0");
    while (st.next()) {
        const QString lei = st.text("LEI");
        const QString decreto = st.text("DECRETO").trimmed();
        const QString ficha = st.text("FICHA").trimmed();
        const QString recurso = st.text("RECURSO").trimmed();
        const QString alteracao = st.text("ALT_ORCAMENTARIA").trimmed();
        const QString ie = st.text("IE").trimmed();
        const Decimal credito = st.decimal("CREDITO");
        const Decimal debito = st.decimal("DEBITO");
        const bool hasLaw = !lei.trimmed().isEmpty();
        const bool reopened = st.text("REAB_SALDO").trimmed() == u"S";

        // The balance leaves the allocation out with its credits: so does
        // this file, naming each decree it held there.
        if (const auto* out = leftOut.allocation(st.int64("FICHA"))) {
            expenditure::logRecord(ctx, file, out->seq, out->field,
                                   QStringLiteral("DECRETO: %1, FICHA: %2").arg(decreto, ficha),
                                   out->sentence
                                       + QStringLiteral(": o decreto %1 fica fora do arquivo nessa ficha.")
                                             .arg(decreto.isEmpty() ? QStringLiteral("sem número") : decreto),
                                   out->fix);
            continue;
        }

        const auto fail = [&](const Check& c) {
            QString id = QStringLiteral("DECRETO: ") + decreto;
            if (c.perAllocation)
                id += QStringLiteral(", FICHA: ") + ficha;
            ctx.ADICIONA_ERRO(QString::fromLatin1(c.seq), QStringLiteral("DECRETO"), id,
                              QString::fromUtf8(c.erro), QString::fromUtf8(c.solucao));
            file.markIncorrect();
        };
        if (recurso.isEmpty())
            fail(alteracao == u"0" ? kDec04 : kDec04a);
        if (!hasLaw)
            fail(kDec05);
        if (st.isNull("DTLEI"))
            fail(kDec06);
        if (decreto.isEmpty())
            fail(kDec07);
        if (st.isNull("DTLAN"))
            fail(kDec08);
        if ((ie == u"2" || ie == u"3" || ie == u"4") && debito.sign() > 0)
            fail(kDec10);

        const bool plainCredit = alteracao == u"0";
        file.writeRecord(kLayout, {
            hasLaw ? lei : QStringLiteral("0000"),
            hasLaw ? dateField(st, "DTLEI") : zeros,
            st.text("DECRETO"),
            dateField(st, "DTLAN"),
            plainCredit ? credito : Decimal(),
            debito,
            st.text("TIPO"),
            recurso,
            alteracao,
            plainCredit ? Decimal() : credito,
            reopened ? dateField(st, "DTLAN") : zeros,
            reopened ? st.decimal("VALOR") : Decimal(),
            debito.isZero() ? st.text("FONTE_RECURSO_SUPL").trimmed() : QString(),
            debito.isZero() ? QString() : st.text("FONTE_RECURSO_RED").trimmed(),
        });
    }
}

} // namespace volda::siapc
