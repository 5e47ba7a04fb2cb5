/*
 * Checks on a real temporary tree that names given in another case resolve to the spelling on
 * disk, for a single file, a whole path and a file in a folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/fs/FindFile.h"

namespace {

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(FindFile, MatchesNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("KOLV_8/arq2024"));
    writeAll(root + "/KOLV_8/arq2024/VoldaParam.INI", "x");

    using namespace volda::fs;
    EXPECT_EQ(findFileIgnoringCase(root + "/KOLV_8/arq2024", "VOLDAPARAM.ini"),
              root + "/KOLV_8/arq2024/VoldaParam.INI");
    // A final separator on the folder must not be doubled in the result.
    EXPECT_EQ(findFileIgnoringCase(root + "/KOLV_8/arq2024/", "voldaparam.ini"),
              root + "/KOLV_8/arq2024/VoldaParam.INI");
    EXPECT_TRUE(findFileIgnoringCase(root, "ausente.ini").isEmpty());

    // Every component is matched; what does not exist is kept as written.
    EXPECT_EQ(resolvePathIgnoringCase(root + "/kolv_8/ARQ2024/VOLDAPARAM.INI"),
              root + "/KOLV_8/arq2024/VoldaParam.INI");
    EXPECT_EQ(resolvePathIgnoringCase(root + "/kolv_8/ARQ2024/"), root + "/KOLV_8/arq2024/");
    // Only the part that exists is corrected: kolv_8 becomes KOLV_8, while ARQ2025 is not on disk,
    // so it and the name after it stay as given.
    EXPECT_EQ(resolvePathIgnoringCase(root + "/kolv_8/ARQ2025/Novo.ini"),
              root + "/KOLV_8/ARQ2025/Novo.ini");
    EXPECT_EQ(pathInFolderIgnoringCase(root + "/Kolv_8/ARQ2024/", "voldaparam.ini"),
              root + "/KOLV_8/arq2024/VoldaParam.INI");
}
