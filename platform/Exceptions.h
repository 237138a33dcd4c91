#pragma once
// Exception classes raised by the engine, the component layer and the forms.

#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose; what() is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A failure inside the transcoder, with the converter's message text and
// its kind: the error code it came from (an AVERROR code, or one of the
// engine's own in engine/common/ErrorCodes.h), 0 when none is known.
class FFmpegException : public Exception {
public:
    explicit FFmpegException(const std::string& message, int errorCode = 0)
        : Exception(message), FErrorCode(errorCode)
    {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A broken internal expectation (never a plain assert for runtime checks).
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list, e.g. "List index out of bounds (%d)".
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text that is not a valid number, e.g. "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
