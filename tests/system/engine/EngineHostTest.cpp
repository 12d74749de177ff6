#include "system/engine/EngineHostTest.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "kit/Sandbox.h"
#include "link/EngineStatusFiles.h"
#include "link/LookupSnapshot.h"

#include <QRandomGenerator>

namespace corvane::test {

void EngineHostTest::TearDown() {
    if (engine)
        EXPECT_THAT(engine->stop(), Succeeded());
    HostTest::TearDown();
}

void EngineHostTest::startEngine(const QList<const sim::NetworkPrinter*>& printers, const QStringList& queues,
                                 Listing listing, const testhost::Variables& variables) {
    ASSERT_NO_FATAL_FAILURE(writeRegistry(printers, listing));
    // What an engine before it wrote, one that was killed above all, says nothing of this one.
    QFile::remove(EngineServingFile::path(paths));

    engine = host.start({"corvane", "--print-engine"}, variables);
    const auto serving = [&] {
        return EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths)));
    };
    ASSERT_TRUE(eventually([&] { return testing::Value(serving(), testing::IsSupersetOf(queues)); }))
        << engine->output().toStdString();
}

sample::PdfPage EngineHostTest::heavyPage(int number) {
    QRandomGenerator generator{quint32(number)};
    QByteArray dots(102 * 1100, Qt::Uninitialized);
    for (char& byte : dots)
        byte = char(generator.bounded(256));
    return {.content =
                compose("0 g 10 400 {} {} re f\nq 288 0 0 390 0 0 cm\n", number * barPoints, barPoints).toLatin1() +
                "BI /W 812 /H 1100 /BPC 1 /CS /G /F /AHx ID\n" + dots.toHex() + ">\nEI Q"};
}

void EngineHostTest::writeRegistry(const QList<const sim::NetworkPrinter*>& printers, Listing listing) const {
    QJsonArray registry;
    for (const sim::NetworkPrinter* printer : printers) {
        QJsonObject row{{"serialNumber", printer->serial()},
                        {"model", printer->identity().model},
                        {"connectionType", "LAN"},
                        {"ipAddress", printer->lan.address()}};
        if (listing == Listing::withMACs) {
            row.insert("ethernetMAC", printer->identity().ethernetMac);
            row.insert("wifiMAC", printer->identity().wifiMac);
        }
        registry.append(row);
    }
    ASSERT_TRUE(Json::writeFile(LookupSnapshot::path(paths), registry));
}

void EngineHostTest::addQueue(const Host& on, const QString& name, const QString& uri) {
    ASSERT_THAT(on.run({"lpadmin", "-p", name, "-E", "-v", uri, "-m", "everywhere"}), Succeeded());
    ASSERT_TRUE(eventually([&] { return on.run({"lpoptions", "-p", name, "-l"}).output.contains("PageSize"); }));
}

void EngineHostTest::restartCups(const Host& on) {
    const ProcessResult children = on.runAsRoot({"sh", "-c", "pgrep -P \"$(cat /run/cups.service)\""});
    std::ignore = on.runAsRoot({"sh", "-c", "kill -TERM \"$(cat /run/cups.service)\""});
    for (const QString& pid : children.text().split(u'\n', Qt::SkipEmptyParts))
        std::ignore = on.runAsRoot({"kill", "-TERM", pid.trimmed()});
    for (const QString& pid : children.text().split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(eventually([&] { return !on.runAsRoot({"kill", "-0", pid.trimmed()}).succeeded(); }, 120s));
    on.stopService(Service::cups);
    on.startService(Service::cups);
}

QString EngineHostTest::saved(const Host& on, const QString& name, const QByteArray& content) {
    const QString path = on.home() + u'/' + name;
    writeFile(path, content);
    return path;
}

namespace {

/// The value of one attribute of one of CUPS's jobs, as `ipptool` shows it.
QString cupsJobAttribute(const Host& on, int job, const QString& name) {
    const QString answer =
        on.run({"ipptool", "-tv", compose("ipp://localhost/jobs/{}", job), "get-job-attributes.test"}).text();
    return QRegularExpression(compose(R"(\n\s*{} \([^)]*\) = ([^\n]*))", QRegularExpression::escape(name)))
        .match(answer)
        .captured(1);
}

}

QString EngineHostTest::cupsJobState(const Host& on, int job) {
    return cupsJobAttribute(on, job, "job-state");
}

QString EngineHostTest::cupsJobMessage(const Host& on, int job) {
    return cupsJobAttribute(on, job, "job-printer-state-message");
}

}
