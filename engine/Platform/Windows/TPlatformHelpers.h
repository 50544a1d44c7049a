#pragma once
// Path separator rewrites of engine text, UTF-8 <-> UTF-16 conversion and the thread sleep.
// The conversions are real transcoders: an invalid sequence (bad UTF-8, a lone surrogate)
// becomes U+FFFD. A null or empty text, or one that cannot be converted, gives an empty string.

#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"

namespace Varen {

void TPathToBackslashes(TString8& a_rPath);
void TPathToSlashes(TString8& a_rPath);
TString8 TWideToUTF8(const TWCHAR* a_pcText);
TString16 TUTF8ToWide(const TCHAR* a_pcText);
// A count of 0 or below gives up the rest of the time slice.
void TSleep(TINT a_iMilliseconds);

// Paths given with either separator come out with '/', the native one; an absolute path
// starts with '/'. A path whose last component has no extension names a folder and gets a
// trailing '/'. Results live in one static buffer of this many characters (terminator
// included), overwritten by the next call; a longer result gives null.
constexpr TINT TPATH_BUFFER_SIZE = 4096;

// The path as it is when absolute or a_szBase is null; otherwise a_szBase joined with it,
// "." and ".." resolved. Null for a null path or a result too long.
TCHAR* TPath_Canonicalise(const TCHAR* a_szPath, const TCHAR* a_szBase);
// The folder part of the path, up to its last separator (an empty text when it has none).
TCHAR* TPath_GetFolder(const TCHAR* a_szPath);
// Creates every missing folder along a_szFolder; true when the folder exists afterwards.
TBOOL TPath_CreateFolders(const TCHAR* a_szFolder);

} // namespace Varen
