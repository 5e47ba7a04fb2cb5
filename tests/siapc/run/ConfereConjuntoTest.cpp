// The run reads its own set back before it publishes: a writer fault that
// makes the files disagree (planted here in a staged file once its writer
// has finished it) refuses the run, names the identity and the record, logs
// the record, and the folders keep the previous set byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include <QFile>
#include <QStringList>

#include "siapc/ExecutionSetRun.h"
#include "siapc/frame/LayoutSpan.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::ExecutionSetRun;

namespace {

using Lines = QStringList;   // a file's detail lines

// The field `name` of `line` given `value` (its width).
void setField(QString& line, const PadLayout& layout, const char* name, const QString& value)
{
    const LayoutSpan span = spanOf(layout, name);
    ASSERT_EQ(value.size(), span.width) << name;
    line.replace(span.offset, span.width, value);
}

// The staged file's detail lines edited in place; the trailer counts them
// again, so the file stays whole and only the set disagrees.
void plant(const QString& staged, const std::function<void(Lines&)>& edit)
{
    QFile f(staged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << staged.toStdString();
    Lines lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    f.close();
    const QString header = lines.takeFirst();
    lines.removeLast();
    edit(lines);
    lines.prepend(header);
    lines.append(QStringLiteral("FINALIZADOR%1").arg(lines.size() - 1, 10, 10, QChar(u'0')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
}

struct Fault {
    const char* name;
    bool mgs;              // in the MGS folder's file
    const char* file;
    std::function<void(Lines&)> edit;
    // The sentence the message and the log row say, and the row's file and record.
    const char* sentence;
    const char* tipo;
    const char* id;
    friend std::ostream& operator<<(std::ostream& o, const Fault& f) { return o << f.name; }
};

// Commitment 123 is the first line of EMPENHO, LIQUIDAC and PAGAMENT.
const Fault kFaults[] = {
    {"a line dropped from LIQUIDAC", false, "LIQUIDAC.txt", [](Lines& l) { l.removeFirst(); },
     "PAGAMENT.txt paga a liquidação 1 do empenho 0002024000123, que LIQUIDAC.txt não tem: linha 2.",
     "PAGAMENT.txt", "Linha 2, empenho 0002024000123, pagamento"},
    {"an EMPENHO amount changed", false, "EMPENHO.txt",
     [](Lines& l) { setField(l[0], EMPENHO_layout(), "VADEM", QStringLiteral("0000000090100")); },
     "BAL_DESP.txt traz 900,00 empenhados na chave 02.02.04.122.0002.02001.339039.1500 (linha 3), e EMPENHO.txt"
     " soma 901,00 nessa chave.",
     "BAL_DESP.txt", "Linha 3, chave 02.02.04.122.0002.02001.339039.1500"},
    {"a creditor missing from CREDOR", false, "CREDOR.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt cita o credor 77, que CREDOR.TXT não tem: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123"},
    {"an organ and unit of zeros", false, "EMPENHO.txt",
     [](Lines& l) {
         setField(l[0], EMPENHO_layout(), "ORGAO", QStringLiteral("00"));
         setField(l[0], EMPENHO_layout(), "UNIDADE", QStringLiteral("00"));
     },
     "EMPENHO.txt traz o órgão só com zeros: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123"},
    {"a commitment LIQUIDAC cites that EMPENHO lacks", false, "LIQUIDAC.txt",
     [](Lines& l) { setField(l[0], LIQUIDAC_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999")); },
     "LIQUIDAC.txt cita o empenho 0002024000999, que EMPENHO.txt não tem: linha 2.", "LIQUIDAC.txt",
     "Linha 2, empenho 0002024000999, liquidação"},
    {"a payment from an account of zeros", false, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "CREDITO", QString(20, u'0')); },
     "PAGAMENT.txt traz a conta CREDITO só com zeros: linha 2, empenho 0002024000123, pagamento"
     " 00000000000000000001.",
     "PAGAMENT.txt", "Linha 2, empenho 0002024000123, pagamento"},
    {"a line cut short", false, "EMPENHO.txt", [](Lines& l) { l[0].chop(1); },
     "EMPENHO.txt não segue o seu leiaute. Linha 2 do arquivo EMPENHO.txt: a linha tem 736 caracteres; o leiaute"
     " EMPENHO tem 737.",
     "EMPENHO.txt", "Linha 2"},
    {"a commitment the MGS folder's PAGAMENT cites that its EMPENHO lacks", true, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999")); },
     "PAGAMENT.txt da pasta MGS cita o empenho 0002024000999, que EMPENHO.txt da pasta MGS não tem: linha 2.",
     "PAGAMENT.txt (MGS)", "Linha 2, empenho 0002024000999, pagamento"},
};

// The execution set with the registers its lines name (organ 02, units
// 02.01 and 02.02, creditor 77) in the PAD folder, and EMPENHO, PAGAMENT
// and CREDOR in the MGS folder.
class SetReadBack : public ExecutionSetRun, public ::testing::WithParamInterface<Fault> {
public:
    void SetUp() override
    {
        ExecutionSetRun::SetUp();
        for (MgsItem item : {MgsItem::EMPENHO, MgsItem::PAGAMENT, MgsItem::CREDOR})
            ctx->params.mgs[int(item)] = true;
    }
};

INSTANTIATE_TEST_SUITE_P(Faults, SetReadBack, ::testing::ValuesIn(kFaults));

} // namespace

TEST_P(SetReadBack, AFileThatDisagreesRefusesTheRunAndThePreviousSetStays)
{
    const Fault& c = GetParam();
    // The set as its writers make it agrees with itself.
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());
    ASSERT_TRUE(pad.contains(QStringLiteral("UNIORCAM.TXT")) && mgs.contains(QStringLiteral("PAGAMENT.txt")));

    // A set that would replace every file, but for the fault planted in one.
    db().exec("update DESPES set PRODU = 'OUTRO SERVICO'");
    const QString target = (c.mgs ? mgsFolder() : runFolder()) + u'/' + QLatin1String(c.file);
    bool planted = false;
    view.onProcessEvents = [&](volda::test::RecordingRunView& v) {
        for (const auto& row : v.rows)
            if (!planted && row.hasColumns && row.columns.path == target) {
                plant(ctx->runFiles.stagedPath(target), c.edit);
                planted = true;
            }
    };
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_TRUE(planted);

    const QString sentence = QString::fromUtf8(c.sentence);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    const QString message = dialogs.texts().last();
    EXPECT_TRUE(message.startsWith(QStringLiteral("O conjunto de arquivos não confere:\r"))) << message.toStdString();
    EXPECT_TRUE(message.contains(sentence)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("nenhum arquivo foi substituído"))) << message.toStdString();

    const auto& rows = ctx->errorLog.rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ErrorLog::Row& r) { return r.erro == sentence; });
    ASSERT_NE(row, rows.end()) << view.memo.join(u'\n').toStdString();
    EXPECT_EQ(row->seq, u"CONJUNTO");
    EXPECT_EQ(row->tipo, QLatin1String(c.tipo));
    EXPECT_TRUE(row->id.startsWith(QString::fromUtf8(c.id))) << row->id.toStdString();
    EXPECT_TRUE(view.memo.contains(QStringLiteral("ERRO: ") + sentence));
    EXPECT_EQ(view.pages.back(), RunPage::Errors);

    EXPECT_EQ(folderFiles(), pad);
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}
