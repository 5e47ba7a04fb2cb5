// What stands at a name that a run reads: a regular file is read whole,
// anything else is said for what it is and never read.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/RegularFile.h"

using namespace volda::fs;

namespace {

// Gives the name as the bytes the system calls take. The result is a temporary, so its constData()
// may be used only within the same statement.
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
        // The block closes the file, so its content is on disk before anything reads it.
        QFile f(at("arquivo.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    ASSERT_TRUE(QDir().mkdir(at("pasta")));
    // Nothing ever writes to this FIFO: an ordinary blocking open for reading would wait for a
    // writer and hang the test.
    ASSERT_EQ(::mkfifo(native(at("canal")).constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = native(at("socket"));
    // sun_path is a short fixed array and a long temporary path might not fit. The strict
    // comparison also leaves room for the ending zero, already there from the zeroed struct.
    ASSERT_LT(std::size_t(sockPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, sockPath.constData(), std::size_t(sockPath.size()));
    // Binding is what creates the socket's name in the folder; no listening or connection is
    // needed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // `what` is filled only when there is something to explain, so it is empty for a file that was
    // read and for a missing one. /dev/zero never ends, so an attempt to read it whole would not
    // finish.
    const struct {
        const char* name;   // in the folder, unless absolute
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
        {"socket", nullptr, RegularFileRead::Outcome::NotAFile, "um socket"},
        {"/dev/zero", nullptr, RegularFileRead::Outcome::NotAFile, "um dispositivo"},
        {"link-nada", "nada.txt", RegularFileRead::Outcome::DanglingLink,
         "um vínculo simbólico para um caminho que não existe"},
        {"link-ciclo", "link-ciclo", RegularFileRead::Outcome::Failed, "vínculos simbólicos em ciclo no caminho"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A relative target is resolved from the link's own folder, so "pasta" is the one made
        // above. symlink does not require its target to exist, which allows the dangling link and
        // the one that points to itself.
        if (c.link)
            ASSERT_EQ(::symlink(c.link, native(at(c.name)).constData()), 0);
        const QString path = c.name[0] == '/' ? QString::fromLatin1(c.name) : at(c.name);
        const RegularFileRead read = readRegularFile(path);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.what, QString::fromUtf8(c.what));
        // Bytes come back only with Read; every other outcome leaves them empty.
        EXPECT_EQ(read.bytes, read.outcome == RegularFileRead::Outcome::Read ? QByteArray("conteúdo") : QByteArray());
        // The same look, the file left open to be read in pieces.
        const RegularFileOpen opened = openRegularFile(path);
        EXPECT_EQ(opened.outcome, c.outcome);
        EXPECT_EQ(opened.what, QString::fromUtf8(c.what));
        // The file is handed over exactly when the outcome is Read, so callers may test either
        // one.
        ASSERT_EQ(opened.file != nullptr, c.outcome == RegularFileRead::Outcome::Read);
        if (opened.file)
            EXPECT_EQ(opened.file->readAll(), QByteArray("conteúdo"));
    }
    ::close(sock);
}
