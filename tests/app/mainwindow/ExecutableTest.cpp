// The executable starts its window with no media library linked or mapped:
// FFmpeg and SDL are loaded only when a file is added or previewed.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <csignal>
#include <functional>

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

// Starts a copy of the program in a folder of its own (which keeps its
// option.ini out of the build) and waits until its main thread keeps waiting
// in the message loop; AChildSetup runs in the child before the program.
class TStartedProgram {
public:
    explicit TStartedProgram(std::function<void()> AChildSetup = {})
    {
        if (!FFolder.isValid())
            return;
        const QString copy = FFolder.filePath(QStringLiteral("morvik"));
        if (!QFile::copy(QString::fromLocal8Bit(qgetenv("MORVIK_EXE")), copy))
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProgram.setProcessEnvironment(environment);
        FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (AChildSetup)
            FProgram.setChildProcessModifier(AChildSetup);
        FProgram.start(copy, {});
        if (!FProgram.waitForStarted())
            return;
        int quiet = 0;
        for (int i = 0; i < 3000 && quiet < 10 && !FProgram.waitForFinished(10); ++i)
            quiet = WaitsInItsMessageLoop(Pid()) ? quiet + 1 : 0;
        FInLoop = quiet == 10;
    }
    ~TStartedProgram()
    {
        if (FProgram.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(Pid()), SIGTERM);
            FProgram.waitForFinished();
        }
    }
    bool InLoop() const { return FInLoop; }
    qint64 Pid() const { return FProgram.processId(); }
    QProcess& Process() { return FProgram; }

private:
    QTemporaryDir FFolder;
    QProcess FProgram;
    bool FInLoop = false;
};

TEST(Executable, StartsItsWindowWithNoMediaLibraryMapped)
{
    TStartedProgram program;
    ASSERT_TRUE(program.InLoop()) << "the window did not start";
    const QString maps = ReadProcFile(program.Pid(), "maps");
    ASSERT_TRUE(maps.contains(QLatin1String("libQt6Widgets")));
    for (const char* library : MediaLibraries)
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library;

    ::kill(static_cast<pid_t>(program.Pid()), SIGTERM);
    EXPECT_TRUE(program.Process().waitForFinished());
}

// A file-size limit makes writes fail with their error instead of killing
// the program: here its settings file cannot be written at all.
TEST(Executable, AFileSizeLimitFailsWritesRatherThanEndingTheProgram)
{
    TStartedProgram program([] {
        const rlimit limit{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_TRUE(program.InLoop()) << "exit status " << program.Process().exitStatus();
}
