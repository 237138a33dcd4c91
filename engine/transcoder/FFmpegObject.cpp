// The transcoder object: creation, defaults, file tables and clean-up.

#include "engine/transcoder/FFmpeg.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/common/ErrorCodes.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/LibrarySet.h"
#include "engine/transcoder/EncoderDrain.h"
#include "platform/Format.h"

// Items go to the front, so the newest entry comes first. If the same stream pointer is added
// twice, RemoveCodecItem takes away the newer entry and leaves the older one.
void AddCodecItem(TCodecList& AList, const void* AStream, std::function<void()> AClose)
{
    AList.push_front(TCodecItem{AStream, std::move(AClose)});
}

// Erases only the first item whose st equals AStream. Because AddCodecItem pushes to the front,
// that is the most recent one. A pointer that is not in the list leaves the list unchanged.
void RemoveCodecItem(TCodecList& AList, const void* AStream)
{
    const auto it = std::find_if(AList.begin(), AList.end(), [AStream](const TCodecItem& AItem) {
        return AItem.st == AStream;
    });
    if (it != AList.end())
        AList.erase(it);
}

namespace {

// The check runs in the constructor's initializer list, before any table is sized. A count of 0, a
// negative count or a count above MaxFilesLimit throws before anything is allocated.
int CheckedMaxFiles(int AMaxFiles)
{
    if (AMaxFiles < 1 || AMaxFiles > TCustomFFmpeg::MaxFilesLimit)
        throw EAssertionFailed("Assertion failure");
    return AMaxFiles;
}

// Grows the vector but never shrinks it. For example, size 3 and index 5 give size 6, and the new
// slots 3 to 5 are value-initialised (0 for numbers).
template <class T>
void GrowTo(std::vector<T>& AVector, size_t AIndex)
{
    if (AVector.size() <= AIndex)
        AVector.resize(AIndex + 1);
}

// An output that received no bytes is removed; only a regular file counts.
void DeleteIfEmpty(const std::string& AFileName)
{
    namespace fs = std::filesystem;
    if (AFileName.empty())
        return;
    std::error_code ec;
    const fs::path path(AFileName);
    // Every filesystem call reports through ec, so nothing here throws. A missing file, a
    // directory or a size that cannot be read is simply left alone.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        fs::remove(path, ec);
}

}  // namespace

// Each file table gets one slot per allowed file, so an index below FMaxFiles is always valid.
// Input timestamp offsets start at 0.
TCustomFFmpeg::TCustomFFmpeg(int AMaxFiles)
    : FMaxFiles(CheckedMaxFiles(AMaxFiles)), Finput_files(FMaxFiles), Foutput_files(FMaxFiles),
      Finput_files_ts_offset(FMaxFiles, 0)
{
    InitDefaults();
}

// A destructor must not throw, so a failure while ending the job or cleaning up is recorded
// through NoteFatal instead of escaping. The folder is removed with an error_code for the same
// reason.
TCustomFFmpeg::~TCustomFFmpeg()
{
    try {
        EndJob();
        Cleanup();
    } catch (const std::exception& e) {
        NoteFatal(e.what(), FailureCode(e));
    }
    // No other task can read a log of this one's own folder.
    if (!FPassLogFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(FPassLogFolder, ec);
    }
}

// Assigning a default TTranscoderState resets every field of that base part at once. The scale
// table is then sized to FMaxFiles rows so that InputTsScale and SetInputTsScale can index any
// file slot.
void TCustomFFmpeg::InitDefaults()
{
    static_cast<TTranscoderState&>(*this) = TTranscoderState{};
    Finput_files_ts_scale.resize(FMaxFiles);
    FFatalException = false;
    ResetRGBConvertContext(FHookContext);
}

// Does nothing when the converter libraries are not loaded. Otherwise it joins the worker and
// terminate threads before Cleanup frees the files those threads may still be using, and only then
// restores the defaults.
void TCustomFFmpeg::Reset()
{
    if (!LibrarySetLoaded(ConverterLibraries))
        return;
    JoinWorker();
    JoinTerminateThread();
    Cleanup();
    InitDefaults();
    // Positions of codecs chosen by name belong to one job.
    Finput_codecs.clear();
    Foutput_codecs.clear();
    Fnb_icodecs = 0;
    Fnb_ocodecs = 0;
    FJoinMode = false;
    FConverting = false;
    FBroken = false;
    FFinished = false;
    FTerminated = false;
    // Stays -1 until a recording time is given; SetRecordingTime writes the same value here.
    FTotalOutputDuration = -1;
    FPauseGate.SetEvent();
    // AllocFFOptions runs after Cleanup has freed the old options, so a failure here leaves no
    // option store and is reported as ENOMEM.
    if (!AllocFFOptions(FOptions, static_cast<int>(Fsws_flags)))
        throw FFmpegException("AllocFFOptions failed", AVERROR(ENOMEM));
}

// The message is copied out under FFatalLock, so a reader on another thread gets a whole string
// and not one that is half written.
std::string TCustomFFmpeg::FatalMessage() const
{
    std::lock_guard lock(FFatalLock);
    return FFatalMessage;
}

// This takes the lock separately from FatalMessage, so a message and a code read one after the
// other can come from two different failures.
int TCustomFFmpeg::FatalCode() const
{
    std::lock_guard lock(FFatalLock);
    return FFatalCode;
}

// Slots fill in order. Once FMaxFiles inputs are entered, any further input throws and the table
// is left as it was.
void TCustomFFmpeg::EnterInputFile(TMediaFile AFile)
{
    if (Fnb_input_files >= FMaxFiles)
        throw FFmpegException(Format("max input files %d reached", FMaxFiles));
    Finput_files[Fnb_input_files++] = std::move(AFile);
}

// Returns the count after insertion, which is the new file's 1-based position: the first output
// gives 1 and its slot is 0.
int TCustomFFmpeg::EnterOutputFile(TMediaFile AFile)
{
    if (Fnb_output_files >= FMaxFiles)
        throw FFmpegException(Format("max output files %d reached", FMaxFiles));
    Foutput_files[Fnb_output_files++] = std::move(AFile);
    return Fnb_output_files;
}

// Any file index outside 0 to FMaxFiles-1, a negative stream, or a stream beyond the row's current
// length returns 0. A scale that was never set reads as 0.
double TCustomFFmpeg::InputTsScale(int AFileIndex, int AStreamIndex) const
{
    if (AFileIndex < 0 || AFileIndex >= FMaxFiles || AStreamIndex < 0)
        return 0;
    const auto& row = Finput_files_ts_scale[AFileIndex];
    return static_cast<size_t>(AStreamIndex) < row.size() ? row[AStreamIndex] : 0;
}

// Setting stream 4 on an empty row grows it to 5 entries. Streams 0 to 3 then read 0 until they
// are set.
void TCustomFFmpeg::SetInputTsScale(int AFileIndex, int AStreamIndex, double AScale)
{
    if (AFileIndex < 0 || AFileIndex >= FMaxFiles || AStreamIndex < 0)
        throw FFmpegException(Format("Invalid stream #%d.%d", AFileIndex, AStreamIndex));
    auto& row = Finput_files_ts_scale[AFileIndex];
    GrowTo(row, AStreamIndex);
    row[AStreamIndex] = AScale;
}

// A stream index with no entry reads 0, the same as an id that was set to 0.
int TCustomFFmpeg::StreamIdFor(int AStreamIndex) const
{
    return AStreamIndex >= 0 && static_cast<size_t>(AStreamIndex) < Fstreamid_map.size()
               ? Fstreamid_map[AStreamIndex]
               : 0;
}

void TCustomFFmpeg::SetStreamId(int AStreamIndex, int AId)
{
    if (AStreamIndex < 0)
        throw FFmpegException(Format("Invalid stream index %d", AStreamIndex));
    GrowTo(Fstreamid_map, AStreamIndex);
    Fstreamid_map[AStreamIndex] = AId;
}

void TCustomFFmpeg::CloseOutputFiles()
{
    // In join mode every entry names the same context: close it once.
    const int count = FJoinMode ? std::min(Fnb_output_files, 1) : Fnb_output_files;
    // Every output is closed before any is kept: the last bytes may fail to
    // reach the disk, and a job that failed keeps none of its outputs.
    for (int i = 0; i < count; ++i) {
        const TMediaFile& file = Foutput_files[i];
        AVFormatContext* ctx = file.Context;
        if (!ctx || (ctx->oformat && (ctx->oformat->flags & AVFMT_NOFILE)))
            continue;
        // After a failure the same error may come again: the first is told.
        if (const int err = CloseAVOutput(&ctx->pb); err < 0 && !FFatalException)
            NoteFatal(WriteErrorMessage(file.FileName, err), err);
    }
    // The end state is chosen only after every output has been closed. A flush error noted in the
    // first loop therefore makes it oeFailed, so no output is kept. A job that reached its end
    // counts as finished; any other stop counts as stopped.
    const TOutputEnd end = FFatalException ? TOutputEnd::oeFailed
                           : FFinished     ? TOutputEnd::oeFinished
                                           : TOutputEnd::oeStopped;
    for (int i = 0; i < count; ++i) {
        TMediaFile& file = Foutput_files[i];
        if (file.Context) {
            ffapi::avformat_free_context(file.Context);
            file.Context = nullptr;
        }
        // A plain output (no held replacement) is only deleted when it is a zero-byte regular
        // file. A held replacement is finished according to the end state, and a failure there is
        // recorded as fatal.
        if (!file.Replacement.Held)
            DeleteIfEmpty(file.FileName);
        else if (const int err = FinishOutputReplacement(file.Replacement, end); err < 0)
            NoteFatal(WriteErrorMessage(file.FileName, err), err);
    }
    // Every slot is reset, not just the first count. This clears join-mode entries that share the
    // context closed above.
    std::fill(Foutput_files.begin(), Foutput_files.end(), TMediaFile{});
    Fnb_output_files = 0;
}

void TCustomFFmpeg::CloseInputFiles()
{
    // CloseInputContext skips slots with no context and releases any byte stream after the library
    // has closed the file.
    for (int i = 0; i < Fnb_input_files; ++i)
        CloseInputContext(i);
    std::fill(Finput_files.begin(), Finput_files.end(), TMediaFile{});
    Fnb_input_files = 0;
}

void TCustomFFmpeg::Cleanup()
{
    // FFmpeg objects exist here only when the libraries are loaded, so with
    // none loaded nothing below reaches an unbound entry point.
    FreeFFOptions(FOptions);
    // Outputs are closed before inputs.
    CloseOutputFiles();
    CloseInputFiles();
    Fintra_matrix.clear();
    Finter_matrix.clear();
    Fvstats_file.reset();
    Fvstats_filename.clear();
    Fvideo_codec_name.clear();
    Faudio_codec_name.clear();
    Fsubtitle_codec_name.clear();
    Fvideo_standard.clear();
    Fvideo_rc_override_string.clear();
    Fvideo_language.clear();
    Faudio_language.clear();
    Fsubtitle_language.clear();
    Fsubtitle_codec_tag = 0;
    // Assigning a new vector frees the buffer's memory; clear would keep its capacity.
    Fbit_buffer = std::vector<uint8_t>();
    ResetRGBConvertContext(FHookContext);
}
