/*
 * Reads requests out of a byte stream that arrives in arbitrary pieces. `feed()` appends to
 * `m_input`, and `advance()` runs the reader of the current step until one returns false, either
 * for want of input or because the request has failed. Readers move `m_position` over what they
 * have used, and `advance()` cuts that off at the end. The screen is asked between header and
 * body, and its admission sets the body's limit. A complete request stays put until
 * `takeRequest()` fetches it and goes on with the bytes behind it.
 */
#include "engine/http/HttpRequestParser.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <limits>

namespace corvane {

namespace {

constexpr char tlsHandshake = 0x16;
constexpr qsizetype maxLineBytes = 1024;

/// Digits and nothing else. A number too large to hold counts as the largest.
std::optional<quint64> parseLength(const QByteArray& text, int base) {
    quint64 length = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), length, base);
    // `from_chars` stops at the first character that is no digit, so "12a" leaves `end` short of
    // the text and is refused; an empty text is an invalid argument.
    if (error == std::errc::invalid_argument || end != text.end())
        return std::nullopt;
    // Taking the largest value makes an overflowing length fail the later limit checks as too
    // large, not as malformed.
    return error == std::errc::result_out_of_range ? std::numeric_limits<quint64>::max() : length;
}

void readRequestLine(const QByteArray& line, HttpRequest& request) {
    QList<QByteArray> words = line.split(' ');
    words.removeAll(QByteArray());
    // Missing words leave the defaults in place: an empty line reads as GET of "/", with an empty
    // version.
    request.method = words.value(0, request.method);
    request.path = words.value(1, request.path);
    request.version = words.value(2);
}

bool readField(const QByteArray& line, HttpRequest& request) {
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon).toLower();
    // Refuses a line without a colon or a name, and a name with space around it, as in "Host : x"
    // or an indented continuation line.
    if (colon <= 0 || name != name.trimmed())
        return false;
    // Creates an empty value for a new name. Two content-length fields of 5 become "5,5", which
    // `parseLength()` then refuses.
    QByteArray& value = request.fields[name];
    value += (value.isEmpty() ? "" : ",") + line.sliced(colon + 1).trimmed();
    return true;
}

}

void HttpRequestParser::feed(QByteArrayView bytes) {
    if (m_step == Step::failed)
        return;
    m_input.append(bytes);
    advance();
}

HttpRequestParser::Stage HttpRequestParser::stage() const {
    switch (m_step) {
    case Step::header: return m_input.isEmpty() ? Stage::idle : Stage::header;
    case Step::complete: return Stage::complete;
    case Step::failed: return Stage::failed;
    default: return Stage::body;
    }
}

HttpRequest HttpRequestParser::takeRequest() {
    // The request has to be out before `advance()` runs, which may at once read the next one into
    // `m_request` if its bytes are already here.
    HttpRequest request = std::exchange(m_request, {});
    m_headerBytes = 0;
    m_step = Step::header;
    advance();
    return request;
}

void HttpRequestParser::advance() {
    const auto step = [this] {
        switch (m_step) {
        case Step::header: return readHeader();
        case Step::content: return readData(Step::complete);
        case Step::chunkSize: return readChunkSize();
        case Step::chunkData: return readData(Step::chunkEnd);
        case Step::chunkEnd: return readChunkEnd();
        case Step::trailer: return readTrailer();
        // Complete and failed end the loop; bytes behind a complete request wait in `m_input`.
        default: return false;
        }
    };
    while (step()) {
    }
    // What has all been read leaves nothing allocated behind, so that a connection between requests holds nothing.
    if (const qsizetype read = std::exchange(m_position, 0); read == m_input.size())
        m_input.clear();
    else
        m_input.remove(0, read);
}

bool HttpRequestParser::readHeader() {
    // A client that opens with TLS could not read a plain answer, so there is no refusal and the
    // connection just closes.
    if (unread().startsWith(tlsHandshake))
        return fail(std::nullopt);

    const qsizetype end = unread().indexOf("\r\n\r\n", m_searched);
    // Without an end in sight, the last three bytes may be the start of one, so the header is at
    // least `size - 3` long and can be refused before it is whole.
    if ((end < 0 ? unread().size() - 3 : end) > maxHeaderBytes)
        return fail(431);
    if (end < 0) {
        // With 10 bytes unread the next search starts at 7, as the four-byte end may begin there;
        // earlier bytes are not searched again.
        m_searched = std::max<qsizetype>(unread().size() - 3, 0);
        return false;
    }

    // Trimming drops blank lines ahead of the request line. The lines keep their '\r' until each
    // is trimmed in turn.
    const QList<QByteArray> lines = unread().first(end).toByteArray().trimmed().split('\n');
    m_position += end + 4;
    m_searched = 0;
    readRequestLine(lines.first().trimmed(), m_request);
    for (const QByteArray& line : lines.sliced(1)) {
        if (!readField(line, m_request))
            return fail(400);
    }
    m_headerBytes = m_request.bytesHeld();
    return chooseFraming();
}

bool HttpRequestParser::chooseFraming() {
    const auto& fields = m_request.fields;
    const bool isChunked = fields.contains("transfer-encoding");
    // HTTP's answer to a coding that the server does not take (gzip, say): the body could not be read.
    if (isChunked && fields.value("transfer-encoding").toLower() != "chunked")
        return fail(501);
    // Chunked coding takes precedence, and a content-length beside it is not even parsed. With
    // neither field the body is empty.
    const auto length = isChunked ? std::optional<quint64>(0) : parseLength(fields.value("content-length", "0"), 10);
    if (!length)
        return fail(400);

    m_admission = m_screen ? m_screen(m_request) : HttpAdmission();
    // Never negative from here on, which the casts to `quint64` in the limit checks depend on.
    m_admission.bodyLimit = std::clamp<qsizetype>(m_admission.bodyLimit, 0, maxBodyBytes);
    if (m_admission.refusal)
        return fail(*std::move(m_admission.refusal));
    if (isChunked) {
        m_step = Step::chunkSize;
    } else {
        // Compared before it is narrowed: the largest `quint64` would turn into -1 as a
        // `qsizetype`.
        if (*length > quint64(m_admission.bodyLimit))
            return refuseAsTooLarge();
        m_expected = qsizetype(*length);
        m_step = Step::content;
    }
    // Only reached by an admitted request, so a refused client is not told to send its body first.
    m_owesContinue = fields.value("expect").toLower() == "100-continue";
    return true;
}

bool HttpRequestParser::readData(Step next) {
    const qsizetype count = std::min(m_expected, unread().size());
    QByteArray& body = m_request.body;
    // A body grows by doubling as usual, but never past the most that it may have: whole, a body of a known length
    // holds no more than it has, and a chunked one no more than its limit. Room for all of it at once would let a
    // header alone cost memory.
    const qsizetype most = next == Step::complete ? body.size() + m_expected : m_admission.bodyLimit;
    // For example, 80 bytes in a capacity of 100 with 50 more need 130: doubling asks for 200, but
    // if `most` is 150, 150 is reserved.
    if (const qsizetype needed = body.size() + count; needed > body.capacity())
        body.reserve(std::min(most, std::max(needed, 2 * body.capacity())));
    body.append(unread().first(count));
    m_position += count;
    m_expected -= count;
    if (m_expected > 0)
        return false;
    m_step = next;
    return true;
}

bool HttpRequestParser::readChunkSize() {
    const auto line = takeLine();
    if (!line)
        return false;
    // Hexadecimal, with any extension after the semicolon ignored: "1a;x=y" is 26.
    const auto size = parseLength(line->split(';').first().trimmed(), 16);
    if (!size)
        return fail(400);
    // What is left of the limit: of 100 with 60 read, a chunk of 40 passes and one of 41 does not.
    if (*size > quint64(m_admission.bodyLimit - m_request.body.size()))
        return refuseAsTooLarge();
    // After the last chunk, of size 0, `m_expected` changes its meaning to the bytes that the
    // trailer may still take.
    m_expected = *size == 0 ? maxHeaderBytes : qsizetype(*size);
    m_step = *size == 0 ? Step::trailer : Step::chunkData;
    return true;
}

bool HttpRequestParser::readChunkEnd() {
    const auto line = takeLine();
    if (!line)
        return false;
    if (!line->isEmpty())
        return fail(400);
    m_step = Step::chunkSize;
    return true;
}

bool HttpRequestParser::readTrailer() {
    const auto line = takeLine();
    if (!line)
        return false;
    // Trailer lines are counted without their line ends and then dropped; they do not reach the
    // request's fields.
    m_expected -= line->size();
    if (m_expected < 0)
        return fail(431);
    if (line->isEmpty())
        m_step = Step::complete;
    return true;
}

std::optional<QByteArray> HttpRequestParser::takeLine() {
    const QByteArrayView window = unread().first(std::min(unread().size(), maxLineBytes));
    const qsizetype end = window.indexOf("\r\n");
    if (end < 0) {
        if (window.size() == maxLineBytes)
            fail(400);
        // Also returned after the failure above. Callers need not tell the two apart: they return
        // false, which ends the loop either way.
        return std::nullopt;
    }
    m_position += end + 2;
    return window.first(end).toByteArray();
}

bool HttpRequestParser::fail(std::optional<int> status) {
    if (!status) {
        reset();
        m_step = Step::failed;
        return false;
    }
    return fail(HttpResponse::refusal(*status));
}

bool HttpRequestParser::refuseAsTooLarge() {
    if (m_admission.whenTooLarge)
        m_admission.whenTooLarge();
    return fail(std::move(m_admission.tooLarge));
}

// By value, so that a refusal taken from `m_admission` stays whole through `reset()`; it is stored
// only afterwards.
bool HttpRequestParser::fail(HttpResponse refusal) {
    refusal.closesConnection = true; // What follows the refused header cannot be told from a next request.
    reset();
    m_step = Step::failed;
    m_refusal = std::move(refusal);
    return false;
}

}
