#include "benchmark/FilterBenchmark.h"

#include "benchmark/Measuring.h"
#include "core/Compose.h"
#include "core/Text.h"
#include "share/RawCommandFilter.h"

#include <functional>

namespace corvane::benchmark {

namespace {

/// What the relay takes at most.
constexpr qsizetype largestBody = 8 * 1024 * 1024;

struct Body {
    const char* name;
    std::function<QByteArray(qsizetype size)> make; // Of about that size, which the filter lets go.
};

const QByteArray textLine = "TEXT 10,10,\"3\",0,1,1,\"Parcel 1234567\"\r\n";
const QByteArray zplField = "^FO10,10^A0N,30,30^FDParcel 1234567^FS";

QByteArray zplLabelOf(const QByteArray& command, qsizetype size) {
    return "^XA" + command.repeated(size / command.size() - 1) + "^XZ";
}

/// Text lines and fields, each argument and string read as the printer reads it; one long comment and one picture in
/// text; and the most commands that a body can hold, each as short as the languages allow. (An image's bytes are
/// skipped, whatever their number.)
const Body bodies[] = {
    {"TSPL text lines", [](qsizetype size) { return textLine.repeated(size / textLine.size()); }},
    {"ZPL fields", [](qsizetype size) { return zplLabelOf(zplField, size); }},
    {"one ZPL comment", [](qsizetype size) { return "^XA^FX" + QByteArray(size - 10, 'x') + "^XZ"; }},
    {"ZPL picture in text",
     [](qsizetype size) {
         const qsizetype digits = (size - 600) / 200 * 200; // Rows of 100 bytes, two digits a byte.
         const QByteArray bytes = QByteArray::number(digits / 2);
         return "^XA^GFA," + bytes + ',' + bytes + ",100," + QByteArray(digits, 'F') + "^FS^XZ";
     }},
    {"TSPL CLS lines", [](qsizetype size) { return QByteArray("CLS\n").repeated(size / 4); }},
    {"ZPL ^FS", [](qsizetype size) { return zplLabelOf("^FS", size); }},
    {"ZPL ^A0", [](qsizetype size) { return zplLabelOf("^A0", size); }},
    {"ZPL ^GFB of one byte", [](qsizetype size) { return zplLabelOf("^GFB,1,1,1,x", size); }},
};

Duration filterTime(const QByteArray& body) {
    return median(5, [&] {
        const SteadyTime start = std::chrono::steady_clock::now();
        const bool passes = !RawCommandFilter::check(body);
        const Duration time = std::chrono::steady_clock::now() - start;
        require(passes, "the filter lets the body go");
        return time;
    });
}

/// The least that reading the body can cost: a look at every byte.
Duration plainPassTime(const QByteArray& body) {
    return median(5, [&] {
        const SteadyTime start = std::chrono::steady_clock::now();
        const qsizetype lineEnds = body.count('\n');
        const Duration time = std::chrono::steady_clock::now() - start;
        require(lineEnds <= body.size(), "the line ends are counted");
        return time;
    });
}

}

void measureFilter() {
    for (const Body& body : bodies) {
        const QByteArray largest = body.make(largestBody);
        const Duration whole = filterTime(largest);
        const Duration eighth = filterTime(body.make(largestBody / 8));
        const Duration plain = plainPassTime(largest);
        report(compose("Filter, 8 MiB, {}", body.name),
               compose("{}, {} times 8 × 1 MiB, {} plain passes", asMilliseconds(whole),
                       fixedDecimals(toSeconds(whole) / toSeconds(eighth * 8), 2),
                       fixedDecimals(toSeconds(whole) / toSeconds(plain), 0)));
    }
}

}
