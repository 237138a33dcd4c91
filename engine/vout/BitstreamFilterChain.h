#pragma once
// The bitstream filters one output stream's packets pass through on their way
// to the muxer, in the order they were asked for.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
}

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/MediaOwners.h"

// The codec name a filter failure names: the encoder's, or "copy" for a stream
// without codec (a copied stream).
std::string FilterCodecName(const AVCodecContext* AContext);

class TBitstreamFilterChain {
public:
    // Takes each packet that leaves the last filter (the packet stays owned by
    // the chain, the sink may take its reference).
    using TPacketSink = std::function<void(AVPacket* APacket)>;
    // Handles the message of a failing filter: raises it (exit on error) or
    // logs it; when it returns, the packet passes on unchanged.
    using TFailureHandler = std::function<void(const std::string& AMessage)>;

    TBitstreamFilterChain() = default;
    TBitstreamFilterChain(const TBitstreamFilterChain&) = delete;
    TBitstreamFilterChain& operator=(const TBitstreamFilterChain&) = delete;
    ~TBitstreamFilterChain();

    // Makes one filter context per filter for a stream with these parameters
    // and time base. A filter that refuses the stream goes to AOnFailure and
    // is left out of the chain.
    void Open(const std::vector<const AVBitStreamFilter*>& AFilters,
              const AVCodecParameters* AParameters, AVRational ATimeBase, int AStreamIndex,
              const std::string& ACodecName, TFailureHandler AOnFailure);
    bool Empty() const { return FStages.empty(); }
    // The time base of the packets that leave the chain.
    AVRational OutputTimeBase() const { return FOutputTimeBase; }

    // Passes APacket through every filter; a filter may give no packet, one or
    // several. APacket is left blank.
    void Filter(AVPacket* APacket, const TPacketSink& ASink);
    // At the end of the stream: hands on what the filters still hold, then
    // makes them ready for a new stream (a join).
    void Drain(const TPacketSink& ASink);

private:
    struct TStage {
        TBSFContextPtr Context;
        TAVPacketPtr Out;    // what the filter gives
        TAVPacketPtr Saved;  // the input, passed on when the filter fails
    };

    void FilterFrom(size_t AStage, AVPacket* APacket, const TPacketSink& ASink);
    void ReceiveFrom(size_t AStage, const TPacketSink& ASink, bool& AProduced, int& AError);
    void Fail(const TStage& AStage, int AStreamIndex, int AError) const;
    void Close();

    std::vector<TStage> FStages;
    AVRational FOutputTimeBase = {0, 1};
    std::string FCodecName;
    int FStreamIndex = 0;  // named when a drain fails
    TFailureHandler FOnFailure;
};
