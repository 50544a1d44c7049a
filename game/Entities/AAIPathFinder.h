#pragma once
// Fills a path with waypoints from a start to a goal for one character, in one of two ways: a
// direct local move (walk, jump or fly) tested with the move probe, or a path over the AI
// network, from a node the character can reach from the start to a node from which it can reach
// the goal, joined by A*. Owned by the character's pathfinding component, whose abilities, probe
// flags, motor and blocker record it reads. The network must be loaded before any request.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityComponent2.h"

class AAINode;
class AAIPath;
class AAIWaypoint;
class APathfindingComponent;

class AAIPathFinder : public AEntityComponent2
{
public:
	static constexpr TINT CACHE_SIZE = 3;
	// Candidate points on each side of the goal direction.
	static constexpr TINT APEX_STEPS = 1;

	// The nodes nearest a position, nearest first, kept while the position moves less than 0.2.
	struct NodeCache
	{
		AAINode* GetNode(TINT a_iIndex) const;

		AAINode* m_apNodes[CACHE_SIZE] = {};
		Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
		TINT m_iFilledSize = 0;
	};

	// How a node is reached (GetClosestReachableNode).
	enum REACH : TINT
	{
		REACH_Walk = 0,
		REACH_Jump = 1,
		REACH_Fly = 2,
	};
	// The moves LocalMove tries.
	enum LOCALMOVE : TINT
	{
		LOCALMOVE_Walk = 0,
		LOCALMOVE_Jump = 1,
	};
	// PathFindLocal's answers; PathFind answers RESULT_Found or RESULT_NoWay.
	enum RESULT : TINT
	{
		// The path holds the way.
		RESULT_Found = 1,
		// The start is already within the radius of the goal; the path is empty.
		RESULT_AtGoal = 2,
		RESULT_NoWay = -1,
		// No way, and the last probe was blocked by another entity or the hero.
		RESULT_BlockedByEntity = -2,
	};

	AAIPathFinder(ABaseEntity* a_pOwner, APathfindingComponent* a_pPathfinding);

	TINT PathFindLocal(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius);
	TINT PathFind(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius);
	// A network node from which the position is reachable; its position goes to a_pvOut when given.
	TBOOL GetReachableGoalPosition(const Varen::TVector4& a_rvPosition, Varen::TVector4* a_pvOut);
	// The first cached node near a_rvPosition that the owner can walk, else jump, else fly between
	// (from the node to the position when a_bTowardPosition, else from the position), or null.
	AAINode* GetClosestReachableNode(NodeCache& a_rCache, const Varen::TVector4& a_rvPosition, TINT& a_riReachKind,
	                                 TBOOL a_bTowardPosition, TUINT32 a_uiProbeFlags);
	// True for the probe's failures; an unknown result is reported and counts as one.
	static TBOOL IsProbeFailure(TINT a_iResult);
	static AAIWaypoint* GetFirstWaypoint(const AAIPath* a_pPath);

	const NodeCache& GetStartCache() const { return m_StartCache; }
	const NodeCache& GetGoalCache() const { return m_GoalCache; }

private:
	TINT LocalMove(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, AAIPath* a_pPath, TFLOAT a_fRadius,
	               TINT a_iKind);
	// A point to one side of the goal that the owner can walk to from the start and from which it
	// can walk to the goal.
	TBOOL FindApexDetour(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal, Varen::TVector4& a_rvApex,
	                     TFLOAT a_fDistance, TINT a_iKind);
	TINT BuildNetworkPath(AAINode* a_pStart, AAINode* a_pEnd, AAIPath* a_pPath);
	// Whether the walk should be retried through characters: the hero blocks it, and is either
	// far enough ahead or moving away about as fast as the owner.
	TBOOL ShouldWalkThroughHero(const Varen::TVector4& a_rvStart, const Varen::TVector4& a_rvGoal) const;
	// The blocker record holds an entity or the hero.
	TBOOL IsBlockedByEntity() const;
	void RefillCache(NodeCache& a_rCache, const Varen::TVector4& a_rvPosition) const;
	static AAIWaypoint* AppendWaypoint(AAIPath* a_pPath, const Varen::TVector4& a_rvPosition, TFLOAT a_fRadius,
	                                   AAINode* a_pNode, TUINT8 a_uiFlags);

	APathfindingComponent* m_pPathfinding;
	NodeCache m_StartCache;
	NodeCache m_GoalCache;
};
