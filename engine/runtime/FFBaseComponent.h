#pragma once
// The common base of the engine's components (logger, prober, player,
// conversion component). It adds nothing but identity: components are
// neither copied nor moved, so their address can stand for them as a sender.

class TFFBaseComponent {
public:
    TFFBaseComponent(const TFFBaseComponent&) = delete;
    TFFBaseComponent& operator=(const TFFBaseComponent&) = delete;
    virtual ~TFFBaseComponent() = default;

protected:
    TFFBaseComponent() = default;
};
