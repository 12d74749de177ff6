/// Builds and takes apart the device URIs of queues. Serials, models and host names come from printers and from the
/// network, so a builder gives nothing for one that would change the URI's meaning or pass as a tool's option.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

/// A serial, model or host name of ASCII letters, digits, ".", "_" and "-" that begins with a letter or digit: it
/// means the same in a URI, a queue name, a file name and an argument list.
[[nodiscard]] bool isPlainToken(const QString& text);

/// "usb://TALVORIN/TV-<model>?serial=<serial>"
[[nodiscard]] std::optional<QString> usbDeviceURI(const QString& model, const QString& serial);

/// "socket://<host>"
[[nodiscard]] std::optional<QString> socketURI(const QString& host);

/// "ipp://localhost:6311/ipp/print/<serial>/<transport>"
[[nodiscard]] std::optional<QString> engineURI(const QString& serial, const QString& transport);

/// Whether the URI begins as those of `engineURI` do.
[[nodiscard]] bool isLocalEngineURI(const QString& uri);

/// Without user name, port and an IPv6 address's brackets. Nothing when the URI has no "://".
[[nodiscard]] std::optional<QString> uriHost(const QString& uri);

/// The host of a "socket://" or "ipp://" URI; nothing for any other, and for an empty host.
[[nodiscard]] std::optional<QString> networkHost(const QString& uri);

/// The "serial=" parameter, or else the serial in an engine's resource path, as written.
[[nodiscard]] std::optional<QString> serialInURI(const QString& uri);

/// The "serial=" parameter of a "usb://" URI, decoded.
[[nodiscard]] std::optional<QString> usbSerial(const QString& uri);

}
