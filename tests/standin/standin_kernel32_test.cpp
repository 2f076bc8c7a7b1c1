// The stand-in's file look-up by name and its module resources, which the
// platform calls (LoadImageA, PlaySoundA, DialogBoxParamA...) build on.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../platform/winmm_wave_files.h"
#include "../../platform/kernel32/files.h"
#include "../../platform/kernel32/resources.h"
#include "observe.h"

namespace {

namespace fs = std::filesystem;

// Builds a small tree of mixed-case names afresh for each test, with folders as well as files in
// mixed case, so that the look-up has to match every part of a path.
class ResolveFileNameTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = winmm_test::TestFileName("resolve");
    // A run that was broken off may have left its tree behind.
    fs::remove_all(root_);
    fs::create_directories(root_ + "/Sub/Inner");
    // twin.txt and TWIN.txt are two files only where the file system tells letter case apart; the
    // rows for them count on that.
    for (const char* f : {"/Sub/Inner/Sound.WAV", "/Top.txt", "/twin.txt", "/TWIN.txt"})
      std::ofstream(root_ + f) << f;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

// toupper is undefined for negative values other than EOF, so a char goes through unsigned char
// first.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(ResolveFileNameTest, FindsExactNamesAndNamesDifferingInLetterCase) {
  const std::string absolute = fs::absolute(root_).string();
  struct Case {
    std::string asked;
    std::string found;
  };
  // Besides letter case, the rows cover backslashes as separators, "." and ".." parts, and a root
  // folder whose own name is in the wrong case.
  const Case cases[] = {
      {root_ + "/Top.txt", root_ + "/Top.txt"},
      {root_ + "/TOP.TXT", root_ + "/Top.txt"},
      {Upper(root_) + "/sub/INNER/sound.wav", root_ + "/Sub/Inner/Sound.WAV"},
      {root_ + "\\sub\\inner\\SOUND.wav", root_ + "/Sub/Inner/Sound.WAV"},
      {"./" + root_ + "/./SUB/../top.txt", root_ + "/Top.txt"},
      {absolute + "/sub/inner/sound.wav", absolute + "/Sub/Inner/Sound.WAV"},
      // Where two names differ only in case, the exact one wins.
      {root_ + "/TWIN.txt", root_ + "/TWIN.txt"},
      {root_ + "/twin.txt", root_ + "/twin.txt"},
  };
  for (const Case& c : cases) {
    std::string found = standin::ResolveFileName(c.asked.c_str());
    // An empty result is reported but does not stop the loop. The next check tests for it again,
    // because fs::equivalent throws for a path that does not exist.
    EXPECT_FALSE(found.empty()) << c.asked;
    // The same file, by whatever spelling the look-up took.
    EXPECT_TRUE(!found.empty() && fs::equivalent(found, c.found)) << c.asked << " -> " << found;
    // Where the file system ignores case, fs::equivalent would accept the asked spelling too. This
    // requires the last part to be spelled as it is stored.
    EXPECT_EQ(fs::path(found).filename(), fs::path(c.found).filename()) << c.asked;
  }
}

// The names fail in different ways: no such file, a file that lies in another folder, a missing
// folder, a file used as a folder, and an empty name.
TEST_F(ResolveFileNameTest, NoMatchGivesAnEmptyName) {
  for (const std::string& asked :
       {root_ + "/Missing.txt", root_ + "/Sub/Top.txt", root_ + "_nothing/Top.txt",
        root_ + "/Top.txt/x", std::string()}) {
    EXPECT_EQ(standin::ResolveFileName(asked.c_str()), "") << asked;
  }
  // Asked apart from the loop, since a std::string cannot be made from a null pointer.
  EXPECT_EQ(standin::ResolveFileName(nullptr), "");
}

// The working directory's files kept in memory (as the browser build keeps
// the page's): read as the file system would give them, and forgotten once
// the program writes a file.
class KeptFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Made absolute because the working directory changes below; a relative root_ would then point
    // somewhere else in WriteFiles and TearDown.
    root_ = fs::absolute(winmm_test::TestFileName("kept")).string();
    fs::remove_all(root_);
    fs::create_directories(root_ + "/Folder");
    WriteFiles();
    // Has to be read before the change, as TearDown goes back to it.
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  // The kept files and the working directory belong to the whole process, so both are put back for
  // later tests, and the folder is left before it is removed.
  void TearDown() override {
    standin::ForgetFilesInMemory();
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  // Truncates, so calling it again restores the first contents after a test has changed them.
  void WriteFiles() {
    for (const auto& [name, bytes] : kFiles)
      std::ofstream(root_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // What reading `name` gives: the bytes, or "error N".
  static std::string Read(const char* name, unsigned long long maxSize = ~0ull) {
    std::vector<unsigned char> bytes;
    // Cleared so that the number reported comes from this read and not from an earlier call.
    errno = 0;
    if (!standin::ReadRegularFile(name, &bytes, maxSize)) return "error " + std::to_string(errno);
    return std::string(bytes.begin(), bytes.end());
  }
  // The twins differ in their bytes, so a read shows which of the two was taken.
  static constexpr std::pair<const char*, const char*> kFiles[] = {
      {"Sheet.bmp", "sheet"}, {"twin.txt", "lower"}, {"TWIN.txt", "upper"}, {"Empty", ""}};
  std::string root_;
  fs::path previous_;
};

// maxSize is the largest size accepted: "sheet" has 5 bytes, so 5 reads it and 4 gives EFBIG.
// ~0ull sets no practical bound.
struct KeptCase {
  const char* name;
  unsigned long long maxSize;
};
// The test below picks rows 0, 3, 8 and 9 by index, so new rows belong at the end.
constexpr KeptCase kKeptCases[] = {{"Sheet.bmp", ~0ull}, {"SHEET.BMP", ~0ull}, {"sheet.bmp", 5},
                                   {"sheet.bmp", 4},     {"twin.txt", ~0ull},  {"TWIN.txt", ~0ull},
                                   {"Twin.Txt", ~0ull},  {"empty", 0},         {"Missing", ~0ull},
                                   {"Folder", ~0ull},    {"folder", ~0ull},    {".", ~0ull},
                                   {"", ~0ull},          {"Sheet.bmp.", ~0ull}};

TEST_F(KeptFilesTest, GiveWhatTheFileSystemGives) {
  // Taken before anything is kept, since these answers are the measure for both later passes. A
  // few are pinned by value, so that the passes cannot merely agree on a wrong answer; a folder
  // reads as ENOENT, like a missing file.
  std::vector<std::string> fromDisk;
  for (const KeptCase& c : kKeptCases) fromDisk.push_back(Read(c.name, c.maxSize));
  EXPECT_EQ(fromDisk[0], "sheet");
  EXPECT_EQ(fromDisk[3], "error " + std::to_string(EFBIG));
  EXPECT_EQ(fromDisk[8], "error " + std::to_string(ENOENT));
  EXPECT_EQ(fromDisk[9], "error " + std::to_string(ENOENT));
  standin::KeepWorkingDirectoryInMemory();
  // The files are still on disk here, so this pass shows equal answers but not where they came
  // from. The pass after the removal shows that.
  for (size_t i = 0; i < std::size(kKeptCases); ++i)
    EXPECT_EQ(Read(kKeptCases[i].name, kKeptCases[i].maxSize), fromDisk[i]) << kKeptCases[i].name;
  // Kept: gone from the folder, still read; a file added is not seen.
  for (const auto& [name, bytes] : kFiles) fs::remove(root_ + "/" + name);
  // The test counts on std::ofstream and fs::remove leaving the kept files alone; the test after
  // this one writes through std::fopen, which must make them forgotten.
  std::ofstream(root_ + "/Added.txt") << "added";
  for (size_t i = 0; i < std::size(kKeptCases); ++i)
    EXPECT_EQ(Read(kKeptCases[i].name, kKeptCases[i].maxSize), fromDisk[i]) << kKeptCases[i].name;
  EXPECT_EQ(Read("Added.txt"), "error " + std::to_string(ENOENT));
  // A name with a folder is the file system's.
  EXPECT_EQ(Read("./Added.txt"), "added");
  // From here on the disk answers again: the removed file is gone and the added one is found, in
  // any letter case.
  standin::ForgetFilesInMemory();
  EXPECT_EQ(Read("Sheet.bmp"), "error " + std::to_string(ENOENT));
  EXPECT_EQ(Read("added.txt"), "added");
}

// Each round keeps the files anew, writes one through fopen and reads it back. Stale kept bytes
// would show as the old contents, or as ENOENT for the new file.
TEST_F(KeptFilesTest, ForgottenWhenAFileIsOpenedForWriting) {
  struct Case {
    const char* written;
    const char* mode;
    const char* read;
    const char* after;
  };
  // The modes leave different results from writing "new": "wb" replaces the contents, "ab" gives
  // "sheet" + "new", and "r+" overwrites the first three bytes of "lower", giving "newer".
  const Case cases[] = {
      {"Sheet.bmp", "wb", "sheet.bmp", "new"},
      {"sheet.BMP", "ab", "Sheet.bmp", "sheetnew"},  // the existing file, by its own case
      {"Fresh.txt", "w", "fresh.txt", "new"},
      {"twin.txt", "r+", "twin.txt", "newer"},
  };
  for (const Case& c : cases) {
    WriteFiles();  // the files as they were, kept anew
    // WriteFiles does not remove this one, and it must not exist when the files are kept.
    fs::remove(root_ + "/Fresh.txt");
    standin::KeepWorkingDirectoryInMemory();
    EXPECT_EQ(Read("Sheet.bmp"), "sheet");
    FILE* f = std::fopen(c.written, c.mode);
    ASSERT_NE(f, nullptr) << c.written << " " << c.mode;
    std::fputs("new", f);
    // Closed before the read, as the bytes may stay in the stream's buffer until then.
    std::fclose(f);
    EXPECT_EQ(Read(c.read), c.after) << c.written << " " << c.mode;
  }
}

// A compiled resource file (.res) of the entries given.
struct ResEntry {
  std::u16string type;  // empty: the number below
  WORD typeNumber;
  std::u16string name;
  WORD nameNumber;
  LANGID language;
  std::string data;
};

// Writes a type or name in either of its two forms: UTF-16 text ended by a zero, or 0xFFFF
// followed by the number. Empty text selects the number.
void PutId(std::string& out, const std::u16string& text, WORD number) {
  if (text.empty()) {
    winmm_test::PutU16(out, 0xFFFF);
    winmm_test::PutU16(out, number);
    return;
  }
  for (char16_t c : text) winmm_test::PutU16(out, c);
  winmm_test::PutU16(out, 0);
}

// Each entry is a header followed by its data, both padded to 4 bytes so that the next entry
// starts aligned. The data size written is the one without padding.
std::string ResImage(const std::vector<ResEntry>& entries) {
  std::string image;
  std::vector<ResEntry> all = {{u"", 0, u"", 0, 0, ""}};  // the file's empty first entry
  all.insert(all.end(), entries.begin(), entries.end());
  for (const ResEntry& e : all) {
    // Built apart from the header because the header's size, written before them, depends on their
    // padded length. They start at offset 8, so padding them alone also aligns what follows.
    std::string ids;
    PutId(ids, e.type, e.typeNumber);
    PutId(ids, e.name, e.nameNumber);
    while (ids.size() % 4) ids.push_back('\0');
    std::string header;
    winmm_test::PutU32(header, static_cast<uint32_t>(e.data.size()));
    // 8 bytes for the two sizes and 16 for the fields after the names (4 + 2 + 2 + 4 + 4). The
    // empty first entry has 8 bytes of names, which makes 32.
    winmm_test::PutU32(header, static_cast<uint32_t>(8 + ids.size() + 16));
    header += ids;
    winmm_test::PutU32(header, 0);       // data version
    winmm_test::PutU16(header, 0x1030);  // memory flags
    winmm_test::PutU16(header, e.language);
    winmm_test::PutU32(header, 0);  // version
    winmm_test::PutU32(header, 0);  // characteristics
    image += header + e.data;
    while (image.size() % 4) image.push_back('\0');
  }
  return image;
}

// Registered once for the whole test program; later registrations add to
// the module's resources, so the program's own stay as they are.
const std::string& TestResources() {
  // The static initialiser registers the image once, however many tests call this. The string is
  // never freed, because the registered bytes must outlive every look-up.
  static const std::string* image = [] {
    auto* res = new std::string(ResImage({
        {u"WAVE", 0, u"QUORBELTICK", 0, 0x0407, winmm_test::ToneImage({1, 22050, 16, 120})},
        {u"WAVE", 0, u"QUORBELBROKEN", 0, 0x0409, "RIFF...."},
        {u"", 10, u"", 77, 0x0409, "seventy-seven"},
        {u"", 10, u"NAMED", 0, 0x0409, "named"},
        {u"", 10, u"T\u00C4ST", 0, 0x0409, "umlaut"},
    }));
    standin::RegisterModuleResources(res->data(), res->size());
    return res;
  }();
  return *image;
}

class ModuleResourceTest : public testing::Test {
 protected:
  void SetUp() override { TestResources(); }
};

// Text and number forms are interchangeable: "#10" means the same as MAKEINTRESOURCEA(10). The
// language is checked too, with 0x0407 on one entry so that it differs from the others.
TEST_F(ModuleResourceTest, FoundByTypeAndNameAsStringsOrNumbersInAnyCase) {
  HMODULE self = standin::ModuleHandle();
  struct Case {
    LPCSTR type;
    LPCSTR name;
    std::string data;
    LANGID language;
  };
  const Case cases[] = {
      {"WAVE", "QUORBELTICK", winmm_test::ToneImage({1, 22050, 16, 120}), 0x0407},
      {"wave", "QuorbelTick", winmm_test::ToneImage({1, 22050, 16, 120}), 0x0407},
      {MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(77), "seventy-seven", 0x0409},
      {"#10", "#77", "seventy-seven", 0x0409},
      {MAKEINTRESOURCEA(10), "named", "named", 0x0409},
  };
  for (const Case& c : cases) {
    standin::ResourceData found = standin::FindModuleResource(self, c.type, c.name);
    // Stops the test here, since the data is read next.
    ASSERT_TRUE(found) << c.data;
    // Built from pointer and size, because wave data holds zero bytes and no resource is ended by
    // one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.data), found.size), c.data);
    EXPECT_EQ(found.language, c.language) << c.data;
  }
}

// Type and name must match in the same entry: 77 exists only under type 10 and QUORBELTICK only
// under WAVE. A null module finds nothing here, although PlaySoundA accepts one for the program's
// own.
TEST_F(ModuleResourceTest, NotFoundForOtherNamesTypesOrModules) {
  HMODULE self = standin::ModuleHandle();
  EXPECT_FALSE(standin::FindModuleResource(self, "WAVE", "QUORBELTOCK"));
  EXPECT_FALSE(standin::FindModuleResource(self, "WAVE", "#77"));
  EXPECT_FALSE(standin::FindModuleResource(self, MAKEINTRESOURCEA(10), "QUORBELTICK"));
  // Names beyond ASCII are not compared at all, so that none is confused
  // with another.
  EXPECT_FALSE(standin::FindModuleResource(self, MAKEINTRESOURCEA(10), "NAMED\xC4"));
  // A question mark is the usual substitute when a letter cannot be converted, so this would match
  // if the stored name were converted with loss.
  EXPECT_FALSE(standin::FindModuleResource(self, MAKEINTRESOURCEA(10), "T?ST"));
  EXPECT_FALSE(
      standin::FindModuleResource(reinterpret_cast<HMODULE>(0x7b000000), "WAVE", "QUORBELTICK"));
  EXPECT_FALSE(standin::FindModuleResource(nullptr, "WAVE", "QUORBELTICK"));
  EXPECT_FALSE(standin::FindModuleResource(self, nullptr, "QUORBELTICK"));
}

// Cutting 4 bytes takes the two padding bytes and the last two of "second", so the header promises
// 6 bytes where 4 are left. The numbers 501 and 502 are used nowhere else in these tests, as
// registrations last for the whole run.
TEST(ModuleResourceDamage, DamagedFileAddsTheEntriesBeforeTheDamage) {
  static const std::string image =
      ResImage({{u"", 10, u"", 501, 0, "first"}, {u"", 10, u"", 502, 0, "second"}});
  // Cut into the second entry's data.
  static const std::string cut = image.substr(0, image.size() - 4);
  standin::RegisterModuleResources(cut.data(), cut.size());
  HMODULE self = standin::ModuleHandle();
  EXPECT_TRUE(standin::FindModuleResource(self, MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(501)));
  EXPECT_FALSE(standin::FindModuleResource(self, MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(502)));
}

class WaveResourceTest : public ModuleResourceTest {
 protected:
  // The null name ends a sound that is still playing, such as the asynchronous one below, before
  // observation stops and the real clock returns.
  void TearDown() override {
    PlaySoundA(nullptr, nullptr, 0);
    standin::observe::Stop();
    standin::observe::UseVirtualClock(false);
  }
};

TEST_F(WaveResourceTest, PlaysAWaveResourceOfTheModule) {
  // On the virtual clock a synchronous sound moves the time on by its length, so it can be
  // compared exactly.
  standin::observe::UseVirtualClock(true);
  standin::observe::Start();
  uint64_t start = standin::observe::NowMs();
  // A null module is the program's own.
  for (HMODULE module : {GetModuleHandleA(nullptr), static_cast<HMODULE>(nullptr)})
    EXPECT_TRUE(PlaySoundA("quorbeltick", module, SND_RESOURCE)) << module;
  // Two synchronous plays of 120 ms each.
  EXPECT_EQ(standin::observe::NowMs(), start + 240);
  EXPECT_TRUE(PlaySoundA("QUORBELTICK", GetModuleHandleA(nullptr), SND_RESOURCE | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA("QUORBELBROKEN", GetModuleHandleA(nullptr), SND_RESOURCE));
  // A resource is never looked for as a file, nor a file as a resource.
  EXPECT_FALSE(PlaySoundA("QUORBELTICK", nullptr, SND_FILENAME));
  // The file exists, so only SND_RESOURCE can be the reason for the failure.
  winmm_test::TestFile file("file_only.wav", winmm_test::ToneImage({1, 8000, 8, 50}));
  EXPECT_FALSE(PlaySoundA(file.name(), GetModuleHandleA(nullptr), SND_RESOURCE));
  // Neither the asynchronous play nor the failed calls may have moved the clock.
  EXPECT_EQ(standin::observe::NowMs(), start + 240);
}

// Runs on the real clock to show that the call truly waits. Only a lower bound is checked, as a
// busy machine may take longer than the tone's 120 ms.
TEST_F(WaveResourceTest, SynchronousResourceTakesItsLength) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(PlaySoundA("QUORBELTICK", GetModuleHandleA(nullptr), SND_RESOURCE | SND_SYNC));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_GE(took.count(), 120);
}

}  // namespace
