// The prober's text description of a file: file lines, programs, streams and
// their metadata.

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/common/MyUtils.h"
#include "engine/probe/AVProbe.h"
#include "platform/Format.h"

namespace {

// DescribeFile ends every line with this CRLF pair, the last line included.
constexpr const char* LineBreak = "\r\n";

// "%d.%.6d" of a microsecond time, with the sign once in front.
std::string SecondsText(int64_t AMicroseconds)
{
    // The magnitude is taken through unsigned arithmetic so even the most negative int64 negates
    // without overflow. For example, -500000 gives the magnitude 500000 and the text "-0.500000",
    // not a sign inside the fraction.
    uint64_t magnitude =
        AMicroseconds < 0 ? 0 - static_cast<uint64_t>(AMicroseconds) : AMicroseconds;
    // "%.6llu" pads the fraction to six digits, so 2000050 µs prints as "2.000050".
    return Format("%s%llu.%.6llu", AMicroseconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000000),
                  static_cast<unsigned long long>(magnitude % 1000000));
}

// Does nothing for a null dictionary or one holding only "language". Otherwise it writes a
// "Metadata:" header and then one line per tag, with "language" filtered out.
void DumpMetadata(std::vector<std::string>& ALines, AVDictionary* AMetadata, const char* AIndent)
{
    if (!AMetadata)
        return;
    // A lone "language" tag is shown in the stream line instead.
    if (ffapi::av_dict_count(AMetadata) == 1 &&
        ffapi::av_dict_get(AMetadata, "language", nullptr, 0))
        return;
    ALines.push_back(Format("%sMetadata:", AIndent));
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry. Passing the previous entry
    // continues after it, and the loop ends when null comes back.
    while ((tag = ffapi::av_dict_get(AMetadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        if (std::strcmp(tag->key, "language") == 0)
            continue;
        // Keys pass through MetadataKeyName, so ID3 frame ids show as names. "%-16s" pads the key
        // to 16 columns so the values line up.
        ALines.push_back(
            Format("%s  %-16s: %s", AIndent, MetadataKeyName(tag->key).c_str(), tag->value));
    }
}

// Compares by cross-multiplying in 64 bits, so 2/4 equals 1/2 without reducing first and int
// products cannot overflow.
bool SameRatio(AVRational AFirst, AVRational ASecond)
{
    return static_cast<int64_t>(AFirst.num) * ASecond.den ==
           static_cast<int64_t>(ASecond.num) * AFirst.den;
}

void DumpStream(std::vector<std::string>& ALines, AVFormatContext* AContext,
                const TCustomAVProbe::TStreamCopy& ACopy, int AIndex)
{
    const AVStream* st = AContext->streams[AIndex];
    std::string line = Format("Stream #%d", AIndex);
    if (AContext->iformat && (AContext->iformat->flags & AVFMT_SHOW_IDS))
        line += Format("[0x%x]", st->id);
    if (!ACopy.Language.empty())
        line += Format("(%s)", ACopy.Language.c_str());
    // Reduces the time base for display, e.g. 2/50 shows as 1/25. The gcd is 0 only for 0/0, which
    // is forced to 1 to keep the division defined.
    int g = static_cast<int>(ffapi::av_gcd(st->time_base.num, st->time_base.den));
    if (g == 0)
        g = 1;
    line += Format(", %d/%d", st->time_base.num / g, st->time_base.den / g);
    line += ": " + ACopy.CodecText;
    // PAR and DAR are shown only when the stream has a sample aspect that differs from the copy's.
    // DAR is width·num : height·den reduced with terms up to 1024·1024; for 720x576 at PAR 16:15,
    // 11520:8640 becomes 4:3.
    if (st->sample_aspect_ratio.num != 0 &&
        !SameRatio(st->sample_aspect_ratio, ACopy.SampleAspect)) {
        int dn = 0, dd = 0;
        ffapi::av_reduce(&dn, &dd, static_cast<int64_t>(ACopy.Width) * st->sample_aspect_ratio.num,
                         static_cast<int64_t>(ACopy.Height) * st->sample_aspect_ratio.den,
                         1024 * 1024);
        line += Format(", PAR %d:%d DAR %d:%d", st->sample_aspect_ratio.num,
                       st->sample_aspect_ratio.den, dn, dd);
    }
    if (ACopy.Type == AVMEDIA_TYPE_VIDEO) {
        // Rates with a zero numerator or denominator are skipped. tbn inverts the time base, so
        // 1/90000 prints as ", 90k tbn".
        auto append = [&line](const char* APostfix, AVRational AValue, bool AInverse) {
            if (AValue.num != 0 && AValue.den != 0)
                line += FpsText(APostfix, AInverse ? static_cast<double>(AValue.den) / AValue.num
                                                   : av_q2d(AValue));
        };
        append("fps", st->avg_frame_rate, false);
        append("tbr", st->r_frame_rate, false);
        append("tbn", st->time_base, true);
    }
    // Start and duration are rescaled from the copy's TimeBase to microseconds; 90000 ticks at
    // 1/90000 gives "1.000000".
    if (ACopy.StartTime != AV_NOPTS_VALUE)
        line += ", StartTime: " + SecondsText(ffapi::av_rescale_q(ACopy.StartTime, ACopy.TimeBase,
                                                                  AVRational{1, 1000000}));
    if (ACopy.Duration == AV_NOPTS_VALUE)
        line += ", Duration: N/A";
    else
        line += ", Duration: " + DurationToText(ffapi::av_rescale_q(ACopy.Duration, ACopy.TimeBase,
                                                                    AVRational{1, 1000000}));
    ALines.push_back(line);
    // Stream metadata is indented two spaces under its stream line.
    DumpMetadata(ALines, st->metadata, "  ");
}

}  // namespace

std::string FpsText(const char* APostfix, double AValue)
{
    // Halves round to even, as the rest of the program rounds.
    const int64_t v = std::llrint(AValue * 100);
    if (v % 100 != 0)
        return Format(", %3.2f %s", AValue, APostfix);
    if (v % 100000 != 0)
        return Format(", %1.0f %s", AValue, APostfix);
    return Format(", %1.0fk %s", AValue / 1000, APostfix);
}

// Linear, case-sensitive lookup of four- and three-letter ID3 frame ids. Any key not in the table
// comes back unchanged.
std::string MetadataKeyName(const std::string& AKey)
{
    static constexpr struct {
        const char* Id;
        const char* Name;
    } Id3Names[] = {
        {"TALB", "album"},     {"TAL", "album"},      {"TCOM", "composer"},  {"TCON", "genre"},
        {"TCO", "genre"},      {"TCOP", "copyright"}, {"TDRL", "date"},      {"TENC", "encoder"},
        {"TEN", "encoder"},    {"TIT2", "title"},     {"TT2", "title"},      {"TLAN", "language"},
        {"TPE1", "artist"},    {"TP1", "artist"},     {"TPOS", "disc"},      {"TPUB", "publisher"},
        {"TRCK", "track"},     {"TRK", "track"},      {"TSOA", "albumsort"}, {"TSOP", "authorsort"},
        {"TSOT", "titlesort"}, {"TYER", "year"},
    };
    for (const auto& n : Id3Names)
        if (AKey == n.Id)
            return n.Name;
    return AKey;
}

// Null gives false. Otherwise true for image2 or image2pipe in any case, or for a name longer than
// five characters ending in "_pipe", such as "png_pipe". A bare "_pipe" is not matched.
bool IsStillImageFormat(const char* AFormatName)
{
    if (!AFormatName)
        return false;
    if (strcasecmp(AFormatName, "image2") == 0 || strcasecmp(AFormatName, "image2pipe") == 0)
        return true;
    const size_t n = std::strlen(AFormatName);
    return n > 5 && strcasecmp(AFormatName + n - 5, "_pipe") == 0;
}

// Builds the file-level lines and the container metadata, then each program with its streams, then
// every stream not listed under a program. Everything is joined with CRLF.
std::string TCustomAVProbe::DescribeFile(AVFormatContext* AContext, const TFileCopy& AInfo,
                                         int64_t AFileSize)
{
    std::vector<std::string> lines;
    const TFileStreamInfo& fi = AInfo.StreamInfo;
    lines.push_back("File Name: " + AInfo.FileName);
    lines.push_back("Format Name: " + AInfo.FormatName);
    lines.push_back("Format Long Name: " + AInfo.FormatLongName);
    lines.push_back("File Size: " + SizeToText(AFileSize));
    // A negative duration prints N/A, and the start time line appears only when it is
    // non-negative.
    lines.push_back(fi.Duration < 0 ? std::string("Duration: N/A")
                                    : "Duration: " + DurationToText(fi.Duration));
    if (fi.StartTime >= 0)
        lines.push_back("StartTime: " + SecondsText(fi.StartTime));
    // A bit rate below 1 is N/A; otherwise it is truncated to kb/s, so 128999 gives 128.
    lines.push_back(fi.BitRate < 1
                        ? std::string("Bit Rate: N/A")
                        : Format("Bit Rate: %lld kb/s", static_cast<long long>(fi.BitRate / 1000)));
    // The time stamp line appears only for a positive value, converted to local time.
    if (fi.TimeStamp > 0)
        lines.push_back("Time Stamp: " +
                        DateTimeText("yyyy-mm-dd hh:nn:ss", UnixTimeToLocal(fi.TimeStamp)));
    DumpMetadata(lines, AContext->metadata, "");

    // shown marks the indexes already printed under a program. Indexes outside AInfo.Streams are
    // skipped, and a stream listed in two programs is printed under each.
    const int count = static_cast<int>(AInfo.Streams.size());
    std::vector<bool> shown(count, false);
    for (unsigned p = 0; p < AContext->nb_programs; ++p) {
        const AVProgram* program = AContext->programs[p];
        lines.push_back(
            Format("Program %d %s@%s", program->id,
                   GetMetadataValue(program->metadata, "service_provider", "N/A").c_str(),
                   GetMetadataValue(program->metadata, "service_name", "N/A").c_str()));
        DumpMetadata(lines, program->metadata, "  ");
        for (unsigned k = 0; k < program->nb_stream_indexes; ++k) {
            const int index = static_cast<int>(program->stream_index[k]);
            if (index < 0 || index >= count)
                continue;
            DumpStream(lines, AContext, AInfo.Streams[index], index);
            shown[index] = true;
        }
    }
    // Streams belonging to no program follow in index order.
    for (int i = 0; i < count; ++i)
        if (!shown[i])
            DumpStream(lines, AContext, AInfo.Streams[i], i);

    std::string text;
    for (const std::string& line : lines)
        text += line + LineBreak;
    return text;
}
