#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/DbError.h"
#include "reports/annex/FalhaRelatorio.h"
#include "reports/annex/LinhasAnexo.h"

using namespace volda;
using namespace volda::reports::anexo;

namespace {

// However a computation stops, no half-filled table is left for a store or
// a print; a finished one keeps its rows.
TEST(CalculaLinhas, AStoppedComputationLeavesNoRows)
{
    enum class Fim { Pronto, Recusa, FalhaBanco, OutraFalha };
    for (Fim fim : {Fim::Pronto, Fim::Recusa, Fim::FalhaBanco, Fim::OutraFalha}) {
        LinhasAnexo linhas({QStringLiteral("05"), {}, 2024, QStringLiteral("S")});
        const auto passos = [&]() -> report::Status {
            linhas.AdicionaLinha(1, 0, 0, 1, QStringLiteral("linha"), QStringLiteral("SQL"), QStringLiteral("1"));
            switch (fim) {
            case Fim::Recusa: return report::Failure::refusal(QStringLiteral("Informe o mês."));
            case Fim::FalhaBanco: throw db::DbError(QStringLiteral("lock conflict on no wait transaction"));
            case Fim::OutraFalha: throw std::logic_error("bug");
            case Fim::Pronto: break;
            }
            return {};
        };
        SCOPED_TRACE(int(fim));
        if (fim == Fim::OutraFalha) {
            EXPECT_THROW(calculaLinhas(linhas, passos), std::logic_error);
            EXPECT_TRUE(linhas.linhas().empty());
            continue;
        }
        const report::Status status = calculaLinhas(linhas, passos);
        EXPECT_EQ(status.ok(), fim == Fim::Pronto);
        EXPECT_EQ(linhas.linhas().size(), fim == Fim::Pronto ? 1u : 0u);
        if (fim == Fim::Recusa)
            EXPECT_EQ(status.failure().kind, report::Failure::Kind::Refusal);
        if (fim == Fim::FalhaBanco) {
            EXPECT_EQ(status.failure().kind, report::Failure::Kind::Error);
            EXPECT_FALSE(status.failure().message.contains(QStringLiteral("lock conflict")))
                << "the user reads the Portuguese sentence; the database's text goes to the log";
        }
    }
}

} // namespace
