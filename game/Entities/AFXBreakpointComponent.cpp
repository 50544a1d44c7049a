/*
 * Starts effects when a model's animations pass set times. Create finds the model's record in the
 * FX break-point file, resolves its animation names to sequence ids, writes ids and effect numbers
 * back into the file's own records, and makes one composition per break point. OnUpdate then
 * compares the time of each playing sequence with those records and fires the ones just crossed.
 * Effects on a bone also take a slot, through which later updates move them along. The component
 * points into the file's data, which must therefore outlive it.
 */
#include "game/Entities/AFXBreakpointComponent.h"

#include <cmath>
#include <strings.h>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/AProp.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

namespace {

constexpr TFLOAT GROUND_RAY_LIFT = 0.1f;
constexpr TFLOAT GROUND_RAY_LENGTH = 6.0f;
constexpr TUINT32 GROUND_RAY_LAYERS = 0x87;
// A hit object with this flag gives its own normal; others count as flat ground.
constexpr TUINT8 HIT_FLAG_UseNormal = 0x8;
// 40 degrees.
constexpr TFLOAT MAX_GROUND_TILT = 0.6981317f;

// The ground ray finds the world and props only.
class AFXHitEntityCollisionFunctor : public ACollisionFunctor
{
public:
	TBOOL OnTouch(ACollisionObject*) override { return TFALSE; }
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override
	{
		if (a_pObject == TNULL || !a_pObject->IsEntity()) return TFALSE;
		// An entity object without an owner cannot be shown to be a prop, so it is ignored too.
		const ABaseEntity* pOwner = static_cast<const ABaseEntity*>(a_pObject->GetOwner());
		return pOwner == TNULL || !pOwner->IsA(&TGetClass(AProp));
	}
};

// Returns a pointer into the given string, not a copy. The second pass starts from the result of
// the first, so mixed separators work: "a/b\c" becomes "b\c" and then "c". A name that ends in a
// separator gives an empty string.
const TCHAR* FilePart(const TCHAR* a_szName)
{
	for (const TCHAR* p = a_szName; *p != '\0'; p++) {
		if (*p == '/') a_szName = p + 1;
	}
	for (const TCHAR* p = a_szName; *p != '\0'; p++) {
		if (*p == '\\') a_szName = p + 1;
	}
	return a_szName;
}

AModelInstance2* OwnerInstance(ABaseEntity* a_pOwner)
{
	// A player's instance is its hero's animation component's character.
	if (a_pOwner->IsFlagged(ABaseEntity::FLAG_Player)) {
		// The player flag alone does not prove the class, so the cast below depends on the test
		// that follows the assertion.
		TASSERT(a_pOwner->IsA(&TGetClass(APlomEntity)));
		if (!a_pOwner->IsA(&TGetClass(APlomEntity))) return TNULL;
		APlomAnimationComponent* pAnimation = static_cast<APlomEntity*>(a_pOwner)->GetAnimationComponent();
		return pAnimation != TNULL ? pAnimation->GetModelInstance() : TNULL;
	}
	AEntityModelComponent* pModel = a_pOwner->GetModelComponent();
	return pModel != TNULL ? pModel->GetModelInstance() : TNULL;
}

TSkeletonInstance* SkeletonOf(const AModelInstance2* a_pInstance)
{
	if (a_pInstance == TNULL || a_pInstance->GetAnimInterface() == TNULL) return TNULL;
	return a_pInstance->GetAnimInterface()->GetSkeletonInstance();
}

} // namespace

// Checks from the outside in: each array is proven to lie in the file before its elements are
// read. A bone may be -1, meaning no bone, but has no upper limit here, since that depends on the
// model; GetBoneMatrix handles a bone the model lacks. A time that is not finite is refused
// because OnUpdate compares against it.
TBOOL AFXBreakpointComponent::IsModelSound(const TVRB* a_pVRB, const ModelBreakpoints& a_rModel)
{
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rModel.groups.Get(), a_rModel.m_iGroupCount)) return TFALSE;
	for (TINT i = 0; i < a_rModel.m_iGroupCount; i++) {
		const BreakpointGroup& rGroup = a_rModel.groups.Get()[i];
		if (!TVRBSpan::IsString(a_pVRB, rGroup.m_szAnimation.Get()) ||
		    !TVRBSpan::IsArrayOf(a_pVRB, rGroup.m_pBreakpoints.Get(), rGroup.m_iCount))
			return TFALSE;
		for (TINT j = 0; j < rGroup.m_iCount; j++) {
			const Breakpoint& rBreakpoint = rGroup.m_pBreakpoints.Get()[j];
			if (!TVRBSpan::IsString(a_pVRB, rBreakpoint.m_szFXName.Get()) || !std::isfinite(rBreakpoint.m_fTime) ||
			    rBreakpoint.m_iBone < -1)
				return TFALSE;
		}
	}
	return TTRUE;
}

AFXBreakpointComponent* AFXBreakpointComponent::Create(const TCHAR* a_szModelName, ABaseEntity* a_pOwner,
                                                       AModelInstance2* a_pInstance)
{
	AEntityData* pData = AEntityData::GetSingleton();
	const TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_FXBreakPoints) : TNULL;
	const Header* pHeader = pVRB != TNULL ? static_cast<const Header*>(pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pHeader == TNULL || a_szModelName == TNULL) return TNULL;
	if (!TVRBSpan::IsArrayOf(pVRB, pHeader, 1) || !TVRBSpan::IsArrayOf(pVRB, pHeader->m_pModels.Get(), pHeader->m_iModelCount)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "FXBreakPoints.vrb: the model array is malformed; no model has FX break points");
		return TNULL;
	}
	const TCHAR* szFile = FilePart(a_szModelName);
	const ModelBreakpoints* pModel = TNULL;
	// The first match wins, ignoring case. Only the asked name is cut to its file part, so a
	// record must hold the bare file name to match. A record whose name is not a valid string is
	// passed over without spoiling the others.
	for (TINT i = 0; i < pHeader->m_iModelCount && pModel == TNULL; i++) {
		const ModelBreakpoints& rModel = pHeader->m_pModels.Get()[i];
		if (TVRBSpan::IsString(pVRB, rModel.m_szModel.Get()) && strcasecmp(rModel.m_szModel.Get(), szFile) == 0) pModel = &rModel;
	}
	if (pModel == TNULL) return TNULL;
	if (!IsModelSound(pVRB, *pModel)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "FXBreakPoints.vrb: the break points of '%s' are malformed and skipped", szFile);
		return TNULL;
	}

	// Without a model there is nothing to watch and no sequence to resolve.
	AModelInstance2* pInstance = a_pOwner != TNULL ? OwnerInstance(a_pOwner) : a_pInstance;
	if (pInstance == TNULL) return TNULL;
	AVarenAnimInterface2* pAnim = pInstance->GetAnimInterface();
	// The records are collected before anything is written: records that overlap would otherwise
	// be read after a write to another changed them.
	std::vector<TINT32> vecIDs;
	std::vector<Breakpoint*> vecBreakpoints;
	std::vector<TINT> vecGroupOf;
	for (TINT i = 0; i < pModel->m_iGroupCount; i++) {
		const BreakpointGroup& rGroup = pModel->groups.Get()[i];
		// The id is narrowed to 16 bits because the break points store it so, and IsWrittenSound
		// later compares both copies. A name that does not resolve is asserted but kept.
		const TINT32 iID = pAnim != TNULL ? TINT16(pAnim->GetSequenceID(rGroup.m_szAnimation.Get())) : -1;
		TASSERT(iID >= 0);
		vecIDs.push_back(iID);
		for (TINT j = 0; j < rGroup.m_iCount; j++) {
			vecBreakpoints.push_back(rGroup.m_pBreakpoints.Get() + j);
			vecGroupOf.push_back(i);
		}
	}
	if (vecBreakpoints.empty()) return TNULL;
	// From here on the loaded file is changed in place; components of the same model share these
	// records.
	for (TINT i = 0; i < pModel->m_iGroupCount; i++) pModel->groups.Get()[i].animationID = vecIDs[size_t(i)];
	// Effect numbers run on across groups: with groups of 2 and 3 break points they are 0, 1 and
	// then 2, 3, 4. Each number is the index of the break point's composition in m_pFX.
	for (size_t i = 0; i < vecBreakpoints.size(); i++) {
		vecBreakpoints[i]->m_iAnimationID = TINT16(vecIDs[size_t(vecGroupOf[i])]);
		vecBreakpoints[i]->m_iFXIndex = TINT16(i);
	}
	// Reading everything back shows whether a write landed on another record's fields. It must
	// come before the component is made, since OnUpdate trusts the counts, pointers and numbers
	// without testing them again.
	if (!IsWrittenSound(pVRB, *pModel, vecIDs, vecBreakpoints)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "FXBreakPoints.vrb: the break points of '%s' overlap each other and are skipped", szFile);
		return TNULL;
	}

	const TINT iTotal = TINT(vecBreakpoints.size());
	AFXBreakpointComponent* pComponent = new AFXBreakpointComponent(a_pOwner, a_pInstance, pModel, iTotal);
	// Same order as the numbering above, so that m_iFXIndex picks the composition made from that
	// break point's own name.
	for (TINT i = 0; i < iTotal; i++) pComponent->m_pFX[i].Create(vecBreakpoints[size_t(i)]->m_szFXName.Get());
	return pComponent;
}

// Soundness is tested a second time because the writes may have altered a count or a pointer.
// Numbers are stored in 16 bits, so more than 32767 break points are refused rather than wrapped.
// The walk must meet the same records in the same order, and the final comparison catches a walk
// that ends early.
TBOOL AFXBreakpointComponent::IsWrittenSound(const TVRB* a_pVRB, const ModelBreakpoints& a_rModel,
                                             const std::vector<TINT32>& a_rIDs, const std::vector<Breakpoint*>& a_rBreakpoints)
{
	// The FX numbers index the component's FX: they must be what was written, in the same order.
	if (a_rBreakpoints.size() > size_t(TINT16_MAX) || !IsModelSound(a_pVRB, a_rModel)) return TFALSE;
	size_t uiNumber = 0;
	for (TINT i = 0; i < a_rModel.m_iGroupCount; i++) {
		const BreakpointGroup& rGroup = a_rModel.groups.Get()[i];
		if (rGroup.animationID != a_rIDs[size_t(i)]) return TFALSE;
		for (TINT j = 0; j < rGroup.m_iCount; j++, uiNumber++) {
			const Breakpoint* pBreakpoint = rGroup.m_pBreakpoints.Get() + j;
			if (uiNumber >= a_rBreakpoints.size() || pBreakpoint != a_rBreakpoints[uiNumber] ||
			    pBreakpoint->m_iFXIndex != TINT16(uiNumber) || pBreakpoint->m_iAnimationID != TINT16(rGroup.animationID))
				return TFALSE;
		}
	}
	return uiNumber == a_rBreakpoints.size();
}

// The instance is kept only when there is no owner. With an owner, GetModelInstance asks for it at
// each use, so a changed model is picked up.
AFXBreakpointComponent::AFXBreakpointComponent(ABaseEntity* a_pOwner, AModelInstance2* a_pInstance,
                                               const ModelBreakpoints* a_pModel, TINT a_iFXCount)
    : AEntityComponent2(a_pOwner), m_pFX(new AFXCompositionInstance[size_t(a_iFXCount)]), m_apFired{}, m_aAttached{},
      m_iFXCount(a_iFXCount), m_pModel(a_pModel), m_pModelInstance(a_pOwner == TNULL ? a_pInstance : TNULL)
{
}

AFXBreakpointComponent::~AFXBreakpointComponent()
{
	// Only the compositions are owned; the break points belong to the file.
	delete[] m_pFX;
}

AModelInstance2* AFXBreakpointComponent::GetModelInstance() const
{
	return GetOwner() != TNULL ? OwnerInstance(GetOwner()) : m_pModelInstance;
}

// The index is not checked; it must be from 0 to m_iFXCount - 1.
AFXCompositionInstance& AFXBreakpointComponent::GetFX(TINT a_iIndex)
{
	return m_pFX[a_iIndex];
}

TINT AFXBreakpointComponent::GetNumAttached() const
{
	TINT iCount = 0;
	for (const Attached& rSlot : m_aAttached) iCount += rSlot.m_pBreakpoint != TNULL ? 1 : 0;
	return iCount;
}

void AFXBreakpointComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_iFXCount == 0) return;
	// Running effects advance before the tests below, so those already started play on and follow
	// their bones while the owner is disabled or lacks the high-LOD flag. Those two states only
	// prevent new ones from firing.
	for (TINT i = 0; i < m_iFXCount; i++) m_pFX[i].Update(a_fDeltaTime);
	UpdateAttachedFX();

	// Without an owner the material stays -1, so a break point flagged for ground material then
	// fires only if its surface is -1.
	TINT iGroundMaterial = -1;
	if (ABaseEntity* pOwner = GetOwner()) {
		if (!pOwner->IsFlagged(ABaseEntity::FLAG_HighLOD) || !IsEnabled()) return;
		iGroundMaterial = AEntityNeighbours::Get().GetGroundMaterial(pOwner);
	}
	TSkeletonInstance* pSkeleton = SkeletonOf(GetModelInstance());
	for (TINT i = 0; i < m_pModel->m_iGroupCount; i++) {
		const BreakpointGroup& rGroup = m_pModel->groups.Get()[i];
		for (TINT j = 0; j < rGroup.m_iCount; j++) {
			const Breakpoint& rBreakpoint = rGroup.m_pBreakpoints.Get()[j];
			TAnimation* pAnimation = pSkeleton != TNULL ? pSkeleton->IsAnimating(rBreakpoint.m_iAnimationID) : TNULL;
			if (pAnimation == TNULL) {
				// A tracked effect ends with its animation, so it is stopped as soon as the
				// sequence is no longer playing.
				StopTracked(rBreakpoint.m_iAnimationID);
				continue;
			}
			if (rBreakpoint.m_iFXIndex < 0) continue;
			const TBOOL bTracked = (rBreakpoint.m_uiFlags & BREAKPOINTFLAG_Tracked) != 0;
			// Fires when the time lies in the stretch the sequence covered this frame. At sequence
			// time 0.55, speed 1 and a 0.1 s frame, the stretch runs from 0.45 up to but not
			// including 0.55, so a break point at 0.5 fires. A tracked one is held back while its
			// earlier effect is still attached.
			const TFLOAT fTime = pAnimation->GetSeqTime();
			TBOOL bFires = !(bTracked && IsAttached(&rBreakpoint)) && fTime > rBreakpoint.m_fTime &&
			               rBreakpoint.m_fTime >= fTime - pAnimation->GetSpeed() * a_fDeltaTime;
			if ((rBreakpoint.m_uiFlags & BREAKPOINTFLAG_NoSurfaceOnly) && rBreakpoint.m_iSurface != -1) bFires = TFALSE;
			if ((rBreakpoint.m_uiFlags & BREAKPOINTFLAG_GroundMaterial) && rBreakpoint.m_iSurface != iGroundMaterial)
				bFires = TFALSE;
			// The fired list prevents a second start when the stretches of successive frames
			// overlap. If the next frame has time 0.6 and a length of 0.2 s, its stretch from 0.4
			// still contains 0.5, but the entry blocks it. The entry is cleared in the first frame
			// that no longer qualifies, which readies the break point for the next cycle.
			const TINT iFired = FindFired(&rBreakpoint);
			if (bFires) {
				if (iFired >= 0) continue;
				FireBreakpoint(rBreakpoint);
				// Null marks an empty place, so searching for null finds a free one.
				const TINT iFree = FindFired(TNULL);
				if (iFree >= 0) m_apFired[iFree] = &rBreakpoint;
			} else if (iFired >= 0) {
				m_apFired[iFired] = TNULL;
			}
		}
	}
}

void AFXBreakpointComponent::UpdateAttachedFX()
{
	AModelInstance2* pInstance = GetModelInstance();
	for (Attached& rSlot : m_aAttached) {
		if (rSlot.m_pBreakpoint == TNULL) continue;
		// Only a finished effect gives its slot back, and until then a tracked break point cannot
		// fire again. This is tested after the compositions were updated, so it sees this frame's
		// result.
		if (rSlot.m_pFX->IsFinished()) {
			rSlot = Attached{};
			continue;
		}
		TMatrix44 oBone;
		// If the bone cannot be read, the effect stays where it was last put and keeps its slot.
		if (pInstance == TNULL || !pInstance->GetBoneWorldMatrix(rSlot.m_pBreakpoint->m_iBone, oBone)) continue;
		// The bone's rotation is dropped and only its position followed, matching how
		// FireBreakpoint started the effect.
		if (rSlot.m_pBreakpoint->m_uiFlags & BREAKPOINTFLAG_PositionOnly) {
			const TVector4 vPosition = oBone.GetTranslation();
			oBone = TMatrix44::IDENTITY;
			oBone.SetTranslation(vPosition);
		}
		rSlot.m_pFX->SetTransform(oBone);
	}
}

TBOOL AFXBreakpointComponent::IsAttached(const Breakpoint* a_pBreakpoint) const
{
	for (const Attached& rSlot : m_aAttached) {
		if (rSlot.m_pBreakpoint == a_pBreakpoint) return TTRUE;
	}
	return TFALSE;
}

TINT AFXBreakpointComponent::FindFired(const Breakpoint* a_pBreakpoint) const
{
	for (TINT i = 0; i < MAX_FIRED; i++) {
		if (m_apFired[i] == a_pBreakpoint) return i;
	}
	return -1;
}

// Stops but does not clear: the slot remains until the effect reports that it has finished, so a
// fading effect still follows its bone. OnUpdate may call this every frame while the sequence is
// not playing.
void AFXBreakpointComponent::StopTracked(TINT a_iAnimationID)
{
	for (Attached& rSlot : m_aAttached) {
		if (rSlot.m_pBreakpoint != TNULL && rSlot.m_pBreakpoint->m_iAnimationID == a_iAnimationID &&
		    (rSlot.m_pBreakpoint->m_uiFlags & BREAKPOINTFLAG_Tracked))
			rSlot.m_pFX->Stop();
	}
}

TMatrix44 AFXBreakpointComponent::GetBoneMatrix(const Breakpoint& a_rBreakpoint) const
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	AModelInstance2* pInstance = GetModelInstance();
	if (a_rBreakpoint.m_iBone >= 0 && pInstance != TNULL && pInstance->GetBoneWorldMatrix(a_rBreakpoint.m_iBone, oMatrix))
		return oMatrix;
	// Bone -1, or a bone the model lacks: the owner's or the model's own transform.
	if (GetOwner() != TNULL) return GetOwner()->GetTransform();
	// With neither an owner nor a model instance the result is the identity matrix.
	if (pInstance != TNULL) pInstance->GetTransform(oMatrix);
	return oMatrix;
}

void AFXBreakpointComponent::FireBreakpoint(const Breakpoint& a_rBreakpoint)
{
	TMatrix44 oMatrix = GetBoneMatrix(a_rBreakpoint);
	const TBOOL bOnBone = a_rBreakpoint.m_iBone >= 0;
	// On a bone, position-only takes precedence over ground alignment. Without a bone it has no
	// effect, and ground alignment may still apply.
	if (bOnBone && (a_rBreakpoint.m_uiFlags & BREAKPOINTFLAG_PositionOnly)) {
		const TVector4 vPosition = oMatrix.GetTranslation();
		oMatrix = TMatrix44::IDENTITY;
		oMatrix.SetTranslation(vPosition);
	} else if (a_rBreakpoint.m_uiFlags & BREAKPOINTFLAG_GroundAligned) {
		AlignToGround(oMatrix);
	}
	AFXCompositionInstance* pFX = &m_pFX[a_rBreakpoint.m_iFXIndex];
	pFX->Start(oMatrix);
	// An effect without a bone stays where it started. A break point that already holds a slot
	// keeps it, since its composition is the same one just restarted.
	if (!bOnBone || IsAttached(&a_rBreakpoint)) return;
	TINT iEmpty = -1;
	for (TINT i = MAX_BONE_ATTACHED_FX - 1; i >= 0 && iEmpty < 0; i--) {
		if (m_aAttached[i].m_pBreakpoint == TNULL) iEmpty = i;
	}
	// With all slots taken the effect still plays, but stays at its starting place instead of
	// following the bone.
	TASSERT(0 <= iEmpty);
	if (iEmpty >= 0) m_aAttached[iEmpty] = Attached{ &a_rBreakpoint, pFX };
}

void AFXBreakpointComponent::AlignToGround(TMatrix44& a_rMatrix) const
{
	// The ray ignores the owner's own object; components without an owner are not aligned.
	ABaseEntity* pOwner = GetOwner();
	if (pOwner == TNULL) return;
	const TVector4 vPosition = a_rMatrix.GetTranslation();
	TVector4 vStart = vPosition;
	// Up is -y here, so subtracting raises the start by 0.1, which keeps a point lying on the
	// ground from starting beneath it. The ray then runs along +y.
	vStart.y -= GROUND_RAY_LIFT;
	TFLOAT fDistance = GROUND_RAY_LENGTH;
	TVector4 vNormal(0.0f, -1.0f, 0.0f, 0.0f);
	AFXHitEntityCollisionFunctor oFunctor;
	ACollisionObject* pHit = ACollisionManager2::RayTest(vStart, TVector4(0.0f, 1.0f, 0.0f, 0.0f), fDistance, vNormal,
	                                                     pOwner->GetCollisionObject(), &oFunctor, GROUND_RAY_LAYERS, TNULL);
	if (pHit != TNULL && !(pHit->GetFlags() & HIT_FLAG_UseNormal)) vNormal = TVector4(0.0f, -1.0f, 0.0f, 0.0f);
	AlignToNormal(a_rMatrix, pHit != TNULL, vNormal);
}

void AFXBreakpointComponent::AlignToNormal(TMatrix44& a_rMatrix, TBOOL a_bHit, const TVector4& a_rvNormal)
{
	// The position is saved because the matrix is rebuilt from identity. After a miss the effect
	// therefore stands unrotated at the same place, whatever turn the bone had.
	const TVector4 vPosition = a_rMatrix.GetTranslation();
	a_rMatrix = TMatrix44::IDENTITY;
	if (a_bHit) {
		// Limits the slope to 40 degrees, whose tangent is about 0.839. For a normal of (0.866,
		// -0.5, 0) the limit is 0.839 * 0.5 = 0.42, so the horizontal part shrinks from 0.866 to
		// 0.42 and y is kept. The length is then no longer 1, hence the normalising afterwards.
		TVector4 vNormal = a_rvNormal;
		// The limit scales with |y|: ground normals point along -y, and a negative limit would
		// reverse the horizontal part.
		vNormal.ClampMagnitudeXZ(std::tan(MAX_GROUND_TILT) * std::fabs(vNormal.y));
		vNormal.w = 0.0f;
		vNormal.Normalise();
		a_rMatrix.LookAtDirection(vNormal, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
		a_rMatrix.RotateX(-0.5f * 3.14159265f);
	}
	TASSERT(vPosition.w == 1.0f);
	a_rMatrix.SetTranslation(vPosition);
}

// Only forgets the entries and stops nothing, so callers stop the effects first. Attached effects
// no longer follow their bones afterwards.
void AFXBreakpointComponent::ClearSlots()
{
	for (const Breakpoint*& rpFired : m_apFired) rpFired = TNULL;
	for (Attached& rSlot : m_aAttached) rSlot = Attached{};
}

void AFXBreakpointComponent::OnReset()
{
	// A reset cuts effects off at once, whereas disabling uses Stop.
	for (TINT i = 0; i < m_iFXCount; i++) m_pFX[i].StopImmediately();
	ClearSlots();
}

void AFXBreakpointComponent::SetEnabled(TBOOL a_bEnabled)
{
	AEntityComponent2::SetEnabled(a_bEnabled);
	// Enabling needs no more than the base call: the slots were emptied on disabling, so break
	// points can fire afresh. After disabling, OnUpdate keeps advancing the stopped effects.
	if (a_bEnabled || m_iFXCount == 0) return;
	for (TINT i = 0; i < m_iFXCount; i++) m_pFX[i].Stop();
	ClearSlots();
}
