/*
 * Draws what a hero sees while aiming a jump or lock: a marker on the chosen target, arrows over
 * the other candidates and a meter for the time left to hop. SetLockHud binds the marker's parts
 * once, and the later calls work on those stored pointers. PlaceLockHud moves the marker to a
 * projected point, has UpdateLockHud fill it in when it is hidden, and in the targeting states
 * goes on to place the arrows. CreateArrows must have run before arrows can show, and
 * DestroyArrows gives them back. The hop meter is separate and shares just the owner and the
 * projection helpers.
 */
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

// The marker is an element of the HUD scene, reached through the hero's neighbours until the user
// interface exists; until one is bound every marker operation does nothing. The arrows are
// rectangles of the 2D GUI, one per record.

namespace {

const TCHAR* const ARROW_TEXTURE = "zjumpoffscreen.tga";
constexpr TFLOAT ARROW_SIZE = 16.0f;
// Anchor and pivot 4: the centre of the rectangle.
constexpr TINT ARROW_ANCHOR = 4;
// The arrow texture points along x; turned a quarter so that it points up.
constexpr TFLOAT ARROW_ANGLE = 1.5707964f;
// Half of ARROW_SIZE: with the pivot at the centre, raising the arrow by 8 puts the lower edge of
// the 16 unit square on the target point instead of its middle.
constexpr TFLOAT ARROW_LIFT = 8.0f;

// These four colours are applied once, in SetLockHud, and do not follow the target. Parts whose
// colour depends on the target or the hero are coloured in the update methods.
constexpr TUINT32 OUTLINE_COLOUR = 0xFFBCBAA5;
constexpr TUINT32 GREYFILL_COLOUR = 0xFF7A786B;
constexpr TUINT32 DARK_COLOUR = 0xFF383F38;
constexpr TUINT32 ZJUMP_COLOUR = 0xFF4CD096;
// An enemy's fill and number.
constexpr TUINT32 ENEMY_COLOUR = 0xFFB6B6AB;
// The scene numbers its parts from 1, so loops over these counts ask for i + 1: trailoutline1 to
// trailoutline8 and zjump1 to zjump4.
constexpr TINT NUM_TRAIL_OUTLINES = 8;
constexpr TINT NUM_ZJUMP_PARTS = 4;

// Leech bot modes that show it as a paint source, in the low seven bits of its mode byte.
constexpr TUINT LEECHBOT_MODE_MASK = 0x7F;
// Also the bound for indexing TANKER_COLOURS, so the two must grow together.
constexpr TINT TANKER_FILL_STATES = 3;
// The paint a tanker holds at fill state 0, 1 and 2.
constexpr TUINT TANKER_COLOURS[TANKER_FILL_STATES] = {APlomColourComponent::COLOUR_RED, APlomColourComponent::COLOUR_BLUE,
                                                      APlomColourComponent::COLOUR_YELLOW};
constexpr TINT VEHICLETYPE_PAINTTANKER = 7;
// Game types above this one draw a bot in the colour the hero would mix with it.
constexpr TINT GAMETYPE_MIXED_BOTS = 3;

// The marker's element names.
const TWCHAR* const NAME_ENERGYFILL = u"EnergyFill";

APlomNeighbours& N()
{
	return APlomNeighbours::Get();
}

// The null test here and in Colour lets callers pass on whatever a lookup returned, so a scene
// that lacks a part simply goes without it.
void Show(void* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) N().SetXUIVisible(a_pElement, a_bVisible);
}

void Colour(void* a_pElement, TUINT32 a_uiARGB)
{
	if (a_pElement != TNULL) N().SetXUIColour(a_pElement, a_uiARGB);
}

// A null parent gives a null child, so lookups can be chained: if EnergyFill is missing,
// everything sought below it comes out null as well.
void* FindChild(void* a_pParent, const TWCHAR* a_szName)
{
	return a_pParent != TNULL ? N().FindXUIChildElement(a_pParent, a_szName) : TNULL;
}

// a_szPrefix followed by the number, as the scene names its numbered parts.
void* FindNumberedChild(void* a_pParent, const TWCHAR* a_szPrefix, TINT a_iNumber)
{
	// Room for the longest prefix used here, the 12 characters of trailoutline, with its number
	// and the terminator. A much longer prefix needs a larger buffer.
	TWCHAR szName[32];
	T2String16::Format(szName, 32, u"%ls%d", a_szPrefix, a_iNumber);
	return FindChild(a_pParent, szName);
}

TBOOL IsTargeting(TINT a_eState)
{
	return a_eState == APlomZJumpComponent::STATE_TARGETING || a_eState == APlomZJumpComponent::STATE_TARGETLMARK;
}

} // namespace

// ---- Binding -------------------------------------------------------------------------------

void APlomZJumpComponent::SetLockHud(void* a_pElement)
{
	APlomNeighbours& rN = N();
	// Nothing of an earlier marker is kept.
	m_pLockHudVisual = m_pEnergyFill = m_pEnergyFillTimeline = TNULL;
	m_pOutline = m_pCircleAbove = m_pGreyFill = m_pCannotLock = m_pCannotTarget = m_pPout = m_pPassiveFill = TNULL;
	for (TINT i = 0; i < NUM_PAINT_METERS; i++) m_apPaintMeters[i] = TNULL;
	m_pScore = m_pScoreWhite = m_pLeftArrowColour = m_pRightArrowColour = TNULL;
	m_fTime1Point = m_fTime100Point = m_fTime200Point = 0.0f;

	m_pLockHud = a_pElement;
	Show(m_pLockHud, TFALSE);
	m_pLockHudVisual = m_pLockHud != TNULL ? rN.GetXUIVisual(m_pLockHud) : TNULL;
	// The fields were all cleared above, so leaving here, for a null element or one without a
	// visual, keeps the component in its unbound state with no stale pointers.
	if (m_pLockHudVisual == TNULL) return;
	void* pVisual = m_pLockHudVisual;

	m_pEnergyFill = FindChild(pVisual, NAME_ENERGYFILL);
	m_pOutline = FindChild(pVisual, u"outline");
	// The circle, the paint meters, the trail outlines and the two score controls are looked up
	// below EnergyFill; the other parts hang directly off the visual.
	m_pCircleAbove = FindChild(m_pEnergyFill, u"circleabove");
	m_pGreyFill = FindChild(pVisual, u"GreyFill");
	m_pCannotLock = FindChild(pVisual, u"cannotlock");
	m_pCannotTarget = FindChild(pVisual, u"CannotTarget");
	m_pPout = FindChild(pVisual, u"pout");
	m_pPassiveFill = FindChild(pVisual, u"PassiveFill");
	// Array slot 0 holds PaintMeter1, slot 1 holds PaintMeter2, and so on.
	for (TINT i = 0; i < NUM_PAINT_METERS; i++) m_apPaintMeters[i] = FindNumberedChild(m_pEnergyFill, u"PaintMeter", i + 1);
	for (TINT i = 0; i < NUM_TRAIL_OUTLINES; i++)
		Colour(FindNumberedChild(m_pEnergyFill, u"trailoutline", i + 1), DARK_COLOUR);
	void* pZJump = FindChild(pVisual, u"Zjump");
	for (TINT i = 0; i < NUM_ZJUMP_PARTS; i++) Colour(FindNumberedChild(pZJump, u"zjump", i + 1), ZJUMP_COLOUR);

	m_pEnergyFillTimeline = m_pEnergyFill != TNULL ? rN.GetXUITimeline(m_pEnergyFill) : TNULL;
	if (m_pEnergyFillTimeline != TNULL) {
		// Frame times are looked up by name once and kept, because each update interpolates
		// between them. Without a timeline they stay 0, and the updates then skip setting the
		// time.
		m_fTime1Point = rN.GetXUINamedFrameTime(m_pEnergyFillTimeline, "1Point");
		m_fTime100Point = rN.GetXUINamedFrameTime(m_pEnergyFillTimeline, "100Point");
		m_fTime200Point = rN.GetXUINamedFrameTime(m_pEnergyFillTimeline, "200Point");
	}
	m_pScore = m_pEnergyFill != TNULL ? rN.FindXUIChildControl(m_pEnergyFill, u"Score") : TNULL;
	m_pScoreWhite = m_pEnergyFill != TNULL ? rN.FindXUIChildControl(m_pEnergyFill, u"ScoreWhite") : TNULL;
	m_pLeftArrowColour = FindChild(pVisual, u"leftarrowcolour");
	m_pRightArrowColour = FindChild(pVisual, u"rightarrowcolour");

	if (m_pEnergyFillTimeline != TNULL) rN.ResetXUITimeline(m_pEnergyFillTimeline);
	Colour(m_pOutline, OUTLINE_COLOUR);
	Colour(m_pGreyFill, GREYFILL_COLOUR);
	Colour(m_pPout, DARK_COLOUR);
	// Score and ScoreWhite are two controls for the same number, so one of them starts hidden.
	// ShowHudNumber keeps it so that one shows at a time.
	Show(m_pScoreWhite, TFALSE);
}

// ---- Marker --------------------------------------------------------------------------------

TBOOL APlomZJumpComponent::NeedsWhiteText(TINT a_iColour)
{
	// The paints listed here put the number in the ScoreWhite control. An index that is not
	// listed, including one out of range, uses Score.
	switch (a_iColour) {
		case APlomColourComponent::COLOUR_BLUE:
		case APlomColourComponent::COLOUR_GREEN:
		case APlomColourComponent::COLOUR_RED:
		case APlomColourComponent::COLOUR_BROWN:
		case APlomColourComponent::COLOUR_BLACK: return TTRUE;
		default: return TFALSE;
	}
}

// Maps a number of points to a time on the fill timeline, in two straight pieces that meet at 100.
// With frame times 0, 10 and 30, a value of 50 gives 5, 100 gives 10 and 150 gives 20. A value of
// 1 lands exactly on the first frame, where the formula would give 0.1. Nothing is clamped: 250
// gives 40, past the last named frame.
TFLOAT APlomZJumpComponent::GetPointsFrameTime(TINT a_iValue, TFLOAT a_fTime1, TFLOAT a_fTime100, TFLOAT a_fTime200)
{
	if (a_iValue == 1) return a_fTime1;
	if (a_iValue > 100) return a_fTime100 + (a_fTime200 - a_fTime100) * TFLOAT(a_iValue - 100) / 100.0f;
	return a_fTime1 + (a_fTime100 - a_fTime1) * TFLOAT(a_iValue) / 100.0f;
}

// The hero's colour as a lookup index, which is what trigger and elite colours are compared with.
// A hero without a colour component is looked up as colour 0.
TUINT APlomZJumpComponent::GetHeroLookupColour() const
{
	const APlomColourComponent* pColour = m_pOwner->GetColourComponent();
	return APlomColourComponent::GetLookupColour(pColour != TNULL ? pColour->GetColour() : 0);
}

// Starts from the paint's own ARGB value and lets the hero's colour component mix into it. Without
// that component the plain paint colour is returned.
TUINT32 APlomZJumpComponent::MixWithHero(TUINT a_uiColour) const
{
	const APlomColourComponent* pColour = m_pOwner->GetColourComponent();
	TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(a_uiColour);
	// A colour index from entity data outside the table mixes as nothing.
	if (pColour != TNULL && a_uiColour < APlomColourComponent::COLOUR_NUMOF) pColour->GetMixedColour(uiARGB, a_uiColour);
	return uiARGB;
}

void APlomZJumpComponent::ShowHudNumber(TINT a_iValue, TBOOL a_bWhite)
{
	APlomNeighbours& rN = N();
	T2String16::Format(m_szHudText, HUD_TEXT_SIZE, u"%d", a_iValue);
	void* pShown = a_bWhite ? m_pScoreWhite : m_pScore;
	// The control for the other text colour is hidden first, as the previous target may have used
	// it and two numbers would otherwise lie on top of each other.
	Show(a_bWhite ? m_pScore : m_pScoreWhite, TFALSE);
	if (pShown != TNULL) rN.SetXUIText(pShown, m_szHudText);
	Show(pShown, TTRUE);
}

// A hidden meter is skipped and keeps its old colour. Both callers move the fill timeline before
// calling this, so visibility is tested after that move; keep that order.
void APlomZJumpComponent::ColourPaintMeters(TUINT32 a_uiARGB)
{
	APlomNeighbours& rN = N();
	for (TINT i = 0; i < NUM_PAINT_METERS; i++)
		if (m_apPaintMeters[i] != TNULL && rN.IsXUIVisible(m_apPaintMeters[i]))
			rN.SetXUIColour(m_apPaintMeters[i], a_uiARGB);
	Colour(m_pCircleAbove, a_uiARGB);
}

void APlomZJumpComponent::PlayCross(TBOOL a_bOn)
{
	if (m_pCannotTarget == TNULL) return;
	// The cross loops while on. Turning it off plays a range that starts and ends on the same
	// frame, which leaves the element resting there.
	if (a_bOn) N().PlayXUIFrameRange(m_pCannotTarget, "CrossOnLoop", "EndCrossOnLoop");
	else N().PlayXUIFrameRange(m_pCannotTarget, "CrossOff", "CrossOff");
}

void APlomZJumpComponent::UpdateLandmarkLockHud(const PriorityTarget& a_rLock)
{
	const ALandmarkInstance* pLandmark = static_cast<const ALandmarkInstance*>(a_rLock.m_pObject);
	if (pLandmark == TNULL) return;
	const TINT iTrigger = a_rLock.m_iIndex;
	const TUINT uiHero = GetHeroLookupColour();
	// A trigger without a required colour (0 or less in its data) takes the hero's.
	const TINT iRequired = pLandmark->GetTriggerColour(iTrigger);
	// Anything outside the colour table becomes 0, which from here on means that the trigger asks
	// for no particular colour. The range test also keeps bad landmark data from being used as an
	// index.
	const TUINT uiTrigger = iRequired > 0 && iRequired < TINT(APlomColourComponent::COLOUR_NUMOF) ? TUINT(iRequired) : 0;
	const TUINT uiColour = uiTrigger != 0 ? uiTrigger : uiHero;
	const TUINT32 uiARGB = APlomColourComponent::GetPaintARGB(uiColour);
	// With its triggers disabled a landmark gets just the cannotlock part coloured; number, meters
	// and cross are left alone, and UpdateLockHud selects the CannotTarget frames to match.
	if (pLandmark->GetFlags() & ALandmarkInstance::Flags_TriggersDisabled) {
		Colour(m_pCannotLock, uiARGB);
		return;
	}
	const TBOOL bRainbow = (m_pOwner->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0;
	// The hero needs points and a suitable colour. The rainbow flag suits any trigger, a coloured
	// trigger wants exactly its own colour, and an uncoloured one accepts a hero colour from
	// COLOUR_YELLOW up to, but not including, COLOUR_BLACK. If this fails, the cross is shown.
	const TBOOL bCanPaint = m_pOwner->GetPoints() != 0 &&
	                        (bRainbow || (uiTrigger != 0 && uiTrigger == uiHero) ||
	                         (uiTrigger == 0 && uiHero >= APlomColourComponent::COLOUR_YELLOW &&
	                          uiHero < APlomColourComponent::COLOUR_BLACK));
	const TINT iCost = pLandmark->GetTriggerCounter(iTrigger);
	if (m_pEnergyFillTimeline != TNULL)
		N().SetXUITimelineTime(m_pEnergyFillTimeline,
		                       GetPointsFrameTime(iCost, m_fTime1Point, m_fTime100Point, m_fTime200Point));
	ColourPaintMeters(uiARGB);
	ShowHudNumber(iCost, NeedsWhiteText(TINT(uiColour)));
	PlayCross(!bCanPaint);
}

// Fills the marker for a locked entity; m_pCurrentPriorityLock must be set, as it is dereferenced
// without a test. Paint sources are tried first and return with their own frame names, so they
// show arrows and no number. For other entities the names passed in are left as they are. TFALSE
// means the entity has no hit points to show, and the caller then falls back to the passive lock.
TBOOL APlomZJumpComponent::UpdateEntityLockHud(ABaseEntity* a_pEntity, const TCHAR*& a_rszStart, const TCHAR*& a_rszEnd)
{
	APlomNeighbours& rN = N();
	const APlomColourComponent* pHeroColour = m_pOwner->GetColourComponent();
	const TUINT uiStart = pHeroColour != TNULL ? pHeroColour->GetStartColour() : 0;
	const TBOOL bMixedBots = rN.GetMultiPlayerGameType() > GAMETYPE_MIXED_BOTS;

	// Paint sources: their arrows show the paint they give.
	TBOOL bSource = TFALSE;
	TUINT32 uiSource = 0;
	TUINT uiMode = 0, uiBotColour = 0;
	TFLOAT fFill = 0.0f;
	if (rN.GetLeechBotState(a_pEntity, uiMode, fFill, uiBotColour)) {
		// The top bit of the mode byte is masked off before comparing, so 0x83 counts as mode 3. A
		// completely filled bot is a source in any mode. One that is not a source goes on to the
		// hit point display below.
		const TUINT uiLow = uiMode & LEECHBOT_MODE_MASK;
		if (uiLow == 3 || uiLow == 4 || uiLow == 5 || fFill >= 1.0f) {
			bSource = TTRUE;
			uiSource = bMixedBots ? MixWithHero(uiBotColour) : APlomColourComponent::GetPaintARGB(uiStart);
		}
	} else if (rN.GetBigPaintBotColour(a_pEntity, uiBotColour)) {
		bSource = TTRUE;
		uiSource = bMixedBots ? MixWithHero(uiBotColour) : APlomColourComponent::GetPaintARGB(uiStart);
	} else if (rN.GetCarType(a_pEntity) == VEHICLETYPE_PAINTTANKER) {
		bSource = TTRUE;
		const TINT iFill = rN.GetTankerFillState(a_pEntity);
		// The fill state is checked before it indexes the table; a state outside 0 to 2 colours
		// the arrows with 0.
		uiSource = iFill >= 0 && iFill < TANKER_FILL_STATES ? MixWithHero(TANKER_COLOURS[iFill]) : 0;
	}
	if (bSource) {
		Colour(m_pLeftArrowColour, uiSource);
		Colour(m_pRightArrowColour, uiSource);
		a_rszStart = "LockLeechbot";
		a_rszEnd = "EndLockLeechbot";
		return TTRUE;
	}

	const TINT iMaxHitPoints = a_pEntity->GetMaxHitPoints();
	if (iMaxHitPoints <= 0) return TFALSE;

	const PriorityTarget& rLock = *m_pCurrentPriorityLock;
	TUINT32 uiARGB = ENEMY_COLOUR;
	TBOOL bWhite = TFALSE;
	TBOOL bCross = (rLock.m_uiFlags & PTFLAG_CANNOTATTACK) != 0;
	// Another hero keeps the neutral enemy colour and the Score control; MayAttackHero can add the
	// cross but does not take away one set by the lock's flags.
	if (a_pEntity->IsFlagged(ABaseEntity::FLAG_Player)) {
		if (!MayAttackHero(a_pEntity)) bCross = TTRUE;
	} else {
		// Lack of paint matters just for targets that need it, so a lock flagged
		// PTFLAG_NOPAINTNEEDED gets no cross from an empty hero.
		if (m_pOwner->GetPoints() == 0 && !(rLock.m_uiFlags & PTFLAG_NOPAINTNEEDED)) bCross = TTRUE;
		const TUINT uiHero = GetHeroLookupColour();
		TUINT uiElite = 0;
		if (rN.GetBatonEliteColour(a_pEntity, uiElite)) {
			TASSERT_SITE(uiElite != APlomColourComponent::COLOUR_WHITE, "uiColour != APlomColourComponent::COLOUR_WHITE",
			             "TASSERT");
			uiARGB = APlomColourComponent::GetPaintARGB(uiElite);
			bWhite = NeedsWhiteText(TINT(uiElite));
			bCross = uiElite != uiHero && !(m_pOwner->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW);
			Colour(m_pCannotLock, uiARGB);
		} else {
			bWhite = NeedsWhiteText(TINT(uiHero));
			uiARGB = APlomColourComponent::GetPaintARGB(uiHero);
		}
	}
	PlayCross(bCross);

	// Targets with a maximum of one hit point show 1 and rest on the first frame, without asking
	// for their current hit points.
	TINT iValue = 1;
	TFLOAT fTime = m_fTime1Point;
	if (iMaxHitPoints != 1) {
		// GetPointsFrameTime's interpolation without its case for one point.
		iValue = a_pEntity->GetHitPoints();
		fTime = iValue > 100 ? m_fTime100Point + (m_fTime200Point - m_fTime100Point) * TFLOAT(iValue - 100) / 100.0f
		                     : m_fTime1Point + (m_fTime100Point - m_fTime1Point) * TFLOAT(iValue) / 100.0f;
	}
	if (m_pEnergyFillTimeline != TNULL) rN.SetXUITimelineTime(m_pEnergyFillTimeline, fTime);
	ColourPaintMeters(uiARGB);
	ShowHudNumber(iValue, bWhite);
	return TTRUE;
}

// Picks the frame range that suits the target and refreshes colours and number on the way. A
// chosen next node takes precedence over a priority lock: it keeps the LockZJump frames and skips
// the target's details. With neither, the marker is hidden. a_bWithoutTransition refreshes the
// contents but does not play the range.
void APlomZJumpComponent::UpdateLockHud(TBOOL a_bWithoutTransition)
{
	APlomNeighbours& rN = N();
	const TCHAR* szStart = "LockZJump";
	const TCHAR* szEnd = "EndLockZJump";
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	if (m_pNextNode == TNULL && pLock != TNULL) {
		szStart = "Lock";
		szEnd = "EndLock";
		const TUINT32 uiHeroARGB = APlomColourComponent::GetPaintARGB(GetHeroLookupColour());
		switch (pLock->m_eType) {
			case PriorityTarget::TARGET_LMARK: {
				const ALandmarkInstance* pLandmark = static_cast<const ALandmarkInstance*>(pLock->m_pObject);
				if (pLandmark != TNULL && (pLandmark->GetFlags() & ALandmarkInstance::Flags_TriggersDisabled)) {
					szStart = "CannotTarget";
					szEnd = "EndCannotTarget";
				}
				UpdateLandmarkLockHud(*pLock);
				break;
			}
			case PriorityTarget::TARGET_ZJUMPNODE:
				PlayCross(TFALSE);
				Colour(m_pPassiveFill, uiHeroARGB);
				szStart = "PassiveLock";
				szEnd = "EndPassiveLock";
				break;
			case PriorityTarget::TARGET_ENTITY: {
				ABaseEntity* pEntity = static_cast<ABaseEntity*>(pLock->m_pObject);
				if (pEntity == TNULL) break;
				// The start and end names go in by reference, so a paint source can replace Lock
				// and EndLock with its own pair.
				if (!UpdateEntityLockHud(pEntity, szStart, szEnd)) {
					Colour(m_pPassiveFill, uiHeroARGB);
					szStart = "PassiveLock";
					szEnd = "EndPassiveLock";
				}
				break;
			}
			default: break;
		}
	}
	if (m_pLockHud == TNULL) return;
	if (m_pNextNode == TNULL && pLock == TNULL) {
		rN.SetXUIVisible(m_pLockHud, TFALSE);
		return;
	}
	rN.SetXUIVisible(m_pLockHud, TTRUE);
	rN.SetXUITextPresenters(m_pLockHud, &m_sEmptyText);
	if (!a_bWithoutTransition && m_pLockHudVisual != TNULL) rN.PlayXUIFrameRange(m_pLockHudVisual, szStart, szEnd);
}

void APlomZJumpComponent::HideLockHud()
{
	if (m_pLockHud == TNULL) return;
	N().SetXUIVisible(m_pLockHud, TFALSE);
	// Stops a transition that may still be running on the visual, so it does not carry on while
	// the marker is hidden.
	if (m_pLockHudVisual != TNULL) N().StopXUITimeline(m_pLockHudVisual);
}

void APlomZJumpComponent::ShowLockHudAt(PriorityTarget& a_rTarget)
{
	// Hiding first is what makes the marker refresh: PlaceLockHud calls UpdateLockHud when it
	// finds the marker invisible, so a marker already on screen would move to the new target with
	// its old contents.
	HideLockHud();
	TVector4 vPoint(0.0f, 0.0f, 0.0f, 1.0f);
	GetTargetPoint(a_rTarget, vPoint);
	PlaceLockHud(0.0f, vPoint);
}

void APlomZJumpComponent::PlaceLockHud(TFLOAT, const TVector4& a_rvPoint)
{
	APlomNeighbours& rN = N();
	TViewport* pViewport = rN.GetViewportForCamera(m_pOwner->GetCamera());
	TVector4 vPosition = a_rvPoint;
	if (rN.GetMultiPlayerGameType() == APlomNeighbours::GAMETYPE_MP_NONE) {
		rN.WorldToGUI(vPosition, pViewport);
		vPosition.x += m_fHudOffsetX;
	} else {
		// In multiplayer the projected point is relative to the hero's viewport. With an origin of
		// (640, 0), a point at (100, 50) becomes (740, 50) on the screen before it is converted to
		// GUI units.
		rN.ProjectToScreen(vPosition, pViewport);
		TFLOAT fViewportX, fViewportY;
		rN.GetViewportOrigin(pViewport, fViewportX, fViewportY);
		vPosition.x += fViewportX;
		vPosition.y += fViewportY;
		rN.ScreenToGUI(vPosition.x, vPosition.y);
		if (m_pLockHud != TNULL) {
			TFLOAT fParentX, fParentY;
			// The position set below is relative to the parent element, so the parent's own
			// position is taken off the absolute point.
			rN.GetXUIParentPosition(m_pLockHud, fParentX, fParentY);
			vPosition.x -= fParentX;
			vPosition.y -= fParentY;
		}
	}
	if (m_pLockHud != TNULL) {
		TFLOAT fWidth, fHeight;
		rN.GetXUISize(m_pLockHud, fWidth, fHeight);
		// The position is that of the corner, so half the size is subtracted to centre the marker.
		// For a 60 by 40 marker, the point (300, 200) gives (270, 180).
		rN.SetXUIPosition(m_pLockHud, vPosition.x - fWidth * 0.5f, vPosition.y - fHeight * 0.5f);
		// Runs on the first placement after hiding. UpdateLockHud makes the marker visible, so
		// later placements just move it and the transition is not restarted each time.
		if (!rN.IsXUIVisible(m_pLockHud)) UpdateLockHud(TFALSE);
	}
	if (IsTargeting(m_eState)) PlaceArrows(pViewport);
}

// ---- Arrows --------------------------------------------------------------------------------

TBOOL APlomZJumpComponent::GetArrowPoint(const PriorityTarget& a_rTarget, TVector4& a_rvPoint) const
{
	// Entities get a point above them so that the arrow does not cover them; other target types
	// use their normal target point. A null entity returns TFALSE and leaves a_rvPoint untouched.
	if (a_rTarget.m_eType != PriorityTarget::TARGET_ENTITY) return GetTargetPoint(a_rTarget, a_rvPoint);
	const ABaseEntity* pEntity = static_cast<const ABaseEntity*>(a_rTarget.m_pObject);
	if (pEntity == TNULL) return TFALSE;
	// Above the entity: y grows downwards.
	a_rvPoint = pEntity->GetPosition();
	a_rvPoint.y -= 2.0f * pEntity->GetBoundingExtents().y;
	return TTRUE;
}

// Besides moving the arrows, this prunes the lists: targets that can no longer be locked are
// freed, and groups left empty are removed. Code that calls it must not hold on to iterators or
// targets across the call.
void APlomZJumpComponent::PlaceArrows(TViewport* a_pViewport)
{
	APlomNeighbours& rN = N();
	TFLOAT fViewportX, fViewportY;
	rN.GetViewportOrigin(a_pViewport, fViewportX, fViewportY);
	GroupList::Iterator itGroup = m_pActiveGroups->Begin();
	while (itGroup != m_pActiveGroups->End()) {
		PriorityGroup* pGroup = itGroup.Get();
		// Both loops step on before touching the element, because it may be unlinked below and an
		// iterator still standing on it could not be advanced.
		++itGroup;
		TargetList::Iterator it = pGroup->m_Targets.Begin();
		while (it != pGroup->m_Targets.End()) {
			PriorityTarget* pTarget = it.Get();
			++it;
			// The marker already stands on the current lock. Its arrow is neither moved nor hidden
			// here, so hiding it is left to HideArrow.
			if (pTarget == m_pCurrentPriorityLock) continue;
			if (!IsStillLockable(*pTarget)) {
				UnlinkAndFree(*pTarget);
				continue;
			}
			TVector4 vPoint(0.0f, 0.0f, 0.0f, 1.0f);
			GetArrowPoint(*pTarget, vPoint);
			rN.WorldToT2GUI(vPoint, a_pViewport);
			if (pTarget->m_pArrow == TNULL) continue;
			const TFLOAT fY = vPoint.y + fViewportY;
			// Vertical positions are negated for the 2D GUI, and the lift is taken off before
			// that. A projected y of 100 in a viewport starting at 20 gives 120, lifted to 112 and
			// passed as -112.
			rN.SetGUITransform(pTarget->m_pArrow, vPoint.x + fViewportX, -(fY - ARROW_LIFT), ARROW_ANGLE);
			rN.SetGUIVisible(pTarget->m_pArrow, TTRUE);
		}
		if (pGroup->m_Targets.IsEmpty()) pGroup->Remove();
	}
}

// Makes one hidden arrow for each target slot, kept for the life of the component and shown again
// by PlaceArrows. A slot whose rectangle could not be made holds null, which the other arrow
// methods check for. Existing pointers are overwritten, so DestroyArrows has to come before a
// second call.
void APlomZJumpComponent::CreateArrows()
{
	APlomNeighbours& rN = N();
	m_pArrowMaterial = rN.CreateGUIMaterial(ARROW_TEXTURE);
	for (TINT i = 0; i < MAX_PRIORITY_TARGETS; i++) {
		T2GUIRectangle* pArrow = rN.CreateGUIRectangle(ARROW_SIZE, ARROW_SIZE);
		m_aTargets[i].m_pArrow = pArrow;
		if (pArrow == TNULL) continue;
		rN.SetGUIRectangleMaterial(pArrow, m_pArrowMaterial, TTRUE);
		rN.SetGUIVisible(pArrow, TFALSE);
		rN.SetGUIAnchorAndPivot(pArrow, ARROW_ANCHOR, ARROW_ANCHOR);
		rN.AddGUIRootChild(pArrow);
	}
}

// Each rectangle is taken out of the GUI tree before it is destroyed, and the shared material goes
// last, once no rectangle uses it. All pointers are cleared, so a repeated call does nothing.
void APlomZJumpComponent::DestroyArrows()
{
	APlomNeighbours& rN = N();
	for (TINT i = 0; i < MAX_PRIORITY_TARGETS; i++) {
		T2GUIRectangle* pArrow = m_aTargets[i].m_pArrow;
		m_aTargets[i].m_pArrow = TNULL;
		if (pArrow == TNULL) continue;
		rN.UnlinkGUIElement(pArrow);
		rN.DestroyGUIRectangle(pArrow);
	}
	if (m_pArrowMaterial != TNULL) rN.DestroyGUIMaterial(m_pArrowMaterial);
	m_pArrowMaterial = TNULL;
}

void APlomZJumpComponent::HideArrow(PriorityTarget& a_rTarget)
{
	if (a_rTarget.m_pArrow != TNULL) N().SetGUIVisible(a_rTarget.m_pArrow, TFALSE);
}

// Walks the targets in the active groups. The arrow of a slot in no active group is not reached,
// so it has to be hidden when its target leaves the list.
void APlomZJumpComponent::HideArrows()
{
	for (GroupList::Iterator itG = m_pActiveGroups->Begin(); itG != m_pActiveGroups->End(); ++itG) {
		TargetList& rTargets = itG->m_Targets;
		for (TargetList::Iterator it = rTargets.Begin(); it != rTargets.End(); ++it) HideArrow(*it.Get());
	}
}

// ---- Hop meter -----------------------------------------------------------------------------

TFLOAT APlomZJumpComponent::GetHopTime()
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	// Without the common properties the hop time is 0, which UpdateHopMeter treats as a window
	// already spent instead of dividing by it.
	return pCommon != TNULL ? pCommon->m_fZJumpHopTime : 0.0f;
}

// Shows the meter over the current node and sets its timeline to the share of the hop window used
// up. Without a meter or a current node it returns early and leaves the meter's visibility as it
// was.
void APlomZJumpComponent::UpdateHopMeter()
{
	APlomNeighbours& rN = N();
	void* pMeter = rN.GetZJumpMeter();
	if (pMeter == TNULL || m_pCurrentNode == TNULL) return;
	rN.SetXUIVisible(pMeter, TTRUE);
	const TFLOAT fHopTime = GetHopTime();
	// A hop window of no length counts as spent.
	TFLOAT fSpent = fHopTime > 0.0f ? 1.0f - m_fHopTimer / fHopTime : 1.0f;
	// With a hop time of 2 and 0.5 left on the timer the share is 0.75, three quarters of the
	// meter's length. The clamp covers a timer longer than the window, which would give a negative
	// share, and one that has run below zero, which would give more than 1.
	fSpent = fSpent < 0.0f ? 0.0f : (fSpent > 1.0f ? 1.0f : fSpent);
	if (void* pTimeline = rN.GetXUITimeline(pMeter)) rN.SetXUITimelineTime(pTimeline, fSpent * rN.GetZJumpMeterLength());

	// Above the node: y grows downwards.
	TVector4 vPoint = AZJumpData::GetNodePosition(m_pCurrentNode);
	vPoint.y -= 2.0f;
	rN.WorldToGUI(vPoint, rN.GetViewportForCamera(rN.GetPlayerCamera(m_pOwner)));
	// Outside widescreen the horizontal offset of the canvas is added to the projected point
	// before the meter is centred on it.
	if (!rN.IsWidescreen()) vPoint.x += rN.GetXUICanvasX();
	TFLOAT fWidth, fHeight;
	rN.GetXUISize(pMeter, fWidth, fHeight);
	rN.SetXUIPosition(pMeter, vPoint.x - fWidth * 0.5f, vPoint.y - fHeight * 0.5f);
}
