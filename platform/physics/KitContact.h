#pragma once
// Contact and trigger reporting of the kit. A body with a contact listener hears of its
// contact points: when a point is added (during the step, while its friction and restitution
// can still change), when it is first seen after a step (confirmed), once per step for each
// touching pair (process) and when the point goes (removed). A trigger body takes part in no
// contact response; its trigger listener hears which bodies start and stop overlapping it,
// found after each step. A body's surface velocity makes its contacts act as if its surface
// moved (see docs/physics.md). A point carries each side's linear velocity as the step that
// reports it began, before its solver: for a new point that is the speed the two approached with.

#include "engine/Core/TTypes.h"
#include "platform/physics/PhysicsKit.h"

namespace PhysicsKit {

class KitRigidBody;
class KitWorld;

// One side of a contact: the body and, on a mesh, the subpart and triangle touched (else -1).
struct KitContactSide
{
	KitRigidBody* m_pBody;
	TINT m_iPart;
	TINT m_iTriangle;
};

struct KitContactPoint
{
	KitContactSide m_aSides[2];
	KitVector4 m_vPosition;     // on side 1's surface
	KitVector4 m_vNormal;       // from side 1 towards side 0
	KitVector4 m_avVelocity[2]; // the sides' linear velocities before the step's solver (w = 0)
	TINT m_iId;                 // the point's slot in its pair, 0 to 3
	void* m_pUserData;          // what the listener attached when the point was added; may be null
	TFLOAT m_fFriction;         // combined; ContactPointMaterial may change them
	TFLOAT m_fRestitution;
};

class KitContactListener
{
public:
	// While the world steps. The returned data stays with the point until it is removed; it
	// must be 2-byte aligned (the kit keeps a mark in its lowest bit).
	virtual void* ContactPointAdded(KitContactPoint& a_rPoint) = 0;
	// After the step that added the point.
	virtual void ContactPointConfirmed(const KitContactPoint& a_rPoint) = 0;
	// After each step, every point of one touching pair.
	virtual void ContactProcess(const KitContactPoint* a_pPoints, TINT a_iCount) = 0;
	// While the world steps, for every point of the body each time the kit renews it (Bullet
	// recombines a point's materials then): may set its friction and restitution.
	virtual void ContactPointMaterial(KitContactPoint& a_rPoint) = 0;
	// The point is gone; a_pUserData is what ContactPointAdded returned (never null here).
	virtual void ContactPointRemoved(void* a_pUserData) = 0;

protected:
	~KitContactListener() = default;
};

class KitTriggerListener
{
public:
	// After the step in which a_pOther started or stopped overlapping a_pTrigger; neither may
	// change a trigger or leave its world from here.
	virtual void TriggerEnter(KitRigidBody* a_pTrigger, KitRigidBody* a_pOther) = 0;
	virtual void TriggerLeave(KitRigidBody* a_pTrigger, KitRigidBody* a_pOther) = 0;

protected:
	~KitTriggerListener() = default;
};

// A body's surface velocity, kept alive by its body.
struct KitSurfaceVelocity
{
	KitVector4 m_vVelocity;
};

// The bodies overlapping one trigger, in the order they entered, each with the number of the
// last report that saw it.
struct KitTriggerOverlaps
{
	struct Entry
	{
		KitRigidBody* m_pBody;
		TUINT32 m_uiStamp;
	};

	Entry* m_pEntries = TNULL;
	TINT m_iCount = 0;
	TINT m_iCapacity = 0;

	KitTriggerOverlaps() = default;
	~KitTriggerOverlaps() { delete[] m_pEntries; }
	KitTriggerOverlaps(const KitTriggerOverlaps&) = delete;
	KitTriggerOverlaps& operator=(const KitTriggerOverlaps&) = delete;
};

// Installs the kit's process-wide contact hooks; every world does on creation.
void InstallContactHooks();
// Bullet tells of a removed point without its bodies: this listener hears of every removal,
// so the contact listeners of all bodies must be this one.
void SetContactRemovalListener(KitContactListener* a_pListener);
// After a world's step: confirmed and process events, then trigger overlaps.
void ReportContacts(KitWorld& a_rWorld);
// A body leaves a world: it is dropped from every trigger's overlaps without an event.
void ForgetTriggerOverlaps(KitWorld& a_rWorld, KitRigidBody* a_pBody);

} // namespace PhysicsKit
