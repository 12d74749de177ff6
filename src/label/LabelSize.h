/// One size of label, and the units in which the others speak of it.
#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

namespace corvane {

/// A size in hundredths of a millimetre, as IPP's `media-size` has it.
struct MediaSize {
    int width = 0;
    int height = 0;

    [[nodiscard]] static MediaSize fromInches(double width, double height);
    [[nodiscard]] QSizeF inches() const;

    bool operator==(const MediaSize&) const = default;
};

struct LabelSize {
    QString id;
    QString name;
    double widthInches = 0; // Across the print head.
    double heightInches = 0;
    bool isCustom = false;

    /// A size that is not custom, with "2.25x1.25" as its id and name.
    [[nodiscard]] static LabelSize ofInches(double width, double height);

    /// "4", "1.5", "2.25"
    [[nodiscard]] static QString fmt(double inches);

    /// 4 x 6”
    [[nodiscard]] QString dimsText() const;
    /// 4 x 6" (102 x 152mm)
    [[nodiscard]] QString displayName() const;

    /// A self-describing name as in PWG 5101.1: "oe_4x6-label_4x6in".
    [[nodiscard]] QString mediaKeyword() const;
    [[nodiscard]] MediaSize mediaSize() const { return MediaSize::fromInches(widthInches, heightInches); }

    /// 4 x 6 inches at 203 dpi are 812 x 1218 dots.
    [[nodiscard]] QSize dots(int dpi) const;

    bool operator==(const LabelSize&) const = default;
};

}
