/// Uploads, once each, the reports that fatal signals have left (see `platform/Crashes.h`). Main thread only.
#pragma once

#include "services/CrashPayload.h"

namespace corvane {

class HardwareUtils;

class SystemCrashReportScanner {
public:
    static constexpr char bundleID[] = "Velmora.Tessaro";

    SystemCrashReportScanner(Runtime runtime, const WebClient& web, const HardwareUtils& hardware)
        : m_runtime(runtime), m_web(web), m_hardware(hardware) {}

    [[nodiscard]] static QString userDiagnosticReportsURL(const Paths& paths);

    QCoro::Task<> scanAndUpload();

    /// Nothing when the file is not a report of this application. Blocks.
    [[nodiscard]] std::optional<CrashPayload> parseIps(const QString& path) const;

private:
    QCoro::Task<bool> post(CrashPayload payload) const;

    const Runtime m_runtime;
    const WebClient& m_web;
    const HardwareUtils& m_hardware;
};

}
