#include "link/BLESpoolJob.h"

#include "core/Compose.h"
#include "core/Text.h"

namespace corvane {

namespace {

/// Invalid text counts as empty.
QString strictText(QByteArrayView bytes) {
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString();
}

/// A line end in a value would put the rest of it in front of the printer's commands.
QByteArray headerLine(const char* key, const QString& value) {
    return key + withoutControlCharacters(value).toUtf8() + '\n';
}

/// Takes the first line off `content` when it begins with `key`, and gives its value.
std::optional<QString> takeHeader(QByteArrayView& content, const QString& key) {
    const qsizetype end = content.indexOf('\n');
    const QString line = end < 0 ? QString() : strictText(content.first(end));
    if (!line.startsWith(key))
        return std::nullopt;
    content = content.sliced(end + 1);
    return line.sliced(key.size()).trimmed();
}

}

QByteArray BLESpoolJob::encode() const {
    return headerLine("MAC=", mac) + (model.isEmpty() ? QByteArray() : headerLine("MODEL=", model)) + payload;
}

QString BLESpoolJob::tooLargeText() {
    return compose(
        "The job is larger than {} bytes, the most that is sent to a Bluetooth printer, so it was not printed.",
        maxFileBytes);
}

BLESpoolJob BLESpoolJob::parse(const QByteArray& content) {
    QByteArrayView rest = content;
    const auto mac = takeHeader(rest, "MAC=");
    const auto model = mac ? takeHeader(rest, "MODEL=") : std::nullopt;
    return {mac.value_or(QString()), model.value_or(QString()), rest.toByteArray()};
}

QByteArray BLESpoolFiles::encodeResult(const Outcome& outcome) {
    return outcome.ok ? "OK\n" : "ERR " + nonEmptyLines(outcome.text).join(u' ').toUtf8() + '\n';
}

Outcome BLESpoolFiles::parseResult(const QByteArray& content) {
    const QString text = strictText(content).trimmed();
    return {text.startsWith("OK"), text};
}

}
