// The run reads its own set back before it publishes: a writer fault that
// makes the files disagree (planted here in a staged file once its writer
// has finished it) refuses the run, names the identity and the record, logs
// the record, and the folders keep the previous set byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <tuple>
#include <ostream>
#include <map>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/process/SinaisTermino.h"
#include "siapc/ExecutionSetRun.h"
#include "siapc/frame/LayoutSpan.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/TCE_4111.h"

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


// `line` as a copy with `field` given `value`.
QString with(QString line, const PadLayout& layout, const char* field, const QString& value)
{
    setField(line, layout, field, value);
    return line;
}

// An amount field's 13 digits.
QString cents(int value)
{
    return QStringLiteral("%1").arg(value, 13, 10, QChar(u'0'));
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
    // The rule that refuses it: the log row's check column.
    const char* regra;
    // A run of these files only (none: the whole set), over a folder whose
    // published `removed` files were taken away.
    std::vector<PadItem> only = {};
    std::vector<const char*> removed = {};
    friend std::ostream& operator<<(std::ostream& o, const Fault& f) { return o << f.name; }
};

// Commitment 123 is the first line of EMPENHO, LIQUIDAC and PAGAMENT.
const Fault kFaults[] = {
    {"a line dropped from LIQUIDAC", false, "LIQUIDAC.txt", [](Lines& l) { l.removeFirst(); },
     "PAGAMENT.txt paga a liquidação 1 do empenho 0002024000123, que LIQUIDAC.txt não tem: linha 2.",
     "PAGAMENT.txt", "Linha 2, empenho 0002024000123, pagamento", "LIQ_PAGA"},
    {"an EMPENHO amount changed", false, "EMPENHO.txt",
     [](Lines& l) { setField(l[0], EMPENHO_layout(), "VADEM", QStringLiteral("0000000090100")); },
     "BAL_DESP.txt traz 900,00 empenhados na chave 02.02.04.122.0002.02001.339039.1500 (linha 3), e EMPENHO.txt"
     " soma 901,00 nessa chave.",
     "BAL_DESP.txt", "Linha 3, chave 02.02.04.122.0002.02001.339039.1500", "EMPENHADO"},
    {"a creditor missing from CREDOR", false, "CREDOR.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt cita o credor 77, que CREDOR.TXT não tem: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123", "CREDOR"},
    {"an organ and unit of zeros", false, "EMPENHO.txt",
     [](Lines& l) {
         setField(l[0], EMPENHO_layout(), "ORGAO", QStringLiteral("00"));
         setField(l[0], EMPENHO_layout(), "UNIDADE", QStringLiteral("00"));
     },
     "EMPENHO.txt traz o órgão só com zeros: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123", "CHAVE_NULA"},
    {"a commitment LIQUIDAC cites that EMPENHO lacks", false, "LIQUIDAC.txt",
     [](Lines& l) { setField(l[0], LIQUIDAC_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999")); },
     "LIQUIDAC.txt cita o empenho 0002024000999, que EMPENHO.txt não tem: linha 2.", "LIQUIDAC.txt",
     "Linha 2, empenho 0002024000999, liquidação", "EMP_CITADO"},
    {"a payment from an account of zeros", false, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "CREDITO", QString(20, u'0')); },
     "PAGAMENT.txt traz a conta CREDITO só com zeros: linha 2, empenho 0002024000123, pagamento"
     " 00000000000000000001.",
     "PAGAMENT.txt", "Linha 2, empenho 0002024000123, pagamento", "CHAVE_NULA"},
    {"a line cut short", false, "EMPENHO.txt", [](Lines& l) { l[0].chop(1); },
     "EMPENHO.txt não segue o seu leiaute. Linha 2 do arquivo EMPENHO.txt: a linha tem 736 caracteres; o leiaute"
     " EMPENHO tem 737.",
     "EMPENHO.txt", "Linha 2", "LEIAUTE"},
    {"a commitment the MGS folder's PAGAMENT cites that its EMPENHO lacks", true, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999")); },
     "PAGAMENT.txt da pasta MGS cita o empenho 0002024000999, que EMPENHO.txt da pasta MGS não tem: linha 2.",
     "PAGAMENT.txt (MGS)", "Linha 2, empenho 0002024000999, pagamento", "EMP_CITADO"},
    {"an organ missing from ORGAO", false, "ORGAO.TXT", [](Lines& l) { l.clear(); },
     "UNIORCAM.TXT usa o órgão 02, que ORGAO.TXT não tem: linha 2.", "UNIORCAM.TXT", "Linha 2", "ORGAO"},
    {"a unit missing from UNIORCAM", false, "UNIORCAM.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa a unidade orçamentária 02.02, que UNIORCAM.TXT não tem: linha 2, empenho 0002024000123.",
     "EMPENHO.txt", "Linha 2, empenho 0002024000123", "UNIORCAM"},
    {"a function missing from FUNCAO", false, "FUNCAO.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa a função 04, que FUNCAO.TXT não tem: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123", "FUNCAO"},
    {"a subfunction missing from SUBFUNC", false, "SUBFUNC.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa a subfunção 122, que SUBFUNC.TXT não tem: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123", "SUBFUNC"},
    {"a program missing from PROGRAMA", false, "PROGRAMA.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa o programa 0002, que PROGRAMA.TXT não tem: linha 2, empenho 0002024000123.", "EMPENHO.txt",
     "Linha 2, empenho 0002024000123", "PROGRAMA"},
    {"an action missing from PROJATIV", false, "PROJATIV.TXT", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa o projeto ou atividade 02001, que PROJATIV.TXT não tem: linha 2, empenho 0002024000123.",
     "EMPENHO.txt", "Linha 2, empenho 0002024000123", "PROJATIV"},
    {"a heading missing from RUBRICA", false, "RUBRICA.txt", [](Lines& l) { l.clear(); },
     "EMPENHO.txt usa a rubrica 33903901000000, que RUBRICA.txt não tem: linha 2, empenho 0002024000123.",
     "EMPENHO.txt", "Linha 2, empenho 0002024000123", "RUBRICA"},
    {"a resource missing from RECURSO", false, "EMPENHO.txt",
     [](Lines& l) { setField(l[0], EMPENHO_layout(), "FONTE", QStringLiteral("9999")); },
     "EMPENHO.txt usa a fonte de recurso 9999, que RECURSO.txt não tem: linha 2, empenho 0002024000123.",
     "EMPENHO.txt", "Linha 2, empenho 0002024000123", "RECURSO"},
    {"a register code twice", false, "FUNCAO.TXT", [](Lines& l) { l.append(l[0]); },
     "FUNCAO.TXT traz a função 04 de 2024 em mais de uma linha: linhas 2 e 3.", "FUNCAO.TXT", "Linha 3",
     "CHAVE_DUPL"},
    // The second line of the key, without amounts: the sums still agree.
    {"an allocation key twice in BAL_DESP", false, "BAL_DESP.txt",
     [](Lines& l) {
         QString line = l[1];
         for (const char* amount : {"DOTAC", "SUPLPOSITIVO", "SUPLESPECIAL", "SUPLEXTRA", "SUPLNEGATIVO", "EMPENHADO",
                                    "LIQUIDADO", "PAGO", "TRANSFERENCIA", "TRANSPOSICAO", "REMANEJAMENTO"})
             setField(line, BAL_DESP_layout(), amount, cents(0));
         l.append(line);
     },
     "BAL_DESP.txt traz a dotação de chave 02.02.04.122.0002.02001.339039.1500 em mais de uma linha: linhas 3 e 4.",
     "BAL_DESP.txt", "Linha 4", "CHAVE_DUPL"},
    // Commitment 123 twice, the second annulled: the sums still agree.
    {"a commitment number twice", false, "EMPENHO.txt",
     [](Lines& l) {
         l.append(l[0]);
         l.append(with(l[0], EMPENHO_layout(), "sinal", QStringLiteral("-")));
     },
     "EMPENHO.txt traz dois empenhos de número 0002024000123, que o Tribunal não distingue: linhas 2 e 4.",
     "EMPENHO.txt", "Linha 4, empenho 0002024000123", "EMP_NUMERO"},
    {"a payment dated before the exercise", false, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "DTLAN", QStringLiteral("20122023")); },
     "PAGAMENT.txt traz o pagamento 1 do empenho 0002024000123 com a data 20/12/2023, fora do exercício (de"
     " 01/01/2024 a 31/03/2024): linha 2.",
     "PAGAMENT.txt", "Linha 2, empenho 0002024000123, pagamento", "EXERCICIO"},
    // 700,00 of commitment 123 annulled and committed again as 999 under
    // the same key: the key's sums agree, 123 is liquidated beyond it.
    {"a commitment liquidated beyond its amount", false, "EMPENHO.txt",
     [](Lines& l) {
         QString annulment = with(l[0], EMPENHO_layout(), "VADEM", cents(70000));
         l.append(with(annulment, EMPENHO_layout(), "sinal", QStringLiteral("-")));
         l.append(with(with(l[0], EMPENHO_layout(), "VADEM", cents(70000)), EMPENHO_layout(), "NUMERO_EMPENHO",
                       QStringLiteral("0002024000999")));
     },
     "O empenho 0002024000123 tem 500,00 liquidados em LIQUIDAC.txt e só 200,00 empenhados em EMPENHO.txt.",
     "LIQUIDAC.txt", "Empenho 0002024000123", "EXEC_EMP"},
    {"a LIQUIDAC amount changed", false, "LIQUIDAC.txt",
     [](Lines& l) { setField(l[0], LIQUIDAC_layout(), "VAPAG", cents(50100)); },
     "BAL_DESP.txt traz 500,00 liquidados na chave 02.02.04.122.0002.02001.339039.1500 (linha 3), e LIQUIDAC.txt"
     " soma 501,00 nessa chave.",
     "BAL_DESP.txt", "Linha 3, chave 02.02.04.122.0002.02001.339039.1500", "LIQUIDADO"},
    {"a PAGAMENT amount changed", false, "PAGAMENT.txt",
     [](Lines& l) { setField(l[0], PAGAMENT_layout(), "VALOR", cents(30100)); },
     "BAL_DESP.txt traz 300,00 pagos na chave 02.02.04.122.0002.02001.339039.1500 (linha 3), e PAGAMENT.txt soma"
     " 301,00 nessa chave.",
     "BAL_DESP.txt", "Linha 3, chave 02.02.04.122.0002.02001.339039.1500", "PAGO"},
    // BAL_DESP alone, over a folder without the execution files: its own
    // lines are all it is held to.
    {"a balance line liquidated beyond its commitments", false, "BAL_DESP.txt",
     [](Lines& l) { setField(l[1], BAL_DESP_layout(), "LIQUIDADO", cents(95000)); },
     "BAL_DESP.txt traz 950,00 liquidados e só 900,00 empenhados na dotação de chave"
     " 02.02.04.122.0002.02001.339039.1500: linha 3.",
     "BAL_DESP.txt", "Linha 3", "EXEC_DOT", {PadItem::BAL_DESP}, {"EMPENHO.txt", "LIQUIDAC.txt", "PAGAMENT.txt"}},
    // LIQUIDAC and PAGAMENT alone, held to the folder's EMPENHO.
    {"a partial run citing a commitment the published EMPENHO lacks", false, "LIQUIDAC.txt",
     [](Lines& l) { setField(l[0], LIQUIDAC_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999")); },
     "LIQUIDAC.txt cita o empenho 0002024000999, que EMPENHO.txt já publicado na pasta não tem: linha 2.",
     "LIQUIDAC.txt", "Linha 2, empenho 0002024000999, liquidação", "EMP_CITADO",
     {PadItem::LIQUIDAC, PadItem::PAGAMENT}},
};

// The execution set with the registers its lines name (organ 02, units
// 02.01 and 02.02, creditor 77, function 04, subfunction 122, program 0002,
// action 02001, heading 3.3.90.39.01, resource 1500) in the PAD folder, and
// EMPENHO, PAGAMENT and CREDOR in the MGS folder.
class ReadBackSet : public ExecutionSetRun {
public:
    void SetUp() override
    {
        ExecutionSetRun::SetUp();
        for (const char* t : {"TABFUNCAO", "TABSUBFUNCAO", "TABPROGRAMA", "TABPROJATIV", "FONINDUSO", "VOLDA_FUNCAO",
                              "VOLDA_SUBFUNCAO", "VOLDA_PROGRAMA", "VOLDA_PROJATIV", "VOLDA_RUBRICA"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into TABFUNCAO (FUNCAO, NOME) values ('04', 'ADMINISTRACAO')");
        db().exec("insert into TABSUBFUNCAO (SUBFUNCAO, NOME) values ('122', 'ADMINISTRACAO GERAL')");
        db().exec("insert into TABPROGRAMA (PROGRAMA, NOME) values ('0002', 'GESTAO')");
        db().exec("insert into TABPROJATIV (PROJATIV, NOME) values ('02001', 'MANUTENCAO')");
        db().exec("insert into FONINDUSO (FONINDUSO, DESCRICAO) values ('1500', 'RECURSOS LIVRES')");
        for (PadItem item :
             {PadItem::FUNCAO, PadItem::SUBFUNC, PadItem::PROGRAMA, PadItem::PROJATIV, PadItem::RUBRICA, PadItem::RECURSO})
            tick(item);
        for (MgsItem item : {MgsItem::EMPENHO, MgsItem::PAGAMENT, MgsItem::CREDOR})
            ctx->params.mgs[int(item)] = true;
    }

    // The next run writes `items` alone.
    void only(const std::vector<PadItem>& items)
    {
        ctx->params.pad.fill(false);
        ctx->params.mgs.fill(false);
        for (PadItem item : items)
            tick(item);
    }

    // The log's rows of `regra`.
    std::vector<ErrorLog::Row> rowsOf(const char* regra) const
    {
        std::vector<ErrorLog::Row> rows;
        for (const auto& r : ctx->errorLog.rows())
            if (r.seq == QLatin1String(regra))
                rows.push_back(r);
        return rows;
    }
};

class SetReadBack : public ReadBackSet, public ::testing::WithParamInterface<Fault> {};

INSTANTIATE_TEST_SUITE_P(Faults, SetReadBack, ::testing::ValuesIn(kFaults));

} // namespace

TEST_P(SetReadBack, AFileThatDisagreesRefusesTheRunAndThePreviousSetStays)
{
    const Fault& c = GetParam();
    // The set as its writers make it agrees with itself.
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());
    ASSERT_TRUE(pad.contains(QStringLiteral("UNIORCAM.TXT")) && mgs.contains(QStringLiteral("PAGAMENT.txt")));

    // A set that would replace every file (or those the case names), but
    // for the fault planted in one.
    for (const char* name : c.removed)
        ASSERT_TRUE(QFile::remove(runFolder() + u'/' + QLatin1String(name))) << name;
    const auto padBefore = folderFiles();
    if (!c.only.empty())
        only(c.only);
    db().exec("update DESPES set PRODU = 'OUTRO SERVICO'");
    const QString target = (c.mgs ? mgsFolder() : runFolder()) + u'/' + QLatin1String(c.file);
    bool planted = false;
    plantIn(target, c.edit, planted);
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_TRUE(planted);

    const QString sentence = QString::fromUtf8(c.sentence);
    expectSetRefusedWith(sentence);

    const auto& rows = ctx->errorLog.rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ErrorLog::Row& r) { return r.erro == sentence; });
    ASSERT_NE(row, rows.end()) << view.memo.join(u'\n').toStdString();
    EXPECT_EQ(row->seq, QLatin1String(c.regra));
    EXPECT_EQ(row->tipo, QLatin1String(c.tipo));
    EXPECT_TRUE(row->id.startsWith(QString::fromUtf8(c.id))) << row->id.toStdString();
    EXPECT_TRUE(view.memo.contains(QStringLiteral("ERRO: ") + sentence));
    EXPECT_EQ(view.pages.back(), RunPage::Errors);

    // A file the folder lacks is named as not held to.
    for (const char* name : c.removed) {
        const QString note = QStringLiteral("%1 não foi conferido com %2: a pasta não tem %2.")
                                 .arg(QLatin1String(c.file), QLatin1String(name));
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const ErrorLog::Row& r) { return r.seq == u"PASTA" && r.erro == note; }))
            << note.toStdString();
    }

    EXPECT_EQ(folderFiles(), padBefore);
    if (c.removed.empty()) {
        EXPECT_EQ(folderFiles(), pad);
    }
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}

namespace {

// TCE_4111's first journal line 70,000 times under unit 02.99, which
// UNIORCAM lacks: as many broken lines as a unit of the wrong kind gives a
// year's journal.
void manyLinesOfAMissingUnit(Lines& l)
{
    const QString line = with(l[0], TCE_4111_layout(), "UNIORCAM", QStringLiteral("0299"));
    l.clear();
    for (int i = 0; i < 70000; ++i)
        l.append(line);
}

const QString kReadBackLabel = QStringLiteral("Conferindo o conjunto de arquivos");

} // namespace

// A rule keeps its first 200 records for the log and counts the rest in one
// row: the refusal is as quick to log as to read.
TEST_F(ReadBackSet, SeventyThousandBrokenLinesAreCountedBeyondTheFirstFewHundred)
{
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());

    bool planted = false;
    plantIn(runFolder() + QStringLiteral("/TCE_4111.txt"), manyLinesOfAMissingUnit, planted);
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_TRUE(planted);

    const auto rows = rowsOf("UNIORCAM");
    ASSERT_EQ(rows.size(), 201u);
    EXPECT_TRUE(rows.front().erro.startsWith(
        QStringLiteral("TCE_4111.txt usa a unidade orçamentária 02.99, que UNIORCAM.TXT não tem: linha 2, conta")))
        << rows.front().erro.toStdString();
    EXPECT_TRUE(rows[199].id.startsWith(QStringLiteral("Linha 201,"))) << rows[199].id.toStdString();
    EXPECT_EQ(rows.back().id, QStringLiteral("... e mais 69800"));
    EXPECT_EQ(rows.back().erro, QStringLiteral("... e mais 69800 registros quebram a regra UNIORCAM como esses."));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("\r... e mais 69995 como esse.")))
        << dialogs.texts().last().toStdString();
    EXPECT_EQ(folderFiles(), pad);
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}

// SIGTERM while the set is read back ends the run as a cancel would: nothing
// published, the previous set whole.
TEST_F(ReadBackSet, ATerminationSignalDuringTheReadBackCancelsTheRun)
{
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());

    platform::InstalaSinaisTermino();
    platform::EsqueceSinalTermino();
    bool planted = false;
    plantIn(runFolder() + QStringLiteral("/TCE_4111.txt"), manyLinesOfAMissingUnit, planted);
    const auto plantWhenWritten = view.onProcessEvents;
    int readBackPolls = 0;
    view.onProcessEvents = [&](volda::test::RecordingRunView& v) {
        plantWhenWritten(v);
        // A few polls into the read-back: the signal comes mid-read.
        if (v.statusLabel == kReadBackLabel && ++readBackPolls == 3)
            std::raise(SIGTERM);
    };
    dialogs.clear();
    const auto outcome = run();
    const int signal = platform::SinalTerminoRecebido();
    platform::EsqueceSinalTermino();
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(outcome, RunOutcome::Cancelled);
    EXPECT_TRUE(planted);
    EXPECT_GE(readBackPolls, 3);
    EXPECT_TRUE(rowsOf("UNIORCAM").empty());
    EXPECT_EQ(folderFiles(), pad);
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}

// The read-back reads each staged file once: the journal's unit check and its
// debit-and-credit rule are fed by one pass over it.
TEST_F(ReadBackSet, EachStagedFileIsReadBackOnce)
{
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Files closed after being opened only for reading, by name, from the
    // read-back on (the folder of the staged files is watched once the
    // journal is written). The reads begun ahead, as each file was written,
    // are let end first: what is counted is the read-back's and after.
    std::map<QString, int> reads;
    bool watching = false, settled = false;
    const auto drain = [&](bool count) {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (count && e->len)
                    ++reads[QString::fromLocal8Bit(e->name)];
                p += sizeof(inotify_event) + e->len;
            }
    };
    const QString journal = runFolder() + QStringLiteral("/TCE_4111.txt");
    view.onProcessEvents = [&](volda::test::RecordingRunView& v) {
        if (!watching && ctx->runFiles.holds(journal)) {
            const QString staged = QFileInfo(ctx->runFiles.stagedPath(journal)).absolutePath();
            watching = inotify_add_watch(watch, QFile::encodeName(staged).constData(), IN_CLOSE_NOWRITE) >= 0;
        }
        if (v.statusLabel == kReadBackLabel && !settled) {
            ctx->runFiles.settleReads();
            drain(false);
            settled = true;
        }
        drain(settled);
    };
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    ::close(watch);
    ASSERT_TRUE(watching);
    ASSERT_TRUE(settled);
    // The publish opens them too: no file is opened more often than
    // UNIORCAM, which one check alone reads; the journal as often.
    const int once = reads[QStringLiteral("UNIORCAM.TXT")];
    ASSERT_GE(once, 1);
    EXPECT_EQ(reads[QStringLiteral("TCE_4111.txt")], once);
    for (const auto& [name, count] : reads)
        EXPECT_LE(count, once) << name.toStdString();
}

namespace {

// A fault planted in one file of a folder.
struct Plant {
    bool mgs;
    const char* file;
    std::function<void(Lines&)> edit;
};

// Faults planted in several files at once, read on different threads: the
// log's rows of a rule come in the order a read of one file after another
// gives them.
struct Together {
    const char* name;
    std::vector<Plant> plants;
    const char* regra;
    std::size_t count;   // its rows
    // Some of them: the position, the file and how the record starts.
    std::vector<std::tuple<std::size_t, const char*, const char*>> rows;
    const char* none = nullptr;   // a rule that logs nothing
    friend std::ostream& operator<<(std::ostream& o, const Together& t) { return o << t.name; }
};

void citesMissingCommitment(Lines& l)
{
    setField(l[0], PAGAMENT_layout(), "NUMERO_EMPENHO", QStringLiteral("0002024000999"));
}
void cutShort(Lines& l)
{
    l[0].chop(1);
}

const Together kTogether[] = {
    {"the same fault in both folders", {{false, "PAGAMENT.txt", citesMissingCommitment},
                                        {true, "PAGAMENT.txt", citesMissingCommitment}},
     "EMP_CITADO", 2,
     {{0, "PAGAMENT.txt", "Linha 2, empenho 0002024000999"}, {1, "PAGAMENT.txt (MGS)", "Linha 2, empenho 0002024000999"}}},
    // Each folder's file refuses the check: the PAD folder's is told.
    {"a line cut short in both folders", {{false, "EMPENHO.txt", cutShort}, {true, "EMPENHO.txt", cutShort}},
     "LEIAUTE", 1, {{0, "EMPENHO.txt", "Linha 2"}}},
    // What the PAD folder found gives way to the MGS folder's refusal.
    {"a line cut short in the MGS folder, a fault in the PAD folder",
     {{false, "PAGAMENT.txt", citesMissingCommitment}, {true, "EMPENHO.txt", cutShort}}, "LEIAUTE", 1,
     {{0, "EMPENHO.txt (MGS)", "Linha 2"}}, "EMP_CITADO"},
    // The journal comes after EMPENHO, within the same 200 rows.
    {"a unit UNIORCAM lacks in EMPENHO and throughout the journal",
     {{false, "EMPENHO.txt",
       [](Lines& l) { setField(l[0], EMPENHO_layout(), "UNIDADE", QStringLiteral("99")); }},
      {false, "TCE_4111.txt", manyLinesOfAMissingUnit}},
     "UNIORCAM", 201,
     {{0, "EMPENHO.txt", "Linha 2, empenho 0002024000123"}, {1, "TCE_4111.txt", "Linha 2,"},
      {199, "TCE_4111.txt", "Linha 200,"}, {200, "TCE_4111.txt", "... e mais 69801"}}},
};

class ReadBackTogether : public ReadBackSet, public ::testing::WithParamInterface<Together> {};

INSTANTIATE_TEST_SUITE_P(Faults, ReadBackTogether, ::testing::ValuesIn(kTogether));

} // namespace

TEST_P(ReadBackTogether, TheLogIsAsIfTheFilesWereReadOneAfterAnother)
{
    const Together& c = GetParam();
    ASSERT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    const auto pad = folderFiles(), mgs = folderFiles(mgsFolder());

    db().exec("update DESPES set PRODU = 'OUTRO SERVICO'");
    std::deque<bool> planted(c.plants.size(), false);
    std::vector<std::function<void(volda::test::RecordingRunView&)>> plants;
    for (std::size_t i = 0; i < c.plants.size(); ++i) {
        const Plant& p = c.plants[i];
        plantIn((p.mgs ? mgsFolder() : runFolder()) + u'/' + QLatin1String(p.file), p.edit, planted[i]);
        plants.push_back(view.onProcessEvents);
    }
    view.onProcessEvents = [&](volda::test::RecordingRunView& v) {
        for (const auto& plant : plants)
            plant(v);
    };
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    for (const bool p : planted)
        ASSERT_TRUE(p);

    const auto rows = rowsOf(c.regra);
    ASSERT_EQ(rows.size(), c.count) << view.memo.join(u'\n').toStdString();
    for (const auto& [at, tipo, id] : c.rows) {
        EXPECT_EQ(rows[at].tipo, QLatin1String(tipo)) << at;
        EXPECT_TRUE(rows[at].id.startsWith(QString::fromUtf8(id))) << at << ": " << rows[at].id.toStdString();
    }
    if (c.none) {
        EXPECT_TRUE(rowsOf(c.none).empty());
    }
    EXPECT_EQ(folderFiles(), pad);
    EXPECT_EQ(folderFiles(mgsFolder()), mgs);
}
