#include "core/Compose.h"
#include "engine/http/HttpRoom.h"
#include "sample-label/Writers.h"
#include "system/engine/EngineHostTest.h"

#include <QRandomGenerator>

#include <iostream>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

/// A label of a black box on a page that carries 3 MB which do not compress, as a photograph would.
QByteArray largePdf() {
    QByteArray noise(3'100'000, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    noise.replace('\n', ' ').replace('\r', ' ');
    return sample::writePdf({{.content = '%' + noise + "\n0 g 36 36 216 360 re f"}});
}

/// Another computer on the network, as print sharing lets it in: what it can do to this computer's printing.
class NeighbourTest : public EngineHostTest {
protected:
    void SetUp() override {
        // The address sanitizer keeps what is freed aside, up to 256 MB, which would hide what the engine holds.
        const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS") + ":quarantine_size_mb=16";
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, {{"ASAN_OPTIONS", sanitizer}}));
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    const Host other{"host-b", "10.77.0.101"};
};

TEST_F(NeighbourTest, HalfSentBodiesFromAnotherComputerNeitherCrowdOutALocalJobNorTakeMuchMemory) {
    // 150 requests that announce 2 MiB and send half of it, and then wait for a while without a word.
    const QString flood = R"(trap '' PIPE
        head='POST /ipp/print/7731R00001E/lan HTTP/1.1\r\nHost: 10.77.0.100:6311\r\n'
        head+='Content-Type: application/ipp\r\nContent-Length: 2097152\r\n\r\n'
        for request in $(seq 150); do
            exec {socket}<>/dev/tcp/10.77.0.100/6311 || continue
            printf "$head" >&$socket
            head -c 1048576 /dev/zero >&$socket
        done 2>/dev/null
        echo sent
        sleep 20)";
    // What other computers may hold, and as much again for what the allocator keeps besides.
    constexpr qint64 allowance = 2 * HttpLimits().neighbourBytes / 1000;
    const qint64 before = memoryOf(*engine, "VmHWM");
    const auto neighbour = other.start({"bash", "-c", flood});
    ASSERT_TRUE(eventually([&] { return neighbour->output().contains("sent"); }, 60s))
        << neighbour->output().toStdString();
    const qint64 held = memoryOf(*engine, "VmHWM");
    std::cout << compose("The engine's peak resident size: {} kB before, {} kB with the other computer's requests\n",
                         before, held)
                     .toStdString();
    EXPECT_LT(held - before, allowance);

    const QByteArray document = largePdf();
    ASSERT_GE(document.size(), 3'000'000);
    IppMessage answer;
    ASSERT_NO_THROW(answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(document).send());
    EXPECT_EQ(answer.status(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_LT(memoryOf(*engine, "VmHWM") - before, allowance);
    neighbour->stop();
}

}

}
