/*
 * Copies a settings row onto the working parameters, field by field, wherever the row sets a
 * value. ApplyEntrySettings fixes the order: reset (main panel only), store the key, derive the
 * output name from the row's extension, copy the row, then make the name unique.
 */
#include "catalogue/EncoderSettings.h"

namespace {

void Assign(const TSettingText& value, std::string& field)
{
    if (value)
        field.assign(*value);
}

// Covers the non-text fields; the optional's type must match the field's type exactly.
template <class T>
void Assign(const std::optional<T>& value, T& field)
{
    if (value)
        field = *value;
}

}  // namespace

void ApplySettingsRow(const TSettingsRow& row, TWorkingParameters& params)
{
    Assign(row.FileExt, params.Video_FileExt);
    Assign(row.VideoCodec, params.Video_VideoCodec);
    Assign(row.VideoTag, params.Video_VideoTag);
    Assign(row.FrameRate, params.Video_FrameRate);
    Assign(row.FrameSize, params.Video_FrameSize);
    Assign(row.FrameAspectRatio, params.Video_FrameAspectRatio);
    Assign(row.VideoBitrate, params.Video_VideoBitrate);
    Assign(row.AudioCodec, params.Video_AudioCodec);
    Assign(row.AudioChannels, params.Video_AudioChannels);
    Assign(row.AudioSampleRate, params.Video_AudioSampleRate);
    Assign(row.AudioBitrate, params.Video_AudioBitrate);
    Assign(row.AudioVolume, params.Video_AudioVolume);
    Assign(row.FileFormat, params.Video_FileFormat);
    Assign(row.NormType, params.Video_NormType);
    Assign(row.TargetType, params.Video_TargetType);
    Assign(row.CopyTimestamp, params.Video_CopyTimestamp);
    Assign(row.VideoFilters, params.Video_VideoFilters);
    Assign(row.DisableVideo, params.Video_DisableVideo);
}

void ApplyEntrySettings(const TCatalogueView& view, int key, std::string_view outputFolder,
                        bool overwrite, TWorkingParameters& params, const TFileExists& exists)
{
    if (view.ApplyMode() == TApplyMode::ResetFirst)
        ResetWorkingParameters(params);
    StoreCatalogueKey(key, params);
    if (const TSettingsRow* row = view.FindSettingsRow(key)) {
        // The name takes the row's OutputExt, not its FileExt.
        params.Video_OutPutFileName =
            OutputFileName(outputFolder, params.Video_AddFileName, row->OutputExt);
        ApplySettingsRow(*row, params);
    }
    // Runs with or without a row, so every key ends with a unique name unless overwrite is on.
    params.Video_OutPutFileName =
        UniqueOutputFileName(outputFolder, params.Video_OutPutFileName, overwrite, exists);
}
