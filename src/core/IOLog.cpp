/*
 * Each entry's time stamp and heading are made in the calling thread, while masking and appending
 * are posted to the shared log writer. The time therefore tells when the call was made, not when
 * the entry was written.
 */
#include "core/IOLog.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/LogFile.h"
#include "core/Secrets.h"
#include "core/Text.h"

namespace corvane {

namespace {

constexpr qsizetype outgoingPreview = 16384;
constexpr qsizetype incomingPreview = 300;

constexpr EnumName<IOLog::Transport> transportTags[] = {
    {IOLog::Transport::usb, "USB "},       {IOLog::Transport::ethernet, "ETH "}, {IOLog::Transport::wifi, "WIFI"},
    {IOLog::Transport::bluetooth, "BT  "}, {IOLog::Transport::tcp, "TCP "},      {IOLog::Transport::other, "??? "},
};

// Created on first use and, like the USB log below, never deleted, so a write that runs late in
// the process's exit still finds its file.
LogFile& transcript() {
    static auto* file = new LogFile("printer-io.log", 50'000'000);
    return *file;
}

LogFile& usbDebugLog() {
    static auto* file = new LogFile("usb-debug.log", 10'000'000);
    return *file;
}

QString timeStamp() {
    return iso8601WithFraction(std::chrono::system_clock::now());
}

// Gives one character for each byte, except that CR and LF become two-character escapes. The bytes
// 41 0D 0A 1B read as `A\r\n.`, so an entry's text stays on one line.
QString readable(const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes) {
        if (byte == '\r' || byte == '\n')
            text += byte == '\r' ? "\\r" : "\\n";
        else
            text += QLatin1Char(byte >= ' ' && byte <= '~' ? byte : '.');
    }
    return text;
}

}

void IOLog::log(const Party& party, Direction direction, const QByteArray& bytes, const QString& note) {
    const bool isOutgoing = direction == Direction::out;
    const QString heading =
        compose("{}  {}  {}  sn={}  peer={}  {}B", timeStamp(), nameIn(transportTags, party.transport),
                isOutgoing ? "OUT" : "IN ", orDash(party.serial), orDash(party.peer), bytes.size());
    const qsizetype limit = isOutgoing ? outgoingPreview : incomingPreview;

    // The entry carries only the preview, while its heading states the full size: a reply of 1000
    // bytes is logged as 1000B with its first 300 bytes and an ellipsis.
    LogFolder::writer().post([heading, note, start = bytes.left(limit), more = bytes.size() > limit ? " …" : ""] {
        // Masked once, before formatting, so that the hexadecimal and the text line both come from
        // the masked bytes.
        const QByteArray preview = Secrets::maskBytes(start);
        transcript().append(compose("{}{}\nhex: {}{}\ntxt: {}{}\n", heading,
                                    note.isEmpty() ? QString() : "  // " + Secrets::scrub(note), hexBytes(preview),
                                    more, readable(preview), more));
    });
    // Only outgoing entries wait for the writer; for incoming ones the caller goes on at once.
    if (isOutgoing)
        LogFolder::writer().drain();
}

void IOLog::note(const QString& text, Transport transport, const QString& serial) {
    const QString heading =
        compose("{}  {}  ---  sn={}", timeStamp(), nameIn(transportTags, transport), orDash(serial));
    LogFolder::writer().post(
        [heading, text] { transcript().append(compose("{}  // {}\n", heading, Secrets::scrub(text))); });
}

QString IOLog::path() {
    return transcript().path();
}

void USBLog::log(const QString& line) {
    LogFolder::writer().post(
        [stamp = timeStamp(), line] { usbDebugLog().append(compose("[{}] {}\n", stamp, Secrets::scrub(line))); });
}

}
