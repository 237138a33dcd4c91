// The catalogue in the main window: which option lists notify while a fill
// runs, what the option handlers write into the selected row, and every
// entry picked through the two combos.

#include "tests/app/support/EntryParameters.h"
#include "tests/app/support/FileListWindow.h"
#include "tests/app/support/WindowRows.h"

#include "app/rows/RowSettings.h"
#include "catalogue/FormatEntries.h"
#include "platform/Paths.h"

#include <array>

namespace {

// The fixture wraps every option list's change handler so that each test can see which lists
// notified.
class WindowOptionFill : public TFileListWindowTest {
protected:
    // Counts each option list's change notifications, from the window's
    // creation on; the window's own handlers still run.
    void BeforeCreate() override
    {
        for (int kind = 0; kind < OptionKindCount; ++kind) {
            TbsSkinComboBox* list = Window->OptionList(TOptionKind(kind));
            // The lambda captures the list's previous handler by value and calls it after
            // counting, so the window still reacts as before. The index `kind` selects the counter
            // in Notified.
            list->OnChange = [this, kind, handler = list->OnChange](QObject* sender) {
                ++Notified[kind];
                handler(sender);
            };
        }
    }

    // The lists are reached through the window's OptionList, which maps a TOptionKind to its
    // combo.
    TbsSkinComboBox* List(TOptionKind kind) const { return Window->OptionList(kind); }

    // Zero-initialised, with one counter for each kind, indexed by its integer value. Tests reset
    // it with `= {}` so that only the notifications of the following steps are compared.
    std::array<int, OptionKindCount> Notified{};
};

using Counts = std::array<int, OptionKindCount>;  // by TOptionKind

// Right after creation, each of the six lists has notified once. The category combo sits at 0, and
// its format combo lists 13 entries.
TEST_F(WindowOptionFill, TheFirstFillNotifiesEveryListAndLocksTheFourPictureLists)
{
    EXPECT_EQ(Notified, (Counts{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Window->All_Trant_Number, 200);
    EXPECT_FALSE(Window->Video_DisableVideo);
    EXPECT_EQ(Window->bsSkinOfficeComboBox2->ItemIndex(), 0);
    EXPECT_EQ(Window->bsSkinOfficeComboBox1->Items().Count(), 13);
    EXPECT_EQ(Window->bsSkinOfficeComboBox1->Items()[0]->Title(),
              QStringLiteral("MP3 - MPEG Layer-3音频格式(*.mp3)"));
    // For the first entry, the resolution, video bit rate, frame rate and shape lists are disabled
    // and show a placeholder text. Audio bit rate and sample rate stay enabled with real values.
    const struct {
        TOptionKind Kind;
        const char* Text;
        bool Enabled;
    } shown[] = {
        {TOptionKind::Resolution, "该格式无视频", false},
        {TOptionKind::VideoBitrate, "无视频", false},
        {TOptionKind::FrameRate, "无视频", false},
        {TOptionKind::AudioBitrate, "128 kbps", true},
        {TOptionKind::SampleRate, "44100", true},
        {TOptionKind::Shape, "无视频", false},
    };
    for (const auto& list : shown) {
        EXPECT_EQ(List(list.Kind)->Text(), QString::fromUtf8(list.Text)) << int(list.Kind);
        EXPECT_EQ(List(list.Kind)->isEnabled(), list.Enabled) << int(list.Kind);
    }
}

TEST_F(WindowOptionFill, FillsNotifyOnlyTheListsWhoseTextChanges)
{
    // Choosing entry {1, 0} gives key 100 and enables every list, so the steps below start with
    // all six lists active.
    ChooseEntry(*Window, {1, 0});  // key 100
    for (int kind = 0; kind < OptionKindCount; ++kind)
        EXPECT_TRUE(List(TOptionKind(kind))->isEnabled()) << kind;

    Notified = {};
    // Item 7 of category 1 gives key 107. No list notified, so a fill whose list texts are
    // unchanged stays silent.
    Window->bsSkinOfficeComboBox1->SetItemIndex(7);
    EXPECT_EQ(Window->All_Trant_Number, 107);
    EXPECT_EQ(Notified, (Counts{0, 0, 0, 0, 0, 0}));

    // The format goes back to item 0 (key 100) before the counters are cleared, so this step's
    // notifications stay out of the comparison.
    Window->bsSkinOfficeComboBox1->SetItemIndex(0);
    Notified = {};
    // The category change refills the formats and selects entry 0: key 400.
    Window->bsSkinOfficeComboBox2->SetItemIndex(3);
    EXPECT_EQ(Window->All_Trant_Number, 400);
    // Going from key 100 to key 400 notified only the first, second and fifth kinds, so only those
    // lists changed their text. Frame rate and audio bit rate end at items 7 and 2.
    EXPECT_EQ(Notified, (Counts{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(List(TOptionKind::FrameRate)->ItemIndex(), 7);
    EXPECT_EQ(List(TOptionKind::AudioBitrate)->ItemIndex(), 2);
}

// There are two rows. With nothing selected, an option choice changes neither the working
// parameters nor row 0's bit rate. Once row 0 is selected, the same choice sets the working video
// bit rate to 1200000 and writes it into row 0 only.
TEST_F(WindowOptionFill, AnOptionChoiceWritesOnlyTheSelectedRow)
{
    ChooseEntry(*Window, {1, 0});  // key 100: "1200 kbps" is item 4 of the video bit rates
    AppendAddedRow(*Window, "/in/a.avi", 0);
    AppendAddedRow(*Window, "/in/b.avi", 1);
    const QString untouchedCode = SubItem(1, siOptionCode);

    // No row selected: neither the working parameters nor a row change.
    const TWorkingParameters before = Window->WorkingParameters();
    List(TOptionKind::VideoBitrate)->SetItemIndex(4);
    EXPECT_EQ(Window->WorkingParameters(), before);
    EXPECT_EQ(SubItem(0, siVideoBitrate), QStringLiteral("816000"));

    Row(0)->SetSelected(true);
    List(TOptionKind::VideoBitrate)->SetItemIndex(4);
    EXPECT_EQ(Window->Video_VideoBitrate, 1200000);
    EXPECT_EQ(SubItem(0, siVideoBitrate), QStringLiteral("1200000"));
    // Only characters 2 and 3 of row 0's option code change, to the item index 04. The rest of the
    // code must still equal row 1's untouched code.
    EXPECT_EQ(SubItem(0, siOptionCode).mid(2, 2), QStringLiteral("04"));
    EXPECT_EQ(SubItem(0, siOptionCode).left(2) + SubItem(0, siOptionCode).mid(4),
              untouchedCode.left(2) + untouchedCode.mid(4));
    EXPECT_EQ(SubItem(1, siOptionCode), untouchedCode);
    EXPECT_EQ(SubItem(1, siVideoBitrate), QStringLiteral("816000"));
}

// The test walks every category and format through ChooseEntry. For each key it compares the
// working parameters, the row's output name, its format code, its option code and the settings
// parsed back from the row with values built from the catalogue.
TEST_F(WindowOptionFill, EveryEntryPickedThroughTheCombosGivesItsCatalogueSettings)
{
    const std::string input = "/in/clip.avi";
    const std::string folder = ToUtf8(OutputFolder());
    AppendAddedRow(*Window, input, 0)->SetSelected(true);
    int entries = 0;
    const auto categories = MainCatalogue().Categories();
    for (int category = 0; category < int(categories.size()); ++category) {
        for (int format = 0; format < int(categories[category].Entries.size()); ++format) {
            ++entries;
            ChooseEntry(*Window, {category, format});
            const int key = categories[category].Entries[format].Key;
            SCOPED_TRACE(key);
            const TWorkingParameters expected =
                EntryParameters(key, DefaultOptionTexts(key), input, folder);
            EXPECT_EQ(Window->WorkingParameters(), expected);
            EXPECT_EQ(ToUtf8(SubItem(0, siOutputName)),
                      ExtractFileName(expected.Video_OutPutFileName));
            EXPECT_EQ(ToUtf8(SubItem(0, siFormatCode)), FormatCode({category, format}));
            // The expected option code comes from each kind's catalogue default position. A fill
            // that picked any other item for a kind fails here.
            TOptionPositions defaults{};
            for (int kind = 0; kind < OptionKindCount; ++kind)
                defaults[kind] = MainCatalogue().FindOptionRow(key)->Choices[kind].Default;
            EXPECT_EQ(ToUtf8(SubItem(0, siOptionCode)), OptionCode(defaults));
            // Copying every sub-item into a TFileRow lets the row's own Settings() be compared
            // with the settings derived directly from the expected parameters.
            TFileRow row;
            for (int item = 0; item < SubItemCount; ++item)
                row.SubItems[item] = ToUtf8(SubItem(0, item));
            EXPECT_EQ(row.Settings(), RowSettingsFromParameters(expected));
        }
    }
    // The test checks that the loops visited exactly 47 entries. A catalogue with a different
    // count fails here rather than passing on a different walk.
    EXPECT_EQ(entries, 47);
}

}  // namespace
