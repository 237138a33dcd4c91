#pragma once
// The maker's web site and support e-mail address. Packagers set them with the
// CMake cache variables MORVIK_HOMEPAGE_URL and MORVIK_SUPPORT_EMAIL.

#include <QString>

// An http or https address.
QString HomepageAddress();
// A plain e-mail address (no "mailto:").
QString SupportMailAddress();
