// Catalogue data, transcribed once from the product tables and kept here by hand.
#include "catalogue/OptionLists.h"

#include <array>

namespace {

// Items show in array order, and a row's TOptionChoice::Default is a position in that order, so
// inserting, removing or reordering items changes which item every row's default names. The first
// item is the keep-as-is text that ReadOptionText turns into an empty Video_FrameSize; the other
// 27 are W*H texts copied into it verbatim.
constexpr std::string_view R1Items[] = {
    "保持原分辨率", "128*96",    "176*144",   "240*176",   "320*240",   "352*240",   "352*288",
    "384*288",      "480*480",   "480*576",   "640*368",   "640*480",   "704*480",   "704*576",
    "720*480",      "720*576",   "800*600",   "852*480",   "1024*768",  "1280*720",  "1280*1024",
    "1600*1024",    "1600*1200", "1920*1080", "1920*1200", "1920*1440", "2048*1536", "2560*1600",
};
// The first eleven items of R9; each list is its own array, so editing one does not change its
// near-twins.
constexpr std::string_view R2Items[] = {
    "112*96",  "128*96",  "160*112", "160*120", "176*144", "192*144",
    "208*176", "220*176", "320*208", "320*224", "320*240",
};
// Single item that ReadOptionText, like the keep-as-is text, turns into an empty frame size.
constexpr std::string_view R3Items[] = {
    "该格式无视频",
};
// The keep-as-is item followed by R1's sizes from 1024*768 upward, in the same order.
constexpr std::string_view R4Items[] = {
    "保持原分辨率", "1024*768",  "1280*720",  "1280*1024", "1600*1024", "1600*1200",
    "1920*1080",    "1920*1200", "1920*1440", "2048*1536", "2560*1600",
};
// Starts 128*96, 176*144, 160*120 rather than by size, and R6, R7, R10, R11, R15 and R16 share
// that start.
constexpr std::string_view R5Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480",
};
// R5 with 480*320 through 640*353 inserted before 640*480; twelve items.
constexpr std::string_view R6Items[] = {
    "128*96",  "176*144", "160*120", "320*240", "352*288", "368*208",
    "480*320", "480*368", "512*384", "640*272", "640*353", "640*480",
};
// R6 plus 720*406 at the end.
constexpr std::string_view R7Items[] = {
    "128*96",  "176*144", "160*120", "320*240", "352*288", "368*208", "480*320",
    "480*368", "512*384", "640*272", "640*353", "640*480", "720*406",
};
// Like every resolution list besides R1, R3, R4 and R19, this holds only W*H texts, so any pick
// here sets a non-empty Video_FrameSize.
constexpr std::string_view R8Items[] = {
    "320*240", "368*208", "480*272", "640*480", "720*480",
};
// R2 extended by 352*288 and 480*360; thirteen items.
constexpr std::string_view R9Items[] = {
    "112*96",  "128*96",  "160*112", "160*120", "176*144", "192*144", "208*176",
    "220*176", "320*208", "320*224", "320*240", "352*288", "480*360",
};
// R5 plus 1280*720.
constexpr std::string_view R10Items[] = {
    "128*96", "176*144", "160*120", "320*240", "352*288", "368*208", "640*480", "1280*720",
};
// R5 with 480*272 before 640*480 and 704*576 at the end.
constexpr std::string_view R11Items[] = {
    "128*96",  "176*144", "160*120", "320*240", "352*288",
    "368*208", "480*272", "640*480", "704*576",
};
// Three sizes from 1280*720 up; R14 is these with 704*576 in front.
constexpr std::string_view R12Items[] = {
    "1280*720",
    "1440*1080",
    "1920*1080",
};
// R1's sizes from 640*480 upward, leaving out 704*480 and the keep-as-is item; sixteen items.
constexpr std::string_view R13Items[] = {
    "640*480",   "704*576",   "720*480",   "720*576",   "800*600",   "852*480",
    "1024*768",  "1280*720",  "1280*1024", "1600*1024", "1600*1200", "1920*1080",
    "1920*1200", "1920*1440", "2048*1536", "2560*1600",
};
constexpr std::string_view R14Items[] = {
    "704*576",
    "1280*720",
    "1440*1080",
    "1920*1080",
};
// R5 followed by 704*576, 1280*720, 1440*1080 and 1920*1080.
constexpr std::string_view R15Items[] = {
    "128*96",  "176*144", "160*120",  "320*240",   "352*288",   "368*208",
    "640*480", "704*576", "1280*720", "1440*1080", "1920*1080",
};
// R15 with 480*272 inserted before 640*480.
constexpr std::string_view R16Items[] = {
    "128*96",  "176*144", "160*120", "320*240",  "352*288",   "368*208",
    "480*272", "640*480", "704*576", "1280*720", "1440*1080", "1920*1080",
};
// R8 with 368*208 dropped and 160*120 put in front.
constexpr std::string_view R17Items[] = {
    "160*120", "320*240", "480*272", "640*480", "720*480",
};
// Two items, so a row using this list needs a default of 0 or 1.
constexpr std::string_view R18Items[] = {
    "320*240",
    "640*480",
};
// R1 cut off after 1024*768: the keep-as-is item and eighteen sizes.
constexpr std::string_view R19Items[] = {
    "保持原分辨率", "128*96",  "176*144", "240*176", "320*240",  "352*240", "352*288",
    "384*288",      "480*480", "480*576", "640*368", "640*480",  "704*480", "704*576",
    "720*480",      "720*576", "800*600", "852*480", "1024*768",
};
// Bit-rate texts must keep the "N kbps" form: VideoBitrateFromText reads the number before "kbps",
// so "816 kbps" becomes 816000 bits.
constexpr std::string_view VB1Items[] = {
    "128 kbps",  "288 kbps",  "528 kbps",  "816 kbps",
    "1200 kbps", "1600 kbps", "1800 kbps", "2000 kbps",
};
// VB1 with 768 kbps added.
constexpr std::string_view VB2Items[] = {
    "128 kbps",  "288 kbps",  "528 kbps",  "768 kbps",  "816 kbps",
    "1200 kbps", "1600 kbps", "1800 kbps", "2000 kbps",
};
// VB1 with 1000 kbps added.
constexpr std::string_view VB3Items[] = {
    "128 kbps",  "288 kbps",  "528 kbps",  "816 kbps",  "1000 kbps",
    "1200 kbps", "1600 kbps", "1800 kbps", "2000 kbps",
};
// Fifteen low rates from 8 kbps; VB10 extends this with 512 and 600 kbps.
constexpr std::string_view VB4Items[] = {
    "8 kbps",  "16 kbps",  "24 kbps",  "32 kbps",  "48 kbps",  "56 kbps",  "64 kbps",  "80 kbps",
    "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps", "384 kbps",
};
// VB1 with 600 kbps added.
constexpr std::string_view VB5Items[] = {
    "128 kbps",  "288 kbps",  "528 kbps",  "600 kbps",  "816 kbps",
    "1200 kbps", "1600 kbps", "1800 kbps", "2000 kbps",
};
// The only non-numeric video bit-rate item; VideoBitrateFromText maps it to NotSetBitrate before
// parsing, so OutputOptionsFromParameters keeps the record's default video bit rate.
constexpr std::string_view VB6Items[] = {
    "无视频",
};
// Rates from 816 up to 4000 kbps; 4000 becomes 4000000 bits, well inside int.
constexpr std::string_view VB7Items[] = {
    "816 kbps",  "1200 kbps", "1600 kbps", "1800 kbps",
    "2000 kbps", "2500 kbps", "3000 kbps", "4000 kbps",
};
// Whole numbers only, as every video list here: video bit rates go through StrToInt with no
// decimal branch.
constexpr std::string_view VB8Items[] = {
    "192 kbps",  "384 kbps",  "600 kbps",  "768 kbps",  "1000 kbps",
    "1200 kbps", "1500 kbps", "1800 kbps", "2000 kbps",
};
constexpr std::string_view VB9Items[] = {
    "216 kbps", "384 kbps", "512 kbps", "768 kbps", "1000 kbps", "1200 kbps", "1500 kbps",
};
// VB4 plus 512 and 600 kbps; seventeen items.
constexpr std::string_view VB10Items[] = {
    "8 kbps",   "16 kbps",  "24 kbps",  "32 kbps",  "48 kbps",  "56 kbps",
    "64 kbps",  "80 kbps",  "96 kbps",  "128 kbps", "160 kbps", "192 kbps",
    "256 kbps", "320 kbps", "384 kbps", "512 kbps", "600 kbps",
};
// Frame-rate texts are stored as strings, not parsed; the first item is the keep-as-is text that
// ReadOptionText turns into an empty Video_FrameRate.
constexpr std::string_view FR1Items[] = {
    "保持原帧速率", "10.00", "13.00", "15.00", "18.00", "20.00",
    "23.00",        "23.97", "24.00", "25.00", "29.97", "30.00",
};
// Whole-number rates; FR7 is this list plus 25.
constexpr std::string_view FR2Items[] = {
    "1", "2", "3", "5", "10", "12", "15",
};
// Maps to an empty frame rate, the same as the keep-as-is item.
constexpr std::string_view FR3Items[] = {
    "无视频",
};
// The keep-as-is item and three of FR1's rates.
constexpr std::string_view FR4Items[] = {
    "保持原帧速率",
    "25.00",
    "29.97",
    "30.00",
};
// Has 23.98 where FR1 has 23.97, adds 12.00, and lacks FR1's 13.00, 18.00 and 23.00; texts reach
// Video_FrameRate verbatim.
constexpr std::string_view FR5Items[] = {
    "保持原帧速率", "10.00", "12.00", "15.00", "20.00", "23.98", "24.00", "25.00", "29.97", "30.00",
};
// Three fixed rates with no keep-as-is item.
constexpr std::string_view FR6Items[] = {
    "15.00",
    "23.98",
    "29.97",
};
constexpr std::string_view FR7Items[] = {
    "1", "2", "3", "5", "10", "12", "15", "25",
};
// Audio bit rates become bits through AudioBitrateFromText: "16 kbps" gives 16000.
constexpr std::string_view AB1Items[] = {
    "16 kbps",  "24 kbps",  "32 kbps",  "40 kbps",  "48 kbps",  "56 kbps",
    "64 kbps",  "80 kbps",  "96 kbps",  "112 kbps", "128 kbps", "144 kbps",
    "160 kbps", "192 kbps", "224 kbps", "256 kbps", "320 kbps",
};
// Small whole rates, 5 to 12 kbps.
constexpr std::string_view AB2Items[] = {
    "5 kbps", "6 kbps", "7 kbps", "8 kbps", "10 kbps", "12 kbps",
};
// The only bit-rate items with decimals; AudioBitrateFromText takes its decimal branch here, so
// "5.15 kbps" gives 5150 after the 15-digit round trip.
constexpr std::string_view AB3Items[] = {
    "4.75 kbps", "5.15 kbps", "5.9 kbps",  "6.7 kbps",
    "7.4 kbps",  "7.95 kbps", "10.2 kbps", "12.2 kbps",
};
// Five rates, 64 to 192 kbps.
constexpr std::string_view AB4Items[] = {
    "64 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps",
};
// Eight rates, 48 to 128 kbps; AB6 is these with 32 kbps in front.
constexpr std::string_view AB5Items[] = {
    "48 kbps", "56 kbps", "64 kbps", "80 kbps", "96 kbps", "112 kbps", "116 kbps", "128 kbps",
};
constexpr std::string_view AB6Items[] = {
    "32 kbps", "48 kbps",  "56 kbps",  "64 kbps",  "80 kbps",
    "96 kbps", "112 kbps", "116 kbps", "128 kbps",
};
// Sample rates are copied as text into Video_AudioSampleRate and turned into numbers later by
// NumberFromText.
constexpr std::string_view SR1Items[] = {
    "11025", "16000", "22050", "32000", "44100", "48000",
};
// A single fixed rate.
constexpr std::string_view SR2Items[] = {
    "8000",
};
constexpr std::string_view SR3Items[] = {
    "22050",
    "32000",
    "44100",
    "48000",
};
// SR1 with 8000 in front.
constexpr std::string_view SR4Items[] = {
    "8000", "11025", "16000", "22050", "32000", "44100", "48000",
};
constexpr std::string_view SR5Items[] = {
    "11025",
    "22050",
    "44100",
};
// These texts must match ReadOptionText's Shape branch exactly; it maps them to "", "4:3", "16:9",
// "37:20" and "47:20", and any other text leaves the aspect ratio unchanged.
constexpr std::string_view SC1Items[] = {
    "保持原视频模式",    "普通视频4:3模式",   "宽屏视频16:9模式",
    "宽屏视频37:20模式", "宽屏视频47:20模式",
};
// SC1's first two items.
constexpr std::string_view SC2Items[] = {
    "保持原视频模式",
    "普通视频4:3模式",
};
// Clears Video_FrameAspectRatio, like the keep-as-is item.
constexpr std::string_view SC3Items[] = {
    "无视频",
};

// Must hold one entry per TOptionListId, in enum order: GetOptionList indexes it by the enum's
// value, so R1 is entry 0 and SC3 entry 49. Each entry's span refers to its static item array
// above.
constexpr TOptionList Lists[] = {
    {TOptionListId::R1, "R1", TOptionKind::Resolution, R1Items},
    {TOptionListId::R2, "R2", TOptionKind::Resolution, R2Items},
    {TOptionListId::R3, "R3", TOptionKind::Resolution, R3Items},
    {TOptionListId::R4, "R4", TOptionKind::Resolution, R4Items},
    {TOptionListId::R5, "R5", TOptionKind::Resolution, R5Items},
    {TOptionListId::R6, "R6", TOptionKind::Resolution, R6Items},
    {TOptionListId::R7, "R7", TOptionKind::Resolution, R7Items},
    {TOptionListId::R8, "R8", TOptionKind::Resolution, R8Items},
    {TOptionListId::R9, "R9", TOptionKind::Resolution, R9Items},
    {TOptionListId::R10, "R10", TOptionKind::Resolution, R10Items},
    {TOptionListId::R11, "R11", TOptionKind::Resolution, R11Items},
    {TOptionListId::R12, "R12", TOptionKind::Resolution, R12Items},
    {TOptionListId::R13, "R13", TOptionKind::Resolution, R13Items},
    {TOptionListId::R14, "R14", TOptionKind::Resolution, R14Items},
    {TOptionListId::R15, "R15", TOptionKind::Resolution, R15Items},
    {TOptionListId::R16, "R16", TOptionKind::Resolution, R16Items},
    {TOptionListId::R17, "R17", TOptionKind::Resolution, R17Items},
    {TOptionListId::R18, "R18", TOptionKind::Resolution, R18Items},
    {TOptionListId::R19, "R19", TOptionKind::Resolution, R19Items},
    {TOptionListId::VB1, "VB1", TOptionKind::VideoBitrate, VB1Items},
    {TOptionListId::VB2, "VB2", TOptionKind::VideoBitrate, VB2Items},
    {TOptionListId::VB3, "VB3", TOptionKind::VideoBitrate, VB3Items},
    {TOptionListId::VB4, "VB4", TOptionKind::VideoBitrate, VB4Items},
    {TOptionListId::VB5, "VB5", TOptionKind::VideoBitrate, VB5Items},
    {TOptionListId::VB6, "VB6", TOptionKind::VideoBitrate, VB6Items},
    {TOptionListId::VB7, "VB7", TOptionKind::VideoBitrate, VB7Items},
    {TOptionListId::VB8, "VB8", TOptionKind::VideoBitrate, VB8Items},
    {TOptionListId::VB9, "VB9", TOptionKind::VideoBitrate, VB9Items},
    {TOptionListId::VB10, "VB10", TOptionKind::VideoBitrate, VB10Items},
    {TOptionListId::FR1, "FR1", TOptionKind::FrameRate, FR1Items},
    {TOptionListId::FR2, "FR2", TOptionKind::FrameRate, FR2Items},
    {TOptionListId::FR3, "FR3", TOptionKind::FrameRate, FR3Items},
    {TOptionListId::FR4, "FR4", TOptionKind::FrameRate, FR4Items},
    {TOptionListId::FR5, "FR5", TOptionKind::FrameRate, FR5Items},
    {TOptionListId::FR6, "FR6", TOptionKind::FrameRate, FR6Items},
    {TOptionListId::FR7, "FR7", TOptionKind::FrameRate, FR7Items},
    {TOptionListId::AB1, "AB1", TOptionKind::AudioBitrate, AB1Items},
    {TOptionListId::AB2, "AB2", TOptionKind::AudioBitrate, AB2Items},
    {TOptionListId::AB3, "AB3", TOptionKind::AudioBitrate, AB3Items},
    {TOptionListId::AB4, "AB4", TOptionKind::AudioBitrate, AB4Items},
    {TOptionListId::AB5, "AB5", TOptionKind::AudioBitrate, AB5Items},
    {TOptionListId::AB6, "AB6", TOptionKind::AudioBitrate, AB6Items},
    {TOptionListId::SR1, "SR1", TOptionKind::SampleRate, SR1Items},
    {TOptionListId::SR2, "SR2", TOptionKind::SampleRate, SR2Items},
    {TOptionListId::SR3, "SR3", TOptionKind::SampleRate, SR3Items},
    {TOptionListId::SR4, "SR4", TOptionKind::SampleRate, SR4Items},
    {TOptionListId::SR5, "SR5", TOptionKind::SampleRate, SR5Items},
    {TOptionListId::SC1, "SC1", TOptionKind::Shape, SC1Items},
    {TOptionListId::SC2, "SC2", TOptionKind::Shape, SC2Items},
    {TOptionListId::SC3, "SC3", TOptionKind::Shape, SC3Items},
};

}  // namespace

// A span over the static table, valid for the whole run of the program.
std::span<const TOptionList> OptionLists()
{
    return Lists;
}

// A direct index with no lookup; id must be one of the 50 enumerators or the read falls outside
// the table.
const TOptionList& GetOptionList(TOptionListId id)
{
    return Lists[static_cast<int>(id)];
}
