/// One IPP message, held and coded by libcups. It belongs to one thread at a time.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

#include <cups/ipp.h>

namespace corvane {

class IppMessage {
public:
    struct Decoded;

    IppMessage() : m_message(ippNew()) {}

    /// Nothing unless `bytes` begin with a whole, well-formed message of a sane size.
    [[nodiscard]] static std::optional<Decoded> decode(QByteArrayView bytes);
    [[nodiscard]] QByteArray encode() const;

    [[nodiscard]] ipp_t* get() const { return m_message.get(); }
    [[nodiscard]] ipp_op_t operation() const { return ippGetOperation(get()); }
    [[nodiscard]] ipp_status_t status() const { return ippGetStatusCode(get()); }

    // The attribute of that name, in whichever group; none when it has another type. A member of a collection is
    // named by its path: "media-col/media-size/x-dimension".
    [[nodiscard]] QStringList texts(const char* name) const;
    [[nodiscard]] std::optional<QString> text(const char* name) const;
    [[nodiscard]] std::optional<int> integer(const char* name) const;
    [[nodiscard]] std::optional<bool> boolean(const char* name) const;

private:
    struct Deleter {
        void operator()(ipp_t* message) const { ippDelete(message); }
    };

    std::unique_ptr<ipp_t, Deleter> m_message;
};

struct IppMessage::Decoded {
    IppMessage message;
    qsizetype length = 0; // The document, if any, begins here.
};

}
