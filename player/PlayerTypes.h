#pragma once
// The player's enumerations, event types and fixed numbers.

#include <cstdint>
#include <functional>

class TCustomPlayer;
class TBitmap;

enum Tav_sync_type : int32_t { AV_SYNC_AUDIO_MASTER, AV_SYNC_VIDEO_MASTER, AV_SYNC_EXTERNAL_CLOCK };
enum TShowAudio : int32_t { saNone, saWave, saRDFT };
enum TRepeatType : int32_t { rtNone, rtStop, rtLoop };
enum TAudioDriver : int32_t { adDefault, adDirectSound, adWaveOut };
enum TVideoDriver : int32_t { vdDefault, vdDirectDraw, vdGDI };
enum TPlayState : int32_t { psPlay, psPause, psResume, psStep, psStop, psEnd };

// An X11 window id; 0 = SDL's own window.
using HWND = unsigned long;

// The volume range of the mixer, 0 to 128.
using TAudioVolume = uint8_t;

using TFileOpenEvent =
    std::function<void(TCustomPlayer* Sender, int64_t ADuration, int32_t AFrameWidth,
                       int32_t AFrameHeight, int32_t& AScreenWidth, int32_t& AScreenHeight)>;
using TPositionEvent = std::function<void(TCustomPlayer* Sender, int64_t APTS)>;
using TPlayStateEvent = std::function<void(TCustomPlayer* Sender, TPlayState AState)>;
using THookEvent = std::function<void(TCustomPlayer* Sender, TBitmap* ABitmap, int64_t APTS)>;

// SDL driver names per choice. The empty text leaves SDL's own choice (and
// the variable) alone: an empty variable breaks SDL on Linux.
inline constexpr const char* AudioDriverNames[] = {"", "pulse", "alsa"};
inline constexpr const char* VideoDriverNames[] = {"", "x11", "x11"};
