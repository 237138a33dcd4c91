#pragma once
// The transcoder: one object holds the whole state of one conversion job,
// runs it in the caller's thread or on a worker thread of its own, and reports
// progress, pictures and the end of the job through its events.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/FFUtils.h"
#include "engine/common/OutputReplacement.h"
#include "engine/hooks/DisplayTurn.h"
#include "engine/hooks/FrameHook.h"
#include "engine/hooks/FrameHookPostHooks.h"
#include "engine/hooks/FrameHookPreProcess.h"
#include "engine/hooks/PictureGeometry.h"
#include "engine/options/OptionStore.h"
#include "engine/report/ProgressReport.h"
#include "engine/transcoder/InputOpening.h"
#include "platform/Exceptions.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

class TBitmap;
// The per-run tables (engine/transcoder/TranscodeTables.h).
struct TTranscodeTables;
struct TAVInputFile;
struct TAVInputStream;
struct TAVOutputStream;
struct TVideoSyncInput;
class TEncoderDrain;

struct TAVStreamMap {
    int file_index = 0;
    int stream_index = 0;
    int sync_file_index = 0;
    int sync_stream_index = 0;
};

struct TAVMetaDataMap {
    int out_file = 0;
    int in_file = 0;
};

// Stream records of opened files, which the transcode works on.

// One stream of an opened file with a codec context of its own. For an input
// stream the context holds the stream's parameters and the decoder options;
// for an output stream it is the encoder's configuration (for a copied stream
// only its media type and, for audio, rate and channels).
struct TStreamCodec {
    AVStream* st = nullptr;
    TCodecContextPtr codec;
    // Options set by name that the context did not take itself (private
    // options of a codec not yet chosen): hand them to avcodec_open2.
    TAVDictionaryOwner Options;
    bool stream_copy = false;
    // The bitstream filters its packets pass through, in order (output).
    std::vector<const AVBitStreamFilter*> BitstreamFilters;
    // An input picture stream: what stands its pictures upright (its display
    // matrix), and their shape once they stand so.
    TPictureTurn Turn;
    TPictureGeometry Picture;
};

// The streams of one file, in stream order, and for an output file the
// format options the context did not take (for avformat_write_header).
struct TFileStreams {
    std::vector<std::unique_ptr<TStreamCodec>> Items;
    TAVDictionaryOwner Options;
};

// One input or output file of the transcoder.
struct TMediaFile {
    TMediaFile(AVFormatContext* AContext = nullptr, std::string AFileName = {},
               std::function<void(AVIOContext* AIO)> AReleaseIO = {},
               std::shared_ptr<TFileStreams> AStreams = {})
        : Context(AContext), FileName(std::move(AFileName)), ReleaseIO(std::move(AReleaseIO)),
          Streams(std::move(AStreams))
    {}

    AVFormatContext* Context = nullptr;  // owned by the transcoder
    // The name the caller gave; an output that received no bytes and was
    // not written through Replacement is deleted by this name at clean-up.
    std::string FileName;
    // Releases a byte stream that our own code supplied for an input after
    // the library has closed the file; empty when the library opened it.
    std::function<void(AVIOContext* AIO)> ReleaseIO;
    // An output file: where its bytes go until the job ends.
    TOutputReplacement Replacement;
    // The codec settings of the file's streams; shared by the entries of a
    // joined output, freed when the entry is cleared.
    std::shared_ptr<TFileStreams> Streams;
    // An input: how it was opened. While its file is let go of (Parked),
    // Context is a stand-in without demuxer or I/O that only describes the
    // file and its streams as they were probed.
    std::shared_ptr<const TInputOpening> Opening;
    bool Parked = false;
};

// An opened encoder or decoder, so that whatever is still open after a failure
// can be closed. St names the stream record; Close closes the codec (it runs
// inside the process-wide codec lock).
struct TCodecItem {
    const void* st = nullptr;
    std::function<void()> Close;
};
// Newest first.
using TCodecList = std::list<TCodecItem>;
void AddCodecItem(TCodecList& AList, const void* AStream, std::function<void()> AClose);
// Unlinks the first item of AStream (nothing when there is none).
void RemoveCodecItem(TCodecList& AList, const void* AStream);

// The frame hooks added by the option "vhook", with the argument texts each
// hook may keep pointers into. Every hook is released (its Release runs) when
// the list is replaced or destroyed, before its texts go.
class TVideoHooks {
public:
    TVideoHooks() = default;
    TVideoHooks(TVideoHooks&& AOther) noexcept;
    TVideoHooks& operator=(TVideoHooks&& AOther) noexcept;
    ~TVideoHooks();

    // Loads and configures one hook from its arguments (the first names the
    // library); FrameHookAdd's result.
    int Add(const std::vector<std::string>& AArgs);
    TFrameHookChain& Chain() { return FChain; }
    const TFrameHookChain& Chain() const { return FChain; }

private:
    void Release();

    TFrameHookChain FChain;
    std::list<std::vector<char>> FTexts;  // stable addresses for the hooks
};

// The fields of a transcoder that each new job starts from, with their initial
// values: the pending option state and the counts of the file tables.
struct TTranscoderState {
    int Fnb_input_files = 0;
    int Fnb_output_files = 0;
    std::vector<std::vector<double>> Finput_files_ts_scale;  // [file][stream], 0 = none
    std::vector<TAVStreamMap> Fstream_maps;
    std::vector<TAVMetaDataMap> Fmeta_data_maps;
    std::vector<int> Fstreamid_map;  // [output stream index], 0 when unset

    std::string Flast_asked_format;
    int Fframe_width = 0;
    int Fframe_height = 0;
    float Fframe_aspect_ratio = 0;
    float Fvideo_qscale = 0;
    int Fframe_pix_fmt = -1;     // AVPixelFormat, -1 = none
    int Faudio_sample_fmt = -1;  // AVSampleFormat, -1 = none
    int Fframe_topBand = 0;
    int Fframe_bottomBand = 0;
    int Fframe_leftBand = 0;
    int Fframe_rightBand = 0;
    // Frame limits per media type: video, audio, data, subtitle.
    int Fmax_frames[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    AVRational Fframe_rate = {0, 0};
    std::vector<uint16_t> Fintra_matrix;  // empty = none
    std::vector<uint16_t> Finter_matrix;
    std::string Fvideo_rc_override_string;
    std::string Fvideo_codec_name;
    std::string Faudio_codec_name;
    std::string Fsubtitle_codec_name;
    std::string Fvideo_standard;
    std::string Fvstats_filename;
    TFilePtr Fvstats_file;

    bool Fvideo_disable = false;
    bool Faudio_disable = false;
    bool Fsubtitle_disable = false;
    bool Fsame_quality = false;
    bool Fdo_deinterlace = false;
    bool Floop_input = false;
    bool Fqp_hist = false;
    bool FEnableFilter = false;
    bool Fintra_only = false;
    bool Fdo_hex_dump = false;
    bool Fdo_pkt_dump = false;
    bool Fdo_psnr = false;
    bool Fcopy_ts = false;
    bool Fopt_shortest = false;
    bool Frate_emu = false;
    bool Fexit_on_error = false;
    bool Fusing_vhook = false;
    bool FShowDupOrDrop = false;
    bool Finput_sync = false;
    bool Fforce_fps = false;

    int Fvideo_discard = 0;
    uint32_t Fvideo_codec_tag = 0;
    uint32_t Faudio_codec_tag = 0;
    uint32_t Fsubtitle_codec_tag = 0;
    int Fme_threshold = 0;
    int Fdo_benchmark = 0;
    int Fdo_pass = 0;
    int Faudio_stream_copy = 0;
    int Fvideo_stream_copy = 0;
    int Fsubtitle_stream_copy = 0;
    int Fvideo_global_header = 0;
    int Fopt_programid = 0;
    int Fcopy_initial_nonkeyframes = 0;
    int Fvideo_channel = 0;
    int Fusing_stdin = 0;
    int Fq_pressed = 0;
    int Fnb_frames_dup = 0;
    int Fnb_frames_drop = 0;
    int Fpgmyuv_compatibility_hack = 0;

    std::string Fvideo_language;
    std::string Faudio_language;
    std::string Fsubtitle_language;
    std::string Fvfilters;
    std::string Fpass_logfilename_prefix;

    int Ftop_field_first = -1;
    int Fintra_dc_precision = 8;
    int Floop_output = -1;

    int Faudio_sample_rate = 44100;
    int Faudio_channels = 2;
    int64_t Fchannel_layout = 0;
    float Faudio_qscale = -99999.0f;  // no quality
    float Fmux_preload = 0.5f;
    float Fmux_max_delay = 0.7f;
    int64_t Frecording_time = INT64_MAX;  // no limit
    int64_t Fstart_time = 0;
    int64_t Frecording_timestamp = 0;
    int64_t Finput_ts_offset = 0;
    int Fvideo_sync_method = -1;
    int Faudio_sync_method = 0;
    float Faudio_drift_threshold = 0.1f;
    int Faudio_volume = 256;
    int Fverbose = 1;
    // A codec's threads as asked for; 0: the task's share (CodecThreads).
    int Fthread_count = 0;
    int64_t Fvideo_size = 0;
    int64_t Faudio_size = 0;
    int64_t Fextra_size = 0;
    int64_t Flimit_filesize = 0;
    float Fdts_delta_threshold = 10.0f;
    uint32_t Fsws_flags = SWS_BICUBIC;

    int64_t Ftimer_start = 0;
    std::vector<uint8_t> Fbit_buffer;
    int Fbit_buffer_size = 256 * 1024;

    TPostHooks FPostHooks = 0;

    // Codec, format and scaler options set by name; the contexts that check
    // them exist from Reset until Cleanup.
    TFFOptions FOptions;

    // input and output files
    // Metadata pairs for the next output file, in the order given.
    std::vector<std::pair<std::string, std::string>> Fmetadata;
    // Bitstream filters the next stream of each kind takes over, in order.
    std::vector<const AVBitStreamFilter*> Fvideo_bitstream_filters;
    std::vector<const AVBitStreamFilter*> Faudio_bitstream_filters;
    std::vector<const AVBitStreamFilter*> Fsubtitle_bitstream_filters;
    // The pixel format the last opened input wrote into Fframe_pix_fmt, so
    // that a format asked for afterwards can be told from it.
    int Finput_pix_fmt = -1;

    // option handlers
    TVideoHooks FFirstHook;

    // transcode
    // Where two-pass logs go; empty: with a log prefix named, the user's
    // private pass-log folder (the prefix links the passes of a conversion
    // run as two tasks), else a private folder of the task's own.
    std::string Fpass_log_folder;
    std::vector<uint8_t> Fsubtitle_out;  // encoded subtitles, made on first use
};

class TCustomFFmpeg : protected TTranscoderState {
public:
    using TCustomHookEvent =
        std::function<void(TCustomFFmpeg* Sender, TBitmap* ABitmap, int AFrameNumber, int64_t APTS,
                           bool& AUpdate, bool& AStopHook)>;
    using TPreviewBitmapEvent = std::function<void(TCustomFFmpeg* Sender, TBitmap* ABitmap,
                                                   int AFrameNumber, int64_t APTS)>;
    using TProgressEvent = std::function<void(
        TCustomFFmpeg* Sender, int AFileIndex, int AFrameNumber, int AFPS, float AQuality,
        float ABitRate, int64_t ACurrentSize, int64_t ACurrentDuration, int64_t ATotalDuration)>;
    using TNotifyEvent = std::function<void(TCustomFFmpeg* Sender)>;

    // The most input files (and output files) one object can hold.
    static constexpr int MaxFilesLimit = 512;

    // --- FFmpegObject.cpp: creation, defaults, clean-up ---
public:
    // AMaxFiles outside 1..MaxFilesLimit raises EAssertionFailed.
    explicit TCustomFFmpeg(int AMaxFiles);
    TCustomFFmpeg(const TCustomFFmpeg&) = delete;
    TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;
    // Stops the job, waits for its worker and for a pending termination, then
    // cleans up.
    virtual ~TCustomFFmpeg();

    // Makes the object usable for a new job; does nothing unless the
    // converter's libraries are loaded.
    void Reset();
    // Frees what a conversion built.
    void Cleanup();

    int MaxFiles() const { return FMaxFiles; }
    int nb_input_files() const { return Fnb_input_files; }
    int nb_output_files() const { return Fnb_output_files; }
    // The last job ran to its end without being stopped.
    bool Finished() const { return FFinished; }
    bool FatalException() const { return FFatalException; }
    std::string FatalMessage() const;
    // The kind of the fatal error: the code it came from (ErrorCodes.h), 0 when
    // none is known.
    int FatalCode() const;
    std::string LastErrMsg() const { return FLastErrMsg; }
    // The kind of LastErrMsg, as FatalCode.
    int LastErrCode() const { return FLastErrCode; }

protected:
    void InitDefaults();
    // Called just before input AFileIndex is closed, on the thread that
    // cleans up: whatever still refers to the input lets go of it here.
    virtual void BeforeInputClose(int AFileIndex) {}
    // Enter an opened file in the tables; raise FFmpegException when full.
    void EnterInputFile(TMediaFile AFile);
    int EnterOutputFile(TMediaFile AFile);
    // Per-stream table entries grow with the stream they name, so a file may
    // have any number of streams; an entry never written reads as 0.
    double InputTsScale(int AFileIndex, int AStreamIndex) const;
    void SetInputTsScale(int AFileIndex, int AStreamIndex, double AScale);
    int StreamIdFor(int AStreamIndex) const;
    void SetStreamId(int AStreamIndex, int AId);

private:
    void CloseOutputFiles();
    void CloseInputFiles();

    // --- FFmpegThread.cpp: the job ---
public:
    // Starts the job. With AUseThread returns the worker, created suspended,
    // for the caller to resume; otherwise runs the job before it returns and
    // gives nullptr. Also nullptr when the job cannot start. The worker stays
    // owned by this object.
    TThread* StartConvert(bool AUseThread, TThreadPriority APriority);
    // Starts the job on AThread, a running thread of the caller's that calls
    // RunJob next; AThread takes the place of a worker of the job's own
    // (Stop, Pause and the waits treat it so). False when the job cannot
    // start; its termination has been raised then, as by StartConvert.
    bool StartConvertOn(TThread& AThread);
    // Runs the job StartConvertOn started, on that thread.
    void RunJob();
    // Asks the job to stop; with AWaitFor returns after the worker's last
    // access to the object (on the main thread the main-thread call queue keeps
    // running meanwhile).
    void Stop(bool AWaitFor);
    // Stops a running job, or ends a job that never started (its termination
    // is raised from a thread of its own); an ended job is left alone.
    void StopOrTerminate(bool AWaitFor);
    // Holds the worker at its next pause point, where it holds no lock.
    void Pause();
    void Resume();
    // Opening inputs gives up, as on Stop, once *AStop is set (null: only
    // on Stop); for an opening on another thread than Stop's caller's.
    void SetOpeningStop(const std::atomic<bool>* AStop) { FOpeningStop = AStop; }

protected:
    // Stops the job and waits for the worker and for a termination under way;
    // afterwards no thread of the object runs but the one freeing a stopped
    // job's encoders (CloseStoppedEncoders).
    void EndJob();
    // Pause point of the transcode: returns at once unless the job is paused.
    void WaitWhilePaused();
    // The worker body: the transcode, closing the codecs, the clean-up and the
    // termination, each run even when an earlier one failed.
    void DoConvert();
    // The end of a job: marks it ended and raises OnTerminate.
    void DoTerminate();
    void CloseEncoders(TCodecList& AList);
    void CloseDecoders(TCodecList& AList);

private:
    // The checks and the state every start shares; false when the job
    // cannot start (its termination has been raised).
    bool BeginJob();
    void RunTerminateThread();
    void NoteFatal(const std::string& AMessage, int ACode);
    template <class TStep>
    void Guarded(TStep&& AStep);
    void CloseCodecs(TCodecList& AList);
    // Waits for the last access to the object of a job that ran on a thread
    // (its own worker or one lent by StartConvertOn), unless this is that
    // thread; false then.
    bool WaitWorkerEnd();
    // Joins a worker that has signalled its end (never the calling thread).
    void JoinWorker();
    void JoinTerminateThread();

    // --- FFmpegOptions.cpp: the option vocabulary ---
public:
    // SetOption applies one option of the transcoder's vocabulary; any other
    // name goes to the libraries' option contexts. Refusals raise
    // FFmpegException (conversion errors of values EConvertError).
    void SetOption(const std::string& AName, const std::string& AValue);
    // An option of the codec, format or scaler contexts; false when none
    // took it.
    bool SetAVOption(const std::string& AName, const std::string& AValue);
    bool SetAVOptionInt(const std::string& AName, int AValue);

    // Direct setters; out-of-range values are ignored.
    void SetVerbose(int AValue);
    void SetStartTime(int64_t AValue);
    void SetRecordingTime(int64_t AValue);
    void SetProgramID(int AValue);
    void SetAudioVolume(int AValue);
    void SetAudioSyncMethod(int AValue);
    void SetVideoSyncMethod(int AValue);
    void SetMuxMaxDelay(float AValue);
    void SetMuxPreload(float AValue);
    void AddMetadata(const std::string& AKey, const std::string& AValue);

private:
    void LogIgnoredOption(const std::string& AName);

    // --- FFmpegOptionHandlers.cpp: the handlers of structured values ---
public:
    // The handlers of "f", "r", "s", "aspect", "pix_fmt", "vcodec", "acodec"
    // and "scodec", which targets, presets and the component call directly.
    void SetFormat(const std::string& AValue);
    void SetFrameRate(const std::string& AValue);
    void SetFrameSize(const std::string& AValue);
    void SetFrameAspectRatio(const std::string& AValue);
    void SetPixelFormat(const std::string& AValue);
    void SetVideoCodec(const std::string& AValue);
    void SetAudioCodec(const std::string& AValue);
    void SetSubtitleCodec(const std::string& AValue);

private:
    void SetBitrate(const std::string& AName, const std::string& AValue);
    void SetCodecName(int AMediaType, const std::string& AValue);
    void SetCodecTag(int AMediaType, const std::string& AValue);
    void SetCrop(const std::string& AName, int AValue);
    void SetQScale(double AValue);
    void SetSampleFormat(const std::string& AValue);
    int64_t ParseTime(const std::string& AOptName, const std::string& AValue, bool AIsDuration);
    void AddStreamMap(const std::string& AValue);
    void AddMetaDataMap(const std::string& AValue);
    void SetTsScale(const std::string& AValue);
    void AddMetadataText(const std::string& AValue);
    void SetStreamIdText(const std::string& AName, const std::string& AValue);
    void SetPass(int AValue);
    void SetMatrix(std::vector<uint16_t>& AMatrix, const std::string& AValue);
    void AddVideoHook(const std::string& AValue);
    void SetVideoStatsFile();
    void AddBitstreamFilter(const std::string& AName, const std::string& AValue);

    // --- FFmpegOptionsTarget.cpp: VCD, SVCD, DVD and DV targets ---
public:
    // A VCD, SVCD, DVD or DV target; ANorm "pal", "ntsc", "film" or anything
    // else to detect it, ADefaultNorm deciding when detection finds nothing.
    void ApplyTarget(const std::string& ATarget, const std::string& ANorm,
                     const std::string& ADefaultNorm);

private:
    void SetTarget(const std::string& AValue);

    // --- FFmpegOptionsPreset.cpp: presets ---
public:
    // A built-in preset or a preset file; AOptName's first letter ("a", "v",
    // "s", "f") says which codec qualifies the name and whether the built-in
    // table is searched.
    void ApplyPreset(const std::string& AOptName, const std::string& APresetName);

    // --- FFmpegInputFile.cpp: input files ---
public:
    // Files are opened after the options that apply to them.
    // Opens an input with the pending per-input state; False with the reason
    // in LastErrMsg when it cannot be opened.
    bool OpenInputFile(const std::string& AFileName);

protected:
    // False with FLastErrMsg set when the converter's libraries are not
    // loaded: no file can be opened then.
    bool LibrariesReady();
    // The interrupt callback of the inputs (AOpaque is the transcoder): 1
    // once a stop was asked for (or the opening's stop is set), so that a
    // waiting demuxer gives up.
    static int StopRequested(void* AOpaque);
    // Which media kinds the open inputs (or only the first) contain; a
    // stream discarded whole is none.
    void check_audio_video_sub_inputs(bool& AHasVideo, bool& AHasAudio, bool AFirstFileOnly,
                                      bool& AHasSubtitle) const;
    // The stream records of an open file (the shared ones for a join entry).
    TFileStreams& InputStreams(int AFileIndex);
    // The stream of AType an output takes from the file when no map says:
    // the one the library names the best, else the first; streams discarded
    // whole are passed over. -1 when there is none.
    static int ConvertedStream(const AVFormatContext* AContext, AVMediaType AType);
    // Seeks an opened input to ATimestamp (microseconds), where the job
    // starts reading it; a failure is only logged.
    void SeekInputStart(AVFormatContext* AContext, const std::string& AFileName,
                        int64_t ATimestamp);

private:
    // A false or null result leaves the reason in FLastErrMsg.
    // The format named before the input, which must exist; null for none.
    const AVInputFormat* ForcedInputFormat();
    void SetDemuxerOptions(AVDictionary*& AOptions);
    bool FindNamedDecoders(TInputOpening& AOpening);
    // The file opened by its demuxer; null when it cannot be.
    AVFormatContext* OpenInputContext(const std::string& AFileName, TInputOpening& AOpening);
    bool SelectInputProgram(AVFormatContext* AContext, TInputOpening& AOpening);
    bool FindInputStreamInfo(AVFormatContext* AContext, const std::string& AFileName);
    // Seeks to the start time asked for; the time stamp the input starts at.
    int64_t SeekToStartTime(AVFormatContext* AContext, const std::string& AFileName,
                            TInputOpening& AOpening);
    // The record of one input stream, with a decoder context of its own.
    std::unique_ptr<TStreamCodec> NewInputStream(AVStream* AStream);
    // The decoder named for AType takes the next decoder position (data
    // streams take none).
    void NoteNamedDecoder(AVMediaType AType);
    // A kind the options disable is discarded, and so is a picture stream
    // of no picture size: the library decoded none of its pictures (a
    // stream that holds none, a cover that does not decode), and it gives
    // an output nothing, as an empty track.
    void DiscardDisabledKind(AVStream* AStream) const;
    // The pending frame and sample parameters take those of the streams the
    // outputs take from the file (ConvertedStream); a still picture (a cover)
    // leaves the rate unknown. AAVName and AInterrupt: for reading the first
    // pictures' time stamps again where the file states no picture rate.
    void TakeInputParameters(AVFormatContext* AContext, const TFileStreams& AStreams,
                             const std::string& AAVName, const AVIOInterruptCB* AInterrupt);
    // The pending picture size, shape and format take those of the pictures
    // AItem hands on, the rate ARate.
    void TakePictureParameters(const TStreamCodec& AItem, AVRational ARate);
    // What AItem's pictures look like once stood upright, and what stands
    // them so; logs a display matrix that is not used.
    void StatePictureGeometry(TStreamCodec& AItem);
    // Opens a demuxer as AOpening says, also for an input opened again; the
    // library's result, AContext null after a failure.
    int OpenDemuxer(const TInputOpening& AOpening, AVFormatContext*& AContext);

    // --- FFmpegInputReopen.cpp: inputs let go of until the job starts ---
public:
    // Lets go of input AFileIndex's file (its descriptor and demuxer) while
    // the job waits; the job opens it again when it starts and fails there,
    // with the usual message, when the file is gone. Only a regular file
    // opened by name is let go of; false when the input stays open.
    bool CloseInputUntilStart(int AFileIndex);

protected:
    // Opens every input that was let go of, as it was opened before; raises
    // FFmpegException with the usual message when one cannot be opened or no
    // longer holds the streams it was probed with. False when a stop came
    // meanwhile.
    bool ReopenInputFiles();
    // Closes the demuxer of input AFileIndex and what it reads through.
    void CloseInputContext(int AFileIndex);

    // --- FFmpegOutputFile.cpp: output files ---
public:
    // Creates an output file and its streams from the pending state; the
    // number of output files, or -1 with the reason in LastErrMsg. Nothing
    // is written to disk: OpenOutputIO opens the file when the job starts.
    int OpenOutputFile(const std::string& AFileName, bool AJoin);

protected:
    // Opens output file AIndex for writing unless its format writes no file;
    // a local file is written as a new file beside it until the job ends
    // (OutputReplacement.h). 0 or a negative AVERROR with FLastErrMsg set.
    int OpenOutputIO(int AIndex);
    TFileStreams& OutputStreams(int AFileIndex);
    // The encoder of AFormat's own subtitle codec when it can encode the
    // inputs' first subtitle track (text and bitmap do not mix); else null,
    // with a log line saying the track is left out.
    const AVCodec* DefaultSubtitleEncoder(const AVOutputFormat* AFormat, bool AFirstFileOnly);

private:
    // A false or null result leaves the reason in FLastErrMsg.
    // Refuses a second join, a full table and an output that is an input.
    bool OutputFileAllowed(const std::string& AFileName, bool AJoin);
    // The name as the library takes it; a name too long, a pipe, a device
    // or a folder is refused.
    std::optional<std::string> OutputAVName(const std::string& AFileName);
    // The format asked for, else the one the name says.
    const AVOutputFormat* OutputFormatFor(const std::string& AFileName, const std::string& AAVName);
    // The video, audio and subtitle streams the format, the pending state
    // and the inputs call for, created in that order.
    bool AddOutputStreams(AVFormatContext* AContext, TFileStreams& AStreams, bool AJoin);
    bool ChooseOutputKinds(const AVOutputFormat* AFormat, bool AJoin, bool& AVideo, bool& AAudio,
                           bool& ASubtitle);
    void SetOutputMetadata(AVFormatContext* AContext);
    void SetMuxerOptions(AVFormatContext* AContext, TFileStreams& AStreams);
    // Join mode: one more entry for each input after the first, all naming
    // the output just entered.
    void EnterJoinEntries();

    // --- FFmpegOutputStreams.cpp: the streams of an output file ---
protected:
    // Add one stream of a kind to an output context and its stream records;
    // raise FFmpegException on failure.
    void new_video_stream(AVFormatContext* AContext, TFileStreams& AStreams);
    void new_audio_stream(AVFormatContext* AContext, TFileStreams& AStreams);
    void new_subtitle_stream(AVFormatContext* AContext, TFileStreams& AStreams);
    // The newvideo, newaudio and newsubtitle options: one more stream of the
    // kind for the last output file.
    void NewOutputStream(AVMediaType AType);
    // The encoder chosen by name for output stream position APosition.
    const AVCodec*& OutputCodecSlot(int APosition);

private:
    struct TPendingStream;
    // The encoder of a new stream: none for a copy, else the one named, else
    // for video and audio the output format's usual one for the file name.
    // Raises when the name is not found.
    const AVCodec* ChooseEncoder(const AVFormatContext* AContext, const TPendingStream& APending,
                                 AVCodecID& ACodecID);
    // A stream of the pending kind and its record, whose context is made for
    // the encoder chosen: identifier, bitstream filters, tag, and stream copy
    // or the codec with the options set by name.
    TStreamCodec& AddOutputStream(AVFormatContext* AContext, TFileStreams& AStreams,
                                  TPendingStream& APending);
    void ConfigureVideoEncoder(const AVFormatContext* AContext, TStreamCodec& AItem);
    // The stream's parameters from its context, the next codec position and
    // the language.
    void EndOutputStream(TStreamCodec& AItem, const TPendingStream& APending);

    // --- CodecFinder.cpp: codecs by name, what encoders support ---
protected:
    // Looks a codec up by name; False with the reason in FLastErrMsg.
    // ACodecID is AV_CODEC_ID_NONE when no name is given. ACodec receives
    // the codec found (also through a name alias).
    bool FindCodec(const std::string& AName, AVMediaType AType, AVCodecID& ACodecID, int AStrict,
                   bool AEncoder, const AVCodec** ACodec = nullptr);
    // The strictness set by name for a codec option context (0 when unset).
    int CodecStrictness(TOptionContext AContext) const;
    // Adjust a new stream's context to what its encoder supports.
    void ChooseSampleFormat(AVCodecContext* AContext, const AVCodec* ACodec);
    void ChooseSampleRate(AVCodecContext* AContext, const AVCodec* ACodec);
    // More channels than the encoder takes, or a layout it does not list:
    // the nearest it takes (logged).
    void ChooseChannelLayout(AVCodecContext* AContext, const AVCodec* ACodec);
    void ChoosePixelFormat(AVCodecContext* AContext, const AVCodec* ACodec, bool AFormatAsked);

    // --- FFmpegTranscode.cpp: the main loop, join mode, the end ---
protected:
    // The conversion of all output files, stream maps and input files. Sets
    // FFinished when it ran to its end without a stop. It tests FBroken at its
    // checks and calls WaitWhilePaused between packets, outside every lock.
    // A descendant that overrides it (a fake in tests) calls EndJob first in
    // its own destructor, so the job never runs on a half-destroyed object.
    virtual void Transcode();
    void TranscodeLoop(TTranscodeTables& ATables);
    void TranscodeEnd(TTranscodeTables& ATables);
    void EndOfJoinInput(TTranscodeTables& ATables, int AFile);

private:
    // The input to read next, -1 for none.
    int JoinInputToRead(const TTranscodeTables& ATables, int ACurrent) const;
    int InputToRead(const TTranscodeTables& ATables) const;
    // Inputs that had no packet ready are tried again after a pause; false
    // when none was waiting.
    bool RetryWaitingInputs(TTranscodeTables& ATables);
    bool OutputSizeLimitReached() const;
    // Input AFile has ended; true when the loop ends with it. In join mode
    // ACurrent moves on to the next input.
    bool InputEnded(TTranscodeTables& ATables, int AFile, int& ACurrent);
    // A packet read from AFile, to the outputs of its stream; false when
    // decoding it failed.
    bool HandleInputPacket(TTranscodeTables& ATables, int AFile, AVPacket& APacket);
    // The input's time offset and scale, the stream's own offset, and a
    // jump in a format whose time stamps may jump: a jump beyond the
    // threshold moves the file's times; a smaller step back only its
    // stream's, which go on from where they had got until the stream's own
    // stamps reach there again.
    void AdjustPacketTimes(int AFile, TAVInputStream& AIst, AVPacket& APacket);
    // "timestamp discontinuity", with the offset it made, at llVerbose.
    void LogDiscontinuity(int64_t ADelta, int64_t AOffset);
    // A sound or picture packet is content of its file (its clock starts
    // with the first). One whose time lies far beyond the content so far
    // broke away from the file's times (streams stamped an hour apart) and
    // is moved back, unless time stamps are copied as they are, when it is
    // no content. True when the packet is content; AEnd: where it ends,
    // microseconds (AV_NOPTS_VALUE without a time stamp).
    bool MendBreakAway(TAVInputFile& AFile, int AFileIndex, TAVInputStream& AIst, AVPacket& APacket,
                       int64_t& AEnd);
    // Microseconds: a jump larger than this, and than the content so far, is
    // a break.
    int64_t BreakThreshold() const;

    // --- FFmpegTranscodeSetup.cpp: the set-up of a transcode ---
protected:
    void TranscodeSetup(TTranscodeTables& ATables);
    void ChooseSourceStreams(TTranscodeTables& ATables);
    void SetupStreamCopy(const TTranscodeTables& ATables, TAVOutputStream& AOst,
                         TAVInputStream& AIst);
    void SetupEncoder(TTranscodeTables& ATables, int AIndex, TAVInputStream& AIst);
    // The video encoder takes the pictures AIst hands on: cropped, then
    // through the filters or the scaler to the encoder's size and format.
    void SetupVideoEncoder(TAVOutputStream& AOst, const TAVInputStream& AIst);
    void CopyChapters();
    void WriteHeaders(TTranscodeTables& ATables);
    void DumpAndLogMapping(TTranscodeTables& ATables);
    [[noreturn]] void FailAfterMapping(TTranscodeTables& ATables, const std::string& AMessage,
                                       int ACode = 0);

private:
    void CheckFilesOpened();
    void SetupPictureHooks(TTranscodeTables& ATables);
    void BuildInputTable(TTranscodeTables& ATables);
    void BuildOutputTable(TTranscodeTables& ATables);
    void CheckStreamMaps(int AOutputStreams) const;
    // Fails the job when a source stream is encrypted as its file's header
    // says (Matroska); packets marked so fail it as they come.
    void RefuseEncryptedSources(const TTranscodeTables& ATables) const;
    // Each output stream from its source, copied or encoded; the output
    // buffer sized for the largest picture.
    void SetupOutputStreams(TTranscodeTables& ATables);
    void SetStartTimestamps(TTranscodeTables& ATables);
    void CopyMetadataMaps(TTranscodeTables& ATables);
    void OpenBitstreamFilters(TTranscodeTables& ATables);

    // --- FFmpegPassLogs.cpp: two-pass statistics ---
protected:
    void OpenPassLog(TAVOutputStream& AOst, int AIndex);

private:
    void OpenPassLogs(TTranscodeTables& ATables);

    // --- FFmpegTranscodeCodecs.cpp: the encoders and decoders ---
protected:
    // The first opening of an encoder, at the set-up, or its opening anew
    // for a join's next input: their failures say so in words of their own.
    enum class TEncoderOpening { SetUp, JoinAgain };
    // Makes the encoder of AOst afresh from its configuration and opens it
    // inside the codec lock: FindEncoder, ConfiguredEncoder,
    // OpenConfiguredEncoder.
    void OpenEncoder(TTranscodeTables& ATables, TAVOutputStream& AOst, TEncoderOpening AOpening);
    // Closes the encoder of AOst inside the codec lock and drops it from the
    // list of open codecs.
    void CloseEncoder(TAVOutputStream& AOst);
    // The encoder of AOst, dropped from the list of open codecs (inside the
    // codec lock) for the caller to free.
    std::shared_ptr<AVCodecContext> TakeEncoder(TAVOutputStream& AOst);
    void OpenDecoders(TTranscodeTables& ATables);

private:
    void OpenEncoders(TTranscodeTables& ATables);
    // The encoder the options named for AOst's place, else its codec's;
    // raises when there is none.
    const AVCodec* FindEncoder(TTranscodeTables& ATables, const TAVOutputStream& AOst,
                               TEncoderOpening AOpening);
    // A new context of ACodec with AOst's configuration, its threads and the
    // pass-2 statistics.
    std::shared_ptr<AVCodecContext> ConfiguredEncoder(const TTranscodeTables& ATables,
                                                      const TAVOutputStream& AOst,
                                                      const AVCodec* ACodec);
    // Opens AContext inside the codec lock, lists it among the open codecs
    // and makes it AOst's encoder; raises when it does not open.
    void OpenConfiguredEncoder(TTranscodeTables& ATables, TAVOutputStream& AOst,
                               TEncoderOpening AOpening, std::shared_ptr<AVCodecContext> AContext);

    // --- FFmpegStoppedEnd.cpp: the end of a stopped job ---
protected:
    // Instead of the drain of the decoders: the encoders they feed drained
    // (DrainEncoders).
    void EndStoppedStreams(TTranscodeTables& ATables);
    // A stopped job's picture encoder drained on a thread of its own, its
    // packets taken until a tenth of a second after the stop, and left to
    // that thread, which frees it.
    void DrainStoppedEncoder(TAVOutputStream& AOst);
    // Each of the first AFiles outputs ends, at its trailer, with its
    // shortest sound or picture stream when that one's encoder still held
    // some, which is dropped.
    void EndAtShortestStreams(TTranscodeTables& ATables, int AFiles);
    // The first AEncoders output streams' encoders that are still open,
    // freed on threads of their own: freeing one waits for the pictures its
    // threads are still encoding (a quarter of a second at 1080p), which the
    // job's end does not.
    void CloseStoppedEncoders(TTranscodeTables& ATables, size_t AEncoders);
    // Waits until the encoders a stopped job left are freed.
    void JoinStoppedEncoders();

    // --- FFmpegTranscodeDecode.cpp: decoding and dispatch ---
protected:
    // Handles one packet of AIst (null: drains its decoder and encoders);
    // -1 when decoding failed.
    int OutputPacket(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                     const AVPacket* APacket);
    void DispatchFrame(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                       AVFrame* AFrame);
    void DispatchCopy(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                      const AVPacket& APacket);
    // The encoders AIstIndex feeds drained; after a stop a picture encoder
    // only as long as the stop lets it (DrainStoppedEncoder).
    void DrainEncoders(TTranscodeTables& ATables, int AIstIndex);
    void ScaleVolume(AVFrame* AFrame) const;

private:
    // The stream's clock from the packet's decoding time.
    void TakePacketTime(TAVInputStream& AIst, const AVPacket* APacket);
    // A stream that is not decoded: its clock moves on by the packet's
    // duration and its copies take the packet.
    void PassUndecodedPacket(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                             const AVPacket& APacket, bool AStarted);
    // -1 when decoding failed.
    int DecodeSubtitle(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                       const AVPacket& APacket, bool AStarted);
    int DecodeFrames(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                     const AVPacket* APacket);
    // One decoded frame: the clock, the volume, rate emulation and the
    // hooks, then the outputs.
    void OutputDecodedFrame(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex,
                            AVFrame& AFrame);
    // The decoded picture turned upright as its display matrix or its
    // stream's asks (AFrame itself when none does).
    AVFrame* UprightPicture(TAVInputStream& AIst, AVFrame& AFrame);

    // --- FFmpegStillPictures.cpp: still pictures (covers) ---
protected:
    // Keeps the picture of a still stream (a reference, or a copy of the
    // hooks' picture).
    void HoldStillPicture(TAVInputStream& AIst, const AVFrame& APicture);
    // The held picture of each still stream of input AFile, to its outputs
    // that have not yet covered its content.
    void OfferStillPictures(TTranscodeTables& ATables, int AFile);
    void OfferStillPicture(TTranscodeTables& ATables, TAVInputStream& AIst, int AIstIndex);

    // --- FFmpegAudioOutput.cpp: audio output ---
protected:
    void do_audio_out(TAVOutputStream& AOst, TAVInputStream& AIst, AVFrame* AFrame);
    void FlushAudioFifo(TAVOutputStream& AOst);
    // One whole frame of the audio queue: counted, encoded and written.
    void EncodeAudioFrame(TAVOutputStream& AOst, AVFrame& AFrame);

    // --- FFmpegVideoOutput.cpp: video and subtitle output ---
protected:
    // A decoded picture to the output's video stage (through its filter
    // graph when it has one), each picture it gives with its line in the
    // statistics file; AEncodedSize: the bytes encoded.
    void DoVideoOut(TAVOutputStream& AOst, TAVInputStream& AIst, AVFrame* AFrame,
                    int& AEncodedSize);
    // What the frame decision of AOst needs, at the time of its sync input.
    TVideoSyncInput VideoSyncInput(const TAVOutputStream& AOst) const;
    // After the input's last picture: the pictures the filter graph still
    // holds, then the held picture for its own length.
    void EndVideoOutput(TAVOutputStream& AOst, TAVInputStream& AIst);
    void DoSubtitleOut(TAVOutputStream& AOst, TAVInputStream& AIst, AVSubtitle& ASub, int64_t APts);
    // "Input Stream #f.i frame size changed to WxH, format", at llQuiet.
    void LogInputSizeChange(const TAVInputStream& AIst, const AVFrame& AFrame);

private:
    // The video stage's way back into the transcoder, for one output and
    // its input stream: the counters, the encoder, the log.
    class TVideoOutputSink;
    // ACopies copies of APicture (its interlacing from ASource) encoded and
    // written, each on the output's next tick; the bytes encoded.
    int WriteCopies(TAVOutputStream& AOst, const TAVInputStream& AIst, AVFrame* APicture,
                    const AVFrame* ASource, int ACopies);

    // --- FFmpegWriteFrame.cpp: encoding and the way to the muxer ---
protected:
    // Sends AFrame (null: drains) to the encoder and writes what comes out;
    // the bytes written.
    int EncodeAndWrite(TAVOutputStream& AOst, AVFrame* AFrame);
    // One packet of AOst's encoder (of AType, in ATimeBase): counted, its
    // pass-1 statistics logged (AStats; null: none), written.
    void WriteEncodedPacket(TAVOutputStream& AOst, AVPacket* APacket, AVMediaType AType,
                            AVRational ATimeBase, const char* AStats);
    // The single exit of every packet: bitstream filters, then the muxer.
    // APacket is in ATimeBase and is consumed.
    void WriteFrame(TAVOutputStream& AOst, AVPacket* APacket, AVRational ATimeBase);
    // At the end of the conversion: what the streams' filters still hold goes
    // to the muxer.
    void DrainBitstreamFilters(TTranscodeTables& ATables);
    // Raises a filter failure's message with exit on error, else logs it.
    void BitstreamFilterFailed(const std::string& AMessage);

    // --- FFmpegTranscodeReport.cpp: progress report, statistics ---
protected:
    void PrintReport(TTranscodeTables& ATables, int AFileIndex, bool ALast);
    // One line of the statistics file for a video frame that gave a packet
    // of AFrameSize bytes; the file is created on first use.
    void DoVideoStats(TAVOutputStream& AOst, int AFrameSize);

    // --- the events, the report intervals and the state of the object ---
public:
    TCustomHookEvent OnCustomHook;
    TPreviewBitmapEvent OnPreviewBitmap;
    TProgressEvent OnProgress;
    TNotifyEvent OnTerminate;
    // Asked on the worker just before an output file is opened for writing:
    // a refusal text, or empty to go on. The owner of several transcoders
    // keeps one from writing over another's files with it.
    std::function<std::string(const std::string& AFileName)> OnCheckOutput;

    int64_t ReportInterval = 500000;   // microseconds between progress reports
    int64_t PreviewInterval = 100000;  // microseconds between preview pictures
    // The threads each codec of the next job may run on, the task's share of
    // the cores (TaskThreadShare, engine/transcoder/CodecThreads.h); 0: the
    // library's own count for the whole machine, as for a lone task.
    int CodecThreads = 0;

protected:
    const int FMaxFiles;

    // Files. In join mode every output entry names the one output context;
    // only the first entry is closed.
    std::vector<TMediaFile> Finput_files;
    std::vector<TMediaFile> Foutput_files;
    std::vector<int64_t> Finput_files_ts_offset;

    // Decoders and encoders chosen by name, per input and output stream
    // position (grown as positions are used).
    std::vector<const AVCodec*> Finput_codecs;
    std::vector<const AVCodec*> Foutput_codecs;
    int Fnb_icodecs = 0;
    int Fnb_ocodecs = 0;

    // Codecs opened by the transcode and not yet closed.
    TCodecList FEncoderList;
    TCodecList FDecoderList;

    // Pictures handed to the custom hook as bitmaps.
    TRGBConvertContext FHookContext;

    // transcode: what decoded pictures pass before they are encoded (count,
    // deinterlace, custom hook, frame hooks) and what encoded ones are shown
    // through (preview window, preview bitmap).
    TPreProcessStage FPreProcess{this};
    TPostHookStage FPostHookStage{this};

    // This object's own folders for two-pass logs and statistics files,
    // made on first use; the pass-log one goes with the object.
    std::string FPassLogFolder;
    std::string FStatsFolder;

    bool FJoinMode = false;
    int64_t FTotalOutputDuration = -1;
    // Quantisers of the reported pictures over the transcoder's life.
    TQuantiserHistogram Fqp_histogram{};
    std::string FLastErrMsg;
    int FLastErrCode = 0;
    // Sets FLastErrMsg and its kind together.
    void SetLastErr(const std::string& AMessage, int ACode = 0)
    {
        FLastErrMsg = AMessage;
        FLastErrCode = ACode;
    }

    // Written by the stopping thread, tested by the worker at its checks.
    std::atomic<bool> FBroken{false};
    // When the job's stop was asked for (steady clock ticks); set before
    // FBroken.
    std::atomic<int64_t> FStopAsked{0};
    std::atomic<const std::atomic<bool>*> FOpeningStop{nullptr};
    std::atomic<bool> FConverting{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FTerminated{false};

private:
    std::atomic<bool> FFatalException{false};
    mutable std::mutex FFatalLock;  // guards FFatalMessage and FFatalCode
    std::string FFatalMessage;
    int FFatalCode = 0;

    // The thread of the current job (its worker or the lent thread); cleared
    // when the job has ended. A worker of its own stays in FWorker until it
    // is joined.
    std::atomic<TThread*> FThread{nullptr};
    // The kernel id of the thread that ran the last job on a thread.
    std::atomic<pid_t> FJobThreadID{0};
    // Unsignalled from the start of a job on a thread until that thread's
    // last access to the object; FTermEvent likewise for the termination
    // thread.
    TEvent FStopEvent{true, true};
    TEvent FTermEvent{true, true};

    std::mutex FPauseLock;          // guards the state of FPauseGate against Stop
    TEvent FPauseGate{true, true};  // signalled while the worker may run

    // The threads come last, so that they are joined before anything they
    // touch is destroyed.
    std::unique_ptr<TThread> FWorker;
    std::unique_ptr<TThread> FTermThread;
    // The encoders of the last stopped job, each drained and freed on a
    // thread that touches nothing else of the object's, so a job's end does
    // not wait for them (the next job and the destructor do).
    std::vector<std::unique_ptr<TEncoderDrain>> FStoppedEncoders;
};
