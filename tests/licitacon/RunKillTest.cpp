// A run killed at every name change of its publication (the staged set
// checked and synced, the record and marking, the switch, its end), with the
// folder swap and with the list of renames, for LicitaCon and for SIAPC's
// PAD and MGS folders; then, in turn, a run with nothing to send or one
// into another folder, and one into the same folder. After each: every
// court folder holds one run's
// whole set and every file the user put there, with its mode, nothing of a
// run is left, and what is marked as sent is what the folders' sets hold.
// The program runs as a process of its own with a preloaded library that
// kills it at the chosen call.
#include <map>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export/run/RunRecord.h"
#include "licitacon/fixture/LicitaconServer.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconServer;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Folders "Nova pasta 1", "Nova pasta 2"... made in `parent` until one gets
// inode number `ino`, as a filesystem may give a removed folder's number to
// the next one made; at most 200 (the content decides anyway). Returns the
// folders made; `got` is cleared unless one has the number.
QStringList foldersOnInode(const QString& parent, ino_t ino, bool& got)
{
    QStringList made;
    bool here = false;
    for (int i = 1; i <= 200 && !here; ++i) {
        const QString path = parent + QStringLiteral("/Nova pasta %1").arg(i);
        if (!QDir().mkdir(path))
            continue;
        made << path;
        here = inodeOf(path) == ino;
    }
    got = got && here;
    return made;
}

enum class Kind { Licitacon, Siapc };

struct Case {
    const char* name;
    Kind kind;
    bool swap;
    // The tests that kill at every call share the calls out among parts
    // (every parts-th call from part on), each an entry of its own, so that
    // a part stays far inside the entry's timeout on a much slower machine.
    int part = 0;
    int parts = 1;
};

class RunKill : public LicitaconServer, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        LicitaconServer::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(root.isValid());
        addPerson(1);
        // A commitment of the supplier, which CREDOR lists.
        db().exec("delete from DESPES");
        insert(QStringLiteral("DESPES"), {{"PKEMP", 1}, {"CODIF", 1}});
        nameFolders(QString());
    }
    // The court folders' names end with `suffix` (LicitaCon's folder, SIAPC's
    // PAD and MGS folders).
    void nameFolders(const QString& suffix)
    {
        odd = suffix;
        db().exec("delete from VOLDA_PARAM");
        insert(QStringLiteral("VOLDA_PARAM"), {{"TIPO", "C"},
                                               {"PATH_ARQUIVO_EXEC_UG", base("pad")},
                                               {"PATH_ARQUIVO_MGS_UG", base("mgs") + u'/'}});
    }
    QString base(const char* name) const { return root.filePath(QString::fromLatin1(name) + odd); }

    // The court folders of a run of the case's kind into `place` (0: the
    // folder the killed run writes into, 1: another one).
    QStringList courtFolders(int place) const
    {
        if (GetParam().kind == Kind::Licitacon)
            return {place == 0 ? base("lic") : root.filePath("lic-outra")};
        const QString month = place == 0 ? QStringLiteral("2024_MES_03") : QStringLiteral("2024_MES_04");
        return {base("pad") + u'/' + month + QStringLiteral("/UG_1"), base("mgs") + u'/' + month + QStringLiteral("/UG_1")};
    }
    QStringList arguments(int place) const
    {
        if (GetParam().kind == Kind::Licitacon)
            return {"--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", courtFolders(place).first()};
        return {"--siapc", "--mes", place == 0 ? "3" : "4", "--entidade", "1", "--arquivos", "CREDOR", "--mgs",
                "CREDOR"};
    }
    // A LicitaCon run that finds nothing to send: it resolves what the
    // database records all the same.
    // Its folder is outside the one whose name changes are counted: what it
    // writes and drops itself is not the resolution's.
    QStringList nothingToSend() const
    {
        return {"--licitacon", "--fim", "31/01/2024", "--entidade", "1", "--pasta", elsewhere.filePath("nada")};
    }
    // Runs the program; `killAt` < 0 runs it whole. Returns its exit code
    // (-1 when killed) and the count of calls it made in `calls`.
    int program(const QStringList& args, long killAt, long* calls = nullptr, QString* text = nullptr,
                const QString& from = QStringLiteral(".volda-publica"), bool traced = false)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VOLDA_KILL_PRELOAD));
        env.insert(QStringLiteral("VOLDA_KILL_PREFIX"), root.path() + u'/');
        env.insert(QStringLiteral("VOLDA_KILL_FROM"), from);
        env.insert(QStringLiteral("VOLDA_KILL_AT"), QString::number(killAt));
        env.insert(QStringLiteral("VOLDA_KILL_COUNT"), root.filePath("contagem"));
        env.insert(QStringLiteral("VOLDA_KILL_NO_EXCHANGE"), GetParam().swap ? "0" : "1");
        if (traced)
            env.insert(QStringLiteral("VOLDA_KILL_TRACE"), QStringLiteral("1"));
        if (noBirthTime)
            env.insert(QStringLiteral("VOLDA_KILL_NO_BIRTH"), QStringLiteral("1"));
        QFile::remove(root.filePath("contagem"));
        QProcess p;
        startProgram(p, args, env);
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAll());
        if (text)
            *text = out;
        if (calls)
            *calls = readAll(root.filePath("contagem")).trimmed().toLong();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The earlier set and a user's note in every court folder of place 0.
    void startingState()
    {
        // Whatever an earlier case left, under any name.
        for (const QFileInfo& entry : QDir(root.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        QDir(elsewhere.filePath("nada")).removeRecursively();
        for (const QString& folder : courtFolders(0)) {
            if (GetParam().kind == Kind::Licitacon)
                for (const char* name : {"LICITACAO.txt", "PESSOAS.txt", "LOTE.txt"})
                    write(folder + u'/' + name, QByteArray("anterior ") + name);
            else
                write(folder + QStringLiteral("/CREDOR.TXT"), "anterior CREDOR");
            write(folder + QStringLiteral("/notas.txt"), "do usuário", 0640);
        }
        QDir().mkpath(courtFolders(1).first());
        QDir().mkpath(elsewhere.filePath("nada"));
        exportrun::RunRecord::ensureTables(db().connection());
        for (const char* sql : {"update CADLIC set ENVIOTCE = null, DTENVIO_TCE = null",
                                "update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null, CADLIC = null",
                                "update CONTRATOS set ENVIOU_TCE = null, DTENVIO_TCE = null",
                                "delete from VOLDA_GERACAO_MARCA", "delete from VOLDA_GERACAO"})
            db().exec(QString::fromLatin1(sql));
    }

    // Whether `folder` holds a whole set of a run ("" when it holds the
    // earlier set, "novo" a new one); fails the test on anything else.
    QString setIn(const QString& folder, const std::string& when) const
    {
        if (GetParam().kind == Kind::Siapc) {
            if (!QFile::exists(folder + QStringLiteral("/CREDOR.TXT")))
                return QStringLiteral("vazia");
            return readAll(folder + QStringLiteral("/CREDOR.TXT")) == "anterior CREDOR" ? QString()
                                                                                       : QStringLiteral("novo");
        }
        if (readAll(folder + QStringLiteral("/LICITACAO.txt")) == "anterior LICITACAO.txt") {
            for (const char* name : {"PESSOAS.txt", "LOTE.txt"})
                EXPECT_EQ(readAll(folder + u'/' + name), QByteArray("anterior ") + name) << name << when;
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ITEM.txt"))) << when;
            return {};
        }
        if (!QFile::exists(folder + QStringLiteral("/LICITACAO.txt")))
            return QStringLiteral("vazia");
        // The files the run writes for this data, all of this run.
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/EVENTO_LIC.txt"))) << when;
        return QStringLiteral("novo");
    }

    bool marked(const char* sql)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QString::fromLatin1(sql));
        st.open();
        return st.next() && !st.value(0).isNull();
    }

    void expectOneSetEach(const std::string& when, bool userFileAfter, bool usersLater = false)
    {
        expectOneSetIn({courtFolders(0), courtFolders(1)}, when, userFileAfter, usersLater);
    }
    // The same over the folders of each place; the user's files are in the
    // first place's.
    void expectOneSetIn(const std::vector<QStringList>& places, const std::string& when, bool userFileAfter,
                        bool usersLater = false)
    {
        QStringList sets;
        for (std::size_t place = 0; place < places.size(); ++place) {
            QString placeSet;
            for (const QString& folder : places[place]) {
                if (!QFileInfo(folder).isDir())
                    continue;
                const QString set = setIn(folder, when);
                // PAD and MGS of one place hold one run's set.
                if (folder != places[place].first())
                    EXPECT_EQ(set, placeSet) << folder.toStdString() << when;
                placeSet = set;
                for (const QString& name :
                     QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
                    EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString() << " in " << folder.toStdString()
                                                         << when;
                for (const QString& name : QFileInfo(folder).dir().entryList(QDir::Dirs | QDir::Hidden))
                    EXPECT_FALSE(name.contains(".volda-")) << name.toStdString() << when;
                if (place == 0 && usersLater) {
                    // The user's latest content, and the sub-folder, in the folder.
                    EXPECT_EQ(readAll(folder + QStringLiteral("/notas.txt")), "versão 2") << when;
                    EXPECT_EQ(readAll(folder + QStringLiteral("/anexos/ata.pdf")), "ata do usuário") << when;
                } else if (place == 0) {
                    EXPECT_EQ(readAll(folder + QStringLiteral("/notas.txt")), "do usuário") << when;
                    EXPECT_EQ(modeOf(folder + QStringLiteral("/notas.txt")), 0640u) << when;
                    if (userFileAfter)
                        EXPECT_EQ(readAll(folder + QStringLiteral("/depois.txt")), "posto depois") << when;
                }
            }
            sets << placeSet;
        }
        if (GetParam().kind == Kind::Licitacon) {
            // Marked exactly when a court folder's set holds the records.
            const bool held = sets.contains(QStringLiteral("novo"));
            EXPECT_EQ(marked("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), held) << when;
            EXPECT_EQ(marked("select DTENVIO_TCE from CADLICITACAO where NUMLIC = 1"), held) << when;
        }
    }

    std::size_t pendingRuns() { return exportrun::RunRecord::pending(db().connection()).size(); }

    // The calls a whole run counted, from its trace ("[n] path path" each;
    // a path may hold a line break).
    static QStringList tracedCalls(const QString& text)
    {
        QStringList calls;
        int at = text.indexOf(QStringLiteral("[0] "));
        while (at >= 0) {
            const int start = at + QStringLiteral("[%1] ").arg(calls.size()).size();
            const int next = text.indexOf(QStringLiteral("\n[%1] ").arg(calls.size() + 1), start);
            calls << text.mid(start, next < 0 ? -1 : next - start);
            at = next < 0 ? -1 : next + 1;
        }
        return calls;
    }
    // Whether `call` is a switch of `court`: its exchange with the staged
    // folder, or a staged file renamed to its name in the folder.
    bool switches(const QString& call, const QString& court) const
    {
        if (GetParam().swap) {
            const QString staging = QFileInfo(court).path() + QStringLiteral("/.") + QFileInfo(court).fileName()
                + QStringLiteral(".volda-run-");
            const int j = call.indexOf(u' ' + court, staging.size());
            const QString after = call.mid(j + 1 + court.size());
            return call.startsWith(staging) && j > 0 && !call.mid(staging.size(), j - staging.size()).contains(u'/')
                && (after.isEmpty() || after.startsWith(u'\n'));
        }
        const int j = call.indexOf(u' ' + court + u'/');
        return call.startsWith(court + QStringLiteral("/.")) && j > 0 && call.contains(QStringLiteral(".volda-run-"))
            && call.mid(j + court.size() + 2, 1) != QStringLiteral(".");
    }
    // The first or the last switching call of a traced run (-1: none).
    long switchCall(const QStringList& calls, bool last) const
    {
        long found = -1;
        for (long i = 0; i < calls.size(); ++i)
            for (const QString& court : courtFolders(0))
                if (switches(calls[i], court) && (found < 0 || last))
                    found = i;
        return found;
    }

    // The calls of a whole run into place 0 from the starting state.
    QStringList wholeRunCalls()
    {
        startingState();
        QString text;
        EXPECT_EQ(program(arguments(0), -1, nullptr, &text, QStringLiteral(".volda-publica"), true), 0)
            << text.toStdString();
        return tracedCalls(text);
    }
    // The staged folder beside `court` ("" for none).
    static QString stagedFolderOf(const QString& court)
    {
        const QFileInfo info(court);
        for (const QString& name : info.dir().entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name.startsWith(u'.' + info.fileName() + QStringLiteral(".volda-run-")))
                return info.dir().filePath(name);
        return {};
    }
    // Every entry of the root replaced by a copy of itself (cp -a keeps
    // modes, times and hidden files), as a backup restored or a move to
    // another disk leaves it: every inode changes, no content does.
    void copyRootInPlace()
    {
        const QDir dir(root.path());
        for (const QString& name : entriesOf(root.path())) {
            const QString path = dir.filePath(name), copy = path + QStringLiteral(".copia");
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--"), path, copy});
            ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0)
                << path.toStdString() << cp.readAllStandardError().toStdString();
            const QFileInfo info(path);
            ASSERT_TRUE(info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path))
                << path.toStdString();
            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0)
                << path.toStdString();
        }
    }
    // What lies anywhere under the root under a set file's name numbered
    // ("X_2", "X_2.txt"): a file kept aside as if it were another's.
    QStringList keptAside() const
    {
        static const QRegularExpression numbered(QStringLiteral("_2(\\.txt)?$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (numbered.match(it.fileName()).hasMatch())
                found << path;
        }
        return found;
    }

    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QString odd;   // what the court folders' names end with
    bool noBirthTime = false;   // the program sees no birth time (statx)
};

// The tests that kill a run at each of its calls, in parts.
class RunKillEveryStop : public RunKill {};
class RunKillResolution : public RunKill {};

} // namespace

TEST_P(RunKillEveryStop, EveryStopIsResolvedWholeByTheNextRuns)
{
    // The whole run first: how many calls its publication makes.
    startingState();
    long calls = 0;
    QString text;
    ASSERT_EQ(program(arguments(0), -1, &calls, &text), 0) << text.toStdString();
    ASSERT_EQ(setIn(courtFolders(0).first(), ""), QStringLiteral("novo"));
    ASSERT_GT(calls, 2);
    expectOneSetEach(" (whole run)", false);

    for (long killAt = GetParam().part; killAt < calls; killAt += GetParam().parts) {
        const std::string when = " (killed at call " + std::to_string(killAt) + ")";
        startingState();
        ASSERT_EQ(program(arguments(0), killAt), -1) << when;
        for (const QString& folder : courtFolders(0))
            write(folder + QStringLiteral("/depois.txt"), "posto depois");
        // With the swap each folder holds a whole set at every instant.
        if (GetParam().swap)
            for (const QString& folder : courtFolders(0))
                setIn(folder, when);

        // The next run is one with nothing to send, one into another folder
        // or one into the same folder, in turn; a run into the same folder
        // ends every case.
        const int next = int(killAt % 3);
        if (next == 0) {
            EXPECT_EQ(program(nothingToSend(), -1, nullptr, &text), 2) << text.toStdString() << when;
            expectOneSetEach(when + " then nothing to send", true);
        } else if (next == 1) {
            const int other = program(arguments(1), -1, nullptr, &text);
            EXPECT_TRUE(other == 0 || other == 2) << text.toStdString() << when;
            expectOneSetEach(when + " then another folder", true);
        }
        // Records the resolution left marked are not sent again.
        const int same = program(arguments(0), -1, nullptr, &text);
        EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
        expectOneSetEach(when + " then the same folder", true);
    }
}

// A run stopped in the middle of its switch (with the swap, a user's
// sub-folder already carried into the staged folder), whose staged set then
// stays whole or loses its main file (a cleaner): the resolving run is
// killed at every name change it makes (its database steps each come just
// before one), and the runs after it find marks = files, the user's latest
// note and the sub-folder in the court folder.
TEST_P(RunKillResolution, ResolutionKilledAtEveryStepIsFinishedByTheNextRuns)
{
    // Where the stopped run is killed: in the swap just before the carried
    // sub-folder's exchange (SIAPC: the MGS folder switched, the PAD not),
    // with renames at the first file kept aside.
    const bool siapc = GetParam().kind == Kind::Siapc;
    const QString stopFrom = GetParam().swap ? QStringLiteral("anexos") : QStringLiteral(".tmp.ant");
    const long stopAt = GetParam().swap ? (siapc ? 2 : 1) : 0;
    const auto stopped = [&](bool cleaner, const std::string& when) {
        startingState();
        for (const QString& folder : courtFolders(0))
            write(folder + QStringLiteral("/anexos/ata.pdf"), "ata do usuário");
        ASSERT_EQ(program(arguments(0), stopAt, nullptr, nullptr, stopFrom), -1) << when;
        for (const QString& folder : courtFolders(0)) {
            // The user edits the note as editors save: a new file over the old.
            write(folder + QStringLiteral("/notas.txt.novo"), "versão 2");
            ASSERT_EQ(::rename(QFile::encodeName(folder + QStringLiteral("/notas.txt.novo")).constData(),
                               QFile::encodeName(folder + QStringLiteral("/notas.txt")).constData()),
                      0);
        }
        if (!cleaner)
            return;
        // The cleaner removes the run's staged main file, wherever it is.
        const QString main = siapc ? QStringLiteral("CREDOR.TXT") : QStringLiteral("LICITACAO.txt");
        // SIAPC: the PAD folder, which the stop left unswitched.
        const QString folder = courtFolders(0).first();
        QDir parentDir = QFileInfo(folder).dir();
        for (const QString& entry : parentDir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (entry.startsWith(u'.' + QFileInfo(folder).fileName() + QStringLiteral(".volda-run-")))
                QFile::remove(parentDir.filePath(entry) + u'/' + main);
        for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (entry.startsWith(u'.' + main + QStringLiteral(".volda-run-")) && entry.endsWith(".tmp"))
                QFile::remove(folder + u'/' + entry);
    };
    // The stopped run's name, which every path of its own holds: the
    // resolving run's calls are counted from the first that touches it.
    const auto stoppedRunId = [&] {
        for (const QString& folder : courtFolders(0)) {
            const QFileInfo info(folder);
            QStringList names = info.dir().entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            names += QDir(folder).entryList(QDir::Files | QDir::Hidden);
            for (const QString& name : names) {
                static const QRegularExpression id(QStringLiteral("\\.volda-(?:run|publica)-(\\d+-[0-9a-z]+-[0-9a-z]+)"));
                const QRegularExpressionMatch m = id.match(name);
                if (m.hasMatch())
                    return m.captured(1);
            }
        }
        return QString();
    };
    QString text;
    // In two parts or more, the parts take turns between the two variants:
    // each part counts the resolving run's calls of one variant only.
    const int turns = GetParam().parts > 1 ? 2 : 1;
    for (const bool cleaner : {false, true}) {
        if (GetParam().part % turns != int(cleaner) % turns)
            continue;
        const long part = GetParam().part / turns;
        const long parts = (GetParam().parts - int(cleaner) % turns + turns - 1) / turns;
        const std::string variant = cleaner ? " (staged file removed)" : " (staged whole)";
        // The resolving run whole first: how many calls it makes.
        stopped(cleaner, variant);
        long calls = 0;
        ASSERT_FALSE(stoppedRunId().isEmpty()) << variant;
        ASSERT_EQ(program(nothingToSend(), -1, &calls, &text, stoppedRunId()), 2) << text.toStdString() << variant;
        expectOneSetEach(variant + " resolved", false, true);
        ASSERT_GT(calls, 0) << variant;
        for (long killAt = part; killAt < calls; killAt += parts) {
            const std::string when = variant + " resolution killed at call " + std::to_string(killAt);
            stopped(cleaner, when);
            ASSERT_EQ(program(nothingToSend(), killAt, nullptr, nullptr, stoppedRunId()), -1) << when;
            // Then, every fourth time, a run into another folder; a run into
            // the same folder ends every case.
            if (killAt % 4 == 0) {
                const int other = program(arguments(1), -1, nullptr, &text);
                EXPECT_TRUE(other == 0 || other == 2) << text.toStdString() << when;
                expectOneSetEach(when + " then another folder", false, true);
            }
            const int same = program(arguments(0), -1, nullptr, &text);
            EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
            expectOneSetEach(when + " then the same folder", false, true);
        }
    }
}

// A run stopped at a chosen point of its switch while its folders change:
// a court folder's name with a tab or a line break, the manifest removed
// after the exchange, the folder renamed by the user, the folder moved where
// this machine does not find it. The next runs complete or undo it, marks =
// files, nothing of it left, and say what they found.
TEST_P(RunKill, StoppedRunIsResolvedWhateverBecameOfItsFolders)
{
    // Killed at its first switching call (the exchange, or the first staged
    // file renamed), at its last one (with renames, the others made), or at
    // the call after it.
    enum class Stop { BeforeSwitch, MidSwitch, AfterSwitch };
    enum class Then { Nothing, ManifestRemoved, FolderRenamed, FolderMovedAway };
    struct Scenario {
        const char* name;
        const char* suffix;   // of the court folders' names
        Stop stop;
        Then then;
    };
    const Scenario scenarios[] = {
        {"a tab in the folder's name", "\t2026", Stop::BeforeSwitch, Then::Nothing},
        {"a line break in the folder's name", "\n2026", Stop::BeforeSwitch, Then::Nothing},
        {"the manifest removed after the exchange", "", Stop::AfterSwitch, Then::ManifestRemoved},
        {"the folder moved away", "", Stop::BeforeSwitch, Then::FolderMovedAway},
        {"the folder renamed after the switch", "", Stop::AfterSwitch, Then::FolderRenamed},
        {"the folder renamed in the middle of the renames", "", Stop::MidSwitch, Then::FolderRenamed},
    };
    std::map<QString, QStringList> traces;   // a whole run's calls, by the folders' names
    for (const Scenario& s : scenarios) {
        // The manifest is the swap's; the swap has no middle (one exchange
        // each, and a folder renamed before its exchange is made again).
        const bool swap = GetParam().swap;
        if ((s.then == Then::ManifestRemoved && !swap) || (s.stop == Stop::MidSwitch && swap))
            continue;
        SCOPED_TRACE(s.name);
        const std::string when = std::string(" (") + s.name + ")";
        nameFolders(QString::fromUtf8(s.suffix));
        if (!traces.count(odd)) {
            startingState();
            QString text;
            ASSERT_EQ(program(arguments(0), -1, nullptr, &text, QStringLiteral(".volda-publica"), true), 0)
                << text.toStdString();
            traces[odd] = tracedCalls(text);
        }
        const QStringList& calls = traces[odd];
        const long first = switchCall(calls, false), last = switchCall(calls, true);
        ASSERT_GE(first, 0) << calls.join(u'|').toStdString();
        const long killAt = s.stop == Stop::BeforeSwitch ? first : s.stop == Stop::MidSwitch ? last : last + 1;
        ASSERT_LT(killAt, calls.size()) << calls.join(u'|').toStdString();

        startingState();
        ASSERT_EQ(program(arguments(0), killAt), -1) << when;
        ASSERT_EQ(pendingRuns(), 1u) << when;
        QString text;
        switch (s.then) {
        case Then::Nothing: {
            const int same = program(arguments(0), -1, nullptr, &text);
            EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
            // Completed, and said of the folder itself.
            EXPECT_TRUE(text.contains(QStringLiteral("a publicação foi concluída agora"))) << text.toStdString();
            for (const QString& folder : courtFolders(0))
                EXPECT_TRUE(text.contains(folder)) << text.toStdString() << when;
            expectOneSetEach(when, false);
            break;
        }
        case Then::ManifestRemoved: {
            bool removed = false;
            for (const QString& folder : courtFolders(0))
                removed = QFile::remove(folder + QStringLiteral("/.volda-publica-pronta")) || removed;
            ASSERT_TRUE(removed) << when;
            const int same = program(arguments(0), -1, nullptr, &text);
            EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
            EXPECT_TRUE(text.contains(QStringLiteral("parou logo depois de publicar"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("desfeita"))) << text.toStdString();
            expectOneSetEach(when, false);
            break;
        }
        case Then::FolderRenamed: {
            QStringList renamed;
            for (const QString& folder : courtFolders(0)) {
                renamed << folder + QStringLiteral("-2024");
                ASSERT_TRUE(QDir().rename(folder, renamed.last())) << when;
            }
            // Into the same path: SIAPC's run makes it again; LicitaCon's
            // folder is the user's to make (a missing one stops the run before
            // anything is resolved).
            if (GetParam().kind == Kind::Licitacon)
                ASSERT_TRUE(QDir().mkpath(courtFolders(0).first())) << when;
            const int same = program(arguments(0), -1, nullptr, &text);
            EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
            // Switched, the set stays where the folder went; in the middle,
            // completed or undone there, as a whole.
            for (const QString& folder : renamed) {
                EXPECT_TRUE(text.contains(QStringLiteral("renomeada para ") + folder)) << text.toStdString();
                if (s.stop == Stop::AfterSwitch) {
                    EXPECT_EQ(setIn(folder, when), QStringLiteral("novo")) << folder.toStdString();
                }
            }
            expectOneSetIn({renamed, courtFolders(0), courtFolders(1)}, when, false);
            break;
        }
        case Then::FolderMovedAway: {
            QTemporaryDir away;
            QStringList moved;
            for (const QString& folder : courtFolders(0)) {
                moved << away.filePath(QString::number(moved.size()));
                ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved.last()).constData()),
                          0)
                    << when;
            }
            // A run into another folder goes on, and says which folder's run waits.
            const int other = program(arguments(1), -1, nullptr, &text);
            EXPECT_TRUE(other == 0 || other == 2) << text.toStdString() << when;
            EXPECT_TRUE(text.contains(QStringLiteral("continua registrada"))) << text.toStdString();
            EXPECT_TRUE(text.contains(courtFolders(0).first())) << text.toStdString();
            EXPECT_EQ(pendingRuns(), 1u) << when;
            if (GetParam().kind == Kind::Licitacon) {
                EXPECT_TRUE(marked("select DTENVIO_TCE from CADLIC where NUMLIC = 1")) << when;
            }
            for (const QString& folder : moved)
                EXPECT_EQ(setIn(folder, when), QString()) << folder.toStdString();
            // Back in its place: the next run into it resolves the stopped run.
            for (int i = 0; i < moved.size(); ++i)
                ASSERT_EQ(::rename(QFile::encodeName(moved[i]).constData(),
                                   QFile::encodeName(courtFolders(0)[i]).constData()),
                          0)
                    << when;
            const int same = program(arguments(0), -1, nullptr, &text);
            EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
            EXPECT_TRUE(text.contains(QStringLiteral("a publicação foi concluída agora"))) << text.toStdString();
            expectOneSetEach(when, false);
            break;
        }
        }
        EXPECT_EQ(pendingRuns(), 0u) << when;
    }
}

// A stopped run whose whole tree is copied before the next run (a backup
// restored, a move to another disk): every inode changes, no content does.
// The next run into the folder resolves it as if nothing had changed, and
// keeps no set file aside under a numbered name.
TEST_P(RunKill, StoppedRunCopiedWholeIsResolvedAsIfUntouched)
{
    const QStringList calls = wholeRunCalls();
    const long first = switchCall(calls, false), last = switchCall(calls, true);
    ASSERT_GE(first, 0) << calls.join(u'|').toStdString();
    ASSERT_LT(last + 1, calls.size()) << calls.join(u'|').toStdString();
    struct Scenario {
        const char* name;
        long killAt;
        const char* said;
    };
    // With renames the record says switched once the last rename is made
    // (no name change comes in between): the next run only tidies, and has
    // nothing to say of it.
    const Scenario scenarios[] = {
        {"killed before the switch", first, "a publicação foi concluída agora"},
        {"killed after the switch", last + 1, GetParam().swap ? "parou logo depois de publicar" : nullptr},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const std::string when = std::string(" (") + s.name + ", the tree copied)";
        startingState();
        ASSERT_EQ(program(arguments(0), s.killAt), -1) << when;
        ASSERT_EQ(pendingRuns(), 1u) << when;
        const ino_t before = inodeOf(courtFolders(0).first());
        copyRootInPlace();
        ASSERT_NE(inodeOf(courtFolders(0).first()), before) << when;

        QString text;
        const int same = program(arguments(0), -1, nullptr, &text);
        EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
        if (s.said) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(s.said))) << text.toStdString() << when;
        }
        for (const char* never : {"desfeita", "mantém os arquivos anteriores"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(never))) << text.toStdString() << when;
        for (const QString& folder : courtFolders(0))
            EXPECT_EQ(setIn(folder, when), QStringLiteral("novo")) << folder.toStdString() << when;
        EXPECT_EQ(keptAside(), QStringList()) << when;
        expectOneSetEach(when, false);
        EXPECT_EQ(pendingRuns(), 0u) << when;
    }
}

// A filesystem that keeps no birth time and gives a removed folder's inode
// number to the next folder made beside it: a new folder on the number of a
// stopped run's folder is not taken for that folder.
TEST_P(RunKill, NewFolderOnAStoppedRunsInodeIsAnother)
{
    noBirthTime = true;
    const QStringList calls = wholeRunCalls();
    const long first = switchCall(calls, false);
    ASSERT_GE(first, 0) << calls.join(u'|').toStdString();
    QString text;

    // Its staged folder removed by a cleaner: the run is undone. The renames
    // have no staged folder: their staged files live in the court folder.
    if (GetParam().swap) {
        SCOPED_TRACE("the staged folder removed");
        startingState();
        ASSERT_EQ(program(arguments(0), first), -1);
        QStringList made;
        bool onInode = true;
        for (const QString& folder : courtFolders(0)) {
            const QString staged = stagedFolderOf(folder);
            ASSERT_FALSE(staged.isEmpty()) << folder.toStdString();
            const ino_t ino = inodeOf(staged);
            ASSERT_TRUE(QDir(staged).removeRecursively()) << staged.toStdString();
            made += foldersOnInode(QFileInfo(folder).path(), ino, onInode);
        }
        const std::string when = onInode ? " (a new folder on its inode)" : " (no new folder got its inode)";
        // A run that sends nothing resolves it and leaves the folder as the
        // resolution made it.
        EXPECT_EQ(program(nothingToSend(), -1, nullptr, &text), 2) << text.toStdString() << when;
        for (const char* never : {"renomeada", "concluída"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(never))) << text.toStdString() << when;
        EXPECT_EQ(pendingRuns(), 0u) << when;
        for (const QString& folder : courtFolders(0))
            EXPECT_EQ(setIn(folder, when), QString()) << folder.toStdString() << when;
        for (const QString& folder : made)
            EXPECT_EQ(entriesOf(folder), QStringList()) << folder.toStdString() << when;
        // Marks taken back: none, as the folders hold no set of it.
        expectOneSetEach(when, false);
        // The next run into the folder sends them again.
        const int same = program(arguments(0), -1, nullptr, &text);
        EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
        expectOneSetEach(when + " then the same folder", false);
        EXPECT_EQ(pendingRuns(), 0u) << when;
    }

    // Its court folder removed: the run waits for it, marks kept.
    {
        SCOPED_TRACE("the court folder removed");
        startingState();
        ASSERT_EQ(program(arguments(0), first), -1);
        QStringList made;
        bool onInode = true;
        for (const QString& folder : courtFolders(0)) {
            const ino_t ino = inodeOf(folder);
            ASSERT_TRUE(QDir(folder).removeRecursively()) << folder.toStdString();
            made += foldersOnInode(QFileInfo(folder).path(), ino, onInode);
        }
        const std::string when = onInode ? " (a new folder on its inode)" : " (no new folder got its inode)";
        const int other = program(arguments(1), -1, nullptr, &text);
        EXPECT_TRUE(other == 0 || other == 2) << text.toStdString() << when;
        EXPECT_TRUE(text.contains(QStringLiteral("continua registrada"))) << text.toStdString() << when;
        for (const char* never : {"renomeada", "mantém os arquivos anteriores"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(never))) << text.toStdString() << when;
        if (GetParam().kind == Kind::Licitacon) {
            EXPECT_TRUE(marked("select DTENVIO_TCE from CADLIC where NUMLIC = 1")) << when;
        }
        EXPECT_EQ(pendingRuns(), 1u) << when;
        for (const QString& folder : made)
            EXPECT_EQ(entriesOf(folder), QStringList()) << folder.toStdString() << when;
    }
}

// A court folder that is a mount point (its run uses the renames by itself)
// unmounted while its run is stopped: the bare folder beneath is not the
// run's, so the run waits and nothing is written there; mounted again, the
// next run resolves it. The mounted folder lies away from the court folder,
// or beside it (where it holds the run's list, and a mount point was never
// renamed there).
TEST_P(RunKill, StoppedRunWaitsForItsUnmountedFolder)
{
    // A mount point is never swapped: the swap cases would repeat these.
    if (GetParam().swap)
        GTEST_SKIP() << "a mount point takes the renames";
    QStringList mounted;
    const auto unmountAll = [&] {
        for (const QString& folder : mounted) {
            const QByteArray path = QFile::encodeName(folder);
            if (::umount2(path.constData(), 0) != 0)
                ::umount2(path.constData(), MNT_DETACH);
        }
        mounted.clear();
    };
    // No mount outlives the test, whatever stops it.
    struct Guard {
        std::function<void()> done;
        ~Guard() { done(); }
    } guard{unmountAll};
    // The folders mounted on the court folders.
    const auto sources = [&](bool beside) {
        QStringList list;
        for (const QString& folder : courtFolders(0))
            list << (beside ? folder + QStringLiteral("-origem")
                            : root.filePath(QStringLiteral("montagens/%1").arg(list.size())));
        return list;
    };
    const auto mountAll = [&](bool beside) {
        for (int i = 0; i < courtFolders(0).size(); ++i) {
            const QString folder = courtFolders(0)[i];
            if (::mount(QFile::encodeName(sources(beside)[i]).constData(), QFile::encodeName(folder).constData(),
                        nullptr, MS_BIND, nullptr)
                != 0)
                return false;
            mounted << folder;
        }
        return true;
    };
    // The starting state, each court folder a bind mount of a folder that
    // holds the earlier set and the user's note.
    const auto mountedStart = [&](bool beside) {
        unmountAll();
        startingState();
        QDir().mkpath(root.filePath(QStringLiteral("montagens")));
        for (int i = 0; i < courtFolders(0).size(); ++i) {
            const QString folder = courtFolders(0)[i];
            if (::rename(QFile::encodeName(folder).constData(), QFile::encodeName(sources(beside)[i]).constData())
                    != 0
                || !QDir().mkdir(folder))
                return false;
        }
        return mountAll(beside);
    };
    if (!mountedStart(false))
        GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);

    QString text;
    ASSERT_EQ(program(arguments(0), -1, nullptr, &text, QStringLiteral(".volda-publica"), true), 0)
        << text.toStdString();
    const QStringList calls = tracedCalls(text);
    const long first = switchCall(calls, false), last = switchCall(calls, true);
    ASSERT_GE(first, 0) << calls.join(u'|').toStdString();
    struct Scenario {
        const char* name;
        long killAt;
        bool beside;
    };
    const Scenario scenarios[] = {
        {"killed after its marking", first, false},
        {"killed in the middle of its renames", last, false},
        {"killed after its marking, mounted from beside", first, true},
        {"killed in the middle of its renames, mounted from beside", last, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const std::string when = std::string(" (") + s.name + ")";
        ASSERT_TRUE(mountedStart(s.beside)) << when;
        ASSERT_EQ(program(arguments(0), s.killAt), -1) << when;
        ASSERT_EQ(pendingRuns(), 1u) << when;
        unmountAll();
        for (const QString& folder : courtFolders(0))
            ASSERT_EQ(entriesOf(folder), QStringList()) << folder.toStdString() << when;

        // Unmounted: the run into it waits, and writes nothing there.
        program(arguments(0), -1, nullptr, &text);
        EXPECT_TRUE(text.contains(QStringLiteral("continua registrada"))) << text.toStdString() << when;
        if (GetParam().kind == Kind::Licitacon) {
            EXPECT_TRUE(marked("select DTENVIO_TCE from CADLIC where NUMLIC = 1")) << when;
        }
        EXPECT_EQ(pendingRuns(), 1u) << when;
        for (const QString& folder : courtFolders(0))
            EXPECT_EQ(entriesOf(folder), QStringList()) << folder.toStdString() << when;

        // Mounted again: the next run resolves it.
        ASSERT_TRUE(mountAll(s.beside)) << std::strerror(errno) << when;
        const int same = program(arguments(0), -1, nullptr, &text);
        EXPECT_TRUE(same == 0 || same == 2) << text.toStdString() << when;
        expectOneSetEach(when + " mounted again", false);
        EXPECT_EQ(pendingRuns(), 0u) << when;
    }
}

namespace {

const Case kKinds[] = {{"LicitaconSwap", Kind::Licitacon, true},
                       {"LicitaconRenames", Kind::Licitacon, false},
                       {"SiapcSwap", Kind::Siapc, true},
                       {"SiapcRenames", Kind::Siapc, false}};

// Each kind (in the order of kKinds) in as many parts as keep a part's
// entry under some 15 s on a busy 8-core machine: LicitaCon with renames
// makes the most calls; a resolution's part also runs the stopped run and
// the whole resolution once first.
std::vector<Case> inParts(const std::array<int, std::size(kKinds)>& partsOf)
{
    std::vector<Case> parts;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        Case c = kKinds[k];
        c.parts = partsOf[k];
        for (c.part = 0; c.part < c.parts; ++c.part)
            parts.push_back(c);
    }
    return parts;
}

std::string partName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name + std::to_string(info.param.part + 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Runs, RunKill, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Runs, RunKillEveryStop, ::testing::ValuesIn(inParts({4, 20, 3, 2})), partName);
INSTANTIATE_TEST_SUITE_P(Runs, RunKillResolution, ::testing::ValuesIn(inParts({12, 40, 4, 4})), partName);
