// The handler may have interrupted malloc, or anything else that holds a lock. So all that needs memory is prepared
// beforehand, and the handler keeps to fixed buffers, arithmetic and async-signal-safe calls.

#include "core/Json.h"
#include "core/Text.h"
#include "core/UniqueFd.h"
#include "core/Version.h"
#include "platform/Crashes.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <span>
#include <string_view>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>

namespace corvane::Crashes {

namespace {

/// Drops what does not fit.
template <std::size_t capacity>
class FixedText {
public:
    FixedText& add(std::string_view text) {
        m_size += text.copy(m_text.data() + m_size, capacity - m_size);
        m_text[m_size] = '\0';
        return *this;
    }

    FixedText& number(std::integral auto value, int width = 0, int base = 10) {
        char digits[24];
        char* end = std::to_chars(std::begin(digits), std::end(digits), value, base).ptr;
        for (auto length = end - digits; length < width; ++length)
            add("0");
        return add({digits, end});
    }

    /// Whatever JSON would want escaped becomes a question mark.
    FixedText& quoted(std::string_view text) {
        add("\"");
        for (const char& c : text)
            add(c < ' ' || c > '~' || c == '"' || c == '\\' ? "?" : std::string_view(&c, 1));
        return add("\"");
    }

    [[nodiscard]] const char* data() const { return m_text.data(); }
    [[nodiscard]] std::size_t size() const { return m_size; }

private:
    std::array<char, capacity + 1> m_text{};
    std::size_t m_size = 0;
};

using Path = FixedText<4096>;
using Report = FixedText<24'000>;

struct FatalSignal {
    int number;
    const char* name;
    const char* type;
    const char* indicator;
    struct sigaction previous = {};
};

FatalSignal fatalSignals[] = {
    {SIGSEGV, "SIGSEGV", "bad_access", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "bad_access", "Bus error"},
    {SIGILL, "SIGILL", "bad_instruction", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "arithmetic", "Floating point exception"},
    {SIGABRT, "SIGABRT", "abort", "Aborted"},
    {SIGTRAP, "SIGTRAP", "breakpoint", "Trace/breakpoint trap"},
};

constexpr std::size_t maxFrames = 64;

// None of these has a destructor: a crash on the way out of the process still finds them.
Path folder;
FixedText<1024> headerStart; // The header without its closing brace.
std::array<char, 256 * 1024> handlerStack;
std::atomic<bool> isInstalled = false;
std::atomic_flag isReporting;

/// In UTC: "2026-03-01", `between`, then the hours, minutes and seconds with `separator` between them.
template <typename Text>
void addTime(Text& text, std::time_t unixTime, const char* between, const char* separator) {
    using namespace std::chrono;
    const sys_seconds time{seconds(unixTime)};
    const year_month_day date{floor<days>(time)};
    const hh_mm_ss clock{time - floor<days>(time)};
    text.number(int(date.year())).add("-").number(unsigned(date.month()), 2).add("-").number(unsigned(date.day()), 2);
    text.add(between).number(clock.hours().count(), 2).add(separator).number(clock.minutes().count(), 2);
    text.add(separator).number(clock.seconds().count(), 2);
}

void addFrames(Report& report, std::span<void* const> frames) {
    std::array<const link_map*, maxFrames> images{};
    auto imagesEnd = images.begin();

    report.add(R"("threads":[{"triggered":true,"frames":[)");
    for (void* const& address : frames) {
        report.add(&address == frames.data() ? "{" : ",{");
        auto offset = quintptr(address);
        // Unlike `dladdr`, this takes no lock.
        if (dl_find_object object{}; ::_dl_find_object(address, &object) == 0) {
            const auto image = std::find(images.begin(), imagesEnd, object.dlfo_link_map);
            if (image == imagesEnd)
                *imagesEnd++ = object.dlfo_link_map;
            offset -= (*image)->l_addr;
            report.add(R"("imageIndex":)").number(image - images.begin()).add(",");
        }
        report.add(R"("imageOffset":)").number(offset).add("}");
    }

    report.add(R"(]}],"usedImages":[)");
    for (auto image = images.begin(); image != imagesEnd; ++image) {
        const std::string_view path = *(*image)->l_name ? (*image)->l_name : program_invocation_short_name;
        report.add(image == images.begin() ? "" : ",").add(R"({"name":)");
        report.quoted(path.substr(path.rfind('/') + 1)).add("}");
    }
    report.add("]");
}

void writeReport(const FatalSignal& signal, const siginfo_t& cause, std::time_t time, std::span<void* const> frames) {
    const bool wasSent = cause.si_code <= 0;
    Report report;
    report.add(headerStart.data()).add(R"(,"timestamp":")");
    addTime(report, time, "T", ":");
    report.add("Z\"}\n");
    report.add(R"({"exception":{"type":)").quoted(signal.type).add(R"(,"signal":)").quoted(signal.name);
    report.add(R"(,"codes":")").number(cause.si_code).add(", 0x");
    report.number(wasSent ? 0 : quintptr(cause.si_addr), 16, 16).add(R"("},"termination":{"indicator":)");
    report.quoted(signal.indicator).add("},");
    addFrames(report, frames);
    report.add("}\n");

    Path path = folder;
    addTime(path.add("/Corvane-"), time, "-", "");
    path.add("-").number(::getpid()).add(".ips");
    Path aside = path;
    aside.add(".tmp");
    const UniqueFd file(::open(aside.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file && ::write(file.get(), report.data(), report.size()) == ssize_t(report.size()))
        std::rename(aside.data(), path.data());
}

void onFatalSignal(int number, siginfo_t* cause, void*) {
    const FatalSignal& signal = *std::ranges::find(fatalSignals, number, &FatalSignal::number);
    if (isReporting.test_and_set()) {
        ::sleep(2); // Lets the thread that came first finish its report.
    } else {
        // First without the stack: walking a damaged one can be the end of the process.
        const std::time_t time = std::time(nullptr);
        writeReport(signal, *cause, time, {});

        std::array<void*, maxFrames> addresses{};
        const auto end = addresses.begin() + ::backtrace(addresses.data(), int(addresses.size()));
        const auto handlerCaller = std::find(addresses.begin(), end, __builtin_return_address(0));
        writeReport(signal, *cause, time, {handlerCaller == end ? addresses.begin() : handlerCaller + 1, end});
    }

    // A fault happens again on returning, and so reaches a core dump as it was. The others have to be sent again.
    ::sigaction(number, &signal.previous, nullptr);
    if (cause->si_code <= 0 || number == SIGTRAP)
        ::raise(number);
}

}

void reportSignals(const ReportOptions& options) {
    if (isInstalled.exchange(true))
        return;
    QDir().mkpath(options.folder);
    folder = Path().add(QFile::encodeName(options.folder).constData());
    const QJsonObject header{{"bundleID", options.bundleID},
                             {"incident_id", randomUUID()},
                             {"app_version", applicationVersion()},
                             {"os_version", options.osVersion}};
    headerStart = {};
    headerStart.add(Json::serialize(header).trimmed().chopped(1).constData());

    // The first walk of a stack loads the unwinder, which allocates.
    void* address = nullptr;
    ::backtrace(&address, 1);

    if (stack_t current{}; ::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        const stack_t own{.ss_sp = handlerStack.data(), .ss_size = handlerStack.size()};
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigfillset(&action.sa_mask);
    for (FatalSignal& signal : fatalSignals)
        ::sigaction(signal.number, &action, &signal.previous);
}

void stopReportingSignals() {
    if (!isInstalled.exchange(false))
        return;
    for (const FatalSignal& signal : fatalSignals)
        ::sigaction(signal.number, &signal.previous, nullptr);
}

}
