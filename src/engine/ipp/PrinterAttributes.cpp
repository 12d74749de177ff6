/*
 * Describes a printer as a run of IPP attributes, in six steps that share one writer, whose filter
 * decides what reaches the message. No step reads what another has written, so their order sets
 * only the order of the attributes. Values that differ between printers come from the
 * `PrinterDescription`; the rest are fixed here. Collections are built as messages of their own,
 * from the inside out, before the writer gets them.
 */
#include "engine/ipp/PrinterAttributes.h"

#include "core/Compose.h"
#include "engine/JobHistory.h"
#include "label/LabelRenderer.h"
#include "label/PrintEngineMedia.h"
#include "share/StableUUID.h"

namespace corvane {

namespace {

// Serves as the default format, and is therefore also added to the supported ones, whatever the
// printer's own list holds.
constexpr char anyFormat[] = "application/octet-stream";
// Used for the margins of each medium, for their "-supported" attributes and for the list of
// members, so that the three agree.
constexpr const char* margins[] = {"media-bottom-margin", "media-left-margin", "media-right-margin",
                                   "media-top-margin"};

/// Job attributes of which a label printer supports one value, which is also the default.
constexpr std::pair<const char*, const char*> fixedKeywords[] = {
    {"output-bin", "face-down"}, // For a face-up bin CUPS would send the pages last to first.
    {"print-color-mode", "monochrome"},
    {"sides", "one-sided"},
};
// Like the keywords above, each pair is written twice by `writeJobTemplate`, under the name with
// "-default" and with "-supported".
constexpr std::pair<const char*, int> fixedEnums[] = {
    {"finishings", IPP_FINISHINGS_NONE},
    {"orientation-requested", IPP_ORIENT_PORTRAIT},
    {"print-quality", IPP_QUALITY_NORMAL},
};

// Kept apart from `mediaColOf` because `media-size-supported` lists bare sizes, without margins.
// The writer has no filter here: the request's names are matched against the outer attribute, not
// against its members.
IppMessage mediaSizeOf(const LabelSize& label) {
    IppMessage size;
    IppWriter out(size, IPP_TAG_ZERO);
    out.integer("x-dimension", label.mediaSize().width);
    out.integer("y-dimension", label.mediaSize().height);
    return size;
}

IppMessage mediaColOf(const LabelSize& label) {
    IppMessage media;
    IppWriter out(media, IPP_TAG_ZERO);
    out.collection("media-size", mediaSizeOf(label));
    // Zero on all four sides says that the print may reach the edge of the label.
    for (const char* margin : margins)
        out.integer(margin, 0);
    return media;
}

void writeIdentity(IppWriter& out, const PrinterDescription& printer) {
    const ServedQueue& queue = printer.queue;
    out.uri("printer-uri-supported", printer.uri);
    out.keywords("uri-authentication-supported", {"none"});
    out.keywords("uri-security-supported", {"none"});
    out.name("printer-name", queue.displayName());
    out.text("printer-info", queue.displayName());
    out.text("printer-location", "");
    out.text("printer-make-and-model", queue.makeAndModel());
    // A device ID in the form of IEEE 1284, with keys and values parted by colons and semicolons.
    // Its list of formats is fixed text, while `writeFormats` goes by `printer.formats`, so a
    // change of formats concerns both.
    out.text("printer-device-id", compose("MFG:Velmora;MDL:{};SN:{};CMD:PDF,PWGRaster,URF,JPEG,PNG;",
                                          queue.printer.model, queue.printer.serial));
    out.keywords("printer-kind", {"labels"});
    out.uri("printer-more-info", printer.moreInfoURI);
    out.uri("printer-uuid", "urn:uuid:" + stableUUID(queue.key()).toLower());
}

// The state is either processing or idle, never stopped, and jobs are accepted throughout. Trouble
// such as an unreachable printer therefore shows only in the reasons and the message.
void writeState(IppWriter& out, const PrinterDescription& printer) {
    out.enums("printer-state", {printer.isPrinting ? IPP_PSTATE_PROCESSING : IPP_PSTATE_IDLE});
    out.keywords("printer-state-reasons", printer.stateReasons.isEmpty() ? QStringList{"none"} : printer.stateReasons);
    if (!printer.stateMessage.isEmpty())
        out.text("printer-state-message", printer.stateMessage);
    out.boolean("printer-is-accepting-jobs", true);
    out.integer("printer-up-time", printer.upTime);
    out.integer("queued-job-count", printer.queuedJobs);
}

void writeProtocol(IppWriter& out, const PrinterDescription& printer) {
    out.keywords("ipp-versions-supported", {"1.1", "2.0"});
    out.enums("operations-supported", printer.operations);
    out.strings(IPP_TAG_CHARSET, "charset-configured", {"utf-8"});
    out.strings(IPP_TAG_CHARSET, "charset-supported", {"utf-8"});
    out.strings(IPP_TAG_LANGUAGE, "natural-language-configured", {"en"});
    out.strings(IPP_TAG_LANGUAGE, "generated-natural-language-supported", {"en"});
    out.keywords("compression-supported", {"none"});
    out.keywords("pdl-override-supported", {"attempted"});
    out.boolean("multiple-document-jobs-supported", false);
    // Taken from the job history's own constant, so that the time told to clients follows any
    // change to it.
    out.integer("multiple-operation-time-out", int(wholeSeconds(JobHistory::parkingTime)));
    out.keywords("which-jobs-supported", {"completed", "not-completed", "all"});
    // These are the attributes besides the names that `readJobTicket` takes from a request. One
    // that is added there belongs here too.
    out.keywords("job-creation-attributes-supported", {"copies", "media", "media-col"});
}

void writeFormats(IppWriter& out, const PrinterDescription& printer) {
    QStringList formats = printer.formats + QStringList{anyFormat};
    // The printer's list may already hold the general format. The first of two equal entries
    // stays, so the printer's own order is kept.
    formats.removeDuplicates();
    out.strings(IPP_TAG_MIMETYPE, "document-format-default", {anyFormat});
    out.strings(IPP_TAG_MIMETYPE, "document-format-supported", formats);
    out.keywords("pwg-raster-document-type-supported", {"black_1", "sgray_8"});
    out.keywords("urf-supported", printer.queue.urfCapabilities());
    for (const char* name :
         {"printer-resolution-default", "printer-resolution-supported", "pwg-raster-document-resolution-supported"})
        out.resolution(name, printer.queue.dpi());
}

void writeJobTemplate(IppWriter& out) {
    out.boolean("color-supported", false);
    out.integer("pages-per-minute", 40);
    out.integer("copies-default", 1);
    // The upper end is the limit to which `readJobTicket` clamps, so a number within this range is
    // printed as asked.
    out.range("copies-supported", 1, LabelRenderer::maxCopies);
    for (const char* suffix : {"-default", "-supported"}) {
        // "sides" becomes `sides-default` and then `sides-supported`, both with "one-sided". The
        // joined name is a temporary that lives until the call has returned.
        for (const auto& [name, keyword] : fixedKeywords)
            out.keywords(QByteArray(name) + suffix, {keyword});
        for (const auto& [name, value] : fixedEnums)
            out.enums(QByteArray(name) + suffix, {value});
    }
}

void writeMedia(IppWriter& out, const QList<LabelSize>& labels) {
    QStringList keywords;
    std::vector<IppMessage> sizes;
    std::vector<IppMessage> database;
    // The three lists are filled in step, one entry for each label size and in the same order.
    for (const LabelSize& label : labels) {
        keywords.append(label.mediaKeyword());
        sizes.push_back(mediaSizeOf(label));
        database.push_back(mediaColOf(label));
    }
    const LabelSize preferred = PrintEngineMedia::preferredDefault(labels);
    out.keywords("media-default", {preferred.mediaKeyword()});
    out.keywords("media-supported", keywords);
    out.collections("media-size-supported", sizes);
    out.collection("media-col-default", mediaColOf(preferred));
    out.collections("media-col-database", database);

    // The printer cannot tell which roll it holds, and phones offer only what is ready.
    out.keywords("media-ready", keywords);
    // The same collections as in `media-col-database`: the ready media must match the keywords of
    // `media-ready`, which also name every size.
    out.collections("media-col-ready", database);

    // Names the members that `mediaColOf` writes: the size and the four margins. A member added
    // there has to be added here. The loop writes each margin's own "-supported" attribute on the
    // way.
    QStringList members{"media-size"};
    for (const char* margin : margins) {
        members.append(margin);
        out.integer(QByteArray(margin) + "-supported", 0);
    }
    out.keywords("media-col-supported", members);
}

}

void writePrinterAttributes(IppWriter& out, const PrinterDescription& printer) {
    writeIdentity(out, printer);
    writeState(out, printer);
    writeProtocol(out, printer);
    writeFormats(out, printer);
    writeJobTemplate(out);
    writeMedia(out, printer.sizes);
}

}
