// A task's file openings and option setters: the transcoder's own, reached
// through the names the translation of option records uses.

#include "engine/component/FFmpegVCL.h"

bool TFFmpeg::OpenInputFile(const std::string& AFileName)
{
    return TCustomFFmpeg::OpenInputFile(AFileName);
}

bool TFFmpeg::OpenOutputFile(const std::string& AFileName, bool AJoin)
{
    return TCustomFFmpeg::OpenOutputFile(AFileName, AJoin) >= 0;
}

void TFFmpeg::SetOption(const std::string& AName, const std::string& AValue)
{
    TCustomFFmpeg::SetOption(AName, AValue);
}

void TFFmpeg::SetAVOptionInt(const std::string& AName, int64_t AValue)
{
    // Unknown names are not errors here: the libraries may lack the option.
    TCustomFFmpeg::SetAVOptionInt(AName, static_cast<int>(AValue));
}

void TFFmpeg::ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                          const std::string& ADefaultNorm)
{
    TCustomFFmpeg::ApplyTarget(ATarget, ANorm, ADefaultNorm);
}

void TFFmpeg::AddMetadata(const std::string& AKey, const std::string& AValue)
{
    TCustomFFmpeg::AddMetadata(AKey, AValue);
}

void TFFmpeg::SetStartTime(int64_t AValue)
{
    TCustomFFmpeg::SetStartTime(AValue);
}

void TFFmpeg::SetRecordingTime(int64_t AValue)
{
    TCustomFFmpeg::SetRecordingTime(AValue);
}

void TFFmpeg::SetRecordingTimestamp(int64_t AValue)
{
    Frecording_timestamp = AValue;
}

void TFFmpeg::SetMuxMaxDelay(float AValue)
{
    TCustomFFmpeg::SetMuxMaxDelay(AValue);
}

void TFFmpeg::SetMuxPreload(float AValue)
{
    TCustomFFmpeg::SetMuxPreload(AValue);
}
