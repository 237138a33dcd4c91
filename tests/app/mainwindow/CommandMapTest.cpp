// The command map: every menu item and button reaches its handler, and the
// forwarders run the hidden buttons. The window's CommandProbe reports the
// handler a bound control runs, so the routing shows while most handlers are
// still to be filled.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/support/WindowFixture.h"

namespace {

using THandler = TForm1::TClickHandler;

// A route pairs the control's name, used in failure messages, with a trigger that clicks the
// control and the handler the probe must report.
struct TRoute {
    std::string Control;
    std::function<void()> Trigger;
    THandler Handler;
};

// The item pointer is captured by value, so the trigger clicks that same object when the routes
// are walked later.
TRoute Item(const char* name, TMenuItem* item, THandler handler)
{
    return {name, [item] { item->Click(); }, handler};
}

// Any control type with a Click() member fits, so plain buttons and skin buttons share one helper.
template <class TButtonLike>
TRoute Button(const char* name, TButtonLike* button, THandler handler)
{
    return {name, [button] { button->Click(); }, handler};
}

// The table is built from the given form, and every captured pointer belongs to f. Several entries
// share a handler: Item111, N11111 and btnAdd all expect btnAddClick, and menu items such as N7
// and N13 expect a toolbar or panel button's handler.
std::vector<TRoute> Routes(TForm1& f)
{
    return {
        // Main menu.
        Item("Item111", f.Item111, &TForm1::btnAddClick),
        Item("Item121", f.Item121, &TForm1::Button8Click),
        Item("N21", f.N21, &TForm1::N21Click),
        Item("N4", f.N4, &TForm1::N4Click),
        Item("N111", f.N111, &TForm1::bsSkinButton3Click),
        Item("N2221", f.N2221, &TForm1::bsSkinButton4Click),
        Item("N13", f.N13, &TForm1::bsSkinButton7Click),
        Item("N14", f.N14, &TForm1::bsSkinButton8Click),
        Item("N26", f.N26, &TForm1::N26Click),
        Item("N7", f.N7, &TForm1::bsSkinButton2Click),
        Item("N8", f.N8, &TForm1::bsSkinButton10Click),
        Item("N10", f.N10, &TForm1::bsSkinButton11Click),
        Item("N11", f.N11, &TForm1::bsSkinButton12Click),
        Item("N24", f.N24, &TForm1::N24Click),
        Item("N23", f.N23, &TForm1::N23Click),
        Item("N15", f.N15, &TForm1::N15Click),
        Item("N19", f.N19, &TForm1::N19Click),
        Item("N5", f.N5, &TForm1::N5Click),
        // The add menu of the toolbar and the snapshot menu.
        Item("N11111", f.N11111, &TForm1::btnAddClick),
        Item("N2222", f.N2222, &TForm1::N2222Click),
        Item("N3331", f.N3331, &TForm1::N3331Click),
        Item("MenuItem1", f.MenuItem1, &TForm1::MenuItem1Click),
        Item("MenuItem2", f.MenuItem2, &TForm1::MenuItem2Click),
        Item("BMP1", f.BMP1, &TForm1::BMP1Click),
        Item("JPG1", f.JPG1, &TForm1::JPG1Click),
        Item("GIF1", f.GIF1, &TForm1::GIF1Click),
        Item("PNG1", f.PNG1, &TForm1::PNG1Click),
        // Toolbar.
        Button("bsSkinButton2", f.bsSkinButton2, &TForm1::bsSkinButton2Click),
        Button("bsSkinButton10", f.bsSkinButton10, &TForm1::bsSkinButton10Click),
        Button("bsSkinButton11", f.bsSkinButton11, &TForm1::bsSkinButton11Click),
        Button("bsSkinButton12", f.bsSkinButton12, &TForm1::bsSkinButton12Click),
        Button("bsSkinButton19", f.bsSkinButton19, &TForm1::bsSkinButton19Click),
        Button("bsSkinButton9", f.bsSkinButton9, &TForm1::bsSkinButton9Click),
        // File list panel and output folder.
        Button("bsSkinButton7", f.bsSkinButton7, &TForm1::bsSkinButton7Click),
        Button("bsSkinButton8", f.bsSkinButton8, &TForm1::bsSkinButton8Click),
        Button("bsSkinButton3", f.bsSkinButton3, &TForm1::bsSkinButton3Click),
        Button("bsSkinButton4", f.bsSkinButton4, &TForm1::bsSkinButton4Click),
        Button("bsSkinButton21", f.bsSkinButton21, &TForm1::bsSkinButton21Click),
        Button("bsSkinButton5", f.bsSkinButton5, &TForm1::bsSkinButton5Click),
        Button("bsSkinButton6", f.bsSkinButton6, &TForm1::bsSkinButton6Click),
        // Preview panel.
        Button("bsSkinButton13", f.bsSkinButton13, &TForm1::bsSkinButton13Click),
        Button("bsSkinButton14", f.bsSkinButton14, &TForm1::bsSkinButton14Click),
        Button("bsSkinButton15", f.bsSkinButton15, &TForm1::bsSkinButton15Click),
        Button("bsSkinButton16", f.bsSkinButton16, &TForm1::bsSkinButton16Click),
        Button("bsSkinButton20", f.bsSkinButton20, &TForm1::bsSkinButton20Click),
        Button("bsSkinButton22", f.bsSkinButton22, &TForm1::bsSkinButton22Click),
        Button("bsSkinButton23", f.bsSkinButton23, &TForm1::bsSkinButton23Click),
        // Hidden procedure buttons.
        Button("btnAdd", f.btnAdd, &TForm1::btnAddClick),
        Button("btnStart", f.btnStart, &TForm1::btnStartClick),
        Button("btnStop", f.btnStop, &TForm1::btnStopClick),
        Button("btnPause", f.btnPause, &TForm1::btnPauseClick),
        Button("btnResume", f.btnResume, &TForm1::btnResumeClick),
        Button("btnRemove", f.btnRemove, &TForm1::btnRemoveClick),
        Button("btnClear", f.btnClear, &TForm1::btnClearClick),
    };
}

// This turns on all nine command groups, so no route is skipped because its group is disabled. The
// routing and forwarder tests call it first.
void EnableEveryGroup(TForm1& form)
{
    for (TCommandGroup group :
         {TCommandGroup::cgAdd, TCommandGroup::cgRemove, TCommandGroup::cgMove,
          TCommandGroup::cgRename, TCommandGroup::cgClear, TCommandGroup::cgStart,
          TCommandGroup::cgStop, TCommandGroup::cgPause, TCommandGroup::cgResume})
        form.EnableGroup(group, true);
}

}  // namespace

// For every route the probe must report exactly one handler, and it must be the listed one.
// `reached` is cleared before each trigger so that calls from one route never count toward the
// next.
TEST_F(TWindowTest, EveryMenuItemAndButtonReachesItsHandler)
{
    EnableEveryGroup(*Window);
    std::vector<THandler> reached;
    Window->CommandProbe = [&](THandler handler) { reached.push_back(handler); };
    for (const TRoute& route : Routes(*Window)) {
        reached.clear();
        route.Trigger();
        // This is an ASSERT and not an EXPECT, so a route that reached nothing stops here before
        // reached[0] is read.
        ASSERT_EQ(reached.size(), 1u) << route.Control;
        EXPECT_TRUE(reached[0] == route.Handler) << route.Control;
    }
    // Actions recorded no call while the probe was set.
    EXPECT_TRUE(Actions.Calls.empty());
}

// No group is enabled here, so the window stays in its start state.
TEST_F(TWindowTest, ButtonsRunTheirHandlersEvenWhenDisabled)
{
    // Start state: the toolbar's start button and the hidden start are off.
    std::vector<THandler> reached;
    Window->CommandProbe = [&](THandler handler) { reached.push_back(handler); };
    Window->bsSkinButton2->Click();
    Window->btnStart->Click();
    // A disabled menu item runs nothing.
    Window->N7->Click();
    // Exactly two handlers were reported, in click order: both buttons reached theirs while
    // disabled, and the disabled menu item added nothing.
    EXPECT_EQ(reached.size(), 2u);
    EXPECT_TRUE(reached.at(0) == &TForm1::bsSkinButton2Click);
    EXPECT_TRUE(reached.at(1) == &TForm1::btnStartClick);
}

// The forwarders click the hidden batch buttons; pause and resume also swap
// the toolbar's two buttons, from the toolbar and from the menu alike.
TEST_F(TWindowTest, ForwardersClickTheHiddenButtonsAndSwapPauseAndResume)
{
    // Every group is enabled so that the menu forwarders as well as the toolbar buttons can be
    // clicked.
    EnableEveryGroup(*Window);
    std::vector<std::string> clicked;
    const std::pair<TButton*, const char*> hidden[] = {{Window->btnStart, "btnStart"},
                                                       {Window->btnStop, "btnStop"},
                                                       {Window->btnPause, "btnPause"},
                                                       {Window->btnResume, "btnResume"}};
    // Each hidden button's OnClick is replaced by a recorder holding its own copy of the name. A
    // forwarder's click then shows up in `clicked` instead of running the batch handler.
    for (const auto& [button, name] : hidden)
        button->OnClick = [&clicked, name = std::string(name)](QObject*) {
            clicked.push_back(name);
        };

    // An empty PauseShown means the case does not check the two toolbar buttons. True expects
    // bsSkinButton11 shown and bsSkinButton12 hidden, and false the reverse.
    struct TCase {
        const char* Control;
        std::function<void()> Trigger;
        const char* Clicks;
        std::optional<bool> PauseShown;  // afterwards; start and stop leave both
    };
    // Pause comes before resume for the toolbar, and the menu pair repeats that order. Each swap
    // therefore starts from the visibility the previous case left.
    const TCase cases[] = {
        {"toolbar 开始", [&] { Window->bsSkinButton2->Click(); }, "btnStart", std::nullopt},
        {"menu 开始转换", [&] { Window->N7->Click(); }, "btnStart", std::nullopt},
        {"toolbar 停止", [&] { Window->bsSkinButton10->Click(); }, "btnStop", std::nullopt},
        {"menu 停止转换", [&] { Window->N8->Click(); }, "btnStop", std::nullopt},
        {"toolbar 暂停", [&] { Window->bsSkinButton11->Click(); }, "btnPause", false},
        {"toolbar 继续", [&] { Window->bsSkinButton12->Click(); }, "btnResume", true},
        {"menu 暂停转换", [&] { Window->N10->Click(); }, "btnPause", false},
        {"menu 继续继续", [&] { Window->N11->Click(); }, "btnResume", true},
    };
    for (const TCase& c : cases) {
        clicked.clear();
        c.Trigger();
        // Each trigger must click exactly one hidden button, the one named in Clicks.
        EXPECT_EQ(clicked, std::vector<std::string>{c.Clicks}) << c.Control;
        if (!c.PauseShown)
            continue;
        // The two toolbar buttons must always be in opposite states after a swap: one shown and
        // the other hidden.
        EXPECT_EQ(!Window->bsSkinButton11->isHidden(), *c.PauseShown) << c.Control;
        EXPECT_EQ(!Window->bsSkinButton12->isHidden(), !*c.PauseShown) << c.Control;
    }
}

// The window must be shown first, so that the check after N4's click shows the close really hid
// it.
TEST_F(TWindowTest, ExitClosesTheWindow)
{
    Window->show();
    ASSERT_TRUE(Window->isVisible());
    Window->N4->Click();
    EXPECT_FALSE(Window->isVisible());
    // Closing detached the log.
    EXPECT_FALSE(Window->FFLogger.HasOnLog());
}
