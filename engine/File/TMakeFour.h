#pragma once
// Four-character tags as 32-bit values, the first character in the lowest byte: a
// little-endian file stores a tag's characters in reading order.

#include "engine/Core/TTypes.h"

namespace Varen {

constexpr TUINT32 TMakeFour(const TCHAR (&a_szTag)[5])
{
	return TUINT32(TUINT8(a_szTag[0])) | TUINT32(TUINT8(a_szTag[1])) << 8 | TUINT32(TUINT8(a_szTag[2])) << 16 |
	       TUINT32(TUINT8(a_szTag[3])) << 24;
}

} // namespace Varen

#define TMAKEFOUR(TAG) ::Varen::TMakeFour(TAG)
