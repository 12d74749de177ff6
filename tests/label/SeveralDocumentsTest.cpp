// A body of several documents one after another, as CUPS sends a job of several files: every page of each prints, in
// order; a document that cannot be read fails the job, saying which; and a body of one document stays one.
#include "core/Compose.h"
#include "kit/Printing.h"
#include "label/DocumentParts.h"
#include "label/LabelRenderer.h"
#include "label/LabelSizeStore.h"
#include "printer-sim/SimulatedPrinter.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

#include <QRegularExpression>

namespace corvane::test {
namespace {

using sample::Format;

/// A picture holds one page only.
sample::ShippingLabel document(const char* barcode, Format format, int pages) {
    const bool isPicture = format == Format::png || format == Format::jpeg;
    return {.barcode = barcode, .pages = isPicture ? 1 : pages, .inches = {2, 3}};
}

QStringList codesOf(const sample::ShippingLabel& label) {
    QStringList codes;
    for (int index = 0; index < label.pages; ++index)
        codes.append(label.barcodeOn(index));
    return codes;
}

RenderResult render(const QByteArray& body) {
    return LabelRenderer(2).render(body, {.enabledSizes = LabelSizeStore::predefined()});
}

QStringList printedCodes(const RenderResult& result) {
    sim::SimulatedPrinter printer(sim::Identity::ethernet());
    printer.exchange(result.job.toBytes());
    EXPECT_THAT(printer.errors(), IsEmpty());
    QStringList codes;
    for (const sim::Label& label : printer.labels())
        codes += label.barcodeTexts().filter(QRegularExpression("^(?!https://)")); // Not the QR codes.
    return codes;
}

TEST(SeveralDocuments, EveryPageOfEachPrintsInOrderWhateverTheirFormats) {
    const std::pair<Format, Format> pairs[] = {
        {Format::pdf, Format::pdf},   {Format::pwgRaster, Format::pwgRaster},
        {Format::urf, Format::urf},   {Format::png, Format::png},
        {Format::jpeg, Format::jpeg}, {Format::pdf, Format::jpeg},
        {Format::jpeg, Format::pdf},  {Format::png, Format::pdf},
    };
    for (const auto& [firstFormat, secondFormat] : pairs) {
        const auto first = document("ONE", firstFormat, 3);
        const auto second = document("TWO", secondFormat, 2);
        const auto third = document("SIX", firstFormat, 1);
        SCOPED_TRACE(
            compose("{} then {}", sample::mimeType(firstFormat), sample::mimeType(secondFormat)).toStdString());
        // A PDF's writer may end it with a line's end, or not.
        const QByteArray blank = firstFormat == Format::pdf ? "\n" : "";
        const RenderResult result =
            render(first.as(firstFormat) + blank + second.as(secondFormat) + third.as(firstFormat));
        ASSERT_EQ(result.status, RenderResult::Status::rendered) << result.reason;
        EXPECT_EQ(printedCodes(result), codesOf(first) + codesOf(second) + codesOf(third));
        EXPECT_EQ(result.pageCount, first.pages + second.pages + third.pages);
    }
}

TEST(SeveralDocuments, OneThatCannotBeReadFailsTheJobWithItsReason) {
    const QByteArray pdf = document("ONE", Format::pdf, 2).as(Format::pdf);
    const QByteArray png = document("TWO", Format::png, 1).as(Format::png);
    const std::pair<QByteArray, const char*> bodies[] = {
        {pdf + png.first(png.size() - 20), "Document 2 of the job: The PNG picture is damaged"},
        {png + png.first(png.size() - 20), "Document 2 of the job: The PNG picture is damaged"},
        {png.first(png.size() / 2) + pdf, "The PNG picture is damaged"},
        {pdf + "\n%PDF-1.4\n1 0 obj\n<<>>\nendobj\n", "Document 2 of the job: The PDF is damaged"},
    };
    for (const auto& [body, reason] : bodies) {
        const RenderResult result = render(body);
        EXPECT_EQ(result.status, RenderResult::Status::refused) << reason;
        EXPECT_THAT(result.reason, HasText(reason));
        EXPECT_EQ(result.job.size(), 0) << "none of it goes";
    }
}

TEST(SeveralDocuments, ABodyOfOneDocumentStaysOne) {
    const QByteArray pdf = document("ONE", Format::pdf, 1).as(Format::pdf);
    const QByteArray png = document("TWO", Format::png, 1).as(Format::png);
    const QByteArray bodies[] = {
        pdf,
        // Updated in place: each update ends with a mark of its own.
        pdf + "\n5 0 obj\n<< /Producer (again) >>\nendobj\nstartxref\n0\n%%EOF\n",
        // What follows is no document that its signature tells.
        pdf + "^XA^FDnot this^FS^XZ",
        png + "  \r\n",
        png + "\x89PN",
        // Two PDFs attached one after the other: their marks are inside a stream of its own.
        sample::writePdfWithAttachment({.content = "0 g 0 0 72 72 re f"}, pdf + pdf),
    };
    for (const QByteArray& body : bodies)
        EXPECT_EQ(DocumentParts::split(body).size(), 1) << body.right(30).toStdString();
    const QByteArray embeds = bodies[std::size(bodies) - 1];
    EXPECT_EQ(render(embeds + pdf).pageCount, 2) << "its marks end neither it nor the job";
    // The blanks stay with the document that they end.
    EXPECT_EQ(DocumentParts::split(pdf + "\r\n" + pdf), (QList<QByteArrayView>{QByteArray(pdf + "\r\n"), pdf}));
}

TEST(SeveralDocuments, ABodyThatLacksFilesThatCupsHoldsIsTold) {
    const QByteArray pdf = document("ONE", Format::pdf, 2).as(Format::pdf);
    const QByteArray pwg = document("TWO", Format::pwgRaster, 2).as(Format::pwgRaster);
    const QByteArray urf = document("SIX", Format::urf, 1).as(Format::urf);
    const QByteArray zpl = "^XA^FDone^FS^XZ";
    const struct {
        QByteArray body;
        int documents;
        bool lacks;
    } rows[] = {
        {pdf, 0, false},       {pdf, 1, false},       {pdf, 2, true},  {pdf + pdf, 2, false},
        {pdf + pdf, 3, true},  {pwg + pwg, 2, false}, {pwg, 2, true},  {urf + urf, 2, false},
        {pdf + pwg, 2, false}, {pdf + pwg, 3, true},  {zpl, 2, false},
    };
    for (const auto& [body, documents, lacks] : rows)
        EXPECT_EQ(DocumentParts::lacksDocuments(body, documents), lacks)
            << documents << " files, " << DocumentParts::split(body).size() << " parts";
}

}
}
