/*
 * Loads the hero's tuning values from a data container, refusing it before any state is set if a
 * check fails. Load drops the earlier values, looks up the symbols, tests counts and ranges, then
 * fills one heap-allocated Loaded and points the static members into it or into the container. The
 * derive helpers rewrite fields of those copies in place, so they need fresh raw values on each
 * load. The getters read the static members, and every pointer they hand out ends with the next
 * Unload, which Load and a reload also run.
 */
#include "game/Entities/APlomEntity/APlomProperties.h"

#include <cmath>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"

using namespace Varen;

namespace {

constexpr const TCHAR* BLOCK_NAME = "Entities/PlomProperties.vrb";
constexpr TFLOAT BALL_VOLUME_FACTOR = 4.18879f; // 4/3 pi

// Load stores the map found under entry i at index i and GetColourMap reads it by enum value, so
// this order must match ColourMap.
constexpr const TCHAR* s_aszColourMaps[APlomProperties::MAP_NumOf] = {
	"PlomBodyColourMap",     "PlomLipColourMap",        "PlomLightColourMap", "PlomClearBodyColourMap",
	"PlomClearLipColourMap", "PlomClearLightColourMap", "PlomSkelLightColourMap", "EnemyBodyColourMap",
	"EnemyLightColourMap",   "GlintColourMap",          "LandmarkGlowColourMap", "TreeColourMap",
};

// Only logs. The caller must still return failure or clear its own flag.
void Refuse(const TCHAR* a_szWhat, const TCHAR* a_szWhy)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: %s %s; the hero has no properties", BLOCK_NAME, a_szWhat, a_szWhy);
}

void RefuseSizeField(TINT a_iSize, const TCHAR* a_szField)
{
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: %s[%d].%s is not above 0; the hero has no properties", BLOCK_NAME,
	           APlomProperties::SYMBOL_Sizes, a_iSize, a_szField);
}

// The symbol's data when it holds a_uiSize bytes of 4-byte fields; null (logged) otherwise.
const void* FindRecord(const TVRB& a_rVRB, const TCHAR* a_szSymbol, TUINT32 a_uiSize)
{
	const void* pData = a_rVRB.GetSymbol(a_szSymbol);
	if (pData == TNULL) {
		Refuse(a_szSymbol, "is missing");
		return TNULL;
	}
	if (!TVRBSpan::IsRecord(&a_rVRB, pData, a_uiSize)) {
		Refuse(a_szSymbol, "is cut short");
		return TNULL;
	}
	return pData;
}

// Launch speed that just reaches a_fHeight under GRAVITY. The fall time is t = sqrt(2h/g), and h/t
// + t*g/2 equals sqrt(2gh). For height 10, t = sqrt(20/80) = 0.5 and the result is 20 + 20 = 40. A
// height of 0 would divide 0 by 0.
TFLOAT JumpSpeed(TFLOAT a_fHeight)
{
	const TFLOAT fTime = std::sqrt(a_fHeight * 2.0f / APlomProperties::GRAVITY);
	return a_fHeight / fTime + fTime * (APlomProperties::GRAVITY * 0.5f);
}

// Several fields are both input and output, so a second run on the same record would scale them
// again. With radius 2 and mass 3, a stored roll torque of 5 becomes 30, and another pass would
// make it 180.
void DeriveSize(PlomEntityProperties& a_rSize)
{
	const TFLOAT fRadius = a_rSize.m_fRadius;
	const TFLOAT fMass = a_rSize.m_fMass;
	a_rSize.m_fDensity = fMass / (BALL_VOLUME_FACTOR * fRadius * fRadius * fRadius);
	a_rSize.m_fRollTorque = fRadius * fMass * a_rSize.m_fRollTorque;
	a_rSize.m_fRollImpulse = a_rSize.m_fRollImpulse * fMass;
	// The spin at which a ball rolling without slipping moves at its maximum speed: speed 12 at
	// radius 2 gives 6 radians per second.
	a_rSize.m_fMaxSpin = a_rSize.m_fMaxSpeed / fRadius;
	a_rSize.m_fSlamRadius = fRadius * a_rSize.m_fSlamRadius;
	a_rSize.m_fSpringStiffness = a_rSize.m_fSpringStiffness * fMass;
}

void DeriveCommon(PlomEntityCommonProperties& a_rCommon)
{
	const TFLOAT g = APlomProperties::GRAVITY;
	a_rCommon.m_fJumpSpeed = JumpSpeed(a_rCommon.m_fWallClimbHeight);
	// A distance of 5 gives sqrt(5 * 80) = 20.
	a_rCommon.m_fWallJumpSpeed = std::sqrt(a_rCommon.m_fWallJumpDistance * g);
	// The cap is in degrees, so it is applied before the conversion: 90 becomes 80, then about
	// 1.396 radians.
	a_rCommon.m_fWallJumpAngleBlend =
	    std::fmin(a_rCommon.m_fWallJumpAngleBlend, APlomProperties::WALL_JUMP_ANGLE_MAX) * Varen::TMath::DEGREES_TO_RADIANS;
	TASSERT(a_rCommon.m_fInkedPenalty > 0.0f);
	// fmax also lifts a NaN penalty to the floor.
	a_rCommon.m_fInkedPenalty = std::fmax(a_rCommon.m_fInkedPenalty, APlomProperties::INKED_PENALTY_MIN);
	// Uses the penalty after it has been raised to its floor, so the root stays real. The penalty
	// scales height, not speed: with climb height 10 and penalty 0.25 the height is 2.5 and the
	// speed 20, half of the normal 40.
	a_rCommon.m_fInkedJumpSpeed = JumpSpeed(a_rCommon.m_fInkedPenalty * a_rCommon.m_fWallClimbHeight);
	a_rCommon.m_fInkedWallJumpSpeed = std::sqrt(a_rCommon.m_fWallJumpDistance * a_rCommon.m_fInkedPenalty * g);
}

} // namespace

// The copies the loaded values live in.
struct APlomProperties::Loaded
{
	PlomEntityCommonProperties m_oCommon;
	// ms_pSizes points at this vector's storage, so it must not grow or shrink once Load has
	// published it.
	std::vector<PlomEntityProperties> m_vecSizes;
	TUINT32 m_aaMaps[MAP_NumOf][COLOURS_PER_MAP];
	TUINT32 m_aInterpolation[COLOURS_PER_MAP * 2];
	TUINT32 m_uiLockedBuilding;
};

const PlomEntityCommonProperties* APlomProperties::ms_pCommon = TNULL;
const PlomEntityProperties* APlomProperties::ms_pSizes = TNULL;
TINT APlomProperties::ms_iNumSizes = 0;
const void* APlomProperties::ms_pRibbon = TNULL;
PlomAnimationProperties* APlomProperties::ms_pAnimation = TNULL;
const TINT8* APlomProperties::ms_pPriorities = TNULL;
// Owns the copies. ms_pCommon and ms_pSizes point inside it and must be cleared whenever it is
// deleted.
APlomProperties::Loaded* APlomProperties::ms_pLoaded = TNULL;

TBOOL APlomProperties::LoadProperties(TBOOL a_bReload)
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	TVRB* pBlock = pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_PlomProperties) : TNULL;
	// Without a block the earlier values are dropped too, so a failed call never leaves the
	// previous level's properties in use.
	if (pBlock == TNULL) {
		Unload();
		Refuse("the data block", "is not loaded");
		return TFALSE;
	}
	if (a_bReload) {
		// The copies stay valid, but the ribbon and priority records go with the old data.
		Unload();
		pBlock->Close();
		const TINT error = pBlock->Load(RELOAD_FILE, 0);
		TASSERT(error == TVRB::ERROR_OK);
	}
	return Load(pBlock);
}

TBOOL APlomProperties::Load(const TVRB* a_pVRB)
{
	// Runs before any check, so every early return below leaves nothing loaded.
	Unload();
	if (a_pVRB == TNULL) return TFALSE;
	const TVRB& rVRB = *a_pVRB;

	// Lookups carry on after a failure and only record it in bSound, so one load attempt logs all
	// missing or short symbols together.
	const auto* pCommon = static_cast<const PlomEntityCommonProperties*>(
	    FindRecord(rVRB, SYMBOL_Common, sizeof(PlomEntityCommonProperties)));
	const auto* piNumSizes = static_cast<const TINT32*>(FindRecord(rVRB, SYMBOL_NumSizes, 4));
	// The length of this array depends on the count symbol, so only its presence is tested here.
	// Its extent is checked once the count is known to be usable.
	const void* pSizesSymbol = rVRB.GetSymbol(SYMBOL_Sizes);
	const void* pRibbon = FindRecord(rVRB, SYMBOL_Ribbon, RIBBON_RECORD_SIZE);
	const auto* piNumPriorities = static_cast<const TINT32*>(FindRecord(rVRB, SYMBOL_NumPriorities, 4));
	const void* pPrioritiesSymbol = rVRB.GetSymbol(SYMBOL_Priorities);
	// Four bytes are enough to pass here. The table's own check comes at the end of the load,
	// where a failure does not refuse the other properties.
	const void* pAnimation = FindRecord(rVRB, SYMBOL_Animation, 4);
	TBOOL bSound = pCommon != TNULL && piNumSizes != TNULL && pRibbon != TNULL && piNumPriorities != TNULL &&
	               pAnimation != TNULL;
	if (pSizesSymbol == TNULL) {
		Refuse(SYMBOL_Sizes, "is missing");
		bSound = TFALSE;
	}
	if (pPrioritiesSymbol == TNULL) {
		Refuse(SYMBOL_Priorities, "is missing");
		bSound = TFALSE;
	}

	const TUINT32* apMaps[MAP_NumOf];
	for (TINT i = 0; i < MAP_NumOf; i++) {
		apMaps[i] = static_cast<const TUINT32*>(FindRecord(rVRB, s_aszColourMaps[i], COLOURS_PER_MAP * 4));
		// FindRecord has already run by this point, so the short-circuit cannot suppress the log
		// line for a later map.
		bSound = bSound && apMaps[i] != TNULL;
	}
	const auto* pInterpolation =
	    static_cast<const TUINT32*>(FindRecord(rVRB, SYMBOL_Interpolation, COLOURS_PER_MAP * 2 * 4));
	const auto* puiLocked = static_cast<const TUINT32*>(FindRecord(rVRB, SYMBOL_LockedBuilding, 4));
	if (!bSound || pInterpolation == TNULL || puiLocked == TNULL) return TFALSE;

	// Rainbow mode shows the size above the largest, so every size up to it needs a record.
	const TINT iNumSizes = *piNumSizes;
	if (iNumSizes < SIZE_RECORDS_MIN) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: %s is %d, fewer than the %d sizes a hero takes; the hero has no properties", BLOCK_NAME,
		           SYMBOL_NumSizes, iNumSizes, SIZE_RECORDS_MIN);
		return TFALSE;
	}
	const auto* pSizes = static_cast<const PlomEntityProperties*>(pSizesSymbol);
	if (!TVRBSpan::IsRecordArray(&rVRB, pSizes, iNumSizes, sizeof(PlomEntityProperties))) {
		Refuse(SYMBOL_Sizes, "holds fewer records than its count");
		return TFALSE;
	}
	if (*piNumPriorities != ZPRIORITY_COUNT) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "%s: There should be %d priority categories in the VRB instead of %d; the hero has no properties",
		           BLOCK_NAME, ZPRIORITY_COUNT, *piNumPriorities);
		return TFALSE;
	}
	// Each category takes four one-byte entries, the stride GetZTargetPriority steps by.
	if (!TVRBSpan::IsArray(&rVRB, pPrioritiesSymbol, ZPRIORITY_COUNT, 4)) {
		Refuse(SYMBOL_Priorities, "holds fewer records than its count");
		return TFALSE;
	}

	// Values the derivations divide by or take roots of. NaN fails every test.
	for (TINT i = 0; i < iNumSizes; i++) {
		// Written as a negated "above 0" so that NaN is refused as well; "<= 0" would let it
		// through.
		if (!(pSizes[i].m_fRadius > 0.0f)) {
			RefuseSizeField(i, "m_fRadius");
			return TFALSE;
		}
		if (!(pSizes[i].m_fMass > 0.0f)) {
			RefuseSizeField(i, "m_fMass");
			return TFALSE;
		}
	}
	if (!(pCommon->m_fWallClimbHeight > 0.0f)) {
		Refuse("PlomEntityCommonProperties.m_fWallClimbHeight", "is not above 0");
		return TFALSE;
	}
	if (!(pCommon->m_fWallJumpDistance > 0.0f)) {
		Refuse("PlomEntityCommonProperties.m_fWallJumpDistance", "is not above 0");
		return TFALSE;
	}
	// The stick response divides by the span between the thresholds.
	if (!(pCommon->m_fStickOuterThreshold > pCommon->m_fStickInnerThreshold)) {
		Refuse("PlomEntityCommonProperties.m_fStickOuterThreshold", "is not above m_fStickInnerThreshold");
		return TFALSE;
	}

	// Allocated only after the last refusal, so no early return has to free it.
	Loaded* pLoaded = new Loaded;
	pLoaded->m_oCommon = *pCommon;
	DeriveCommon(pLoaded->m_oCommon);
	pLoaded->m_vecSizes.assign(pSizes, pSizes + iNumSizes);
	for (PlomEntityProperties& rSize : pLoaded->m_vecSizes) DeriveSize(rSize);
	// Swaps the first and third bytes and keeps alpha and green: a stored 0xFF112233 becomes
	// 0xFF332211.
	for (TINT i = 0; i < MAP_NumOf; i++)
		for (TINT c = 0; c < COLOURS_PER_MAP; c++) pLoaded->m_aaMaps[i][c] = SwapStoredColour(apMaps[i][c]);
	for (TINT c = 0; c < COLOURS_PER_MAP * 2; c++) pLoaded->m_aInterpolation[c] = SwapStoredColour(pInterpolation[c]);
	pLoaded->m_uiLockedBuilding = SwapStoredColour(*puiLocked);

	ms_pLoaded = pLoaded;
	ms_pCommon = &pLoaded->m_oCommon;
	ms_pSizes = pLoaded->m_vecSizes.data();
	ms_iNumSizes = iNumSizes;
	// A ribbon record the trail cannot use turns the trail off, not the hero.
	ms_pRibbon = APlomRibbonProperties::Check(a_pVRB, pRibbon);
	// The ids are filled at run time, in the loaded container.
	ms_pAnimation = APlomAnimationTable::Check(a_pVRB, const_cast<void*>(pAnimation));
	APlomAnimationComponent::LoadProperties(ms_pAnimation);
	ms_pPriorities = static_cast<const TINT8*>(pPrioritiesSymbol);
	return TTRUE;
}

// Can be called when nothing is loaded, and repeated: the pointers are already null and deleting
// null does nothing. The animation component is released first, while the table pointer still
// tells whether there is one.
void APlomProperties::Unload()
{
	if (ms_pAnimation != TNULL) APlomAnimationComponent::UnloadProperties();
	ms_pCommon = TNULL;
	ms_pSizes = TNULL;
	ms_iNumSizes = 0;
	ms_pRibbon = TNULL;
	ms_pAnimation = TNULL;
	ms_pPriorities = TNULL;
	delete ms_pLoaded;
	ms_pLoaded = TNULL;
}

// While nothing is loaded the count is 0, so every index is out of range and gives null. With 11
// records, index 10 is the last valid one.
const PlomEntityProperties* APlomProperties::GetSizeProperties(TINT a_iSize)
{
	TASSERT(a_iSize >= 0 && a_iSize < ms_iNumSizes);
	return a_iSize >= 0 && a_iSize < ms_iNumSizes ? &ms_pSizes[a_iSize] : TNULL;
}

const TINT8* APlomProperties::GetZTargetPriority(TINT a_iCategory)
{
	TASSERT(ZPRIORITY_INVALID < a_iCategory && a_iCategory < ZPRIORITY_COUNT);
	if (ms_pPriorities == TNULL || a_iCategory <= ZPRIORITY_INVALID || a_iCategory >= ZPRIORITY_COUNT) return TNULL;
	// Category 3 starts at byte 12. The fixed upper bound is enough because Load refuses any other
	// category count.
	return ms_pPriorities + a_iCategory * 4;
}

const TUINT32* APlomProperties::GetColourMap(ColourMap a_eMap)
{
	TASSERT(a_eMap >= 0 && a_eMap < MAP_NumOf);
	if (ms_pLoaded == TNULL || a_eMap < 0 || a_eMap >= MAP_NumOf) return TNULL;
	return ms_pLoaded->m_aaMaps[a_eMap];
}

const TUINT32* APlomProperties::GetInterpolationMap()
{
	return ms_pLoaded != TNULL ? ms_pLoaded->m_aInterpolation : TNULL;
}

// Success is returned separately because any 32-bit value could be a colour. On false the caller's
// variable is left unchanged.
TBOOL APlomProperties::GetLockedBuildingColour(TUINT32& a_ruiColour)
{
	if (ms_pLoaded == TNULL) return TFALSE;
	a_ruiColour = ms_pLoaded->m_uiLockedBuilding;
	return TTRUE;
}
