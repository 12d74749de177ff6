/*
 * Turns a queue's device URI into either a notice that explains why it cannot be shared, or a
 * settings key with the stored switches. The setters build a complete wanted setting and pass it
 * to update(), the one place that writes, logs and reports a failure.
 */
#include "ui/pages/model/PrintShareModel.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "share/SharedEngineInfo.h"

namespace corvane {

namespace {

constexpr char logModule[] = "PrintShare";

// The remote host is tested first, so a printer shared by another computer gets that explanation
// even if it has no transport key.
std::optional<PrintShareModel::Notice> noticeFor(const std::optional<SharedEngineInfo>& engine) {
    if (engine && !engine->isLocalHost()) {
        return {
            {compose("This driver instance is shared to this {} by {}.", SystemWords::here().computer, engine->host),
             compose("A shared printer can't be shared again. Sharing is managed on {}.", engine->host)}};
    }
    if (!engine || !engine->transportKey) {
        return {{"This driver instance uses the older PPD driver.",
                 "Only printers served by Corvane's print engine can be shared. Use “Delete all drivers & Re-install” "
                 "to move it to the print engine."}};
    }
    // No notice means that both the engine and its transport key are present, which load() relies
    // on when it dereferences them.
    return std::nullopt;
}

QString describe(const ShareSetting& setting) {
    QStringList quoted;
    for (const QString& id : setting.allowed)
        quoted.append(u'"' + id + u'"');
    return compose("print={} allowed=[{}]", setting.print, quoted.join(", "));
}

}

PrintShareModel::PrintShareModel(AppServices services, QString deviceURI)
    : m_services(services), m_deviceURI(std::move(deviceURI)) {
    load();
}

void PrintShareModel::load() {
    const auto engine = m_services.installer.sharedEngineInfo(m_deviceURI);
    m_notice = noticeFor(engine);
    m_failure.clear();
    if (!m_notice) {
        m_key = ShareSettingsStore::key(engine->serial, *engine->transportKey);
        m_setting = m_services.shareSettings.setting(m_key);
    }
    emit changed();
}

void PrintShareModel::followDeviceURI(const QString& deviceURI) {
    // An unchanged URI must not reload, since that would clear a failure message that is still on
    // screen.
    if (deviceURI == m_deviceURI)
        return;
    m_deviceURI = deviceURI;
    load();
}

void PrintShareModel::setPrint(bool isShared) {
    // The allowed controls are carried over, so they are still there when printing is switched on
    // again.
    update({.print = isShared, .allowed = m_setting.allowed});
}

void PrintShareModel::setAllowed(const QString& controlID, bool isAllowed) {
    ShareSetting wanted = m_setting;
    if (isAllowed)
        wanted.allowed.insert(controlID);
    else
        wanted.allowed.erase(controlID);
    update(wanted);
}

void PrintShareModel::update(const ShareSetting& wanted) {
    // While there is a notice, m_key may be empty or belong to the previous URI, so nothing may be
    // written under it.
    if (m_notice)
        return;
    const ShareSettingsStore& store = m_services.shareSettings;
    if (store.save(wanted, m_key)) {
        m_setting = wanted;
        m_failure.clear();
        Logger::info(logModule, compose("{}: {}", m_key, describe(wanted)));
    } else {
        // Read back from the store, so that the switches return to the stored state and not to the
        // one that was wanted.
        m_setting = store.setting(m_key);
        m_failure = "The change could not be saved. The switches show what is still in effect.";
        Logger::error(logModule, compose("{}: could not write {}", m_key, store.path()));
    }
    emit changed();
}

}
