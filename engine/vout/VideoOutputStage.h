#pragma once
// A converter's video output from the decoded picture to the encoder: the
// crop bands, the filter graph or the scaler that bring the input stream's
// pictures to the encoder's size and format, the frame-rate sync, and the
// picture held over a gap and written for its own length at the end. A new
// input picture size is handled here alone: the bands follow it in
// proportion and the scaler or the filter graph is built anew for it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cstdint>
#include <memory>
#include <string>

#include "engine/common/MediaOwners.h"
#include "engine/hooks/PictureGeometry.h"
#include "engine/vout/VideoOutputGeometry.h"
#include "engine/vout/VideoSync.h"

class TVideoFilterGraph;
struct TVideoFilterParams;

struct TVideoStageOptions {
    TCropBands Bands;         // asked for the input's first size
    bool UseFilters = false;  // through a filter graph, else the scaler
    std::string Filters;      // the filter graph's text
    int SwsFlags = 0;         // the scaler's, and the graph's built-in one
};

// A pushed picture's time as its input stream states it (microseconds).
struct TVideoPictureTime {
    int64_t Pts = 0;
    int64_t Length = 0;  // 0: not known
    bool Still = false;  // a still stream's one picture, offered again: never held
};

// What the stage asks of the converter that owns it.
class TVideoStageSink {
public:
    // The output's clock, for the frame decision of the picture pushed next.
    virtual TVideoSyncInput SyncInput() = 0;
    // The input stream's clock stands at APts (microseconds): the time of
    // the filter graph's next picture, or of the decoded one again.
    virtual void ClockAt(int64_t APts) = 0;
    // The decision for the next picture (ATail: for the held picture's own
    // length at the end): the output's clock and the counters follow it.
    virtual void Decided(const TVideoSyncDecision& ADecision, bool ATail) = 0;
    // ACopies copies of APicture (its interlacing from ASource) encoded and
    // written; the bytes encoded.
    virtual int WriteCopies(AVFrame* APicture, const AVFrame* ASource, int ACopies) = 0;
    // One picture pushed through (or the held one's tail written): ABytes
    // encoded for it.
    virtual void Pushed(int ABytes) = 0;
    // A picture of another size or format than the scaler or the filter
    // graph was made for.
    virtual void SizeChanged(const AVFrame& AFrame) = 0;
    // A picture's bands could not be cut: raises, or logs and the picture
    // is left out.
    virtual void CropFailed() = 0;

protected:
    ~TVideoStageSink() = default;
};

class TVideoOutputStage {
public:
    TVideoOutputStage();
    ~TVideoOutputStage();
    TVideoOutputStage(const TVideoOutputStage&) = delete;
    TVideoOutputStage& operator=(const TVideoOutputStage&) = delete;

    // Made for pictures of APicture's geometry, into the encoder configured
    // by AEncoder (a filter graph sets its size). FFmpegException when the
    // graph, the scaler or a picture cannot be had.
    void Open(const TPictureGeometry& APicture, AVCodecContext& AEncoder,
              const TVideoStageOptions& AOptions);

    // One decoded picture of time ATime, through the filter graph when the
    // output has one (a new size drains the graph and builds it anew), else
    // cropped and scaled to the encoder (AEncoder, opened; a filtered
    // picture's aspect becomes its aspect). For each picture: the frame
    // decision, the held picture's copies before it, then this one written
    // and held. The bytes encoded.
    int Push(AVFrame* AFrame, const TVideoPictureTime& ATime, AVCodecContext& AEncoder,
             TVideoStageSink& ASink);
    // At the end of the input: the pictures the filter graph still holds,
    // pushed with ATime's length and stillness (the input's last picture's).
    // The bytes encoded.
    int Drain(const TVideoPictureTime& ATime, AVCodecContext& AEncoder, TVideoStageSink& ASink);
    // After the last picture: the held one lasts its own length, up to
    // ALimit (microseconds). The bytes encoded.
    int WriteTail(int64_t ALimit, TVideoStageSink& ASink);
    // The picture written last is held for a gap after it.
    bool Holding() const { return FHolding; }

private:
    void SetCropBands(const TPictureGeometry& APicture, const TCropBands& ABands);
    void OpenFilters(const TPictureGeometry& APicture, AVCodecContext& AEncoder);
    void SetupScaler(const TPictureGeometry& APicture, AVCodecContext& AEncoder);
    // The scaler from the cropped input to AEncoder's size and format.
    void MakeScaler(const AVCodecContext& AEncoder);
    // The filter graph's input: pictures of AWidth x AHeight in APixFmt, the
    // bands cut off.
    void FilterInput(TVideoFilterParams& AParams, int AWidth, int AHeight, int APixFmt) const;
    // The graph built anew for AFrame's size and format, the bands following
    // in proportion.
    void RefitFilters(const AVFrame& AFrame);
    // AFrame (null: the end) into the graph, and every picture it has ready
    // pushed at its own time.
    int PushFiltered(AVFrame* AFrame, const TVideoPictureTime& ATime, AVCodecContext& AEncoder,
                     TVideoStageSink& ASink);
    // One picture to the encoder: the decision, the held copies, the
    // picture's copies, and it held.
    int PushPicture(AVFrame* AFrame, const TVideoPictureTime& ATime, const AVCodecContext& AEncoder,
                    TVideoStageSink& ASink);
    // The pictures' mean spacing up to the one at APts (microseconds; 0 for
    // the first), where the next one is due: a picture's stated length is no
    // guide, Matroska and FLV state a millisecond.
    int64_t Spacing(int64_t APts);
    // AFrame cropped and scaled as the encoder takes it; null when its
    // bands could not be cut.
    AVFrame* FitToEncoder(AVFrame* AFrame, const AVCodecContext& AEncoder, TVideoStageSink& ASink);
    // The picture held, null when none is.
    AVFrame* HeldPicture();
    // APicture, just written, becomes the held picture, unless the sync
    // passes every picture through at its own time.
    void HoldPicture(const TVideoPictureTime& ATime, AVFrame* APicture, bool APassThrough);

    TVideoStageOptions FOptions;
    bool Fvideo_crop = false;
    bool Fvideo_resample = false;
    TVideoOutputGeometry FGeometry;
    TSwsContextPtr Fimg_resample_ctx;
    TAVFramePtr Fpict_tmp;  // the rescaled picture
    TAVFramePtr FCropped;   // a view of the decoded picture without the bands
    std::unique_ptr<TVideoFilterGraph> FFilter;
    TAVFramePtr FFiltered;  // pictures taken from the filter graph
    // The last picture written, shown over a gap after it and for its own
    // length at the end (Fpict_tmp itself when it was the rescaled one), and
    // where its own time ends (microseconds; AV_NOPTS_VALUE: not known).
    TAVFramePtr FHeld;
    bool FHolding = false;
    bool FHeldScaled = false;
    int64_t FHeldEnd = AV_NOPTS_VALUE;
    // The first picture's time and the spacings counted after it.
    int64_t FFirstPts = AV_NOPTS_VALUE;
    int64_t FSpacings = 0;
};
