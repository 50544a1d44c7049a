/*
 * Works out how strongly shakes move a camera and writes the result into its shake matrix as a
 * small random rotation. Shakes come from two places: copies in m_aShakes, started at run time,
 * and records placed in the level's data block, whose state is written in place. Update must run
 * first in a frame: it advances the time and strength of both kinds and sets m_bAnyStrength.
 * ApplyToCamera then takes the strongest shake for the given camera, with player, distance and
 * direction weighed by GetShakeStrength. StartShake can start nothing until LoadCommonShakes has
 * succeeded.
 */
#include "game/Cameras/ACameraShakeFunction.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraPlayers.h"

using namespace Varen;

namespace {

// Radians of rotation per unit of shake strength.
constexpr TFLOAT ROTATION_PER_STRENGTH = 0.2f;
// Held in m_fFullStrengthDistance by a shake whose strength does not fall off with distance. It is
// tested for exact equality, which works because -1 has an exact float value.
constexpr TFLOAT NOT_PLACED = -1.0f;

} // namespace

ACameraShakeFunction::ShakeData* ACameraShakeFunction::ms_pCommonShakes = TNULL;

ACameraShakeFunction::ACameraShakeFunction()
    : m_aShakes(), m_iShakeCount(0), m_iNextShakeID(0), m_pLevelShakes(TNULL), m_bAnyStrength(TFALSE)
{
}

ACameraShakeFunction::~ACameraShakeFunction() { m_pLevelShakes = TNULL; }

// The caller must have checked that a slot is free. The record is copied, so changes to the
// running shake leave its source alone. Ids count up from 0 and start again at Reset, so an id
// must not be kept across one.
TINT ACameraShakeFunction::TakeSlot(const ShakeData& a_rShake)
{
	ShakeData& rShake = m_aShakes[m_iShakeCount++];
	rShake = a_rShake;
	rShake.m_iID = m_iNextShakeID++;
	rShake.m_fTime = 0.0f;
	rShake.m_fCurrentStrength = 0.0f;
	rShake.m_iStatusFlag |= SF_ENABLED;
	if (IsLooping(rShake)) rShake.m_iStatusFlag |= SF_LOOPING;
	return rShake.m_iID;
}

TINT ACameraShakeFunction::StartShake(TINT a_eType, const TVector4& a_rvPosition, TFLOAT a_fScale, TINT a_iPlayer)
{
	TASSERT(a_eType >= 0 && a_eType < SHAKE_CUSTOM_TOTAL);
	if (a_eType < 0 || a_eType >= SHAKE_CUSTOM_TOTAL || ms_pCommonShakes == TNULL) return -1;
	if (m_iShakeCount >= MAX_ACTIVE_SHAKES) return -1;
	const TINT iID = TakeSlot(ms_pCommonShakes[a_eType]);
	ShakeData& rShake = m_aShakes[m_iShakeCount - 1];
	rShake.m_iPlayerEffected = a_iPlayer;
	rShake.m_vPosition = a_rvPosition;
	// The scale acts on the copy: a strength of 0.8 with scale 0.5 peaks at 0.4.
	rShake.m_fShake_Strength *= a_fScale;
	return iID;
}

TINT ACameraShakeFunction::StartShakeData(const ShakeData& a_rShake)
{
	if (m_iShakeCount >= MAX_ACTIVE_SHAKES) return -1;
	return TakeSlot(a_rShake);
}

// The pointer holds until the next Update, which may close gaps by moving shakes to lower slots.
ACameraShakeFunction::ShakeData* ACameraShakeFunction::FindActiveShake(TINT a_iID)
{
	for (TINT i = m_iShakeCount - 1; i >= 0; i--)
		if (m_aShakes[i].m_iID == a_iID) return &m_aShakes[i];
	return TNULL;
}

// The time is left as it is: a pulse plays the rest of its cycle, while a constant shake goes on
// from the start of its sustain, then ramps down and ends.
void ACameraShakeFunction::StopLooping(TINT a_iID)
{
	if (ShakeData* pShake = FindActiveShake(a_iID)) pShake->m_iStatusFlag &= ~SF_LOOPING;
}

void ACameraShakeFunction::StopShake(TINT a_iID)
{
	// GetShakeStrength ignores the shake from now on, and the next Update frees its slot.
	if (ShakeData* pShake = FindActiveShake(a_iID)) pShake->m_iStatusFlag &= ~SF_ENABLED;
}

ACameraShakeFunction::ShakeData* ACameraShakeFunction::FindLevelShake(TINT a_iID)
{
	if (m_pLevelShakes == TNULL) return TNULL;
	ShakeData* pShakes = m_pLevelShakes->m_pShakes.Get();
	for (TINT i = m_pLevelShakes->m_iCount - 1; i >= 0; i--)
		if (pShakes[i].m_iID == a_iID) return &pShakes[i];
	return TNULL;
}

void ACameraShakeFunction::StartLevelShake(TINT a_iID)
{
	ShakeData* pShake = FindLevelShake(a_iID);
	// A shake that is already running is not restarted. One that ended by itself has lost
	// SF_ENABLED in UpdateShake and can be started again.
	if (pShake == TNULL || (pShake->m_iStatusFlag & SF_ENABLED)) return;
	pShake->m_iStatusFlag |= SF_ENABLED;
	if (IsLooping(*pShake)) pShake->m_iStatusFlag |= SF_LOOPING;
	else pShake->m_iStatusFlag &= ~SF_LOOPING;
	pShake->m_fCurrentStrength = 0.0f;
	pShake->m_fTime = 0.0f;
}

void ACameraShakeFunction::StopLevelLooping(TINT a_iID)
{
	ShakeData* pShake = FindLevelShake(a_iID);
	if (pShake == TNULL) return;
	TASSERT(( pShake->m_iStatusFlag & SF_LOOPING_EFFECT_PULSE ) || ( pShake->m_iStatusFlag & SF_LOOPING_EFFECT_CONSTANT ));
	// One more whole cycle from the delay, then the end.
	pShake->m_iStatusFlag &= ~SF_LOOPING;
	pShake->m_fCurrentStrength = 0.0f;
	pShake->m_fTime = 0.0f;
}

void ACameraShakeFunction::StopLevelShake(TINT a_iID)
{
	ShakeData* pShake = FindLevelShake(a_iID);
	if (pShake == TNULL) return;
	pShake->m_iStatusFlag &= ~(SF_ENABLED | SF_LOOPING);
	pShake->m_fCurrentStrength = 0.0f;
	pShake->m_fTime = 0.0f;
}

ACameraShakeFunction::ShakeData* ACameraShakeFunction::GetCommonShake(TINT a_etype)
{
	TASSERT(a_etype >= 0 && a_etype < SHAKE_CUSTOM_TOTAL);
	if (a_etype < 0 || a_etype >= SHAKE_CUSTOM_TOTAL || ms_pCommonShakes == TNULL) return TNULL;
	// This points into the shared table: changing the record affects shakes started later, not
	// those already running, which are copies.
	return &ms_pCommonShakes[a_etype];
}

// The player is used as an index in GetShakeStrength, so it must be 0 to 3, or -1 for a shake not
// tied to a player. A single record with 4 or -2 rejects the whole array.
TBOOL ACameraShakeFunction::AreRecordsSound(const ShakeData* a_pShakes, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) {
		const TINT32 iPlayer = a_pShakes[i].m_iPlayerEffected;
		if (iPlayer < -1 || iPlayer >= ACameraPlayers::MAX_PLAYERS) return TFALSE;
	}
	return TTRUE;
}

// The records' run-time fields are written in place: a header among them would have its pointer
// or count rewritten after the checks.
TBOOL ACameraShakeFunction::IsHeaderInRecords(const TVRB* a_pBlock, const LevelShakes& a_rHeader)
{
	const TAssetInit::Claim aClaims[] = {
		{&a_rHeader, sizeof(LevelShakes), TAssetInit::Claim::KIND_READ},
		{a_rHeader.m_pShakes.Get(), TUINT32(a_rHeader.m_iCount) * TUINT32(sizeof(ShakeData)), TAssetInit::Claim::KIND_OWNED},
	};
	TAssetInit::ClaimScope oScope(a_pBlock);
	return !TAssetInit::ClaimRecord(aClaims, 2);
}

void ACameraShakeFunction::LoadLevelData()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	LoadLevelData(pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_CameraShake) : TNULL);
}

void ACameraShakeFunction::LoadLevelData(const TVRB* a_pBlock)
{
	m_pLevelShakes = TNULL;
	LevelShakes* pHeader = a_pBlock != TNULL ? static_cast<LevelShakes*>(a_pBlock->GetSymbol(LEVEL_SYMBOL)) : TNULL;
	if (pHeader != TNULL) {
		// The order matters: the header must lie in the block before its fields are read, and the
		// array must fit before its size is computed and its records are read. The chain stops at
		// the first failure.
		if (TVRBSpan::IsArrayOf(a_pBlock, pHeader, 1) &&
		    TVRBSpan::IsArrayOf(a_pBlock, pHeader->m_pShakes.Get(), pHeader->m_iCount) &&
		    !IsHeaderInRecords(a_pBlock, *pHeader) && AreRecordsSound(pHeader->m_pShakes.Get(), pHeader->m_iCount))
			m_pLevelShakes = pHeader;
		else TUtil::Log(TUtil::LOGLEVEL_ERROR, "CameraShake.vrb: the level's camera shakes are malformed; the level has none");
	}
	Reset();
}

void ACameraShakeFunction::Reset()
{
	m_iShakeCount = 0;
	m_iNextShakeID = 0;
	m_bAnyStrength = TFALSE;
	if (m_pLevelShakes == TNULL) return;
	ShakeData* pShakes = m_pLevelShakes->m_pShakes.Get();
	for (TINT i = m_pLevelShakes->m_iCount - 1; i >= 0; i--) {
		ShakeData& rShake = pShakes[i];
		// The records still hold the state of the last run, so both flags are cleared before the
		// shakes with SF_ENABLE_ON_START are switched on again.
		rShake.m_iStatusFlag &= ~(SF_ENABLED | SF_LOOPING);
		if (rShake.m_iStatusFlag & SF_ENABLE_ON_START) {
			rShake.m_iStatusFlag |= SF_ENABLED;
			if (IsLooping(rShake)) rShake.m_iStatusFlag |= SF_LOOPING;
		}
		rShake.m_fCurrentStrength = 0.0f;
		rShake.m_fTime = 0.0f;
	}
}

void ACameraShakeFunction::LoadCommonShakes()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	LoadCommonShakes(pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_CameraShakeCommon) : TNULL);
}

void ACameraShakeFunction::LoadCommonShakes(const TVRB* a_pBlock)
{
	// Cleared first, so a missing or malformed block leaves null and StartShake returns -1. Shakes
	// already running are copies and go on.
	ms_pCommonShakes = TNULL;
	ShakeData* pShakes = a_pBlock != TNULL ? static_cast<ShakeData*>(a_pBlock->GetSymbol(COMMON_SYMBOL)) : TNULL;
	if (pShakes == TNULL) return;
	if (TVRBSpan::IsArrayOf(a_pBlock, pShakes, SHAKE_CUSTOM_TOTAL) && AreRecordsSound(pShakes, SHAKE_CUSTOM_TOTAL))
		ms_pCommonShakes = pShakes;
	else TUtil::Log(TUtil::LOGLEVEL_ERROR, "CameraShakeCommon.vrb: the %d common camera shakes are malformed; no shake starts", SHAKE_CUSTOM_TOTAL);
}

void ACameraShakeFunction::Update(TFLOAT a_fDeltaTime)
{
	m_bAnyStrength = TFALSE;
	// Closes the gaps left by ended shakes and keeps the order. With A, B, C and B disabled, C
	// moves to index 1, the count drops to 2 and i stays at 1, so C is tested next.
	for (TINT i = 0; i < m_iShakeCount;) {
		if (m_aShakes[i].m_iStatusFlag & SF_ENABLED) {
			i++;
			continue;
		}
		for (TINT j = i + 1; j < m_iShakeCount; j++) m_aShakes[j - 1] = m_aShakes[j];
		m_iShakeCount--;
	}
	for (TINT i = m_iShakeCount - 1; i >= 0; i--) UpdateShake(a_fDeltaTime, m_aShakes[i]);
	if (m_pLevelShakes == TNULL) return;
	ShakeData* pShakes = m_pLevelShakes->m_pShakes.Get();
	for (TINT i = m_pLevelShakes->m_iCount - 1; i >= 0; i--)
		if (pShakes[i].m_iStatusFlag & SF_ENABLED) UpdateShake(a_fDeltaTime, pShakes[i]);
}

// Plays a shake through delay, ramp-up, sustain, ramp-down and rest. With 1, 2, 3, 2 and 1 seconds
// the total is 9: at time 2 the ramp-up is half done, from 3 to 6 the strength is full, at 7 the
// ramp-down is half done and from 8 the strength is 0.
void ACameraShakeFunction::UpdateShake(TFLOAT a_fDeltaTime, ShakeData& a_ShakeData)
{
	TASSERT(a_ShakeData.m_iStatusFlag & SF_ENABLED);
	const TFLOAT fTime = a_ShakeData.m_fTime + a_fDeltaTime;
	a_ShakeData.m_fTime = fTime;
	const TFLOAT fDelay = a_ShakeData.m_fDelay_Time;
	// During the delay the strength stays at the 0 it was given when the shake was started or
	// reset.
	if (fDelay > fTime) return;

	const TFLOAT fStart = a_ShakeData.m_fStart_Time;
	const TFLOAT fSustain = a_ShakeData.m_fSustain_Time;
	const TFLOAT fEnd = a_ShakeData.m_fEnd_Time;
	const TFLOAT fTotal = fDelay + fStart + fSustain + fEnd + a_ShakeData.m_fRest_Time;
	const TINT32 iFlags = a_ShakeData.m_iStatusFlag;
	// Without looping the shake ends once its time is past the total. A pulse with total 9 and
	// delay 1 that reaches 9.5 goes back to 9.5 - 9 + 1 = 1.5.
	if (!(iFlags & SF_LOOPING)) {
		if (fTime > fTotal) {
			a_ShakeData.m_iStatusFlag &= ~SF_ENABLED;
			return;
		}
	}
	// A pulse wraps to the start of its ramp-up; the delay is not repeated.
	else if ((iFlags & SF_LOOPING_EFFECT_PULSE) && fTime - fTotal > 0.0f)
		a_ShakeData.m_fTime = fTime - fTotal + fDelay;

	// The time is read again from the record because a pulse may just have wrapped.
	TFLOAT fTimeBalance = a_ShakeData.m_fTime - fDelay;
	TASSERT(fTimeBalance >= 0.0f);
	const TFLOAT fStrength = a_ShakeData.m_fShake_Strength;
	// This cannot hold with a ramp-up of 0, so the division is never by zero. Halfway up the ratio
	// is 0.5, which SF_SQUARED_START turns into a quarter of the strength.
	if (fTimeBalance < fStart) {
		const TFLOAT fRatio = 1.0f - (fStart - fTimeBalance) / fStart;
		TASSERT(fRatio >= 0.0f && fRatio <= 1.0f);
		a_ShakeData.m_fCurrentStrength = fStrength * fRatio;
		if (iFlags & SF_SQUARED_START) a_ShakeData.m_fCurrentStrength *= fRatio;
		TASSERT(a_ShakeData.m_fCurrentStrength <= a_ShakeData.m_fShake_Strength && a_ShakeData.m_fCurrentStrength >= 0.0f);
	}
	else {
		// A constant loop is pinned at the start of its sustain.
		if ((iFlags & SF_LOOPING) && (iFlags & SF_LOOPING_EFFECT_CONSTANT)) {
			a_ShakeData.m_fTime = fDelay + fStart;
			fTimeBalance = 0.0f;
		}
		else fTimeBalance -= fStart;
		if (fTimeBalance < fSustain) a_ShakeData.m_fCurrentStrength = fStrength;
		else {
			fTimeBalance -= fSustain;
			// Covers the rest time, and also catches a ramp-down of 0 before it is used as a
			// divisor.
			if (fTimeBalance >= fEnd) a_ShakeData.m_fCurrentStrength = 0.0f;
			else {
				const TFLOAT fRatio = (fEnd - fTimeBalance) / fEnd;
				TASSERT(fRatio >= 0.0f && fRatio <= 1.0f);
				a_ShakeData.m_fCurrentStrength = fStrength * fRatio;
				if (iFlags & SF_SQUARED_END) a_ShakeData.m_fCurrentStrength *= fRatio;
				TASSERT(a_ShakeData.m_fCurrentStrength <= a_ShakeData.m_fShake_Strength &&
				        a_ShakeData.m_fCurrentStrength >= 0.0f);
			}
		}
	}
	if (a_ShakeData.m_fCurrentStrength > 0.0f) m_bAnyStrength = TTRUE;
}

TFLOAT ACameraShakeFunction::GetShakeStrength(const ShakeData& a_ShakeData, const ACamera* a_pCamera, TFLOAT a_fRunningMax)
{
	// Distance and direction can lower the strength but not raise it, so a shake no stronger than
	// the running maximum cannot change the result. Returning 0 for it is harmless, as the caller
	// keeps the larger value.
	if (a_fRunningMax >= a_ShakeData.m_fCurrentStrength || !(a_ShakeData.m_iStatusFlag & SF_ENABLED)) return 0.0f;
	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	const TINT iPlayer = a_ShakeData.m_iPlayerEffected;
	if (iPlayer >= 0) {
		TASSERT(iPlayer < ACameraPlayers::MAX_PLAYERS);
		if (iPlayer >= ACameraPlayers::MAX_PLAYERS || rPlayers.GetCurrentCamera(iPlayer) != a_pCamera) return 0.0f;
	}
	const TMatrix44& rTransform = a_pCamera->GetMatrix().m_mTransform;
	const TVector4& rvCamera = rTransform.GetTranslation();
	const TVector4& rvForward = rTransform.AsBasisVector4(2);
	const TFLOAT fLookAtDirEffect = a_ShakeData.m_fLookAtDirEffect;
	TVector4 vToShake(a_ShakeData.m_vPosition.x - rvCamera.x, a_ShakeData.m_vPosition.y - rvCamera.y,
	                  a_ShakeData.m_vPosition.z - rvCamera.z, 1.0f);

	TFLOAT fStrength = a_ShakeData.m_fCurrentStrength;
	if (a_ShakeData.m_fFullStrengthDistance == NOT_PLACED) {
		if (fLookAtDirEffect > 0.0f && fStrength > 0.0f) {
			TASSERT(a_ShakeData.m_fLookAtDirEffect <= 1.0f);
			vToShake.Normalise();
			TFLOAT fFacing = TVector4::DotProduct3(vToShake, rvForward);
			TMath::Clamp(fFacing, 0.0f, 1.0f);
			// The effect is the share of the strength that depends on facing. Strength 1, effect
			// 0.6 and facing 0.5 give 0.4 + 0.3 = 0.7; for a shake behind the camera the facing is
			// 0 and 0.4 remains.
			fStrength = fStrength * (1.0f - fLookAtDirEffect) + fStrength * fLookAtDirEffect * fFacing;
		}
	}
	else {
		TFLOAT fDistanceSq = vToShake.MagnitudeSq();
		TVector4 vHero;
		const ACamera::CAMTYPE eType = a_pCamera->GetType();
		// If no hero belongs to the camera, GetHeroPositionForCamera returns false and the
		// camera's own distance stays in use.
		if ((a_ShakeData.m_iStatusFlag & SF_DISTANCE_FROM_HERO) && eType != ACamera::CT_KEYFRAME &&
		    eType != ACamera::CT_SCRIPTED && rPlayers.GetHeroPositionForCamera(a_pCamera, vHero))
			fDistanceSq = TVector4::DistanceSq(vHero, a_ShakeData.m_vPosition);
		const TFLOAT fFull = a_ShakeData.m_fFullStrengthDistance;
		const TFLOAT fFallOff = a_ShakeData.m_fFallOffDistance;
		// Squares are compared, so a root is needed in the fall-off zone alone. With full 10 and
		// fall-off 20, distance 30 gives 0 and distance 15 gives 1 - 5 / 20 = 0.75. With a
		// fall-off of 0 this return comes before the division below.
		if (fDistanceSq >= (fFull + fFallOff) * (fFull + fFallOff)) return 0.0f;
		if (fDistanceSq > fFull * fFull) {
			const TFLOAT fScale = 1.0f - (TMath::Sqrt(fDistanceSq) - fFull) / fFallOff;
			TASSERT(fScale >= 0.0f && fScale <= 1.0f);
			fStrength *= fScale;
		}
		if (fLookAtDirEffect > 0.0f && fStrength > 0.0f) {
			// The difference is not normalised: beyond one unit ahead the facing is full.
			TFLOAT fFacing = TVector4::DotProduct3(vToShake, rvForward);
			TMath::Clamp(fFacing, 0.0f, 1.0f);
			fStrength = fStrength * (1.0f - fLookAtDirEffect) + fStrength * fLookAtDirEffect * fFacing;
		}
	}
	TASSERT(fStrength >= 0.0f && fStrength <= a_ShakeData.m_fCurrentStrength);
	return fStrength;
}

void ACameraShakeFunction::ApplyToCamera(ACamera* a_pCamera) const
{
	TMatrix44& rShake = a_pCamera->GetShakeMatrix();
	// Wipes the last frame's shake, so that both early returns leave the camera still.
	rShake = TMatrix44::IDENTITY;
	if (!m_bAnyStrength) return;
	TFLOAT fAmplitude = 0.0f;
	// The strongest shake wins and strengths are not added up: 0.3 and 0.5 give 0.5.
	for (TINT i = m_iShakeCount - 1; i >= 0; i--)
		fAmplitude = TMath::Max(fAmplitude, GetShakeStrength(m_aShakes[i], a_pCamera, fAmplitude));
	if (m_pLevelShakes != TNULL) {
		const ShakeData* pShakes = m_pLevelShakes->m_pShakes.Get();
		for (TINT i = m_pLevelShakes->m_iCount - 1; i >= 0; i--)
			fAmplitude = TMath::Max(fAmplitude, GetShakeStrength(pShakes[i], a_pCamera, fAmplitude));
	}
	ARandom* pRandom = ARandom::GetSingleton();
	if (fAmplitude <= 0.0f || pRandom == TNULL) return;
	TRandom& rRandom = pRandom->GetRandom();
	const TFLOAT fR1 = rRandom.GetFloat();
	const TFLOAT fR2 = rRandom.GetFloat();
	const TFLOAT fR3 = rRandom.GetFloat();
	const TFLOAT fScale = fAmplitude * ROTATION_PER_STRENGTH;
	// 2r - 1 maps a draw between 0 and 1 to a value between -1 and 1. At amplitude 0.5 the scale
	// is 0.1 radians, so a draw of 0.75 gives an angle of 0.05.
	rShake.RotateX((2.0f * fR2 - 1.0f) * fScale);
	rShake.RotateZ((2.0f * fR3 - 1.0f) * fScale);
	rShake.RotateY(-(2.0f * fR1 - 1.0f) * fScale);
}
