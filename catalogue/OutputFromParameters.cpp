/*
 * Builds a file's output options by resetting a record to its defaults and copying each working
 * parameter over it, converting codec, target and norm texts through their reader functions and
 * skipping bit rates that mean unset.
 */
#include "catalogue/OutputFromParameters.h"

#include "catalogue/OutputOptionTexts.h"
#include "platform/Numbers.h"

TOutputOptions OutputOptionsFromParameters(const TWorkingParameters& params)
{
    TOutputOptions options;
    // Must come first, so every field skipped below keeps its default.
    InitOutputOptions(options);
    SetVideoCodec(params.Video_VideoCodec, options);
    options.AudioCodec = AudioCodecFromText(params.Video_AudioCodec);
    options.AudioChannels = NumberFromText(params.Video_AudioChannels, {""});
    options.AudioSampleRate = NumberFromText(params.Video_AudioSampleRate, {"", "AUTO"});
    // Audio bit rate has two unset values here, video only one.
    if (params.Video_AudioBitrate != NotSetBitrate && params.Video_AudioBitrate != -2000)
        options.AudioBitrate = params.Video_AudioBitrate;
    options.AudioVolume = StrToInt(params.Video_AudioVolume);
    options.DisableVideo = params.Video_DisableVideo;
    options.FrameRate = params.Video_FrameRate;
    options.FrameSize = params.Video_FrameSize;
    options.FrameAspectRatio = params.Video_FrameAspectRatio;
    if (params.Video_VideoBitrate != NotSetBitrate)
        options.VideoBitrate = params.Video_VideoBitrate;
    options.VideoTag = params.Video_VideoTag;
    options.VideoFilters = params.Video_VideoFilters;
    options.FileFormat = params.Video_FileFormat;
    options.TargetType = TargetTypeFromText(params.Video_TargetType);
    options.NormType = NormTypeFromText(params.Video_NormType);
    return options;
}
