// The decree file: the four branches, the origin table, the checks into the
// error log (the record is always written) and the reopened balance.
#include "WriterFixture.h"

#include "siapc/writers/DECRETO.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class DecretoFile : public WriterFixture {};

// The text members are SQL fragments spliced unescaped into the inserts below, so each carries its
// own quotes and NULLs and lists its values in exactly the order its comment gives.
struct Case {
    const char* name;
    const char* decree;       // LEI, DTLEI, DECRETONUM, TIPOMOV
    const char* allocation;   // DOTAC, CREDITO
    const char* movement;     // IE, VALOR, TIPOANULA, REAB_SALDO, ORIGEM
    // Counted from 1, both ends included: 83 to 85 is three characters, so `expected` must hold to
    // - from + 1 of them.
    int from, to;             // positions checked
    const char* expected;
    // Empty also means the run must end as Written; one entry or more means Incorrect.
    QStringList errors;       // SEQ of the log rows, in order
};

} // namespace

TEST_F(DecretoFile, BranchesFieldsAndChecks)
{
    // Amounts are 13 digits in hundredths without sign; the column tells the direction. The
    // supplementation of 80 puts 0000000008000 at 57-69, the reduction of -80 puts it at 70-82,
    // and the reallocation of 70 leaves both zero and puts 0000000007000 at 86-98. The origin code
    // follows at 83-85: its first digit is 1 for an 'OR' or NULL credit, 2 for 'ES', 3 for 'EX'
    // and 0 for the 'R' and 'T' decrees. A reopened balance has its date at 99-106 and its amount
    // at 107-119.
    const Case cases[] = {
        {"reduction of an additional credit", "'12/2024', '2024-01-10', '5', NULL", "1000, 'OR'",
         "1, -80, '2', NULL, NULL", 57, 135,
         "0000000000000000000000800016000000000000000000000000000000000000000000000001500", {}},
        {"supplementation with its source", "'12/2024', '2024-01-10', '5', NULL", "1000, NULL",
         "1, 80, NULL, 'N', NULL", 1, 98,
         "12/2024             10012024"
         "5                   01022024000000000800000000000000001500000000000000", {}},
        {"negative additional credit", "'12/2024', '2024-01-10', '5', NULL", "1000, 'OR'",
         "2, -80, NULL, NULL, NULL", 83, 85, "120", {"DEC_10"}},
        {"reallocation", "'12/2024', '2024-01-10', '5', 'R'", "1000, 'OR'",
         "9, 70, '1', NULL, NULL", 57, 98,
         "00000000000000000000000000053" "0000000007000", {}},
        {"transposition without kind of cancellation", "'12/2024', '2024-01-10', '5', 'T'",
         "1000, 'OR'", "9, 70, NULL, NULL, NULL", 83, 85, "002", {"DEC_04a"}},
        {"special credit", "'12/2024', '2024-01-10', '5', NULL", "0, 'ES'",
         "3, 10, NULL, NULL, NULL", 83, 85, "210", {}},
        {"extraordinary credit of extraordinary origin", "'12/2024', '2024-01-10', '5', NULL",
         "0, 'EX'", "1, 10, NULL, NULL, 'EX'", 83, 85, "300", {"DEC_04"}},
        {"extraordinary credit", "'12/2024', '2024-01-10', '5', NULL", "0, 'EX'",
         "4, 10, NULL, NULL, NULL", 83, 85, "330", {}},
        {"no law", "NULL, NULL, '5', NULL", "1000, 'OR'", "1, 10, NULL, NULL, NULL", 1, 28,
         "0000                00000000", {"DEC_05"}},
        {"law without date", "'12/2024', NULL, '5', NULL", "1000, 'OR'",
         "1, 10, NULL, NULL, NULL", 21, 28, "30121899", {"DEC_06"}},
        {"no decree number", "'12/2024', '2024-01-10', NULL, NULL", "1000, 'OR'",
         "1, 10, NULL, NULL, NULL", 29, 48, "                    ", {"DEC_07"}},
        {"reopened balance", "'12/2024', '2024-01-10', '5', NULL", "1000, 'OR'",
         "1, -300, NULL, 'S', NULL", 99, 119, "010220240000000030000", {}},
        {"reopened without value", "'12/2024', '2024-01-10', '5', NULL", "1000, 'OR'",
         "1, NULL, NULL, 'S', NULL", 57, 119,
         "000000000000000000000000001500000000000000010220240000000000000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses decree 1 and allocation 10 in the same database, so rows left from the
        // case before would break the one-line expectation.
        for (const char* t : {"DESALD", "CADDECRETO", "DESDIS"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The log lives in ctx, which outlasts the case; earlier rows must not count in this one's
        // sequence.
        ctx->errorLog.clear();
        exec(QStringLiteral("insert into CADDECRETO (DECRETO, LEI, DTLEI, DECRETONUM, TIPOMOV, DTLAN)"
                            " values (1, %1, '2024-02-01')").arg(QLatin1String(c.decree)));
        exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FONCODIGO, DOTAC, CREDITO, EXTRA)"
                            " values (10, 1, '02', '01', '1500', %1, 'N')").arg(QLatin1String(c.allocation)));
        exec(QStringLiteral("insert into DESALD (FICHA, DECRETO, DTLAN, IE, VALOR, TIPOANULA,"
                            " REAB_SALDO, ORIGEM) values (10, 1, '2024-02-01', %1)")
                 .arg(QLatin1String(c.movement)));
        DECRETO w;
        const QStringList lines = run(w);
        // ASSERT leaves the whole test, not just this case, because lines[0] is read right after.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].size(), 135);
        EXPECT_EQ(at(lines[0], c.from, c.to), QLatin1String(c.expected));
        QStringList seqs;
        for (const auto& row : ctx->errorLog.rows()) {
            seqs << row.seq;
            EXPECT_EQ(row.tipo, u"DECRETO");
        }
        // Compares order and number too: the case without law or date expects DEC_05 alone, with
        // no DEC_06 beside it.
        EXPECT_EQ(seqs, c.errors);
        EXPECT_EQ(lastStatus(), c.errors.isEmpty() ? FileStatus::Written : FileStatus::Incorrect);
    }
}

// Two movements of one decree and allocation give two lines but a single row for each error.
// DEC_04 names decree and allocation, DEC_05 the decree only, both by DECRETONUM 77 and not by the
// key 1.
TEST_F(DecretoFile, ErrorRowsNameDecreeAndAllocation)
{
    exec("insert into CADDECRETO (DECRETO, DECRETONUM, DTLAN) values (1, '77', '2024-02-01')");
    exec("insert into CADDECRETO (DECRETO, LEI, DTLEI, DECRETONUM, DTLAN) values"
         " (2, '3', '2024-01-01', '78', '2024-04-01')");   // after the period: no line
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, DOTAC, CREDITO, EXTRA) values (10, 1, '02', '01', 0, 'EX',"
         " 'N')");
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, DOTAC, CREDITO, EXTRA) values (11, 2, '02', '01', 5, 'OR',"
         " 'N')");
    exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, ORIGEM) values (10, 1, 1, 10, 'EX')");
    exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, ORIGEM) values (10, 1, 1, 20, 'EX')");
    // Allocation 10 is of the run's entity, so only the decree's own DTLAN keeps this movement
    // out; the movements here have no date.
    exec("insert into DESALD (FICHA, DECRETO, IE, VALOR) values (10, 2, 1, 10)");
    exec("insert into DESALD (FICHA, DECRETO, IE, VALOR) values (11, 1, 1, 10)");  // other entity
    DECRETO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    const auto& rows = ctx->errorLog.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].seq, u"DEC_04");
    EXPECT_EQ(rows[0].id, u"DECRETO: 77, FICHA: 10");
    EXPECT_EQ(rows[0].erro, QStringLiteral("Campo Origem do Recurso não é válido [1, 2, 3, 4, 5 ou 6]."));
    EXPECT_EQ(rows[1].seq, u"DEC_05");
    EXPECT_EQ(rows[1].id, u"DECRETO: 77");
    EXPECT_TRUE(rows[1].solucao.endsWith(QStringLiteral("ALTERE O DECRETO E INFORME O NÚMERO DA LEI.")));
    EXPECT_TRUE(ctx->errorsLogged());
}

TEST_F(DecretoFile, EmptyResult)
{
    DECRETO w;
    EXPECT_TRUE(run(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}
