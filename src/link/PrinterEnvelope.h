/// Frames a command between two tags that the printer echoes, together with its serial number, so that a reply can
/// be told from stale input and from another printer's. Pure; `PrinterManager` does the sending.
#pragma once

#include "core/Outcome.h"

#include <QString>

#include <optional>

namespace corvane::PrinterEnvelope {

struct ExtractResult {
    enum class Kind { ok, serialMismatch, malformed };

    Kind kind = Kind::malformed;
    QString body; // Trimmed; the line with the serial stays in it.
    QString returnedSerial;
};

struct SendResult {
    bool ok = false;
    QString body; // Kept for a serial mismatch too.
    QString returnedSerial;
    std::optional<QString> error;
    QString raw; // The reply as the transport returned it.
};

/// "<TAG>" and "</TAG>".
[[nodiscard]] QString openingTag(const QString& tag);
[[nodiscard]] QString closingTag(const QString& tag);

/// Four lines, each ended by CR LF: the opening tag, the serial echo, the trimmed command, the closing tag.
[[nodiscard]] QString wrap(const QString& tag, const QString& command);

[[nodiscard]] ExtractResult extract(const QString& tag, const QString& reply, const QString& expectedSerial);

/// The serial that a body echoes; empty when it has none.
[[nodiscard]] QString echoedSerial(const QString& body);

/// What became of a wrapped command, given how the transport fared with it.
[[nodiscard]] SendResult resultOf(const QString& tag, const Outcome& transport, const QString& expectedSerial);

/// Whether the printer began to run the command and never reached its end.
[[nodiscard]] bool openedButNotClosed(const SendResult& result, const QString& tag);

}
