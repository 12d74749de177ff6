/// Reads the HTTP/1.x requests of one connection from its bytes, however they are cut into pieces. Pure: it knows
/// nothing of sockets or time.
#pragma once

#include "engine/http/HttpMessage.h"
#include "link/PrintData.h"

#include <functional>
#include <optional>

namespace corvane {

/// What the server makes of a request once its header is read, before any of its body is held.
struct HttpAdmission {
    static constexpr qsizetype largestBody = maxDocumentBytes;

    std::optional<HttpResponse> refusal; // Given at once; the body is then never kept.
    qsizetype bodyLimit = largestBody;
    HttpResponse tooLarge = HttpResponse::refusal(413); // For a body over the limit, announced or chunked.
    std::function<void()> whenTooLarge;                 // Told as the body is refused for its size.
};

/// Judges a request by its header alone. Pure, and quick: it runs while the connection reads.
using HttpScreen = std::function<HttpAdmission(const HttpRequest& head)>;

class HttpRequestParser {
public:
    static constexpr qsizetype maxHeaderBytes = 32 * 1024;
    static constexpr qsizetype maxBodyBytes = maxDocumentBytes;

    enum class Stage { idle, header, body, complete, failed };

    /// Without a screen every request may bring the largest body.
    explicit HttpRequestParser(HttpScreen screen = {}) : m_screen(std::move(screen)) {}

    /// Forgets what it has read, and keeps its screen.
    void reset() { *this = HttpRequestParser(std::move(m_screen)); }

    void feed(QByteArrayView bytes);

    [[nodiscard]] Stage stage() const;

    /// True once for each request whose client waits for "100 Continue".
    [[nodiscard]] bool takeContinue() { return std::exchange(m_owesContinue, false); }

    /// The complete request. Parsing goes on with whatever has followed it.
    [[nodiscard]] HttpRequest takeRequest();

    /// After a failure, the answer to refuse with. Nothing when the client does not speak plain HTTP at all.
    [[nodiscard]] const std::optional<HttpResponse>& refusal() const { return m_refusal; }

    /// What the client has sent of the request under way, and not yet handed on.
    [[nodiscard]] qsizetype bytesReceived() const { return m_input.size() + m_request.body.size(); }

    /// As allocated: a buffer holds more than it has been given, and a field more than its text.
    [[nodiscard]] qsizetype bytesHeld() const { return m_input.capacity() + m_headerBytes + m_request.body.capacity(); }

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
    bool fail(HttpResponse refusal);
    bool refuseAsTooLarge();

    [[nodiscard]] QByteArrayView unread() const { return QByteArrayView(m_input).sliced(m_position); }
    std::optional<QByteArray> takeLine();

    Step m_step = Step::header;
    QByteArray m_input;
    qsizetype m_position = 0;
    qsizetype m_searched = 0; // How much of an unfinished header is known not to hold its end.
    qsizetype m_expected = 0; // What is left of the content or the chunk; of the trailer's allowance.
    HttpRequest m_request;
    qsizetype m_headerBytes = 0; // What the header of the request being read holds, once it is read.
    bool m_owesContinue = false;
    std::optional<HttpResponse> m_refusal;
    HttpScreen m_screen;
    HttpAdmission m_admission; // Of the request being read.
};

}
