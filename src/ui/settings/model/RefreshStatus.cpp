#include "ui/settings/model/RefreshStatus.h"

#include "core/Compose.h"
#include "link/TCPTraffic.h"

#include <QLocale>

namespace corvane {

namespace {

QString relativeTimeString(WallTime time, WallTime now) {
    const Duration age = now - time;
    if (age < 5s)
        return "just now";
    if (age < 1min)
        return compose("{}s ago", age / 1s);
    if (age < 1h)
        return compose("{}m ago", age / 1min);
    if (age < 24h)
        return compose("{}h ago", age / 1h);
    return QLocale().toString(toDateTime(time), QLocale::ShortFormat);
}

}

QString RefreshStatus::age() const {
    return lastRefreshed ? "Updated " + relativeTimeString(*lastRefreshed, now) : "Cached";
}

QString RefreshStatus::countdown() const {
    return cooldown > 0s && !isRefreshing ? compose("Next refresh in {} s", cooldown.count()) : QString();
}

QString RefreshStatus::countdownHelp() {
    return compose(
        "The printer's Wi-Fi module needs {} s after a settings reply before the next one, or the printer can freeze.",
        wholeSeconds(TCPTraffic::queryCooldown));
}

QString RefreshStatus::refreshHelp() const {
    if (!isOnline)
        return "Printer is not online — refresh disabled.";
    if (cooldown <= 0s)
        return "Re-query the printer for live information (ALLCONFIG).";
    return compose("Wait {} s — the printer needs a short pause between settings queries.", cooldown.count());
}

}
