// The navigation ring: its states and fade, the objective, water and paint-bot searches, the
// building scan, and the icons' placement around the hero.

#include "game/Entities/APlomEntity/APlomNavRingComponent.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

// Runs a ring of guide icons around the hero. Show and Hide only switch state and drop the held
// targets; Update, called once per step, moves the fade, drives the guide ribbon and, while
// opening or open, refreshes the objective, the water place and the paint bots. Each search keeps
// its result in members between timed rescans, then hands a position to PlaceIcon and a flag to
// PlayDisplay. The bits of m_uiFlags tie these together: a set bit means the icon's display
// timeline has been started, a cleared one lets the icon go back to its normal timeline.
const TWCHAR* const APlomNavRingComponent::sm_aszIconTextures[ICON_COUNT] = {
    u"rib_challenge_giver.tga", u"rib_unpainted.tga",  u"rib_landmark.tga", u"rib_combat_challenge.tga",
    u"rib_race_challenge.tga",  u"rib_paint_bot.tga", u"rib_water.tga",    u"rib_grass_bomb.tga",
};

namespace {

// Size of the stack array that receives challenge targets; FindChallengeTarget clamps the returned
// count to it.
constexpr TINT MAX_CHALLENGE_TARGETS = 256;
constexpr TINT PLOM_NAV_RING_COMPONENT_LEVELMODE_FREEPAINT = 1;
constexpr TINT LEVELMODE_BUILDINGS = 2;
// Colour codes of leech bots and colours of big paint bots, per slot (yellow, blue, red).
constexpr TINT LEECHBOT_COLOURS[APlomNavRingComponent::BOT_COUNT] = {3, 4, 5};
constexpr TINT BIGBOT_COLOURS[APlomNavRingComponent::BOT_COUNT] = {APlomColourComponent::COLOUR_YELLOW,
                                                                  APlomColourComponent::COLOUR_BLUE,
                                                                  APlomColourComponent::COLOUR_RED};
// Indexed by slot, so the order must follow BOT (yellow, blue, red) and not the bit values: slot 2
// is red although FLAG_RED is the lowest bit.
constexpr TUINT32 BOT_FLAGS[APlomNavRingComponent::BOT_COUNT] = {
    APlomNavRingComponent::FLAG_YELLOW, APlomNavRingComponent::FLAG_BLUE, APlomNavRingComponent::FLAG_RED};

// Maps a colour to its slot by position in the given table. Leech bots and big paint bots use
// different colour codes, so each kind passes its own table; a colour not listed gives -1, which
// ScanEntities skips.
TINT BotSlot(const TINT (&a_raiColours)[APlomNavRingComponent::BOT_COUNT], TINT a_iColour)
{
	for (TINT i = 0; i < APlomNavRingComponent::BOT_COUNT; i++)
		if (a_raiColours[i] == a_iColour) return i;
	return -1;
}

// A building that may still be painted and counts for the level.
TBOOL IsUnpaintedBuilding(const ABuildingInstance* a_pBuilding)
{
	if ((a_pBuilding->GetFlags() & ABuildingInstance::Flags_Painted) || !a_pBuilding->IsAPaintableBuilding()) return TFALSE;
	const TUINT32 uiFlags = a_pBuilding->GetTerrainInstance()->m_uiFlags;
	return (uiFlags & TerrainTypes::InstanceFlags_Paintable) && !(uiFlags & TerrainTypes::InstanceFlags_Uncounted);
}

// Ignores height and stays squared, which is enough for comparing: an offset of (3, 100, 4) gives
// 25.
TFLOAT HorizontalDistanceSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x;
	const TFLOAT fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fZ * fZ;
}

} // namespace

// Starts hidden with the fade at its closed value and both icon kinds at ICON_NONE, so the first
// kind chosen counts as a change and gets its image in Update.
APlomNavRingComponent::APlomNavRingComponent(APlomEntity* a_pOwner)
    : m_pOwner(a_pOwner), m_eState(STATE_HIDDEN), m_uiFlags(0), m_fFade(CLOSED_FADE), m_fRetargetTime(0.0f),
      m_pChallenge(TNULL), m_oTarget{TNULL, TNULL, TVector4(0, 0, 0, 1)}, m_bHasTarget(TFALSE),
      m_pChallengeGiver(TNULL), m_pGrassBomb(TNULL), m_fPaintBotScanTime(0.0f), m_apPaintBots{TNULL, TNULL, TNULL},
      m_pHydrant(TNULL), m_iWaterPoint(-1), m_fWaterScanTime(0.0f), m_iBuildingIndex(0), m_pBuilding(TNULL),
      m_pObjectiveIcon(TNULL), m_pWaterIcon(TNULL), m_apPaintBotIcons{TNULL, TNULL, TNULL}, m_iIconKind(ICON_NONE),
      m_iAppliedIconKind(ICON_NONE)
{
	// Created without an image because the objective's kind varies; the water and paint-bot icons
	// keep the image given here.
	m_pObjectiveIcon = CreateIcon(TNULL, 0xFFFFFFFF, TFALSE);
	m_pWaterIcon = CreateIcon(sm_aszIconTextures[ICON_WATER], 0xFFFFFFFF, TFALSE);
	m_apPaintBotIcons[BOT_RED] = CreatePaintBotIcon(RED_TINT);
	m_apPaintBotIcons[BOT_YELLOW] = CreatePaintBotIcon(YELLOW_TINT);
	m_apPaintBotIcons[BOT_BLUE] = CreatePaintBotIcon(BLUE_TINT);
}

void* APlomNavRingComponent::CreateIcon(const TWCHAR* a_szImage, TUINT32 a_uiARGB, TBOOL a_bTint)
{
	return APlomNeighbours::Get().CreateNavRingIcon(a_szImage, a_uiARGB, a_bTint);
}

// ---- States --------------------------------------------------------------------------------

void APlomNavRingComponent::Show()
{
	// A call while already opening or open does nothing, so repeated calls do not throw away
	// targets already found. From closing, the fade is kept and grows again from where it stands.
	if (m_eState != STATE_HIDDEN && m_eState != STATE_CLOSING) return;
	ClearTargets();
	m_eState = STATE_OPENING;
}

void APlomNavRingComponent::Hide()
{
	if (m_eState != STATE_OPENING && m_eState != STATE_OPEN) return;
	// Closing runs no searches, so targets are dropped now; this also takes the glint off the
	// chosen building.
	ClearTargets();
	m_eState = STATE_CLOSING;
}

void APlomNavRingComponent::Update(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	if (m_eState != STATE_HIDDEN) {
		// Uses the fade left by the previous step, since the switch below changes it afterwards.
		// The ribbon width grows with the fade: a width of 2 at fade 0.5 is sent as 1. A size
		// without properties gives width 0.
		const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(m_pOwner->GetPlomSize());
		const TFLOAT fWidth = pSize != TNULL ? pSize->m_fRibbonWidth : 0.0f;
		rNeighbours.SetRibbonNavRing(m_pOwner, TTRUE, m_fFade, fWidth * m_fFade);
	}
	// The image is set only when the kind changes. The kind is chosen later in the step by
	// RunSteps, so a new image appears on the next Update. The range test keeps ICON_NONE (-1)
	// from indexing the texture table.
	if (m_iIconKind != m_iAppliedIconKind && m_iIconKind >= 0 && m_iIconKind < ICON_COUNT) {
		rNeighbours.SetNavRingIconImage(m_pObjectiveIcon, sm_aszIconTextures[m_iIconKind]);
		m_iAppliedIconKind = m_iIconKind;
	}

	switch (m_eState) {
		case STATE_OPENING:
			// With FADE_TIME 0.1, a step of 0.03 s adds 0.3, so from closed the fourth step passes
			// 1, is clamped and opens the ring.
			m_fFade += a_fDeltaTime / FADE_TIME;
			if (m_fFade > 1.0f) {
				m_fFade = 1.0f;
				m_eState = STATE_OPEN;
			}
			// The searches already run while opening, so icons travel outwards with the fade that
			// PlaceIcon applies.
			RunSteps(a_fDeltaTime);
			break;
		case STATE_OPEN: RunSteps(a_fDeltaTime); break;
		case STATE_CLOSING:
			m_fFade -= a_fDeltaTime / FADE_TIME;
			if (m_fFade < CLOSED_FADE) {
				m_fFade = CLOSED_FADE;
				// The ribbon call at the top is skipped once hidden, so the ribbon must be
				// switched off here, on the step that finishes closing.
				rNeighbours.SetRibbonNavRing(m_pOwner, TFALSE, 0.0f, 0.0f);
				m_eState = STATE_HIDDEN;
			}
			break;
		default: break;
	}

	// Clearing the objective or water bit elsewhere does not touch the icon; this is where the
	// icon goes back to normal. It stands after the switch so a bit cleared in this step takes
	// effect at once, and it repeats on each step while the bit is clear. Paint-bot icons use
	// PlayNormal instead.
	if (!(m_uiFlags & FLAG_OBJECTIVE)) rNeighbours.PlayNavRingIconTimeline(m_pObjectiveIcon, "Normal", "EndNormal");
	if (!(m_uiFlags & FLAG_WATER)) rNeighbours.PlayNavRingIconTimeline(m_pWaterIcon, "Normal", "EndNormal");
}

void APlomNavRingComponent::RunSteps(TFLOAT a_fDeltaTime)
{
	// UpdatePaintBots also finds the hydrant that UpdateWater reads, so with this order a newly
	// found hydrant is used from the next step.
	UpdateObjective(a_fDeltaTime);
	UpdateWater(a_fDeltaTime);
	UpdatePaintBots(a_fDeltaTime);
}

// ---- Objective -----------------------------------------------------------------------------

TBOOL APlomNavRingComponent::IsInked() const
{
	const APlomColourComponent* pColour = m_pOwner->GetColourComponent();
	return pColour != TNULL && (pColour->GetColour() & APlomColourComponent::COLOUR_InkBit);
}

void APlomNavRingComponent::UpdateObjective(TFLOAT a_fDeltaTime)
{
	// An inked hero gets no objective; UpdateWater enlarges the water icon in the same condition.
	if (IsInked()) {
		ClearObjective();
		return;
	}
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
	// UpdateBuildings relies on this test: it uses the manager without a null check and needs at
	// least one building to index.
	const TBOOL bBuildings = pBuildings != TNULL && pBuildings->GetNumBuildings() > 0;
	const TINT iLevelMode = rNeighbours.GetLevelMode();
	if (iLevelMode == PLOM_NAV_RING_COMPONENT_LEVELMODE_FREEPAINT) return;
	if (iLevelMode == LEVELMODE_BUILDINGS) {
		if (bBuildings) UpdateBuildings(a_fDeltaTime);
		return;
	}

	void* pChallenge = rNeighbours.GetCurrentChallenge();
	if (pChallenge != TNULL) {
		const TINT iType = rNeighbours.GetChallengeType(pChallenge);
		// A challenge of the null type counts as no challenge, and an uber challenge is replaced
		// by its current sub-challenge, whose own type is then read below.
		if (iType == APlomNeighbours::CHALLENGE_Null) pChallenge = TNULL;
		else if (iType == APlomNeighbours::CHALLENGE_Uber) pChallenge = rNeighbours.GetUberSubChallenge(pChallenge);
	}
	// Must come before the assignment, because ClearObjective nulls m_pChallenge. It also zeroes
	// the retarget time, so a new challenge searches for its target at once instead of waiting out
	// the old interval.
	if (pChallenge != m_pChallenge) ClearObjective();
	m_pChallenge = pChallenge;

	// Where nothing is pointed at, the icon is left as it stands: a challenge kind without an
	// objective, or neither a giver nor a grass bomb (nor buildings) outside a challenge.
	TVector4 vTarget;
	if (pChallenge != TNULL) {
		const TINT iKind = GetChallengeIconKind(rNeighbours.GetChallengeType(pChallenge));
		if (iKind < 0) return;
		if (!FindChallengeTarget(a_fDeltaTime, rNeighbours.GetChallengeType(pChallenge), iKind, vTarget)) {
			// The bit alone is cleared; Update then plays the normal timeline at the end of this
			// same step.
			m_uiFlags &= ~FLAG_OBJECTIVE;
			return;
		}
	} else if (!FindGiverOrGrassBomb(a_fDeltaTime, vTarget)) {
		if (bBuildings) UpdateBuildings(a_fDeltaTime);
		return;
	}
	DisplayObjective(vTarget);
}

TINT APlomNavRingComponent::GetChallengeIconKind(TINT a_iType)
{
	switch (a_iType) {
		case APlomNeighbours::CHALLENGE_Race: return ICON_RACE;
		case APlomNeighbours::CHALLENGE_Paint: return ICON_UNPAINTED;
		case APlomNeighbours::CHALLENGE_Landmark: return ICON_LANDMARK;
		case APlomNeighbours::CHALLENGE_Civilian: return ICON_UNPAINTED;
		case APlomNeighbours::CHALLENGE_Combat: return ICON_COMBAT;
		default: return -1;
	}
}

TBOOL APlomNavRingComponent::FindChallengeTarget(TFLOAT a_fDeltaTime, TINT a_iType, TINT a_iKind, TVector4& a_rvTarget)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// A race asks for its checkpoint on each step, without the timer or the stored target, so the
	// icon moves on as soon as the checkpoint changes.
	if (a_iType == APlomNeighbours::CHALLENGE_Race) {
		if (!rNeighbours.GetRaceCheckpoint(m_pChallenge, a_rvTarget)) return TFALSE;
		m_iIconKind = a_iKind;
		return TTRUE;
	}

	// Checked on each step, not just at a rescan: a target that has become invalid forces a new
	// search now, even with time left on the timer.
	if (m_bHasTarget && !rNeighbours.IsChallengeTargetValid(m_pChallenge, m_oTarget)) m_bHasTarget = TFALSE;
	m_fRetargetTime -= a_fDeltaTime;
	if (!m_bHasTarget || m_fRetargetTime <= 0.0f) {
		m_fRetargetTime =
		    a_iType == APlomNeighbours::CHALLENGE_Civilian ? CIVILIAN_RETARGET_INTERVAL : RETARGET_INTERVAL;
		NavTarget aTargets[MAX_CHALLENGE_TARGETS];
		TINT iCount = rNeighbours.GetChallengeTargets(m_pChallenge, aTargets, MAX_CHALLENGE_TARGETS);
		if (iCount > MAX_CHALLENGE_TARGETS) iCount = MAX_CHALLENGE_TARGETS;
		const TVector4 vHero = m_pOwner->GetBodyPosition();
		TFLOAT fBest = std::numeric_limits<TFLOAT>::infinity();
		m_bHasTarget = TFALSE;
		// Picks the nearest target by full 3D distance. Starting from infinity lets the first
		// finite distance win, and the strict comparison keeps the earlier entry on a tie. An
		// empty list leaves m_bHasTarget false.
		for (TINT i = 0; i < iCount; i++) {
			const TFLOAT fDistance = TVector4::DistanceSq(vHero, aTargets[i].m_vPosition);
			if (fDistance < fBest) {
				fBest = fDistance;
				m_oTarget = aTargets[i];
				m_bHasTarget = TTRUE;
			}
		}
	}
	if (!m_bHasTarget) return TFALSE;
	m_iIconKind = a_iKind;
	a_rvTarget = m_oTarget.m_vPosition;
	return TTRUE;
}

TBOOL APlomNavRingComponent::FindGiverOrGrassBomb(TFLOAT a_fDeltaTime, TVector4& a_rvTarget)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// Both held pointers are checked on each step so that a completed challenge or a bomb no
	// longer targetable is dropped between rescans.
	if (m_pChallengeGiver != TNULL && rNeighbours.IsChallengeCompleted(m_pChallengeGiver)) m_pChallengeGiver = TNULL;
	if (m_pGrassBomb != TNULL && !m_pGrassBomb->IsTargetable()) m_pGrassBomb = TNULL;

	const TVector4 vHero = m_pOwner->GetBodyPosition();
	m_fRetargetTime -= a_fDeltaTime;
	// One timer serves the giver and the bombs. While there is no giver the search runs on each
	// step, whatever the timer says.
	if (m_pChallengeGiver == TNULL || m_fRetargetTime <= 0.0f) {
		m_fRetargetTime = RETARGET_INTERVAL;
		m_pChallengeGiver = rNeighbours.GetNearestChallenge(vHero);
		ABaseEntity* const* ppBombs;
		const TINT iBombs = rNeighbours.GetGrassBombs(ppBombs);
		if (iBombs > 0) {
			m_pGrassBomb = TNULL;
			TFLOAT fBest = std::numeric_limits<TFLOAT>::infinity();
			for (TINT i = 0; i < iBombs; i++) {
				ABaseEntity* pBomb = ppBombs[i];
				if (pBomb == TNULL || !pBomb->IsTargetable()) continue;
				const TFLOAT fDistance = HorizontalDistanceSq(vHero, pBomb->GetPosition());
				if (fDistance < fBest) {
					fBest = fDistance;
					m_pGrassBomb = pBomb;
				}
			}
		}
	}

	if (m_pGrassBomb != TNULL && m_pChallengeGiver != TNULL) {
		const TVector4 vGiver = rNeighbours.GetChallengePosition(m_pChallengeGiver);
		// Both distances are horizontal, so height does not decide. At equal distance the grass
		// bomb wins.
		if (HorizontalDistanceSq(vHero, m_pGrassBomb->GetPosition()) <= HorizontalDistanceSq(vHero, vGiver)) {
			m_iIconKind = ICON_GRASS_BOMB;
			a_rvTarget = m_pGrassBomb->GetPosition();
		} else {
			m_iIconKind = ICON_CHALLENGE_GIVER;
			a_rvTarget = vGiver;
		}
		return TTRUE;
	}
	if (m_pGrassBomb != TNULL) {
		m_iIconKind = ICON_GRASS_BOMB;
		a_rvTarget = m_pGrassBomb->GetPosition();
		return TTRUE;
	}
	if (m_pChallengeGiver != TNULL) {
		m_iIconKind = ICON_CHALLENGE_GIVER;
		a_rvTarget = rNeighbours.GetChallengePosition(m_pChallengeGiver);
		return TTRUE;
	}
	return TFALSE;
}

void APlomNavRingComponent::DisplayObjective(const TVector4& a_rvTarget)
{
	PlaceIcon(m_pObjectiveIcon, a_rvTarget, OBJECTIVE_SCALE);
	PlayDisplay(m_pObjectiveIcon, FLAG_OBJECTIVE);
}

// ---- Buildings -----------------------------------------------------------------------------

TBOOL APlomNavRingComponent::GetBuildingDistance(ABuildingInstance* a_pBuilding, TFLOAT& a_rfDistance) const
{
	const TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	if (pInstance == TNULL || pInstance->bounds.Get() == TNULL) return TFALSE;
	const TerrainTypes::InstanceBounds& rBounds = *pInstance->bounds.Get();
	const TFLOAT* pCentre = rBounds.centre.Get();
	const TFLOAT* pExtents = rBounds.extents.Get();
	if (pCentre == TNULL || pExtents == TNULL) return TFALSE;
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	const TVector4 vCentre(pCentre[0], pCentre[1], pCentre[2], 1.0f);
	const TVector4 vExtents(pExtents[0], pExtents[1], pExtents[2], 0.0f);
	// Treats the bounds as a sphere whose radius is the length of the extents. With the centre 50
	// away and extents (2, 3, 6), the radius is 7 and the result 43. It is negative inside the
	// sphere, which still compares correctly as nearest.
	a_rfDistance = (vHero - vCentre).Magnitude() - vExtents.Magnitude();
	return TTRUE;
}

void APlomNavRingComponent::SetBuilding(ABuildingInstance* a_pBuilding)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// Only a glint in the ring's own slot is removed; one held under another slot is left alone.
	if (m_pBuilding != TNULL && rNeighbours.GetGlintSlot(m_pBuilding) == GLINT_SLOT) rNeighbours.DetachGlint(m_pBuilding);
	m_pBuilding = a_pBuilding;
	// Attaches only when the building has no glint slot, so an existing glint is not replaced.
	// UpdateBuildings therefore checks the slot again before updating the glint.
	if (m_pBuilding != TNULL && rNeighbours.GetGlintSlot(m_pBuilding) < 0) rNeighbours.AttachGlint(m_pBuilding, GLINT_SLOT);
}

void APlomNavRingComponent::UpdateBuildings(TFLOAT a_fDeltaTime)
{
	ABuildingManager* pManager = ABuildingManager::GetSingleton();
	const TINT iNumBuildings = pManager->GetNumBuildings();
	// A painted building is only forgotten: painting it gave its glint slot up.
	if (m_pBuilding != TNULL && (m_pBuilding->GetFlags() & ABuildingInstance::Flags_Painted)) {
		m_pBuilding = TNULL;
		// Restarting the pass and clearing the bit hold back the display of the next building
		// until a pass has reached the end of the list again.
		m_iBuildingIndex = 0;
		m_uiFlags &= ~FLAG_OBJECTIVE;
	}

	TFLOAT fBest = std::numeric_limits<TFLOAT>::infinity();
	// The current building's distance is measured afresh on each step, because the hero moves; a
	// candidate has to beat the present distance, not the one from when it was chosen.
	if (m_pBuilding != TNULL) GetBuildingDistance(m_pBuilding, fBest);
	ABuildingInstance* pBest = m_pBuilding;
	// Spreads the scan over steps, 49 buildings at a time, with m_iBuildingIndex carrying on where
	// the last step stopped. With 200 buildings, four steps cover 196 and the fifth reaches the
	// end. A list shorter than 49 is gone through more than once in a step.
	for (TINT i = 0; i < BUILDINGS_PER_STEP - 1; i++) {
		TASSERT(m_iBuildingIndex < pManager->GetNumBuildings());
		// The index survives between steps while the count may differ, so it is brought back into
		// range before use.
		if (m_iBuildingIndex >= iNumBuildings || m_iBuildingIndex < 0) m_iBuildingIndex = 0;
		ABuildingInstance* pBuilding = pManager->GetBuilding(m_iBuildingIndex);
		TFLOAT fDistance;
		if (pBuilding != TNULL && IsUnpaintedBuilding(pBuilding) && GetBuildingDistance(pBuilding, fDistance) &&
		    fDistance < fBest) {
			fBest = fDistance;
			pBest = pBuilding;
		}
		if (++m_iBuildingIndex >= iNumBuildings) {
			m_iBuildingIndex = 0;
			// The icon is shown only when a pass ends with a building already held from an earlier
			// step, so it does not flash on an early, farther candidate. With 200 buildings that
			// is the fifth step; with 10 it is the second, as m_pBuilding is set after the loop.
			if (m_pBuilding != TNULL) PlayDisplay(m_pObjectiveIcon, FLAG_OBJECTIVE);
		}
	}
	// Changing through SetBuilding moves the glint from the old building to the new one.
	if (pBest != m_pBuilding) SetBuilding(pBest);

	if (m_pBuilding == TNULL) {
		m_uiFlags &= ~FLAG_OBJECTIVE;
		return;
	}
	m_iIconKind = ICON_UNPAINTED;
	// No null checks here: a building becomes m_pBuilding only after GetBuildingDistance has found
	// its bounds and centre.
	const TFLOAT* pCentre = m_pBuilding->GetTerrainInstance()->bounds.Get()->centre.Get();
	PlaceIcon(m_pObjectiveIcon, TVector4(pCentre[0], pCentre[1], pCentre[2], 1.0f), OBJECTIVE_SCALE);
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	if (rNeighbours.GetGlintSlot(m_pBuilding) == GLINT_SLOT)
		rNeighbours.UpdateGlint(m_pBuilding, a_fDeltaTime, m_pOwner->GetCamera());
}

// ---- Water ---------------------------------------------------------------------------------

TVector4 APlomNavRingComponent::GetWaterChainPoint(TINT a_iPoint) const
{
	const APlomNeighbours::NavWaterPoint* pPoints;
	const TINT iCount = APlomNeighbours::Get().GetWaterPoints(pPoints);
	// The index must be valid; UpdateWater checks it against the current count before calling.
	const APlomNeighbours::NavWaterPoint& rPoint = pPoints[a_iPoint];
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	const TVector4 vP = rPoint.m_vPosition;
	TINT iNeighbour = -1;
	TFLOAT fNearest = std::numeric_limits<TFLOAT>::infinity();
	// Picks the linked point nearest to the hero, skipping indices outside the list. With no
	// usable link, the point itself is the answer.
	for (TINT iIndex : rPoint.m_aiNeighbours) {
		if (iIndex < 0 || iIndex >= iCount) continue;
		const TFLOAT fDistance = TVector4::DistanceSq(vHero, pPoints[iIndex].m_vPosition);
		if (fDistance < fNearest) {
			fNearest = fDistance;
			iNeighbour = iIndex;
		}
	}
	if (iNeighbour < 0) return vP;
	const TVector4 vSegment = pPoints[iNeighbour].m_vPosition - vP;
	const TFLOAT fLengthSq = vSegment.MagnitudeSq();
	// Two points at the same place would make the projection below divide by zero.
	if (fLengthSq <= 0.0f) return vP;
	// Projects the hero onto the segment and clamps to its ends. From (0, 0, 0) to (10, 0, 0) with
	// the hero at (4, 0, 3), the factor is 40 / 100 = 0.4 and the result (4, 0, 0); a hero at x =
	// -5 gives -0.5, clamped to the start.
	TFLOAT fT = (vHero - vP).DotProduct3(vSegment) / fLengthSq;
	fT = fT < 0.0f ? 0.0f : (fT > 1.0f ? 1.0f : fT);
	return TVector4(vP.x + vSegment.x * fT, vP.y + vSegment.y * fT, vP.z + vSegment.z * fT, 1.0f);
}

void APlomNavRingComponent::UpdateWater(TFLOAT a_fDeltaTime)
{
	// A hero already in water needs no guide to it. The timer is held at its reset value, so the
	// water points are searched again only after that delay once he is out.
	if (m_pOwner->GetPlomFlags() & APlomEntity::BFLAG_INWATER) {
		m_pHydrant = TNULL;
		m_iWaterPoint = -1;
		m_fWaterScanTime = WATER_RESET_TIME;
		m_uiFlags &= ~FLAG_WATER;
		return;
	}
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	TBOOL bTarget = m_pHydrant != TNULL;
	TVector4 vTarget = bTarget ? m_pHydrant->GetPosition() : vHero;
	// Infinity without a hydrant lets any chosen water point win the comparison below.
	const TFLOAT fHydrant = bTarget ? TVector4::DistanceSq(vHero, vTarget) : std::numeric_limits<TFLOAT>::infinity();

	const APlomNeighbours::NavWaterPoint* pPoints;
	const TINT iCount = APlomNeighbours::Get().GetWaterPoints(pPoints);
	m_fWaterScanTime -= a_fDeltaTime;
	if (m_fWaterScanTime <= 0.0f) {
		m_fWaterScanTime = WATER_INTERVAL;
		m_iWaterPoint = -1;
		TFLOAT fBest = std::numeric_limits<TFLOAT>::infinity();
		for (TINT i = 0; i < iCount; i++) {
			// Only points with this bit can be chosen as the start; the neighbour taken in
			// GetWaterChainPoint does not need it.
			if (!(pPoints[i].m_uiFlags & 0x1)) continue;
			const TFLOAT fDistance = TVector4::DistanceSq(vHero, pPoints[i].m_vPosition);
			if (fDistance < fBest) {
				fBest = fDistance;
				m_iWaterPoint = i;
			}
		}
	}
	// The index is kept between scans, so it is checked against the count fetched in this step
	// before it is used.
	if (m_iWaterPoint >= iCount) m_iWaterPoint = -1;
	// The water point itself is compared with the hydrant, while the icon points at the nearest
	// place on its segment, which may be closer still.
	if (m_iWaterPoint >= 0 && TVector4::DistanceSq(vHero, pPoints[m_iWaterPoint].m_vPosition) < fHydrant) {
		vTarget = GetWaterChainPoint(m_iWaterPoint);
		bTarget = TTRUE;
	}

	if (!bTarget) {
		m_uiFlags &= ~FLAG_WATER;
		return;
	}
	PlaceIcon(m_pWaterIcon, vTarget, IsInked() ? OBJECTIVE_SCALE : SMALL_SCALE);
	PlayDisplay(m_pWaterIcon, FLAG_WATER);
}

// ---- Paint bots ----------------------------------------------------------------------------

void APlomNavRingComponent::ScanEntities()
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return;
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	const TBOOL bInWater = (m_pOwner->GetPlomFlags() & APlomEntity::BFLAG_INWATER) != 0;
	ANavRingEntityFilter oFilter;
	TINT iCount = 0;
	// Adds nothing to a slot it finds no entity for, so UpdatePaintBots empties the slots and the
	// hydrant first.
	ABaseEntity** ppEntities = pHash->GetEntitiesInRange(vHero, ENTITY_SCAN_RADIUS, iCount, &oFilter, TFALSE,
	                                                     ENTITY_SCAN_CAPACITY, TFALSE, TFALSE, TFALSE);
	TFLOAT afBest[BOT_COUNT];
	for (TFLOAT& rfBest : afBest) rfBest = std::numeric_limits<TFLOAT>::infinity();
	TFLOAT fBestHydrant = std::numeric_limits<TFLOAT>::infinity();
	for (TINT i = 0; i < iCount; i++) {
		ABaseEntity* pEntity = ppEntities[i];
		const APlomNeighbours::NAVENTITY eKind = ANavRingEntityFilter::GetKind(pEntity);
		const TINT iColour = rNeighbours.GetNavEntityColour(pEntity, eKind);
		// Stays -1 for hydrants, civilians and bots of an unlisted colour, which then take no
		// paint-bot slot.
		TINT iSlot = -1;
		switch (eKind) {
			case APlomNeighbours::NAVENTITY_LeechBot:
				TASSERT(pEntity->IsTargetable());
				iSlot = BotSlot(LEECHBOT_COLOURS, iColour);
				break;
			case APlomNeighbours::NAVENTITY_BigPaintBot:
				TASSERT(pEntity->IsTargetable());
				iSlot = BotSlot(BIGBOT_COLOURS, iColour);
				break;
			case APlomNeighbours::NAVENTITY_Hydrant:
				if (!bInWater) {
					const TFLOAT fDistance = TVector4::DistanceSq(vHero, pEntity->GetPosition());
					if (fDistance < fBestHydrant) {
						fBestHydrant = fDistance;
						m_pHydrant = pEntity;
					}
				}
				break;
			default: break;
		}
		if (iSlot < 0) continue;
		const TFLOAT fDistance = TVector4::DistanceSq(vHero, pEntity->GetPosition());
		// Leech bots and big paint bots of one colour compete for the same slot; the nearest of
		// either kind takes it.
		if (fDistance < afBest[iSlot]) {
			afBest[iSlot] = fDistance;
			m_apPaintBots[iSlot] = pEntity;
		}
	}
}

void APlomNavRingComponent::UpdatePaintBots(TFLOAT a_fDeltaTime)
{
	m_fPaintBotScanTime -= a_fDeltaTime;
	if (m_fPaintBotScanTime <= 0.0f) {
		m_fPaintBotScanTime = PAINT_BOT_INTERVAL;
		// Emptied before the scan so that bots and hydrants now out of range do not linger.
		for (ABaseEntity*& rpBot : m_apPaintBots) rpBot = TNULL;
		m_pHydrant = TNULL;
		ScanEntities();
	}
	for (TINT i = 0; i < BOT_COUNT; i++) {
		// A bot can die between two scans, so this is tested on each step; the slot then stays
		// empty until the next scan.
		if (m_apPaintBots[i] != TNULL && m_apPaintBots[i]->IsFlagged(ABaseEntity::FLAG_Dead)) m_apPaintBots[i] = TNULL;
		if (m_apPaintBots[i] != TNULL) {
			// Placed on each step from the bot's current position, so the icon follows it between
			// scans.
			PlaceIcon(m_apPaintBotIcons[i], m_apPaintBots[i]->GetPosition(), SMALL_SCALE);
			PlayDisplay(m_apPaintBotIcons[i], BOT_FLAGS[i]);
		} else if (m_uiFlags & BOT_FLAGS[i]) {
			PlayNormal(m_apPaintBotIcons[i], BOT_FLAGS[i]);
		}
	}
}

// ---- Icons ---------------------------------------------------------------------------------

void APlomNavRingComponent::PlaceIcon(void* a_pIcon, const TVector4& a_rvTarget, TFLOAT a_fScale)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	TVector4 vDirection(a_rvTarget.x - vHero.x, 0.0f, a_rvTarget.z - vHero.z, 0.0f);
	const TFLOAT fLength = vDirection.MagnitudeXZ();
	// Scales the horizontal offset to the ring's radius times the fade. A target 30 and 40 units
	// away on x and z is 50 off, so the factor at full fade is 0.15 and the icon sits at (4.5, 6)
	// from the hero. A target straight above or below gives length 0 and leaves the icon on the
	// hero.
	const TFLOAT fDistance = fLength > 0.0f ? m_fFade * RING_RADIUS / fLength : 0.0f;
	TVector4 vPoint(vHero.x + vDirection.x * fDistance, vHero.y, vHero.z + vDirection.z * fDistance, 1.0f);

	TFLOAT fScale = a_fScale;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	TViewport* pViewport = TNULL;
	ACamera* pCamera = m_pOwner->GetCamera();
	if (pCamera != TNULL && pRenderer != TNULL && pRenderer->GetViewportManager() != TNULL)
		pViewport = pRenderer->GetViewportManager()->GetViewportForCamera(pCamera);
	if (pViewport != TNULL) {
		const TMatrix44& rCamera = pCamera->GetMatrix().m_mTransform;
		// Depth along the camera's third axis, taken while vPoint is still a world position;
		// WorldToGUI below overwrites it.
		const TFLOAT fDepth = (vPoint - rCamera.GetTranslation()).DotProduct3(rCamera.AsBasisVector4(2));
		// Behind the camera the scale would turn the icon over (or divide by zero).
		if (fDepth <= 0.0f) {
			rNeighbours.SetNavRingIconVisible(a_pIcon, TFALSE);
			return;
		}
		// Makes icons shrink with distance: scale 0.6 at depth 20 gives 1.5, and at depth 50 the
		// given scale is unchanged.
		fScale = DEPTH_SCALE * a_fScale / fDepth;
	}
	rNeighbours.SetNavRingIconVisible(a_pIcon, TTRUE);
	if (pRenderer != TNULL) pRenderer->WorldToGUI(vPoint, pViewport);
	TFLOAT fWidth, fHeight;
	rNeighbours.GetNavRingIconSize(a_pIcon, fWidth, fHeight);
	// Shifts by half the scaled size to centre the icon on the point: 64 wide at scale 1.5 moves
	// left by 48.
	rNeighbours.SetNavRingIconTransform(a_pIcon, fScale, vPoint.x - fWidth * fScale * 0.5f,
	                                    vPoint.y - fHeight * fScale * 0.5f);
}

void APlomNavRingComponent::PlayDisplay(void* a_pIcon, TUINT32 a_uiFlag)
{
	// Callers ask on each step; the bit lets the timeline start once instead of restarting every
	// time.
	if (m_uiFlags & a_uiFlag) return;
	APlomNeighbours::Get().PlayNavRingIconTimeline(a_pIcon, "Display", "EndDisplay");
	m_uiFlags |= a_uiFlag;
}

void APlomNavRingComponent::PlayNormal(void* a_pIcon, TUINT32 a_uiFlag)
{
	APlomNeighbours::Get().PlayNavRingIconTimeline(a_pIcon, "Normal", "EndNormal");
	m_uiFlags &= ~a_uiFlag;
}

// ---- Clearing ------------------------------------------------------------------------------

void APlomNavRingComponent::ClearTargets()
{
	ClearObjective();
	ClearPaintBots();
	ClearWater();
	ClearBuilding();
}

void APlomNavRingComponent::ClearObjective()
{
	m_pChallenge = TNULL;
	m_bHasTarget = TFALSE;
	m_pChallengeGiver = TNULL;
	m_pGrassBomb = TNULL;
	// Zero makes the next search run at once. The building and its glint are not touched here;
	// ClearBuilding handles them.
	m_fRetargetTime = 0.0f;
	m_uiFlags &= ~FLAG_OBJECTIVE;
}

void APlomNavRingComponent::ClearPaintBots()
{
	for (TINT i = 0; i < BOT_COUNT; i++) {
		m_apPaintBots[i] = TNULL;
		PlayNormal(m_apPaintBotIcons[i], BOT_FLAGS[i]);
	}
	// Delays the first entity scan after opening by this time, and the hydrant search with it.
	m_fPaintBotScanTime = PAINT_BOT_RESET_TIME;
}

void APlomNavRingComponent::ClearWater()
{
	m_pHydrant = TNULL;
	m_iWaterPoint = -1;
	m_fWaterScanTime = WATER_RESET_TIME;
	m_uiFlags &= ~FLAG_WATER;
}

void APlomNavRingComponent::ClearBuilding()
{
	SetBuilding(TNULL);
	m_iBuildingIndex = 0;
}

// ---- Entity filter -------------------------------------------------------------------------

APlomNeighbours::NAVENTITY ANavRingEntityFilter::GetKind(ABaseEntity* a_pEntity)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const Varen::TClass* pClass = a_pEntity->GetClass();
	for (APlomNeighbours::NAVENTITY eKind :
	     {APlomNeighbours::NAVENTITY_LeechBot, APlomNeighbours::NAVENTITY_BigPaintBot,
	      APlomNeighbours::NAVENTITY_Civilian, APlomNeighbours::NAVENTITY_Hydrant}) {
		const Varen::TClass* pKindClass = rNeighbours.GetNavEntityClass(eKind);
		// A kind without a class is skipped, so a null class can never count as a match.
		if (pKindClass != TNULL && pClass == pKindClass) return eKind;
	}
	return APlomNeighbours::NAVENTITY_None;
}

TBOOL ANavRingEntityFilter::Accept(ABaseEntity* a_pEntity)
{
	switch (GetKind(a_pEntity)) {
		case APlomNeighbours::NAVENTITY_LeechBot:
		// ScanEntities asserts the same condition on the bots it receives, so the two must be
		// changed together.
		case APlomNeighbours::NAVENTITY_BigPaintBot: return a_pEntity->IsTargetable();
		case APlomNeighbours::NAVENTITY_Civilian: return !APlomNeighbours::Get().IsCivTransformed(a_pEntity);
		case APlomNeighbours::NAVENTITY_Hydrant: return TTRUE;
		default: return TFALSE;
	}
}
