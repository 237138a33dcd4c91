/*
 * Header is the oldest entry and Tailer is one past the newest. Header == Tailer means the ring is
 * empty, so at most nine of its ten slots ever hold entries.
 */
#include "player/events/PlayEvents.h"

void TPlayEventRing::Push(const TPlayEventItem& AItem)
{
    std::lock_guard lock(FLock);
    const int32_t newest = (Tailer + Capacity - 1) % Capacity;
    // If the newest entry is of the same kind, it is overwritten in place. Two position pushes, 5
    // and then 7, made before a Pop leave a single entry with value 7.
    if (Header == Tailer || Events[newest].Kind != AItem.Kind) {
        Tailer = (Tailer + 1) % Capacity;
        if (Tailer == Header)
            Header = (Header + 1) % Capacity;
    }
    Events[(Tailer + Capacity - 1) % Capacity] = AItem;
    FEvent.SetEvent();
}

TPlayEventItem TPlayEventRing::Pop()
{
    std::lock_guard lock(FLock);
    TPlayEventItem item;
    if (Header != Tailer) {
        item = Events[Header];
        Header = (Header + 1) % Capacity;
    }
    // The event is reset under the lock, so a Push that races in cannot end up with its entry
    // pending and the event cleared.
    if (Header == Tailer)
        FEvent.ResetEvent();
    return item;
}
