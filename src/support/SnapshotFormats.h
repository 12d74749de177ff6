/// The printer lists and the mirrored records as support's dashboard reads them. Pure.
#pragma once

#include "core/PrinterRecords.h"
#include "support/MirroredStates.h"

#include <QJsonObject>

namespace corvane {

struct PrinterLookupEntry;

[[nodiscard]] QJsonObject toSnapshot(const InstalledPrinter& printer, const DeviceValidation& devices);
[[nodiscard]] QJsonObject toSnapshot(const UnsetPrinter& printer, const DeviceValidation& devices);
[[nodiscard]] QJsonObject toSnapshot(const QMap<QString, QString>& values);
[[nodiscard]] QJsonObject toSnapshot(const ReconnectSheetInfo& state);
[[nodiscard]] QJsonObject toSnapshot(const ReconnectUIState& state);
[[nodiscard]] QJsonObject toSnapshot(const StaticDHCPUIState& state);
[[nodiscard]] QJsonObject toSnapshot(const PingTabUIState& state);
[[nodiscard]] QJsonObject toSnapshot(const CommandTabUIState& state);
[[nodiscard]] QJsonObject toSnapshot(const SubsheetsUIState& state);
[[nodiscard]] QJsonObject toSnapshot(const FirmwareUploadUIState& state);

/// A printer's configuration without its empty values, and with its secrets masked, those in the raw report too.
[[nodiscard]] QMap<QString, QString> redactSecrets(const QMap<QString, QString>& values);

/// The numbers of the tiles that the dashboard greys out.
[[nodiscard]] QList<int> disabledTools(const InstalledPrinter& printer, const std::optional<PrinterLookupEntry>& entry,
                                       bool isSharedByAnother);

}
