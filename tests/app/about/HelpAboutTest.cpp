// Help, web site and About box: F1 anywhere opens the help page shipped beside
// the executable, the web command opens the site, the About box shows the
// product, its version and both addresses as links.

#include <QFile>
#include <QTest>
#include <QTimer>

#include "app/about/AboutBox.h"
#include "app/about/ContactAddresses.h"
#include "app/system/ProgramFilePath.h"
#include "tests/app/support/WindowFixture.h"

using TKind = TRecordingSystemActions::TKind;
using TCalls = std::vector<TRecordingSystemActions::TCall>;

// F1 is pressed on three different controls in turn, so the help key must work whichever control
// has focus. Each press records its own OpenProgramFile call with the relative page path, which
// gives three identical calls.
TEST_F(TWindowTest, F1AnywhereOpensTheHelpPage)
{
    Window->show();
    Window->activateWindow();
    // setFocus only takes effect in the active window, so the test waits for activation before
    // moving focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    for (QWidget* control : std::initializer_list<QWidget*>{
             Window->lvFiles, Window->bsSkinOfficeComboBox1, Window->Video_OutPut_Folder_Edit}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
    }
    EXPECT_EQ(Actions.Calls, TCalls(3, {TKind::OpenProgramFile, "help/index.html"}));
}

TEST(HelpPage, LiesBesideTheExecutable)
{
    // Reads the real file from the program folder named by MORVIK_APP_DIR, not a recorded action;
    // the test fails at once if the variable is unset.
    const QString programFolder = QString::fromLocal8Bit(qgetenv("MORVIK_APP_DIR"));
    ASSERT_FALSE(programFolder.isEmpty());
    const auto page = ProgramFilePath(programFolder, QStringLiteral("help/index.html"));
    ASSERT_TRUE(page.has_value());
    QFile file(*page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("Morvik全能音频格式转换器")));
}

TEST_F(TWindowTest, TheWebCommandOpensTheSite)
{
    // Actions only records calls, so the menu command opens nothing during the test.
    Window->N19->Click();
    EXPECT_EQ(Actions.Calls, TCalls({{TKind::Open, HomepageAddress()}}));
    EXPECT_TRUE(HomepageAddress().startsWith("https://") ||
                HomepageAddress().startsWith("http://"));
}

TEST_F(TWindowTest, AboutBoxShowsModallyAndOpensItsLinks)
{
    // Loaded() is called by hand, and the window is pointed at this instance, so N5 acts on the
    // box whose captions are checked here.
    TForm2 about;
    about.Loaded();
    Window->Form2 = &about;
    EXPECT_EQ(about.Caption(), "关于软件");
    EXPECT_EQ(about.ProductLabel->Caption(), "Morvik全能音频格式转换器");
    EXPECT_EQ(about.VersionLabel->Caption(), "版本:13.2.5.0");
    EXPECT_EQ(about.SiteCaption->Caption(), "官方网站：");
    EXPECT_EQ(about.MailCaption->Caption(), "支持E-Mail：");
    EXPECT_EQ(about.bsSkinButton1->Caption(), "确定");
    EXPECT_FALSE(about.Picture->pixmap().isNull());
    // Each link shows its address.
    EXPECT_EQ(about.SiteLink->Caption(), HomepageAddress());
    EXPECT_EQ(about.SiteLink->URL(), HomepageAddress());
    EXPECT_EQ(about.MailLink->Caption(), SupportMailAddress());
    EXPECT_EQ(about.MailLink->URL(), "mailto:" + SupportMailAddress());
    EXPECT_TRUE(SupportMailAddress().contains('@'));

    bool wasModal = false;
    // The zero-delay timer fires inside the modal loop that N5 starts. The checks and clicks
    // therefore run while the box is showing, and the OK click ends the loop so that N5->Click()
    // returns.
    QTimer::singleShot(0, &about, [&] {
        wasModal = about.isVisible() && about.isModal();
        // Point (3, 3) lies inside each link label, so each click lands on its link and records
        // one Open call.
        QTest::mouseClick(about.SiteLink, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseClick(about.MailLink, Qt::LeftButton, {}, QPoint(3, 3));
        about.bsSkinButton1->click();
    });
    Window->N5->Click();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.ModalResult(), mrOk);
    EXPECT_EQ(Actions.Calls, TCalls({{TKind::Open, HomepageAddress()},
                                     {TKind::Open, "mailto:" + SupportMailAddress()}}));
}
