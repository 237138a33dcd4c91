// Codecs chosen by name, and the formats, rates and channels a new stream's
// encoder supports.

#include "engine/transcoder/FFmpeg.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "platform/Format.h"

namespace {

// Encoders that this build of the libraries lacks, and the ones standing in.
struct TCodecAlias {
    // Compared whole and case-sensitively with the encoder name that was asked for.
    const char* Name;
    // Looked up instead only when the library has no encoder under Name; a hit is logged at
    // llInfo.
    const char* Replacement;
};
constexpr TCodecAlias CodecAliases[] = {
    {"libfaac", "aac"},
    {"libamr_nb", "libopencore_amrnb"},
};

// Encoders that list no channel layouts yet refuse more channels than these.
struct TChannelLimit {
    AVCodecID Codec;
    int Channels;
};
// Used by ChooseChannelLayout only when an encoder lists no channel layouts; a codec missing here
// keeps any channel count.
constexpr TChannelLimit ChannelLimits[] = {
    {AV_CODEC_ID_WMAV1, 2},  {AV_CODEC_ID_WMAV2, 2}, {AV_CODEC_ID_AMR_NB, 1},
    {AV_CODEC_ID_AMR_WB, 1}, {AV_CODEC_ID_AAC, 8},   {AV_CODEC_ID_FLAC, 8},
};

// The listed layout nearest to AAsked: the most channels in common with it
// (by count where either has no channel order), then the fewest channels,
// then the first listed.
const AVChannelLayout* NearestListedLayout(const AVChannelLayout* AList,
                                           const AVChannelLayout& AAsked)
{
    // Channels are matched by mask only when both layouts are native; with a custom or unspec
    // order only the channel counts are compared.
    const bool askedNative = AAsked.order == AV_CHANNEL_ORDER_NATIVE;
    const AVChannelLayout* best = nullptr;
    // A common count is 0 or more, so the first listed layout always wins the first round and best
    // is set before the tie test reads it.
    int bestCommon = -1;
    for (const AVChannelLayout* l = AList; l->nb_channels != 0; ++l) {
        // Example: asked 5.1 against {mono, stereo}, mono shares FC (1) and stereo shares FL FR
        // (2), so stereo wins; asked stereo against {2.1, quad}, both share 2, and 2.1 wins with 3
        // channels against 4.
        const int common = askedNative && l->order == AV_CHANNEL_ORDER_NATIVE
                               ? std::popcount(l->u.mask & AAsked.u.mask)
                               : std::min(l->nb_channels, AAsked.nb_channels);
        if (common > bestCommon || (common == bestCommon && l->nb_channels < best->nb_channels)) {
            best = l;
            bestCommon = common;
        }
    }
    // Null only when the list holds no layout before its 0-channel end entry.
    return best;
}

std::string LayoutName(const AVChannelLayout& ALayout)
{
    char name[128] = {};
    // When the library cannot describe the layout, the text falls back to a channel count, e.g. "6
    // channels".
    if (ffapi::av_channel_layout_describe(&ALayout, name, sizeof name) < 0)
        return std::to_string(ALayout.nb_channels) + " channels";
    return name;
}

const AVCodec* FindByName(const std::string& AName, bool AEncoder)
{
    return AEncoder ? ffapi::avcodec_find_encoder_by_name(AName.c_str())
                    : ffapi::avcodec_find_decoder_by_name(AName.c_str());
}

}  // namespace

bool TCustomFFmpeg::FindCodec(const std::string& AName, AVMediaType AType, AVCodecID& ACodecID,
                              int AStrict, bool AEncoder, const AVCodec** ACodec)
{
    // Cleared first, so every failing path below leaves *ACodec null.
    if (ACodec)
        *ACodec = nullptr;
    // An empty name is no request: it succeeds with no codec.
    if (AName.empty()) {
        ACodecID = AV_CODEC_ID_NONE;
        return true;
    }
    const char* word = AEncoder ? "encoder" : "decoder";
    const AVCodec* codec = FindByName(AName, AEncoder);
    if (!codec && AEncoder) {
        // The loop does not stop at a match; with distinct alias names at most one entry applies.
        for (const TCodecAlias& alias : CodecAliases) {
            if (AName != alias.Name)
                continue;
            codec = FindByName(alias.Replacement, AEncoder);
            if (codec)
                GetFFLogger().Log(this, llInfo,
                                  Format("%s '%s' is not available, using '%s'", word,
                                         AName.c_str(), alias.Replacement));
        }
    }
    if (!codec) {
        SetLastErr(Format("Unknown %s '%s'", word, AName.c_str()));
        return false;
    }
    // E.g. a video codec's name given for an audio stream.
    if (codec->type != AType) {
        SetLastErr(Format("Invalid %s type '%s'", word, AName.c_str()));
        return false;
    }
    // A strictness above FF_COMPLIANCE_EXPERIMENTAL refuses experimental codecs; the default of 0
    // from CodecStrictness does, so they need "strict" set to experimental or lower.
    if ((codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) && AStrict > FF_COMPLIANCE_EXPERIMENTAL) {
        std::string message = Format("%s '%s' is experimental and might produce bad results.\r\n"
                                     "Add '-strict experimental' if you want to use it.",
                                     word, codec->name);
        // The library's default codec for the same id is offered as a hint only when it is not
        // experimental; when it is the same codec, no hint is added.
        const AVCodec* other = AEncoder ? ffapi::avcodec_find_encoder(codec->id)
                                        : ffapi::avcodec_find_decoder(codec->id);
        if (other && !(other->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
            message += Format("\r\nOr use the non experimental %s '%s'.", word, other->name);
        SetLastErr(message);
        return false;
    }
    ACodecID = codec->id;
    if (ACodec)
        *ACodec = codec;
    return true;
}

int TCustomFFmpeg::CodecStrictness(TOptionContext AContext) const
{
    int64_t value = 0;
    // 0 is FF_COMPLIANCE_NORMAL; the 64-bit option value is narrowed to int.
    return GetFFOptionInt(FOptions, AContext, "strict", value) ? static_cast<int>(value) : 0;
}

// A listed format is kept; otherwise the first listed one is taken; an encoder with no list leaves
// the context untouched.
void TCustomFFmpeg::ChooseSampleFormat(AVCodecContext* AContext, const AVCodec* ACodec)
{
    if (!ACodec || !ACodec->sample_fmts)
        return;
    for (const AVSampleFormat* p = ACodec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p)
        if (*p == AContext->sample_fmt)
            return;
    AContext->sample_fmt = ACodec->sample_fmts[0];
}

void TCustomFFmpeg::ChooseSampleRate(AVCodecContext* AContext, const AVCodec* ACodec)
{
    // No list, or a list whose first entry is the 0 terminator, leaves the rate as asked.
    if (!ACodec || !ACodec->supported_samplerates || !ACodec->supported_samplerates[0])
        return;
    int best = ACodec->supported_samplerates[0];
    int bestDiff = std::abs(AContext->sample_rate - best);
    // Strict less-than, so on equal distance the earlier listed rate wins. Example: 44100 asked,
    // {48000, 32000}: distances 3900 and 12100, so 48000 is taken and a warning logged.
    for (const int* p = ACodec->supported_samplerates + 1; *p != 0; ++p) {
        const int diff = std::abs(AContext->sample_rate - *p);
        if (diff < bestDiff) {
            best = *p;
            bestDiff = diff;
        }
    }
    if (bestDiff != 0)
        GetFFLogger().Log(
            this, llWarning,
            Format("Requested sampling rate unsupported using closest supported (%d)", best));
    AContext->sample_rate = best;
}

void TCustomFFmpeg::ChooseChannelLayout(AVCodecContext* AContext, const AVCodec* ACodec)
{
    // A context with no channels set is left alone.
    if (!ACodec || AContext->ch_layout.nb_channels <= 0)
        return;
    AVChannelLayout chosen{};
    if (ACodec->ch_layouts) {
        // An exact match in the list keeps the layout as it is, with no log.
        for (const AVChannelLayout* l = ACodec->ch_layouts; l->nb_channels != 0; ++l)
            if (ffapi::av_channel_layout_compare(l, &AContext->ch_layout) == 0)
                return;
        const AVChannelLayout* nearest =
            NearestListedLayout(ACodec->ch_layouts, AContext->ch_layout);
        // A failed copy leaves the context's layout unchanged.
        if (!nearest || ffapi::av_channel_layout_copy(&chosen, nearest) < 0)
            return;
    } else {
        const auto limit = std::find_if(
            std::begin(ChannelLimits), std::end(ChannelLimits),
            [ACodec](const TChannelLimit& ALimit) { return ALimit.Codec == ACodec->id; });
        // Example: 6 channels for WMAV2 exceed its limit of 2, so the default 2-channel layout is
        // chosen; 2 or fewer channels, or a codec not in the table, leave it unchanged.
        if (limit == std::end(ChannelLimits) || AContext->ch_layout.nb_channels <= limit->Channels)
            return;
        ffapi::av_channel_layout_default(&chosen, limit->Channels);
    }
    GetFFLogger().Log(this, llWarning,
                      Format("Requested channel layout %s unsupported using closest supported (%s)",
                             LayoutName(AContext->ch_layout).c_str(), LayoutName(chosen).c_str()));
    // The old layout may own a custom channel map, so it is freed before chosen's contents move
    // into the context; chosen itself is then not uninitialised.
    ffapi::av_channel_layout_uninit(&AContext->ch_layout);
    AContext->ch_layout = chosen;
}

void TCustomFFmpeg::ChoosePixelFormat(AVCodecContext* AContext, const AVCodec* ACodec,
                                      bool AFormatAsked)
{
    if (!ACodec)
        return;
    // libx264 also takes 4:2:2 and 4:4:4 input, which portable players cannot
    // play: keep to 4:2:0 unless a format was asked for.
    if (!AFormatAsked && std::strcmp(ACodec->name, "libx264") == 0) {
        AContext->pix_fmt = AV_PIX_FMT_YUV420P;
        return;
    }
    if (!ACodec->pix_fmts)
        return;
    for (const AVPixelFormat* p = ACodec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AContext->pix_fmt)
            return;
    // MJPEG at a strictness of FF_COMPLIANCE_UNOFFICIAL or lower keeps YUV420P or YUV422P even
    // when its list lacks them.
    if (ACodec->id == AV_CODEC_ID_MJPEG &&
        AContext->strict_std_compliance <= FF_COMPLIANCE_UNOFFICIAL &&
        (AContext->pix_fmt == AV_PIX_FMT_YUV420P || AContext->pix_fmt == AV_PIX_FMT_YUV422P))
        return;
    // Otherwise the first listed format replaces one the encoder does not list.
    AContext->pix_fmt = ACodec->pix_fmts[0];
}
