// Catalogue data, transcribed once from the product tables and kept here by hand.
#include "catalogue/FormatEntries.h"

namespace {

// The main window: key, title, caption, image index (the category number).
constexpr TFormatEntry MainCategory1[] = {
    {200, "MP3 - MPEG Layer-3音频格式(*.mp3)",
     "最流行的音频格式,具有体积小,音质高的特点,几乎成为网上音乐的代名词", 1},
    {201, "WMA - Windows媒体音频格式(*.wma)", "微软公司推出的与MP3格式齐名的一种新的音频格式", 1},
    {202, "WAV - 波形音频格式(*.wav)", "WAV为微软公司开发的波形声音文件格式", 1},
    {203, "AAC - 高级音频格式(*.aac)",
     "高级声音数据设计的文件压缩格式,与Mp3类似,苹果公司的ipod,iPhone支持的音频格式", 1},
    {204, "M4A - MPEG-4音频格式(*.m4a)",
     "M4A是MPEG4音频标准的文件,几乎所有支持MPEG4音频的软件都支持m4a音频", 1},
    {205, "OGG - Ogg Vorbis音频格式(*.ogg)",
     "OGG是一种常见的格式，在音乐软件、游戏音效、便携播放器、网络浏览器上都得到广泛支持", 1},
    {206, "RA - RealAudio音频格式(*.ra)", "RealNetworks制定的流媒体音频格式,便于网络传输的音频格式",
     1},
    {207, "AC3 - 杜比数字AC-3音频格式(*.ac3)",
     "杜比数字AC-3是杜比公司开发的新一代家庭影院多声道数字音频系统。", 1},
    {208, "AIFF - 音频交换文件格式(*.aiff)",
     "AIFF是音频交换文件格式是Apple公司开发的声音文件格式,广泛应用于各种专业的音频软件中", 1},
    {209, "MP2 - MPEG Layer-2音频格式(*.mp2)", "MPEG Layer-2音频格式，具有CD级别的音质", 1},
    {210, "FLAC-音频格式(*.flac)", "FLAC是一套著名的无损压缩编码,所以还原CD音乐光盘音质", 1},
    {211, "MP4-MP4音频格式(*.m4a)", "MP4音频格式,具有完美的CD音质", 1},
    {212, "AMR-手机音频格式(*.amr)", "AMR是流行的手机数字音乐文件格式之一", 1},
};
// Category 0 of the main window. FindEntry finds an entry at index key − CatalogueKey(0, 0), that
// is key − 100, so rows must stay in key order with no gaps: key 107 has to be the eighth row.
// Each title ends in "(*.ext)". ExtensionFromTitle takes the four code points before the closing
// bracket, so "(*.avi)" gives ".avi", and "(*.rm)" gives "*.rm", which is corrected to ".rm".
constexpr TFormatEntry MainCategory0[] = {
    {100, "AVI - 音频视频交错格式(*.avi)", "AVI最常用的视频格式,语音和影像同步组合在一起的文件格式",
     0},
    {101, "MP4 - MPEG-4视频格式(*.mp4)",
     "为网络广播和视频通信制定的压缩标准,有很小的体积和清晰的画质", 0},
    {102, "DivX - 视频格式(*.avi)",
     "DivX采用MPEG-4技术来压缩的数字多媒体格式,有接近DVD的画质和完美的音质", 0},
    {103, "MOV - 苹果QuickTime视频格式(*.mov)",
     "MOV即QuickTime影片格式，它是Apple公司开发的音频视频文件格式", 0},
    {104, "XviD - 视频格式(*.avi)", "XviD是世界上最流行的视频编码,很多电影是用XviD压制的", 0},
    {105, "MKV - Matroska视频格式(*.mkv)",
     "Matroska是一种新的多媒体封装格式 ，有超清晰的画面，和完美的音质", 0},
    {106, "MPEG-1视频格式(*.mpg)", "工业级标准而设计的压缩格式，具有VHS的画质和接近CD的音质", 0},
    {107, "MPEG-2视频格式(*.mpg)", "工业级标准而设计的压缩格式，具有广播级的视频画质和CD的音质", 0},
    {108, "ASF - 高级流视频格式(*.asf)", "微软制定的高级流媒体视频格式，被广泛用于网络", 0},
    {109, "3GP - 视频格式(*.3gp)", "3GP是一种3G流媒体的视频编码格式，手机支持的视频格式", 0},
    {110, "WMV - 视频格式(*.wmv)",
     "WMV是微软推出的一种流媒体格式,WMV格式的体积非常小,很适合在网上播放和传输", 0},
    {111, "DVD - 视频格式(*.mpg)",
     "DVD-数字视频光盘通,常用来播放标准电视机清晰度的电影,高质量的音乐", 0},
    {112, "SVCD - 视频格式(*.mpg)", "SVCD采用MPEG-2压缩,比VCD视频有更好的视频质量", 0},
    {113, "VCD - 视频格式(*.mpg)", "可以在VCD机上直接播放,也可以在配置了光驱的电脑中播放。", 0},
    {114, "RM - REAL视频格式(*.rm)",
     "RealNetWorks推出的一种流媒体格式,低码率,很适合在网上播放和传输", 0},
};
// Category 10: its first key is CatalogueKey(10, 0) = 1100, so keys run 1100–1104.
// HiddenCategory10 has the same keys and titles; only the image index differs (10 here, 22–26
// there).
constexpr TFormatEntry MainCategory10[] = {
    {1100, "MP4机播放的MP4视频格式(*.mp4)", "为各种MP4机优化的MPEG-4视频预置方案", 10},
    {1101, "电脑上使用的MP4视频格式(*.mp4)", "为电脑上使用的MP4优化的MPEG-4视频预置方案", 10},
    {1102, "MPEG-4视频高清晰视频(*.mp4)", "MPEG-4视频预置方案(高清晰编码格式)", 10},
    {1103, "MP4 AVC视频(*.mp4)", "MPEG-4 AVC视频预置方案", 10},
    {1104, "MP4 H264编码视频(*.mp4)", "优化的MPEG-4视频预置方案(H264高清晰编码)", 10},
};
// Category 3, with first key (3 + 1) × 100 = 400 and keys 400–413. Keys and titles match
// HiddenCategory3; the image index is 3 on each row here.
constexpr TFormatEntry MainCategory3[] = {
    {400, "iPod (320X240) 高清晰视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240高质量)", 3},
    {401, "iPod (320X240) 高压缩视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240高压缩)", 3},
    {402, "iPod (320X240) 标准视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240标准)", 3},
    {403, "iPod Video2 TV OutPut视频(*.mp4)", "为iPod优化的电视TV视频预置方案.", 3},
    {404, "iPod Video2 (640X480)视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480标准)", 3},
    {405, "iPod Video2 (640X480)高清晰视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480高清晰)", 3},
    {406, "iPod Video2 (640X480)高压缩视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480高压缩)", 3},
    {407, "iPod touch MPEG-4视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.", 3},
    {408, "iPod touch MPEG-4 480P视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.(480P)", 3},
    {409, "iPod touch MPEG-4 480P高清晰视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(高清晰)", 3},
    {410, "iPod touch MPEG-4 480P高压缩视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(高压缩)", 3},
    {411, "iPod touch MPEG-4 480P宽屏视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.(宽频)",
     3},
    {412, "iPod touch MPEG-4 (320X240)视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(320*240)", 3},
    {413, "iPod touch MPEG-4 (480X320)视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(480X320)", 3},
};

// Combo order is not category order: position 0 is category 1 (keys 200–212), position 1 is
// category 0, then come 10 and 3. So CategoryNumber(0) is 1 and Key(0, 2) = 2 + (1 + 1) × 100 =
// 202. Categories 2, 4–9 and 11 are absent, so on this panel FindEntry gives nullptr for keys
// 300–399, 500–1099 and from 1200 up, and ListName never sees their option rows.
constexpr TCategoryItem MainCategoryItems[] = {
    {"常用音频", 1, 1, MainCategory1},
    {"常用视频", 0, 0, MainCategory0},
    {"MP4视频", 10, 10, MainCategory10},
    {"iPod视频", 3, 3, MainCategory3},
};

// The hidden settings form: key, title, caption, image index.
constexpr TFormatEntry HiddenCategory0[] = {
    {100, "AVI - 音频视频交错格式(*.avi)", "AVI最常用的视频格式,语音和影像同步组合在一起的文件格式",
     0},
    {101, "MP4 - MPEG-4视频格式(*.mp4)",
     "为网络广播和视频通信制定的压缩标准,有很小的体积和清晰的画质", 1},
    {102, "DivX - 视频格式(*.avi)",
     "DivX采用MPEG-4技术来压缩的数字多媒体格式,有接近DVD的画质和完美的音质", 2},
    {103, "MOV - 苹果QuickTime视频格式(*.mov)",
     "MOV即QuickTime影片格式，它是Apple公司开发的音频视频文件格式", 3},
    {104, "XviD - 视频格式(*.avi)", "XviD是世界上最流行的视频编码,很多电影是用XviD压制的", 4},
    {105, "MKV - Matroska视频格式(*.mkv)",
     "Matroska是一种新的多媒体封装格式 ，有超清晰的画面，和完美的音质", 5},
    {106, "MPEG-1视频格式(*.mpg)", "工业级标准而设计的压缩格式，具有VHS的画质和接近CD的音质", 6},
    {107, "MPEG-2视频格式(*.mpg)", "工业级标准而设计的压缩格式，具有广播级的视频画质和CD的音质", 7},
    {108, "ASF - 高级流视频格式(*.asf)", "微软制定的高级流媒体视频格式，被广泛用于网络", 8},
    {109, "3GP - 视频格式(*.3gp)", "3GP是一种3G流媒体的视频编码格式，手机支持的视频格式", 9},
    {110, "WMV - 视频格式(*.wmv)",
     "WMV是微软推出的一种流媒体格式,WMV格式的体积非常小,很适合在网上播放和传输", 10},
    {111, "DVD - 视频格式(*.mpg)",
     "DVD-数字视频光盘通,常用来播放标准电视机清晰度的电影,高质量的音乐", 11},
    {112, "SVCD - 视频格式(*.mpg)", "SVCD采用MPEG-2压缩,比VCD视频有更好的视频质量", 12},
    {113, "VCD - 视频格式(*.mpg)", "可以在VCD机上直接播放,也可以在配置了光驱的电脑中播放。", 13},
    {114, "RM - REAL视频格式(*.rm)",
     "RealNetWorks推出的一种流媒体格式,低码率,很适合在网上播放和传输", 14},
};
// Category 1 of the hidden form, keys 200–212, with the image index equal to the format index (as
// in HiddenCategory0). Key 211 has a different title here than in MainCategory1, yet both panels
// look up the same key. Shared settings rows for 211 therefore apply to both panels unless a
// main-only row takes over. Titles 202 and 211 end in a space after the bracket. For 211,
// ExtensionFromTitle then takes "lac)", which its fixed table turns into ".alac".
constexpr TFormatEntry HiddenCategory1[] = {
    {200, "MP3 - MPEG Layer-3音频格式(*.mp3)",
     "最流行的音频格式,具有体积小,音质高的特点,几乎成为网上音乐的代名词", 0},
    {201, "WMA - Windows媒体音频格式(*.wma)", "微软公司推出的与MP3格式齐名的一种新的音频格式", 1},
    {202, "WAV - 波形音频格式(*.wav) ", "WAV为微软公司开发的波形声音文件格式", 2},
    {203, "AAC - 高级音频格式(*.aac)",
     "高级声音数据设计的文件压缩格式,与Mp3类似,苹果公司的ipod,iPhone支持的音频格式", 3},
    {204, "M4A - MPEG-4音频格式(*.m4a)",
     "M4A是MPEG4音频标准的文件,几乎所有支持MPEG4音频的软件都支持m4a音频", 4},
    {205, "OGG - Ogg Vorbis音频格式(*.ogg)",
     "OGG是一种常见的格式，在音乐软件、游戏音效、便携播放器、网络浏览器上都得到广泛支持", 5},
    {206, "RA - RealAudio音频格式(*.ra)", "RealNetworks制定的流媒体音频格式,便于网络传输的音频格式",
     6},
    {207, "AC3 - 杜比数字AC-3音频格式(*.ac3)",
     "杜比数字AC-3是杜比公司开发的新一代家庭影院多声道数字音频系统。", 7},
    {208, "AIFF - 音频交换文件格式(*.aiff)",
     "AIFF是音频交换文件格式是Apple公司开发的声音文件格式,广泛应用于各种专业的音频软件中", 8},
    {209, "MP2 - MPEG Layer-2音频格式(*.mp2)", "MPEG Layer-2音频格式，具有CD级别的音质", 9},
    {210, "FLAC-音频格式(*.flac)", "FLAC是一套著名的无损压缩编码,所以还原CD音乐光盘音质", 10},
    {211, "ALAC-Apple Lossless无损音频格式(*.alac) ",
     "ALAC是苹果公司开发的无损音频压缩格式,音质与原始CD完全一致", 11},
    {212, "AMR-手机音频格式(*.amr)", "AMR是流行的手机数字音乐文件格式之一", 12},
};
// Category 2, keys 300–309 from CatalogueKey(2, 0) = 300. Rows 300 and 301 share a title and
// differ only in caption, so entries here must be told apart by key. The image index is 20 on the
// first row and 21 on the rest.
constexpr TFormatEntry HiddenCategory2[] = {
    {300, "高清AVI视频格式(*.avi)", "高清晰AVI视频格式(DivX视频编码)", 20},
    {301, "高清AVI视频格式(*.avi)", "高清晰AVI视频格式(XviD视频编码)", 21},
    {302, "高清H264视频格式(*.mp4)", "高清晰H264视频格式(H264视频编码)", 21},
    {303, "高清MPEG-4视频格式(*.mp4)", "高清晰MPEG-4视频格式(MPEG-4视频编码)", 21},
    {304, "高清MOV视频格式(*.mov)", "高清晰MOV视频格式(QuickTime影片格式)", 21},
    {305, "高清ASF视频格式(*.asf)", "高清晰ASF视频格式(微软高级流媒体格式)", 21},
    {306, "高清WMV视频格式(*.wmv)", "高清晰WMV视频格式(微软流媒体格式)", 21},
    {307, "高清DVD视频格式(*.vob)", "高清晰DVD视频格式(VOB文件)", 21},
    {308, "高清MPEG-2视频格式(*.mpg)", "高清晰MPEG-2视频格式(广播级画质)", 21},
    {309, "高清MKV视频格式(*.mkv)", "高清晰MKV视频格式(Matroska封装格式)", 21},
};
// Category 3 of the hidden form: the same keys 400–413 and titles as MainCategory3, with image
// index 20 on the first row and 21 on the rest.
constexpr TFormatEntry HiddenCategory3[] = {
    {400, "iPod (320X240) 高清晰视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240高质量)", 20},
    {401, "iPod (320X240) 高压缩视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240高压缩)", 21},
    {402, "iPod (320X240) 标准视频(*.mp4)", "为iPod优化的MPEG-4视频预置方案.(320*240标准)", 21},
    {403, "iPod Video2 TV OutPut视频(*.mp4)", "为iPod优化的电视TV视频预置方案.", 21},
    {404, "iPod Video2 (640X480)视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480标准)", 21},
    {405, "iPod Video2 (640X480)高清晰视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480高清晰)", 21},
    {406, "iPod Video2 (640X480)高压缩视频(*.mp4)",
     "为iPod Video2优化的(640X480)视频预置方案.(640X480高压缩)", 21},
    {407, "iPod touch MPEG-4视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.", 21},
    {408, "iPod touch MPEG-4 480P视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.(480P)", 21},
    {409, "iPod touch MPEG-4 480P高清晰视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(高清晰)", 21},
    {410, "iPod touch MPEG-4 480P高压缩视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(高压缩)", 21},
    {411, "iPod touch MPEG-4 480P宽屏视频(*.mp4)", "为iPod touch优化的MPEG-4视频预置方案.(宽频)",
     21},
    {412, "iPod touch MPEG-4 (320X240)视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(320*240)", 21},
    {413, "iPod touch MPEG-4 (480X320)视频(*.mp4)",
     "为iPod touch优化的MPEG-4视频预置方案.(480X320)", 21},
};
// Category 4, keys 500–505; image indexes alternate between 20 and 21, starting at 20.
constexpr TFormatEntry HiddenCategory4[] = {
    {500, "iPhone MPEG-4视频(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.", 20},
    {501, "iPhone MPEG-4视频480P(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.(480P)", 21},
    {502, "iPhone MPEG-4视频宽屏(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.(宽屏)", 20},
    {503, "iPhone MPEG-4高清晰视频(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.(高清晰)", 21},
    {504, "iPhone MPEG-4视频(320X240)(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.(320*240)", 20},
    {505, "iPhone MPEG-4视频(480X320)(*.mp4)", "为iPhone优化的MPEG-4视频预置方案.(480X320)", 21},
};
// Category 5, keys 600–604; image indexes alternate between 20 and 21, as in HiddenCategory4.
constexpr TFormatEntry HiddenCategory5[] = {
    {600, "PSP MPEG-4视频(*.mp4)", "为PSP优化的MPEG-4视频预置方案.", 20},
    {601, "PSP AVC MPEG-4视频(*.mp4)", "为PSP优化的MPEG-4 AVC视频预置方案.", 21},
    {602, "PSP高清晰MPEG-4视频(*.mp4)", "为PSP优化的MPEG-4视频预置方案.(高清晰)", 20},
    {603, "PSP高压缩MPEG-4视频(*.mp4)", "为PSP优化的MPEG-4视频预置方案.(高压缩)", 21},
    {604, "PSP Video MPEG-4视频480P(*.mp4)", "为PSP优化的MPEG-4视频预置方案.(480P)", 20},
};
// Category 6, keys 700–713, fourteen rows. Rows 710 and 713 have the same title with different
// captions. The image index is 20 for 700, 701, 704 and 706, and 21 for every other row.
constexpr TFormatEntry HiddenCategory6[] = {
    {700, "3GPP -  第三代合作项目-3GP视频+AMR音频(*.3gp)",
     "第三代合作项目制定的3GP视频格式,视频配AMR音频", 20},
    {701, "3GPP -  第三代合作项目-3GP视频+AAC音频(*.3gp)",
     "第三代合作项目制定的3GP视频格式,视频配AAC音频", 20},
    {702, "3GPP2 -  第三代合作项目2-3G2视频+AMR音频(*.3g2))",
     "第三代合作项目2制定的3G2视频格式,视频配AMR音频", 21},
    {703, "3GPP2 -  第三代合作项目2-3G2视频+AAC音频(*.3g2)",
     "第三代合作项目2制定的3G2视频格式,视频配AAC音频", 21},
    {704, "黑莓手机3GP视频+AMR音频(*.3gp)", "为黑莓手机优化的3GP视频预置方案.(AMR音频)", 20},
    {705, "黑莓手机3GP视频+AAC音频(*.3gp)", "为黑莓手机优化的3GP视频预置方案.(AAC音频)", 21},
    {706, "黑莓手机AVI视频(*.avi)", "为黑莓手机优化的AVI视频预置方案.", 20},
    {707, "黑莓手机MPEG-4视频(*.mp4)", "为黑莓手机优化的MPEG-4视频预置方案.", 21},
    {708, "黑莓手机AMR音频格式(*.amr)", "为黑莓手机优化的AMR音频格式预置方案.", 21},
    {709, "Symbian智能平台手机专用MP4视频(*.mp4)", "为Symbian智能平台手机优化的MP4视频预置方案.",
     21},
    {710, "各种手机常用的MP4视频(*.mp4)",
     "为常用手机优化的MP4视频预置方案.(如索爱/三星/摩托罗拉等)", 21},
    {711, "各种手机常用的AVI视频(*.avi)", "为常用手机优化的AVI视频预置方案.", 21},
    {712, "各种手机常用的MOV视频(*.mov)", "为常用手机优化的MOV视频预置方案.", 21},
    {713, "各种手机常用的MP4视频(*.mp4)", "为手机优化的MP4视频预置方案.", 21},
};
// Category 7, keys 800–804, with image indexes 22 to 26 in row order.
constexpr TFormatEntry HiddenCategory7[] = {
    {800, "Apple TV H264视频(320X240)(*.mp4)", "为Apple TV优化的H264视频预置方案.(320X240)", 22},
    {801, "Apple TV H264视频480P(640X480)(*.mp4)", "为Apple TV优化的H264视频预置方案.(640X480)",
     23},
    {802, "Apple TV H264视频720P(1280X720)(*.mp4)", "为Apple TV优化的H264视频预置方案.(1280X720)",
     24},
    {803, "Apple TV H264高清晰视频480P(640X480)(*.mp4)",
     "为Apple TV优化的高清晰视频预置方案.(640X480)", 25},
    {804, "Apple TV MPEG-4高压缩视频480P(640X480)(*.mp4)",
     "为Apple TV优化的MPEG-4视频预置方案.(高压缩)", 26},
};
// Category 8, keys 900–909. Titles repeat (901 and 902; 907, 908 and 909), so only the key and
// caption tell these rows apart. Image indexes run 22–26 over the first five rows, then stay at
// 21.
constexpr TFormatEntry HiddenCategory8[] = {
    {900, "Xbox360 HD H.264视频(*.mp4)", "为Xbox360优化的H.264高清晰视频预置方案.", 22},
    {901, "Xbox360 MCE HD MPEG-2视频(*.mpg)", "为Xbox360优化的高清晰MPEG-2视频预置方案.", 23},
    {902, "Xbox360 MCE HD MPEG-2视频(*.mpg)", "为Xbox360优化的高清晰MPEG-2视频预置方案.", 24},
    {903, "Xbox360 MPEG-4视频(*.mp4)", "为Xbox360优化的MPEG-4视频预置方案.", 25},
    {904, "Xbox360 MP4高清晰视频(*.mp4)", "为Xbox360优化的MP4视频预置方案.(高清晰)", 26},
    {905, "Xbox360 WMV视频(*.wmv)", "为Xbox360优化的WMV视频预置方案.", 21},
    {906, "Xbox360 WMV HDTV视频(*.wmv)", "为Xbox360优化的WMV HDTV视频预置方案.", 21},
    {907, "Xbox360 MCE 高清晰AVI视频(*.avi)", "为Xbox360优化的AVI视频预置方案.(高清晰).", 21},
    {908, "Xbox360 MCE 高清晰AVI视频(*.avi)", "为Xbox360优化的AVI视频预置方案.(微软编码1).", 21},
    {909, "Xbox360 MCE 高清晰AVI视频(*.avi)", "为Xbox360优化的AVI视频预置方案.(微软编码2).", 21},
};
// Category 9, keys 1000–1007. Rows 1003 and 1004 have the same title and caption and differ only
// in key and image index, so lookups can tell them apart by key alone. Image indexes run 22–26,
// then stay at 21.
constexpr TFormatEntry HiddenCategory9[] = {
    {1000, "爱可视AV500/GMini402视频(*.avi)", "为爱可视AV500/GMini402优化的AVI视频预置方案.", 22},
    {1001, "爱可视AV700视频(*.avi)", "为爱可视AV700优化的AVI视频预置方案.", 23},
    {1002, "Creative Zen Vision视频(*.avi)", "为Creative Zen Vision优化的AVI视频预置方案.", 24},
    {1003, "Zune MPEG-4 AVC视频(*.mp4)", "为微软Zune优化的MPEG-4 AVC视频预置方案", 25},
    {1004, "Zune MPEG-4 AVC视频(*.mp4)", "为微软Zune优化的MPEG-4 AVC视频预置方案", 26},
    {1005, "Zune MPEG-4视频(*.mp4)", "为微软Zune优化的MPEG-4视频预置方案", 21},
    {1006, "Zune WMV多媒体视频(*.wmv)", "为微软Zune优化的WMV视频预置方案", 21},
    {1007, "iRiver PMP-100视频(*.avi)", "为iRiver PMP-100优化的AVI视频预置方案.", 21},
};
// Category 10 of the hidden form: the same keys 1100–1104 and titles as MainCategory10, with image
// indexes 22–26.
constexpr TFormatEntry HiddenCategory10[] = {
    {1100, "MP4机播放的MP4视频格式(*.mp4)", "为各种MP4机优化的MPEG-4视频预置方案", 22},
    {1101, "电脑上使用的MP4视频格式(*.mp4)", "为电脑上使用的MP4优化的MPEG-4视频预置方案", 23},
    {1102, "MPEG-4视频高清晰视频(*.mp4)", "MPEG-4视频预置方案(高清晰编码格式)", 24},
    {1103, "MP4 AVC视频(*.mp4)", "MPEG-4 AVC视频预置方案", 25},
    {1104, "MP4 H264编码视频(*.mp4)", "优化的MPEG-4视频预置方案(H264高清晰编码)", 26},
};
// Category 11, keys 1200–1203 from CatalogueKey(11, 0) = 12 × 100; these are the highest keys in
// the catalogue. Image indexes run 22–25.
constexpr TFormatEntry HiddenCategory11[] = {
    {1200, "FLV在线网络视频(*.flv)", "最常用的在线网络视频预置方案,视频格式为FLV文件", 22},
    {1201, "SWF动画视频FLASH动画视频(*.swf)", "最常用的FLASH动画视频预置方案，动画格式为SWF文件",
     23},
    {1202, "FLV在线网络音频格式(*.flv)", "最常用的在线网络视频预置方案,视频格式为FLV文件(音频格式)",
     24},
    {1203, "SWF动画视频FLASH动画音频格式(*.swf)",
     "最常用的FLASH动画视频预置方案，动画格式为SWF文件(音频格式)", 25},
};

// The hidden form's combo lists categories 0–11 in order, so position and category number agree:
// CategoryNumber(5) is 5, and Key(11, 3) = 3 + 12 × 100 = 1203. Each item's image index equals its
// category number. Keys of neighbouring categories stay apart only while each category has fewer
// than 100 entries; the largest here has 15.
constexpr TCategoryItem HiddenCategoryItems[] = {
    {"常用视频", 0, 0, HiddenCategory0},   {"常用音频", 1, 1, HiddenCategory1},
    {"HD视频", 2, 2, HiddenCategory2},     {"iPod视频", 3, 3, HiddenCategory3},
    {"iPhone视频", 4, 4, HiddenCategory4}, {"PSP视频", 5, 5, HiddenCategory5},
    {"3GP视频", 6, 6, HiddenCategory6},    {"APPLE视频", 7, 7, HiddenCategory7},
    {"XboX视频", 8, 8, HiddenCategory8},   {"PMP视频", 9, 9, HiddenCategory9},
    {"MP4视频", 10, 10, HiddenCategory10}, {"Flash视频", 11, 11, HiddenCategory11},
};

}  // namespace

// The arrays have static storage, so the returned spans stay valid for the whole run and a
// TCatalogueView can keep one.
std::span<const TCategoryItem> MainCategories()
{
    // The array converts to a span over its four items.
    return MainCategoryItems;
}

// Has the same lifetime as MainCategories; here, unlike in the main list, position equals category
// number.
std::span<const TCategoryItem> HiddenCategories()
{
    return HiddenCategoryItems;
}
