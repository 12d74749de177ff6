#include "engine/RequestGuard.h"

#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

using Verdict = RequestGuard::Verdict;

const RequestGuard::ThisComputer desk{
    .names = RequestGuard::namesFor("Desk.example.org."),
    .addresses = {"127.0.0.1", "::1", "10.77.0.100", "fe80::a00:27ff:fe4e:66a1"},
    .networks = {{.address = QHostAddress("10.77.0.100"), .prefixLength = 24}},
    .port = 6311,
};

struct Case {
    QByteArray request; // Request line and fields, as they arrive.
    Verdict verdict;
};

HttpRequest headOf(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    const QList<QByteArray> words = lines.first().split(' ');
    HttpRequest head{
        .method = words.value(0), .path = words.value(1), .client = {.address = QHostAddress("10.77.0.101")}};
    for (const QByteArray& line : lines.sliced(1)) {
        const qsizetype colon = line.indexOf(':');
        head.fields[line.left(colon).toLower()] = line.sliced(colon + 1).trimmed();
    }
    return head;
}

TEST(RequestGuard, AdmitsWhatTheEnginesClientsSendAndRefusesWhatAPageCanSendOnItsOwn) {
    const Case cases[] = {
        // CUPS and the IPP tools, here and on other computers, by any name or address of this one.
        {"POST /ipp/print/S/usb\nHost: localhost:6311\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/usb\nHost: LOCALHOST.\nContent-Type: Application/IPP; charset=utf-8", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: desk.local:6311\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: desk.example.org\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: desk\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: 10.77.0.100:6311\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: 127.8.9.10\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: [::1]:6311\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: [fe80::a00:27ff:fe4e:66a1%25eth0]:6311\nContent-Type: application/ipp",
         Verdict::admitted},
        {"POST /ipp/print/S/lan\nHost: [::ffff:10.77.0.100]:6311\nContent-Type: application/ipp", Verdict::admitted},
        {"POST /ipp/print/S/usb\nContent-Type: application/ipp", Verdict::admitted},
        {"GET /\nHost: desk.local:6311", Verdict::admitted},
        // The relay client, by its two types.
        {"POST /vel/v1/printers/S/usb/action\nHost: desk.local:6311\nContent-Type: application/json",
         Verdict::admitted},
        {"POST /vel/v1/printers/S/usb/raw\nHost: 10.77.0.100:6311\nContent-Type: application/octet-stream",
         Verdict::admitted},
        {"GET /vel/v1/capabilities\nHost: desk.local:6311", Verdict::admitted},
        {"GET /vel/v1/printers/S/usb/info\nHost: localhost:6311\nOrigin: http://localhost:6311", Verdict::admitted},
        // Requests that no route takes, which the relay answers as unknown whatever they carry.
        {"POST /vel/v1/capabilities\nHost: localhost:6311\nContent-Type: text/plain", Verdict::admitted},
        {"DELETE /vel/v1/printers/S/usb/raw\nHost: localhost:6311", Verdict::admitted},

        // A form or a script that posts plain text, a form's fields or parts.
        {"POST /ipp/print/S/usb\nHost: localhost:6311\nContent-Type: text/plain\nOrigin: https://shop.example",
         Verdict::foreignOrigin},
        {"POST /ipp/print/S/usb\nHost: localhost:6311\nContent-Type: text/plain", Verdict::notIpp},
        {"POST /ipp/print/S/usb\nHost: localhost:6311\nContent-Type: multipart/form-data; boundary=x", Verdict::notIpp},
        {"POST /ipp/print/S/usb\nHost: localhost:6311\nContent-Type: application/ipp-x", Verdict::notIpp},
        {"POST /ipp/print/S/usb\nHost: localhost:6311", Verdict::notIpp},
        {"POST /vel/v1/printers/S/usb/raw\nHost: localhost:6311\nContent-Type: text/plain", Verdict::notRelayClient},
        {"POST /vel/v1/printers/S/usb/raw\nHost: localhost:6311\nContent-Type: application/json",
         Verdict::notRelayClient},
        {"POST /vel/v1/printers/S/usb/action\nHost: localhost:6311\nContent-Type: application/x-www-form-urlencoded",
         Verdict::notRelayClient},
        {"POST /vel/v1/printers/S/usb/action\nHost: localhost:6311", Verdict::notRelayClient},
        // Another origin, also one on this computer, and one that hides itself.
        {"POST /vel/v1/printers/S/usb/action\nHost: localhost:6311\nContent-Type: application/json\n"
         "Origin: https://shop.example",
         Verdict::foreignOrigin},
        {"POST /vel/v1/printers/S/usb/raw\nHost: localhost:6311\nContent-Type: application/octet-stream\n"
         "Origin: http://localhost:8080",
         Verdict::foreignOrigin},
        {"GET /vel/v1/capabilities\nHost: localhost:6311\nOrigin: null", Verdict::foreignOrigin},
        {"GET /vel/v1/capabilities\nHost: localhost:6311\nOrigin: https://localhost:6311", Verdict::foreignOrigin},
        // A page's image or link, which carries no origin; the address typed by the user, or the engine's own page.
        {"GET /vel/v1/printers/S/usb/info?refresh=1\nHost: 127.0.0.1:6311\nSec-Fetch-Site: cross-site",
         Verdict::fromAnotherSite},
        {"GET /vel/v1/capabilities\nHost: localhost:6311\nSec-Fetch-Site: same-site", Verdict::fromAnotherSite},
        {"GET /vel/v1/capabilities\nHost: localhost:6311\nSec-Fetch-Site: none", Verdict::admitted},
        {"GET /\nHost: localhost:6311\nSec-Fetch-Site: Same-Origin", Verdict::admitted},
        // A page's own name, made to point at this computer.
        {"POST /ipp/print/S/usb\nHost: rebound.example:6311\nContent-Type: application/ipp", Verdict::foreignHost},
        {"GET /vel/v1/capabilities\nHost: desk.example.org.rebound.example", Verdict::foreignHost},
        {"GET /vel/v1/capabilities\nHost: other-desk.local:6311", Verdict::foreignHost},
        {"GET /\nHost: 10.77.0.101", Verdict::foreignHost},
        {"GET /\nHost: ", Verdict::foreignHost},
        {"GET /\nHost: [::1", Verdict::foreignHost},
        {"GET /\nHost: localhost, rebound.example", Verdict::foreignHost},
    };
    for (const auto& [request, verdict] : cases)
        EXPECT_EQ(RequestGuard::check(headOf(request), desk), verdict) << request.toStdString();
}

/// Only this computer's own networks may print or act, on every road: their subnets, and the ranges that are local by
/// their kind.
TEST(RequestGuard, AdmitsOnlyThisComputersOwnNetworks) {
    const QList<LocalNetwork> networks{{.address = QHostAddress("10.77.0.100"), .prefixLength = 24},
                                       {.address = QHostAddress("198.51.100.100"), .prefixLength = 24},
                                       {.address = QHostAddress("2001:db8:77::100"), .prefixLength = 64}};
    const struct {
        const char* address;
        bool isAdmitted;
    } cases[] = {
        // On a subnet of this computer's, whatever the range: a public one, and a global IPv6 one.
        {"10.77.0.101", true},
        {"198.51.100.7", true},
        {"2001:db8:77::101", true},
        {"::ffff:198.51.100.7", true},
        // Local by their kind, on no subnet of this computer's.
        {"127.0.0.1", true},
        {"::1", true},
        {"192.168.5.5", true},
        {"172.31.0.1", true},
        {"169.254.3.4", true},
        {"fe80::1", true},
        {"fd12:3456::1", true},
        {"fc00::1", true},
        {"fe80::1%eth1", true},
        {"::ffff:169.254.3.4", true},
        // Beyond: a public address, a global IPv6 one of another subnet, and one that cannot be told.
        {"203.0.113.5", false},
        {"198.51.101.7", false},
        {"::ffff:203.0.113.5", false},
        {"2001:db8:99::5", false},
        {"2001:db8:77:1::5", false},
        // Beyond, though a private address or this computer's own may be read into them: mapped, 6to4, NAT64 and the
        // old IPv4-compatible form, carrier-grade NAT, and the unspecified addresses.
        {"::ffff:8.8.8.8", false},
        {"2002:a4d:64::1", false},
        {"2002:c633:6464::7", false},
        {"64:ff9b::a4d:65", false},
        {"::a4d:65", false},
        {"100.64.0.1", false},
        {"100.127.255.254", false},
        {"0.0.0.0", false},
        {"::", false},
        {"", false},
    };
    for (const auto& [address, isAdmitted] : cases) {
        EXPECT_EQ(RequestGuard::isOnOwnNetworks(QHostAddress(address), networks), isAdmitted) << address;
        const HttpRequest head{.method = "POST",
                               .path = "/ipp/print/S/lan",
                               .fields = {{"content-type", "application/ipp"}},
                               .client = {.address = QHostAddress(address)}};
        const RequestGuard::ThisComputer self{.networks = networks};
        EXPECT_EQ(RequestGuard::check(head, self) == Verdict::beyondOwnNetworks, !isAdmitted) << address;
    }
}

TEST(RequestGuard, KnowsThisComputerByItsNameWithAndWithoutItsDomain) {
    EXPECT_EQ(RequestGuard::namesFor("Desk.example.org."),
              QStringList({"localhost", "desk.example.org", "desk", "desk.local"}));
    EXPECT_EQ(RequestGuard::namesFor("desk.local"), QStringList({"localhost", "desk.local", "desk"}));
    EXPECT_EQ(RequestGuard::namesFor(""), QStringList({"localhost"}));

    // And by the name that the local domain knows it by, which is numbered once another computer has the system's.
    EXPECT_EQ(RequestGuard::namesFor("desk", "Desk-2.local."),
              QStringList({"localhost", "desk", "desk.local", "desk-2.local"}));
    EXPECT_EQ(RequestGuard::namesFor("desk", "desk.local"), QStringList({"localhost", "desk", "desk.local"}));
    EXPECT_EQ(RequestGuard::namesFor("", "desk-2.local"), QStringList({"localhost", "desk-2.local"}));
}

}

}
