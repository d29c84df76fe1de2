// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>

#include "settings/ini_integer.h"

namespace {

// Checks how numbers are parsed from INI values and how an INI text is read and changed. The
// parsing table pairs each text with its number, or with nothing when it is refused. The document
// tests build an IniDocument from a text, look values up with Get, change them with Set and
// compare the full result of Text. That last comparison is what shows that reading and writing
// leave all other bytes alone.
struct NumberCase {
  const char* text;
  std::optional<std::int32_t> value;  // nothing: no number
};

TEST(ParseIniInteger, NumbersAndNonNumbers) {
  // The accepted order is leading blanks, one sign, an optional hexadecimal prefix, then digits up
  // to the end of the text. So "-$10" is minus 16, while "$ 10" and "12 " are refused. The limit
  // depends on the sign: 0x80000000 is one too many, but -0x80000000 is exactly INT_MIN.
  const NumberCase cases[] = {
      {"0", 0},
      {"153", 153},
      {"-5", -5},
      {"+7", 7},
      {"  12", 12},
      {"\t -3", -3},
      {"010", 10},  // leading zeros, not octal
      {"0000000000000000000000012", 12},
      {"$10", 16},
      {"x1F", 31},
      {"X1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"0xaBc", 0xabc},
      {"-0x10", -16},
      {"-$10", -16},
      {"+x10", 16},
      {"2147483647", INT_MAX},
      {"0x7FFFFFFF", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-0x80000000", INT_MIN},
      {"$000000000000000000000000000000001", 1},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"0x", std::nullopt},
      {"-0x", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"12abc", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"- 5", std::nullopt},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {"1e3", std::nullopt},
      {"1.5", std::nullopt},
      {"0x-5", std::nullopt},
      {"0xg", std::nullopt},
      {"$ 10", std::nullopt},
      {"0b101", std::nullopt},
      {"0x0x5", std::nullopt},
      {"abc", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x80000000", std::nullopt},
      {"0xFFFFFFFF", std::nullopt},  // no bit pattern: out of the signed range
      {"-0x80000001", std::nullopt},
      {"99999999999999999999999999", std::nullopt},
      {"4294967312", std::nullopt},    // 2^32 + 16 must not wrap to 16
      {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
  };
  for (const NumberCase& c : cases) {
    // The quotes make leading and trailing blanks visible when a case fails.
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(ParseIniInteger(c.text), c.value);
  }
  // The length is given because a plain C string would end at the NUL, and the parser would then
  // see only "1", a valid number.
  EXPECT_EQ(ParseIniInteger(std::string_view("1\0", 2)), std::nullopt);  // a NUL inside
}

// Each text is a whole file, and the same key is looked up in all of them. An empty optional means
// the key was not found, which differs from an empty string, the result for a key with nothing
// after its equals sign.
struct ReadCase {
  const char* what;
  std::string text;
  std::optional<std::string> value;  // of FORM1/Form1Top
};

TEST(IniDocument, ReadsAsTheProfileFunctions) {
  // Blanks around a value go first, then one pair of matching quotes: "  ' 5 '  " becomes "' 5 '"
  // and then " 5 ", whose inner blanks stay. Only the first block of a section is searched, so a
  // key that stands only in a second [FORM1] block is not found.
  const ReadCase cases[] = {
      {"plain", "[FORM1]\nForm1Top=5\n", "5"},
      {"case of both names", "[form1]\nFORM1TOP=5\n", "5"},
      {"blanks around names and =", "  [  FORM1  ]  \n  Form1Top  =  5  \n", "5"},
      {"tabs", "\t[\tFORM1\t]\n\tForm1Top\t=\t5\t\n", "5"},
      {"text after ]", "[FORM1] ; old [cvet]\nForm1Top=5\n", "5"},
      {"first ] ends the name", "[FORM1]]\nForm1Top=5\n", "5"},
      {"blanks inside a name count", "[FORM 1]\nForm1Top=5\n", std::nullopt},
      {"a section line needs ]", "[FORM1\nForm1Top=5\n", std::nullopt},
      {"a section line wins over =", "[FORM1]=x\nForm1Top=5\n", "5"},
      {"double quotes", "[FORM1]\nForm1Top=\"5\"\n", "5"},
      {"single quotes", "[FORM1]\nForm1Top='5'\n", "5"},
      {"quotes after the blanks go", "[FORM1]\nForm1Top=  ' 5 '  \n", " 5 "},
      {"one pair only", "[FORM1]\nForm1Top=\"\"5\"\"\n", "\"5\""},
      {"unmatched quotes stay", "[FORM1]\nForm1Top=\"5'\n", "\"5'"},
      {"a lone quote stays", "[FORM1]\nForm1Top=\"\n", "\""},
      {"no comment after a value", "[FORM1]\nForm1Top=5 ; five\n", "5 ; five"},
      {"= inside a value", "[FORM1]\nForm1Top==5\n", "=5"},
      {"empty value", "[FORM1]\nForm1Top=\n", ""},
      {"comment", "[FORM1]\n;Form1Top=5\n", std::nullopt},
      {"indented comment", "[FORM1]\n \t;Form1Top=5\n", std::nullopt},
      {"# is no comment", "[FORM1]\n#Form1Top=5\nForm1Top=6\n", "6"},
      {"no = no key", "[FORM1]\nForm1Top 5\nForm1Top=6\n", "6"},
      {"first duplicate key", "[FORM1]\nForm1Top=1\nform1top=2\n", "1"},
      {"first duplicate section", "[FORM1]\nForm1Top=1\n[form1]\nForm1Top=2\n", "1"},
      {"later block unseen", "[FORM1]\n[x]\n[FORM1]\nForm1Top=2\n", std::nullopt},
      {"keys before any section", "Form1Top=5\n[FORM1]\n", std::nullopt},
      {"key of another section", "[Image]\nForm1Top=5\n[FORM1]\n", std::nullopt},
      {"CRLF", "[FORM1]\r\nForm1Top=5\r\n", "5"},
      {"lone CR", "[FORM1]\rForm1Top=5\r", "5"},
      {"mixed", "[x]\r\n[FORM1]\ry=1\nForm1Top=5\r\nz=2", "5"},
      {"blank lines of every kind", "\n\r\n\r[FORM1]\r\r\n\nForm1Top=5", "5"},
      {"no last line end", "[FORM1]\nForm1Top=5", "5"},
      {"byte order mark", "\xEF\xBB\xBF[FORM1]\nForm1Top=5\n", "5"},
      {"a mark elsewhere is text", "[x]\n\xEF\xBB\xBF[FORM1]\nForm1Top=5\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IniDocument(c.text).Get("FORM1", "Form1Top"), c.value);
    EXPECT_EQ(IniDocument(c.text).Text(), c.text);  // reading changes no byte
  }
}

// A hand-edited file: a byte order mark, CRLF, foreign sections, comments, odd spacing,
// quotes, a duplicate key, blank lines closing a section and no end on the last line.
const std::string kEdited =
    "\xEF\xBB\xBF; my clock\r\n"
    "[Other]\r\n"
    "Form1Top=999\r\n"
    "\r\n"
    "  [ form1 ]  ; window\r\n"
    "  FORM1TOP  =  \"153\"  \r\n"
    "form1top=7\r\n"
    "; Left comes next\r\n"
    "\r\n"
    "\t\r\n"
    "[x]\r\n"
    "a = b";

TEST(IniDocument, WritingKeepsEveryOtherByte) {
  // The line end passed here differs from the CRLF in the text, so a new line written with a bare
  // LF would show that the file's own line end was ignored.
  IniDocument file(kEdited, "\n");
  // The section is found as "[ form1 ]" despite case and blanks. The old quotes are replaced
  // together with the value, the two blanks after them stay, and the duplicate form1top=7 is left
  // as it was.
  file.Set("FORM1", "Form1Top", "16");   // in place, spelling and spacing kept
  file.Set("FORM1", "Form1Left", "20");  // after the comment, before the blank lines
  file.Set("X", "A", "c");               // replaces the last line's value
  // The last line has no line end, so one must be added after "a = c" first; otherwise the new
  // section header would become part of that value.
  file.Set("cvet", "3", "7");            // a new section at the end
  EXPECT_EQ(file.Text(),
            "\xEF\xBB\xBF; my clock\r\n"
            "[Other]\r\n"
            "Form1Top=999\r\n"
            "\r\n"
            "  [ form1 ]  ; window\r\n"
            "  FORM1TOP  =  16  \r\n"
            "form1top=7\r\n"
            "; Left comes next\r\n"
            "Form1Left=20\r\n"
            "\r\n"
            "\t\r\n"
            "[x]\r\n"
            "a = c\r\n"
            "[cvet]\r\n"
            "3=7\r\n");
  EXPECT_EQ(file.Get("FORM1", "Form1Top"), "16");
  // The same key in an earlier, different section keeps its value, so the search for a key must
  // stay inside its section.
  EXPECT_EQ(file.Get("Other", "Form1Top"), "999");
}

TEST(IniDocument, WritingIntoTheFirstOfDuplicateSections) {
  IniDocument file("[FORM1]\nA=1\n\n[FORM1]\nForm1Top=2\n");
  // The key exists only in the second block, yet the write goes to the first, because that is the
  // block Get searches. Changing the 2 in place would leave a value that could not be read back.
  file.Set("form1", "Form1Top", "3");
  EXPECT_EQ(file.Text(), "[FORM1]\nA=1\nForm1Top=3\n\n[FORM1]\nForm1Top=2\n");
  EXPECT_EQ(file.Get("FORM1", "Form1Top"), "3");
}

TEST(IniDocument, EmptyValueIsFilledAfterTheEqualsSign) {
  // The first key has three blanks after its equals sign. The value goes directly behind the sign
  // and the blanks end up after it, where reading drops them.
  IniDocument file("[a]\nk=   \nm=\n");
  file.Set("a", "k", "1");
  file.Set("a", "m", "2");
  EXPECT_EQ(file.Text(), "[a]\nk=1   \nm=2\n");
}

struct LineEndCase {
  const char* what;
  std::string text;
  std::string written;
};

TEST(IniDocument, NewLinesTakeTheFilesOwnLineEnd) {
  const LineEndCase cases[] = {
      {"new file", "", "[a]\n#k=1\n"},
      {"LF", "[b]\n", "[b]\n[a]\n#k=1\n"},
      {"CRLF", "[b]\r\n", "[b]\r\n[a]\r\n#k=1\r\n"},
      {"lone CR", "[b]\r", "[b]\r[a]\r#k=1\r"},
      {"the first one found", "[b]\r\n\n\r", "[b]\r\n\n\r[a]\r\n#k=1\r\n"},
      {"none: the given one", "[b]", "[b]\n[a]\n#k=1\n"},
      {"byte order mark only", "\xEF\xBB\xBF", "\xEF\xBB\xBF[a]\n#k=1\n"},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument matters only for a text without any line end: "[b]" is closed with it
    // before the new section follows. With "[b]\r\n\n\r" the first line end found, CRLF, is used
    // for the new lines.
    IniDocument file(c.text, "\n");
    // The key may start with # because only a semicolon starts a comment here.
    file.Set("a", "#k", "1");
    EXPECT_EQ(file.Text(), c.written);
  }
  // An empty text again, but with CRLF passed in, which shows that the argument is used and not a
  // fixed LF.
  IniDocument windows("", "\r\n");
  windows.Set("a", "k", "1");
  EXPECT_EQ(windows.Text(), "[a]\r\nk=1\r\n");
}

TEST(IniDocument, RefusesNamesThatCouldNotBeReadBack) {
  IniDocument file("");
  // Reading would trim the outer blanks, end the name at the first closing bracket, or split it at
  // the line break, so none of these names would be found again.
  for (const char* section : {"", " a", "a ", "a]", "a\nb"})
    EXPECT_THROW(file.Set(section, "k", "1"), std::invalid_argument) << section;
  // A key would be cut at its equals sign, and a line starting with a semicolon or an opening
  // bracket would be read as a comment or a section line.
  for (const char* key : {"", " k", "k\t", "k=", ";k", "[k", "k\rj"})
    EXPECT_THROW(file.Set("a", key, "1"), std::invalid_argument) << key;
  // The line break would let the value add a line of its own, and this one would open a section b.
  EXPECT_THROW(file.Set("a", "k", "1\n[b]"), std::invalid_argument);
  // Names and value are checked before anything is written: section a does not exist yet, and a
  // refused write must not leave its header behind.
  EXPECT_EQ(file.Text(), "");
}

}  // namespace
