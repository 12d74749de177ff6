/*
 * Feeds the parser short configuration reports and compares the whole resulting map, so an
 * unexpected extra key fails as well as a missing one.
 */
#include "printer/AllConfig.h"

#include "kit/Sandbox.h"

namespace corvane::test {

TEST(AllConfig, EachLineGivesItsKeys) {
    const std::pair<const char*, AllConfig> cases[] = {
        {"SERIAL =7731R00001E\r\nSERIAL = ", {{"Serial", "7731R00001E"}}},
        {"TV-7731R Version: 1.2 EZ", {{"Firmware", "1.2 EZ"}}},
        {"Wifi Versions: 3", {{"WiFiFirmware", "3"}}},
        {"  Speed: 4 ips", {{"Speed", "4"}}},
        {"Darkness: 3\vDensity: 9", {{"Darkness", "9"}}},
        {"Paper Width: 832", {{"PaperWidth", "4.09"}, {"PaperWidthDots", "832"}}},
        {"TV-9902F\nPaper Size: 832", {{"PaperHeight", "2.77"}, {"PaperHeightDots", "832"}}},
        {"Paper Width: 104 mm", {{"PaperWidth", "0.0"}}},
        {"Gap Size: 24", {{"GapSize", "24"}, {"GapSizeInches", "0.118"}}},
        {"Gap Size: inf", {{"GapSize", "inf"}}},
        {"Limit Feed: 1000", {{"MaximumLength", "4.92"}, {"MaximumLengthDots", "1000"}}},
        {"Ethernet : On\nEthernet IP: 10.0.0.2", {{"EthernetActive", "On"}, {"EthernetIP", "10.0.0.2"}}},
        {"Hea-up Sensor: ON\nspeed: 4", {{"HeadUpSensor", "ON"}}},
    };
    for (const auto& [report, expected] : cases)
        EXPECT_EQ(parseAllConfigString(report), expected) << report;
}

}
