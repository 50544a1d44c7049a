#pragma once
// What the enemies keep about one hero: which enemies target it, which of them holds the single
// attack token (the right to strike now), and three rings of surround slots around it at
// growing distances, in which enemies can be placed so that they spread round the hero instead
// of bunching. Enemies that join go to the waiting list; a ring slot is given only on request.
//
// Every slot comes from one pool shared by all records, made with the enemy manager and freed
// with it, so that joining and leaving allocate nothing. A slot is in the pool, in the waiting
// list of one record or in one ring of one record; an enemy holds at most one slot per record.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"

namespace Varen {
class TClass;
}

class ABaseEntity;
class AEnemy;

class AEnemyTarget : public Varen::T2DList<AEnemyTarget>::Node
{
public:
	static constexpr TINT NUM_RINGS = 3;
	// The list index and the ring number of the waiting list.
	static constexpr TINT RING_Waiting = 3;
	// The ring number of a slot in the pool.
	static constexpr TINT RING_Pool = -1;
	static constexpr TINT NUM_LISTS = 4;
	// Slots the enemy manager makes.
	static constexpr TINT SLOT_POOL_SIZE = 200;

	// RequestSlot's answers.
	static constexpr TINT SLOT_Given = 0;
	static constexpr TINT SLOT_None = 3;

	// The slot's ground and way-free rays.
	static constexpr TUINT32 LAYER_SlotGround = 135;
	static constexpr TUINT32 LAYER_SlotPath = 131;
	static constexpr TFLOAT GROUND_RAISE = 0.5f;
	static constexpr TFLOAT GROUND_RAY_LENGTH = 1.0f;

	struct Ring
	{
		// Distances in world units.
		TFLOAT m_fFrom;
		TFLOAT m_fTo;
		TINT m_iSlots;
	};
	static const Ring sm_aRings[NUM_RINGS];

	struct Slot : public Varen::T2DList<Slot>::Node
	{
		// Null while free.
		AEnemy* m_pHolder;
		// Seconds; counts down while held in a ring.
		TFLOAT m_fLease;
		// 0 to 2 a ring, RING_Waiting, or RING_Pool.
		TINT m_iRing;
		TINT m_iIndex;
	};
	typedef Varen::T2DList<Slot> SlotList;

	// The shared pool: a_iCount slots in one block, all free. Made once; a second call is refused.
	static void CreateSlotPool(TINT a_iCount);
	// Every record must be gone first.
	static void DestroySlotPool();
	static const SlotList& GetSlotPool() { return sm_SlotPool; }

	// The ring a distance belongs to: the first whose bounds hold it, else the outer one.
	static TINT RingOf(TFLOAT a_fDistance);
	// The unit direction of a ring's slot: +z turned about y by a_iIndex of the ring's equal steps.
	static Varen::TVector4 SlotDirection(TINT a_iRing, TINT a_iIndex);

	explicit AEnemyTarget(ABaseEntity* a_pTarget);
	// The record's slots go back to the pool.
	virtual ~AEnemyTarget();

	AEnemyTarget(const AEnemyTarget&) = delete;
	AEnemyTarget& operator=(const AEnemyTarget&) = delete;

	// The token's time runs down (it is freed at 0); so do the leases of ring slots.
	void Update(TFLOAT a_fDeltaTime);
	// The enemy joins the front of the waiting list, unless it has a slot here or the pool is empty.
	void AddSurrounder(AEnemy* a_pEnemy);
	// The enemy gives up the token it holds and its slot here.
	void RemoveSurrounder(AEnemy* a_pEnemy);
	// The enemy's slot here goes back to the front of the waiting list (only when the enemy's
	// behaviour has a surround record at all).
	void ReturnToWaiting(AEnemy* a_pEnemy);
	// False while any enemy holds the token; otherwise the enemy holds it for a_fSeconds.
	TBOOL TryTakeAttackToken(AEnemy* a_pEnemy, TFLOAT a_fSeconds);
	// Only the holder frees the token.
	void ReleaseAttackToken(AEnemy* a_pEnemy);
	// The enemy's slot in the rings or the waiting list, searched in that order; null for none.
	Slot* FindSlot(const AEnemy* a_pEnemy) const;
	// A ring slot at a_fOptimalDistance on the surrounder's side of the target, or the nearest
	// free one to it that stands on walkable ground with a free way to the target; its position
	// goes to a_pOut. SLOT_Given, or SLOT_None when no slot is free.
	TINT RequestSlot(AEnemy* a_pSurrounder, TFLOAT a_fOptimalDistance, Varen::TVector4* a_pOut, TFLOAT a_fLeaseTime);
	// Slots in the four lists, or those held by an a_pClass (null counts all).
	TINT CountSurrounders(const Varen::TClass* a_pClass) const;

	ABaseEntity* GetTarget() const { return m_pTarget; }
	AEnemy* GetTokenHolder() const { return m_pTokenHolder; }
	TFLOAT GetTokenTime() const { return m_fTokenTime; }
	const SlotList& GetList(TINT a_iList) const { return m_aLists[a_iList]; }

private:
	// Back to the front of the pool, cleared.
	static void FreeSlot(Slot* a_pSlot);
	// The slot's position when the index is free here and the place is usable.
	TBOOL TrySlot(AEnemy* a_pSurrounder, TINT a_iRing, TINT a_iIndex, TFLOAT a_fDistance, Varen::TVector4* a_pPosition) const;

	static SlotList sm_SlotPool;
	static Slot* sm_pSlots;

	ABaseEntity* m_pTarget;
	AEnemy* m_pTokenHolder;
	TFLOAT m_fTokenTime;
	SlotList m_aLists[NUM_LISTS];
};
