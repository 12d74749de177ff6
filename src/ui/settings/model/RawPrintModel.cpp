#include "ui/settings/model/RawPrintModel.h"

#include "core/Compose.h"
#include "core/Workers.h"
#include "services/WebClient.h"

#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

struct FileContent {
    QByteArray bytes;
    std::optional<QString> error;
};

FileContent readWhole(const QString& path) {
    if (const QFileInfo info(path); info.exists() && !info.isFile()) // A device or a pipe may never end.
        return {.error = "Not a regular file"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = file.errorString()};
    const QByteArray bytes = file.readAll();
    return file.error() == QFile::NoError ? FileContent{.bytes = bytes} : FileContent{.error = file.errorString()};
}

struct PrintableFiles {
    QStringList files;
    QStringList skipped;
};

PrintableFiles printableFiles(const QList<QUrl>& urls) {
    PrintableFiles sorted;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        const QString name = url.adjusted(QUrl::StripTrailingSlash).fileName();
        if (!url.isLocalFile() || !info.exists())
            sorted.skipped.append(name + " — not found");
        else if (info.isDir())
            sorted.skipped.append(name + " — a folder");
        else
            sorted.files.append(info.filePath());
    }
    return sorted;
}

/// The printer runs a TSPL line only at its line end, and the relay refuses data that ends inside a command, since the
/// printer would finish it with the next job's bytes: typed code whose last line has none would never print. A line
/// end after ZPL is passed over.
QByteArray withLastLineEnded(QByteArray text) {
    if (!text.endsWith('\n') && !text.endsWith('\r'))
        text += "\r\n";
    return text;
}

QString textSummary(bool wasRelayed, qsizetype bytes, const ShareRelayClient::Answer& outcome) {
    if (outcome.isUnderWay)
        return "⚠️ " + outcome.text;
    if (!outcome.ok)
        return (wasRelayed ? "✗ " : "✗ Send failed: ") + outcome.text;
    return wasRelayed ? compose("✓ Sent {} byte(s) through the computer that shares this printer.", bytes)
                      : compose("✓ Sent {} byte(s) successfully.", bytes);
}

/// Those that did not end as sent, each with its reason.
struct Unsent {
    QStringList underWay;
    QStringList failed;
};

QString filesSummary(bool wasRelayed, qsizetype total, const Unsent& unsent) {
    const qsizetype sent = total - unsent.failed.size() - unsent.underWay.size();
    if (unsent.failed.isEmpty() && unsent.underWay.isEmpty()) {
        return wasRelayed ? compose("✓ Sent {} file(s) through the computer that shares this printer.", sent)
                          : compose("✓ Sent {} of {} file(s) successfully.", sent, total);
    }
    QString summary = wasRelayed ? compose("Sent {}", sent) : compose("Sent {} of {}", sent, total);
    if (!unsent.underWay.isEmpty())
        summary += "; still being sent: " + unsent.underWay.join("; ");
    if (!unsent.failed.isEmpty())
        summary += (wasRelayed ? "; failed: " : ". Failed: ") + unsent.failed.join("; ");
    return summary;
}

}

void RawPrintModel::openAfresh() {
    setText({});
    if (!m_isBusy)
        change(m_status, QString());
    setShown(true);
}

QUrl RawPrintModel::helpPage() const {
    return urlUnder(m_runtime.configuration.webSiteURL, "/labelpipe");
}

QCoro::Task<> RawPrintModel::sendRawPrintText() {
    if (!canSendText())
        co_return;
    if (!m_text.isValidUtf16()) {
        setProgress(false, "Could not encode text as UTF-8.");
        co_return;
    }
    const auto self = keepAlive();
    const QByteArray data = withLastLineEnded(m_text.toUtf8());
    const Relay relay = m_routing->shareTarget();
    setProgress(true, compose("Sending {} byte(s)…", data.size()));
    const ShareRelayClient::Answer outcome = co_await send(relay, data);
    setProgress(false, textSummary(relay.has_value(), data.size(), outcome));
}

QCoro::Task<> RawPrintModel::sendRawPrintFiles(QStringList paths) {
    if (paths.isEmpty() || m_isBusy)
        co_return;
    const auto self = keepAlive();
    const Relay relay = m_routing->shareTarget();
    setProgress(true, compose("Sending {} file(s)…", paths.size()));
    Unsent unsent;
    for (const QString& path : std::as_const(paths)) {
        if (const ShareRelayClient::Answer outcome = co_await sendFile(relay, path); !outcome.ok) {
            (outcome.isUnderWay ? unsent.underWay : unsent.failed)
                .append(compose("{} — {}", QFileInfo(path).fileName(), outcome.text));
        }
    }
    setProgress(false, filesSummary(relay.has_value(), paths.size(), unsent));
}

void RawPrintModel::dropFiles(const QList<QUrl>& urls) {
    if (const PrintableFiles dropped = printableFiles(urls); !dropped.files.isEmpty())
        sendRawPrintFiles(dropped.files);
    else
        change(m_status, "✗ Nothing to print: " + dropped.skipped.join("; "));
}

QCoro::Task<ShareRelayClient::Answer> RawPrintModel::send(Relay relay, QByteArray data) {
    if (relay)
        co_return co_await ShareRelayClient::raw(m_runtime.clock, *relay, data);
    co_return {co_await m_routing->sendData(data)};
}

QCoro::Task<ShareRelayClient::Answer> RawPrintModel::sendFile(Relay relay, QString path) {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const FileContent content = co_await onWorker([path] { return readWhole(path); });
    if (!content.bytes.isEmpty())
        co_return co_await send(relay, content.bytes);
    if (relay)
        co_return {Outcome::failure("could not read")};
    co_return {Outcome::failure(content.error ? "read failed: " + *content.error : "empty file")};
}

void RawPrintModel::setProgress(bool isBusy, const QString& status) {
    m_isBusy = isBusy;
    m_status = status;
    emit changed();
}

}
