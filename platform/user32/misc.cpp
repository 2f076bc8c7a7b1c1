// SetRect and wsprintfA.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <string>

namespace {

// wsprintfA writes at most this many characters, the terminating zero
// included, as on the platform.
constexpr size_t kLimit = 1024;

struct Field {
  bool left = false;    // '-'
  bool zero = false;    // '0'
  bool prefix = false;  // '#': 0x before hexadecimal
  int width = 0;
  // -1 means that no precision was given; a lone '.' gives 0.
  int precision = -1;
  bool wide = false;  // 'l' with c and s, or C and S
};

// Brings `body` up to the field's width; a longer body is never cut. '-' wins over '0'.
// `signLength` counts the leading characters that must stay ahead of the zeros: "-42" with width
// 6, zero fill and signLength 1 becomes "-00042".
void Pad(std::string& out, const std::string& body, const Field& field, size_t signLength = 0) {
  size_t length = body.size();
  size_t width = field.width > 0 ? static_cast<size_t>(field.width) : 0;
  if (length >= width) {
    out += body;
  } else if (field.left) {
    out += body;
    out.append(width - length, ' ');
  } else if (field.zero) {
    // Zeros go after a sign or a 0x.
    out.append(body, 0, signLength);
    out.append(width - length, '0');
    out.append(body, signLength, std::string::npos);
  } else {
    out.append(width - length, ' ');
    out += body;
  }
}

// Builds the number from its last digit forwards. The loop runs at least once, so 0 gives "0". A
// precision is the least number of digits: 7 with precision 3 gives "007".
std::string Digits(uint64_t value, unsigned base, bool upper, int precision) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % base]);
    value /= base;
  } while (value);
  if (precision > 0 && text.size() < static_cast<size_t>(precision))
    text.insert(0, static_cast<size_t>(precision) - text.size(), '0');
  return text;
}

// Narrows one unit at a time: below 0x100 the low byte is kept, anything else becomes '?'. A
// negative precision means no limit, and a null text gives an empty string.
std::string WideToAnsi(const WCHAR* text, int precision) {
  std::string out;
  for (; text && *text && (precision < 0 || out.size() < static_cast<size_t>(precision)); ++text)
    out.push_back(*text < 0x100 ? static_cast<char>(*text) : '?');
  return out;
}

std::string Format(const char* format, va_list args) {
  std::string out;
  // The limit is tested only between steps, so one long field can carry `out` past it; wsprintfA
  // makes the final cut.
  for (const char* p = format; *p && out.size() < kLimit; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    Field field;
    for (;; ++p) {
      if (*p == '-')
        field.left = true;
      else if (*p == '0')
        field.zero = true;
      else if (*p == '#')
        field.prefix = true;
      else
        break;
    }
    for (; *p >= '0' && *p <= '9'; ++p) field.width = field.width * 10 + (*p - '0');
    if (*p == '.') {
      field.precision = 0;
      for (++p; *p >= '0' && *p <= '9'; ++p) field.precision = field.precision * 10 + (*p - '0');
    }
    // 'l' and 'h' name 32-bit numbers (the platform's long), wide or ANSI
    // text; 'I' with its size is read and passed over.
    if (*p == 'l') {
      field.wide = true;
      ++p;
    } else if (*p == 'h') {
      ++p;
    } else if (*p == 'I') {
      ++p;
      if ((p[0] == '6' && p[1] == '4') || (p[0] == '3' && p[1] == '2')) p += 2;
    }
    switch (*p) {
      case 'd':
      case 'i': {
        int32_t value = va_arg(args, int32_t);
        // Widened to 64 bits before the sign is turned, because -2147483648 has no positive
        // counterpart in 32 bits.
        uint64_t magnitude = value < 0 ? uint64_t(-int64_t{value}) : uint64_t(value);
        std::string body = Digits(magnitude, 10, false, field.precision);
        // The sign goes on after Digits, so the precision counts digits only: -5 with precision 3
        // gives "-005".
        if (value < 0) body.insert(body.begin(), '-');
        Pad(out, body, field, value < 0 ? 1 : 0);
        break;
      }
      case 'u':
        Pad(out, Digits(va_arg(args, uint32_t), 10, false, field.precision), field);
        break;
      case 'x':
      case 'X': {
        std::string body = Digits(va_arg(args, uint32_t), 16, *p == 'X', field.precision);
        // Also added after the precision is applied: 255 with "%#.4x" gives "0x00ff". Passing 2 to
        // Pad keeps zero fill behind the prefix.
        if (field.prefix) body.insert(0, *p == 'X' ? "0X" : "0x");
        Pad(out, body, field, field.prefix ? 2 : 0);
        break;
      }
      case 'p': {
        auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        // Two digits per byte, so a pointer takes 8 digits in a 32-bit build and 16 in a 64-bit
        // one.
        Pad(out, Digits(value, 16, true, static_cast<int>(2 * sizeof(void*))), field);
        break;
      }
      case 'c':
      case 'C': {
        int value = va_arg(args, int);
        bool wide = field.wide || *p == 'C';
        char c = wide && (value & 0xFFFF) >= 0x100 ? '?' : static_cast<char>(value);
        Pad(out, std::string(1, c), field);
        break;
      }
      case 's':
      case 'S': {
        std::string text;
        if (field.wide || *p == 'S') {
          const auto* wide = va_arg(args, const WCHAR*);
          // WideToAnsi would take a precision of 0 as room for nothing, so 0 is passed as -1, no
          // limit.
          text = wide ? WideToAnsi(wide, field.precision > 0 ? field.precision : -1) : "(null)";
        } else {
          const char* ansi = va_arg(args, const char*);
          text = ansi ? ansi : "(null)";
          // A precision of 0 sets no limit, as on the platform.
          if (field.precision > 0 && text.size() > static_cast<size_t>(field.precision))
            text.resize(static_cast<size_t>(field.precision));
        }
        Pad(out, text, field);
        break;
      }
      case '\0':
        // Steps back onto the '%' so that the loop's own ++p lands on the terminating zero and
        // ends there; otherwise it would read past the end of the format.
        --p;  // a lone % at the end
        break;
      default:
        // Not a conversion: the character stands for itself.
        out.push_back(*p);
        break;
    }
  }
  return out;
}

}  // namespace

extern "C" BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  lprc->left = xLeft;
  lprc->top = yTop;
  lprc->right = xRight;
  lprc->bottom = yBottom;
  return TRUE;
}

// Formats into a string first and copies afterwards, so the buffer receives at most 1023
// characters and the zero. A text of 1023 characters fits and returns 1023; one of 1024 or more is
// cut to 1023 and returns 1024.
extern "C" int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (!buffer || !format) return 0;
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  // A text cut at the limit counts as the limit, as on the platform.
  const bool cut = text.size() > kLimit - 1;
  if (cut) text.resize(kLimit - 1);
  text.copy(buffer, text.size());
  // std::string::copy writes no terminator, so it is added here.
  buffer[text.size()] = '\0';
  return cut ? static_cast<int>(kLimit) : static_cast<int>(text.size());
}
