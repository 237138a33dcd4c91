#include "tests/player/support/RunQueueWait.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <fstream>

TRunQueueWait::TRunQueueWait() : FProcesses{"/proc/self"}
{
    if (const char* server = std::getenv("MORVIK_XSERVER_PID"); server && *server)
        FProcesses.push_back(std::string("/proc/") + server);
}

double TRunQueueWait::LongestSinceLast()
{
    std::map<std::pair<std::string, int>, long long> waited;
    long long longest = 0;
    for (const std::string& process : FProcesses) {
        const QStringList threads =
            QDir(QString::fromStdString(process + "/task")).entryList(QDir::Dirs);
        for (const QString& name : threads) {
            bool number = false;
            const int tid = name.toInt(&number);
            if (!number)
                continue;
            // Time on a processor, then time waiting for one, in nanoseconds.
            std::ifstream stat(process + "/task/" + name.toStdString() + "/schedstat");
            long long running = 0, waiting = 0;
            if (!(stat >> running >> waiting))
                continue;
            const std::pair key{process, tid};
            waited[key] = waiting;
            if (const auto it = FWaited.find(key); it != FWaited.end())
                longest = std::max(longest, waiting - it->second);
        }
    }
    FWaited = std::move(waited);
    return longest / 1e9;
}
