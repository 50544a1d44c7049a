/*
 * Runs the in-game HUD scene: it looks up the scene's parts, hands some of them to the level data,
 * the challenge manager and the help trigger, and then drives the reticle, the banners and the
 * paint splats. OnCreated does the lookup, and with more than one player it stops before it, so
 * later methods test the part pointers for null. Game code queues banners and award bits; Tick
 * takes them from the front of one queue, each held there until its animation is over.
 * ResetForLevel returns this state to its start but keeps the parts found, and the destructor
 * withdraws several of the registrations.
 */
#include "game/XUI/InGame/HUD/APlomHud.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomLifeHud.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomMedalsHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomHud, TXUIScene);

APlomHud* APlomHud::sm_pSingleton = TNULL;

// Each row holds a locale string id, one award bit and the middle part of a frame name. Row order
// is display order, because ShowAwardBanner takes the first row whose bit is pending. The name
// must match a frame in the award visual: "Paint25" becomes "MedalPaint25On".
const APlomHud::Award APlomHud::s_aAwards[NUMAWARDS] = {
    {63, 0x10, u"Paint25"},         {64, 0x20, u"Paint50"},    {65, 0x40, u"Paint75"},
    {66, 0x80, u"Paint100"},        {60, 0x100, u"Challenge"}, {208, 0x200, u"Time"},
    {61, 0x400, u"Styles"},         {119, 0x800, u"Trees"},    {121, 0x1000, u"Landmarks"},
    {122, 0x2000, u"Bill"},         {123, 0x4000, u"Transform"}, {172, 0x8000, u"Lumrin"},
    {302, 0x10000, u"Vista"},
};

const TUINT32 APlomHud::s_uiReticleFireColour = 0xFFFF0000u;

namespace {

constexpr TUINT32 kHudRestingColour = 0xFFFFFFFFu;
constexpr TINT kHudFreePaintMode = 1;
constexpr TINT kHudNamedFrameEvent = 9;
constexpr TINT kHudBasicColours = 7;
// This is the same value as kHudInkColour: as a bit it marks any colour that contains ink, as a
// number it is the ink colour itself. A colour of 0x13 has the bit set and is therefore shown as
// 16.
constexpr TUINT kHudInkBit = 0x10;
constexpr TUINT kHudInkColour = 16;

TBOOL HudIsFreePaint()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelMode() == kHudFreePaintMode;
}

TBOOL HudIsSprint()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->IsSprint();
}

// Level index 0 is not enough by itself, since a free paint level with that index must not get the
// story intro or the showcases. Without a game status the answer is false.
TBOOL HudIsFirstStoryLevel()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelIndex() == 0 && !HudIsFreePaint();
}

// With no player manager the count falls back to 1, so the HUD takes its single player path.
TINT HudNumPlayers()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetNumPlayers() : 1;
}

void HudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void HudSetFadeBelowUI(TBOOL a_bBelow)
{
	if (AGameStateController* pController = AGameStateController::GetSingleton()) pController->SetFadeBelowUI(a_bBelow);
}

// The timeline a banner or splat plays on: a scene's or a group's own, a control's visual's.
TXUITimelineControl* HudTimeline(TXUIElement* a_pElement)
{
	if (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIGroup)))
		return static_cast<TXUIGroup*>(a_pElement)->GetTimelineControl();
	return AGameStatus::GetElementTimeline(a_pElement);
}

APlomEntity* HudHero()
{
	return APlayerManager::GetSingleton() != TNULL ? APlayerManager::FindPlayerPlom(0) : TNULL;
}

} // namespace

APlomHud::APlomHud()
{
	TASSERT(sm_pSingleton == TNULL);
	sm_pSingleton = this;
}

// Each registration is withdrawn only if it still points at this HUD's own part. If another HUD
// has registered its parts in the meantime, those stay in place, and the same test protects the
// singleton pointer.
APlomHud::~APlomHud()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		if (pStatus->GetLevelData().m_pGoalHud == m_pGoalHud) pStatus->GetLevelData().SetGoalHud(TNULL);
		if (m_pCitizensCounter != TNULL && pStatus->GetLevelData().m_pCitizenCounter == m_pCitizensCounter)
			pStatus->GetLevelData().SetCitizenCounter(TNULL);
		if (m_pScoreHud != TNULL && pStatus->GetLevelData().m_pScoreHud == m_pScoreHud) pStatus->GetLevelData().SetScoreHud(TNULL);
	}
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	if (pChallenges != TNULL && m_pChallengeStatusHud != TNULL &&
	    static_cast<TXUIElement*>(pChallenges->GetStatusHud()) == m_pChallengeStatusHud)
		pChallenges->SetStatusHud(TNULL);
	if (sm_pSingleton == this) sm_pSingleton = TNULL;
}

TXUIElement* APlomHud::GetBanner(TINT a_iIndex) const
{
	return (a_iIndex >= 0 && a_iIndex < MAXBANNERS) ? m_aBannerQueue[a_iIndex] : TNULL;
}

void APlomHud::PlayReadySetGo() {}

void APlomHud::ShowWinner(TINT) {}

// The out reference is left untouched here, so callers must set their pointer to null first. With
// a null result ShowMessage returns at once and ResetForLevel has no message to hide.
TXUIElement* APlomHud::GetMessageElement(TXUIElement*&)
{
	return TNULL;
}

TXUIElement* APlomHud::GetPlayer1Panel()
{
	return TNULL;
}

TXUIElement* APlomHud::GetPlayer2Panel()
{
	return TNULL;
}

TXUIElement* APlomHud::GetPlayer3Panel()
{
	return TNULL;
}

TXUIElement* APlomHud::GetPlayer4Panel()
{
	return TNULL;
}

void APlomHud::OnCreated()
{
	TXUIScene::OnCreated();
	m_bReadySetGoRunning = TFALSE;
	HudSetFadeBelowUI(TFALSE);
	// Masks out the hit-test bit alone; the other scene flags keep their values.
	SetSceneFlags(TUINT8(GetSceneFlags() & ~SCENEFLAG_HITTEST));
	TXUIElement* pText = TNULL;
	TXUIElement* pMessage = GetMessageElement(pText);
	if (pMessage != TNULL && pText != TNULL) pMessage->SetVisible(TFALSE);
	m_bTargeted = TFALSE;
	m_fReticleLinger = 0.0f;
	m_uiPendingAchievements = 0;
	// Everything above this line applies to any player count. The lookups below expect the single
	// player layout, so no part is found or registered when there are several players.
	if (HudNumPlayers() > 1) return;
	FindParts();
	FindReticle();
	HandOutParts();
}

void APlomHud::FindParts()
{
	m_pShakeHud = FindChildControlByID(ID_ShakeHud);
	m_pZJumpMarker = FindChildElementByID(ID_ZJumpMarker);
	if (TXUITimelineControl* pMarker = AGameStatus::GetElementTimeline(m_pZJumpMarker)) {
		m_fZJumpMarkerStopTime = pMarker->GetNamedFrameTime(u"Stop");
	}
	m_pBuildingBanner = FindChildControlByID(ID_BuildingBanner);
	m_pSwitchBanner = FindChildControlByID(ID_SwitchBanner);
	m_pAwardBanner = FindChildElementByID(ID_AwardBanner);
	TXUIElement* pFrameControl = FindChildControlByID(ID_AwardFrameControl);
	// The frame animations live in the control's visual and not in the control, so the type is
	// checked before the cast and the "gp" element is then searched for inside the visual.
	TXUIElement* pFrameVisual =
	    (pFrameControl != TNULL && pFrameControl->IsA(&TGetClass(TXUIControl)))
	        ? static_cast<TXUIControl*>(pFrameControl)->GetVisual()
	        : TNULL;
	m_pAwardFrame = pFrameVisual != TNULL ? pFrameVisual->FindChildElement(u"gp") : TNULL;
	m_pAwardName = m_pAwardBanner != TNULL ? m_pAwardBanner->FindChildElement(u"AchievementName") : TNULL;
	m_pSplatGroup = FindChildControlByID(ID_SplatGroup);
	if (m_pSplatGroup != TNULL) {
		// The group starts hidden with its timeline reset; ShowSplats makes it visible later.
		m_pSplatGroup->SetVisible(TFALSE);
		if (TXUITimelineControl* pTimeline = HudTimeline(m_pSplatGroup)) pTimeline->Reset();
		for (TINT i = 0; i < NUMSPLATS; ++i) {
			TCHAR szName[16];
			// Elements are numbered from 1 while the array starts at 0, so slot 0 holds "Splat1".
			// The name is plain ASCII, which lets the loop below widen it one character at a time,
			// and the zeroed wide buffer supplies the terminator.
			snprintf(szName, sizeof(szName), "Splat%d", i + 1);
			TWCHAR wszName[16] = {};
			for (TINT c = 0; szName[c] != '\0'; ++c) wszName[c] = TWCHAR(szName[c]);
			m_apSplats[i] = m_pSplatGroup->FindChildElement(wszName);
		}
	}
}

void APlomHud::FindReticle()
{
	m_pReticle = FindChildControlByID(ID_Reticle);
	TXUIElement* pVisual = (m_pReticle != TNULL && m_pReticle->IsA(&TGetClass(TXUIControl)))
	                           ? static_cast<TXUIControl*>(m_pReticle)->GetVisual()
	                           : TNULL;
	// Without a visual the drops and the circle are not looked up. SetReticleColour checks each of
	// them for null, so it can still be called.
	if (pVisual == TNULL) return;
	static const TWCHAR* const s_awszDrops[NUMRETICLEPARTS] = {u"drop1", u"drop2", u"drop3", u"drop4"};
	for (TINT i = 0; i < NUMRETICLEPARTS; ++i) m_apReticleParts[i] = pVisual->FindChildElement(s_awszDrops[i]);
	m_pReticleCircle = pVisual->FindChildElement(u"Circle");
}

// Passes the scene's parts to the systems that update them. Each part is checked with IsA before
// its cast, because an id says nothing about the type; for the score, goal, help and challenge
// status parts a wrong type is registered as null.
void APlomHud::HandOutParts()
{
	TXUIElement* pTimer = FindChildControlByID(ID_TimerHud);
	m_pTimerHud = (pTimer != TNULL && pTimer->IsA(&TGetClass(APlomTimerHud))) ? static_cast<APlomTimerHud*>(pTimer) : TNULL;
	TXUIElement* pChallengeTimer = FindChildElement(APlomTimerHud::CHALLENGE_TIMER_ID);
	m_pChallengeTimerHud = (pChallengeTimer != TNULL && pChallengeTimer->IsA(&TGetClass(APlomTimerHud)))
	                           ? static_cast<APlomTimerHud*>(pChallengeTimer)
	                           : TNULL;
	m_pControl158 = FindChildControlByID(ID_Control158);
	m_pChallengeStatusHud = FindChildControlByID(ID_ChallengeStatusHud);
	m_pMainElement = FindChildElementByID(ID_MainElement);
	if (HudIsFreePaint()) {
		HudPlay(m_pMainElement, u"FreePaintHud", u"EndFreePaintHud");
	} else {
		if (HudIsSprint()) {
			// Opacity 0 hides the timer for a sprint while the element stays in the scene and
			// m_pTimerHud stays valid.
			if (TXUIElement* pTimer = FindChildControlByID(ID_TimerHud)) pTimer->SetOpacity(0.0f);
		}
		if (AChallengeManager* pChallenges = AChallengeManager::GetSingleton()) {
			const TBOOL bStatus =
			    m_pChallengeStatusHud != TNULL && m_pChallengeStatusHud->IsA(&TGetClass(APlomChallengeStatusHud));
			pChallenges->SetStatusHud(bStatus ? static_cast<APlomChallengeStatusHud*>(m_pChallengeStatusHud) : TNULL);
		}
		// Start and end are the same frame name, so the main element goes straight to the final
		// challenge layout without playing the change to it.
		if (HudIsSprint()) HudPlay(m_pMainElement, u"EndNormalToChallenge", u"EndNormalToChallenge");
	}
	TXUIElement* pHelp = FindChildControlByID(ID_HelpPrompt);
	APropTriggerHelp::SetHudHelpBox((pHelp != TNULL && pHelp->IsA(&TGetClass(APlomHelpHud))) ? static_cast<APlomHelpHud*>(pHelp)
	                                                                                       : TNULL);
	m_pCitizensCounter = FindChildControlByID(ID_CitizensCounter);
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus != TNULL && m_pCitizensCounter != TNULL) pStatus->GetLevelData().SetCitizenCounter(m_pCitizensCounter);
	// Element 159 is the player's running score, through which the level data adds points.
	TXUIElement* pScore = FindChildElementByID(ID_ScoreHud);
	m_pScoreHud = (pScore != TNULL && pScore->IsA(&TGetClass(APlomScoreHud))) ? static_cast<APlomScoreHud*>(pScore) : TNULL;
	if (pStatus != TNULL) pStatus->GetLevelData().SetScoreHud(m_pScoreHud);
	if (pStatus != TNULL) {
		TCHAR szGoal[GOALTEXTLENGTH];
		snprintf(szGoal, sizeof(szGoal), "%d", pStatus->GetLevelData().m_iGoalValue);
		// Copies the digits and the terminator, and breaks only after the terminator is written. A
		// goal of 25 gives '2', '5', 0. snprintf always terminates within the buffer, so the loop
		// finds its end before the array does.
		for (TINT c = 0; c < GOALTEXTLENGTH; ++c) {
			m_wszGoalText[c] = TWCHAR(szGoal[c]);
			if (szGoal[c] == '\0') break;
		}
	}
	TXUIElement* pGoal = FindChildElementByID(ID_GoalHud);
	m_pGoalHud = (pGoal != TNULL && pGoal->IsA(&TGetClass(APlomGoalHud))) ? static_cast<APlomGoalHud*>(pGoal) : TNULL;
	if (m_pGoalHud != TNULL) m_pGoalHud->SetTextPresenters(m_wszGoalText, 0, -1);
	// A level without a goal shows no goal panel, not its "-1".
	if (m_pGoalHud != TNULL && pStatus != TNULL && pStatus->GetLevelData().m_iGoalValue == -1) m_pGoalHud->SetVisible(TFALSE);
	if (pStatus != TNULL) pStatus->GetLevelData().SetGoalHud(m_pGoalHud);
	AMultiPlayerHudNeighbours::Get().SetZJumpGauge(0, FindChildControlByID(ID_ZJumpGauge));
	// The paint meter shows player 1's paint and tints element 24 too.
	TXUIElement* pSizeHud = FindChildElementByID(ID_SizeHud);
	if (pSizeHud != TNULL && pSizeHud->IsA(&TGetClass(APlomSizeHud))) {
		APlomSizeHud* pSize = static_cast<APlomSizeHud*>(pSizeHud);
		pSize->SetPlayer(0);
		// Gives the meter its starting value from the hero's current points, cut down to a whole
		// number. If player 1 has no hero yet, the amount is left alone.
		if (APlomEntity* pPlom = APlayerManager::FindPlayerPlom(0)) pSize->SetPaintAmount(TINT(pPlom->GetPoints()));
		for (TINT i = 0; i < APlomSizeHud::NUMTINTELEMENTS; ++i)
			pSize->SetTintElement(i, i == 1 ? FindChildElementByID(24) : TNULL);
	}
	for (TINT i = 0; i < 4; ++i) {
		TXUIElement* pControl = FindChildControlByID(ID_ScoreFloatFirst + i);
		const TBOOL bFloat = pControl != TNULL && pControl->IsA(&TGetClass(APlomScoreFloatHud));
		TASSERT_SITE(bFloat, "pControl && pControl->IsA( &TGetClass( APlomScoreFloatHud ) )",
		             "There are not 4 scorefloathud elements in the HUD scene");
		// A missing or wrongly typed element costs just its own slot; the remaining score floats
		// are still registered.
		if (!bFloat) continue;
		static_cast<APlomScoreFloatHud*>(pControl)->SetPlayer(0);
		if (pStatus != TNULL) pStatus->GetLevelData().SetScoreFloat(i, static_cast<APlomScoreFloatHud*>(pControl));
	}
	m_pLifeHud = FindChildElementByID(ID_LifeHud);
	if (m_pLifeHud != TNULL && m_pLifeHud->IsA(&TGetClass(APlomLifeHud)))
		static_cast<APlomLifeHud*>(m_pLifeHud)->SetPlayer(0);
	m_pMedalBanner = FindChildElementByID(ID_MedalBanner);
	if (m_pMedalBanner != TNULL && m_pMedalBanner->IsA(&TGetClass(APlomMedalsHud)))
		static_cast<APlomMedalsHud*>(m_pMedalBanner)->SetOwner(FindChildElementByID(ID_MedalOwner));
	GetTimelineControl()->PlayRange(u"169", u"End169");
	if (HudIsFirstStoryLevel()) HudPlay(m_pMainElement, u"StartSPLevel", u"EndStartSPLevel");
	m_pInkOverlay = FindChildControlByID(ID_InkOverlay);
	if (m_pInkOverlay != TNULL) {
		if (TXUIElement* pMask = m_pInkOverlay->FindChildElement(u"Mask")) pMask->SetColour(0xFF000000u);
	}
}

void APlomHud::TransFrom()
{
	HudSetFadeBelowUI(TFALSE);
	TXUIScene::TransFrom();
}

void APlomHud::TransBackTo()
{
	// Over a multiplayer level the fade goes below the UI once the level's start is no longer pending.
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const AInGameState* pState = AInGameState::GetCurrent();
	// No current in-game state counts as "not pending", so a multiplayer level then gets the fade
	// below the UI. In single player the result is false whatever the state.
	const TBOOL bStartPending = pState != TNULL && pState->IsLevelStartPending();
	HudSetFadeBelowUI(pStatus != TNULL && pStatus->IsMultiplayer() && !bStartPending);
	TXUIScene::TransBackTo();
}

// Ends the red flash that PlayTargetFire starts: when the "EndFire" frame is reached while the
// hero is still targeted, the reticle turns white and the event is used up here. Other events go
// to the base scene. The view compares the characters of the name, where comparing the pointers
// would not.
TBOOL APlomHud::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	if (m_bTargeted && a_iEvent == kHudNamedFrameEvent && a_wszName != TNULL &&
	    std::u16string_view(a_wszName) == u"EndFire") {
		SetReticleColour(kHudRestingColour);
		return TTRUE;
	}
	return TXUIScene::ProcessEvent(a_iEvent, a_wszName);
}

void APlomHud::SetReticleColour(TUINT32 a_uiColour)
{
	for (TXUIElement* pPart : m_apReticleParts) {
		if (pPart != TNULL) pPart->SetColour(a_uiColour);
	}
	if (m_pReticleCircle != TNULL) m_pReticleCircle->SetColour(a_uiColour);
}

// Prepares the same HUD for another level without a new lookup. Anything that carries state from
// one level to the next has to be cleared here, such as pending awards, showcase flags, reticle
// state and the banner queue.
void APlomHud::ResetForLevel()
{
	m_bReadySetGoRunning = TFALSE;
	HudSetFadeBelowUI(TFALSE);
	m_uiPendingAchievements = 0;
	TXUIElement* pText = TNULL;
	if (TXUIElement* pMessage = GetMessageElement(pText)) pMessage->SetVisible(TFALSE);
	m_iShowcaseFlags = 0;
	if (HudIsFirstStoryLevel()) HudPlay(m_pMainElement, u"StartSPLevel", u"EndStartSPLevel");
	HudPlay(m_pInkOverlay, u"Normal", u"EndNormal");
	if (m_pSplatGroup != TNULL) {
		if (TXUITimelineControl* pTimeline = HudTimeline(m_pSplatGroup)) pTimeline->Reset();
		m_pSplatGroup->SetVisible(TFALSE);
	}
	if (m_pZJumpMarker != TNULL) m_pZJumpMarker->SetVisible(TFALSE);
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL || !pStatus->IsMultiplayer()) {
		for (TXUIElement* pBanner : {m_pBuildingBanner, m_pSwitchBanner, m_pAwardFrame, m_pAwardBanner, m_pMedalBanner}) {
			HudPlay(pBanner, u"Normal", u"EndNormal");
		}
	}
	m_bTargeted = TFALSE;
	m_fReticleLinger = 0.0f;
	if (m_pReticle != TNULL) {
		if (m_pReticle->IsA(&TGetClass(TXUIControl))) HudPlay(static_cast<TXUIControl*>(m_pReticle)->GetVisual(), u"Normal", u"EndNormal");
		SetReticleColour(kHudRestingColour);
	}
	// Size, showing flag and slots are cleared together, because UpdateBanners relies on slot 0
	// being the banner on screen whenever the flag is set.
	m_iBannerQueueSize = 0;
	m_bBannerShowing = TFALSE;
	m_fMedalBannerTime = 0.0f;
	for (TXUIElement*& rpEntry : m_aBannerQueue) rpEntry = TNULL;
}

void APlomHud::Tick(TFLOAT a_fDeltaTime)
{
	if (HudNumPlayers() == 1) {
		GetTimelineControl()->PlayRange(u"169", u"End169");
		UpdateReticle(a_fDeltaTime);
		TXUI* pXUI = TXUI::GetSingleton();
		// Banners and showcases wait until a HUD scene is active and nothing is changing, so they
		// do not run their time out behind a menu. The null test on the active scene must come
		// before IsA.
		if (!IsQuiet() && pXUI != TNULL && pXUI->GetActiveScene() != TNULL &&
		    pXUI->GetActiveScene()->IsA(&TGetClass(APlomHud))) {
			// A pending showcase is kept until this point is reached and then cleared, so it plays
			// once.
			if (m_iPendingShowcase != 0 && HudIsFirstStoryLevel()) {
				Showcase(m_iPendingShowcase);
				m_iPendingShowcase = 0;
			}
			UpdateBanners(a_fDeltaTime);
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// Compares the hero's targeted state with the one stored from the last tick and starts an
// animation only when it changes. Playing on each tick would keep restarting the range.
void APlomHud::UpdateReticle(TFLOAT a_fDeltaTime)
{
	APlomEntity* pHero = HudHero();
	const TBOOL bTargeted = pHero != TNULL && pHero->GetNumTurretsTargettingMe() != 0;
	TXUIElement* pVisual = (m_pReticle != TNULL && m_pReticle->IsA(&TGetClass(TXUIControl)))
	                           ? static_cast<TXUIControl*>(m_pReticle)->GetVisual()
	                           : TNULL;
	if (bTargeted && !m_bTargeted) {
		m_bTargeted = TTRUE;
		HudPlay(pVisual, u"Targeted", u"EndTargeted");
		SetReticleColour(kHudRestingColour);
	} else if (!bTargeted && m_bTargeted) {
		m_bTargeted = TFALSE;
		HudPlay(pVisual, u"StopTargeted", u"EndStopTargeted");
		// The reticle goes on following the hero for this long after the last turret lets go, so
		// "StopTargeted" plays at his position and not where he was when targeting ended.
		m_fReticleLinger = RETICLELINGER;
		SetReticleColour(kHudRestingColour);
	}
	if (m_fReticleLinger > 0.0f) m_fReticleLinger -= a_fDeltaTime;
	if (m_bTargeted || m_fReticleLinger > 0.0f) PlaceReticle(pHero);
}

void APlomHud::PlaceReticle(APlomEntity* a_pHero)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	if (m_pReticle == TNULL || a_pHero == TNULL || pPlayers == TNULL || pViewports == TNULL) return;
	Varen::TViewport* pViewport = pViewports->GetViewportForCamera(pPlayers->GetCurrentCamera(a_pHero));
	if (pViewport == TNULL) return;
	TVector4 vPosition = a_pHero->GetFootPosition();
	// Converts the world position to GUI coordinates in place; the lines before need the world
	// value and the line after needs the converted one. SetPosition takes the top left corner, so
	// half the size is subtracted: a reticle 64 wide centred on x = 400 is placed at 368.
	pRenderer->WorldToGUI(vPosition, pViewport);
	m_pReticle->SetPosition(vPosition.x - m_pReticle->GetWidth() * 0.5f, vPosition.y - m_pReticle->GetHeight() * 0.5f);
}

// Despite the name, true means that something is going on: a scene transition either way or a
// pending press. It is also true without a TXUI. Callers hold back while it returns true.
TBOOL APlomHud::IsQuiet() const
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TTRUE;
	return pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending();
}

// Plays the introduction of one HUD part at most once per level. Later parts also mark earlier
// ones as shown: after SHOWCASE_Energy, a call for the timer or the size returns at once and
// cannot take the HUD back to an earlier stage.
void APlomHud::Showcase(TINT a_iType)
{
	if ((m_iShowcaseFlags & a_iType) != 0) return;
	const TINT iBefore = m_iShowcaseFlags;
	switch (a_iType) {
	case SHOWCASE_Timer:
		HudPlay(m_pMainElement, u"ShowcaseTimer", u"EndShowcaseTimer");
		break;
	case SHOWCASE_Energy:
		m_iShowcaseFlags |= SHOWCASE_Timer | SHOWCASE_Size;
		HudPlay(m_pMainElement, u"ShowcaseEnergy", u"EndShowcaseEnergy");
		break;
	case SHOWCASE_Size:
		m_iShowcaseFlags |= SHOWCASE_Timer;
		HudPlay(m_pMainElement, u"ShowcaseSize", u"EndShowcaseSize");
		break;
	case SHOWCASE_Gate:
		m_iShowcaseFlags |= SHOWCASE_Timer | SHOWCASE_Energy | SHOWCASE_Size;
		HudPlay(m_pMainElement, u"ShowcaseGate", u"EndShowcaseGate");
		break;
	default:
		break;
	}
	m_iShowcaseFlags |= a_iType;
	// The level timer is released the first time the timer bit becomes set, whether by its own
	// showcase or by one that includes it. Comparing with the flags from before the switch keeps
	// later showcases from unpausing it again.
	if ((iBefore & SHOWCASE_Timer) == 0 && (m_iShowcaseFlags & SHOWCASE_Timer) != 0) {
		if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = TFALSE;
	}
}

// Returns true only if the banner was added; null and a full queue are refused. The unique test
// covers slot 0 too, so a banner that is on screen now cannot be queued again until it has
// finished.
TBOOL APlomHud::QueueBanner(TXUIElement* a_pBanner, TBOOL a_bUnique)
{
	if (a_pBanner == TNULL || m_iBannerQueueSize >= MAXBANNERS) return TFALSE;
	if (a_bUnique) {
		for (TINT i = 0; i < m_iBannerQueueSize; ++i) {
			if (m_aBannerQueue[i] == a_pBanner) return TFALSE;
		}
	}
	m_aBannerQueue[m_iBannerQueueSize++] = a_pBanner;
	return TTRUE;
}

// The request is dropped, not postponed, when this HUD is not the active scene or something is
// changing. Repeated calls while the banner is queued add nothing.
void APlomHud::QueueBuildingBanner()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || pXUI->GetActiveScene() != this || IsQuiet()) return;
	QueueBanner(m_pBuildingBanner, TTRUE);
}

void APlomHud::QueueSwitchBanner()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || pXUI->GetActiveScene() != this || IsQuiet()) return;
	QueueBanner(m_pSwitchBanner, TTRUE);
}

// Duplicates are allowed because each entry shows one award: two calls with 0x10 and 0x20 need two
// turns of the same banner. The bits are stored here and picked up when the banner's turn comes.
void APlomHud::QueueAwardBanner(TUINT32 a_uiBits)
{
	m_uiPendingAchievements |= a_uiBits;
	const TUINT32 uiMedals = Achievements_Bronze | Achievements_Silver | Achievements_Gold;
	QueueBanner((a_uiBits & uiMedals) != 0 ? m_pMedalBanner : m_pAwardBanner, TFALSE);
}

void APlomHud::ShowMessage(const TWCHAR* a_wszText)
{
	TXUIElement* pText = TNULL;
	TXUIElement* pMessage = GetMessageElement(pText);
	if (pMessage == TNULL) return;
	if (a_wszText == TNULL) {
		pMessage->SetVisible(TFALSE);
		return;
	}
	TINT iLength = 0;
	// Stops one short of GOALTEXTLENGTH to leave room for the terminator, so longer text is cut.
	// The control is given this buffer and not the caller's string.
	while (iLength < GOALTEXTLENGTH - 1 && a_wszText[iLength] != 0) {
		m_wszMessage[iLength] = a_wszText[iLength];
		++iLength;
	}
	m_wszMessage[iLength] = 0;
	pMessage->SetVisible(TTRUE);
	pMessage->PlayNamedFrameRangeByName(u"msgstart", u"msgend");
	if (pText != TNULL && pText->IsA(&TGetClass(TXUIControl))) static_cast<TXUIControl*>(pText)->SetText(m_wszMessage, iLength);
}

void APlomHud::ShowSplats()
{
	if (m_pSplatGroup != TNULL) m_pSplatGroup->SetVisible(TTRUE);
}

void APlomHud::HideSplats()
{
	if (m_pSplatGroup != TNULL) m_pSplatGroup->SetVisible(TFALSE);
}

// Shows a splat for about half of the calls. One element is picked at random, and if it is still
// playing the call ends without trying another, so a running splat is not cut off or recoloured.
void APlomHud::ShowPaintSplat()
{
	ARandom* pRandom = m_pRandom != TNULL ? m_pRandom : ARandom::GetSingleton();
	if (pRandom == TNULL || pRandom->GetRandom().GetFloat() >= 0.5f) return;
	TXUIElement* pSplat = m_apSplats[pRandom->GetRandom().GetInt(NUMSPLATS)];
	if (pSplat == TNULL || !pSplat->IsA(&TGetClass(TXUIControl))) return;
	TXUIElement* pVisual = static_cast<TXUIControl*>(pSplat)->GetVisual();
	TXUITimelineControl* pTimeline = HudTimeline(pSplat);
	if (pTimeline != TNULL && pTimeline->IsPlaying()) return;
	APlomEntity* pHero = HudHero();
	TUINT uiColour = 0;
	if (pHero != TNULL && (pHero->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0) {
		// A rainbow hero has no single colour to copy, so a basic one is drawn at random. Without
		// a hero or a colour component uiColour stays 0.
		uiColour = TUINT(pRandom->GetRandom().GetInt(1, kHudBasicColours + 1));
	} else if (pHero != TNULL && pHero->GetColourComponent() != TNULL) {
		uiColour = pHero->GetColourComponent()->GetColour();
		if ((uiColour & kHudInkBit) != 0) uiColour = kHudInkColour;
	}
	if (pVisual != TNULL) {
		if (TXUIElement* pPaint = pVisual->FindChildElement(u"Splat"))
			pPaint->SetColour(APlomColourComponent::GetPaintARGB(uiColour) | 0xFF000000u);
	}
	pSplat->SetVisible(TTRUE);
	HudPlay(pVisual, u"Display", u"EndDisplay");
}

void APlomHud::PlayTargetFire()
{
	if (m_pReticle == TNULL || !m_bTargeted || !m_pReticle->IsA(&TGetClass(TXUIControl))) return;
	TXUIElement* pVisual = static_cast<TXUIControl*>(m_pReticle)->GetVisual();
	// Stops whatever the visual is playing before the fire range starts. The red set below lasts
	// until ProcessEvent sees "EndFire" or UpdateReticle notices that targeting has stopped.
	if (pVisual != TNULL) pVisual->StopTimeline();
	HudPlay(pVisual, u"Fire", u"EndFire");
	SetReticleColour(s_uiReticleFireColour);
}

// Needs a banner that is not null, which QueueBanner ensures for the entries it adds. A result of
// false makes UpdateBanners remove the entry, so a banner without a timeline cannot block the
// queue.
TBOOL APlomHud::IsBannerPlaying(TXUIElement* a_pBanner)
{
	if (!a_pBanner->IsA(&TGetClass(TXUIScene)) && !a_pBanner->IsA(&TGetClass(TXUIGroup))) {
		// A banner of another kind has no timeline of its own to wait for: it is done.
		TASSERT_SITE(TFALSE, "m_aBannerQueue[ 0 ]->IsA( &TGetClass( TXUIGroup ) )", "TASSERT");
		return TFALSE;
	}
	TXUITimelineControl* pTimeline = HudTimeline(a_pBanner);
	return pTimeline != TNULL && pTimeline->IsPlaying();
}

void APlomHud::UpdateBanners(TFLOAT a_fDeltaTime)
{
	if (m_iBannerQueueSize == 0) return;
	if (!m_bBannerShowing) {
		ShowNextBanner();
		return;
	}
	// Outside sprint the medal banner is held for a set time and then faded. With 0.01 left and a
	// step of 0.016 the time drops to -0.006 and "FadeOut" starts; on the next tick this branch is
	// skipped and the check below waits for the fade to finish.
	if (m_aBannerQueue[0] == m_pMedalBanner && !HudIsSprint() && m_fMedalBannerTime > 0.0f) {
		m_fMedalBannerTime -= a_fDeltaTime;
		if (m_fMedalBannerTime < 0.0f) HudPlay(m_pMedalBanner, u"FadeOut", u"EndFadeOut");
		return;
	}
	if (IsBannerPlaying(m_aBannerQueue[0])) return;
	m_bBannerShowing = TFALSE;
	// Moves the rest forward and clears the freed last slot: A, B, C becomes B, C, null with size
	// 2. The next banner then starts in the same tick.
	for (TINT i = 1; i < m_iBannerQueueSize; ++i) m_aBannerQueue[i - 1] = m_aBannerQueue[i];
	m_aBannerQueue[--m_iBannerQueueSize] = TNULL;
	if (m_iBannerQueueSize > 0) ShowNextBanner();
}

// The queue must not be empty. Its entries are not null, so a medal or award banner that was not
// found in the scene cannot match these comparisons.
void APlomHud::ShowNextBanner()
{
	TXUIElement* pBanner = m_aBannerQueue[0];
	if (pBanner == m_pMedalBanner) {
		ShowMedalBanner();
	} else if (pBanner == m_pAwardBanner) {
		ShowAwardBanner();
	} else {
		HudPlay(pBanner, u"Display", u"EndDisplay");
	}
	m_bBannerShowing = TTRUE;
}

// Uses up one pending award per call. With 0x30 pending it shows Paint25, clears 0x10 and leaves
// 0x20 for the next queued entry. If no row matches, nothing is played and the entry is removed
// once the banner's timeline is idle.
void APlomHud::ShowAwardBanner()
{
	for (const Award& rAward : s_aAwards) {
		if ((m_uiPendingAchievements & rAward.m_uiFlag) == 0) continue;
		m_uiPendingAchievements &= ~rAward.m_uiFlag;
		HudPlay(m_pAwardBanner, u"Display", u"EndDisplay");
		if (m_pAwardFrame != TNULL) {
			std::u16string strFrame = u"Medal";
			strFrame += rAward.m_wszName;
			strFrame += u"On";
			// The same name for start and end holds the frame visual on that award's picture.
			m_pAwardFrame->PlayNamedFrameRangeByName(strFrame.c_str(), strFrame.c_str());
		}
		const T2Locale* pLocale = T2Locale::GetSingleton();
		const TWCHAR* wszName = pLocale != TNULL ? pLocale->GetString(rAward.m_iNameStringID) : TNULL;
		if (m_pAwardName != TNULL && m_pAwardName->IsA(&TGetClass(TXUIText))) static_cast<TXUIText*>(m_pAwardName)->SetText(wszName);
		return;
	}
}

void APlomHud::ShowMedalBanner()
{
	static const TUINT32 s_auiMedals[3] = {Achievements_Bronze, Achievements_Silver, Achievements_Gold};
	static const TWCHAR* const s_awszMedalFrames[3] = {u"Bronze", u"Silver", u"Gold"};
	HudPlay(m_pMedalBanner, u"GotMedal", u"EndGotMedal");
	APlomMedalsHud* pPanel = (m_pMedalBanner != TNULL && m_pMedalBanner->IsA(&TGetClass(APlomMedalsHud)))
	                             ? static_cast<APlomMedalsHud*>(m_pMedalBanner)
	                             : TNULL;
	if (pPanel != TNULL) HudPlay(pPanel->GetOwner(), u"MedalAchieved", u"EndMedalAchieved");
	// Takes one pending medal per call, in the order bronze, silver, gold. Its bit is cleared even
	// when the panel is missing, so it does not stay pending.
	for (TINT i = 0; i < 3; ++i) {
		if ((m_uiPendingAchievements & s_auiMedals[i]) == 0) continue;
		m_uiPendingAchievements &= ~s_auiMedals[i];
		if (pPanel == TNULL) break;
		HudPlay(pPanel->GetMedals(), s_awszMedalFrames[i], s_awszMedalFrames[i]);
		const T2Locale* pLocale = T2Locale::GetSingleton();
		// The three medal names must have consecutive string ids, starting at bronze, for this sum
		// to find them.
		const TWCHAR* wszName = pLocale != TNULL ? pLocale->GetString(APlomMedalsHud::STRING_BRONZE + i) : TNULL;
		TXUIElement* pText = pPanel->GetOwnerText();
		if (pText != TNULL && pText->IsA(&TGetClass(TXUIText))) static_cast<TXUIText*>(pText)->SetText(wszName);
		break;
	}
	// Starts the hold that UpdateBanners counts down. In a sprint no hold is set, and the banner
	// leaves the queue as soon as its timeline stops.
	if (!HudIsSprint()) m_fMedalBannerTime = MEDALBANNERTIME;
}
