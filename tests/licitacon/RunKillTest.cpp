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

#include <sys/stat.h>

#include <QDir>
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

enum class Kind { Licitacon, Siapc };

struct Case {
    const char* name;
    Kind kind;
    bool swap;
    // The kill points are shared out among parts (every parts-th call from
    // part on), so that each part runs as an entry of its own.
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

    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QString odd;   // what the court folders' names end with
};

} // namespace

TEST_P(RunKill, EveryStopIsResolvedWholeByTheNextRuns)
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
TEST_P(RunKill, ResolutionKilledAtEveryStepIsFinishedByTheNextRuns)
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
    for (const bool cleaner : {false, true}) {
        const std::string variant = cleaner ? " (staged file removed)" : " (staged whole)";
        // The resolving run whole first: how many calls it makes.
        stopped(cleaner, variant);
        long calls = 0;
        ASSERT_FALSE(stoppedRunId().isEmpty()) << variant;
        ASSERT_EQ(program(nothingToSend(), -1, &calls, &text, stoppedRunId()), 2) << text.toStdString() << variant;
        expectOneSetEach(variant + " resolved", false, true);
        ASSERT_GT(calls, 0) << variant;
        for (long killAt = GetParam().part; killAt < calls; killAt += GetParam().parts) {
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
    if (GetParam().part != 0)
        GTEST_SKIP() << "the case's first part runs these";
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

INSTANTIATE_TEST_SUITE_P(Runs, RunKill,
                         ::testing::Values(Case{"LicitaconSwap1", Kind::Licitacon, true, 0, 2},
                                           Case{"LicitaconSwap2", Kind::Licitacon, true, 1, 2},
                                           Case{"LicitaconRenames1", Kind::Licitacon, false, 0, 3},
                                           Case{"LicitaconRenames2", Kind::Licitacon, false, 1, 3},
                                           Case{"LicitaconRenames3", Kind::Licitacon, false, 2, 3},
                                           Case{"SiapcSwap", Kind::Siapc, true},
                                           Case{"SiapcRenames", Kind::Siapc, false}),
                         [](const auto& info) { return std::string(info.param.name); });
