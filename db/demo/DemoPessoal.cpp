#include <algorithm>

#include "DemoCatalog.h"
#include "DemoContext.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

// What the personnel-expenditure annex reads beyond the payroll itself. The
// chamber pays its staff on top of the councillors' allowances, which puts
// its personnel expense just above the alert limit (5.4 % of the adjusted
// current net revenue) and below the prudential one; the executive's
// payroll gets the national categories and sources of the deduction rows
// (indemnities, court decisions, earlier periods, community health agents,
// nursing floor, outsourcing) and the pension fund pays its benefits from
// its own resources. The labels are columns that only the annex reads, so
// the executive's court files stay as they were.

namespace volda::demo {

namespace {

constexpr int kCamara = 2;

// The chamber staff's pay each month (cents at scale 1): with the
// councillors' allowances it comes to about 5.5 % of the demo's adjusted
// revenue.
constexpr std::int64_t kSalarios = 22500000;
constexpr std::int64_t kPatronal = 4500000;

int alocacao(const DemoModel& m, int entity, ExpenseKind kind)
{
    for (int i = 0; i < int(m.allocations.size()); ++i) {
        const Allocation& al = m.allocations[i];
        if (al.entity == entity && al.action >= 0 && elements()[al.element].kind == kind)
            return i;
    }
    return -1;
}

void exec(DemoContext& ctx, const QString& sql)
{
    db::Statement st(ctx.transaction(), sql);
    st.execute();
}

} // namespace

void planPessoal(DemoContext& ctx)
{
    DemoModel& m = ctx.model;
    const int year = ctx.year();
    const int folha = alocacao(m, kCamara, ExpenseKind::Payroll);
    const int patronal = alocacao(m, kCamara, ExpenseKind::Employer);
    if (folha < 0 || patronal < 0)
        return;
    int nempg = 0;
    for (const Commitment& c : m.commitments)
        if (c.entity == kCamara && c.carriedFrom == 0)
            nempg = std::max(nempg, c.nempg);
    const int ei = entityIndex(kCamara);
    for (int month = 1; month <= 12; ++month) {
        for (const auto& [al, base] : {std::pair{folha, kSalarios}, std::pair{patronal, kPatronal}}) {
            std::int64_t amount = ctx.scaled(base);
            if (month == 12)
                amount *= 2;   // thirteenth salary
            Commitment c;
            c.pkemp = int(m.commitments.size()) + 1;
            c.nempg = ++nempg;
            c.entity = kCamara;
            c.allocation = al;
            c.codif = al == folha ? m.payrollCodif[ei] : 9;   // the social security institute
            c.date = DemoContext::nextWorkday(QDate(year, month, 1));
            c.amount = amount;
            m.commitments.push_back(c);
            m.staffPay.push_back(c.pkemp);
            m.allocations[al].committed += amount;
            const QDate liquidada = DemoContext::nextWorkday(QDate(year, month, 20));
            m.liquidations.push_back({int(m.commitments.size()) - 1, 1, liquidada, amount, false, {}, {}});
            QDate paga = DemoContext::nextWorkday(QDate(year, month, 25));
            if (paga.year() != year)
                paga = liquidada;
            m.payments.push_back({int(m.liquidations.size()) - 1, 0, paga, amount, 0,
                                  m.bankFor(kCamara, m.allocations[al].resource)});
        }
    }
    // Payment orders are numbered per entity in date order, as the others.
    m.numberPaymentOrders();
}

void writePessoal(DemoContext& ctx)
{
    const int year = ctx.year();
    // The chamber staff's pay is not the councillors' (the education and
    // health writer takes the chamber's whole payroll for theirs).
    for (const int pkemp : ctx.model.staffPay)
        exec(ctx, QStringLiteral("UPDATE DESPES SET CATEC = IIF(CATEC = '3.1.90.11.74', '3.1.90.11.01', CATEC), "
                                 "SUBDESDOBRO = NULL "
                                 "WHERE PKEMP = %1").arg(pkemp));
    // Sources of the allocations: free resources, the fund's own for its
    // benefits (complement of the executive's servants).
    exec(ctx, QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.500.0000' WHERE EXTRA = 'N'"));
    exec(ctx, QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.800.0000', COMPFR_STN = '1111' WHERE EXTRA = 'N' "
                             "AND EMPRESA = 3 AND ELEMENTO IN ('01', '03')"));
    // Health payroll: the community agents' and the nursing floor's
    // transfers pay one allocation each.
    exec(ctx, QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.604.0000' WHERE FICHA = (SELECT MIN(FICHA) FROM DESDIS "
                             "WHERE EMPRESA = 1 AND EXTRA = 'N' AND FUNCAO = '10' AND ELEMENTO = '11')"));
    exec(ctx, QStringLiteral("UPDATE DESDIS SET FONTE_STN = '1.605.0000' WHERE FICHA = (SELECT MAX(FICHA) FROM DESDIS "
                             "WHERE EMPRESA = 1 AND EXTRA = 'N' AND FUNCAO = '10' AND ELEMENTO = '11' "
                             "AND FONTE_STN <> '1.604.0000')"));
    // Executive payroll of one allocation in some months, classified by the
    // national chart: a dismissal, a court decision, an expense of an
    // earlier period (assessed last November).
    const QString folha = QStringLiteral("(SELECT MIN(B.PKEMP) FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                                         "WHERE C.EMPRESA = 1 AND C.EXTRA = 'N' AND B.CATEC LIKE '3.1.90.11%' "
                                         "AND EXTRACT(MONTH FROM B.DATAE) = %1 AND EXTRACT(YEAR FROM B.DATAE) = %2)");
    exec(ctx, QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.1.90.94.01' WHERE PKEMP = ") + folha.arg(6).arg(year));
    exec(ctx, QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.1.90.91.01' WHERE PKEMP = ") + folha.arg(4).arg(year));
    exec(ctx, QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.1.90.92.11', DT_APURACAO = '%1-11-15' WHERE PKEMP = ")
                  .arg(year - 1)
              + folha.arg(2).arg(year));
    // Outsourced labour among the executive's services.
    exec(ctx, QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.3.90.34.01' WHERE MOD(PKEMP, 20) = 0 AND CATEC LIKE "
                             "'3.3.90.39%' AND FICHA IN (SELECT FICHA FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N')"));
    // The commitment's own source follows its allocation's.
    exec(ctx, QStringLiteral("UPDATE DESPES B SET FONTE_STN = (SELECT C.FONTE_STN FROM DESDIS C WHERE C.FICHA = B.FICHA), "
                             "COMPFR_STN = (SELECT C.COMPFR_STN FROM DESDIS C WHERE C.FICHA = B.FICHA)"));
}

} // namespace volda::demo
