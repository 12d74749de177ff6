/// Whether a text that Linux shows speaks of a Mac or its tools. Any thread.
#pragma once

#include <QRegularExpression>
#include <QStringList>

#include <gmock/gmock.h>

namespace corvane::test {

/// The words of a Mac that a Linux user cannot act on: its name (not "MAC", an address), its system, its settings,
/// its installer, its service manager, its updater and the tools and frameworks that it names in logs. The maker's
/// drivers keep their file names, which stored queues rely on, and the queues and descriptions "…-Bonjour" and
/// "… (Bonjour)" keep theirs.
inline QStringList macWordsIn(const QString& text) {
    static const QRegularExpression words(
        R"(\bMac\b(?!-Driver\.ppd)|\bMacs\b|macOS|Finder|\.pkg\b|LaunchAgent|launchctl|Printers & Scanners|System Settings|)"
        R"(System Preferences|Privacy & Security|[Kk]eychain|Sequoia|IOBluetooth|Nearby Devices|Forget This Device|)"
        R"(\bApple\b|dns-sd|ipp2ppd|Sparkle|(?<![-(])\bBonjour\b(?!\)))");
    QStringList found;
    for (auto match = words.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    return found;
}

MATCHER(NamesNoMac, "") {
    const QStringList found = macWordsIn(arg);
    if (!found.isEmpty())
        *result_listener << "names " << found.join(", ").toStdString();
    return found.isEmpty();
}

}
