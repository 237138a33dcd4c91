/*
 * Converts text between UTF-8, UTF-16 and the locale's character set. The UTF-8 and UTF-16 work is
 * done by hand: DecodeUtf8 reads one code point, or U+FFFD for a bad byte, and AppendUtf8 writes
 * one. Utf8ToUtf16, Utf16ToUtf8 and CleanUtf8 are loops over these two and never fail. Locale
 * conversions go through Convert, which opens a fresh iconv descriptor for each call and gives
 * nullopt rather than lossy output.
 */
#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

// Decodes one UTF-8 sequence at text[pos]; malformed, overlong, surrogate and
// out-of-range sequences give U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte gives the count of continuation bytes and the least code point that count may
    // carry, so that overlong forms are caught below; a stray continuation byte or 0xF8 and above
    // falls to the else.
    int extra;
    char32_t code;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return ReplacementChar;
    }
    // All extra bytes must lie inside the text: a three-byte lead at 0 in a two-byte text gives 0
    // + 2 >= 2, so U+FFFD.
    if (pos + extra >= text.size()) {
        ++pos;
        return ReplacementChar;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return ReplacementChar;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // For example, C0 80 decodes to 0, which is below 0x80, so it gives U+FFFD and consumes one
    // byte; the 80 then gives a second U+FFFD as a stray byte.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return ReplacementChar;
    }
    pos += extra + 1;
    return code;
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// One iconv descriptor per conversion: a descriptor keeps shift state and
// must not be shared between threads.
class IconvOwner {
public:
    IconvOwner(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~IconvOwner()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    IconvOwner(const IconvOwner&) = delete;
    IconvOwner& operator=(const IconvOwner&) = delete;
    // iconv_open reports failure as (iconv_t)-1, which must not be closed.
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return FHandle; }

private:
    iconv_t FHandle;
};

// Converts the whole text or gives nullopt when any character has no form in
// the target set (no transliteration, nothing dropped).
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text)
{
    IconvOwner cd(to, from);
    if (!cd.Valid())
        return std::nullopt;
    // Output starts a little above the input size and doubles on each E2BIG; written keeps the
    // filled length across resizes, because out.data() may move.
    std::string out(text.size() + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    size_t written = 0;
    bool flushing = false;  // input consumed; emit any closing shift sequence
    for (;;) {
        char* outPtr = out.data() + written;
        size_t outLeft = out.size() - written;
        // Once the input is consumed, a call with null input writes any closing shift sequence;
        // only its success ends the loop and trims out to written.
        const size_t rc = flushing ? iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        written = size_t(outPtr - out.data());
        if (rc == size_t(-1)) {
            if (errno != E2BIG)
                return std::nullopt;  // EILSEQ or EINVAL: unmappable or malformed
            out.resize(out.size() * 2);
        } else if (!flushing) {
            flushing = true;
        } else {
            out.resize(written);
            return out;
        }
    }
}

const char* LocaleCharset()
{
    return nl_langinfo(CODESET);
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, pos);
        // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
        // 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
        if (code >= 0x10000) {
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A high surrogate is joined only with a low one that follows it; any other surrogate
        // becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = ReplacementChar;  // unpaired surrogate
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::string CleanUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        AppendUtf8(out, DecodeUtf8(text, pos));
    return out;
}

std::optional<std::string> Utf8ToLocale(std::string_view utf8)
{
    return Convert(LocaleCharset(), "UTF-8", utf8);
}

std::optional<std::string> LocaleToUtf8(std::string_view text)
{
    return Convert("UTF-8", LocaleCharset(), text);
}

bool RoundTripsThroughLocale(std::string_view utf8)
{
    const auto local = Utf8ToLocale(utf8);
    if (!local)
        return false;
    const auto back = LocaleToUtf8(*local);
    return back && *back == utf8;
}
