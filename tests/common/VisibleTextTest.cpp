#include <gtest/gtest.h>

#include <string>

#include "common/VisibleText.h"

namespace {

// Names and paths a hostile program can give itself, and how the owner's hint shows them.
TEST(VisibleTextTest, ControlsAndDirectionChangesAreWrittenOutAndTheRestStays)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"sshd", "sshd"},
        {"", ""},
        {"C:\\Program Files\\Prog\\prog.exe", "C:\\Program Files\\Prog\\prog.exe"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
            "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        // A comm name with a forged second line (PR_SET_NAME takes any byte but 0).
        {"nc\npid 1: sshd", "nc<U+000A>pid 1: sshd"},
        {"a\r\tb\x1B[31m\x7F", "a<U+000D><U+0009>b<U+001B>[31m<U+007F>"},
        {std::string("x\0y", 3), "x<U+0000>y"},
        // A file name whose end displays reversed ("evil\u202Egpj.exe" reads "evilexe.jpg").
        {"/tmp/evil\xE2\x80\xAEgpj.exe", "/tmp/evil<U+202E>gpj.exe"},
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "<U+202A><U+202B><U+202C><U+202D>"},
        {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "<U+2066><U+2067><U+2068><U+2069>"},
        {"l\xE2\x80\x8Er\xE2\x80\x8F\xD8\x9C", "l<U+200E>r<U+200F><U+061C>"},
        // Breaks a line in a rich display: the next line (C1), line and paragraph separators.
        {"a\xC2\x85"
         "b\xC2\x9B"
         "c",
            "a<U+0085>b<U+009B>c"},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
            "a<U+2028>b<U+2029>"},
        // Their neighbours stay: no-break space, zero-width joiner, an Arabic letter.
        {"\xC2\xA0\xE2\x80\x8D\xD8\xA8", "\xC2\xA0\xE2\x80\x8D\xD8\xA8"},
        // Not UTF-8: left to the display's replacement character, never read as a control
        // (an overlong line feed, a cut sequence, a lone continuation byte).
        {"a\xC0\x8A"
         "b",
            "a\xC0\x8A"
            "b"},
        {"a\xE0\x80\x8A", "a\xE0\x80\x8A"},
        {"\xE2\x80", "\xE2\x80"},
        {"\x85\xE2\x80\xAE", "\x85<U+202E>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleText(c.text), c.shown) << c.shown;
}

}  // namespace
