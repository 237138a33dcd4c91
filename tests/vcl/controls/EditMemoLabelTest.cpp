// Edit exit and keys, log memo lines and link labels.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "vcl/controls/Edit.h"
#include "vcl/controls/Labels.h"
#include "vcl/controls/Memo.h"
#include "vcl/core/Form.h"
#include "vcl/services/RecordingSystemActions.h"

namespace {
// OnExit fires when the focus moves to another widget of the same form. Activating another
// top-level form is not an exit.
TEST(Edit, OnExitWhenTheFocusMovesWithinTheProgramOnly)
{
    TForm form;
    form.Loaded();
    TEdit edit(form.Client());
    TEdit other(form.Client());
    other.move(0, 40);
    QStringList exits;
    // The handler records the text at exit time, so the keys typed must already be in Text() when
    // OnExit runs.
    edit.OnExit = [&](QObject*) { exits << edit.Text(); };
    form.show();
    form.activateWindow();
    // Focus changes are only seen in an active window, so the test waits for activation before
    // using setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    edit.setFocus();
    QTest::keyClicks(&edit, "new name");
    other.setFocus();
    EXPECT_EQ(exits, QStringList{"new name"});

    // Another window taking the focus is no exit.
    edit.setFocus();
    TForm elsewhere;
    elsewhere.Loaded();
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // After the other form becomes active, the count of exits is still the one from the move
    // within the form.
    EXPECT_EQ(exits.size(), 1);
}

// The editor starts hidden under the form's client and is then moved under another parent. Moving
// the focus away must still raise OnExit exactly once.
TEST(Edit, AReparentedEditorStillReportsItsExit)
{
    TForm form;
    form.Loaded();
    QWidget list(form.Client());
    list.setGeometry(0, 0, 300, 200);
    TEdit editor(form.Client());
    editor.hide();
    TEdit other(form.Client());
    other.move(0, 220);
    int exits = 0;
    editor.OnExit = [&](QObject*) { ++exits; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    editor.setParent(&list);
    editor.setGeometry(150, 40, 80, 18);
    editor.show();
    editor.setFocus();
    other.setFocus();
    EXPECT_EQ(exits, 1);
}

// OnKeyDown receives the key by reference before the edit handles it. Setting it to 0 drops the
// key, so typing "abc" leaves "ac". Return is reported too but adds no text, and lowercase letters
// carry no Shift.
TEST(Edit, OnKeyDownSeesKeysFirstAndCanTakeThemAway)
{
    TEdit edit(nullptr);
    QList<int> seen;
    QList<bool> shifted;
    edit.OnKeyDown = [&](QObject* sender, int& key, TShiftState shift) {
        EXPECT_EQ(sender, &edit);
        seen << key;
        shifted << shift.Shift;
        if (key == Qt::Key_B)
            key = 0;
    };
    QTest::keyClicks(&edit, "abc");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.Text(), "ac");
    EXPECT_EQ(seen, (QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Return}));
    EXPECT_EQ(shifted, (QList<bool>{false, false, false, false}));
}

// Add splits its text at line breaks. The count grows by one per line: "" adds one empty line (0
// to 1), "two\nlines" adds two (2 to 4), and "\r\n" counts as a single break (4 to 6), so index 5
// is "end".
TEST(Memo, LinesAddedOneByOne)
{
    TMemo memo(nullptr);
    EXPECT_EQ(memo.Lines().Count(), 0);
    const struct {
        QString Added;
        int CountAfter;
    } steps[] = {{"", 1}, {"***Can do convert.", 2}, {"two\nlines", 4}, {"crlf\r\nend", 6}};
    for (const auto& step : steps) {
        memo.Lines().Add(step.Added);
        EXPECT_EQ(memo.Lines().Count(), step.CountAfter) << step.Added.toStdString();
    }
    EXPECT_EQ(memo.Lines()[0], "");
    EXPECT_EQ(memo.Lines()[1], "***Can do convert.");
    EXPECT_EQ(memo.Lines()[3], "lines");
    EXPECT_EQ(memo.Lines()[5], "end");
    memo.Lines().Clear();
    EXPECT_EQ(memo.Lines().Count(), 0);
}

// With a limit of three blocks, the four lines "one", "two", "three", "four" lose the oldest line.
// Adding "five" after the memo is shown then drops "two".
TEST(Memo, LinesAddedWhileHiddenAreShownWithinTheBlockLimit)
{
    TMemo memo(nullptr);
    memo.setMaximumBlockCount(3);
    for (const char* line : {"one", "two\nthree", "four"})
        memo.Lines().Add(QString::fromLatin1(line));
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Text(), "two\nthree\nfour");
    memo.show();
    EXPECT_EQ(memo.toPlainText(), "two\nthree\nfour");
    memo.Lines().Add(QStringLiteral("five"));
    EXPECT_EQ(memo.Lines().Count(), 3);
    EXPECT_EQ(memo.Lines()[0], "three");
    EXPECT_EQ(memo.Lines()[2], "five");
    EXPECT_EQ(memo.Text(), memo.toPlainText());
}

// The recording actions, installed through SetSystemActions, store calls instead of acting on
// them. The left click records one Open of the label's text; the right click records nothing.
TEST(LinkLabel, ClickOpensTheAddressThroughTheSystemActions)
{
    TRecordingSystemActions actions;
    SetSystemActions(&actions);
    TForm form;
    form.Loaded();
    TbsSkinLinkLabel link(form.Client(), "mailto:support@example.com");
    link.resize(200, 20);
    form.show();
    EXPECT_EQ(link.text(), "mailto:support@example.com");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
    // The recorder is uninstalled before the test's locals go out of scope.
    SetSystemActions(nullptr);
    EXPECT_EQ(actions.Calls,
              (std::vector<TRecordingSystemActions::TCall>{
                  {TRecordingSystemActions::TKind::Open, "mailto:support@example.com"}}));
}
}  // namespace
