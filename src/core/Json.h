/// JSON texts and state files, and a reader that refuses wrong types where Qt would quietly coerce them.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>
#include <type_traits>

#include <sys/types.h>

namespace corvane {

namespace Json {

enum class Layout { compact, pretty };

/// An object or an array; undefined when the text is neither.
[[nodiscard]] QJsonValue parse(const QByteArray& text);

/// An object or an array as text. Keys are always sorted.
[[nodiscard]] QByteArray serialize(const QJsonValue& value, Layout layout = Layout::compact);

/// Undefined when the file is missing, unreadable or not JSON.
[[nodiscard]] QJsonValue readFile(const QString& path);

/// Replaces the file atomically.
[[nodiscard]] bool writeFile(const QString& path, const QJsonValue& value, Layout layout = Layout::pretty,
                             mode_t mode = 0644);

/// Keeps a file that does not decode as "<path>.corrupt", so that the save that follows does not destroy what a
/// person could still mend. True when no file is left at `path`.
[[nodiscard]] bool setAside(const QString& path);

/// The value when it has exactly that type. `Value` is `QString`, `bool`, `double`, `int`, `qint64`, `QStringList`,
/// `QJsonArray` or `QJsonObject`.
template <typename Value>
[[nodiscard]] std::optional<Value> as(const QJsonValue& value);

/// Every element of an array through `decode`, which gives an optional. Nothing when any of them does not decode.
template <typename Decode, typename Element = typename std::invoke_result_t<Decode, QJsonValue>::value_type>
[[nodiscard]] std::optional<QList<Element>> decodeArray(const QJsonValue& value, Decode decode) {
    if (!value.isArray())
        return std::nullopt;
    QList<Element> elements;
    for (const QJsonValue& element : value.toArray()) {
        auto decoded = decode(element);
        if (!decoded)
            return std::nullopt;
        elements.append(std::move(*decoded));
    }
    return elements;
}

}

/// Reads the members of one object and remembers whether any was missing or of the wrong type:
///
///     JsonReader reader(value);
///     return reader.result(Row{.serial = reader.required<QString>("serial"), .port = reader.optional<int>("port")});
class JsonReader {
public:
    explicit JsonReader(const QJsonValue& value) : m_object(value.toObject()), m_isValid(value.isObject()) {}

    template <typename Value>
    [[nodiscard]] Value required(const QString& key) {
        auto value = Json::as<Value>(m_object.value(key));
        m_isValid = m_isValid && value;
        return value.value_or(Value{});
    }

    /// A missing or null member is none; one of another type is a failure.
    template <typename Value>
    [[nodiscard]] std::optional<Value> optional(const QString& key) {
        const QJsonValue member = m_object.value(key);
        if (member.isUndefined() || member.isNull())
            return std::nullopt;
        return required<Value>(key);
    }

    /// For a member whose type is right and whose value is not.
    void fail() { m_isValid = false; }
    [[nodiscard]] bool isValid() const { return m_isValid; }

    template <typename Record>
    [[nodiscard]] std::optional<Record> result(Record record) const {
        return m_isValid ? std::optional(std::move(record)) : std::nullopt;
    }

private:
    QJsonObject m_object;
    bool m_isValid;
};

}
