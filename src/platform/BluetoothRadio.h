/// The computer's Bluetooth radio, and whether this process may use it. It lives on the main thread; the two
/// questions may be asked from any thread.
#pragma once

#include <QObject>

#include <memory>

namespace corvane {

// The numbers of both enumerations appear in messages and logs.
enum class RadioState { unknown, resetting, unsupported, unauthorized, poweredOff, poweredOn };
enum class BluetoothAuthorization { notDetermined, restricted, denied, allowedAlways };

/// A scan, an inquiry or a pairing. Destroying it ends it, also from inside its callback, and no callback follows.
using BluetoothActivity = std::unique_ptr<QObject>;

class BluetoothRadio : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] virtual RadioState state() const = 0;
    [[nodiscard]] virtual BluetoothAuthorization authorization() const = 0;

signals:
    void stateChanged(corvane::RadioState state);
};

}
