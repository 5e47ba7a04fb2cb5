#pragma once

#include <initializer_list>

#include <QString>
#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Value.h"

namespace volda::demo {

class DemoContext;

// One prepared INSERT for a table; every add() binds the values in column
// order, executes and counts the row for the context's periodic commit.
class DemoInserter {
public:
    DemoInserter(DemoContext& ctx, const QString& table, const QStringList& columns);

    void add(std::initializer_list<db::Value> values);

private:
    DemoContext& m_ctx;
    db::Statement m_st;
    int m_columns;
};

} // namespace volda::demo
