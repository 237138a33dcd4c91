#pragma once
// The preview screen: a native window that SDL draws into. While SDL draws,
// Qt never paints over it; the panel hands its resizes and exposes to SDL as
// SDL_VIDEORESIZE (16) and SDL_VIDEOEXPOSE (17) events, which SDL does not
// produce for a window it did not create. While idle the panel paints black.

#include <QWidget>
#include <functional>

class TScreenPanel : public QWidget {
    Q_OBJECT
public:
    // Hands one SDL event (type 16 with the new size, or 17) to SDL.
    using TEventSink = std::function<void(int type, int width, int height)>;

    explicit TScreenPanel(QWidget* parent);

    // The native window id to name in SDL_WINDOWID.
    unsigned long WindowHandle();
    // On while SDL draws into the panel; off paints it black again.
    void SetSdlActive(bool active);
    bool SdlActive() const { return FSdlActive; }
    // Replaces the default sink, which pushes into the SDL library already
    // loaded in the process (and does nothing when none is).
    void SetEventSink(TEventSink sink) { FSink = std::move(sink); }

    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool FSdlActive = false;
    TEventSink FSink;
};

// Pushes an SDL event into libSDL-1.2 when it is loaded; never loads it.
void PushSdlEvent(int type, int width, int height);
