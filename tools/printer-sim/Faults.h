/// The ways in which a simulated printer misbehaves, on every transport. A value.
///
/// How each end of a TCP exchange is brought about:
///
///   the closing tag     no fault
///   no first byte       {.silent = true}
///   quiet after data    {.cutRepliesAfter = 20}
///   closed by the peer  {.cutRepliesAfter = 20, .closesAfterReply = true}
///   the time cap        {.endlessReply = true}
///   no connection       LanPort::refuseConnections()
///
/// Faults of the cable are on the ports: `LanPort`, `UsbPort`.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace corvane::sim {

struct Faults {
    bool silent = false;  // Obeys and prints, but sends nothing.
    bool frozen = false;  // Takes connections and bytes, acts on none, and ignores discovery. Ping still answers.
    bool stalled = false; // Takes no bytes, so the sender blocks.
    std::chrono::milliseconds replyDelay{0};
    qsizetype bytesPerSecond = 0; // How slowly it takes bytes; 0 is at once.
    /// How long it takes to print each label, every copy of `PRINT m,n` and `^PQ` counted. Its one head prints them
    /// one after another, and while it prints it takes no bytes on any session, as a printer with a full buffer.
    std::chrono::milliseconds labelTime{0};

    // Counted in bytes that one session has received. Over USB both are a pipe error.
    std::optional<qsizetype> resetAfter;
    std::optional<qsizetype> closeAfter;

    std::optional<QString> wrongSerial;       // Echoed in place of its own.
    bool padsReplies = false;                 // 0xFF bytes before and after each reply.
    std::optional<qsizetype> cutRepliesAfter; // Counted in bytes that one session has sent.
    bool closesAfterReply = false;
    bool endlessReply = false; // The first line of the reply, then filler for ever.
    int dropsReplies = 0;      // So many of the replies that come next are lost, in whichever sessions.
    bool rejectsFirmware = false;

    /// Rewrites the discovery reply: shift it, cut it, replace it. An empty result is not sent.
    std::function<QByteArray(QByteArray)> discoveryReply;
};

/// What the printer does with a command in place of obeying it.
struct ScriptedReply {
    QByteArray reply;         // Sent as it is: bring the line end.
    std::optional<int> times; // Every time, if absent.
    bool hangs = false;       // The rest of the session is ignored, so an envelope is never closed.
};

}
