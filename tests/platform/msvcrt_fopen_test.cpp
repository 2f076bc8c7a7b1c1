// The C runtime's fopen and text-mode reading, for the program's files: how
// a name is found and what a stream opened with "r" reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>
#ifdef _WIN32
#include <direct.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

#include "tests/support/param_name.h"

namespace {

void Write(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Everything a stream reads, and whether its end-of-file indicator is set.
std::string ReadAll(FILE* f, bool* atEnd) {
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  *atEnd = std::feof(f) != 0;
  return text;
}

struct ReadCase {
  const char* what;
  const char* mode;
  std::string bytes;
  std::string read;
};

class FopenRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FopenRead, ReadsAsTheRuntimeDoes) {
  const ReadCase& c = GetParam();
  // A name of each case's own: the cases may run at once, each in a process.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& ch : name)
    if (ch == '/') ch = '_';
  name += ".txt";
  Write(name.c_str(), c.bytes);
  FILE* f = std::fopen(name.c_str(), c.mode);
  ASSERT_NE(f, nullptr);
  bool atEnd = false;
  std::string read = ReadAll(f, &atEnd);
  std::fclose(f);
  std::remove(name.c_str());
  EXPECT_EQ(read, c.read);
  EXPECT_TRUE(atEnd);
}

const ReadCase kReadCases[] = {
    {"text CR LF is one line feed", "r", "A 1\r\nB 2\r\n", "A 1\nB 2\n"},
    {"text a CR alone stays", "r", "A\rB\r", "A\rB\r"},
    {"text CR CR LF keeps the first CR", "r", "A\r\r\nB", "A\r\nB"},
    {"text LF alone stays", "r", "A\nB", "A\nB"},
    {"text Ctrl-Z ends the file", "r",
     std::string("A 1\r\n\x1A"
                 "B 2\r\n",
                 11),
     "A 1\n"},
    {"text Ctrl-Z right after a CR", "r", std::string("A\r\x1A\nB", 5), "A\r"},
    {"text other control bytes are read", "r", std::string("\x01\x7F\x00\xFF", 4),
     std::string("\x01\x7F\x00\xFF", 4)},
    {"explicit text mode", "rt",
     std::string("A\r\n\x1A"
                 "B",
                 5),
     "A\n"},
    {"binary reads every byte", "rb",
     std::string("A\r\n\x1A"
                 "B",
                 5),
     std::string("A\r\n\x1A"
                 "B",
                 5)},
};
INSTANTIATE_TEST_SUITE_P(Cases, FopenRead, ::testing::ValuesIn(kReadCases),
                         testing_support::CaseName());

// A record format read with fscanf over a file whose lines end in CR LF and
// which ends in a Ctrl-Z: two records, then the end of the file.
TEST(Fopen, ScansRecordsOfCrLfLinesUpToCtrlZ) {
  Write("fopen_scan.txt", std::string("A 1 2 3 4\r\nB 5 6 7 8\r\n\x1A"
                                      "C 9 9 9 9\r\n",
                                      33));
  FILE* f = std::fopen("fopen_scan.txt", "r");
  ASSERT_NE(f, nullptr);
  std::string characters;
  int records = 0;
  while (!std::feof(f) && records < 10) {
    char c = 0;
    int a = 0, b = 0, d = 0, e = 0;
    if (std::fscanf(f, "%c %i %i %i %i\n", &c, &a, &b, &d, &e) == 5) characters += c;
    ++records;
  }
  std::fclose(f);
  std::remove("fopen_scan.txt");
  EXPECT_EQ(characters, "AB");
  EXPECT_EQ(records, 2);
}

TEST(Fopen, FindsANameInAnyLetterCase) {
  Write("CaseName.txt", "x");
  for (const char* name : {"CaseName.txt", "casename.txt", "CASENAME.TXT", "cAsEnAmE.tXt"}) {
    for (const char* mode : {"r", "rb"}) {
      FILE* f = std::fopen(name, mode);
      EXPECT_NE(f, nullptr) << name << " " << mode;
      if (f) std::fclose(f);
    }
  }
  std::remove("CaseName.txt");
  EXPECT_EQ(std::fopen("casename.txt", "r"), nullptr);
}

TEST(Fopen, ADirectoryIsNoFileToRead) {
#ifdef _WIN32
  ASSERT_EQ(_mkdir("FolderName.txt"), 0);
#else
  ASSERT_EQ(mkdir("FolderName.txt", 0755), 0);
#endif
  for (const char* name : {"FolderName.txt", "foldername.txt"}) {
    for (const char* mode : {"r", "rb"}) {
      FILE* f = std::fopen(name, mode);
      EXPECT_EQ(f, nullptr) << name << " " << mode;
      if (f) std::fclose(f);
    }
  }
#ifdef _WIN32
  _rmdir("FolderName.txt");
#else
  rmdir("FolderName.txt");
#endif
}

// Positions in text mode are the file's byte offsets: a CR LF counts two.
TEST(Fopen, TextPositionsAreByteOffsets) {
  Write("fopen_seek.txt", "AB\r\nCD\r\n");
  FILE* f = std::fopen("fopen_seek.txt", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "AB\n");
  EXPECT_EQ(std::ftell(f), 4);
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 8);
  ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  bool atEnd = false;
  EXPECT_EQ(ReadAll(f, &atEnd), "AB\nCD\n");
  std::fclose(f);
  std::remove("fopen_seek.txt");
}

}  // namespace
