/*
 * Carries a building from a hero's touch to its new colour, score and owner, and runs the timed
 * effects that follow. A contact only stores the hero and the position; the next Update applies
 * them through Paint, which goes on to PaintColour or PaintInk. Update also drives the pulse, the
 * contest hold, the ink fade and the dimming. These set Flags_KeepActive while they need another
 * frame, since the manager drops a building from its active list without it. SetPaintColour is the
 * other way in, for colours set by code. Both ways store the new colour before telling the blocks,
 * which read it back from the building.
 */
#include "game/Buildings/ABuildingInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TMaterial.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TVector4;

namespace {

// The hero's paint colour index; an inked hero counts as black.
TINT HeroColourIndex(APaintNeighbours& a_rN, ABaseEntity* a_pPlom)
{
	const TINT iColour = a_rN.GetHeroColour(a_pPlom);
	return (iColour & APaintNeighbours::COLOUR_InkBit) ? APaintNeighbours::COLOUR_BLACK : iColour;
}

// Strictly between the two constants, so neither the unpainted colour nor ink counts. The test
// leans on the enum placing the ordinary paints between them.
TBOOL IsBasicPaint(TINT a_iColour)
{
	return a_iColour > APaintNeighbours::COLOUR_WHITE && a_iColour < APaintNeighbours::COLOUR_BLACK;
}

// Materials whose name starts with these keep their texture count when a pattern goes.
TBOOL KeepsPatternTextures(const TCHAR* a_szName)
{
	// The comparison is a case-sensitive prefix: "window_a" matches, "Window" does not. A material
	// without a name does not match, so it loses its pattern texture in StopColourEffect.
	return a_szName != TNULL && (std::strncmp(a_szName, "window", 6) == 0 || std::strncmp(a_szName, "sticker", 7) == 0);
}

} // namespace

// -1 stands for no owner, no contest, no pattern and no glint. The terrain instance is null until
// OnInstanceCreated links one, so the queries and updates below have to cope with null.
ABuildingInstance::ABuildingInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints)
    : AModelInstance2(a_pModel, a_bSoundBreakpoints, TFALSE), m_uiFlags(0), m_iMultiplayerOwner(-1), m_iContestSize(-1),
      m_uiCurrentColour(0), m_uiPaintLayerMask(0), m_vPendingPaintPos(0, 0, 0, 1), m_pPendingPainter(TNULL),
      m_fContestTimer(-1.0f), m_apBlocks{TNULL, TNULL}, m_oNode(this), m_pTerrainInstance(TNULL), m_fGrymTimer(0.0f),
      m_fPulseTime(0.0f), m_fColourFadeTimer(0.0f), m_afTexScale{1.0f, 1.0f}, m_iTexScaleIndex(0), m_iPatternSet(-1),
      m_iGlintIndex(-1), m_uiWantedColour(NO_WANTED_COLOUR)
{
	SetUseAmbientColour(TTRUE);
	m_iTexScaleIndex = APaintNeighbours::Get().NextTexScaleIndex();
}

ABuildingInstance::~ABuildingInstance()
{
	// Unlinked first, because RemoveBuilding asserts that the node has left the active list. If
	// the manager is already gone, the unlinking is all there is to do.
	if (m_oNode.IsLinked()) m_oNode.Remove();
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->RemoveBuilding(this);
}

TUINT32 ABuildingInstance::GetInstanceFlags() const
{
	// No terrain instance reads as no flags at all. A set flag therefore also proves that
	// m_pTerrainInstance is not null, which StopColourEffect relies on.
	return m_pTerrainInstance != TNULL ? m_pTerrainInstance->m_uiFlags : 0;
}

// The position row of the terrain instance's matrix; the model instance's without one.
TVector4 ABuildingInstance::GetInstancePosition() const
{
	TVector4 vPosition(0, 0, 0, 1);
	if (m_pTerrainInstance != TNULL && m_pTerrainInstance->transform.Get() != TNULL) {
		const TFLOAT* pfMatrix = m_pTerrainInstance->transform.Get();
		vPosition = TVector4(pfMatrix[12], pfMatrix[13], pfMatrix[14], 1.0f);
	}
	else {
		GetPosition(vPosition);
	}
	return vPosition;
}

void ABuildingInstance::ActivateSelf()
{
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->ActivateInstance(this);
}

// ---- Hooks ---------------------------------------------------------------------------------

void ABuildingInstance::OnInstanceCreated(TerrainTypes::Instance* a_pInstance)
{
	// Without a model instance there is no building object. The instance's colour is then kept in
	// typeData, starting with the unpainted one.
	ABuildingInstance* pBuilding = static_cast<ABuildingInstance*>(a_pInstance->modelInstance.Get());
	if (pBuilding == TNULL) {
		a_pInstance->typeData = DEFAULT_AMBIENT_COLOUR;
		return;
	}
	// Set before AddBuilding, which reads the terrain instance's type to choose between the
	// building and the landmark array.
	pBuilding->m_pTerrainInstance = a_pInstance;
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->AddBuilding(pBuilding);
}

void ABuildingInstance::OnInstanceReset(TerrainTypes::Instance* a_pInstance)
{
	// Puts back only the colour kept in typeData; an instance with a building goes through that
	// building's own Reset.
	if (a_pInstance->modelInstance.Get() == TNULL) a_pInstance->typeData = DEFAULT_AMBIENT_COLOUR;
}

void ABuildingInstance::OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
                                          const TVector4& a_rvPosition)
{
	TASSERT((a_pInstance->m_uiFlags & 7) == TerrainTypes::InstanceType_Building);
	ABuildingInstance* pBuilding = static_cast<ABuildingInstance*>(a_pInstance->modelInstance.Get());
	APaintNeighbours& rN = APaintNeighbours::Get();
	// The order matters: the last test asserts the one without a hero and can play a sound, so it
	// runs only for a real hero on a building that passed the others.
	if (pBuilding == TNULL || !pBuilding->IsAPaintableBuilding() || !rN.IsHero(a_pEntity) ||
	    !pBuilding->IsAPaintableBuilding(a_pEntity))
		return;

	if (rN.GetMultiPlayerGameType() == APaintNeighbours::GAMETYPE_MP_NONE) {
		// Painting waits for Update. Several touches before then overwrite each other, so the last
		// one paints.
		pBuilding->ActivateSelf();
		pBuilding->m_pPendingPainter = a_pEntity;
		pBuilding->m_vPendingPaintPos = a_rvPosition;
		return;
	}
	// Multiplayer: within the contest hold only a bigger hero repaints; the owner's colour
	// renews the hold.
	const TINT iSize = rN.GetPlomSize(a_pEntity);
	// Without a hold m_iContestSize is -1, so any size from 0 up wins. Example: a size 3 hero
	// paints and holds for 0.65 s. A size 5 hero then takes over with a fresh hold, a size 2 hero
	// is ignored, and another size 3 hero renews the hold only if its colour is already on the
	// building.
	if (iSize > pBuilding->m_iContestSize) {
		pBuilding->m_iContestSize = TINT8(iSize);
		pBuilding->ActivateSelf();
		pBuilding->m_pPendingPainter = a_pEntity;
		pBuilding->m_fContestTimer = s_cfContestTime;
		pBuilding->m_vPendingPaintPos = a_rvPosition;
	}
	else if (iSize == pBuilding->m_iContestSize && HeroColourIndex(rN, a_pEntity) == pBuilding->m_uiCurrentColour) {
		pBuilding->m_fContestTimer = s_cfContestTime;
		pBuilding->ActivateSelf();
	}
}

void ABuildingInstance::OnInstanceTrigger(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom)
{
	TASSERT((a_pInstance->m_uiFlags & 7) == TerrainTypes::InstanceType_Building);
	APaintNeighbours& rN = APaintNeighbours::Get();
	ABuildingInstance* pBuilding = static_cast<ABuildingInstance*>(a_pInstance->modelInstance.Get());
	if (pBuilding == TNULL) {
		// Only an instance still at the default colour takes a random one, so later triggers leave
		// the colour it got.
		if (a_pInstance->typeData == DEFAULT_AMBIENT_COLOUR) a_pInstance->typeData = rN.GetBrightColour(rN.GetRandomColour());
		return;
	}
	TINT iColour;
	if (rN.GetMultiPlayerGameType() == APaintNeighbours::GAMETYPE_MP_NONE) {
		iColour = rN.GetRandomColour();
		rN.ScoreBuildingPaint(pBuilding, 0, pBuilding->GetInstancePosition(), 0, TTRUE);
	}
	else {
		const APaintNeighbours::ScoringProperties& rScoring = rN.GetScoringProperties();
		TINT iPoints = rScoring.m_iBuildingPoints;
		// The product is cut to a whole number: 25 points at a factor of 0.5 give 12.
		// Flags_Painted still describes the building before this trigger, since SetPaintColour
		// runs last.
		if (pBuilding->m_uiFlags & Flags_Painted) iPoints = TINT(TFLOAT(iPoints) * rScoring.m_fRepaintFactor);
		TVector4 vCentre = pBuilding->GetInstancePosition();
		if (a_pInstance->bounds.Get() != TNULL && a_pInstance->bounds.Get()->centre.Get() != TNULL) {
			const TFLOAT* pfCentre = a_pInstance->bounds.Get()->centre.Get();
			vCentre = TVector4(pfCentre[0], pfCentre[1], pfCentre[2], 1.0f);
		}
		rN.AwardPoints(rN.GetPlayerIndex(a_pPlom), iPoints, vCentre);
		iColour = HeroColourIndex(rN, a_pPlom);
	}
	// No player and no animation, so the colour shows at once. As it does not come from a chain,
	// it also drops a chain paint still waiting for this building.
	pBuilding->SetPaintColour(TUINT8(iColour), -1, TFALSE, TFALSE);
}

// ---- Update --------------------------------------------------------------------------------

void ABuildingInstance::Update(TFLOAT a_fDeltaTime)
{
	// A negative m_fPulseTime is the delay still to wait. After it the sine swings between -1 and
	// 1, so the scale moves between 0.8 and 1.0 and does not exceed the normal size.
	if (m_uiFlags & Flags_Pulse) {
		m_uiFlags |= Flags_KeepActive;
		m_fPulseTime = std::clamp(m_fPulseTime + a_fDeltaTime, -10000.0f, 10000.0f);
		if (m_fPulseTime > 0.0f) SetScale(std::sin(m_fPulseTime * PULSE_RATE) * PULSE_AMPLITUDE + 1.0f - PULSE_AMPLITUDE);
	}
	if (m_uiFlags & Flags_PulseReturn) {
		TASSERT(!(m_uiFlags & Flags_Pulse));
		// Each frame closes the share 3 x dt of the gap to 1: at a dt of 0.05 a scale of 0.8 moves
		// to 0.83. The clamp keeps a long frame from overshooting.
		const TFLOAT fT = std::clamp(a_fDeltaTime * 3.0f, 0.0f, 1.0f);
		TVector4 vScale = GetScale();
		TFLOAT* apfAxes[3] = {&vScale.x, &vScale.y, &vScale.z};
		TFLOAT fDistanceSq = 0.0f;
		for (TFLOAT* pfAxis : apfAxes) {
			const TFLOAT fMoved = *pfAxis + (1.0f - *pfAxis) * fT;
			*pfAxis = *pfAxis < 1.0f ? std::min(fMoved, 1.0f) : std::max(fMoved, 1.0f);
			fDistanceSq += (1.0f - *pfAxis) * (1.0f - *pfAxis);
		}
		fDistanceSq += (1.0f - vScale.w) * (1.0f - vScale.w);
		// The squared gaps are added up. With w at 1, three axes at 0.9 give 0.03 and go on, while
		// three at 0.95 give 0.0075 and snap to exactly 1, the value StartPulse asserts.
		if (fDistanceSq >= 0.01f) {
			SetScale(vScale);
			m_uiFlags |= Flags_KeepActive;
		}
		else {
			SetScale(TVector4(1, 1, 1, 1));
			m_uiFlags &= ~Flags_PulseReturn;
		}
	}
	if (m_pPendingPainter != TNULL) {
		// The hero's colour is read here, not at the touch. The pointer is cleared after one
		// attempt, whether or not Paint accepted it.
		Paint(m_pPendingPainter, m_vPendingPaintPos);
		m_pPendingPainter = TNULL;
	}
	if (m_fContestTimer > 0.0f) {
		m_fContestTimer -= a_fDeltaTime;
		m_uiFlags |= Flags_KeepActive;
		if (m_fContestTimer < 0.0f) {
			m_fContestTimer = -1.0f;
			m_iContestSize = -1;
		}
	}
	// Both run after Paint, so they already see ink or a colour applied in this frame.
	UpdateInk(a_fDeltaTime);
	UpdateDimming(a_fDeltaTime);
}

// Black for the first second, then a fade to grey over two.
void ABuildingInstance::UpdateInk(TFLOAT a_fDeltaTime)
{
	if (!(m_uiFlags & Flags_Inked)) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	m_uiFlags |= Flags_KeepActive;
	// On a light-mapped instance the clock waits for the running transition, so the building gets
	// its full time as ink afterwards.
	if ((GetInstanceFlags() & TerrainTypes::InstanceFlags_LightMapped) && rN.IsBuildingInTransition(this)) return;
	m_fGrymTimer -= a_fDeltaTime;
	if (!(m_fGrymTimer > 0.0f)) {
		SetAmbientColour(DEFAULT_AMBIENT_COLOUR);
		m_uiFlags &= ~Flags_Inked;
		m_uiCurrentColour = 0;
		m_iMultiplayerOwner = -1;
	}
	else if (m_fGrymTimer < 2.0f) {
		TASSERT(0.0f <= m_fGrymTimer && m_fGrymTimer <= s_cfFadeTime);
		// The factor falls from 1 to 0 over the last two seconds. With 1.0 s left it is 0.5 and
		// LerpColour gives 0x7F94938B, half way between ink and the default.
		SetAmbientColour(LerpColour(DEFAULT_AMBIENT_COLOUR, INK_COLOUR, m_fGrymTimer * 0.5f));
	}
}

void ABuildingInstance::UpdateDimming(TFLOAT a_fDeltaTime)
{
	if (m_pTerrainInstance == TNULL) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	// Dimming belongs to game type 2 and to PaintOnce instances; elsewhere a colour stays bright.
	if (rN.GetMultiPlayerGameType() != 2 && !(GetInstanceFlags() & TerrainTypes::InstanceFlags_PaintOnce)) return;
	if ((m_uiFlags & Flags_Dimmed) || m_uiCurrentColour == APaintNeighbours::COLOUR_BLACK ||
	    m_uiCurrentColour == APaintNeighbours::COLOUR_WHITE)
		return;
	m_uiFlags |= Flags_KeepActive;
	// The timer stands still during the transition, so darkening starts only when the bright
	// colour has been reached.
	if (rN.IsBuildingInTransition(this)) return;
	m_fColourFadeTimer -= a_fDeltaTime;
	if (m_fColourFadeTimer <= 0.0f) {
		m_fColourFadeTimer = 0.0f;
		m_uiFlags &= ~Flags_KeepActive;
		m_uiFlags |= Flags_Dimmed;
	}
	// The factor rises as the timer falls: 2.5 s left gives 0 (bright), 1.25 s gives 0.5 and 0
	// gives 1 (dark). Flags_Dimmed then ends the work until a new colour clears it.
	SetAmbientColour(LerpColour(rN.GetBrightColour(m_uiCurrentColour), rN.GetDarkColour(m_uiCurrentColour),
	                            1.0f - m_fColourFadeTimer / s_cfColourFadeTime));
}

// ---- Paint ---------------------------------------------------------------------------------

void ABuildingInstance::Paint(ABaseEntity* a_pPlom, const TVector4& a_rvPosition)
{
	// Asked again, since the building may have been locked or the hero may have changed colour
	// after the touch was stored.
	if (!IsAPaintableBuilding(a_pPlom)) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	const TINT iGameType = rN.GetMultiPlayerGameType();
	TINT iColour = HeroColourIndex(rN, a_pPlom);
	TUINT32 uiColour = rN.GetHeroARGB(a_pPlom);

	// Index and ARGB are replaced together: the index is what the building remembers and the
	// blocks count, the ARGB is what it shows.
	if (rN.GetHeroFlags(a_pPlom) & APaintNeighbours::HEROFLAG_ChallengeColour) {
		const TINT iChallenge = rN.GetChallengeColour(m_pTerrainInstance);
		if (iChallenge > 0) {
			iColour = iChallenge;
			uiColour = rN.GetBrightColour(iColour);
		}
	}
	if (iGameType == 2) {
		// In game type 2 ink does nothing, and a colour counts only on a target building.
		if (iColour == APaintNeighbours::COLOUR_BLACK || !rN.IsTargetBuilding(this)) return;
	}
	else if (iGameType == 3 && iColour != APaintNeighbours::COLOUR_BLACK) {
		// Game type 3 swaps the hero's colour for the one GetMPColour gives, but leaves ink alone.
		iColour = rN.GetMPColour(a_pPlom);
		uiColour = rN.GetBrightColour(iColour);
	}
	const TINT iPlayer = rN.GetPlayerIndex(a_pPlom);

	if (iColour == m_uiCurrentColour) {
		// The same colour again: only a pattern can still go on.
		const TUINT32 uiPatternFlags = TerrainTypes::InstanceFlags_LightMapped | TerrainTypes::InstanceFlags_ColourEffect;
		// A pattern needs a building without one, a player who has at least one, and both flags
		// that SetColour wants for a transition. Otherwise the repeat ends here, without the event
		// at the end.
		if (m_iPatternSet != -1 || rN.GetPatternCount(iPlayer) < 1 || (GetInstanceFlags() & uiPatternFlags) != uiPatternFlags)
			return;
		rN.NotifyBuildingPainted(this);
		SetColour(uiColour, iPlayer, TFALSE, -1);
	}
	else {
		// A new colour starts bright again, with the full 2.5 s before it is dark.
		m_uiFlags &= ~Flags_Dimmed;
		m_uiFlags |= Flags_KeepActive;
		m_fColourFadeTimer = s_cfColourFadeTime;
		const APaintNeighbours::ScoringProperties& rScoring = rN.GetScoringProperties();
		// iScore is what a former owner loses; the painter's own score goes through
		// ScoreBuildingPaint. In a multiplayer game the instance's own value replaces it, 0
		// included, since only a negative one means none.
		TINT iScore = (GetInstanceFlags() & TerrainTypes::InstanceFlags_Uncounted) ? rScoring.m_iSecondBuildingPoints
		                                                                            : rScoring.m_iBuildingPoints;
		if (iGameType >= 0 && Get_MP_BuildingScore() >= 0) iScore = Get_MP_BuildingScore();
		// Must come before PaintInk, which sets Flags_Inked. A first inking would otherwise look
		// like ink on ink and keep its glint slot.
		ReleaseGlintOnPaint(iColour);
		if (iColour != APaintNeighbours::COLOUR_BLACK)
			PaintColour(a_pPlom, a_rvPosition, iColour, uiColour, iPlayer, iScore, iGameType);
		else if (!PaintInk(a_rvPosition, uiColour, iPlayer, iScore))
			return;
	}
	rN.PlayEvent3D(1, 41, rN.GetBodyPosition(a_pPlom));
}

// A held glint slot goes with a paint; a boss-linked building hands an ordinary slot back. An
// ink paint on an inked building keeps it.
void ABuildingInstance::ReleaseGlintOnPaint(TINT a_iColour)
{
	if (m_iGlintIndex < 0 || (a_iColour == APaintNeighbours::COLOUR_BLACK && (m_uiFlags & Flags_Inked))) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (m_iGlintIndex == GLINT_SPECIAL) {
		rN.DetachGlint(this);
		m_iGlintIndex = -1;
	}
	else if (m_uiFlags & Flags_BossLinked) {
		const TINT iSlot = m_iGlintIndex;
		rN.DetachGlint(this);
		rN.PushFreeGlint(iSlot);
		m_iGlintIndex = -1;
	}
}

void ABuildingInstance::PaintColour(ABaseEntity* a_pPlom, const TVector4& a_rvPosition, TINT a_iColour,
                                    TUINT32 a_uiColour, TINT a_iPlayer, TINT a_iScore, TINT a_iGameType)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	const APaintNeighbours::HEROSTATE eState = rN.GetHeroState(a_pPlom);
	// A paint in either of these states continues or starts combo 1; a paint in another state ends
	// the combo.
	if (eState == APaintNeighbours::HEROSTATE_Ballistic || eState == APaintNeighbours::HEROSTATE_StuckWall) {
		if (rN.GetComboState(a_iPlayer) == 1) rN.IncrementCombo(a_iPlayer);
		else rN.StartCombo(a_iPlayer, 1);
	}
	else {
		rN.EndCombo(a_iPlayer);
	}
	// Called while owner, colour and Flags_Painted still describe the building before this paint.
	rN.ScoreBuildingPaint(this, a_iPlayer, a_rvPosition, 0, TFALSE);

	// The building changes hands: the former owner loses the score and the loss is reported. This
	// has to happen before m_iMultiplayerOwner is overwritten.
	if (a_iGameType >= 0 && m_iMultiplayerOwner != a_iPlayer && m_iMultiplayerOwner != -1) {
		TASSERT(m_iMultiplayerOwner >= 0 && m_iMultiplayerOwner < rN.GetNumPlayers());
		rN.AddPoints(m_iMultiplayerOwner, -a_iScore, -1);
		rN.OnBuildingPainted(this, m_iMultiplayerOwner, TFALSE, TVector4(0, 0, 0, 0), 0.0f);
	}
	m_iMultiplayerOwner = TINT8(a_iPlayer);
	m_uiFlags &= ~Flags_Inked;
	m_uiFlags |= Flags_Painted | Flags_PaintedOnce;
	if (a_iGameType >= 0 || !(GetInstanceFlags() & TerrainTypes::InstanceFlags_Uncounted)) rN.SpendPaint(a_pPlom, 1);
	// Stored before the blocks are told, because OnBlockBuildingPainted reads it to test for
	// completion and to pass it along a chain.
	m_uiCurrentColour = TUINT8(a_iColour);

	ABuildingManager* pManager = ABuildingManager::GetSingleton();
	for (PaintableBlock* pBlock : m_apBlocks) {
		if (pBlock == TNULL || pManager == TNULL) continue;
		pManager->OnBlockBuildingPainted(this, a_iPlayer, pBlock);
		// The block does not queue the painted building itself, but an earlier chain may still
		// hold a record for it, which would later paint over the new colour.
		if (pBlock->GetType() == PaintableBlock::TYPE_Chain) pManager->CancelChainPaint(this);
	}
	rN.ReleaseBuildingGlint(this);
	rN.NotifyBuildingPainted(this);
	SetColour(a_uiColour, a_iPlayer, TFALSE, -1);
	rN.PlayBuildingColourSound(a_iColour, a_iPlayer, GetInstancePosition());
	// Comes after the owner is set, because FireInstanceLinks picks its hero by the owner.
	if (m_pTerrainInstance != TNULL) ABuildingManager::FireInstanceLinks(m_pTerrainInstance, MESSAGE_Trigger);
}

// Inking takes the colour and the owner at once; the building shows the ink and fades back.
TBOOL ABuildingInstance::PaintInk(const TVector4& a_rvPosition, TUINT32 a_uiColour, TINT a_iPlayer, TINT a_iScore)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	// Done while colour and owner are still there; a building that wears no colour has nothing to
	// lose.
	if (m_uiCurrentColour != APaintNeighbours::COLOUR_WHITE) {
		if (m_iMultiplayerOwner == -1 || m_iMultiplayerOwner == a_iPlayer) {
			// Inking one's own building is reported as that player's paint action.
			rN.OnBuildingPainted(this, a_iPlayer, TTRUE, a_rvPosition, 0.0f);
		}
		else {
			rN.OnBuildingPainted(this, m_iMultiplayerOwner, TFALSE, TVector4(0, 0, 0, 0), 0.0f);
			rN.AddPoints(m_iMultiplayerOwner, -a_iScore, -1);
		}
	}
	if (rN.GetComboState(a_iPlayer) == 4) rN.IncrementCombo(a_iPlayer);
	else rN.StartCombo(a_iPlayer, 4);
	// An inked building is stored as COLOUR_WHITE, and Flags_Inked is what tells it from an
	// unpainted one. Blocks therefore see it as uncoloured.
	m_uiCurrentColour = APaintNeighbours::COLOUR_WHITE;
	m_iMultiplayerOwner = -1;
	// Already inked: the fade keeps running from where it was instead of starting over.
	if (m_uiFlags & Flags_Inked) return TFALSE;

	rN.ReleaseBuildingGlint(this);
	rN.NotifyBuildingPainted(this);
	SetColour(a_uiColour, a_iPlayer, TFALSE, -1);
	rN.PlayBuildingColourSound(APaintNeighbours::COLOUR_BLACK, a_iPlayer, GetInstancePosition());
	m_uiFlags &= ~Flags_Painted;
	m_uiFlags |= Flags_Inked;
	m_fGrymTimer = s_cfFadeTime;
	TriggerLinkedSpawners();
	return TTRUE;
}

// ---- Colours set by code -------------------------------------------------------------------

void ABuildingInstance::SetPaintColour(TUINT8 a_uiColour, TINT a_iPlayer, TBOOL a_bAnimate, TBOOL a_bFromChain)
{
	// A repeat changes nothing, not even the dim timer or a waiting chain paint.
	if (a_uiColour == m_uiCurrentColour) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	ABuildingManager* pManager = ABuildingManager::GetSingleton();
	const TBOOL bActive = (GetInstanceFlags() & TerrainTypes::InstanceFlags_Active) != 0;
	m_uiFlags &= ~Flags_Dimmed;
	m_fColourFadeTimer = s_cfColourFadeTime;

	TUINT32 uiColour;
	if (a_uiColour == APaintNeighbours::COLOUR_BLACK) {
		m_uiFlags &= ~Flags_Painted;
		m_uiFlags |= Flags_Inked;
		m_fGrymTimer = s_cfFadeTime;
		// Code can ink an idle building, and UpdateInk runs only while the building is in the
		// active list.
		ActivateSelf();
		m_uiCurrentColour = APaintNeighbours::COLOUR_WHITE;
		uiColour = rN.GetBrightColour(APaintNeighbours::COLOUR_BLACK);
		TriggerLinkedSpawners();
		StopColourEffect();
	}
	else if (a_uiColour == APaintNeighbours::COLOUR_WHITE) {
		if (a_bAnimate && a_iPlayer >= 0 && bActive) {
			// Fades through ink rather than turning grey at once.
			m_uiFlags |= Flags_Inked;
			m_fGrymTimer = s_cfFadeTime;
		}
		else {
			m_uiFlags &= ~Flags_Inked;
			StopColourEffect();
		}
		m_uiFlags &= ~Flags_Painted;
		m_uiCurrentColour = APaintNeighbours::COLOUR_WHITE;
		uiColour = rN.GetBrightColour(APaintNeighbours::COLOUR_WHITE);
	}
	else {
		uiColour = rN.GetBrightColour(a_uiColour);
		m_uiFlags &= ~Flags_Inked;
		m_uiFlags |= Flags_Painted | Flags_PaintedOnce;
		// The old colour is kept for the test below, and the new one is stored before the links
		// fire. Linked buildings can lead back here; the colour is then already set, so this
		// building does not fire its links again and the round ends.
		const TUINT8 uiOldColour = m_uiCurrentColour;
		m_uiCurrentColour = a_uiColour;
		if (uiOldColour == APaintNeighbours::COLOUR_WHITE && m_pTerrainInstance != TNULL)
			ABuildingManager::FireInstanceLinks(m_pTerrainInstance, MESSAGE_Trigger);
		// Chain blocks are left out, so a colour set by code does not start a chain, not even when
		// it comes from one.
		for (PaintableBlock* pBlock : m_apBlocks) {
			if (pBlock != TNULL && pManager != TNULL && pBlock->GetType() != PaintableBlock::TYPE_Chain)
				pManager->OnBlockBuildingPainted(this, a_iPlayer, pBlock);
		}
	}
	// A colour from outside wins over a waiting chain paint. For a colour from the chain the
	// manager has already taken the record off.
	if (!a_bFromChain && pManager != TNULL) {
		for (PaintableBlock* pBlock : m_apBlocks) {
			if (pBlock != TNULL && pBlock->GetType() == PaintableBlock::TYPE_Chain) pManager->CancelChainPaint(this);
		}
	}
	rN.ReleaseBuildingGlint(this);
	rN.NotifyBuildingPainted(this);
	// SetColour ignores an effect instance that is not Active, so an inactive one gets its colour
	// directly.
	if (a_bAnimate && a_iPlayer >= 0 && bActive) SetColour(uiColour, a_iPlayer, a_bFromChain, -1);
	else SetAmbientColour(uiColour);
}

void ABuildingInstance::SetColour(TUINT32 a_uiColour, TINT a_iPlayer, TBOOL a_bFast, TINT)
{
	const TUINT32 uiFlags = GetInstanceFlags();
	const TUINT32 uiEffect = TerrainTypes::InstanceFlags_LightMapped | TerrainTypes::InstanceFlags_ColourEffect;
	if ((uiFlags & uiEffect) != uiEffect) {
		SetAmbientColour(a_uiColour);
		return;
	}
	if (!(uiFlags & TerrainTypes::InstanceFlags_Active)) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	TINT iMode;
	// Example: player 0 in a game with one player gives mode 0, or 4 with the AltColourEffect
	// flag; with two players the same call gives 2.
	if (a_iPlayer >= 0 && rN.GetNumPlayers() > 1) iMode = 2;
	else iMode = (uiFlags & TerrainTypes::InstanceFlags_AltColourEffect) ? 4 : 0;
	rN.StartTransition(this, GetAmbientColour(), a_uiColour, iMode, a_iPlayer, a_bFast ? 2.0f : 1.0f);
}

// ---- Queries -------------------------------------------------------------------------------

TBOOL ABuildingInstance::IsAPaintableBuilding() const
{
	if (m_pTerrainInstance == TNULL || m_pTerrainInstance->GetType() != TerrainTypes::InstanceType_Building) return TFALSE;
	// A PaintOnce building closes once it wears an ordinary colour. Unpainted or inked, it can
	// still be painted.
	return !((m_pTerrainInstance->m_uiFlags & TerrainTypes::InstanceFlags_PaintOnce) && IsBasicPaint(m_uiCurrentColour));
}

// More than a query: a refusal because of Flags_Locked plays a sound. Flags_Unpaintable is tested
// first and refuses in silence.
TBOOL ABuildingInstance::IsAPaintableBuilding(ABaseEntity* a_pPlom)
{
	TASSERT(IsAPaintableBuilding());
	APaintNeighbours& rN = APaintNeighbours::Get();
	if (rN.GetHeroColour(a_pPlom) == APaintNeighbours::COLOUR_WHITE) return TFALSE;
	if (!(GetInstanceFlags() & TerrainTypes::InstanceFlags_Paintable)) return TFALSE;
	if (m_uiFlags & Flags_Unpaintable) return TFALSE;
	if (m_uiFlags & Flags_Locked) {
		rN.PlayHeroSound(a_pPlom, 1, 29, TTRUE);
		return TFALSE;
	}
	return TTRUE;
}

TINT ABuildingInstance::Get_MP_BuildingRank() const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	const TerrainTypes::MPInstanceData* pData =
	    (m_pTerrainInstance != TNULL && pTerrain != TNULL) ? pTerrain->GetMPInstanceData(m_pTerrainInstance) : TNULL;
	// 0 means unranked; PickRankedBuilding considers only ranks above 0.
	return pData != TNULL ? pData->m_iRank : 0;
}

TINT ABuildingInstance::Get_MP_BuildingScore() const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	const TerrainTypes::MPInstanceData* pData =
	    (m_pTerrainInstance != TNULL && pTerrain != TNULL) ? pTerrain->GetMPInstanceData(m_pTerrainInstance) : TNULL;
	// -1 means no score of its own, which leaves 0 free as a real value.
	return pData != TNULL ? pData->m_iScore : -1;
}

TINT ABuildingInstance::GetMPStartSlot() const
{
	return m_pTerrainInstance != TNULL ? m_pTerrainInstance->mpStartSlot : 0;
}

// ---- Pulse, lock, collision, effects -------------------------------------------------------

void ABuildingInstance::StartPulse(TFLOAT a_fDelay)
{
	TASSERT(a_fDelay > -10000.0f);
	TASSERT(GetScale().x == 1.0f);
	TASSERT(GetScale().y == 1.0f);
	TASSERT(GetScale().z == 1.0f);
	ActivateSelf();
	m_uiFlags |= Flags_Pulse;
	m_uiFlags &= ~Flags_PulseReturn;
	// Counts up from minus the delay: a delay of 1.5 starts at -1.5, and the scale first changes
	// when the time has passed 0.
	m_fPulseTime = -a_fDelay;
}

void ABuildingInstance::StopPulse()
{
	ActivateSelf();
	m_uiFlags &= ~Flags_Pulse;
	// The scale is not restored here; Update eases it back to 1 and then clears this flag.
	m_uiFlags |= Flags_PulseReturn;
	m_fPulseTime = 0.0f;
}

void ABuildingInstance::Lock()
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	m_uiFlags &= ~(Flags_Painted | Flags_Inked | Flags_PaintedOnce);
	m_uiFlags |= Flags_Locked;
	// Reported before the colour is cleared, and only if there was one to lose.
	if (m_uiCurrentColour != APaintNeighbours::COLOUR_WHITE) rN.OnBuildingPainted(this, 0, TFALSE, TVector4(0, 0, 0, 0), 0.0f);
	m_uiCurrentColour = APaintNeighbours::COLOUR_WHITE;
	SetPaintCollision(TFALSE);
	// Ends the running effect first, so that the locked colour is the last one set.
	StopColourEffect();
	SetAmbientColour(rN.GetLockedBuildingColour());
}

void ABuildingInstance::Unlock()
{
	TASSERT(m_uiFlags & Flags_Locked);
	TASSERT(!(m_uiFlags & Flags_Inked));
	TASSERT(!(m_uiFlags & Flags_Painted));
	TASSERT(!(m_uiFlags & Flags_PaintedOnce));
	TASSERT(APaintNeighbours::COLOUR_WHITE == m_uiCurrentColour);
	m_uiFlags &= ~Flags_Locked;
	SetAmbientColour(DEFAULT_AMBIENT_COLOUR);
}

void ABuildingInstance::SetPaintCollision(TBOOL a_bEnable)
{
	ApplyPaintCollision(GetCollisionInstance(), m_uiPaintLayerMask, a_bEnable);
}

// Bit i of the mask belongs to body i and is set only when the flag was taken from that body.
// Example: layer 0x18 becomes 0x10 and its bit is set; enabling makes it 0x18 again. A body that
// had no flag gets none, and enabling before any disabling does nothing.
void ABuildingInstance::ApplyPaintCollision(ACollisionInstance2* a_pCollision, TUINT32& a_ruiMask, TBOOL a_bEnable)
{
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (a_pCollision == TNULL || pPhysics == TNULL) return;
	TUINT32 uiBit = 1;
	for (TINT i = 0; i < a_pCollision->GetNumBodies(); i++, uiBit = (uiBit << 1) | (uiBit >> 31)) {
		Varen::TPhysicsObjectContainer* pBody = a_pCollision->GetBodyInfo(i).m_pBody;
		if (pBody == TNULL) continue;
		const TINT iLayer = Varen::TPhysicsManager::GetCollisionLayer(pBody) & 0xFFF;
		if (!a_bEnable) {
			if (iLayer & PAINT_LAYER_FLAG) {
				a_ruiMask |= uiBit;
				pPhysics->SetCollisionLayer(pBody, iLayer & ~PAINT_LAYER_FLAG);
			}
		}
		else if (a_ruiMask & uiBit) {
			pPhysics->SetCollisionLayer(pBody, iLayer | PAINT_LAYER_FLAG);
		}
	}
}

void ABuildingInstance::StopColourEffect()
{
	if (GetInstanceFlags() & TerrainTypes::InstanceFlags_Active) {
		APaintNeighbours& rN = APaintNeighbours::Get();
		rN.FinishInstance(this);
		if (m_iGlintIndex >= 0) {
			rN.PushFreeGlint(m_iGlintIndex);
			rN.DetachGlint(this);
			m_iGlintIndex = -1;
		}
		const TerrainTypes::InstanceMaterialList* pList = m_pTerrainInstance->materials.Get();
		// Takes one texture off each material that carried the pattern. It hinges on
		// m_iPatternSet, which is reset below, so a second call does not take another.
		if (m_iPatternSet != -1 && pList != TNULL && pList->entries.Get() != TNULL) {
			for (TINT i = 0; i < pList->count; i++) {
				Varen::TMaterial* pMaterial = static_cast<Varen::TMaterial*>(pList->entries.Get()[i].material.Get());
				if (pMaterial != TNULL && !KeepsPatternTextures(pMaterial->GetName()))
					pMaterial->SetTextureNum(pMaterial->GetTextureNum() - 1);
			}
		}
	}
	m_iPatternSet = -1;
}

void ABuildingInstance::TriggerLinkedSpawners()
{
	const TerrainTypes::InstanceLinks* pLinks = m_pTerrainInstance != TNULL ? m_pTerrainInstance->links.Get() : TNULL;
	if (pLinks == TNULL || pLinks->entities.Get() == TNULL) return;
	APaintNeighbours& rN = APaintNeighbours::Get();
	for (TINT i = 0; i < pLinks->entityCount; i++) {
		ABaseEntity* pEntity = ABuildingManager::FindEntity(pLinks->entities.Get()[i]);
		// Entities of other kinds are passed over here; FireInstanceLinks is the call that reaches
		// them too.
		if (pEntity == TNULL || !rN.IsCivSpawner(pEntity)) continue;
		AEntityIOPacket oPacket(MESSAGE_Trigger, 0);
		pEntity->OnMessage(TNULL, &oPacket);
	}
}

void ABuildingInstance::AddBlock(PaintableBlock* a_pBlock)
{
	// Slot 0 fills first. Reset leaves both slots alone, since blocks are tied to their buildings
	// once, at loading.
	if (m_apBlocks[0] == TNULL) {
		m_apBlocks[0] = a_pBlock;
		return;
	}
	TASSERT(TNULL == m_apBlocks[1]);
	// A third block would overwrite the second; it is left out.
	if (m_apBlocks[1] == TNULL) m_apBlocks[1] = a_pBlock;
}

TINT ABuildingInstance::Reset()
{
	SetAmbientColour(DEFAULT_AMBIENT_COLOUR);
	m_uiCurrentColour = 0;
	// Gives the flag back only to bodies recorded in m_uiPaintLayerMask, so it does nothing on a
	// building that never lost it.
	SetPaintCollision(TTRUE);
	m_uiFlags = 0;
	m_iMultiplayerOwner = -1;
	m_iContestSize = -1;
	m_fGrymTimer = 0.0f;
	m_fColourFadeTimer = 0.0f;
	m_afTexScale[0] = m_afTexScale[1] = 1.0f;
	m_iPatternSet = -1;
	m_fContestTimer = -1.0f;
	m_pPendingPainter = TNULL;
	m_iGlintIndex = -1;
	m_vPendingPaintPos = TVector4(0, 0, 0, 1);
	return -1;
}

TUINT32 ABuildingInstance::LerpColour(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fT)
{
	TUINT32 uiResult = 0;
	for (TINT iShift = 0; iShift < 32; iShift += 8) {
		const TFLOAT fFrom = TFLOAT((a_uiFrom >> iShift) & 0xFF);
		const TFLOAT fTo = TFLOAT((a_uiTo >> iShift) & 0xFF);
		// Works on one byte at a time, so no channel carries into the next. Example: from 255 to
		// 42 at 0.5 is 148.5, stored as 148.
		const TINT iByte = TINT((fTo - fFrom) * a_fT + fFrom);
		uiResult |= (TUINT32(iByte) & 0xFF) << iShift;
	}
	return uiResult;
}
