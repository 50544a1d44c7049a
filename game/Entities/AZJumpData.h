#pragma once
// The level's Z-jump sets: chains of points the hero can jump between, each standing on a terrain
// instance or an entity, read in place from the level's "ZJumpData.vrb"; and the particle markers
// shown at the points. The records are checked when the holder is made: a set or point that
// leaves the container, points outside the block's arrays or names in the file what its nodes
// stand on (that is filled in at run time), or whose nodes lie on another set's nodes or on the
// block, points or sets, is skipped (GetSet and GetPoint answer null for it, it gets no marker)
// and one line reports what was skipped.

#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TParticleEffect;
class TVRB;
} // namespace Varen

class AEnvEmitter;

class AZJumpData : public Varen::TSingleton<AZJumpData>
{
public:
	static constexpr const TCHAR* SYMBOL = "ZJumpData";
	static constexpr const TCHAR* MARKER_EFFECT = "Plom_Env_ZJump_Active";

	enum NodeType : TINT32
	{
		NodeType_Instance = 1,
		NodeType_Entity = 2,
	};

	struct Point;
	struct Set;

	struct Node
	{
		TINT32 m_eType;
		TUINT32 m_uiUnused;
		// Not read: a node's set is the set whose node array holds it (IsNodeOfSet).
		Varen::TPtr32<Set> m_pSet;
		// Written at run time: the terrain instance (TerrainTypes::Instance) or the entity
		// (ABaseEntity) the node stands on.
		Varen::TPtr32<void> m_pStandOn;
		// The neighbours along the chain, null at its ends; nodes of the same set (checked).
		Varen::TPtr32<Node> m_apLinks[2];
	};

	struct Set
	{
		Varen::TPtr32<Node> m_pNodes;
		// Inside the block's point array, m_iNodeCount of them.
		Varen::TPtr32<Point> m_pPoints;
		TUINT32 m_uiUnused;
		TINT32 m_iNodeCount;
	};

	struct Point
	{
		Varen::TPtr32<Node> m_pNode;
		Varen::TPtr32<Set> m_pSet;
		// POINTFLAG_KIND1 picks the first of the two Z-jump camera-region categories.
		TUINT32 m_uiFlags;
	};
	static constexpr TUINT32 POINTFLAG_KIND1 = 1;

	struct Block
	{
		Varen::TPtr32<Point> m_pPoints;
		Varen::TPtr32<Set> m_pSets;
		TINT32 m_iPointCount;
		TINT32 m_iSetCount;
	};

	// A container without the symbol, or whose block or arrays leave it, gives no points.
	explicit AZJumpData(const Varen::TVRB* a_pVRB);
	~AZJumpData();

	// Null for a set or point that was skipped.
	const Set* GetSet(TINT a_iSet) const;
	const Point* GetPoint(TINT a_iPoint) const;
	TINT GetPointCount() const { return m_pBlock != TNULL ? m_pBlock->m_iPointCount : 0; }
	TINT GetSetCount() const { return m_pBlock != TNULL ? m_pBlock->m_iSetCount : 0; }
	TINT GetPointIndex(const Point* a_pPoint) const;

	// The translation of what the node stands on; (0, 0, 0, 1) for another type, or while the
	// terrain or the entity has not filled the node in.
	static Varen::TVector4 GetNodePosition(const Node* a_pNode);
	const Point* FindPointInSet(const Set* a_pSet, const Node* a_pNode) const;
	static TBOOL IsNodeOfSet(const Set* a_pSet, const Node* a_pNode);
	// The set whose nodes hold the node; null for none, or for a node of a skipped set.
	const Set* FindSetOfNode(const Node* a_pNode) const;
	// Node a_iNode of set a_iSet, for the terrain instance that stands for it to fill in; null
	// for a set out of range or skipped, a node outside its set, or a node of another type.
	Node* GetInstanceNode(TINT a_iSet, TINT a_iNode) const;
	// Node a_iNode of set a_iSet whatever its type; null for a set out of range or skipped, or a
	// node outside its set.
	Node* GetNode(TINT a_iSet, TINT a_iNode) const;

	// Once the terrain's instances exist: one marker at every point. Without the marker effect
	// no marker is made, now or later.
	void CreateMarkerEffects();
	void SetMarkerActive(TINT a_iIndex, TBOOL a_bOn);
	// Moves the point's marker to its node's current position.
	void UpdateMarker(TINT a_iIndex);
	void DestroyMarkerEffects();

	TBOOL HasMarker(TINT a_iIndex) const;

private:
	TBOOL IsSetSound(const Varen::TVRB* a_pVRB, const Set& a_rSet) const;
	TBOOL IsPointSound(const Varen::TVRB* a_pVRB, const Point& a_rPoint) const;
	void CreateMarker(TINT a_iIndex);

	const Block* m_pBlock;
	Varen::TParticleEffect* m_pEffect;
	// One per point while markers exist, else empty.
	std::vector<AEnvEmitter*> m_vecEmitters;
	std::vector<TBOOL> m_vecSetSound;
	std::vector<TBOOL> m_vecPointSound;
};
