/*
 * Reads back the raw 16-bit sound that SDL's disk driver writes and the WAV references, and sets
 * the driver's environment. It also waits on the player by polling its state while the main
 * thread's call queue keeps running. DirectSoundTo and PaceSoundFor only change environment
 * variables, so they affect a device or SDL started afterwards. Every wait goes through
 * MainThread::WaitDraining: WaitUntil turns a timeout into an exception, Within into false.
 * WaitPlayedOut and ResumeWhenBuffered read the player core's video state directly.
 */
#include "tests/player/support/SoundCapture.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/MainThread.h"
#include "player/core/PlayerCore.h"
#include "player/display/PauseToggle.h"

namespace {

std::vector<char> ReadBytes(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles a little-endian 32-bit value byte by byte; the top byte is widened to uint32_t first,
// so the shift by 24 is done on an unsigned value.
uint32_t Le32(const char* APosition)
{
    return static_cast<uint8_t>(APosition[0]) | static_cast<uint8_t>(APosition[1]) << 8 |
           static_cast<uint8_t>(APosition[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(APosition[3])) << 24;
}

}  // namespace

std::string DirectSoundTo(const std::string& AName)
{
    // Requires HOME to be set in the environment.
    const std::string path = std::string(std::getenv("HOME")) + "/" + AName;
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    return path;
}

void PaceSoundFor(int ARate)
{
    // The player's blocks are of 1024 samples.
    const long delay = std::lround(1024 * 1000.0 / ARate);
    // At 44100 Hz, 1024 * 1000 / 44100 is 23.2 and rounds to 23 ms; at 48000 Hz, 21.33 rounds to
    // 21 ms.
    setenv("SDL_DISKAUDIODELAY", std::to_string(delay).c_str(), 1);
}

std::vector<int16_t> ReadSound(const std::string& APath)
{
    const std::vector<char> bytes = ReadBytes(APath);
    // An odd trailing byte is dropped, and samples are taken in the host's byte order.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int64_t SoundBytesWritten(const std::string& APath)
{
    struct stat file;
    // A missing file and a failed stat both read as 0 bytes.
    return stat(APath.c_str(), &file) == 0 ? file.st_size : 0;
}

TSoundDevice SoundDeviceOf(TCustomPlayer& APlayer)
{
    const TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    if (!is || !is->audio_st.load())
        return {};
    // The factor 2 is the bytes of one 16-bit sample; for example, 2 channels at 44100 Hz take
    // 176400 bytes a second.
    return {2.0 * is->Sound.audio_channels * is->Sound.audio_sample_rate,
            is->Sound.audio_hw_buf_size};
}

std::vector<int16_t> WavAs16Bit(const std::string& APath, TWavSamples AKind)
{
    const std::vector<char> bytes = ReadBytes(APath);
    std::vector<int16_t> samples;
    // Walks the RIFF chunks after the 12-byte header. Each chunk starts with a 4-byte id and a
    // 4-byte size, and an odd size is followed by one pad byte. Only the first data chunk is read;
    // without one the result is empty.
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const uint32_t size = Le32(&bytes[pos + 4]);
        if (std::memcmp(&bytes[pos], "data", 4) != 0) {
            pos += 8 + size + (size & 1);
            continue;
        }
        const char* data = &bytes[pos + 8];
        // A data chunk whose size runs past the end of the file is cut to the bytes actually
        // present.
        const size_t length = std::min<size_t>(size, bytes.size() - pos - 8);
        switch (AKind) {
        case TWavSamples::S16:
            samples.resize(length / 2);
            std::memcpy(samples.data(), data, samples.size() * 2);
            break;
        case TWavSamples::U8:
            // Unsigned 8-bit samples centre on 0x80, so 0xFF becomes 127 << 8 = 32512 and 0x00
            // becomes -32768.
            for (size_t i = 0; i < length; ++i)
                samples.push_back(
                    static_cast<int16_t>((static_cast<uint8_t>(data[i]) - 0x80) << 8));
            break;
        case TWavSamples::F32:
            for (size_t i = 0; i + 4 <= length; i += 4) {
                float f;
                std::memcpy(&f, data + i, 4);
                // Floats are scaled by 32768 and clamped, so 1.0 gives 32768, which clamps to
                // 32767.
                const long v = std::lrintf(f * 32768.0f);
                samples.push_back(static_cast<int16_t>(v > 32767    ? 32767
                                                       : v < -32768 ? -32768
                                                                    : v));
            }
            break;
        }
        break;
    }
    return samples;
}

bool WaitUntil(const std::function<bool()>& ADone, int ATimeoutMs)
{
    if (!MainThread::WaitDraining(ADone, std::chrono::milliseconds(ATimeoutMs)))
        throw std::runtime_error("a wait timed out after " + std::to_string(ATimeoutMs) + " ms");
    return true;
}

bool Within(int AMs, const std::function<bool()>& ADone)
{
    return MainThread::WaitDraining(ADone, std::chrono::milliseconds(AMs));
}

void RunCallsFor(int AMs)
{
    // A predicate that never holds makes the wait last the full AMs.
    MainThread::WaitDraining([] { return false; }, std::chrono::milliseconds(AMs));
}

bool WaitPlayedOut(TCustomPlayer& APlayer, int APasses)
{
    TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    if (!is || !WaitUntil([is] { return is->ReachEOF == 1; }))
        return false;
    for (int i = 0; i < APasses; ++i) {
        // Each pass waits up to 5 s for Faudio_callback_time to change, meaning one more callback
        // of the sound device; a timeout throws from WaitUntil.
        const int64_t seen = PlayerCoreOf(APlayer).Faudio_callback_time;
        if (!WaitUntil([&] { return PlayerCoreOf(APlayer).Faudio_callback_time != seen; }, 5000))
            return false;
    }
    return true;
}

bool ResumeWhenBuffered(TCustomPlayer& APlayer)
{
    TVideoState* is = PlayerCoreOf(APlayer).FVideoState;
    if (!is)
        return false;
    // The demux thread stops reading above 327680 queued bytes.
    if (!WaitUntil([is] { return is->ErrorEOF == 1 || is->audioq.size > 327680; }))
        return false;
    // ToggleStreamPause flips the pause state, so it resumes only a playback that was opened
    // paused.
    ToggleStreamPause(is);
    return true;
}

size_t FirstSound(const std::vector<int16_t>& ASound, size_t AFrom)
{
    for (size_t i = AFrom; i < ASound.size(); ++i)
        if (ASound[i] != 0)
            return i;
    return ASound.size();
}

::testing::AssertionResult SoundAt(const std::vector<int16_t>& AOut, size_t AAt,
                                   const std::vector<int16_t>& ARef)
{
    const size_t first = FirstSound(ARef);
    if (first == ARef.size())
        return ::testing::AssertionFailure() << "the reference is silent";
    // The output must hold every reference sample from the first non-zero one on, starting at AAt;
    // for example, a 1000-sample reference whose sound starts at 100 needs 900 samples from AAt.
    if (AAt + (ARef.size() - first) > AOut.size())
        return ::testing::AssertionFailure() << "only " << AOut.size() - AAt << " samples from "
                                             << AAt << ", " << ARef.size() - first << " expected";
    // Compares exactly, sample by sample; the reference's leading silence is not compared.
    for (size_t i = first; i < ARef.size(); ++i)
        if (AOut[AAt + i - first] != ARef[i])
            return ::testing::AssertionFailure()
                   << "sample " << i << " of the clip is " << AOut[AAt + i - first] << ", expected "
                   << ARef[i];
    return ::testing::AssertionSuccess();
}
