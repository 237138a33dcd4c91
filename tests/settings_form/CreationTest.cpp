// Creating the hidden form: the start-up chain runs once, leaves key 100 and
// "video" on the main window and nothing else, and the form stays hidden.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/settings_form/HiddenFormFixture.h"
#include "vcl/core/Application.h"

namespace {

TEST(HiddenFormCreation, RunsButton2ThenButton18OnceAndWritesOnlyKeyAndVideoFlag)
{
    TFakeMainWindow mainWindow;
    mainWindow.Params = MarkedParameters();
    TWorkingParameters expected = mainWindow.Params;
    expected.All_Trant_Number = 100;
    expected.Video_DisableVideo = false;

    TForm6 form(mainWindow);
    QStringList clicks;
    const std::pair<const char*, TButton*> procedures[] = {
        {"Button2", form.Button2},   {"Button18", form.Button18}, {"Button5", form.Button5},
        {"Button13", form.Button13}, {"Button6", form.Button6},
    };
    // Wraps each button's handler so that its name is logged before the original runs; this must
    // happen before Loaded, which starts the chain.
    for (const auto& [name, button] : procedures)
        button->OnClick = [&clicks, name, handler = button->OnClick](QObject* sender) {
            clicks << name;
            handler(sender);
        };
    form.Loaded();

    // Button5, Button13 and Button6 are wrapped as well, so any extra or out-of-order click would
    // show in this list.
    EXPECT_EQ(clicks, QStringList({"Button2", "Button18"}));
    EXPECT_EQ(mainWindow.Params, expected);
    EXPECT_FALSE(form.isVisible());

    EXPECT_EQ(form.bsSkinOfficeComboBox2->ItemIndex(), 0);
    EXPECT_EQ(form.bsSkinOfficeComboBox2->currentText(), "常用视频");
    EXPECT_EQ(form.bsSkinOfficeComboBox1->ItemIndex(), 0);
    // Category 0 fills the format list with 15 entries, and entry 0 is chosen.
    EXPECT_EQ(form.bsSkinOfficeComboBox1->Items().Count(), 15);
    EXPECT_EQ(form.bsSkinOfficeComboBox1->currentText(), "AVI - 音频视频交错格式(*.avi)");

    // These are the six option lists' texts in fill order, for key 100.
    EXPECT_EQ(ShownTexts(form), QStringList({"保持原分辨率", "816 kbps", "25.00", "128 kbps",
                                             "44100", "保持原视频模式"}));
    std::vector<int> counts;
    for (TbsSkinComboBox* list : form.OptionCombos())
        counts.push_back(list->Items().Count());
    EXPECT_EQ(counts, std::vector<int>({28, 8, 12, 17, 6, 5}));
    EXPECT_EQ(EnabledStates(form), std::vector<bool>(6, true));
}

TEST(HiddenFormCreation, CreatedByTheApplicationStaysHiddenAndMapsNoMediaLibrary)
{
    // Declared before the application, so it is destroyed after it; the form created below keeps a
    // reference to it.
    TFakeMainWindow mainWindow;  // outlives the application's forms, as the main window does
    int argc = 0;
    TApplication application(argc, nullptr);
    TForm6* form = application.CreateForm<TForm6>(mainWindow);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mainWindow.Params.All_Trant_Number, 100);
    // Reads the process's memory map as text. The non-empty assert keeps the search below from
    // passing merely because nothing was read.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), {}};
    ASSERT_FALSE(mapped.empty());
    for (const char* library :
         {"libavcodec", "libavformat", "libavutil", "libavfilter", "libswscale", "libSDL"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library;
}

TEST_F(HiddenForm, LayoutHasTheCategoriesWithPicturesTheFourPagesAndOkCancel)
{
    EXPECT_EQ(Form.Caption(), "设置选项");
    // The client size is fixed at 958x474.
    EXPECT_EQ(Form.Client()->size(), QSize(958, 474));

    const QStringList categories{"常用视频",   "常用音频", "HD视频",  "iPod视频",
                                 "iPhone视频", "PSP视频",  "3GP视频", "APPLE视频",
                                 "XboX视频",   "PMP视频",  "MP4视频", "Flash视频"};
    TbsSkinOfficeComboBox& categoryList = *Form.bsSkinOfficeComboBox2;
    ASSERT_EQ(categoryList.Items().Count(), categories.size());
    for (int i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categoryList.Items()[i]->Caption(), categories[i]);
        // Each category item must have a 32x32 picture behind its image index.
        EXPECT_EQ(categoryList.Image(categoryList.Items()[i]->ImageIndex()).size(), QSize(32, 32))
            << i;
    }
    EXPECT_TRUE(categoryList.ShowItemImage());
    // The format list shows titles but no item pictures.
    EXPECT_FALSE(Form.bsSkinOfficeComboBox1->ShowItemImage());
    EXPECT_TRUE(Form.bsSkinOfficeComboBox1->ShowItemTitle());

    QStringList pages;
    for (int i = 0; i < Form.bsSkinPageControl1->PageCount(); ++i)
        pages << Form.bsSkinPageControl1->tabText(i);
    EXPECT_EQ(pages, QStringList({"标准参数设置", "剪辑设置", "滤镜设置", "文字水印"}));
    EXPECT_EQ(Form.bsSkinPageControl1->ActivePage(), Form.bsSkinTabSheet1);
    // The first option list lives on the first tab page, which is the active one.
    EXPECT_EQ(Form.bsSkinComboBox1->parentWidget(), Form.bsSkinTabSheet1);

    EXPECT_EQ(Form.bsSkinButton2->Caption(), "确定");
    EXPECT_EQ(Form.bsSkinButton3->Caption(), "取消");
    // bsSkinButton1 exists but stays hidden.
    EXPECT_TRUE(Form.bsSkinButton1->isHidden());
}

}  // namespace
