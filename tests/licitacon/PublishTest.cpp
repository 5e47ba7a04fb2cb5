// A LicitaCon run publishes its whole set, after its marking, or nothing;
// one run at a time. Two attachments on one database stand for two users.
#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/RunRecord.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/writers/DOCUMENTO_LIC.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "support/FileAttributes.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

namespace {

class LicitaconPublish : public LicitaconRun {
protected:
    std::unique_ptr<db::Connection> otherUser()
    {
        db::ConnectionParams p = db().params();
        p.lockTimeoutSeconds = 1;
        return db::Connection::open(p);
    }
    void expectPreviousSet()
    {
        LicitaconRun::expectPreviousSet();
        EXPECT_TRUE(runLeftovers().isEmpty()) << runLeftovers().join(u' ').toStdString();
    }
    QString sentDate()
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select DTENVIO_TCE from CADLIC where NUMLIC = 1"));
        st.open();
        return st.next() && !st.value(0).isNull() ? st.value(0).toDate().toString(Qt::ISODate) : QString();
    }
};

} // namespace

// Another user holds the procurement's row while the run marks it: the
// marking gives up after the bounded wait, nothing is marked, nothing is
// published, the list never calls a file "Gerado", and the user reads a
// sentence, the codes and SQL going to the details log.
TEST_F(LicitaconPublish, HeldRowDuringTheMarkingPublishesAndMarksNothing)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    auto other = otherUser();
    db::Transaction held(*other);
    db::Statement hold(held, QStringLiteral("update CADLIC set NUMPRO = NUMPRO where NUMLIC = 1"));
    hold.execute();

    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Failed);
    held.rollback();
    // A Portuguese sentence, that the folder keeps its files, and the
    // technical text in the details log only.
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString text = dialogs.texts()[0];
    const QString log = QDir(out.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a pasta mantém os arquivos da geração anterior"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Detalhes técnicos em ") + log + u'.')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Códigos Firebird"))) << text.toStdString();
    QFile details(log);
    ASSERT_TRUE(details.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(details.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Códigos Firebird"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("SQL: update"))) << written.toStdString();
    EXPECT_EQ(sentDate(), QString());
    expectPreviousSet();
    ASSERT_EQ(view.rows.size(), 22u);
    for (const auto& row : view.rows)
        EXPECT_EQ(row.state, exportrun::FileStatus::NotWritten);
}

// The marking done, the set is published whole: every file, and the mark.
TEST_F(LicitaconPublish, CompletedRunPublishesEveryFileAfterItsMarking)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    EXPECT_EQ(run(), RunOutcome::Success);
    EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
    EXPECT_NE(bytes("LICITACAO.txt"), QByteArray("anterior LICITACAO.txt"));
    EXPECT_TRUE(QFile::exists(path("ITEM.txt")));
    EXPECT_TRUE(runLeftovers().isEmpty()) << runLeftovers().join(u' ').toStdString();
}

// A second run while one runs (another user, same database): refused with
// a message naming who runs, nothing written, nothing marked.
TEST_F(LicitaconPublish, SecondRunIsRefusedWhileOneRuns)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    auto other = otherUser();
    QString refusal;
    auto running = exportrun::RunLock::acquire(*other, {out.path()}, QStringLiteral("ana"), &refusal);
    ASSERT_TRUE(running) << refusal.toStdString();

    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Refused);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Outra geração está em andamento")) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("ana")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(sentDate(), QString());
    expectPreviousSet();

    running.reset();
    dialogs.clear();
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Success);
}

namespace {

class LicitaconFolderReuse : public LicitaconPublish {
protected:
    void TearDown() override
    {
        exportrun::RunFileSet::setPublishHook(nullptr);
        exportrun::RunFileSet::setExchangeRefused(false);
    }
    QString sentDateOf(int numlic)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select DTENVIO_TCE from CADLIC where NUMLIC = :N"));
        st.bind("N", numlic);
        st.open();
        return st.next() && !st.value(0).isNull() ? st.value(0).toDate().toString(Qt::ISODate) : QString();
    }
    RunOutcome runUntil(const char* end)
    {
        request.endDateText = QString::fromLatin1(end);
        dialogs.clear();
        return run();
    }
    bool noTemporaries() const
    {
        for (const QString& n : QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (exportrun::RunFileSet::isRunTemporary(n))
                return false;
        return runLeftovers().isEmpty();
    }
    // Each case from an empty folder and no procurement, with the swap or
    // with the list of renames.
    void startOver(bool swap)
    {
        exportrun::RunFileSet::setExchangeRefused(!swap);
        for (const char* table : {"VOLDA_DOCUMENTO", "CADLIC", "CADLICITACAO", "VOLDA_EVENTO"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        emptyFolder();
    }
    void concluded(int numlic)
    {
        addProcurement(numlic);
        addEvent(numlic, {{"TIPO_EVENTO", "ENC"}});
    }
    // A concluded procurement whose edital carries a document.
    void concludedWithDocument(int numlic)
    {
        addProcurement(numlic);
        const int edital = addEvent(numlic);
        addEvent(numlic, {{"TIPO_EVENTO", "ENC"}});
        insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", numlic}, {"CODEVENTO", edital}, {"TITULO", "DOC"},
                                   {"ARQDIGITAL", QByteArray("%PDF conteúdo ") + QByteArray::number(numlic)},
                                   {"TPARQDIGITAL", "PDF"}});
    }
    // A concluded procurement whose committee's ordinance is a document.
    void concludedWithCommittee(int numlic)
    {
        addProcurement(numlic);
        addEvent(numlic);
        addEvent(numlic, {{"TIPO_EVENTO", "ENC"}});
        insert("COMISSAO", {{"CODCOMISS", numlic}, {"DATA", QDate(2024, 1, 10)}, {"TIPO", "P"},
                            {"DT_INI_PI", QDate(2024, 1, 10)}, {"DT_FIM_PI", QDate(2024, 12, 31)},
                            {"PORTARIA", QStringLiteral("%1/2024").arg(numlic)}, {"TPARQDIGITAL", "pdf"},
                            {"ARQDIGITAL", QByteArray("%PDF portaria ") + QByteArray::number(numlic)}});
        insert("LICITCOMISS", {{"NUMLIC", numlic}, {"CODCOMISS", numlic}});
    }
    QStringList documents() const { return QDir(out.path()).entryList({"*.pdf", "*.PDF"}, QDir::Files); }
};

} // namespace

// A final name taken by a folder: refused before the marking, so nothing is
// marked, the folder keeps the earlier set and no row says "Gerado"; once
// the name is free, the next run publishes and marks. The name is the
// persons' file, one the checks do not read (a folder in place of one they
// read is refused by them).
TEST_F(LicitaconFolderReuse, FinalNameThatIsAFolderPublishesAndMarksNothing)
{
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swap" : "renames");
        startOver(swap);
        concluded(1);
        previousSet();
        QFile::remove(path("PESSOAS.txt"));
        ASSERT_TRUE(QDir(out.path()).mkdir("PESSOAS.txt"));

        EXPECT_EQ(runUntil("31/12/2024"), RunOutcome::Failed);
        EXPECT_EQ(sentDate(), QString());
        EXPECT_EQ(bytes("LICITACAO.txt"), QByteArray("anterior LICITACAO.txt"));
        EXPECT_TRUE(QFileInfo(path("PESSOAS.txt")).isDir());
        ASSERT_EQ(view.rows.size(), 22u);
        for (const auto& row : view.rows)
            EXPECT_EQ(row.state, exportrun::FileStatus::NotWritten) << row.name.toStdString();
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().back().contains("PESSOAS.txt")) << dialogs.texts().back().toStdString();
        EXPECT_TRUE(noTemporaries());

        QDir(path("PESSOAS.txt")).removeRecursively();
        EXPECT_EQ(runUntil("31/12/2024"), RunOutcome::Success);
        EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
        EXPECT_EQ(records("LICITACAO.txt").size(), 1);
        EXPECT_TRUE(noTemporaries());
    }
}

// The switch fails after the marking committed (a folder takes a file's
// name between the checks and the renames): the switch is undone and the
// marking taken back at once, the run names the folder and says so; the
// next run, the way cleared, publishes and marks.
TEST_F(LicitaconFolderReuse, SwitchThatFailsAfterTheMarkingIsUndoneAndItsMarksTakenBack)
{
    exportrun::RunFileSet::setExchangeRefused(true);
    concluded(1);
    previousSet();
    static QString s_lote;
    s_lote = path("LOTE.txt");
    exportrun::RunFileSet::setPublishHook([](int step) {
        if (step == 100) {
            QFile::remove(s_lote);
            QDir().mkpath(s_lote + "/dentro");
        }
    });
    EXPECT_EQ(runUntil("31/12/2024"), RunOutcome::Failed);
    exportrun::RunFileSet::setPublishHook(nullptr);
    EXPECT_EQ(sentDate(), QString());
    ASSERT_FALSE(dialogs.texts().isEmpty());
    const QString text = dialogs.texts().back();
    EXPECT_TRUE(text.contains("LOTE.txt")) << text.toStdString();
    EXPECT_TRUE(text.contains("nenhum registro foi marcado como enviado")) << text.toStdString();
    EXPECT_EQ(bytes("LICITACAO.txt"), QByteArray("anterior LICITACAO.txt"));
    EXPECT_TRUE(noTemporaries());

    QDir(path("LOTE.txt")).removeRecursively();
    EXPECT_EQ(runUntil("31/12/2024"), RunOutcome::Success);
    EXPECT_EQ(records("LICITACAO.txt").size(), 1);
    EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
    EXPECT_TRUE(noTemporaries());
}

// A folder whose set holds procurements already marked as sent is not
// replaced by a run that leaves them out, whatever its end date; asked to,
// the run replaces it.
TEST_F(LicitaconFolderReuse, SetWithSentRecordsIsNotReplacedUnasked)
{
    for (const char* second : {"10/12/2024", "13/12/2024"}) {
        SCOPED_TRACE(second);
        startOver(true);
        request.ifSentRecordsLost = SentRecordsLost::Refuse;
        concluded(1);
        ASSERT_EQ(runUntil("10/12/2024"), RunOutcome::Success);
        ASSERT_EQ(sentDateOf(1), QStringLiteral("2024-12-10"));
        const QByteArray first = bytes("LICITACAO.txt");

        concluded(2);
        EXPECT_EQ(runUntil(second), RunOutcome::Refused);
        EXPECT_EQ(bytes("LICITACAO.txt"), first);
        EXPECT_EQ(sentDateOf(2), QString());
        ASSERT_FALSE(dialogs.texts().isEmpty());
        const QString refusal = dialogs.texts().back();
        EXPECT_TRUE(refusal.contains("1 licitação(ões)")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(second))) << refusal.toStdString();
        EXPECT_TRUE(noTemporaries());

        request.ifSentRecordsLost = SentRecordsLost::Replace;
        EXPECT_EQ(runUntil(second), RunOutcome::Success);
        EXPECT_EQ(records("LICITACAO.txt").size(), 1);
        EXPECT_EQ(sentDateOf(2).isEmpty(), false);
    }
}

// Nothing to send leaves the folder as it was (no header-only files).
TEST_F(LicitaconFolderReuse, NothingToExportLeavesTheFolderAsItWas)
{
    previousSet();
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    expectPreviousSet();
    EXPECT_TRUE(noTemporaries());
}

// The documents are part of the set, those of the events and those of the
// committees: a replaced set's documents leave with it; a user's own file
// in the folder stays.
TEST_F(LicitaconFolderReuse, DocumentsOfAReplacedSetLeaveWithIt)
{
    const struct {
        const char* name;
        std::function<void(int numlic)> concluded;
    } kinds[] = {
        {"edital", [this](int numlic) { concludedWithDocument(numlic); }},
        {"committee", [this](int numlic) { concludedWithCommittee(numlic); }},
    };
    for (const auto& kind : kinds) {
        for (const bool swap : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (swap ? " swap" : " renames"));
            db().exec("delete from LICITCOMISS");
            db().exec("delete from COMISSAO");
            startOver(swap);
            {
                QFile note(path("notas.txt"));
                ASSERT_TRUE(note.open(QIODevice::WriteOnly));
                note.write("do usuário");
            }
            request.ifSentRecordsLost = SentRecordsLost::Replace;
            kind.concluded(1);
            ASSERT_EQ(runUntil("10/12/2024"), RunOutcome::Success);
            const QStringList first = documents();
            ASSERT_EQ(first.size(), 1);

            kind.concluded(2);
            EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Success);
            const QStringList second = documents();
            ASSERT_EQ(second.size(), 1);
            EXPECT_NE(second, first);
            EXPECT_EQ(bytes("notas.txt"), QByteArray("do usuário"));
            EXPECT_TRUE(noTemporaries());
        }
    }
}

// A set copied through Windows in lower case is the folder's set: the run
// asks before leaving out its sent records, and once it replaces the set
// no file of it is left under the other case.
TEST_F(LicitaconFolderReuse, SetInLowerCaseIsTheFoldersSet)
{
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swap" : "renames");
        startOver(swap);
        request.ifSentRecordsLost = SentRecordsLost::Refuse;
        concludedWithDocument(1);
        ASSERT_EQ(runUntil("10/12/2024"), RunOutcome::Success);
        for (const QString& name : QDir(out.path()).entryList({"*.txt", "*.pdf"}, QDir::Files))
            ASSERT_TRUE(QFile::rename(path(name), path(name.toLower())));
        const QByteArray first = bytes("licitacao.txt");
        ASSERT_FALSE(first.isEmpty());

        concluded(2);
        EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Refused);
        EXPECT_EQ(bytes("licitacao.txt"), first);
        EXPECT_FALSE(QFile::exists(path("LICITACAO.txt")));
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().back().contains("1 licitação(ões)")) << dialogs.texts().back().toStdString();

        request.ifSentRecordsLost = SentRecordsLost::Replace;
        EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Success);
        EXPECT_EQ(records("LICITACAO.txt").size(), 1);
        const QStringList names = QDir(out.path()).entryList(QDir::Files);
        QStringList lower;
        for (const QString& name : names)
            if (!lower.contains(name.toLower()))
                lower << name.toLower();
        EXPECT_EQ(lower.size(), names.size()) << names.join(u' ').toStdString();
        EXPECT_FALSE(QFile::exists(path("licitacao.txt")));
        EXPECT_TRUE(documents().isEmpty()) << documents().join(u' ').toStdString();
        EXPECT_TRUE(noTemporaries());
    }
}

// Asked to replace a set whose sent records it leaves out, the run says the
// files were replaced once they are; a run stopped before says only that
// none was.
TEST_F(LicitaconFolderReuse, ReplacedAsAskedIsSaidOnlyOnceTheFilesAre)
{
    const QString replaced = QStringLiteral("Os arquivos foram substituídos, como pedido.");
    request.ifSentRecordsLost = SentRecordsLost::Replace;
    concluded(1);
    ASSERT_EQ(runUntil("10/12/2024"), RunOutcome::Success);
    concluded(2);
    ASSERT_TRUE(QFile::remove(path("PESSOAS.txt")));
    ASSERT_TRUE(QDir(out.path()).mkdir("PESSOAS.txt"));

    EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Failed);
    const QString memo = view.memo.join(u'\n');
    EXPECT_FALSE(memo.contains(replaced)) << memo.toStdString();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.texts().back().contains("nenhum arquivo foi substituído"))
        << dialogs.texts().back().toStdString();

    ASSERT_TRUE(QDir(out.path()).rmdir("PESSOAS.txt"));
    EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Success);
    EXPECT_EQ(view.memo.filter(replaced).size(), 1) << view.memo.join(u'\n').toStdString();
    EXPECT_EQ(records("LICITACAO.txt").size(), 1);
}

// A document name in the folder's set that reaches out of the folder is
// none of the set's: replacing the set leaves the file it names alone.
TEST_F(LicitaconFolderReuse, DocumentNameOutsideTheFolderIsLeftAlone)
{
    ASSERT_TRUE(QDir(out.path()).mkdir("pasta"));
    request.folder = path("pasta");
    {
        QFile outside(path("fora.pdf"));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("de outra pasta");
    }
    const RecordLayout& layout = DOCUMENTO_LIC::recordLayout();
    QStringList record;
    for (int i = 0; i < layout.fieldCount(Layout::V1_4A); ++i)
        record << QString();
    record[layout.indexOf("NOME_ARQUIVO_DOCUMENTO")] = QStringLiteral("../fora.pdf");
    for (const auto& [name, text] : {std::pair{"LICITACAO.txt", QStringLiteral("cabecalho|1")},
                                     std::pair{"DOCUMENTO_LIC.txt", "cabecalho|2\r\n" + record.join(u'|')}}) {
        QFile f(path(QStringLiteral("pasta/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    concluded(1);
    EXPECT_EQ(runUntil("31/12/2024"), RunOutcome::Success);
    EXPECT_EQ(bytes("fora.pdf"), QByteArray("de outra pasta"));
    EXPECT_EQ(records("pasta/LICITACAO.txt").size(), 1);
}

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

} // namespace

// A note of the user's under another case of a set file's name holds no
// line of a set: it is not the set's. The run publishes beside it, with or
// without leave to replace sent records, and the note stays, byte for byte:
// under its own name where the files are renamed in place; the swapped
// folder, which never holds two names that differ only in case, gives it
// back under the next free name and says so.
TEST_F(LicitaconFolderReuse, NoteUnderASetFilesNameStaysTheUsers)
{
    const QByteArray note = "Ligar para o Tribunal na segunda.\r\nConferir o edital 3/2024 | pendente\r\n";
    const auto keptAs = [&]() {
        QStringList names;
        for (const QString& name : QDir(out.path()).entryList(QDir::Files))
            if (bytes(name) == note)
                names << name;
        return names;
    };
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swap" : "renames");
        startOver(swap);
        write(path("Licitacao.txt"), note);
        const QString kept = swap ? QStringLiteral("Licitacao_2.txt") : QStringLiteral("Licitacao.txt");

        request.ifSentRecordsLost = SentRecordsLost::Refuse;
        concluded(1);
        EXPECT_EQ(runUntil("10/12/2024"), RunOutcome::Success) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(records("LICITACAO.txt").size(), 1);
        EXPECT_EQ(keptAs(), QStringList{kept});
        if (swap) {
            const QString said = view.memo.join(u'\n') + dialogs.texts().join(u'\n');
            EXPECT_TRUE(said.contains(kept)) << said.toStdString();
        }

        request.ifSentRecordsLost = SentRecordsLost::Replace;
        concluded(2);
        EXPECT_EQ(runUntil("13/12/2024"), RunOutcome::Success) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(records("LICITACAO.txt").size(), 1);
        EXPECT_EQ(keptAs(), QStringList{kept});
        EXPECT_TRUE(noTemporaries());
    }
}

// A court folder that cannot be switched (immutable) is found before the
// marking: the run names the folder and the cause, marks nothing, and the
// folder and the database stay as they were.
TEST_F(LicitaconFolderReuse, FolderThatCannotBeSwitchedMarksNothing)
{
    for (const bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swap" : "renames");
        startOver(swap);
        concluded(1);
        previousSet();
        if (!volda::test::setImmutable(out.path(), true))
            GTEST_SKIP() << "this filesystem or user cannot make a folder immutable";
        const RunOutcome outcome = runUntil("31/12/2024");
        volda::test::setImmutable(out.path(), false);
        EXPECT_EQ(outcome, RunOutcome::Failed);
        EXPECT_EQ(sentDate(), QString());
        expectPreviousSet();
        ASSERT_FALSE(dialogs.texts().isEmpty());
        const QString text = dialogs.texts().back();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(QFileInfo(out.path()).canonicalFilePath())))
            << text.toStdString();
        // In place the run's first file already fails there, with the reason.
        if (swap)
            EXPECT_TRUE(text.contains("protegida contra alteração")) << text.toStdString();
        EXPECT_TRUE(text.contains("nenhum registro foi marcado como enviado")) << text.toStdString();
        EXPECT_TRUE(noTemporaries());
    }
}

// A run stopped between its marking and its switch (its record committed,
// its set staged) is resolved by the next run, even one with nothing to
// send into another folder: completed when the folder takes the set, else
// undone with its marks taken back; the run says which.
TEST_F(LicitaconFolderReuse, StoppedRunIsCompletedOrUndoneByTheNextRun)
{
    struct Case {
        const char* name;
        bool swap;
        bool blocked;   // a folder takes the set's file name meanwhile
    };
    const Case cases[] = {
        {"swap, completed", true, false},
        {"renames, completed", false, false},
        {"renames, undone", false, true},
    };
    QTemporaryDir other;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(c.swap);
        concluded(1);
        previousSet();
        request.endDateText = QStringLiteral("31/12/2024");
        const std::optional<Preparation> prep = prepare();
        ASSERT_TRUE(prep);
        // What a run killed right after its marking leaves.
        exportrun::RunRecord::ensureTables(db().connection());
        {
            exportrun::RunFileSet set;
            QFile staged(set.stagedPath(path("LICITACAO.txt")));
            ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
            staged.write("parado LICITACAO.txt");
            staged.close();
            set.prepare();
            db::Transaction tr(db().connection(), db::Transaction::Mode::Snapshot);
            exportrun::RunRecord record(tr, set.id(), QStringLiteral("usuário ana"), set.switchRecord());
            WrittenRecords written;
            written.procurements.insert(1);
            TdmLicitacon::MARCA_ENVIADOS(tr, *prep, written, {}, &record);
            tr.commit();
            set.leaveForNextRun();
        }
        ASSERT_EQ(sentDate(), QStringLiteral("2024-12-31"));
        if (c.blocked) {
            QFile::remove(path("LICITACAO.txt"));
            ASSERT_TRUE(QDir(out.path()).mkpath("LICITACAO.txt/dentro"));
        }
        write(path("depois.txt"), "posto depois");

        request.folder = other.path();
        EXPECT_EQ(runUntil("31/01/2024"), RunOutcome::NothingToExport);
        request.folder = out.path();
        const QString said = dialogs.texts().join(u'\n');
        EXPECT_TRUE(said.contains("usuário ana")) << said.toStdString();
        if (c.blocked) {
            EXPECT_TRUE(said.contains("foi desfeita")) << said.toStdString();
            EXPECT_TRUE(said.contains("(1 licitação(ões))")) << said.toStdString();
            EXPECT_EQ(sentDate(), QString());
            EXPECT_TRUE(QFileInfo(path("LICITACAO.txt")).isDir());
            QDir(path("LICITACAO.txt")).removeRecursively();
        } else {
            EXPECT_TRUE(said.contains("concluída agora")) << said.toStdString();
            EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
            EXPECT_EQ(bytes("LICITACAO.txt"), QByteArray("parado LICITACAO.txt"));
        }
        EXPECT_EQ(bytes("depois.txt"), QByteArray("posto depois"));
        EXPECT_EQ(bytes("PESSOAS.txt"), QByteArray("anterior PESSOAS.txt"));
        EXPECT_TRUE(noTemporaries());
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement left(tr, QStringLiteral("select count(*) from VOLDA_GERACAO"));
        left.open();
        ASSERT_TRUE(left.next());
        EXPECT_EQ(left.int64(0), 0);
    }
}
