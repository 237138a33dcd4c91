// Sound of many channels through every format entry of the main window: 5.1
// and 7.1 clips whose channels each carry a tone of their own, converted
// through the window. No entry fails on the channel count; each output has
// the channels its entry asks for, or the most its encoder takes where the
// entry keeps the source's; every tone reaches every output channel at the
// level of the library's mix into integer samples, so that all entries mix
// at one level whatever sample format their encoder takes; and no sample
// reaches full scale.

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/app/support/BatchWindow.h"
#include "tests/app/support/EntryParameters.h"
#include "tests/engine/support/SoundLevels.h"

namespace {

struct TToneClip {
    const char* Name;
    const char* Prefix;         // of the inputs' names
    std::vector<double> Tones;  // Hz, one per channel in the layout's order
    double Seconds;
};

// The WAVs reach the encoders as integer samples, the AC-3 as float ones.
const TToneClip ToneClips[] = {
    {"tones_6ch.wav", "c6", {440, 550, 660, 110, 770, 880}, 2},
    {"tones_8ch.wav", "c8", {440, 550, 660, 110, 770, 880, 990, 1100}, 2},
    {"ac3_51.ac3", "a6", {440, 550, 660, 55, 770, 880}, 1},
};

// The entries that leave the channel count to the source get the most their
// encoder takes: DVD and RealMedia AC-3 5.1, SVCD MP2 stereo; VCD is stereo.
int ExpectedChannels(int key)
{
    const std::string asked = EntryParameters(key, DefaultOptionTexts(key)).Video_AudioChannels;
    if (!asked.empty())
        return std::stoi(asked);
    return key == 112 || key == 113 ? 2 : 6;
}

// Within this of the reference, tone by tone and channel by channel.
constexpr double Allowance = 1;  // dB
// AMR-NB, a speech coder at 7.4 kbit/s, renders these tones 1.3 to 3 dB low
// and a single one up to 5 dB: that level is the codec's, and mono is
// measured in the 3GP entry's AAC.
constexpr int SpeechEntry = 212;
// A tone weaker than this in the reference mix is not in that channel.
constexpr double Audible = 0.01;

// The amplitude of every tone in every channel, over the clip less its first
// and last fifth (the encoders' delay, the last frame).
using TToneLevels = std::vector<std::vector<double>>;

TToneLevels ToneLevels(const TSoundSamples& sound, const TToneClip& clip)
{
    TToneLevels levels;
    for (const auto& channel : sound.Channels) {
        levels.emplace_back();
        for (double tone : clip.Tones)
            levels.back().push_back(
                ToneAmplitude(channel, sound.Rate, tone, clip.Seconds / 5, clip.Seconds * 4 / 5));
    }
    return levels;
}

// The input mixed into the output's layout by the library's default matrix,
// at the level it gives samples of an integer format.
TSoundSamples ReferenceMix(const TSoundSamples& input, const TSoundSamples& output)
{
    TAVChannelLayoutOwner in, out;
    ffapi::av_channel_layout_from_mask(&in.Layout, input.Mask);
    if (output.Mask == 0 || ffapi::av_channel_layout_from_mask(&out.Layout, output.Mask) < 0)
        ffapi::av_channel_layout_default(&out.Layout, output.ChannelCount());
    TSoundSamples mix;
    SwrContext* raw = nullptr;
    if (ffapi::swr_alloc_set_opts2(&raw, &out.Layout, AV_SAMPLE_FMT_S16P, input.Rate, &in.Layout,
                                   AV_SAMPLE_FMT_DBLP, input.Rate, 0, nullptr) < 0)
        return mix;
    const TSwrContextPtr swr(raw);
    if (ffapi::swr_init(raw) < 0)
        return mix;
    const int samples = static_cast<int>(input.Channels[0].size());
    std::vector<const uint8_t*> inPlanes;
    for (const auto& channel : input.Channels)
        inPlanes.push_back(reinterpret_cast<const uint8_t*>(channel.data()));
    std::vector<std::vector<int16_t>> mixed(static_cast<size_t>(output.ChannelCount()),
                                            std::vector<int16_t>(static_cast<size_t>(samples)));
    std::vector<uint8_t*> outPlanes;
    for (auto& channel : mixed)
        outPlanes.push_back(reinterpret_cast<uint8_t*>(channel.data()));
    const int got = ffapi::swr_convert(raw, outPlanes.data(), samples, inPlanes.data(), samples);
    mix.Rate = input.Rate;
    AppendSamples(outPlanes.data(), AV_SAMPLE_FMT_S16P, output.ChannelCount(), std::max(got, 0),
                  mix);
    return mix;
}

double Decibels(double level, double reference)
{
    return 20 * std::log10(std::max(level, 1e-9) / reference);
}

// Each output channel's level against the reference mix's, in dB, from the
// power of all its tones; they are kept per channel count and channel.
using TChannelLevels = std::map<std::pair<int, int>, std::vector<double>>;

class ManyChannels : public TBatchWindow {
protected:
    void CheckOutput(const TToneClip& clip, const TSoundSamples& input, int key, int row,
                     TChannelLevels& levels)
    {
        EXPECT_EQ(SubItem(row, siProgress), "100%");
        const TSoundSamples output = DecodeSound(OutFile(SubItem(row, siOutputName)));
        ASSERT_TRUE(output.Error.empty()) << output.Error;
        ASSERT_EQ(output.ChannelCount(), ExpectedChannels(key));
        EXPECT_LT(Peak(output), 0.99);
        if (key == SpeechEntry)
            return;
        const TSoundSamples reference = ReferenceMix(input, output);
        ASSERT_EQ(reference.ChannelCount(), output.ChannelCount());
        const TToneLevels expected = ToneLevels(reference, clip);
        const TToneLevels measured = ToneLevels(output, clip);
        for (int c = 0; c < output.ChannelCount(); ++c) {
            double power = 0, referencePower = 0;
            for (size_t t = 0; t < clip.Tones.size(); ++t) {
                SCOPED_TRACE(testing::Message()
                             << "channel " << c << ", " << clip.Tones[t]
                             << " Hz: " << measured[c][t] << " against " << expected[c][t]);
                power += measured[c][t] * measured[c][t];
                referencePower += expected[c][t] * expected[c][t];
                if (expected[c][t] < Audible)
                    EXPECT_LT(measured[c][t], Audible);
                else
                    EXPECT_LE(std::abs(Decibels(measured[c][t], expected[c][t])), Allowance);
            }
            levels[{output.ChannelCount(), c}].push_back(
                Decibels(std::sqrt(power), std::sqrt(referencePower)));
        }
    }
};

}  // namespace

TEST_F(ManyChannels, EveryEntryMixesTheChannelsItTakesAtOneLevel)
{
    const auto entries = MainEntries();
    FilesAtOnce(4);
    for (const TToneClip& clip : ToneClips)
        for (const TKeyedEntry& entry : entries)
            Add(Input(clip.Name, QStringLiteral("%1_k%2.%3")
                                     .arg(clip.Prefix)
                                     .arg(entry.Key)
                                     .arg(QFileInfo(clip.Name).suffix())),
                entry.Key);
    ASSERT_EQ(RowCount(), static_cast<int>(std::size(ToneClips) * entries.size()));
    Window->btnStartClick();
    ASSERT_TRUE(WaitForEnd(240));
    for (const auto& message : BatchDialogs.Messages())
        ADD_FAILURE() << message.Text.toStdString();

    int row = 0;
    for (const TToneClip& clip : ToneClips) {
        const TSoundSamples input = DecodeSound(ClipPath(clip.Name));
        ASSERT_EQ(input.ChannelCount(), static_cast<int>(clip.Tones.size())) << input.Error;
        TChannelLevels levels;
        for (const TKeyedEntry& entry : entries) {
            SCOPED_TRACE(testing::Message() << clip.Name << " into " << entry.Key);
            CheckOutput(clip, input, entry.Key, row++, levels);
        }
        for (const auto& [channel, decibels] : levels) {
            const auto [low, high] = std::minmax_element(decibels.begin(), decibels.end());
            EXPECT_LE(*high - *low, 1.0)
                << clip.Name << ", " << channel.first << " channels: channel " << channel.second;
        }
    }
}
