/// The format of `printer-lookup.json`. The print engine reads the same file, so its keys and words are fixed.
#pragma once

#include "registry/PrinterLookupEntry.h"

#include <QByteArray>

namespace corvane::RegistryFile {

inline constexpr char name[] = "printer-lookup.json";

[[nodiscard]] QByteArray encode(const RegistryEntries& entries);

/// Every key of an entry may be missing, but one value of the wrong type spoils the whole file.
[[nodiscard]] std::optional<RegistryEntries> decode(const QByteArray& content, WallTime now);

}
