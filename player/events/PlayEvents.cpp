#include "player/events/PlayEvents.h"

#include "platform/MainThread.h"
#include "player/FFPlay.h"

void TPlayEventRing::Push(const TPlayEventItem& AItem) {
    std::lock_guard lock(FLock);
    const int32_t newest = (Tailer + Capacity - 1) % Capacity;
    if (Header == Tailer || Events[newest].Kind != AItem.Kind) {
        Tailer = (Tailer + 1) % Capacity;
        if (Tailer == Header) Header = (Header + 1) % Capacity;
    }
    Events[(Tailer + Capacity - 1) % Capacity] = AItem;
    FEvent.SetEvent();
}

TPlayEventItem TPlayEventRing::Pop() {
    std::lock_guard lock(FLock);
    TPlayEventItem item;
    if (Header != Tailer) {
        item = Events[Header];
        Header = (Header + 1) % Capacity;
    }
    if (Header == Tailer) FEvent.ResetEvent();
    return item;
}

void TCustomPlayer::SetPlayState(TPlayState AState) {
    FState = AState;
    bool hasHandler;
    {
        std::lock_guard lock(FHandlerLock);
        hasHandler = FOnState != nullptr;
    }
    if (hasHandler)
        PushEvent({PLAY_EVENT_STATE, AState});
    else if (AState == psStop)
        PushEvent({PLAY_EVENT_QUIT, 0});  // ends the event thread
}

void TCustomPlayer::DeliverPosition() {
    std::shared_ptr<const TPositionEvent> handler;
    {
        std::lock_guard lock(FHandlerLock);
        handler = FOnPosition;
    }
    if (handler) (*handler)(this, FEventPTS);
}

void TCustomPlayer::DeliverState() {
    std::shared_ptr<const TPlayStateEvent> handler;
    {
        std::lock_guard lock(FHandlerLock);
        handler = FOnState;
    }
    if (handler) (*handler)(this, FEventState);
}

void TCustomPlayer::EventThreadExecute() {
    for (;;) {
        const TPlayEventItem item = FPlayEvent.Pop();
        if (item.Kind == PLAY_EVENT_POSITION) {
            FEventPTS = item.Value;
            if (FTriggerEventInMainThread)
                MainThread::Synchronize([this] { DeliverPosition(); });
            else
                DeliverPosition();
        } else if (item.Kind == PLAY_EVENT_STATE) {
            FEventState = static_cast<TPlayState>(static_cast<int32_t>(item.Value));
            if (FTriggerEventInMainThread)
                MainThread::Synchronize([this] { DeliverState(); });
            else
                DeliverState();
            if (FEventState == psStop) return;
        } else if (item.Kind == PLAY_EVENT_QUIT) {
            return;
        }
        FPlayEvent.WaitPending();
    }
}

void TCustomPlayer::SetOnPosition(TPositionEvent AHandler) {
    auto handler = AHandler ? std::make_shared<const TPositionEvent>(std::move(AHandler)) : nullptr;
    std::lock_guard lock(FHandlerLock);
    FOnPosition = std::move(handler);
}

void TCustomPlayer::SetOnState(TPlayStateEvent AHandler) {
    auto handler = AHandler ? std::make_shared<const TPlayStateEvent>(std::move(AHandler)) : nullptr;
    std::lock_guard lock(FHandlerLock);
    FOnState = std::move(handler);
}

void TCustomPlayer::SetOnHook(THookEvent AHandler) {
    auto handler = AHandler ? std::make_shared<const THookEvent>(std::move(AHandler)) : nullptr;
    std::lock_guard lock(FHandlerLock);
    FOnHook = std::move(handler);
}
