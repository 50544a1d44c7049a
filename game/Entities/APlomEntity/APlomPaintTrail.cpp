#include "game/Entities/APlomEntity/APlomPaintTrail.h"

#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/TSystemManager.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Render/Decal/ADecalManager.h"

using namespace Varen;

namespace {

TUINT32 CurrentFrame()
{
	const TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL ? pSystem->GetFrameCount() : 0;
}

// [0, 1]: the game's source, or a private one before the game has made it.
TFLOAT RandomFloat()
{
	if (ARandom* pRandom = ARandom::GetSingleton()) return pRandom->GetRandom().GetFloat();
	static TRandom s_oRandom;
	return s_oRandom.GetFloat();
}

} // namespace

APlomPaintTrail::APlomPaintTrail(APlomEntity* a_pPlom)
    : m_pPlom(a_pPlom), m_vLastDecalPos(0, 0, 0, 1), m_fLastStretch(1.0f), m_uiLastFrame(0)
{
}

void APlomPaintTrail::Update()
{
	constexpr TUINT32 TOUCH_BITS = APlomEntity::BFLAG_PHYSICSCONTACT | APlomEntity::BFLAG_TOUCHING;
	if ((m_pPlom->GetPlomFlags() & TOUCH_BITS) == 0) return;

	const TVector4 vPosition = m_pPlom->GetBodyPosition();
	const TUINT32 uiFrame = CurrentFrame();
	const TFLOAT fDistance = TVector4::Distance(m_vLastDecalPos, vPosition);
	const TFLOAT fOuter = m_pPlom->GetRadius();
	const TFLOAT fInner = fOuter * INNER_FACTOR;
	const TFLOAT fSpacing = fInner * SPACING_FACTOR;
	const TFLOAT fStretch = m_pPlom->GetStretch();

	if (uiFrame == m_uiLastFrame) return;
	if (fDistance <= fSpacing && TMath::Abs(fStretch - m_fLastStretch) <= STRETCH_TOLERANCE) return;
	if (m_pPlom->GetStepContactCount() == 0) return;

	// Along the path one spacing on from the last decal, unless the hero got too far ahead.
	if (fDistance > 2.0f * fSpacing) {
		m_vLastDecalPos = vPosition;
	}
	else if (fDistance > 0.0f) {
		TVector4 vNext;
		vNext.Lerp(m_vLastDecalPos, vPosition, fSpacing / fDistance);
		vNext.w = 1.0f;
		m_vLastDecalPos = vNext;
	}

	const TFLOAT fRandom = RandomFloat();
	ADecalManager* pDecals = ADecalManager::GetSingleton();
	if (pDecals != TNULL) pDecals->SetRotation(fRandom * TMath::TWO_PI);

	const APlomColourComponent* pColour = m_pPlom->GetColourComponent();
	if (pDecals != TNULL && pColour != TNULL && pColour->GetColour() != APlomColourComponent::COLOUR_WHITE) {
		// Every hero paints with player 0's hero's material; none is laid without that hero.
		const APlomEntity* pFirst = APlomNeighbours::Get().GetPlayerHero(0);
		if (pFirst != TNULL) {
			// A full queue drops the decal; the trail moves on all the same.
			pDecals->AddDecal(m_vLastDecalPos, fInner, fOuter, pColour->GetColourARGB(), pFirst->GetSplatMaterial(),
			                  fRandom <= 0.5f ? CELL_LOW : CELL_HIGH);
		}
	}

	m_uiLastFrame = uiFrame;
	m_fLastStretch = fStretch;
}
