#include "core/Logger.h"

#include "core/Json.h"
#include "core/LogFile.h"
#include "core/Secrets.h"

#include <atomic>
#include <list>
#include <mutex>

namespace corvane::Logger {

namespace {

struct State {
    LogFile file{fileName, 50'000'000};
    std::atomic<LogLevel> minimumLevel = LogLevel::info;
    std::mutex mutex;
    std::list<std::function<void(const LogLine&)>> subscribers;
};

State& state() {
    static auto* instance = new State;
    return *instance;
}

void record(LogLine line) {
    line.message = Secrets::scrub(line.message);
    for (QString& value : line.meta)
        value = Secrets::scrub(value);
    state().file.append(line.toText() + u'\n' + QString::fromUtf8(Json::serialize(line.toJson())) + u'\n');

    const std::scoped_lock lock(state().mutex);
    for (const auto& subscriber : state().subscribers)
        subscriber(line);
}

}

void log(LogLevel level, std::optional<LogCategory> category, const QString& module, const QString& message,
         Details details) {
    if (level < minimumLevel())
        return;
    LogLine line{std::chrono::system_clock::now(), level, category, module, message, details.code, details.meta};
    LogFolder::writer().post([line = std::move(line)] { record(line); });
}

void debug(const QString& module, const QString& message, Details details) {
    log(LogLevel::debug, LogCategory::app, module, message, std::move(details));
}

void info(const QString& module, const QString& message, Details details) {
    log(LogLevel::info, LogCategory::app, module, message, std::move(details));
}

void warn(const QString& module, const QString& message, Details details) {
    log(LogLevel::warn, LogCategory::app, module, message, std::move(details));
}

void error(const QString& module, const QString& message, Details details) {
    log(LogLevel::error, LogCategory::app, module, message, std::move(details));
}

void milestone(LogCategory category, const QString& module, const QString& message, Details details) {
    details.meta["milestone"] = "1";
    log(LogLevel::info, category, module, message, std::move(details));
}

LogLevel minimumLevel() {
    return state().minimumLevel;
}

void setMinimumLevel(LogLevel level) {
    state().minimumLevel = level;
}

Subscription subscribe(std::function<void(const LogLine&)> subscriber) {
    const std::scoped_lock lock(state().mutex);
    const auto entry = state().subscribers.insert(state().subscribers.end(), std::move(subscriber));
    return {&*entry, [entry](void*) {
                const std::scoped_lock erasing(state().mutex);
                state().subscribers.erase(entry);
            }};
}

void flush() {
    LogFolder::writer().drain();
}

}
