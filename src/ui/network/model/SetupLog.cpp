#include "ui/network/model/SetupLog.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/LogFile.h"
#include "core/Secrets.h"
#include "installer/DriverInstaller.h"

namespace corvane {

void SetupLog::operator()(const QString& message, std::optional<LogLevel> level) const {
    m_services.installer.log(compose("[{}] {}", m_tag, message), level);

    const QString time = toUtcDateTime(m_services.runtime.clock.now()).toString("yyyy-MM-dd HH:mm:ss");
    const QString line = compose("[{} {} +0000] {}\n", m_tag, time, Secrets::scrub(message));
    LogFolder::writer().post([path = LogFolder::file(m_fileName), line] { Files::append(path, line.toUtf8()); });
}

void SetupLog::heading(const QString& title) const {
    constexpr int width = 53;
    (*this)(compose("── {} ", title).leftJustified(width, u'─'));
}

void SetupLog::noteQueuesUntouched() const {
    (*this)("No CUPS restore needed (queue state was not modified).");
}

}
