#pragma once
// An event handler that may be replaced from any thread while it runs: a
// delivery takes its own reference to the handler under the slot's lock and
// calls it outside, so setting never waits for a handler that is running.

#include <memory>
#include <mutex>
#include <utility>

template <class TEventType>
class THandlerSlot {
public:
    // The current handler, or null when none is set.
    std::shared_ptr<const TEventType> Get() const
    {
        std::lock_guard lock(FLock);
        return FHandler;
    }
    // An empty handler clears the slot.
    void Set(TEventType handler)
    {
        auto shared = handler ? std::make_shared<const TEventType>(std::move(handler)) : nullptr;
        std::lock_guard lock(FLock);
        FHandler.swap(shared);
    }
    bool IsSet() const { return Get() != nullptr; }

private:
    mutable std::mutex FLock;  // guards FHandler
    std::shared_ptr<const TEventType> FHandler;
};
