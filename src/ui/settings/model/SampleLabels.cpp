#include "ui/settings/model/SampleLabels.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "platform/WebBrowser.h"
#include "ui/settings/model/MoreSettingsModel.h"

#include <QFile>

namespace corvane {

QCoro::Task<bool> SampleLabels::openSamplePDFInBrowser(std::shared_ptr<MoreSettingsModel> window, QString resource) {
    const Runtime runtime = window->target.services.runtime;
    DriverInstaller& installer = window->target.services.installer;
    const QString name = resource + ".pdf";

    QFile sample(":/" + name);
    if (!sample.open(QIODevice::ReadOnly)) {
        installer.log(compose("[TestPage] {} missing from app bundle.", name));
        window->showResult(compose("Could not find {} inside the app bundle. Please reinstall the app.", name));
        co_return false;
    }

    // No other program can see into this one's resources.
    const QString copy = runtime.paths.supportFile(name);
    Outcome opened = Outcome::success();
    if (!co_await onWorker([&] { return Files::writeAtomically(copy, sample.readAll()); })) {
        opened = Outcome::failure(copy + " could not be written.");
    } else if (const auto browser =
                   co_await onWorker([&] { return WebBrowser::defaultApplication(runtime.processes); })) {
        installer.log(compose("[TestPage] Opening {} in default browser at {}", name, *browser));
        opened = WebBrowser::open(*browser, copy);
    } else {
        installer.log("[TestPage] No default browser found — falling back to system PDF handler.");
        const auto viewer =
            co_await onWorker([&] { return WebBrowser::defaultApplicationFor(runtime.processes, "application/pdf"); });
        // The user would otherwise wait for a window that never comes.
        if (!viewer || !WebBrowser::open(*viewer, copy).ok) {
            window->showResult(compose("Nothing on this {} opens PDF files, so the sample label could not be shown. "
                                       "It is saved as {}: open it with a PDF viewer or a web browser, and print it "
                                       "from there.",
                                       SystemWords::here().computer, copy));
            co_return false;
        }
    }
    if (!opened.ok)
        installer.log("[TestPage] Failed to open in browser: " + opened.text);
    co_return opened.ok;
}

}
