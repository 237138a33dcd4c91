// The executable starts its window with no media library linked or mapped:
// FFmpeg and SDL are loaded only when a file is added or previewed.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

const char* const MediaLibraries[] = {"libavcodec",  "libavformat", "libavutil",     "libavfilter",
                                      "libavdevice", "libswscale",  "libswresample", "libSDL"};

QString ReadProcFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The main thread waits in poll (7) or ppoll (271): the message loop runs.
bool WaitsInItsMessageLoop(qint64 pid)
{
    const QString call = ReadProcFile(pid, "syscall").section(' ', 0, 0);
    return call == QLatin1String("7") || call == QLatin1String("271");
}

}  // namespace

TEST(Executable, LinksNoMediaLibrary)
{
    const QString executable = QString::fromLocal8Bit(qgetenv("MORVIK_EXE"));
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {executable});
    ASSERT_TRUE(ldd.waitForFinished());
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Widgets"))) << libraries.toStdString();
    for (const char* library : MediaLibraries)
        EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library;
}

TEST(Executable, StartsItsWindowWithNoMediaLibraryMapped)
{
    // A copy in a folder of its own keeps its option.ini out of the build.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("morvik"));
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("MORVIK_EXE")), copy));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(copy, {});
    ASSERT_TRUE(program.waitForStarted());
    const qint64 pid = program.processId();

    // Start-up is over once the main thread keeps waiting in the loop.
    int quiet = 0;
    for (int i = 0; i < 3000 && quiet < 10 && program.state() == QProcess::Running; ++i) {
        quiet = WaitsInItsMessageLoop(pid) ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(quiet, 10) << "the window did not start";
    const QString maps = ReadProcFile(pid, "maps");
    ASSERT_TRUE(maps.contains(QLatin1String("libQt6Widgets")));
    for (const char* library : MediaLibraries)
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library;

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(program.waitForFinished());
}
