/*
 * Follows characters through a box and gives each one its own set of enter, inside and exit
 * effects. A touch takes a node from the free list shared by all surfaces and a slot of this
 * surface, and turns ticking on. OnUpdate then checks each tracked character until it leaves, when
 * node and slot go back. Ticking ends only after the last character has gone and the last effect
 * has run out. The node pool must be created before a surface can track anything.
 */
#include "game/Entities/APropFXSurface.h"

#include <cmath>

#include "game/Entities/ACharEntity.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropFX.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropFXSurface, AInvisibleEntity);

APropFXSurface::TrackingNode APropFXSurface::sm_aNodes[MAX_TRACKED];
APropFXSurface::TrackingNode* APropFXSurface::sm_pFreeNodes = TNULL;

APropFXSurface::APropFXSurface() : m_pTracked(TNULL) {}

APropFXSurface::~APropFXSurface()
{
	while (m_pTracked != TNULL) {
		TrackingNode* pNode = m_pTracked;
		// The head moves on before Release, which overwrites the node's next pointer with the free
		// list's.
		m_pTracked = pNode->m_pNext;
		Release(pNode);
	}
}

// Threads the static array into a free list. Each node points to the one before it, so the last
// array element is handed out first.
void APropFXSurface::CreateNodePool()
{
	sm_pFreeNodes = TNULL;
	for (TrackingNode& rNode : sm_aNodes) {
		rNode = TrackingNode{sm_pFreeNodes, TNULL, TNULL};
		sm_pFreeNodes = &rNode;
	}
}

void APropFXSurface::DestroyNodePool() { sm_pFreeNodes = TNULL; }

TINT APropFXSurface::GetNumFreeNodes()
{
	TINT iCount = 0;
	for (const TrackingNode* pNode = sm_pFreeNodes; pNode != TNULL; pNode = pNode->m_pNext) iCount++;
	return iCount;
}

void APropFXSurface::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AInvisibleEntity::ReadParams(a_rData);
	const struct
	{
		const TCHAR* m_szKey;
		AFXCompositionInstance Slot::*m_pEffect;
	} aEffects[] = {{"EnterEffectName", &Slot::m_oEnter},
	                {"InsideEffectName", &Slot::m_oInside},
	                {"ExitEffectName", &Slot::m_oExit}};
	for (const auto& rEffect : aEffects) {
		const TCHAR* szName = TNULL;
		if (!a_rData.GetString(szName, rEffect.m_szKey) || szName[0] == '\0') continue;
		// All eight slots get their own instance of the effect, so characters inside at the same
		// time don't share one.
		for (Slot& rSlot : m_aSlots) (rSlot.*rEffect.m_pEffect).Create(szName);
	}
}

TVector4 APropFXSurface::ToLocal(const TVector4& a_rvPosition) const
{
	TMatrix44 oInverse;
	oInverse.InvertOrthogonal(GetTransform());
	TVector4 vLocal;
	TVector4 vPoint = a_rvPosition;
	vPoint.w = 1.0f;
	TMatrix44::TransformVector(vLocal, oInverse, vPoint);
	return vLocal;
}

// The box is grown by the character's extents: with an x extent of 0.5, a foot up to 1.5 from the
// centre along x still counts as inside.
TBOOL APropFXSurface::IsInside(ABaseEntity* a_pCharacter) const
{
	const TVector4 vFoot = ToLocal(a_pCharacter->GetFootPosition());
	const TVector4& rvExtents = a_pCharacter->GetBoundingExtents();
	return std::fabs(vFoot.x) <= BOX_HALF_EXTENT + rvExtents.x && std::fabs(vFoot.y) <= BOX_HALF_EXTENT + rvExtents.y &&
	       std::fabs(vFoot.z) <= BOX_HALF_EXTENT + rvExtents.z;
}

// Only the local height is replaced: a position at local (0.3, 0.5, -0.2) gives an effect at local
// (0.3, -1, -0.2), turned back to world space with the surface's rotation.
TMatrix44 APropFXSurface::GetEffectMatrix(const TVector4& a_rvPosition) const
{
	const TVector4 vLocal = ToLocal(a_rvPosition);
	TVector4 vTranslation;
	TMatrix44::TransformVector(vTranslation, GetTransform(), TVector4(vLocal.x, SURFACE_TOP, vLocal.z, 1.0f));
	TASSERT(vTranslation.w == 1.0f);
	TMatrix44 oMatrix = GetTransform();
	oMatrix.SetTranslation(vTranslation);
	return oMatrix;
}

TBOOL APropFXSurface::IsTracking(const ABaseEntity* a_pCharacter) const
{
	for (const TrackingNode* pNode = m_pTracked; pNode != TNULL; pNode = pNode->m_pNext)
		if (pNode->m_pCharacter == a_pCharacter) return TTRUE;
	return TFALSE;
}

void APropFXSurface::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AInvisibleEntity::OnMessage(a_pCaller, a_pPacket);
	if (a_pPacket->GetMessage() == AEntityIOPacket::MESSAGE_TOUCHED && IsFlagged(FLAG_HighLOD)) OnTouched(a_pCaller);
}

void APropFXSurface::OnTouched(ABaseEntity* a_pCharacter)
{
	if (sm_pFreeNodes == TNULL || a_pCharacter == TNULL || !a_pCharacter->IsA(&TGetClass(ACharEntity))) return;
	if (!IsInside(a_pCharacter) || !a_pCharacter->IsFlagged(FLAG_Visible) || IsTracking(a_pCharacter)) return;
	Slot* pSlot = TNULL;
	for (Slot& rSlot : m_aSlots) {
		// A released slot may still be playing its last exit effect, so being out of use isn't
		// enough; all three effects must have finished.
		if (!rSlot.m_bInUse && rSlot.m_oEnter.IsFinished() && rSlot.m_oInside.IsFinished() && rSlot.m_oExit.IsFinished()) {
			pSlot = &rSlot;
			break;
		}
	}
	if (pSlot == TNULL) return;
	pSlot->m_bInUse = TTRUE;
	if (APropFX::HasData(pSlot->m_oEnter)) pSlot->m_oEnter.Start(GetEffectMatrix(a_pCharacter->GetPosition()));
	// Pops the head of the free list and pushes it on this surface's tracked list.
	TrackingNode* pNode = sm_pFreeNodes;
	sm_pFreeNodes = pNode->m_pNext;
	*pNode = TrackingNode{m_pTracked, a_pCharacter, pSlot};
	m_pTracked = pNode;
	SetTicking(TTRUE);
}

void APropFXSurface::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
	TBOOL bRunning = TFALSE;
	for (Slot& rSlot : m_aSlots) {
		// The non-short-circuit |= makes sure every effect is updated, even once one is known to
		// be running.
		bRunning |= rSlot.m_oEnter.Update(a_fDeltaTime);
		bRunning |= rSlot.m_oInside.Update(a_fDeltaTime);
		bRunning |= rSlot.m_oExit.Update(a_fDeltaTime);
	}
	if (m_pTracked == TNULL) {
		if (!bRunning) SetTicking(TFALSE);
		return;
	}
	// Walks by the link that points at the node, so removing the first node needs no special case.
	TrackingNode** ppLink = &m_pTracked;
	while (*ppLink != TNULL) {
		TrackingNode* pNode = *ppLink;
		if (UpdateTracked(*pNode)) {
			ppLink = &pNode->m_pNext;
		} else {
			*ppLink = pNode->m_pNext;
			// The node must be unlinked before this call, which reuses its next pointer.
			Release(pNode);
		}
	}
}

TBOOL APropFXSurface::UpdateTracked(TrackingNode& a_rNode)
{
	ABaseEntity* pCharacter = a_rNode.m_pCharacter;
	Slot& rSlot = *a_rNode.m_pSlot;
	const TUINT32 uiPresent = FLAG_Hashed | FLAG_Visible;
	if ((pCharacter->GetFlags() & uiPresent) == uiPresent && IsInside(pCharacter)) {
		if (!APropFX::HasData(rSlot.m_oInside)) return TTRUE;
		// The top: the foot raised by the half height (y grows downwards).
		TVector4 vTop = ToLocal(pCharacter->GetFootPosition());
		vTop.y -= pCharacter->GetBoundingExtents().y;
		// With a half height of 1.5, a foot at local y 0.2 puts the top at -1.3 and the effect
		// plays; a foot at 0.9 puts it at -0.6, under the surface, and the effect stops.
		if (vTop.y <= SURFACE_TOP) {
			const TMatrix44 oMatrix = GetEffectMatrix(pCharacter->GetPosition());
			if (rSlot.m_oInside.IsFinished()) rSlot.m_oInside.Start(oMatrix);
			else rSlot.m_oInside.SetTransform(oMatrix);
		} else if (!rSlot.m_oInside.IsFinished()) {
			rSlot.m_oInside.Stop();
		}
		return TTRUE;
	}
	if (APropFX::HasData(rSlot.m_oExit)) rSlot.m_oExit.Start(GetEffectMatrix(pCharacter->GetPosition()));
	if (APropFX::HasData(rSlot.m_oInside)) rSlot.m_oInside.Stop();
	return TFALSE;
}

void APropFXSurface::Release(TrackingNode* a_pNode)
{
	a_pNode->m_pSlot->m_bInUse = TFALSE;
	*a_pNode = TrackingNode{sm_pFreeNodes, TNULL, TNULL};
	sm_pFreeNodes = a_pNode;
}
