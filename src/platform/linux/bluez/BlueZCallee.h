/// An object of ours that BlueZ calls about its devices. Anyone on the system bus can send to it, so it hears only
/// BlueZ. Main thread only.
#pragma once

#include "platform/linux/bluez/BlueZBus.h"

#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <optional>

namespace corvane {

class BlueZCallee : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) final;

protected:
    BlueZCallee(BlueZBus& bus, const QString& path);

    /// The values to reply with, or nothing to reject the call. `device` is its first argument.
    virtual std::optional<QVariantList> answer(const QDBusMessage& call, const QString& device) = 0;

    [[nodiscard]] BlueZBus& bus() const { return m_bus; }
    [[nodiscard]] QVariant pathArgument() const { return QVariant::fromValue(m_path); }

private:
    BlueZBus& m_bus;
    const QDBusObjectPath m_path;
};

}
