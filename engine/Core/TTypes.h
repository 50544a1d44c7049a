#pragma once
// Engine scalar types and constants. Fixed-width everywhere: file records are read in
// place and must keep their 32-bit layout on the 64-bit build.

#include <cstddef>
#include <cstdint>

typedef int8_t TINT8;
typedef uint8_t TUINT8;
typedef int16_t TINT16;
typedef uint16_t TUINT16;
typedef int32_t TINT32;
typedef uint32_t TUINT32;
typedef int64_t TINT64;
typedef uint64_t TUINT64;
typedef int TINT;
typedef unsigned int TUINT;
typedef uintptr_t TUINTPTR;
typedef intptr_t TINTPTR;
typedef float TFLOAT;
typedef double TDOUBLE;
typedef bool TBOOL;
typedef char TCHAR;
typedef char16_t TWCHAR;

#define TNULL nullptr
#define TTRUE true
#define TFALSE false

#define TINT8_MIN INT8_MIN
#define TINT8_MAX INT8_MAX
#define TUINT8_MAX UINT8_MAX
#define TINT16_MIN INT16_MIN
#define TINT16_MAX INT16_MAX
#define TUINT16_MAX UINT16_MAX
#define TINT32_MIN INT32_MIN
#define TINT32_MAX INT32_MAX
#define TUINT32_MAX UINT32_MAX
#define TFLOAT_EPSILON 1.192092896e-07F

#define TARRAYSIZE(A) (sizeof(A) / sizeof((A)[0]))

// printf-style argument checking for the engine's formatters.
#define TFORMAT(FMT_INDEX, FIRST_ARG) __attribute__((format(printf, FMT_INDEX, FIRST_ARG)))

// Turns one gcc warning off for the lines up to TGCC_WARNING_ON, where that warning is a known
// false positive of the compiler; clang, which does not know all of gcc's warnings, skips both.
#if defined(__GNUC__) && !defined(__clang__)
#define TGCC_PRAGMA(TEXT) _Pragma(#TEXT)
#define TGCC_WARNING_OFF(NAME) _Pragma("GCC diagnostic push") TGCC_PRAGMA(GCC diagnostic ignored NAME)
#define TGCC_WARNING_ON _Pragma("GCC diagnostic pop")
#else
#define TGCC_WARNING_OFF(NAME)
#define TGCC_WARNING_ON
#endif
