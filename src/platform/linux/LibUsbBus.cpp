/*
 * Finds USB printers through libusb and moves bytes over their bulk pipes. Listing and opening
 * each take a new look at the bus, and opening finds the printer again by comparing it with the
 * info from the listing. Both choose the interface in the same way. An open printer keeps its
 * device list, handle and claimed interface until it is destroyed, and its reads and writes share
 * one transfer function that throws on any status but success and timeout.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "core/IOLog.h"
#include "platform/UsbBus.h"

#include <array>
#include <span>
#include <thread>

#include <libusb.h>

namespace corvane {

namespace {

using Kind = USBError::Kind;
using Context = std::unique_ptr<libusb_context, decltype(&libusb_exit)>;
using Handle = std::unique_ptr<libusb_device_handle, decltype(&libusb_close)>;

constexpr int ippOverUsbProtocol = 4; // Of the printer class too, but it carries HTTP.
constexpr qsizetype largestWrite = 16384;

// One alternate setting of an interface. A pipe stays empty if the setting has no bulk endpoint in
// that direction.
struct PrinterInterface {
    int number = 0;
    int alternateSetting = 0;
    std::optional<unsigned char> out;
    std::optional<unsigned char> in;
};

/// The devices of this moment. Each look has a context of its own: a lasting one learns of changes only from udev's
/// events, which do not reach a container or another network namespace.
class DeviceList {
public:
    DeviceList() {
        libusb_context* context = nullptr;
        if (libusb_init(&context) != LIBUSB_SUCCESS)
            return;
        m_context.reset(context);
        // An error comes back as a negative count, which would turn into a huge size in
        // `devices()`.
        m_count = std::max<ssize_t>(libusb_get_device_list(context, &m_devices), 0);
    }
    // This body runs before `m_context` is destroyed, so the list is freed while its context still
    // exists. After a failed start the list is null, which libusb ignores.
    ~DeviceList() { libusb_free_device_list(m_devices, 1); }
    Q_DISABLE_COPY_MOVE(DeviceList)

    [[nodiscard]] std::span<libusb_device*> devices() const { return {m_devices, size_t(m_count)}; }

private:
    Context m_context{nullptr, libusb_exit};
    libusb_device** m_devices = nullptr;
    ssize_t m_count = 0;
};

PrinterInterface describe(const libusb_interface_descriptor& setting) {
    PrinterInterface interface {
        .number = setting.bInterfaceNumber, .alternateSetting = setting.bAlternateSetting
    };
    for (const auto& endpoint : std::span(setting.endpoint, setting.bNumEndpoints)) {
        // The top bit of the address gives the direction: 0x81 is an in endpoint, 0x02 an out
        // endpoint. The first bulk endpoint each way is kept, and interrupt endpoints are passed
        // over.
        auto& pipe = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0 ? interface.in : interface.out;
        if (!pipe && (endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK)
            pipe = endpoint.bEndpointAddress;
    }
    return interface;
}

/// Of a device's printer interfaces, the first that talks both ways, if there is one.
std::optional<PrinterInterface> printerInterface(libusb_device* device) {
    libusb_config_descriptor* configuration = nullptr;
    if (libusb_get_config_descriptor(device, 0, &configuration) != LIBUSB_SUCCESS)
        return std::nullopt;
    // Out is worth more than in: a printer that cannot answer can still print, while one with only
    // an in pipe ranks as low as one with none.
    const auto rank = [](const PrinterInterface& interface) { return interface.out ? (interface.in ? 2 : 1) : 0; };

    std::optional<PrinterInterface> best;
    for (const auto& interface : std::span(configuration->interface, configuration->bNumInterfaces)) {
        for (const auto& setting : std::span(interface.altsetting, size_t(interface.num_altsetting))) {
            if (setting.bInterfaceClass != LIBUSB_CLASS_PRINTER || setting.bInterfaceProtocol == ippOverUsbProtocol)
                continue;
            // Only a higher rank replaces the best so far, so the first of equals stays. With
            // ranks 1, 2, 2 for the settings 0, 1, 2, setting 1 is chosen.
            if (const PrinterInterface candidate = describe(setting); !best || rank(candidate) > rank(*best))
                best = candidate;
        }
    }
    libusb_free_config_descriptor(configuration);
    return best;
}

/// "1-4.2": the bus and the ports that lead to the device, which is also its name in sysfs.
QString locationOf(libusb_device* device) {
    // USB allows at most seven tiers, so eight places are enough for any path.
    std::array<uint8_t, 8> ports{};
    const int depth = libusb_get_port_numbers(device, ports.data(), int(ports.size()));
    QStringList path;
    // An error code is negative and counts as no ports.
    for (const int port : std::span(ports).first(size_t(std::max(depth, 0))))
        path += QString::number(port);
    return compose("{}-{}", int(libusb_get_bus_number(device)), path.join(u'.'));
}

PrinterInfo infoOf(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(device, &descriptor);
    const QString location = locationOf(device);
    // The kernel's copies of the strings: asking the printer would need permission and could disturb a job.
    const auto text = [&](const char* name) {
        // A file that is absent gives an empty text, as for a printer without a serial number.
        const auto content = Files::read(compose("/sys/bus/usb/devices/{}/{}", location, name));
        return QString::fromUtf8(content.value_or(QByteArray())).trimmed();
    };
    return {.vid = descriptor.idVendor,
            .pid = descriptor.idProduct,
            .serialNumber = text("serial"),
            .productName = text("product"),
            .vendorName = text("manufacturer"),
            .locationId = location};
}

// Logs a failed status and throws it as a `USBError`. A busy and a vanished device have kinds of
// their own; anything else, missing permission included, keeps its code and message.
void checkOpened(int status, const QString& message) {
    if (status == LIBUSB_SUCCESS)
        return;
    USBLog::log(compose("{}: {}", message, libusb_strerror(status)));
    if (status == LIBUSB_ERROR_BUSY)
        throw USBError{.kind = Kind::deviceBusy, .isHeldByAnotherProgram = true};
    if (status == LIBUSB_ERROR_NO_DEVICE)
        throw USBError{.kind = Kind::deviceNotFound};
    throw USBError{.kind = Kind::ioKitError, .code = status, .message = message};
}

class LibUsbPipes final : public UsbPrinterPipes {
public:
    explicit LibUsbPipes(const PrinterInfo& printer) {
        const auto devices = m_list.devices();
        // The location alone is not enough, as another device may be in the same port by now. It
        // is compared first because the rest takes reads from sysfs.
        const auto found = std::ranges::find_if(devices, [&](libusb_device* device) {
            return locationOf(device) == printer.locationId && infoOf(device) == printer;
        });
        if (found == devices.end())
            throw USBError{.kind = Kind::deviceNotFound};
        // A device without a printer interface and one without an out pipe end in the same error.
        m_interface = printerInterface(*found).value_or(PrinterInterface());
        if (!m_interface.out)
            throw USBError{.kind = Kind::noBulkPipes};
        claim(*found);
    }
    // Runs while the handle is still open; the members are destroyed only afterwards. It does not
    // run when the constructor throws, so `claim` has to clean up after itself.
    ~LibUsbPipes() override { libusb_release_interface(m_handle.get(), m_interface.number); }

    [[nodiscard]] bool hasInPipe() const override { return m_interface.in.has_value(); }

    // Sends one piece and returns how much of it went, so the caller has to come back with the
    // rest: 40000 bytes take three calls, of 16384, 16384 and 7232, if none times out. After a
    // timeout the count may be smaller, even zero.
    qsizetype write(QByteArrayView bytes, Duration timeout) override {
        // libusb wants a changeable buffer whichever way the bytes go.
        QByteArray buffer = bytes.first(std::min(bytes.size(), largestWrite)).toByteArray();
        return transfer(*m_interface.out, buffer, timeout);
    }

    // Returns the first bytes that arrive, or nothing once the time is up. With a timeout of zero
    // it does not ask the printer at all.
    QByteArray read(Duration timeout) override {
        if (!m_interface.in)
            throw USBError{.kind = Kind::noInPipe};
        // A multiple of the bulk packet sizes, so a full packet cannot overflow the buffer.
        QByteArray buffer(4096, '\0');
        const SteadyTime end = std::chrono::steady_clock::now() + timeout;
        // Each round gets only the time that is left, so empty answers do not prolong the whole.
        for (Duration left = timeout; left > 0s; left = end - std::chrono::steady_clock::now()) {
            if (const int count = transfer(*m_interface.in, buffer, left); count > 0)
                return buffer.left(count);
            // Many printers answer at once with an empty packet when they have nothing to say.
            std::this_thread::sleep_until(std::min(end, std::chrono::steady_clock::now() + 10ms));
        }
        return {};
    }

private:
    void claim(libusb_device* device) {
        libusb_device_handle* handle = nullptr;
        const int status = libusb_open(device, &handle);
        checkOpened(status, status == LIBUSB_ERROR_ACCESS ? "no permission to use the USB printer"
                                                          : "could not open the USB printer");
        m_handle.reset(handle);

        // usblp takes every printer that is plugged in. It gets this one back when the interface is released.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        // The kernel's driver is detached within this claim, so the option has to be set before
        // it.
        checkOpened(libusb_claim_interface(handle, m_interface.number), "USBInterfaceOpen failed, seize also failed");
        if (m_interface.alternateSetting == 0)
            return;
        const int selected = libusb_set_interface_alt_setting(handle, m_interface.number, m_interface.alternateSetting);
        // The constructor is about to throw, and the destructor that would release the interface
        // will not run.
        if (selected != LIBUSB_SUCCESS)
            libusb_release_interface(handle, m_interface.number);
        checkOpened(selected, "could not select the printer's two-way interface");
    }

    int transfer(unsigned char endpoint, QByteArray& buffer, Duration timeout) {
        int count = 0;
        const auto milliseconds = unsigned(std::max<qint64>(wholeMilliseconds(timeout), 1)); // Zero would mean never.
        const int status = libusb_bulk_transfer(m_handle.get(), endpoint, reinterpret_cast<uint8_t*>(buffer.data()),
                                                int(buffer.size()), &count, milliseconds);
        // A timeout is no error here: part of the bytes may have moved already, and the count
        // tells how many.
        if (status == LIBUSB_SUCCESS || status == LIBUSB_ERROR_TIMEOUT)
            return count;
        USBLog::log(compose("transfer on endpoint {} failed: {}", int(endpoint), libusb_strerror(status)));
        if (status == LIBUSB_ERROR_PIPE) // Left halted, the pipe would fail every later operation too.
            libusb_clear_halt(m_handle.get(), endpoint);
        // Thrown even when the halt was cleared: the transfer is not repeated here.
        throw USBError{.kind = Kind::kernelError, .code = status};
    }

    // Declared first and so destroyed last: the handle has to be closed before the context it
    // belongs to ends.
    DeviceList m_list;
    PrinterInterface m_interface;
    Handle m_handle{nullptr, libusb_close};
};

class LibUsbBus final : public UsbBus {
public:
    // Opens no device, so it also lists printers that the user may not use or that another program
    // holds.
    QList<PrinterInfo> enumeratePrinters() override {
        const DeviceList list;
        QList<PrinterInfo> printers;
        for (libusb_device* device : list.devices()) {
            if (printerInterface(device))
                printers += infoOf(device);
        }
        // By text, so "1-10" comes before "1-2". What counts is that the order does not depend on
        // libusb's.
        std::ranges::sort(printers, {}, &PrinterInfo::locationId);
        return printers;
    }

    // Does not return null: a printer that cannot be opened is a thrown `USBError`.
    std::unique_ptr<UsbPrinterPipes> open(const PrinterInfo& printer) override {
        return std::make_unique<LibUsbPipes>(printer);
    }
};

}

std::unique_ptr<UsbBus> makeSystemUsbBus() {
    return std::make_unique<LibUsbBus>();
}

}
