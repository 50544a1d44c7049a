/*
 * Each frame, compares the moments listed for a model with the animations playing on its skeleton
 * and starts the sounds that fall due. LoadData publishes one checked table for the class, and a
 * component picks its model's entry from it when constructed. ResolveSequences then has to
 * translate sequence names to skeleton indices before Update can match them. Update walks the
 * sequence entries, sending playing ones to UpdatePlaying, which may Fire, and the others to
 * UpdateStopped. Sounds that need later attention are kept packed at the front of m_aLive, and
 * RemoveEnded prunes them last.
 */
#include "game/Sound/ASoundBreakpointComponent.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"

using Varen::TAnimation;
using Varen::TMatrix44;
using Varen::TSkeletonInstance;
using Varen::TUtil;
using Varen::TVector4;
using Varen::TVRB;
using Varen::TVRBSpan;

namespace {

// Extra characters an entry's name may have past the model's name.
constexpr size_t s_uiSoundBreakpointNameSlack = 4;

// Returns the reason for refusal, or null when the table is usable. The order matters: a count and
// its array are checked before any element is read, so the walk itself stays inside the file. Name
// indices are not checked here, because Name tests them at each use.
const TCHAR* CheckSoundBreakpointData(const TVRB* a_pVRB, const ASoundBreakpointComponent::Header* a_pHeader)
{
	using Component = ASoundBreakpointComponent;
	if (a_pHeader == TNULL) return "no \"Main\" record";
	if (!TVRBSpan::IsRecord(a_pVRB, a_pHeader, sizeof(Component::Header))) return "the header leaves its file";
	if (a_pHeader->m_iNumModels < 0 || a_pHeader->m_iNumNames < 0) return "a negative count";
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_pHeader->m_pNames.Get(), a_pHeader->m_iNumNames)) return "the name table leaves the file";
	for (TINT i = 0; i < a_pHeader->m_iNumNames; i++) {
		if (!TVRBSpan::IsString(a_pVRB, a_pHeader->m_pNames.Get()[i].Get())) return "a name leaves the file";
	}
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_pHeader->m_pModels.Get(), a_pHeader->m_iNumModels)) return "the model entries leave the file";
	for (TINT i = 0; i < a_pHeader->m_iNumModels; i++) {
		const Component::ModelEntry& rModel = a_pHeader->m_pModels.Get()[i];
		if (rModel.m_iNumSequences < 0) return "a negative sequence count";
		if (!TVRBSpan::IsArrayOf(a_pVRB, rModel.m_pSequences.Get(), rModel.m_iNumSequences)) return "sequence entries leave the file";
		for (TINT j = 0; j < rModel.m_iNumSequences; j++) {
			const Component::SequenceEntry& rSequence = rModel.m_pSequences.Get()[j];
			if (rSequence.m_iNumBreakpoints < 0) return "a negative break-point count";
			if (!TVRBSpan::IsArrayOf(a_pVRB, rSequence.m_pBreakpoints.Get(), rSequence.m_iNumBreakpoints))
				return "break points leave the file";
			for (TINT k = 0; k < rSequence.m_iNumBreakpoints; k++) {
				const Component::Breakpoint& rBreakpoint = rSequence.m_pBreakpoints.Get()[k];
				// An infinite distance passes and means no range limit. NaN is refused because any
				// comparison with it is false, so the sound could never be in range.
				if (!std::isfinite(rBreakpoint.m_fMoment) || std::isnan(rBreakpoint.m_fMaxDistanceSq))
					return "a break point's moment or distance is not a number";
			}
		}
	}
	return TNULL;
}

} // namespace

TBOOL ASoundBreakpointComponent::LoadData(TVRB* a_pVRB)
{
	// Cleared before any check, so a null or refused container leaves no data rather than the
	// previous table. Components built earlier keep the header they took in Init, so that
	// container's memory must stay valid as long as they do.
	sm_pData = TNULL;
	if (a_pVRB == TNULL) return TFALSE;
	const Header* pHeader = static_cast<const Header*>(a_pVRB->GetSymbol(SYMBOL));
	if (const TCHAR* szFault = CheckSoundBreakpointData(a_pVRB, pHeader)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Sound break points refused: %s", szFault);
		return TFALSE;
	}
	sm_pData = pHeader;
	return TTRUE;
}

ASoundBreakpointComponent::ASoundBreakpointComponent(AModelInstance2* a_pInstance)
    : m_pOwner(a_pInstance->GetModelInstance()), m_szModelName(TNULL), m_uiCharacterWord(1), m_uiFlags(0),
      m_pHeader(TNULL), m_pModel(TNULL), m_iNumLive(0)
{
	const Varen::TString8& rName = a_pInstance->GetModel()->GetName();
	// The name must have at least one character, since an empty one matches no entry.
	TASSERT_SITE(rName.IsIndexValid(0), "pModel->GetFileName().IsIndexValid( 0 )", "TASSERT");
	Init(rName.GetString());
}

ASoundBreakpointComponent::ASoundBreakpointComponent(Varen::TModelInstance* a_pOwner, const TCHAR* a_szModelName)
    : m_pOwner(a_pOwner), m_szModelName(TNULL), m_uiCharacterWord(1), m_uiFlags(0), m_pHeader(TNULL), m_pModel(TNULL),
      m_iNumLive(0)
{
	Init(a_szModelName);
}

void ASoundBreakpointComponent::Init(const TCHAR* a_szModelName)
{
	// Just the pointer is kept, not a copy of the text. The entry is looked up once, so a later
	// LoadData does not change what this component plays.
	m_szModelName = a_szModelName;
	m_pHeader = sm_pData;
	m_pModel = FindModelBreakpoints(m_pHeader, a_szModelName);
}

ASoundBreakpointComponent::~ASoundBreakpointComponent()
{
	// Without a model entry Update returns at once, so no sound can have become live.
	if (m_pModel != TNULL) StopAll();
}

const ASoundBreakpointComponent::ModelEntry* ASoundBreakpointComponent::FindModelBreakpoints(const Header* a_pHeader,
                                                                                          const TCHAR* a_szModelName)
{
	// An empty name is refused here because a comparison over zero characters would match any
	// short entry.
	if (a_pHeader == TNULL || a_szModelName == TNULL || a_szModelName[0] == '\0') return TNULL;
	const size_t uiLength = std::strlen(a_szModelName);
	for (TINT i = 0; i < a_pHeader->m_iNumModels; i++) {
		const ModelEntry& rModel = a_pHeader->m_pModels.Get()[i];
		const TCHAR* szEntry = Name(a_pHeader, rModel.m_uiName);
		if (szEntry == TNULL) continue;
		const size_t uiEntryLength = std::strlen(szEntry);
		// The slack leaves room for a short suffix such as a file extension. The model "barrel" (6
		// characters) accepts entries of 6 to 10, so "Barrel.trb" matches and "barrel_large" with
		// 12 does not. The first match wins, so the order of the entries counts.
		if (uiEntryLength >= uiLength && uiEntryLength <= uiLength + s_uiSoundBreakpointNameSlack &&
		    strncasecmp(szEntry, a_szModelName, uiLength) == 0)
			return &rModel;
	}
	return TNULL;
}

const TCHAR* ASoundBreakpointComponent::Name(const Header* a_pHeader, TUINT16 a_uiIndex)
{
	// Null covers both an index marked as naming nothing and one past the table. Callers must test
	// for it before using the text.
	if ((a_uiIndex & NAME_NONE) != 0 || TINT(a_uiIndex) >= a_pHeader->m_iNumNames) return TNULL;
	return a_pHeader->m_pNames.Get()[a_uiIndex].Get();
}

void ASoundBreakpointComponent::ResolveSequences(Varen::TModelInstance* a_pOwner)
{
	// A null argument keeps the current owner, so the call can also be used to resolve again after
	// the owner's skeleton has changed.
	if (a_pOwner != TNULL) m_pOwner = a_pOwner;
	if (m_pModel == TNULL) return;
	TSkeletonInstance* pSkeleton = m_pOwner != TNULL ? m_pOwner->GetSkeletonInstance() : TNULL;
	for (TINT i = 0; i < m_pModel->m_iNumSequences; i++) {
		SequenceEntry& rSequence = m_pModel->m_pSequences.Get()[i];
		const TCHAR* szName = Name(m_pHeader, rSequence.m_uiName);
		const TINT iID = pSkeleton != TNULL && szName != TNULL ? pSkeleton->GetSkeleton()->GetSequenceID(szName, -1) : -1;
		// The index is written into the loaded table itself, so components that found the same
		// model entry share it. Without a skeleton or a name it becomes -1, and Update skips the
		// entry.
		rSequence.m_iSequence = TINT16(iID);
	}
}

void ASoundBreakpointComponent::SetDisabled(TBOOL a_bDisabled)
{
	if (a_bDisabled) {
		// Update returns early while disabled and would no longer move, stop or prune live sounds,
		// so they are ended here first.
		StopAll();
		m_uiFlags |= FLAG_Disabled;
	} else {
		m_uiFlags = TUINT16(m_uiFlags & ~FLAG_Disabled);
	}
}

void ASoundBreakpointComponent::StopAll()
{
	for (TINT i = 0; i < m_iNumLive; i++) ASoundInterface::StopEvent(m_aLive[i].m_oEvent, TTRUE);
	// The whole array is reset, not just the live part, so that no slot keeps an old handle.
	for (LiveSound& rSlot : m_aLive) rSlot = LiveSound();
	m_iNumLive = 0;
}

TVector4 ASoundBreakpointComponent::GetModelPosition() const
{
	if (m_bSoundPosition) return m_vSoundPosition;
	if (m_pOwner == TNULL) return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	return m_pOwner->GetTransform().GetMatrix().GetTranslation();
}

TBOOL ASoundBreakpointComponent::IsInCameraRange(const Breakpoint& a_rBreakpoint, const TVector4& a_rvPosition) const
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	// With no current camera there is nothing to measure from, so positioned sounds do not start.
	if (pCamera == TNULL) return TFALSE;
	TMatrix44 oTransform;
	pCamera->GetTransform(oTransform);
	const TVector4 vCamera = oTransform.GetTranslation();
	const TFLOAT fX = a_rvPosition.x - vCamera.x;
	const TFLOAT fY = a_rvPosition.y - vCamera.y;
	const TFLOAT fZ = a_rvPosition.z - vCamera.z;
	// Squared lengths are compared, which avoids a square root. With a limit of 400 (20 units), an
	// offset of (12, 0, 16) gives 144 + 256 = 400 and is still in range.
	return fX * fX + fY * fY + fZ * fZ <= a_rBreakpoint.m_fMaxDistanceSq;
}

TBOOL ASoundBreakpointComponent::CanTrack(const Breakpoint& a_rBreakpoint) const
{
	// Fire appends at m_iNumLive without a bounds check of its own, so this test is what keeps it
	// inside m_aLive.
	if (m_iNumLive >= MAX_LIVE_SOUNDS) return TFALSE;
	for (TINT i = 0; i < m_iNumLive; i++) {
		const LiveSound& rSlot = m_aLive[i];
		// The same group and event may be live once per component, whichever break point started
		// it. A second break point naming the same sound stays silent until the first has left the
		// list.
		if (!rSlot.m_oEvent.IsNull() && rSlot.m_iGroupName == TINT16(a_rBreakpoint.m_uiGroupName) &&
		    rSlot.m_iEventName == TINT16(a_rBreakpoint.m_uiEventName))
			return TFALSE;
	}
	return TTRUE;
}

void ASoundBreakpointComponent::Fire(TINT a_iSequenceEntry, TINT a_iBreakpoint, const TVector4& a_rvPosition)
{
	const Breakpoint& rBreakpoint = m_pModel->m_pSequences.Get()[a_iSequenceEntry].m_pBreakpoints.Get()[a_iBreakpoint];
	const TBOOL bTracked = (rBreakpoint.m_uiFlags & FLAGS_Tracked) != 0;
	const TBOOL b2D = (rBreakpoint.m_uiFlags & FLAG_2D) != 0;
	// Tested before playing: a sound that must follow or stop later is not started at all if no
	// slot can remember it.
	if (bTracked && !CanTrack(rBreakpoint)) return;
	if (!b2D && !IsInCameraRange(rBreakpoint, a_rvPosition)) return;
	const ASoundEvent oEvent = ASoundInterface::PlayEventByName(Name(m_pHeader, rBreakpoint.m_uiGroupName),
	                                                            Name(m_pHeader, rBreakpoint.m_uiEventName));
	if (!b2D) ASoundInterface::SetEventPosition(oEvent, a_rvPosition);
	// Untracked sounds play out on their own, and their handle is dropped here.
	if (!bTracked) return;
	LiveSound& rSlot = m_aLive[m_iNumLive++];
	rSlot.m_iBreakpoint = a_iBreakpoint;
	rSlot.m_iSequenceEntry = a_iSequenceEntry;
	// The handle may be null if the event could not be played. RemoveEnded frees such a slot at
	// the end of the same Update.
	rSlot.m_oEvent = oEvent;
	rSlot.m_iGroupName = TINT16(rBreakpoint.m_uiGroupName);
	rSlot.m_iEventName = TINT16(rBreakpoint.m_uiEventName);
}

void ASoundBreakpointComponent::UpdatePlaying(TINT a_iSequenceEntry, TFLOAT a_fSeqTime, TFLOAT a_fSpeed, TFLOAT a_fRunningTime,
                                              TFLOAT a_fDuration, TFLOAT a_fDeltaTime, const TVector4& a_rvPosition)
{
	const SequenceEntry& rSequence = m_pModel->m_pSequences.Get()[a_iSequenceEntry];
	for (TINT iCol = 0; iCol < rSequence.m_iNumBreakpoints; iCol++) {
		const Breakpoint& rBreakpoint = rSequence.m_pBreakpoints.Get()[iCol];
		if (Name(m_pHeader, rBreakpoint.m_uiEventName) == TNULL || Name(m_pHeader, rBreakpoint.m_uiGroupName) == TNULL) continue;
		// Sounds already live from this break point are moved before a new one may start, since
		// Fire places the new one itself.
		if (rBreakpoint.m_uiFlags & FLAG_FollowModel) {
			for (TINT i = 0; i < m_iNumLive; i++) {
				if (m_aLive[i].m_iSequenceEntry == a_iSequenceEntry && m_aLive[i].m_iBreakpoint == iCol)
					ASoundInterface::SetEventPosition(m_aLive[i].m_oEvent, a_rvPosition);
			}
		}
		// The moment is a fraction: 0.3 of a 2 second sequence is 0.6 s. At sequence time 0.59,
		// speed 1 and a frame of 0.02 s, the window is 0.59 to 0.61, so the sound starts.
		const TFLOAT fMoment = a_fDuration * rBreakpoint.m_fMoment;
		// Without FLAG_EveryLoop the sound belongs to the first pass only: once the running time
		// exceeds one duration, later loops skip it.
		const TBOOL bInPass = (rBreakpoint.m_uiFlags & FLAG_EveryLoop) || a_fRunningTime <= a_fDuration;
		if (bInPass && a_fSeqTime <= fMoment && fMoment <= a_fSeqTime + a_fSpeed * a_fDeltaTime)
			Fire(a_iSequenceEntry, iCol, a_rvPosition);
	}
}

void ASoundBreakpointComponent::UpdateStopped(TINT a_iSequenceEntry, const TVector4& a_rvPosition)
{
	const SequenceEntry& rSequence = m_pModel->m_pSequences.Get()[a_iSequenceEntry];
	for (TINT i = 0; i < m_iNumLive;) {
		const LiveSound& rSlot = m_aLive[i];
		// The sequence is compared first, because the break-point index has meaning only within
		// its own sequence entry.
		if (rSlot.m_iSequenceEntry != a_iSequenceEntry || rSlot.m_iBreakpoint >= rSequence.m_iNumBreakpoints) {
			i++;
			continue;
		}
		const TUINT16 uiFlags = rSequence.m_pBreakpoints.Get()[rSlot.m_iBreakpoint].m_uiFlags;
		if (uiFlags & FLAG_FollowModel) ASoundInterface::SetEventPosition(rSlot.m_oEvent, a_rvPosition);
		if (uiFlags & (FLAG_StopWithSequence | FLAG_StopWithSequenceToo)) {
			ASoundInterface::StopEvent(rSlot.m_oEvent, TFALSE);
			// The next sound moves into slot i, so i is not advanced; doing so would skip it.
			RemoveLive(i);
		} else {
			i++;
		}
	}
}

void ASoundBreakpointComponent::RemoveLive(TINT a_iSlot)
{
	// Shifts the later slots down so the live ones stay contiguous and in order. Removing slot 0
	// of 3 moves 1 and 2 to 0 and 1, then clears slot 2.
	for (TINT i = a_iSlot; i + 1 < m_iNumLive; i++) m_aLive[i] = m_aLive[i + 1];
	m_aLive[--m_iNumLive] = LiveSound();
}

void ASoundBreakpointComponent::RemoveEnded()
{
	for (TINT i = 0; i < m_iNumLive;) {
		const ASoundEvent oEvent = m_aLive[i].m_oEvent;
		// A stale handle also fails the state test, so its slot is freed like that of a finished
		// sound.
		if (oEvent.IsNull() || !ASoundInterface::TestEventState(oEvent, ASoundInterface::STATE_PLAYING))
			RemoveLive(i);
		else
			i++;
	}
}

void ASoundBreakpointComponent::Update(TFLOAT a_fDeltaTime)
{
	if (m_pModel == TNULL || !ASoundInterface::IsInitialised() || IsDisabled()) return;
	TSkeletonInstance* pSkeleton = m_pOwner != TNULL ? m_pOwner->GetSkeletonInstance() : TNULL;
	const TVector4 vPosition = GetModelPosition();
	for (TINT iRow = 0; iRow < m_pModel->m_iNumSequences; iRow++) {
		const SequenceEntry& rSequence = m_pModel->m_pSequences.Get()[iRow];
		// Negative means the skeleton has no such sequence, so there is nothing to ask it about.
		if (rSequence.m_iSequence < 0) continue;
		// Without a skeleton each resolved sequence counts as stopped, which ends the sounds
		// flagged to stop with it.
		const TAnimation* pAnimation = pSkeleton != TNULL ? pSkeleton->IsAnimating(rSequence.m_iSequence) : TNULL;
		const Varen::TSkeletonSequence* pSequence = pAnimation != TNULL ? pAnimation->GetSkeletonSequence() : TNULL;
		if (pSequence != TNULL)
			UpdatePlaying(iRow, pAnimation->GetSeqTime(), pAnimation->GetSpeed(), pAnimation->GetTime(), pSequence->GetDuration(),
			              a_fDeltaTime, vPosition);
		else
			UpdateStopped(iRow, vPosition);
	}
	RemoveEnded();
}
