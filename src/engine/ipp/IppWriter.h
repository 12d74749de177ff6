/// Adds attributes to one group of a message, passing over those that its reader did not ask for.
#pragma once

#include "engine/ipp/IppMessage.h"

#include <QList>

#include <functional>
#include <vector>

namespace corvane {

using AttributeFilter = std::function<bool(const char* name)>;

/// What a request's `requested-attributes` ask for, with the names of groups expanded. `request` must outlive it.
[[nodiscard]] AttributeFilter requestedAttributes(const IppMessage& request);

class IppWriter {
public:
    /// Without a filter everything is wanted. The members of a collection have the group `IPP_TAG_ZERO`.
    IppWriter(IppMessage& message, ipp_tag_t group, AttributeFilter isWanted = {})
        : m_message(message.get()), m_group(group), m_isWanted(std::move(isWanted)) {}

    /// Each value loses its control characters and is cut to the length that its type allows.
    void strings(ipp_tag_t type, const char* name, const QStringList& values);
    void keywords(const char* name, const QStringList& values) { strings(IPP_TAG_KEYWORD, name, values); }
    void text(const char* name, const QString& value) { strings(IPP_TAG_TEXT, name, {value}); }
    void name(const char* name, const QString& value) { strings(IPP_TAG_NAME, name, {value}); }
    void uri(const char* name, const QString& value) { strings(IPP_TAG_URI, name, {value}); }

    /// None is written as "no-value".
    void integer(const char* name, std::optional<int> value);
    void enums(const char* name, const QList<int>& values);
    void boolean(const char* name, bool value);
    void range(const char* name, int lowest, int highest);
    void resolution(const char* name, int dpi);
    void collections(const char* name, const std::vector<IppMessage>& values);
    void collection(const char* name, const IppMessage& value);

private:
    [[nodiscard]] bool wants(const char* name) const { return !m_isWanted || m_isWanted(name); }

    ipp_t* m_message;
    ipp_tag_t m_group;
    AttributeFilter m_isWanted;
};

}
