/// The log lines of the firmware upload, the Wi-Fi set-up and the printer list that each system words in its own way:
/// a Mac keeps the terse lines that its users and their support notes have always read, and Linux says in words what
/// happened. Each system's `SystemWords` holds one of each, filled in beside its other words. Constant, so any thread.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

/// What the firmware upload logs while it keeps the printer's queues paused and waits for the new firmware.
struct UploadLogWords {
    /// Before and after the short hold after the last bytes, while the printer takes them in.
    const char* flushHold;
    const char* flushHoldDone;
    /// That the queues `names` are paused again every second until the upload ends.
    QString (*keeperStarted)(const QString& names);
    /// That the queues are kept paused no longer, after an upload that succeeded or failed.
    const char* keeperStoppedOnSuccess;
    const char* keeperStoppedOnFailure;
    /// The wait while the printer restarts, on USB or on the network.
    const char* restartOnUSB;
    const char* restartOnNetwork;
    /// The polls for the settings report that names the firmware that the printer runs.
    const char* versionPolls;
};

/// A printer's answer to an enveloped command, as the Wi-Fi set-up's log tells it.
struct LoggedReply {
    bool whole = false; // Both marks came back and the echoed serial is the printer's.
    QString serial;     // The echoed serial; empty when none was read.
    QString body;
};

/// What the Wi-Fi set-up logs of its exchanges with the printer.
struct WiFiLogWords {
    /// The polls for the address with which the printer joined the network, and each attempt: the network query's
    /// three answers (its address, its DHCP setting, its stored static settings) and the address read from them.
    const char* joinPolls;
    QString (*joinAttempt)(int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
                           const QString& storedSettings, const std::optional<QString>& reading);
    /// Reading the printer's address settings, and its answer.
    const char* settingsQuery;
    QString (*settingsAnswer)(const LoggedReply& reply);
    /// Sending new address settings as the batch `tag`, and the printer's answer.
    QString (*sending)(const QString& tag);
    QString (*sendAnswer)(const LoggedReply& reply);
    /// The polls for the address after a change to `mode` ("DHCP" or "Static"), and each attempt.
    QString (*addressPolls)(const QString& mode);
    QString (*addressAttempt)(int attempt, const LoggedReply& reply, const std::optional<QString>& reading);
    /// The scan's answer: whole, naming another serial than the printer's, or without its marks.
    QString (*scanWhole)(const QString& serial);
    QString (*scanOtherSerial)(const QString& returned, const QString& expected);
    const char* scanUnmarked;
};

/// What discovery logs when it records a network printer in the printer list.
struct RegistryLogWords {
    /// The entry `id` ("serial:type") recorded with its queue, its settings report read.
    QString (*recorded)(const QString& id, const QString& queue);
    /// A placeholder entry of `type` recorded for `serial`, and what it holds.
    QString (*placeholder)(const QString& type, const QString& serial, bool propertiesVerified,
                           const QString& wifiEnabled, const QString& ethernetEnabled);
};

}
