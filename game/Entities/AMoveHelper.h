#pragma once
// Moves a character's collision box through the world by the displacement it wants for one
// frame, collide-and-slide: one sweep, a climb over an obstacle low enough to step onto, then
// up to four passes that turn each hit into motion along the surface plus a small bounce (the
// console variables "collision_friction", "collision_bump" and "collision_offset"). It notes
// the objects touched on the way. Nothing is allocated. The world is y-down.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2Vector.h"
#include "game/Collision/ACollisionFunctor.h"

namespace Varen {
class TPhysicsPhantomContainer;
}

class ABaseEntity;
class ACollisionObject;

class AMoveHelper
{
public:
	static constexpr TINT MAX_CONTACTS = 5;
	static constexpr TINT MAX_SLIDE_PASSES = 4;
	// Normals with y at or below this face up steeply enough to count as ground (and at or
	// above its negation, as ceiling).
	static constexpr TFLOAT GROUND_NORMAL_Y = -0.6427876f;
	static constexpr TFLOAT HEAD_ON_DOT = -0.8f;
	// Added to the step when the start is raised over an obstacle.
	static constexpr TFLOAT STEP_CLEARANCE = 0.095f;
	static constexpr TUINT32 MOVE_MASK = 0x87;
	static constexpr TUINT32 SLIDE_HELPER_FILTER = 0x87000;

	struct Contact
	{
		ACollisionObject* m_pObject;
		Varen::TVector4 m_vNormal;
	};
	typedef Varen::T2Vector<Contact, MAX_CONTACTS> ContactList;

	// The first sweep's filter: notes an object a mover reports, and passes over the one to ignore.
	class MoveHelperFunctor : public ACollisionFunctor
	{
	public:
		MoveHelperFunctor(ContactList* a_pContacts, ACollisionObject* a_pIgnore) : m_pContacts(a_pContacts), m_pIgnore(a_pIgnore) {}
		TBOOL OnTouch(ACollisionObject* a_pObject) override;
		TBOOL IgnoreObject(ACollisionObject* a_pObject) override { return a_pObject == m_pIgnore; }

	private:
		ContactList* m_pContacts;
		ACollisionObject* m_pIgnore;
	};

	// The slide's filter: also passes over ground triangles that lie wholly above the height
	// limit (the feet, set before each pass) and walls whose top is level with it or under it.
	class SlideCollisionFunctor : public MoveHelperFunctor
	{
	public:
		SlideCollisionFunctor(ContactList* a_pContacts, ACollisionObject* a_pIgnore)
		    : MoveHelperFunctor(a_pContacts, a_pIgnore), m_fHeightLimit(0.0f)
		{}
		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;
		void SetHeightLimit(TFLOAT a_fLimit) { m_fHeightLimit = a_fLimit; }

	private:
		TFLOAT m_fHeightLimit;
	};

	// The displacement applied; a_rvNewPosition is the entity's new position (its feet raised
	// by its half-height). With a_bPlane the motion keeps to the plane of a_rvPlaneNormal.
	static Varen::TVector4 Move(ABaseEntity* a_pEntity, const Varen::TVector4& a_rvDisplacement, ContactList* a_pContacts,
	                            TBOOL a_bPlane, const Varen::TVector4& a_rvPlaneNormal, ACollisionObject* a_pIgnore,
	                            TBOOL a_bNoCollision, Varen::TPhysicsPhantomContainer* a_pHelper,
	                            Varen::TVector4& a_rvNewPosition);
	// Slides the box from a_rvStart; the displacement's x and z become the motion made (its y
	// too once a hit was steep); a_rvPosition the box's end.
	static TBOOL Slide(ABaseEntity* a_pEntity, const Varen::TVector4& a_rvStart, Varen::TVector4& a_rvDisplacement,
	                   Varen::TVector4& a_rvPosition, ContactList* a_pContacts, TBOOL a_bPlane,
	                   const Varen::TVector4& a_rvPlaneNormal, ACollisionObject* a_pIgnore,
	                   Varen::TPhysicsPhantomContainer* a_pHelper);
	// Appends unless the list is full or holds the object already.
	static void AddContact(ContactList* a_pContacts, ACollisionObject* a_pObject, const Varen::TVector4& a_rvNormal);
};
