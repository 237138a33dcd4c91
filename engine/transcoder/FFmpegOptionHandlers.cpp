// The option handlers that parse structured values, check limits or look
// names up in the libraries, and write the transcoder's pending state.

#include <algorithm>
#include <cctype>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/common/PrivateFolders.h"
#include "engine/options/Presets.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/Format.h"
#include "platform/Numbers.h"

extern "C" {
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The stream indexes options may name per file: as many streams as the
// demuxers accept by default (their max_streams), since a file is no longer
// limited to 20.
constexpr int MaxStreams = 1000;
// AddVideoHook refuses a hook with more arguments than this.
constexpr int MaxHookArgs = 64;
// A quantiser matrix has 8 by 8 coefficients. SetMatrix requires exactly this many.
constexpr int MatrixSize = 64;

// Reads an integer the way the C library does (decimal, "0x" hexadecimal,
// leading-zero octal) and then skips one separator character, if any.
int ReadIndex(const char*& AText)
{
    // strtol with base 0 accepts "12", "0x1A" and "017". The one character after the number is
    // then skipped whatever it is, so "1:2" gives 1 and leaves the text at "2". With no digits the
    // value is 0 and only one character is skipped.
    char* end = nullptr;
    const long value = std::strtol(AText, &end, 0);
    AText = end;
    if (*AText)
        ++AText;
    return static_cast<int>(value);
}

// The leading decimal number of a text (point as separator); 0 when none.
double LeadingReal(const char* AText)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped here first.
    // from_chars ignores the locale, so the point is always the decimal separator. For example,
    // "+1.5x" gives 1.5, and "abc" leaves the value at 0.
    while (*AText == ' ' || *AText == '\t')
        ++AText;
    if (*AText == '+')
        ++AText;
    double value = 0;
    std::from_chars(AText, AText + std::strlen(AText), value);
    return value;
}

// Any media type other than video or audio is named "subtitle", matching how SetCodecName and
// SetCodecTag treat it.
const char* MediaKindName(int AMediaType)
{
    switch (AMediaType) {
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    default:
        return "subtitle";
    }
}

}  // namespace

// Frame hooks ------------------------------------------------------------

TVideoHooks::TVideoHooks(TVideoHooks&& AOther) noexcept
    : FChain(std::move(AOther.FChain)), FTexts(std::move(AOther.FTexts))
{
    // Clearing the source chain leaves the moved-from object's Release with nothing to free, so
    // the hooks now owned here are freed only once.
    AOther.FChain.clear();
}

// The hooks held here are released before the other object's hooks are taken. The self-assignment
// check keeps an object from releasing the chain it is about to keep.
TVideoHooks& TVideoHooks::operator=(TVideoHooks&& AOther) noexcept
{
    if (this != &AOther) {
        Release();
        FChain = std::move(AOther.FChain);
        FTexts = std::move(AOther.FTexts);
        AOther.FChain.clear();
        AOther.FTexts.clear();
    }
    return *this;
}

TVideoHooks::~TVideoHooks()
{
    Release();
}

void TVideoHooks::Release()
{
    FrameHookRelease(FChain);
    FTexts.clear();
}

// Each argument is copied into its own NUL-terminated buffer, and argv ends with a null pointer.
// The buffers live in a list, so adding one never moves the others. On success, splice moves the
// nodes without moving their bytes, so the pointers given to the hook stay valid until Release. On
// failure the buffers are freed on return.
int TVideoHooks::Add(const std::vector<std::string>& AArgs)
{
    std::vector<char*> argv;
    std::list<std::vector<char>> texts;
    for (const std::string& arg : AArgs) {
        texts.emplace_back(arg.c_str(), arg.c_str() + arg.size() + 1);
        argv.push_back(texts.back().data());
    }
    argv.push_back(nullptr);
    const int result = FrameHookAdd(FChain, static_cast<int>(AArgs.size()), argv.data());
    if (result == 0)
        FTexts.splice(FTexts.end(), texts);
    return result;
}

// Bit rate, picture and sample settings ------------------------------------

void TCustomFFmpeg::SetBitrate(const std::string& AName, const std::string& AValue)
{
    // Empty input, or a name or value the option store refuses, changes nothing. The value is then
    // read back from the audio context for names starting with 'a' (ab) and from the video context
    // otherwise (b, vb). A result under 1000, such as "128", triggers the kbit/s warning.
    if (AName.empty() || AValue.empty() || !SetAVOption(AName, AValue))
        return;
    int64_t bitrate = 0;
    const TOptionContext context = AName[0] == 'a' ? ocAudio : ocVideo;
    if (GetFFOptionInt(FOptions, context, "b", bitrate) && bitrate < 1000)
        GetFFLogger().Log(this, llWarning,
                          "WARNING: The bitrate parameter is set too low. It takes bits/s as "
                          "argument, not kbits/s");
}

// Only the name is recorded here, as the last format asked for. "pgmyuv" is stored as image2 with
// the compatibility flag set.
void TCustomFFmpeg::SetFormat(const std::string& AValue)
{
    if (AValue.empty())
        return;
    std::string name = AValue;
    if (name == "pgmyuv") {
        Fpgmyuv_compatibility_hack = 1;
        name = "image2";
        GetFFLogger().Log(this, llInfo, "pgmyuv format is deprecated, use image2");
    }
    Flast_asked_format = name;
}

// An empty value keeps the current rate. Anything else must parse, or the call throws.
void TCustomFFmpeg::SetFrameRate(const std::string& AValue)
{
    if (!AValue.empty() && ffapi::av_parse_video_rate(&Fframe_rate, AValue.c_str()) < 0)
        throw FFmpegException("Incorrect frame rate");
}

void TCustomFFmpeg::SetFrameSize(const std::string& AValue)
{
    if (!AValue.empty() &&
        ffapi::av_parse_video_size(&Fframe_width, &Fframe_height, AValue.c_str()) < 0)
        throw FFmpegException("Incorrect frame size");
}

// "16:9" gives about 1.778. "4:0", a non-numeric side read as 0, or text that is not a number all
// give 0 and throw. A plain number such as "1.85" is taken as it is.
void TCustomFFmpeg::SetFrameAspectRatio(const std::string& AValue)
{
    if (AValue.empty())
        return;
    float ratio = 0;
    if (const size_t colon = AValue.find(':'); colon != std::string::npos) {
        const int x = StrToIntDef(std::string_view(AValue).substr(0, colon), 0);
        const int y = StrToIntDef(std::string_view(AValue).substr(colon + 1), 0);
        if (y > 0)
            ratio = static_cast<float>(x) / static_cast<float>(y);
    } else {
        ratio = static_cast<float>(TryStrToFloat(AValue).value_or(0));
    }
    if (ratio == 0)
        throw FFmpegException("Incorrect aspect ratio specification.");
    Fframe_aspect_ratio = ratio;
}

// "list" writes one row per format and stores nothing. Index -1 is AV_PIX_FMT_NONE, for which the
// library writes the header row.
void TCustomFFmpeg::SetPixelFormat(const std::string& AValue)
{
    if (AValue == "list") {
        char line[128];
        for (int i = -1; i < AV_PIX_FMT_NB; ++i) {
            ffapi::av_get_pix_fmt_string(line, sizeof line, static_cast<AVPixelFormat>(i));
            GetFFLogger().Log(this, llInfo, TrimText(line));
        }
        return;
    }
    Fframe_pix_fmt = ffapi::av_get_pix_fmt(AValue.c_str());
    if (Fframe_pix_fmt == AV_PIX_FMT_NONE)
        throw FFmpegException(Format("Unknown pixel format requested: %s", AValue.c_str()));
}

void TCustomFFmpeg::SetSampleFormat(const std::string& AValue)
{
    if (AValue == "list") {
        char line[128];
        for (int i = -1; i < AV_SAMPLE_FMT_NB; ++i) {
            ffapi::av_get_sample_fmt_string(line, sizeof line, static_cast<AVSampleFormat>(i));
            GetFFLogger().Log(this, llInfo, TrimText(line));
        }
        return;
    }
    // Unlike SetPixelFormat, an unknown name is not refused. Whatever av_get_sample_fmt returns
    // for it is stored.
    Faudio_sample_fmt = ffapi::av_get_sample_fmt(AValue.c_str());
}

// A value of zero or less is ignored. Each crop must be smaller than the frame's current size, and
// it reduces that size. With a height of 480, croptop 40 leaves 440, and a following cropbottom of
// 440 then throws. A name other than croptop, cropbottom or cropleft sets the right band.
void TCustomFFmpeg::SetCrop(const std::string& AName, int AValue)
{
    if (AValue <= 0)
        return;
    const bool vertical = AName == "croptop" || AName == "cropbottom";
    if (vertical && AValue >= Fframe_height)
        throw FFmpegException(
            "Vertical crop dimensions are outside the range of the original image.\n"
            "Remember to crop first and scale second.");
    if (!vertical && AValue >= Fframe_width)
        throw FFmpegException(
            "Horizontal crop dimensions are outside the range of the original image.\n"
            "Remember to crop first and scale second.");
    GetFFLogger().Log(this, llWarning, "CropXXX is deprecated in favor of the crop avfilter");
    if (AName == "croptop")
        Fframe_topBand = AValue;
    else if (AName == "cropbottom")
        Fframe_bottomBand = AValue;
    else if (AName == "cropleft")
        Fframe_leftBand = AValue;
    else
        Fframe_rightBand = AValue;
    (vertical ? Fframe_height : Fframe_width) -= AValue;
}

void TCustomFFmpeg::SetQScale(double AValue)
{
    // Written as a negation so that NaN, which fails every comparison, is also refused.
    if (!(AValue > 0 && AValue <= 255))
        throw FFmpegException("qscale must be > 0.0 and <= 255");
    Fvideo_qscale = static_cast<float>(AValue);
}

void TCustomFFmpeg::SetPass(int AValue)
{
    if (AValue != 1 && AValue != 2)
        throw FFmpegException("pass number can be only 1 or 2");
    Fdo_pass = AValue;
}

// Codecs and tags ----------------------------------------------------------

void TCustomFFmpeg::SetCodecName(int AMediaType, const std::string& AValue)
{
    // An empty value leaves both the name and the copy flag unchanged. "copy" clears the name and
    // sets that media type's copy flag. Any other name is stored as the codec name.
    if (AValue.empty())
        return;
    std::string& name = AMediaType == AVMEDIA_TYPE_VIDEO   ? Fvideo_codec_name
                        : AMediaType == AVMEDIA_TYPE_AUDIO ? Faudio_codec_name
                                                           : Fsubtitle_codec_name;
    name.clear();
    if (AValue == "copy") {
        (AMediaType == AVMEDIA_TYPE_VIDEO   ? Fvideo_stream_copy
         : AMediaType == AVMEDIA_TYPE_AUDIO ? Faudio_stream_copy
                                            : Fsubtitle_stream_copy) = 1;
    } else {
        name = AValue;
    }
}

void TCustomFFmpeg::SetVideoCodec(const std::string& AValue)
{
    SetCodecName(AVMEDIA_TYPE_VIDEO, AValue);
}

void TCustomFFmpeg::SetAudioCodec(const std::string& AValue)
{
    SetCodecName(AVMEDIA_TYPE_AUDIO, AValue);
}

void TCustomFFmpeg::SetSubtitleCodec(const std::string& AValue)
{
    SetCodecName(AVMEDIA_TYPE_SUBTITLE, AValue);
}

// The four bytes are packed with the first character in the lowest byte, so "ABCD" gives
// 0x44434241. The last byte is widened to 32 bits before shifting by 24, so no signed int overflow
// occurs.
void TCustomFFmpeg::SetCodecTag(int AMediaType, const std::string& AValue)
{
    if (AValue.empty())
        return;
    if (AValue.size() != 4)
        throw EAssertionFailed(
            Format("%s tag parameter must be 4 chars", MediaKindName(AMediaType)));
    const auto* c = reinterpret_cast<const uint8_t*>(AValue.data());
    const uint32_t tag = c[0] | (c[1] << 8) | (c[2] << 16) | (static_cast<uint32_t>(c[3]) << 24);
    (AMediaType == AVMEDIA_TYPE_VIDEO   ? Fvideo_codec_tag
     : AMediaType == AVMEDIA_TYPE_AUDIO ? Faudio_codec_tag
                                        : Fsubtitle_codec_tag) = tag;
}

// Maps, times, metadata and stream identifiers ------------------------------

void TCustomFFmpeg::AddStreamMap(const std::string& AValue)
{
    // Up to MaxStreams maps per allowed file: with FMaxFiles 20 that is 20000. Once the limit is
    // reached, every further map throws.
    const size_t capacity = static_cast<size_t>(MaxStreams) * FMaxFiles;
    if (Fstream_maps.size() >= capacity)
        throw FFmpegException(Format("Too many stream maps: at most %zu", capacity));
    // "0:1" maps file 0 stream 1 and syncs to itself. "0:1:1:0" syncs to file 1 stream 0. Any
    // single character works as a separator, because ReadIndex skips one character whatever it is.
    const char* p = AValue.c_str();
    TAVStreamMap map;
    map.file_index = ReadIndex(p);
    map.stream_index = ReadIndex(p);
    if (*p) {
        map.sync_file_index = ReadIndex(p);
        map.sync_stream_index = ReadIndex(p);
    } else {
        map.sync_file_index = map.file_index;
        map.sync_stream_index = map.stream_index;
    }
    Fstream_maps.push_back(map);
}

void TCustomFFmpeg::AddMetaDataMap(const std::string& AValue)
{
    // At most one map per allowed file. "1:0" copies metadata from input 0 to output 1.
    if (Fmeta_data_maps.size() >= static_cast<size_t>(FMaxFiles))
        throw FFmpegException(Format("Too many metadata maps: at most %d", FMaxFiles));
    const char* p = AValue.c_str();
    TAVMetaDataMap map;
    map.out_file = ReadIndex(p);
    map.in_file = ReadIndex(p);
    Fmeta_data_maps.push_back(map);
}

// "1:0.5" gives stream 1 and scale 0.5. The scale goes into the row of the input that will be
// added next, at index Fnb_input_files, so it must come before that input's file option.
void TCustomFFmpeg::SetTsScale(const std::string& AValue)
{
    const char* p = AValue.c_str();
    const int stream = ReadIndex(p);
    const double scale = LeadingReal(p);
    if (stream < 0 || stream >= MaxStreams)
        throw FFmpegException(Format("stream index over MAX_STREAMS(%d)", MaxStreams));
    // The row of the next input; there is none once every input is open.
    if (Fnb_input_files >= FMaxFiles)
        throw FFmpegException(
            Format("itsscale: no input file can follow the %d opened", Fnb_input_files));
    SetInputTsScale(Fnb_input_files, stream, scale);
}

// av_parse_time yields microseconds. The flag chooses between a duration such as "00:01:30" and a
// date. A text the library refuses throws with the option's name in the message.
int64_t TCustomFFmpeg::ParseTime(const std::string& AOptName, const std::string& AValue,
                                 bool AIsDuration)
{
    int64_t result = 0;
    if (ffapi::av_parse_time(&result, AValue.c_str(), AIsDuration ? 1 : 0) < 0)
        throw FFmpegException(Format("Invalid %s specification for %s: %s",
                                     AIsDuration ? "duration" : "date", AOptName.c_str(),
                                     AValue.c_str()));
    return result;
}

// The split is at the first '=', so "title=a=b" stores key "title" and value "a=b". An empty key
// or an empty value is accepted.
void TCustomFFmpeg::AddMetadataText(const std::string& AValue)
{
    const size_t equals = AValue.find('=');
    if (equals == std::string::npos)
        throw FFmpegException("Missing =");
    AddMetadata(AValue.substr(0, equals), AValue.substr(equals + 1));
}

// "1:256" sets stream 1 to id 256. A missing colon, or nothing before or after it, throws. The
// index must lie in 0 to MaxStreams-1.
void TCustomFFmpeg::SetStreamIdText(const std::string& AName, const std::string& AValue)
{
    if (AName.empty() || AValue.empty())
        return;
    const size_t colon = AValue.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == AValue.size())
        throw FFmpegException(
            Format("Invalid value \"%s\" for option \"%s\", required syntax is \"index:value\"",
                   AValue.c_str(), AName.c_str()));
    const int index = StrToInt(std::string_view(AValue).substr(0, colon));
    const int id = StrToInt(std::string_view(AValue).substr(colon + 1));
    if (index < 0 || index >= MaxStreams)
        throw FFmpegException(
            Format("Invalid stream index %d for option \"%s\": it must lie in 0 to %d", index,
                   AName.c_str(), MaxStreams - 1));
    SetStreamId(index, id);
}

// Quantiser matrices --------------------------------------------------------

void TCustomFFmpeg::SetMatrix(std::vector<uint16_t>& AMatrix, const std::string& AValue)
{
    // Parsed aside, so a refused text leaves the matrix as it was. A
    // coefficient outside 1..255 would break the encoder (0 divides by zero).
    std::vector<uint16_t> matrix(MatrixSize, 0);
    // The text must hold 64 integers, each from 1 to 255, separated by commas. Blanks and tabs
    // before a number are skipped. The isNumber test refuses anything strtol would skip or fail
    // on, such as a newline or a lone sign.
    const char* p = AValue.c_str();
    for (int i = 0; i < MatrixSize; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        char* end = nullptr;
        const long coeff = std::strtol(p, &end, 10);
        const bool isNumber =
            end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+');
        if (!isNumber || coeff < 1 || coeff > 255)
            throw FFmpegException(
                Format("Syntax error in matrix \"%s\" at coeff %d", AValue.c_str(), i));
        matrix[i] = static_cast<uint16_t>(coeff);
        // The 64th value needs no comma after it, and any text after it is ignored.
        if (i == MatrixSize - 1)
            break;
        // Text between a number and the next comma is skipped. A missing comma before 64 values
        // have been read throws, with the index of the last value read.
        p = std::strchr(end, ',');
        if (!p)
            throw FFmpegException(
                Format("Syntax error in matrix \"%s\" at coeff %d", AValue.c_str(), i));
        ++p;
    }
    AMatrix = std::move(matrix);
}

// Frame hooks, statistics file and bitstream filters ------------------------

void TCustomFFmpeg::AddVideoHook(const std::string& AValue)
{
    // If the value contains any '|', only '|' separates arguments, so "a b|c" gives "a b" and "c".
    // Otherwise spaces separate. Empty fields from doubled separators are dropped.
    const char* separators = AValue.find('|') != std::string::npos ? "|" : " ";
    std::vector<std::string> args;
    for (size_t start = 0; start < AValue.size();) {
        const size_t end = std::min(AValue.find_first_of(separators, start), AValue.size());
        if (end > start)
            args.push_back(AValue.substr(start, end - start));
        start = end + 1;
    }
    if (args.size() > static_cast<size_t>(MaxHookArgs))
        throw FFmpegException(
            Format("Too many video hook arguments (at most %d): %s", MaxHookArgs, AValue.c_str()));
    // A text made only of separators gives no arguments and is refused, as is a hook that
    // FrameHookAdd rejects.
    if (args.empty() || FFirstHook.Add(args) != 0)
        throw FFmpegException("Failed to add video hook function: " + AValue);
    Fusing_vhook = true;
}

// The name carries only hour, minute and second. The private folder is created on the first call
// and kept in FStatsFolder, so later calls on this object reuse it.
void TCustomFFmpeg::SetVideoStatsFile()
{
    Fvstats_filename.clear();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H%M%S", &local);
    // A folder of the task's own: tasks started in the same second never
    // share a name.
    if (FStatsFolder.empty()) {
        const std::string root = StatisticsRoot();
        if (root.empty())
            throw FFmpegException("No private folder for the statistics file");
        FStatsFolder = NewPrivateFolder(root, "task-");
        if (FStatsFolder.empty())
            throw FFmpegException("Cannot create the private folder in " + root);
    }
    Fvstats_filename = Format("%s/vstats_%s.log", FStatsFolder.c_str(), stamp);
}

// Only the part before '=' is looked up, and only the filter found is recorded. The list is chosen
// from the first letter of the option name: vbsf goes to video, absf to audio, and any other name
// to subtitle. An empty value or one starting with '=' is ignored.
void TCustomFFmpeg::AddBitstreamFilter(const std::string& AName, const std::string& AValue)
{
    if (AName.empty() || AValue.empty() || AValue[0] == '=')
        return;
    const std::string name = AValue.substr(0, AValue.find('='));
    const AVBitStreamFilter* filter = ffapi::av_bsf_get_by_name(name.c_str());
    if (!filter)
        throw FFmpegException(Format("Unknown bitstream filter %s", TrimText(AValue).c_str()));
    (AName[0] == 'v'   ? Fvideo_bitstream_filters
     : AName[0] == 'a' ? Faudio_bitstream_filters
                       : Fsubtitle_bitstream_filters)
        .push_back(filter);
}
