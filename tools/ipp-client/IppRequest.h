/// Builds one IPP request for a print engine and, if asked, sends it. For tests and the benchmark:
///
///     IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").integer("copies", 2).document(pdf).send()
#pragma once

#include "engine/ipp/IppMessage.h"

namespace corvane {

class IppRequest {
public:
    /// `queue` is "<serial>[/<transport>]".
    IppRequest(ipp_op_t operation, const QString& queue);

    IppRequest& keywords(const char* name, const QStringList& values);
    IppRequest& integer(const char* name, int value);
    IppRequest& boolean(const char* name, bool value);
    IppRequest& document(QByteArray bytes);

    [[nodiscard]] QByteArray path() const { return m_path; }
    [[nodiscard]] QByteArray body() const { return m_message.encode() + m_document; }

    /// With its HTTP header.
    [[nodiscard]] QByteArray toBytes() const;

    /// To this computer's engine. Blocks until the answer is there; throws `std::runtime_error` when none comes.
    [[nodiscard]] IppMessage send() const;

private:
    QByteArray m_path;
    IppMessage m_message;
    QByteArray m_document;
};

}
