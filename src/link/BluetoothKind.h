/// Whether a Bluetooth printer speaks LE or Classic. Callable from any thread.
#pragma once

#include <QString>

namespace corvane {

class UserDefaults;

/// Decided by the maker of its Bluetooth module alone, which the first half of the MAC names.
[[nodiscard]] bool printerUsesBLE(const QString& btMac);

/// Records the transport over which a printer was paired. Does nothing for an invalid MAC.
void rememberBTTransport(UserDefaults& defaults, const QString& btMac, bool isBLE);

}
