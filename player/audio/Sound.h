#pragma once
// The sound of a playback, from the opening of its stream to its closing:
// what SDL's audio callback plays (the blocks it decodes and hands over, the
// audio display's ring) and the sound clock. One object of the playback's
// record (TVideoState::Sound).
//
// Writers: the demux thread opens the device and sets the decoder, the
// device's format and the blocks afresh before the callbacks start, and
// clears them after the device has closed; while the device is open every
// other field is the audio callback's (AudioOutput.cpp), but audio_seek_clock,
// which the demux thread sets where a seek or a rewind puts the sound. The
// clocks and the audio display read audio_clock, audio_buf_size,
// audio_buf_index and the ring as they stand.

#include <atomic>
#include <cstdint>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/samplefmt.h>
}

#include "engine/common/MediaOwners.h"

struct AVCodecContext;
struct TVideoState;

// Bytes of each of the two audio block buffers.
inline constexpr int32_t AudioBufSize = 288000;
// 16-bit samples in the audio display's ring.
inline constexpr int32_t SampleArraySize = 131072;

class TSound {
public:
    explicit TSound(TVideoState& AState) : FState(AState) {}
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // Sound.cpp: the device, opened and closed by the demux thread.
    // Opens SDL's device for the decoder: signed 16-bit, the decoder's rate,
    // its channels when 1 or 2, else 2 (the converter mixes the rest down).
    // False (reported) when SDL gives none.
    bool OpenDevice(const AVCodecContext* AContext);
    // The blocks and the decoder's state afresh, the sound queue started with
    // the flush packet, and last the callbacks.
    void Start(AVCodecContext* AContext);
    // Ends the sound queue and closes the device; returns once no callback
    // runs or will run.
    void Stop();
    // Where a seek or a rewind puts the sound (microseconds of stream time):
    // the clock reads it until the sound after it is decoded.
    void PlaceAt(int64_t APlace) { audio_seek_clock = APlace; }

    // Sound.cpp: the sound clock, and the sound as the playback's position.
    // Seconds of stream time: audio_clock less what of the current block SDL
    // has not taken yet; a seek's place until the sound after it is decoded.
    double Clock() const;
    // The sound's clock leads: the playback has sound, and it plays or there
    // are no pictures to take over.
    bool Leads() const;
    // The sound is the playback's position beside the pictures: the playback
    // has sound and its last picture has been shown, so that the sound that
    // plays on past it is ahead of the picture clock.
    bool IsPosition() const;
    // No sound, or its last has been handed over: the end waits for nothing
    // more of it.
    bool Over() const { return !HasStream() || audio_ended != 0; }

    // Sound.cpp: the wait for the first picture. The sound starts with the
    // first picture of an open or a seek (moving pictures only): a slow
    // decode delays the start, not the sync. The demux thread starts the
    // wait with the video flush; the video decode thread ends it when that
    // picture is queued, or none will come (TSeek::SignalPicture). It gives
    // up once the video decoder has taken no packet for PictureWaitLimitUs:
    // a decoder that works through pictures it does not show (an edit list
    // that starts after a key frame) on a busy machine is waited for.
    // Meanwhile the callback plays silence.
    void AwaitPicture();
    // The video decoder took a packet (video decode thread).
    void PictureUnderWay();
    void PictureCame() { FWaitsSince = 0; }
    bool WaitsForPicture() const;

    // The decoder context: set before the device starts, cleared after it
    // has closed.
    std::atomic<AVCodecContext*> audio_ctx{nullptr};
    // What SDL plays: channels and rate, set when the device opens (also on
    // a stream switch) while the clocks read them on other threads.
    std::atomic<int32_t> audio_channels{0};
    std::atomic<int32_t> audio_sample_rate{0};
    std::atomic<int32_t> audio_hw_buf_size{0};       // bytes of SDL's device buffer
    alignas(16) uint8_t audio_buf1[AudioBufSize]{};  // decoder output (16-bit as it came)
    alignas(16) uint8_t audio_buf2[AudioBufSize]{};  // converter output
    uint8_t* audio_buf = nullptr;  // the block being played: audio_buf1 or audio_buf2
    std::atomic<uint32_t> audio_buf_size{0};
    std::atomic<int32_t> audio_buf_index{0};
    // The packet taken from audioq, held until the decoder has accepted it.
    TAVPacketPtr audio_pkt;
    bool audio_pkt_pending = false;
    // A seek's flush was taken while paused: the next packet sets the clock.
    bool audio_clock_after_seek = false;
    TAVFramePtr audio_frame;
    // audio_frame holds a decoded frame that waits for the silence before
    // it to be played.
    bool audio_frame_held = false;
    // Seconds of stream time: the end of the last block handed out (sound or
    // silence); NaN after a flush, until the first block.
    double audio_handed_end = 0.0;
    // Seconds of stream time: the stamp of the last packet taken; NaN after a
    // flush, until the first stamped packet.
    double audio_last_stamp = 0.0;
    // A chained Ogg (engine/common/ChainedOgg.h): its later streams stamp
    // their packets from 0 again, at the first one's rate; once sound is
    // handed out the clock follows the sound, not the stamps. Set at the
    // open, before the device starts.
    bool audio_chained = false;
    // Converter to signed 16-bit at SDL's layout and rate; null while the
    // decoder yields that already. audio_src_* say what it reads.
    TSwrContextPtr reformat_ctx;
    int32_t audio_src_fmt = AV_SAMPLE_FMT_S16;
    int32_t audio_src_rate = 0;
    TAVChannelLayoutOwner audio_src_layout;
    std::atomic<double> audio_clock{0.0};  // seconds: end of the last decoded block
    // Where a seek or a track switch puts the sound (microseconds of stream
    // time; AV_NOPTS_VALUE when nowhere): the audio clock reads it from the
    // moment the demux thread carries the seek out until the audio callback
    // takes the first packet after the flush (audio_flushed, callback only).
    std::atomic<int64_t> audio_seek_clock{AV_NOPTS_VALUE};
    bool audio_flushed = false;
    double audio_diff_cum = 0.0;
    double audio_diff_avg_coef = 0.0;
    double audio_diff_threshold = 0.0;
    int32_t audio_diff_avg_count = 0;
    // The audio display's ring of the latest samples, channels interleaved.
    int16_t sample_array[SampleArraySize]{};
    std::atomic<int32_t> sample_array_index{0};

    // The decoder has handed out the last of the input (set at the end of the
    // input, cleared by a flush).
    std::atomic<int32_t> audio_ended{0};
    // The sound device found nothing to play while the playback played: the
    // sound has run out (or has a hole), and the pictures keep their own
    // time until sound comes again. Set and cleared by the audio callback.
    std::atomic<int32_t> audio_starved{0};

private:
    bool HasStream() const;

    // Wall-clock microseconds since the sound waits for the first picture;
    // 0 while it does not.
    std::atomic<int64_t> FWaitsSince{0};

    TVideoState& FState;
};
