/// Sets up a Bluetooth printer that was found, in one pass and without a question: pairs it if it is a Classic one,
/// and makes its queue.
#pragma once

#include "core/Outcome.h"
#include "core/PrinterRecords.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class BluetoothSetupModel : public ViewModel {
public:
    BluetoothSetupModel(AppServices services, UnsetPrinter printer)
        : m_services(services), m_printer(std::move(printer)) {}

    /// Does nothing while a pass is under way.
    QCoro::Task<> runSetup();

    [[nodiscard]] const UnsetPrinter& printer() const { return m_printer; }
    [[nodiscard]] QString pin() const;

    /// None while it is working.
    [[nodiscard]] const std::optional<Outcome>& outcome() const { return m_outcome; }

private:
    QCoro::Task<Outcome> pass();
    QCoro::Task<Outcome> setUpBLE();
    QCoro::Task<Outcome> setUpClassic();

    const AppServices m_services;
    const UnsetPrinter m_printer;
    std::optional<Outcome> m_outcome;
    bool m_isRunning = false;
};

}
