#pragma once
// The prober: what a media file holds (size, format, times, metadata, its
// streams by kind and a text description), and picture access on a file it
// opened itself (seeking, decoding, key-frame stepping, copy to a bitmap).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/FFUtils.h"
#include "engine/common/UnicodeProtocol.h"
#include "engine/runtime/FFBaseComponent.h"
#include "engine/runtime/FFmpegApi.h"

class TBitmap;

// A file's information. Times in microseconds; -1 where unknown or without a
// file.
struct TFileStreamInfo {
    int64_t StartTime = -1;
    int64_t Duration = -1;
    int64_t BitRate = -1;
    int64_t TimeStamp = -1;  // seconds since 1970-01-01 (the "creation_time" tag)
    int Year = -1;           // from the "date" tag
    int Track = -1;          // from the "track" tag
    std::string Title, Author, Copyright, Comment, Album, Genre;
};

struct TAudioStreamInfo {
    std::string Language;
    std::string CodecName;
    int64_t StartTime = -1;        // stream time base
    int64_t StartTimeScaled = -1;  // microseconds
    int64_t Duration = -1;
    int64_t DurationScaled = -1;
    int64_t BitRate = -1;
    int Channels = -1;
    int SampleRate = -1;
    int SampleFormat = -1;  // AVSampleFormat
};

struct TVideoStreamInfo {
    std::string Language;
    std::string CodecName;
    int64_t StartTime = -1;
    int64_t StartTimeScaled = -1;
    int64_t Duration = -1;
    int64_t DurationScaled = -1;
    int64_t BitRate = -1;
    int Height = -1;
    int Width = -1;
    float AspectRatio = -1.0f;  // display width / height from the sample aspect
    int PixFmt = -1;            // AVPixelFormat
    AVRational FrameRate{-1, -1};
};

struct TSubtitleStreamInfo {
    std::string Language;
    std::string CodecName;
};

// The picture the prober holds after a successful decode.
struct TFrameInfo {
    int PixFmt = -1;  // AVPixelFormat
    int Width = -1;
    int Height = -1;
    bool IsKeyFrame = false;
    TPictureType PictureType = ptUnknown;
    int64_t PTS = AV_NOPTS_VALUE;          // microseconds from the stream's start
    int64_t OriginalDTS = AV_NOPTS_VALUE;  // stream time base
    int64_t OriginalPTS = AV_NOPTS_VALUE;
    int StreamIndex = -1;
    int64_t Position = -1;  // byte position of the picture's packet
    bool Ready = false;
    TAVPicture Picture{};  // planes of the held frame, valid while Ready
};

// --- AVProbeInfo.cpp: opening or binding a file, and every query ---

class TCustomAVProbe : public TFFBaseComponent {
public:
    TCustomAVProbe();
    ~TCustomAVProbe() override;
    TCustomAVProbe(const TCustomAVProbe&) = delete;
    TCustomAVProbe& operator=(const TCustomAVProbe&) = delete;

    // Opens and analyses a file; an empty format name lets FFmpeg detect it.
    bool LoadFile(const std::string& AFileName, const std::string& AFormatName = "");
    // LoadFile, and the seeks and decoding of the file it loaded, give up as
    // on a failed read once *AStop is set (null: never); for a prober used
    // on another thread than the one that stops it.
    void SetStopFlag(const std::atomic<bool>* AStop) { FStop = AStop; }
    virtual void CloseFile();

    // Binds a format context opened elsewhere (or null) without owning it. The
    // file's description is copied at once, so later queries never touch the
    // context; its owner must bind null before closing it.
    AVFormatContext* FileHandle() const { return FFileHandle; }
    virtual void SetFileHandle(AVFormatContext* AValue);
    // Lets go of a bound context and keeps its description: the queries go
    // on answering from the copy, and moving in the file stays refused.
    // Nothing for a file the prober opened itself.
    void ReleaseFileHandle();

    bool IsAudioStream(int AStreamIndex);
    bool IsVideoStream(int AStreamIndex);
    bool IsSubtitleStream(int AStreamIndex);

    TAudioStreamInfo GetAudioStreamInfo(int AStreamIndex);
    TVideoStreamInfo GetVideoStreamInfo(int AStreamIndex);
    TSubtitleStreamInfo GetSubtitleStreamInfo(int AStreamIndex);
    TAudioStreamInfo FirstAudioStreamInfo() { return GetAudioStreamInfo(-1); }
    TVideoStreamInfo FirstVideoStreamInfo() { return GetVideoStreamInfo(-1); }
    TSubtitleStreamInfo FirstSubtitleStreamInfo() { return GetSubtitleStreamInfo(-1); }

    TFileStreamInfo FileStreamInfo();
    std::string FileInfoText();

    std::string FileName() const { return FInfo.FileName; }
    int64_t FileSize() const { return FFileSize; }
    std::string ForceFormat() const { return FForceFormat; }
    std::string FormatName() const { return FInfo.FormatName; }
    std::string FormatLongName() const { return FInfo.FormatLongName; }
    int StreamCount() const { return FStreamCount; }
    int ProgramCount() const { return FProgramCount; }
    int AudioStreamCount() const { return FAudioStreamCount; }
    int VideoStreamCount() const { return FVideoStreamCount; }
    int SubtitleStreamCount() const { return FSubtitleStreamCount; }
    int FirstAudioStreamIndex() const { return FFirstAudioStreamIndex; }
    int FirstVideoStreamIndex() const { return FFirstVideoStreamIndex; }
    int FirstSubtitleStreamIndex() const { return FFirstSubtitleStreamIndex; }
    std::string LastErrMsg() const { return FLastErrMsg; }
    // The kind of LastErrMsg: the code it came from (engine/common/ErrorCodes.h),
    // 0 when none is known.
    int LastErrCode() const { return FLastErrCode; }

    bool AVLibLoaded();
    bool LoadAVLib(const std::string& APath);
    void UnloadAVLib();

    // What one stream holds, copied from the context when it is bound.
    struct TStreamCopy {
        AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
        std::string Language;
        std::string CodecName;
        AVRational TimeBase{0, 1};
        int64_t StartTime = AV_NOPTS_VALUE;
        int64_t Duration = AV_NOPTS_VALUE;
        int64_t BitRate = 0;
        int Channels = 0;
        int SampleRate = 0;
        int SampleFormat = -1;
        int Width = 0;
        int Height = 0;
        AVRational SampleAspect{0, 1};
        int PixFmt = -1;
        AVRational FrameRate{0, 0};  // r_frame_rate
        std::string CodecText;       // what avcodec_string says of it
    };
    // The file's description, copied from the context when it is bound.
    struct TFileCopy {
        std::string FileName;
        std::string FormatName;
        std::string FormatLongName;
        std::string Text;
        TFileStreamInfo StreamInfo;
        std::vector<TStreamCopy> Streams;
    };

protected:
    // Recomputes counts and the copied description after every change of the
    // context.
    virtual void UpdateFileInfo();
    void RequireLibraries();
    // Logs AMsg and keeps it, with its kind, as the last error.
    void ReportError(int AAVLevel, const std::string& AMsg, int ACode = 0);
    bool HasFile() const { return FFileHandle != nullptr || FKeptDescription; }
    bool OwnsHandle() const { return FOwnedHandle != nullptr; }
    const TStreamCopy* StreamCopy(int AStreamIndex) const;

    AVFormatContext* FFileHandle = nullptr;  // the owned context or a bound one
    // A bound context was let go of; its description stays.
    bool FKeptDescription = false;
    std::unique_ptr<AVFormatContext, TAVInputCloser> FOwnedHandle;
    std::string FLastErrMsg;
    int FLastErrCode = 0;
    std::string FForceFormat;
    int64_t FFileSize = -1;
    int FStreamCount = -1;
    int FProgramCount = -1;
    int FAudioStreamCount = -1;
    int FVideoStreamCount = -1;
    int FSubtitleStreamCount = -1;
    int FFirstAudioStreamIndex = -1;
    int FFirstVideoStreamIndex = -1;
    int FFirstSubtitleStreamIndex = -1;
    TFileCopy FInfo;
    std::atomic<const std::atomic<bool>*> FStop{nullptr};

private:
    // The interrupt callback of the loaded file: the stop flag of the moment.
    static int StopAsked(void* AProbe);
    void CopyFileInfo();
    // In AVProbeText.cpp.
    static std::string DescribeFile(AVFormatContext* AContext, const TFileCopy& AInfo,
                                    int64_t AFileSize);
    bool CheckStreamKind(int& AStreamIndex, AVMediaType AType, int AFirstIndex);
    bool IsStreamType(int AStreamIndex, AVMediaType AType);
};

// --- AVProbeText.cpp: the text description of a file ---

// The display name of an ID3 frame id, or the key unchanged.
std::string MetadataKeyName(const std::string& AKey);
// ", 25 fps", ", 29.97 tbr", ", 90k tbn".
std::string FpsText(const char* APostfix, double AValue);
// True for the still-picture formats: "image2", "image2pipe" and "*_pipe".
bool IsStillImageFormat(const char* AFormatName);

// --- AVProbeDecode.cpp: picture access ---

class TAVProbe : public TCustomAVProbe {
public:
    TAVProbe();
    ~TAVProbe() override;

    void CloseFile() override;

    // APTS in microseconds from the stream's start, or in bytes with sfByte.
    bool Seek(int64_t APTS, TSeekFlags ASeekFlags);
    // Decodes the next picture of a video stream (negative: the stream decoded
    // last, else the first video stream).
    bool Decode(int AStreamIndex = -1);
    bool DecodeNextKeyFrame(int AStreamIndex = -1);
    bool DecodePreviousFrame(int AStreamIndex = -1);
    bool DecodePreviousKeyFrame(int AStreamIndex = -1);
    bool CopyToBitmap(TBitmap& ABitmap);

    // The end of the file was reached (EOF is a C macro, hence the spelling).
    bool Eof() const { return FEOF; }
    const TFrameInfo& FrameInfo() const { return FPicture; }
    int64_t Position();

protected:
    void UpdateFileInfo() override;

private:
    void ResetFrame();
    bool CheckOwnHandle();
    bool CanSeek();
    bool IsStillImage() const;
    int SelectDecodeStream(int AStreamIndex);
    AVCodecContext* OpenDecoder(int AStreamIndex);
    void CloseDecoder();
    void StoreFrame(int64_t AReadPosition);
    int64_t StreamFrameDuration(int AStreamIndex) const;

    TCodecContextPtr FCodec;  // decoder of FDecoderStream
    int FDecoderStream = -1;
    bool FDraining = false;  // the decoder was sent the end of input
    // The first packet since the decoder opened or the file was sought came
    // without a presentation stamp: the file keeps decoding stamps only.
    bool FStampsChecked = false;
    bool FDecodingStampsOnly = false;
    TRGBConvertContext FRGBContext{};
    int FSeekIndex = -1;
    int64_t FStartTime = -1;
    int FDecodeIndex = -1;
    bool FEOF = false;
    TFrameInfo FPicture;
    int64_t FLastPTS = AV_NOPTS_VALUE;
    int64_t FLastPos = -1;
    TAVFramePtr FFrame;    // the held picture
    TAVFramePtr FScratch;  // receives from the decoder
    TAVPacketPtr FPacket;
};
