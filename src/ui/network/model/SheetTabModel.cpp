#include "ui/network/model/SheetTabModel.h"

#include "core/Logger.h"
#include "support/RemoteBus.h"

namespace corvane {

void SheetTabModel::appear() {
    QObject* onScreen = &m_onScreen.emplace();
    connect(&m_context.services.remoteBus, &RemoteBus::reconnectAction, onScreen, [this](const RemoteStep& step) {
        const auto self = keepAlive();
        perform(step);
    });
    observe(*this, onScreen, [this] { publish(); });
}

void SheetTabModel::dismiss() {
    if (m_onScreen)
        emit dismissRequested();
}

void SheetTabModel::logRefusal(const QString& message) {
    Logger::log(LogLevel::warn, LogCategory::support, "ReconnectSheet", message);
}

}
