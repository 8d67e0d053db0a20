/*
 * Decodes the UTF-8 character at one byte offset, or says why none begins there. decodeUtf8 sorts
 * the lead byte first, then gathers six bits from each continuation byte, and tests the finished
 * value last, since overlong forms, surrogates and codes too large show only in the value. An
 * error has length 1, so a caller that adds the length still moves on.
 */
#include "hosts/input/utf8.h"

namespace hosts {

namespace {

constexpr char32_t kLastCode = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length a lead byte announces; 0 for a byte that begins no character.
size_t leadLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  // 0xF5..0xF7 pass here too; with all their continuation bytes they end as kTooLarge.
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The smallest code point that needs `length` bytes.
char32_t shortestOf(size_t length) {
  switch (length) {
    case 2:
      return 0x80;
    case 3:
      return 0x800;
    case 4:
      return 0x10000;
    default:
      return 0;
  }
}

Utf8Char failed(Utf8Error error) { return {0, 1, error}; }

}  // namespace

Utf8Char decodeUtf8(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (isContinuation(lead)) return failed(Utf8Error::kContinuation);
  const size_t length = leadLength(lead);
  if (length == 0) return failed(Utf8Error::kNotALead);
  if (length == 1) return {lead, 1, Utf8Error::kNone};
  // Keeps the loop's text[at + k] within the text; the subtraction cannot wrap while at <
  // text.size().
  if (text.size() - at < length) return failed(Utf8Error::kCutShort);
  // The mask leaves the lead's value bits. For 0xE2 0x82 0xAC it is 0x0F, and code goes 0x2, 0x82,
  // 0x20AC.
  auto code = static_cast<char32_t>(lead & (0x7F >> length));
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[at + k]);
    if (!isContinuation(next)) return failed(Utf8Error::kCutShort);
    code = (code << 6) | static_cast<char32_t>(next & 0x3F);
  }
  // 0xC0 0xAF gives 0x2F, below the 0x80 that two bytes start from.
  if (code < shortestOf(length)) return failed(Utf8Error::kOverlong);
  if (code >= kFirstSurrogate && code <= kLastSurrogate) return failed(Utf8Error::kSurrogate);
  if (code > kLastCode) return failed(Utf8Error::kTooLarge);
  return {code, length, Utf8Error::kNone};
}

std::string_view utf8ErrorWords(Utf8Error error) {
  switch (error) {
    case Utf8Error::kNone:
      break;
    case Utf8Error::kContinuation:
      return "continues no character";
    case Utf8Error::kNotALead:
      return "begins no character";
    case Utf8Error::kCutShort:
      return "begins a character that is cut short";
    case Utf8Error::kOverlong:
      return "begins an overlong form of a character";
    case Utf8Error::kSurrogate:
      return "begins a surrogate (U+D800..U+DFFF)";
    case Utf8Error::kTooLarge:
      return "begins a code above U+10FFFF";
  }
  return "begins a character";
}

}  // namespace hosts
