// The channel layouts the sound tests use.
#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
}

inline const AVChannelLayout Stereo = AV_CHANNEL_LAYOUT_STEREO;
inline const AVChannelLayout Mono = AV_CHANNEL_LAYOUT_MONO;
