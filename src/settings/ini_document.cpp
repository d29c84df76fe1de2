// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_document.h"

#include <stdexcept>

namespace {

// Keeps an INI text as blocks of lines, so that one value can change while the other bytes go back
// out as they came. The constructor cuts the text into lines and hands each to Add, which has
// Classify mark where name and value lie and enters sections and keys in maps under their folded
// names. Get and Set find lines through these maps, and Text joins the lines again. The marks are
// offsets into a line's own text, so a line whose text changes must be classified anew.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Does not depend on the locale and leaves bytes above 127 alone, so UTF-8 names match only byte
// for byte.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as it is matched: ASCII letters in lower case.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = AsciiLower(c);
  return folded;
}

// The part [begin, end) of text without its blanks at either end, as a span.
void TrimSpan(const std::string& text, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
}

bool IsBlankLine(std::string_view text) {
  for (char c : text)
    if (!IsBlank(c)) return false;
  return true;
}

// Classify trims names, so one with blanks at its ends could be written but never found again.
void CheckName(std::string_view name, std::string_view what) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ||
      name.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("unusable INI " + std::string(what) + " name");
}

}  // namespace

// The block made here takes the lines before any section, so Add can count on blocks_.back().
IniDocument::IniDocument(std::string_view text, std::string_view newLine)
    : blocks_(1), newLine_(newLine) {
  // Left in place, the mark would be part of the first line, and a "[" behind it would no longer
  // open a section.
  if (text.starts_with(kByteOrderMark)) {
    bom_ = kByteOrderMark;
    text.remove_prefix(kByteOrderMark.size());
  }
  bool newLineFound = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t stop = text.find_first_of("\r\n", pos);
    Line line;
    if (stop == std::string_view::npos) {
      line.text = text.substr(pos);
      pos = text.size();
    } else {
      line.text = text.substr(pos, stop - pos);
      // CRLF must count as one end, or each such line would be followed by an empty one. In
      // "a\r\nb" the stop is at 1, the end is 2 long and the next line starts at 3.
      const std::size_t endSize = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
      line.end = text.substr(stop, endSize);
      pos = stop + endSize;
      if (!newLineFound) {
        newLine_ = line.end;
        newLineFound = true;
      }
    }
    Add(std::move(line));
  }
}

void IniDocument::Classify(Line& line) {
  const std::string& t = line.text;
  line.kind = Kind::Other;
  std::size_t first = 0;
  while (first < t.size() && IsBlank(t[first])) ++first;
  if (first == t.size() || t[first] == ';') return;  // blank or comment
  if (t[first] == '[') {
    // Without a "]" the line falls through to the key test: "[a=b" is a key named "[a".
    const std::size_t close = t.find(']', first + 1);
    if (close != std::string::npos) {
      line.kind = Kind::Section;
      line.nameBegin = first + 1;
      line.nameEnd = close;
      TrimSpan(t, line.nameBegin, line.nameEnd);
      return;
    }
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string::npos) return;
  line.kind = Kind::Key;
  line.nameBegin = first;
  line.nameEnd = eq;
  TrimSpan(t, line.nameBegin, line.nameEnd);
  line.valueBegin = eq + 1;
  line.valueEnd = t.size();
  TrimSpan(t, line.valueBegin, line.valueEnd);
  // Trimming an all-blank value leaves both marks at the end of the line. They go back to just
  // after the "=", so setting "k=  " to 5 gives "k=5  ".
  if (line.valueBegin == line.valueEnd) line.valueBegin = line.valueEnd = eq + 1;
}

// The view points into the line's text and is good only until that text is changed or moved.
std::string_view IniDocument::NameOf(const Line& line) {
  return std::string_view(line.text).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

IniDocument::Line* IniDocument::LastLine() {
  // Only the first block can be empty, since Add puts a section line into each block it makes.
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b)
    if (!b->lines.empty()) return &b->lines.back();
  return nullptr;
}

void IniDocument::Add(Line line) {
  // Otherwise the added line would run on from the last one. While a text is being read this
  // changes nothing, as only its final line can lack an end.
  if (Line* last = LastLine(); last && last->end.empty()) last->end = newLine_;
  Classify(line);
  if (line.kind == Kind::Section) {
    blocks_.emplace_back();
    // try_emplace keeps the entry already there, so the first of duplicate sections wins. A later
    // one still gets its block and is written out by Text.
    sections_.try_emplace(Folded(NameOf(line)), blocks_.size() - 1);
  }
  Block& block = blocks_.back();
  // Runs before the push_back, while the size is still the index this line will get.
  if (line.kind == Kind::Key) block.keys.try_emplace(Folded(NameOf(line)), block.lines.size());
  if (!IsBlankLine(line.text)) block.lastFilled = block.lines.size();
  block.lines.push_back(std::move(line));
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(Folded(section));
  if (s == sections_.end()) return std::nullopt;
  const Block& block = blocks_[s->second];
  const auto k = block.keys.find(Folded(key));
  if (k == block.keys.end()) return std::nullopt;
  const Line& line = block.lines[k->second];
  std::string_view value =
      std::string_view(line.text).substr(line.valueBegin, line.valueEnd - line.valueBegin);
  // The size test keeps a lone quote from being taken as both ends of a pair. Blanks inside the
  // quotes stay.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  CheckName(section, "section");
  CheckName(key, "key");
  // front() needs a key that is not empty, which CheckName has made sure of.
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == ';' || key.front() == '[')
    throw std::invalid_argument("unusable INI name");
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("unusable INI value");

  Line keyLine;
  keyLine.text = std::string(key) + "=" + std::string(value);
  keyLine.end = newLine_;
  const auto s = sections_.find(Folded(section));
  if (s == sections_.end()) {
    // Add opens a new last block for the section line, so the key line must come second to land in
    // it.
    Add(Line{"[" + std::string(section) + "]", newLine_});
    Add(std::move(keyLine));
    return;
  }
  Block& block = blocks_[s->second];
  if (const auto k = block.keys.find(Folded(key)); k != block.keys.end()) {
    Line& line = block.lines[k->second];
    // The span includes any quotes, which go with the old value, while blanks around it stay: "X =
    // 12" set to 7 becomes "X = 7".
    line.text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value);
    Classify(line);
    return;
  }
  // After the last line that is not blank: only blank lines follow it, so no key moves.
  Line& last = block.lines[block.lastFilled];
  if (last.end.empty()) last.end = newLine_;
  Classify(keyLine);
  const std::size_t at = block.lastFilled + 1;
  // The insertion may move the lines, so `last` must not be used from here on.
  block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(keyLine));
  block.keys.emplace(Folded(key), at);
  // The next missing key then goes after this one, so keys added in turn keep their order.
  block.lastFilled = at;
}

std::string IniDocument::Text() const {
  std::string text = bom_;
  for (const Block& block : blocks_)
    for (const Line& line : block.lines) {
      text += line.text;
      text += line.end;
    }
  return text;
}
