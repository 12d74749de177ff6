#include "ui/network/model/AddressForm.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QStringList>

namespace corvane {

std::optional<IPv4Address> parseTypedAddress(const QString& text, Qt::SplitBehavior emptyPieces) {
    QStringList octets = text.split(u'.', emptyPieces);
    for (QString& octet : octets) {
        const std::optional<qint64> number = parseInteger(octet);
        if (!number)
            return std::nullopt;
        octet = QString::number(*number);
    }
    return IPv4Address::parse(octets.join(u'.'));
}

QString keepNumeric(const QString& text, QStringView others) {
    QString kept;
    for (const char32_t character : text.toUcs4()) {
        if (const QString piece = QString::fromUcs4(&character, 1);
            QChar::isNumber(character) || others.contains(piece))
            kept += piece;
    }
    return kept;
}

QString StaticAddress::asParameters() const {
    return compose(R"("{}", "{}", "{}")", ip.toString(), mask.toString(), gateway.toString());
}

std::optional<StaticAddress> AddressForm::staticAddress() const {
    const auto ip = parseTypedAddress(staticIP);
    const auto mask = parseTypedAddress(subnetMask);
    const auto router = parseTypedAddress(gateway);
    return ip && mask && router ? std::optional(StaticAddress{*ip, *mask, *router}) : std::nullopt;
}

QString AddressForm::staticValidationMessage() const {
    QStringList invalid;
    for (const AddressField& field : addressFields) {
        if (!parseTypedAddress(this->*field.text))
            invalid += field.label;
    }
    if (invalid.isEmpty())
        return {};
    return compose("Invalid {}. Each must be four numbers (0–255) separated by dots — for example 192.168.1.10.",
                   invalid.join(", "));
}

AddressForm AddressForm::filtered() const {
    AddressForm form = *this;
    for (const AddressField& field : addressFields)
        form.*field.text = keepNumeric(form.*field.text, u".");
    return form;
}

}
