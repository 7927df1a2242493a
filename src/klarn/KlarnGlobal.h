#pragma once

#include <QtGlobal>

// Symbols of libKlarn that the program, the framework and other programs may call; everything
// else stays inside the library.
#if defined(Klarn_EXPORTS)
#define KLARN_EXPORT Q_DECL_EXPORT
#else
#define KLARN_EXPORT Q_DECL_IMPORT
#endif

// The version of the loaded library, "1.0.0.0". A plain C symbol, so that a start-up check can
// also find it by name in the loaded library (dlsym) without knowing C++ name mangling.
extern "C" KLARN_EXPORT const char* KlarnVersion();

namespace klarn {

// Modal results of the library's windows, numbered as every caller expects them.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

} // namespace klarn
