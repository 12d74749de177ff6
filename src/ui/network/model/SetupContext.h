/// The printer that a network set-up sheet is open for, and the steps that all of the sheet's flows take with it.
/// Passed and kept by value; main thread only.
#pragma once

#include "core/PrinterRecords.h"
#include "link/PrinterEnvelope.h"
#include "ui/widgets/model/AppServices.h"

#include <QCoroTask>

#include <functional>

namespace corvane {

enum class SetupOccasion {
    firstTime, // From the list of printers that need setting up.
    again,     // From the settings of an installed printer.
};

/// Command lines that travel in one envelope.
struct CommandBatch {
    QString tag;
    QStringList lines;
    Duration timeout;

    [[nodiscard]] QString text() const { return lines.join("\r\n"); }
};

/// Tells the user what a flow is doing now.
using ProgressHandler = std::function<void(const QString& message)>;

struct SetupContext {
    AppServices services;
    UnsetPrinter printer;
    SetupOccasion occasion = SetupOccasion::again;

    [[nodiscard]] const QString& serial() const { return printer.serialNumber; }
    [[nodiscard]] bool isWiFi() const { return printer.connectionType == "WiFi"; }
    [[nodiscard]] bool isFirstTimeSetup() const { return occasion == SetupOccasion::firstTime; }

    /// Always over USB: the printer's network link is the very thing that is being changed.
    QCoro::Task<PrinterEnvelope::SendResult> send(const CommandBatch& batch) const;
    QCoro::Task<> delay(Duration duration) const;

    /// Whether the reply, complete or not, echoes a serial that is not this printer's.
    [[nodiscard]] bool isFromAnotherPrinter(const PrinterEnvelope::SendResult& reply) const;

    /// Asks the user, in the main window, to power-cycle the printer.
    void markUnresponsive() const;
};

}
