// A name that cannot be moved for a mount on it is named as a mount point.
#include <cerrno>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/MountPoint.h"

using namespace volda::fs;

// A folder with a disk (here a bind mount of itself) mounted on it cannot be
// renamed: the reason says it is a mount point, not that a file is in use.
TEST(MountPoint, AFolderThatCannotMoveForAMountIsNamedSo)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("PASTA"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(isMountPoint(folder));
    EXPECT_EQ(fileErrorReason(EBUSY, folder), QStringLiteral("arquivo em uso"));
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this user cannot mount a folder";
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{path};
    EXPECT_TRUE(isMountPoint(folder));
    const QString moved = dir.filePath(QStringLiteral("OUTRA"));
    ASSERT_NE(::rename(path.constData(), QFile::encodeName(moved).constData()), 0);
    const int error = errno;
    EXPECT_EQ(fileErrorReason(error, folder),
              QStringLiteral("é um ponto de montagem (outro disco ou pasta está montado nesse nome)"));
    EXPECT_EQ(fileErrorReason(ENOSPC, folder), QStringLiteral("disco cheio"));
}
