// The owning-handle template and the scope-exit helper.
#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A failed CreateFileA leaves FileHandle holding INVALID_HANDLE_VALUE, while a default
// KernelHandle holds nullptr, and both must still test false.
TEST(UniqueHandle, NullAndInvalidKindsAreDistinct) {
  win32::FileHandle missing(
      CreateFileA("Z:\\no\\such\\file.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Get(), INVALID_HANDLE_VALUE);
  win32::KernelHandle none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), nullptr);
}

TEST(UniqueHandle, ClosesOnResetAndMovesOwnership) {
  win32::KernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  HANDLE raw = event.Get();
  win32::KernelHandle moved(std::move(event));
  EXPECT_FALSE(event);
  EXPECT_EQ(moved.Get(), raw);
  DWORD flags = 0;
  // GetHandleInformation succeeds only on an open handle, so its failure after Reset proves the
  // moved-to owner closed the handle it took over.
  EXPECT_TRUE(GetHandleInformation(raw, &flags));
  moved.Reset();
  EXPECT_FALSE(GetHandleInformation(raw, &flags)) << "the handle should be closed";
}

TEST(ScopeExit, RunsItsCleanUpOnceOnEveryWayOut) {
  std::vector<const char*> done;
  { const win32::ScopeExit cleanUp([&] { done.push_back("end of scope"); }); }
  try {
    const win32::ScopeExit cleanUp([&] { done.push_back("exception"); });
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
    done.push_back("caught");
  }
  // The order shows that each clean-up ran as its scope was left, and that the thrown one ran
  // before the catch block.
  EXPECT_EQ(done, (std::vector<const char*>{"end of scope", "exception", "caught"}));
}

}  // namespace
