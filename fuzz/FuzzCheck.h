#pragma once
// A broken promise of the reader under test: print it and abort, so that the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                      \
    do {                                                                                                 \
        if (!(condition)) {                                                                              \
            std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition);              \
            std::abort();                                                                                \
        }                                                                                                \
    } while (0)
