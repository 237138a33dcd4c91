/*
 * Tells why a path cannot serve as input, using stat without opening it: the errno text, or that
 * it is not a regular file.
 */
#include "app/batch/InputFileCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::optional<std::string> InputFileProblem(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::string(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return std::string("not a regular file");
    return std::nullopt;
}
