/// Commands and raw data to one printer over USB or TCP, and what the user is told of the reply. Every operation
/// blocks, so `PrinterManager` calls them on workers.
#pragma once

#include "core/Outcome.h"
#include "link/Links.h"

namespace corvane {

/// One member of the family of command operations. They differ only in what is listed here.
struct CommandStyle {
    enum class Reply {
        text,    // As it came, or else in hexadecimal.
        rawText, // Likewise, but silence is explained: the user typed the command and waits for something.
        notRead,
    };

    QString name;
    Reply reply = Reply::text;
    bool sendsExitPrefix = true;     // Over USB.
    std::optional<Duration> timeout; // For a USB reply, when the caller chose one. The TCP gate has its own.

    [[nodiscard]] static CommandStyle plain(std::optional<Duration> timeout) {
        return {"sendCommandTo", Reply::text, true, timeout};
    }
    [[nodiscard]] static CommandStyle raw(Duration timeout) {
        return {"sendCommandRawTo", Reply::rawText, false, timeout};
    }
    [[nodiscard]] static CommandStyle only() { return {"sendCommandOnlyTo", Reply::notRead}; }

    /// "[sendCommandTo timeout=500]", for a diagnostic line; without the figure for a failure.
    [[nodiscard]] QString tag(bool withFigure) const;
};

class CommandSender {
public:
    /// Success with no text is a network printer that took the command and said nothing.
    [[nodiscard]] Outcome overTCP(const QString& serial, const QString& ip, const QString& command,
                                  const CommandStyle& style) const;
    [[nodiscard]] Outcome overUSB(const PrinterInfo& printer, const QString& command, const CommandStyle& style) const;

    /// The console's command: sent as typed, with no trimming, and kept out of the transcript.
    [[nodiscard]] Outcome fromConsole(const PrinterInfo& printer, const QString& command) const;

    /// Succeeds with whatever arrived; whether the terminator is in it is for the caller to see.
    [[nodiscard]] Outcome untilTerminator(const PrinterInfo& printer, const QString& command, const QString& terminator,
                                          Duration totalTimeout) const;

    [[nodiscard]] Outcome rawOverTCP(const QString& serial, const QString& ip, const QByteArray& data) const;
    [[nodiscard]] Outcome rawOverUSB(const PrinterInfo& printer, const QByteArray& data) const;

    /// "On", "Paper Jam" and so on; "Off" when the printer cannot be asked.
    [[nodiscard]] QString status(const PrinterInfo& printer) const;

    const Paths& paths;
    Links& links;
};

}
