/// The texts of an enumeration's cases as one table, read in both directions.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

template <typename Enum>
struct EnumName {
    Enum value;
    const char* name;
};

template <typename Enum, std::size_t count>
[[nodiscard]] QString nameIn(const EnumName<Enum> (&table)[count], Enum value) {
    for (const auto& row : table) {
        if (row.value == value)
            return QString::fromUtf8(row.name);
    }
    return {};
}

/// The case whose text is exactly `name`.
template <typename Enum, std::size_t count>
[[nodiscard]] std::optional<Enum> valueIn(const EnumName<Enum> (&table)[count], const QString& name) {
    for (const auto& row : table) {
        if (name == row.name)
            return row.value;
    }
    return std::nullopt;
}

}
