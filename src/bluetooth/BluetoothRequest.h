/// One exchange with a Bluetooth printer, over either radio.
#pragma once

#include "core/Compose.h"
#include "core/Time.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace corvane {

struct BluetoothRequest {
    QString btMac;     // In any notation.
    QString modelHint; // Classic only: for messages, and to find the port where ports go by name.
    QByteArray data;
    bool read = false; // Whether the printer's reply is wanted.
    // Whether a printer that stays silent may be sent the data again (Classic). Only the one who builds a request
    // knows that it prints nothing; a command that the user or support typed may be a label, which would come out
    // once for each attempt.
    bool mayResend = false;
    Duration timeout = 3s; // Classic: the wait for the reply. BLE: the exchange, on top of 18 s for connecting.
    // Called on the thread that sends, once connecting is over and just before the first byte goes out; again before
    // the first byte of a further attempt.
    std::function<void()> beforeSending;
    // Classic: asked once the printer's Bluetooth lock is held, before the link is woken. False sends nothing, for
    // what may have changed while the request waited for the lock.
    std::function<bool()> mayBegin;
    // BLE: called on the thread that sends as the data goes out, with how many of its bytes have been handed to the
    // radio in all. A link that breaks later may have left all of those printed.
    std::function<void(qsizetype handedOut)> progress;
};

inline constexpr char checkTheLabel[] = "check whether the label came out before you print again.";

/// The answer to a send that broke off when what had gone out of it may already have printed: sending it again could
/// print it twice. `cause` says what happened.
[[nodiscard]] inline QString mayHaveComeOut(const QString& cause) {
    return compose("The Bluetooth link broke while this job was being sent ({}) — {}", cause, checkTheLabel);
}

/// Whether a failed send is one of those, which is no sign that printing fails.
[[nodiscard]] inline bool saysItMayHaveComeOut(const QString& answer) {
    return answer.endsWith(checkTheLabel);
}

}
