#pragma once
// The video filter graph of one (input stream, output stream) pair: decoded
// pictures enter a "buffer" source named "src", pass an optional "crop" and
// "scale", then the user's filter text, and leave through a "buffersink"
// named "out" that accepts exactly the encoder's pixel format. Times are in
// microseconds on both ends.
//
// A graph belongs to one transcoder and is built and used by one thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegApi.h"

struct TVideoFilterParams {
    // The decoded pictures.
    int InWidth = 0;
    int InHeight = 0;
    int InPixFmt = AV_PIX_FMT_NONE;
    AVRational InSampleAspect = {0, 1};  // 0/1 = unknown
    // Bands cut off the input picture; any band above 0 adds a "crop".
    int CropTop = 0;
    int CropBottom = 0;
    int CropLeft = 0;
    int CropRight = 0;
    // What the encoder is set up for; a size other than the cropped input
    // adds a "scale".
    int OutWidth = 0;
    int OutHeight = 0;
    int OutPixFmt = AV_PIX_FMT_NONE;
    // The scaler flags of the transcoder's "sws_flags" option.
    int SwsFlags = SWS_BICUBIC;
    // The user's text in libavfilter's graph syntax; empty links the built-in
    // filters straight to the sink.
    std::string Filters;
};

// A built-in filter and its argument text.
struct TFilterStep {
    std::string Name;
    std::string Args;
    bool operator==(const TFilterStep&) const = default;
};

// The arguments of the "buffer" source.
std::string BufferSourceArgs(const TVideoFilterParams& params);
// The built-in filters between the source and the user's text, in order:
// "crop" to the input size less the bands, then "scale" to the output size.
std::vector<TFilterStep> BuiltInFilterSteps(const TVideoFilterParams& params);

class TVideoFilterGraph {
public:
    TVideoFilterGraph() = default;
    TVideoFilterGraph(const TVideoFilterGraph&) = delete;
    TVideoFilterGraph& operator=(const TVideoFilterGraph&) = delete;

    // Builds the graph anew (a graph built before is freed); 0 on success, -1
    // on any failure, with the failing step and the words of the library's
    // code (AVErrorMessage) in LastErrMsg and the code in LastErrCode. The
    // library logs its own complaints through the logger.
    int ConfigureFilters(const TVideoFilterParams& params);
    // The same, raising FFmpegException "Error opening filters: " with the
    // reason, or "Error opening filters!" when there is none, and the code.
    void Open(const TVideoFilterParams& params);

    bool Configured() const { return FSink != nullptr; }
    // What the graph was built for; a picture of another size or format
    // needs a graph built anew.
    const TVideoFilterParams& Params() const { return FParams; }
    bool TakesPicture(const AVFrame* frame) const
    {
        return frame->width == FParams.InWidth && frame->height == FParams.InHeight &&
               frame->format == FParams.InPixFmt;
    }
    const std::string& LastErrMsg() const { return FLastErrMsg; }
    int LastErrCode() const { return FLastErrCode; }
    // The picture size the filters produce (what the encoder is opened with).
    int OutputWidth() const;
    int OutputHeight() const;

    // Feeds one decoded picture (its pts in microseconds); the caller keeps
    // the frame. A null frame marks the end of the stream. Returns the
    // library's result (0 or a negative error code).
    int SendPicture(AVFrame* frame);
    // Takes the next filtered picture into frame (unreferenced before): 1 and
    // its time in pts when one was taken, -1 when none is available now.
    int GetFilteredVideoPicture(AVFrame* frame, int64_t& pts);

    void Free();

private:
    int Fail(const char* step, int error);

    TVideoFilterParams FParams;
    TFilterGraphPtr FGraph;
    AVFilterContext* FSource = nullptr;  // owned by FGraph
    AVFilterContext* FSink = nullptr;    // owned by FGraph; null until configured
    std::string FLastErrMsg;
    int FLastErrCode = 0;
};
