/// One label as commands in the printer's language. Each label carries its own size and options, so it prints the
/// same whatever the printer was sent before.
#pragma once

#include "label/Bitmap.h"
#include "label/LabelJob.h"
#include "label/LabelSize.h"
#include "label/QueueLanguageOptions.h"

namespace corvane::LabelEncoder {

[[nodiscard]] LabelJob::Piece encode(const Bitmap& bitmap, const LabelSize& label, const QueueLanguageOptions& options,
                                     int copies);

}
