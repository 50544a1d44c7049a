#pragma once
// Locale texts that take one number ("%d more points", "+%d seconds"). The text comes from a
// language file, so it is never used as a printf format: only "%d" and "%i" (once) and "%%" are
// understood; a text holding any other conversion, or a second number, is shown as it stands.
// The result always ends within the buffer, cut when it is too long.

#include "engine/Core/TTypes.h"

class ALocaleFormat
{
public:
	// Writes into a_pOut (a_iOutSize wide characters with the terminator); returns the number
	// of characters written. A null text gives an empty result.
	static TINT FormatInt(TWCHAR* a_pOut, TINT a_iOutSize, const TWCHAR* a_szText, TINT a_iValue);
};
