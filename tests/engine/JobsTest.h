/// The fixture of the engine's job tests: a whole engine offline, with a USB and a network printer, and the requests
/// that its clients send.
#pragma once

#include "engine/fakes/OfflineEngine.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

#include <future>

#include <sys/stat.h>

namespace corvane::test {

constexpr char usbSerial[] = "7731R00001U";
constexpr char usbQueue[] = "7731R00001U/usb";
constexpr char lanQueue[] = "7731R00001E/lan";

inline QByteArray zpl(const QByteArray& text) {
    return "^XA^FD" + text + "^FS^XZ";
}

inline mode_t modeOf(const QString& file) {
    struct stat status {};
    ::stat(QFile::encodeName(file), &status);
    return status.st_mode & 0777;
}

inline IppRequest printJob(const QString& queue, const QByteArray& document) {
    return std::move(IppRequest(IPP_OP_PRINT_JOB, queue).document(document));
}

inline IppRequest about(int job, ipp_op_t operation, const QString& queue = usbQueue) {
    return std::move(IppRequest(operation, queue).integer("job-id", job));
}

inline IppRequest sendDocument(int job, const QByteArray& document) {
    return std::move(about(job, IPP_OP_SEND_DOCUMENT).boolean("last-document", true).document(document));
}

/// Each job of an answer, as its attributes' names and values: "job-name" to "Parcel".
inline QList<QMap<QString, QString>> jobsIn(const IppMessage& answer) {
    QList<QMap<QString, QString>> jobs;
    bool startsJob = true;
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
         attribute = ippNextAttribute(answer.get())) {
        if (ippGetName(attribute) == nullptr) // A separator.
            startsJob = true;
        if (ippGetName(attribute) == nullptr || ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        if (std::exchange(startsJob, false))
            jobs.emplace_back();
        std::array<char, 256> value{};
        ippAttributeString(attribute, value.data(), value.size());
        jobs.last()[ippGetName(attribute)] = value.data();
    }
    return jobs;
}

class JobsTest : public EngineTest {
protected:
    void SetUp() override {
        onLink("10.0.0.5", "00-77-31-0E-00-01");
        writeRegistry(R"([{"serialNumber":"7731R00001E","connectionType":"LAN","ipAddress":"10.0.0.5",
                           "ethernetMAC":"00-77-31-0E-00-01"},
                          {"serialNumber":"7731M00001P","model":"7731M","bluetoothMAC":"00:77:31:0B:00:01"}])");
        start();
    }

    /// The USB printer takes no job to its end until the promise is kept or dropped.
    std::promise<void> stallUSB() {
        std::promise<void> release;
        usb.respondWith([released = release.get_future().share()](const QByteArray&) {
            released.wait();
            return QByteArray();
        });
        return release;
    }

    int stateOf(int job, const QString& queue = usbQueue) {
        return ask(about(job, IPP_OP_GET_JOB_ATTRIBUTES, queue)).integer("job-state").value_or(0);
    }

    ScriptedPrinter& usb = links.bus.plug(usbSerial);
    ScriptedPrinter& lan = links.network.addPrinter("10.0.0.5");
    const QByteArray pdf = sample::ShippingLabel{.inches = {2, 1}}.as(sample::Format::pdf);
};

}
