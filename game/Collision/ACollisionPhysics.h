#pragma once
// The physics manager's operations that the collision layer, the move helper and the entity
// physics mover call, in one place so that tests can script them: the installed instance
// answers, and the default one forwards to TPhysicsManager (doing nothing, or answering no hit,
// while there is no manager). Static set-ups that only write a body's or a constraint's own
// record (shapes, constraint kinds) are called on the engine directly.

#include "engine/Core/TTypes.h"

namespace Varen {
class TMatrix44;
class TVector4;
class TPhysicsConstraintContainer;
class TPhysicsMotionBase;
class TPhysicsObjectContainer;
class TPhysicsPhantomContainer;
class TPhysicsResponder;
class TShapeBaseClass;
struct TPhysicsContact;
struct TPhysicsRay;
} // namespace Varen

class ACollisionPhysics
{
public:
	ACollisionPhysics() = default;
	virtual ~ACollisionPhysics() = default;

	ACollisionPhysics(const ACollisionPhysics&) = delete;
	ACollisionPhysics& operator=(const ACollisionPhysics&) = delete;

	// The installed instance, or the default one.
	static ACollisionPhysics& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static ACollisionPhysics* Install(ACollisionPhysics* a_pPhysics);

	virtual TINT GetCurrentWorld();
	// Returns the previous world.
	virtual TINT SetCurrentWorld(TINT a_iWorld);
	// Fixed steps taken so far in the current update (0 during the first) and the time the
	// update steps through, in seconds.
	virtual TINT GetNumStepsThisFrame();
	virtual TFLOAT GetFrameStepTime();

	virtual Varen::TPhysicsObjectContainer* CreateBody(Varen::TMatrix44* a_pTransform, void* a_pOwner, TINT a_iMotionType,
	                                                   TINT a_iQuality);
	virtual Varen::TPhysicsObjectContainer* CreateTriggerBody(Varen::TMatrix44* a_pTransform, void* a_pOwner);
	virtual void DestroyBody(Varen::TPhysicsObjectContainer* a_pBody);
	// Whether the manager holds this body; the pointer is compared, never followed.
	virtual TBOOL IsBody(const Varen::TPhysicsObjectContainer* a_pBody);
	virtual void AddBody(Varen::TPhysicsObjectContainer* a_pBody);
	virtual void RemoveBody(Varen::TPhysicsObjectContainer* a_pBody);
	virtual void SetMotionType(Varen::TPhysicsObjectContainer* a_pBody, TINT a_iMotionType);
	virtual void SetCollisionLayer(Varen::TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer);
	virtual void SetCollisionTestFlags(Varen::TPhysicsObjectContainer* a_pBody, TUINT32 a_uiFlags);
	virtual void SetCollisionGroup(Varen::TPhysicsObjectContainer* a_pBody, TINT a_iGroup);
	virtual TUINT8 AllocateCollisionGroup();
	virtual void SetResponder(Varen::TPhysicsObjectContainer* a_pBody, Varen::TPhysicsResponder* a_pResponder);
	// Deactivates a body in the world (a static one is asked to deactivate).
	virtual void Sleep(Varen::TPhysicsObjectContainer* a_pBody);
	// Pushes the body's matrix to the kit without waking the body.
	virtual void UpdateBodyTransform(Varen::TPhysicsObjectContainer* a_pBody);
	virtual void ZeroVelocities(Varen::TPhysicsObjectContainer* a_pBody);
	virtual void DriveKeyframedBody(Varen::TPhysicsObjectContainer* a_pBody, const Varen::TMatrix44& a_rTarget,
	                                TFLOAT a_fTime);
	virtual void GetLinearVelocity(const Varen::TPhysicsObjectContainer* a_pBody, Varen::TVector4& a_rvOut);
	virtual void AddCustomMover(Varen::TPhysicsMotionBase* a_pMover);
	virtual void RemoveCustomMover(Varen::TPhysicsMotionBase* a_pMover);

	// Null when the manager has no room for it.
	virtual Varen::TPhysicsConstraintContainer* CreateConstraint(Varen::TPhysicsObjectContainer* a_pFirst,
	                                                             Varen::TPhysicsObjectContainer* a_pSecond);
	virtual void AddConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint);
	virtual void RemoveConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint);
	virtual void DestroyConstraint(Varen::TPhysicsConstraintContainer* a_pConstraint);

	// Hits nearest first, at most a_iMaxHits; the count.
	virtual TINT CollideRay(const Varen::TPhysicsRay& a_rRay, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                        Varen::TPhysicsPhantomContainer* a_pHelper);
	virtual TINT SweepShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rStart,
	                        const Varen::TVector4& a_rvTarget, TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut,
	                        TINT a_iMaxHits, Varen::TPhysicsPhantomContainer* a_pHelper);
	virtual TINT CollideShape(const Varen::TShapeBaseClass& a_rShape, const Varen::TMatrix44& a_rTransform,
	                          TUINT32 a_uiLayers, Varen::TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                          Varen::TPhysicsPhantomContainer* a_pHelper);
	virtual void SetPhantomFilterInfo(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFilterInfo);
	virtual void SetCollisionTestFlags(Varen::TPhysicsPhantomContainer* a_pHelper, TUINT32 a_uiFlags);
	virtual TUINT32 GetCollisionTestFlags(const Varen::TPhysicsPhantomContainer* a_pHelper);

	// Query helpers of their owners: a box phantom, not in the world until added at a position.
	virtual Varen::TPhysicsPhantomContainer* CreateAABBPhantom();
	// A phantom of the shape, which the shape queries given it sweep or place.
	virtual Varen::TPhysicsPhantomContainer* CreateShapePhantom(const Varen::TShapeBaseClass& a_rShape);
	virtual void AddPhantom(Varen::TPhysicsPhantomContainer* a_pHelper, const Varen::TVector4& a_rvPosition);
	virtual void RemovePhantom(Varen::TPhysicsPhantomContainer* a_pHelper);
	virtual void DestroyPhantom(Varen::TPhysicsPhantomContainer* a_pHelper);
	// The box from centre - half extents to centre + half extents, with the manager's margin.
	virtual void UpdateQueryHelperAABB(Varen::TPhysicsPhantomContainer* a_pHelper, const Varen::TVector4& a_rvCentre,
	                                   const Varen::TVector4& a_rvHalfExtents);
};
