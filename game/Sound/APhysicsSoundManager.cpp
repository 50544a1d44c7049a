/*
 * Turns each reported contact into at most one action: start an impact, start a slide loop,
 * refresh running slides, or nothing. OnContact picks the faster participant as primary, Classify
 * decides from direction, speed and the owner's active emitter, and the start methods launch a kit
 * event and tie it to a pooled slot. Update then has to run regularly, because it alone counts
 * down cooldowns, moves the slide volumes and returns finished slots and idle emitters to the free
 * lists. Material records are read in place from the loaded file, so that file stays open as long
 * as m_pList is set.
 */
#include "game/Sound/APhysicsSoundManager.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionKinds.h"
#include "platform/sound/SoundKitEvent.h"

using Varen::TPhysicsCollisionInfo;
using Varen::TUtil;
using Varen::TVector4;

namespace {

constexpr TINT s_iPhysicsSoundPathSize = 128;
constexpr const TCHAR* s_szPhysicsSoundFolder = "Data/Sound/PhysicsSoundsData/%s";

// The owner record of a body; null when the body or its user data is missing.
const ACollisionOwner* PhysicsSoundOwner(const Varen::TPhysicsObjectContainer* a_pBody)
{
	return a_pBody != TNULL ? static_cast<const ACollisionOwner*>(a_pBody->m_pUserData) : TNULL;
}

// A missing owner matches no kind, so bodies without user data drop out of the classification
// without a separate null check.
TBOOL IsPhysicsSoundOwnerKind(const ACollisionOwner* a_pOwner, TINT a_iKind)
{
	return a_pOwner != TNULL && TINT(a_pOwner->m_eKind) == a_iKind;
}

FMOD::Event PhysicsKitEvent(ASoundEvent a_oEvent)
{
	return ASoundInterface::KitEvent(a_oEvent);
}

// A failed getState counts as not playing, so a slot whose event handle is no longer valid is
// reclaimed like one whose sound has ended.
TBOOL IsPhysicsEventPlaying(ASoundEvent a_oEvent)
{
	if (a_oEvent.IsNull()) return TFALSE;
	FMOD_EVENT_STATE uiState = 0;
	return PhysicsKitEvent(a_oEvent).getState(&uiState) == FMOD_OK && (uiState & FMOD_EVENT_STATE_PLAYING) != 0;
}

void SetPhysicsEventVolume(ASoundEvent a_oEvent, TFLOAT a_fVolume)
{
	if (!a_oEvent.IsNull()) PhysicsKitEvent(a_oEvent).setVolume(a_fVolume);
}

// The part of a ramp done, 1 for a ramp of no length.
TFLOAT PhysicsRampVolume(TFLOAT a_fRamp, TFLOAT a_fDuration)
{
	return a_fDuration > 0.0f ? a_fRamp / a_fDuration : 1.0f;
}

} // namespace

// One side of a contact as the classification sees it.
struct APhysicsSoundManager::Side
{
	const TPhysicsCollisionInfo::Participant* m_pParticipant;
	const ACollisionOwner* m_pOwner;
};

APhysicsSoundManager::APhysicsSoundManager()
{
	Init();
	LoadPhysicsSounds(DATA_FILE);
}

APhysicsSoundManager::APhysicsSoundManager(const TCHAR* a_szDataFile)
{
	Init();
	LoadPhysicsSounds(a_szDataFile);
}

// ClearAll first brings every slot and emitter back to the free lists. Those lists are then
// emptied so that no node is still linked when the member arrays and list heads are destroyed.
// m_pList points into the file's memory and is dropped before the file closes.
APhysicsSoundManager::~APhysicsSoundManager()
{
	ClearAll();
	while (!m_oFreeEmitters.IsEmpty()) m_oFreeEmitters.PopFront();
	while (!m_oFreeImpacts.IsEmpty()) m_oFreeImpacts.PopFront();
	while (!m_oFreeSlides.IsEmpty()) m_oFreeSlides.PopFront();
	m_pList = TNULL;
	if (m_pVRB != TNULL) m_pVRB->Close();
	delete m_pVRB;
}

void APhysicsSoundManager::Init()
{
	for (Emitter& rEmitter : m_aEmitters) m_oFreeEmitters.PushBack(&rEmitter);
	for (ImpactSlot& rImpact : m_aImpacts) m_oFreeImpacts.PushBack(&rImpact);
	for (SlideSlot& rSlide : m_aSlides) m_oFreeSlides.PushBack(&rSlide);
}

// m_pList is set only after every check has passed. On any failure it stays null, which is what
// makes OnContact return at once and the lookups give null.
void APhysicsSoundManager::LoadPhysicsSounds(const TCHAR* a_szName)
{
	TCHAR szPath[s_iPhysicsSoundPathSize];
	Varen::T2String8::Format(szPath, s_iPhysicsSoundPathSize, s_szPhysicsSoundFolder, a_szName);
	m_pVRB = new Varen::TVRB;
	const TINT iResult = m_pVRB->Load(szPath, 0);
	if (iResult != Varen::TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Physics sounds: '%s' does not load (error %d); contacts make no sound", szPath, iResult);
		m_pVRB->Close();
		return;
	}
	const SoundsList* pList = static_cast<const SoundsList*>(m_pVRB->GetSymbol(SYMBOL));
	const TCHAR* szFault = TNULL;
	// The order of the checks matters: the list record must lie inside the file before its counts
	// are read, and each count is tested before it sizes an array check.
	if (pList == TNULL) szFault = "no \"PhysicsSoundsList\" record";
	else if (!Varen::TVRBSpan::IsRecord(m_pVRB, pList, sizeof(SoundsList))) szFault = "the list leaves its file";
	else if (pList->m_iNumMaterials <= 0) szFault = "no material records";
	else if (!Varen::TVRBSpan::IsRecordArray(m_pVRB, pList->m_pMaterials.Get(), pList->m_iNumMaterials, sizeof(Material)))
		szFault = "the material records leave the file";
	else if (pList->m_iNumNames < 0 ||
	         !Varen::TVRBSpan::IsRecordArray(m_pVRB, pList->m_pNames.Get(), pList->m_iNumNames, sizeof(Varen::TPtr32<const TCHAR>)))
		szFault = "the name table leaves the file";
	// The entries of a table are touched only when no fault was found so far, since reading them
	// is valid only once the table itself is known to lie in the file.
	for (TINT i = 0; szFault == TNULL && i < pList->m_iNumNames; i++)
		if (!Varen::TVRBSpan::IsString(m_pVRB, pList->m_pNames.Get()[i].Get())) szFault = "a name leaves the file";
	for (TINT i = 0; szFault == TNULL && i < pList->m_iNumMaterials; i++) {
		const Material& rMaterial = pList->m_pMaterials.Get()[i];
		if (!Varen::TVRBSpan::IsString(m_pVRB, rMaterial.m_pSurfaceName.Get())) szFault = "a surface name leaves the file";
	}
	if (szFault != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Physics sounds '%s' refused: %s", szPath, szFault);
		m_pVRB->Close();
		return;
	}
	Material* pMaterials = pList->m_pMaterials.Get();
	// The flags are written into the loaded records themselves. FindMaterial compares nothing
	// else, so this must be done before the list is published through m_pList.
	for (TINT i = 0; i < pList->m_iNumMaterials; i++)
		pMaterials[i].m_uiSurfaceFlags = ACollisionCommon::GetSurfaceType(pMaterials[i].m_pSurfaceName.Get());
	m_pList = pList;
}

const APhysicsSoundManager::Material* APhysicsSoundManager::FindMaterial(TUINT32 a_uiSurfaceFlags) const
{
	if (m_pList == TNULL) return TNULL;
	const Material* pMaterials = m_pList->m_pMaterials.Get();
	for (TINT i = 0; i < m_pList->m_iNumMaterials; i++)
		if (pMaterials[i].m_uiSurfaceFlags & a_uiSurfaceFlags) return &pMaterials[i];
	// Flags that match no record, 0 included, get the first one. It exists because loading refuses
	// a list without materials.
	return &pMaterials[0];
}

const TCHAR* APhysicsSoundManager::GetSoundName(TINT a_iIndex) const
{
	if (m_pList == TNULL || a_iIndex < 0 || a_iIndex >= m_pList->m_iNumNames) return TNULL;
	return m_pList->m_pNames.Get()[a_iIndex].Get();
}

void APhysicsSoundManager::OnContact(const TPhysicsCollisionInfo& a_rContact)
{
	if (m_pList == TNULL) return;
	// Squared lengths give the same order as lengths without the square roots.
	const TBOOL bSelfFaster = a_rContact.m_self.m_vVelocity.MagnitudeSq() >= a_rContact.m_other.m_vVelocity.MagnitudeSq();
	const TPhysicsCollisionInfo::Participant& rPrimary = bSelfFaster ? a_rContact.m_self : a_rContact.m_other;
	const TPhysicsCollisionInfo::Participant& rOther = bSelfFaster ? a_rContact.m_other : a_rContact.m_self;
	const Side oPrimary {&rPrimary, PhysicsSoundOwner(rPrimary.m_pBody)};
	const Side oOther {&rOther, PhysicsSoundOwner(rOther.m_pBody)};

	Emitter* pEmitter = TNULL;
	const CLASSIFY eResult = Classify(oPrimary, oOther, a_rContact, pEmitter);
	if (eResult == CLASSIFY_Nothing) return;
	// Only the two new results need an emitter from the pool; the others got theirs from Classify.
	// With all emitters in use the contact is dropped. If the start below fails, the new emitter
	// stays active without sounds or key until the next Update frees it.
	if (eResult == CLASSIFY_NewSlide || eResult == CLASSIFY_NewImpact) pEmitter = GetFreeEmitter();
	const Material* pPrimaryMaterial = FindMaterial(rPrimary.m_uiSurfaceFlags);
	if (pEmitter == TNULL || pPrimaryMaterial == TNULL) return;
	// FindMaterial returns null only without a list, so a primary material found above means that
	// this one exists too.
	const Material& rOtherMaterial = *FindMaterial(rOther.m_uiSurfaceFlags);
	switch (eResult) {
	case CLASSIFY_Impact:
	case CLASSIFY_NewImpact:
		// An impact sounds like the primary's material unless the other one claims it by flag,
		// whereas a slide takes its sound from the surface slid on.
		StartImpact(*pEmitter, (rOtherMaterial.m_uiFlags & MATERIAL_IMPACT_WINS) ? rOtherMaterial : *pPrimaryMaterial, oPrimary, a_rContact);
		break;
	case CLASSIFY_NewSlide:
	case CLASSIFY_Slide: StartSlide(*pEmitter, rOtherMaterial, oPrimary, a_rContact); break;
	case CLASSIFY_RefreshSlides: RefreshSlides(*pEmitter); break;
	default: break;
	}
}

// Chooses the primary side as OnContact does but discards the emitter found, so asking has no
// effect on the pools or on any sound.
APhysicsSoundManager::CLASSIFY APhysicsSoundManager::Classify(const TPhysicsCollisionInfo& a_rContact) const
{
	const TBOOL bSelfFaster = a_rContact.m_self.m_vVelocity.MagnitudeSq() >= a_rContact.m_other.m_vVelocity.MagnitudeSq();
	const TPhysicsCollisionInfo::Participant& rPrimary = bSelfFaster ? a_rContact.m_self : a_rContact.m_other;
	const TPhysicsCollisionInfo::Participant& rOther = bSelfFaster ? a_rContact.m_other : a_rContact.m_self;
	Emitter* pEmitter = TNULL;
	return Classify({&rPrimary, PhysicsSoundOwner(rPrimary.m_pBody)}, {&rOther, PhysicsSoundOwner(rOther.m_pBody)}, a_rContact, pEmitter);
}

APhysicsSoundManager::CLASSIFY APhysicsSoundManager::Classify(const Side& a_rPrimary, const Side& a_rOther,
                                                              const TPhysicsCollisionInfo& a_rContact, Emitter*& a_rpEmitter) const
{
	a_rpEmitter = TNULL;
	if (!IsPhysicsSoundOwnerKind(a_rPrimary.m_pOwner, PRIMARY_KIND)) return CLASSIFY_Nothing;
	const Material* pPrimaryMaterial = FindMaterial(a_rPrimary.m_pParticipant->m_uiSurfaceFlags);
	const Material* pOtherMaterial = FindMaterial(a_rOther.m_pParticipant->m_uiSurfaceFlags);
	if (pPrimaryMaterial == TNULL || pOtherMaterial == TNULL) return CLASSIFY_Nothing;

	TVector4 vDirection = a_rPrimary.m_pParticipant->m_vVelocity;
	const TFLOAT fLengthSq = vDirection.MagnitudeSq();
	// A primary at rest has no direction to normalise, so it takes the unit z axis instead of
	// dividing by zero.
	if (fLengthSq > 0.0f) vDirection.Multiply(1.0f / std::sqrt(fLengthSq));
	else vDirection = TVector4(0.0f, 0.0f, 1.0f, 0.0f);
	// With a unit normal this is the absolute cosine between normal and motion: 1 is head-on, 0 is
	// along the surface. Velocity (3, 0, 4, 0) has length 5 and against normal (0, 0, 1) gives
	// 0.8. The absolute value makes the normal's sign irrelevant.
	const TFLOAT fFactor = std::fabs(TVector4::DotProduct3(a_rContact.m_vNormal, vDirection));

	// Both thresholds come from the other material, and impact is tested first. With an impact
	// threshold of 0.7 and a slide threshold of 0.3, a factor of 0.8 is an impact, 0.2 may be a
	// slide and 0.5 does nothing.
	const TBOOL bImpact = fFactor > pOtherMaterial->m_fImpactThreshold;
	const TBOOL bSlide = !bImpact && fFactor < pOtherMaterial->m_fSlideThreshold &&
	                     IsPhysicsSoundOwnerKind(a_rOther.m_pOwner, SLIDE_SURFACE_KIND);
	const TFLOAT fSpeed = a_rContact.m_fRelativeSpeed;
	// Too slow means below the minimum of both materials; reaching either one is enough to go on.
	if (bImpact && fSpeed < pPrimaryMaterial->m_fMinImpactSpeed && fSpeed < pOtherMaterial->m_fMinImpactSpeed) return CLASSIFY_Nothing;
	if (!bImpact && !bSlide) return CLASSIFY_Nothing;

	// Emitters are matched by the object in the owner record, not by body, so several bodies with
	// the same owner share one cooldown and one set of slides.
	const void* pKey = a_rPrimary.m_pOwner->m_pOwner;
	for (auto it = m_oActiveEmitters.Begin(); it != m_oActiveEmitters.End(); ++it) {
		if (it->m_pOwnerKey != pKey) continue;
		a_rpEmitter = it.Get();
		// A running cooldown silences further impacts of this owner but does not hold back slides.
		if (bImpact) return it->m_fImpactCooldown > 0.0f ? CLASSIFY_Nothing : CLASSIFY_Impact;
		// An owner that already slides has its loop prolonged, not a second one started on top.
		return it->m_oSlides.IsEmpty() ? CLASSIFY_Slide : CLASSIFY_RefreshSlides;
	}
	return bImpact ? CLASSIFY_NewImpact : CLASSIFY_NewSlide;
}

// Moves an emitter from the free list to the active one. Its key is already null from FreeEmitter
// and is set by the start methods once a sound really plays.
APhysicsSoundManager::Emitter* APhysicsSoundManager::GetFreeEmitter()
{
	if (m_oFreeEmitters.IsEmpty()) return TNULL;
	Emitter* pEmitter = m_oFreeEmitters.PopFront();
	pEmitter->m_fImpactCooldown = 0.0f;
	m_oActiveEmitters.PushBack(pEmitter);
	return pEmitter;
}

// Looks up the group and then the event by name in the first loaded project. A name index of -1
// gives a null name and so ends in a null event, which callers take as a failed start.
ASoundEvent APhysicsSoundManager::StartNamedEvent(TINT a_iGroupName, TINT a_iEventName) const
{
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	FMOD::EventSystem* pEventSystem = pSound != TNULL ? pSound->GetEventSystem() : TNULL;
	TASSERT(TNULL != pEventSystem);
	const TCHAR* szGroup = GetSoundName(a_iGroupName);
	const TCHAR* szEvent = GetSoundName(a_iEventName);
	if (pEventSystem == TNULL || szGroup == TNULL || szEvent == TNULL) return ASoundEvent();
	FMOD::EventProject* pProject = TNULL;
	if (pEventSystem->getProjectByIndex(0, &pProject) != FMOD_OK || pProject == TNULL) return ASoundEvent();
	FMOD::EventGroup* pGroup = TNULL;
	if (pProject->getGroup(szGroup, false, &pGroup) != FMOD_OK || pGroup == TNULL) return ASoundEvent();
	FMOD::Event oEvent;
	if (pGroup->getEvent(szEvent, FMOD_EVENT_DEFAULT, &oEvent) != FMOD_OK || oEvent.start() != FMOD_OK) return ASoundEvent();
	return ASoundEvent {oEvent.GetHandle()};
}

TBOOL APhysicsSoundManager::StartImpact(Emitter& a_rEmitter, const Material& a_rMaterial, const Side& a_rPrimary,
                                        const TPhysicsCollisionInfo& a_rContact)
{
	// The pool is checked before the event starts, so no event can play without a slot through
	// which Update and ClearAll can reach it.
	if (!ASoundInterface::IsInitialised() || m_oFreeImpacts.IsEmpty()) return TFALSE;
	if (a_rMaterial.m_iImpactEvent < 0) return TFALSE;
	// Full volume at or below the minimum speed when the two speeds are equal; the kit's volume
	// range ends at 1.
	const TFLOAT fRange = a_rMaterial.m_fFullVolumeSpeed - a_rMaterial.m_fMinImpactSpeed;
	const TFLOAT fAbove = a_rContact.m_fRelativeSpeed - a_rMaterial.m_fMinImpactSpeed;
	// Classify accepts a speed that reaches either material's minimum, so the chosen material can
	// still turn the contact down here. Written as a negation, the test also rejects a speed that
	// is not a number.
	if (!(fAbove >= 0.0f)) return TFALSE;
	// With a minimum of 2 and full volume at 10, speed 6 gives 4 / 8 = 0.5, and speed 14 gives
	// 1.5, which is cut to 1.
	const TFLOAT fVolume = fRange > 0.0f ? std::fmin(fAbove / fRange, 1.0f) : 1.0f;
	const ASoundEvent oEvent = StartNamedEvent(a_rMaterial.m_iImpactGroup, a_rMaterial.m_iImpactEvent);
	if (oEvent.IsNull()) return TFALSE;
	SetPhysicsEventVolume(oEvent, fVolume);
	ASoundInterface::SetEventPosition(oEvent, a_rContact.m_vPosition);
	// The cooldown starts only after the event did, so a failed start does not silence the owner's
	// next impact.
	a_rEmitter.m_fImpactCooldown = a_rMaterial.m_fImpactCooldown;
	ImpactSlot* pSlot = m_oFreeImpacts.PopFront();
	pSlot->m_oEvent = oEvent;
	a_rEmitter.m_oImpacts.PushBack(pSlot);
	if (a_rEmitter.m_pOwnerKey == TNULL) a_rEmitter.m_pOwnerKey = a_rPrimary.m_pOwner->m_pOwner;
	a_rEmitter.m_PhysicsHandle = a_rPrimary.m_pParticipant->m_pBody;
	return TTRUE;
}

TBOOL APhysicsSoundManager::StartSlide(Emitter& a_rEmitter, const Material& a_rMaterial, const Side& a_rPrimary,
                                       const TPhysicsCollisionInfo& a_rContact)
{
	if (!ASoundInterface::IsInitialised() || m_oFreeSlides.IsEmpty()) return TFALSE;
	const ASoundEvent oEvent = StartNamedEvent(a_rMaterial.m_iSlideGroup, a_rMaterial.m_iSlideEvent);
	if (oEvent.IsNull()) return TFALSE;
	a_rEmitter.m_pOwnerKey = a_rPrimary.m_pOwner->m_pOwner;
	// The loop begins silent and UpdateSlides raises it from there.
	SetPhysicsEventVolume(oEvent, 0.0f);
	SlideSlot* pSlot = m_oFreeSlides.PopFront();
	// Points into the loaded file's records, which UpdateSlides reads for the fade times on each
	// update.
	pSlot->m_pMaterial = &a_rMaterial;
	pSlot->m_oEvent = oEvent;
	pSlot->m_fRamp = 0.0f;
	pSlot->m_fRemaining = a_rMaterial.m_fSlideTime;
	pSlot->m_fVolume = 0.0f;
	pSlot->m_uiState = SLIDE_FadingIn;
	a_rEmitter.m_oSlides.PushBack(pSlot);
	ASoundInterface::SetEventPosition(oEvent, a_rContact.m_vPosition);
	return TTRUE;
}

// Only the time left is renewed; the state stays as it is. A slide already fading out turns back
// to fading in when UpdateSlides sees time left again.
void APhysicsSoundManager::RefreshSlides(Emitter& a_rEmitter)
{
	for (auto it = a_rEmitter.m_oSlides.Begin(); it != a_rEmitter.m_oSlides.End(); ++it) it->m_fRemaining = it->m_pMaterial->m_fSlideTime;
}

void APhysicsSoundManager::Update(TFLOAT a_fDeltaTime)
{
	for (auto itEmitter = m_oActiveEmitters.Begin(); itEmitter != m_oActiveEmitters.End();) {
		Emitter* pEmitter = itEmitter.Get();
		// The iterator moves on before the body runs, because FreeEmitter may unlink this emitter
		// and put it in another list. The slot loops do the same.
		++itEmitter;
		pEmitter->m_fImpactCooldown -= a_fDeltaTime;
		for (auto it = pEmitter->m_oImpacts.Begin(); it != pEmitter->m_oImpacts.End();) {
			ImpactSlot* pSlot = it.Get();
			++it;
			if (IsPhysicsEventPlaying(pSlot->m_oEvent)) continue;
			// A node can be in one list at a time, so it leaves the emitter before it joins the
			// free list.
			pSlot->Remove();
			pSlot->m_oEvent = ASoundEvent();
			m_oFreeImpacts.PushBack(pSlot);
		}
		UpdateSlides(*pEmitter, a_fDeltaTime);
		// An impact shorter than its cooldown keeps the emitter, and so the cooldown, until it ends:
		// a bounce within it stays silent.
		if (pEmitter->GetNumActiveSounds() == 0 && pEmitter->m_fImpactCooldown <= 0.0f) FreeEmitter(pEmitter);
	}
}

// Moves each slide through fade-in, full volume and fade-out. With m_fSlideTime 0.5, no new
// contact and steps of 0.2, the volume is 0.4, then 0.8; the third step passes 0.5 and goes to
// full with -0.1 left, and the fourth starts the fade-out.
void APhysicsSoundManager::UpdateSlides(Emitter& a_rEmitter, TFLOAT a_fDeltaTime)
{
	for (auto it = a_rEmitter.m_oSlides.Begin(); it != a_rEmitter.m_oSlides.End();) {
		SlideSlot* pSlot = it.Get();
		++it;
		if (!IsPhysicsEventPlaying(pSlot->m_oEvent)) {
			ReleaseSlide(pSlot, TFALSE);
			continue;
		}
		const Material& rMaterial = *pSlot->m_pMaterial;
		pSlot->m_fRemaining -= a_fDeltaTime;
		switch (pSlot->m_uiState) {
		case SLIDE_FadingIn:
			pSlot->m_fRamp += a_fDeltaTime;
			if (pSlot->m_fRamp <= rMaterial.m_fSlideTime) {
				pSlot->m_fVolume = PhysicsRampVolume(pSlot->m_fRamp, rMaterial.m_fSlideTime);
			} else {
				pSlot->m_uiState = SLIDE_Full;
				pSlot->m_fVolume = 1.0f;
			}
			break;
		case SLIDE_Full:
			pSlot->m_fVolume = 1.0f;
			if (pSlot->m_fRemaining < 0.0f) {
				pSlot->m_uiState = SLIDE_FadingOut;
				// For the fade-out the ramp runs backwards, from the fade-out length to 0, so ramp
				// divided by length is again the volume.
				pSlot->m_fRamp = rMaterial.m_fSlideFadeOut;
			}
			break;
		case SLIDE_FadingOut:
			pSlot->m_fRamp -= a_fDeltaTime;
			if (pSlot->m_fRamp < 0.0f) {
				SetPhysicsEventVolume(pSlot->m_oEvent, 0.0f);
				ReleaseSlide(pSlot, TFALSE);
				// The slot is back in the pool with its event and material cleared, so the volume
				// step after the switch is skipped.
				continue;
			}
			pSlot->m_fVolume = rMaterial.m_fSlideFadeOut > 0.0f ? pSlot->m_fRamp / rMaterial.m_fSlideFadeOut : 0.0f;
			// A contact has renewed the time during the fade-out. The ramp is kept, so the fade-in
			// continues from its present value and not from 0.
			if (pSlot->m_fRemaining > 0.0f) pSlot->m_uiState = SLIDE_FadingIn;
			break;
		default: break;
		}
		SetPhysicsEventVolume(pSlot->m_oEvent, pSlot->m_fVolume);
	}
}

// The slot must still be in an emitter's list. With a_bImmediate false the kit may play the
// event's own fade-out; true cuts it off.
void APhysicsSoundManager::ReleaseSlide(SlideSlot* a_pSlot, TBOOL a_bImmediate)
{
	// A released slide's loop is stopped: left running at volume 0 it would hold a kit voice.
	if (!a_pSlot->m_oEvent.IsNull()) PhysicsKitEvent(a_pSlot->m_oEvent).stop(a_bImmediate);
	a_pSlot->Remove();
	a_pSlot->m_pMaterial = TNULL;
	a_pSlot->m_oEvent = ASoundEvent();
	a_pSlot->m_fRamp = 0.0f;
	a_pSlot->m_fRemaining = 0.0f;
	a_pSlot->m_fVolume = 0.0f;
	a_pSlot->m_uiState = 0;
	m_oFreeSlides.PushBack(a_pSlot);
}

// Call only for an emitter without sounds: slots still in its lists would be missing from the free
// pools and would pass to the next owner.
void APhysicsSoundManager::FreeEmitter(Emitter* a_pEmitter)
{
	TASSERT_SITE(a_pEmitter->GetNumActiveSounds() == 0, "a_pPhysicsSoundEmitterToFree->GetNumActiveSounds() == 0", "TASSERT");
	a_pEmitter->Remove();
	// A freed emitter forgets its owner, so that the next object to take it gets its own key.
	a_pEmitter->m_pOwnerKey = TNULL;
	a_pEmitter->m_PhysicsHandle = TNULL;
	m_oFreeEmitters.PushBack(a_pEmitter);
}

void APhysicsSoundManager::ClearAll()
{
	for (auto itEmitter = m_oActiveEmitters.Begin(); itEmitter != m_oActiveEmitters.End(); ++itEmitter) {
		Emitter& rEmitter = *itEmitter.Get();
		while (!rEmitter.m_oImpacts.IsEmpty()) {
			ImpactSlot* pSlot = rEmitter.m_oImpacts.PopFront();
			if (!pSlot->m_oEvent.IsNull()) PhysicsKitEvent(pSlot->m_oEvent).stop(true);
			pSlot->m_oEvent = ASoundEvent();
			m_oFreeImpacts.PushBack(pSlot);
		}
		while (!rEmitter.m_oSlides.IsEmpty()) ReleaseSlide(rEmitter.m_oSlides.Front(), TTRUE);
		// Update frees an emitter only when its cooldown is not above 0, and a step of 0 would not
		// lower it.
		rEmitter.m_fImpactCooldown = 0.0f;
	}
	// Frees the emitters, all now without sounds, through the usual path; the loop above leaves
	// the active list itself unchanged.
	Update(0.0f);
}

// Impacts and slides are counted together: 3 impacts and 1 slide leave 46 of 50. A positive result
// does not promise a free slide slot, since 10 running slides alone still leave 40.
TINT APhysicsSoundManager::GetNumFreeSounds() const
{
	TINT iUsed = 0;
	for (auto it = m_oActiveEmitters.Begin(); it != m_oActiveEmitters.End(); ++it) iUsed += it->GetNumActiveSounds();
	return MAX_SOUNDS - iUsed;
}

// Reads the first slide of the owner's emitter. On false the output arguments are left untouched.
TBOOL APhysicsSoundManager::GetSlide(const void* a_pOwner, TUINT32& a_ruiState, TFLOAT& a_rfVolume, ASoundEvent* a_pEvent) const
{
	for (auto it = m_oActiveEmitters.Begin(); it != m_oActiveEmitters.End(); ++it) {
		if (it->m_pOwnerKey != a_pOwner || it->m_oSlides.IsEmpty()) continue;
		const SlideSlot* pSlot = it->m_oSlides.Front();
		a_ruiState = pSlot->m_uiState;
		a_rfVolume = pSlot->m_fVolume;
		if (a_pEvent != TNULL) *a_pEvent = pSlot->m_oEvent;
		return TTRUE;
	}
	return TFALSE;
}

// StartImpact appends to the list, so the last slot is the newest. Its event may already have
// ended if Update has not run since.
ASoundEvent APhysicsSoundManager::GetImpactEvent(const void* a_pOwner) const
{
	for (auto it = m_oActiveEmitters.Begin(); it != m_oActiveEmitters.End(); ++it)
		if (it->m_pOwnerKey == a_pOwner && !it->m_oImpacts.IsEmpty()) return it->m_oImpacts.Back()->m_oEvent;
	return ASoundEvent();
}
