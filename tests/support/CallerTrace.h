// Makes the failures that a test helper reports name the line of the test that
// called it, not only the helper's own:
//
//   void ExpectFade(..., std::source_location caller = std::source_location::current()) {
//     const zrtest::CallerTrace trace(caller);
//     EXPECT_...
#pragma once

#include <gtest/gtest.h>

#include <source_location>

namespace zrtest {

class CallerTrace {
 public:
  explicit CallerTrace(const std::source_location& caller)
      : m_trace(caller.file_name(), static_cast<int>(caller.line()), "called from here") {}

 private:
  testing::ScopedTrace m_trace;
};

}  // namespace zrtest
