// Output targets: one option sets the codecs, format, picture and sound
// settings of a VCD, SVCD, DVD or DV output for the PAL, NTSC or film norm.

#include "engine/options/Presets.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/Numbers.h"

namespace {

// NormOfRate never yields FILM; it comes only from an explicit "film" norm or from the default
// norm.
enum class TNorm { PAL, NTSC, FILM };

// Frame rate times 1000, rounded, as the norms are told apart by it.
int64_t MilliRate(AVRational ARate)
{
    // Examples: 30000/1001 rounds to 29970, 24000/1001 to 23976, and 25/1 to 25000. The caller
    // must ensure a nonzero den.
    return Round(static_cast<double>(ARate.num) * 1000.0 / ARate.den);
}

// Returns false for any other rate and leaves ANorm unchanged. 23976 counts as NTSC here, not
// FILM.
bool NormOfRate(int64_t AMilliRate, TNorm& ANorm)
{
    if (AMilliRate == 25000)
        ANorm = TNorm::PAL;
    else if (AMilliRate == 29970 || AMilliRate == 23976)
        ANorm = TNorm::NTSC;
    else
        return false;
    return true;
}

}  // namespace

// Example: " pal-dvd " gives the target "dvd" with the norm "pal". A value with no prefix gets
// "auto", which makes ApplyTarget detect the norm and fall back to NTSC. Prefixes match
// case-sensitively.
void TCustomFFmpeg::SetTarget(const std::string& AValue)
{
    std::string target = TrimText(AValue);
    std::string norm = "auto";
    for (const char* prefix : {"pal-", "ntsc-", "film-"}) {
        const std::string p(prefix);
        if (target.compare(0, p.size(), p) == 0) {
            norm = p.substr(0, p.size() - 1);
            target.erase(0, p.size());
            break;
        }
    }
    ApplyTarget(target, norm, "ntsc");
}

// Any ANorm other than "pal", "ntsc" or "film", such as "auto", starts detection. The setters
// below overwrite options given earlier where they overlap, and options given after the target can
// still change them.
void TCustomFFmpeg::ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                                const std::string& ADefaultNorm)
{
    TNorm norm = TNorm::PAL;
    if (ANorm == "pal")
        norm = TNorm::PAL;
    else if (ANorm == "ntsc")
        norm = TNorm::NTSC;
    else if (ANorm == "film")
        norm = TNorm::FILM;
    else {
        // Detection tries the pending frame rate first. A zero den throws here rather than
        // reaching the division in MilliRate.
        if (Fframe_rate.den == 0)
            throw FFmpegException("frame_rate is invalid.");
        bool found = NormOfRate(MilliRate(Fframe_rate), norm);
        // Otherwise the first video stream, across all inputs, whose rate maps to a norm decides.
        // r_frame_rate is used unless its den is zero, in which case avg_frame_rate is used; a
        // stream with a zero den in both is skipped.
        for (int i = 0; !found && i < Fnb_input_files; ++i) {
            const AVFormatContext* input = Finput_files[i].Context;
            for (unsigned j = 0; !found && input && j < input->nb_streams; ++j) {
                const AVStream* st = input->streams[j];
                if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                    continue;
                const AVRational rate =
                    st->r_frame_rate.den ? st->r_frame_rate : st->avg_frame_rate;
                found = rate.den != 0 && NormOfRate(MilliRate(rate), norm);
            }
        }
        // An ADefaultNorm other than "film" or "ntsc" falls to PAL; SetTarget always passes
        // "ntsc".
        if (!found)
            norm = ADefaultNorm == "film"   ? TNorm::FILM
                   : ADefaultNorm == "ntsc" ? TNorm::NTSC
                                            : TNorm::PAL;
        if (Fverbose > 0)
            GetFFLogger().LogFmt(this, llVerbose, "Assuming %s for target.",
                                 norm == TNorm::PAL ? "PAL" : "NTSC");
    }

    const bool pal = norm == TNorm::PAL;
    // FILM gets its own rate, but it shares the NTSC GOP of 18 and the NTSC frame sizes, because
    // only `pal` chooses those.
    const char* rate = pal ? "25" : norm == TNorm::NTSC ? "30000/1001" : "24000/1001";
    const char* gop = pal ? "15" : "18";
    // Sets the aspect only when none was given (Fframe_aspect_ratio is 0), so a value the user set
    // before the target is kept.
    auto assumeAspect = [this](const char* AAspect) {
        if (Fframe_aspect_ratio != 0)
            return;
        SetFrameAspectRatio(AAspect);
        GetFFLogger().LogFmt(this, llInfo, "Assuming %s for aspect ratio", AAspect);
    };
    // Turns mono into stereo and leaves any other channel count as it is. vcd and dv set 2
    // outright instead.
    auto twoChannels = [this] {
        if (Faudio_channels == 1)
            Faudio_channels = 2;
    };

    if (ATarget == "vcd") {
        SetVideoCodec("mpeg1video");
        SetAudioCodec("mp2");
        SetFormat("vcd");
        SetFrameSize(pal ? "352x288" : "352x240");
        SetFrameRate(rate);
        SetAVOption("g", gop);
        SetAVOption("b", "1150000");
        SetAVOption("maxrate", "1150000");
        SetAVOption("minrate", "1150000");
        SetAVOption("bufsize", "327680");
        SetAVOption("ab", "224000");
        Faudio_sample_rate = 44100;
        Faudio_channels = 2;
        SetAVOption("packetsize", "2324");
        SetAVOption("muxrate", "1411200");
        // Given in seconds; SetMuxerOptions turns it into microseconds, so 0.44 becomes 440000.
        Fmux_preload = 0.44f;
        assumeAspect("4:3");
    } else if (ATarget == "svcd") {
        SetVideoCodec("mpeg2video");
        SetAudioCodec("mp2");
        SetFormat("svcd");
        SetFrameSize(pal ? "480x576" : "480x480");
        SetFrameRate(rate);
        SetAVOption("g", gop);
        SetAVOption("b", "2040000");
        SetAVOption("maxrate", "2516000");
        SetAVOption("minrate", "0");
        SetAVOption("bufsize", "1835008");
        SetAVOption("flags", "+scan_offset");
        SetAVOption("ab", "224000");
        Faudio_sample_rate = 44100;
        SetAVOption("packetsize", "2324");
        twoChannels();
        assumeAspect("4:3");
    } else if (ATarget == "dvd") {
        SetVideoCodec("mpeg2video");
        SetAudioCodec("ac3");
        SetFormat("dvd");
        SetFrameSize(pal ? "720x576" : "720x480");
        SetFrameRate(rate);
        SetAVOption("g", gop);
        SetAVOption("b", "6000000");
        SetAVOption("maxrate", "9000000");
        SetAVOption("minrate", "0");
        SetAVOption("bufsize", "1835008");
        SetAVOption("packetsize", "2048");
        SetAVOption("muxrate", "10080000");
        SetAVOption("ab", "448000");
        Faudio_sample_rate = 48000;
        twoChannels();
        assumeAspect("16:9");
    } else if (ATarget == "dv" || ATarget == "dv50") {
        SetFormat("dv");
        SetFrameSize(pal ? "720x576" : "720x480");
        SetPixelFormat(ATarget == "dv50" ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
        SetFrameRate(rate);
        Faudio_sample_rate = 48000;
        Faudio_channels = 2;
    } else {
        // Reached after norm detection but before any setting has changed.
        throw FFmpegException("Unknown target type");
    }
}
