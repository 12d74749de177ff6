/// The log lines of the firmware upload, the network set-up and the printer list that each system words in its own way:
/// a Mac keeps the terse lines that its users and their support notes have always read, and Linux says in words what
/// happened. Each system's `SystemWords` holds one of each, filled in beside its other words. Constant, so any thread.
#pragma once

#include <QStringList>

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
    /// What the printer's loader wrote back while it took the image, and whether that holds an error.
    QString (*loaderAnswer)(const QString& text, bool isError);
    /// What the window says, and the log, when the loader's answers `blocks` held an error: the image was refused.
    QString (*rejected)(const QStringList& blocks);
    const char* rejectedLine;
    /// The progress's count of no bytes yet, as in "0 KB of 50 KB".
    const char* noBytes;
};

/// A printer's answer to an enveloped command, as the Wi-Fi set-up's log tells it.
struct LoggedReply {
    bool whole = false; // Both marks came back and the echoed serial is the printer's.
    QString serial;     // The echoed serial; empty when none was read.
    QString body;
};

/// What the Wi-Fi set-up logs of its exchanges with the printer.
struct WiFiLogWords {
    /// The checks before a change, named by its button `action`: the printer on USB, and its settings report read
    /// (`answered` or not) for whether it has Wi-Fi (`wifi` as the report says it, empty when it does not say).
    QString (*preflightStart)(const QString& action);
    const char* preflightNoUSB;
    const char* preflightQuery;
    QString (*preflightAnswer)(bool answered, const QString& wifi);
    const char* preflightPassed;
    /// The joining of a network: its heading, and the freeing of the printer from the print system's USB backend.
    const char* joinHeading;
    const char* freeingUSB;
    const char* nothingPaused;
    const char* freedWait;
    /// The reset of the Wi-Fi module: sent, the sign that it is done, hung, done, and not confirmed for `error`.
    const char* resetting;
    const char* resetDoneSign;
    const char* resetHung;
    QString (*resetDone)(const QString& serial);
    QString (*resetUnconfirmed)(const QString& error);
    /// The network name and password sent as `batch` (the password masked) and the wait for the answer; the answer
    /// under its heading, whole or not, its `body` and its `error`; taken, refused, neither, and the failure.
    QString (*sendingCredentials)(const QString& batch);
    const char* credentialsWait;
    const char* answerHeading;
    QString (*answerWhole)(bool whole);
    QString (*answerBody)(const QString& body);
    QString (*answerError)(const QString& error);
    const char* credentialsTaken;
    const char* credentialsRefused;
    QString (*credentialsUnclear)(const QString& body);
    const char* credentialsFailed;
    /// What the window says when the printer did not take them: the exchange's `error`, or else the printer's
    /// answer `body`, which `isRefusal` when the printer said no; then the `advice`.
    QString (*credentialsAlert)(const std::optional<QString>& error, const QString& body, bool isRefusal,
                                const QString& advice);
    /// A poll's exchange that failed for `error`, and the network or address query's exchange.
    QString (*pollError)(const QString& error);
    QString (*exchangeError)(const QString& error);
    /// The printer joined with `address`, from DHCP or not, at `attempt`; or it gave none in all the polls.
    QString (*joined)(const QString& address, bool dhcp, int attempt);
    const char* notJoined;
    /// The address recorded in the printer list, the printer left on DHCP, its USB queue free again, its Wi-Fi queue
    /// being made for `model` at `address`, and whether that was made.
    QString (*recording)(const QString& serial, const QString& address);
    const char* keptOnDHCP;
    const char* usbFreeAgain;
    QString (*makingQueue)(const QString& model, const QString& address);
    QString (*queueMade)(bool made);
    /// The scan's reset and scan as sent, each with what the batch holds, and the reset's end as the set-up's.
    const char* scanResetting;
    const char* scanResetBatch;
    QString (*scanResetDone)(const QString& serial);
    QString (*scanResetUnconfirmed)(const QString& error);
    const char* scanSending;
    const char* scanBatch;
    /// The polls for the address with which the printer joined the network, and each attempt: the network query's
    /// three answers (its address, its DHCP setting, its stored static settings) and the address read from them.
    const char* joinPolls;
    QString (*joinAttempt)(int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
                           const QString& storedSettings, const std::optional<QString>& reading);
    /// Reading the printer's address settings, its answer, and the `count` answers read from it: its address, its
    /// DHCP setting and its stored static settings.
    const char* settingsQuery;
    QString (*settingsAnswer)(const LoggedReply& reply);
    QString (*settingsRead)(qsizetype count, const QString& address, const QString& dhcp, const QString& stored);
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
    /// Before the scan: the printer freed from the print system's USB backend, and the queues left as they were.
    const char* scanFreeingUSB;
    const char* scanNothingPaused;
    /// After a change of address: the printer's Wi-Fi queue set up again for `address`, and the printer list read
    /// again without a search.
    QString (*requeueing)(const QString& address);
    const char* relisting;
    /// The address settings as the window takes them from the printer's answers: its `address`, its DHCP setting as
    /// the printer wrote it (`dhcpDigits`) and as taken (`dhcp`), and its stored static settings.
    QString (*settingsTaken)(const QString& address, const QString& dhcpDigits, bool dhcp, const QString& staticIP,
                             const QString& gateway, const QString& mask);
    /// The reading's end: DHCP on or not, whether it `failed`, and why it would have (`reason`, by its name).
    QString (*settingsKept)(bool dhcp, bool failed, const QString& reason);
};

/// What freeing a USB printer from the print system's USB backend logs, so that Corvane can talk to it.
struct USBReleaseLogWords {
    /// The queue `name`, which prints to this printer over USB, lets go of it once its backend ends.
    QString (*queueFreed)(const QString& name);
    /// No backend was ended, as the printer has no serial; or one was asked to end by `pattern`, with what that ended
    /// with.
    const char* noSerial;
    QString (*backendEnded)(const QString& pattern, int exitCode, const QString& output);
    /// The USB queue that the printer list names (`queue`, at `uri`), or none; the ending of its backend and the wait.
    QString (*listedQueue)(const QString& queue, const QString& uri);
    const char* noListedQueue;
    QString (*releasing)(const QString& queue);
    const char* releaseWait;
};

/// What the Ethernet set-up logs when it reads the printer's network report.
struct EthernetLogWords {
    const char* reading;
    QString (*readError)(const QString& error);
    /// The report as it came, whole (`ok`) or not.
    QString (*readAnswer)(bool ok, const QString& text);
    /// A change of address settings sent (`ok`) or not, with the printer's `response` or why it failed.
    QString (*sent)(bool ok, const QString& response);
};

/// What the queue installer logs of a printer's queue and the engine.
struct QueueLogWords {
    /// The queue `name` already prints through the engine, so there is nothing to change.
    QString (*onEngineAlready)(const QString& name);
    /// The printer `key` ("serial/transport") gets a queue through the maker's driver, as the engine cannot serve it
    /// for the `obstacle`: it does not answer, or serves only `served`.
    QString (*throughDriver)(const QString& key, const QString& obstacle);
    const char* engineSilent;
    QString (*engineServesOthers)(const QString& served);
    /// The queue `name` made to print through the engine at `uri`, or refused by CUPS with `exit` and `output`.
    QString (*engineQueueMade)(const QString& name, const QString& uri);
    QString (*engineQueueRefused)(const QString& name, int exit, const QString& output);
    /// The queue `name` being made (with its `description`) or updated to print through the maker's driver `ppd`;
    /// made at `uri`; or refused with `exit` and `output`, its driver file missing when `missingPPD` names it.
    QString (*driverQueueStarted)(const QString& name, const std::optional<QString>& description, const QString& ppd);
    QString (*driverQueueMade)(const QString& name, const QString& uri);
    QString (*driverQueueRefused)(const QString& name, int exit, const QString& missingPPD, const QString& output);
};

/// What discovery logs when it asks a network printer for its settings report and records it in the printer list.
struct RegistryLogWords {
    /// The probe's request, as the traffic log names it; that it got no report, ended `how` after `seconds`.
    const char* reportProbe;
    QString (*probeFailed)(const QString& how, const QString& seconds);
    /// How an exchange with a printer over the network ended, from its name (`closingTag`, `peerClosed`, …), as the
    /// traffic log and the probe's failure tell it.
    QString (*exchangeEnd)(const QString& name);
    /// The printer `label` whose queue prints through the engine: its address in the list renewed, its queue kept.
    QString (*onEngineRenewed)(const QString& label);
    /// The entry `id` ("serial:type") recorded with its queue, its settings report read.
    QString (*recorded)(const QString& id, const QString& queue);
    /// A placeholder entry of `type` recorded for `serial`, and what it holds.
    QString (*placeholder)(const QString& type, const QString& serial, bool propertiesVerified,
                           const QString& wifiEnabled, const QString& ethernetEnabled);
};

}
