/// Facts about the computer from the files in which Linux keeps them.
#pragma once

#include "platform/HardwareUtils.h"

namespace corvane {

class LinuxHardware final : public HardwareUtils {
public:
    /// `root` is put before every path that is read.
    explicit LinuxHardware(QString root = {}) : m_root(std::move(root)) {}

    QString getHardwareID() const override;
    QString osVersion() const override;
    int osMajorVersion() const override;
    std::optional<QString> hardwareModel() const override;
    std::optional<QString> computerName() const override;
    Duration uptime() const override;
    qint64 physicalMemoryBytes() const override;
    int activeProcessorCount() const override;

private:
    /// The trimmed text of the first of these files that has any.
    [[nodiscard]] QString firstText(const QStringList& paths) const;

    const QString m_root;
};

}
