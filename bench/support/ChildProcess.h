// Runs one measurement in a child process of its own, so that its peak
// memory (ru_maxrss) and its open descriptors are its own; makes what the
// measurements need in a child process too.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <type_traits>

// Runs AMeasure, which returns a TResult, in a forked child that ends right
// after it, and gives its result and the child's resource usage; false when
// the child ended without a result.
template <class TResult, class TMeasure>
bool RunInChild(TMeasure&& AMeasure, TResult& AResult, rusage& AUsage)
{
    static_assert(std::is_trivially_copyable_v<TResult>, "the result goes through a pipe");
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const TResult result = AMeasure();
        // The engine is left as it is: the process ends here.
        (void)!write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    const bool readAll = pid > 0 && read(fds[0], &AResult, sizeof AResult) == sizeof AResult;
    close(fds[0]);
    int status = 0;
    AUsage = {};
    if (pid > 0)
        wait4(pid, &status, 0, &AUsage);
    return readAll;
}

// Makes clips with AMake in a child process first, so that the encoders'
// memory stays out of this process and of the children forked from it to
// measure; then calls it here, where it finds the clips made. Throws
// std::runtime_error when they cannot be made.
template <class TMake>
auto MadeInChild(TMake&& AMake) -> decltype(AMake())
{
    struct TMade {
        bool Ok = false;
        char Error[512] = {};
    } made;
    rusage usage{};
    const bool reported = RunInChild(
        [&] {
            TMade child;
            try {
                AMake();
                child.Ok = true;
            } catch (const std::exception& e) {
                std::snprintf(child.Error, sizeof child.Error, "%s", e.what());
            }
            return child;
        },
        made, usage);
    if (!reported)
        throw std::runtime_error("the process making them ended without a result");
    if (!made.Ok)
        throw std::runtime_error(made.Error);
    return AMake();
}
