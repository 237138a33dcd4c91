/*
 * Takes decoded pictures to the video encoder, either through a filter graph or through cropping
 * and a scaler, as chosen at Open. Push hands a picture to PushFiltered, which feeds every ready
 * graph output into PushPicture, or hands it straight to PushPicture. PushPicture asks the sync
 * for a decision, writes the held picture's copies, then fits an unfiltered picture with
 * FitToEncoder and writes it. FGeometry carries the bands and the scaler's input size, and
 * Fpict_tmp is both the scaler's output and, when FHeldScaled, the held picture. Open comes first;
 * at the end of input Drain empties the graph and WriteTail writes the held picture's remaining
 * length.
 */
#include "engine/vout/VideoOutputStage.h"

#include <algorithm>
#include <cerrno>

#include "engine/common/ErrorCodes.h"
#include "engine/hooks/VideoFilterGraph.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/vout/VideoPictureScale.h"
#include "platform/Exceptions.h"

TVideoOutputStage::TVideoOutputStage() = default;
TVideoOutputStage::~TVideoOutputStage() = default;

void TVideoOutputStage::Open(const TPictureGeometry& APicture, AVCodecContext& AEncoder,
                             const TVideoStageOptions& AOptions)
{
    // Stored first, because OpenFilters and MakeScaler read Filters and SwsFlags from FOptions.
    FOptions = AOptions;
    SetCropBands(APicture, AOptions.Bands);
    if (FOptions.UseFilters)
        OpenFilters(APicture, AEncoder);
    else
        SetupScaler(APicture, AEncoder);
    // Allocated on both paths; HoldPicture does nothing while FHeld is null.
    FHeld = NewFrame();
}

void TVideoOutputStage::SetCropBands(const TPictureGeometry& APicture, const TCropBands& ABands)
{
    // Set only here: later size changes move the bands but never switch cropping on or off.
    Fvideo_crop = ABands.Top || ABands.Bottom || ABands.Left || ABands.Right;
    FGeometry.Bands = FGeometry.OriginalBands = ABands;
    // Example: 1920 x 1080 with Left 8 and Right 8 gives a scaler input 1904 wide.
    FGeometry.ResampleWidth = APicture.Width - ABands.Left - ABands.Right;
    FGeometry.ResampleHeight = APicture.Height - ABands.Top - ABands.Bottom;
    FGeometry.ResamplePixFmt = APicture.PixFmt;
    // The size the bands were set for, whichever way a new size goes.
    FGeometry.OriginalWidth = APicture.Width;
    FGeometry.OriginalHeight = APicture.Height;
}

void TVideoOutputStage::OpenFilters(const TPictureGeometry& APicture, AVCodecContext& AEncoder)
{
    TVideoFilterParams params;
    FilterInput(params, APicture.Width, APicture.Height, APicture.PixFmt);
    params.InSampleAspect = APicture.SampleAspect;
    params.OutWidth = AEncoder.width;
    params.OutHeight = AEncoder.height;
    params.OutPixFmt = AEncoder.pix_fmt;
    params.SwsFlags = FOptions.SwsFlags;
    params.Filters = FOptions.Filters;
    FFilter = std::make_unique<TVideoFilterGraph>();
    FFilter->Open(params);
    // The graph's output size replaces the encoder's, so the caller sees the size the graph
    // actually produces.
    AEncoder.width = FFilter->OutputWidth();
    AEncoder.height = FFilter->OutputHeight();
    FFiltered = NewFrame();
}

void TVideoOutputStage::SetupScaler(const TPictureGeometry& APicture, AVCodecContext& AEncoder)
{
    // Scaling is needed when the cropped size or the pixel format differs from the encoder's, e.g.
    // 1904 wide into a 1920-wide encoder.
    Fvideo_resample = FGeometry.ResampleWidth != AEncoder.width ||
                      FGeometry.ResampleHeight != AEncoder.height ||
                      APicture.PixFmt != AEncoder.pix_fmt;
    if (Fvideo_resample) {
        Fpict_tmp = NewScaledPicture(AEncoder.pix_fmt, AEncoder.width, AEncoder.height);
        if (!Fpict_tmp)
            throw FFmpegException("Cannot allocate temp picture, check pix fmt", AVERROR(ENOMEM));
        MakeScaler(AEncoder);
        AEncoder.bits_per_raw_sample = 0;
    }
    // FCropped exists only when bands are cut; FitToEncoder touches it only under Fvideo_crop.
    if (Fvideo_crop)
        FCropped = NewFrame();
}

void TVideoOutputStage::MakeScaler(const AVCodecContext& AEncoder)
{
    // The source side comes from FGeometry, so the bands and resample size must be current before
    // this call; reset frees any earlier scaler.
    Fimg_resample_ctx.reset(ffapi::sws_getContext(
        FGeometry.ResampleWidth, FGeometry.ResampleHeight,
        static_cast<AVPixelFormat>(FGeometry.ResamplePixFmt), AEncoder.width, AEncoder.height,
        AEncoder.pix_fmt, FOptions.SwsFlags, nullptr, nullptr, nullptr));
    if (!Fimg_resample_ctx)
        throw FFmpegException("Cannot get resampling context", AVERROR_PICTURE_NOT_SCALED);
}

void TVideoOutputStage::FilterInput(TVideoFilterParams& AParams, int AWidth, int AHeight,
                                    int APixFmt) const
{
    AParams.InWidth = AWidth;
    AParams.InHeight = AHeight;
    AParams.InPixFmt = APixFmt;
    AParams.CropTop = FGeometry.Bands.Top;
    AParams.CropBottom = FGeometry.Bands.Bottom;
    AParams.CropLeft = FGeometry.Bands.Left;
    AParams.CropRight = FGeometry.Bands.Right;
}

void TVideoOutputStage::RefitFilters(const AVFrame& AFrame)
{
    // The bands follow the new size in proportion; the built-in scaler brings
    // the pictures to the size the filter text was set up for, so it needs
    // no change and the encoder keeps its size.
    AdoptInputGeometry(FGeometry, AFrame.width, AFrame.height, AFrame.format);
    // Starting from the graph's own parameters keeps the output size, filters and flags; only the
    // input size, format and bands are replaced.
    TVideoFilterParams params = FFilter->Params();
    FilterInput(params, AFrame.width, AFrame.height, AFrame.format);
    FFilter->Open(params);
}

int TVideoOutputStage::Push(AVFrame* AFrame, const TVideoPictureTime& ATime,
                            AVCodecContext& AEncoder, TVideoStageSink& ASink)
{
    if (!FFilter)
        return PushPicture(AFrame, ATime, AEncoder, ASink);
    int bytes = 0;
    // A picture the graph cannot take first flushes the graph with a null picture. The clock is
    // then reset to this picture's time, which the drained pictures moved, before the graph is
    // rebuilt.
    if (!FFilter->TakesPicture(AFrame)) {
        ASink.SizeChanged(*AFrame);
        // What the graph holds leaves first, as it was built for it.
        bytes += PushFiltered(nullptr, ATime, AEncoder, ASink);
        ASink.ClockAt(ATime.Pts);
        RefitFilters(*AFrame);
    }
    // The graph gets the stream's time; pictures leave it with their own pts.
    AFrame->pts = ATime.Pts;
    return bytes + PushFiltered(AFrame, ATime, AEncoder, ASink);
}

int TVideoOutputStage::Drain(const TVideoPictureTime& ATime, AVCodecContext& AEncoder,
                             TVideoStageSink& ASink)
{
    // Without a graph nothing is buffered, so there is nothing to drain.
    return FFilter ? PushFiltered(nullptr, ATime, AEncoder, ASink) : 0;
}

int TVideoOutputStage::PushFiltered(AVFrame* AFrame, const TVideoPictureTime& ATime,
                                    AVCodecContext& AEncoder, TVideoStageSink& ASink)
{
    // A picture the graph refuses is left out: no bytes and no sync decision.
    if (FFilter->SendPicture(AFrame) < 0)
        return 0;
    int bytes = 0;
    int64_t pts = 0;
    AVFrame* filtered = FFiltered.get();
    while (FFilter->GetFilteredVideoPicture(filtered, pts) > 0) {
        ASink.ClockAt(pts);
        // A zero numerator marks an unknown aspect, which leaves the encoder's aspect as it was.
        if (filtered->sample_aspect_ratio.num != 0)
            AEncoder.sample_aspect_ratio = filtered->sample_aspect_ratio;
        // Each filtered picture gets the graph's pts but the length and stillness of the picture
        // pushed in.
        bytes += PushPicture(filtered, {pts, ATime.Length, ATime.Still}, AEncoder, ASink);
        // Each filtered picture goes back once the encoder had it.
        ffapi::av_frame_unref(filtered);
    }
    return bytes;
}

int TVideoOutputStage::PushPicture(AVFrame* AFrame, const TVideoPictureTime& ATime,
                                   const AVCodecContext& AEncoder, TVideoStageSink& ASink)
{
    TVideoSyncInput sync = ASink.SyncInput();
    // A still picture gets no spacing, so the sync never drops it for a nearer successor.
    sync.Holding = FHolding;
    sync.Spacing = ATime.Still ? 0 : Spacing(ATime.Pts);
    const TVideoSyncDecision decision = DecideVideoSync(sync);
    ASink.Decided(decision, false);
    AVFrame* held = HeldPicture();
    // The sync sets Held only while Holding is set, so a null held picture always goes with zero
    // copies.
    int bytes = ASink.WriteCopies(held, held, decision.Held);
    if (decision.Frames <= 0) {
        // The held picture stands for a dropped one, up to its end.
        if (FHolding && ATime.Length > 0)
            FHeldEnd = std::max(FHeldEnd, ATime.Pts + ATime.Length);
        ASink.Pushed(bytes);
        return bytes;
    }
    // Filtered pictures already have the encoder's size. A null from FitToEncoder means a failed
    // crop: the picture is left out, though its decision stands.
    AVFrame* picture = FFilter ? AFrame : FitToEncoder(AFrame, AEncoder, ASink);
    if (picture) {
        bytes += ASink.WriteCopies(picture, AFrame, decision.Frames);
        // Method 0 is pass-through, where nothing is held.
        HoldPicture(ATime, picture, sync.Method == 0);
    }
    ASink.Pushed(bytes);
    return bytes;
}

int64_t TVideoOutputStage::Spacing(int64_t APts)
{
    // Example: a first pts of 0 returns 0; then 40000 gives 40000 / 1, and 120000 gives 120000 / 2
    // = 60000; a pts before the first gives 0.
    if (FFirstPts == AV_NOPTS_VALUE) {
        FFirstPts = APts;
        return 0;
    }
    ++FSpacings;
    return std::max<int64_t>((APts - FFirstPts) / FSpacings, 0);
}

AVFrame* TVideoOutputStage::FitToEncoder(AVFrame* AFrame, const AVCodecContext& AEncoder,
                                         TVideoStageSink& ASink)
{
    // A new picture size moves the bands first, so that the crop stays
    // inside the picture.
    if (InputGeometryChanged(FGeometry, AFrame->width, AFrame->height, AFrame->format)) {
        ASink.SizeChanged(*AFrame);
        // Without scaling so far there is no Fpict_tmp to scale into.
        if (!Fvideo_resample) {
            // Pictures that had the encoder's size so far are scaled to it
            // from now on (joined recordings, broadcasts).
            Fpict_tmp = NewScaledPicture(AEncoder.pix_fmt, AEncoder.width, AEncoder.height);
            if (!Fpict_tmp)
                throw FFmpegException("Cannot allocate temp picture, check pix fmt",
                                      AVERROR(ENOMEM));
            Fvideo_resample = true;
        }
        // MakeScaler reads FGeometry, so AdoptInputGeometry has to run before it.
        AdoptInputGeometry(FGeometry, AFrame->width, AFrame->height, AFrame->format);
        MakeScaler(AEncoder);
    }
    AVFrame* picture = AFrame;
    if (Fvideo_crop) {
        // A view of the decoded picture: other outputs still take it whole.
        AVFrame* cropped = FCropped.get();
        // The previous view is released first, since a reference is only taken into an empty
        // frame.
        ffapi::av_frame_unref(cropped);
        if (ffapi::av_frame_ref(cropped, AFrame) < 0 || !CropPicture(cropped, FGeometry.Bands)) {
            ASink.CropFailed();
            return nullptr;
        }
        picture = cropped;
    }
    if (Fvideo_resample) {
        AVFrame* scaled = Fpict_tmp.get();
        // The source rows are the cropped height; a scale failure raises rather than skipping the
        // picture.
        if (const int ret = ScaleIntoPicture(Fimg_resample_ctx.get(), picture,
                                             FGeometry.ResampleHeight, scaled);
            ret < 0)
            throw FFmpegException("Cannot allocate temp picture, check pix fmt", ret);
        picture = scaled;
    }
    return picture;
}

int TVideoOutputStage::WriteTail(int64_t ALimit, TVideoStageSink& ASink)
{
    // Nothing is written when no picture is held or its end is unknown.
    if (!FHolding || FHeldEnd == AV_NOPTS_VALUE)
        return 0;
    TVideoSyncInput sync = ASink.SyncInput();
    sync.Holding = FHolding;
    // Example: a held end of 5040000 with a limit of 5000000 gives 5000000.
    sync.Pts = std::min(FHeldEnd, ALimit);
    const TVideoSyncDecision decision = DecideHeldTail(sync);
    ASink.Decided(decision, true);
    AVFrame* held = HeldPicture();
    const int bytes = ASink.WriteCopies(held, held, decision.Held);
    // Holding is cleared afterwards, so a second call writes nothing.
    FHolding = false;
    ffapi::av_frame_unref(FHeld.get());
    ASink.Pushed(bytes);
    return bytes;
}

AVFrame* TVideoOutputStage::HeldPicture()
{
    if (!FHolding)
        return nullptr;
    // A rescaled held picture stays in Fpict_tmp, not in FHeld.
    return FHeldScaled ? Fpict_tmp.get() : FHeld.get();
}

void TVideoOutputStage::HoldPicture(const TVideoPictureTime& ATime, AVFrame* APicture,
                                    bool APassThrough)
{
    // Pass-through keeps every picture's own time, and a still is offered
    // again as the content goes on.
    if (APassThrough || ATime.Still || !FHeld)
        return;
    AVFrame* held = FHeld.get();
    ffapi::av_frame_unref(held);
    // The rescaled picture stays in Fpict_tmp until the next one is scaled,
    // after the held copies; a reference to it would make the scaler copy.
    FHeldScaled = APicture == Fpict_tmp.get();
    // A failed reference leaves nothing held, so no held copies are written for it.
    FHolding = FHeldScaled || ffapi::av_frame_ref(held, APicture) >= 0;
    // An unknown length leaves the end unknown, and WriteTail then writes nothing.
    FHeldEnd = ATime.Length > 0 ? ATime.Pts + ATime.Length : AV_NOPTS_VALUE;
}
