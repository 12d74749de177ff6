/*
 * Turns bytes into IPP messages and back through libcups, and reads single attributes out of them.
 * Decoding first walks the bytes by itself, to bound their size and nesting and to find where the
 * message ends; only that stretch then goes to the library, through a callback that uses up a
 * view. Encoding appends to a byte array through a second callback.
 */
#include "engine/ipp/IppMessage.h"

#include <QtEndian>

#include <algorithm>

namespace corvane {

namespace {

constexpr qsizetype headerBytes = 8;
constexpr qsizetype maxMessageBytes = 64 * 1024;
constexpr int maxCollectionDepth = 8;

/// Where the message ends. libcups is shown only what has passed this walk: it recurses once for each nested
/// collection, without limit, and its cost grows with the square of the number of values.
std::optional<qsizetype> measure(QByteArrayView bytes) {
    // Only the message counts towards the limit, not the document behind it: one whose end tag
    // lies beyond 64 KiB yields nothing.
    bytes.truncate(std::min(bytes.size(), maxMessageBytes));
    int depth = 0;
    // Each round starts at a tag byte. A name of 4 bytes and a value of 2 take 1 + 2 + 4 + 2 + 2 =
    // 11, so a tag at 8 leads to the next at 19.
    for (qsizetype at = headerBytes; at < bytes.size();) {
        const int tag = quint8(bytes[at++]);
        const bool isDelimiter = tag < IPP_TAG_UNSUPPORTED_VALUE;
        // Tested before the end tag, so that no message ends with a collection still open.
        if (tag == IPP_TAG_ZERO || tag >= IPP_TAG_EXTENSION || (isDelimiter && depth > 0))
            return std::nullopt;
        if (tag == IPP_TAG_END)
            return at;
        if (isDelimiter)
            continue;

        depth += int(tag == IPP_TAG_BEGIN_COLLECTION) - int(tag == IPP_TAG_END_COLLECTION);
        if (depth < 0 || depth > maxCollectionDepth)
            return std::nullopt;
        for (int field = 0; field < 2; ++field) { // The name and the value, each after its length.
            if (at + 2 > bytes.size())
                return std::nullopt;
            // A length may carry `at` past the end; the next field's check or the loop's condition
            // then stops the walk before anything is read there.
            at += 2 + qFromBigEndian<quint16>(bytes.data() + at);
        }
    }
    return std::nullopt;
}

ssize_t readFrom(void* context, ipp_uchar_t* buffer, size_t wanted) {
    auto& rest = *static_cast<QByteArrayView*>(context);
    const qsizetype count = std::min(rest.size(), qsizetype(wanted));
    std::copy_n(rest.data(), count, buffer);
    rest = rest.sliced(count);
    return count;
}

ssize_t appendTo(void* context, ipp_uchar_t* buffer, size_t count) {
    static_cast<QByteArray*>(context)->append(reinterpret_cast<const char*>(buffer), qsizetype(count));
    return ssize_t(count);
}

}

std::optional<IppMessage::Decoded> IppMessage::decode(QByteArrayView bytes) {
    const auto length = measure(bytes);
    if (!length)
        return std::nullopt;
    IppMessage message;
    QByteArrayView rest = bytes.first(*length);
    // Both walks must agree on the end: libcups has to reach it, and to leave no byte over.
    if (ippReadIO(&rest, readFrom, 1, nullptr, message.get()) != IPP_STATE_DATA || !rest.isEmpty())
        return std::nullopt;
    return Decoded{std::move(message), *length};
}

QByteArray IppMessage::encode() const {
    QByteArray bytes;
    // Reading or writing leaves the state at its end, from which libcups would write nothing.
    ippSetState(get(), IPP_STATE_IDLE);
    ippWriteIO(&bytes, appendTo, 1, nullptr, get());
    return bytes;
}

QStringList IppMessage::texts(const char* name) const {
    ipp_attribute_t* attribute = ippFindAttribute(get(), name, IPP_TAG_ZERO);
    QStringList values;
    for (int index = 0; index < ippGetCount(attribute); ++index) {
        if (const char* value = ippGetString(attribute, index, nullptr))
            values.append(QString::fromUtf8(value));
    }
    return values;
}

std::optional<QString> IppMessage::text(const char* name) const {
    const QStringList values = texts(name);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

std::optional<int> IppMessage::integer(const char* name) const {
    ipp_attribute_t* attribute = ippFindAttribute(get(), name, IPP_TAG_ZERO);
    const ipp_tag_t tag = ippGetValueTag(attribute);
    // An absent attribute has the tag zero, and so gives nothing.
    return tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM ? std::optional(ippGetInteger(attribute, 0)) : std::nullopt;
}

std::optional<bool> IppMessage::boolean(const char* name) const {
    ipp_attribute_t* attribute = ippFindAttribute(get(), name, IPP_TAG_BOOLEAN);
    return attribute ? std::optional(ippGetBoolean(attribute, 0) != 0) : std::nullopt;
}

}
