/*
 * Passes the collision layer's physics calls on to the physics manager through virtual methods, so
 * that an installed instance can answer in its place. Callers fetch the current instance with Get
 * and call it. In the default instance, calls that create, add or query go through World(), and
 * without an initialised manager they do nothing or answer null, zero or false. The world and
 * step-time calls need only the manager to exist, while a few static manager calls are forwarded
 * with no check at all. The only state held here is the installed pointer.
 */
#include "game/Collision/ACollisionPhysics.h"

#include "engine/Physics/TPhysicsManager.h"

using Varen::TMatrix44;
using Varen::TPhysicsConstraintContainer;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TPhysicsMotionBase;
using Varen::TPhysicsObjectContainer;
using Varen::TPhysicsPhantomContainer;
using Varen::TVector4;

namespace {

// Not owned: Install just stores the pointer, so an instance must outlive its time here and be
// replaced before it is destroyed.
ACollisionPhysics* s_pInstalled = TNULL;

// The manager when it has its worlds; bodies and queries need them.
TPhysicsManager* World()
{
	// Looked up afresh on each call and not cached, so a manager created, initialised or destroyed
	// later is noticed at the next call.
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	return pManager != TNULL && pManager->IsInitialised() ? pManager : TNULL;
}

} // namespace

ACollisionPhysics& ACollisionPhysics::Get()
{
	// Constructed the first time Get runs, even when an installed instance is the one returned.
	// Callers that keep the reference across an Install go on using the earlier instance.
	static ACollisionPhysics s_oDefault;
	return s_pInstalled != TNULL ? *s_pInstalled : s_oDefault;
}

// Installs nest if each caller hands back what it received: Install(A) returns null, Install(B)
// returns A, and Install(A) then returns B and puts A back in charge.
ACollisionPhysics* ACollisionPhysics::Install(ACollisionPhysics* a_pPhysics)
{
	ACollisionPhysics* pPrevious = s_pInstalled;
	s_pInstalled = a_pPhysics;
	return pPrevious;
}

TINT ACollisionPhysics::GetCurrentWorld()
{
	// Asks only that the manager exists, not that its worlds do, unlike the body calls below.
	// Without a manager the answer is 0, the same as for world 0.
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	return pManager != TNULL ? pManager->GetCurrentWorld() : 0;
}

TINT ACollisionPhysics::SetCurrentWorld(TINT a_iWorld)
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	// The result is meant to be passed back later: switching from world 0 to world 1 returns 0,
	// and setting 0 restores the first. Without a manager both calls answer 0 and change nothing.
	return pManager != TNULL ? pManager->SetCurrentWorld(a_iWorld) : 0;
}

TINT ACollisionPhysics::GetNumStepsThisFrame()
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	return pManager != TNULL ? pManager->GetNumStepsThisFrame() : 0;
}

TFLOAT ACollisionPhysics::GetFrameStepTime()
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	// Zero without a manager, so a caller that divides by this time has to check it first.
	return pManager != TNULL ? pManager->GetFrameStepTime() : 0.0f;
}

TPhysicsObjectContainer* ACollisionPhysics::CreateBody(TMatrix44* a_pTransform, void* a_pOwner, TINT a_iMotionType,
                                                       TINT a_iQuality)
{
	TPhysicsManager* pManager = World();
	// Null whenever the worlds are not ready, so callers must test the result before they use the
	// body.
	return pManager != TNULL ? pManager->CreatePOC(a_pTransform, a_pOwner, a_iMotionType, a_iQuality) : TNULL;
}

TPhysicsObjectContainer* ACollisionPhysics::CreateTriggerBody(TMatrix44* a_pTransform, void* a_pOwner)
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->CreateTriggerPOC(a_pTransform, a_pOwner) : TNULL;
}

void ACollisionPhysics::DestroyBody(TPhysicsObjectContainer* a_pBody)
{
	if (TPhysicsManager* pManager = World()) pManager->DestroyPOC(a_pBody);
}

// Searches the manager's lists for the pointer, so it can be asked about a body that may already
// be gone. The inactive list and the pending add and remove batches come first, so a body waiting
// for either batch still counts as held. The active bodies follow, and the cost grows with their
// number.
TBOOL ACollisionPhysics::IsBody(const TPhysicsObjectContainer* a_pBody)
{
	TPhysicsManager* pManager = World();
	if (pManager == TNULL || a_pBody == TNULL) return TFALSE;
	if (TPhysicsManager::IsBodyInList(a_pBody, pManager->GetInactiveBodies()) ||
	    TPhysicsManager::IsBodyInList(a_pBody, pManager->GetAddBatch()) ||
	    TPhysicsManager::IsBodyInList(a_pBody, pManager->GetRemoveBatch()))
		return TTRUE;
	// Active bodies are walked by motion type. A type left out of this array would have its active
	// bodies reported as not held.
	const TINT aiActiveLists[] = {TPhysicsManager::MotionType_Static, TPhysicsManager::MotionType_Keyframed,
	                              TPhysicsManager::MotionType_Dynamic};
	for (TINT iSelector : aiActiveLists) {
		// The walk advances from the list's own body, never from the pointer asked about, which is
		// only compared.
		for (TPhysicsObjectContainer* pBody = pManager->GetFirstBody(iSelector); pBody != TNULL;
		     pBody = pManager->GetNextBody(iSelector, pBody))
			if (pBody == a_pBody) return TTRUE;
	}
	return TFALSE;
}

void ACollisionPhysics::AddBody(TPhysicsObjectContainer* a_pBody)
{
	if (TPhysicsManager* pManager = World()) pManager->AddBody(a_pBody);
}

void ACollisionPhysics::RemoveBody(TPhysicsObjectContainer* a_pBody)
{
	if (TPhysicsManager* pManager = World()) pManager->RemoveBody(a_pBody);
}

void ACollisionPhysics::SetMotionType(TPhysicsObjectContainer* a_pBody, TINT a_iMotionType)
{
	if (TPhysicsManager* pManager = World()) pManager->SetMotionType(a_pBody, a_iMotionType);
}

void ACollisionPhysics::SetCollisionLayer(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer)
{
	// The manager takes a signed value. Where TINT is 32 bits wide the cast keeps the bit pattern,
	// so a mask with its top bit set arrives as a negative number.
	if (TPhysicsManager* pManager = World()) pManager->SetCollisionLayer(a_pBody, TINT(a_uiLayer));
}

void ACollisionPhysics::SetCollisionTestFlags(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiFlags)
{
	if (TPhysicsManager* pManager = World()) pManager->SetCollisionTestFlags(a_pBody, TINT(a_uiFlags));
}

void ACollisionPhysics::SetCollisionGroup(TPhysicsObjectContainer* a_pBody, TINT a_iGroup)
{
	// A static call on the manager class, made without looking for a manager, so it is forwarded
	// even when the worlds are not ready.
	TPhysicsManager::SetCollisionGroup(a_pBody, a_iGroup);
}

TUINT8 ACollisionPhysics::AllocateCollisionGroup()
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->AllocateCollisionGroup() : 0;
}

void ACollisionPhysics::SetResponder(TPhysicsObjectContainer* a_pBody, Varen::TPhysicsResponder* a_pResponder)
{
	if (TPhysicsManager* pManager = World()) pManager->SetResponder(a_pBody, a_pResponder);
}

void ACollisionPhysics::Sleep(TPhysicsObjectContainer*)
{
	// Nothing: the physics manager has no deactivation operation, and the kit deactivates a body
	// once it comes to rest.
}

void ACollisionPhysics::UpdateBodyTransform(TPhysicsObjectContainer* a_pBody)
{
	TPhysicsManager::UpdateBodyTransform(a_pBody, TTRUE);
}

void ACollisionPhysics::ZeroVelocities(TPhysicsObjectContainer* a_pBody)
{
	TPhysicsManager::ZeroVelocities(a_pBody);
}

void ACollisionPhysics::DriveKeyframedBody(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rTarget, TFLOAT a_fTime)
{
	TPhysicsManager::DriveKeyframedBody(a_pBody, a_rTarget, a_fTime);
}

void ACollisionPhysics::GetLinearVelocity(const TPhysicsObjectContainer* a_pBody, TVector4& a_rvOut)
{
	// Written before the manager is looked up, so without one the caller still gets zero velocity
	// with w 1 and not whatever the vector held.
	a_rvOut.Set(0, 0, 0, 1);
	if (TPhysicsManager* pManager = TPhysicsManager::GetSingleton()) pManager->GetLinearVelocity(a_pBody, a_rvOut);
}

void ACollisionPhysics::AddCustomMover(TPhysicsMotionBase* a_pMover)
{
	if (TPhysicsManager* pManager = World()) pManager->AddCustomMover(a_pMover);
}

void ACollisionPhysics::RemoveCustomMover(TPhysicsMotionBase* a_pMover)
{
	if (TPhysicsManager* pManager = World()) pManager->RemoveCustomMover(a_pMover);
}

TPhysicsConstraintContainer* ACollisionPhysics::CreateConstraint(TPhysicsObjectContainer* a_pFirst,
                                                                 TPhysicsObjectContainer* a_pSecond)
{
	TPhysicsManager* pManager = World();
	// Null also when the worlds are not ready, so a null result alone does not show that the
	// manager is full.
	return pManager != TNULL ? pManager->CreateConstraint(a_pFirst, a_pSecond, TFALSE) : TNULL;
}

void ACollisionPhysics::AddConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	if (TPhysicsManager* pManager = World()) pManager->AddConstraintToWorld(a_pConstraint);
}

void ACollisionPhysics::RemoveConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	if (TPhysicsManager* pManager = World()) pManager->RemoveConstraintFromWorld(a_pConstraint);
}

void ACollisionPhysics::DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	if (TPhysicsManager* pManager = World()) pManager->DestroyConstraint(a_pConstraint);
}

TINT ACollisionPhysics::CollideRay(const Varen::TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                                   TPhysicsPhantomContainer* a_pHelper)
{
	TPhysicsManager* pManager = World();
	// A count of 0 without worlds leaves a_pOut unwritten, so callers may read only as many
	// contacts as the count returned.
	return pManager != TNULL ? pManager->CollideRay(a_rRay, a_pOut, a_iMaxHits, a_pHelper) : 0;
}

TINT ACollisionPhysics::SweepShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rStart,
                                   const TVector4& a_rvTarget, TUINT32 a_uiLayers, TPhysicsContact* a_pOut,
                                   TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper)
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->SweepShape(a_rShape, a_rStart, a_rvTarget, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper)
	                         : 0;
}

TINT ACollisionPhysics::CollideShape(const Varen::TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform,
                                     TUINT32 a_uiLayers, TPhysicsContact* a_pOut, TINT a_iMaxHits,
                                     TPhysicsPhantomContainer* a_pHelper)
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->CollideShape(a_rShape, a_rTransform, a_uiLayers, a_pOut, a_iMaxHits, a_pHelper) : 0;
}

void ACollisionPhysics::SetPhantomFilterInfo(TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFilterInfo)
{
	if (TPhysicsManager* pManager = World()) pManager->SetPhantomFilterInfo(a_pHelper, a_uiFilterInfo);
}

void ACollisionPhysics::SetCollisionTestFlags(TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFlags)
{
	// The setter is static on the manager class but is still held back until the worlds exist,
	// while the getter below is forwarded in any case. Flags set too early are dropped without
	// notice.
	if (World() != TNULL) TPhysicsManager::SetCollisionTestFlags(a_pHelper, a_uiFlags);
}

TUINT32 ACollisionPhysics::GetCollisionTestFlags(const TPhysicsPhantomContainer* a_pHelper)
{
	return TPhysicsManager::GetCollisionTestFlags(a_pHelper);
}

TPhysicsPhantomContainer* ACollisionPhysics::CreateAABBPhantom()
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->CreateAABBPhantom() : TNULL;
}

TPhysicsPhantomContainer* ACollisionPhysics::CreateShapePhantom(const Varen::TShapeBaseClass& a_rShape)
{
	TPhysicsManager* pManager = World();
	return pManager != TNULL ? pManager->CreateShapePhantom(a_rShape) : TNULL;
}

void ACollisionPhysics::AddPhantom(TPhysicsPhantomContainer* a_pHelper, const TVector4& a_rvPosition)
{
	if (TPhysicsManager* pManager = World()) pManager->AddPhantom(a_pHelper, a_rvPosition);
}

void ACollisionPhysics::RemovePhantom(TPhysicsPhantomContainer* a_pHelper)
{
	if (TPhysicsManager* pManager = World()) pManager->RemovePhantom(a_pHelper);
}

void ACollisionPhysics::DestroyPhantom(TPhysicsPhantomContainer* a_pHelper)
{
	// Without worlds the call does nothing, so the helper is not released. Owners should let go of
	// their helpers while the manager is still initialised.
	if (TPhysicsManager* pManager = World()) pManager->DestroyPhantom(a_pHelper);
}

void ACollisionPhysics::UpdateQueryHelperAABB(TPhysicsPhantomContainer* a_pHelper, const TVector4& a_rvCentre,
                                              const TVector4& a_rvHalfExtents)
{
	// Forwarded without the World() check, unlike adding or removing the phantom.
	TPhysicsManager::UpdateQueryHelperAABB(a_pHelper, a_rvCentre, a_rvHalfExtents);
}
