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

} // namespace Varen
