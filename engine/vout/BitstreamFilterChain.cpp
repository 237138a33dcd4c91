/*
 * Runs one output stream's packets through a list of bitstream-filter stages, each holding a
 * filter context, an output packet and a saved copy of its input. Open builds the stages in order,
 * feeding each accepted filter the previous stage's output parameters and time base. Filter and
 * Drain push packets down the stages through FilterFrom and ReceiveFrom, which call each other
 * once per stage until the sink is reached. Failures go to the handler given to Open, and a stage
 * whose filter fails without output hands its saved input on instead.
 */
#include "engine/vout/BitstreamFilterChain.h"

#include "engine/common/ErrorCodes.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace {

// Builds the failure text by formatting the filter, stream and codec and passing them with the
// error code to AVErrorMessage.
std::string FailureMessage(const char* AFilterName, int AStreamIndex, const std::string& ACodecName,
                           int AError)
{
    return AVErrorMessage(
        Format("%s failed for stream %d, codec %s", AFilterName, AStreamIndex, ACodecName.c_str()),
        AError);
}

// Unreferences a packet when the scope ends, also when a sink raises.
struct TPacketUnref {
    AVPacket* Packet;
    ~TPacketUnref() { ffapi::av_packet_unref(Packet); }
};

}  // namespace

std::string FilterCodecName(const AVCodecContext* AContext)
{
    // A null context, or one without a codec, gives "copy".
    return AContext && AContext->codec ? std::string(AContext->codec->name) : "copy";
}

TBitstreamFilterChain::~TBitstreamFilterChain()
{
    Close();
}

void TBitstreamFilterChain::Close()
{
    FStages.clear();
}

void TBitstreamFilterChain::Open(const std::vector<const AVBitStreamFilter*>& AFilters,
                                 const AVCodecParameters* AParameters, AVRational ATimeBase,
                                 int AStreamIndex, const std::string& ACodecName,
                                 TFailureHandler AOnFailure)
{
    // Reopening discards any earlier stages first, so one chain can be set up again for a new
    // stream.
    Close();
    FCodecName = ACodecName;
    FStreamIndex = AStreamIndex;
    FOnFailure = std::move(AOnFailure);
    // Starts at the stream's time base and moves to each accepted stage's output time base; with
    // no stage accepted it stays ATimeBase.
    FOutputTimeBase = ATimeBase;
    const AVCodecParameters* par = AParameters;
    for (const AVBitStreamFilter* filter : AFilters) {
        TStage s;
        AVBSFContext* context = nullptr;
        int ret = ffapi::av_bsf_alloc(filter, &context);
        // The context is held by s from here on, so a stage rejected below drops it together with
        // s.
        s.Context.reset(context);
        if (ret >= 0)
            ret = ffapi::avcodec_parameters_copy(s.Context->par_in, par);
        if (ret >= 0) {
            s.Context->time_base_in = FOutputTimeBase;
            ret = ffapi::av_bsf_init(s.Context.get());
        }
        if (ret >= 0) {
            s.Out.reset(ffapi::av_packet_alloc());
            s.Saved.reset(ffapi::av_packet_alloc());
            if (!s.Out || !s.Saved)
                ret = AVERROR(ENOMEM);
        }
        // A rejected filter is skipped and par and the time base stay those of the last accepted
        // stage: with filters A, B, C and B refusing, C is set up from A's output.
        if (ret < 0) {
            if (FOnFailure)
                FOnFailure(FailureMessage(filter->name, AStreamIndex, FCodecName, ret));
            continue;
        }
        par = s.Context->par_out;
        FOutputTimeBase = s.Context->time_base_out;
        FStages.push_back(std::move(s));
    }
}

void TBitstreamFilterChain::Fail(const TStage& AStage, int AStreamIndex, int AError) const
{
    // Without a handler a failure goes unreported.
    if (FOnFailure)
        FOnFailure(FailureMessage(AStage.Context->filter->name, AStreamIndex, FCodecName, AError));
}

void TBitstreamFilterChain::Filter(AVPacket* APacket, const TPacketSink& ASink)
{
    FilterFrom(0, APacket, ASink);
    // Blanks the caller's packet whatever the filters did with it.
    ffapi::av_packet_unref(APacket);
}

void TBitstreamFilterChain::ReceiveFrom(size_t AStage, const TPacketSink& ASink, bool& AProduced,
                                        int& AError)
{
    TStage& s = FStages[AStage];
    int ret;
    // One input may give several outputs; each goes down the rest of the chain before the next one
    // is asked for.
    while ((ret = ffapi::av_bsf_receive_packet(s.Context.get(), s.Out.get())) >= 0) {
        AProduced = true;
        // Out is unreferenced only after the later stages and the sink are done with it, also when
        // they raise.
        TPacketUnref out{s.Out.get()};
        FilterFrom(AStage + 1, s.Out.get(), ASink);
    }
    // EAGAIN (the filter wants more input) and EOF (the filter is drained) end the loop normally
    // and count as success.
    AError = ret == AVERROR(EAGAIN) || ret == AVERROR_EOF ? 0 : ret;
}

void TBitstreamFilterChain::FilterFrom(size_t AStage, AVPacket* APacket, const TPacketSink& ASink)
{
    // Past the last stage the packet reaches the sink.
    if (AStage == FStages.size()) {
        ASink(APacket);
        return;
    }
    TStage& s = FStages[AStage];
    // A filter consumes its input even when it fails; keep a reference so that
    // the packet can still pass on unchanged.
    if (int ret = ffapi::av_packet_ref(s.Saved.get(), APacket); ret < 0)
        throw FFmpegException(
            FailureMessage(s.Context->filter->name, APacket->stream_index, FCodecName, ret));
    TPacketUnref saved{s.Saved.get()};
    bool produced = false;
    // Saved, not APacket, supplies the stream index below, since the send may leave APacket blank.
    int error = ffapi::av_bsf_send_packet(s.Context.get(), APacket);
    if (error >= 0)
        ReceiveFrom(AStage, ASink, produced, error);
    if (error < 0) {
        Fail(s, s.Saved->stream_index, error);
        // Only an input that gave nothing goes on unchanged; forwarding it after partial output
        // would pass its content twice.
        if (!produced)
            FilterFrom(AStage + 1, s.Saved.get(), ASink);
    }
}

void TBitstreamFilterChain::Drain(const TPacketSink& ASink)
{
    // Stages drain in order, so what stage i still held goes through stages i+1 onward before
    // those are drained themselves.
    for (size_t i = 0; i < FStages.size(); ++i) {
        bool produced = false;
        // A null packet tells the filter that the stream has ended.
        int error = ffapi::av_bsf_send_packet(FStages[i].Context.get(), nullptr);
        if (error >= 0)
            ReceiveFrom(i, ASink, produced, error);
        if (error < 0)
            Fail(FStages[i], FStreamIndex, error);
    }
    // Flushing only after every drain resets all filters for the stream that follows.
    for (TStage& s : FStages)
        ffapi::av_bsf_flush(s.Context.get());
}
