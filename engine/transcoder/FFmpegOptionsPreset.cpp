// Applying a preset: a built-in one or a preset file, line by line.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/options/Presets.h"
#include "engine/transcoder/FFmpeg.h"
#include "platform/Format.h"

namespace {

// Reads the whole file as raw bytes, so no newline translation happens here; UnixLineEnds
// normalizes the line ends afterwards. A file that cannot be opened throws instead of returning
// empty text.
std::string ReadPresetFile(const std::string& AFileName)
{
    std::ifstream file(AFileName, std::ios::binary);
    if (!file)
        throw Exception(Format("Cannot open file \"%s\".", AFileName.c_str()));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// CR LF and lone CR become LF.
std::string UnixLineEnds(const std::string& AText)
{
    std::string text;
    text.reserve(AText.size());
    // Example: "a\r\nb\rc" gives "a\nb\nc". The CR before an LF is dropped and the LF kept, and
    // the lone CR becomes an LF.
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] != '\r')
            text += AText[i];
        else if (i + 1 >= AText.size() || AText[i + 1] != '\n')
            text += '\n';
    }
    return text;
}

// Case-insensitive match in which only AName is lowered, so ACodecOption must be given in lower
// case. "VCodec" matches "vcodec", and "vcodecs" fails on the length check before any character is
// compared.
bool IsCodecOption(const std::string& AName, const char* ACodecOption)
{
    if (AName.size() != std::char_traits<char>::length(ACodecOption))
        return false;
    for (size_t i = 0; i < AName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(AName[i])) != ACodecOption[i])
            return false;
    return true;
}

}  // namespace

// Lookup order is a built-in preset, then a built-in qualified by the pending codec, then a file
// named APresetName. Each "name=value" line is then applied in order, so a later line overrides an
// earlier one. A bad line throws after the lines above it have already taken effect.
void TCustomFFmpeg::ApplyPreset(const std::string& AOptName, const std::string& APresetName)
{
    if (AOptName.empty() || APresetName.empty())
        return;
    std::string presetName = APresetName;
    std::string text;
    // An option name starting with 'f' skips the built-ins, so APresetName is only tried as a file
    // path.
    if (AOptName[0] != 'f') {
        text = FindBuiltinPreset(presetName);
        if (text.empty()) {
            // A name such as "slow" is also looked for under the pending codec.
            const std::string* codec = nullptr;
            if (AOptName[0] == 'v' && !Fvideo_codec_name.empty())
                codec = &Fvideo_codec_name;
            else if (AOptName[0] == 'a' && !Faudio_codec_name.empty())
                codec = &Faudio_codec_name;
            else if (!Fsubtitle_codec_name.empty())
                codec = &Fsubtitle_codec_name;
            if (codec) {
                // Example: preset "slow" with the pending video codec "mpeg2video" looks up
                // "mpeg2video-slow". presetName keeps this qualified name for the error messages
                // below.
                presetName = *codec + "-" + APresetName;
                text = FindBuiltinPreset(presetName);
            }
        }
    }
    if (text.empty()) {
        std::error_code ec;
        // The file fallback uses the unqualified APresetName. Passing ec keeps is_regular_file
        // from throwing, so an inaccessible path is reported as not found.
        if (!std::filesystem::is_regular_file(APresetName, ec))
            throw FFmpegException(Format("Preset \"%s\" not found", APresetName.c_str()));
        text = ReadPresetFile(APresetName);
    }

    const std::string lines = UnixLineEnds(TrimText(text));
    // The `<=` lets a last line with no trailing newline be read. Example "a=1\nb=2": end=3 and
    // start=4, then find returns npos, so end=7 and start=8 ends the loop.
    for (size_t start = 0; start <= lines.size();) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string line = TrimText(std::string_view(lines).substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        // Rejects a line with no '=', with an empty name ("=x"), or with an empty value ("x=").
        if (equals == std::string::npos || equals == 0 || equals + 1 == line.size())
            throw FFmpegException(
                Format("%s: Invalid syntax: \"%s\"", presetName.c_str(), line.c_str()));
        // The split is at the first '=', so "x=a=b" gives the value "a=b". Spaces around the '='
        // stay, because only the whole line is trimmed.
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (IsCodecOption(name, "acodec"))
            SetAudioCodec(value);
        else if (IsCodecOption(name, "vcodec"))
            SetVideoCodec(value);
        else if (IsCodecOption(name, "scodec"))
            SetSubtitleCodec(value);
        else if (!SetAVOption(name, value))
            throw FFmpegException(
                Format("%s: Invalid option or argument: \"%s\", parsed as \"%s\" = \"%s\"",
                       presetName.c_str(), line.c_str(), name.c_str(), value.c_str()));
    }
}
