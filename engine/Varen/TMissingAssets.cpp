#include "engine/Varen/TMissingAssets.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/Core/T2Mutex.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

constexpr TUINT64 MISS_FNV_OFFSET = 14695981039346656037ull;
constexpr TUINT64 MISS_FNV_PRIME = 1099511628211ull;
// Marks a free slot; a name whose hash is 0 is kept as 1.
constexpr TUINT64 MISS_FREE_SLOT = 0;
// Characters of a string id written as a name.
constexpr TINT MISS_ID_NAME_SIZE = 16;

const TCHAR* const s_aszMissingAssetKinds[] = {
    "texture", "model", "scene",
    "particle effect", "string", "sound event",
    "sound group", "font", "particle material",
    "animation library", "music snapshot", "streamed sound",
};
static_assert(sizeof(s_aszMissingAssetKinds) / sizeof(s_aszMissingAssetKinds[0]) == TMissingAssets::NUM_KINDS,
              "one name per kind");

// Hashes of the kind and lower-cased name of every miss reported: a fixed table, so that it
// never allocates and outlives every heap.
TUINT64 s_auiReportedMisses[TMissingAssets::MAX_REMEMBERED];

// Made on first use; recursive, as every T2Mutex.
T2Mutex* MissingAssetsMutex()
{
	static T2Mutex s_oMutex = [] {
		T2Mutex oMutex{TNULL};
		T2Mutex::Create(&oMutex);
		return oMutex;
	}();
	return &s_oMutex;
}

TUINT64 HashMiss(TMissingAssets::KIND a_eKind, const TCHAR* a_szName)
{
	TUINT64 uiHash = (MISS_FNV_OFFSET ^ TUINT64(a_eKind)) * MISS_FNV_PRIME;
	for (const TCHAR* p = a_szName; *p != '\0'; p++)
		uiHash = (uiHash ^ TUINT64(std::tolower(TUINT8(*p)))) * MISS_FNV_PRIME;
	return uiHash != MISS_FREE_SLOT ? uiHash : 1;
}

// True the first time the hash is seen; also true, without remembering, once the table is full.
TBOOL RememberMiss(TUINT64 a_uiHash)
{
	TINT iSlot = TINT(a_uiHash % TMissingAssets::MAX_REMEMBERED);
	for (TINT i = 0; i < TMissingAssets::MAX_REMEMBERED; i++) {
		TUINT64& rSlot = s_auiReportedMisses[iSlot];
		if (rSlot == a_uiHash) return TFALSE;
		if (rSlot == MISS_FREE_SLOT) {
			rSlot = a_uiHash;
			return TTRUE;
		}
		iSlot = (iSlot + 1) % TMissingAssets::MAX_REMEMBERED;
	}
	return TTRUE;
}

} // namespace

TBOOL TMissingAssets::Report(KIND a_eKind, const TCHAR* a_szName, const TCHAR* a_szRequester, const TCHAR* a_szStandIn)
{
	if (a_szRequester == TNULL || a_szName == TNULL) return TFALSE;
	T2Mutex::Lock(MissingAssetsMutex());
	const TBOOL bFirst = RememberMiss(HashMiss(a_eKind, a_szName));
	T2Mutex::Unlock(MissingAssetsMutex());
	if (!bFirst) return TFALSE;
	TCHAR szClass[CLASS_NAME_SIZE];
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "%s: %s '%s' not found; %s", GetClassName(a_szRequester, szClass),
	           GetKindName(a_eKind), a_szName, a_szStandIn);
	return TTRUE;
}

TBOOL TMissingAssets::Report(KIND a_eKind, TINT a_iId, const TCHAR* a_szRequester, const TCHAR* a_szStandIn)
{
	TCHAR szId[MISS_ID_NAME_SIZE];
	snprintf(szId, sizeof(szId), "%d", a_iId);
	return Report(a_eKind, szId, a_szRequester, a_szStandIn);
}

void TMissingAssets::Forget()
{
	T2Mutex::Lock(MissingAssetsMutex());
	std::memset(s_auiReportedMisses, 0, sizeof(s_auiReportedMisses));
	T2Mutex::Unlock(MissingAssetsMutex());
}

const TCHAR* TMissingAssets::GetClassName(const TCHAR* a_szRequester, TCHAR (&a_szBuffer)[CLASS_NAME_SIZE])
{
	const TCHAR* szStart = a_szRequester;
	for (const TCHAR* p = a_szRequester; *p != '\0'; p++)
		if (*p == '/' || *p == '\\') szStart = p + 1;
	const TCHAR* szDot = std::strrchr(szStart, '.');
	size_t uiLength = szDot != TNULL ? size_t(szDot - szStart) : std::strlen(szStart);
	if (uiLength >= size_t(CLASS_NAME_SIZE)) uiLength = CLASS_NAME_SIZE - 1;
	std::memcpy(a_szBuffer, szStart, uiLength);
	a_szBuffer[uiLength] = '\0';
	return a_szBuffer;
}

const TCHAR* TMissingAssets::GetKindName(KIND a_eKind)
{
	return (a_eKind >= 0 && a_eKind < NUM_KINDS) ? s_aszMissingAssetKinds[a_eKind] : "asset";
}

} // namespace Varen
