/*
 * Gives plan() the shares found on the network, the queues that exist and what this computer
 * reaches itself, and checks the exact steps that come back: Add, Enable, Adopt, Remove or none.
 * The helpers share() and queue() build the two sides of a match with the same serial, so the
 * transport and the host decide whether they belong together. A case names only the fields that it
 * is about, and the rest keep their defaults. The tests of the record and of queue names come
 * first because the planned steps are built from both.
 */
#include "share/ShareConsumerRules.h"

#include "kit/Sandbox.h"
#include "share/RelayAction.h"
#include "share/StableUUID.h"

namespace corvane::test {

namespace {

using namespace ShareAction;
using ShareConsumerRules::plan;

constexpr char serial[] = "7731R00001E";
constexpr char reason[] = "this computer has the same printer interface directly";

// The changes replace entries of the same key, so a test can blank an entry, as with an empty
// adminurl, but cannot take it out.
ShareRecord share(const QString& transport, TxtRecord changes = {}, bool answering = true) {
    TxtRecord txt{
        {"rp", "ipp/print/7731R00001E/" + transport}, {"ty", "Velmora 7731R"}, {"adminurl", "http://Dock.local"}};
    txt.insert(changes);
    return {.instance = "Lab", .txt = txt, .resolvedIP = "10.0.0.4", .answering = answering};
}

// The host is in other letter case than in share(), so a plan that leaves this queue alone also
// shows that hosts are compared without case.
ExistingShareQueue queue(const QString& transport, const QString& host = "DOCK.local") {
    return {.queue = "Q", .serial = serial, .transport = transport, .uriHost = host};
}

TEST(ShareRecord, ReadsTheTxtRecord) {
    EXPECT_EQ(share("BLE").key(), "7731R00001E/ble");
    // The whole path has to fit: the prefix in lower case, a serial without a hyphen, a known
    // transport and nothing after it. The line break is tested because a pattern that ends in a
    // plain $ would let a final one through.
    for (const char* rp : {"ipp/print/A/wifi", "ipp/print//lan", "/ipp/print/A/lan", "IPP/print/A/lan",
                           "ipp/print/A-1/lan", "ipp/print/A/lan/x", "ipp/print/A/lan\n"})
        EXPECT_FALSE(share("", {{"rp", rp}}).target()) << rp;

    // A port in adminurl is kept. Without an adminurl the host comes from vel_host, in lower case
    // and with port 6311.
    EXPECT_EQ(share("lan", {{"adminurl", "http://[fe80::1]:99"}}).uri(),
              "ipp://[fe80::1]:99/ipp/print/7731R00001E/lan");
    EXPECT_EQ(share("lan", {{"adminurl", ""}, {"vel_host", "Shed"}}).uri(),
              "ipp://shed:6311/ipp/print/7731R00001E/lan");
    // A number too large for an int reads as 0 instead of wrapping round to some other version.
    EXPECT_EQ(share("lan", {{"vel_api", "99999999999"}}).api(), 0);

    // The entry is either a switch, where 1 allows every control and 0 none, or a list parted by
    // commas or semicolons. Names from a list come back sorted and in lower case, raw-print
    // becomes raw, and an unknown name is kept.
    const auto allowed = [](const QString& text) { return share("lan", {{"vel_ctl", text}}).allowed(); };
    EXPECT_EQ(allowed(" 1 "), RelayAction::controlIDs());
    EXPECT_THAT(allowed("Calibrate;raw-print, new"), ElementsAre("calibrate", "new", "raw"));
    EXPECT_THAT(allowed("0"), IsEmpty());
}

TEST(ShareConsumerRules, QueueNamesAreHarmlessAndFree) {
    // A run of characters that do not fit becomes one underscore, and leading or trailing ones go.
    // Taken names are compared without case, so LAB passes over both lab_share and lab_share_2.
    // The cut to 120 characters comes after the suffix is added, which is why the longest name
    // ends without it.
    const std::pair<QString, QString> cases[] = {{"Front Desk (2)", "Front_Desk_2_Share"},
                                                 {"Ärger", "rger_Share"},
                                                 {"a_ _b-c", "a_b-c_Share"},
                                                 {"___", "Share"},
                                                 {"-_-x Office", "x_Office_Share"},
                                                 {"LAB", "LAB_Share_3"},
                                                 {QString(200, u'a'), QString(120, u'a')}};
    for (const auto& [instance, name] : cases)
        EXPECT_EQ(ShareConsumerRules::queueName(instance, {"lab_share", "lab_share_2"}), name);
}

TEST(ShareConsumerRules, AddsEachAnsweringShareOnceFromTheBestComputer) {
    const auto from = [](const QString& host, const QString& since, bool answering = true) {
        return share("lan", {{"adminurl", ""}, {"vel_host", host}, {"vel_since", since}}, answering);
    };
    // Five computers offer the lan interface: a does not answer, b gives no time, c began later,
    // and d wins the tie with e by name. Of the rest, bt is silent and ble is cooling down, which
    // leaves usb. The steps come in order of key, not of input, and the second name must also
    // avoid the one just planned, hence _2 and then _3.
    EXPECT_THAT(plan({.records = {share("usb"), from("a", "1", false), from("b", ""), from("e", "5"), from("d", "5"),
                                  from("c", "6"), share("bt", {}, false), share("ble")},
                      .takenQueueNames = {"LAB_SHARE"},
                      .coolingDown = {"7731R00001E/ble"}}),
                ElementsAre(Add{"Lab_Share_2", "Lab (Share)", "ipp://d:6311/ipp/print/7731R00001E/lan", "Shared from d",
                                "7731R00001E/lan"},
                            Add{"Lab_Share_3", "Lab (Share)", "ipp://dock.local:6311/ipp/print/7731R00001E/usb",
                                "Shared from dock", "7731R00001E/usb"}));
}

TEST(ShareConsumerRules, PlansNothingForStrangersOurselvesOrAQueueItWouldNotRecognise) {
    // In turn: another make of printer, no host at all, a serial that does not fit, a transport in
    // capitals, and a host that a URI would read as user x at dock.
    EXPECT_THAT(plan({.records = {share("usb", {{"ty", "Laser"}}), share("usb", {{"adminurl", ""}}),
                                  share("", {{"rp", "ipp/print/SHORT/usb"}}), share("LAN"),
                                  share("usb", {{"adminurl", ""}, {"vel_host", "x@dock"}})}}),
                IsEmpty());
    // Any one of the three marks is enough to know a share as our own: host name, address or
    // printer UUID.
    for (const ShareMyIdentity& me : {ShareMyIdentity{.hostNames = {"dock.local"}},
                                      {.addresses = {"10.0.0.4"}},
                                      {.printerUUIDs = {stableUUID("7731R00001E/usb")}}})
        EXPECT_THAT(plan({.records = {share("usb")}, .me = me}), IsEmpty());
}

TEST(ShareConsumerRules, AnExistingQueueFollowsItsShare) {
    ExistingShareQueue disabled = queue("usb");
    disabled.disabled = true;
    EXPECT_THAT(plan({.records = {share("usb")}, .existing = {queue("usb")}}), IsEmpty());
    // A share that is silent or gone leaves a disabled queue as it is; only an answering one
    // enables it.
    EXPECT_THAT(plan({.records = {share("usb", {}, false)}, .existing = {disabled}}), IsEmpty());
    EXPECT_THAT(plan({.existing = {disabled}}), IsEmpty());
    EXPECT_THAT(plan({.records = {share("usb")}, .existing = {disabled}}), ElementsAre(Enable{"Q"}));

    // Serial and transport still match but the host has changed, so the queue is moved to the new
    // address instead of a second one being added. Adopt comes alone, although the queue is
    // disabled too.
    disabled.uriHost = "shed.local";
    EXPECT_THAT(plan({.records = {share("usb")}, .existing = {disabled}}),
                ElementsAre(Adopt{"Q", "ipp://dock.local:6311/ipp/print/7731R00001E/usb", "Shared from dock"}));
}

TEST(ShareConsumerRules, AnInterfaceReachedDirectlyNeedsNoShareQueue) {
    const ShareLocalDirect direct{{"10.0.0.5"}, {serial}, {serial}};
    const ShareRecord sameAddress = share("lan", {{"vel_ip", "10.0.0.5"}});
    EXPECT_THAT(plan({.records = {sameAddress, share("ble")}, .direct = direct}), IsEmpty());
    EXPECT_THAT(plan({.records = {sameAddress}, .direct = direct, .existing = {queue("lan")}}),
                ElementsAre(Remove{"Q", reason}));
    EXPECT_THAT(plan({.direct = direct, .existing = {queue("bt"), queue("usb")}}), ElementsAre(Remove{"Q", reason}));
    EXPECT_THAT(
        plan({.records = {share("lan", {{"vel_ip", "10.0.0.6"}})}, .direct = direct, .existing = {queue("lan")}}),
        IsEmpty())
        << "that is the printer's other network interface";

    // The input is the one that gave Remove above, but waiting jobs hold the queue back from
    // removal.
    ExistingShareQueue busy = queue("lan");
    busy.hasJobs = true;
    EXPECT_THAT(plan({.records = {sameAddress}, .direct = direct, .existing = {busy}}), IsEmpty());
}

}

}
