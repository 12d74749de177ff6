/// The transcript of the bytes exchanged with printers, `printer-io.log`, and the USB layer's own `usb-debug.log`.
/// Callable from any thread. Secrets are masked, in the hexadecimal lines too; log a reply whole rather than piece
/// by piece, or a secret may be parted from the label that gives it away.
#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

namespace IOLog {

enum class Transport { usb, ethernet, wifi, bluetooth, tcp, other };
enum class Direction { out, in };

/// Who the bytes were exchanged with. An empty text is written as a dash.
struct Party {
    Transport transport = Transport::other;
    QString serial;
    QString peer;
};

/// An outgoing entry is on disk when this returns, in case sending it is the last thing that the process does.
void log(const Party& party, Direction direction, const QByteArray& bytes, const QString& note = {});

void note(const QString& text, Transport transport, const QString& serial = {});

[[nodiscard]] QString path();

}

namespace USBLog {

void log(const QString& line);

}

}
