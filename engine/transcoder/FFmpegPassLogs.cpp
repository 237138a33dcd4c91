// The two-pass statistics of a transcode's encoders: a fresh log file for
// the first pass, the first pass's log read back for the second, in the
// task's private folder or the one the options name.

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/TranscodeTables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/common/PrivateFolders.h"
#include "engine/runtime/FFmpegApi.h"
#include "platform/Format.h"

// Opens a pass log for each encoding stream with a pass flag, numbered by its index in the table,
// so a second pass reads the log its first pass wrote for the same index, folder and prefix.
void TCustomFFmpeg::OpenPassLogs(TTranscodeTables& ATables)
{
    for (size_t i = 0; i < ATables.ost.size(); ++i) {
        TAVOutputStream& ost = *ATables.ost[i];
        if (ost.encoding_needed &&
            (ost.rec->codec->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)))
            OpenPassLog(ost, static_cast<int>(i));
    }
}

void TCustomFFmpeg::OpenPassLog(TAVOutputStream& AOst, int AIndex)
{
    std::string base = Fpass_logfilename_prefix.empty() ? "ffmpeg2pass" : Fpass_logfilename_prefix;
    // Only the last part of the prefix is kept, so a prefix with folders in it (say "a/b/run",
    // which gives "run") cannot move the log out of the chosen folder.
    base = std::filesystem::path(base).filename().string();
    std::string folder;
    if (!Fpass_log_folder.empty())
        folder = PrivateFolder(Fpass_log_folder);
    else if (!Fpass_logfilename_prefix.empty())
        folder = PassLogRoot();
    else {
        // With neither a folder nor a prefix given, one private folder is made for the task on
        // first need and shared by its later streams.
        if (FPassLogFolder.empty())
            FPassLogFolder = NewPrivateFolder(PassLogRoot(), "task-");
        folder = FPassLogFolder;
    }
    // E.g. folder "/x", base "ffmpeg2pass" and index 2 give "/x/ffmpeg2pass-2.log".
    std::string name = Format("%s/%s-%d.log", folder.c_str(), base.c_str(), AIndex);
    if (name.size() > 1023)
        name.resize(1023);
    AVCodecContext* codec = AOst.rec->codec.get();
    if (codec->flags & AV_CODEC_FLAG_PASS1) {
        // A fresh file of our own: an earlier log is replaced, never followed.
        int fd = -1;
        if (!folder.empty()) {
            // Removing the old file first lets O_EXCL create it anew; O_NOFOLLOW refuses a link
            // put in its place.
            unlink(name.c_str());
            fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
        FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!f) {
            if (fd >= 0)
                close(fd);
            throw FFmpegException(
                Format("Cannot write log file %s for pass-1 encoding", name.c_str()));
        }
        AOst.logfile.reset(f);
        return;
    }
    // This open only checks that the log is there and is not a link before it is read whole.
    const int fd = folder.empty() ? -1 : open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    TAVBuffer buffer;
    int size = 0;
    const int ret = fd >= 0 ? ReadWholeFile(name, buffer, size) : -1;
    if (ret == AVERROR(ENOMEM))
        throw FFmpegException(
            Format(
                "Could not allocate file buffer: Error reading log file \"%s\" for pass-2 encoding",
                name.c_str()),
            ret);
    if (ret < 0)
        throw FFmpegException(Format(
            "Cannot read file: Error reading log file \"%s\" for pass-2 encoding", name.c_str()));
    // The context takes ownership of the buffer, replacing any statistics it held.
    ffapi::av_freep(&codec->stats_in);
    codec->stats_in = reinterpret_cast<char*>(buffer.release());
}
