// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The line end of a file made from nothing: the platform's own.
#ifdef _WIN32
inline constexpr std::string_view kPlatformLineEnd = "\r\n";
#else
inline constexpr std::string_view kPlatformLineEnd = "\n";
#endif

// The text of an INI file, read and changed by the rules of the system's profile functions,
// which existing files and hand edits rely on:
// - section and key names match without regard to ASCII case; blanks (spaces and tabs)
//   around names, around "=" and inside "[ ]" do not count; text after the first "]" of a
//   section line is ignored; a line that starts with "[" but has no "]" is no section line;
// - a value loses its surrounding blanks, then one pair of matching quotes ("..." or '...');
//   nothing else in a value is special (no comments after it);
// - a line whose first non-blank character is ";" is a comment; a line with no "=" holds no
//   key; key lines before the first section line belong to no section;
// - the first of duplicate keys in a section counts, and so does the first of duplicate
//   sections: a later block of the same name is never seen;
// - CRLF, LF and lone CR all end a line, mixed too; the last line may lack its end; a UTF-8
//   byte order mark at the start is skipped.
// A change touches only the bytes it must: a value is replaced in place on its own line, a
// missing key goes after the last non-blank line of its section, a missing section goes at
// the end. New lines take the file's first line end, or `newLine` when it has none.
class IniDocument {
 public:
  explicit IniDocument(std::string_view text, std::string_view newLine = kPlatformLineEnd);

  // The value of a key as the profile functions read it, or nothing when the section or
  // the key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets a key's value, adding the key or the section when missing. Names must be
  // non-empty, without blanks at their ends and without line breaks; a section name holds
  // no "]", a key name no "=" and does not start with ";" or "["; a value holds no line
  // break. Anything else throws std::invalid_argument, since it could not be read back.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole text, every byte not changed by Set as it was read.
  std::string Text() const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r", or empty on a last line without an end
    Kind kind = Kind::Other;
    std::size_t nameBegin = 0, nameEnd = 0;    // the section's or the key's name
    std::size_t valueBegin = 0, valueEnd = 0;  // a key's value, blanks stripped
  };
  // A section line and the lines up to the next one; the first block holds the lines
  // before any section line and has none.
  struct Block {
    std::vector<Line> lines;
    std::unordered_map<std::string, std::size_t> keys;  // folded key name -> its first line
    std::size_t lastFilled = 0;                         // last line that is not blank
  };

  static void Classify(Line& line);
  static std::string_view NameOf(const Line& line);
  void Add(Line line);  // appends a line read or written at the end
  Line* LastLine();     // the document's last line, if any

  std::string bom_;  // the byte order mark, kept as it was
  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> sections_;  // folded name -> its first block
  std::string newLine_;
};
