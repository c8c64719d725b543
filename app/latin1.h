#pragma once
// Bytes and texts. The database, the search log and the grid's cells hold
// 8-bit text; the window shows it and takes it as Latin-1, where every byte is
// the character of the same number.

#include <QString>
#include <string>
#include <string_view>

namespace tovalin {

inline QString ToQString(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A character beyond Latin-1 becomes DEL (0x7F): no call, criterion or
// database field holds it, so such a text matches nothing rather than
// something it does not say ("?" would be the any-character of a call pattern).
inline std::string ToBytes(const QString& text) {
  std::string bytes(static_cast<size_t>(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    bytes[static_cast<size_t>(i)] = c <= 0xFF ? static_cast<char>(c) : '\x7F';
  }
  return bytes;
}

}  // namespace tovalin
