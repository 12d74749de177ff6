/*
 * Turns a crash report into JSON and back, and posts it to the support service. toJson() and
 * fromJson() mirror each other key by key, so a key renamed on one side must be renamed on the
 * other, or a written report no longer reads back in full. Reading is strict: a required field
 * that is missing, or a state value that is not text, refuses the whole payload.
 */
#include "services/CrashPayload.h"

#include "core/Json.h"

namespace corvane {

namespace {

// An absent value leaves its key out instead of writing null; the optional reads in
// frameFromJson() and fromJson() accept the gap.
template <typename Value>
void setIfPresent(QJsonObject& object, const char* key, const std::optional<Value>& value) {
    if (value)
        object[key] = *value;
}

QJsonObject frameToJson(const CrashFrame& frame) {
    QJsonObject object;
    setIfPresent(object, "symbol", frame.symbol);
    setIfPresent(object, "file", frame.file);
    setIfPresent(object, "line", frame.line);
    setIfPresent(object, "address", frame.address);
    setIfPresent(object, "library", frame.library);
    return object;
}

// No field is required, so an empty object still gives a frame, one with nothing in it.
std::optional<CrashFrame> frameFromJson(const QJsonValue& value) {
    JsonReader reader(value);
    return reader.result(CrashFrame{.symbol = reader.optional<QString>("symbol"),
                                    .file = reader.optional<QString>("file"),
                                    .line = reader.optional<qint64>("line"),
                                    .address = reader.optional<QString>("address"),
                                    .library = reader.optional<QString>("library")});
}

// A value that is not text marks the caller's reader as failed, and the loop goes on. The empty
// text stored for it goes no further, because the caller's result() then gives none.
QMap<QString, QString> textsOf(const QJsonObject& object, JsonReader& reader) {
    QMap<QString, QString> texts;
    for (const QString& key : object.keys()) {
        if (!object[key].isString())
            reader.fail();
        texts[key] = object[key].toString();
    }
    return texts;
}

// Takes the line's own JSON and replaces only the time, so a line that is written here and read
// back has its time in whole seconds.
QJsonObject logLineToJson(const LogLine& line) {
    QJsonObject object = line.toJson();
    object["ts"] = iso8601(line.ts); // The service takes no fraction.
    return object;
}

std::optional<LogLine> logLineFromJson(const QJsonValue& value) {
    JsonReader reader(value);
    const auto time = parseIso8601(reader.required<QString>("ts"));
    const auto level = parseLogLevel(reader.required<QString>("level"));
    const auto categoryName = reader.optional<QString>("category");
    const auto category = parseLogCategory(categoryName.value_or(QString()));
    // A category may be absent, but one that is named must be known. The time and the level must
    // be there and readable, as both are dereferenced below.
    if (!time || !level || (categoryName && !category))
        return std::nullopt;
    // The argument is built before result() runs, so a failure in any of these reads, those of
    // textsOf() included, still counts.
    return reader.result(
        LogLine{.ts = *time,
                .level = *level,
                .category = category,
                .module = reader.required<QString>("module"),
                .message = reader.required<QString>("message"),
                .errorCode = reader.optional<int>("errorCode"),
                .meta = textsOf(reader.optional<QJsonObject>("meta").value_or(QJsonObject()), reader)});
}

}

QJsonObject CrashPayload::toJson() const {
    QJsonArray frames;
    std::ranges::transform(stackTrace, std::back_inserter(frames), frameToJson);
    QJsonArray logs;
    std::ranges::transform(recentLogs, std::back_inserter(logs), logLineToJson);
    QJsonObject state;
    for (const auto& [key, value] : appState.asKeyValueRange())
        state[key] = value;

    // These keys are written even when their list or map is empty: fromJson() requires appState,
    // and an empty state goes out as {} and reads back as an empty map.
    QJsonObject object{{"reportUUID", reportUUID}, {"hwid", hwid},         {"platform", platform},
                       {"crashType", crashType},   {"stackTrace", frames}, {"recentLogs", logs},
                       {"appState", state}};
    setIfPresent(object, "appVersion", appVersion);
    setIfPresent(object, "osVersion", osVersion);
    setIfPresent(object, "deviceModel", deviceModel);
    setIfPresent(object, "exceptionName", exceptionName);
    setIfPresent(object, "exceptionReason", exceptionReason);
    setIfPresent(object, "lastErrorCode", lastErrorCode);
    return object;
}

std::optional<CrashPayload> CrashPayload::fromJson(const QJsonValue& value) {
    const auto frames = Json::decodeArray(value["stackTrace"], frameFromJson);
    const auto logs = Json::decodeArray(value["recentLogs"], logLineFromJson);
    // Tested before the payload is built, which dereferences both. The reader below does not cover
    // these two, as they are decoded apart from it.
    if (!frames || !logs)
        return std::nullopt;
    JsonReader reader(value);
    return reader.result(CrashPayload{.reportUUID = reader.required<QString>("reportUUID"),
                                      .hwid = reader.required<QString>("hwid"),
                                      .platform = reader.required<QString>("platform"),
                                      .appVersion = reader.optional<QString>("appVersion"),
                                      .osVersion = reader.optional<QString>("osVersion"),
                                      .deviceModel = reader.optional<QString>("deviceModel"),
                                      .crashType = reader.required<QString>("crashType"),
                                      .exceptionName = reader.optional<QString>("exceptionName"),
                                      .exceptionReason = reader.optional<QString>("exceptionReason"),
                                      .stackTrace = *frames,
                                      .lastErrorCode = reader.optional<qint64>("lastErrorCode"),
                                      .recentLogs = *logs,
                                      .appState = textsOf(reader.required<QJsonObject>("appState"), reader)});
}

// Not a coroutine itself: the body is built before the task is returned, so the payload need not
// outlive this call. The reply is handed on unjudged, and the caller decides what a failure means.
QCoro::Task<WebReply> postCrash(const WebClient& web, const CrashPayload& payload) {
    return web.send({.method = "POST",
                     .url = web.url(WebService::support, "/api/crashes"),
                     .body = payload.toJson(),
                     .timeout = 15s});
}

}
