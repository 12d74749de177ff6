/*
 * Asks for the configuration report over USB or TCP, or takes one already received over Bluetooth,
 * and turns the text into keys and values. The roads end in the same parsing step, which also
 * writes the result to the hub's log. Over USB and TCP the parsed report then goes to the registry
 * under a serial number, so a failed read returns before the registry is touched. The Bluetooth
 * path is static and has no registry to write to.
 */
#include "printer/ReportReader.h"

#include "core/Text.h"
#include "link/PrinterCommands.h"
#include "link/PrinterEnvelope.h"
#include "printer/Diagnostics.h"
#include "printer/USBPrinters.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

namespace {

constexpr char tag[] = "ALLCONFIG";

// The two texts differ only for an enveloped reply, where the report is the body between the tags
// and the raw response is the whole reply.
AllConfig parsed(const QString& rawResponse, const QString& report) {
    AllConfig config = parseAllConfigString(report);
    QString listing = "--- Parsed ALLCONFIG ---\n";
    for (const auto& [key, value] : config.asKeyValueRange())
        listing += compose("  {}: {}\n", key, value);
    hubDiagnostic(listing + "--- End Parsed ---");
    // Added after the listing is built, so the log does not repeat the whole response as one of
    // its entries.
    config["RawResponse"] = rawResponse;
    return config;
}

}

std::optional<AllConfig> ReportReader::plainOverUSB(const PrinterInfo& printer) const {
    const USBTranscript transcript(printer);
    const QByteArray request = QByteArray(escExitPrefix) + plainRequest;
    transcript.sent(request, "ALLCONFIG (USB)");
    hubDiagnostic("Sending ALLCONFIG via USB (with ESC prefix)...");
    const USBResult result = sender.links.usb.sendnreceive(printer, request, 3s);
    if (result.error) {
        hubDiagnostic("ALLCONFIG USB error: " + result.error->text());
        return std::nullopt;
    }
    transcript.received(result.reply, "ALLCONFIG (USB) response");

    // Bytes that do not decode end the attempt here. They are logged in hexadecimal, since there
    // is no text to show, and the registry keeps what it had.
    const std::optional<QString> text = responseToString(result.reply);
    if (!text) {
        hubDiagnostic(
            compose("ALLCONFIG: Received {} non-UTF8 bytes: {}", result.reply.size(), hexBytes(result.reply)));
        return std::nullopt;
    }
    hubDiagnostic(
        compose("--- ALLCONFIG USB Response ({} bytes) ---\n{}\n--- End ALLCONFIG ---", result.reply.size(), *text));
    const AllConfig config = parsed(*text, *text);
    registry.applyAllConfig(printer.serialNumber, config);
    return config;
}

std::optional<AllConfig> ReportReader::envelopedOverUSB(const PrinterInfo& printer, Duration timeout) const {
    // The tag's name is also the command inside it, hence the same argument twice. The poll ends
    // at the closing tag, so a complete report need not wait for the timeout.
    const Outcome reply =
        sender.untilTerminator(printer, PrinterEnvelope::wrap(tag, tag), PrinterEnvelope::closingTag(tag), timeout);
    // The expected serial goes in with the reply, so that an answer from another printer comes
    // back as a failure and is not recorded under this one.
    const PrinterEnvelope::SendResult result = PrinterEnvelope::resultOf(tag, reply, printer.serialNumber);
    if (!result.ok) {
        hubDiagnostic(compose("parseAllConfigEnveloped: envelope failed — {} — keeping previous allConfig",
                              result.error.value_or("(no error message)")));
        return std::nullopt;
    }
    const AllConfig config = parsed(result.raw, result.body);
    registry.applyAllConfig(printer.serialNumber, config);
    return config;
}

std::optional<AllConfig> ReportReader::overTCP(const QString& ip) const {
    hubDiagnostic(compose("Sending ALLCONFIG via TCP to {}:9100...", ip));
    const auto report = sender.links.query.allConfig(ip, PrinterTCPQuery::Force::yes, "ALLCONFIG (TCP, Settings tab)");
    if (!report || report->body.isEmpty()) {
        hubDiagnostic("No response from TCP ALLCONFIG at " + ip);
        return std::nullopt;
    }
    hubDiagnostic(compose("--- ALLCONFIG TCP Response ---\n{}\n--- End ALLCONFIG TCP ---", report->body));
    const AllConfig config = parsed(report->body, report->body);

    // The address may have passed to another printer since the entry was written.
    const QString echoed = report->serial.value_or(QString());
    // An echoed serial must match the entry's; a report without one is credited to the entry on
    // the strength of the address alone. With no entry for the address nothing is recorded, but
    // the caller still gets the report.
    if (const auto entry = registry.findByIP(ip);
        entry && (echoed.isEmpty() || serialsMatch(entry->serialNumber, echoed)))
        registry.applyAllConfig(entry->serialNumber, config);
    return config;
}

std::optional<AllConfig> ReportReader::fromBluetooth(const Outcome& reply) {
    // A reply can succeed and still hold no report, so one of two words expected in a report must
    // be present.
    if (!reply.ok || !(reply.text.contains("Density:") || reply.text.contains("Bluetooth")))
        return std::nullopt;
    return parsed(reply.text, reply.text);
}

}
