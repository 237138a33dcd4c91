#pragma once
// A program folder that nothing can be written into, for as long as the
// guard lives.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Read-only mode bits; as root they stop nothing, so the file size limit
// makes every write of a byte fail as well.
class TUnwritable {
public:
    explicit TUnwritable(const QString& folder) : FFolder(QFile::encodeName(folder))
    {
        ::chmod(FFolder.constData(), 0555);
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = FSaved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~TUnwritable()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
        ::chmod(FFolder.constData(), 0755);
    }
    TUnwritable(const TUnwritable&) = delete;
    TUnwritable& operator=(const TUnwritable&) = delete;

private:
    QByteArray FFolder;
    rlimit FSaved{};
    void (*FHandler)(int) = nullptr;
};
