/// Keeps the installer's two printer lists true: by a rebuild from CUPS, and between rebuilds by a lighter status pass.
/// One of each runs at a time, and no status pass starts during a rebuild. A part of `DriverInstaller`. Main thread
/// only; the steps run on workers.
#pragma once

#include "inventory/ListBuilder.h"
#include "inventory/PrintShareConsumer.h"
#include "inventory/PrinterStatuses.h"
#include "inventory/PropertyQueries.h"

#include <QCoroTask>

namespace corvane {

class BluetoothPermission;
class BluetoothUpkeep;

class Inventory {
public:
    using Discovery = ListRebuild::Discovery;

    struct Collaborators {
        UDPBroadcastScanner& scanner;
        const BluetoothPermission& bluetoothPermission;
        BluetoothUpkeep& bluetooth;
    };

    Inventory(InventoryContext context, Collaborators collaborators);
    Q_DISABLE_COPY_MOVE(Inventory)

    QCoro::Task<> refreshInstalledPrintersList(Discovery discovery);
    QCoro::Task<> refreshInstalledPrintersStatus();

private:
    QCoro::Task<> letStatusPassFinish();
    void publish(const PrinterLists& lists);
    /// The list to build anew once the pass has ended, if any: a list built while the pass runs would wait for it.
    QCoro::Task<std::optional<Discovery>> runStatusPass();
    void log(const QString& message) { m_context.queues.log.log(message); }

    const InventoryContext m_context;
    const Collaborators m_with;
    const PropertyQueries m_properties;
    const ListBuilder m_builder;
    PrinterStatuses m_statuses;
    PrintShareConsumer m_shareConsumer;

    bool m_isRefreshingFullList = false;
    bool m_isRefreshingStatus = false;
};

}
