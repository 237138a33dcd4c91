#include "app/system/EndSignals.h"

#include <signal.h>

#include <initializer_list>

namespace {

// Only async-signal-safe calls: the default action back, the signal again.
// It stays blocked until the handler returns, then ends the program.
void EndByDefault(int signalNumber)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    ::sigaction(signalNumber, &byDefault, nullptr);
    ::raise(signalNumber);
}

}  // namespace

void EndOnTerminationSignals()
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = EndByDefault;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}
