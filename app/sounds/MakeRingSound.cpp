// Writes the completion sound: a two-note chime as 16-bit mono PCM WAV.
// Run by the build; the file lies beside the executable as sounds/ring001.wav.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;

struct TNote {
    double Frequency;  // Hz
    double Start;      // seconds
    double Length;     // seconds
};

constexpr TNote Notes[] = {{1318.51, 0.0, 0.45}, {1046.50, 0.22, 0.7}};

std::vector<int16_t> Chime()
{
    const double total = 0.22 + 0.7;
    std::vector<double> mix(static_cast<size_t>(total * SampleRate), 0.0);
    for (const TNote& note : Notes) {
        const size_t first = static_cast<size_t>(note.Start * SampleRate);
        const size_t count = static_cast<size_t>(note.Length * SampleRate);
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // A soft attack, a bell-like decay and a quiet octave above.
            const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 6.0);
            const double phase = 2 * std::numbers::pi * note.Frequency * t;
            mix[first + i] += envelope * (0.8 * std::sin(phase) + 0.2 * std::sin(2 * phase));
        }
    }
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (double value : mix)
        samples.push_back(static_cast<int16_t>(std::lrint(value * 0.45 * 32767)));
    return samples;
}

void Put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.wav>\n", argv[0]);
        return 2;
    }
    const std::vector<int16_t> samples = Chime();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);              // format block size
    Put(out, 1, 2);               // PCM
    Put(out, 1, 2);               // mono
    Put(out, SampleRate, 4);      // samples per second
    Put(out, SampleRate * 2, 4);  // bytes per second
    Put(out, 2, 2);               // bytes per frame
    Put(out, 16, 2);              // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (int16_t sample : samples)
        Put(out, static_cast<uint16_t>(sample), 2);
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
