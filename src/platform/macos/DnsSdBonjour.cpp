#include "platform/macos/DnsSdBonjour.h"

#include "core/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <condition_variable>

namespace corvane {

namespace {

constexpr char dnsSd[] = "/usr/bin/dns-sd";
constexpr char domain[] = "local.";
constexpr Duration watchListening = 2s;
constexpr Duration retryPause = 5s;

void rest(const std::stop_token& stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, retryPause, [] { return false; });
}

QStringList parseBrowse(const QString& output, const QString& type) {
    QStringList names;
    for (const QString& line : nonEmptyLines(output)) {
        const QString name = trimmedBlanks(line.section(type + u'.', 1));
        if (!name.isEmpty() && line.section(type + u'.', 0, 0).contains("Add"))
            names.append(name);
    }
    names.removeDuplicates();
    return names;
}

/// The entries stand on one line, parted by blanks, with a backslash before each character that a shell would read.
TxtRecord parseTxtLine(const QString& line) {
    static const QRegularExpression word(R"((?:\\.|[^ \\])+)");
    static const QRegularExpression escape(R"(\\(.))");
    QStringList entries;
    for (const QRegularExpressionMatch& match : word.globalMatch(line)) {
        const QString text = match.captured().replace(escape, R"(\1)");
        if (text.contains(u'=') || entries.isEmpty())
            entries.append(text);
        else
            entries.last() += u' ' + text;
    }
    return parseTxtEntries(entries);
}

std::optional<BonjourService> parseLookup(const QString& output, const QString& name) {
    static const QRegularExpression answer(
        R"(can be reached at (\S+?)\.?:([^\s:]*)(?: [^\n]*)?(?:\n( [^\n]*=[^\n]*))?$)",
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = answer.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return BonjourService{.name = name,
                          .host = match.captured(1),
                          .port = match.captured(2).toUShort(),
                          .txt = parseTxtLine(match.captured(3))};
}

Bonjour::BrowseResult browseWith(ProcessRunner& tools, const QString& type, Duration duration,
                                 const std::stop_token& stop) {
    const ProcessResult result =
        tools.run({.program = dnsSd, .arguments = {"-B", type, domain}, .timeout = duration, .stop = stop});
    return {.names = parseBrowse(result.text(), type), .answerBytes = result.output.size(), .error = result.startError};
}

Bonjour::ResolveResult resolveWith(ProcessRunner& tools, const QString& name, const QString& type, Duration timeout) {
    if (name.startsWith(u'-'))
        return {};
    std::stop_source answered;
    QByteArray output;
    const auto stopOnceAnswered = [&](const QByteArray& piece) {
        output += piece;
        const auto service = parseLookup(QString::fromUtf8(output), name);
        if (service && !service->txt.isEmpty() && output.endsWith('\n'))
            answered.request_stop();
    };
    const ProcessResult result = tools.run({.program = dnsSd,
                                            .arguments = {"-L", name, type, domain},
                                            .timeout = timeout,
                                            .stop = answered.get_token(),
                                            .onOutput = stopOnceAnswered});
    return {
        .service = parseLookup(result.text(), name), .answerBytes = result.output.size(), .error = result.startError};
}

void keepRegistered(const std::stop_token& stop, ProcessRunner& tools, const BonjourAdvertisement& advertisement) {
    QStringList arguments{"-R", advertisement.instanceName(),
                          (QStringList(advertisement.type) + advertisement.subtypes).join(u','), domain,
                          QString::number(advertisement.port)};
    arguments += advertisement.sendableTxt().replaceInStrings("\\", "\\\\");
    while (!stop.stop_requested()) {
        tools.run({.program = dnsSd, .arguments = arguments, .timeout = std::chrono::years(1), .stop = stop});
        rest(stop);
    }
}

/// The tool's browse tells nothing of TXT records, so this asks again and again.
class DnsSdWatch final : public BonjourWatch {
public:
    DnsSdWatch(ProcessRunner& tools, const QString& type)
        : m_poller([this, &tools, type](const std::stop_token& stop) { poll(stop, tools, type); }) {}

private:
    void poll(const std::stop_token& stop, ProcessRunner& tools, const QString& type) {
        for (; !stop.stop_requested(); rest(stop)) {
            const Bonjour::BrowseResult found = browseWith(tools, type, watchListening, stop);
            QMap<QString, BonjourService> services;
            for (const QString& name : found.names) {
                if (stop.stop_requested())
                    return;
                if (const auto service = resolveWith(tools, name, type, watchListening).service)
                    services.insert(name, *service);
            }
            QMetaObject::invokeMethod(
                this, [this, services, error = found.error] { report(services.values(), error); },
                Qt::QueuedConnection);
        }
    }

    void report(const QList<BonjourService>& services, const QString& error) {
        publish(services);
        if (!std::exchange(m_hasFailed, !error.isEmpty()) && m_hasFailed)
            emit failed(error);
    }

    bool m_hasFailed = false;
    std::jthread m_poller;
};

}

void DnsSdBonjour::advertise(const QList<BonjourAdvertisement>& advertisements) {
    m_changes.post([this, advertisements] {
        m_registrations.remove_if([&](const Registration& old) { return !advertisements.contains(old.advertisement); });
        for (const BonjourAdvertisement& wanted : advertisements) {
            if (std::ranges::find(m_registrations, wanted, &Registration::advertisement) == m_registrations.end())
                m_registrations.push_back({wanted, std::jthread(keepRegistered, std::ref(m_tools), wanted)});
        }
    });
}

Bonjour::BrowseResult DnsSdBonjour::browse(const QString& type, Duration duration) {
    return browseWith(m_tools, type, duration, {});
}

Bonjour::ResolveResult DnsSdBonjour::resolve(const QString& name, const QString& type, Duration timeout) {
    return resolveWith(m_tools, name, type, timeout);
}

std::unique_ptr<BonjourWatch> DnsSdBonjour::watch(const QString& type) {
    return std::make_unique<DnsSdWatch>(m_tools, type);
}

}
