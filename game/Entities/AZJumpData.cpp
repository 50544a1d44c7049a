/*
 * Validates the level's jump points and sets, resolves nodes to world positions and manages one
 * marker emitter per point. The constructor checks the block, then the sets, then the points, each
 * stage relying on the one before, and stores the verdicts that GetSet, GetPoint and GetNode
 * consult. Nodes start with nothing to stand on; other code fills that in through the node
 * pointers handed out here, and GetNodePosition reads it back. Markers take their place from that
 * position, so CreateMarkerEffects belongs after the nodes are filled in, and UpdateMarker follows
 * later movement.
 */
#include "game/Entities/AZJumpData.h"

#include <cstddef>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

// The records are read in place, so the structs must match the file's layout byte for byte.
// Pointers count as 4 bytes: a Node is four 4-byte fields and two links, 24 in all. A new or
// reordered field breaks the reading of every level.
static_assert(sizeof(AZJumpData::Node) == 24 && offsetof(AZJumpData::Node, m_pStandOn) == 12 &&
              offsetof(AZJumpData::Node, m_apLinks) == 16);
static_assert(sizeof(AZJumpData::Set) == 16 && sizeof(AZJumpData::Point) == 12 && sizeof(AZJumpData::Block) == 16);

namespace {

// Whether a_pRecord is one of the a_iCount records from a_pFirst, on a record boundary.
template <class T>
TBOOL IsElementOf(const T* a_pRecord, const T* a_pFirst, TINT a_iCount)
{
	// Addresses are compared as integers because the pointer comes from the file and may lie
	// outside the array, where subtracting pointers is undefined. With 24-byte nodes an offset of
	// 48 is element 2, while 50 fails the remainder test.
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pRecord);
	const TUINTPTR uiFirst = reinterpret_cast<TUINTPTR>(a_pFirst);
	if (uiAddress < uiFirst) return TFALSE;
	const TUINTPTR uiOffset = uiAddress - uiFirst;
	return uiOffset % sizeof(T) == 0 && uiOffset / sizeof(T) < TUINTPTR(a_iCount);
}

// The block and its arrays are read while the nodes are written: what each node stands on.
TBOOL ClaimBlock(const AZJumpData::Block& a_rBlock)
{
	const TAssetInit::Claim aClaims[] = {
		{&a_rBlock, sizeof(AZJumpData::Block), TAssetInit::Claim::KIND_READ},
		{a_rBlock.m_pPoints.Get(), TUINT32(a_rBlock.m_iPointCount) * TUINT32(sizeof(AZJumpData::Point)), TAssetInit::Claim::KIND_READ},
		{a_rBlock.m_pSets.Get(), TUINT32(a_rBlock.m_iSetCount) * TUINT32(sizeof(AZJumpData::Set)), TAssetInit::Claim::KIND_READ},
	};
	return TAssetInit::ClaimRecord(aClaims, 3);
}

// Claimed as owned rather than read, because m_pStandOn inside the nodes is written at run time.
// The node array must have passed IsSetSound first, as the size is computed from its count.
TBOOL ClaimNodes(const AZJumpData::Set& a_rSet)
{
	const TAssetInit::Claim oNodes = {a_rSet.m_pNodes.Get(), TUINT32(a_rSet.m_iNodeCount) * TUINT32(sizeof(AZJumpData::Node)),
	                                  TAssetInit::Claim::KIND_OWNED};
	return TAssetInit::ClaimRecord(&oNodes, 1);
}

// Gives the marker a position without rotation or scale. For a node not yet filled in this is the
// origin.
TMatrix44 MarkerPlacement(const AZJumpData::Node* a_pNode)
{
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	oPlacement.SetTranslation(AZJumpData::GetNodePosition(a_pNode));
	return oPlacement;
}

} // namespace

AZJumpData::AZJumpData(const TVRB* a_pVRB) : m_pBlock(TNULL), m_pEffect(TNULL)
{
	const Block* pBlock = a_pVRB != TNULL ? static_cast<const Block*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pBlock == TNULL) return;
	TAssetInit::ClaimScope oClaims(a_pVRB);
	// The order of the tests matters: the block is checked before its fields are read, and both
	// arrays before ClaimBlock computes sizes from their counts.
	if (!TVRBSpan::IsArrayOf(a_pVRB, pBlock, 1) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, pBlock->m_pPoints.Get(), pBlock->m_iPointCount) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, pBlock->m_pSets.Get(), pBlock->m_iSetCount) || !ClaimBlock(*pBlock)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "ZJumpData.vrb: the point or set array is malformed; the level has no Z-jump points");
		return;
	}
	// Assigned before the loops because IsSetSound and IsPointSound compare against the block's
	// arrays through this member.
	m_pBlock = pBlock;
	TINT iBadSets = 0;
	m_vecSetSound.resize(size_t(pBlock->m_iSetCount));
	for (TINT i = 0; i < pBlock->m_iSetCount; i++) {
		const Set& rSet = pBlock->m_pSets.Get()[i];
		// A set whose nodes lie on another set's or on what is read is skipped.
		m_vecSetSound[size_t(i)] = IsSetSound(a_pVRB, rSet) && ClaimNodes(rSet);
		if (!m_vecSetSound[size_t(i)]) iBadSets++;
	}
	TINT iBadPoints = 0;
	m_vecPointSound.resize(size_t(pBlock->m_iPointCount));
	// Points come after the sets because IsPointSound looks up the verdict on the point's set. A
	// skipped set therefore takes the points that name it along, and they count as bad points too.
	for (TINT i = 0; i < pBlock->m_iPointCount; i++) {
		m_vecPointSound[size_t(i)] = IsPointSound(a_pVRB, pBlock->m_pPoints.Get()[i]);
		if (!m_vecPointSound[size_t(i)]) iBadPoints++;
	}
	if (iBadSets + iBadPoints > 0)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "ZJumpData.vrb: %d of %d sets and %d of %d points are malformed and skipped", iBadSets,
		           pBlock->m_iSetCount, iBadPoints, pBlock->m_iPointCount);
}

AZJumpData::~AZJumpData()
{
	DestroyMarkerEffects();
}

TBOOL AZJumpData::IsSetSound(const TVRB* a_pVRB, const Set& a_rSet) const
{
	if (!TVRBSpan::IsArrayOf(a_pVRB, a_rSet.m_pNodes.Get(), a_rSet.m_iNodeCount)) return TFALSE;
	// What a node stands on is filled in at run time; a file that names something is refused.
	for (TINT i = 0; i < a_rSet.m_iNodeCount; i++) {
		const Node& rNode = a_rSet.m_pNodes.Get()[i];
		if (rNode.m_pStandOn.Get() != TNULL) return TFALSE;
		// A link must hit a node boundary in this set's own array, so walking the chain cannot
		// leave the set. Null is accepted as a chain end.
		for (const TPtr32<Node>& rLink : rNode.m_apLinks) {
			if (rLink.Get() != TNULL && !IsNodeOfSet(&a_rSet, rLink.Get())) return TFALSE;
		}
	}
	// An empty set needs no points, so its point pointer is not examined.
	if (a_rSet.m_iNodeCount == 0) return TTRUE;
	// The value means something only if the pointer is an element of the point array, which is
	// tested below before iFirst is used. With 10 points and a first index of 7, the set may have
	// at most 3 nodes.
	const TINT iFirst = GetPointIndex(a_rSet.m_pPoints.Get());
	return IsElementOf(a_rSet.m_pPoints.Get(), m_pBlock->m_pPoints.Get(), m_pBlock->m_iPointCount) &&
	       a_rSet.m_iNodeCount <= m_pBlock->m_iPointCount - iFirst;
}

TBOOL AZJumpData::IsPointSound(const TVRB* a_pVRB, const Point& a_rPoint) const
{
	// This must come first: the subtraction and the dereference below are valid only for a real
	// element of the set array.
	if (!IsElementOf(a_rPoint.m_pSet.Get(), m_pBlock->m_pSets.Get(), m_pBlock->m_iSetCount)) return TFALSE;
	const TINT iSet = TINT(a_rPoint.m_pSet.Get() - m_pBlock->m_pSets.Get());
	const Set& rSet = *a_rPoint.m_pSet;
	// The node has to lie in the very set the point names; a node of another set makes the point
	// unsound.
	return m_vecSetSound[size_t(iSet)] && IsElementOf(a_rPoint.m_pNode.Get(), rSet.m_pNodes.Get(), rSet.m_iNodeCount) &&
	       TVRBSpan::IsArrayOf(a_pVRB, a_rPoint.m_pNode.Get(), 1);
}

const AZJumpData::Set* AZJumpData::GetSet(TINT a_iSet) const
{
	TASSERT(-1 < a_iSet);
	TASSERT(a_iSet < GetSetCount());
	if (a_iSet < 0 || a_iSet >= GetSetCount() || !m_vecSetSound[size_t(a_iSet)]) return TNULL;
	return m_pBlock->m_pSets.Get() + a_iSet;
}

const AZJumpData::Point* AZJumpData::GetPoint(TINT a_iPoint) const
{
	TASSERT(-1 < a_iPoint);
	TASSERT(a_iPoint < GetPointCount());
	if (a_iPoint < 0 || a_iPoint >= GetPointCount() || !m_vecPointSound[size_t(a_iPoint)]) return TNULL;
	return m_pBlock->m_pPoints.Get() + a_iPoint;
}

// Divides the byte offset by the 12-byte record size, so 36 gives 3. Nothing is checked here: the
// block must be present and a_pPoint must lie in its point array.
TINT AZJumpData::GetPointIndex(const Point* a_pPoint) const
{
	return TINT((reinterpret_cast<TUINTPTR>(a_pPoint) - reinterpret_cast<TUINTPTR>(m_pBlock->m_pPoints.Get())) / sizeof(Point));
}

TVector4 AZJumpData::GetNodePosition(const Node* a_pNode)
{
	// m_pStandOn carries no type of its own, so m_eType alone decides the cast. Whoever fills in
	// the node must store the kind of object its type names.
	if (a_pNode->m_pStandOn.Get() != TNULL) {
		if (a_pNode->m_eType == NodeType_Instance) {
			// Terrain transforms are packed floats, not aligned as a TMatrix44: the row is copied.
			const TerrainTypes::Instance* pInstance = static_cast<const TerrainTypes::Instance*>(a_pNode->m_pStandOn.Get());
			TVector4 vTranslation;
			// Skipping 12 floats passes three rows of four and reaches the translation row. Its w
			// is then overwritten with 1 to make it a point.
			std::memcpy(&vTranslation, pInstance->transform.Get() + 12, sizeof(vTranslation));
			vTranslation.w = 1.0f;
			return vTranslation;
		}
		// A cast from void adjusts no address, so the pointer must have been stored as an
		// ABaseEntity pointer and not as one to a derived class.
		if (a_pNode->m_eType == NodeType_Entity)
			return static_cast<const ABaseEntity*>(a_pNode->m_pStandOn.Get())->GetPosition();
	}
	return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

TBOOL AZJumpData::IsNodeOfSet(const Set* a_pSet, const Node* a_pNode)
{
	return a_pSet != TNULL && a_pNode != TNULL && IsElementOf(a_pNode, a_pSet->m_pNodes.Get(), a_pSet->m_iNodeCount);
}

const AZJumpData::Set* AZJumpData::FindSetOfNode(const Node* a_pNode) const
{
	for (TINT i = 0; i < GetSetCount(); i++) {
		// A skipped set is passed on as null, which IsNodeOfSet answers with false, so its
		// unchecked node array is not searched.
		const Set* pSet = m_vecSetSound[size_t(i)] ? m_pBlock->m_pSets.Get() + i : TNULL;
		if (IsNodeOfSet(pSet, a_pNode)) return pSet;
	}
	return TNULL;
}

const AZJumpData::Point* AZJumpData::FindPointInSet(const Set* a_pSet, const Node* a_pNode) const
{
	// Searches by node address, so the points need not be in the same order as the nodes. a_pSet
	// must not be null.
	for (TINT i = 0; i < a_pSet->m_iNodeCount; i++) {
		const Point* pPoint = a_pSet->m_pPoints.Get() + i;
		if (pPoint->m_pNode.Get() == a_pNode) return pPoint;
	}
	return TNULL;
}

AZJumpData::Node* AZJumpData::GetNode(TINT a_iSet, TINT a_iNode) const
{
	if (a_iSet < 0 || a_iSet >= GetSetCount() || !m_vecSetSound[size_t(a_iSet)]) return TNULL;
	const Set& rSet = m_pBlock->m_pSets.Get()[a_iSet];
	if (a_iNode < 0 || a_iNode >= rSet.m_iNodeCount) return TNULL;
	return rSet.m_pNodes.Get() + a_iNode;
}

AZJumpData::Node* AZJumpData::GetInstanceNode(TINT a_iSet, TINT a_iNode) const
{
	Node* pNode = GetNode(a_iSet, a_iNode);
	return pNode != TNULL && pNode->m_eType == NodeType_Instance ? pNode : TNULL;
}

void AZJumpData::CreateMarkerEffects()
{
	// The slots must exist before CreateMarker stores into them by index. A slot stays null for a
	// skipped point, which HasMarker reports as no marker.
	m_vecEmitters.assign(size_t(GetPointCount()), TNULL);
	// A level without points needs no marker effect.
	if (GetPointCount() == 0) return;
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	// A miss is reported by the lookup; the points show no marker.
	m_pEffect = pSystem != TNULL ? pSystem->GetEffectManager()->FindEffect(MARKER_EFFECT) : TNULL;
	for (TINT i = 0; i < GetPointCount(); i++) {
		const Point* pPoint = GetPoint(i);
		if (pPoint == TNULL) continue;
		TASSERT(NodeType_Instance == pPoint->m_pNode->m_eType);
		CreateMarker(i);
	}
}

void AZJumpData::CreateMarker(TINT a_iIndex)
{
	AEnvParticles* pEmitters = AEnvParticles::GetSingleton();
	const Point* pPoint = GetPoint(a_iIndex);
	// Without the effect the environment particles could not size the emitter.
	if (m_pEffect == TNULL || pEmitters == TNULL || pPoint == TNULL) return;
	// The caller has to make sure the slot exists; both callers do so before they get here.
	m_vecEmitters[size_t(a_iIndex)] = pEmitters->CreateEmitter(m_pEffect, MarkerPlacement(pPoint->m_pNode.Get()), 0.0f, AEnvEmitter::FLAG_Priority);
}

TBOOL AZJumpData::HasMarker(TINT a_iIndex) const
{
	return a_iIndex >= 0 && size_t(a_iIndex) < m_vecEmitters.size() && m_vecEmitters[size_t(a_iIndex)] != TNULL;
}

void AZJumpData::SetMarkerActive(TINT a_iIndex, TBOOL a_bOn)
{
	TASSERT(a_iIndex < GetPointCount());
	if (a_iIndex < 0 || size_t(a_iIndex) >= m_vecEmitters.size()) return;
	// A reference to the slot itself, so that clearing it below changes the vector. Asking for the
	// state a marker is already in does nothing.
	AEnvEmitter*& rpEmitter = m_vecEmitters[size_t(a_iIndex)];
	if (a_bOn) {
		if (rpEmitter == TNULL) CreateMarker(a_iIndex);
	} else if (rpEmitter != TNULL) {
		if (AEnvParticles* pEmitters = AEnvParticles::GetSingleton()) pEmitters->DestroyEmitter(rpEmitter, TTRUE);
		// Cleared even when the particle singleton is gone; a stale pointer would make HasMarker
		// answer true and keep a later switch-on from making a new emitter.
		rpEmitter = TNULL;
	}
}

void AZJumpData::UpdateMarker(TINT a_iIndex)
{
	// A marker exists only where CreateMarker found a sound point, and the verdicts do not change
	// after construction, so GetPoint below cannot answer null.
	if (!HasMarker(a_iIndex)) return;
	if (AEnvParticles* pEmitters = AEnvParticles::GetSingleton())
		pEmitters->MoveEmitter(m_vecEmitters[size_t(a_iIndex)], MarkerPlacement(GetPoint(a_iIndex)->m_pNode.Get()));
}

void AZJumpData::DestroyMarkerEffects()
{
	// Without the singleton the emitters are not touched, and their pointers are merely forgotten.
	if (AEnvParticles* pEmitters = AEnvParticles::GetSingleton()) {
		for (AEnvEmitter* pEmitter : m_vecEmitters) {
			if (pEmitter != TNULL) pEmitters->DestroyEmitter(pEmitter, TTRUE);
		}
	}
	// With the slots gone, SetMarkerActive and UpdateMarker do nothing until CreateMarkerEffects
	// runs again, and a second call here finds nothing to destroy.
	m_vecEmitters.clear();
	m_pEffect = TNULL;
}
