/// Finds the damage that Qt's JPEG reader conceals: it paints what is missing grey and reports success.
#pragma once

#include <QByteArrayView>

namespace corvane::JpegCheck {

[[nodiscard]] bool isIntact(QByteArrayView jpeg);

}
