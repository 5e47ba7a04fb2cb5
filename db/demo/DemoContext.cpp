/*
 * Implements the state the demo writers share: numbering in the in-memory model, the transaction
 * they insert through, and the scaling and dates of what they generate. Model records refer to
 * each other by vector index, so existing elements must never be reordered or removed.
 */
#include "DemoContext.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/db/Decimal.h"

namespace volda::demo {

// Finds or creates the account and returns its index, which stays valid when the vector grows. The
// suffix counts accounts across all entities: the third one created, for entity 1, is "1003".
int DemoModel::bankFor(int entity, int resource)
{
    for (std::size_t i = 0; i < banks.size(); ++i)
        if (banks[i].entity == entity && banks[i].resource == resource)
            return int(i);
    BankAccount b;
    b.entity = entity;
    b.resource = resource;
    b.conta = QStringLiteral("%1%2").arg(entity).arg(int(banks.size()) + 1, 3, 10, QLatin1Char('0'));
    banks.push_back(b);
    return int(banks.size()) - 1;
}

// Sorts indices, not the payments themselves. Payments on the same date keep their order, and each
// entity counts from 1.
void DemoModel::numberPaymentOrders()
{
    std::vector<int> order(payments.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return payments[a].date < payments[b].date; });
    std::map<int, int> ordpg;
    for (int i : order)
        payments[i].ordpgseq = ++ordpg[commitments[liquidations[payments[i].liquidation].commitment].entity];
}

DemoContext::DemoContext(db::Connection& conn, int year, double volume, std::uint64_t seed, QString outDir)
    : m_conn(conn),
      m_tr(std::make_unique<db::Transaction>(conn)),
      m_year(year),
      m_volume(volume),
      m_random(seed),
      m_outDir(std::move(outDir))
{
}

void DemoContext::rowWritten()
{
    if (++m_rows % kCommitEvery == 0)
        commit();
}

void DemoContext::commit()
{
    m_tr->commit();
    m_tr->start();
}

std::int64_t DemoContext::scaled(std::int64_t n) const
{
    // Never below one: 3 at volume 0.1 rounds to 0 and becomes 1.
    return std::max<std::int64_t>(1, std::llround(double(n) * m_volume));
}

QDate DemoContext::workday(DemoRandom& rnd, int month, int fromDay) const
{
    const QDate first(m_year, month, 1);
    const int last = first.daysInMonth();
    fromDay = std::clamp(fromDay, 1, last);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QDate d(m_year, month, int(rnd.between(fromDay, last)));
        if (d.dayOfWeek() <= 5)
            return d;
    }
    // After eight weekend draws, takes the first workday from fromDay; if that leaves the month,
    // fromDay itself is returned, weekend or not.
    const QDate d = nextWorkday(QDate(m_year, month, fromDay));
    return d.month() == month ? d : QDate(m_year, month, fromDay);
}

QDate DemoContext::nextWorkday(QDate d)
{
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

db::Value money(std::int64_t cents)
{
    return db::Value(Decimal::fromScaled(cents, 2));
}

db::Value text(const char* utf8)
{
    return db::Value(QString::fromUtf8(utf8));
}

db::Value orNull(const QString& s)
{
    return s.isEmpty() ? db::Value() : db::Value(s);
}

} // namespace volda::demo
