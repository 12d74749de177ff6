/// From grey to black and white, for labels: edges are cut sharply, so that bars keep their widths and text its
/// shape, and only even areas are halftoned.
#pragma once

#include "label/Bitmap.h"

class QImage;

namespace corvane::Halftone {

/// `grey` is in `QImage::Format_Grayscale8`.
[[nodiscard]] Bitmap toBitmap(const QImage& grey);

}
