#include "core/Json.h"

#include "core/Files.h"

#include <QFile>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace corvane::Json {

QJsonValue parse(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue::Undefined;
}

QByteArray serialize(const QJsonValue& value, Layout layout) {
    const auto document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(layout == Layout::pretty ? QJsonDocument::Indented : QJsonDocument::Compact);
}

QJsonValue readFile(const QString& path) {
    return parse(Files::read(path).value_or(QByteArray()));
}

bool writeFile(const QString& path, const QJsonValue& value, Layout layout, mode_t mode) {
    return Files::writeAtomically(path, serialize(value, layout), mode);
}

bool setAside(const QString& path) {
    return std::rename(QFile::encodeName(path), QFile::encodeName(path + ".corrupt")) == 0 || errno == ENOENT;
}

template <typename Value>
std::optional<Value> as(const QJsonValue& value) {
    const auto when = [](bool hasType, Value converted) {
        return hasType ? std::optional(std::move(converted)) : std::nullopt;
    };
    if constexpr (std::is_same_v<Value, QString>) {
        return when(value.isString(), value.toString());
    } else if constexpr (std::is_same_v<Value, bool>) {
        return when(value.isBool(), value.toBool());
    } else if constexpr (std::is_same_v<Value, double>) {
        return when(value.isDouble(), value.toDouble());
    } else if constexpr (std::is_integral_v<Value>) {
        // toInteger() gives its argument back for anything but a whole number.
        const qint64 number = value.toInteger(0);
        return when(number == value.toInteger(1) && std::in_range<Value>(number), Value(number));
    } else if constexpr (std::is_same_v<Value, QStringList>) {
        return decodeArray(value, as<QString>);
    } else if constexpr (std::is_same_v<Value, QJsonArray>) {
        return when(value.isArray(), value.toArray());
    } else {
        return when(value.isObject(), value.toObject());
    }
}

template std::optional<QString> as(const QJsonValue&);
template std::optional<bool> as(const QJsonValue&);
template std::optional<double> as(const QJsonValue&);
template std::optional<int> as(const QJsonValue&);
template std::optional<qint64> as(const QJsonValue&);
template std::optional<QStringList> as(const QJsonValue&);
template std::optional<QJsonArray> as(const QJsonValue&);
template std::optional<QJsonObject> as(const QJsonValue&);

}
