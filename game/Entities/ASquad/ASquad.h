#pragma once
// An invisible placed entity that groups enemy sources: placed enemy wrappers and street spawners,
// its entity targets. Every enemy those sources spawn joins the squad as a member. The squad keeps
// a shared memory of up to four seen entities: what one member sees every member knows, and a
// member keeps hunting an entity it lost sight of while the squad still remembers it. It also
// gives its wrappers the spread of their x positions, which lays out the heights enemies drop
// from, and when every source is finished it drops a time bonus near player 0's hero.
//
// Member nodes are made once at level load: one per wrapper plus each street spawner's maximum.
// The squad ticks only while it has members and remembers something.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/ABaseEntity.h"

class AEnemy;

class ASquad : public ABaseEntity
{
	TDECLARE_CLASS(ASquad, ABaseEntity)

public:
	static constexpr TINT MAX_REMEMBERED = 4;
	// The time bonus dropped for a cleared squad: the 30 s pool, near player 0.
	static constexpr TINT CLEARED_PICKUP_POOL = 1;
	static constexpr TINT CLEARED_PICKUP_PLAYER = 0;
	// The running challenge's type that rewards the fight itself.
	static constexpr TINT CHALLENGETYPE_Combat = 4;

	ASquad();
	~ASquad() override;

	// ABaseEntity.
	// The remember times run down by a_fDeltaTime; an expired slot takes the last used slot's
	// entry, which is aged in the same pass.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Finds the sources, tells wrappers and street spawners their squad, lays out the wrappers'
	// x and makes the member nodes.
	void OnLevelLoaded() override;
	void OnDestroy() override;
	// The targets of the placed squad are its sources, in order.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Every member and every remembered entity dropped; back to low detail.
	void OnReset(ABaseEntity* a_pCaller) override;

	// False when no member node is free: the enemy is refused and stays without a squad. A
	// member joining a squad that remembers something learns every remembered entity.
	TBOOL AddMember(AEnemy* a_pEnemy);
	// An enemy that is no member is ignored.
	void RemoveMember(AEnemy* a_pEnemy);
	// Every member learns the target.
	void ShareTarget(ABaseEntity* a_pTarget);
	// The entity is remembered for a_fTime seconds (the longer of two reports of one entity);
	// dropped while four others are remembered.
	void ReportSighting(ABaseEntity* a_pEntity, TFLOAT a_fTime);
	TBOOL IsRemembered(ABaseEntity* a_pEntity) const;
	// A member died or a street spawner closed for good: a cleared squad drops a time bonus near
	// player 0's hero, except in a sprint level or while a combat challenge targets one of its
	// wrappers.
	void OnMemberDied();
	// Every wrapper done and every street spawner closed for good with no soldier out.
	TBOOL IsCleared() const;

	TFLOAT GetLowestX() const { return m_fLowestX; }
	// Negative until a wrapper has been found.
	TFLOAT GetExtentX() const { return m_fExtentX; }
	TINT GetNumSources() const { return m_iNumSources; }
	TINT GetCapacity() const { return m_iCapacity; }
	TINT GetNumMembers() const { return m_oActiveSquadList.Size(); }
	TBOOL IsMember(const AEnemy* a_pEnemy) const;
	TINT GetNumRemembered() const { return m_iNumRemembered; }
	ABaseEntity* GetRemembered(TINT a_iSlot) const;
	TFLOAT GetRememberTime(TINT a_iSlot) const;

private:
	class MemberNode : public Varen::T2DList<MemberNode>::Node
	{
	public:
		AEnemy* m_pEnemy = TNULL;
	};

	// Known to the member's behaviour unless it knows it already.
	static void Teach(AEnemy* a_pEnemy, ABaseEntity* a_pEntity);
	// Null for a missing entity or an id outside the id table.
	ABaseEntity* FindSource(TINT a_iIndex) const;
	void AddWrapperX(TFLOAT a_fX);
	TBOOL IsTargetOfCombatChallenge() const;

	TINT32 m_iNumSources;
	TINT32* m_pSquadIDs;
	MemberNode* m_pSquadPool;
	TINT m_iCapacity;
	Varen::T2DList<MemberNode> m_oFreeList;
	Varen::T2DList<MemberNode> m_oActiveSquadList;
	// Contiguous from slot 0.
	ABaseEntity* m_apRemembered[MAX_REMEMBERED];
	// Seconds each remembered entity is still kept.
	TFLOAT m_afRememberTimes[MAX_REMEMBERED];
	TINT32 m_iNumRemembered;
	TFLOAT m_fLowestX;
	TFLOAT m_fExtentX;
};
