#pragma once
// Runs a test's body with an ordinary user's rights, in a folder of its own
// that the user may write: at once when the tests do not run as root; as
// root in a child process that has become the user "nobody", whose failures
// are printed there and fail the test here. Skips when there is no such
// user.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline void RunAsOrdinaryUser(const std::function<void(const QString& folder)>& body)
{
    if (::geteuid() != 0) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        body(folder.path());
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    if (!user || user->pw_uid == 0)
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to run as";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    // Under /tmp: the test's own HOME is closed to other users.
    QByteArray folder = QDir::tempPath().toUtf8() + "/ordinary-user.XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ASSERT_EQ(::chown(folder.constData(), uid, gid), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            std::fprintf(stderr, "cannot become the user nobody\n");
            std::_Exit(2);
        }
        body(QString::fromUtf8(folder));
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the body, run as the user nobody, failed (its failures are printed above)";
    QDir(QString::fromUtf8(folder)).removeRecursively();
}
