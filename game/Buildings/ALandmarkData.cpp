/*
 * Vets a landmark's record in the terrain container before the game uses it. Check tests the
 * bounds of the record itself, FindFault then follows its pointers to names, lists and triggers,
 * and ClaimRead finally claims the same ranges as read, so that an overlap with written data is
 * refused. The order matters, because each step dereferences what the one before has found to lie
 * in the file. The first fault ends the check and becomes the text of the error line.
 */
#include "game/Buildings/ALandmarkData.h"

#include <cstring>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

constexpr TINT LANDMARK_DATA_MATRIX_FLOATS = 16;
// Two points of four floats, the w of each unread.
constexpr TINT PATH_FLOATS = 7;
constexpr TINT MAX_COLOUR = 16;

TBOOL IsFloats(const TVRB* a_pVRB, const TFLOAT* a_pfData, TINT a_iCount)
{
	return a_pfData != TNULL && TVRBSpan::IsArrayOf(a_pVRB, a_pfData, a_iCount);
}

// Null and "" name no model; anything else must lie in the file, fit with ".vrb" and stay below
// the data folder.
TBOOL IsModelName(const TVRB* a_pVRB, const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TTRUE;
	if (!TVRBSpan::IsString(a_pVRB, a_szName)) return TFALSE;
	if (a_szName[0] == '\0') return TTRUE;
	// IsString has to pass before strlen may run. The longest name accepted has 123 characters:
	// with the four of ".vrb" that makes 127, which leaves one place for the terminator in 128.
	return std::strlen(a_szName) + 4 < size_t(ALandmarkData::MAX_MODEL_NAME) && TVRBSpan::IsContainedPath(a_szName);
}

TBOOL IsNameList(const TVRB* a_pVRB, const TPtr32<const TCHAR>* a_pNames, TINT a_iCount)
{
	// An empty list passes whatever its pointer holds, null included.
	if (a_iCount == 0) return TTRUE;
	// The whole pointer array is tested before the loop reads its first entry.
	if (a_pNames == TNULL || !TVRBSpan::IsRecordArray(a_pVRB, a_pNames, a_iCount, sizeof(TPtr32<const TCHAR>)))
		return TFALSE;
	for (TINT i = 0; i < a_iCount; i++)
		if (!TVRBSpan::IsString(a_pVRB, a_pNames[i].Get())) return TFALSE;
	return TTRUE;
}

// Returns the text of the first fault, or null when the record is usable. It takes a reference, so
// the caller must already have checked that the record lies in the file.
const TCHAR* FindFault(const TVRB* a_pVRB, const ALandmarkData& a_rData)
{
	if (!IsModelName(a_pVRB, a_rData.idleModel) || !IsModelName(a_pVRB, a_rData.transformModel))
		return "an accessory model name is outside the file, too long or not a contained path";
	if (!IsNameList(a_pVRB, a_rData.paintTextureNames, a_rData.numPaintTextures) ||
	    !IsNameList(a_pVRB, a_rData.paintTextureFiles, a_rData.numPaintTextures))
		return "a paint texture list lies outside the file";
	if (a_rData.numTriggers == 0) return TNULL;
	const ALandmarkTriggerData* pTriggers = a_rData.triggers;
	if (pTriggers == TNULL || !TVRBSpan::IsRecordArray(a_pVRB, pTriggers, a_rData.numTriggers, sizeof(ALandmarkTriggerData)))
		return "the trigger records lie outside the file";
	for (TINT i = 0; i < a_rData.numTriggers; i++) {
		const ALandmarkTriggerData& rTrigger = pTriggers[i];
		if (!IsFloats(a_pVRB, rTrigger.matrix, LANDMARK_DATA_MATRIX_FLOATS)) return "a trigger has no matrix";
		if (rTrigger.path.Get() != TNULL && !IsFloats(a_pVRB, rTrigger.path, PATH_FLOATS))
			return "a trigger path lies outside the file";
		// The field is signed, so a negative colour needs its own test.
		if (rTrigger.requiredColour < 0 || rTrigger.requiredColour > MAX_COLOUR) return "a trigger colour is not 0..16";
	}
	return TNULL;
}

TUINT32 LandmarkDataTextSize(const TCHAR* a_szText)
{
	// Counts the terminator, so a text of five characters gives 6. A null name gives 0 and becomes
	// an empty claim.
	return a_szText != TNULL ? TUINT32(std::strlen(a_szText) + 1) : 0u;
}

void AddNames(std::vector<TAssetInit::Claim>& a_rClaims, const TPtr32<const TCHAR>* a_pNames, TINT a_iCount)
{
	if (a_iCount == 0) return;
	// The pointer array and each text are separate ranges and are claimed one by one: three names
	// give one claim of 12 bytes and three for the texts.
	a_rClaims.push_back({a_pNames, TUINT32(a_iCount) * TUINT32(sizeof(*a_pNames)), TAssetInit::Claim::KIND_READ});
	for (TINT i = 0; i < a_iCount; i++) a_rClaims.push_back({a_pNames[i].Get(), LandmarkDataTextSize(a_pNames[i]), TAssetInit::Claim::KIND_READ});
}

// Everything the landmark reads is read again long after the terrain was checked: none of it may
// lie where the game writes into the terrain's records (claimed before, in the same scope).
TBOOL ClaimRead(const ALandmarkData& a_rData)
{
	typedef TAssetInit::Claim Claim;
	std::vector<Claim> vecClaims = {
		{&a_rData, sizeof(ALandmarkData), Claim::KIND_READ},
		{a_rData.idleModel.Get(), LandmarkDataTextSize(a_rData.idleModel), Claim::KIND_READ},
		{a_rData.transformModel.Get(), LandmarkDataTextSize(a_rData.transformModel), Claim::KIND_READ},
	};
	AddNames(vecClaims, a_rData.paintTextureNames, a_rData.numPaintTextures);
	AddNames(vecClaims, a_rData.paintTextureFiles, a_rData.numPaintTextures);
	// Two triggers of which one has a path add four claims: 24 bytes of records, two matrices of
	// 64 bytes and one path of 28.
	if (a_rData.numTriggers > 0) {
		const ALandmarkTriggerData* pTriggers = a_rData.triggers;
		vecClaims.push_back({pTriggers, TUINT32(a_rData.numTriggers) * TUINT32(sizeof(ALandmarkTriggerData)), Claim::KIND_READ});
		for (TINT i = 0; i < a_rData.numTriggers; i++) {
			vecClaims.push_back({pTriggers[i].matrix.Get(), TUINT32(LANDMARK_DATA_MATRIX_FLOATS) * TUINT32(sizeof(TFLOAT)), Claim::KIND_READ});
			if (pTriggers[i].path.Get() != TNULL)
				vecClaims.push_back({pTriggers[i].path.Get(), TUINT32(PATH_FLOATS) * TUINT32(sizeof(TFLOAT)), Claim::KIND_READ});
		}
	}
	return TAssetInit::ClaimRecord(vecClaims.data(), TINT(vecClaims.size()));
}

} // namespace

TINT ALandmarkData::GetNumPaintTextures() const
{
	// A record with 25 names gives 20 here, although the check and the claims cover all 25.
	return numPaintTextures < MAX_LANDMARK_MESHES ? numPaintTextures : MAX_LANDMARK_MESHES;
}

const ALandmarkData* ALandmarkData::Of(const TerrainTypes::Instance& a_rInstance)
{
	// The instance type is not tested, so the caller has to know that this is a landmark; the
	// typeData of grass points to a different record.
	return reinterpret_cast<const ALandmarkData*>(static_cast<TUINTPTR>(a_rInstance.typeData));
}

TBOOL ALandmarkData::Check(const TVRB* a_pVRB, const TerrainTypes::Instance& a_rInstance, TINT a_iIndex)
{
	const ALandmarkData* pData = Of(a_rInstance);
	const TCHAR* szFault = TNULL;
	if (pData == TNULL || !TVRBSpan::IsRecord(a_pVRB, pData, sizeof(ALandmarkData))) szFault = "its data lies outside the file";
	else szFault = FindFault(a_pVRB, *pData);
	// Claiming measures the names with strlen and walks the triggers, so it runs only for a record
	// that FindFault has passed.
	if (szFault == TNULL && !ClaimRead(*pData)) szFault = "its data lies where the game writes into the terrain";
	if (szFault != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Landmark instance %d left out: %s", a_iIndex, szFault);
		return TFALSE;
	}
	if (pData->numPaintTextures > MAX_LANDMARK_MESHES)
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Landmark instance %d: %u paint textures, only %d used", a_iIndex, pData->numPaintTextures,
		           MAX_LANDMARK_MESHES);
	return TTRUE;
}
