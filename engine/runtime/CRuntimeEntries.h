#pragma once
// Entry points bound by name from the C runtime (libc.so.6) that the FFmpeg
// libraries use, so that FILE handles and formatted text pass between them.
// F(name) is a function export, V(name) a data export; one name per line,
// alphabetical. Only bounded and re-entrant forms are listed (snprintf,
// vsnprintf, strtok_r).

#define CRT_ENTRIES(F, V)                                                                          \
    F(fclose)                                                                                      \
    F(feof)                                                                                        \
    F(ferror)                                                                                      \
    F(fflush)                                                                                      \
    F(fgets)                                                                                       \
    F(fopen)                                                                                       \
    F(fprintf)                                                                                     \
    F(fputs)                                                                                       \
    F(fread)                                                                                       \
    F(fseek)                                                                                       \
    F(fseeko)                                                                                      \
    F(ftell)                                                                                       \
    F(ftello)                                                                                      \
    F(fwrite)                                                                                      \
    F(snprintf)                                                                                    \
    F(strtod)                                                                                      \
    F(strtok_r)                                                                                    \
    F(strtol)                                                                                      \
    F(strtoll)                                                                                     \
    F(vsnprintf)
