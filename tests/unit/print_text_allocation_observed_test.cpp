// Outside typewriter mode a glyph costs one look-up and one keyed blit:
// drawing a text allocates nothing. The test binary counts every allocation
// made through operator new (the stand-in's C++ included).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "font_fixture.h"
#include "observe.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every form, so that nothing allocated here is freed by another allocator's
// delete (AddressSanitizer provides the forms left out, and tells).
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace testing_support;

TEST(PrintTextCost, DrawingATextAllocatesNothing) {
  ScratchDirectory dir;
  WriteTestFont("BaseFont", ExampleGlyphs());
  DirectDrawFixture directDraw;
  IDirectDrawSurface* target = directDraw.CreateSurface(640, 480, 32);
  ASSERT_NE(target, nullptr);
  BitmapFont font(directDraw.get(), nullptr, "BaseFont");
  font.typewriterMode = 0;
  standin::observe::Stop();  // the log itself would allocate
  char text[] = "ABCD ABCD\nDCBA! abcd\nA";
  font.PrintText(target, 10, 10, text);  // the first call may set things up

  long before = g_allocations;
  for (int i = 0; i < 10; ++i) font.PrintText(target, 10, 10, text);
  EXPECT_EQ(g_allocations - before, 0);
  target->Release();
}

}  // namespace
