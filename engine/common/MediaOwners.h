#pragma once
// Owners of the FFmpeg, SDL and C runtime objects: each frees its object with
// the library's own function, and a null one not at all. The engine and the
// player bind the functions loaded at run time (ffapi, sdlapi); a program
// linked with the libraries, such as the clip generator, names its linked
// functions in the same templates.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/SDLApi.h"

// Frees with a function that takes the pointer's address and clears it
// (av_frame_free(&frame)).
template <auto& Free>
struct TFreeByAddress {
    template <class T>
    void operator()(T* object) const
    {
        Free(&object);
    }
};

// Frees with a function that takes the pointer itself (sws_freeContext(ctx)).
template <auto& Free>
struct TFreeByValue {
    template <class T>
    void operator()(T* object) const
    {
        Free(object);
    }
};

template <class T, auto& Free>
using TOwnedByAddress = std::unique_ptr<T, TFreeByAddress<Free>>;
template <class T, auto& Free>
using TOwnedByValue = std::unique_ptr<T, TFreeByValue<Free>>;

// FFmpeg objects, freed through the loaded libraries.
using TAVFramePtr = TOwnedByAddress<AVFrame, ffapi::av_frame_free>;
using TAVPacketPtr = TOwnedByAddress<AVPacket, ffapi::av_packet_free>;
// A new frame and a new packet; FFmpegException "av_mallocz fail" when the
// memory is short.
TAVFramePtr NewFrame();
TAVPacketPtr NewPacket();
using TCodecContextPtr = TOwnedByAddress<AVCodecContext, ffapi::avcodec_free_context>;
using TCodecParametersPtr = TOwnedByAddress<AVCodecParameters, ffapi::avcodec_parameters_free>;
using TAVDictionaryPtr = TOwnedByAddress<AVDictionary, ffapi::av_dict_free>;
// A format context without an open input (one for output, or a scratch one).
using TFormatContextPtr = TOwnedByValue<AVFormatContext, ffapi::avformat_free_context>;
using TSwsContextPtr = TOwnedByValue<SwsContext, ffapi::sws_freeContext>;
using TSwrContextPtr = TOwnedByAddress<SwrContext, ffapi::swr_free>;
using TAudioFifoPtr = TOwnedByValue<AVAudioFifo, ffapi::av_audio_fifo_free>;
using TFilterGraphPtr = TOwnedByAddress<AVFilterGraph, ffapi::avfilter_graph_free>;
using TFilterInOutPtr = TOwnedByAddress<AVFilterInOut, ffapi::avfilter_inout_free>;
using TBSFContextPtr = TOwnedByAddress<AVBSFContext, ffapi::av_bsf_free>;
using TRDFTContextPtr = TOwnedByValue<RDFTContext, ffapi::av_rdft_end>;
// Freed once its last buffer comes back.
using TBufferPoolPtr = TOwnedByAddress<AVBufferPool, ffapi::av_buffer_pool_uninit>;
// Memory from av_malloc.
template <class T>
using TAVMemoryPtr = TOwnedByValue<T, ffapi::av_free>;
using TAVBuffer = TAVMemoryPtr<uint8_t>;

// A decoder or encoder context freed inside the process-wide codec lock
// (GlobalCodecLock), as every opening and closing of a codec is.
struct TFreeInsideCodecLock {
    void operator()(AVCodecContext* context) const;
};
using TLockedCodecContextPtr = std::unique_ptr<AVCodecContext, TFreeInsideCodecLock>;

// An options dictionary that frees itself; Dict is handed to the functions
// that fill or consume it by address.
struct TAVDictionaryOwner {
    AVDictionary* Dict = nullptr;
    TAVDictionaryOwner() = default;
    TAVDictionaryOwner(const TAVDictionaryOwner&) = delete;
    TAVDictionaryOwner& operator=(const TAVDictionaryOwner&) = delete;
    ~TAVDictionaryOwner()
    {
        if (Dict)
            ffapi::av_dict_free(&Dict);
    }
};

// A channel layout that releases what it holds.
struct TAVChannelLayoutOwner {
    AVChannelLayout Layout{};
    TAVChannelLayoutOwner() = default;
    TAVChannelLayoutOwner(const TAVChannelLayoutOwner&) = delete;
    TAVChannelLayoutOwner& operator=(const TAVChannelLayoutOwner&) = delete;
    ~TAVChannelLayoutOwner()
    {
        if (ffapi::av_channel_layout_uninit)
            ffapi::av_channel_layout_uninit(&Layout);
    }
};

// SDL objects, freed through the loaded library.
using TSDLOverlayPtr = TOwnedByValue<SDL_Overlay, sdlapi::SDL_FreeYUVOverlay>;

// C runtime objects.
using TFilePtr = TOwnedByValue<FILE, std::fclose>;
template <class T>
using TMallocPtr = TOwnedByValue<T, std::free>;

// A file descriptor of the system, closed with its owner.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};
