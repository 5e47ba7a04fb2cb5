// The balance files of the run read back before it publishes: the trial
// balance's debits and credits, its synthetic accounts against their
// analytic ones, the journal's entries, BAL_REC against RECEITA and DECRETO
// against BAL_DESP. The set as its writers make it agrees; a fault planted
// in one staged file is refused by its rule alone, names the record, logs
// it, and both folders keep the previous set byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>

#include <QFile>
#include <QStringList>

#include "siapc/ExecutionSetRun.h"
#include "siapc/frame/LayoutSpan.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/DECRETO.h"
#include "siapc/writers/TCE_4111.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::ExecutionSetRun;

namespace {

using Lines = QStringList;   // a file's detail lines


// The field `name` of the line whose field `keyName` ends with `key` set to
// `value` (its width).
void setField(Lines& lines, const PadLayout& layout, const char* keyName, const char* key, const char* name,
              const char* value)
{
    const LayoutSpan keySpan = spanOf(layout, keyName);
    const LayoutSpan span = spanOf(layout, name);
    ASSERT_EQ(qsizetype(std::strlen(value)), span.width) << name;
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
        return keySpan.of(l).endsWith(QLatin1String(key));
    });
    ASSERT_NE(line, lines.end()) << key;
    line->replace(span.offset, span.width, QLatin1String(value));
}

struct Fault {
    const char* name;
    const char* file;
    std::function<void(Lines&)> edit;
    // The sentence the message and the log row say, and the row's file and record.
    const char* sentence;
    const char* tipo;
    const char* id;
    friend std::ostream& operator<<(std::ostream& o, const Fault& f) { return o << f.name; }
};

const char* const kIptu = "1112.50.0.1.00.00.00.00";

const Fault kFaults[] = {
    {"a journal credit moved to another unit in the trial balance", "BAL_VER.txt",
     [](Lines& l) { setField(l, BAL_VER_layout(), "BALCO", "2111119010000", "UNIORCAM", "0202"); },
     "BAL_VER.txt soma 50,00 de débitos do período e 0,00 de créditos nas contas analíticas da unidade 0201.",
     "BAL_VER.txt", "Unidade 0201"},
    {"a synthetic account's debits changed", "BAL_VER.txt",
     [](Lines& l) { setField(l, BAL_VER_layout(), "BALCO", "1000000000000", "DEBITO", "0000000006000"); },
     "BAL_VER.txt traz na conta sintética 1000000000000 (linha 2) 60,00 de débitos do período, e as contas"
     " analíticas sob ela somam 50,00.",
     "BAL_VER.txt", "Linha 2, conta 1000000000000"},
    {"a journal credit changed", "TCE_4111.txt",
     [](Lines& l) { setField(l, TCE_4111_layout(), "D_C", "C", "VALOR", "00000000000004000"); },
     "TCE_4111.txt traz o lançamento contábil de número 1 com 50,00 a débito e 40,00 a crédito: linha 2.",
     "TCE_4111.txt", "Linha 2, lançamento 1"},
    {"a revenue's realized amount changed in BAL_REC", "BAL_REC.txt",
     [](Lines& l) { setField(l, BAL_REC_layout(), "CODRE", "1112500100000000", "REALIZADA", "0000000010026"); },
     "BAL_REC.txt traz 100,26 de receita realizada na conta 00001112500100000000 (linha 3), e RECEITA.txt soma"
     " 100,25 nessa conta.",
     "BAL_REC.txt", "Linha 3, conta 00001112500100000000"},
    {"a decree's credit changed", "DECRETO.txt",
     [](Lines& l) { setField(l, DECRETO_layout(), "CREDITO", "0000000100000", "CREDITO", "0000000100100"); },
     "DECRETO.txt soma 1.001,00 de créditos adicionais da fonte 1500 (linha 2), e BAL_DESP.txt soma 1.000,00"
     " nessa fonte.",
     "DECRETO.txt", "Fonte 1500, créditos adicionais"},
};

// The execution set with the balance files: a chart whose synthetic
// accounts 1, 11 and 2 hold the journal entry's two analytic accounts, a
// revenue received in February, and two decrees: a credit and a reduction,
// and a transfer.
class BalanceSetRun : public ExecutionSetRun {
public:
    void SetUp() override
    {
        ExecutionSetRun::SetUp();
        for (const char* t : {"RECTAB", "RECDIS", "RECORC", "PREREC", "RECEIT", "RECALP"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        chartAccount("1000000000000", "S", {"1000000000000"});
        chartAccount("1100000000000", "S", {"1000000000000", "1100000000000"});
        chartAccount("2000000000000", "S", {"2000000000000"});
        db().exec("update CONPLA_TCE set TITCO = 'CAIXA', N1 = '1000000000000', N2 = '1100000000000', N3 = BALCO,"
                  " N4 = BALCO, N5 = BALCO, N6 = BALCO, N7 = BALCO, N8 = BALCO, N9 = BALCO, N10 = BALCO"
                  " where BALCO = '1111119010000'");
        db().exec("update CONPLA_TCE set TITCO = 'FORNECEDORES', N1 = '2000000000000', N2 = BALCO, N3 = BALCO,"
                  " N4 = BALCO, N5 = BALCO, N6 = BALCO, N7 = BALCO, N8 = BALCO, N9 = BALCO, N10 = BALCO"
                  " where BALCO = '2111119010000'");

        db().exec("insert into RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO)"
                  " values ('1000.00.0.0.00.00.00.00', 'RECEITAS CORRENTES', 1, 'S', 'S')");
        db().exec(QStringLiteral("insert into RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO) values ('%1', 'IPTU', 11,"
                                 " 'A', 'S')").arg(QLatin1String(kIptu)));
        db().exec(QStringLiteral("insert into RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE, FONINDUSO, FONCODIGO, FONRO)"
                                 " values (10, 1, '%1', '0201', '0001', '1500', '1001')").arg(QLatin1String(kIptu)));
        db().exec(QStringLiteral("insert into RECORC (FICHA, CODRE, TOTOR, EMPRESA) values (10, '%1', 1234.50, 1)")
                      .arg(QLatin1String(kIptu)));
        db().exec("insert into RECEIT (FICHA, DTREC, DTLAN, VAREC) values (10, '2024-02-10', '2024-02-10', 100.25)");

        db().exec("insert into CADDECRETO (DECRETO, LEI, DTLEI, DECRETONUM, DTLAN)"
                  " values (1, '3', '2024-01-01', '77', '2024-02-01')");
        db().exec("insert into CADDECRETO (DECRETO, LEI, DTLEI, DECRETONUM, TIPOMOV, DTLAN)"
                  " values (2, '4', '2024-01-01', '78', 'F', '2024-02-05')");
        db().exec("insert into DESALD (FICHA, DECRETO, DTLAN, IE, VALOR, TIPOANULA)"
                  " values (10, 1, '2024-02-01', 1, 1000, '1')");
        db().exec("insert into DESALD (FICHA, DECRETO, DTLAN, IE, VALOR, TIPOANULA)"
                  " values (11, 1, '2024-02-01', 1, -300, '1')");
        db().exec("insert into DESALD (FICHA, DECRETO, DTLAN, IE, VALOR, TIPOANULA)"
                  " values (11, 2, '2024-02-05', 9, 200, '1')");

        for (PadItem item : {PadItem::BAL_VER, PadItem::BAL_REC, PadItem::RECEITA, PadItem::DECRETO})
            tick(item);
        for (MgsItem item : {MgsItem::BAL_REC, MgsItem::RECEITA})
            ctx->params.mgs[int(item)] = true;
    }

    // A chart account whose ancestors are `levels`; its own code fills the
    // levels below.
    void chartAccount(const char* balco, const char* tipo, std::initializer_list<const char*> levels)
    {
        QStringList n;
        for (const char* level : levels)
            n << QStringLiteral("'%1'").arg(QLatin1String(level));
        while (n.size() < 10)
            n << QStringLiteral("'%1'").arg(QLatin1String(balco));
        db().exec(QStringLiteral("insert into CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, N1, N2, N3, N4, N5, N6, N7, N8,"
                                 " N9, N10) values ('%1', 'CONTA %1', '%2', '1', %3)")
                      .arg(QLatin1String(balco), QLatin1String(tipo), n.join(u',')));
    }
};

class BalanceReadBack : public BalanceSetRun, public ::testing::WithParamInterface<Fault> {};

INSTANTIATE_TEST_SUITE_P(Faults, BalanceReadBack, ::testing::ValuesIn(kFaults));

struct Scope {
    int month;
    bool group;
};

class BalanceSetAgrees : public BalanceSetRun, public ::testing::WithParamInterface<Scope> {};

INSTANTIATE_TEST_SUITE_P(Scopes, BalanceSetAgrees,
                         ::testing::Values(Scope{3, false}, Scope{12, false}, Scope{3, true}, Scope{12, true}));

} // namespace

namespace {

// The check codes of the balance files' rules in the log.
bool balanceRule(const QString& seq)
{
    return QStringList{"BAL_DEB_CR", "BAL_SINTET", "DIARIO_DC", "RECEITA", "DECRETO", "LEIAUTE"}.contains(seq);
}

} // namespace

TEST_P(BalanceSetAgrees, TheWritersSetIsPublished)
{
    setScope(GetParam().month, GetParam().group);
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles();
    for (const char* name : {"BAL_VER.txt", "TCE_4111.txt", "BAL_REC.txt", "RECEITA.txt", "DECRETO.txt",
                             "BAL_DESP.txt"})
        EXPECT_TRUE(pad.contains(QLatin1String(name))) << name;
    const auto rows = ctx->errorLog.rows();
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const ErrorLog::Row& r) { return balanceRule(r.seq); }));
}

TEST_P(BalanceReadBack, AFileWhoseSumsDisagreeRefusesTheRunAndThePreviousSetStays)
{
    const Fault& c = GetParam();
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());
    ASSERT_TRUE(pad.contains(QLatin1String(c.file)) && mgs.contains(QStringLiteral("RECEITA.txt")));

    // A set that would replace every file, but for the fault planted in one.
    db().exec("update DESPES set PRODU = 'OUTRO SERVICO'");
    db().exec("update CONDIA_TCE set DISCRI = 'OUTRO HISTORICO'");
    const QString target = runFolder() + u'/' + QLatin1String(c.file);
    bool planted = false;
    plantIn(target, c.edit, planted);
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_TRUE(planted);

    const QString sentence = QString::fromUtf8(c.sentence);
    expectSetRefusedWith(sentence);

    // Only the planted rule's record is logged.
    const auto& rows = ctx->errorLog.rows();
    std::vector<const ErrorLog::Row*> set;
    for (const auto& r : rows)
        if (balanceRule(r.seq))
            set.push_back(&r);
    const auto row = std::find_if(set.begin(), set.end(), [&](const ErrorLog::Row* r) { return r->erro == sentence; });
    ASSERT_NE(row, set.end()) << view.memo.join(u'\n').toStdString();
    EXPECT_EQ((*row)->tipo, QLatin1String(c.tipo));
    EXPECT_EQ((*row)->id, QString::fromUtf8(c.id));
    EXPECT_FALSE((*row)->solucao.isEmpty());
    for (const ErrorLog::Row* r : set)
        EXPECT_EQ(r->tipo, QLatin1String(c.tipo)) << r->erro.toStdString();
    EXPECT_TRUE(view.memo.contains(QStringLiteral("ERRO: ") + sentence));

    EXPECT_EQ(folderFiles(), pad);
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}
