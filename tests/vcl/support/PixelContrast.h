#pragma once
// Contrast measured on grabbed pixels, as the web's accessibility rules
// measure it: (L1 + 0.05) / (L2 + 0.05) of the relative luminances, from 1
// (none) to 21 (black on white). Text needs 4.5, pictures and indicators 3.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

inline double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

inline double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of the region: its background.
inline QColor BackgroundOf(const QImage& image, const QRect& region)
{
    std::map<QRgb, int> counts;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// The colour of the region that stands out most from the background: the
// full colour of text or of a mark, where antialiasing leaves it whole.
inline QColor ForegroundOf(const QImage& image, const QRect& region, const QColor& background)
{
    QColor best = background;
    double bestContrast = 1;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const double contrast = ContrastRatio(colour, background);
            if (contrast > bestContrast) {
                bestContrast = contrast;
                best = colour;
            }
        }
    return best;
}

// The contrast against the background that at least the given share of the
// region's pixels reach: an indicator's ring covers a fair share of its box.
inline double ContrastOfShare(const QImage& image, const QRect& region, const QColor& background,
                              double share)
{
    std::vector<double> contrasts;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            contrasts.push_back(ContrastRatio(image.pixelColor(x, y), background));
    if (contrasts.empty())
        return 1;
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    const size_t at = std::min(contrasts.size() - 1,
                               static_cast<size_t>(share * static_cast<double>(contrasts.size())));
    return contrasts[at];
}

// Whether two colours can be told apart at all (more than rounding).
inline bool Differs(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) >
           24;
}

// The median contrast of a picture's pixels (those that differ from the
// background) against the background: a white picture with a thin dark
// outline on a light face scores as the white.
inline double PictureContrast(const QImage& image, const QRect& region, const QColor& background)
{
    std::vector<double> contrasts;
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (Differs(colour, background))
                contrasts.push_back(ContrastRatio(colour, background));
        }
    if (contrasts.empty())
        return 1;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    return contrasts[contrasts.size() / 2];
}

// The median contrast of the pixels that changed between two grabs of one
// place, each against its earlier colour: how well a check mark shows.
inline double ChangeContrast(const QImage& before, const QImage& after, const QRect& region)
{
    std::vector<double> contrasts;
    const QRect area = region.intersected(before.rect()).intersected(after.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor is = after.pixelColor(x, y);
            if (Differs(was, is))
                contrasts.push_back(ContrastRatio(was, is));
        }
    if (contrasts.empty())
        return 1;
    std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
    return contrasts[contrasts.size() / 2];
}

// Background and text colour of a region of a grab.
struct TLook {
    QColor Background;
    QColor Text;
    double Contrast() const { return ContrastRatio(Background, Text); }
};

inline TLook LookOf(const QImage& image, const QRect& region)
{
    const QColor background = BackgroundOf(image, region);
    return {background, ForegroundOf(image, region, background)};
}

// A disabled control's text has another colour than an enabled one's, and
// stands out less from its background.
inline void ExpectGreyed(const TLook& enabled, const TLook& disabled, const std::string& what)
{
    EXPECT_TRUE(Differs(enabled.Text, disabled.Text))
        << what << ": " << enabled.Text.name().toStdString() << " both";
    EXPECT_LT(disabled.Contrast(), enabled.Contrast()) << what;
}
