// Path following of the moving platforms: a first straight-line form, nodes, waits, halts and
// the ends of a path.

#include "engine/Core/TDebug.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AWaypointData.h"

using Varen::TMatrix44;
using Varen::TVector4;

TFLOAT APropPlatform::GetLongestLinkLength(const AWaypointSet* a_pSet)
{
	TFLOAT fLongest = 0.0f;
	for (TINT i = 0; a_pSet != TNULL && i < a_pSet->GetNodeCount(); i++) {
		const AWaypointNode* pNode = a_pSet->GetNode(i);
		for (TINT j = 0; j < pNode->GetLinkCount(); j++) {
			if (!(pNode->GetLink(j)->m_uiFlags & LINKFLAG_Forward)) continue;
			const AWaypointNode* pTarget = pNode->GetLinkedNode(j, *a_pSet);
			if (pTarget == TNULL) continue;
			const TFLOAT fLength = TVector4::Distance(pNode->m_vPosition, pTarget->m_vPosition);
			if (fLength > fLongest) fLongest = fLength;
		}
	}
	return fLongest;
}

const AWaypointNode* APropPlatform::FindNextNode(const AWaypointSet* a_pSet, TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate,
                                                 TINT* a_pNextNode)
{
	*a_pNextNode = -1;
	const AWaypointNode* pNode = a_pSet != TNULL ? a_pSet->GetNode(a_iNode) : TNULL;
	if (pNode == TNULL) return TNULL;
	TINT iFound = 0;
	for (TINT j = 0; j < pNode->GetLinkCount(); j++) {
		const AWaypointLink* pLink = pNode->GetLink(j);
		if (((pLink->m_uiFlags & LINKFLAG_Forward) != 0) == a_bReverse) continue;
		*a_pNextNode = pLink->m_uiNode;
		if (!a_bAlternate || ++iFound == 2) break;
	}
	return *a_pNextNode >= 0 ? a_pSet->GetNode(*a_pNextNode) : TNULL;
}

const AWaypointNode* APropPlatform::ChooseNextNode(TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate, TINT* a_pNextNode)
{
	return FindNextNode(m_pWaypointSet, a_iNode, a_bReverse, a_bAlternate, a_pNextNode);
}

void APropPlatform::SetWaypointSet(TINT a_iWaypointSetID, TINT a_iNode, const TVector4* a_pPosition, RespawnData* a_pRespawnData)
{
	TASSERT(TNULL == m_pWaypointSet);
	TASSERT(a_iWaypointSetID >= 0 || a_pRespawnData != TNULL);
	AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	if (a_pRespawnData != TNULL) {
		m_pWaypointSet = a_pRespawnData->m_pWaypointSet;
		m_iStartPoint = a_pRespawnData->m_iStartPoint;
	} else if (pWaypoints != TNULL && pWaypoints->IsNode(a_iWaypointSetID, a_iNode)) {
		m_pWaypointSet = pWaypoints->GetSet(a_iWaypointSetID);
		m_iStartPoint = a_iNode;
	}
	if (m_pWaypointSet == TNULL) return;
	m_fLongestLinkLength = GetLongestLinkLength(m_pWaypointSet);
	m_fSpeed = DivideByLength(m_fConfiguredSpeed, m_fLongestLinkLength);
	if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->AddPlatform(m_oPlatformNode, m_pWaypointSet);
	if (a_pPosition != TNULL) {
		PlaceOnLink(a_pPosition, a_pRespawnData);
		return;
	}
	m_iCurPoint = m_iStartPoint;
	StartMoving();
}

void APropPlatform::PlaceOnLink(const TVector4* a_pPosition, RespawnData* a_pRespawnData)
{
	m_iCurPoint = a_pRespawnData != TNULL ? a_pRespawnData->m_iCurPoint : m_iStartPoint;
	m_iNextPoint = a_pRespawnData != TNULL ? a_pRespawnData->m_iNextPoint : m_iStartPoint;
	m_vFromEnd = *a_pPosition;
	m_vToEnd = GetNodePosition(m_iNextPoint);
	m_fLinkParam = a_pRespawnData != TNULL ? a_pRespawnData->m_fLinkParam : 0.0f;
	m_vP0 = m_vFromEnd;
	m_vP1 = m_vToEnd;
	m_vT0 = m_vT1 = m_vToEnd - m_vFromEnd;
	m_fLinkSpeedScale = 1.0f;
	m_fWaitTimer = 0.0f;
	FaceAlong(m_vP0, m_vP0 + m_vT0);
	SetPosition(m_vP0);
	UpdatePhysicsTransform();
}

void APropPlatform::StartMoving()
{
	if (m_pWaypointSet == TNULL || m_iCurPoint < 0) return;
	m_vFromEnd = GetNodePosition(m_iCurPoint);
	const AWaypointNode* pCurrent = m_pWaypointSet->GetNode(m_iCurPoint);
	ChooseNextNode(TUINT16(m_iCurPoint), TFALSE, (pCurrent->m_uiFlags & NODEFLAG_Junction) != 0, &m_iNextPoint);
	if (m_iNextPoint < 0 && IsPlatformFlagged(PLATFORMFLAG_Continuous)) m_iNextPoint = m_pWaypointSet->GetStartNodeIndex();
	if (m_iNextPoint < 0) {
		m_uiPlatformFlags |= PLATFORMFLAG_Halted;
		StopMoving();
		return;
	}
	m_vToEnd = GetNodePosition(m_iNextPoint);
	m_fLinkParam = 0.0f;
	m_vP0 = m_vFromEnd;
	m_vP1 = m_vToEnd;
	m_vT0 = m_vT1 = m_vToEnd - m_vFromEnd;
	m_fLinkSpeedScale = IsPlatformFlagged(PLATFORMFLAG_LinearSpeed)
	                        ? DivideByLength(m_fLongestLinkLength, TVector4::Distance(m_vFromEnd, m_vToEnd))
	                        : 1.0f;
	ArriveAtNode(m_iCurPoint);
	FaceAlong(m_vP0, m_vP0 + m_vT0);
	SetPosition(m_vP0);
	UpdatePhysicsTransform();
}

void APropPlatform::ArriveAtNode(TINT a_iNode)
{
	const AWaypointNode* pNode = m_pWaypointSet != TNULL ? m_pWaypointSet->GetNode(a_iNode) : TNULL;
	if (pNode == TNULL) return;
	m_fWaitTimer = pNode->m_fWaitTime;
	if (m_fWaitTimer < 0.0f) {
		m_uiPlatformFlags |= PLATFORMFLAG_Halted;
		StopMoving();
	} else if (m_fWaitTimer > MIN_SPEED) {
		StopMoving();
	}
}

void APropPlatform::RestartAtStart()
{
	m_iCurPoint = m_iStartPoint;
	StartMoving();
}

void APropPlatform::RestartAtRoot()
{
	m_iCurPoint = m_pWaypointSet != TNULL ? m_pWaypointSet->GetStartNodeIndex() : -1;
	StartMoving();
}

TBOOL APropPlatform::IsBlockingOnLink(TINT, TINT, TINT, TFLOAT) { return TFALSE; }

void APropPlatform::FaceAlong(const TVector4& a_rvFrom, const TVector4& a_rvTo)
{
	if (IsPlatformFlagged(PLATFORMFLAG_LockAllAxis)) return;
	TVector4 vDirection = a_rvTo - a_rvFrom;
	if (IsPlatformFlagged(PLATFORMFLAG_RotateYOnly)) vDirection.y = 0.0f;
	if (!(TVector4::DotProduct3(vDirection, vDirection) > MIN_SPEED)) return;
	vDirection.Normalise();
	TMatrix44 oTransform = GetTransform();
	oTransform.LookAtDirection(vDirection, TVector4(0, -1, 0, 0));
	SetTransform(oTransform);
}

void APropPlatform::UpdateMotion(TFLOAT a_fDeltaTime)
{
	const TVector4 vBase = GetBasePosition();
	TVector4 vPosition = vBase;
	TBOOL bArrived = TFALSE;
	if (m_pWaypointSet != TNULL && m_fSpeed > MIN_SPEED) {
		const TFLOAT fStep = m_fSpeed * a_fDeltaTime * m_fLinkSpeedScale;
		m_fLinkParam += fStep < 1.0f - m_fLinkParam ? fStep : 1.0f - m_fLinkParam;
		vPosition = m_vP0;
		vPosition.Lerp4(m_vP0, m_vP1, m_fLinkParam);
		bArrived = m_fLinkParam >= 1.0f;
	}
	AddVerticalOffsets(vPosition, a_fDeltaTime);
	SetPosition(vPosition);
	if (bArrived) ReachNextNode();
	if (a_fDeltaTime > 0.0f) {
		m_vVelocity = vPosition - vBase;
		m_vVelocity.Divide(a_fDeltaTime);
		m_vVelocity.w = 1.0f;
	}
	if (m_pWaypointSet != TNULL) FaceAlong(vBase, vPosition);
}

void APropPlatform::ReachNextNode()
{
	const TINT iReached = m_iNextPoint;
	m_iCurPoint = iReached;
	if (IsPlatformFlagged(PLATFORMFLAG_Reset)) {
		RestartAtStart();
		return;
	}
	if (IsPlatformFlagged(PLATFORMFLAG_ResetToRoot)) {
		TINT iNext = -1;
		const AWaypointNode* pNode = m_pWaypointSet->GetNode(iReached);
		if (ChooseNextNode(TUINT16(iReached), TFALSE, (pNode->m_uiFlags & NODEFLAG_Junction) != 0, &iNext) == TNULL) {
			RestartAtRoot();
			return;
		}
	}
	StartMoving();
}
