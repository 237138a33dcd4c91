// One task's output must not write over a file another task reads or
// writes: checked when the output is set and again as the file is opened.

#include "engine/common/FileIdentity.h"
#include "engine/component/FFmpegVCL.h"
#include "platform/Format.h"

std::string TCustomFFmpegVCL::OtherTaskRefusal(const TFFmpeg& ATask,
                                               const std::string& AFileName) const
{
    // The output's own name is looked at once, however many tasks there are.
    const TFileIdentity candidate(AFileName);
    for (const TFFmpeg* other : FFFmpegList.Snapshot()) {
        if (other == &ATask)
            continue;
        for (const std::string& input : other->InputNames())
            if (candidate.SameAs(input))
                return Format("%s: the output file is also the input file %s of another task",
                              AFileName.c_str(), input.c_str());
        for (const std::string& output : other->OutputNames())
            if (candidate.SameAs(output))
                return Format("%s: the output file is also the output file %s of another task",
                              AFileName.c_str(), output.c_str());
    }
    return {};
}
