#pragma once

#include <set>

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

struct RunSettings;

// "RUBRICA.txt": the expense headings, own register rows first, then every
// valid heading of the chart with the exercise year and every heading used
// by a commitment with the commitment's breakdown and exercise.
class RUBRICA : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("RUBRICA.txt"); }
    QString caption() const override { return QStringLiteral("2.8. RUBRICA "); }
    const PadLayout& layout() const override;

    // The 15-digit court code of a 14-digit suite heading: a "0" after it,
    // or before it for the municipalities of the heading list.
    static QString courtHeading(const RunSettings& settings, const QString& catec);

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    void bindSuite(db::Statement& st, const RunContext& ctx) const override;
    std::vector<PadValue> suiteRecord(const db::Statement& row, const RunContext& ctx) const override;
};

const PadLayout& RUBRICA_layout();

// The headings RUBRICA.txt lists for a run, read once: the chart's valid
// headings and those its commitments give them (by their fourteen digits,
// as the two files put the added zero each in its own place), and the own
// register's codes as written.
class ListedHeadings {
public:
    ListedHeadings(RunContext& ctx, db::Transaction& tr);

    // Whether the 14-digit heading, written `written` in its file, is listed.
    bool contains(const QString& heading, const QString& written) const;

private:
    std::set<QString> m_chart;
    std::set<QString> m_own;
};

} // namespace volda::siapc
