/// The windowed application's status pass over 50 queues, 40 of whose printers answer discovery.
#pragma once

namespace corvane::benchmark {

void measureStatusPass();

}
