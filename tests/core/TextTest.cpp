/*
 * Checks the text helpers at their edges: filling places in a template, comparing serials, reading
 * numbers, decoding bytes, and bringing MAC and IPv4 addresses to one form. The tests stand alone,
 * except that the number test changes the process-wide default locale and has to put it back.
 */
#include "core/Text.h"

#include "core/Compose.h"
#include "core/IPv4Address.h"
#include "core/Mac.h"
#include "kit/Sandbox.h"

#include <QLocale>

namespace corvane::test {

TEST(Compose, ValuesAreNeverSearchedForPlaces) {
    EXPECT_EQ(compose("{} — {} of {}", QString("%1 {}"), 2, "three"), "%1 {} — 2 of three");
}

TEST(Serials, AnEmptySerialMatchesNothing) {
    EXPECT_TRUE(serialsMatch("TQ7731R00001E", "7731R00001E"));
    EXPECT_TRUE(serialsMatch("7731R00001E", "TQ7731R00001E"));
    EXPECT_FALSE(serialsMatch("7731R00001E", "7731R00002E"));
    EXPECT_FALSE(serialsMatch("7731R00001E", ""));
    EXPECT_FALSE(serialsMatch("", ""));
}

TEST(Numbers, AreWholeFiniteAndInTheCLocale) {
    // German writes 2.25 as 2,25, so a parser that followed the default locale would fail here.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(parseNumber("2.25"), 2.25);
    EXPECT_EQ(parseInteger("-12"), -12);
    EXPECT_EQ(trimmedDecimals(1.5, 2), "1.5");
    EXPECT_EQ(trimmedDecimals(100, 2), "100");
    for (const char* text : {"", "2,25", "4 mm", " 4", "nan", "inf", "1e999", "0x10"})
        EXPECT_EQ(parseNumber(text), std::nullopt) << text;
    for (const char* text : {"", "1.0", "12a", "1 ", "99999999999999999999"})
        EXPECT_EQ(parseInteger(text), std::nullopt) << text;
    QLocale::setDefault(QLocale::c());
}

TEST(LenientDecode, DropsOnlyLeadingPadding) {
    // The explicit lengths keep the bytes after an embedded NUL: 00 FF FE is dropped in front,
    // while the later 00 stays and FF becomes U+FFFD.
    EXPECT_EQ(lenientDecode(QByteArray("\x00\xFF\xFEOK\x00\xFF\r\n", 9)), QString::fromUtf8("OK\0\uFFFD\r\n", 8));
    EXPECT_EQ(lenientDecode(QByteArray("\xFF\x00", 2)), "");
}

TEST(Mac, EveryNotationGivesOneKey) {
    for (const char* mac : {"dc:0d:30:aa:bb:0c", "DC-0D-30-AA-BB-0C", "dc 0d 30 aa bb 0c", "DC0D30aabb0c"}) {
        EXPECT_EQ(macKey(mac), "DC0D30AABB0C");
        EXPECT_EQ(normalizeMac(mac), "DC-0D-30-AA-BB-0C");
    }
    for (const char* mac : {"", "DC0D30AABB", "DC0D30AABB0G", "DC0D30AABB0C11"})
        EXPECT_EQ(normalizeMac(mac), "") << mac;
}

TEST(IPv4Address, ReadsDecimalQuadsOnly) {
    // Leading zeros do not make an octet octal: 010 is 10, not 8.
    EXPECT_EQ(IPv4Address::parse("192.168.001.010")->toString(), "192.168.1.10");
    for (const char* text : {"", "10.0.0", "10.0.0.256", "10.0.0.1.", "10..0.1", "10.0.0.+1", " 10.0.0.1", "0x1.0.0.1"})
        EXPECT_FALSE(IPv4Address::parse(text)) << text;
}

}
