/// The computer's Bluetooth radio, and whether this process may use it. It lives on the main thread; the two
/// questions may be asked from any thread.
#pragma once

#include <QObject>

#include <memory>

namespace corvane {

// The numbers of both enumerations appear in messages and logs.
enum class RadioState { unknown, resetting, unsupported, unauthorized, poweredOff, poweredOn };
enum class BluetoothAuthorization { notDetermined, restricted, denied, allowedAlways };

/// Why Bluetooth cannot be used, where the system tells the causes apart, for the words that say what to do: its
/// service refuses this account, is not running, does not answer, or has just stopped. `none` while it may be used,
/// and where the system says no more than the authorization.
enum class BluetoothBlock { none, accountRefused, serviceMissing, serviceSilent, serviceStopped };

/// A scan, an inquiry or a pairing. Destroying it ends it, also from inside its callback, and no callback follows.
using BluetoothActivity = std::unique_ptr<QObject>;

class BluetoothRadio : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] virtual RadioState state() const = 0;
    [[nodiscard]] virtual BluetoothAuthorization authorization() const = 0;
    [[nodiscard]] virtual BluetoothBlock block() const { return BluetoothBlock::none; }

signals:
    void stateChanged(corvane::RadioState state);
};

}
