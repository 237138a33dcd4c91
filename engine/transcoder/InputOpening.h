#pragma once
// How an input file opens: what the opening took, so that a file the job let
// go of opens again the same way, and the steps both openings share.

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <functional>
#include <string>

#include "engine/common/MediaOwners.h"

struct TInputOpening {
    std::string AVName;                     // as FFmpeg is given it
    const AVInputFormat* Format = nullptr;  // forced, or null to detect
    TAVDictionaryOwner Options;             // the demuxer options given
    AVCodecID VideoCodecId = AV_CODEC_ID_NONE;
    AVCodecID AudioCodecId = AV_CODEC_ID_NONE;
    AVCodecID SubtitleCodecId = AV_CODEC_ID_NONE;
    int ProgramId = 0;  // 0: every program
    bool Seek = false;  // seek to SeekTimestamp once open
    int64_t SeekTimestamp = 0;
};

// A context for OpenAVInput with the opening's codecs and flags; null when
// out of memory.
AVFormatContext* NewInputContext(const TInputOpening& opening);
// Reads only the streams of program programId; false when the file has no
// such program.
bool SelectProgram(AVFormatContext* context, int programId);
// Releases the byte stream of ours behind an opened input, after the library
// has closed it; empty when the library opened the file itself.
std::function<void(AVIOContext*)> InputIORelease(const AVFormatContext* context);
