/*
 * Plays the animations that belong to an entity's current state. OnUpdate compares the state with
 * the last one seen; on a change, ResolveState looks it up in the type's pose map, giving a pose,
 * a single sequence or nothing, and ChangeState stops what the old state played and starts the
 * new. States marked for it draw a new variant when a cycle ends. At most one of m_iCurrentAnim
 * and m_iCurrentPose is 0 or more, and the stop helpers use them to know what to end. A manual
 * overlay, started by a caller, runs beside all this and is carried across full stops.
 */
#include "game/Entities/AEntityPoseController.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AAnimationPose.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Render/AModelInstance2.h"

using Varen::TAnimation;
using Varen::TSkeletonInstance;
using Varen::TVRBSpan;

namespace {

// Checks from the outside in: a count or pointer is read after the record holding it is known to
// lie in the file. A null animation name passes, since ResolveState treats it as no sequence.
const TCHAR* CheckPoseMap(const Varen::TVRB* a_pVRB, const AEntityPoseController::PoseMap* a_pMap)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pMap, sizeof(*a_pMap))) return "header outside the file";
	const TINT iCount = a_pMap->m_iStateCount;
	const AEntityPoseController::PoseMapEntry* pEntries = a_pMap->m_pEntries.Get();
	if (iCount < 0 || !TVRBSpan::IsRecordArray(a_pVRB, pEntries, iCount, sizeof(*pEntries))) return "entries outside the file";
	for (TINT i = 0; i < iCount; i++) {
		const TINT iVariants = pEntries[i].m_iVariantCount;
		const AEntityPoseController::PoseMapVariant* pVariants = pEntries[i].m_pVariants.Get();
		if (iVariants < 0 || !TVRBSpan::IsRecordArray(a_pVRB, pVariants, iVariants, sizeof(*pVariants)))
			return "variants outside the file";
		for (TINT k = 0; k < iVariants; k++) {
			const TCHAR* szName = pVariants[k].m_szName.Get();
			if (szName != TNULL && !TVRBSpan::IsString(a_pVRB, szName)) return "animation name outside the file";
		}
	}
	return TNULL;
}

// Without a random source the draw is 0, so the first variant with a threshold above 0 is picked.
TFLOAT DrawVariant()
{
	ARandom* pRandom = ARandom::GetSingleton();
	return pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f;
}

TBOOL PoseContains(const AAnimationPose::Pose& a_rPose, TINT a_iSequence)
{
	for (TINT i = 0; i < a_rPose.GetPoseComponentCount(); i++) {
		const AAnimationPoseComponent* pComponent = a_rPose.GetPoseComponent(i);
		if (pComponent != TNULL && pComponent->m_iSequenceID == a_iSequence) return TTRUE;
	}
	return TFALSE;
}

} // namespace

// Returns the map where it lies in the loaded file, not a copy. ResolveState later writes sequence
// ids into it, so controllers holding the same map share those ids. It must not be given to
// DeletePoseMap.
AEntityPoseController::PoseMap* AEntityPoseController::FindPoseMap(const TCHAR* a_szTypeName)
{
	const AEntityData* pData = AEntityData::GetSingleton();
	TCHAR szSymbol[AEntityData::MAX_SYMBOL_NAME];
	if (pData == TNULL || a_szTypeName == TNULL ||
	    !AEntityData::FormatSymbolName(szSymbol, sizeof(szSymbol), SYMBOL_PATTERN, a_szTypeName))
		return TNULL;
	PoseMap* pMap = static_cast<PoseMap*>(pData->FindPoseMap(szSymbol));
	if (pMap == TNULL) return TNULL;
	if (const TCHAR* szReason = CheckPoseMap(pData->GetVRB(AEntityData::FILE_PoseMaps), pMap)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Pose map '%s' refused: %s", szSymbol, szReason);
		return TNULL;
	}
	return pMap;
}

// The state starts at -1, so the first update that finds a state of 0 or more counts as a change.
// An owner without an entity type leaves the map null, and its states then resolve to nothing.
AEntityPoseController::AEntityPoseController(ABaseEntity* a_pOwner, const AAnimationPose* a_pPoses)
    : AEntityComponent2(a_pOwner), m_iCurrentState(-1), m_iCurrentPose(-1), m_iCurrentAnim(-1), m_CurrentMult(1.0f),
      m_pPoseInformation(a_pPoses), m_pPoseMap(TNULL), m_bSnap(TFALSE), m_ManualOverlayAnim(-1)
{
	const AEntityFactory::EntityType* pType = a_pOwner->GetEntityType();
	if (pType != TNULL) m_pPoseMap = FindPoseMap(pType->m_strName.GetString());
}

AVarenAnimInterface2* AEntityPoseController::GetAnimInterface() const
{
	AEntityModelComponent* pModel = GetOwner()->GetModelComponent();
	AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
}

TSkeletonInstance* AEntityPoseController::GetSkeletonInstance() const
{
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	return pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
}

// A blend time of 0 is a hard cut; it is also the result when the owner has no state component.
TFLOAT AEntityPoseController::GetBlendTime(TINT a_iOldState, TINT a_iNewState) const
{
	if (m_bSnap) return 0.0f;
	AEntityStateComponent* pStates = GetOwner()->GetStateComponent();
	return pStates != TNULL ? pStates->GetBlendTime(a_iOldState, a_iNewState) : 0.0f;
}

void AEntityPoseController::OnUpdate(TFLOAT)
{
	const TINT iState = GetOwner()->GetState();
	if (iState != m_iCurrentState) {
		// ChangeState must run before the two lines below: it needs the old state for the blend
		// time, and GetBlendTime reads m_bSnap, which holds for this one change.
		ChangeState(m_iCurrentState, iState);
		m_iCurrentState = iState;
		m_bSnap = TFALSE;
		return;
	}
	AEntityStateComponent* pStates = GetOwner()->GetStateComponent();
	if (iState >= 0 && pStates != TNULL && pStates->IsRepickOnLoop(iState)) RepickAtCycleEnd();
}

// Makes the next update enter the current state afresh. Nothing is stopped here; with both indices
// at -1, the next change finds no previous animation and takes the stop-all path. The manual
// overlay is left alone.
void AEntityPoseController::Reset()
{
	m_iCurrentState = -1;
	m_iCurrentPose = -1;
	m_iCurrentAnim = -1;
}

// Thresholds work as rising upper bounds, and the first one above the draw wins. With 0.25 and
// 1.0, a draw of 0.1 gives variant 0 and a draw of 0.25 gives variant 1, the comparison being
// strict. A draw that no threshold exceeds falls back to 0.
TINT AEntityPoseController::PickVariant(const PoseMapEntry& a_rEntry, TFLOAT a_fDraw)
{
	if (a_rEntry.m_iVariantCount <= 1) return 0;
	for (TINT i = 0; i < a_rEntry.m_iVariantCount; i++)
		if (a_rEntry.m_pVariants.Get()[i].m_fThreshold > a_fDraw) return i;
	return 0;
}

// A pose index of 0 or more takes precedence over the variants. POSETYPE_Anim can still come with
// index -1, when the variant's name is null or not found, so callers must test the index. A state
// outside the map gives POSETYPE_None with index -1 and speed 1.
AEntityPoseController::POSETYPE AEntityPoseController::ResolveState(TINT a_State, TINT& a_riIndex, TFLOAT& a_rfMult)
{
	TASSERT(a_State >= 0);
	a_riIndex = -1;
	a_rfMult = 1.0f;
	if (m_pPoseMap == TNULL || a_State < 0 || a_State >= m_pPoseMap->m_iStateCount) return POSETYPE_None;
	const PoseMapEntry& rEntry = m_pPoseMap->m_pEntries.Get()[a_State];
	a_riIndex = rEntry.m_iPoseIndex;
	a_rfMult = rEntry.m_fSpeedMult;
	if (a_riIndex >= 0) return POSETYPE_Pose;
	if (rEntry.m_iVariantCount <= 0) return POSETYPE_None;
	// Held by reference so that the id found below is stored in the map. A random number is drawn
	// just when there is a choice to make.
	PoseMapVariant& rVariant =
	    rEntry.m_pVariants.Get()[PickVariant(rEntry, rEntry.m_iVariantCount > 1 ? DrawVariant() : 0.0f)];
	// The name is looked up once and the id kept. A failed lookup leaves -1, so it is tried again
	// the next time, for instance once the model has an animation interface.
	if (rVariant.m_iSequenceID < 0) {
		AVarenAnimInterface2* pAnim = GetAnimInterface();
		const TCHAR* szName = rVariant.m_szName.Get();
		rVariant.m_iSequenceID = szName != TNULL && pAnim != TNULL ? TINT16(pAnim->GetSequenceID(szName)) : -1;
	}
	a_riIndex = rVariant.m_iSequenceID;
	return POSETYPE_Anim;
}

void AEntityPoseController::ChangeState(TINT a_iOldState, TINT a_iNewState)
{
	TINT iIndex;
	TFLOAT fMult;
	POSETYPE eType = ResolveState(a_iNewState, iIndex, fMult);
	TASSERT_SITE(eType == POSETYPE_None || eType == POSETYPE_Anim || (eType == POSETYPE_Pose && m_pPoseInformation),
	             "eType == POSETYPE_None || eType == POSETYPE_Anim || ( eType == POSETYPE_Pose && m_pPoseInformation )",
	             "TASSERT");
	const TFLOAT fBlend = GetBlendTime(a_iOldState, a_iNewState);

	if (eType == POSETYPE_Pose) {
		// Without a pose set the entry plays nothing, as one whose pose slot is empty.
		const AAnimationPose::Pose* pPose = m_pPoseInformation != TNULL ? m_pPoseInformation->GetPose(iIndex) : TNULL;
		if (pPose != TNULL) {
			if (iIndex != m_iCurrentPose) {
				// Has to run before the current indices change below, because it reads them to
				// find what was playing.
				StopPreviousForPose(*pPose, fBlend);
				if (AVarenAnimInterface2* pAnim = GetAnimInterface()) pAnim->ApplyPose(pPose, fBlend, fMult);
			}
			m_iCurrentPose = iIndex;
			m_CurrentMult = fMult;
			m_iCurrentAnim = -1;
			return;
		}
		// An empty pose slot goes on to the case below, which stops everything but the overlay.
		eType = POSETYPE_None;
	}
	if (eType == POSETYPE_None) {
		StopAllKeepingOverlay();
		m_iCurrentPose = -1;
		m_CurrentMult = 1.0f;
		m_iCurrentAnim = -1;
		return;
	}
	if (iIndex < 0) {
		StopAllKeepingOverlay();
	} else if (iIndex != m_iCurrentAnim || fMult != m_CurrentMult) {
		// The same sequence at another speed comes through here too: the stop leaves it alone and
		// PlayOrAdjust changes its speed without a restart. Sequence 7 going from speed 1.0 to 1.5
		// keeps its place.
		StopPreviousForAnim(iIndex, fBlend);
		PlayOrAdjust(iIndex, fBlend, fMult);
	}
	m_iCurrentAnim = iIndex;
	m_iCurrentPose = -1;
	m_CurrentMult = fMult;
}

// A sequence already running keeps its time and takes full weight and the new speed at once; the
// blend time counts just for a fresh start.
void AEntityPoseController::PlayOrAdjust(TINT a_iSequence, TFLOAT a_fBlend, TFLOAT a_fMult)
{
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (pSkeleton == TNULL) return;
	if (TAnimation* pPlaying = pSkeleton->IsAnimating(a_iSequence)) {
		pPlaying->SetWeight(1.0f);
		pPlaying->SetSpeed(a_fMult);
		return;
	}
	GetAnimInterface()->PlayAnimation(TINT16(a_iSequence), a_fBlend, 1.0f, a_fMult);
}

void AEntityPoseController::KeepOnlyOverlay(TAnimation* a_pOverlay)
{
	// Time, weight and speed are read before the stop, which ends the overlay along with the rest.
	// It is then started again without a blend and put back to its old time, so the break does not
	// show.
	const TFLOAT fSeqTime = a_pOverlay->GetSeqTime();
	const TFLOAT fWeight = a_pOverlay->GetWeight();
	const TFLOAT fSpeed = a_pOverlay->GetSpeed();
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	pAnim->StopAllAnimations(0.0f);
	TAnimation* pNewAnim = pAnim->PlayAnimation(m_ManualOverlayAnim, 0.0f, fWeight, fSpeed);
	TASSERT(TNULL != pNewAnim);
	if (pNewAnim != TNULL) pNewAnim->SetTime(fSeqTime);
}

// Ends what the previous state played, sparing the new sequence if it is already part of it. If a
// pose of sequences 3 and 5 gives way to sequence 5, then 3 blends out and 5 runs on for
// PlayOrAdjust to raise to full weight.
void AEntityPoseController::StopPreviousForAnim(TINT a_iNewSequence, TFLOAT a_fBlend)
{
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (pSkeleton == TNULL) return;
	if (m_iCurrentAnim >= 0) {
		if (m_iCurrentAnim != a_iNewSequence) pAnim->StopAnimation(TINT16(m_iCurrentAnim), a_fBlend);
		return;
	}
	if (m_iCurrentPose >= 0) {
		const AAnimationPose::Pose* pPose = m_pPoseInformation != TNULL ? m_pPoseInformation->GetPose(m_iCurrentPose) : TNULL;
		for (TINT i = 0; pPose != TNULL && i < pPose->GetPoseComponentCount(); i++) {
			const AAnimationPoseComponent* pComponent = pPose->GetPoseComponent(i);
			if (pComponent != TNULL && pComponent->m_iSequenceID != a_iNewSequence)
				pAnim->StopAnimation(TINT16(pComponent->m_iSequenceID), a_fBlend);
		}
		return;
	}
	if (m_ManualOverlayAnim < 0) {
		// With no record of a previous animation or pose, as after Reset, there is nothing to
		// blend from one by one, so all is cut at once.
		pAnim->StopAllAnimations(0.0f);
		return;
	}
	if (TAnimation* pOverlay = pSkeleton->IsAnimating(m_ManualOverlayAnim)) KeepOnlyOverlay(pOverlay);
}

void AEntityPoseController::StopPreviousForPose(const AAnimationPoseRecord& a_rNewPose, TFLOAT a_fBlend)
{
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (pSkeleton == TNULL) return;
	if (m_iCurrentAnim >= 0) {
		// A sequence that the new pose also uses is not stopped, so ApplyPose finds it still
		// running.
		if (!PoseContains(a_rNewPose, m_iCurrentAnim)) pAnim->StopAnimation(TINT16(m_iCurrentAnim), a_fBlend);
		return;
	}
	if (m_iCurrentPose >= 0) {
		const AAnimationPose::Pose* pOld = m_pPoseInformation->GetPose(m_iCurrentPose);
		for (TINT i = 0; pOld != TNULL && i < pOld->GetPoseComponentCount(); i++) {
			const AAnimationPoseComponent* pComponent = pOld->GetPoseComponent(i);
			if (pComponent != TNULL && !PoseContains(a_rNewPose, pComponent->m_iSequenceID))
				pAnim->StopAnimation(TINT16(pComponent->m_iSequenceID), a_fBlend);
		}
		return;
	}
	StopAllKeepingOverlay();
}

// Stops without a blend. The overlay is looked up before the stop, since afterwards its state
// could no longer be saved.
void AEntityPoseController::StopAllKeepingOverlay()
{
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (pSkeleton == TNULL) return;
	TAnimation* pAnim = m_ManualOverlayAnim >= 0 ? pSkeleton->IsAnimating(m_ManualOverlayAnim) : TNULL;
	if (pAnim != TNULL) {
		KeepOnlyOverlay(pAnim);
		return;
	}
	if (m_ManualOverlayAnim >= 0) TASSERT(TNULL != pAnim);
	GetAnimInterface()->StopAllAnimations(0.0f);
}

void AEntityPoseController::RepickAtCycleEnd()
{
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (m_iCurrentAnim < 0 || pSkeleton == TNULL) return;
	TAnimation* pPlaying = pSkeleton->IsAnimating(m_iCurrentAnim);
	if (pPlaying == TNULL) return;
	const Varen::TSkeletonSequence* pSequence = pPlaying->GetSkeletonSequence();
	// An animation without a sequence has a duration of 0 and so counts as ended at once.
	if (pPlaying->GetTime() < (pSequence != TNULL ? pSequence->GetDuration() : 0.0f)) return;

	TINT iIndex;
	TFLOAT fMult;
	// Resolving the same state again makes a new draw among its variants.
	const POSETYPE eType = ResolveState(m_iCurrentState, iIndex, fMult);
	if (eType != POSETYPE_Anim || iIndex == m_iCurrentAnim) {
		// Restarts the running-time count so that the next cycle's end is seen.
		pPlaying->SetTime(pPlaying->GetSeqTime());
		return;
	}
	const TFLOAT fBlend = GetBlendTime(m_iCurrentState, m_iCurrentState);
	GetAnimInterface()->StopAnimation(TINT16(m_iCurrentAnim), fBlend);
	// With no valid sequence the old one still blends out, and m_iCurrentAnim becomes -1, which
	// ends the repicking until the state changes.
	if (iIndex >= 0) PlayOrAdjust(iIndex, fBlend, fMult);
	m_iCurrentAnim = iIndex;
}

// Playing time at the current speed: a sequence of length 3.0 at speed 1.5 lasts 2.0. The speed of
// 0 is ruled out first because it divides, and the result is 0 when nothing plays.
TFLOAT AEntityPoseController::GetCurrentDuration() const
{
	TASSERT(Varen::TMath::Abs(m_CurrentMult) > 0);
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	if (pAnim == TNULL || m_CurrentMult == 0.0f) return 0.0f;
	if (m_iCurrentAnim >= 0) return pAnim->GetAnimationLength(TINT16(m_iCurrentAnim)) / m_CurrentMult;
	if (m_iCurrentPose >= 0 && m_pPoseInformation != TNULL)
		return pAnim->GetPoseLength(m_pPoseInformation->GetPose(m_iCurrentPose)) / m_CurrentMult;
	return 0.0f;
}

// There is one overlay slot, so an earlier overlay must be stopped first. A name that is not found
// leaves the slot empty and returns null.
TAnimation* AEntityPoseController::PlayManualOverlay(const TCHAR* a_szName, TFLOAT a_fBlendInTime, TFLOAT a_fWeight,
                                                     TFLOAT a_fSpeed)
{
	TASSERT(0 > m_ManualOverlayAnim);
	AVarenAnimInterface2* pAnim = GetAnimInterface();
	m_ManualOverlayAnim = pAnim != TNULL ? TINT16(pAnim->GetSequenceID(a_szName)) : TINT16(-1);
	if (m_ManualOverlayAnim < 0) return TNULL;
	TAnimation* pOverlay = pAnim->PlayAnimation(m_ManualOverlayAnim, a_fBlendInTime, a_fWeight, a_fSpeed);
	TASSERT_SITE(TNULL != pOverlay, "TNULL != pAnim", "TASSERT");
	return pOverlay;
}

void AEntityPoseController::StopManualOverlay(TFLOAT a_fBlendOutTime)
{
	if (m_ManualOverlayAnim < 0) return;
	if (AVarenAnimInterface2* pAnim = GetAnimInterface()) pAnim->StopAnimation(m_ManualOverlayAnim, a_fBlendOutTime);
	// The slot is freed even when the model has no animation interface, so a new overlay can be
	// started later.
	m_ManualOverlayAnim = -1;
}

void AEntityPoseController::SetManualOverlayWeight(TFLOAT a_fWeight)
{
	TASSERT(m_ManualOverlayAnim >= 0);
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (m_ManualOverlayAnim < 0 || pSkeleton == TNULL) return;
	// The overlay is looked up by id on each call and no pointer is kept, because KeepOnlyOverlay
	// replaces the playing animation with a new one.
	if (TAnimation* pOverlay = pSkeleton->IsAnimating(m_ManualOverlayAnim)) pOverlay->SetWeight(a_fWeight);
}

void AEntityPoseController::SetManualOverlayTime(TFLOAT a_fTime)
{
	TASSERT(m_ManualOverlayAnim >= 0);
	TSkeletonInstance* pSkeleton = GetSkeletonInstance();
	if (m_ManualOverlayAnim < 0 || pSkeleton == TNULL) return;
	if (TAnimation* pOverlay = pSkeleton->IsAnimating(m_ManualOverlayAnim)) pOverlay->SetTime(a_fTime);
}

// Copies the map, its entries and their variants into new arrays, to be freed with DeletePoseMap.
// The animation names are not copied, just their pointers, so the source's strings must outlive
// the copy.
AEntityPoseController::PoseMap* AEntityPoseController::ClonePoseMap(const PoseMap* a_pMap)
{
	if (a_pMap == TNULL) return TNULL;
	PoseMap* pCopy = new PoseMap{a_pMap->m_iStateCount, TNULL};
	if (a_pMap->m_iStateCount <= 0) return pCopy;
	PoseMapEntry* pEntries = new PoseMapEntry[a_pMap->m_iStateCount];
	pCopy->m_pEntries = pEntries;
	for (TINT i = 0; i < a_pMap->m_iStateCount; i++) {
		const PoseMapEntry& rFrom = a_pMap->m_pEntries.Get()[i];
		pEntries[i] = rFrom;
		// Cleared at once, so that an entry without variants does not keep the source's pointer,
		// which DeletePoseMap would then free.
		pEntries[i].m_pVariants = TNULL;
		if (rFrom.m_iVariantCount <= 0) continue;
		PoseMapVariant* pVariants = new PoseMapVariant[rFrom.m_iVariantCount];
		for (TINT k = 0; k < rFrom.m_iVariantCount; k++) {
			pVariants[k] = rFrom.m_pVariants.Get()[k];
			// Ids cached in the source are dropped; the copy looks its names up itself.
			pVariants[k].m_iSequenceID = -1;
		}
		pEntries[i].m_pVariants = pVariants;
	}
	return pCopy;
}

// Meant for maps made by ClonePoseMap, whose arrays come from new[]. Entries without variants hold
// null, which delete[] accepts.
void AEntityPoseController::DeletePoseMap(PoseMap* a_pMap)
{
	if (a_pMap == TNULL) return;
	for (TINT i = 0; i < a_pMap->m_iStateCount; i++) delete[] a_pMap->m_pEntries.Get()[i].m_pVariants.Get();
	delete[] a_pMap->m_pEntries.Get();
	delete a_pMap;
}

// Makes ResolveState look the names up again. Needed when they may give other ids than before,
// since a stored id is otherwise kept. The ids are cleared in the map itself, and so for other
// controllers that use it.
void AEntityPoseController::ClearSequenceCache()
{
	if (m_pPoseMap == TNULL) return;
	for (TINT i = 0; i < m_pPoseMap->m_iStateCount; i++) {
		const PoseMapEntry& rEntry = m_pPoseMap->m_pEntries.Get()[i];
		for (TINT k = 0; k < rEntry.m_iVariantCount; k++) rEntry.m_pVariants.Get()[k].m_iSequenceID = -1;
	}
}
