/// The raw command filter over the largest body that the relay takes, of each kind that reads slowest, beside two
/// references measured with it: the filter over an eighth of the same kind of body, and a plain pass over its bytes.
#pragma once

namespace corvane::benchmark {

void measureFilter();

}
