/*
 * Checks a wanted static address in stages: whether the texts parse, whether the addresses fit
 * each other, and whether the result lies in the network in use. The first stage that finds
 * something ends the check. The first two return hard errors, listing what they found together;
 * the last gives a single warning.
 */
#include "core/IPValidator.h"

#include "core/Compose.h"
#include "core/IPv4Address.h"

namespace corvane {

namespace {

struct Addresses {
    IPv4Address ip;
    IPv4Address mask;
    IPv4Address gateway;
};

std::optional<IPv4Address> parse(const QString& text) {
    return IPv4Address::parse(text.trimmed());
}

bool isUsableMask(IPv4Address mask) {
    const quint32 hostBits = ~mask.bits;
    return mask.bits != 0 && (hostBits & (hostBits + 1)) == 0;
}

/// What the address is, when it cannot be one device's.
std::optional<QString> reservedUse(IPv4Address address, IPv4Address mask) {
    const quint32 host = address.bits & ~mask.bits;
    if (address.isLoopback())
        return "a loopback address";
    if (address.isMulticast())
        return "a multicast address";
    if (host == 0)
        return "the address of the network itself";
    if (host == ~mask.bits)
        return "the network's broadcast address";
    // First number 0, or 240 and above.
    if (address.bits >> 24 == 0 || address.bits >> 28 == 0xF)
        return "a reserved address";
    return std::nullopt;
}

QStringList formErrors(const StaticIPCommit& commit) {
    const std::pair<const char*, QString> fields[] = {
        {"IP address", commit.ip}, {"Netmask", commit.mask}, {"Gateway", commit.gateway}};
    QStringList errors;
    for (const auto& [label, text] : fields) {
        if (!parse(text))
            errors += compose("{} '{}' is not valid — use four numbers from 0 to 255, joined by dots.", label, text);
    }
    // A netmask that did not parse was reported in the loop and is empty here, so it gets no
    // second message.
    if (const auto mask = parse(commit.mask); mask && mask->bits == 0)
        errors += "Netmask 0.0.0.0 means no subnet — use 255.255.255.0 or similar.";
    else if (mask && !isUsableMask(*mask))
        errors += compose("Netmask {} is not contiguous — use 255.255.255.0 or similar.", mask->toString());
    return errors;
}

QStringList addressErrors(const Addresses& wanted, const StaticIPCommit& commit) {
    const QString ip = wanted.ip.toString();
    const QString gateway = wanted.gateway.toString();
    QStringList errors;
    if (const auto use = reservedUse(wanted.ip, wanted.mask))
        errors += compose("IP address {} is {} — a printer cannot use it.", ip, *use);
    // An entry of `macIPs` that does not parse yields an empty optional, which equals no address
    // and is passed over.
    if (std::ranges::any_of(commit.macIPs, [&](const QString& own) { return parse(own) == wanted.ip; }))
        errors += compose("IP address {} belongs to this {} — choose one that is free.", ip, commit.computer);

    // At most one message for the gateway. Equality comes first because an address always shares
    // its own subnet and would pass the next test.
    if (wanted.gateway == wanted.ip)
        errors += "The gateway is the same as the printer's IP address — enter the router's address.";
    else if (!wanted.gateway.sharesSubnet(wanted.ip, wanted.mask))
        errors += compose("Gateway {} is outside the subnet of {} (netmask {}).", gateway, ip, wanted.mask.toString());
    else if (const auto use = reservedUse(wanted.gateway, wanted.mask))
        errors += compose("Gateway {} is {} — enter the router's address.", gateway, *use);
    return errors;
}

std::optional<QString> subnetWarning(const Addresses& wanted, const StaticIPCommit& commit) {
    const auto firstUsable = [&](const QStringList& masks) {
        for (const QString& text : masks) {
            if (const auto mask = parse(text); mask && isUsableMask(*mask))
                return *mask;
        }
        // With no usable mask among the candidates, the wanted one serves for the comparison.
        return wanted.mask;
    };
    const auto warningFor = [&](const QString& whose, IPv4Address member, IPv4Address mask) -> std::optional<QString> {
        if (wanted.ip.sharesSubnet(member, mask))
            return std::nullopt;
        return compose("IP address {} is outside {} network ({}, netmask {}) — the printer may become unreachable.",
                       wanted.ip.toString(), whose, IPv4Address{member.bits & mask.bits}.toString(), mask.toString());
    };

    // The printer's own live address takes precedence; this computer's router is consulted only
    // when that address is missing, unreadable or 0.0.0.0. With neither known there is no warning.
    if (const auto live = commit.snapshot ? parse(commit.snapshot->liveIP) : std::nullopt; live && live->bits != 0) {
        // Under DHCP the stored mask is not the one in use.
        const QString liveMask = commit.snapshot->dhcpEnabled ? QString() : commit.snapshot->storedMask;
        return warningFor("the printer's current", *live, firstUsable({liveMask, commit.macSideMask}));
    }
    if (const auto router = parse(commit.macSideGateway); router && router->bits != 0)
        return warningFor(compose("this {}'s", commit.computer), *router, firstUsable({commit.macSideMask}));
    return std::nullopt;
}

}

StaticIPValidation validateStaticIPCommit(const StaticIPCommit& commit) {
    using enum StaticIPValidation::Kind;
    if (const QStringList errors = formErrors(commit); !errors.isEmpty())
        return {hardError, errors};

    // These dereferences rely on `formErrors` having returned nothing, which means that all three
    // texts parse.
    const Addresses wanted{*parse(commit.ip), *parse(commit.mask), *parse(commit.gateway)};
    if (const QStringList errors = addressErrors(wanted, commit); !errors.isEmpty())
        return {hardError, errors};
    if (const auto message = subnetWarning(wanted, commit))
        return {warning, {*message}};
    return {};
}

}
