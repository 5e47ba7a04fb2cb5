#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace volda::test {

// A run's table of pre-checks against the test cases written for it: every
// check named once, described, with messages, and a case for each in the
// table's order.
template <class Checks, class Cases>
void expectOneCasePerCheck(const Checks& checks, const Cases& cases)
{
    QStringList names, caseNames;
    for (const auto& c : checks) {
        names << QString::fromUtf8(c.name);
        EXPECT_FALSE(c.messages.isEmpty()) << c.name;
        EXPECT_TRUE(c.reads && *c.reads && c.refuses && *c.refuses) << c.name;
    }
    for (const auto& c : cases)
        caseNames << QString::fromUtf8(c.name);
    EXPECT_EQ(names, caseNames);
    names.removeDuplicates();
    EXPECT_EQ(names.size(), caseNames.size());
}

} // namespace volda::test
