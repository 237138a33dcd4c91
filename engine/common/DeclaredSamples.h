#pragma once
// Samples a container declares, whose silence is zeros: the PCM sound of WAV,
// RF64, Wave64, AIFF, AU and CAF files and of MOV, MP4 and Matroska tracks.
// Any byte of them is content, so a run of zeros among them is sound, however
// long (ReadLimits.h reads them as the container declares them). A
// compressed packet of zeros is no content.

#include <cstdint>
#include <optional>

#include "engine/runtime/FFmpegApi.h"

// Whether every stream of the input holds PCM samples (a cover aside).
bool HoldsSamplesOnly(const AVFormatContext& context);

// Where the samples of an input that holds samples only end, in bytes, as its
// container declares them: the end of its index's last entry, or, without an
// index, the one stream's sample count (its duration or frame count) from
// where its samples begin (where the input stands right after its opening).
// A Wave64 file declares its count in a fact chunk only. nullopt when it holds more than
// samples or does not say how many.
std::optional<int64_t> DeclaredSamplesEnd(const AVFormatContext& context);
