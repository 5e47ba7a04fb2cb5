#pragma once

#include <optional>
#include <tuple>
#include <unordered_map>

#include <QString>

#include "platform/db/Statement.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

// One account of the revenue chart (RECTAB).
struct RevenueAccount {
    QString code;     // trimmed
    QString name;
    QString tipo;     // "S" synthetic, "A" analytic
    std::optional<int> nivel;
    bool isAnalytic() const { return tipo == u"A"; }
};

// Look-ups into the revenue chart by code, each code read once and kept
// (hits and misses), so memory grows with the codes asked for, not with the
// chart. Owned by one writer run; must not outlive its transaction.
class RevenueChart {
public:
    explicit RevenueChart(db::Transaction& tr);
    // The account with exactly this code (trimmed), or nullptr.
    const RevenueAccount* find(const QString& code);

private:
    db::Statement m_st;
    std::unordered_map<QString, std::optional<RevenueAccount>> m_cache;
};

// The four resource columns of an analytic revenue account, from its
// distribution row (RECDIS FONINDUSO, FONCODIGO, FONRO). The linked resource
// and its complement are filled only in the MGS pass; the source complement
// defaults to `sourceComplementDefault` when FONRO is null.
struct RevenueResources {
    QString recursoVinculado = QStringLiteral("0000");
    QString complementoRecursoVinculado = QStringLiteral("0000");
    QString fonteRecurso = QStringLiteral("0000");
    QString complementoFonteRecurso = QStringLiteral("0000");

    static RevenueResources fromDistribution(const db::Value& foninduso, const db::Value& foncodigo,
                                             const db::Value& fonro, bool mgsPass,
                                             const QString& sourceComplementDefault);
};

// The descriptive columns of a revenue or deduction line: its grouping key,
// ordered by code first.
struct RevenueLineKey {
    QString codre, nomre, tipo;
    int nivel = 0;
    QString codreRef = QStringLiteral("000");
    QString uniorcam = QStringLiteral("0000");
    RevenueResources res;

    auto tie() const
    {
        return std::tie(codre, nomre, tipo, nivel, codreRef, uniorcam, res.recursoVinculado,
                        res.complementoRecursoVinculado, res.fonteRecurso, res.complementoFonteRecurso);
    }
    bool operator<(const RevenueLineKey& o) const { return tie() < o.tie(); }
};

namespace revenue {

// The dotted code every deduction line descends from.
inline const QString kDeductionRootCode = QStringLiteral("90000.00.0.0.00.00.00.00");
inline const QString kDeductionRootName = QStringLiteral("(R) DEDUCOES DA RECEITA");

// Leading characters an account of `level` shares with the codes it covers:
// 1, 2, 3, 4, 7, 9, 11, 14, 17, 20 for levels 1 to 10, -1 for level 11 (the
// whole code) and 0 for a level outside 1 to 11 (it covers nothing).
int prefixLength(int level);
// The ancestor of `code` at `level`: its leading characters for the level
// followed by the level's zero tail; the code itself at level 11; empty for
// a level outside 1 to 11.
QString ancestorCode(const QString& code, int level);
// The file's reference code of an analytic deduction from the deduction
// account's code: "91".."98" to "101".."108", "991" to "109", else "000".
QString referenceCode(const QString& deductionAccount);
// Month suffix of the procedures' forecast columns: JAN .. DEZ (month 1..12).
QString monthSuffix(int month);
// "" when the value is null, else its text trimmed.
QString trimmedText(const db::Value& value);

} // namespace revenue

} // namespace volda::siapc
