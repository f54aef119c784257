// A fuzz finding that is no crash by itself: a reader's result that breaks what the
// reader promises. It ends the run the way a crash does, so that libFuzzer keeps
// the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "finding: %s (%s:%d)\n", #condition, __FILE__, __LINE__);     \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
