// SDL draws into the screen panel through SDL_WINDOWID; the panel hands its
// resizes and exposes to SDL, so the picture is back after a resize and after
// hide and show, and Qt never paints over it. Idle, the panel is black.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <SDL/SDL.h>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "vcl/controls/ScreenPanel.h"
#include "vcl/core/Form.h"

namespace {
// Names the panel to SDL for one SDL_Init only, as the player does.
class TScopedSdlWindowId {
public:
    // Writes the panel's native window id in decimal into SDL_WINDOWID, overwriting any value
    // already set, because SDL reads the variable during SDL_Init.
    explicit TScopedSdlWindowId(unsigned long windowId)
    {
        setenv("SDL_WINDOWID", std::to_string(windowId).c_str(), 1);
    }
    // Copying is deleted so that only one object removes the variable, and only when its scope
    // ends.
    TScopedSdlWindowId(const TScopedSdlWindowId&) = delete;
    TScopedSdlWindowId& operator=(const TScopedSdlWindowId&) = delete;
    // Removing the variable keeps a later SDL_Init from picking up a window that is gone; the test
    // checks this right after Start.
    ~TScopedSdlWindowId() { unsetenv("SDL_WINDOWID"); }
};

// The few SDL entry points the test drives, bound at run time like the player.
struct TSdl {
    TSdl()
    {
        // RTLD_NOW resolves every symbol at load and RTLD_LOCAL keeps them out of the global
        // namespace. If loading fails, Library and every pointer stay null, and Start asserts on
        // Library before any SDL call.
        Library = dlopen("libSDL-1.2.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!Library)
            return;
        Init = Bind<decltype(&SDL_Init)>("SDL_Init");
        Quit = Bind<decltype(&SDL_Quit)>("SDL_Quit");
        SetVideoMode = Bind<decltype(&SDL_SetVideoMode)>("SDL_SetVideoMode");
        FillRect = Bind<decltype(&SDL_FillRect)>("SDL_FillRect");
        MapRGB = Bind<decltype(&SDL_MapRGB)>("SDL_MapRGB");
        Flip = Bind<decltype(&SDL_Flip)>("SDL_Flip");
        PollEvent = Bind<decltype(&SDL_PollEvent)>("SDL_PollEvent");
        GetError = Bind<decltype(&SDL_GetError)>("SDL_GetError");
    }
    ~TSdl()
    {
        if (Library)
            dlclose(Library);
    }
    // dlsym gives null for a symbol the library lacks, so that member stays null.
    template <class T>
    T Bind(const char* name)
    {
        return reinterpret_cast<T>(dlsym(Library, name));
    }

    void* Library = nullptr;
    decltype(&SDL_Init) Init = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_SetVideoMode) SetVideoMode = nullptr;
    decltype(&SDL_FillRect) FillRect = nullptr;
    decltype(&SDL_MapRGB) MapRGB = nullptr;
    decltype(&SDL_Flip) Flip = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
};

class ScreenPanel : public ::testing::Test {
protected:
    // Loaded ends the form's building phase before it is sized. The panel sits inside the 420x300
    // client area at 240x145.
    ScreenPanel()
    {
        window.Loaded();
        window.SetClientSize(420, 300);
        panel.setGeometry(10, 10, 240, 145);
        window.show();
    }
    // Quit runs only after Init succeeded. The destructor body runs before the members are
    // destroyed, so SDL quits before TSdl closes the library.
    ~ScreenPanel() override
    {
        if (started)
            sdl.Quit();
    }

    // What the player does with the screen: draw the picture in red.
    void Draw(int width, int height)
    {
        // Depth 0 lets SDL keep the current depth. If this assertion fails, it leaves only Draw,
        // and size keeps its old value.
        SDL_Surface* surface = sdl.SetVideoMode(width, height, 0, SDL_SWSURFACE);
        ASSERT_NE(surface, nullptr) << sdl.GetError();
        sdl.FillRect(surface, nullptr, sdl.MapRGB(surface->format, 255, 0, 0));
        sdl.Flip(surface);
        // The size is kept so that an expose can redraw the picture at the same size.
        size = QSize(width, height);
    }

    // Runs both event loops until the condition holds; SDL events are
    // answered like the player answers them.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // qWaitFor calls the lambda again and again while it processes Qt events, and gives false
        // after 5000 ms. Each call drains all pending SDL events before it checks the condition.
        return QTest::qWaitFor(
            [&] {
                SDL_Event event;
                while (sdl.PollEvent(&event)) {
                    if (event.type == SDL_VIDEORESIZE) {
                        ++resizes;
                        Draw(event.resize.w, event.resize.h);
                    } else if (event.type == SDL_VIDEOEXPOSE) {
                        ++exposes;
                        // With this off, an expose is only counted, so the test can see whether
                        // the old picture stays.
                        if (redrawOnExpose)
                            Draw(size.width(), size.height());
                    }
                }
                return done();
            },
            5000);
    }

    // Pending paints are handled before the grab. A null image gives an invalid QColor, which
    // equals neither black nor red, so PumpUntil goes on waiting.
    QColor PanelPixel(const QPoint& at)
    {
        QApplication::processEvents();
        const QImage shot = panel.screen()->grabWindow(panel.WindowHandle()).toImage();
        return shot.isNull() ? QColor() : shot.pixelColor(at);
    }

    void Start()
    {
        ASSERT_NE(sdl.Library, nullptr) << dlerror();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        {
            // The variable exists only inside this block, which is long enough for SDL_Init to
            // read it.
            const TScopedSdlWindowId named(panel.WindowHandle());
            ASSERT_EQ(sdl.Init(SDL_INIT_VIDEO), 0) << sdl.GetError();
        }
        started = true;
        // Forwarding is switched on before the first Draw, so later resizes and exposes reach SDL.
        panel.SetSdlActive(true);
        Draw(panel.width(), panel.height());
    }

    TSdl sdl;
    TForm window;
    // Members are built in declaration order, so the window exists before the panel that lives in
    // its client area, and the panel is destroyed first.
    TScreenPanel panel{window.Client()};
    bool started = false;
    bool redrawOnExpose = true;
    int resizes = 0;
    int exposes = 0;
    QSize size;
};

TEST_F(ScreenPanel, SdlPictureSurvivesResizeAndHideShow)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({120, 70}) == QColor(Qt::black); }));
    Start();
    EXPECT_EQ(getenv("SDL_WINDOWID"), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({120, 70}) == QColor(Qt::red); }));

    // Qt repaints nothing over SDL's picture.
    redrawOnExpose = false;
    // Exposes are counted from here, so the wait below needs a new expose caused by the repaint.
    // The pixel then stays red only if Qt drew nothing over it.
    const int exposesBefore = exposes;
    panel.repaint();
    EXPECT_TRUE(PumpUntil([&] { return exposes > exposesBefore; }));
    EXPECT_EQ(PanelPixel({120, 70}), QColor(Qt::red));
    redrawOnExpose = true;

    // The point 310,190 lies only inside the enlarged area (the panel was 240x145), so red there
    // proves SDL redrew at 320x200.
    panel.resize(320, 200);
    EXPECT_TRUE(PumpUntil([&] { return resizes > 0 && size == QSize(320, 200); }));
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({310, 190}) == QColor(Qt::red); }));

    panel.hide();
    // Events are processed so the hide takes effect before the show, and the show then brings a
    // fresh expose.
    QApplication::processEvents();
    const int exposesBeforeShow = exposes;
    panel.show();
    EXPECT_TRUE(PumpUntil([&] { return exposes > exposesBeforeShow; }));
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({310, 190}) == QColor(Qt::red); }));

    panel.SetSdlActive(false);
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({310, 190}) == QColor(Qt::black); }));
}

// SDL keeps drawing into the same window while the form switches its
// stay-on-top style.
TEST_F(ScreenPanel, StayOnTopSwitchKeepsTheScreenWindow)
{
    Start();
    // The id is kept: a new native window would leave SDL drawing into one that no longer exists.
    const WId screenId = panel.winId();
    EXPECT_TRUE(PumpUntil([&] { return PanelPixel({120, 70}) == QColor(Qt::red); }));
    for (const TFormStyle style : {TFormStyle::fsStayOnTop, TFormStyle::fsNormal}) {
        window.SetFormStyle(style);
        EXPECT_EQ(panel.winId(), screenId);
        EXPECT_TRUE(window.isVisible());
        // The picture is drawn again after each style switch, into the same window.
        Draw(size.width(), size.height());
        EXPECT_TRUE(PumpUntil([&] { return PanelPixel({120, 70}) == QColor(Qt::red); }));
    }
}

TEST(ScreenPanelEvents, ResizeAndExposeReachTheSinkOnlyWhileSdlDraws)
{
    // A plain QWidget is the parent here, not a TForm.
    QWidget window;
    TScreenPanel panel(&window);
    std::vector<std::tuple<int, int, int>> events;
    panel.SetEventSink([&](int type, int w, int h) { events.emplace_back(type, w, h); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel.resize(100, 50);
    QApplication::processEvents();
    // While SDL is inactive, a resize reaches no sink.
    EXPECT_TRUE(events.empty());

    panel.SetSdlActive(true);
    panel.resize(120, 60);
    // Nothing is processed before this check, so the sink is called during resize itself. It
    // receives the new 120x60 size.
    EXPECT_EQ(events.front(), std::make_tuple(16, 120, 60));
    panel.repaint();
    // repaint paints at once, so the expose it causes is the last entry.
    EXPECT_EQ(std::get<0>(events.back()), 17);
}
}  // namespace
