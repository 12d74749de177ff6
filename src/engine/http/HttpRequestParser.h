/// Reads the HTTP/1.x requests of one connection from its bytes, however they are cut into pieces. Pure: it knows
/// nothing of sockets or time.
#pragma once

#include "engine/http/HttpMessage.h"
#include "link/PrintData.h"

#include <optional>

namespace corvane {

class HttpRequestParser {
public:
    static constexpr qsizetype maxHeaderBytes = 32 * 1024;
    static constexpr qsizetype maxBodyBytes = maxDocumentBytes;

    enum class Stage { idle, header, body, complete, failed };

    void feed(QByteArrayView bytes);

    [[nodiscard]] Stage stage() const;

    /// True once for each request whose client waits for "100 Continue".
    [[nodiscard]] bool takeContinue() { return std::exchange(m_owesContinue, false); }

    /// The complete request. Parsing goes on with whatever has followed it.
    [[nodiscard]] HttpRequest takeRequest();

    /// After a failure, the status to refuse with. Nothing when the client does not speak plain HTTP at all.
    [[nodiscard]] std::optional<int> refusal() const { return m_refusal; }

    [[nodiscard]] qsizetype bytesHeld() const { return m_input.size() + m_request.body.size(); }

private:
    enum class Step { header, content, chunkSize, chunkData, chunkEnd, trailer, complete, failed };

    void advance();

    // Each of these returns whether it got further.
    bool readHeader();
    bool readData(Step next);
    bool readChunkSize();
    bool readChunkEnd();
    bool readTrailer();
    bool chooseFraming();
    bool fail(std::optional<int> status);

    [[nodiscard]] QByteArrayView unread() const { return QByteArrayView(m_input).sliced(m_position); }
    std::optional<QByteArray> takeLine();

    Step m_step = Step::header;
    QByteArray m_input;
    qsizetype m_position = 0;
    qsizetype m_searched = 0; // How much of an unfinished header is known not to hold its end.
    qsizetype m_expected = 0; // What is left of the content or the chunk; of the trailer's allowance.
    HttpRequest m_request;
    bool m_owesContinue = false;
    std::optional<int> m_refusal;
};

}
