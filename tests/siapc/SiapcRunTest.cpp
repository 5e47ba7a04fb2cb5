// A run on a fixture database: the checks, the folders, the frame's bytes,
// the status list, the code fixes and the order of the writers.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "export/cli/ConsoleMessageDialogs.h"
#include "export/cli/ConsoleRunView.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/AtomicFileWriter.h"
#include "support/FixtureDatabase.h"
#include "support/MessageTemplate.h"
#include "support/PreCheckTable.h"
#include "support/RecordingMessageDialogs.h"
#include "support/WriteHookGuard.h"
#include "siapc/cli/SiapcCommandLine.h"
#include "siapc/frame/PadFile.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/TdmPAD.h"
#include "RecordingRunView.h"
#include "SiapcRunFixture.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::RecordingRunView;
using volda::test::HookGuard;

namespace {

using volda::siapc::test::SiapcRun;

// A writer whose query is a list given by the test.
class ListWriter : public PadWriter {
public:
    // The list is taken by value and moved in, so the writer owns its lines and a test may pass a
    // temporary.
    explicit ListWriter(QStringList lines) : m_lines(std::move(lines)) {}
    QString fileName() const override { return QStringLiteral("LISTA.txt"); }
    QString caption() const override { return QStringLiteral("LISTA"); }

protected:
    void writeDetails(PadFile& file, RunContext&) override
    {
        // Only detail lines are written here. The header, the closing line and its count come from
        // `run`, which is why a test with an empty list can still expect a complete frame.
        for (const QString& l : m_lines)
            file.writeLine(l);
    }

private:
    QStringList m_lines;
};

// A writer that fails after two lines.
class FailingWriter : public ListWriter {
public:
    // Two lines go out before the failure, so the error arrives when the file already has content
    // and `run` has something to discard.
    FailingWriter() : ListWriter({"A", "B"}) {}

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override
    {
        // The base call must come first: thrown before it, the error would test an untouched file
        // instead of one cut in the middle.
        ListWriter::writeDetails(file, ctx);
        throw std::runtime_error("falha no meio do arquivo");
    }
};

// The system's temporary folder, where a run keeps what one pass leaves
// for the next, pointed at an empty folder of the test.
struct TemporaryFolder {
    // Declared before `before` and created before the constructor body runs, so this folder itself
    // still lies in the ordinary temporary folder. It is removed only after the destructor body
    // has put TMPDIR back.
    QTemporaryDir dir;
    // Holds the old value from before the constructor body overwrites it. A null array means the
    // variable was not set, which differs from a variable set to an empty text.
    QByteArray before = qgetenv("TMPDIR");
    TemporaryFolder() { qputenv("TMPDIR", QFile::encodeName(dir.path())); }
    ~TemporaryFolder()
    {
        // An unset variable has to be unset again. Writing the null array back would leave TMPDIR
        // defined but empty for the tests that follow.
        if (before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
    }
    // Its named files, and the files of it this process holds open without
    // a name (a spool).
    QStringList files() const
    {
        // Hidden files are included so that a temporary whose name starts with a dot is counted as
        // well.
        QStringList held = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        const QDir fds(QStringLiteral("/proc/self/fd"));
        // Linux lists each open descriptor of the process here as a link to its file. A file
        // deleted while open no longer shows in its folder but still shows here.
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // The link of a deleted file still begins with its former path, so the prefix is
            // enough to tell that it lived in this folder. The added slash keeps out a neighbour
            // folder whose name merely starts the same way.
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            if (target.startsWith(dir.path() + u'/'))
                held << target;
        }
        // A file that has a name and is also open appears twice. The callers only ask whether the
        // list is empty, so the repetition does no harm.
        return held;
    }
};

// A case's name as a test name: letters and digits, the rest '_'.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores here and wants each name once per
    // suite. "no MGS folder" becomes "no_MGS_folder", so two cases must differ in more than their
    // punctuation.
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Commitments of an earlier and of this exercise: their lines differ
// between the passes.
void seedCommitments(volda::test::FixtureDatabase& db)
{
    // The fixture's `SetUp` does not empty DESPES, so it is cleared here to free the fixed keys 1
    // and 2 used below.
    db.exec("delete from DESPES");
    db.exec("update or insert into DESFOR (CODIF, NOME) values (1, 'FORNECEDOR') matching (CODIF)");
    // Both commitments below carry the category 3.3.90.30.01, and after this delete it is the only
    // one in the table.
    db.exec("delete from TABCATEC");
    db.exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT, VALIDO)"
            " values ('3.3.90.30.01', '3', '3', '90', '30', '01', 'MATERIAL', 'A', 'S')");
    // A plain insert, which counts on `SetUp` having emptied DESDIS. Calling this function twice
    // in one test, or adding another allocation 10, would repeat the key value.
    db.exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONINDUSO,"
            " FONCODIGO, EXTRA) values (10, 1, '02', '01', '3', '3', '90', '30', '1500', '1500', 'N')");
    db.exec("update or insert into TABORGAO (PODER, ORGAO, NOME) values (1, '02', 'GABINETE') matching (PODER, ORGAO)");
    db.exec("update or insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (1, '02', '01', 'GABINETE',"
            " '01') matching (PODER, ORGAO, UNIDADE)");
    db.exec("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, ANO_RESTO, FRI, CATEC, DESDOBRO)"
            " values (1, 7, 10, '2024-01-02', 10, 1, '2021', '1600', '3.3.90.30.01', '01')");
    // Commitment 8 has no year of origin and falls inside March. The overflow tests raise the
    // amount of this row, PKEMP 2, and look for it as 0002024000008.
    db.exec("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, FRI, CATEC, DESDOBRO)"
            " values (2, 8, 10, '2024-03-05', 20, 1, '1600', '3.3.90.30.01', '01')");
}

} // namespace

// Defined in this file because it needs `seedCommitments`, which is local to it. Another test file
// that includes the fixture can call the method only if this definition is linked in.
void volda::siapc::test::SiapcRun::commitmentsInBothPasses()
{
    seedCommitments(db());
    // `SetUp` ticks CTA_OPER. Unticked, EMPENHO becomes the first row of the status list, and the
    // tests that wait for row 0 or for a single row depend on that.
    tick(PadItem::CTA_OPER, false);
    tick(PadItem::EMPENHO);
    tick(PadItem::LIQUIDAC);
    // The same item in the second pass makes EMPENHO a file of both passes, which is the situation
    // in which the run keeps a spool between them.
    ctx->params.mgs[int(MgsItem::EMPENHO)] = true;
}

TEST_F(SiapcRun, FrameBytesOfAnEmptyAndAThreeLineFile)
{
    ASSERT_TRUE(prepare()) << view.memo.join(u'\n').toStdString();
    ctx->pass = RunPass::Normal;
    // The header is 14 digits of CNPJ, the first day of the exercise, the end of the period twice
    // and the name in 80 columns: 14 + 8 + 16 + 80 = 118 characters. The CNPJ of the fixture has
    // its punctuation removed.
    const QString header = QStringLiteral("12345678000190") + QStringLiteral("01012024")
                           + QStringLiteral("3103202431032024")
                           + QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO").leftJustified(80);

    QDir().mkpath(runFolder());   // the run makes it
    ListWriter empty({});
    empty.run(*ctx);
    // `run` leaves the file staged. It appears under its final name only when the run's files are
    // published, which this test does by hand because `GERA_PAD` is not called.
    ctx->runFiles.publish();
    // The closing line ends the file without a line break, and its ten digits count detail lines
    // only, so an empty file says zero.
    EXPECT_EQ(readFile(runFolder() + QStringLiteral("/LISTA.txt")),
              header.toLatin1() + "\r\nFINALIZADOR0000000000");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].state, FileStatus::NothingFound);
    EXPECT_FALSE(view.rows[0].hasColumns);
    // A file with no detail lines does not count as exported data. The flag turns true further
    // down, once a file with lines has been written.
    EXPECT_FALSE(ctx->ARQUIVOEXPORTAR);

    ListWriter three({"L1", "L2", "L3"});
    // This writer has the same file name as the empty one, so publishing again replaces the
    // earlier file. The status list still gets a new row.
    three.run(*ctx);
    ctx->runFiles.publish();
    const QByteArray bytes = readFile(runFolder() + QStringLiteral("/LISTA.txt"));
    EXPECT_EQ(bytes, header.toLatin1() + "\r\nL1\r\nL2\r\nL3\r\nFINALIZADOR0000000003");
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[1].state, FileStatus::Written);
    // The screen counts the whole file: the header, three details and the closing line make 5,
    // while the closing line itself says 3.
    EXPECT_EQ(view.rows[1].columns.lines, 5);
    // 118 + 2 bytes of header, three details of 4 bytes and 21 bytes of closing line make 153
    // bytes. Divided by 1024 that is 0.149, shown with two decimals and a comma.
    EXPECT_EQ(view.rows[1].columns.size, QStringLiteral("0,15 Kb"));
    EXPECT_EQ(view.rows[1].columns.path, runFolder() + QStringLiteral("/LISTA.txt"));
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);
}

TEST_F(SiapcRun, HeaderCutsOrPadsTheEntityNameToEightyBytes)
{
    // No check runs in this test, so the fields of the preparation that the header needs are
    // filled by hand.
    ctx->prep.sDtFim = QStringLiteral("31.03.2024");
    ctx->prep.ANO = QStringLiteral("2024");
    ctx->prep.CNPJ = QStringLiteral("123");
    // Five characters too many, and each is a letter outside ASCII that takes one byte in Latin-1.
    // Counted in UTF-8 the name would be cut after 40 letters.
    ctx->prep.NOMEENTIDADE = QString(85, u'Ç');
    const QString h = PadFile::headerLine(*ctx, PadFile::Header::Standard);
    EXPECT_EQ(h.size(), 118);
    // A short CNPJ is filled with zeros on the left, so the dates after it keep their columns.
    EXPECT_EQ(h.left(14), u"00000000000123");
    // The name starts at column 38, counted from zero: 14 for the CNPJ and three dates of 8.
    EXPECT_EQ(h.mid(38), QString(80, u'Ç'));
    ctx->prep.NOMEENTIDADE = QStringLiteral("ABC");
    const QString r = PadFile::headerLine(*ctx, PadFile::Header::WithRemittance);
    // The remittance header is the standard one with 12 more characters at its end, 118 + 12 =
    // 130. They are zeros here because no remittance number was set.
    EXPECT_EQ(r.size(), 130);
    EXPECT_EQ(r.mid(38, 80), QStringLiteral("ABC").leftJustified(80));
    EXPECT_EQ(r.right(12), QString(12, u'0'));
}

TEST_F(SiapcRun, AnErrorInsideAWriterLeavesNoFileOfThatName)
{
    ASSERT_TRUE(prepare());
    ctx->pass = RunPass::Normal;
    FailingWriter w;
    // The error must leave `run` so that the caller can stop the whole run. Swallowed there, the
    // other files would go on as if this one were complete.
    EXPECT_THROW(w.run(*ctx), std::runtime_error);
    // Neither a cut file under the final name nor its temporary.
    EXPECT_TRUE(QDir(runFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The row is listed although the writer threw, so the user sees which file is lacking.
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].state, FileStatus::NotWritten);
}

TEST_F(SiapcRun, FoldersOfBothPassesFollowPeriodAndOwner)
{
    ASSERT_TRUE(validate());
    // The checks return the preparation and leave the run's context alone.
    EXPECT_TRUE(ctx->prep.CaminhoTXT.isEmpty());
    // An empty filter here shows that the entities chosen by the checks live only in the returned
    // preparation until the caller hands it over.
    EXPECT_TRUE(ctx->prep.filter.codes().empty());
    EXPECT_EQ(prep->CaminhoTXT, runFolder());
    EXPECT_EQ(prep->CaminhoTXTMGS, out.filePath(QStringLiteral("mgs/2024_MES_03/UG_1")));
    // The checks make no folder: the run does.
    EXPECT_FALSE(QDir(prep->CaminhoTXT).exists());
    EXPECT_FALSE(QDir(prep->CaminhoTXTMGS).exists());
    // The screen gets the folder with a closing slash, while the preparation keeps it without one.
    // The stored MGS path ends in a slash, and the folder built from it has no doubled separator.
    EXPECT_EQ(view.outputFolder, runFolder() + u'/');

    db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (7, 'CONSOLIDADO')");
    // The chamber is inserted first on purpose: the name expected below must come from the
    // executive member, not from whichever row was added first.
    db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 2)");
    db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 1)");
    ctx->params.byGroup = true;
    ctx->params.groupCode = QStringLiteral("7");
    ASSERT_TRUE(validate());
    EXPECT_EQ(prep->CaminhoTXT, out.filePath(QStringLiteral("pad/2024_MES_03/GRUPO_7")));
    EXPECT_EQ(prep->CaminhoTXTMGS, out.filePath(QStringLiteral("mgs/2024_MES_03/GRUPO_7")));
    // A group takes the name of its executive entity.
    EXPECT_EQ(prep->NOMEENTIDADE, u"PREFEITURA MUNICIPAL DE EXEMPLO");
    EXPECT_EQ(prep->filter.codes().size(), 2u);
    // `tipoEntidade` takes the owner from the context, so the preparation must be handed over
    // first. Here it answers with the type of entity 1, the executive.
    ctx->prep = *prep;
    EXPECT_EQ(TdmPAD::tipoEntidade(*ctx), 1);
}

struct PreRunCase {
    const char* name;
    // Receives a fixture whose `SetUp` has run and which would pass validation, and spoils one
    // condition of it.
    std::function<void(SiapcRun&)> setup;
    QString memoLine;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const PreRunCase& c, std::ostream* os) { *os << c.name; }

class PreRunCheck : public SiapcRun, public ::testing::WithParamInterface<PreRunCase> {};

// The messages are compared whole, with the values filled in. In the case of the reversed period
// the start stays on 1 March and the end is the day before, 29/02/2024, as 2024 is a leap year.
const PreRunCase kPreRunCases[] = {
    {"no tick", [](SiapcRun& t) { t.ctx->params.pad.fill(false); },
     QStringLiteral("Marque pelo menos um Arquivo para Gerar")},
    {"no output folder",
     [](SiapcRun& t) { t.db().exec("update VOLDA_PARAM set PATH_ARQUIVO_EXEC_UG = null"); },
     QStringLiteral("Caminho padrão para geração dos arquivos, não foi definido, Acesse Menu "
                    "Principal\\Configuração\\Parâmetros.")},
    {"no MGS folder",
     [](SiapcRun& t) { t.db().exec("update VOLDA_PARAM set PATH_ARQUIVO_MGS_UG = ' '"); },
     QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido, Acesse "
                    "Menu Principal\\Configuração\\Parâmetros.")},
    {"no month", [](SiapcRun& t) { t.ctx->params.month = 0; },
     QStringLiteral("Informe o Mês de Referência")},
    {"bad year", [](SiapcRun& t) { t.db().exec("update CADCLI set MEXER = '24'"); },
     QStringLiteral("O Exercício (24) não é Válido!")},
    {"unknown entity", [](SiapcRun& t) { t.ctx->params.entityCode = QStringLiteral("99"); },
     QStringLiteral("Entidade Contábil 99 não encontrada!")},
    {"unknown group is not called Consolidado",
     [](SiapcRun& t) {
         // No group 5 is ever inserted, so the lookup finds nothing and the message must name the
         // code asked for.
         t.ctx->params.byGroup = true;
         t.ctx->params.groupCode = QStringLiteral("5");
     },
     QStringLiteral("Grupo de Entidade 5 não encontrado!")},
    {"group without members",
     [](SiapcRun& t) {
         // The group itself exists but TABEMPREL has no member for it, which has to give another
         // message than an unknown group.
         t.db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (6, 'VAZIO')");
         t.ctx->params.byGroup = true;
         t.ctx->params.groupCode = QStringLiteral("6");
     },
     QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!")},
    {"owner without CNPJ",
     [](SiapcRun& t) { t.db().exec("update TABEMPRESA set CGC = null where EMPRESA = 1"); },
     QStringLiteral("A Entidade Contábil 1 está sem o CNPJ no cadastro de entidades: os arquivos não podem "
                    "ser gerados.")},
    {"period ends before it starts",
     [](SiapcRun& t) { t.ctx->params.periodEnd = QDate(2024, 3, 1).addDays(-1); },
     QStringLiteral("O período começa depois de terminar: 01/03/2024 a 29/02/2024.")},
    {"period leaves its month",
     [](SiapcRun& t) { t.ctx->params.periodEnd = QDate(2024, 4, 30); },
     QStringLiteral("O período 01/03/2024 a 30/04/2024 sai do mês de referência (03/2024).")},
    {"sequence missing", [](SiapcRun& t) { t.journalLine("NULL"); },
     QStringLiteral("O registro TCE_4111, esta marcado para geração, porém existem lançamentos "
                    "sem Sequêncial Contábil gerado, acesse Menu Principal -> Configuração -> "
                    "Sequência Contábil!")},
};

TEST_P(PreRunCheck, RefusesTheRunWithItsMessage)
{
    const PreRunCase& c = GetParam();
    c.setup(*this);
    // Cleared after the setup, so that what is found below was shown by the validation itself.
    dialogs.clear();
    EXPECT_FALSE(validate());
    QString expected = c.memoLine;
    // Only the presence of the line is asked for, as the memo may hold other lines around it. The
    // whole memo is printed when the line is missing.
    EXPECT_TRUE(view.memo.contains(expected)) << view.memo.join(u'|').toStdString();
    EXPECT_FALSE(dialogs.shown().empty());
    // A refused run leaves no folder behind (UG_99, GRUPO_5...).
    EXPECT_FALSE(QDir(out.filePath(QStringLiteral("pad"))).exists());
}

// The run makes its folders; one it cannot make stops it with the reason.
TEST_F(SiapcRun, AFolderTheRunCannotMakeStopsItWithTheReason)
{
    tick(PadItem::CTA_OPER);
    // A plain file stands where the path needs a folder, so nothing can be created below it.
    // Unlike a permission bit, this also stops a process that runs with full rights.
    const QString blocker = out.filePath(QStringLiteral("blocker"));
    {
        // The inner block closes the file before the run tries to use its path as a folder.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    db().exec(QStringLiteral("update VOLDA_PARAM set PATH_ARQUIVO_EXEC_UG = '%1'").arg(blocker));
    // The checks pass even with this path, since they make no folder. The failure can therefore
    // only come from `GERA_PAD`.
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);
    ASSERT_FALSE(dialogs.shown().empty());
    // Only the start of the text is compared, because the system's own reason follows it and may
    // differ between machines.
    EXPECT_TRUE(dialogs.shown().back().text.startsWith(
        QStringLiteral("Não foi possível criar o diretório %1").arg(blocker + QStringLiteral("/2024_MES_03/UG_1"))))
        << dialogs.shown().back().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SiapcRun, PreRunCheck, ::testing::ValuesIn(kPreRunCases), caseName<PreRunCase>);

// The run's folder reaches the exercise's database (here through a link):
// the headless run is refused (exit 3) saying why, before it writes, stages
// or records anything and before it makes a folder.
TEST_F(SiapcRun, FolderOfTheDatabaseIsRefusedBeforeAnythingIsWritten)
{
    const QString database = db().path();
    const QString databaseFolder = QFileInfo(database).absolutePath();
    // The month's folder is made by hand so that the link can take the place of UG_1 in it. The
    // entry count further down allows for just this link.
    ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("pad/2024_MES_03"))));
    // The run would write to pad/2024_MES_03/UG_1, which now leads to the database's folder.
    // Comparing the two paths as text would find no relation between them.
    ASSERT_TRUE(QFile::link(databaseFolder, runFolder()));
    // Hidden and system entries are listed too, so that a staged file or a lock file left behind
    // would make the two lists differ.
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries(databaseFolder);
    // Each call opens a transaction of its own, so the second count sees whatever was committed in
    // between. The -1 stands for a query without a row, which no count can return.
    const auto runsRecorded = [] {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select count(*) from VOLDA_GERACAO"));
        st.open();
        return st.next() ? st.int64(0) : -1;
    };
    const qint64 recorded = runsRecorded();

    QString error;
    // March and entity 1 lead to the same UG_1 folder that the link occupies. EMPENHO of the MGS
    // pass is asked for as well, so that the untouched MGS folder below means something.
    const auto o = parseSiapcOptions({"volda", "--siapc", "--mes", "3", "--entidade", "1", "--arquivos", "CTA_OPER",
                                      "--mgs", "EMPENHO"},
                                     &error);
    ASSERT_TRUE(o) << error.toStdString();
    QString printed;
    QTextStream console(&printed);
    EXPECT_EQ(runSiapcFromCommandLine(*o, db().connection(), dialogs, console, out.path()), ExitStatus::Refused);
    console.flush();
    // The message gives the folder as the user configured it, not the place the link leads to,
    // together with the path of the database.
    const QString said = QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém a base de "
                                        "dados do sistema (%2). Escolha outra pasta.")
                             .arg(runFolder(), database);
    EXPECT_TRUE(dialogs.texts().contains(said)) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(printed.contains(said)) << printed.toStdString();
    EXPECT_EQ(entries(databaseFolder), before);
    EXPECT_EQ(entries(out.filePath(QStringLiteral("pad/2024_MES_03"))), QStringList{"UG_1"});
    EXPECT_FALSE(QDir(out.filePath(QStringLiteral("mgs"))).exists());
    EXPECT_EQ(runsRecorded(), recorded);
}

// Liquidations of commitments 3, 5 and 8 of entities 1 and 2 (PKEMP 10n + e),
// with a given number of invoices each.
struct InvoiceCase {
    const char* name;
    // Called after `clear` and `seed`, so a case adds only its liquidations and invoices to
    // commitments that are already there.
    std::function<void()> rows;
    const char* memoLine;   // nullptr: the run may start
};

void PrintTo(const InvoiceCase& c, std::ostream* os) { *os << c.name; }

class SeveralInvoices : public SiapcRun, public ::testing::WithParamInterface<InvoiceCase> {
public:
    static void clear()
    {
        // Invoices go first, then liquidations, commitments and creditors, so that no row is left
        // pointing at one already gone. The fixture's `SetUp` does not empty these tables, which
        // is why the tests clear them themselves.
        for (const char* t : {"NOTA", "DESSUB", "DESPES", "DESFOR", "VINCODIGO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    static void seed()
    {
        db().exec("insert into DESFOR (CODIF, NOME) values (7, 'FORNECEDOR')");
        db().exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '1500')");
        // The allocation has the number of its entity, 1 for 1 and 2 for 2. This is how the
        // commitments below get their owner.
        for (int entity : {1, 2})
            db().exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, VINGRUPO, VINCODIGO, EXTRA)"
                                     " values (%1, %1, '1', '1500', 'N')").arg(entity));
        // Makes six commitments, with PKEMP 31, 32, 51, 52, 81 and 82. The last digit is the
        // entity and the digit before it the commitment number.
        for (int n : {3, 5, 8})
            for (int entity : {1, 2})
                db().exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF)"
                                         " values (%1, %2, %3, '2024-01-10', 100, 7)")
                              .arg(10 * n + entity).arg(n).arg(entity));
    }
    static void liquidation(int pkemp, int numsub, const char* date, int invoices)
    {
        db().exec(QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM)"
                                 " values (%1, %2, '%3', 50)").arg(pkemp).arg(numsub).arg(QLatin1String(date)));
        // The invoices are numbered from 1, so those of one liquidation differ from each other.
        // With 0 the loop adds none and the liquidation stands alone.
        for (int i = 1; i <= invoices; ++i)
            db().exec(QStringLiteral("insert into NOTA (PKEMP, NUMSUB, NOTA) values (%1, %2, '%3')")
                          .arg(pkemp).arg(numsub).arg(i));
    }
};

const InvoiceCase kInvoiceCases[] = {
    {"one invoice each, or none",
     [] {
         SeveralInvoices::liquidation(31, 1, "2024-02-01", 1);
         SeveralInvoices::liquidation(51, 1, "2024-02-01", 0);
     },
     nullptr},
    {"two invoices of another entity's liquidation", [] { SeveralInvoices::liquidation(32, 1, "2024-02-01", 2); },
     nullptr},
    {"two invoices of a liquidation after the period",
     [] { SeveralInvoices::liquidation(31, 1, "2024-04-01", 2); }, nullptr},
    {"the lowest commitment is named",
     [] {
         // Commitment 8 is inserted first, so an answer in order of insertion would name it.
         // Commitment 3 is lower than 5, but PKEMP 32 belongs to entity 2 and must not count.
         SeveralInvoices::liquidation(81, 1, "2024-02-01", 2);
         // The first liquidation of commitment 5 has a single invoice, so the message has to give
         // 5/2 and not just the first liquidation found for the commitment.
         SeveralInvoices::liquidation(51, 1, "2024-02-01", 1);
         // Dated on the last day of the period, which still belongs to it.
         SeveralInvoices::liquidation(51, 2, "2024-03-31", 3);
         SeveralInvoices::liquidation(32, 1, "2024-02-01", 2);
     },
     "ERRO: Empenho/Liquidação: 5/2 com mais de uma nota informada."},
};

TEST_P(SeveralInvoices, ALiquidationWithSeveralInvoicesIsNamedOnTheMemo)
{
    const InvoiceCase& c = GetParam();
    clear();
    seed();
    c.rows();
    EXPECT_EQ(validate(), c.memoLine == nullptr);
    // The memo is compared whole: the message and one empty line after it, or nothing at all when
    // the run may start. A second named liquidation would fail the test.
    const QStringList memo = c.memoLine ? QStringList({QString::fromUtf8(c.memoLine), QString()}) : QStringList();
    EXPECT_EQ(view.memo, memo);
    // The rows are committed in a database that other tests use, and their `SetUp` would leave
    // these tables as they are.
    clear();
}

INSTANTIATE_TEST_SUITE_P(SiapcRun, SeveralInvoices, ::testing::ValuesIn(kInvoiceCases), caseName<InvoiceCase>);

// Last year's services with files missing from the folder.
class MissingPreviousFiles : public PreviousYearTables {
public:
    ArquivosAnoAnterior ConfereArquivosAnoAnterior(RunContext&) override
    {
        // One missing name is reported whatever the folder holds, so the case needs no real files
        // of last year.
        return {{QStringLiteral("BAL_REC.TXT")}, {}};
    }
};

// A run that refuses at each check of the table, by the check's name.
struct TableCase {
    // Must be spelled exactly as the check's own name: it decides which check is expected to
    // refuse, and a mismatch also fails the comparison with the table.
    const char* name;   // the check's
    std::function<void(SiapcRun&)> setup;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public SiapcRun, public ::testing::WithParamInterface<TableCase> {
public:
    void SetUp() override
    {
        SiapcRun::SetUp();
        // Rows left in these tables by another test could make the invoice check refuse in a case
        // that is about something else.
        SeveralInvoices::clear();
    }
    void TearDown() override { SeveralInvoices::clear(); }
    // Last year's files ticked, read from `folder` (made when `make`).
    void previousFilesIn(const QString& folder, bool make)
    {
        // Ticking an item that reads last year's files is what brings the checks on that folder
        // into play.
        tick(PadItem::BRUB_ANT);
        ctx->params.previousYearFolder = out.filePath(folder);
        if (make)
            QDir().mkpath(out.filePath(folder));
    }
    // The run's context over other previous-year services.
    void useServices(PreviousYearServices& services)
    {
        // The parameters are copied out first because the next line destroys the context that
        // holds them. The services are given at construction, so changing them takes a new
        // context.
        const RunParams params = ctx->params;
        ctx = std::make_unique<RunContext>(db().connection(), dialogs, view, &services);
        ctx->params = params;
    }
    MissingPreviousFiles missing;
};

// The order is that of the run's own table of checks, and a test below compares the two. A new
// check needs a case at the same position. The casts to `CheckTable` hold because only that
// fixture runs these cases.
const TableCase kTableCases[] = {
    {"arquivos", [](SiapcRun& t) { t.ctx->params.pad.fill(false); }},
    {"pasta", [](SiapcRun& t) { t.db().exec("update VOLDA_PARAM set PATH_ARQUIVO_EXEC_UG = null"); }},
    {"pasta-mgs", [](SiapcRun& t) { t.db().exec("update VOLDA_PARAM set PATH_ARQUIVO_MGS_UG = null"); }},
    {"mes", [](SiapcRun& t) { t.ctx->params.month = 0; }},
    {"exercicio", [](SiapcRun& t) { t.db().exec("update CADCLI set MEXER = '24'"); }},
    {"periodo", [](SiapcRun& t) { t.ctx->params.periodStart = QDate(); }},
    {"pasta-do-sistema",
     [](SiapcRun& t) { t.ctx->params.kolvIni = {t.runFolder() + QStringLiteral("/Kolv.ini")}; }},
    {"pasta-ano-anterior", [](SiapcRun& t) { static_cast<CheckTable&>(t).previousFilesIn("ANT/UG_1", false); }},
    {"entidade", [](SiapcRun& t) { t.ctx->params.entityCode = QStringLiteral(" "); }},
    {"arquivos-ano-anterior",
     [](SiapcRun& t) {
         // The folder exists here, so the check on the folder passes and the one on the files
         // inside it is left to refuse.
         auto& f = static_cast<CheckTable&>(t);
         f.useServices(f.missing);
         f.previousFilesIn("ANT/UG_1", true);
     }},
    {"dono-ano-anterior",
     [](SiapcRun& t) {
         // The folder is named after entity 2 while the run is for entity 1. That leads to a
         // question, not to a plain refusal, so the answer No is needed to stop the run.
         static_cast<CheckTable&>(t).previousFilesIn("ANT/UG_2", true);
         t.dialogs.answerNext(ui::Button::No);
     }},
    {"notas",
     [](SiapcRun&) {
         // The invoice tables are empty after `SetUp`, so the commitments are seeded first. PKEMP
         // 31 is commitment 3 of entity 1, and its two invoices are one too many.
         SeveralInvoices::seed();
         SeveralInvoices::liquidation(31, 1, "2024-02-01", 2);
     }},
    {"sequencia-contabil",
     [](SiapcRun& t) {
         // The entity has its budget unit: only the sequence is missing.
         t.db().exec("delete from TABUNIDADE");
         t.db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE)"
                     " values (1, '02', '01', 'GABINETE', '01')");
         // The value '0201' repeats ORGAO '02' and UNIDADE '01' of the row just inserted. Without
         // that match the check on the budget unit would refuse as well and the case would fail.
         t.db().exec("update TABEMPRESA set TIPO_TCE4 = '0201' where EMPRESA = 1");
         t.journalLine("NULL");
     }},
    {"unidade-orcamentaria", [](SiapcRun& t) { t.journalLine("1"); }},
    {"identificador-unidade",
     [](SiapcRun& t) {
         // The same unit as in the sequence case, except that its CODTCE is '13' instead of '01'.
         // No journal line is added, so the checks on the journal stay quiet.
         t.db().exec("delete from TABUNIDADE");
         t.db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE)"
                     " values (1, '02', '01', 'GABINETE', '13')");
         t.db().exec("update TABEMPRESA set TIPO_TCE4 = '0201' where EMPRESA = 1");
     }},
};

// The table holds the checks in the order the run asks them, each named
// once, and a test case refuses at each.
TEST(SiapcCheckTable, EveryCheckHasACaseInTheTablesOrder)
{
    // A plain test without the fixture, since only the two tables are compared and no database is
    // needed.
    volda::test::expectOneCasePerCheck(TdmPAD::preChecks(), kTableCases);
}

// Each check refuses with one of its own messages, and no other check
// of the table refuses.
TEST_P(CheckTable, EachCheckRefusesWithItsOwnMessage)
{
    const TableCase& c = GetParam();
    dialogs.clear();
    c.setup(*this);
    // `TEM_ERRO` is called directly here, without `validate`, so the folders must be loaded by
    // hand. It comes after the setup because two cases change the stored paths.
    loadFolders();
    EXPECT_FALSE(TdmPAD::TEM_ERRO(*ctx).has_value());
    // A refusal may speak on the memo, in a dialog or in both, so the texts of the two are
    // searched together.
    const QStringList said = view.memo + dialogs.texts();
    for (const TdmPAD::PreCheck& check : TdmPAD::preChecks()) {
        // A check's messages are templates with places for values, so the texts shown are matched
        // against them instead of compared for equality.
        const QStringList filled = volda::test::filledFrom(said, check.messages);
        // The conversion makes this a comparison of the text. Two plain `const char*` would be
        // compared by address.
        if (QByteArray(check.name) == c.name)
            EXPECT_FALSE(filled.isEmpty()) << check.name << ": " << said.join(u'|').toStdString();
        else
            EXPECT_TRUE(filled.isEmpty()) << check.name << " refused too: " << filled.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SiapcRun, CheckTable, ::testing::ValuesIn(kTableCases), caseName<TableCase>);

TEST_F(SiapcRun, MissingCodeIsRefusedBeforeAnyCheck)
{
    // A code of blanks counts as missing, not as an entity that cannot be found.
    ctx->params.entityCode = QStringLiteral(" ");
    EXPECT_FALSE(TdmPAD::ValidaGerarPADPor(*ctx));
    EXPECT_TRUE(view.memo.contains(QStringLiteral("Informe a Entidade Contábil!")));
    ctx->params.byGroup = true;
    // The code has a digit at its start but is not a number as a whole, and that is enough for a
    // refusal.
    ctx->params.groupCode = QStringLiteral("1; drop table X");
    EXPECT_FALSE(TdmPAD::ValidaGerarPADPor(*ctx));
}

TEST_F(SiapcRun, CtaOperRunEndToEnd)
{
    tick(PadItem::BRUB_ANT);   // no writer in this version
    ctx->params.mgs[int(MgsItem::CREDOR)] = true;
    ASSERT_TRUE(validate());
    // CTA_OPER is complete without detail lines: written, but no data exported.
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::NothingToExport);
    // The PAD pass comes before the MGS pass. An item without a writer is listed by its bare name,
    // as there is no file whose name could be shown.
    EXPECT_EQ(view.rowNames(), QStringList({"CTA_OPER.txt", "BRUB_ANT", "CREDOR.TXT"}));
    EXPECT_EQ(view.rows[1].state, FileStatus::NotAvailable);
    EXPECT_EQ(view.rows[0].state, FileStatus::Written);
    // The header and the closing line. There are no details, which is why the state can be Written
    // while the outcome says nothing was exported.
    EXPECT_EQ(view.rows[0].columns.lines, 2);
    EXPECT_EQ(view.rows[2].state, FileStatus::NothingFound);   // MGS pass, no creditor
    EXPECT_FALSE(ctx->ARQUIVOEXPORTAR);
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/BAL_VER.txt")));
    EXPECT_TRUE(readFile(runFolder() + QStringLiteral("/CTA_OPER.txt")).endsWith("\r\nFINALIZADOR0000000000"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"))));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("LOG_ERROS_VOLDA.XML"))));
    ASSERT_FALSE(dialogs.shown().empty());
    // The last dialog is compared, as earlier ones may have come from the checks or the run.
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Nenhum Arquivo para Ser Exportado!"));
    EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Warning);
}

TEST_F(SiapcRun, LoggedErrorsEndTheRunOnTheErrorsTab)
{
    // A decree without law number and with an invalid origin: two log rows.
    db().exec("insert into CADDECRETO (DECRETO, DECRETONUM, DTLAN) values (1, '77', '2024-02-01')");
    // The allocation's credit and the origin given in the next insert share the value 'EX', and
    // allocation 10 ties the decree to entity 1. Without this tie the decree would not be in the
    // entity's run.
    db().exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, DOTAC, CREDITO, EXTRA)"
              " values (10, 1, '02', '01', 0, 'EX', 'N')");
    db().exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, ORIGEM) values (10, 1, 1, 10, 'EX')");
    // The allocation's unit registered: the balance, and so the decree
    // file, leave out an allocation without one.
    db().exec("update or insert into TABORGAO (PODER, ORGAO, NOME) values (1, '02', 'GABINETE') matching (PODER, ORGAO)");
    db().exec("update or insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (1, '02', '01', 'GABINETE',"
              " '01') matching (PODER, ORGAO, UNIDADE)");
    tick(PadItem::DECRETO);
    ASSERT_TRUE(validate());
    // The outcome tells logged errors apart from a failure: the files were generated, but the user
    // has to look at the errors.
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::ErrorsLogged);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text,
              QStringLiteral("Arquivos Gerados Com Erro, confira os erros na aba \"Erros\"!"));
    EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Warning);
    // Each logged error takes five lines: type, id, error, solution and a line with one blank. Two
    // errors make 10, the second one starts at index 5 and its id is at index 6.
    ASSERT_EQ(view.memo.size(), 10);
    EXPECT_EQ(view.memo[0], QStringLiteral("TIPO: DECRETO"));
    EXPECT_EQ(view.memo[1], QStringLiteral("ID: DECRETO: 77, FICHA: 10"));
    EXPECT_TRUE(view.memo[2].startsWith(QStringLiteral("ERRO: ")));
    EXPECT_TRUE(view.memo[3].startsWith(QStringLiteral("SOLUCAO: ")));
    EXPECT_EQ(view.memo[4], QStringLiteral(" "));
    EXPECT_EQ(view.memo[6], QStringLiteral("ID: DECRETO: 77"));
    ASSERT_FALSE(view.pages.empty());
    // Only the last page matters. The run may show other pages on its way, but it must end where
    // the errors are listed.
    EXPECT_EQ(view.pages.back(), RunPage::Errors);
    // The log's rows are kept in its own file; the run's start file stays empty.
    EXPECT_TRUE(readFile(out.filePath(QStringLiteral("LOG_ERROS_VOLDA.XML"))).contains("DEC_05"));
    EXPECT_FALSE(readFile(out.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"))).contains("DEC_05"));
}

TEST_F(SiapcRun, LegislativeEntitySkipsItsItems)
{
    // `SetUp` has ticked CTA_OPER as well, so four items are marked and only one may remain in the
    // list.
    ctx->params.entityCode = QStringLiteral("2");
    tick(PadItem::BAL_REC);
    tick(PadItem::BVER_ENC);
    tick(PadItem::BRUB_ANT);
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::NothingToExport);
    // Type 2: no BAL_REC, no CTA_OPER; March: no BVER_ENC.
    EXPECT_EQ(view.rowNames(), QStringList({"BRUB_ANT"}));
}

TEST_F(SiapcRun, DecemberGatesTheClosingBalance)
{
    // The month and both dates move together, because the checks refuse a period that leaves its
    // reference month.
    ctx->params.month = 12;
    ctx->params.periodStart = QDate(2024, 12, 1);
    ctx->params.periodEnd = QDate(2024, 12, 31);
    tick(PadItem::BVER_ENC);
    ASSERT_TRUE(validate());
    // The outcome is not compared here. The test is only about which files are listed and in what
    // order.
    TdmPAD::GERA_PAD(*ctx, *prep);
    // CTA_OPER was ticked first, by `SetUp`, yet it is listed second: the order comes from the run
    // and not from the ticks.
    EXPECT_EQ(view.rowNames(), QStringList({"BVER_ENC.txt", "CTA_OPER.txt"}));
}

TEST_F(SiapcRun, CancelBeforeTheFirstFileAndAfterAFile)
{
    // A second item is needed so that there is still a file to reach after the first one. Without
    // any journal line the sequence check has nothing to refuse.
    tick(PadItem::TCE_4111);
    ASSERT_TRUE(validate());
    // The flag goes up at the first chance the run gives the screen, before any file has a row.
    view.onProcessEvents = [](RecordingRunView& v) { v.cancel = true; };
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Cancelled);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/CTA_OPER.txt")));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Operação Cancelada!"));
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Error);

    dialogs.clear();
    // This time the flag waits for a row in the state Written, so the cancel falls between two
    // files. The flag left up by the first run must not stop this one.
    view.onProcessEvents = [](RecordingRunView& v) {
        if (!v.rows.empty() && v.rows.back().state == FileStatus::Written)
            v.cancel = true;
    };
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Cancelled);
    EXPECT_EQ(view.rowNames(), QStringList({"CTA_OPER.txt"}));   // TCE_4111 never reached
    // A cancelled run publishes nothing, and its list says so.
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/CTA_OPER.txt")));
    // The row was Written when the cancel came and is set back, because its staged file never
    // reached the folder.
    EXPECT_EQ(view.rows[0].state, FileStatus::NotWritten);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("Operação Cancelada pelo Usuário!")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("a pasta mantém os arquivos da geração anterior")));
    // Cancelled after a file the message is information, while the cancel before the first file is
    // shown as an error.
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Information);
}

TEST_F(SiapcRun, CodeFixKeepsLockDatesAlsoWhenTheUpdateFails)
{
    // Entity 3 has no code yet and carries both lock dates, so it is the row the code fix has to
    // change.
    db().exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO, TRAVA, TRAVADIARIO, CODAUDESP) values "
              "(3, 'FUNDO', 8, '2024-02-29', '2024-03-15', null)");
    // Entity 1 already has its code. Its lock date shows whether rows that need no change are left
    // alone.
    db().exec("update TABEMPRESA set TRAVA = '2024-01-31' where EMPRESA = 1");
    db().exec("insert into RECORC_DEDUCOES (FICHA, CODRE) values (1, '1112')");
    // Ordered by entity, so index 2 in the result is entity 3. The lock dates are read along with
    // the code, which makes a change to either visible in one comparison.
    auto locks = [&] {
        QStringList l;
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "select EMPRESA, TRAVA, TRAVADIARIO, CODAUDESP from TABEMPRESA order by 1");
        st.open();
        while (st.next())
            l << st.text(0) + u'|' + st.text(1) + u'|' + st.text(2) + u'|' + st.text(3);
        return l;
    };
    const QStringList before = locks();

    // The codes present, 1 and 2, satisfy the constraint, but the 3 meant for entity 3 does not.
    // The update therefore fails inside the database, and the call must return with everything as
    // it was.
    db().exec("alter table TABEMPRESA add constraint CK_TESTE check (CODAUDESP is null or CODAUDESP < 3)");
    TdmPAD::fixEntityCodes(*ctx);
    // Without the constraint the same call can succeed, which shows that the first attempt left
    // nothing behind that blocks a second.
    db().exec("alter table TABEMPRESA drop constraint CK_TESTE");
    EXPECT_EQ(locks(), before);

    TdmPAD::fixEntityCodes(*ctx);
    TdmPAD::fixDeductionCodes(*ctx);
    QStringList expected = before;
    // Only the last field changes: the missing code becomes 3 and both dates stay the same.
    expected[2] = QStringLiteral("3|2024-02-29|2024-03-15|3");
    EXPECT_EQ(locks(), expected);
    db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, "select COD_TCE from RECORC_DEDUCOES");
    st.open();
    ASSERT_TRUE(st.next());
    // The deduction code is the revenue code with a 9 in front: 1112 becomes 91112.
    EXPECT_EQ(st.text(0), u"91112");
}

TEST_F(SiapcRun, EmpenhoOfBothPassesWritesWhatSeparateRunsWriteAndLeavesNoSpool)
{
    // Must exist before the first run, so that the spool is created in the folder this test
    // watches.
    TemporaryFolder tmp;
    seedCommitments(db());
    tick(PadItem::CTA_OPER, false);
    const QString pad = runFolder() + QStringLiteral("/EMPENHO.txt");
    const QString mgs = out.filePath(QStringLiteral("mgs/2024_MES_03/UG_1/EMPENHO.txt"));
    const auto runWith = [&](bool inPad, bool inMgs) {
        // Both files are removed first, so a pass that is not ticked gives empty bytes and not
        // those of the run before.
        QFile::remove(pad);
        QFile::remove(mgs);
        tick(PadItem::EMPENHO, inPad);
        ctx->params.mgs[int(MgsItem::EMPENHO)] = inMgs;
        // Each run gets a fresh preparation, since the ticks it was checked with have changed.
        EXPECT_TRUE(validate());
        EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Success);
        return std::pair(readFile(pad), readFile(mgs));
    };
    const QByteArray padAlone = runWith(true, false).first;
    const QByteArray mgsAlone = runWith(false, true).second;
    // If the two passes wrote the same bytes, the comparisons at the end could not tell a pass
    // from the other.
    ASSERT_NE(padAlone, mgsAlone);

    // The spool is there while the MGS file is written.
    bool spooled = false;
    view.onProcessEvents = [&](RecordingRunView& v) {
        // Two rows mean that the second file, the one of the MGS pass, has begun. The value is
        // kept once true, as the screen is called many times and the spool is gone at the end.
        if (v.rows.size() == 2)
            spooled = spooled || !tmp.files().isEmpty();
    };
    const auto both = runWith(true, true);
    EXPECT_TRUE(spooled);
    EXPECT_EQ(both.first, padAlone);
    EXPECT_EQ(both.second, mgsAlone);
    EXPECT_TRUE(tmp.files().isEmpty());
    // The commitments are not emptied by `SetUp`, so they are removed for the tests that follow.
    db().exec("delete from DESPES");
}

// An amount too large for its field: no file of the run is published (the
// folders keep the earlier set whole), the run fails naming file, record and
// value, and the log tells the rows of the two passes by their folders.
TEST_F(SiapcRun, AnAmountTooLargeForItsFieldPublishesNothing)
{
    TemporaryFolder tmp;
    commitmentsInBothPasses();
    const QString pad = runFolder() + QStringLiteral("/EMPENHO.txt");
    const QString mgsFolder = out.filePath(QStringLiteral("mgs/2024_MES_03/UG_1"));
    const QString mgs = mgsFolder + QStringLiteral("/EMPENHO.txt");
    ASSERT_TRUE(validate());
    // This first run must succeed: it puts in the folders the earlier set that the failing run has
    // to leave untouched.
    ASSERT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Success);
    const QByteArray padBefore = readFile(pad), mgsBefore = readFile(mgs);
    const QByteArray liquidacBefore = readFile(runFolder() + QStringLiteral("/LIQUIDAC.txt"));
    // The printed number joins 000, the year 2024 and the commitment number in six digits, here 8.
    // The texts below look for the same form.
    ASSERT_TRUE(padBefore.contains("0002024000008"));
    ASSERT_FALSE(mgsBefore.isEmpty());

    db().exec("update DESPES set VADEM = 9999999999999.99 where PKEMP = 2");
    dialogs.clear();
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);
    EXPECT_EQ(readFile(pad), padBefore);
    EXPECT_EQ(readFile(mgs), mgsBefore);
    // No amount of LIQUIDAC is reported, yet the file must keep its old bytes too: the set is
    // published whole or not at all.
    EXPECT_EQ(readFile(runFolder() + QStringLiteral("/LIQUIDAC.txt")), liquidacBefore);
    for (const RecordingRunView::Row& row : view.rows)
        EXPECT_EQ(row.state, FileStatus::NotWritten) << row.name.toStdString();
    EXPECT_TRUE(tmp.files().isEmpty());

    ASSERT_FALSE(dialogs.shown().empty());
    const auto& shown = dialogs.shown().back();
    EXPECT_EQ(shown.type, ui::DialogType::Error);
    // One message names the bad amount of both passes, so the run goes on to the second pass after
    // finding the first instead of stopping there.
    for (const char* part : {"EMPENHO.txt (pasta PAD), linha 3, empenho 0002024000008: 9.999.999.999.999,99 no campo VADEM",
                             "EMPENHO.txt (pasta MGS), linha 3, empenho 0002024000008",
                             "a pasta mantém os arquivos da geração anterior"})
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(part))) << shown.text.toStdString();

    // The same commitment gives one row per pass, the PAD pass first. Only the type's suffix and
    // the folder in the text tell them apart.
    ASSERT_EQ(ctx->errorLog.rows().size(), 2u);
    const auto& normal = ctx->errorLog.rows()[0];
    const auto& linked = ctx->errorLog.rows()[1];
    EXPECT_EQ(normal.tipo, u"EMPENHO.txt");
    EXPECT_EQ(linked.tipo, u"EMPENHO.txt (MGS)");
    for (const auto* row : {&normal, &linked}) {
        EXPECT_EQ(row->id, u"Linha 3, empenho 0002024000008");
        EXPECT_TRUE(row->erro.contains(u"9.999.999.999.999,99")) << row->erro.toStdString();
    }
    EXPECT_TRUE(normal.erro.contains(QStringLiteral("pasta PAD ") + runFolder())) << normal.erro.toStdString();
    EXPECT_TRUE(linked.erro.contains(QStringLiteral("pasta MGS ") + mgsFolder)) << linked.erro.toStdString();
    db().exec("delete from DESPES");
}

// On a terminal the sentence of a run stopped by amounts that do not fit
// comes before the error lines it sends the user to ("listados abaixo").
TEST_F(SiapcRun, TheOverflowSentenceComesBeforeTheErrorsItPointsAt)
{
    commitmentsInBothPasses();
    db().exec("update DESPES set VADEM = 9999999999999.99 where PKEMP = 2");
    loadFolders();
    QString saida;
    QTextStream console(&saida);
    // The dialogs and the view write to the same stream, so the position in the text is the order
    // in which the user reads them.
    exportrun::ConsoleMessageDialogs terminal(console);
    exportrun::ConsoleRunView vista(console, &terminal);
    // A context of its own is needed because the one of the fixture speaks to the recording
    // dialogs. The parameters are copied after `loadFolders`, so they include the folders.
    RunContext c(db().connection(), terminal, vista, &previous);
    c.params = ctx->params;
    const TdmPAD::Checked checked = TdmPAD::runChecks(c);
    ASSERT_TRUE(checked.prep) << saida.toStdString();
    EXPECT_EQ(TdmPAD::GERA_PAD(c, *checked.prep), RunOutcome::Failed);
    // The stream buffers its output. Without the flush the text could lack its end when it is
    // searched.
    console.flush();
    const qsizetype frase = saida.indexOf(QStringLiteral("Confira os erros listados abaixo."));
    const qsizetype lista = saida.indexOf(QStringLiteral("TIPO: EMPENHO.txt"));
    // A missing text gives -1. This line proves the sentence is there, and the next one then also
    // proves that the list is there, since it must lie beyond a position of 0 or more.
    EXPECT_GE(frase, 0) << saida.toStdString();
    EXPECT_GT(lista, frase) << saida.toStdString();
    db().exec("delete from DESPES");
}

struct SpoolCase {
    const char* name;
    RunOutcome outcome;
    bool cancel;   // else the next file of the normal pass cannot be written
};

void PrintTo(const SpoolCase& c, std::ostream* os) { *os << c.name; }

class SpoolOnStop : public SiapcRun, public ::testing::WithParamInterface<SpoolCase> {};

const SpoolCase kSpoolCases[] = {
    {"cancel", RunOutcome::Cancelled, true},
    {"full disk", RunOutcome::Failed, false},
};

TEST_P(SpoolOnStop, TheSpoolGoesAlsoWhenTheRunStopsBetweenThePasses)
{
    const SpoolCase& c = GetParam();
    TemporaryFolder tmp;
    commitmentsInBothPasses();
    ASSERT_TRUE(validate());
    bool spooled = false;
    view.onProcessEvents = [&](RecordingRunView& v) {
        // One row in the state Written means that EMPENHO is done and LIQUIDAC has not started:
        // the point where the spool exists and the second pass is still to come.
        if (v.rows.size() == 1 && v.rows[0].state == FileStatus::Written) {
            spooled = spooled || !tmp.files().isEmpty();
            // In the case of the full disk this keeps the flag down, so the run goes on to the
            // file whose write fails.
            v.cancel = c.cancel;
        }
    };
    RunOutcome outcome;
    {
        // The hook returns an error number for each write, or 0 to let it through. Only LIQUIDAC
        // is refused, and the guard's block limits this to the run. In the cancel case the run
        // never gets that far.
        HookGuard hook([](const QString& path, qint64) {
            return path.contains(QStringLiteral("LIQUIDAC.txt")) ? ENOSPC : 0;
        });
        outcome = TdmPAD::GERA_PAD(*ctx, *prep);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_TRUE(spooled);
    EXPECT_TRUE(tmp.files().isEmpty());
    // Stopped, the run publishes nothing.
    EXPECT_FALSE(QFile::exists(runFolder() + QStringLiteral("/EMPENHO.txt")));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("mgs/2024_MES_03/UG_1/EMPENHO.txt"))));
    db().exec("delete from DESPES");
}

INSTANTIATE_TEST_SUITE_P(SiapcRun, SpoolOnStop, ::testing::ValuesIn(kSpoolCases), caseName<SpoolCase>);

// A writer that reads the first of the entities and keeps its statement.
class FirstRowWriter : public ListWriter {
public:
    FirstRowWriter() : ListWriter({}) {}
    // Outlives `writeDetails`, so the cursor does not close just because a local variable went out
    // of scope.
    std::unique_ptr<db::Statement> kept;

protected:
    void writeDetails(PadFile&, RunContext& ctx) override
    {
        // Two entities are in the table and only one is read, so the cursor is still in the middle
        // of its result when the writer returns.
        kept = std::make_unique<db::Statement>(ctx.snapshot(), "select EMPRESA from TABEMPRESA");
        kept->open();
        kept->next();
    }
};

// The files of a run read one transaction: a cursor one file leaves open is
// closed with it, and the next file reads on.
TEST_F(SiapcRun, ACursorAFileLeavesOpenClosesWithTheFile)
{
    ASSERT_TRUE(prepare());
    ctx->pass = RunPass::Normal;
    QDir().mkpath(runFolder());
    // Lives to the end of the test, so both writers share one transaction. `first` is declared
    // after it and is destroyed before it, statement included.
    const RunContext::Snapshot snapshot = ctx->beginSnapshot();
    FirstRowWriter first;
    first.run(*ctx);
    ASSERT_TRUE(first.kept);
    // The statement object still exists here, so the closing is the work of `run` and not of a
    // destructor.
    EXPECT_FALSE(first.kept->isOpen());
    ListWriter next({"L1"});
    next.run(*ctx);
    // Closing the cursor must not end the transaction, or the later files would read a newer state
    // of the database.
    EXPECT_TRUE(ctx->snapshot().isActive());
}

namespace {

// A run's set while another user posts: a commitment, its liquidation and
// its payment, committed from another attachment once the run's first file
// is written.
struct PostingCase {
    const char* name;
    std::function<void(SiapcRun&)> owner;   // ticks and owner of the run
    int entity;                             // whose allocation the posting takes
    QStringList files;                      // the set's files, below the output folder
};

void PrintTo(const PostingCase& c, std::ostream* os) { *os << c.name; }

class PostingDuringARun : public SiapcRun, public ::testing::WithParamInterface<PostingCase> {
public:
    // Commitment 4321 as the files print it: 000, the year 2024 and the number in six digits.
    static constexpr const char* kPosted = "0002024004321";

    void SetUp() override
    {
        SiapcRun::SetUp();
        seedCommitments(db());
        // An allocation of each entity with its linked resource, which the
        // liquidations need, under a unit of its power.
        db().exec("update or insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')"
                  " matching (VINGRUPO, VINCODIGO)");
        // Allocations 11 and 21, that is entity times 10 plus 1, the same formula `post` uses.
        // Allocation 10 comes from `seedCommitments`.
        for (int entity : {1, 2}) {
            db().exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, CATEGORIA, GRUPO,"
                                     " MODALIDADE, ELEMENTO, FONINDUSO, FONCODIGO, EXTRA, VINGRUPO, VINCODIGO)"
                                     " values (%1, %2, '0%2', '0%2', '3', '3', '90', '30', '1500', '1500', 'N',"
                                     " '1', '100')")
                          .arg(entity * 10 + 1)
                          .arg(entity));
            db().exec(QStringLiteral("update or insert into TABORGAO (PODER, ORGAO, NOME) values (1, '0%1', 'ORGAO')"
                                     " matching (PODER, ORGAO)")
                          .arg(entity));
            db().exec(QStringLiteral("update or insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE)"
                                     " values (1, '0%1', '0%1', 'UNIDADE', '0%1') matching (PODER, ORGAO, UNIDADE)")
                          .arg(entity));
        }
        // Account 5 is the one the posted payment is made from.
        db().exec("update or insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903') matching (CONTA)");
        // Without CTA_OPER the first row of the list is a file of the case, and the posting waits
        // for that row.
        tick(PadItem::CTA_OPER, false);
    }
    void TearDown() override
    {
        // `post` commits on its own connection, so its rows stay in the database until they are
        // deleted. Payments go first and commitments last.
        for (const char* t : {"RATEIO_PAGAMENTO", "DESSUB", "DESPES"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // Commitment 4321 of the entity's allocation, liquidated and paid, in
    // one transaction of another attachment.
    void post(int entity)
    {
        // A connection of its own, so the commit below does not touch the transaction in which the
        // run reads.
        auto other = db::Connection::open(db().params());
        db::Transaction tr(*other);
        // All three rows are dated in March and belong to the period. Only the moment of the
        // commit can keep them out of a file.
        db::Statement(tr, QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, FRI, CATEC,"
                                         " DESDOBRO) values (99, 4321, %1, '2024-03-20', 30, 1, '1600',"
                                         " '3.3.90.30.01', '01')").arg(entity * 10 + 1))
            .execute();
        db::Statement(tr, "insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, PRODU)"
                          " values (99, 1, 1, '2024-03-21', 30, 'LIQUIDACAO')")
            .execute();
        db::Statement(tr, "insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
                          " values (99, 4321, 1, 1, '2024-03-22', 30, '5')")
            .execute();
        // One commit for the three rows: another transaction sees the commitment, its liquidation
        // and its payment together or none of them.
        tr.commit();
    }
    // The set's files that name the posted commitment.
    QStringList naming() const
    {
        QStringList files;
        for (const QString& f : GetParam().files) {
            const QByteArray bytes = readFile(out.filePath(f));
            // An absent file reads as empty bytes and would pass for one that does not name the
            // commitment, so emptiness is a failure of its own.
            EXPECT_FALSE(bytes.isEmpty()) << f.toStdString();
            if (bytes.contains(kPosted))
                files << f;
        }
        return files;
    }
};

const PostingCase kPostingCases[] = {
    {"PAD pass",
     [](SiapcRun& t) {
         for (PadItem item : {PadItem::EMPENHO, PadItem::LIQUIDAC, PadItem::PAGAMENT})
             t.tick(item);
     },
     1, {"pad/2024_MES_03/UG_1/EMPENHO.txt", "pad/2024_MES_03/UG_1/LIQUIDAC.txt",
         "pad/2024_MES_03/UG_1/PAGAMENT.txt"}},
    {"MGS pass after the PAD pass",
     [](SiapcRun& t) {
         // The commitment is read in the first pass and its payment in the second, so the case
         // fails if each pass reads a state of its own.
         t.tick(PadItem::EMPENHO);
         t.ctx->params.mgs[int(MgsItem::PAGAMENT)] = true;
     },
     1, {"pad/2024_MES_03/UG_1/EMPENHO.txt", "mgs/2024_MES_03/UG_1/PAGAMENT.txt"}},
    {"group posting for its second member",
     [](SiapcRun& t) {
         // Both entities are members, and the posting goes to entity 2, whose rows would show a
         // snapshot taken anew for each member.
         t.db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (7, 'CONSOLIDADO')");
         t.db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 1)");
         t.db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 2)");
         t.ctx->params.byGroup = true;
         t.ctx->params.groupCode = QStringLiteral("7");
         for (PadItem item : {PadItem::EMPENHO, PadItem::LIQUIDAC, PadItem::PAGAMENT})
             t.tick(item);
     },
     2, {"pad/2024_MES_03/GRUPO_7/EMPENHO.txt", "pad/2024_MES_03/GRUPO_7/LIQUIDAC.txt",
         "pad/2024_MES_03/GRUPO_7/PAGAMENT.txt"}},
};

} // namespace

// Every file of a set, in both passes and for every member of a group,
// reads the database as it stood when the run began reading: a commitment
// posted with its liquidation and payment while the run writes is in none
// of its files (the next run has it in all), never a liquidation or payment
// whose commitment EMPENHO lacks.
TEST_P(PostingDuringARun, TheSetHoldsNoneOfItsRows)
{
    const PostingCase& c = GetParam();
    c.owner(*this);
    ASSERT_TRUE(validate()) << view.memo.join(u'\n').toStdString();
    bool posted = false;
    view.onProcessEvents = [&](RecordingRunView& v) {
        // The screen is called many times in a run, so the flag keeps the posting to one: its key,
        // 99, is fixed.
        if (!posted && !v.rows.empty() && v.rows[0].state == FileStatus::Written) {
            post(c.entity);
            posted = true;
        }
    };
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Success);
    ASSERT_TRUE(posted);
    // The lists are joined to a text so that a failure prints the names of the files concerned.
    EXPECT_EQ(naming().join(u' ').toStdString(), "");

    // Taken away so that the second run only reads.
    view.onProcessEvents = nullptr;
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Success);
    // The second run must name the commitment in all files of the case. This proves that the
    // posted rows are valid for each of them and that the first run left them out only because of
    // its snapshot.
    EXPECT_EQ(naming().join(u' ').toStdString(), c.files.join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(SiapcRun, PostingDuringARun, ::testing::ValuesIn(kPostingCases), caseName<PostingCase>);

// The trial balances' read of the journal runs on a second attachment while
// the run writes its other files: it sees the journal as the run's snapshot
// does. A line committed by another user once the run has begun is in no
// file; a user still writing the journal when the run begins neither holds
// the run nor puts an uncommitted line in it (the read is then made in the
// run's own snapshot).
TEST_F(SiapcRun, TheJournalReadBesideTheRunSeesTheRunsSnapshot)
{
    // The journal line added below brings in the checks on the budget unit. They want a unit with
    // its code and an entity whose TIPO_TCE4 matches it, here '02' and '01'.
    db().exec("delete from TABUNIDADE");
    db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (1, '02', '01', 'GABINETE', '01')");
    db().exec("update TABEMPRESA set TIPO_TCE4 = '0201' where EMPRESA = 1");
    journalLine("1");
    tick(PadItem::BAL_VER);
    const auto another = db::Connection::open(db().connection().params());
    // The caller decides the fate of the line: one round commits it, the other leaves it pending
    // for the whole run.
    const auto insertLine = [](db::Transaction& tr, int seq) {
        db::Statement st(tr, QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, SEQ_SAGRES) values"
                                            " (1, '2024-03-11', 5, '111110100', 77.00, :SEQ)"));
        st.bind("SEQ", seq);
        st.execute();
    };
    const QString tce = runFolder() + QStringLiteral("/TCE_4111.txt");
    const QString balance = runFolder() + QStringLiteral("/BAL_VER.txt");
    for (const bool writerAtStart : {true, false}) {
        SCOPED_TRACE(writerAtStart ? "a writer active at the start" : "a line committed during the run");
        // Filled only in the first round. It lives outside the `if` so that the transaction stays
        // open while the run goes on.
        std::optional<db::Transaction> writer;
        if (writerAtStart) {
            writer.emplace(*another);
            insertLine(*writer, 3);
        }
        bool committed = false;
        // Once the run's first file has begun: the snapshot is open.
        view.onProcessEvents = [&](RecordingRunView& v) {
            // Acts once, only in the second round, and only when a row shows that the run has
            // begun its files.
            if (committed || writerAtStart || v.rows.empty())
                return;
            committed = true;
            db::Transaction tr(*another);
            insertLine(tr, 2);
            tr.commit();
        };
        ASSERT_TRUE(validate()) << dialogs.texts().join(u' ').toStdString();
        EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Success) << dialogs.texts().join(u' ').toStdString();
        // Guards the second round against passing for want of a commit: had the line never been
        // added, its absence would prove nothing.
        EXPECT_TRUE(writerAtStart || committed);
        // The closing line has no line break, so a single one means a header with no detail below
        // it.
        const QByteArray lines = readFile(tce);
        // The header alone: the fixture's own line has no amount, and the
        // other's would be refused by the read-back (a debit without its credit).
        EXPECT_EQ(lines.count("\r\n"), 1) << lines.toStdString();
        // The amount 77.00 is looked for in cents, 7700, filled with zeros to thirteen digits.
        EXPECT_FALSE(readFile(balance).contains("0000000007700")) << readFile(balance).toStdString();
        view.onProcessEvents = nullptr;
        // The pending line is dropped before the clean-up, so the second round starts with no
        // other writer.
        if (writer)
            writer->rollback();
        // Removes the line committed in the second round and keeps the fixture's own, which has
        // sequence 1.
        db().exec("delete from CONDIA_TCE where SEQ_SAGRES <> 1");
    }
}
