// The hero's physics body, its query phantoms, and where and how it comes back after a death, a
// fall out of the world or a level restart.

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNavRingComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "platform/physics/KitRigidBody.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TPhysicsPhantomContainer;
using Varen::TVector4;

namespace {

// The body is a critical dynamic body: it is swept against thin geometry.
constexpr TINT BODY_QUALITY = 2;
// Tested against the flags of the surface the respawn probe hits. FindGroundBelow turns it into
// the float result, which decides whether AdjustRespawnPosition raises a point that has a camera.
constexpr TUINT32 SURFACE_FLOAT = 0x10;
constexpr TUINT32 RESPAWN_PROBE_LAYERS = 0xe1;
constexpr TINT GAMEPLAY_WORLD = 0;
constexpr TINT DECAL_WORLD = 1;
// Gap left between the hero's sphere and the ground on top of the radius, so that the body starts
// clear of the surface and drops onto it.
constexpr TFLOAT RESPAWN_CLEARANCE = 0.5f;
// The respawn probe starts this far above its point and reaches this far below the ground
// under a point raised by the largest size's radius and the clearance (start points and
// respawn triggers store raised points).
constexpr TFLOAT RESPAWN_PROBE_ABOVE = 1.0f;
constexpr TFLOAT RESPAWN_PROBE_BELOW_GROUND = 3.0f;

// Types 0 to 3 are the multiplayer ones. A negative value, or anything above 3, counts as single
// player.
TBOOL IsSinglePlayer(TINT a_iGameType)
{
	return a_iGameType < 0 || a_iGameType > 3;
}

// Up is negative y here, so raising subtracts: y 10 raised by 1.5 gives 8.5. A negative height
// lowers the point, which is how FindGroundBelow gets the end of its ray. The result has w 1
// whatever the input had.
TVector4 PlomEntityBodyRaised(const TVector4& a_rvPoint, TFLOAT a_fHeight)
{
	return TVector4(a_rvPoint.x, a_rvPoint.y - a_fHeight, a_rvPoint.z, 1.0f);
}

// Reaches from a raised point back down to its ground and a margin further. With a largest radius
// of 1 the raise is 1.5 and the depth 4.5.
TFLOAT PlomEntityRespawnProbeDepth()
{
	return APlomEntity::GetLargestRaise() + RESPAWN_PROBE_BELOW_GROUND;
}

} // namespace

// Null when the properties are not loaded or the size is out of range, so callers must check the
// result before use.
const PlomEntityProperties* APlomEntity::FindSizeProperties(TINT a_iSize)
{
	if (!APlomProperties::IsLoaded() || a_iSize < 0 || a_iSize >= APlomProperties::GetNumSizes()) return TNULL;
	return GetSizeProperties(a_iSize);
}

// Gives 0 when the size has no properties, so callers get a usable number but not a usable sphere.
TFLOAT APlomEntity::GetRadius() const
{
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	return pSize != TNULL ? pSize->m_fRadius : 0.0f;
}

// Makes the body for the current size and overwrites m_pBody, so an existing body must be
// destroyed first, as RebuildBody does. Without the manager or the properties it returns early,
// leaving m_pBody as it was and making no phantoms. The damping comes from the caller so that a
// rebuild can carry over the old body's value.
void APlomEntity::CreateBody(TFLOAT a_fLinearDamping)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	TASSERT(pPhysics != TNULL && pSize != TNULL && pCommon != TNULL);
	if (pPhysics == TNULL || pSize == TNULL || pCommon == TNULL) return;

	m_pBody = pPhysics->CreatePOC(&m_oPhysicsMatrix, &m_oOwnerInfo, TPhysicsManager::MotionType_Dynamic, BODY_QUALITY);
	// A hero without a colour component counts as inked. The penalty divides the mass: 10 with a
	// penalty of 2 becomes 5.
	TBOOL bInked = m_pColourComponent == TNULL || GetColour() == COLOUR_INK;
	m_pBody->m_fMass = bInked ? pSize->m_fMass / pCommon->m_fInkedPenalty : pSize->m_fMass;

	// Attached leechbots are part of the hero's collision shape: the sphere goes in as one part of
	// a compound and each leechbot adds its own. With none attached a plain sphere is enough. A
	// change in their number therefore only reaches the shape when the body is made again.
	if (m_iLeechbotsAttached > 0) {
		TPhysicsManager::AddCSGSphere(m_pBody, TMatrix44::IDENTITY, pSize->m_fRadius);
		for (TINT i = 0; i < m_iLeechbotsAttached; i++) APlomNeighbours::Get().AddGrapplerPart(this, m_pBody, i);
	} else {
		TPhysicsManager::SetSphereShape(m_pBody, pSize->m_fRadius);
	}

	m_pBody->m_fFriction = pSize->m_fFriction;
	m_pBody->m_fRestitution = pSize->m_fRestitution;
	m_pBody->m_fLinearDamping = a_fLinearDamping;
	m_pBody->m_fAngularDamping = pCommon->m_fAngularDamping;
	m_pBody->m_fMaxAngularVelocity = pSize->m_fMaxSpin;
	pPhysics->SetResponder(m_pBody, &m_oCollisionEventHandler);
	pPhysics->SetCollisionLayer(m_pBody, BODY_COLLISION_LAYER);
	pPhysics->SetCollisionTestFlags(m_pBody, BODY_COLLISION_TEST_FLAGS);

	// Registering again replaces the old registration.
	pPhysics->RemoveCustomMover(&m_oPhysicsMover);
	pPhysics->AddCustomMover(&m_oPhysicsMover);
	pPhysics->RemoveStepListener(&m_oPhysicsPlugin);
	pPhysics->AddStepListener(&m_oPhysicsPlugin);

	// A dead hero still gets a body object, but it stays out of the simulation. SuspendPhysics
	// keeps to the same rule.
	if (m_eState != STATE_DEAD) {
		pPhysics->AddBody(m_pBody);
		WakeBody();
	}
	// Runs for a dead hero too, and on each rebuild, because two of the phantoms take their radius
	// from the size.
	CreatePhantoms();
}

// Can be called repeatedly: the size-dependent phantoms are destroyed and replaced, while the
// others are made only when their pointer is null. New ones are placed at the body's position,
// apart from the liquid ray helper.
void APlomEntity::CreatePhantoms()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	TFLOAT fRadius = GetRadius();
	TVector4 vPosition = GetBodyPosition();

	auto MakeSphere = [&](TFLOAT a_fRadius, TUINT32 a_uiFilter) {
		Varen::TSphereData oSphere(a_fRadius);
		TPhysicsPhantomContainer* pPhantom = pPhysics->CreateShapePhantom(oSphere);
		// A failed creation hands back null, so the slot stays empty and the next call tries
		// again.
		if (pPhantom == TNULL) return pPhantom;
		pPhysics->SetPhantomFilterInfo(pPhantom, a_uiFilter);
		pPhysics->AddPhantom(pPhantom, vPosition);
		return pPhantom;
	};
	auto MakeBox = [&](TUINT32 a_uiFilter, const TVector4& a_rvAt) {
		TPhysicsPhantomContainer* pPhantom = pPhysics->CreateAABBPhantom();
		pPhysics->SetPhantomFilterInfo(pPhantom, a_uiFilter);
		pPhysics->AddPhantom(pPhantom, a_rvAt);
		return pPhantom;
	};

	// The two that follow the size are made again; the others once.
	if (m_pJellyQueryHelper != TNULL) pPhysics->DestroyPhantom(m_pJellyQueryHelper);
	m_pJellyQueryHelper = MakeSphere(fRadius, FILTER_JELLY);
	if (m_pSoftCollisionQueryHelper != TNULL) pPhysics->DestroyPhantom(m_pSoftCollisionQueryHelper);
	// Slightly larger than the body by the skin, so it overlaps things before the body itself
	// touches them.
	m_pSoftCollisionQueryHelper = MakeSphere(fRadius + SOFTCOLLISION_SKIN, FILTER_SOFTCOLLISION);
	if (m_pUnk424 == TNULL) m_pUnk424 = MakeSphere(NEARBY_RADIUS, FILTER_NEARBY);
	if (m_pPaintQueryHelper == TNULL) m_pPaintQueryHelper = MakeBox(FILTER_PAINT, vPosition);
	if (m_pPaintQueryHelperOther == TNULL) {
		// This phantom belongs to the decal world, so that world is made current just for its
		// creation. The old world must be restored afterwards, or later physics calls would go to
		// the wrong one.
		TINT iOldWorld = pPhysics->SetCurrentWorld(DECAL_WORLD);
		TASSERT_MSG(iOldWorld == GAMEPLAY_WORLD, "iOldWorld == APhysicsWorldType_GamePlay");
		m_pPaintQueryHelperOther = MakeBox(FILTER_PAINTOTHER, vPosition);
		pPhysics->SetCurrentWorld(iOldWorld);
	}
	// Starts at the respawn position rather than at the body.
	if (m_pLiquidRayCastHelper == TNULL) m_pLiquidRayCastHelper = MakeBox(FILTER_LIQUIDRAY, m_vRespawnPosition);
}

void APlomEntity::DestroyPhantoms()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// The paint drops the hero sprayed test against its paint phantoms while they fly.
	APaintParticleSystem* pPaint = APaintParticleSystem::GetInstance();
	// Goes through the addresses of the members so that each one can be set to null, which lets
	// CreatePhantoms make them all again. The paint system must forget a phantom before it is
	// destroyed, or its flying drops would test against freed memory.
	for (TPhysicsPhantomContainer** ppPhantom :
	     {&m_pLiquidRayCastHelper, &m_pUnk424, &m_pJellyQueryHelper, &m_pSoftCollisionQueryHelper, &m_pPaintQueryHelper,
	      &m_pPaintQueryHelperOther}) {
		if (*ppPhantom != TNULL && pPaint != TNULL) pPaint->ForgetPhantom(*ppPhantom);
		if (*ppPhantom != TNULL && pPhysics != TNULL) pPhysics->DestroyPhantom(*ppPhantom);
		*ppPhantom = TNULL;
	}
}

// The listener and the mover are unregistered before the check for a body, so they go even when
// there is none. The phantoms are left alone; DestroyPhantoms handles those.
void APlomEntity::DestroyBody()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	pPhysics->RemoveStepListener(&m_oPhysicsPlugin);
	pPhysics->RemoveCustomMover(&m_oPhysicsMover);
	if (m_pBody == TNULL) return;
	pPhysics->RemoveBody(m_pBody, TTRUE);
	pPhysics->DestroyPOC(m_pBody);
	m_pBody = TNULL;
}

// Replaces the body so that a new size, mass or set of leechbots takes effect, keeping its
// velocities, damping and suspended state. Does nothing while BFLAG_REBUILDBODY is set.
void APlomEntity::RebuildBody()
{
	if (m_uiFlags & BFLAG_REBUILDBODY) return;
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	TASSERT_MSG(m_pBody != TNULL, "m_pBody");
	if (pPhysics == TNULL || m_pBody == TNULL) return;

	// Velocities and damping live in the old body, so they must be read before it is destroyed
	// below.
	TVector4 vLinear;
	TVector4 vAngular;
	pPhysics->GetLinearVelocity(m_pBody, vLinear);
	pPhysics->GetAngularVelocity(m_pBody, vAngular);
	TFLOAT fDamping = m_pBody->m_fLinearDamping;

	pPhysics->SetCollisionLayer(m_pBody, 0);
	pPhysics->SetCollisionTestFlags(m_pBody, 0);
	pPhysics->RemoveBody(m_pBody, TTRUE);
	pPhysics->DestroyPOC(m_pBody);
	m_pBody = TNULL;

	CreateBody(fDamping);
	// CreateBody adds the body for any living hero, whatever the flag says. Passing the flag back
	// in takes it out again if physics was suspended.
	SuspendPhysics((m_uiFlags & BFLAG_PHYSICSSUSPENDED) != 0);
	// Comes last because SetKitVelocities ignores a body that is not in the simulation.
	SetKitVelocities(vLinear, vAngular);
}

// Does nothing for a body outside the simulation, so callers need not check first. The body is
// activated before the velocities are set, so that a sleeping one moves.
void APlomEntity::SetKitVelocities(const TVector4& a_rvLinear, const TVector4& a_rvAngular)
{
	// Straight to the kit: the manager's setters skip changes below their tolerance.
	if (!TPhysicsObjectContainer::IsInSimulation(m_pBody) || m_pBody->m_body == TNULL) return;
	m_pBody->m_body->Activate();
	m_pBody->m_body->SetLinearVelocity(Varen::ToKitVector(a_rvLinear));
	m_pBody->m_body->SetAngularVelocity(Varen::ToKitVector(a_rvAngular));
}

void APlomEntity::ZeroVelocities()
{
	SetKitVelocities(TVector4(0, 0, 0, 0), TVector4(0, 0, 0, 0));
}

void APlomEntity::WakeBody()
{
	if (TPhysicsObjectContainer::IsInSimulation(m_pBody) && m_pBody->m_body != TNULL) m_pBody->m_body->Activate();
}

// Two flags hold the state: BFLAG_PHYSICSSUSPENDED means the body was taken out, and
// BFLAG_READDPHYSICS means a resume was asked for but has to wait.
void APlomEntity::SuspendPhysics(TBOOL a_bSuspend)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (a_bSuspend) {
		// A new suspend also cancels a resume that was still waiting.
		m_uiFlags = (m_uiFlags & ~BFLAG_READDPHYSICS) | BFLAG_PHYSICSSUSPENDED;
		if (pPhysics != TNULL && m_pBody != TNULL) pPhysics->RemoveBody(m_pBody, TTRUE);
		return;
	}
	// In a part of the world that is not loaded there would be no ground to hold the body, so the
	// resume is only noted. The suspended flag is not cleared on this path.
	if (!APlomNeighbours::Get().IsInLoadedWorld(GetBodyPosition())) {
		m_uiFlags |= BFLAG_READDPHYSICS;
		return;
	}
	// A dead hero's body stays out, yet the flags below are cleared all the same.
	if (m_eState != STATE_DEAD && pPhysics != TNULL && m_pBody != TNULL) {
		pPhysics->AddBody(m_pBody);
		WakeBody();
	}
	m_uiFlags &= ~(BFLAG_READDPHYSICS | BFLAG_PHYSICSSUSPENDED);
}

// Teleports the body by writing the matrix it was created with and then pushing that to the
// physics. The position must have w 1. It leaves the entity's own position alone, so callers that
// move the hero pair it with SetPosition.
void APlomEntity::SetBodyPosition(const TVector4& a_rvPosition)
{
	TASSERT_MSG(a_rvPosition.w == 1.0f, "a_rPosition.w == 1.0f");
	m_oPhysicsMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	TPhysicsManager::UpdateBodyTransform(m_pBody);
	// Moved along with the body, so that the jump does not show up as a distance travelled since
	// the last step.
	m_vLastStepPosition = a_rvPosition;
	if (m_pLauncher != TNULL) APlomNeighbours::Get().OnLauncherHeroPositionSet(m_pLauncher, this);
}

// Brings the squash to rest at the entity's current position, so SetPosition must come first. At
// rest the scale spring is 0, while the scale and squash factors are 1.
void APlomEntity::ResetSquash()
{
	m_oPositionSpring.m_vTarget = GetPosition();
	m_oPositionSpring.m_vPosition = GetPosition();
	m_oPositionSpring.m_vVelocity = TVector4(0, 0, 0, 1);
	m_oScaleSpring.m_fValue = 0.0f;
	m_oScaleSpring.m_fVelocity = 0.0f;
	m_fSquashScale = 1.0f;
	m_fSquash = 1.0f;
	m_vSquashOffset = TVector4(0, 0, 0, 1);
}

// Only stores the point; nothing moves until Respawn or MoveToRespawnPoint. Without a facing the
// quaternion arguments are ignored and the identity is kept. The position is stored as given, and
// raising it above the ground is left to AdjustRespawnPosition.
void APlomEntity::SetRespawnPoint(const TVector4& a_rvPosition, TFLOAT a_fQx, TFLOAT a_fQy, TFLOAT a_fQz, TFLOAT a_fQw,
                                  TBOOL a_bHasFacing, TBOOL a_bWithCamera, TBOOL a_bCameraFlag, TFLOAT a_fTimeA,
                                  TFLOAT a_fTimeB)
{
	m_vRespawnPosition = a_rvPosition;
	m_vRespawnFacing = a_bHasFacing ? TVector4(a_fQx, a_fQy, a_fQz, a_fQw) : TVector4(0, 0, 0, 1);
	m_bRespawnHasFacing = a_bHasFacing;
	m_bRespawnWithCamera = a_bWithCamera;
	m_bRespawnCameraFlag = a_bCameraFlag;
	m_fRespawnCameraTimeA = a_fTimeA;
	m_fRespawnCameraTimeB = a_fTimeB;
}

void APlomEntity::GetRespawnPoint(TVector4& a_rvPosition, TVector4& a_rqFacing, TBOOL& a_rbHasFacing,
                                  TBOOL& a_rbWithCamera, TBOOL& a_rbCameraFlag, TFLOAT& a_rfTimeA,
                                  TFLOAT& a_rfTimeB) const
{
	// These defaults are what a multiplayer caller gets when the player has no index or the level
	// has no matching point: the hero comes back where its body is. In single player all of them
	// are overwritten.
	a_rvPosition = GetBodyPosition();
	a_rqFacing = TVector4(0, 0, 0, 1);
	a_rbHasFacing = TFALSE;
	a_rbWithCamera = TFALSE;
	a_rbCameraFlag = TTRUE;
	a_rfTimeA = 0.0f;
	a_rfTimeB = 1.0f;

	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TINT iGameType = rNeighbours.GetMultiPlayerGameType();
	if (IsSinglePlayer(iGameType)) {
		a_rvPosition = m_vRespawnPosition;
		a_rqFacing = m_vRespawnFacing;
		a_rbHasFacing = m_bRespawnHasFacing;
		a_rbWithCamera = m_bRespawnWithCamera;
		a_rbCameraFlag = m_bRespawnCameraFlag;
		a_rfTimeA = m_fRespawnCameraTimeA;
		a_rfTimeB = m_fRespawnCameraTimeB;
		return;
	}
	TINT iPlayerID = rNeighbours.GetPlayerIndex(const_cast<APlomEntity*>(this));
	TASSERT_MSG(iPlayerID >= 0, "iPlayerID >= 0");
	if (iPlayerID < 0) return;
	// Game type 3 takes the player's first point; the others the point chosen for the body position.
	TINT iType = iGameType == 3 ? iPlayerID + 1 : iPlayerID + 9;
	TVector4 vPoint;
	TUINT32 uiFlags = 0;
	// The type is built from the player index: player 0 asks for type 1 in game type 3 and for
	// type 9 in the others, player 1 for 2 and 10. If no point is found, the body position set
	// above stands.
	if (rNeighbours.GetLevelPoint(iType, GetBodyPosition(), vPoint, uiFlags)) a_rvPosition = vPoint;
}

// Casts a ray from a_fAbove over the point to a_fBelow under it. On a miss it returns false, with
// the point itself as the ground and no float, so the outputs can be read either way.
TBOOL APlomEntity::FindGroundBelow(const TVector4& a_rvPoint, TFLOAT a_fAbove, TFLOAT a_fBelow, TVector4& a_rvGround,
                                  TBOOL& a_rbFloat)
{
	a_rvGround = TVector4(a_rvPoint.x, a_rvPoint.y, a_rvPoint.z, 1.0f);
	a_rbFloat = TFALSE;
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return TFALSE;
	Varen::TPhysicsRay oRay;
	oRay.m_vStart = PlomEntityBodyRaised(a_rvPoint, a_fAbove);
	oRay.m_vEnd = PlomEntityBodyRaised(a_rvPoint, -a_fBelow);
	oRay.m_uiCollisionLayer = RESPAWN_PROBE_LAYERS;
	Varen::TPhysicsContact oContact;
	if (!pPhysics->CollideRay(oRay, oContact)) return TFALSE;
	a_rvGround = TVector4(oContact.m_vPosition.x, oContact.m_vPosition.y, oContact.m_vPosition.z, 1.0f);
	a_rbFloat = (oContact.m_uiSurfaceFlags & SURFACE_FLOAT) != 0;
	return TTRUE;
}

// A null point means the stored respawn point. The result of the probe is not needed: on a miss
// the function returns false and a_pvOut receives the point itself.
TBOOL APlomEntity::IsRespawnOverFloatSurface(const TVector4* a_pvPoint, TVector4* a_pvOut)
{
	const TVector4& rvPoint = a_pvPoint != TNULL ? *a_pvPoint : m_vRespawnPosition;
	TVector4 vGround;
	TBOOL bFloat;
	FindGroundBelow(rvPoint, RESPAWN_PROBE_ABOVE, PlomEntityRespawnProbeDepth(), vGround, bFloat);
	if (a_pvOut != TNULL) *a_pvOut = vGround;
	return bFloat;
}

// Uses the rainbow size's radius, so a point raised by this has room for that size whatever the
// hero's current one. If the properties are missing, only the clearance of 0.5 remains.
TFLOAT APlomEntity::GetLargestRaise()
{
	const PlomEntityProperties* pLargest = FindSizeProperties(PLOM_SIZE_RAINBOW);
	return (pLargest != TNULL ? pLargest->m_fRadius : 0.0f) + RESPAWN_CLEARANCE;
}

// Puts a point above the ground under it. The result is stable when fed back in: with ground at y
// 12 and a largest radius of 1 the point becomes 10.5; from there the ray runs from 9.5 to 15,
// finds 12 again and gives 10.5 again. Multiplayer points are not probed, only raised.
void APlomEntity::AdjustRespawnPosition(const TVector4& a_rvIn, TVector4& a_rvOut)
{
	a_rvOut = TVector4(a_rvIn.x, a_rvIn.y, a_rvIn.z, 1.0f);
	TBOOL bOverFloat = TFALSE;
	if (IsSinglePlayer(APlomNeighbours::Get().GetMultiPlayerGameType())) {
		// Without ground under it the point stays as given: raised from nothing, a point that
		// is adjusted again would climb with every respawn.
		const TVector4 vPoint = a_rvOut;
		if (!FindGroundBelow(vPoint, RESPAWN_PROBE_ABOVE, PlomEntityRespawnProbeDepth(), a_rvOut, bOverFloat)) return;
	}
	// A point with a camera uses the hero's current radius, not the largest. Over a float surface
	// it is left exactly on the surface.
	if (m_bRespawnWithCamera) {
		if (!bOverFloat) a_rvOut = PlomEntityBodyRaised(a_rvOut, GetRadius() + RESPAWN_CLEARANCE);
		return;
	}
	a_rvOut = PlomEntityBodyRaised(a_rvOut, GetLargestRaise());
}

// Puts the hero back in a fresh state at the given position, or at the stored respawn point when
// that is null. It then ends in one of three ways: the level intro, the respawn camera or
// FinishRespawn at once. The first two return early, so pending points and colour wait for a later
// FinishRespawn.
void APlomEntity::Respawn(TBOOL a_bNoSequence, TBOOL a_bAdjust, const TVector4* a_pvPosition)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TINT iGameType = rNeighbours.GetMultiPlayerGameType();
	TVector4 vTarget = a_pvPosition != TNULL ? *a_pvPosition : m_vRespawnPosition;
	vTarget.w = 1.0f;

	TBOOL bIntro = TFALSE;
	if (iGameType < 0) {
		TVector4 vIntro;
		TUINT32 uiFlags = 0;
		// The intro plays only when the target lies within 1 unit of the level's type 1 point and
		// that point has its lowest flag bit set. The target is then used exactly, without
		// adjustment.
		bIntro = rNeighbours.GetLevelPoint(1, vTarget, vIntro, uiFlags) && (uiFlags & 1) &&
		         TVector4::Distance(vIntro, vTarget) <= 1.0f;
	}
	if (!bIntro && a_bAdjust) {
		TVector4 vIn = vTarget;
		AdjustRespawnPosition(vIn, vTarget);
	}

	SetPosition(vTarget);
	SetBodyPosition(vTarget);
	// Shown where it was put until its next frame's matrix update: the camera looks there, and
	// the ribbon trail restarts there below.
	m_oSmoothedMatrix.SetTranslation(vTarget);
	ZeroVelocities();
	m_uiFlags &= ~(BFLAG_RECOIL | BFLAG_ININK | BFLAG_INWATER);

	// The spring gets its target and its position together, otherwise the model would swing over
	// from where the hero died.
	m_oPositionSpring.m_vTarget = vTarget;
	m_oPositionSpring.m_vPosition = vTarget;
	m_oPositionSpring.m_vVelocity = TVector4(0, 0, 0, 1);
	m_vModelCentre = vTarget;
	m_vSquashOffset = TVector4(0, 0, 0, 1);
	ResetSquash();
	rNeighbours.RestartRibbonTrail(this, vTarget);

	EndRainbow();
	SetColourIndex(COLOUR_WHITE);

	// Resets size and points before the HUD call below, which shows m_uiPoints.
	SetStartSizeAndPoints(iGameType);
	SetVisible(TTRUE);

	const TVector4 qIdentity(0, 0, 0, 1);
	// An explicit position makes the hero face along positive z. Otherwise the stored facing is
	// used if there is one, and if not, the hero keeps the direction it had.
	const TVector4* pqFacing = a_pvPosition != TNULL ? &qIdentity : (m_bRespawnHasFacing ? &m_vRespawnFacing : TNULL);
	if (pqFacing != TNULL) {
		Varen::TQuaternion qFacing(pqFacing->x, pqFacing->y, pqFacing->z, pqFacing->w);
		TVector4 vForward;
		Varen::TQuaternion::RotateVector(vForward, qFacing, TVector4(0, 0, 1, 0));
		m_vFacingDirection = TVector4(vForward.x, vForward.y, vForward.z, 1.0f);
	}

	TBOOL bEvil = IsEvilPlom();
	rNeighbours.PlayHudRespawn(this, bEvil, m_uiPoints, bEvil ? EVIL_PLOM_ARGB : GetColourARGB());

	// The sequences take over the view, so they run only with a single player and when the caller
	// allows them.
	if (rNeighbours.GetNumPlayers() == 1 && !a_bNoSequence) {
		if (bIntro) {
			// The state first: entering it puts the body back, and the intro keeps it out.
			SetState(STATE_BALLISTIC);
			// Sets the same flags and removes the body just as SuspendPhysics(TTRUE) does.
			m_uiFlags = (m_uiFlags & ~BFLAG_READDPHYSICS) | BFLAG_PHYSICSSUSPENDED;
			if (m_pBody != TNULL) TPhysicsManager::GetSingleton()->RemoveBody(m_pBody, TTRUE);
			rNeighbours.StartLevelIntro(this);
			rNeighbours.SetAnimState(this, ANIMSTATE_LevelIntro);
			return;
		}
		if (m_bRespawnWithCamera) {
			SetState(STATE_RESPAWN);
			// Suspended rather than only removed, so that the state change of FinishRespawn
			// brings the body back.
			SuspendPhysics(TTRUE);
			rNeighbours.StartRespawnCamera(this, vTarget, m_vRespawnFacing, m_bRespawnCameraFlag, m_fRespawnCameraTimeA,
			                               m_fRespawnCameraTimeB);
			return;
		}
	}
	FinishRespawn();
}

// Respawns at once, without intro or camera. The position takes effect through SetRespawnPoint,
// since Respawn is given null and reads the stored point; a point stored here has no facing, so
// the hero keeps its own.
void APlomEntity::RespawnAt(const TVector4& a_rvPosition, TBOOL a_bSetPoint, TBOOL a_bAdjust)
{
	if (a_bSetPoint) SetRespawnPoint(a_rvPosition, 0, 0, 0, 1, TFALSE, TFALSE, TFALSE, 0.0f, 1.0f);
	Respawn(TTRUE, a_bAdjust, TNULL);
}

// Moves the hero and cuts the camera, but changes neither state, size nor colour. The points and
// colour passed in are held, with -1 for none, until FinishRespawn applies them.
void APlomEntity::MoveToRespawnPoint(const TVector4* a_pvPosition, const TINT* a_piPoints, const TINT* a_piColour)
{
	m_iPendingPoints = a_piPoints != TNULL ? *a_piPoints : -1;
	m_iPendingColour = a_piColour != TNULL ? *a_piColour : -1;

	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TVector4 vTarget;
	if (a_pvPosition != TNULL) {
		vTarget = *a_pvPosition;
		vTarget.w = 1.0f;
	} else {
		TVector4 vPoint;
		TVector4 qFacing;
		TBOOL bHasFacing;
		TBOOL bWithCamera;
		TBOOL bCameraFlag;
		TFLOAT fTimeA;
		TFLOAT fTimeB;
		GetRespawnPoint(vPoint, qFacing, bHasFacing, bWithCamera, bCameraFlag, fTimeA, fTimeB);
		// Stores the point just chosen, so that a later Respawn without a position uses the same
		// one in multiplayer. In single player this writes back the same values.
		SetRespawnPoint(vPoint, qFacing.x, qFacing.y, qFacing.z, qFacing.w, bHasFacing, bWithCamera, bCameraFlag, fTimeA,
		                fTimeB);
		vTarget = vPoint;
		vTarget.w = 1.0f;
		// Only the local target is adjusted. The stored point stays as given, and Respawn can
		// adjust it afresh.
		if (IsSinglePlayer(rNeighbours.GetMultiPlayerGameType())) {
			TVector4 vIn = vTarget;
			AdjustRespawnPosition(vIn, vTarget);
		}
	}
	SetPosition(vTarget);
	SetBodyPosition(vTarget);
	ZeroVelocities();
	rNeighbours.CutCamera(this);
	// Not built yet: the terrain streaming's refocus, the two HUD elements' reset and the respawn
	// triggers' notice; ATerrain2Interface, APlomHud and APropTriggerRespawn offer no such
	// operation.
	if (m_pSoundComponent != TNULL) m_pSoundComponent->RestoreMusic();
	rNeighbours.FinishBuildingTransitions();
	TBOOL bEvil = IsEvilPlom();
	rNeighbours.PlayHudRespawn(this, bEvil, m_uiPoints, bEvil ? EVIL_PLOM_ARGB : GetColourARGB());
}

// Last step of a respawn, reached directly or after a sequence. The pending values come after the
// start values that Respawn set, so they win, and the points are in place before ApplySizeChange
// runs.
void APlomEntity::FinishRespawn()
{
	if (m_iPendingPoints != -1) {
		SetPaintPoints(TUINT32(m_iPendingPoints));
		m_iPendingPoints = -1;
	}
	if (m_iPendingColour != -1) {
		SetColourIndex(m_iPendingColour);
		m_iPendingColour = -1;
	}
	ZeroVelocities();
	WakeBody();
	SetState(STATE_BALLISTIC);
	ApplySizeChange();
	ResetControlReference();
	// Grants at least 2 of invulnerability without cutting a longer one short: 0.5 becomes 2,
	// while 5 stays 5.
	if (m_fInvulnerableTime < 2.0f) m_fInvulnerableTime = 2.0f;
}

// Level restart. Respawn does the main part in the middle, and several lines after it deliberately
// overwrite what it set, so the order matters.
void APlomEntity::OnReset(ABaseEntity* a_pCaller)
{
	(void)a_pCaller;
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// Must come before SuspendPhysics(TFALSE), which adds no body while the state is STATE_DEAD.
	SetState(STATE_BALLISTIC);
	m_fShockwaveTime = 0.0f;
	m_fShockwaveDuration = 0.0f;
	m_fShockwaveAlpha = 1.0f;
	ms_bInvincible = TFALSE;
	m_pCurrentLandmark = TNULL;
	m_iCurrentLandmarkTrigger = -1;
	SuspendPhysics(TFALSE);
	m_iZPlayerAttackStage = 0;
	m_fZPlayerAttackTime = 0.0f;
	// Facing and camera settings return to their defaults, but m_vRespawnPosition is kept, because
	// the Respawn below uses it, unadjusted.
	m_vRespawnFacing = TVector4(0, 0, 0, 1);
	m_bRespawnHasFacing = TFALSE;
	m_bRespawnWithCamera = TFALSE;
	m_bRespawnCameraFlag = TFALSE;
	m_fRespawnCameraTimeA = 0.0f;
	m_fRespawnCameraTimeB = 1.0f;
	Respawn(TTRUE, TFALSE, TNULL);
	ResetColour();
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Reset();
	// Sets size and points again as for no multiplayer game, replacing those Respawn chose from
	// the current game type and any pending points.
	SetStartSizeAndPoints(APlomNeighbours::GAMETYPE_MP_NONE);
	m_oMotion = CollisionCache();
	// Takes back the invulnerability that FinishRespawn granted inside Respawn.
	m_fInvulnerableTime = -1.0f;
	m_uiHitCount = 0;
	m_fStuckTime = 0.0f;
	m_fMovingTime = 0.0f;
	m_iLeechbotsAttached = 0;
	m_iMaxLeechbotsAttached = 0;
	APlomNeighbours::Get().StopCameraShake(m_iCamShakeID);
	m_iCamShakeID = -1;
	m_fSizeChangeTime = 0.0f;
	SetVisible(TTRUE);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->Reset();
	m_fLandmarkGlowTime = 0.0f;
	KillEffectInstances();
	EndRainbow();
	// Has to run before m_uiFlags is cleared below, as that flag is the only sign here that the
	// spray animation must be ended.
	if (m_uiFlags & BFLAG_SPRAYING) rNeighbours.SetAnimState(this, ANIMSTATE_SprayEnd);
	TBOOL bEvil = IsEvilPlom();
	// Called again because the points and the colour have changed since Respawn made the same
	// call.
	rNeighbours.PlayHudRespawn(this, bEvil, m_uiPoints, bEvil ? EVIL_PLOM_ARGB : GetColourARGB());
	m_uiFlags = 0;
	m_uiPrevFlags = 0;
	if (m_pNavRingComponent != TNULL) m_pNavRingComponent->Hide();
	m_pHelpTrigger = TNULL;
	m_bPlomVisionOpen = TFALSE;
	m_bLifeLostShown = TFALSE;
	m_pHotPlate = TNULL;
	m_pLauncher = TNULL;
	m_bSpraying = TFALSE;
	m_fSprayTime = 0.0f;
	if (m_pSoundComponent != TNULL) {
		m_pSoundComponent->SetAnimationSoundsEnabled(TTRUE);
		m_pSoundComponent->ResetSounds();
	}
	m_iPendingColour = -1;
	m_iPendingPoints = -1;
	// Replaces only the level-of-detail bits with the low level and keeps the other entity flags.
	m_Flags = (m_Flags & ~FLAG_LODMask_Level) | FLAG_LowLOD;
}
