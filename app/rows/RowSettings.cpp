/*
 * Produces a row's settings sub-items, either from the working parameters on a format change or
 * from an add's output record. It also maps each option list to the sub-item and the parameter
 * text that list writes. RowSettingsFromParameters fills the six option sub-items only through
 * OptionSubItem and OptionParameterText, so a new option kind needs a case in both switches.
 */
#include "app/rows/RowSettings.h"

namespace {

const char* FlagText(bool flag)
{
    return flag ? "True" : "False";
}

}  // namespace

TSubItem OptionSubItem(TOptionKind kind)
{
    switch (kind) {
    case TOptionKind::Resolution:
        return siFrameSize;
    case TOptionKind::VideoBitrate:
        return siVideoBitrate;
    case TOptionKind::FrameRate:
        return siFrameRate;
    case TOptionKind::AudioBitrate:
        return siAudioBitrate;
    case TOptionKind::SampleRate:
        return siSampleRate;
    case TOptionKind::Shape:
        return siAspectRatio;
    }
    // Reached only for a kind value outside the six cases; it falls back to the resolution
    // sub-item.
    return siFrameSize;
}

std::string OptionParameterText(TOptionKind kind, const TWorkingParameters& params)
{
    switch (kind) {
    case TOptionKind::Resolution:
        return params.Video_FrameSize;
    case TOptionKind::VideoBitrate:
        // Bit rates are integers in the parameters and are written in decimal, so a not-set value
        // such as -1000 appears as "-1000".
        return std::to_string(params.Video_VideoBitrate);
    case TOptionKind::FrameRate:
        return params.Video_FrameRate;
    case TOptionKind::AudioBitrate:
        return std::to_string(params.Video_AudioBitrate);
    case TOptionKind::SampleRate:
        return params.Video_AudioSampleRate;
    case TOptionKind::Shape:
        return params.Video_FrameAspectRatio;
    }
    return {};
}

TRowSettings RowSettingsFromParameters(const TWorkingParameters& params)
{
    TRowSettings row;
    row[siVideoCodec] = params.Video_VideoCodec;
    row[siAudioCodec] = params.Video_AudioCodec;
    row[siAudioChannels] = params.Video_AudioChannels;
    row[siVideoTag] = params.Video_VideoTag;
    row[siFileExt] = params.Video_FileExt;
    // Kinds are visited by number from 0 to OptionKindCount - 1, so each number in that range must
    // be a valid TOptionKind.
    for (int kind = 0; kind < OptionKindCount; ++kind)
        row[OptionSubItem(TOptionKind(kind))] = OptionParameterText(TOptionKind(kind), params);
    row[siDisableVideo] = FlagText(params.Video_DisableVideo);
    row[siTargetType] = params.Video_TargetType;
    row[siNormType] = params.Video_NormType;
    return row;
}

TRowSettings RowSettingsFromOutputOptions(const TOutputOptions& output,
                                          const TWorkingParameters& params)
{
    TRowSettings row;
    row[siVideoCodec] = output.VideoCodec;
    row[siAudioCodec] = output.AudioCodec;
    // Integers are written with std::to_string, so a field left at its default shows as that
    // number.
    row[siAudioChannels] = std::to_string(output.AudioChannels);
    row[siVideoTag] = output.VideoTag;
    // The extension, the disable flag, the target type and the norm type come from the working
    // parameters, not from the record.
    row[siFileExt] = params.Video_FileExt;
    row[siFrameSize] = output.FrameSize;
    row[siVideoBitrate] = std::to_string(output.VideoBitrate);
    row[siFrameRate] = output.FrameRate;
    row[siAudioBitrate] = std::to_string(output.AudioBitrate);
    row[siSampleRate] = std::to_string(output.AudioSampleRate);
    row[siAspectRatio] = output.FrameAspectRatio;
    row[siDisableVideo] = FlagText(params.Video_DisableVideo);
    row[siTargetType] = params.Video_TargetType;
    row[siNormType] = params.Video_NormType;
    return row;
}
