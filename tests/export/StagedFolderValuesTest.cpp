// The manifest of a swapped folder and the list of renames of a folder
// staged in place are read back by a later run, possibly one of another
// version: their text stays as stored, and a lost list is rebuilt from the
// run's own names alone.
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "export/run/ListFolder.h"
#include "export/run/SwapFolder.h"
#include "support/TestFiles.h"

using namespace volda::exportrun;

namespace volda::exportrun {
void PrintTo(const Rename& r, std::ostream* out)
{
    *out << '{' << r.staged.toStdString() << " -> " << r.final.toStdString() << (r.hadFinal ? ", had" : "") << '}';
}
} // namespace volda::exportrun

namespace {

TEST(RenameListText, StoredLinesReadAsTheyWereWritten)
{
    const QString staged = QStringLiteral(".PAD.txt.volda-run-R.tmp");
    const struct {
        const char* text;
        std::vector<Rename> renames;
    } cases[] = {
        {".PAD.txt.volda-run-R.tmp\tPAD.txt\t1\n", {{staged, "PAD.txt", true}}},
        {".PAD.txt.volda-run-R.tmp\tPAD.txt\t0\n", {{staged, "PAD.txt", false}}},
        // A list without the third column: the name was new.
        {".PAD.txt.volda-run-R.tmp\tPAD.txt\n", {{staged, "PAD.txt", false}}},
        {"\tVELHO.txt\n", {{QString(), "VELHO.txt", false}}},
        {".PAD.txt.volda-run-R.tmp\tPAD.txt\t1\r\n", {{staged, "PAD.txt", true}}},
        // Lines with no final name say nothing.
        {"sem tabulação\n\t \n\n", {}},
        {"\tA.txt\n.PAD.txt.volda-run-R.tmp\tPAD.txt\t1", {{QString(), "A.txt", false}, {staged, "PAD.txt", true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameList::parse(c.text).renames, c.renames) << c.text;
}

TEST(RenameListText, WrittenAsStoredAndReadBack)
{
    const RenameList list{{{".A.volda-run-R.tmp", "A", true}, {".B.volda-run-R.tmp", "B", false}, {{}, "C", false}}};
    EXPECT_EQ(list.text(), QByteArray(".A.volda-run-R.tmp\tA\t1\n.B.volda-run-R.tmp\tB\t0\n\tC\n"));
    EXPECT_EQ(RenameList::parse(list.text()).renames, list.renames);
}

// A list lost while its run was stopped: the renames come from what the
// run's own names still show, never from what is missing.
TEST(RenameListRebuilt, FromTheRunsOwnNamesOnly)
{
    const QString tmp = QStringLiteral(".A.xml.volda-run-R.tmp");
    const struct {
        std::vector<const char*> names;
        std::vector<Rename> renames;
    } cases[] = {
        {{".A.xml.volda-run-R.tmp"}, {{tmp, "A.xml", false}}},
        // Renamed already: the earlier file kept aside says the name had one.
        {{"A.xml", ".A.xml.volda-run-R.tmp.ant"}, {{tmp, "A.xml", true}}},
        {{".A.xml.volda-run-R.tmp", ".A.xml.volda-run-R.tmp.ant"}, {{tmp, "A.xml", true}}},
        {{".V.xml.volda-run-R.del"}, {{QString(), "V.xml", true}}},
        // Another run's names, the run's probe and the user's files are no renames.
        {{".A.xml.volda-run-OUTRA.tmp", ".A.xml.volda-run-R2.tmp", ".volda-run-R.sonda", "notas.odt", "A.xml"}, {}},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const char* name : c.names)
            volda::test::write(QDir(folder.path()).filePath(name), "x");
        EXPECT_EQ(RenameList::rebuilt(folder.path(), "R").renames, c.renames) << c.names.front();
    }
}

TEST(ManifestText, ReadOnlyUnderItsHead)
{
    const struct {
        const char* text;
        bool present;
        QString id;
        QStringList set, replaced;
    } cases[] = {
        {"VOLDA-CONJUNTO\tR\nA\tPAD.txt\nA\tEMP.txt\nS\tVELHO.txt\n", true, "R", {"PAD.txt", "EMP.txt"}, {"VELHO.txt"}},
        {"VOLDA-CONJUNTO\t R \r\n", true, "R", {}, {}},
        {"", false, {}, {}, {}},
        {"VOLDA-CONJUNTO R\nA\tPAD.txt\n", false, {}, {}, {}},
        {"OUTRO\tR\nA\tPAD.txt\n", false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const Manifest m = Manifest::parse(c.text);
        EXPECT_EQ(m.present, c.present) << c.text;
        EXPECT_EQ(m.id, c.id) << c.text;
        EXPECT_EQ(m.set, c.set) << c.text;
        EXPECT_EQ(m.replaced, c.replaced) << c.text;
        EXPECT_EQ(m.isOf("R"), c.present) << c.text;
    }
}

TEST(ManifestText, WrittenAsStoredAndNamesBothSetsWhateverTheCase)
{
    Manifest m;
    m.present = true;
    m.id = "R";
    m.set = {"PAD.txt"};
    m.replaced = {"VELHO.txt"};
    EXPECT_EQ(m.text(), QByteArray("VOLDA-CONJUNTO\tR\nA\tPAD.txt\nS\tVELHO.txt\n"));
    EXPECT_TRUE(m.names("pad.TXT"));
    EXPECT_TRUE(m.names("velho.txt"));
    EXPECT_FALSE(m.names("notas.odt"));
    EXPECT_FALSE(m.isOf("OUTRA"));
}

// The sets' files go by their identity in lines an older program skips; a
// manifest without them is read by its names alone. A name that is not
// UTF-8 keeps its bytes.
TEST(ManifestText, FilesGoByTheirIdentityWhereTheManifestHasThem)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath("PAD.txt"), users = dir.filePath("pad.TXT");
    volda::test::write(ours, "do conjunto");
    volda::test::write(users, "do usuário");
    Manifest m;
    m.present = true;
    m.id = "R";
    m.set = {"PAD.txt", QStringLiteral("relat") + QChar(0xDCE7) + QStringLiteral("rio.txt")};
    m.identified = true;
    m.files = {staging::fileIdOf(ours)};
    EXPECT_TRUE(m.text().startsWith("VOLDA-CONJUNTO\tR\nA\tPAD.txt\nA\trelat\xE7rio.txt\nV\t2\nI\t")) << m.text().data();
    const Manifest back = Manifest::parse(m.text());
    EXPECT_EQ(back.set, m.set);
    EXPECT_TRUE(back.isSetFile(ours));
    EXPECT_FALSE(back.isSetFile(users));
    EXPECT_TRUE(Manifest::parse("VOLDA-CONJUNTO\tR\nA\tPAD.txt\n").isSetFile(users));
}

} // namespace

namespace {

// A removed folder's inode number is soon given to the next folder made
// beside it: what identifies a folder tells them apart (where the
// filesystem keeps birth times), and survives its text.
TEST(FolderIdentity, ANewFolderOnAReusedInodeIsAnother)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString a = parent.filePath("A"), b = parent.filePath("B");
    ASSERT_TRUE(QDir().mkdir(a));
    const staging::FolderId first = staging::idOf(a);
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(staging::FolderId::parse(first.text()), first);
    EXPECT_EQ(staging::locate(b, first), a);   // found beside, under its new name
    ASSERT_TRUE(QDir().rmdir(a));
    bool reused = false;
    for (int i = 0; i < 50 && !reused; ++i) {
        ASSERT_TRUE(QDir().mkdir(b));
        const staging::FolderId again = staging::idOf(b);
        reused = again.ino == first.ino && again.dev == first.dev;
        if (reused && first.bornNs != 0) {
            EXPECT_FALSE(again == first);
            EXPECT_TRUE(staging::locate(a, first).isEmpty());
        }
        ASSERT_TRUE(QDir().rmdir(b));
    }
    if (!reused || first.bornNs == 0)
        GTEST_SKIP() << "this filesystem gave the inode to no new folder, or keeps no birth time";
}

} // namespace
