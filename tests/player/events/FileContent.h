#pragma once
// What a file holds as the library reads it, without the player: the times
// of the pictures of its video stream in display order and of its key
// frames, for telling where a seek is to land, and where its sound ends. The
// player's libraries must be loaded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TFilePictures {
    // Microseconds from the file's start (its start time), as the player
    // tells them: each picture the decoder gives from the file's start on
    // (where an edit list starts), in display order.
    std::vector<int64_t> Times;
    // The packets marked key, in display order; one before the first
    // picture stands where an edit list starts after it.
    std::vector<int64_t> KeyFrames;
    // Stamped far apart from the sound (StampedApart): the pictures count
    // from their own start, as the sound does from its own, and a seek
    // plays from its target on, whatever frame it asks for.
    bool StampedApart = false;

    // The picture a seek to ATarget shows: the first from the key frame at
    // or before the target on, or the first picture when none lies before it
    // (stamped apart, the picture that covers the target).
    int64_t KeyLanding(int64_t ATarget) const;
    // The picture that covers ATarget: the last that starts at or before it,
    // or the first when the target lies before every picture.
    int64_t ExactLanding(int64_t ATarget) const;
};

struct TFileSound {
    int Rate = 0;              // samples a second, as decoded
    int64_t End = 0;           // microseconds from the file's start: where the last sample ends
    int64_t LongestFrame = 0;  // microseconds: the longest frame the decoder gives
};

// The streams the player chooses (those the library rates best).
struct TFileContent {
    std::optional<TFilePictures> Pictures;
    std::optional<TFileSound> Sound;

    // Where the last picture starts or the sound ends, whichever is later.
    int64_t End() const;
};

// The content of APath; nullopt when it cannot be read or a stream it has
// gives nothing, with the reason in AError.
std::optional<TFileContent> ReadFileContent(const std::string& APath, std::string& AError);
