#include "engine/common/InputRule.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>

#include "engine/common/ErrorCodes.h"

namespace {

// Playlists and lists that open the files they name, manifests of
// segmented media, the subtitle index that reads its data file beside it,
// and the session description that opens network streams.
constexpr std::string_view RefusedFormats[] = {"concat", "dash", "hls", "imf", "sdp", "vobsub"};

// The image sequence demuxer, the one format that reads the named file
// itself (as a sequence unless told otherwise).
constexpr std::string_view ImageSequenceFormat = "image2";

bool IsImageSequence(const AVInputFormat* format)
{
    return format->name == ImageSequenceFormat;
}

// A standard MIDI file begins with its header chunk. The stream is left at
// its start, the bytes read still buffered.
bool IsMidiFile(AVIOContext* pb)
{
    constexpr std::string_view Header = "MThd";
    unsigned char head[Header.size()] = {};
    const int read = ffapi::avio_read(pb, head, static_cast<int>(Header.size()));
    ffapi::avio_seek(pb, 0, SEEK_SET);
    return read == static_cast<int>(Header.size()) &&
           std::string_view(reinterpret_cast<const char*>(head), Header.size()) == Header;
}

}  // namespace

int CheckRegularFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) < 0)
        return AVERROR(errno);
    return S_ISREG(st.st_mode) ? 0 : AVERROR_NOT_REGULAR_FILE;
}

bool ReadsOtherFiles(const AVInputFormat* format)
{
    if ((format->flags & AVFMT_NOFILE) && !IsImageSequence(format))
        return true;
    for (std::string_view name : RefusedFormats)
        if (format->name == name)
            return true;
    return false;
}

int ChooseInputFormat(AVIOContext* pb, const std::string& avName, AVFormatContext* logContext,
                      const AVInputFormat** format, AVDictionary** options)
{
    if (!*format) {
        // The library has no MIDI reader; a name's extension may still lead
        // another format to claim such a file.
        if (IsMidiFile(pb))
            return AVERROR_MIDI_FILE;
        const unsigned probeSize = static_cast<unsigned>(logContext->format_probesize);
        const int score =
            ffapi::av_probe_input_buffer2(pb, format, avName.c_str(), logContext, 0, probeSize);
        if (score < 0)
            return score;
        // The sequence demuxer wins only on a pattern in the name: what the
        // bytes themselves are decides, when they say it clearly.
        if (IsImageSequence(*format)) {
            const AVInputFormat* byContent = nullptr;
            if (ffapi::av_probe_input_buffer2(pb, &byContent, "", logContext, 0, probeSize) >
                    AVPROBE_SCORE_RETRY &&
                byContent)
                *format = byContent;
        }
    }
    if (ReadsOtherFiles(*format))
        return AVERROR_READS_OTHER_FILES;
    if (IsImageSequence(*format))
        ffapi::av_dict_set(options, "pattern_type", "none", 0);
    return 0;
}

int RefuseOtherFiles(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                     AVDictionary** options)
{
    ffapi::av_log(context, AV_LOG_ERROR, "refused to open \"%s\": only the named file is read\n",
                  url ? url : "");
    return AVERROR_READS_OTHER_FILES;
}
