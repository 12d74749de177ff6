/*
 * Puts typed values into one group of a libcups message, asking the filter first whether the
 * attribute's name is wanted. Strings of every type take one path, which cleans and shortens them;
 * numbers and collections go to libcups as they are.
 */
#include "engine/ipp/IppWriter.h"

#include "core/Text.h"

#include <cups/array.h>

namespace corvane {

namespace {

// The limits of libcups include a closing null, hence one less. Whatever is not a URI, text
// included, gets the limit for names.
QByteArray fitted(const QString& value, ipp_tag_t type) {
    const qsizetype maxBytes = type == IPP_TAG_URI ? IPP_MAX_URI - 1 : IPP_MAX_NAME - 1;
    QByteArray bytes = withoutControlCharacters(value).toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // `bytes[end]` is the first byte to be dropped. If a two-byte character lies at 254 and 255,
    // the limit of 255 would split it: byte 255 is a continuation byte, so `end` steps back to 254
    // and the whole character goes.
    qsizetype end = maxBytes;
    while ((bytes[end] & 0xC0) == 0x80) // Not in the middle of a character.
        --end;
    return bytes.first(end);
}

}

AttributeFilter requestedAttributes(const IppMessage& request) {
    // A null array means that the request wants everything. The pointer is shared because a
    // `std::function` must be copyable.
    const std::shared_ptr<cups_array_t> names(ippCreateRequestedArray(request.get()), cupsArrayDelete);
    return [names](const char* name) { return !names || cupsArrayFind(names.get(), const_cast<char*>(name)); };
}

void IppWriter::strings(ipp_tag_t type, const char* name, const QStringList& values) {
    if (!wants(name))
        return;
    // The attribute is made with empty places, which the loop fills. `ippSetString` copies its
    // text, so the temporary bytes may go, and it may move the attribute, so it takes the
    // pointer's address.
    ipp_attribute_t* attribute = ippAddStrings(m_message, m_group, type, name, int(values.size()), nullptr, nullptr);
    for (int index = 0; index < values.size(); ++index)
        ippSetString(m_message, &attribute, index, fitted(values[index], type));
}

void IppWriter::integer(const char* name, std::optional<int> value) {
    if (!wants(name))
        return;
    if (value)
        ippAddInteger(m_message, m_group, IPP_TAG_INTEGER, name, *value);
    else
        ippAddOutOfBand(m_message, m_group, IPP_TAG_NOVALUE, name);
}

void IppWriter::enums(const char* name, const QList<int>& values) {
    if (wants(name))
        ippAddIntegers(m_message, m_group, IPP_TAG_ENUM, name, int(values.size()), values.constData());
}

void IppWriter::boolean(const char* name, bool value) {
    if (wants(name))
        ippAddBoolean(m_message, m_group, name, char(value));
}

void IppWriter::range(const char* name, int lowest, int highest) {
    if (wants(name))
        ippAddRange(m_message, m_group, name, lowest, highest);
}

void IppWriter::resolution(const char* name, int dpi) {
    if (wants(name))
        ippAddResolution(m_message, m_group, name, IPP_RES_PER_INCH, dpi, dpi);
}

void IppWriter::collections(const char* name, const std::vector<IppMessage>& values) {
    if (!wants(name))
        return;
    std::vector<const ipp_t*> members;
    for (const IppMessage& value : values)
        members.push_back(value.get());
    ippAddCollections(m_message, m_group, name, int(members.size()), members.data());
}

void IppWriter::collection(const char* name, const IppMessage& value) {
    if (wants(name))
        ippAddCollection(m_message, m_group, name, value.get());
}

}
