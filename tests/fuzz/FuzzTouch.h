#pragma once
// Reads every byte a reader hands out, so a record that leads outside its file shows at once
// under the address sanitizer.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Core/TTypes.h"

namespace VarenFuzz {

// Folded into a global so the reads cannot be optimised away.
inline volatile TUINT32 g_uiTouchSink;

inline void Fold(TUINT32 a_uiValue)
{
	g_uiTouchSink = g_uiTouchSink + a_uiValue;
}

inline void Touch(const void* a_pData, size_t a_uiSize)
{
	const uint8_t* pBytes = static_cast<const uint8_t*>(a_pData);
	TUINT32 uiSum = 0;
	for (size_t i = 0; i < a_uiSize; i++) uiSum += pBytes[i];
	Fold(uiSum);
}

inline void TouchText(const TCHAR* a_szText)
{
	if (a_szText != TNULL) Touch(a_szText, std::strlen(a_szText) + 1);
}

} // namespace VarenFuzz
