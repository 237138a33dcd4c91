#include "vcl/controls/ScreenPanel.h"

#include <QPainter>
#include <QResizeEvent>
#include <SDL/SDL.h>
#include <dlfcn.h>

namespace {
using TPushEvent = decltype(&SDL_PushEvent);

// Holds a reference to the SDL library in the process, if there is one; looked
// up on every event since the library may be unloaded between playbacks.
struct TLoadedSdl {
    TLoadedSdl() : Library(dlopen("libSDL-1.2.so.0", RTLD_NOW | RTLD_NOLOAD)) {}
    TLoadedSdl(const TLoadedSdl&) = delete;
    TLoadedSdl& operator=(const TLoadedSdl&) = delete;
    ~TLoadedSdl()
    {
        if (Library)
            dlclose(Library);
    }
    void* Library;
};
}  // namespace

void PushSdlEvent(int type, int width, int height)
{
    const TLoadedSdl sdl;
    if (!sdl.Library)
        return;
    auto push = reinterpret_cast<TPushEvent>(dlsym(sdl.Library, "SDL_PushEvent"));
    if (!push)
        return;
    SDL_Event event{};
    event.type = static_cast<Uint8>(type);
    if (type == SDL_VIDEORESIZE) {
        event.resize.w = width;
        event.resize.h = height;
    }
    push(&event);
}

TScreenPanel::TScreenPanel(QWidget* parent) : QWidget(parent), FSink(PushSdlEvent)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAutoFillBackground(false);
}

unsigned long TScreenPanel::WindowHandle()
{
    return static_cast<unsigned long>(winId());
}

void TScreenPanel::SetSdlActive(bool active)
{
    FSdlActive = active;
    // Painting on screen with no paint engine keeps Qt's backing store from
    // drawing over SDL's picture.
    setAttribute(Qt::WA_PaintOnScreen, active);
    setAttribute(Qt::WA_NoSystemBackground, active);
    if (!active)
        update();
}

QPaintEngine* TScreenPanel::paintEngine() const
{
    return FSdlActive ? nullptr : QWidget::paintEngine();
}

void TScreenPanel::paintEvent(QPaintEvent*)
{
    if (FSdlActive) {
        if (FSink)
            FSink(SDL_VIDEOEXPOSE, width(), height());
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void TScreenPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FSdlActive && FSink)
        FSink(SDL_VIDEORESIZE, event->size().width(), event->size().height());
}
