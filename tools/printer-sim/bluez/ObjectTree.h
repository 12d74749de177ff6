/// The D-Bus side of the simulated BlueZ: objects with properties and methods under an object manager, each change
/// told by the usual signal.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QVariantMap>

#include <functional>

namespace corvane::sim::bluez {

class ObjectTree final : public QDBusVirtualObject {
public:
    /// It answers through `reply` or `fail`, at once, later or never.
    using Method = std::function<void(const QDBusMessage& call)>;

    /// One interface an object is all that is needed here.
    struct Object {
        QString interface;
        QVariantMap properties;
        QMap<QString, Method> methods;
    };

    ObjectTree();
    ~ObjectTree() override;

    [[nodiscard]] bool takeName();
    [[nodiscard]] QDBusConnection& connection() { return m_connection; }

    void add(const QString& path, Object object);

    /// Removes what lies below the path too.
    void remove(const QString& path);

    [[nodiscard]] bool contains(const QString& path) const { return m_objects.contains(path); }
    [[nodiscard]] QVariant get(const QString& path, const QString& name) const;

    /// An invalid value takes the property away.
    void set(const QString& path, const QString& name, const QVariant& value);

    void reply(const QDBusMessage& call, const QVariantList& values = {});

    /// `error` is the last word of one of BlueZ's error names.
    void fail(const QDBusMessage& call, const QString& error, const QString& description = {});

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void signal(const QString& path, const QString& interface, const QString& name, const QVariantList& values);

    QDBusConnection m_connection;
    QMap<QString, Object> m_objects;
};

}
