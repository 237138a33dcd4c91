// An exception unwinds through handlers that call each other and is caught
// only where a user event entered; it is shown under the application's title.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/Exceptions.h"
#include "platform/MainThread.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckRadioBox.h"
#include "vcl/controls/Menus.h"
#include "vcl/controls/OfficeComboBox.h"
#include "vcl/core/Application.h"
#include "vcl/core/Form.h"
#include "vcl/services/ScriptedDialogs.h"
#include "vcl/skins/SkinButton.h"
#include "vcl/skins/SkinComboBox.h"

namespace {
const QString Title = QStringLiteral("Morvik全能音频格式转换器");

// The message boxes are read back from Dialogs. argc is declared first because it is built before
// Application, which is given it.
class ApplicationGuard : public ::testing::Test {
protected:
    ApplicationGuard() { Application.SetTitle(Title); }
    int argc = 0;
    TApplication Application{argc, nullptr};
    TScriptedDialogs Dialogs;
};

TEST_F(ApplicationGuard, ExceptionUnwindsTheWholeChainAndIsShownOnceWhereTheClickEntered)
{
    TForm form;
    form.Loaded();
    TButton first(form.Client()), second(form.Client()), third(form.Client());
    third.setEnabled(false);  // Click runs a disabled button's handler too
    std::vector<QString> trace;
    // The handlers call each other from code. The throw in third unwinds through second and first,
    // so neither "after" entry is recorded.
    first.OnClick = [&](QObject*) {
        trace.push_back("first");
        second.Click();
        trace.push_back("after second");
    };
    second.OnClick = [&](QObject*) {
        trace.push_back("second");
        third.Click();
        trace.push_back("after third");
    };
    third.OnClick = [&](QObject*) {
        trace.push_back("third");
        throw FFmpegException("List index out of bounds (-1)");
    };
    form.show();

    // A mouse click is where a user event enters, so the exception is caught there and shown once.
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_EQ(trace, (std::vector<QString>{"first", "second", "third"}));
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text, "List index out of bounds (-1)");
    EXPECT_EQ(Dialogs.Messages()[0].Title, Title);

    // The program goes on: the next click runs again.
    QTest::mouseClick(&first, Qt::LeftButton);
    // The click runs the whole chain again and adds exactly one more message.
    EXPECT_EQ(Dialogs.Messages().size(), 2u);

    // From code nothing is caught: the caller sees the exception.
    EXPECT_THROW(first.Click(), FFmpegException);
    // No message is added, because the exception reached the test.
    EXPECT_EQ(Dialogs.Messages().size(), 2u);
}

// Every kind of user event is an entry point that catches.
TEST_F(ApplicationGuard, EveryUserEntryPointCatches)
{
    TForm form;
    form.Loaded();
    // The same throwing handler is used for every control.
    const auto fail = [](QObject*) { throw Exception("failed here"); };

    TButton button(form.Client());
    button.OnClick = fail;
    TbsSkinButton skinButton(form.Client());
    skinButton.OnClick = fail;
    TbsSkinCheckRadioBox checkBox(form.Client(), "box");
    checkBox.OnClick = fail;
    TbsSkinOfficeComboBox office(form.Client());
    // With two items, Key_Down changes the selection, and that raises OnChange.
    office.Items().Add()->SetTitle("a");
    office.Items().Add()->SetTitle("b");
    office.OnChange = fail;
    TbsSkinComboBox combo(form.Client());
    combo.Items().Add("a");
    combo.Items().Add("b");
    combo.OnChange = fail;
    // The menu item is not attached to the form; it is triggered through its QAction.
    TMenuItem item("item");
    item.OnClick = fail;
    form.show();

    const std::vector<std::pair<const char*, std::function<void()>>> entries{
        {"button click", [&] { QTest::mouseClick(&button, Qt::LeftButton); }},
        {"skin button click", [&] { QTest::mouseClick(&skinButton, Qt::LeftButton); }},
        {"check box click", [&] { QTest::mouseClick(&checkBox, Qt::LeftButton); }},
        {"office combo pick", [&] { QTest::keyClick(&office, Qt::Key_Down); }},
        {"combo pick", [&] { QTest::keyClick(&combo, Qt::Key_Down); }},
        {"menu item", [&] { item.Action()->trigger(); }},
    };
    // Each user event must add exactly one error message with the thrown text.
    for (const auto& [name, userEvent] : entries) {
        const size_t before = Dialogs.Messages().size();
        userEvent();
        ASSERT_EQ(Dialogs.Messages().size(), before + 1) << name;
        EXPECT_EQ(Dialogs.Messages().back().Text, "failed here") << name;
        EXPECT_EQ(Dialogs.Messages().back().Type, TMsgDlgType::mtError) << name;
    }
}

TEST_F(ApplicationGuard, FormsAreCreatedInOrderAndAnExceptionInOnCreateIsShown)
{
    struct TFailingForm : TForm {
        TFailingForm()
        {
            // OnCreate is set in the constructor, so it is in place before CreateForm finishes
            // loading the form.
            OnCreate = [](QObject*) { throw Exception("cannot create"); };
        }
    };
    TForm* first = Application.CreateForm<TForm>();
    TForm* second = Application.CreateForm<TFailingForm>();
    // The first form created becomes the main form, even though the second one failed.
    EXPECT_EQ(Application.MainForm(), first);
    EXPECT_NE(first, second);
    // The form that failed is still returned, and its building phase has ended.
    EXPECT_FALSE(second->Loading());
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Text, "cannot create");
}

TEST_F(ApplicationGuard, MessageBoxCarriesTheGivenCaptionAndType)
{
    // The message box returns mrOk, and the given caption replaces the application's title.
    EXPECT_EQ(
        Application.MessageBox("请先选择您需要删除的项目！", "提示", TMsgDlgType::mtInformation),
        mrOk);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Title, "提示");
    EXPECT_EQ(Dialogs.Messages()[0].Type, TMsgDlgType::mtInformation);
}

TEST_F(ApplicationGuard, CallsQueuedByAWorkerRunInTheMessageLoop)
{
    std::atomic<bool> ranOnMain{false};
    // The worker is joined before the wait, so the call is already queued. It runs only when
    // qWaitFor processes the main loop, where IsMainThread holds.
    std::thread worker([&] { MainThread::Queue([&] { ranOnMain = MainThread::IsMainThread(); }); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOnMain.load(); }, 5000));
}

TEST_F(ApplicationGuard, ClosingTheMainFormEndsTheMessageLoop)
{
    TForm* mainForm = Application.CreateForm<TForm>();
    bool asked = false;
    mainForm->OnCloseQuery = [&](QObject*, bool& canClose) {
        asked = true;
        canClose = true;
    };
    // The zero timer fires once Run's loop is running. Close asks OnCloseQuery, and closing the
    // main form ends Run, so the test cannot hang here.
    QTimer::singleShot(0, mainForm, [mainForm] { mainForm->Close(); });
    Application.Run();  // returns only when the loop ends
    EXPECT_TRUE(asked);
    EXPECT_FALSE(mainForm->isVisible());
}
}  // namespace
