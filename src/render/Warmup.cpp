/*
 * Composes a one-page PDF in memory and sends it through the same render call as a real document;
 * the result is dropped, so a failure here goes unnoticed.
 */
#include "render/Warmup.h"

#include "label/LabelRenderer.h"

#include <QList>

namespace corvane::Warmup {

namespace {

QByteArray textPage() {
    const QByteArray content = "BT /R 10 Tf 8 40 Td (0123456789 ABCXYZ) Tj /B 10 Tf 0 -20 Td (0123456789 ABCXYZ) Tj ET";
    // An object's number is its place in this list plus one, and the references rely on it: 6 0 R
    // is the content stream.
    const QList<QByteArray> objects = {
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 144 72]/Resources<</Font<</R 4 0 R/B 5 0 R>>>>/Contents 6 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold>>",
        "<</Length " + QByteArray::number(content.size()) + ">>stream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // Taken before the object is appended, as the table must give the byte where it starts: 9
        // for the first, just after the header line.
        offsets.append(pdf.size());
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    // Six objects and the free entry 0 make seven. Each entry takes exactly 20 bytes, hence the
    // padding to ten digits.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

}

void run(LabelRenderer& renderer) {
    (void)renderer.render(textPage(), {.media = MediaSize::fromInches(2, 1)});
}

}
