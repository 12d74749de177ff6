/*
 * Hands the fake base's facilities to the services, which are constructed after it.
 */
#include "bluetooth/fakes/OfflineBluetooth.h"

namespace corvane::test {

OfflineBluetooth::OfflineBluetooth(Runtime runtime) : services(runtime, facilities()) {}

}
