#pragma once
// The main window's working parameters: the encoder settings of the current
// output choice, from which an added file's output options are filled, with
// the catalogue key they came from. The hidden form writes the same fields.

#include <string>

// A bit rate that is not set: the "no video" and "automatic" items.
inline constexpr int NotSetBitrate = -1000;

struct TWorkingParameters {
    int All_Trant_Number = 0;            // catalogue key of the current choice; the reset keeps it
    std::string Video_OutPutFileName;    // full output path of the file being added
    std::string Video_AddFileName;       // full path of the file being added; the reset keeps it
    std::string Video_FileExt;           // output extension such as ".mp4"
    std::string Video_VideoCodec;        // encoder name; empty = not set
    std::string Video_AudioCodec;        // encoder name; empty or "AUTO" = not set
    std::string Video_AudioChannels;     // decimal text; empty = not set
    std::string Video_AudioSampleRate;   // Hz as decimal text; empty or "AUTO" = not set
    std::string Video_FrameSize;         // width "*" height; empty = keep the source size
    std::string Video_FrameRate;         // empty = keep the source rate
    std::string Video_FrameAspectRatio;  // "4:3", "16:9", "37:20", "47:20"; empty = keep
    std::string Video_VideoTag;          // four-character code
    std::string Video_VideoFilters;
    std::string Video_FileFormat;  // container name; empty = guessed from the name
    std::string Video_TargetType;  // "vcd", "svcd", "dvd" or empty
    std::string Video_NormType;    // "PAL", "NTSC" or empty
    std::string Video_AudioVolume = "256";
    std::string Video_CopyTimestamp;
    int Video_VideoBitrate = -1;  // bit/s; -1 and NotSetBitrate mean not set
    int Video_AudioBitrate = -1;  // bit/s; -1, NotSetBitrate and -2000 mean not set
    int Video_TimeStart = -1;
    int Video_TimeLength = -1;
    bool Video_DisableVideo = false;

    bool operator==(const TWorkingParameters&) const = default;
};

// Button6Click: every field back to its reset value, except Video_AddFileName
// and All_Trant_Number.
void ResetWorkingParameters(TWorkingParameters& params);

// What each catalogue step does first: store the key of the chosen entry and
// clear the no-video flag (the entry's settings may set it again).
void StoreCatalogueKey(int key, TWorkingParameters& params);
