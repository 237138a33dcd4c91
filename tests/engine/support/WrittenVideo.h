#pragma once
// What a converted file's video holds, read back with the project's prober:
// how many pictures and of which sizes, the shape it is shown in, its rate,
// whether it carries a rotation of its own, and where the rotated clips'
// mark stands.
// Header-only, for the engine's tests and the window's alike; the converter's
// libraries must be loaded.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegApi.h"
#include "tests/fixtures/RotationMark.h"

struct TWrittenVideo {
    int Pictures = -1;  // -1: the file does not open
    std::set<std::pair<int, int>> Sizes;
    double DisplayAspect = 0;  // width over height as shown
    double Rate = 0;           // pictures a second, as the file states them
    bool Matrix = false;       // a display matrix on the video stream
    bool RotateTag = false;    // a "rotate" tag on it
};

// The first video stream of APath and its decoded pictures, each also handed
// to AEachPicture.
inline TWrittenVideo
ReadWrittenVideo(const std::string& APath,
                 const std::function<void(const TFrameInfo&)>& AEachPicture = {})
{
    TWrittenVideo w;
    AVFormatContext* ctx = nullptr;
    if (ffapi::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0)
        return w;
    ffapi::avformat_find_stream_info(ctx, nullptr);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || st->codecpar->height == 0)
            continue;
        w.Matrix =
            ffapi::av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr) != nullptr;
        w.RotateTag = ffapi::av_dict_get(st->metadata, "rotate", nullptr, 0) != nullptr;
        const AVRational sar = st->sample_aspect_ratio.num ? st->sample_aspect_ratio
                                                           : st->codecpar->sample_aspect_ratio;
        w.DisplayAspect =
            (sar.num ? av_q2d(sar) : 1.0) * st->codecpar->width / st->codecpar->height;
        w.Rate = st->avg_frame_rate.den ? av_q2d(st->avg_frame_rate) : 0;
        break;
    }
    ffapi::avformat_close_input(&ctx);
    TAVProbe probe;
    if (!probe.LoadFile(APath))
        return w;
    w.Pictures = 0;
    while (probe.Decode()) {
        const TFrameInfo& info = probe.FrameInfo();
        w.Sizes.insert({info.Width, info.Height});
        ++w.Pictures;
        if (AEachPicture)
            AEachPicture(info);
    }
    return w;
}

// The corner of a decoded 4:2:0 picture that holds the rotated clips' red
// mark, read from its V plane.
inline std::optional<rotation_mark::Corner> MarkCorner(const TFrameInfo& AInfo)
{
    return rotation_mark::MarkCornerYuv(AInfo.Picture.data[2], AInfo.Picture.linesize[2],
                                        (AInfo.Width + 1) / 2, (AInfo.Height + 1) / 2);
}
