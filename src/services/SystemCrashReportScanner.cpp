/*
 * Lists the `.ips` files in the diagnostic folder, parses each into a `CrashPayload` and posts it.
 * The files stay where they are; what keeps a report from going out again is its name in a stored
 * list. `scanAndUpload` runs the whole sequence, with listing and parsing on a worker, and handles
 * the files one after another. A name joins the list when its report was accepted or is not one of
 * ours, while a failed post leaves it out to be tried again.
 */
#include "services/SystemCrashReportScanner.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Logger.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "platform/HardwareUtils.h"
#include "platform/SystemWords.h"

#include <QFileInfo>

#include <filesystem>
#include <set>

namespace corvane {

namespace {

constexpr char module[] = "SysCrashScanner";
constexpr char submittedKey[] = "VelmoraSubmittedIpsFiles";
constexpr std::size_t maxSubmitted = 500;
constexpr qsizetype maxFrames = 50;

// Carries the error along with the names, so that the caller can tell a folder it could not read
// from an empty one.
struct Listing {
    QStringList names;
    std::error_code error;
};

Listing listIpsFiles(const QString& folder) {
    Listing listing;
    // Given an error code, the iterator does not throw: if the folder cannot be opened it equals
    // the end iterator and the loop is skipped. A failing `increment` ends the loop in the same
    // way, with the error set.
    std::filesystem::directory_iterator entry(QFile::encodeName(folder).toStdString(), listing.error);
    for (; entry != std::filesystem::directory_iterator(); entry.increment(listing.error)) {
        const QString name = QFile::decodeName(entry->path().filename().c_str());
        if (name.endsWith(".ips", Qt::CaseInsensitive) && (name.startsWith("Corvane-") || name.startsWith("Tessaro-")))
            listing.names.append(name);
    }
    // Directory order is unspecified; sorting gives the uploads a fixed one.
    listing.names.sort();
    return listing;
}

std::optional<QString> text(const QJsonValue& value) {
    return Json::as<QString>(value);
}

QJsonValue crashedThread(const QJsonArray& threads) {
    for (const QJsonValue thread : threads) {
        if (thread["triggered"].toBool())
            return thread;
    }
    // With no thread marked as triggered, the first is taken. On an empty array `at(0)` is
    // undefined, which `framesOf` reads as a thread without frames.
    return threads.at(0);
}

QList<CrashFrame> framesOf(const QJsonValue& body) {
    QList<CrashFrame> frames;
    for (const QJsonValue frame : crashedThread(body["threads"].toArray())["frames"].toArray()) {
        if (frames.size() == maxFrames)
            break;
        const auto offset = Json::as<qint64>(frame["imageOffset"]);
        // A missing index becomes -1, which is out of bounds in `usedImages` and yields an
        // undefined value instead of the first image's name.
        const int imageIndex = Json::as<int>(frame["imageIndex"]).value_or(-1);
        // The address is the offset within the image, not a place in memory: 4660 is written as
        // `0x1234`. A missing symbol becomes an empty string, whereas a missing offset leaves the
        // address unset.
        frames.append({.symbol = frame["symbol"].toString(),
                       .file = text(frame["sourceFile"]),
                       .line = Json::as<qint64>(frame["sourceLine"]),
                       .address = offset ? std::optional("0x" + QString::number(quint64(*offset), 16)) : std::nullopt,
                       .library = text(body["usedImages"][imageIndex]["name"])});
    }
    return frames;
}

// Type `EXC_CRASH`, signal `SIGABRT`, indicator `Abort trap: 6` and codes `0x0, 0x0` give
// `EXC_CRASH (SIGABRT) Abort trap: 6 codes=0x0, 0x0`. Absent parts are removed before joining, so
// they leave no double spaces or empty brackets.
QString reasonOf(const QJsonValue& body) {
    const QString signal = body["exception"]["signal"].toString();
    const QString codes = body["exception"]["codes"].toString();
    QStringList parts{body["exception"]["type"].toString(), signal.isEmpty() ? QString() : compose("({})", signal),
                      body["termination"]["indicator"].toString(), codes.isEmpty() ? QString() : "codes=" + codes};
    parts.removeAll(QString());
    return parts.join(u' ');
}

QMap<QString, QString> appStateOf(const QJsonValue& header, const QJsonValue& body, const QString& fileName) {
    const std::pair<const char*, QJsonValue> facts[] = {{"ipsTimestamp", header["timestamp"]},
                                                        {"terminationBy", body["termination"]["byProc"]},
                                                        {"exceptionCodes", body["exception"]["codes"]}};
    // The crash service sorts reports by this source, whichever system wrote the report in this format.
    QMap<QString, QString> state{{"source", "macos_ips"}, {"ipsFilename", fileName}};
    // A fact that is absent or not a string gets no entry at all.
    for (const auto& [key, value] : facts) {
        if (value.isString())
            state[key] = value.toString();
    }
    return state;
}

}

// `CrashReporter::install` passes this same folder to the signal reporting, so a change here moves
// both the writing and the scanning side.
QString SystemCrashReportScanner::userDiagnosticReportsURL(const Paths& paths) {
    return paths.logFile("DiagnosticReports");
}

std::optional<CrashPayload> SystemCrashReportScanner::parseIps(const QString& path) const {
    const QByteArray content = Files::read(path).value_or(QByteArray());
    // The first line is a JSON header and everything after it a second JSON document. An
    // unreadable file counts as empty, has no line break and gives nothing.
    const qsizetype lineEnd = content.indexOf('\n');
    if (lineEnd < 0)
        return std::nullopt;
    const QJsonValue header = Json::parse(content.first(lineEnd));
    const QJsonValue body = Json::parse(content.sliced(lineEnd + 1));
    // The file name's prefix only preselects; the bundle ID decides. A header without one fails
    // too.
    if (!body.isObject() || text(header["bundleID"]) != bundleID)
        return std::nullopt;

    const QJsonValue exception = body["exception"];
    // The incident ID stays the same when a failed post is repeated later; only a header without
    // one gets a random ID per attempt. The versions come from the report, since the application
    // may have been updated after the crash, but the hardware ID and model are read from this
    // computer.
    return CrashPayload{.reportUUID = header["incident_id"].toString(randomUUID()),
                        .hwid = m_hardware.getHardwareID(),
                        .appVersion = header["app_version"].toString(),
                        .osVersion = header["os_version"].toString(),
                        .deviceModel = m_hardware.hardwareModel().value_or(QString()),
                        .crashType = exception["type"].toString("signal"),
                        .exceptionName = exception["signal"].toString(exception["type"].toString()),
                        .exceptionReason = reasonOf(body),
                        .stackTrace = framesOf(body),
                        .appState = appStateOf(header, body, QFileInfo(path).fileName())};
}

QCoro::Task<> SystemCrashReportScanner::scanAndUpload() {
    if (!m_web.isConfigured(WebService::support))
        co_return;
    const QString folder = userDiagnosticReportsURL(m_runtime.paths);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const Listing listing = co_await onWorker([folder] { return listIpsFiles(folder); });
    if (listing.error) {
        Logger::debug(module, compose("Could not list {}: {}", folder, listing.error.message().c_str()));
        co_return;
    }
    if (listing.names.isEmpty()) {
        Logger::debug(module, compose("No .ips files in {} — nothing to do.", folder));
        co_return;
    }

    const QStringList stored = m_runtime.defaults.value(submittedKey).toStringList();
    std::set<QString> submitted(stored.begin(), stored.end());
    int uploaded = 0;
    int skipped = 0;
    int failures = 0;
    for (const QString& name : listing.names) {
        if (submitted.contains(name)) {
            ++skipped;
            continue;
        }
        const auto payload = co_await onWorker([&] { return parseIps(folder + u'/' + name); });
        if (!payload) {
            Logger::debug(module, compose("Skipping {} — could not parse / not our app.", name));
            // Remembered as well, so that a file that gives no payload is not parsed again at the
            // next launch.
            submitted.insert(name);
        } else if (co_await post(*payload)) {
            ++uploaded;
            submitted.insert(name);
            Logger::info(module, compose("Uploaded {} crash report {}.", SystemWords::here().system, name));
        } else {
            ++failures;
            Logger::warn(module, compose("POST failed for {} — will retry next launch.", name));
        }
    }

    // The set is ordered by name, so the names that sort first are dropped, not those added first.
    while (submitted.size() > maxSubmitted)
        submitted.erase(submitted.begin());
    // Until this single write, names added during the scan exist only in `submitted`.
    co_await onWorker(
        [&] { m_runtime.defaults.setValue(submittedKey, QStringList(submitted.begin(), submitted.end())); });
    Logger::debug(module, compose("Scan done: uploaded={}, skipped={}, failures={}", uploaded, skipped, failures));
}

// True only when the server accepted the report. A refusal and a network failure both count as
// failures for the caller and differ only in what is logged.
QCoro::Task<bool> SystemCrashReportScanner::post(CrashPayload payload) const {
    const WebReply reply = co_await postCrash(m_web, payload);
    if (!reply.arrived())
        Logger::debug(module, "POST network error: " + reply.error);
    else if (!reply.isOK())
        Logger::warn(module,
                     compose("POST returned HTTP {}: {}", reply.status, reply.text().value_or(QString()).left(200)));
    co_return reply.isOK();
}

}
