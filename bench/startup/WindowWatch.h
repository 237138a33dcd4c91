// Watches an X server for the first window a process shows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>

// Connected to the X server of $DISPLAY, it is told of every top-level window
// that is mapped, from the moment it is made.
class TWindowWatch {
public:
    TWindowWatch();
    ~TWindowWatch();
    TWindowWatch(const TWindowWatch&) = delete;
    TWindowWatch& operator=(const TWindowWatch&) = delete;

    // False when there is no X server to watch.
    bool Connected() const;
    // Waits until process APid maps a top-level window at least AMinWidth
    // wide; false when ATimeout passes first.
    bool WaitForWindow(pid_t APid, int AMinWidth, std::chrono::milliseconds ATimeout);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
