// What stands at a name that a run reads: a regular file is read whole,
// anything else is said for what it is and never read.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/RegularFile.h"

using namespace volda::fs;

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

TEST(RegularFile, OnlyARegularFileIsReadAndAnythingElseIsSaidForWhatItIs)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    {
        QFile f(at("arquivo.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    ASSERT_TRUE(QDir().mkdir(at("pasta")));
    ASSERT_EQ(::mkfifo(native(at("canal")).constData(), 0644), 0);
    const struct {
        const char* name;
        const char* link;   // the link made at `name` to it; nullptr: `name` itself
        RegularFileRead::Outcome outcome;
        const char* what;
    } cases[] = {
        {"arquivo.txt", nullptr, RegularFileRead::Outcome::Read, ""},
        {"link-arquivo", "arquivo.txt", RegularFileRead::Outcome::Read, ""},
        {"falta.txt", nullptr, RegularFileRead::Outcome::Missing, ""},
        {"pasta", nullptr, RegularFileRead::Outcome::NotAFile, "uma pasta"},
        {"canal", nullptr, RegularFileRead::Outcome::NotAFile, "um canal (FIFO)"},
        {"link-pasta", "pasta", RegularFileRead::Outcome::NotAFile, "um vínculo simbólico para uma pasta"},
        {"link-canal", "canal", RegularFileRead::Outcome::NotAFile, "um vínculo simbólico para um canal (FIFO)"},
        {"link-zero", "/dev/zero", RegularFileRead::Outcome::NotAFile, "um vínculo simbólico para um dispositivo"},
        {"link-nada", "nada.txt", RegularFileRead::Outcome::NotAFile,
         "um vínculo simbólico para um caminho que não existe"},
        {"link-ciclo", "link-ciclo", RegularFileRead::Outcome::Failed, "vínculos simbólicos em ciclo no caminho"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.link)
            ASSERT_EQ(::symlink(c.link, native(at(c.name)).constData()), 0);
        const RegularFileRead read = readRegularFile(at(c.name));
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.what, QString::fromUtf8(c.what));
        EXPECT_EQ(read.bytes, read.outcome == RegularFileRead::Outcome::Read ? QByteArray("conteúdo") : QByteArray());
    }
}
