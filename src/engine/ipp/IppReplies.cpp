/*
 * Builds what all answers share, and puts the outcome of a delivery into IPP's terms. A request is
 * checked in a fixed order, and the first rule that it breaks decides the refusal, which is built
 * by the same function as any other answer. Status and text of an outcome are chosen separately,
 * and the caller joins them. Nothing is kept between calls.
 */
#include "engine/ipp/IppReplies.h"

#include "core/Compose.h"
#include "engine/ipp/IppWriter.h"

namespace corvane::IppReplies {

namespace {

bool hasSupportedVersion(const IppMessage& request) {
    const int major = ippGetVersion(request.get(), nullptr);
    return major == 1 || major == 2;
}

bool beginsWithCharsetAndLanguage(const IppMessage& request) {
    const auto is = [](ipp_attribute_t* attribute, const char* name, ipp_tag_t type) {
        return ippGetGroupTag(attribute) == IPP_TAG_OPERATION && ippGetValueTag(attribute) == type &&
               qstrcmp(ippGetName(attribute), name) == 0;
    };
    // The first call sets the message's own cursor and the second moves it on, so their order
    // matters; `&&` keeps it. An absent attribute has the tag zero and fails the test.
    return is(ippFirstAttribute(request.get()), "attributes-charset", IPP_TAG_CHARSET) &&
           is(ippNextAttribute(request.get()), "attributes-natural-language", IPP_TAG_LANGUAGE);
}

}

IppMessage to(const IppMessage& request, ipp_status_t status, const QString& message) {
    IppMessage reply;
    // The answer repeats a supported version, 2.0 for 2.0; a request of version 3.0 is answered as
    // 1.1, since its minor number is then never read.
    int minor = 1;
    const int major = hasSupportedVersion(request) ? ippGetVersion(request.get(), &minor) : 1;
    ippSetVersion(reply.get(), major, minor);
    ippSetRequestId(reply.get(), ippGetRequestId(request.get()));
    ippSetStatusCode(reply.get(), status);

    // Charset and language are written first, in the order that requests are held to as well.
    IppWriter out(reply, IPP_TAG_OPERATION);
    out.strings(IPP_TAG_CHARSET, "attributes-charset", {"utf-8"});
    out.strings(IPP_TAG_LANGUAGE, "attributes-natural-language", {"en"});
    if (!message.isEmpty())
        out.text("status-message", message);
    return reply;
}

std::optional<IppMessage> objectionTo(const IppMessage& request) {
    // The version comes first, as the rules after it are those of versions 1 and 2.
    if (!hasSupportedVersion(request))
        return to(request, IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED, "That version of IPP is not supported.");
    // The number is signed, so an id with its highest bit set counts as negative and is refused
    // too.
    if (ippGetRequestId(request.get()) <= 0)
        return to(request, IPP_STATUS_ERROR_BAD_REQUEST, "The request-id is not valid.");
    if (!beginsWithCharsetAndLanguage(request))
        return to(request, IPP_STATUS_ERROR_BAD_REQUEST, "The request does not begin with its charset and language.");
    // Compared in lower case, so "UTF-8" passes; US-ASCII does because its text is valid UTF-8 as
    // it stands.
    if (const QString charset = request.text("attributes-charset").value_or("").toLower();
        charset != "utf-8" && charset != "us-ascii")
        return to(request, IPP_STATUS_ERROR_CHARSET, "Only UTF-8 is supported.");
    // Only the presence of either address is tested, not what it names.
    if (!request.text("printer-uri") && !request.text("job-uri"))
        return to(request, IPP_STATUS_ERROR_BAD_REQUEST, "The attribute printer-uri is missing.");
    if (request.text("compression").value_or("none") != "none")
        return to(request, IPP_STATUS_ERROR_COMPRESSION_NOT_SUPPORTED, "Compressed documents are not supported.");
    return std::nullopt;
}

ipp_status_t statusOf(const DeliveryOutcome& outcome) {
    using Kind = DeliveryOutcome::Kind;
    switch (outcome.kind) {
    case Kind::delivered: return IPP_STATUS_OK;
    case Kind::unsupportedDocument:
    case Kind::rawRefusedRemote: return IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED;
    case Kind::printerNotServed: return IPP_STATUS_ERROR_NOT_FOUND;
    case Kind::busy:
    // Busy makes CUPS keep the job and try again, where "not found" would stop its queue.
    case Kind::notConnectedNow: return IPP_STATUS_ERROR_BUSY;
    // CUPS's ipp backend stops the queue and keeps the job on 0x0500, and sends it again whole on several other
    // failures. On this one it follows the queue's error policy, which the engine's queues set to abort the job; a
    // queue that keeps retry-job sends it again whole, and the engine refuses that.
    case Kind::transportFailed:
    case Kind::stillSending:
    case Kind::stoppedBetweenLabels: break;
    }
    // Reached by the kinds that break out of the switch, and by any later kind that is given no
    // case.
    return IPP_STATUS_ERROR_CONFLICTING;
}

// A reason passes unchanged unless part of the job may have printed and the advice is still
// lacking. The search is case-sensitive and hangs on the spool's wording: reworded there, the
// advice would appear twice.
QString messageOf(const DeliveryOutcome& outcome) {
    // The Bluetooth spool's reason for a link that broke in mid-job gives that advice already.
    if (!outcome.mayHavePrinted() || outcome.kind == DeliveryOutcome::Kind::stoppedBetweenLabels ||
        outcome.reason.contains("check whether"))
        return outcome.reason;
    return compose("The job broke off after part of it may have reached the printer ({}). Check whether its labels "
                   "came out before you print it again.",
                   outcome.reason);
}

}
