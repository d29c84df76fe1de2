#include "settings/ini_document.h"

#include <stdexcept>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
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

void CheckName(std::string_view name, std::string_view what) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ||
      name.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("unusable INI " + std::string(what) + " name");
}

}  // namespace

IniDocument::IniDocument(std::string_view text, std::string_view newLine) : newLine_(newLine) {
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
      const std::size_t endSize = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
      line.end = text.substr(stop, endSize);
      pos = stop + endSize;
      if (!newLineFound) {
        newLine_ = line.end;
        newLineFound = true;
      }
    }
    Classify(line);
    lines_.push_back(std::move(line));
  }
}

void IniDocument::Classify(Line& line) {
  const std::string& t = line.text;
  line.kind = Kind::Other;
  std::size_t first = 0;
  while (first < t.size() && IsBlank(t[first])) ++first;
  if (first == t.size() || t[first] == ';') return;  // blank or comment
  if (t[first] == '[') {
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
  if (line.valueBegin == line.valueEnd) line.valueBegin = line.valueEnd = eq + 1;
}

std::string_view IniDocument::NameOf(const Line& line) const {
  return std::string_view(line.text).substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && SameName(NameOf(lines_[i]), section)) return i;
  return lines_.size();
}

std::size_t IniDocument::EndOfBlock(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) return std::nullopt;
  const std::size_t end = EndOfBlock(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::Key || !SameName(NameOf(line), key)) continue;
    std::string_view value =
        std::string_view(line.text).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

void IniDocument::Insert(std::size_t at, std::string text) {
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = newLine_;
  Line line;
  line.text = std::move(text);
  line.end = newLine_;
  Classify(line);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  CheckName(section, "section");
  CheckName(key, "key");
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == ';' || key.front() == '[')
    throw std::invalid_argument("unusable INI name");
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("unusable INI value");

  const std::string keyLine = std::string(key) + "=" + std::string(value);
  const std::size_t header = FindSection(section);
  if (header == lines_.size()) {
    Insert(lines_.size(), "[" + std::string(section) + "]");
    Insert(lines_.size(), keyLine);
    return;
  }
  const std::size_t end = EndOfBlock(header);
  std::size_t lastFilled = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    Line& line = lines_[i];
    if (line.kind == Kind::Key && SameName(NameOf(line), key)) {
      line.text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value);
      Classify(line);
      return;
    }
    if (!IsBlankLine(line.text)) lastFilled = i;
  }
  Insert(lastFilled + 1, keyLine);
}

std::string IniDocument::Text() const {
  std::string text = bom_;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}
