/*
 * Paints a fading brush stroke behind the pointer. The stroke's points lie in a ring whose head
 * slot follows the pointer until it has gone far enough to be committed; then the head steps on.
 * Tick gathers the input, and Update works through keys, loop sound, painting, decay and the drips
 * and splats, in that order. Drips and splats are pooled child scenes tied to a ring slot, whose
 * remaining life sets their opacity. Render turns the ring into a smoothed triangle strip. A
 * static table lets the registered trails be reset, faded or hidden together.
 */
#include "game/XUI/APlomCursorTrail.h"

#include <cmath>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/App/ARandom.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Sound/ASoundLoadHelper.h"

using namespace Varen;

TDEFINE_CLASS(APlomCursorTrail, TXUIScene);

// The top byte of an entry must not be zero: CursorTrailVertexColour takes zero alpha as a lifted
// brush and draws nothing visible.
const TUINT32 APlomCursorTrail::s_auiPaintColours[NUM_COLOURS] = {
    0xFFF1D507, 0xFF0E697B, 0xFFAE280D, 0xFFA582BC, 0xFFF38701, 0xFF668527, 0xFF706741,
};

// Holds plain pointers without ownership. The constructor takes the first empty slot and the
// destructor empties it again, so gaps can occur and each loop over the table tests for null.
APlomCursorTrail* APlomCursorTrail::sm_apTrails[MAX_CURSOR_ARRAY] = {};

namespace {

constexpr TINT kCursorTrailSoundGroup = 24;
constexpr TINT kCursorTrailSoundLoopStart = 283;
constexpr TINT kCursorTrailSoundLoop = 281;
constexpr TINT kCursorTrailSoundLoopEnd = 284;
constexpr TINT kCursorTrailSoundLift = 285;
// Compared with a squared distance: 100 means less than 10 units of movement in the frame.
constexpr TFLOAT kCursorTrailDripMove = 100.0f;
// Rolled once per committed point, not per second, as is the splat chance.
constexpr TFLOAT kCursorTrailDripChance = 0.1f;
constexpr TFLOAT kCursorTrailSplatChance = 0.05f;
constexpr TFLOAT kCursorTrailSplatInterval = 1.0f;
// Rolled each frame for a drip that is still running, so a higher frame rate stops drips sooner.
constexpr TFLOAT kCursorTrailDripStopChance = 0.05f;
constexpr TFLOAT kCursorTrailDripFadeLife = 2.0f;
constexpr TFLOAT kCursorTrailSplatFadeLife = 1.0f;
constexpr TFLOAT kCursorTrailMaxRate = 5.0f;
constexpr TFLOAT kCursorTrailHalfWidth = 8.0f;
// Applied to the squared movement of a frame. The width reaches its 0.4 floor at a squared
// movement of 960, about 31 units.
constexpr TFLOAT kCursorTrailWidthPerMove = 0.000625f;
constexpr TFLOAT kCursorTrailMinWidthScale = 0.4f;
constexpr TINT kCursorTrailMaxSubdivisions = 5;
constexpr TFLOAT kCursorTrailSubdivisionDistSq = 25.0f;
constexpr TFLOAT kCursorTrailTangentMinDistSq = 25.0f;
// Must stay even, since vertices are added in pairs, and no larger than BATCH_VERTICES, the size
// of the arrays.
constexpr TINT kCursorTrailBatchLimit = 500;
// Tied to the 45 degree turn per step in DrawRibbon: 4 steps make the half circle.
constexpr TINT kCursorTrailCapSteps = 4;

// [0, 1) from the game's generator; 1 (never below a chance) without it.
TFLOAT CursorTrailRandom()
{
	ARandom* pRandom = ARandom::GetSingleton();
	if (pRandom == TNULL) return 1.0f;
	TFLOAT fValue = pRandom->GetRandom().GetFloat();
	// A result of exactly 1 becomes 0, which keeps the upper end of the range open.
	return fValue < 1.0f ? fValue : 0.0f;
}

TFLOAT CursorTrailDistSq(const TVector2& a_rvA, const TVector2& a_rvB)
{
	TFLOAT fX = a_rvB.x - a_rvA.x;
	TFLOAT fY = a_rvB.y - a_rvA.y;
	return fX * fX + fY * fY;
}

// Life above 1 counts as 1, so a point stays opaque until its last unit of life and then fades:
// life 0.5 at opacity 1 gives alpha 127. The incoming alpha matters only as zero or not zero;
// zero, set by Paint for a lifted brush, keeps the vertex transparent.
TUINT32 CursorTrailVertexColour(TUINT32 a_uiColour, TFLOAT a_fLife, TFLOAT a_fOpacity)
{
	TFLOAT fLife = a_fLife < 0.0f ? 0.0f : (a_fLife > 1.0f ? 1.0f : a_fLife);
	TUINT32 uiAlpha = TUINT32(fLife * 255.0f * a_fOpacity) & 0xFF;
	if ((a_uiColour >> 24) == 0) uiAlpha = 0;
	return (uiAlpha << 24) | (a_uiColour & 0x00FFFFFF);
}

TBOOL CursorTrailKeyDown(TINT a_iCode)
{
	TInputInterface* pInput = TInputInterface::GetSingleton();
	TInputDeviceKeyboard* pKeyboard = pInput != TNULL ? pInput->GetDeviceByIndex<TInputDeviceKeyboard>(0) : TNULL;
	return pKeyboard != TNULL && pKeyboard->IsDown(a_iCode);
}

} // namespace

APlomCursorTrail::APlomCursorTrail()
    : m_aPoints{}, m_iHead(0), m_iPointCount(0), m_pVertices(new TVector2[BATCH_VERTICES]),
      m_pTexCoords(new TVector2[BATCH_VERTICES]), m_pColours(new TUINT32[BATCH_VERTICES]), m_iNextDrip(0),
      m_iNextSplat(0), m_bFirstFrame(TTRUE), m_bBrushLifted(TFALSE), m_bColourKeyWasDown(TFALSE),
      m_iColourIndex(0), m_pMaterial(TNULL), m_fSplatTimer(0.0f), m_fDecayRate(1.0f), m_iLivePoints(0),
      m_bLoopSoundActive(TFALSE), m_fLoadValue(0.0f), m_fAverageSpeed(0.0f), m_afSpeeds{}, m_iNextSpeed(0), m_iPlayerIndex(0),
      m_pResource(TNULL)
{
	m_vLastPosition.Set(0.0f, 0.0f);
	m_vStrokePosition.Set(0.0f, 0.0f);
	m_vSpeedPosition.Set(0.0f, 0.0f);
	m_vSpeedPrevious.Set(0.0f, 0.0f);
	// A free hanger is marked with -1 because 0 is a valid ring slot.
	for (Hanger& rDrip : m_aDrips) rDrip = {TNULL, -1};
	for (Hanger& rSplat : m_aSplats) rSplat = {TNULL, -1};

	TINT iSlot = 0;
	while (iSlot < MAX_CURSOR_ARRAY && sm_apTrails[iSlot] != TNULL) ++iSlot;
	if (iSlot < MAX_CURSOR_ARRAY) {
		sm_apTrails[iSlot] = this;
	} else {
		TUtil::Log(TUtil::LOGLEVEL_WARNING,
		           "APlomCursorTrail: all %d trail slots are taken; this trail is not reset, faded or hidden with the others",
		           MAX_CURSOR_ARRAY);
	}

	// Without a GUI the material stays null, and the destructor then has nothing to destroy.
	if (T2GUI* pGUI = T2GUI::GetInstance()) m_pMaterial = pGUI->CreateMaterial("cursortrail.tga");
}

APlomCursorTrail::~APlomCursorTrail()
{
	StopLoopEvent();
	delete[] m_pVertices;
	delete[] m_pTexCoords;
	delete[] m_pColours;
	// The material can be given back only through a living T2GUI, which may be gone before this
	// trail.
	if (m_pMaterial != TNULL && T2GUI::GetInstance() != TNULL) T2GUI::GetInstance()->DestroyMaterial(m_pMaterial);
	for (APlomCursorTrail*& rpTrail : sm_apTrails)
		if (rpTrail == this) rpTrail = TNULL;
}

TBOOL APlomCursorTrail::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	// Kept for CreateDripsAndSplats, which in the level loading state takes its scenes from this
	// resource.
	m_pResource = a_pResource;
	return TXUIScene::Create(a_pResource, a_pRecord, a_bCreateChildren);
}

TINT APlomCursorTrail::GetNumRegistered()
{
	TINT iCount = 0;
	for (APlomCursorTrail* pTrail : sm_apTrails)
		if (pTrail != TNULL) ++iCount;
	return iCount;
}

TBOOL APlomCursorTrail::IsRegistered() const
{
	for (APlomCursorTrail* pTrail : sm_apTrails)
		if (pTrail == this) return TTRUE;
	return TFALSE;
}

const APlomCursorTrail::Point& APlomCursorTrail::GetPoint(TINT a_iIndex) const
{
	// Accepts negative indices as well: the remainder of -1 is -1, and adding MAX_POINTS makes it
	// the last slot. DrawRibbon depends on this when the stroke wraps around the ring.
	return m_aPoints[((a_iIndex % MAX_POINTS) + MAX_POINTS) % MAX_POINTS];
}

// The state current at the time of the call picks the scene file and names. No controller or no
// state leads to the front end branch, since the casts of a null pointer give null.
void APlomCursorTrail::CreateDripsAndSplats()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return;
	if (dynamic_cast<AInGameState*>(pState) != TNULL) {
		CreateHangers(pXUI->FindResource("ingame.xur"), u"CursorTrailDrip2", u"CursorTrailSplat2");
	} else if (dynamic_cast<ALoadLevelState*>(pState) != TNULL) {
		// The loading screen that created this trail is the level's own one.
		CreateHangers(m_pResource, u"CursorTrailDrip3", u"CursorTrailSplat3");
	} else {
		CreateHangers(pXUI->FindResource("frontend.xur"), u"CursorTrailDrip", u"CursorTrailSplat");
	}
}

void APlomCursorTrail::CreateHangers(TXUIResource* a_pResource, const TWCHAR* a_wszDrip, const TWCHAR* a_wszSplat)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || a_pResource == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING,
		           "APlomCursorTrail: no scene file for drips and splats; the trail paints without them");
		return;
	}
	auto fnCreate = [&](Hanger* a_pHangers, TINT a_iCount, const TWCHAR* a_wszName) {
		for (TINT i = 0; i < a_iCount; ++i) {
			// Filled entries are kept, so a repeated call only fills the gaps.
			if (a_pHangers[i].m_pScene != TNULL) continue;
			TXUIScene* pScene = pXUI->CreateScene(a_pResource, a_wszName, TFALSE);
			// The first failure ends this pool; scenes made before it stay usable, and StartDrip
			// and StartSplat skip the empty entries.
			if (pScene == TNULL) return;
			pScene->SetVisible(TFALSE);
			AddChildTail(pScene);
			a_pHangers[i] = {pScene, -1};
		}
	};
	fnCreate(m_aDrips, NUM_DRIPS, a_wszDrip);
	fnCreate(m_aSplats, NUM_SPLATS, a_wszSplat);
}

TINT APlomCursorTrail::GetNumHangingDrips() const
{
	TINT iCount = 0;
	for (const Hanger& rDrip : m_aDrips)
		if (rDrip.m_iPoint >= 0) ++iCount;
	return iCount;
}

TINT APlomCursorTrail::GetNumHangingSplats() const
{
	TINT iCount = 0;
	for (const Hanger& rSplat : m_aSplats)
		if (rSplat.m_iPoint >= 0) ++iCount;
	return iCount;
}

// Hiding wipes the stroke, so a trail shown again starts from nothing instead of continuing the
// old line.
void APlomCursorTrail::SetVisible(TBOOL a_bVisible)
{
	if (!a_bVisible) Reset();
	TXUIScene::SetVisible(a_bVisible);
}

void APlomCursorTrail::Reset()
{
	m_iPointCount = 0;
	m_iHead = 0;
	m_iLivePoints = 0;
	StopLoopEvent();
	m_vStrokePosition.Set(0.0f, 0.0f);
	m_vLastPosition.Set(0.0f, 0.0f);
	for (Hanger& rDrip : m_aDrips) ReleaseHanger(rDrip);
	for (Hanger& rSplat : m_aSplats) ReleaseHanger(rSplat);
	m_aPoints[0].m_uiColour = GetPaintColour();
	m_fSplatTimer = 0.0f;
	// Makes the next Update take the pointer as both reference positions. Without it the zeros set
	// above would count as a stroke from the origin.
	m_bFirstFrame = TTRUE;
}

void APlomCursorTrail::ResetAll()
{
	for (APlomCursorTrail* pTrail : sm_apTrails)
		if (pTrail != TNULL) pTrail->Reset();
}

// Lowers lives to FADE_OUT_LIFE but raises none, so points already nearer their end keep their own
// pace. A paused trail is left as it is.
void APlomCursorTrail::FadeOut()
{
	if (IsPaused()) return;
	for (Point& rPoint : m_aPoints)
		if (rPoint.m_fLife > FADE_OUT_LIFE) rPoint.m_fLife = FADE_OUT_LIFE;
}

void APlomCursorTrail::FadeOutAll()
{
	for (APlomCursorTrail* pTrail : sm_apTrails)
		if (pTrail != TNULL) pTrail->FadeOut();
}

void APlomCursorTrail::HideAll()
{
	for (APlomCursorTrail* pTrail : sm_apTrails)
		if (pTrail != TNULL) pTrail->SetVisible(TFALSE);
}

// Paused covers scene transitions and pending presses as well as being hidden. Points keep their
// life meanwhile, because Update returns before Decay.
TBOOL APlomCursorTrail::IsPaused() const
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL &&
	    (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending()))
		return TTRUE;
	return !IsVisible();
}

// A trail without a TXUIElement as parent counts as hidden here, which silences its sounds.
TBOOL APlomCursorTrail::IsParentVisible() const
{
	const TXUIElement* pParent = dynamic_cast<const TXUIElement*>(GetParent());
	return pParent != TNULL && pParent->IsVisible();
}

void APlomCursorTrail::ReadInput(FrameInput& a_rInput) const
{
	// The keys are read before the cursor is looked up, so they are filled in even when there is
	// no cursor; the remaining fields then keep what the caller put there.
	a_rInput.m_bColourKey = CursorTrailKeyDown(KEYCODE_COLOUR);
	a_rInput.m_bLiftKey = CursorTrailKeyDown(KEYCODE_LIFT);
	AGUIManager* pManager = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pManager != TNULL ? pManager->GetCursor() : TNULL;
	if (pCursor == TNULL) return;
	a_rInput.m_bCursorVisible = pCursor->IsActive();
	a_rInput.m_bCursorHasColour = pCursor->IsColourSet();
	a_rInput.m_uiCursorColour = TUINT32(pCursor->GetColour());
	TVector2 vScreen;
	pCursor->GetPosition(vScreen);
	// The cursor reports screen coordinates, while points are stored in the trail's own space; the
	// inverse transform converts between them.
	T2GUITransform oToLocal;
	const_cast<APlomCursorTrail*>(this)->GetInvScreenTransform(&oToLocal);
	oToLocal.Transform(vScreen, a_rInput.m_vPointer);
}

void APlomCursorTrail::Tick(TFLOAT a_fDeltaTime)
{
	// Returning here also skips the base class Tick, and the loop sound must not run on through a
	// pause.
	if (IsPaused()) {
		StopLoopEvent();
		return;
	}
	FrameInput oInput;
	ReadInput(oInput);
	Update(oInput, a_fDeltaTime);
	AGUIManager* pManager = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pManager != TNULL ? pManager->GetCursor() : TNULL;
	// Done after Update so that a colour key pressed in this frame already shows on the cursor.
	if (pCursor != TNULL && !pCursor->IsColourSet()) pCursor->ApplyColour(GetPaintColour());
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomCursorTrail::Update(const FrameInput& a_rInput, TFLOAT a_fDeltaTime)
{
	if (IsPaused()) {
		StopLoopEvent();
		return;
	}
	// Keys come first because both the sound and the painting look at m_bBrushLifted.
	ReadKeys(a_rInput);
	const TVector2& rvPointer = a_rInput.m_vPointer;
	if (m_bFirstFrame) {
		m_vStrokePosition = rvPointer;
		m_vLastPosition = rvPointer;
		m_bFirstFrame = TFALSE;
	}
	UpdateLoopSound(rvPointer, a_rInput.m_bCursorVisible, a_fDeltaTime);
	if (a_rInput.m_bCursorVisible) Paint(a_rInput, rvPointer, a_fDeltaTime);
	// Must follow Paint, which measures the movement from the previous position. It also advances
	// while the cursor is hidden, so the movement recorded on its return spans one frame.
	m_vLastPosition = rvPointer;
	Decay(a_fDeltaTime);
	// Runs after Decay so that hangers see the life just lost and disappear in the same frame as
	// their point.
	UpdateHangers();
}

void APlomCursorTrail::ReadKeys(const FrameInput& a_rInput)
{
	// Steps on the press, not while the key is held, and wraps from the last colour to the first.
	// A cursor with its own colour blocks the step.
	if (a_rInput.m_bColourKey && !m_bColourKeyWasDown && !a_rInput.m_bCursorHasColour)
		m_iColourIndex = (m_iColourIndex + 1) % NUM_COLOURS;
	// Updated even when the step was blocked; otherwise a key still held when the cursor loses its
	// colour would count as a new press.
	m_bColourKeyWasDown = a_rInput.m_bColourKey;
	m_bBrushLifted = a_rInput.m_bLiftKey;
}

void APlomCursorTrail::StopLoopEvent()
{
	// Does nothing for a null event, so the callers can use it every frame.
	if (!m_oLoopEvent.IsNull()) ASoundInterface::StopAndClear(m_oLoopEvent, TFALSE);
}

// Starts the loop when painting begins, feeds it the pointer speed while it runs, and ends it on a
// lift or a hidden cursor.
void APlomCursorTrail::UpdateLoopSound(const TVector2& a_rvPointer, TBOOL a_bCursorVisible, TFLOAT a_fDeltaTime)
{
	// Shifted before the early returns, so the first speed after a lift covers one frame and not
	// the whole gap.
	m_vSpeedPrevious = m_vSpeedPosition;
	m_vSpeedPosition = a_rvPointer;
	const TBOOL bParentVisible = IsParentVisible();
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	const TBOOL bSoundsLoaded = pLoader != TNULL && pLoader->IsLoadingSoundsLoaded();

	if (!a_bCursorVisible || m_bBrushLifted) {
		// The lift sound belongs to a lifted brush, not to a hidden cursor. Clearing the flag
		// keeps it to one per stroke.
		if (bParentVisible && m_bLoopSoundActive && m_bBrushLifted) {
			if (bSoundsLoaded) ASoundInterface::PlayEvent(kCursorTrailSoundGroup, kCursorTrailSoundLift);
			m_bLoopSoundActive = TFALSE;
		}
		if (!m_oLoopEvent.IsNull()) {
			if (bParentVisible && bSoundsLoaded) ASoundInterface::PlayEvent(kCursorTrailSoundGroup, kCursorTrailSoundLoopEnd);
			StopLoopEvent();
		}
		return;
	}
	// With the parent hidden the loop stops without its end sound.
	if (!bParentVisible) {
		StopLoopEvent();
		return;
	}

	// A zero frame time gives speed 0 instead of a division by zero.
	const TFLOAT fSpeed = a_fDeltaTime > 0.0f ? std::sqrt(CursorTrailDistSq(m_vSpeedPrevious, m_vSpeedPosition)) / a_fDeltaTime : 0.0f;
	m_afSpeeds[m_iNextSpeed] = fSpeed;
	const TINT iNewest = m_iNextSpeed;
	m_iNextSpeed = (m_iNextSpeed + 1) % NUM_SPEEDS;

	if (!m_oLoopEvent.IsNull()) {
		TFLOAT fSum = 0.0f;
		for (TFLOAT fValue : m_afSpeeds) fSum += fValue;
		// The step compares the two samples before the newest one, so it lags by a frame. Speeds
		// of 300 and then 500 give a step of 200 and a target load of 0.64; a steady speed gives
		// 0.5.
		const TINT iK = (iNewest - 2 + NUM_SPEEDS) % NUM_SPEEDS;
		const TFLOAT fStep = m_afSpeeds[(iK + 1) % NUM_SPEEDS] - m_afSpeeds[iK];
		// Moves a share of the way that grows with the frame time: at 0.02 seconds it covers 14
		// percent of the gap.
		m_fLoadValue = TMath::Lerp(m_fLoadValue, fStep * 0.0007f + 0.5f, 7.0f * a_fDeltaTime);
		m_fAverageSpeed = fSum / TFLOAT(NUM_SPEEDS);
		ASoundInterface::SetEventParameter(m_oLoopEvent, 0, m_fAverageSpeed);
		ASoundInterface::SetEventParameter(m_oLoopEvent, "load", m_fLoadValue);
	} else if (bSoundsLoaded) {
		m_bLoopSoundActive = TTRUE;
		ASoundInterface::PlayEvent(kCursorTrailSoundGroup, kCursorTrailSoundLoopStart);
		m_oLoopEvent = ASoundInterface::GetEvent(kCursorTrailSoundGroup, kCursorTrailSoundLoop, 0);
		if (!m_oLoopEvent.IsNull()) ASoundInterface::StartEvent(m_oLoopEvent);
		// Begins at the value that stands for steady speed.
		m_fLoadValue = 0.5f;
	}
}

// Moves the head slot with the pointer, then commits it once the pointer is beyond the commit
// distance from the last committed position. Shorter moves just shift the head and renew its life.
void APlomCursorTrail::Paint(const FrameInput& a_rInput, const TVector2& a_rvPointer, TFLOAT a_fDeltaTime)
{
	if (a_rvPointer.x != m_vLastPosition.x || a_rvPointer.y != m_vLastPosition.y) {
		Point& rHead = m_aPoints[m_iHead];
		// A slot reused while still alive is already in the count, so only a dead one adds to it.
		if (rHead.m_fLife <= 0.0f) ++m_iLivePoints;
		rHead.m_vPosition = a_rvPointer;
		rHead.m_fLife = POINT_LIFE;
		// A squared distance for this frame; the drip test and the ribbon width both expect it
		// squared.
		rHead.m_fMove = CursorTrailDistSq(a_rvPointer, m_vLastPosition);
		rHead.m_uiColour = a_rInput.m_bCursorHasColour ? a_rInput.m_uiCursorColour : GetPaintColour();
		// Lifted points still enter the ring, with zero alpha, so the stroke gets a gap instead of
		// a straight line across it.
		if (m_bBrushLifted) rHead.m_uiColour &= 0x00FFFFFF;
		// A drip left from the slot's earlier use would otherwise take on the new point's life and
		// hang in the old place.
		for (Hanger& rDrip : m_aDrips)
			if (rDrip.m_iPoint == m_iHead) ReleaseHanger(rDrip);
		// The first movement after a reset fills two slots at the same place, so there is a
		// committed point with the head behind it from the start.
		if (m_iPointCount == 0) {
			m_iHead = (m_iHead + 1) % MAX_POINTS;
			Point& rNext = m_aPoints[m_iHead];
			if (rNext.m_fLife <= 0.0f) ++m_iLivePoints;
			rNext.m_vPosition = a_rvPointer;
			rNext.m_fLife = POINT_LIFE;
			rNext.m_uiColour = GetPaintColour();
			m_iPointCount = 1;
		}
	}

	if (CursorTrailDistSq(a_rvPointer, m_vStrokePosition) <= COMMIT_DISTANCE_SQ) return;
	// Drips come from slow movement only. Both drips and splats start before the head steps on, so
	// that they hang on the slot being committed, whose life is fresh.
	if (!m_bBrushLifted && m_aPoints[m_iHead].m_fMove < kCursorTrailDripMove &&
	    CursorTrailRandom() < kCursorTrailDripChance)
		StartDrip(a_rvPointer);
	// Reached on committing frames alone, so the interval counts painting time rather than time
	// passed.
	m_fSplatTimer += a_fDeltaTime;
	if (!m_bBrushLifted && CursorTrailRandom() < kCursorTrailSplatChance && m_fSplatTimer >= kCursorTrailSplatInterval) {
		m_fSplatTimer = 0.0f;
		StartSplat(a_rvPointer);
	}
	// Once the ring is full this step lands on the oldest point, which the next movement
	// overwrites.
	m_iHead = (m_iHead + 1) % MAX_POINTS;
	if (m_iPointCount < MAX_POINTS) ++m_iPointCount;
	m_vStrokePosition = a_rvPointer;
	// The new head starts where the committed point lies. DrawRibbon skips this segment of no
	// length until the pointer moves.
	m_aPoints[m_iHead].m_vPosition = a_rvPointer;
}

// Called at each start, because pooled scenes are reused and may carry the colour of an earlier
// stroke. Only direct children are coloured.
void APlomCursorTrail::ColourChildren(TXUIScene* a_pScene)
{
	for (T2GUIElement* pChild = a_pScene->GetFirstChild(); pChild != TNULL; pChild = a_pScene->GetNextChild(pChild)) {
		TXUIFigure* pFigure = dynamic_cast<TXUIFigure*>(pChild);
		if (pFigure == TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomCursorTrail: a drip or splat child is no figure; left uncoloured");
			continue;
		}
		pFigure->SetFillColour(GetPaintColour());
	}
}

void APlomCursorTrail::StartDrip(const TVector2& a_rvPointer)
{
	// The pool is used in rotation; a drip still hanging when its turn comes is moved to the new
	// place.
	Hanger& rDrip = m_aDrips[m_iNextDrip];
	m_iNextDrip = (m_iNextDrip + 1) % NUM_DRIPS;
	if (rDrip.m_pScene == TNULL) return;
	rDrip.m_pScene->SetVisible(TTRUE);
	// Half the trail's size converts pointer coordinates to child positions: in a trail 800 wide,
	// x 100 becomes 500.
	rDrip.m_pScene->SetPosition(a_rvPointer.x + GetWidth() * 0.5f, a_rvPointer.y + GetHeight() * 0.5f);
	// A reused drip may still be running, so it is stopped before the range starts again.
	rDrip.m_pScene->StopTimeline();
	rDrip.m_pScene->PlayNamedFrameRangeByName(u"Drip", u"EndDrip");
	rDrip.m_iPoint = m_iHead;
	ColourChildren(rDrip.m_pScene);
}

void APlomCursorTrail::StartSplat(const TVector2& a_rvPointer)
{
	Hanger& rSplat = m_aSplats[m_iNextSplat];
	m_iNextSplat = (m_iNextSplat + 1) % NUM_SPLATS;
	if (rSplat.m_pScene == TNULL) return;
	rSplat.m_pScene->SetVisible(TTRUE);
	// Unlike a drip, a splat is centred on the pointer by taking off half its own size: trail
	// width 800, splat width 60 and x 100 give 470.
	rSplat.m_pScene->SetPosition(a_rvPointer.x + GetWidth() * 0.5f - rSplat.m_pScene->GetWidth() * 0.5f,
	                             a_rvPointer.y + GetHeight() * 0.5f - rSplat.m_pScene->GetHeight() * 0.5f);
	rSplat.m_pScene->SetRotation(CursorTrailRandom() * 360.0f);
	rSplat.m_pScene->PlayNamedFrameRangeByName(u"Splat", u"EndSplat");
	rSplat.m_iPoint = m_iHead;
	ColourChildren(rSplat.m_pScene);
}

// The fuller the ring, the faster the fade: the rate goes from 1 for an empty ring to 5 for a full
// one. With half of the points alive it is 3, so a frame of 0.02 seconds takes 0.06 from each
// life.
void APlomCursorTrail::Decay(TFLOAT a_fDeltaTime)
{
	TFLOAT fFull = TFLOAT(m_iLivePoints) / TFLOAT(MAX_POINTS);
	fFull = fFull < 0.0f ? 0.0f : (fFull > 1.0f ? 1.0f : fFull);
	m_fDecayRate = TMath::Lerp(1.0f, kCursorTrailMaxRate, fFull);
	const TFLOAT fLoss = m_fDecayRate * a_fDeltaTime;
	auto fnDecay = [&](Point& a_rPoint) {
		if (a_rPoint.m_fLife <= 0.0f) return;
		a_rPoint.m_fLife -= fLoss;
		if (a_rPoint.m_fLife > 0.0f) return;
		a_rPoint.m_fLife = 0.0f;
		if (m_iLivePoints > 0) --m_iLivePoints;
	};
	// Walks back from the slot before the head; adding MAX_POINTS keeps the index from going
	// negative.
	for (TINT i = 1; i <= m_iPointCount; ++i) fnDecay(m_aPoints[(m_iHead - i + MAX_POINTS) % MAX_POINTS]);
	// With a full ring the loop's last step already reached the head, and a second call would age
	// it twice.
	if (m_iPointCount < MAX_POINTS) fnDecay(m_aPoints[m_iHead]);
}

void APlomCursorTrail::ReleaseHanger(Hanger& a_rHanger)
{
	// The scene is hidden, not destroyed, and waits in the pool for its next turn.
	if (a_rHanger.m_pScene != TNULL) a_rHanger.m_pScene->SetVisible(TFALSE);
	a_rHanger.m_iPoint = -1;
}

void APlomCursorTrail::UpdateHangers()
{
	for (Hanger& rDrip : m_aDrips) {
		if (rDrip.m_pScene == TNULL || rDrip.m_iPoint < 0) continue;
		// Stopping at random moments leaves drips of different lengths.
		if (rDrip.m_pScene->GetTimelineControl()->IsPlaying() && CursorTrailRandom() < kCursorTrailDripStopChance)
			rDrip.m_pScene->StopTimeline();
		const TFLOAT fLife = m_aPoints[rDrip.m_iPoint].m_fLife;
		// Opaque down to life 2, then in proportion: life 0.5 gives opacity 0.25. Splats do the
		// same from life 1.
		rDrip.m_pScene->SetOpacity(fLife >= kCursorTrailDripFadeLife ? 1.0f : fLife / kCursorTrailDripFadeLife);
		if (fLife <= 0.0f) ReleaseHanger(rDrip);
	}
	for (Hanger& rSplat : m_aSplats) {
		if (rSplat.m_pScene == TNULL || rSplat.m_iPoint < 0) continue;
		const TFLOAT fLife = m_aPoints[rSplat.m_iPoint].m_fLife;
		rSplat.m_pScene->SetOpacity(fLife >= kCursorTrailSplatFadeLife ? 1.0f : fLife / kCursorTrailSplatFadeLife);
		if (fLife <= 0.0f) ReleaseHanger(rSplat);
	}
}

void APlomCursorTrail::Render()
{
	TXUIScene::Render();
	// The count is zero from a reset until the first movement, so there is no segment to draw.
	if (m_iPointCount == 0) return;
	DrawRibbon();
}

namespace {

// Indices 0..n-1 for the strip calls, which take indexed vertices.
const TUINT16* CursorTrailStripIndices()
{
	static TUINT16 s_auiIndices[APlomCursorTrail::BATCH_VERTICES];
	// The static initialiser fills the table once, on the first call. Indices are 16 bits wide, so
	// BATCH_VERTICES must not exceed 65536.
	static const TBOOL s_bFilled = [] {
		for (TINT i = 0; i < APlomCursorTrail::BATCH_VERTICES; ++i) s_auiIndices[i] = TUINT16(i);
		return TTRUE;
	}();
	(void)s_bFilled;
	return s_auiIndices;
}

// Gives point A at 0 and point B at 1, leaving A along the first tangent and reaching B along the
// second. Halfway it is the middle of A and B plus an eighth of the first tangent minus an eighth
// of the second.
TVector2 CursorTrailHermite(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvTanA,
                            const TVector2& a_rvTanB, TFLOAT a_fT)
{
	const TFLOAT fT2 = a_fT * a_fT;
	const TFLOAT fT3 = fT2 * a_fT;
	const TFLOAT fH00 = 2.0f * fT3 - 3.0f * fT2 + 1.0f;
	const TFLOAT fH10 = fT3 - 2.0f * fT2 + a_fT;
	const TFLOAT fH01 = -2.0f * fT3 + 3.0f * fT2;
	const TFLOAT fH11 = fT3 - fT2;
	TVector2 vOut;
	vOut.Set(fH00 * a_rvA.x + fH10 * a_rvTanA.x + fH01 * a_rvB.x + fH11 * a_rvTanB.x,
	         fH00 * a_rvA.y + fH10 * a_rvTanA.y + fH01 * a_rvB.y + fH11 * a_rvTanB.y);
	return vOut;
}

} // namespace

// Builds the strip from pairs of vertices on either side of a smoothed curve through the points,
// sends it in batches, and closes the newest end with a round cap.
void APlomCursorTrail::DrawRibbon()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (pRenderer == TNULL) return;
	pRenderer->SetMaterial(m_pMaterial);
	const TUINT16* pIndices = CursorTrailStripIndices();
	const TFLOAT fOpacity = GetAlpha();

	// Oldest committed point first, the head last.
	const TINT iCount = m_iPointCount < MAX_POINTS ? m_iPointCount + 1 : MAX_POINTS;
	// Can be negative, which GetPoint wraps: head 2 with 5 points gives -2, the slot two from the
	// ring's end.
	const TINT iFirst = m_iHead - iCount + 1;
	auto fnPoint = [&](TINT a_iOrder) -> const Point& { return GetPoint(iFirst + a_iOrder); };

	TINT iVertices = 0;
	// Counts on across batches, unlike iVertices, so the texture alternation and the first-pair
	// test survive a flush.
	TINT iPairs = 0;
	TVector2 vPrevSample;
	TBOOL bHavePrev = TFALSE;
	auto fnFlush = [&]() {
		// Fewer than two pairs span no area.
		if (iVertices >= 4)
			pRenderer->RenderIndexedTriStripColoured(m_pVertices, m_pTexCoords, m_pColours, pIndices, iVertices,
			                                         sizeof(TUINT16), iVertices, 1.0f, 1.0f);
	};
	auto fnEmit = [&](const TVector2& a_rvPos, TFLOAT a_fHalfWidth, TUINT32 a_uiColour) {
		TVector2 vDir;
		// The first sample has no predecessor to take a direction from, so its edge stands
		// upright.
		vDir.Set(1.0f, 0.0f);
		if (bHavePrev && (a_rvPos.x != vPrevSample.x || a_rvPos.y != vPrevSample.y)) {
			vDir.Set(a_rvPos.x - vPrevSample.x, a_rvPos.y - vPrevSample.y);
			const TFLOAT fLength = std::sqrt(vDir.x * vDir.x + vDir.y * vDir.y);
			vDir.Set(vDir.x / fLength, vDir.y / fLength);
		}
		// A full batch is sent first and its last pair then copied to the front, so the next strip
		// joins without a gap. Copying earlier would overwrite vertices not yet sent.
		if (iVertices + 2 > kCursorTrailBatchLimit) {
			fnFlush();
			m_pVertices[0] = m_pVertices[iVertices - 2];
			m_pVertices[1] = m_pVertices[iVertices - 1];
			m_pTexCoords[0] = m_pTexCoords[iVertices - 2];
			m_pTexCoords[1] = m_pTexCoords[iVertices - 1];
			m_pColours[0] = m_pColours[iVertices - 2];
			m_pColours[1] = m_pColours[iVertices - 1];
			iVertices = 2;
		}
		const TFLOAT fU = TFLOAT(iPairs % 2);
		// The pair lies at right angles to the direction: moving along +x with half width 8 gives
		// y + 8 and y - 8.
		m_pVertices[iVertices].Set(a_rvPos.x - vDir.y * a_fHalfWidth, a_rvPos.y + vDir.x * a_fHalfWidth);
		m_pVertices[iVertices + 1].Set(a_rvPos.x + vDir.y * a_fHalfWidth, a_rvPos.y - vDir.x * a_fHalfWidth);
		m_pTexCoords[iVertices].Set(fU, 0.0f);
		m_pTexCoords[iVertices + 1].Set(fU, 1.0f);
		m_pColours[iVertices] = a_uiColour;
		m_pColours[iVertices + 1] = a_uiColour;
		iVertices += 2;
		++iPairs;
		vPrevSample = a_rvPos;
		bHavePrev = TTRUE;
	};

	for (TINT i = 0; i + 1 < iCount; ++i) {
		const Point& rA = fnPoint(i);
		const Point& rB = fnPoint(i + 1);
		const TFLOAT fDistSq = CursorTrailDistSq(rA.m_vPosition, rB.m_vPosition);
		// Also drops the doubled points at the start of a stroke and a head just committed.
		if (fDistSq < 1.0f) continue;
		const TFLOAT fShare = fDistSq / kCursorTrailSubdivisionDistSq;
		// Works on the squared length: 16 gives 3 steps, and 25 or more gives the full 5.
		TINT iSteps = TINT(TFLOAT(kCursorTrailMaxSubdivisions) * (fShare < 1.0f ? fShare : 1.0f));
		// Zero steps would divide by zero below and drop the segment.
		if (iSteps < 1) iSteps = 1;

		// Tangents are half the distance between a point's neighbours. At the oldest point, the
		// point itself stands in for the missing neighbour.
		const TVector2& rvBefore = i > 0 ? fnPoint(i - 1).m_vPosition : rA.m_vPosition;
		TVector2 vAfter = rB.m_vPosition;
		// A following point less than 5 units away is ignored, and B is used instead.
		if (i + 2 < iCount && CursorTrailDistSq(rB.m_vPosition, fnPoint(i + 2).m_vPosition) >= kCursorTrailTangentMinDistSq)
			vAfter = fnPoint(i + 2).m_vPosition;
		TVector2 vTanA, vTanB;
		vTanA.Set((rB.m_vPosition.x - rvBefore.x) * 0.5f, (rB.m_vPosition.y - rvBefore.y) * 0.5f);
		vTanB.Set((vAfter.x - rA.m_vPosition.x) * 0.5f, (vAfter.y - rA.m_vPosition.y) * 0.5f);

		// Later segments skip step 0, because their start is the pair that the segment before
		// ended with.
		for (TINT iStep = iVertices == 0 ? 0 : 1; iStep <= iSteps; ++iStep) {
			const TFLOAT fT = TFLOAT(iStep) / TFLOAT(iSteps);
			const TVector2 vPos = CursorTrailHermite(rA.m_vPosition, rB.m_vPosition, vTanA, vTanB, fT);
			const TFLOAT fMove = TMath::Lerp(rA.m_fMove, rB.m_fMove, fT);
			// Fast movement thins the stroke: a squared movement of 400 gives scale 0.75 and a
			// half width of 6.
			TFLOAT fScale = 1.0f - fMove * kCursorTrailWidthPerMove;
			fScale = fScale < kCursorTrailMinWidthScale ? kCursorTrailMinWidthScale : (fScale > 1.0f ? 1.0f : fScale);
			const TFLOAT fHalfWidth = iPairs == 0 ? kCursorTrailHalfWidth : kCursorTrailHalfWidth * fScale;
			const TFLOAT fLife = TMath::Lerp(rA.m_fLife, rB.m_fLife, fT);
			// The whole segment takes the colour of its newer point, so a colour change or a lift
			// starts sharply, while the life blends along it.
			fnEmit(vPos, fHalfWidth, CursorTrailVertexColour(rB.m_uiColour, fLife, fOpacity));
		}
	}
	// iVertices is left unchanged, so the cap below can still read the last pair.
	fnFlush();
	if (iVertices < 2) return;

	// The rounded cap: four triangles fanned around the middle of the last edge.
	const TVector2& rvLeft = m_pVertices[iVertices - 2];
	const TVector2& rvRight = m_pVertices[iVertices - 1];
	TVector2 vMid;
	vMid.Set((rvLeft.x + rvRight.x) * 0.5f, (rvLeft.y + rvRight.y) * 0.5f);
	TVector2 vCorner;
	vCorner.Set(rvLeft.x - vMid.x, rvLeft.y - vMid.y);
	const TUINT32 uiColour = m_pColours[iVertices - 1];
	// Each step turns the corner by -45 degrees, which carries it from the left vertex around the
	// front of the stroke to the right one in four steps.
	const TFLOAT fCos = std::cos(-TMath::PI * 0.25f);
	const TFLOAT fSin = std::sin(-TMath::PI * 0.25f);
	for (TINT iStep = 0; iStep < kCursorTrailCapSteps; ++iStep) {
		TVector2 vNext;
		vNext.Set(vCorner.x * fCos - vCorner.y * fSin, vCorner.x * fSin + vCorner.y * fCos);
		TVector2 avTri[3];
		avTri[0] = vMid;
		avTri[1].Set(vMid.x + vCorner.x, vMid.y + vCorner.y);
		avTri[2].Set(vMid.x + vNext.x, vMid.y + vNext.y);
		TVector2 avUV[3];
		avUV[0].Set(0.5f, 0.5f);
		avUV[1].Set(0.0f, 0.0f);
		avUV[2].Set(0.0f, 1.0f);
		const TUINT32 auiColours[3] = {uiColour, uiColour, uiColour};
		pRenderer->RenderIndexedTriStripColoured(avTri, avUV, auiColours, pIndices, 3, sizeof(TUINT16), 3, 1.0f, 1.0f);
		vCorner = vNext;
	}
}
