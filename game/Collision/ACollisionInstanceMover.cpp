/*
 * Drives one physics body through being struck, falling, and coming back or going away. OnHit
 * marks the hit and turns a static body dynamic, at once or after a start delay counted by Update.
 * While dynamic, the body's transform drives the model instance, and timers lead to sinking,
 * hiding, respawning or removal, or the body settles back to static near its rest pose. A
 * keyframed body goes the other way and follows the instance or a bone. The flags word holds one
 * motion state and at most one fade state beside independent options, and the start delay, respawn
 * and remove timers all count on the same m_fTimer.
 */
#include "game/Collision/ACollisionInstanceMover.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/GameController/APlayerManager.h"
#include "game/Input/AVibrationManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// The current player's pad shakes at the first hit.
constexpr TUINT32 RUMBLE_FIRST_HIT = 4;

// The body's collision word: layer in bits 0-11, test flags in bits 12-23.
TUINT32 LayerOf(const TPhysicsObjectContainer* a_pBody)
{
	return a_pBody->m_uiCollisionFilter & 0xFFFu;
}

// For example, the word 0x123456 gives layer 0x456 and test mask 0x123.
TUINT32 TestMaskOf(const TPhysicsObjectContainer* a_pBody)
{
	return (a_pBody->m_uiCollisionFilter >> 12) & 0xFFFu;
}

TFLOAT LargestComponent(const TVector3& a_rvScale)
{
	return TMath::Max(a_rvScale.x, TMath::Max(a_rvScale.y, a_rvScale.z));
}

// Rows 0-2 made unit length and perpendicular, translation removed.
TMatrix44 RotationOf(const TMatrix44& a_rMatrix, TBOOL a_bOrthonormalise)
{
	TMatrix44 oOut = a_rMatrix;
	oOut.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	// Without the flag the axes keep whatever scale they have; only the translation goes.
	if (!a_bOrthonormalise) return oOut;
	TVector4* pRows = reinterpret_cast<TVector4*>(&oOut);
	pRows[0].Normalise();
	TVector4 vSecond = pRows[1];
	// Gram-Schmidt: the part of row 1 along row 0 is taken out, then row 2 is rebuilt as their
	// cross product, so the input's own row 2 is dropped. Rows (2,0,0) and (1,1,0) give (1,0,0),
	// (0,1,0) and (0,0,1).
	const TFLOAT fAlong = vSecond.DotProduct(pRows[0]);
	pRows[1] = TVector4(vSecond.x - fAlong * pRows[0].x, vSecond.y - fAlong * pRows[0].y, vSecond.z - fAlong * pRows[0].z, 0.0f);
	pRows[1].Normalise();
	pRows[2] = TVector4(pRows[0].y * pRows[1].z - pRows[0].z * pRows[1].y, pRows[0].z * pRows[1].x - pRows[0].x * pRows[1].z,
	                    pRows[0].x * pRows[1].y - pRows[0].y * pRows[1].x, 0.0f);
	return oOut;
}

} // namespace

// A new mover is static and checks for settling. The rest matrix starts as identity here; SetBody
// is what takes it from the instance.
ACollisionInstanceMover::ACollisionInstanceMover(TPhysicsObjectContainer* a_pBody, ACollisionInstance2* a_pInstance,
                                                 TINT16 a_iModelIndex)
    : m_pBody(a_pBody), m_pInstance(a_pInstance), m_oRestMatrix(TMatrix44::IDENTITY), m_oInvBodyOffset(TMatrix44::IDENTITY),
      m_fTimer(0.0f), m_fSettleTimer(0.0f), m_fRespawnTime(0.0f), m_fStartDelay(0.0f), m_fRemoveTime(0.0f),
      m_iModelIndex(a_iModelIndex), m_uiFlags(Flags_MotionStateStatic | Flags_CheckSettle), m_uiSavedFilter(0)
{
	if (m_pBody != TNULL) SaveFilter();
}

// For a mover made before its body. No filter is saved here, nor by SetBody; TurnDynamic saves it
// before anything in the dynamic state changes it.
ACollisionInstanceMover::ACollisionInstanceMover(TINT16 a_iModelIndex) : ACollisionInstanceMover(TNULL, TNULL, a_iModelIndex) {}

void ACollisionInstanceMover::SetBody(TPhysicsObjectContainer* a_pBody, ACollisionInstance2* a_pInstance)
{
	m_pBody = a_pBody;
	m_pInstance = a_pInstance;
	// The instance's present transform becomes the rest pose that respawning and settling go back
	// to, so the instance must already stand in its place when this is called.
	if (a_pInstance != TNULL && a_pInstance->GetModelInstance() != TNULL)
		m_oRestMatrix = a_pInstance->GetModelInstance()->GetTransform().GetMatrix();
}

void ACollisionInstanceMover::SetMotionState(TUINT16 a_uiFlag)
{
	TASSERT_SITE(a_uiFlag & Flags_MotionStates,
	             "a_uiFlag & Flags_MotionStateStatic || a_uiFlag & Flags_MotionStateKeyframe || a_uiFlag & Flags_MotionStateDynamic",
	             "TASSERT");
	// The old motion state bits are cleared first, so passing a single flag leaves exactly one
	// state set and the other flags untouched.
	m_uiFlags = TUINT16((m_uiFlags & ~Flags_MotionStates) | a_uiFlag);
}

void ACollisionInstanceMover::SetState(TUINT16 a_uiFlag)
{
	TASSERT_SITE(a_uiFlag & Flags_States,
	             "a_uiFlag & Flags_StateInvisible || a_uiFlag & Flags_StateCollisionDisable || a_uiFlag & Flags_StateRemoved || "
	             "a_uiFlag & Flags_StateFadingOut",
	             "TASSERT");
	// A new state replaces the former one: a body whose collision was disabled loses that flag
	// once it starts fading out. The filter itself is not changed here.
	m_uiFlags = TUINT16((m_uiFlags & ~Flags_States) | a_uiFlag);
}

void ACollisionInstanceMover::SetRespawnTimer(TBOOL a_bOn, TFLOAT a_fSeconds)
{
	m_uiFlags = TUINT16(a_bOn ? m_uiFlags | Flags_RespawnTimer : m_uiFlags & ~Flags_RespawnTimer);
	m_fRespawnTime = a_fSeconds;
	// Restarts the timer shared with the start delay and the remove timer, so setting one of them
	// also sets back the progress of the others.
	m_fTimer = 0.0f;
}

void ACollisionInstanceMover::SetRemoveTimer(TBOOL a_bOn, TFLOAT a_fSeconds)
{
	m_uiFlags = TUINT16(a_bOn ? m_uiFlags | Flags_RemoveTimer : m_uiFlags & ~Flags_RemoveTimer);
	m_fRemoveTime = a_fSeconds;
	m_fTimer = 0.0f;
}

void ACollisionInstanceMover::SetBodyOffset(const TMatrix44& a_rOffset)
{
	// Only the inverse is kept, because the model matrix is computed from the body each dynamic
	// update. An offset that can't be inverted counts as no offset.
	if (!m_oInvBodyOffset.Invert(a_rOffset)) m_oInvBodyOffset = TMatrix44::IDENTITY;
}

void ACollisionInstanceMover::GetLinearVelocity(TVector4& a_rvOut) const
{
	if (m_pBody == TNULL) {
		a_rvOut = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		return;
	}
	ACollisionPhysics::Get().GetLinearVelocity(m_pBody, a_rvOut);
}

const TModel* ACollisionInstanceMover::GetModel() const
{
	TModelInstance* pModelInstance = m_pInstance != TNULL ? m_pInstance->GetModelInstance() : TNULL;
	return pModelInstance != TNULL ? pModelInstance->GetModel().Get() : TNULL;
}

TMatrix44 ACollisionInstanceMover::BodyTransformFor(const TMatrix44& a_rModel) const
{
	// Undoes what UpdateDynamic does: there model = body x inverse offset, here body = model x
	// offset. The offset is recovered by inverting the stored inverse.
	TMatrix44 oOffset;
	if (!oOffset.Invert(m_oInvBodyOffset)) oOffset = TMatrix44::IDENTITY;
	TMatrix44 oOut;
	oOut.Multiply(a_rModel, oOffset);
	return oOut;
}

TBOOL ACollisionInstanceMover::GetKeyframeTarget(TMatrix44& a_rOut) const
{
	TModelInstance* pModelInstance = m_pInstance != TNULL ? m_pInstance->GetModelInstance() : TNULL;
	if (pModelInstance == TNULL) return TFALSE;
	const TMatrix44& rInstance = pModelInstance->GetTransform().GetMatrix();
	// With this flag the whole instance is the target and no bone is looked up. Otherwise the
	// collision model's bone gives it, and a missing model, index, bone or skeleton returns false
	// with a_rOut unwritten.
	if (m_uiFlags & Flags_FollowInstance) {
		a_rOut = BodyTransformFor(rInstance);
		return TTRUE;
	}
	const TModel* pModel = GetModel();
	if (m_iModelIndex < 0 || pModel == TNULL || m_iModelIndex >= pModel->GetNumCollisionModels()) return TFALSE;
	const ACollisionModel* pCollision = ACollisionModel::Of(pModel->GetCollisionModel(m_iModelIndex));
	const TSkeletonInstance* pSkeleton = pModelInstance->GetSkeletonInstance();
	if (pCollision == TNULL || !pCollision->HasBone() || pSkeleton == TNULL) return TFALSE;
	TMatrix44 oBoneInWorld;
	oBoneInWorld.Multiply(rInstance, pSkeleton->GetBoneMatrix(TUINT32(pCollision->m_iBoneIndex)));
	a_rOut = BodyTransformFor(oBoneInWorld);
	return TTRUE;
}

void ACollisionInstanceMover::SaveFilter()
{
	// Layer in the low half, test mask in the high half: layer 0x456 with mask 0x123 is kept as
	// 0x01230456. This is not the body's own packing, so the two words can't be exchanged
	// directly.
	m_uiSavedFilter = LayerOf(m_pBody) | (TestMaskOf(m_pBody) << 16);
}

void ACollisionInstanceMover::RestoreFilter()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	rPhysics.SetCollisionTestFlags(m_pBody, m_uiSavedFilter >> 16);
	rPhysics.SetCollisionLayer(m_pBody, m_uiSavedFilter & 0xFFFFu);
}

void ACollisionInstanceMover::SetModelMatrix(const TMatrix44& a_rMatrix)
{
	// Like ShowAtRest and SetTerrainVisible, this reads m_pInstance unchecked; callers must have
	// ruled out null, as Update and Reset do.
	if (TModelInstance* pModelInstance = m_pInstance->GetModelInstance()) pModelInstance->GetTransform().SetMatrix(a_rMatrix);
}

void ACollisionInstanceMover::ShowAtRest()
{
	TModelInstance* pModelInstance = m_pInstance->GetModelInstance();
	if (pModelInstance == TNULL) return;
	// Brings back what Hide switched off, alpha and the enabled flag, and drops any sinking offset
	// by writing the rest matrix.
	pModelInstance->SetFlag(TModelInstance::FLAG_ALPHABLEND, TTRUE);
	pModelInstance->SetAlpha(1.0f);
	pModelInstance->GetTransform().SetMatrix(m_oRestMatrix);
	pModelInstance->SetFlag(TModelInstance::FLAG_ENABLED, TTRUE);
}

void ACollisionInstanceMover::SetTerrainVisible(TBOOL a_bVisible)
{
	TerrainTypes::Instance* pTerrain = m_pInstance->GetTerrainInstance();
	if (pTerrain == TNULL) return;
	if (a_bVisible) pTerrain->m_uiFlags |= TerrainTypes::InstanceFlags_Visible;
	else pTerrain->m_uiFlags &= ~TUINT32(TerrainTypes::InstanceFlags_Visible);
}

void ACollisionInstanceMover::TakeOffRenderList()
{
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	TerrainTypes::Instance* pInstance = m_pInstance != TNULL ? m_pInstance->GetTerrainInstance() : TNULL;
	if (pTerrain != TNULL && pInstance != TNULL) pTerrain->SetInstanceInCellRenderList(pInstance, TFALSE);
}

void ACollisionInstanceMover::TurnDynamic()
{
	// The timer may hold the elapsed start delay; from here it counts dynamic time for respawn and
	// removal, so it must start at 0.
	m_fTimer = 0.0f;
	m_fSettleTimer = 0.0f;
	ACollisionPhysics::Get().SetMotionType(m_pBody, TPhysicsManager::MotionType_Dynamic);
	// Saved before Hide or CheckSettled can cut the layer and mask down, so that RestoreFilter has
	// the full values to put back.
	SaveFilter();
	SetMotionState(Flags_MotionStateDynamic);
}

void ACollisionInstanceMover::OnHit()
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TUINT8 uiPlayer = pPlayers != TNULL ? pPlayers->GetCurrentPlayerIndex() : APlayerManager::NO_PLAYER;
	// Flags_Hit must still be clear at this point, since it marks the hits that follow. The pad
	// shakes only with exactly one player, and can shake again once the flag has been cleared, as
	// by settling or respawning.
	if (!(m_uiFlags & Flags_Hit) && uiPlayer < APlayerManager::MAX_PLAYERS && pPlayers->GetNumPlayers() == 1)
		AVibrationManager::Rumble(uiPlayer, RUMBLE_FIRST_HIT);
	m_uiFlags |= Flags_Hit;
	if (m_pBody == TNULL) return;
	// With a start delay the hit is only recorded, and UpdateStatic makes the change when the
	// delay has run out.
	if (IsMotionState(Flags_MotionStateStatic) && m_fStartDelay <= 0.0f) {
		TurnDynamic();
		ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
		TerrainTypes::Instance* pInstance = m_pInstance != TNULL ? m_pInstance->GetTerrainInstance() : TNULL;
		if (pTerrain != TNULL && pInstance != TNULL) pTerrain->SetInstanceInCellRenderList(pInstance, TTRUE);
	}
	else if (IsMotionState(Flags_MotionStateDynamic)) {
		// A hit keeps the object in play only before the fade begins. With a respawn time of 10, a
		// hit at 7 starts the count again, while one at 10.5 leaves the sinking to go on.
		if ((m_uiFlags & Flags_RespawnTimer) && m_fRespawnTime > m_fTimer) m_fTimer = 0.0f;
		if (m_uiFlags & Flags_CheckSettle) m_fSettleTimer = 0.0f;
	}
}

void ACollisionInstanceMover::SyncToOwner()
{
	if (m_pBody == TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (IsMotionState(Flags_MotionStateStatic | Flags_MotionStateDynamic)) {
		rPhysics.UpdateBodyTransform(m_pBody);
		return;
	}
	if (!IsMotionState(Flags_MotionStateKeyframe) || m_pBody->m_pTransform == TNULL) return;
	TMatrix44 oTarget;
	if (!GetKeyframeTarget(oTarget)) return;
	*m_pBody->m_pTransform = oTarget;
	rPhysics.ZeroVelocities(m_pBody);
	rPhysics.UpdateBodyTransform(m_pBody);
}

void ACollisionInstanceMover::Reset()
{
	// Hide and Remove leave the motion state flag as it is, so a hidden or removed mover that was
	// dynamic still gets past this test.
	if (m_pBody == TNULL || m_pInstance == TNULL || !IsMotionState(Flags_MotionStateDynamic)) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The rest matrix is the model's, so the body offset has to be applied before it is used for
	// the body.
	if (m_pBody->m_pTransform != TNULL) *m_pBody->m_pTransform = BodyTransformFor(m_oRestMatrix);
	rPhysics.UpdateBodyTransform(m_pBody);
	rPhysics.Sleep(m_pBody);
	RestoreFilter();
	ShowAtRest();
	TakeOffRenderList();
	m_fTimer = 0.0f;
	m_fSettleTimer = 0.0f;
	m_uiFlags = TUINT16((m_uiFlags & ~(Flags_Hit | Flags_MotionStateKeyframe | Flags_MotionStateDynamic | Flags_States)) |
	                    Flags_MotionStateStatic);
}

TBOOL ACollisionInstanceMover::IsRestPositionVisible() const
{
	const TModel* pModel = GetModel();
	// Without a model there is nothing that could be seen to appear, so respawning is not held
	// back.
	if (pModel == TNULL) return TFALSE;
	const TVector3& rvScale = m_pInstance->GetModelInstance()->GetTransform().GetScale();
	const TSphere oLocal = const_cast<TModel*>(pModel)->GetLOD(0).GetBoundingSphere();
	// The largest scale component keeps the sphere around an unevenly scaled model: radius 2 with
	// scale (1, 3, 2) gives 6.
	const TFLOAT fRadius = oLocal.GetRadius() * LargestComponent(rvScale);
	// An empty sphere counts as visible, which puts off the respawn and leaves the object hidden.
	if (fRadius <= 0.0f) return TTRUE;
	const TVector3 vCentre(oLocal.GetOrigin().x * rvScale.x, oLocal.GetOrigin().y * rvScale.y, oLocal.GetOrigin().z * rvScale.z);
	TVector3 vWorld;
	TMatrix44::TransformVector(vWorld, m_oRestMatrix, vCentre);
	// Every player's camera counts, so that no split-screen player sees the object appear.
	ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	return pViewports != TNULL && pViewports->IsSphereVisible(TSphere(vWorld, fRadius));
}

void ACollisionInstanceMover::Update(TFLOAT a_fDeltaTime, TPhysicsManager*)
{
	// The timers stand still while the body is out of the world. After Remove has taken the bodies
	// out, this also ends the updates.
	if (m_pBody == TNULL || m_pInstance == TNULL || !m_pBody->IsInSimulation()) return;
	if (IsMotionState(Flags_MotionStateStatic)) UpdateStatic(a_fDeltaTime);
	else if (IsMotionState(Flags_MotionStateKeyframe)) UpdateKeyframed();
	else if (IsMotionState(Flags_MotionStateDynamic)) UpdateDynamic(a_fDeltaTime);
}

void ACollisionInstanceMover::UpdateStatic(TFLOAT a_fDeltaTime)
{
	if (!(m_uiFlags & Flags_Hit)) return;
	m_fTimer += a_fDeltaTime;
	// The test is strict: with a delay of 0.5 and updates of 0.2 the body turns dynamic on the
	// third, at 0.6.
	if (m_fTimer > m_fStartDelay) TurnDynamic();
}

void ACollisionInstanceMover::UpdateKeyframed()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The target is driven only when the frame has no physics steps counted. The hit mark is
	// cleared in the same place, so it lasts through updates of frames that did step.
	if (rPhysics.GetNumStepsThisFrame() != 0) return;
	m_uiFlags &= ~Flags_Hit;
	TMatrix44 oTarget;
	if (GetKeyframeTarget(oTarget)) rPhysics.DriveKeyframedBody(m_pBody, oTarget, rPhysics.GetFrameStepTime());
}

void ACollisionInstanceMover::UpdateDynamic(TFLOAT a_fDeltaTime)
{
	m_fSettleTimer += a_fDeltaTime;
	m_fTimer += a_fDeltaTime;
	if (m_pBody->m_pTransform != TNULL) {
		TMatrix44 oModel;
		// Rewritten from the body each update, before any sinking, so the offset Sink adds starts
		// from the body's pose and doesn't pile up.
		oModel.Multiply(*m_pBody->m_pTransform, m_oInvBodyOffset);
		SetModelMatrix(oModel);
	}
	if (m_uiFlags & Flags_RespawnTimer) {
		// After the fade the object waits until no camera sees its rest position. Meanwhile it is
		// hidden once, and since it stays dynamic this test runs again each update.
		if (m_fTimer > m_fRespawnTime + FADE_TIME) {
			if (!IsRestPositionVisible()) {
				Respawn();
				// The mover is static again with its timers at 0, so the dynamic steps below no
				// longer apply.
				return;
			}
			if (!(m_uiFlags & Flags_StateInvisible)) Hide();
		}
		else if (m_fTimer > m_fRespawnTime) Sink(m_fRespawnTime + FADE_TIME);
	}
	if (m_uiFlags & Flags_RemoveTimer) {
		if (m_fTimer > m_fRemoveTime + FADE_TIME) {
			Remove();
			return;
		}
		if (m_fTimer > m_fRemoveTime) Sink(m_fRemoveTime + FADE_TIME);
	}
	// Any fade or collision state stops the check. A failed check that disables collision sets
	// such a state and so isn't repeated, while one with no blocking layers in the mask runs again
	// on the next update.
	if ((m_uiFlags & Flags_CheckSettle) && !(m_uiFlags & (Flags_States | Flags_NoSettle)) && m_fSettleTimer > SETTLE_TIME)
		CheckSettled();
}

void ACollisionInstanceMover::Sink(TFLOAT a_fEndTime)
{
	const TModel* pModel = GetModel();
	TModelInstance* pModelInstance = m_pInstance->GetModelInstance();
	if (pModel != TNULL) {
		// Time left until the end, never below 0. With 0.25 left the model is drawn 0.75 of its
		// scaled radius lower, and at the end a full radius. Only the model moves; the body's
		// transform is left alone.
		const TFLOAT f = TMath::Max(a_fEndTime - m_fTimer, 0.0f);
		const TFLOAT fRadius = const_cast<TModel*>(pModel)->GetLOD(0).GetBoundingSphere().GetRadius() *
		                       LargestComponent(pModelInstance->GetTransform().GetScale());
		// y-down world: sinking is towards +y.
		TMatrix44 oMatrix = pModelInstance->GetTransform().GetMatrix();
		oMatrix.GetTranslation().y += (1.0f - f) * fRadius;
		pModelInstance->GetTransform().SetMatrix(oMatrix);
	}
	SetState(Flags_StateFadingOut);
}

void ACollisionInstanceMover::Respawn()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	ShowAtRest();
	SetTerrainVisible(TTRUE);
	TakeOffRenderList();
	rPhysics.SetMotionType(m_pBody, TPhysicsManager::MotionType_Static);
	// The motion type is changed first, then the transform is written and pushed, so the body is
	// already static when it arrives at its rest pose.
	if (m_pBody->m_pTransform != TNULL) *m_pBody->m_pTransform = BodyTransformFor(m_oRestMatrix);
	rPhysics.UpdateBodyTransform(m_pBody);
	rPhysics.Sleep(m_pBody);
	// Needed because Hide set the layer and test mask to 0, and CheckSettled may have reduced them
	// earlier.
	RestoreFilter();
	m_fTimer = 0.0f;
	m_fSettleTimer = 0.0f;
	m_uiFlags &= ~(Flags_Hit | Flags_States);
	SetMotionState(Flags_MotionStateStatic);
}

void ACollisionInstanceMover::Hide()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	rPhysics.Sleep(m_pBody);
	// With layer and mask at 0 the unseen body has no collision classes left. The saved filter is
	// not touched and still holds the values for the respawn.
	rPhysics.SetCollisionTestFlags(m_pBody, 0);
	rPhysics.SetCollisionLayer(m_pBody, 0);
	if (TModelInstance* pModelInstance = m_pInstance->GetModelInstance()) {
		pModelInstance->SetAlpha(0.0f);
		pModelInstance->SetFlag(TModelInstance::FLAG_ENABLED, TFALSE);
		pModelInstance->SetFlag(TModelInstance::FLAG_ALPHABLEND, TTRUE);
	}
	SetTerrainVisible(TFALSE);
	TakeOffRenderList();
	SetState(Flags_StateInvisible);
}

void ACollisionInstanceMover::Remove()
{
	// The flag keeps AddToSimulation from putting the bodies back, so it has to be cleared before
	// the instance can return to the world.
	m_pInstance->AddFlags(ACollisionInstance2::FLAG_Removed);
	if (TModelInstance* pModelInstance = m_pInstance->GetModelInstance())
		pModelInstance->SetFlag(TModelInstance::FLAG_ENABLED, TFALSE);
	SetTerrainVisible(TFALSE);
	TakeOffRenderList();
	ACollisionPhysics::Get().SetMotionType(m_pBody, TPhysicsManager::MotionType_Static);
	m_pInstance->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
	m_fTimer = 0.0f;
	m_fSettleTimer = 0.0f;
	m_uiFlags &= ~Flags_Hit;
	SetState(Flags_StateRemoved);
}

TBOOL ACollisionInstanceMover::CheckSettled()
{
	// Measured against the original rest pose, which settling never updates, so a body nudged many
	// times can't creep away from it by more than the limits.
	const TMatrix44 oRest = BodyTransformFor(m_oRestMatrix);
	const TMatrix44& rBody = *m_pBody->m_pTransform;
	TVector4 vApart = rBody.GetTranslation();
	vApart = TVector4(vApart.x - oRest.GetTranslation().x, vApart.y - oRest.GetTranslation().y,
	                  vApart.z - oRest.GetTranslation().z, 0.0f);
	if (vApart.Magnitude() <= SETTLE_DISTANCE) {
		// The rotation from the rest orientation to the body's: body x rest^T.
		TMatrix44 oRestInverse;
		// A transpose is the inverse only for unit, perpendicular rows, which is why the rest
		// matrix is orthonormalised and the body's isn't.
		oRestInverse.Transpose(RotationOf(oRest, TTRUE));
		TMatrix44 oTurn;
		// Only the angle of this turn is used, and it is the same whichever way round the two
		// rotations are multiplied.
		oTurn.Multiply(oRestInverse, RotationOf(rBody, TFALSE));
		TQuaternion qTurn;
		TMatrix44::ToQuaternion(qTurn, oTurn);
		const TFLOAT fLength = TMath::Sqrt(qTurn.x * qTurn.x + qTurn.y * qTurn.y + qTurn.z * qTurn.z + qTurn.w * qTurn.w);
		// A quaternion and its negative are the same rotation, so the sign of w is dropped: w =
		// -0.5 at length 1 gives 2 x 60 = 120 degrees. Dividing by the length and capping at 1
		// keeps the arccosine in range, and a zero quaternion counts as no turn.
		const TFLOAT fW = fLength > 0.0f ? TMath::Min(TMath::Abs(qTurn.w) / fLength, 1.0f) : 1.0f;
		if (2.0f * TMath::ACos(fW) <= SETTLE_ANGLE) {
			// The body becomes static where it lies and is not snapped to the rest pose. Clearing
			// the hit mark makes the next hit count as a first one.
			ACollisionPhysics::Get().SetMotionType(m_pBody, TPhysicsManager::MotionType_Static);
			m_fTimer = 0.0f;
			m_fSettleTimer = 0.0f;
			m_uiFlags &= ~Flags_Hit;
			TakeOffRenderList();
			SetMotionState(Flags_MotionStateStatic);
			return TTRUE;
		}
	}
	// Too far from rest or turned too much: the body stays dynamic but gives up its layer and
	// stops testing against the blocking layers, keeping its other test bits. Respawn or Reset
	// puts the saved filter back.
	if (TestMaskOf(m_pBody) & BLOCKING_LAYERS) {
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		rPhysics.SetCollisionLayer(m_pBody, 0);
		rPhysics.SetCollisionTestFlags(m_pBody, TestMaskOf(m_pBody) & ~BLOCKING_LAYERS);
		SetState(Flags_StateCollisionDisable);
	}
	return TFALSE;
}
