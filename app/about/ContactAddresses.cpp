/*
 * Turns two build-defined macros into the home page and support addresses; compilation stops if
 * either macro is undefined.
 */
#include "app/about/ContactAddresses.h"

#ifndef MORVIK_HOMEPAGE_URL
#error "MORVIK_HOMEPAGE_URL is set by app/CMakeLists.txt"
#endif
#ifndef MORVIK_SUPPORT_EMAIL
#error "MORVIK_SUPPORT_EMAIL is set by app/CMakeLists.txt"
#endif

QString HomepageAddress()
{
    return QStringLiteral(MORVIK_HOMEPAGE_URL);
}

QString SupportMailAddress()
{
    return QStringLiteral(MORVIK_SUPPORT_EMAIL);
}
