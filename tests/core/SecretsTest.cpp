/*
 * Checks the three ways secrets are masked: redactReport for a printer's report, scrub for free
 * text and maskBytes for raw data. The cases pair secrets that must vanish with similar text that
 * must survive, because a mask that is too eager would ruin the logs.
 */
#include "core/Secrets.h"

#include "kit/Sandbox.h"

namespace corvane::test {

TEST(Secrets, AReportKeepsItsLabelsAndLineEnds) {
    // The mask is eight stars whatever the secret's length, so it does not give the length away.
    // The value starts after the first colon, so "a:b" goes as a whole. "Spinner" merely contains
    // "pin" and stays.
    EXPECT_EQ(Secrets::redactReport("Wifi Pin: hunter2\r\nAP Password:a:b\nPassphrase: x\nBT PIN code: 1\n"
                                    "Spinner: 3\r\npassword without colon\n"),
              "Wifi Pin: ********\r\nAP Password: ********\nPassphrase: ********\nBT PIN code: ********\n"
              "Spinner: 3\r\npassword without colon\n");
}

TEST(Secrets, MessagesLoseTheirSecretsAndNothingElse) {
    // Rows hold a message and its expected form. A quote inside a password does not end it, and a
    // password cut off before its closing quote is still masked. Inside JSON the written-out \r\n
    // ends a value just as a real line end does, so the fields after it survive. Text that is
    // already masked stays as it is, which makes a second pass harmless.
    const std::pair<const char*, const char*> cases[] = {
        {"WIFI CONNECTION \"Shop\", \"a\"b, c\"\r\nWIFI RESET", "WIFI CONNECTION \"Shop\", \"****\"\r\nWIFI RESET"},
        {"wifi connection \"Shop\",\"cut off", "wifi connection \"Shop\",\"****"},
        {"reply: Speed: 4\r\nBluetooth Pin: 4711\r\nDarkness: 8",
         "reply: Speed: 4\r\nBluetooth Pin: ****\r\nDarkness: 8"},
        {"report:\nBT PIN code: 1\r\nPassword (AP): a b\r\nbtpin: 2\r\nLast ping: 3\r\nSpinner: 4",
         "report:\nBT PIN code: ****\r\nPassword (AP): ****\r\nbtpin: ****\r\nLast ping: 3\r\nSpinner: 4"},
        {R"({"raw":"Speed: 4\r\nPassphrase 2: a\r\nGap: 2","n":1})",
         R"({"raw":"Speed: 4\r\nPassphrase 2: ****\r\nGap: 2","n":1})"},
        {"Wifi Pin: ********\r\n", "Wifi Pin: ********\r\n"},
        {"Pair it (PIN 4711), then print", "Pair it (PIN ****), then print"},
        {"Paired (PIN ab1). Make sure its PIN is 4711.", "Paired (PIN ****). Make sure its PIN is ****."},
        {"GET /ws/client?token=abc123&v=1", "GET /ws/client?token=****&v=1"},
        {"BluetoothPIN=4711 Speed=4", "BluetoothPIN=**** Speed=4"},
        {R"({"BluetoothPIN":"4711","hasPassword":true})", R"({"BluetoothPIN":"****","hasPassword":true})"},
        {R"({"raw":"Wifi Pin: a\"b\r\nSpeed: 4","n":1})", R"({"raw":"Wifi Pin: ****\r\nSpeed: 4","n":1})"},
        {R"({"raw":"WIFI CONNECTION \"Shop\", \"pw\"","n":1})",
         R"({"raw":"WIFI CONNECTION \"Shop\", \"****\"","n":1})"},
        {"Wrong password for Shop: ping 10.0.0.2, spin: 3", "Wrong password for Shop: ping 10.0.0.2, spin: 3"},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(Secrets::scrub(message), expected);
}

TEST(Secrets, BinaryDataPassesUnchanged) {
    QByteArray bytes;
    // The counter is an int because a byte would wrap from 255 to 0 and never reach 256.
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    // The bytes include NUL and sequences that are not valid UTF-8, so a detour through decoded
    // text would change them.
    EXPECT_EQ(Secrets::maskBytes(bytes), bytes);
}

}
