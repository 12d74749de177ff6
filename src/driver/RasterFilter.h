/// The work of the `velmora` CUPS filter: CUPS raster in, TSPL out.
#pragma once

#include "label/LabelRenderer.h"

namespace corvane::RasterFilter {

/// Reads the stream to its end before it gives a job, so nothing is printed when a later page is bad.
[[nodiscard]] RenderResult convert(int rasterFd, int copies);

}
