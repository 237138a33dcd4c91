// A task's file openings and option setters. They hand over to the
// transcoder's option vocabulary and file stages; until those exist in this
// build, each fails with a plain message instead of pretending to work.

#include "engine/FFmpegVCL.h"

#include "platform/Format.h"

namespace {

[[noreturn]] void NotAvailable(const std::string& AWhat)
{
    throw FFmpegException(Format("%s is not available in this build", AWhat.c_str()));
}

}  // namespace

bool TFFmpeg::OpenInputFile(const std::string& AFileName)
{
    FLastErrMsg = Format("%s: opening input files is not available in this build",
                         AFileName.c_str());
    return false;
}

bool TFFmpeg::OpenOutputFile(const std::string& AFileName)
{
    FLastErrMsg = Format("%s: opening output files is not available in this build",
                         AFileName.c_str());
    return false;
}

void TFFmpeg::SetOption(const std::string& AName, const std::string&)
{
    NotAvailable("Option " + AName);
}

void TFFmpeg::SetAVOptionInt(const std::string& AName, int64_t)
{
    NotAvailable("Option " + AName);
}

void TFFmpeg::ApplyTarget(const std::string& ATarget, const std::string&, const std::string&)
{
    NotAvailable("Target " + ATarget);
}

void TFFmpeg::AddMetadata(const std::string& AKey, const std::string&)
{
    NotAvailable("Metadata " + AKey);
}

void TFFmpeg::SetStartTime(int64_t)
{
    NotAvailable("Option ss");
}

void TFFmpeg::SetRecordingTime(int64_t)
{
    NotAvailable("Option t");
}

void TFFmpeg::SetRecordingTimestamp(int64_t)
{
    NotAvailable("Option timestamp");
}

void TFFmpeg::SetMuxMaxDelay(float)
{
    NotAvailable("Option muxdelay");
}

void TFFmpeg::SetMuxPreload(float)
{
    NotAvailable("Option muxpreload");
}
