/*
 * Converts between microsecond times and slider positions and formats times as label text.
 * SliderValueAt scales a position by AMaxValue / ADuration, and SeekTargetOf scales a slider value
 * back by ADuration / AMaxValue.
 */
#include "app/preview/PreviewPosition.h"

std::optional<int> SliderValueAt(int64_t APTS, int64_t ADuration, int AMaxValue)
{
    if (APTS < 0 || ADuration <= 0)
        return std::nullopt;
    // The product is widened to 64 bits so it cannot overflow int. With max 1000, a 30 s position
    // in a 120 s file gives 1000 * 30000000 / 120000000 = 250.
    return static_cast<int>(int64_t{AMaxValue} * APTS / ADuration);
}

int64_t SeekTargetOf(int64_t ADuration, int AValue, int AMaxValue)
{
    if (AMaxValue <= 0)
        return 0;
    const int64_t target = ADuration * AValue / AMaxValue;
    // A negative value, or the unknown duration -1, makes the product negative, so it is clamped
    // to 0.
    return target < 0 ? 0 : target;
}

QString SecondsText(int64_t AMicroseconds)
{
    return QString::asprintf("%f", static_cast<double>(AMicroseconds) / 1000000.0);
}

QString DurationLabelText(int64_t ADuration)
{
    return ADuration < 0 ? QStringLiteral("N/A") : SecondsText(ADuration);
}

QString PlayStateName(TPlayState AState)
{
    switch (AState) {
    case psPlay:
        return QStringLiteral("Play");
    case psPause:
        return QStringLiteral("Pause");
    case psResume:
        return QStringLiteral("Resume");
    case psStep:
        return QStringLiteral("Step");
    case psStop:
        return QStringLiteral("Stop");
    case psEnd:
        return QStringLiteral("End");
    }
    // Reached only for a value outside the six named states; the log then shows its number.
    return QString::number(static_cast<int>(AState));
}
