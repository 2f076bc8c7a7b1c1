/* Writes the platform's conversions between UTF-16 and code page 1252 as a
 * C++ source file of the stand-in: WideCharToMultiByte (flags 0, so with the
 * platform's best fit) over every UTF-16 unit, MultiByteToWideChar and
 * CharUpperA over every byte. Runs on the platform itself (Wine here).
 * Usage: make_table.exe OUTPUT.cpp
 * Exits non-zero, saying why, when the platform does something the table's
 * form cannot hold. */
#include <stdio.h>
#include <windows.h>

/* A run of units that map to one byte (step 0) or to consecutive bytes
 * (step 1). */
struct Run {
  unsigned first, count, byte, step;
};

static struct Run runs[65536];
static unsigned runCount;
static int unitByte[65536]; /* -1: no fit ('?') */

static int Fail(const char* what, unsigned value) {
  fprintf(stderr, "make_table: %s (%#x)\n", what, value);
  return 1;
}

/* The bytes of code point cp through the platform; their count. */
static int Convert(unsigned cp, char out[8]) {
  WCHAR units[2];
  int n = 1;
  if (cp >= 0x10000) {
    units[0] = (WCHAR)(0xD800 + ((cp - 0x10000) >> 10));
    units[1] = (WCHAR)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    n = 2;
  } else {
    units[0] = (WCHAR)cp;
  }
  return WideCharToMultiByte(1252, 0, units, n, out, 8, NULL, NULL);
}

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: make_table.exe OUTPUT.cpp", 0);
  if (GetACP() != 1252) return Fail("the ANSI code page is not 1252", GetACP());

  for (unsigned u = 0; u < 0x10000; ++u) {
    char out[8];
    int n = Convert(u, out);
    if (n != 1) return Fail("a UTF-16 unit gives other than one byte", u);
    unsigned char b = (unsigned char)out[0];
    unitByte[u] = (b == '?' && u != '?') ? -1 : b;
  }
  /* Beyond the BMP the platform converts each unit of the surrogate pair on
   * its own; the table holds units only, so that must stay true. */
  for (unsigned cp = 0x10000; cp < 0x110000; ++cp) {
    char out[8];
    int n = Convert(cp, out);
    unsigned hi = 0xD800 + ((cp - 0x10000) >> 10), lo = 0xDC00 + ((cp - 0x10000) & 0x3FF);
    int hiByte = unitByte[hi] < 0 ? '?' : unitByte[hi];
    int loByte = unitByte[lo] < 0 ? '?' : unitByte[lo];
    if (n != 2 || (unsigned char)out[0] != hiByte || (unsigned char)out[1] != loByte)
      return Fail("a code point beyond the BMP is not its two units' bytes", cp);
  }

  for (unsigned u = 0; u < 0x10000;) {
    if (unitByte[u] < 0) {
      ++u;
      continue;
    }
    struct Run r = {u, 1, (unsigned)unitByte[u], 0};
    if (u + 1 < 0x10000 && unitByte[u + 1] >= 0) {
      if (unitByte[u + 1] == unitByte[u] + 1)
        r.step = 1;
      else if (unitByte[u + 1] != unitByte[u])
        r.step = 2; /* a run of one */
    }
    if (r.step == 2) {
      r.step = 0;
    } else {
      while (u + r.count < 0x10000 && unitByte[u + r.count] >= 0 &&
             unitByte[u + r.count] == (int)(r.byte + r.step * r.count) &&
             r.byte + r.step * r.count < 256)
        ++r.count;
    }
    runs[runCount++] = r;
    u += r.count;
  }

  FILE* f = fopen(argv[1], "wb");
  if (!f) return Fail("cannot write the output", 0);
  fprintf(f,
          "// Code page 1252 as the platform converts it, written by\n"
          "// tools/codepage/make_table.c from the platform's own calls: do not edit,\n"
          "// run tools/codepage/make_table.sh instead.\n"
          "// clang-format off\n"
          "#include \"user32/codepage_1252.h\"\n\n"
          "namespace standin::text::cp1252 {\n\n");
  fprintf(f,
          "// WideCharToMultiByte(1252, 0): runs of UTF-16 units with a byte (best\n"
          "// fit included), in order; a unit outside every run has none ('?').\n"
          "const UnitRun kUnitRuns[] = {\n");
  for (unsigned i = 0; i < runCount; ++i)
    fprintf(f, "    {0x%04X, %u, 0x%02X, %u},\n", runs[i].first, runs[i].count, runs[i].byte,
            runs[i].step);
  fprintf(f, "};\nconst size_t kUnitRunCount = sizeof kUnitRuns / sizeof kUnitRuns[0];\n\n");

  fprintf(f, "// MultiByteToWideChar(1252, 0) of each byte.\nconst uint16_t kByteUnits[256] = {\n");
  for (unsigned b = 0; b < 256; ++b) {
    char in = (char)b;
    WCHAR w = 0;
    if (MultiByteToWideChar(1252, 0, &in, 1, &w, 1) != 1)
      return Fail("a byte gives other than one UTF-16 unit", b);
    fprintf(f, "%s0x%04X,%s", b % 8 == 0 ? "    " : " ", (unsigned)w, b % 8 == 7 ? "\n" : "");
  }
  fprintf(f, "};\n\n// CharUpperA of each byte.\nconst uint8_t kUpper[256] = {\n");
  for (unsigned b = 0; b < 256; ++b) {
    unsigned up = b ? (unsigned)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)b) & 0xFF : 0;
    fprintf(f, "%s0x%02X,%s", b % 8 == 0 ? "    " : " ", up, b % 8 == 7 ? "\n" : "");
  }
  fprintf(f, "};\n\n}  // namespace standin::text::cp1252\n");
  if (fclose(f) != 0) return Fail("cannot write the output", 0);
  return 0;
}
