#pragma once
// The tables one transcode works on: its input files and streams, its output
// streams with their encoders, filters and queues, and the packet and frame
// it is handling. They live for one call of Transcode; only the transcoder's
// own stages use them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/aout/AudioFrameQueue.h"
#include "engine/common/FFUtils.h"
#include "engine/common/MediaOwners.h"
#include "engine/common/NoPacketWait.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/PictureGeometry.h"
#include "engine/hooks/UprightPicture.h"
#include "engine/transcoder/ContentClock.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/vout/BitstreamFilterChain.h"
#include "engine/vout/CodedFrameInfo.h"
#include "engine/vout/VideoOutputStage.h"

struct TAVInputFile {
    bool eof_reached = false;
    int ist_index = 0;   // first stream in the input stream table
    int nb_streams = 0;  // stream count when the table was built
    // Microseconds before the file's offset: where its content begins (the
    // start it was opened at).
    int64_t content_origin = 0;
    // How far its sound and pictures have really got; started by its first
    // packet.
    TContentClock content;
    bool has_stills = false;  // one of its streams is a still picture
    TNoPacketWait no_packet_wait;
};

struct TAVInputStream {
    int file_index = 0;
    int index = 0;  // within its file
    AVStream* st = nullptr;
    AVCodecContext* dec = nullptr;  // owned by the input file's records
    bool discard = true;            // no output stream uses it
    bool decoding_needed = false;
    int64_t start = 0;  // wall clock at the start, rate emulation only
    // Microseconds: the time of the data being handled and of the next.
    int64_t next_pts = AV_NOPTS_VALUE;
    int64_t pts = 0;
    int64_t picture_length = 0;  // video: how long the last picture lasts (0: not known)
    bool is_start = true;
    bool showed_multi_packet_warning = false;
    bool is_past_recording_time = false;
    bool decoder_flushed = false;
    // What came of it: packets read, frames decoded (packets passed on
    // undecoded), and the decoder's last failure (0: none).
    int64_t packets_read = 0;
    int64_t frames_out = 0;
    int decode_error = 0;
    float quality = 0;
    TAVFramePtr decoded;  // reused for every decoded frame
    TAVFramePtr hooked;   // a view of the picture the hooks made
    // Microseconds added to the stream's times once they broke away from
    // the other streams of its file.
    int64_t break_offset = 0;
    // Microseconds added to the stream's times while they are stamped back
    // from where it had got, in a format whose time stamps may jump.
    int64_t step_back = 0;
    // A picture attached to the file (a cover): its one picture is held and
    // offered again as the file's content goes on.
    bool still = false;
    TAVFramePtr still_picture;
    const TContentClock* content = nullptr;  // the clock of its file
    // Video: what stands the stream's pictures upright (its display matrix;
    // a picture's own matrix comes first), the pictures stood upright, and
    // their shape as the stream hands them on.
    TPictureTurn turn;
    bool showed_unused_turn = false;  // a picture's unusable matrix was logged
    TUprightPicture upright;
    TPictureGeometry picture;
};

// An opened encoder. Shared by the output streams of every block in join
// mode, and by the codec list entry that closes it after a failure.
struct TEncoder {
    std::shared_ptr<AVCodecContext> ctx;
    bool drained = false;  // told that no more frames come
    bool emptied = false;  // and said that it holds nothing more
};

struct TAVOutputStream {
    int file_index = 0;
    int index = 0;         // within its output file
    int source_index = 0;  // into the input stream table
    AVStream* st = nullptr;
    TStreamCodec* rec = nullptr;  // the stream's configuration
    bool encoding_needed = false;
    bool stream_copy = false;
    int frame_number = 0;
    TAVInputStream* sync_ist = nullptr;  // the input stream whose time drives it
    // Output time in encoder time-base units (audio: samples).
    int64_t sync_opts = 0;
    std::shared_ptr<TEncoder> enc;  // encoding streams
    AVCodecID codec_id = AV_CODEC_ID_NONE;
    // Video: the way from the decoded picture to the encoder (null for
    // other streams).
    std::unique_ptr<TVideoOutputStage> video;
    // Audio: one resampler into the encoder's format, whole frames from a
    // FIFO; a joined block's queue is its own, opened with its first samples.
    TAudioFrameQueue audio;
    // Audio: samples of the encoder's delay that the output cannot carry
    // (EncoderDelay.h); its packets are then stamped with their place, where
    // the next one goes (encoder time base).
    int64_t uncarried_delay = 0;
    int64_t sound_place = 0;
    // Video: how late the file's sound plays for that delay, microseconds;
    // the pictures follow it.
    int64_t sound_delay = 0;
    // Two-pass statistics.
    TFilePtr logfile;
    TBitstreamFilterChain bsfs;  // between this stream and the muxer
    TAVPacketPtr pkt;            // reused for packets made for this stream
    bool show_fps = true;
    // The end of the last packet handed to the muxer (stream time base, and
    // in seconds), and the shift that keeps dts increasing across a join.
    int64_t last_dts = AV_NOPTS_VALUE;
    double end_time = 0;
    // What the encoder said about the last coded picture (video).
    TCodedFrameInfo coded;
    int64_t dts_shift = 0;
};

struct TTranscodeTables {
    std::vector<TAVInputFile> files;
    std::vector<std::unique_ptr<TAVInputStream>> ist;
    std::vector<std::unique_ptr<TAVOutputStream>> ost;
    // Streams of output file 0; in join mode the size of one block.
    int per_output = 0;
    std::vector<uint8_t> no_packet;  // per input file
    int no_packet_count = 0;
    TAVPacketPtr pkt;   // the packet being handled
    TAVPacketPtr copy;  // a copied packet on its way out
    TAVFramePtr flush;  // frame used while draining
    // The task's post-hook set, read once when the set-up starts.
    TPostHooks post_hooks = 0;
    // The threads each codec may take (CodecThreads), read once when the
    // set-up starts.
    int codec_threads = 0;
};
