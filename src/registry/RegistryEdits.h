/// The rules by which the registry's list changes. They work on a list and know nothing of the lock or the file:
/// `PrinterLookupTable` documents and runs them, and an edit passed to its `update` may use them too.
#pragma once

#include "registry/PrinterLookupEntry.h"

#include <QSet>

namespace corvane::RegistryEdits {

/// Tells a change of the registry on standard output.
void announce(const QString& message);

/// The first entry that `PrinterLookupEntry::matches`; null when there is none.
[[nodiscard]] PrinterLookupEntry* find(RegistryEntries& entries, const QString& serial, const QString& connectionWord);
[[nodiscard]] PrinterLookupEntry* findByID(RegistryEntries& entries, const QString& id);

/// What older versions left in the file, brought to today's form: registry words, one entry an id, none without a
/// serial.
[[nodiscard]] RegistryEntries repaired(const RegistryEntries& loaded);

PrinterLookupEntry upsert(RegistryEntries& entries, PrinterLookupEntry reported, WallTime now);
void copyHardwareProperties(RegistryEntries& entries, const QString& serial, const QString& connectionWord,
                            WallTime now);

void pruneRemovedQueues(RegistryEntries& entries, const QSet<QString>& activeQueueNames, WallTime now);
void pruneEmptySerials(RegistryEntries& entries);
void enrichWithUSBInfo(RegistryEntries& entries, const PrinterInfo& printer, WallTime now);
void updateIPAddress(RegistryEntries& entries, const QString& serial, const QString& connectionWord,
                     const QString& newIP, WallTime now);

}
