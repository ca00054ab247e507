/*
 * Checks SingleInstance, a named lock held through a lock file. While one holder has it, a second
 * object with the same name cannot take it. The lock frees on release, when its holder is
 * destroyed and when the holding process dies. Different names use different files.
 */
#include "platform/sys/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using sys::SingleInstance;

namespace {

// The process id makes the lock name unique to this run, so other test processes running at the
// same time take different locks.
QString testName() {
    return QStringLiteral("VANDREL-TEST-%1").arg(QCoreApplication::applicationPid());
}

} // namespace

TEST(SysSingleInstance, ASecondLockFailsWhileTheFirstIsHeld) {
    SingleInstance first(testName());
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.isLocked());
    EXPECT_TRUE(QFileInfo::exists(first.lockFilePath()));

    SingleInstance second(testName());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isLocked());

    first.release();
    EXPECT_FALSE(first.isLocked());
    // After release, another object in the same process can take the same name.
    EXPECT_TRUE(second.tryLock());
}

TEST(SysSingleInstance, TheLockEndsWithItsHolder) {
    {
        SingleInstance first(testName());
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.tryLock());  // a holder asking again keeps it
    }
    SingleInstance again(testName());
    // Destroying the holder released the lock.
    EXPECT_TRUE(again.tryLock());
}

TEST(SysSingleInstance, OtherNamesDoNotCollide) {
    SingleInstance a(testName() + "-A");
    SingleInstance b(testName() + "-B");
    EXPECT_TRUE(a.tryLock());
    EXPECT_TRUE(b.tryLock());
    EXPECT_NE(a.lockFilePath(), b.lockFilePath());
}

TEST(SysSingleInstance, TheLockIsReleasedWhenTheHoldingProcessDies) {
    // Only the file path is taken from the probe object; the child below locks that file directly.
    const QByteArray path = [] {
        SingleInstance probe(testName() + "-P");
        return QFile::encodeName(probe.lockFilePath());
    }();
    // ready tells the parent that the child holds the lock; go tells the child when to exit.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only plain system calls here: lock, report, then die without
        // releasing anything.
        ::close(go[1]);
        ::close(ready[0]);
        // The child takes an exclusive flock on the same file; LOCK_NB makes it fail at once
        // rather than wait if the file is already locked.
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char dummy;
        (void)!::read(go[0], &dummy, 1);  // wait until the parent says so
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    SingleInstance whileAlive(testName() + "-P");
    // While the child lives, its flock blocks this object, showing that a lock taken on the file
    // by another process is respected.
    EXPECT_FALSE(whileAlive.tryLock());

    const char x = 'x';
    ASSERT_EQ(::write(go[1], &x, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);

    // The child has exited, so the system has dropped its lock; the object that failed before can
    // now take it.
    EXPECT_TRUE(whileAlive.tryLock());
}
