/// The printers that the queue tests talk about.
#pragma once

#include <QString>

namespace corvane::test {

inline const QString usbOnly = "7731R00001U";
inline const QString secondUSBOnly = "7731R00002U";
inline const QString wired = "7731R00001E";
inline const QString secondWired = "7731R00002E";

inline QString usbURI(const QString& serial) {
    return "usb://TALVORIN/TV-7731R?serial=" + serial;
}

inline QString viaEngine(const QString& serial, const QString& transport, const QString& host = "localhost") {
    return "ipp://" + host + ":6311/ipp/print/" + serial + u'/' + transport;
}

}
