/*
 * Turns a coordinator message into JSON and back. Small predicates on the type decide which fields
 * a datagram carries, and both directions ask them, so that what `encode` writes is what `decode`
 * requires. Failures in single fields gather in the reader, and one is enough to discard the
 * datagram.
 */
#include "link/LANMessage.h"

#include "core/EnumNames.h"
#include "core/IPv4Address.h"
#include "core/Json.h"
#include "core/Text.h"

namespace corvane {

namespace {

using Type = LANMessage::Type;

constexpr int version = 1;
constexpr qsizetype largestDatagram = 1024;
constexpr qsizetype longestText = 100;
constexpr double longestTTL = 10; // So that no single datagram keeps a printer from everyone for long.

constexpr EnumName<Type> typeNames[] = {
    {Type::hello, "hello"},       {Type::claim, "claim"},   {Type::release, "release"},
    {Type::discover, "discover"}, {Type::frozen, "frozen"}, {Type::cleared, "cleared"},
};

// Names the exceptions, so a new type carries an address unless it is added here.
bool namesPrinter(Type type) {
    return type != Type::hello && type != Type::discover;
}

bool hasTTL(Type type) {
    return type == Type::claim || type == Type::discover;
}

bool tellsIfHeld(Type type) {
    return type == Type::claim || type == Type::release;
}

}

QByteArray LANMessage::encode() const {
    QJsonObject object{{"v", version}, {"type", nameIn(typeNames, type)}, {"from", sender}, {"seq", sequence}};
    if (namesPrinter(type))
        object["ip"] = ip;
    if (hasTTL(type))
        object["ttl"] = toSeconds(ttl);
    if (tellsIfHeld(type))
        object["held"] = isHeld;
    if (type == Type::claim)
        object["ticket"] = ticket;
    if (type == Type::frozen)
        object["name"] = name.left(longestText);
    return Json::serialize(object);
}

std::optional<LANMessage> LANMessage::decode(const QByteArray& datagram) {
    // Checked before parsing, so that an oversized datagram costs no more than this.
    if (datagram.size() > largestDatagram)
        return std::nullopt;
    JsonReader reader(Json::parse(datagram));
    const auto type = valueIn(typeNames, reader.required<QString>("type"));
    if (!type || reader.required<int>("v") != version)
        return std::nullopt;

    LANMessage message{
        .type = *type, .sender = reader.required<QString>("from"), .sequence = reader.required<qint64>("seq")};
    if (message.sender.isEmpty() || message.sender.size() > longestText)
        reader.fail();
    if (namesPrinter(*type)) {
        message.ip = reader.required<QString>("ip");
        if (!IPv4Address::parse(message.ip))
            reader.fail();
    }
    // A time to live of 3600 becomes 10 s and one of -1 becomes 0; neither rejects the datagram.
    if (hasTTL(*type))
        message.ttl = fromSeconds(std::clamp(reader.required<double>("ttl"), 0.0, longestTTL));
    if (tellsIfHeld(*type))
        message.isHeld = reader.required<bool>("held");
    if (*type == Type::claim)
        message.ticket = reader.required<qint64>("ticket");
    // Control characters go first, so they do not use up the 100 characters that are kept.
    if (*type == Type::frozen)
        message.name = withoutControlCharacters(reader.required<QString>("name")).left(longestText);
    return reader.result(message);
}

}
