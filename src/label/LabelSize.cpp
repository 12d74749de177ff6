/*
 * Converts label sizes between inches, hundredths of a millimetre and dots, and writes them as
 * text for people and for IPP. Whole numbers go through `rounded`, to the nearest, with halves
 * away from zero.
 */
#include "label/LabelSize.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double hundredthsPerInch = 2540;

int rounded(double number) {
    return static_cast<int>(std::lround(number));
}

}

// 2.25 x 1.25 inches become 5715 x 3175.
MediaSize MediaSize::fromInches(double width, double height) {
    return {rounded(width * hundredthsPerInch), rounded(height * hundredthsPerInch)};
}

QSizeF MediaSize::inches() const {
    return {width / hundredthsPerInch, height / hundredthsPerInch};
}

LabelSize LabelSize::ofInches(double width, double height) {
    // The name has two decimals but the fields keep the full numbers, so sizes that differ only
    // beyond that share an id.
    const QString name = compose("{}x{}", fmt(width), fmt(height));
    return {.id = name, .name = name, .widthInches = width, .heightInches = height};
}

QString LabelSize::fmt(double inches) {
    return trimmedDecimals(inches, 2);
}

QString LabelSize::dimsText() const {
    return compose("{} x {}”", fmt(widthInches), fmt(heightInches));
}

QString LabelSize::displayName() const {
    return compose("{} x {}\" ({} x {}mm)", fmt(widthInches), fmt(heightInches), rounded(widthInches * 25.4),
                   rounded(heightInches * 25.4));
}

QString LabelSize::mediaKeyword() const {
    // Four decimals carry the size to a hundredth of a millimetre, so the keyword reads back as `mediaSize`.
    const QString dimensions = compose("{}x{}", trimmedDecimals(widthInches, 4), trimmedDecimals(heightInches, 4));
    return compose("oe_{}-label_{}in", dimensions, dimensions);
}

// 2.25 inches at 203 dpi are 456.75 dots, hence 457.
QSize LabelSize::dots(int dpi) const {
    return {rounded(widthInches * dpi), rounded(heightInches * dpi)};
}

}
