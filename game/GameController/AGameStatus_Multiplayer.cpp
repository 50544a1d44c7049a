// The multiplayer game types: points (0 and 3), the paint tag with its wing marker (1), the
// target buildings (2), and the standings.

#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"

namespace {

const TINT INK_BIT = 0x10;
const TINT NO_COLOUR_LEFT_STRING = 262;
// Buildings further than this from the players' centroid are not picked as targets.
const TFLOAT TARGET_RADIUS = 50.0f;
// The grey of every paintable building at the start of game type 2 (ARGB).
const TUINT32 TARGET_GAME_GREY = 0xFF424242;

// The main HUD's wing anchor of a player (null without the HUD, or on HUDs without anchors).
Varen::T2GUIElement* HudWingAnchor(TINT a_iPlayer)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud == TNULL) return TNULL;
	switch (a_iPlayer) {
	case 0: return pHud->GetPlayer1Panel();
	case 1: return pHud->GetPlayer2Panel();
	case 2: return pHud->GetPlayer3Panel();
	case 3: return pHud->GetPlayer4Panel();
	default: return TNULL;
	}
}

// The player's paint meter takes the colour-table entry of the hero's colour (the ink entry when
// inked) and plays "Inkbot" to "EndInkbot"; nothing without a meter.
void TintInkbotMeter(TINT a_iPlayer, TINT a_iColour)
{
	APlomEntity* pPlom = APlayerManager::FindPlayerPlom(a_iPlayer);
	APlomSizeHud* pMeter = pPlom != TNULL ? pPlom->GetHud() : TNULL;
	if (pMeter == TNULL) return;
	pMeter->SetColour(APlomColourComponent::GetPaintARGB(TUINT(a_iColour)), TFALSE, 0.0f);
	if (Varen::TXUIElement* pVisual = pMeter->GetVisual()) pVisual->PlayNamedFrameRangeByName(u"Inkbot", u"EndInkbot");
}

// The locale strings of the colour names, by colour 1..7.
const TINT s_aiColourNames[] = {257, 256, 258, 255, 261, 260, 259};

// Which player each of the quarters 1..4 of game type 3 goes to, by number of players.
const TINT s_aaiQuarterPlayers[AGameStatus::MAX_PLAYERS][AGameStatus::MAX_PLAYERS] = {
    {0, 0, 0, 0},
    {0, 1, 0, 1},
    {0, 1, 2, -1},
    {0, 1, 2, 3},
};

} // namespace

TINT AGameStatus::FindPlayer(const APlomEntity* a_pHero) const
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	for (TINT i = 0; i < rN.GetNumPlayers() && i < MAX_PLAYERS; i++)
		if (rN.GetPlayerHero(i) == a_pHero) return i;
	return -1;
}

void AGameStatus::ComputeRanks()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	const TINT iPlayers = rN.GetNumPlayers();
	TINT iSum = 0;
	for (TINT i = 0; i < MAX_PLAYERS; i++) {
		m_aoRanks[i] = {1, -1, 0, 0.0f};
		if (i >= iPlayers || rN.GetPlayerHero(i) == TNULL) continue;
		m_aoRanks[i].m_iPlayer = i;
		m_aoRanks[i].m_iPoints = m_oLevelData.GetPoints(i);
		iSum += m_aoRanks[i].m_iPoints;
	}
	for (TINT i = 0; i < MAX_PLAYERS - 1; i++) {
		for (TINT j = i + 1; j < MAX_PLAYERS; j++) {
			if (m_aoRanks[i].m_iPoints < m_aoRanks[j].m_iPoints) {
				const Rank oSwap = m_aoRanks[i];
				m_aoRanks[i] = m_aoRanks[j];
				m_aoRanks[j] = oSwap;
			}
		}
	}
	for (TINT i = 1; i < MAX_PLAYERS; i++) {
		const TBOOL bFewer = m_aoRanks[i].m_iPoints < m_aoRanks[i - 1].m_iPoints;
		m_aoRanks[i].m_iRank = m_aoRanks[i - 1].m_iRank + (bFewer ? 1 : 0);
	}
	if (iSum > 0 && (m_iMultiPlayerGameType != 1 || m_bLevelFinished)) {
		for (Rank& rRank : m_aoRanks) {
			if (rRank.m_iPlayer < 0) continue;
			TFLOAT fPercent = TFLOAT(rRank.m_iPoints) * 100.0f / TFLOAT(iSum);
			rRank.m_fPercent = fPercent < 0.0f ? 0.0f : (fPercent > 100.0f ? 100.0f : fPercent);
			rN.SetLeaderMarkerVisible(rN.GetPlayerHero(rRank.m_iPlayer), rRank.m_iRank == 1);
		}
	}
	TASSERT(m_aoRanks[0].m_iPlayer >= 0);
	m_iWinner = m_aoRanks[0].m_iPlayer;
	if (m_pLeaderBoard != TNULL) rN.RefreshLeaderBoard();
}

TINT AGameStatus::GetColourNameId(TINT a_iColour)
{
	const TINT iCount = TINT(sizeof(s_aiColourNames) / sizeof(s_aiColourNames[0]));
	return (a_iColour >= 1 && a_iColour <= iCount) ? s_aiColourNames[a_iColour - 1] : -1;
}

const TWCHAR* AGameStatus::GetColourName(TINT a_iColour)
{
	const TINT iString = GetColourNameId(a_iColour);
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	return (iString >= 0 && pLocale != TNULL) ? pLocale->GetString(iString) : TNULL;
}

TBOOL AGameStatus::IsNextBuildingPaintable(const ABuildingInstance* a_pInstance) const
{
	for (const ABuildingInstance* pTarget : m_apNextBuildingPaintable)
		if (pTarget != TNULL && pTarget == a_pInstance) return TTRUE;
	return TFALSE;
}

// Ends a multiplayer level: final standings, no more play.
void AGameStatus::EndMultiplayerLevel()
{
	m_bLevelFinished = TTRUE;
	ComputeRanks();
	m_bResultsReady = TTRUE;
	AGameStatusNeighbours::Get().DisableGameplayInput();
}

// Game types 0 and 3: the level ends when its time is up; the winner cheers, the others fail.
void AGameStatus::UpdatePoints()
{
	m_iWinner = 0;
	if (!IsTimed() || m_oLevelData.m_fTimeLeft > 0.0f) return;
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	m_bLevelFinished = TTRUE;
	ComputeRanks();
	rN.ShowHudMessage(TNULL);
	m_bResultsReady = TTRUE;
	for (TINT i = 0; i < rN.GetNumPlayers() && i < MAX_PLAYERS; i++) {
		if (APlomEntity* pHero = rN.GetPlayerHero(i))
			rN.SetHeroState(pHero, i == m_iWinner ? APlomEntity::STATE_VICTORY : APlomEntity::STATE_FAIL);
	}
	rN.DisableGameplayInput();
}

// Game type 1.
void AGameStatus::UpdatePaintTag()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	TBOOL bNoColourLeft = TTRUE;
	for (TINT i = 0; i < rN.GetNumPlayers() && i < MAX_PLAYERS; i++) {
		APlomEntity* pHero = rN.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		const TINT iColour = rN.GetHeroColour(pHero);
		if (iColour != 0 && (iColour & INK_BIT) == 0) bNoColourLeft = TFALSE;
	}
	if (bNoColourLeft != m_bNoColourLeft) {
		m_bNoColourLeft = bNoColourLeft;
		if (bNoColourLeft && !m_bLevelFinished) OnNoColourLeft();
	}
	UpdateWingPosition();
	UpdatePoints();
}

void AGameStatus::OnNoColourLeft()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	rN.ShowLocaleMessage(NO_COLOUR_LEFT_STRING);
	for (TINT i = rN.GetNumPlayers() - 1; i >= 0; i--) {
		APlomEntity* pHero = i < MAX_PLAYERS ? rN.GetPlayerHero(i) : TNULL;
		if (pHero == TNULL) continue;
		TintInkbotMeter(i, rN.GetHeroColour(pHero));
		rN.SetLeaderMarkerVisible(pHero, TFALSE);
	}
}

void AGameStatus::OnPlayerTagged(APlomEntity* a_pHero)
{
	TagWearer(a_pHero);
}

void AGameStatus::OnPlayerTaggedBy(APlomEntity* /*a_pVictim*/, APlomEntity* a_pTagger)
{
	TagWearer(a_pTagger);
}

// The wearer takes the wing; every other hero's tag is reset.
void AGameStatus::TagWearer(APlomEntity* a_pWearer)
{
	if (m_bLevelFinished) return;
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	SetWingPlayer(FindPlayer(a_pWearer));
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->ClearDecals();
	rN.ShowLocaleMessage(GetColourNameId(rN.GetHeroColour(a_pWearer)));
	for (TINT i = 0; i < rN.GetNumPlayers() && i < MAX_PLAYERS; i++) {
		APlomEntity* pHero = rN.GetPlayerHero(i);
		if (pHero == TNULL || pHero == a_pWearer) continue;
		rN.ResetHeroTag(pHero);
		rN.SetLeaderMarkerVisible(pHero, TFALSE);
	}
	rN.SetLeaderMarkerVisible(a_pWearer, TTRUE);
}

void AGameStatus::SetWingPlayer(TINT a_iPlayer)
{
	m_uiWingPlayer = TUINT32(a_iPlayer);
	Varen::T2GUIElement* pAnchor = HudWingAnchor(a_iPlayer);
	if (pAnchor != TNULL && m_pWingElement != TNULL) {
		AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
		APlomEntity* pHero = (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? rN.GetPlayerHero(a_iPlayer) : TNULL;
		TUINT32 uiColour = APlomColourComponent::GetPaintARGB(pHero != TNULL ? TUINT(rN.GetHeroColour(pHero)) : 0);
		// The children take the entry rotated right by a byte.
		uiColour = (uiColour >> 8) | (uiColour << 24);
		for (Varen::T2GUIElement* pChild = m_pWingElement->GetFirstChild(); pChild != TNULL;
		     pChild = m_pWingElement->GetNextChild(pChild))
			pChild->SetColour(uiColour);
		m_pWingElement->SetAnchorAndPivot(0, 4);
		m_pWingElement->SetVisible(TTRUE);
		m_pWingElement->PlayNamedFrameRangeByName(u"wingstart", u"wingend");
		pAnchor->AddChildTail(m_pWingElement);
	}
	UpdateWingPosition();
}

void AGameStatus::UpdateWingPosition()
{
	if (m_pWingElement == TNULL || !m_pWingElement->IsVisible()) return;
	const Varen::TXUITimelineControl* pTimeline = GetElementTimeline(m_pWingElement);
	if (pTimeline == TNULL || !pTimeline->IsPlaying()) {
		m_pWingElement->SetVisible(TFALSE);
		return;
	}
	// The wearer's hero through its current camera's viewport, in its parent's units, less the
	// pivot.
	AMultiPlayerHudNeighbours& rHud = AMultiPlayerHudNeighbours::Get();
	TFLOAT fX = 0.0f;
	TFLOAT fY = 0.0f;
	if (!rHud.GetHeroScreenPoint(TINT(m_uiWingPlayer), fX, fY)) return;
	rHud.ScreenToCanvas(fX, fY);
	APlomMultiPlayerHud::CanvasToParent(m_pWingElement->GetParent(), fX, fY);
	const Varen::TVector2* pPivot = m_pWingElement->GetPivot();
	m_pWingElement->SetPosition(fX - pPivot->x, fY - pPivot->y);
}

// Game type 2 starts with every paintable building grey and six targets to pick.
void AGameStatus::StartTargetGame()
{
	m_iTargetSearchColour = 0;
	m_iTargetColour = 0;
	AGameStatusNeighbours::Get().PaintAllBuildings(0, TARGET_GAME_GREY);
	m_bTargetsPending = TTRUE;
	FillTargetGlints();
}

// Game type 3 starts with the buildings of the quarters assigned to the players and their share
// of points.
void AGameStatus::StartQuarterGame()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	const TINT iPlayers = rN.GetNumPlayers();
	TASSERT(iPlayers > 0);
	if (iPlayers <= 0) return;
	const TINT iAssigned = rN.AssignQuarters(s_aaiQuarterPlayers[(iPlayers > MAX_PLAYERS ? MAX_PLAYERS : iPlayers) - 1]);
	const TINT iPoints = (iAssigned / iPlayers) * GetScoringInt(AScoringProperties::FIELD_BuildingPoints);
	for (TINT i = iPlayers - 1; i >= 0; i--) {
		TASSERT(0 == m_oLevelData.GetPoints(i));
		m_oLevelData.AddScoreDirect(i, iPoints);
	}
}

// The centroid of the active heroes.
Varen::TVector4 AGameStatus::GetPlayersCentroid() const
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	TASSERT(rN.GetNumPlayers() > 0);
	Varen::TVector4 vSum(0.0f, 0.0f, 0.0f, 0.0f);
	TINT iCount = 0;
	for (TINT i = 0; i < rN.GetNumPlayers() && i < MAX_PLAYERS; i++) {
		APlomEntity* pHero = rN.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		const Varen::TVector4 vPosition = rN.GetHeroPosition(pHero);
		vSum = Varen::TVector4(vSum.x + vPosition.x, vSum.y + vPosition.y, vSum.z + vPosition.z, 1.0f);
		iCount++;
	}
	if (iCount == 0) return Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	const TFLOAT fScale = 1.0f / TFLOAT(iCount);
	return Varen::TVector4(vSum.x * fScale, vSum.y * fScale, vSum.z * fScale, 1.0f);
}

void AGameStatus::PickTarget(TINT a_iSlot, const Varen::TVector4& a_rvCentroid)
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	ABuildingInstance* pBuilding = rN.FindTargetBuilding(a_rvCentroid, TARGET_RADIUS, m_iTargetSearchColour);
	m_apNextBuildingPaintable[a_iSlot] = pBuilding;
	if (pBuilding == TNULL) return;
	rN.PaintTarget(pBuilding, m_iTargetColour);
	const TINT iSlot = PopFreeGlint();
	if (iSlot >= 0) AttachGlint(pBuilding, iSlot, TTRUE);
}

// Game type 2: painted targets are replaced; the level ends when no target is left or the time
// is up.
void AGameStatus::UpdateTargets(TFLOAT a_fDeltaTime)
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	const Varen::TVector4 vCentroid = GetPlayersCentroid();
	if (m_bTargetsPending && !rN.IsTerrainLoading()) {
		m_bTargetsPending = TFALSE;
		for (TINT i = NUM_TARGETS - 1; i >= 0; i--) {
			TASSERT(TNULL == m_apNextBuildingPaintable[i]);
			PickTarget(i, vCentroid);
		}
	}
	TINT iTargets = 0;
	for (TINT i = NUM_TARGETS - 1; i >= 0; i--) {
		ABuildingInstance* pBuilding = m_apNextBuildingPaintable[i];
		if (pBuilding != TNULL && rN.GetBuildingOwner(pBuilding) != -1) {
			ReleaseGlint(pBuilding);
			PickTarget(i, vCentroid);
			pBuilding = m_apNextBuildingPaintable[i];
		}
		if (pBuilding == TNULL) continue;
		if (pBuilding->m_iGlintIndex != -1) UpdateGlint(pBuilding, a_fDeltaTime);
		iTargets++;
	}
	m_iWinner = 0;
	if (!IsTimed() || m_oLevelData.m_fTimeLeft > 0.0f) {
		if (iTargets == 0) EndMultiplayerLevel();
		return;
	}
	EndMultiplayerLevel();
	rN.ShowWinner(m_iWinner);
}

void AGameStatus::ReleaseTargets()
{
	if (m_iMultiPlayerGameType < 0) return;
	for (ABuildingInstance*& rpTarget : m_apNextBuildingPaintable) {
		DetachGlint(rpTarget);
		rpTarget = TNULL;
	}
}
