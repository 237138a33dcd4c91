/*
 * Builds and drives the video filter graph. ConfigureFilters frees any earlier graph, then creates
 * the buffer source from the input geometry and a buffersink limited to the output format. It
 * links the built-in crop and scale steps in a chain, and places either the user's text between
 * the chain's end and the sink or a direct link. It then configures the whole graph. A failing
 * step goes through Fail, which records message and code and leaves the graph unconfigured, so
 * SendPicture and GetFilteredVideoPicture refuse work until a later build succeeds; Open raises
 * the same failure as an exception.
 */
#include "engine/hooks/VideoFilterGraph.h"

#include "engine/common/ErrorCodes.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// A labelled pad for the parser: the user's text starts at "in" and ends at
// "out".
TFilterInOutPtr MakeInOut(const char* name, AVFilterContext* filter)
{
    // Returns null when either the node or its name copy cannot be allocated, so callers see only
    // null or a complete pad.
    TFilterInOutPtr inout(ffapi::avfilter_inout_alloc());
    if (!inout)
        return inout;
    inout->name = ffapi::av_strdup(name);
    inout->filter_ctx = filter;
    inout->pad_idx = 0;
    inout->next = nullptr;
    if (!inout->name)
        inout.reset();
    return inout;
}

}  // namespace

std::string BufferSourceArgs(const TVideoFilterParams& params)
{
    // An aspect with a non-positive part, such as 0/0 or -4/3, is passed as 0/1, meaning unknown.
    AVRational aspect = params.InSampleAspect.num > 0 && params.InSampleAspect.den > 0
                            ? params.InSampleAspect
                            : AVRational{0, 1};
    // time_base is 1/AV_TIME_BASE, so times go in as microseconds: 1920x1080 at 16/15 gives
    // "video_size=1920x1080:pix_fmt=N:time_base=1/1000000:pixel_aspect=16/15".
    return Format("video_size=%dx%d:pix_fmt=%d:time_base=1/%d:pixel_aspect=%d/%d", params.InWidth,
                  params.InHeight, params.InPixFmt, AV_TIME_BASE, aspect.num, aspect.den);
}

std::vector<TFilterStep> BuiltInFilterSteps(const TVideoFilterParams& params)
{
    std::vector<TFilterStep> steps;
    // 1920x1080 with 8 cut from left and right gives 1904x1080; the scale test below compares
    // against this even when no crop is added.
    const int croppedWidth = params.InWidth - params.CropLeft - params.CropRight;
    const int croppedHeight = params.InHeight - params.CropTop - params.CropBottom;
    if (params.CropTop > 0 || params.CropBottom > 0 || params.CropLeft > 0 || params.CropRight > 0)
        steps.push_back({"crop", Format("w=%d:h=%d:x=%d:y=%d", croppedWidth, croppedHeight,
                                        params.CropLeft, params.CropTop)});
    // A change of format alone adds no step; the sink's pix_fmts leaves that conversion to graph
    // configuration.
    if (params.OutWidth != croppedWidth || params.OutHeight != croppedHeight)
        steps.push_back({"scale", Format("w=%d:h=%d:flags=%d", params.OutWidth, params.OutHeight,
                                         params.SwsFlags)});
    return steps;
}

int TVideoFilterGraph::Fail(const char* step, int error)
{
    FLastErrMsg = AVErrorMessage(step, error);
    FLastErrCode = error;
    // Clearing FSink marks the graph unconfigured, though FGraph keeps the partial graph until the
    // next build or Free.
    FSink = nullptr;
    return -1;
}

int TVideoFilterGraph::ConfigureFilters(const TVideoFilterParams& params)
{
    Free();
    FLastErrMsg.clear();
    FLastErrCode = 0;
    FParams = params;
    FGraph.reset(ffapi::avfilter_graph_alloc());
    if (!FGraph)
        return Fail("avfilter_graph_alloc()", AVERROR(ENOMEM));
    AVFilterGraph* graph = FGraph.get();

    int ret =
        ffapi::avfilter_graph_create_filter(&FSource, ffapi::avfilter_get_by_name("buffer"), "src",
                                            BufferSourceArgs(params).c_str(), nullptr, graph);
    if (ret < 0)
        return Fail("avfilter_graph_create_filter()", ret);

    AVFilterContext* sink =
        ffapi::avfilter_graph_alloc_filter(graph, ffapi::avfilter_get_by_name("buffersink"), "out");
    if (!sink)
        return Fail("avfilter_graph_alloc_filter()", AVERROR(ENOMEM));
    // AV_PIX_FMT_NONE leaves the sink accepting any format.
    if (params.OutPixFmt != AV_PIX_FMT_NONE) {
        const AVPixelFormat only = static_cast<AVPixelFormat>(params.OutPixFmt);
        // The sink is allocated and initialized in two steps so that pix_fmts, a binary list of
        // one format here, is set before initialization reads it.
        ret = ffapi::av_opt_set_bin(sink, "pix_fmts", reinterpret_cast<const uint8_t*>(&only),
                                    sizeof(only), AV_OPT_SEARCH_CHILDREN);
        if (ret < 0)
            return Fail("av_opt_set_bin()", ret);
    }
    ret = ffapi::avfilter_init_str(sink, nullptr);
    if (ret < 0)
        return Fail("avfilter_init_str()", ret);

    // last tracks the end of the chain, so each step links onto the one before it.
    AVFilterContext* last = FSource;
    for (const TFilterStep& step : BuiltInFilterSteps(params)) {
        AVFilterContext* filter = nullptr;
        ret = ffapi::avfilter_graph_create_filter(&filter,
                                                  ffapi::avfilter_get_by_name(step.Name.c_str()),
                                                  nullptr, step.Args.c_str(), nullptr, graph);
        if (ret < 0)
            return Fail("avfilter_graph_create_filter()", ret);
        ret = ffapi::avfilter_link(last, 0, filter, 0);
        if (ret < 0)
            return Fail("avfilter_link()", ret);
        last = filter;
    }

    // Written in hex for the scale filters the graph inserts itself: SWS_BICUBIC (4) gives
    // "flags=0x4".
    ret =
        ffapi::av_opt_set(graph, "scale_sws_opts",
                          Format("flags=0x%X", static_cast<unsigned>(params.SwsFlags)).c_str(), 0);
    if (ret < 0)
        return Fail("av_opt_set()", ret);

    if (!params.Filters.empty()) {
        TFilterInOutPtr outputs = MakeInOut("in", last);
        TFilterInOutPtr inputs = MakeInOut("out", sink);
        if (!outputs || !inputs)
            return Fail("avfilter_inout_alloc()", AVERROR(ENOMEM));
        // The parser takes the lists by address and may consume or replace them, so ownership
        // leaves the owners for the call and returns afterwards, freeing whatever the parser left.
        AVFilterInOut* in = inputs.release();
        AVFilterInOut* out = outputs.release();
        ret = ffapi::avfilter_graph_parse_ptr(graph, params.Filters.c_str(), &in, &out, nullptr);
        inputs.reset(in);
        outputs.reset(out);
        if (ret < 0)
            return Fail("avfilter_graph_parse_ptr()", ret);
    } else {
        ret = ffapi::avfilter_link(last, 0, sink, 0);
        if (ret < 0)
            return Fail("avfilter_link()", ret);
    }

    // Configuration negotiates formats between the filters and fails, for example, when the user's
    // text leaves a pad unconnected.
    ret = ffapi::avfilter_graph_config(graph, nullptr);
    if (ret < 0)
        return Fail("avfilter_graph_config()", ret);
    // Set only here, so Configured is true only for a completely built graph.
    FSink = sink;
    return 0;
}

void TVideoFilterGraph::Open(const TVideoFilterParams& params)
{
    if (ConfigureFilters(params) == 0)
        return;
    if (FLastErrMsg.empty())
        throw FFmpegException("Error opening filters!", FLastErrCode);
    throw FFmpegException("Error opening filters: " + FLastErrMsg, FLastErrCode);
}

int TVideoFilterGraph::OutputWidth() const
{
    return FSink ? ffapi::av_buffersink_get_w(FSink) : 0;
}

int TVideoFilterGraph::OutputHeight() const
{
    return FSink ? ffapi::av_buffersink_get_h(FSink) : 0;
}

int TVideoFilterGraph::SendPicture(AVFrame* frame)
{
    if (!FSink)
        return AVERROR(EINVAL);
    // KEEP_REF makes the source take its own reference, so the caller's frame stays the caller's;
    // a null frame passes through as the end of the stream.
    return ffapi::av_buffersrc_add_frame_flags(FSource, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int TVideoFilterGraph::GetFilteredVideoPicture(AVFrame* frame, int64_t& pts)
{
    // Any negative result from the sink, including "needs more input" and end of stream, becomes
    // -1.
    if (!FSink || ffapi::av_buffersink_get_frame(FSink, frame) < 0)
        return -1;
    pts = frame->pts;
    return 1;
}

void TVideoFilterGraph::Free()
{
    // The filter pointers are cleared along with the graph that owns them, so none outlives it.
    FSink = nullptr;
    FSource = nullptr;
    FGraph.reset();
}
