// Forms: fixed client size, centring, modal showing, switching stay-on-top
// while shown, and no control events while the form is being built.
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

#include "vcl/controls/OfficeComboBox.h"
#include "vcl/controls/ScreenPanel.h"
#include "vcl/core/Application.h"
#include "vcl/core/Form.h"
#include "vcl/services/Dialogs.h"

namespace {
TEST(Form, FixedClientSizeIsCentredOnTheScreen)
{
    TForm form;
    form.Loaded();
    form.SetClientSize(300, 200);
    form.SetPosition(TPosition::poScreenCenter);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Client()->size(), QSize(300, 200));
    // Equal minimum and maximum sizes mean the user cannot resize the form.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const QRect screen = form.screen()->availableGeometry();
    // The leftover space is halved with integer division. For example, a 1920-wide area and a
    // 300-wide form give x = 810.
    EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - form.width()) / 2,
                                 screen.y() + (screen.height() - form.height()) / 2));
}

TEST(Form, ADialogCentredOnTheMainFormOpensAtTheSamePlaceEveryTime)
{
    int argc = 1;
    char name[] = "form_test";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    TForm* main = application.CreateForm<TForm>();
    main->SetClientSize(839, 527);
    // The main form is placed before it is shown, so the dialog has a fixed centre to follow.
    main->move(40, 30);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    TForm* dialog = application.CreateForm<TForm>();
    dialog->SetClientSize(542, 550);
    dialog->SetPosition(TPosition::poMainFormCenter);
    std::vector<QRect> places;
    for (int showing = 0; showing < 3; ++showing) {
        // The timer is queued before each ShowModal and fires inside the modal loop. It records
        // where the dialog opened and then ends the loop with mrOk.
        QTimer::singleShot(0, dialog, [&] {
            places.push_back(dialog->geometry());
            dialog->SetModalResult(mrOk);
        });
        dialog->ShowModal();
    }
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
    // Up to 2 pixels of Manhattan distance allow for rounding when the centre is halved.
    EXPECT_LE((places[0].center() - main->geometry().center()).manhattanLength(), 2);
}

TEST(Form, ShowModalReturnsTheModalResult)
{
    TForm dialog;
    dialog.Loaded();
    const struct {
        const char* Name;
        std::function<void()> End;
        int Expected;
    } cases[] = {
        {"OK", [&] { dialog.SetModalResult(mrOk); }, mrOk},
        {"closed", [&] { dialog.Close(); }, mrCancel},
    };
    for (const auto& c : cases) {
        // The ending action runs inside the modal loop, so ShowModal returns the result it sets.
        QTimer::singleShot(0, &dialog, c.End);
        EXPECT_EQ(dialog.ShowModal(), c.Expected) << c.Name;
        EXPECT_FALSE(dialog.isVisible()) << c.Name;
    }
}

TEST(Form, CloseQueryCanKeepTheFormOpen)
{
    TForm form;
    form.Loaded();
    form.show();
    // The handler vetoes the close, so Close leaves the form visible.
    form.OnCloseQuery = [](QObject*, bool& canClose) { canClose = false; };
    form.Close();
    EXPECT_TRUE(form.isVisible());
}

// Counts the hide events a widget receives.
class THideCounter : public QObject {
public:
    int Hides = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++Hides;
        // Returning false lets the hide event go on to the widget.
        return false;
    }
};

TEST(Form, StayOnTopSwitchesWithoutHidingOrRecreatingWindows)
{
    TForm form;
    form.Loaded();
    TScreenPanel screen(form.Client());
    screen.setGeometry(10, 10, 100, 60);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const WId formId = form.winId();
    const WId screenId = screen.winId();
    THideCounter hides;
    // The filter is installed after show, so only hides during the style switches are counted.
    form.installEventFilter(&hides);

    for (const TFormStyle style :
         {TFormStyle::fsStayOnTop, TFormStyle::fsNormal, TFormStyle::fsStayOnTop}) {
        form.SetFormStyle(style);
        const bool onTop = style == TFormStyle::fsStayOnTop;
        // Both the widget's flags and its native window's flags must follow the style.
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(form.isVisible());
        // Unchanged ids for the form and the panel show that no native window was created again.
        EXPECT_EQ(form.winId(), formId);
        EXPECT_EQ(screen.winId(), screenId);
    }
    EXPECT_EQ(hides.Hides, 0);
}

TEST(Form, ControlsRaiseNoEventsWhileTheFormIsBuilt)
{
    TForm form;
    TbsSkinOfficeComboBox combo(form.Client());
    combo.Items().Add()->SetTitle("only");
    int events = 0;
    combo.OnClick = [&](QObject*) { ++events; };
    bool created = false;
    form.OnCreate = [&](QObject*) { created = true; };

    // The form has not had Loaded yet, so the index is stored but OnClick is not raised.
    combo.SetItemIndex(0);
    EXPECT_TRUE(form.Loading());
    EXPECT_EQ(events, 0);
    EXPECT_EQ(combo.ItemIndex(), 0);

    // Loaded runs OnCreate and ends the building phase. After it, setting the same index 0 again
    // does raise OnClick.
    form.Loaded();
    EXPECT_TRUE(created);
    combo.SetItemIndex(0);
    EXPECT_EQ(events, 1);
}
}  // namespace
