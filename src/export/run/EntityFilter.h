#pragma once

#include <vector>

#include <QString>

namespace volda::db {
class Statement;
}

namespace volda::exportrun {

// The run's entities (TABEMPRESA.EMPRESA codes), built once per run and
// rendered for whatever alias a query gives the entity column. The codes go
// into the statement as bound integer parameters, never as typed text.
//
//   Statement st(tr, "select ... from DESDIS b where b.EXTRA = 'N'" + f.andSql("b"));
//   f.bind(st);
class EntityFilter {
public:
    EntityFilter() = default;
    explicit EntityFilter(std::vector<int> codes) : m_codes(std::move(codes)) {}

    const std::vector<int>& codes() const { return m_codes; }
    bool isEmpty() const { return m_codes.empty(); }

    // "(b.EMPRESA = :VOLDA_EMP0 OR b.EMPRESA = :VOLDA_EMP1)"; `column` is the
    // entity column without alias, for tables that call it otherwise (UG).
    // An empty filter renders "(1 = 0)": it selects nothing.
    QString condition(const QString& alias, const QString& column = QStringLiteral("EMPRESA")) const;
    // " AND " + condition(...): the form the queries append to their WHERE.
    QString andSql(const QString& alias, const QString& column = QStringLiteral("EMPRESA")) const;

    // Binds the codes to a statement prepared from text holding one or more
    // renderings of this filter (any alias; the parameter names are shared).
    void bind(db::Statement& st) const;

private:
    std::vector<int> m_codes;
};

} // namespace volda::exportrun
