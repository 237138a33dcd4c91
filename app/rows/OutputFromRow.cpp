/*
 * Copies a row's settings sub-items into an output record field by field. The texts are turned
 * back into codecs, numbers and enum values.
 */
#include "app/rows/OutputFromRow.h"

#include "catalogue/OutputOptionTexts.h"

void ApplyRowSettings(const TRowSettings& row, TOutputOptions& output)
{
    SetVideoCodec(row[siVideoCodec], output);
    output.AudioCodec = AudioCodecFromText(row[siAudioCodec]);
    output.AudioChannels = NumberFromText(row[siAudioChannels], {""});
    // For libx264 the tag is cleared, whatever the row holds.
    output.VideoTag = row[siVideoCodec] == "libx264" ? std::string() : row[siVideoTag];
    output.FileExt = row[siFileExt];
    output.FrameSize = row[siFrameSize];
    output.VideoBitrate = NumberFromText(row[siVideoBitrate], {""});
    output.FrameRate = row[siFrameRate];
    // Each list names the texts that count as not set for that field; here "-1000" and "-2000"
    // join the empty text.
    output.AudioBitrate = NumberFromText(row[siAudioBitrate], {"", "-1000", "-2000"});
    output.AudioSampleRate = NumberFromText(row[siSampleRate], {"", "AUTO"});
    output.FrameAspectRatio = row[siAspectRatio];
    output.DisableVideo = row[siDisableVideo] == "True";
    output.TargetType = TargetTypeFromText(row[siTargetType]);
    output.NormType = NormTypeFromText(row[siNormType]);
}
