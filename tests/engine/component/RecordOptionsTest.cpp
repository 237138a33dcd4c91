// Option records into transcoder options: the order of the steps, the stream
// option list, the time stamp and the target's minimum rate.

#include <cstdlib>
#include <ctime>

#include "engine/runtime/FFmpegLogger.h"
#include "tests/engine/component/FakeTasks.h"

namespace {

using TCalls = std::vector<std::string>;

// Runs the two steps of applying an output record against a recorder. The "--opened--" marker
// splits the calls made before the output opens from those ApplyNewStreams makes afterwards. With
// AOpened false, only the first step and the marker are returned.
TCalls OutputCalls(const TOutputOptions& AOptions, bool AOpened = true)
{
    TOptionRecorder sink;
    TStreamOptionList streams(AOptions);
    ApplyOutputOptions(sink, AOptions, streams, nullptr);
    sink.Calls.push_back("--opened--");
    if (AOpened)
        ApplyNewStreams(sink, AOptions, streams);
    return sink.Calls;
}

// The calls every record gives, whatever it holds.
const TCalls AlwaysCalls = {"alang=", "async=0", "vsync=-1", "vlang=", "slang=", "isync=0"};

// ACalls is taken by value, so the caller's list is left as it was. Each dropped entry removes
// only its first match, and entries with no match are skipped; for example, {"a","b","a"} without
// {"a"} gives {"b","a"}.
TCalls Without(TCalls ACalls, const TCalls& ADropped)
{
    for (const auto& call : ADropped)
        if (auto it = std::find(ACalls.begin(), ACalls.end(), call); it != ACalls.end())
            ACalls.erase(it);
    return ACalls;
}

// Sets TZ for one scope.
class TScopedZone {
public:
    // The old TZ is kept so the destructor can put it back. tzset makes the C library reread the
    // zone, so that later local time conversions use AZone.
    explicit TScopedZone(const char* AZone)
    {
        if (const char* old = std::getenv("TZ"))
            FOld = old;
        setenv("TZ", AZone, 1);
        tzset();
    }
    // A TZ that was absent, or held an empty string, is unset again. tzset runs afterwards so the
    // next test sees the restored zone.
    ~TScopedZone()
    {
        if (FOld.empty())
            unsetenv("TZ");
        else
            setenv("TZ", FOld.c_str(), 1);
        tzset();
    }

private:
    std::string FOld;
};

}  // namespace

// FileName and FileExt give no call. The text's vcodec line goes only to the stream list and, with
// no added stream, never appears. The order is: target, the codecs, the presets, the ExtOptions
// lines (split at <CRLF>), the container, audio, video, subtitle, sync, times, metadata. Frame
// size and filters come last. Zero values such as AudioVolume are still passed, and each Disable
// flag becomes an "=1" call.
TEST(RecordOptions, EveryFieldInItsOrderAfterTheTargetAndTheText)
{
    TOutputOptions o;
    o.FileName = "ignored.mpg";
    o.FileExt = ".mpg";
    o.FileFormat = "vob";
    o.PacketSize = 2048;
    o.MuxRate = 10080000;
    o.MuxDelay = 0.7f;
    o.MuxPreload = 0.5f;
    o.AudioCodec = "ac3";
    o.AudioPreset = "apreset";
    o.DisableAudio = true;
    o.AudioVolume = 0;
    o.AudioChannels = 2;
    o.AudioSampleRate = 48000;
    o.AudioBitrate = 128000;
    o.AudioBitRateTolerance = 4000;
    o.AudioLanguage = "eng";
    o.AudioSyncMethod = 1;
    o.AudioTag = "abcd";
    o.VideoCodec = "mpeg2video";
    o.VideoPreset = "vpreset";
    o.DisableVideo = true;
    o.FrameRate = "25";
    o.FrameSize = "720x576";
    o.FrameAspectRatio = "16:9";
    o.CropTop = 2;
    o.CropBottom = 4;
    o.CropLeft = 6;
    o.CropRight = 8;
    o.GroupPictureSize = 15;
    o.VideoBitrate = 6000000;
    o.VideoMaxRate = 9000000;
    o.VideoMinRate = 100;
    o.VideoBitRateTolerance = 5000;
    o.VideoBufSize = 1835008;
    o.VideoSyncMethod = 2;
    o.VideoTag = "DX50";
    o.VideoFilters = "hflip";
    o.VideoLanguage = "deu";
    o.SubtitleCodec = "dvdsub";
    o.SubtitlePreset = "spreset";
    o.DisableSubtitle = true;
    o.SubtitleLanguage = "fra";
    o.InputSync = true;
    o.CopyTimestamp = true;
    o.TimeStart = 1000000;
    o.TimeLength = 2000000;
    o.Info.Year = 2009;
    o.Info.Track = 3;
    o.Info.Title = "T";
    o.Info.Author = "A";
    o.Info.Copyright = "C";
    o.Info.Comment = "M";
    o.Info.Album = "B";
    o.Info.Genre = "G";
    o.TargetType = ttDVD;
    o.NormType = ntPAL;
    o.ExtOptions = "ab=64000<CRLF>qscale=3<CRLF>vcodec=ignored-here";

    EXPECT_EQ(OutputCalls(o), (TCalls{"target:dvd,pal,pal",
                                      "acodec=ac3",
                                      "vcodec=mpeg2video",
                                      "scodec=dvdsub",
                                      "apre=apreset",
                                      "vpre=vpreset",
                                      "spre=spreset",
                                      "ab=64000",
                                      "qscale=3",
                                      "f=vob",
                                      "av:packetsize=2048",
                                      "av:muxrate=10080000",
                                      "muxdelay:0.7",
                                      "muxpreload:0.5",
                                      "an=1",
                                      "vol=0",
                                      "ac=2",
                                      "ar=48000",
                                      "av:ab=128000",
                                      "av:abt=4000",
                                      "alang=eng",
                                      "async=1",
                                      "atag=abcd",
                                      "vn=1",
                                      "r=25",
                                      "aspect=16:9",
                                      "croptop=2",
                                      "cropbottom=4",
                                      "cropleft=6",
                                      "cropright=8",
                                      "av:g=15",
                                      "av:vb=6000000",
                                      "av:maxrate=9000000",
                                      "av:minrate=100",
                                      "av:bt=5000",
                                      "av:bufsize=1835008",
                                      "vsync=2",
                                      "vtag=DX50",
                                      "vlang=deu",
                                      "sn=1",
                                      "slang=fra",
                                      "isync=1",
                                      "copyts=1",
                                      "ss:1000000",
                                      "t:2000000",
                                      "meta:year=2009",
                                      "meta:track=3",
                                      "meta:title=T",
                                      "meta:author=A",
                                      "meta:copyright=C",
                                      "meta:comment=M",
                                      "meta:album=B",
                                      "meta:genre=G",
                                      "s=720x576",
                                      "vfilters=hflip",
                                      "--opened--"}));
}

// A default record gives no target call, no codec call and no stream additions; only the six
// always-passed calls come before the marker.
TEST(RecordOptions, DefaultRecordSetsOnlyTheAlwaysPassedFields)
{
    EXPECT_EQ(OutputCalls(TOutputOptions{}), [] {
        TCalls calls = AlwaysCalls;
        calls.push_back("--opened--");
        return calls;
    }());
}

// The target call is written as target:<type>,<norm>,<default norm>, and it is always the first
// call. With no target set, the first call is instead the first always-passed call.
TEST(RecordOptions, TargetNorms)
{
    struct TCase {
        TOptionTargetType Target;
        TOptionNormType Norm;
        TOptionNormDefault Default;
        const char* Call;
    };
    const TCase cases[] = {
        {ttVCD, ntNTSC, ntPAL, "target:vcd,ntsc,pal"},
        {ttSVCD, ntAuto, ntNTSC, "target:svcd,auto,ntsc"},
        {ttDVD, ntPAL, ntNTSC, "target:dvd,pal,ntsc"},
    };
    for (const TCase& c : cases) {
        TOutputOptions o;
        o.TargetType = c.Target;
        o.NormType = c.Norm;
        o.NormDefault = c.Default;
        EXPECT_EQ(OutputCalls(o).front(), c.Call);
    }
    EXPECT_EQ(OutputCalls(TOutputOptions{}).front(), AlwaysCalls.front());
}

// The record wins over its own text, on both sides.
TEST(RecordOptions, RecordFieldsComeAfterTheText)
{
    // The text's ab=64000 comes before av:ab=128000, so the record's later call is the one that
    // takes effect.
    TOutputOptions o;
    o.AudioBitrate = 128000;
    o.ExtOptions = "ab=64000";
    EXPECT_EQ(Without(OutputCalls(o), AlwaysCalls),
              (TCalls{"ab=64000", "av:ab=128000", "--opened--"}));

    // The text lines newvideo and vf=x are not passed for an input. The three other text lines
    // come first, then the record's format and start time, the latter in the "ss:" form. A
    // ProgramID of zero is still passed.
    TInputOptions in;
    in.ExtOptions = "f=avi\nss=3\nvcodec=h264\nnewvideo\nvf=x";
    in.FileFormat = "mpegts";
    in.TimeStart = 7;
    in.ProgramID = 0;
    TOptionRecorder sink;
    ApplyInputOptions(sink, in);
    EXPECT_EQ(sink.Calls,
              (TCalls{"f=avi", "ss=3", "vcodec=h264", "f=mpegts", "ss:7", "programid=0"}));
}

// The record's codec sets the default before the output opens. Each text entry between newvideo
// lines applies only to the stream it adds. Case two traces this as vcodec=x before the marker,
// then a, newvideo, b, newvideo. An added stream with no codec of its own gets the record's codec.
TEST(RecordOptions, StreamOptionListGivesEachStreamItsChoice)
{
    struct TCase {
        const char* Name;
        std::string VideoCodec;
        std::string SubtitleCodec;
        std::string Text;
        TCalls Calls;  // without the always-passed fields
    };
    const TCase cases[] = {
        {"text codec becomes the default and serves the added stream too",
         "",
         "",
         "vcodec=mpeg4\nnewvideo",
         {"vcodec=mpeg4", "--opened--", "vcodec=mpeg4", "newvideo="}},
        {"record first, then each text entry in turn",
         "x",
         "",
         "vcodec=a\nnewvideo\nvcodec=b\nnewvideo",
         {"vcodec=x", "--opened--", "vcodec=a", "newvideo=", "vcodec=b", "newvideo="}},
        {"added subtitle stream takes the record's codec",
         "",
         "y",
         "newsubtitle=eng",
         {"scodec=y", "--opened--", "scodec=y", "newsubtitle=eng"}},
        {"presets, sizes and filters of added video; vfilters is vf",
         "",
         "",
         "newvideo\nVPRE=fast\ns=640x360\nvfilters=hflip",
         {"vpre=fast", "s=640x360", "vfilters=hflip", "--opened--", "vpre=fast", "s=640x360",
          "vf=hflip", "newvideo="}},
        {"a line without = is an option with an empty value",
         "",
         "",
         "deinterlace",
         {"deinterlace=", "--opened--"}},
    };
    // Each case starts from a fresh record, so only the codec fields and the text differ between
    // cases.
    for (const TCase& c : cases) {
        TOutputOptions o;
        o.VideoCodec = c.VideoCodec;
        o.SubtitleCodec = c.SubtitleCodec;
        o.ExtOptions = c.Text;
        EXPECT_EQ(Without(OutputCalls(o), AlwaysCalls), c.Calls) << c.Name;
    }
}

// FailOpen makes the fake task's open of out.mp4 fail. SetOutputFile then returns false, and the
// "newaudio" text never reaches the task as a new stream.
TEST(RecordOptions, NoStreamsAreAddedWhenTheOutputDidNotOpen)
{
    TFakeComponent component;
    ASSERT_EQ(component.AddTask("in.avi"), 0);
    TFakeTask& task = *component.Created.back();
    task.FailOpen = "out.mp4";
    TOutputOptions o;
    o.ExtOptions = "newaudio";
    EXPECT_FALSE(component.SetOutputFile(0, "out.mp4", &o));
    EXPECT_EQ(std::count(task.Options.begin(), task.Options.end(), "newaudio="), 0);
}

// With a zone eight hours east, half a day past the zero point is 43200 s, minus 28800 s, which
// gives 14400. In the summer zone only the one-hour standard offset is taken off. Ties round to
// the even second: 337.5 becomes 338, 1012.5 becomes 1012 and -337.5 becomes -338.
TEST(RecordOptions, DateTimeToUnixTimeUsesTheStandardBiasAndRoundsHalfToEven)
{
    {
        TScopedZone zone("UTC-8");  // eight hours east
        EXPECT_EQ(DateTimeToUnixTime(25569.5), 14400);
    }
    {
        // Daylight saving time is not taken into account.
        TScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(DateTimeToUnixTime(25569.0 + 180), 180 * 86400 - 3600);
    }
    TScopedZone zone("UTC");
    // 1/256 day is 337.5 s, 3/256 day 1012.5 s.
    EXPECT_EQ(DateTimeToUnixTime(25569.0 + 1.0 / 256), 338);
    EXPECT_EQ(DateTimeToUnixTime(25569.0 + 3.0 / 256), 1012);
    EXPECT_EQ(DateTimeToUnixTime(25569.0 - 1.0 / 256), -338);
}

// A stamp of 25569.5 under UTC becomes timestamp:43200. A negative stamp gives no timestamp call.
// Zero takes the current clock, so that case is only checked to within an hour. The substr offset
// 10 skips the "timestamp:" prefix.
TEST(RecordOptions, TimeStampOfTheInfo)
{
    TScopedZone zone("UTC");
    TOutputOptions o;
    o.Info.TimeStamp = 25569.5;
    EXPECT_EQ(Without(OutputCalls(o), AlwaysCalls), (TCalls{"timestamp:43200", "--opened--"}));
    o.Info.TimeStamp = -1.0;
    EXPECT_EQ(Without(OutputCalls(o), AlwaysCalls), (TCalls{"--opened--"}));

    o.Info.TimeStamp = 0;
    const TCalls calls = Without(OutputCalls(o), AlwaysCalls);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[0].rfind("timestamp:", 0), 0u);
    const long long stamp = std::stoll(calls[0].substr(10));
    EXPECT_LT(std::llabs(stamp - static_cast<long long>(std::time(nullptr))), 3600);
}

// A VCD encodes at a constant rate: a lower rate in the record would make the
// encoder fail, so the target's rate is kept.
TEST(RecordOptions, VideoRateBelowTheTargetMinimumIsNotApplied)
{
    // The handler collects every logged line under the lock. Of all the cases, only the VCD case
    // at 1000000 should log.
    std::mutex lock;  // guards lines
    std::vector<std::pair<TLogLevel, std::string>> lines;
    GetFFLogger().SetTriggerEventInMainThread(false);
    GetFFLogger().SetOnLog([&](const void*, uint32_t, TLogLevel ALevel, const std::string& AText) {
        std::lock_guard guard(lock);
        lines.emplace_back(ALevel, AText);
    });

    struct TCase {
        TOptionTargetType Target;
        int Rate;
        bool Applied;
    };
    // 1150000 equals the VCD minimum and is applied. The SVCD, DVD and no-target rates are applied
    // without a check.
    const TCase cases[] = {
        {ttVCD, 1000000, false}, {ttVCD, 1150000, true}, {ttSVCD, 1000000, true},
        {ttDVD, 400000, true},   {ttIgnore, 1000, true},
    };
    for (const TCase& c : cases) {
        TOutputOptions o;
        o.TargetType = c.Target;
        o.VideoBitrate = c.Rate;
        const TCalls calls = OutputCalls(o);
        const bool applied =
            std::find(calls.begin(), calls.end(), Format("av:vb=%d", c.Rate)) != calls.end();
        EXPECT_EQ(applied, c.Applied) << c.Target << " " << c.Rate;
    }
    // The handler is removed before the checks, so lines logged later are not counted.
    GetFFLogger().SetOnLog({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, llInfo);
    EXPECT_EQ(lines[0].second,
              "Video bit rate 1000000 is below the vcd minimum rate 1150000, the target's rate is "
              "kept");
}

// Keys match whatever their case, and a value keeps everything after the first "=", as in x=1=2. A
// bare key gets an empty value. Unknown keys pass on to ExtOptions, each ending in "\n", and
// "\r\n" also separates lines. A TimeStart that cannot be read becomes NOTIME.
TEST(RecordOptions, TextOverloadKeys)
{
    const TInputOptions in = InputOptionsFromText("TIMESTART=12<CRLF>x=1=2<CRLF>flag");
    EXPECT_EQ(in.TimeStart, 12);
    EXPECT_EQ(in.ExtOptions, "x=1=2\nflag=\n");
    EXPECT_EQ(InputOptionsFromText("timestart=soon").TimeStart, NOTIME);

    const TOutputOptions out =
        OutputOptionsFromText("customhook=0\r\ntimestart=1\r\ntimelength=2\r\nvcodec=mpeg4");
    EXPECT_TRUE(out.CustomHook);
    EXPECT_FALSE(out.Join);
    EXPECT_EQ(out.TimeStart, 1);
    EXPECT_EQ(out.TimeLength, 2);
    EXPECT_EQ(out.ExtOptions, "vcodec=mpeg4\n");
}
