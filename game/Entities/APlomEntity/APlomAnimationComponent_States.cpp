// The hero's animation states: what each of the 33 states plays on entry, how it follows the
// hero's own state, speed and colour every frame, and the records of the animation table.

#include <cmath>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomAnimationTable.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

namespace {

// Slots of the general record array.
enum GENERAL : TINT
{
	// Indices into the table's general records, passed to GetGeneralAnim, so the numbers must
	// match the table's order. GENERAL_Ball must also stay equal to GENERAL_SLOT_BALL in the
	// header, which the stencil shadow uses.
	GENERAL_Idle = 0,
	GENERAL_Run = 1,
	GENERAL_BallToChar = 2,
	GENERAL_CharToBall = 3,
	GENERAL_Ball = 4,
	GENERAL_Pain = 5,
	GENERAL_SlowMove = 6,
	GENERAL_FloatFidget = 7,
	GENERAL_FloatIdle = 8,
	GENERAL_Landing = 9,
	GENERAL_InkedIdle = 10,
	GENERAL_InkedFidget = 11,
	GENERAL_InkedBallToChar = 12,
	GENERAL_InkedCharToBall = 13,
	GENERAL_LockedStart = 14,
	GENERAL_LockedLoop = 15,
	GENERAL_Wall = 16,
	GENERAL_WallToBall = 17,
	GENERAL_LockedToBall = 18,
	GENERAL_PaintReact = 19,
	GENERAL_ZJumpFailStart = 20,
	GENERAL_ZJumpFailFall = 21,
	GENERAL_ZJumpFailLand = 22,
	// The three cannon slots must stay consecutive and in the order of STATE_ENTER_CANNON,
	// STATE_INSIDE_CANNON and STATE_EXIT_CANNON, because EnterState computes the slot from the
	// state instead of naming it.
	GENERAL_EnterCannon = 23,
	GENERAL_InsideCannon = 24,
	GENERAL_ExitCannon = 25,
	GENERAL_BrakeStart = 26,
	GENERAL_BrakeAir = 27,
	GENERAL_BrakeLoop = 28,
};

// Slots of the other record array.
enum OTHER : TINT
{
	OTHER_ShockRecover = 0,
	OTHER_HotPlateStart = 1,
	OTHER_HotPlateLoop = 2,
	OTHER_LandmarkIn = 3,
	OTHER_LandmarkOut = 4,
	OTHER_LandmarkOutLoop = 5,
	OTHER_LevelExit = 6,
	OTHER_PowerUp = 7,
	OTHER_GrassBomb = 8,
};

// Records of a challenge set.
enum SETRECORD : TINT
{
	// Some values are the first of a run from which a random record is picked: defeat takes 0 or
	// 1, fidget 3 or 4, victory 7 to 9. A challenge set therefore needs at least ten records, and
	// nothing here checks its length.
	SETRECORD_Defeat = 0,
	SETRECORD_Idle = 2,
	SETRECORD_Fidget = 3,
	SETRECORD_BallToChar = 5,
	SETRECORD_CharToBall = 6,
	SETRECORD_Victory = 7,
};

// Challenge types of the challenge manager.
enum CHALLENGE : TINT
{
	CHALLENGE_Paint = 0,
	CHALLENGE_Landmark = 1,
	CHALLENGE_Civilian = 2,
	CHALLENGE_ZJump = 3,
	CHALLENGE_Combat = 4,
	CHALLENGE_Race = 5,
	CHALLENGE_Car = 6,
};

// Z-jump component states the animation reads.
constexpr TINT ZJUMP_Locked = 1;
constexpr TINT ZJUMP_Wall = 2;
constexpr TINT ZJUMP_FailStart = 3;
constexpr TINT ZJUMP_FailFall = 4;
constexpr TINT ZJUMP_Targeting = 8;
constexpr TINT ZJUMP_AttackFlight = 9;
constexpr TINT ZJUMP_AttackEnd = 11;
constexpr TINT ZJUMP_AttackLand = 12;

// Tested as a mask, so other bits of the colour do not matter: 0x13 counts as inked, 0x03 does
// not.
constexpr TUINT COLOUR_INKBIT = 0x10;
constexpr const TCHAR* ANGERED_EYES = "Idle_Angered_Eyes";

TRandom* SharedRandom()
{
	// A missing generator asserts and yields null; the two helpers below then fall back to index 0
	// and the minimum time, so animation choice becomes predictable but keeps working.
	ARandom* pRandom = ARandom::GetSingleton();
	TASSERT(pRandom != TNULL);
	return pRandom != TNULL ? &pRandom->GetRandom() : TNULL;
}

// An integer in [0, n); 0 without the generator.
TINT RandomIndex(TINT a_iCount)
{
	TRandom* pRandom = SharedRandom();
	// A count of 1 or less returns 0 without drawing a number, so single-record lists do not
	// advance the shared generator.
	return pRandom != TNULL && a_iCount > 1 ? TINT(pRandom->GetInt(TUINT32(a_iCount))) : 0;
}

TFLOAT RandomTime(TFLOAT a_fMin, TFLOAT a_fMax)
{
	TRandom* pRandom = SharedRandom();
	return pRandom != TNULL ? pRandom->GetFloat(a_fMin, a_fMax) : a_fMin;
}

const PlomAnimation* RandomOf(const PlomAnimationList& a_rList)
{
	// An empty list gives null, which callers may hand straight to PlayAnim: it then stops the
	// current record and starts nothing.
	if (a_rList.m_iCount <= 0) return TNULL;
	return &a_rList.m_pAnims.Get()[RandomIndex(a_rList.m_iCount)];
}

// Z-jump states 3 and 4, in which the hero sticks to a wall as a character.
TBOOL IsZHeld(TINT a_iZ)
{
	return a_iZ == ZJUMP_FailStart || a_iZ == ZJUMP_FailFall;
}

// The hero's speed and the thresholds of its size (all 0 without properties).
struct Speeds
{
	// If the thresholds stay 0, no speed is below m_fChar or m_fIdle and the slightest motion is
	// above m_fBall. A rolling hero then remains a ball, and a character that moves turns into
	// one.
	TFLOAT m_fSpeed = 0.0f;
	TFLOAT m_fBall = 0.0f;
	TFLOAT m_fChar = 0.0f;
	TFLOAT m_fRun = 0.0f;
	TFLOAT m_fIdle = 0.0f;
	// Squared speed across the ground.
	TFLOAT m_fAcrossSq = 0.0f;
};

// The body's velocity relative to the physics ground it stands on.
TVector4 RelativeVelocity(const APlomEntity& a_rPlom)
{
	TVector4 vVelocity(0, 0, 0, 0);
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// A body that is absent from the simulation has no velocity to read, so the hero counts as
	// standing still.
	if (pPhysics != TNULL && TPhysicsObjectContainer::IsInSimulation(a_rPlom.GetBody()))
		pPhysics->GetLinearVelocity(a_rPlom.GetBody(), vVelocity);
	const APlomEntity::CollisionCache& rMotion = a_rPlom.GetMotion();
	// Subtracting the ground's velocity lets a hero idle on a moving platform: carried along at 5
	// by ground moving at 5, its relative speed is 0. The ground velocity is used only while the
	// physics-ground contact bit is set.
	if (rMotion.m_uiContactFlags & APlomEntity::CONTACT_PHYSICSGROUND) vVelocity -= rMotion.m_vGroundVelocity;
	return vVelocity;
}

Speeds HeroSpeeds(const APlomEntity& a_rPlom, TBOOL a_bIgnoreVertical)
{
	Speeds oSpeeds;
	TVector4 v = RelativeVelocity(a_rPlom);
	// Dropping y before the length is taken removes rise and fall from m_fSpeed; m_fAcrossSq
	// leaves y out in either case. UpdateFloat asks for this while the hero bobs at the liquid
	// surface.
	if (a_bIgnoreVertical) v.y = 0.0f;
	oSpeeds.m_fSpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	oSpeeds.m_fAcrossSq = v.x * v.x + v.z * v.z;
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	const PlomEntityProperties* pSize =
	    APlomProperties::IsLoaded() ? APlomProperties::GetSizeProperties(a_rPlom.GetPlomSize()) : TNULL;
	if (pCommon == TNULL || pSize == TNULL) return oSpeeds;
	// The thresholds are fractions of this size's top speed, so heroes of different sizes change
	// shape at proportionate speeds. With a top speed of 20 and a ball factor of 0.5, the
	// character starts to leave for the ball above 10.
	const TFLOAT fScale = pSize->m_fMaxSpeed;
	oSpeeds.m_fBall = fScale * pCommon->m_fBallSpeedFactor;
	oSpeeds.m_fChar = fScale * pCommon->m_fCharSpeedFactor;
	oSpeeds.m_fRun = fScale * pCommon->m_fRunSpeedFactor;
	oSpeeds.m_fIdle = fScale * pCommon->m_fIdleSpeedFactor;
	return oSpeeds;
}

TFLOAT FidgetTimeMin()
{
	// Used as the first wait after entering an idle state and on reset. Later waits, when the idle
	// record is started again after something else, come from RandomFidgetTime.
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fFidgetTimeMin : 0.0f;
}

TFLOAT RandomFidgetTime()
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	return pCommon != TNULL ? RandomTime(pCommon->m_fFidgetTimeMin, pCommon->m_fFidgetTimeMax) : 0.0f;
}

TBOOL IsMultiplayerGame()
{
	return APlomNeighbours::Get().GetMultiPlayerGameType() != APlomNeighbours::GAMETYPE_MP_NONE;
}

// The current challenge's set of records; null without a challenge, a table or a set.
const PlomAnimation* ChallengeSet(const PlomAnimationProperties* a_pTable)
{
	if (a_pTable == TNULL) return TNULL;
	// Several challenge types share one set: paint, civilian and car use the same records, as do
	// Z-jump and race. Any other value, including that of no challenge, yields null, and callers
	// use the general records.
	switch (APlomNeighbours::Get().GetCurrentChallengeType()) {
	case CHALLENGE_Paint:
	case CHALLENGE_Civilian:
	case CHALLENGE_Car:
		return a_pTable->m_pTable->m_apSets[APlomAnimationTable::SET_PaintCivilianCar];
	case CHALLENGE_Landmark:
		return a_pTable->m_pTable->m_apSets[APlomAnimationTable::SET_Landmark];
	case CHALLENGE_Combat:
		return a_pTable->m_pTable->m_apSets[APlomAnimationTable::SET_Combat];
	case CHALLENGE_ZJump:
	case CHALLENGE_Race:
		return a_pTable->m_pTable->m_apSets[APlomAnimationTable::SET_ZJumpRace];
	default:
		return TNULL;
	}
}

// The challenge set's record, or the general slot without a set.
const PlomAnimation* SetOrGeneral(const PlomAnimationProperties* a_pTable, TINT a_iRecord, TINT a_iSlot)
{
	const PlomAnimation* pSet = ChallengeSet(a_pTable);
	// The result points into the loaded table, so it must not be kept beyond an unload; components
	// drop their own copies in ForgetStaleRecords. The record index is not checked against the
	// set's length.
	return pSet != TNULL ? &pSet[a_iRecord] : APlomAnimationComponent::GetGeneralAnim(a_iSlot);
}

const PlomAnimation* ChooseFidget(const PlomAnimationProperties* a_pTable)
{
	if (a_pTable == TNULL) return TNULL;
	const PlomAnimation* pSet = ChallengeSet(a_pTable);
	// A set has two fidgets side by side, so the index is 3 + 0 or 3 + 1. Without a set the pick
	// comes from the general fidget list, which may be empty and give null.
	if (pSet != TNULL) return &pSet[SETRECORD_Fidget + RandomIndex(2)];
	return RandomOf(a_pTable->m_pGeneral->m_oFidget);
}

const PlomAnimation* ChooseVictory(const PlomAnimationProperties* a_pTable, TBOOL a_bChallenge)
{
	if (a_pTable == TNULL) return TNULL;
	if (a_bChallenge) {
		APlomNeighbours& rN = APlomNeighbours::Get();
		const TINT iLandmark = rN.GetCurrentChallengeLandmark();
		// A landmark challenge has its own victory record per landmark. A negative landmark
		// number, or one past the end of the array (which also asserts), falls through to the
		// set's three victories, and from there to the general list.
		if (rN.GetCurrentChallengeType() == CHALLENGE_Landmark && iLandmark >= 0) {
			const PlomAnimationTableBlock& rTable = *a_pTable->m_pTable;
			TASSERT(iLandmark < rTable.m_iNumLandmarkAnims);
			if (iLandmark < rTable.m_iNumLandmarkAnims) return &rTable.m_pLandmarkAnims.Get()[iLandmark];
		}
		const PlomAnimation* pSet = ChallengeSet(a_pTable);
		if (pSet != TNULL) return &pSet[SETRECORD_Victory + RandomIndex(3)];
	}
	return RandomOf(a_pTable->m_pGeneral->m_oVictory);
}

const PlomAnimation* ChooseDefeat(const PlomAnimationProperties* a_pTable, TBOOL a_bChallenge)
{
	if (a_pTable == TNULL) return TNULL;
	// Outside a challenge result the set is ignored even if a challenge is current, so
	// STATE_DEFEAT draws from the general defeats while STATE_CHALLENGE_DEFEAT prefers the set.
	const PlomAnimation* pSet = a_bChallenge ? ChallengeSet(a_pTable) : TNULL;
	if (pSet != TNULL) return &pSet[SETRECORD_Defeat + RandomIndex(2)];
	return RandomOf(a_pTable->m_pGeneral->m_oDefeat);
}

TSkeletonInstance* SkeletonInstanceOf(const AModelInstance2* a_pModel)
{
	if (a_pModel == TNULL || a_pModel->GetAnimInterface() == TNULL) return TNULL;
	return a_pModel->GetAnimInterface()->GetSkeletonInstance();
}

// The base animation of the sequence that is not blending out; null for none.
TAnimation* FindBaseAnimation(const AModelInstance2* a_pModel, TINT a_iSequence)
{
	TSkeletonInstance* pInstance = SkeletonInstanceOf(a_pModel);
	// A record whose sequence was not resolved has a negative id and is reported as not playing,
	// which IsAnimDone in turn treats as done. States waiting on such a record therefore move on
	// instead of hanging.
	if (pInstance == TNULL || a_iSequence < 0) return TNULL;
	TDList<TAnimation>& rBase = pInstance->GetBaseAnimations();
	// The same sequence can be in the list twice when it was restarted while its earlier run still
	// fades out. Skipping runs that blend out makes the search find the new one, and makes a
	// stopped record count as not playing at once.
	for (auto it = rBase.Begin(); it != rBase.End(); ++it)
		if (it->GetSequence() == a_iSequence && it->GetState() != TAnimation::STATE_BLENDINGOUT) return &*it;
	return TNULL;
}

} // namespace

PlomAnimationProperties* APlomAnimationComponent::ms_pAnimationProperties = TNULL;
TINT16 APlomAnimationComponent::ms_iAngeredEyes = -1;
// Shared by the heroes and not cleared when a table is loaded or unloaded, so the rule against two
// equal starts in a row also holds across levels.
TINT APlomAnimationComponent::ms_iLastLevelStart = -1;

TUINT32 APlomAnimationComponent::ms_uiTableGeneration = 0;

// ---------------------------------------------------------------------------------------------
// The table

void APlomAnimationComponent::LoadProperties(PlomAnimationProperties* a_pTable)
{
	// The counter goes up even for a null table or the same one again, since records may have
	// moved; components compare it with their own copy and drop old pointers the next time they
	// run.
	ms_pAnimationProperties = a_pTable;
	ms_uiTableGeneration++;
	if (a_pTable == TNULL || ms_pSkeletonChar == TNULL) return;
	// Sequence ids can only be resolved against a skeleton. If the table arrives before the first
	// hero, the method has already returned above and OnSkeletonTaken does this work later;
	// whichever of table and skeleton comes second triggers it.
	APlomAnimationTable::ResolveIds(ms_pSkeletonChar, a_pTable->m_oCommon, TTRUE);
	APlomAnimationTable::ResolveIds(ms_pSkeletonChar, IsMultiplayerGame() ? a_pTable->m_oMP : a_pTable->m_oSP, TTRUE);
}

void APlomAnimationComponent::UnloadProperties()
{
	// No component is told directly. Raising the counter is enough, because the methods that use
	// stored records call ForgetStaleRecords before touching them.
	ms_pAnimationProperties = TNULL;
	ms_uiTableGeneration++;
}

const PlomAnimation* APlomAnimationComponent::GetGeneralAnim(TINT a_iSlot)
{
	// Callers need not check whether a table is loaded: null passes through PlayAnim,
	// IsAnimPlaying and IsAnimDone as "nothing to play" or "not playing".
	if (ms_pAnimationProperties == TNULL || a_iSlot < 0 || a_iSlot >= APlomAnimationTable::NUM_GENERAL_SLOTS)
		return TNULL;
	return &ms_pAnimationProperties->m_pGeneral->m_pSlots.Get()[a_iSlot];
}

const PlomAnimation* APlomAnimationComponent::GetOtherAnim(TINT a_iSlot)
{
	if (ms_pAnimationProperties == TNULL || a_iSlot < 0 || a_iSlot >= APlomAnimationTable::NUM_OTHER_SLOTS)
		return TNULL;
	return &ms_pAnimationProperties->m_pTable->m_pOther.Get()[a_iSlot];
}

const PlomAnimation* APlomAnimationComponent::GetShieldAnim(TINT a_iSlot)
{
	if (ms_pAnimationProperties == TNULL || ms_pAnimationProperties->m_pShield.Get() == TNULL || a_iSlot < 0 ||
	    a_iSlot >= APlomAnimationTable::NUM_SHIELD_ANIMS)
		return TNULL;
	return &ms_pAnimationProperties->m_pShield->m_pAnims.Get()[a_iSlot];
}

void APlomAnimationComponent::OnSkeletonTaken()
{
	ms_iAngeredEyes = TINT16(ms_pSkeletonChar->GetSequenceID(ANGERED_EYES));
	// An id outside the sequence range is turned into -1, the value this class uses for no
	// overlay, so angered records then play without eyes of their own.
	if (ms_iAngeredEyes >= APlomAnimationTable::MAX_SEQUENCES) ms_iAngeredEyes = -1;
	PlomAnimationProperties* pTable = ms_pAnimationProperties;
	if (pTable == TNULL) return;
	APlomAnimationTable::ResolveIds(ms_pSkeletonChar, pTable->m_oCommon, TFALSE);
	APlomAnimationTable::ResolveIds(ms_pSkeletonChar, IsMultiplayer() ? pTable->m_oMP : pTable->m_oSP, TFALSE);
}

void APlomAnimationComponent::ForgetStaleRecords()
{
	// Runs at the start of methods that read the stored records, before any of them is
	// dereferenced. After an unload the pointers would lead into freed memory, so they must not
	// even be used to stop the old animation.
	if (m_uiTableGeneration == ms_uiTableGeneration) return;
	// The records lived in the table's container, which has gone.
	m_uiTableGeneration = ms_uiTableGeneration;
	// Only the bookkeeping is cleared; whatever the model still plays goes on until something
	// replaces it. With m_pCurrentAnim null, StopAnim does nothing for the old record.
	m_pCurrentAnim = m_pFidgetAnim = m_pTransitionAnim = TNULL;
	m_iCurrentEyeOLay = -1;
}

// ---------------------------------------------------------------------------------------------
// Playing records

void APlomAnimationComponent::PlayAnim(const PlomAnimation* a_pAnim, TFLOAT a_fBlendIn)
{
	ForgetStaleRecords();
	// The old record fades out over 0.15 s whatever blend-in was asked for; a caller that wants a
	// hard cut calls StopAnim(0.0f) first. StopAnim also clears m_pFidgetAnim when that was the
	// current record, so callers must set m_pFidgetAnim after PlayAnim and not before.
	StopAnim(BLEND_TIME);
	if (a_pAnim == TNULL) return;
	AVarenAnimInterface2* pAnimInterface = m_pCharModelI != TNULL ? m_pCharModelI->GetAnimInterface() : TNULL;
	TINT16 iOverlay = a_pAnim->m_iEyeOLay;
	// Records with this flag let the eye mode choose the overlay: angered eyes replace the
	// record's own, normal eyes keep it, and any other mode plays none. Records without the flag
	// show their own overlay in any mode.
	if (a_pAnim->m_uiFlags & PlomAnimation::FLAG_ANGEREDEYES) {
		if (m_eEyeMode == EYEMODE_Angered)
			iOverlay = ms_iAngeredEyes;
		else if (m_eEyeMode != EYEMODE_Normal)
			iOverlay = -1;
	}
	if (pAnimInterface != TNULL) {
		pAnimInterface->PlayAnimation(a_pAnim->m_iAnim, a_fBlendIn, 1.0f, a_pAnim->m_fSpeed);
		// The overlay has no blend but runs at the record's speed, so eyes and body stay in step.
		pAnimInterface->PlayAnimation(iOverlay, 0.0f, 1.0f, a_pAnim->m_fSpeed);
	}
	// Stored even without an animation interface. No base animation is found then, so IsAnimDone
	// reports the record as done immediately and the waiting state moves on.
	m_pCurrentAnim = a_pAnim;
	m_iCurrentEyeOLay = iOverlay;
}

void APlomAnimationComponent::StopAnim(TFLOAT a_fBlendOut)
{
	ForgetStaleRecords();
	if (m_pCurrentAnim == TNULL) return;
	AVarenAnimInterface2* pAnimInterface = m_pCharModelI != TNULL ? m_pCharModelI->GetAnimInterface() : TNULL;
	if (pAnimInterface != TNULL) {
		pAnimInterface->StopAnimation(m_pCurrentAnim->m_iAnim, a_fBlendOut);
		// The overlay id is remembered from the start of the record instead of read from it,
		// because the eye mode may have put the angered eyes in its place.
		pAnimInterface->StopAnimation(m_iCurrentEyeOLay, 0.0f);
	}
	// Stopping a one-shot early must release the idle logic, which otherwise waits for it. A
	// fidget pointer to some other record is left alone.
	if (m_pFidgetAnim == m_pCurrentAnim) m_pFidgetAnim = TNULL;
	m_pCurrentAnim = TNULL;
	m_iCurrentEyeOLay = -1;
}

TBOOL APlomAnimationComponent::IsAnimPlaying(const PlomAnimation* a_pAnim) const
{
	// The comparison is by sequence id, not by record: two records sharing a sequence both count
	// as playing while that sequence runs.
	return a_pAnim != TNULL && FindBaseAnimation(m_pCharModelI, a_pAnim->m_iAnim) != TNULL;
}

TBOOL APlomAnimationComponent::IsAnimFinished(const PlomAnimation* a_pAnim) const
{
	const TAnimation* pAnimation = a_pAnim != TNULL ? FindBaseAnimation(m_pCharModelI, a_pAnim->m_iAnim) : TNULL;
	// A record that is not playing is not finished either. Callers that mean "gone or at its end"
	// need IsAnimDone; UpdateAnimToChar relies on the difference to restart a missing record
	// instead of leaving the state.
	if (pAnimation == TNULL) return TFALSE;
	const TSkeletonSequence* pSequence = pAnimation->GetSkeletonSequence();
	return pSequence == TNULL || pAnimation->GetTime() >= pSequence->GetDuration();
}

TBOOL APlomAnimationComponent::IsAnimDone(const PlomAnimation* a_pAnim) const
{
	// Null, unresolved, stopped and fading-out records are all done. Callers for whom a missing
	// record must not count as one that ran out test the pointer for null as well.
	return !IsAnimPlaying(a_pAnim) || IsAnimFinished(a_pAnim);
}

// Asks about the level-exit record itself and not the current one, so the answer is also true
// before it starts and after another record has replaced it.
TBOOL APlomAnimationComponent::IsLevelExitAnimDone() const { return IsAnimDone(GetOtherAnim(OTHER_LevelExit)); }

TBOOL APlomAnimationComponent::IsCannonEntryAnimDone() const { return IsAnimDone(GetGeneralAnim(GENERAL_EnterCannon)); }

void APlomAnimationComponent::SetEyeMode(TINT a_eMode, TBOOL a_bApply)
{
	if (a_eMode == m_eEyeMode) return;
	m_eEyeMode = a_eMode;
	// With a_bApply false the mode is just stored for the next PlayAnim, as the defeat states do
	// right before starting their record. With it true, the overlay of the running record is
	// swapped below, provided that record follows the eye mode.
	if (!a_bApply || m_pCurrentAnim == TNULL || !(m_pCurrentAnim->m_uiFlags & PlomAnimation::FLAG_ANGEREDEYES)) return;
	AVarenAnimInterface2* pAnimInterface = m_pCharModelI != TNULL ? m_pCharModelI->GetAnimInterface() : TNULL;
	if (pAnimInterface == TNULL) return;
	// Swaps the eyes while the body record runs on; m_iCurrentEyeOLay must follow the change, or
	// StopAnim would later stop the wrong overlay.
	pAnimInterface->StopAnimation(m_iCurrentEyeOLay, 0.0f);
	m_iCurrentEyeOLay = a_eMode == EYEMODE_Angered  ? ms_iAngeredEyes
	                    : a_eMode == EYEMODE_Normal ? m_pCurrentAnim->m_iEyeOLay
	                                                : TINT16(-1);
	pAnimInterface->PlayAnimation(m_iCurrentEyeOLay, 0.0f, 1.0f, m_pCurrentAnim->m_fSpeed);
}

void APlomAnimationComponent::SetCurrentAnimTime(TFLOAT a_fTime)
{
	TSkeletonInstance* pInstance = SkeletonInstanceOf(m_pCharModelI);
	if (pInstance == TNULL || m_pCurrentAnim == TNULL) return;
	// Base and overlay get the same time, which keeps the eyes matched to the body when a door
	// drives the clock. An overlay of -1 is skipped.
	for (TINT iSequence : {TINT(m_pCurrentAnim->m_iAnim), TINT(m_iCurrentEyeOLay)}) {
		TAnimation* pAnimation = iSequence >= 0 ? pInstance->IsAnimating(iSequence) : TNULL;
		if (pAnimation != TNULL) pAnimation->SetTime(a_fTime);
	}
	// The time was changed from outside the normal advance, so the pose is marked out of date and
	// rebuilt here; otherwise the model could show the previous pose for a frame.
	pInstance->MarkStateDirty();
	pInstance->UpdateState(TTRUE);
}

TBOOL APlomAnimationComponent::PlayOneShot(const PlomAnimation* a_pAnim)
{
	ForgetStaleRecords();
	// One-shots are accepted only in STATE_CHAR and with no other one-shot pending, so a greeting
	// cannot cut into a landing, a recoil or a fidget.
	if (m_pFidgetAnim != TNULL || m_eState != STATE_CHAR || a_pAnim == TNULL) return TFALSE;
	if (ms_pSkeletonChar != TNULL) {
		const TSkeletonSequence* pBase = a_pAnim->m_iAnim >= 0 ? ms_pSkeletonChar->GetSequence(a_pAnim->m_iAnim) : TNULL;
		const TSkeletonSequence* pEyes = a_pAnim->m_iEyeOLay >= 0 ? ms_pSkeletonChar->GetSequence(a_pAnim->m_iEyeOLay) : TNULL;
		// The idle logic holds back until the one-shot is done, so both the body and the eye
		// sequence are expected to be of a kind that ends. A sequence that is missing passes the
		// check.
		TASSERT_SITE(pBase == TNULL || pBase->GetMode() != TSkeletonSequence::MODE_LOOPED,
		              "ms_pSkeletonChar->GetSequence( a_pAnim->m_iAnim )->GetMode() != TSkeletonSequence::MODE_LOOPED",
		              "TASSERT");
		TASSERT_SITE(pEyes == TNULL || pEyes->GetMode() != TSkeletonSequence::MODE_LOOPED,
		              "ms_pSkeletonChar->GetSequence( a_pAnim->m_iEyeOLay )->GetMode() != TSkeletonSequence::MODE_LOOPED",
		              "TASSERT");
	}
	PlayAnim(a_pAnim, BLEND_TIME);
	// Set after PlayAnim, whose StopAnim may clear it. From here UpdateCharIdle waits for this
	// record before it returns to the idle one.
	m_pFidgetAnim = a_pAnim;
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// Shared tests of the per-frame logic

TBOOL APlomAnimationComponent::IsInked() const
{
	const APlomColourComponent* pColour = m_pPlom->GetColourComponent();
	// A hero without a colour component counts as not inked.
	return pColour != TNULL && (pColour->GetColour() & COLOUR_INKBIT) != 0;
}

TBOOL APlomAnimationComponent::CanFidget() const
{
	const TINT eHero = m_pPlom->GetPlomState();
	// While any of these tests forbids fidgets, UpdateCharIdle returns before it lowers the timer,
	// so the countdown pauses. A wait with 2 s left still has 2 s left when the brake button is
	// released.
	if ((m_pPlom->GetButtons() & APlomEntity::BUTTON_BRAKE) || m_eEyeMode != EYEMODE_Normal) return TFALSE;
	if (m_pPlom->GetPlomFlags() & (APlomEntity::BFLAG_ELECTROCUTED | APlomEntity::BFLAG_PHYSICSSUSPENDED)) return TFALSE;
	if (eHero == APlomEntity::STATE_LEVEL_EXIT || eHero == APlomEntity::STATE_GRASSBOMB) return TFALSE;
	return m_pPlom->GetMotion().m_uiQueryGroundSurface != APlomEntity::SURFACE_SPIKES;
}

void APlomAnimationComponent::ReturnToHeroState()
{
	// The common exit of states that play something to its end: it picks the state that fits what
	// the hero is doing now. SetState ignores a request for the current state, so calling this
	// again does not restart a record.
	switch (m_pPlom->GetPlomState()) {
	case APlomEntity::STATE_BALLISTIC:
	case APlomEntity::STATE_CANNON:
		SetState(STATE_BALL);
		break;
	case APlomEntity::STATE_STUCKWALL:
		SetState(IsZHeld(m_pPlom->GetZJumpState()) ? STATE_CHAR : STATE_BALL);
		break;
	case APlomEntity::STATE_HOTPLATE:
		SetState(STATE_HOTPLATE);
		break;
	// For these hero states the animation state is left as it is; another caller must change it.
	case APlomEntity::STATE_LMARK:
	case APlomEntity::STATE_BOSS:
		break;
	case APlomEntity::STATE_FLOAT:
		SetState(STATE_FLOAT);
		break;
	case APlomEntity::STATE_RESPAWN:
		SetState(STATE_RESPAWN);
		break;
	case APlomEntity::STATE_DEAD:
		SetState(STATE_DEAD);
		break;
	case APlomEntity::STATE_LOSTLASTLIFE:
		SetState(STATE_LOSTLASTLIFE);
		break;
	default:
		// A hero rolling fast also comes here; the next UpdateChar sees its speed and sends it on
		// through STATE_ANIMTOBALL.
		SetState(STATE_CHAR);
		break;
	}
}

void APlomAnimationComponent::OnHeroStateEvent()
{
	ForgetStaleRecords();
	// Any such event ends the flight out of a landmark, whereas a failed Z-jump goes on to look at
	// what was touched. In other states the event is ignored.
	if (m_eState == STATE_LMARK_OUT) {
		ReturnToHeroState();
		return;
	}
	if (m_eState != STATE_ZJUMPFAIL) return;
	// Ground contact comes before the hero's state: the landing record plays inside
	// STATE_ZJUMPFAIL, and UpdateZJumpFail leaves the state once it is done.
	if (m_pPlom->GetMotion().m_uiContactFlags & (APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSGROUND)) {
		PlayAnim(GetGeneralAnim(GENERAL_ZJumpFailLand), BLEND_TIME);
		return;
	}
	switch (m_pPlom->GetPlomState()) {
	case APlomEntity::STATE_STUCKWALL:
		SetState(IsZHeld(m_pPlom->GetZJumpState()) ? STATE_CHAR : STATE_BALL);
		break;
	case APlomEntity::STATE_HOTPLATE:
		SetState(STATE_HOTPLATE);
		break;
	case APlomEntity::STATE_FLOAT:
		SetState(STATE_FLOAT);
		break;
	case APlomEntity::STATE_DEAD:
		SetState(STATE_DEAD);
		break;
	case APlomEntity::STATE_FAIL:
	case APlomEntity::STATE_VICTORY:
	case APlomEntity::STATE_LOSTLASTLIFE:
		SetState(STATE_CHAR);
		break;
	default:
		break;
	}
}

// ---------------------------------------------------------------------------------------------
// Entering states

void APlomAnimationComponent::PlayStartAnimation()
{
	// Written directly because m_eState already starts as STATE_BALL, so SetState would return
	// early. It also allows the character-to-ball record to play here instead of the ball record
	// that entering the state would start.
	m_eState = STATE_BALL;
	PlayAnim(SetOrGeneral(ms_pAnimationProperties, SETRECORD_CharToBall, GENERAL_CharToBall), BLEND_TIME);
}

void APlomAnimationComponent::AdvanceShockAnim()
{
	const TINT iCount =
	    ms_pAnimationProperties != TNULL ? ms_pAnimationProperties->m_pTable->m_oElectrocution.m_iCount : 0;
	// Cycles through the list: with three records the index goes 0, 1, 2, 0. An empty list or no
	// table leaves it at 0. UpdateCharIdle notices that the record at the new index is not playing
	// and cuts to it.
	m_iShockAnimIndex++;
	if (m_iShockAnimIndex >= iCount) m_iShockAnimIndex = 0;
}

void APlomAnimationComponent::ResetStateMachine()
{
	// The timer gets the minimum wait, and the records held for idle and transition logic are let
	// go. The current record stays, since SetState(STATE_BALL) has dealt with it beforehand.
	m_fFidgetTimer = FidgetTimeMin();
	m_pFidgetAnim = TNULL;
	m_pTransitionAnim = TNULL;
}

void APlomAnimationComponent::SetState(TINT a_eState)
{
	TASSERT(a_eState >= STATE_BALL && a_eState < STATE_NUMOF);
	// Re-entering the current state does nothing, so per-frame code may request a state repeatedly
	// without restarting its record or its timers.
	if (a_eState == m_eState || a_eState < STATE_BALL || a_eState >= STATE_NUMOF) return;
	ForgetStaleRecords();
	const TINT ePrevious = m_eState;
	// Set before EnterState, which switches on m_eState and shares cases between states; the old
	// state is passed along because the fades need it.
	m_eState = a_eState;
	// Hidden on each change of state, so states other than the shield ones need not know about it.
	// The shield states show it again on entry, which is why this must come before EnterState.
	HideShield();
	EnterState(ePrevious);
}

void APlomAnimationComponent::EnterState(TINT a_ePrevious)
{
	const PlomAnimationProperties* pTable = ms_pAnimationProperties;
	const TBOOL bMultiplayer = IsMultiplayer();
	// Reported once; the entry runs anyway.
	auto SinglePlayer = [bMultiplayer]() {
		TASSERT_SITE(!bMultiplayer, "!AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");
	};
	auto Multiplayer = [bMultiplayer]() {
		TASSERT_SITE(bMultiplayer, "AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");
	};

	switch (m_eState) {
	case STATE_BALL:
		ShowBall();
		PlayAnim(GetGeneralAnim(GENERAL_Ball), BLEND_TIME);
		// Anger ends when the hero is a ball again. The mode is applied after PlayAnim so that the
		// ball record's overlay is corrected too if it follows the eye mode.
		if (m_eEyeMode == EYEMODE_Angered) SetEyeMode(EYEMODE_Normal, TTRUE);
		break;
	case STATE_FADETOCHAR:
	case STATE_FADETOBALL:
		// Only these earlier states start the fade from a fully shown model. When one fade turns
		// into the other halfway, neither model is reset and no record restarts, so the cross-fade
		// reverses from its present alphas without a jump.
		if (a_ePrevious == STATE_BALL || a_ePrevious == STATE_ANIMTOCHAR || a_ePrevious == STATE_CHAR ||
		    a_ePrevious == STATE_ANIMTOBALL || a_ePrevious == STATE_FLOAT) {
			if (m_eState == STATE_FADETOCHAR)
				ShowBall();
			else
				ShowChar();
			PlayAnim(GetGeneralAnim(GENERAL_Ball), BLEND_TIME);
		}
		break;
	case STATE_ANIMTOCHAR:
		ShowChar();
		// Ink takes precedence over the challenge set here, as in the other records that have an
		// inked form.
		PlayAnim(IsInked() ? GetGeneralAnim(GENERAL_InkedBallToChar)
		                   : SetOrGeneral(pTable, SETRECORD_BallToChar, GENERAL_BallToChar),
		         0.0f);
		break;
	case STATE_CHAR: {
		ShowChar();
		// A pending recoil wins over a pending landing, and the one that is served closes its
		// window so that it plays once. Both are registered as one-shots, which keeps
		// UpdateCharIdle from replacing them with the idle record before they are done.
		if (m_fRecoilTime > 0.0f) {
			const PlomAnimation* pRecoil = pTable != TNULL ? RandomOf(pTable->m_pGeneral->m_oRecoil) : TNULL;
			PlayAnim(pRecoil, RECOIL_BLEND_TIME);
			m_pFidgetAnim = pRecoil;
			m_fRecoilTime = 0.0f;
		} else if (m_fLandedTime > 0.0f) {
			PlayAnim(GetGeneralAnim(GENERAL_Landing), 0.0f);
			m_pFidgetAnim = GetGeneralAnim(GENERAL_Landing);
			m_fLandedTime = 0.0f;
		} else {
			m_fFidgetTimer = FidgetTimeMin();
			PlayAnim(IsInked() ? GetGeneralAnim(GENERAL_InkedIdle) : SetOrGeneral(pTable, SETRECORD_Idle, GENERAL_Idle),
			         BLEND_TIME);
		}
		break;
	}
	case STATE_ANIMTOBALL: {
		ShowChar();
		const TINT iZ = m_pPlom->GetZJumpState();
		const PlomAnimation* pAnim;
		// Chosen by what is still playing, so this must run before PlayAnim stops it. A hero on a
		// wall leaves by the wall record and one in a Z-jump attack by the locked-on record;
		// otherwise ink and then the challenge decide.
		if (IsAnimPlaying(GetGeneralAnim(GENERAL_Wall)) && iZ == ZJUMP_Wall)
			pAnim = GetGeneralAnim(GENERAL_WallToBall);
		else if (IsAnimPlaying(GetGeneralAnim(GENERAL_LockedLoop)) &&
		         (iZ == ZJUMP_AttackFlight || iZ == ZJUMP_AttackEnd || iZ == ZJUMP_AttackLand))
			pAnim = GetGeneralAnim(GENERAL_LockedToBall);
		else if (IsInked())
			pAnim = GetGeneralAnim(GENERAL_InkedCharToBall);
		else
			pAnim = SetOrGeneral(pTable, SETRECORD_CharToBall, GENERAL_CharToBall);
		// UpdateAnimToBall waits for exactly this record before it starts the fade, whatever the
		// ink or challenge becomes in the meantime.
		m_pTransitionAnim = pAnim;
		PlayAnim(pAnim, 0.0f);
		break;
	}
	case STATE_FLOAT:
		ShowChar();
		PlayAnim(GetGeneralAnim(GENERAL_FloatIdle), BLEND_TIME);
		m_fFidgetTimer = FidgetTimeMin();
		break;
	case STATE_LOCKED:
		ShowChar();
		PlayAnim(GetGeneralAnim(GENERAL_LockedStart), 0.0f);
		break;
	case STATE_HOTPLATE:
	case STATE_SHOCK_RECOVER:
	case STATE_LMARK_IN:
		SinglePlayer();
		ShowChar();
		PlayAnim(GetOtherAnim(m_eState == STATE_HOTPLATE       ? OTHER_HotPlateStart
		                      : m_eState == STATE_SHOCK_RECOVER ? OTHER_ShockRecover
		                                                        : OTHER_LandmarkIn),
		         0.0f);
		break;
	case STATE_PAIN:
		ShowChar();
		PlayAnim(GetGeneralAnim(GENERAL_Pain), 0.0f);
		break;
	case STATE_DEAD:
		// Stopping the record as well leaves m_pCurrentAnim null, so a dead hero is not reported
		// as busy.
		if (IsVisible()) HideAll();
		StopAnim(BLEND_TIME);
		break;
	case STATE_ZJUMPFAIL:
		ShowChar();
		PlayAnim(GetGeneralAnim(m_pPlom->GetZJumpState() == ZJUMP_FailStart ? GENERAL_ZJumpFailStart
		                                                                      : GENERAL_ZJumpFailFall),
		         BLEND_TIME);
		break;
	case STATE_LMARK_OUT:
		SinglePlayer();
		ShowChar();
		PlayAnim(GetOtherAnim(OTHER_LandmarkOut), 0.0f);
		// Marks the first part as pending; UpdateLandmarkOut starts the loop once it has run out.
		m_pFidgetAnim = GetOtherAnim(OTHER_LandmarkOut);
		break;
	case STATE_LEVEL_START: {
		SinglePlayer();
		ShowChar();
		// A cut without blending: with nothing current any more, the StopAnim inside PlayAnim has
		// nothing left to fade over its 0.15 s, and no earlier pose mixes into the start.
		StopAnim(0.0f);
		const PlomAnimationList* pList = pTable != TNULL ? &pTable->m_pTable->m_oLevelStart : TNULL;
		if (pList == TNULL || pList->m_iCount <= 0) break;
		TINT iPick = RandomIndex(pList->m_iCount);
		// A repeat moves on to the next record and wraps at the end: with four records, picking 2
		// after 2 gives 3, and 3 after 3 gives 0. A list of one has no alternative, as (0 + 1) % 1
		// is 0, and plays the same record again.
		if (iPick == ms_iLastLevelStart) iPick = (iPick + 1) % pList->m_iCount;
		ms_iLastLevelStart = iPick;
		PlayAnim(&pList->m_pAnims.Get()[iPick], 0.0f);
		break;
	}
	case STATE_LEVEL_EXIT:
		SinglePlayer();
		ShowChar();
		StopAnim(0.0f);
		PlayAnim(GetOtherAnim(OTHER_LevelExit), 0.0f);
		break;
	case STATE_ENTER_CANNON:
	case STATE_INSIDE_CANNON:
	case STATE_EXIT_CANNON:
		ShowChar();
		// The offset of the state is the offset of the slot: STATE_INSIDE_CANNON is 18 - 17 = 1,
		// which gives slot 24, GENERAL_InsideCannon.
		PlayAnim(GetGeneralAnim(GENERAL_EnterCannon + (m_eState - STATE_ENTER_CANNON)), 0.0f);
		break;
	case STATE_BRAKE:
		ShowChar();
		PlayAnim(GetGeneralAnim(GENERAL_BrakeStart), 0.0f);
		m_pFidgetAnim = GetGeneralAnim(GENERAL_BrakeStart);
		break;
	case STATE_RESPAWN: {
		ShowChar();
		TVector4 vSurface;
		// A hero that reappears over a surface it floats on uses the floating fidget, otherwise a
		// random recoil. Either is kept as the pending one-shot, so that UpdateState lets it run
		// out before leaving.
		const PlomAnimation* pAnim = m_pPlom->IsRespawnOverFloatSurface(&m_pPlom->GetRespawnPosition(), &vSurface)
		                                 ? GetGeneralAnim(GENERAL_FloatFidget)
		                                 : (pTable != TNULL ? RandomOf(pTable->m_pGeneral->m_oRecoil) : TNULL);
		PlayAnim(pAnim, 0.0f);
		m_pFidgetAnim = pAnim;
		break;
	}
	case STATE_RESPAWN_POOL:
		ShowChar();
		PlayAnim(pTable != TNULL ? RandomOf(pTable->m_pTable->m_oRespawnPool) : TNULL, 0.0f);
		break;
	case STATE_SHIELD_ACTIVATING:
	case STATE_SHIELD_DEACTIVATING:
		Multiplayer();
		// Shown from its first key.
		ShowShield();
		// Placed at its starting size immediately, so it does not appear at an old scale before
		// the first UpdateShieldKeys. The 0.32 is further multiplied by SHIELD_SCALE, giving 0.48.
		// When fading off it keeps its present placement.
		if (m_eState == STATE_SHIELD_ACTIVATING) PlaceShield(SHIELD_START_SCALE);
		ShowChar();
		// The shield records lie in the order coming on, active, going off, hence 0 and 2 here and
		// 1 for the active state.
		PlayAnim(GetShieldAnim(m_eState == STATE_SHIELD_ACTIVATING ? 0 : 2), 0.0f);
		break;
	case STATE_SHIELD_ACTIVE:
		Multiplayer();
		ShowShield();
		ShowChar();
		PlayAnim(GetShieldAnim(1), 0.0f);
		break;
	case STATE_CHALLENGE_VICTORY:
	case STATE_VICTORY:
		ShowChar();
		PlayAnim(ChooseVictory(pTable, m_eState == STATE_CHALLENGE_VICTORY), 0.0f);
		break;
	case STATE_CHALLENGE_DEFEAT:
	case STATE_DEFEAT:
		ShowChar();
		// Must precede PlayAnim, which reads the mode to choose the overlay. The mode outlasts
		// this state: it blocks fidgets until the hero next enters STATE_BALL.
		SetEyeMode(EYEMODE_Angered, TFALSE);
		PlayAnim(ChooseDefeat(pTable, m_eState == STATE_CHALLENGE_DEFEAT), 0.0f);
		break;
	case STATE_LOSTLASTLIFE:
		SinglePlayer();
		ShowChar();
		PlayAnim(pTable != TNULL ? RandomOf(pTable->m_pTable->m_oLostLastLife) : TNULL, 0.0f);
		break;
	case STATE_POWERUP:
		ShowChar();
		PlayAnim(GetOtherAnim(OTHER_PowerUp), 0.0f);
		break;
	case STATE_GRASSBOMB:
		SinglePlayer();
		ShowChar();
		PlayAnim(GetOtherAnim(OTHER_GrassBomb), 0.0f);
		break;
	default:
		break;
	}
}

// ---------------------------------------------------------------------------------------------
// Per-frame logic

void APlomAnimationComponent::UpdateState(TFLOAT a_fDeltaTime)
{
	ForgetStaleRecords();
	const TINT eHero = m_pPlom->GetPlomState();
	switch (m_eState) {
	case STATE_BALL:
		UpdateBall();
		break;
	case STATE_FADETOCHAR:
		UpdateFadeToChar(a_fDeltaTime);
		break;
	case STATE_ANIMTOCHAR:
		UpdateAnimToChar();
		break;
	case STATE_CHAR:
		UpdateChar(a_fDeltaTime);
		break;
	case STATE_ANIMTOBALL:
		UpdateAnimToBall();
		break;
	case STATE_FADETOBALL:
		UpdateFadeToBall(a_fDeltaTime);
		break;
	case STATE_FLOAT:
		UpdateFloat(a_fDeltaTime);
		break;
	case STATE_LOCKED:
		UpdateLocked();
		break;
	case STATE_HOTPLATE:
		if (eHero != APlomEntity::STATE_HOTPLATE) {
			ReturnToHeroState();
		} else if (IsAnimDone(m_pCurrentAnim) && m_pCurrentAnim != TNULL &&
		           (m_pCurrentAnim == GetOtherAnim(OTHER_HotPlateStart) || m_pCurrentAnim == GetOtherAnim(OTHER_HotPlateLoop))) {
			PlayAnim(GetOtherAnim(OTHER_HotPlateLoop), BLEND_TIME);
		}
		break;
	case STATE_SHOCK_RECOVER:
		if (IsAnimDone(GetOtherAnim(OTHER_ShockRecover))) ReturnToHeroState();
		break;
	case STATE_PAIN:
		if (IsAnimDone(GetGeneralAnim(GENERAL_Pain))) ReturnToHeroState();
		break;
	case STATE_DEAD:
		if (eHero != APlomEntity::STATE_DEAD) ReturnToHeroState();
		break;
	case STATE_ZJUMPFAIL:
		UpdateZJumpFail();
		break;
	case STATE_LMARK_IN:
		// Clearing the visible flag makes this run once; without it the hiding would be repeated
		// in each later frame of the state.
		if (IsAnimDone(GetOtherAnim(OTHER_LandmarkIn)) && IsVisible()) {
			HideAll();
			m_uiFlags &= ~FLAG_Visible;
		}
		break;
	case STATE_LMARK_OUT:
		UpdateLandmarkOut();
		break;
	case STATE_LEVEL_START:
	case STATE_RESPAWN_POOL:
		UpdateLevelStart();
		break;
	case STATE_LEVEL_EXIT: {
		TFLOAT fTime = 0.0f;
		// The record's time is taken from the level exit, so the character keeps step with it
		// instead of with its own clock. When no time is available the record simply runs on.
		if (eHero == APlomEntity::STATE_LEVEL_EXIT && APlomNeighbours::Get().GetLevelExitAnimTime(m_pPlom, fTime))
			SetCurrentAnimTime(fTime);
		break;
	}
	case STATE_EXIT_CANNON:
		if (IsAnimDone(GetGeneralAnim(GENERAL_ExitCannon))) ReturnToHeroState();
		break;
	case STATE_BRAKE:
		UpdateBrake();
		break;
	case STATE_RESPAWN:
		if (m_pFidgetAnim != TNULL && IsAnimDone(m_pFidgetAnim)) m_pFidgetAnim = TNULL;
		// Two things are needed to leave: the record has run out and the hero itself has finished
		// respawning. Whichever comes last ends the state.
		if (m_pFidgetAnim == TNULL && eHero != APlomEntity::STATE_RESPAWN) ReturnToHeroState();
		break;
	case STATE_SHIELD_ACTIVATING:
		if (UpdateShieldKeys(a_fDeltaTime, TTRUE)) SetState(STATE_SHIELD_ACTIVE);
		break;
	case STATE_SHIELD_DEACTIVATING:
		if (UpdateShieldKeys(a_fDeltaTime, TFALSE)) {
			HideShield();
			ReturnToHeroState();
		}
		break;
	case STATE_SHIELD_ACTIVE:
		// Repeated per frame, so the shield is placed again at full scale as the hero moves.
		PlaceShield(1.0f);
		break;
	case STATE_CHALLENGE_VICTORY:
	case STATE_CHALLENGE_DEFEAT:
	case STATE_VICTORY:
	case STATE_DEFEAT:
	case STATE_POWERUP:
	case STATE_GRASSBOMB:
		// If the table had no record for the state, m_pCurrentAnim is null and counts as done, so
		// the hero leaves on the next update.
		if (IsAnimDone(m_pCurrentAnim)) ReturnToHeroState();
		break;
	case STATE_LOSTLASTLIFE:
		// The record is forgotten once stopped, so the hero bursts once.
		if (m_pCurrentAnim != TNULL && IsAnimDone(m_pCurrentAnim)) {
			m_pPlom->Burst();
			StopAnim(BLEND_TIME);
		}
		break;
	default:
		break;
	}
}

void APlomAnimationComponent::UpdateBall()
{
	// Attached leechbots hold the hero in the ball; the fading and character states test the same
	// count to send it back.
	if (m_pPlom->GetLeechbotsAttached() > 0) return;
	const TINT eHero = m_pPlom->GetPlomState();
	switch (eHero) {
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_FLOAT:
	case APlomEntity::STATE_LEVEL_EXIT:
	{
		const Speeds oSpeeds = HeroSpeeds(*m_pPlom, TFALSE);
		// Leaving the ball uses m_fChar while leaving the character uses m_fBall. With values of 4
		// and 6, a speed of 5 changes neither shape, so small variations in speed do not make the
		// hero flicker between them.
		if (oSpeeds.m_fSpeed < oSpeeds.m_fChar) SetState(STATE_FADETOCHAR);
		break;
	}
	case APlomEntity::STATE_STUCKWALL:
		if (IsZHeld(m_pPlom->GetZJumpState())) SetState(STATE_FADETOCHAR);
		break;
	case APlomEntity::STATE_HOTPLATE:
	case APlomEntity::STATE_GRASSBOMB:
	case APlomEntity::STATE_DEAD:
	case APlomEntity::STATE_FAIL:
	case APlomEntity::STATE_VICTORY:
	case APlomEntity::STATE_LOSTLASTLIFE:
		SetState(STATE_FADETOCHAR);
		break;
	default:
		break;
	}
}

namespace {

// Hero states in which the character leaves toward the ball: rolling fast, flying, cannon, or
// on a wall outside Z-jump states 3 and 4.
TBOOL IsLeavingCharacter(const APlomEntity& a_rPlom, const Speeds& a_rSpeeds)
{
	switch (a_rPlom.GetPlomState()) {
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_FLOAT:
	case APlomEntity::STATE_LEVEL_EXIT:
		// A speed equal to the threshold does not count as leaving, just as a speed equal to
		// m_fChar does not call the character.
		return a_rSpeeds.m_fSpeed > a_rSpeeds.m_fBall;
	case APlomEntity::STATE_BALLISTIC:
	case APlomEntity::STATE_CANNON:
		return TTRUE;
	case APlomEntity::STATE_STUCKWALL:
		return !IsZHeld(a_rPlom.GetZJumpState());
	default:
		return TFALSE;
	}
}

// Hero states in which the ball becomes the character: slow on the ground, or standing states.
TBOOL IsCallingCharacter(const APlomEntity& a_rPlom, const Speeds& a_rSpeeds)
{
	switch (a_rPlom.GetPlomState()) {
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_FLOAT:
	case APlomEntity::STATE_LEVEL_EXIT:
		return a_rSpeeds.m_fSpeed < a_rSpeeds.m_fChar;
	case APlomEntity::STATE_HOTPLATE:
	case APlomEntity::STATE_GRASSBOMB:
	case APlomEntity::STATE_DEAD:
	case APlomEntity::STATE_FAIL:
	case APlomEntity::STATE_VICTORY:
	case APlomEntity::STATE_LOSTLASTLIFE:
		return TTRUE;
	default:
		// A hero held on a wall is not covered here; callers test that case separately with
		// IsOnWallHeld.
		return TFALSE;
	}
}

TBOOL IsOnWallHeld(const APlomEntity& a_rPlom)
{
	return a_rPlom.GetPlomState() == APlomEntity::STATE_STUCKWALL && IsZHeld(a_rPlom.GetZJumpState());
}

TBOOL IsLockedOn(APlomEntity& a_rPlom)
{
	const TINT iZ = a_rPlom.GetZJumpState();
	if (iZ == ZJUMP_Locked) return TTRUE;
	if (iZ != ZJUMP_Targeting) return TFALSE;
	TVector4 vTarget;
	TFLOAT fOffset = 0.0f;
	// While targeting, the hero counts as locked on only if there is a target to aim at. The
	// position and offset are required by the call and not used.
	return a_rPlom.GetZJumpComponent()->GetAimTarget(vTarget, fOffset);
}

TBOOL IsModelVisible(const AModelInstance2* a_pModel)
{
	return a_pModel != TNULL && (a_pModel->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
}

} // namespace

void APlomAnimationComponent::UpdateFadeToChar(TFLOAT a_fDeltaTime)
{
	if (m_pPlom->GetLeechbotsAttached() > 0) {
		SetState(STATE_FADETOBALL);
		return;
	}
	// An invisible ball is the sign that the cross-fade is over. A ball model that did not load
	// counts as invisible too, so the state moves straight on.
	if (!IsModelVisible(m_pBallBodyModelI)) {
		SetState(STATE_ANIMTOCHAR);
		return;
	}
	if (IsLeavingCharacter(*m_pPlom, HeroSpeeds(*m_pPlom, TFALSE))) {
		SetState(STATE_FADETOBALL);
		return;
	}
	// The colour flash and the cross-fade do not run together: during a flash the character is
	// shown at once, the ball disappears, and the next update goes on to STATE_ANIMTOCHAR.
	if (m_fFlashTime <= 0.0f)
		CrossFadeStep(m_pBallBodyModelI, m_pCharModelI, a_fDeltaTime);
	else
		ShowChar();
}

void APlomAnimationComponent::UpdateAnimToChar()
{
	if (m_pPlom->GetLeechbotsAttached() > 0 || IsLeavingCharacter(*m_pPlom, HeroSpeeds(*m_pPlom, TFALSE))) {
		SetState(STATE_ANIMTOBALL);
		return;
	}
	// Chosen anew each frame, so a hero that gets inked or cleaned halfway changes to the matching
	// record, which then plays from its start before the state can end.
	const PlomAnimation* pAnim = IsInked() ? GetGeneralAnim(GENERAL_InkedBallToChar)
	                                       : SetOrGeneral(ms_pAnimationProperties, SETRECORD_BallToChar, GENERAL_BallToChar);
	if (!IsAnimPlaying(pAnim))
		PlayAnim(pAnim, BLEND_TIME);
	else if (IsAnimFinished(pAnim))
		SetState(m_pPlom->GetPlomState() == APlomEntity::STATE_FLOAT ? STATE_FLOAT : STATE_CHAR);
}

void APlomAnimationComponent::UpdateChar(TFLOAT a_fDeltaTime)
{
	if (m_pPlom->GetLeechbotsAttached() > 0) {
		SetState(STATE_ANIMTOBALL);
		return;
	}
	const Speeds oSpeeds = HeroSpeeds(*m_pPlom, TFALSE);
	switch (m_pPlom->GetPlomState()) {
	case APlomEntity::STATE_BALLISTIC:
	case APlomEntity::STATE_CANNON:
		SetState(STATE_ANIMTOBALL);
		return;
	case APlomEntity::STATE_STUCKWALL:
		if (!IsZHeld(m_pPlom->GetZJumpState()))
			SetState(STATE_ANIMTOBALL);
		else if (!IsAnimPlaying(GetGeneralAnim(GENERAL_Wall)))
			PlayAnim(GetGeneralAnim(GENERAL_Wall), BLEND_TIME);
		return;
	case APlomEntity::STATE_FLOAT:
		SetState(oSpeeds.m_fSpeed > oSpeeds.m_fBall ? STATE_ANIMTOBALL
		         : IsLockedOn(*m_pPlom)            ? STATE_LOCKED
		                                           : STATE_FLOAT);
		return;
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_LEVEL_EXIT:
		break;
	default:
		return;
	}
	// The order is a priority: fast enough for the ball first, then the lock, then running, then
	// idling. A locked-on hero thus still turns into a ball when it speeds up.
	if (oSpeeds.m_fSpeed > oSpeeds.m_fBall) {
		SetState(STATE_ANIMTOBALL);
	} else if (IsLockedOn(*m_pPlom)) {
		SetState(STATE_LOCKED);
	} else if (oSpeeds.m_fSpeed > oSpeeds.m_fRun) {
		// Checked first because PlayAnim would restart the run in each frame. Starting it also
		// drops a pending one-shot, as StopAnim releases the one it stops.
		if (!IsAnimPlaying(GetGeneralAnim(GENERAL_Run))) PlayAnim(GetGeneralAnim(GENERAL_Run), BLEND_TIME);
	} else if (oSpeeds.m_fSpeed < oSpeeds.m_fIdle) {
		// Turning on the spot: a slow move while there is motion across the ground.
		if (!IsInked() && oSpeeds.m_fAcrossSq > oSpeeds.m_fBall) {
			if (!IsAnimPlaying(GetGeneralAnim(GENERAL_SlowMove))) PlayAnim(GetGeneralAnim(GENERAL_SlowMove), BLEND_TIME);
		} else {
			UpdateCharIdle(a_fDeltaTime);
		}
	}
	// Between the idle and run speeds the character keeps what it plays.
}

void APlomAnimationComponent::UpdateCharIdle(TFLOAT a_fDeltaTime)
{
	const TBOOL bInked = IsInked();
	const TBOOL bElectrocuted = (m_pPlom->GetPlomFlags() & APlomEntity::BFLAG_ELECTROCUTED) && !IsMultiplayer();
	const PlomAnimation* pAnim;
	if (bElectrocuted) {
		const PlomAnimationList* pList =
		    ms_pAnimationProperties != TNULL ? &ms_pAnimationProperties->m_pTable->m_oElectrocution : TNULL;
		// The index belongs to the component while the list belongs to the table, and a newly
		// loaded table may have fewer records, hence the range check.
		pAnim = pList != TNULL && m_iShockAnimIndex >= 0 && m_iShockAnimIndex < pList->m_iCount
		            ? &pList->m_pAnims.Get()[m_iShockAnimIndex]
		            : TNULL;
	} else {
		pAnim = bInked ? GetGeneralAnim(GENERAL_InkedIdle)
		               : SetOrGeneral(ms_pAnimationProperties, SETRECORD_Idle, GENERAL_Idle);
	}

	// Here something other than the wanted idle record is playing. A pending one-shot is allowed
	// to run out first; after that the idle record starts with a new random wait.
	if (!IsAnimPlaying(pAnim)) {
		if (m_pFidgetAnim != TNULL && IsAnimDone(m_pFidgetAnim)) m_pFidgetAnim = TNULL;
		if (m_pFidgetAnim != TNULL) return;
		// The shock records change with a cut. Stopping with no blend beforehand avoids the 0.15 s
		// fade that PlayAnim would otherwise give the old record.
		if (bElectrocuted) StopAnim(0.0f);
		PlayAnim(pAnim, bElectrocuted ? 0.0f : BLEND_TIME);
		m_fFidgetTimer = RandomFidgetTime();
		return;
	}
	if (m_pFidgetAnim != TNULL || !CanFidget()) return;
	// An inked hero fidgets twice as often: a wait of 6 s is used up in 3 s.
	m_fFidgetTimer -= bInked ? 2.0f * a_fDeltaTime : a_fDeltaTime;
	// A fresh paint hit comes before the timed fidget and does not wait for the timer. The request
	// lapses if its one-second window closes while the hero is not idling.
	if (m_fPaintReactTime > 0.0f) {
		PlayAnim(GetGeneralAnim(GENERAL_PaintReact), 0.0f);
		m_pFidgetAnim = GetGeneralAnim(GENERAL_PaintReact);
		m_fPaintReactTime = 0.0f;
	} else if (m_fFidgetTimer <= 0.0f) {
		const PlomAnimation* pFidget = bInked ? GetGeneralAnim(GENERAL_InkedFidget) : ChooseFidget(ms_pAnimationProperties);
		PlayAnim(pFidget, BLEND_TIME);
		// If the list was empty, both pointers are now null and the idle record is fading out. The
		// next update finds it not playing, starts it again and sets a new wait.
		m_pFidgetAnim = pFidget;
	}
}

void APlomAnimationComponent::UpdateAnimToBall()
{
	if (m_pPlom->GetLeechbotsAttached() <= 0) {
		if (IsCallingCharacter(*m_pPlom, HeroSpeeds(*m_pPlom, TFALSE))) {
			SetState(STATE_ANIMTOCHAR);
			return;
		}
		if (IsOnWallHeld(*m_pPlom)) SetState(STATE_ANIMTOCHAR);
	}
	// The fade waits for the transition record. Without one, for example after the table was
	// replaced, the fade begins immediately.
	if (m_pTransitionAnim != TNULL && IsAnimPlaying(m_pTransitionAnim) && !IsAnimFinished(m_pTransitionAnim)) return;
	m_pTransitionAnim = TNULL;
	SetState(STATE_FADETOBALL);
}

void APlomAnimationComponent::UpdateFadeToBall(TFLOAT a_fDeltaTime)
{
	// The mirror of UpdateFadeToChar: an invisible character means the fade has ended, or that
	// there is no model to fade.
	if (!IsModelVisible(m_pCharModelI)) {
		SetState(STATE_BALL);
		return;
	}
	if (m_pPlom->GetLeechbotsAttached() <= 0) {
		if (IsCallingCharacter(*m_pPlom, HeroSpeeds(*m_pPlom, TFALSE))) {
			SetState(STATE_FADETOCHAR);
			return;
		}
		if (IsOnWallHeld(*m_pPlom)) SetState(STATE_FADETOCHAR);
	}
	if (m_fFlashTime <= 0.0f)
		CrossFadeStep(m_pCharModelI, m_pBallBodyModelI, a_fDeltaTime);
	else
		ShowBall();
}

void APlomAnimationComponent::UpdateFloat(TFLOAT a_fDeltaTime)
{
	const TINT eHero = m_pPlom->GetPlomState();
	if (eHero == APlomEntity::STATE_ROLL || eHero == APlomEntity::STATE_LEVEL_EXIT) {
		const Speeds oSpeeds = HeroSpeeds(*m_pPlom, TFALSE);
		if (oSpeeds.m_fSpeed > oSpeeds.m_fBall)
			SetState(STATE_ANIMTOBALL);
		else
			SetState(IsLockedOn(*m_pPlom) ? STATE_LOCKED : STATE_CHAR);
		return;
	}
	if (eHero == APlomEntity::STATE_BALLISTIC || eHero == APlomEntity::STATE_CANNON) {
		SetState(STATE_ANIMTOBALL);
		return;
	}
	if (eHero == APlomEntity::STATE_STUCKWALL) {
		if (IsZHeld(m_pPlom->GetZJumpState())) SetState(STATE_CHAR);
		return;
	}
	if (eHero != APlomEntity::STATE_FLOAT) return;

	// Bobbing on the surface is no movement.
	const TFLOAT fRadius = m_pPlom->GetRadius();
	// Near the surface means less than one radius away in height. With a radius of 1, a body at y
	// 10.4 and the surface at 10.0 differ by 0.4, so vertical speed is ignored; at 11.5 it counts
	// again.
	const TBOOL bAtSurface = std::fabs(m_pPlom->GetBodyPosition().y - m_pPlom->GetMotion().m_vLiquidSurface.y) < fRadius;
	const Speeds oSpeeds = HeroSpeeds(*m_pPlom, bAtSurface);
	if (oSpeeds.m_fSpeed > oSpeeds.m_fBall) {
		SetState(STATE_ANIMTOBALL);
		return;
	}
	if (IsLockedOn(*m_pPlom)) {
		SetState(STATE_LOCKED);
		return;
	}
	// From the idle speed up to the ball speed the hero keeps what it plays, and the fidget timer
	// stands still.
	if (oSpeeds.m_fSpeed >= oSpeeds.m_fIdle) return;

	const TBOOL bInked = IsInked();
	const PlomAnimation* pIdle = GetGeneralAnim(GENERAL_FloatIdle);
	if (IsAnimPlaying(pIdle)) {
		m_fFidgetTimer -= bInked ? 2.0f * a_fDeltaTime : a_fDeltaTime;
		if (m_fFidgetTimer <= 0.0f && !bInked) {
			PlayAnim(GetGeneralAnim(GENERAL_FloatFidget), BLEND_TIME);
			m_pFidgetAnim = GetGeneralAnim(GENERAL_FloatFidget);
		}
		return;
	}
	if (m_pFidgetAnim != TNULL && IsAnimDone(m_pFidgetAnim)) m_pFidgetAnim = TNULL;
	if (m_pFidgetAnim != TNULL) return;
	PlayAnim(pIdle, BLEND_TIME);
	m_fFidgetTimer = RandomFidgetTime();
}

TBOOL APlomAnimationComponent::LeaveLock(TINT a_eUnlocked)
{
	// Shared by the rolling and floating cases, which differ in where they go once unlocked. True
	// means the state has changed, so the caller must return before playing a locked-on record
	// over the new state's one.
	const Speeds oSpeeds = HeroSpeeds(*m_pPlom, TFALSE);
	if (oSpeeds.m_fSpeed > oSpeeds.m_fBall) SetState(STATE_ANIMTOBALL);
	else if (!IsLockedOn(*m_pPlom)) SetState(a_eUnlocked);
	else return TFALSE;
	return TTRUE;
}

void APlomAnimationComponent::UpdateLocked()
{
	const TINT eHero = m_pPlom->GetPlomState();
	switch (eHero) {
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_LEVEL_EXIT:
		if (LeaveLock(STATE_CHAR)) return;
		break;
	case APlomEntity::STATE_BALLISTIC:
	case APlomEntity::STATE_CANNON:
		SetState(STATE_ANIMTOBALL);
		return;
	case APlomEntity::STATE_STUCKWALL:
		if (!IsZHeld(m_pPlom->GetZJumpState())) SetState(STATE_ANIMTOBALL);
		return;
	case APlomEntity::STATE_FLOAT:
		if (LeaveLock(STATE_FLOAT)) return;
		break;
	default:
		return;
	}
	// Still locked on: the start runs into the loop, which restarts when it stops.
	const PlomAnimation* pLoop = GetGeneralAnim(GENERAL_LockedLoop);
	// Only the two locked-on records lead into the loop; testing which one is current keeps any
	// other record from being replaced here.
	if (m_pCurrentAnim != TNULL && IsAnimDone(m_pCurrentAnim) &&
	    (m_pCurrentAnim == GetGeneralAnim(GENERAL_LockedStart) || m_pCurrentAnim == pLoop))
		PlayAnim(pLoop, BLEND_TIME);
}

void APlomAnimationComponent::UpdateZJumpFail()
{
	const TINT eHero = m_pPlom->GetPlomState();
	if (eHero != APlomEntity::STATE_ROLL && eHero != APlomEntity::STATE_BALLISTIC) {
		ReturnToHeroState();
		return;
	}
	if (m_pCurrentAnim == TNULL || !IsAnimDone(m_pCurrentAnim)) return;
	// The start leads into the fall, which is played again for as long as the hero stays in the
	// air. The landing record is started by OnHeroStateEvent, and its end is what leaves the
	// state.
	if (m_pCurrentAnim == GetGeneralAnim(GENERAL_ZJumpFailStart) || m_pCurrentAnim == GetGeneralAnim(GENERAL_ZJumpFailFall))
		PlayAnim(GetGeneralAnim(GENERAL_ZJumpFailFall), BLEND_TIME);
	else if (m_pCurrentAnim == GetGeneralAnim(GENERAL_ZJumpFailLand))
		ReturnToHeroState();
}

void APlomAnimationComponent::UpdateLandmarkOut()
{
	const PlomAnimation* pLoop = GetOtherAnim(OTHER_LandmarkOutLoop);
	// Once the loop runs there is nothing more to do here; OnHeroStateEvent ends the state on
	// contact.
	if (IsAnimPlaying(pLoop)) return;
	if (m_pFidgetAnim != TNULL && IsAnimDone(m_pFidgetAnim)) {
		TASSERT_SITE(m_pFidgetAnim == GetOtherAnim(OTHER_LandmarkOut),
		              "m_pFidgetAnim == &ms_pAnimProperties->m_oSP.m_oOtherAnims.m_oLandmarkOut", "TASSERT");
		m_pFidgetAnim = TNULL;
	}
	if (m_pFidgetAnim == TNULL) PlayAnim(pLoop, 0.0f);
}

void APlomAnimationComponent::UpdateLevelStart()
{
	const TAnimation* pAnimation = m_pCurrentAnim != TNULL ? FindBaseAnimation(m_pCharModelI, m_pCurrentAnim->m_iAnim) : TNULL;
	// The hero stays on the door while its record plays, has not finished and is no further than
	// 3.75 s. A missing record fails the first test and ends the start at once, so physics does
	// not remain suspended.
	if (pAnimation != TNULL && !IsAnimFinished(m_pCurrentAnim) && pAnimation->GetSeqTime() <= LEVEL_START_DOOR_TIME) {
		// Carried out of the start door: the hero's physics stays suspended meanwhile.
		TFLOAT fTime = 0.0f;
		if (APlomNeighbours::Get().GetStartDoorAnimTime(fTime)) SetCurrentAnimTime(fTime);
		return;
	}
	// Physics is resumed before the velocity is set, so that the push applies to a body that moves
	// again. Up is -y, so the lift of 15 is passed as -15.
	m_pPlom->SuspendPhysics(TFALSE);
	if (m_pPlom->GetBody() != TNULL)
		TPhysicsManager::SetLinearVelocity(m_pPlom->GetBody(), TVector4(0.0f, -LEVEL_START_LIFT, 0.0f, 0.0f));
	APlomNeighbours::Get().EndLevelStartSequence();
	// STATE_FLOAT serves as the way out: its next update looks at the hero's real state and speed
	// and chooses ball, character or lock from there.
	SetState(STATE_FLOAT);
}

void APlomAnimationComponent::UpdateBrake()
{
	const PlomAnimation* pStart = GetGeneralAnim(GENERAL_BrakeStart);
	const TINT eHero = m_pPlom->GetPlomState();
	if (m_pFidgetAnim != TNULL && IsAnimDone(m_pFidgetAnim)) {
		// While the hero is airborne the start is followed by the air record. When that one is
		// done the pointer is cleared, which lets the loop begin at the end of this method.
		if (m_pFidgetAnim == pStart && eHero == APlomEntity::STATE_BALLISTIC) {
			PlayAnim(GetGeneralAnim(GENERAL_BrakeAir), 0.0f);
			m_pFidgetAnim = GetGeneralAnim(GENERAL_BrakeAir);
		} else if (m_pFidgetAnim != pStart) {
			m_pFidgetAnim = TNULL;
		}
	}
	const TUINT32 uiTouching = APlomEntity::CONTACT_WALL | APlomEntity::CONTACT_GROUND | APlomEntity::CONTACT_PHYSICSWALL |
	                           APlomEntity::CONTACT_PHYSICSGROUND;
	// Touching a wall or ground ends the brake even if the hero's state still says it is flying.
	// This comes before the loop test, so no loop starts in the frame of contact.
	if (eHero != APlomEntity::STATE_BALLISTIC || (m_pPlom->GetMotion().m_uiContactFlags & uiTouching)) {
		ReturnToHeroState();
		return;
	}
	const PlomAnimation* pLoop = GetGeneralAnim(GENERAL_BrakeLoop);
	if (m_pFidgetAnim == TNULL && !IsAnimPlaying(pLoop)) PlayAnim(pLoop, 0.0f);
}
