/// Pairs a Bluetooth Classic printer without the user opening the system's settings. It only pairs: data goes
/// through `BluetoothClassicLink`. Main thread only; nothing blocks.
#pragma once

#include "bluetooth/DiagnosticHook.h"
#include "core/Runtime.h"
#include "platform/ClassicBluetooth.h"

#include <QCoroTask>

#include <optional>

namespace corvane {

enum class BTTransportKind { classic, ble };

/// "classic" or "ble".
[[nodiscard]] QString toString(BTTransportKind kind);

class BluetoothAutoPairer {
public:
    struct Request {
        QString firmwareMac; // The address as the printer itself reports it.
        QString modelHint;   // Part of the name to look for in an inquiry.
        std::chrono::seconds inquiryLength = 12s;
        bool forceRepair = false;  // Forget an existing pairing first.
        bool allowInquiry = false; // When the address does not pair, choose among the devices in range.
        QString pin;               // Empty for the factory PIN.
    };

    struct PairResult {
        bool ok = false;
        QString address; // "aa-bb-cc-dd-ee-ff"; after an inquiry it may differ from the firmware's.
        QString name;
        QString message; // For the user. It may hold the PIN: `Secrets::scrub` it on its way to any transcript.
        bool forgotExisting = false;
    };

    BluetoothAutoPairer(Runtime runtime, ClassicBluetooth& classic) : m_runtime(runtime), m_classic(classic) {}

    QCoro::Task<PairResult> pairPrinter(Request request);

    /// True once the device has left the paired list.
    QCoro::Task<bool> unpair(ClassicDevice device);

    /// Tells the user how to pair by hand. `suffix` stands before the closing full stop.
    [[nodiscard]] static QString manualPairInstruction(const QString& pin, bool afterForget = false,
                                                       const QString& suffix = {});

    DiagnosticHook diagLog;

private:
    QCoro::Task<PairResult> run(Request request);
    QCoro::Task<PairResult> discoverAndPair(Request request);
    QCoro::Task<std::optional<PairResult>> pairDirectly(Request request);
    QCoro::Task<PairResult> pairByInquiry(Request request);
    QCoro::Task<std::optional<PairResult>> pair(ClassicDevice device, QString pin);
    QCoro::Task<QList<ClassicDevice>> runInquiry(std::chrono::seconds length);
    void dlog(const QString& message) const;

    Runtime m_runtime;
    ClassicBluetooth& m_classic;
};

}
