/// The print engine beside CUPS's stock filter chain, on the same 4 x 6 in shipping label at 203 dpi.
#pragma once

namespace corvane::benchmark {

void measureEngine();

/// Every kind of document through the engine and its renderers, with the memory and page faults of all its processes.
void measureRendering();

}
