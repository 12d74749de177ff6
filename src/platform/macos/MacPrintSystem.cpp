#include "platform/macos/MacPrintSystem.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "platform/ToolText.h"

#include <QFileInfo>

namespace corvane {

namespace {

constexpr char plutil[] = "/usr/bin/plutil";
constexpr char lastUsedKey[] = "LastUsedPrinters";

}

MacPrintSystem::MacPrintSystem(ProcessRunner& tools, const QString& home, QString queuePPDFolder)
    : PosixPrintSystem(tools, {.ppdGenerator = "/System/Library/Printers/Libraries/ipp2ppd",
                               .argumentsAfterURI = {"everywhere"},
                               .usbBackendPattern = "cups/backend/usb.*"}),
      m_preferences(home + "/Library/Preferences/org.cups.PrintingPrefs.plist"),
      m_queuePPDFolder(std::move(queuePPDFolder)) {}

PrintFolders MacPrintSystem::folders() const {
    return {.vendorPPDs = "/Library/Printers/PPDs/Contents/Resources", .backends = "/usr/libexec/cups/backend"};
}

QueuePPD MacPrintSystem::queuePPD(const QString& queue) const {
    using enum QueuePPD::State;

    const QString path = compose("{}/{}.ppd", m_queuePPDFolder, queue);
    if (!Files::isPlainFileName(queue) || !QFileInfo::exists(path))
        return {.state = none};
    const auto content = Files::read(path);
    return content ? QueuePPD{.state = found, .content = *content} : QueuePPD{.state = unreadable};
}

QJsonArray MacPrintSystem::lastUsedPrinters() const {
    const QString text =
        ToolText::outputOf(tools(), plutil, {"-extract", lastUsedKey, "json", "-o", "-", m_preferences});
    return Json::parse(text.toUtf8()).toArray();
}

void MacPrintSystem::setLastUsedPrinters(const QJsonArray& entries) {
    const QString text = QString::fromUtf8(Json::serialize(entries));
    tools().run({.program = plutil, .arguments = {"-replace", lastUsedKey, "-json", text, m_preferences}});
}

}
