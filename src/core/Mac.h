/// The two forms of a MAC address. Both take any usual notation and give the empty text for anything else.
#pragma once

#include <QString>

namespace corvane {

/// "AABBCCDDEEFF": the form in which addresses are compared and per-printer keys are built.
[[nodiscard]] QString macKey(const QString& mac);

/// `macKey`, and the empty text for 00-00-00-00-00-00 too, which a printer reports for an interface that has no
/// address: the key by which a printer is known, and its MAC bound.
[[nodiscard]] QString usableMacKey(const QString& mac);

/// "AA-BB-CC-DD-EE-FF": the form that is shown and stored.
[[nodiscard]] QString normalizeMac(const QString& mac);

}
