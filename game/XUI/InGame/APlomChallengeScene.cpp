/*
 * Shows the briefing of the pending challenge, takes the player's answer and carries it out.
 * OnCreated fills in the page, starts the voice and freezes the hero; accept presses then reveal
 * text, turn pages and bring up the answer panel. TakeAnswer records the answer and starts the
 * slide-out, and Tick lets ProcessAnswer act on the manager once the revolutionary is waiting. If
 * a camera sequence plays, the end is put off to FinishAfterCamera. m_eAnswer, m_bProcessed and
 * m_bWaitingForCamera mark how far this has got; RestoreHero and the destructor share the undoing
 * of what FreezeHero changed.
 */
#include "game/XUI/InGame/APlomChallengeScene.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "game/App/ARandom.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Locale/ALocaleFormat.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomControllerPopup.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"

using namespace Varen;

TDEFINE_CLASS(APlomChallengeScene, APlomMenu);

namespace {

// Voice entries count from 1 while pages count from 0, so page 0 is spoken by entry 1.
constexpr TINT kBriefingVoiceEntry = 1;
constexpr const TCHAR* kBriefingTalkSequence = "Talk_Overlay_1";
constexpr TFLOAT kBriefingInputHold = 0.5f;
constexpr TFLOAT kBriefingHeroHold = 1.0f;

const TWCHAR* BriefingString(TINT a_iStringID)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iStringID) : TNULL;
	// An empty string stands in for a missing locale or text, so callers can pass the result on
	// without a null check.
	return wszText != TNULL ? wszText : u"";
}

// Gives null both for a missing element and for one that is no control, so one check at the caller
// covers both.
TXUIControl* BriefingControl(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl))) ? static_cast<TXUIControl*>(a_pElement)
	                                                                          : TNULL;
}

void BriefingPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void BriefingSetVisible(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

TBOOL BriefingIsVisible(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsVisible();
}

// Only a paint challenge can have its goal met before it starts: all its targets painted.
TBOOL IsAlreadyComplete(AChallenge* a_pChallenge)
{
	return a_pChallenge->GetType() == AChallenge::Type_Paint && a_pChallenge->AreGoalsMet();
}

AChallenge* BriefingPending()
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	return pManager != TNULL ? pManager->GetPendingChallenge() : TNULL;
}

// Reached through the pending challenge: once the manager has cleared that, this gives null. Code
// that still needs the revolutionary afterwards must fetch the pointer beforehand.
ARevolutionary* BriefingRevolutionary()
{
	AChallenge* pPending = BriefingPending();
	return pPending != TNULL ? pPending->GetRevolutionary() : TNULL;
}

void BriefingStartVoice(TINT a_iStringID)
{
	AStreamingSoundPlayer* pPlayer = AStreamingSoundPlayer::GetSingleton();
	if (pPlayer != TNULL)
		pPlayer->PlayForEntity(a_iStringID, kBriefingVoiceEntry, BriefingRevolutionary(), kBriefingTalkSequence);
}

// Looks at player 0 alone; with no player manager or data it counts as not being in a sequence.
TBOOL BriefingPlayerInSequence()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlayerManager::PlomData* pData = pPlayers != TNULL ? pPlayers->GetPlomData(TUINT8(0)) : TNULL;
	return pData != TNULL && pData->IsInCameraSequence();
}

void BriefingSetCutScene(TBOOL a_bOn)
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bCameraSequence = a_bOn;
}

// The hero's guide ribbon and its animation-timed sounds, off while the briefing shows.
void BriefingHeroEffects(APlomEntity* a_pHero, TBOOL a_bOn)
{
	if (APlomRibbonTrailComponent* pRibbon = a_pHero->GetRibbonTrailComponent()) pRibbon->SetVisible(a_bOn);
	if (APlomSoundComponent* pSound = a_pHero->GetSoundComponent()) pSound->SetAnimationSoundsEnabled(a_bOn);
}

// A scene opens the briefing and null closes it. All three settings change together, so the
// manager does not hold a scene pointer for a closed briefing.
void BriefingTellManager(APlomChallengeScene* a_pScene)
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	if (pManager == TNULL) return;
	const TBOOL bOpen = a_pScene != TNULL;
	pManager->SetBriefingOpen(bOpen);
	pManager->SetBriefingScene(a_pScene);
	pManager->SetBriefingActive(bOpen);
}

} // namespace

APlomChallengeScene::APlomChallengeScene()
    : APlomMenu(NO_MOVIE), m_pYes(TNULL), m_pNo(TNULL), m_pOk(TNULL), m_pText(TNULL), m_iCurrentPage(0),
      m_eAnswer(ANSWER_NONE), m_bAbandonConfirmed(TFALSE), m_bPaged(TFALSE), m_bAlreadyDone(TFALSE),
      m_bTextDone(TFALSE), m_bWaitingForCamera(TFALSE), m_bProcessed(TFALSE), m_iStringID(-1),
      m_pTextFormat(TNULL), m_pElement9(TNULL), m_pQuestion(TNULL), m_pButtons(TNULL), m_wszTime(), m_pMore(TNULL)
{
}

// Runs however the scene ends, also when no answer was processed. It makes the hero visible again,
// which RestoreHero leaves out, so the hero stays hidden by this scene until it is destroyed.
APlomChallengeScene::~APlomChallengeScene()
{
	SetControllerPopupOverride(TFALSE);
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		// A hero who is still in the rainbow state gets that snapshot back; ending the snapshot
		// would drop the music to its plain mix.
		if (pHero != TNULL && (pHero->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0)
			pMusic->SetSnapshot("rainbow");
		else
			pMusic->EndSnapshot();
	}
	if (AStreamingSoundPlayer* pPlayer = AStreamingSoundPlayer::GetSingleton()) pPlayer->StopAll();
	// The manager's pointer to this scene has to go before the object does.
	BriefingTellManager(TNULL);
	if (pHero != TNULL) pHero->SetVisible(TTRUE);
	if (APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance()) pParticles->SetEnabled(TTRUE);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TFALSE, TTRUE);
}

// ---- Creation -----------------------------------------------------------------------------------

void APlomChallengeScene::FindParts()
{
	m_pButtons = FindChildElementByID(ID_Buttons);
	m_pNo = BriefingControl(FindChildElementByID(ID_No));
	m_pYes = BriefingControl(FindChildElementByID(ID_Yes));
	m_pOk = BriefingControl(FindChildElementByID(ID_Ok));
	m_pElement9 = FindChildElementByID(ID_Element9);
	TXUIElement* pText = FindChildElementByID(ID_Text);
	// The type is checked because the reveal calls exist on APlomTextReveal alone. With any other
	// element m_pText stays null, and the code below treats the text as not revealing.
	m_pText = (pText != TNULL && pText->IsA(&TGetClass(APlomTextReveal))) ? static_cast<APlomTextReveal*>(pText) : TNULL;
	m_pMore = FindChildElementByID(ID_More);
	m_pQuestion = FindChildElementByID(ID_Question);
}

// Picks one of three openings for the pending challenge: the already-done line if its goals are
// met, the answer panel at once if it has no description, or the description with its voice. The
// parts must be found first, since each of these writes to them.
void APlomChallengeScene::OnCreated()
{
	APlomMenu::OnCreated();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->StartConversationMix();
	FindParts();
	if (m_pOk != TNULL) m_pOk->SetText(BriefingString(STRING_OK), -1);
	BriefingSetVisible(m_pQuestion, TFALSE);
	BriefingSetVisible(m_pButtons, TFALSE);

	AChallenge* pPending = BriefingPending();
	const ChallengeData* pData = pPending != TNULL ? pPending->GetData() : TNULL;
	if (pData != TNULL) {
		ShowTypeAndStars(pPending);
		FormatTimeText(m_wszTime, TIMETEXT_SIZE, pData->m_iTime);
		if (TXUIControl* pTime = BriefingControl(FindChildElementByID(ID_Time))) pTime->SetText(m_wszTime, -1);
		if (IsAlreadyComplete(pPending))
			ShowAlreadyDone(pPending);
		else if (pData->m_iDescriptionText == -1)
			(!IsNullChallenge() && pData->HasFlag(ChallengeData::DATA_Quittable)) ? ShowYesNo() : ShowOk();
		else
			ReadDescription(pData->m_iDescriptionText);
	}
	// Done even when there is no pending challenge or data, so the hero is frozen whenever the
	// scene exists.
	FreezeHero();
	m_eAnswer = ANSWER_NONE;
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
	// A challenge that may not be abandoned cannot be declined with the back command.
	if (!PendingHasFlag(ChallengeData::DATA_Quittable) && m_pBackButton != TNULL) m_pBackButton->SetEnabled(TFALSE);
}

// Maps several types to one frame name, so paint, civilian and car challenges look alike. A type
// outside the list gives null, and ShowTypeAndStars then leaves the visual as it is.
const TWCHAR* APlomChallengeScene::GetTypeFrame(TINT a_iType)
{
	switch (a_iType) {
	case AChallenge::Type_Paint:
	case AChallenge::Type_Civilian:
	case AChallenge::Type_Car: return u"Paint";
	case AChallenge::Type_Landmark: return u"Landmark";
	case AChallenge::Type_Combat: return u"Combat";
	case AChallenge::Type_Race: return u"Race";
	default: return TNULL;
	}
}

// The lowest difficulty flag wins when several are set, and no flag counts as one star. The result
// is therefore 1 to 3, which ShowTypeAndStars relies on for its table index.
TINT APlomChallengeScene::GetStarCount(TUINT32 a_uiFlags)
{
	if (a_uiFlags & ChallengeData::DATA_Difficulty1) return 1;
	if (a_uiFlags & ChallengeData::DATA_Difficulty2) return 2;
	if (a_uiFlags & ChallengeData::DATA_Difficulty3) return 3;
	return 1;
}

void APlomChallengeScene::ShowTypeAndStars(const AChallenge* a_pChallenge)
{
	TXUIControl* pType = BriefingControl(FindChildElementByID(ID_Type));
	const TWCHAR* wszFrame = GetTypeFrame(a_pChallenge->GetType());
	if (pType != TNULL && wszFrame != TNULL) BriefingPlay(pType->GetVisual(), wszFrame, wszFrame);
	TXUIControl* pStars = BriefingControl(FindChildElementByID(ID_Stars));
	static const TWCHAR* const s_awszStarFrom[] = {u"Show1Star", u"Show2Stars", u"Show3Stars"};
	static const TWCHAR* const s_awszStarTo[] = {u"EndShow1Star", u"EndShow2Stars", u"EndShow3Stars"};
	// Turns the count into an index: two stars give 1, which plays from Show2Stars to
	// EndShow2Stars.
	const TINT iStars = GetStarCount(a_pChallenge->GetData()->m_uiFlags) - 1;
	if (pStars != TNULL) BriefingPlay(pStars->GetVisual(), s_awszStarFrom[iStars], s_awszStarTo[iStars]);
}

void APlomChallengeScene::FormatTimeText(TWCHAR* a_pOut, TINT a_iOutSize, TINT a_iTimeLimit)
{
	if (a_iTimeLimit == ChallengeData::UNTIMED) {
		T2String16::CopySafe(a_pOut, BriefingString(STRING_UNTIMED), a_iOutSize);
		return;
	}
	// The translation is data: only its one number is filled in.
	ALocaleFormat::FormatInt(a_pOut, a_iOutSize, BriefingString(STRING_TIME), a_iTimeLimit);
}

// Shows a line of the challenge's own or, where that is -1, a random one from a run of consecutive
// string ids. m_bPaged is left unset, so accept does not turn pages here, and Tick brings up Ok
// once the line is revealed.
void APlomChallengeScene::ShowAlreadyDone(const AChallenge* a_pChallenge)
{
	m_bAlreadyDone = TTRUE;
	TINT iStringID = a_pChallenge->GetData()->m_iAlreadyDoneText;
	if (iStringID == -1) {
		ARandom* pRandom = ARandom::GetSingleton();
		const TINT iLine = pRandom != TNULL ? TINT(pRandom->GetRandom().GetInt(ALREADY_DONE_LINES)) : 0;
		const TBOOL bCombat = a_pChallenge->GetType() == AChallenge::Type_Combat;
		// The remainder keeps the offset below ALREADY_DONE_LINES, so the id does not run past the
		// end of its block.
		iStringID = (bCombat ? STRING_ALREADY_DONE_COMBAT : STRING_ALREADY_DONE) + iLine % ALREADY_DONE_LINES;
	}
	m_iStringID = iStringID;
	m_oPages.Split(BriefingString(iStringID));
	SetSpokenText(m_oPages.GetPage(0), iStringID, 0);
	BriefingStartVoice(iStringID);
}

void APlomChallengeScene::ReadDescription(TINT a_iStringID)
{
	const TWCHAR* wszText = BriefingString(a_iStringID);
	// Stored before ShowPage, which looks up the text format by this id; later page turns use it
	// for the voice too.
	m_iStringID = a_iStringID;
	m_bPaged = APlomTextPages::IsPaged(wszText);
	BriefingStartVoice(a_iStringID);
	m_oPages.Split(wszText);
	ShowPage(0);
	if (m_bPaged) BriefingSetVisible(m_pMore, TTRUE);
}

void APlomChallengeScene::ShowPage(TINT a_iPage)
{
	// The index is narrowed to eight signed bits, so a text may not have more pages than 127 can
	// index.
	m_iCurrentPage = TINT8(a_iPage);
	SetSpokenText(m_oPages.GetPage(a_iPage), m_iStringID, m_oPages.GetPageStart(a_iPage));
}

// Sets the text and then its format. The format is looked up by the whole string's id, so
// a_iOffset has to say where the shown page begins in that string; page 0 starts at 0.
void APlomChallengeScene::SetSpokenText(const TWCHAR* a_wszText, TINT a_iStringID, TINT a_iOffset)
{
	if (m_pText == TNULL) return;
	m_pText->SetText(a_wszText, -1);
	const void* pShared = TNULL;
	APlomTextPages::GetStringFormat(a_iStringID, a_iOffset, m_pTextFormat, pShared);
	m_pText->SetTextData(m_pTextFormat, pShared);
}

// The counterpart of RestoreHero and the destructor: anything more switched off here needs its way
// back in one of them.
void APlomChallengeScene::FreezeHero()
{
	BriefingTellManager(this);
	if (APlomEntity* pHero = APlayerManager::FindPlayerPlom(0)) {
		pHero->SetVisible(TFALSE);
		BriefingHeroEffects(pHero, TFALSE);
		pHero->SuspendPhysics(TTRUE);
	}
	if (APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance()) pParticles->SetEnabled(TFALSE);
	BriefingSetCutScene(TTRUE);
}

// Gives control back once the answer is processed, before any intro shot of the new challenge is
// started.
void APlomChallengeScene::RestoreHero()
{
	if (APlomInputMap* pInput = APlomInputMap::GetInstance()) pInput->SuspendFor(kBriefingInputHold);
	BriefingSetCutScene(TFALSE);
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	if (pHero == TNULL) return;
	// During a camera sequence the physics stays suspended; the hero would otherwise start to move
	// while the camera is elsewhere.
	if (!BriefingPlayerInSequence()) pHero->SuspendPhysics(TFALSE);
	BriefingHeroEffects(pHero, TTRUE);
	// Raises the hold time to at least kBriefingHeroHold and does not shorten a longer one: 0.3
	// becomes 1.0, while 2.5 stays 2.5.
	pHero->SetHoldTime(pHero->GetHoldTime() > kBriefingHeroHold ? pHero->GetHoldTime() : kBriefingHeroHold);
}

void APlomChallengeScene::SetControllerPopupOverride(TBOOL a_bOverride)
{
	// Outside the in-game state the popup is not looked up at all, which also covers a destructor
	// that runs after play has ended.
	if (AInGameState::GetCurrent() == TNULL) return;
	if (APlomControllerPopup* pPopup = APlomControllerPopup::Find()) pPopup->SetIgnorePressPending(a_bOverride);
}

// ---- The answer panel ---------------------------------------------------------------------------

TBOOL APlomChallengeScene::IsRevealing() const
{
	// Characters remain to be shown.
	return m_pText != TNULL && m_pText->IsRevealing() && m_pText->GetRevealedCount() < m_pText->GetLength();
}

TBOOL APlomChallengeScene::IsNullChallenge() const
{
	const AChallenge* pPending = BriefingPending();
	return pPending != TNULL && pPending->GetType() == AChallenge::Type_Null;
}

TBOOL APlomChallengeScene::PendingHasFlag(TUINT32 a_uiFlag) const
{
	const AChallenge* pPending = BriefingPending();
	return pPending != TNULL && pPending->GetData() != TNULL && pPending->GetData()->HasFlag(a_uiFlag);
}

// Common end of ShowOk and ShowYesNo. Hiding m_pMore matters beyond looks: HandleButtonDown tests
// it, so the next accept goes on to the base scene instead of opening the panel again.
void APlomChallengeScene::ShowAnswerPanel(TXUIControl* a_pFocus, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	BriefingSetVisible(m_pMore, TFALSE);
	BriefingSetVisible(m_pButtons, TTRUE);
	TXUI* pXUI = TXUI::GetSingleton();
	const TINT iController = pXUI != TNULL ? pXUI->GetDefaultController() : 0;
	SetControllerFocus(a_pFocus, iController);
	BriefingPlay(m_pButtons, a_wszFrom, a_wszTo);
}

void APlomChallengeScene::ShowOk()
{
	ShowAnswerPanel(m_pOk, u"Ok", u"EndOk");
}

void APlomChallengeScene::ShowYesNo()
{
	ShowAnswerPanel(m_pYes, u"YesNo", u"EndYesNo");
}

// Mirrors the scene left to right and mirrors two of its parts once more, so that those read
// normally: -1 times -1 is 1. The changes are relative to the present values; a second call would
// flip the scales back but move the question by another QUESTION_SHIFT.
void APlomChallengeScene::UpdateLayout()
{
	SetScale(-GetScaleX(), GetScaleY());
	if (m_pElement9 != TNULL) m_pElement9->SetScale(-m_pElement9->GetScaleX(), m_pElement9->GetScaleY());
	if (m_pButtons != TNULL) m_pButtons->SetScale(-m_pButtons->GetScaleX(), m_pButtons->GetScaleY());
	if (m_pQuestion != TNULL) m_pQuestion->SetPosition(m_pQuestion->GetX() + QUESTION_SHIFT, m_pQuestion->GetY());
}

// ---- Input --------------------------------------------------------------------------------------

TBOOL APlomChallengeScene::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton == BUTTON_BACK) return HandleBack();
	if (a_iButton == BUTTON_ACCEPT && m_eAnswer == ANSWER_NONE) {
		// A press during the reveal just completes the text, so the player cannot skip a page that
		// is not fully shown.
		if (IsRevealing()) {
			m_pText->SetRevealed(TTRUE);
			return TTRUE;
		}
		// m_bTextDone is set by Tick on the last page, so this cannot cut off pages still to come.
		if (m_bTextDone && BriefingIsVisible(m_pMore) && !IsNullChallenge()) {
			BriefingSetVisible(m_pQuestion, TTRUE);
			// The text is made transparent rather than hidden, as the question takes its place.
			if (m_pText != TNULL) m_pText->SetOpacity(0.0f);
			BriefingSetVisible(m_pMore, TFALSE);
			BriefingSetVisible(m_pButtons, TTRUE);
			PendingHasFlag(ChallengeData::DATA_Quittable) ? ShowYesNo() : ShowOk();
			return TTRUE;
		}
		if (m_bPaged && m_iCurrentPage < m_oPages.GetNumPages() - 1) {
			ShowPage(m_iCurrentPage + 1);
			ARevolutionary* pRevolutionary = BriefingRevolutionary();
			if (pRevolutionary != TNULL && !pRevolutionary->IsUp()) pRevolutionary->OnChallengeAccepted();
			// ShowPage has already moved m_iCurrentPage on, so turning to page 1 plays entry 2.
			if (AStreamingSoundPlayer* pPlayer = AStreamingSoundPlayer::GetSingleton())
				pPlayer->PlayForEntity(m_iStringID, m_iCurrentPage + 1, pRevolutionary, kBriefingTalkSequence);
			return TTRUE;
		}
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	}
	// With Ok alone on the panel there is nothing to move to; swallowing the press keeps the focus
	// on it.
	if ((a_iButton == BUTTON_UP || a_iButton == BUTTON_DOWN) && BriefingIsVisible(m_pButtons) && m_pOk != TNULL &&
	    m_pOk->IsFocusedState() && !BriefingIsVisible(m_pNo))
		return TTRUE;
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// Gives the sound whenever the panel is visible, but acts on a press only while no answer is
// taken. Controls other than Yes, No and Ok are reported as not handled.
TBOOL APlomChallengeScene::OnPress(TXUIControl* a_pControl, TINT)
{
	if (BriefingIsVisible(m_pButtons)) PlayPressSound(a_pControl);
	if (m_eAnswer != ANSWER_NONE || a_pControl == TNULL) return TFALSE;
	if (a_pControl == m_pNo) {
		TakeAnswer(ANSWER_DECLINE, a_pControl);
		return TTRUE;
	}
	if (a_pControl != m_pYes && a_pControl != m_pOk) return TFALSE;
	AnswerYes(a_pControl);
	return TTRUE;
}

// Works out what a Yes or Ok amounts to. An already met or null challenge is acknowledged; with no
// real challenge running the pending one is accepted; if the running one is quittable, the player
// is first asked whether to abandon it.
void APlomChallengeScene::AnswerYes(TXUIControl* a_pPressed)
{
	if (m_bAlreadyDone) {
		TakeAnswer(ANSWER_ACKNOWLEDGE, a_pPressed);
		return;
	}
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	const AChallenge* pCurrent = pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
	if (pCurrent == TNULL || pCurrent->GetType() == AChallenge::Type_Null) {
		TakeAnswer(IsNullChallenge() ? ANSWER_ACKNOWLEDGE : ANSWER_ACCEPT, a_pPressed);
		return;
	}
	if (pCurrent->GetData() != TNULL && pCurrent->GetData()->HasFlag(ChallengeData::DATA_Quittable)) {
		// No answer is recorded yet: m_eAnswer stays ANSWER_NONE, so the player can still choose
		// again after refusing in the dialog.
		OpenAbandonConfirmation();
		return;
	}
	// A challenge that may not be abandoned keeps running.
	pManager->QuitChallenge(TFALSE);
	TakeAnswer(ANSWER_ACCEPT, a_pPressed);
}

// Back counts as No where the challenge can be declined and as Ok everywhere else, so it always
// leads to some answer. After an answer it is swallowed.
TBOOL APlomChallengeScene::HandleBack()
{
	if (m_eAnswer != ANSWER_NONE) return TTRUE;
	// A challenge that may not be declined offers Ok alone, and so does one already met.
	const TBOOL bDeclinable = PendingHasFlag(ChallengeData::DATA_Quittable) && !m_bAlreadyDone && !IsNullChallenge();
	if (bDeclinable)
		TakeAnswer(ANSWER_DECLINE, m_pNo);
	else
		AnswerYes(m_pOk);
	return TTRUE;
}

// Builds the dialog and checks its class before anything is paused, so a failed lookup leaves the
// briefing usable. The reply arrives in OnConfirm.
void APlomChallengeScene::OpenAbandonConfirmation()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("confirmation.xur") : TNULL;
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateScene(pResource, u"Confirmation", TFALSE) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return;
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomChallengeScene: \"Confirmation\" of \"confirmation.xur\" is a %s, no confirmation dialog",
		           pScene->GetClass()->GetName());
		return;
	}
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	if (TXUIScene* pParent = GetParentScene()) {
		// Unlinked before it is added, so that it is not a child in two places. It becomes a
		// sibling of this scene and does not take part in its scale or slide.
		pDialog->Unlink();
		pParent->AddChildTail(pDialog);
	}
	pDialog->SetOwner(this);
	pDialog->SetTitle(BriefingString(STRING_ABANDON_TITLE));
	pDialog->SetMessage(BriefingString(STRING_ABANDON_QUESTION));
	// Doubles the position from the scene file: 100, 50 becomes 200, 100.
	pDialog->SetPosition(pDialog->GetX() * 2.0f, pDialog->GetY() * 2.0f);
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	// Paired with the release in OnConfirm; the pause is set only once the dialog is ready to be
	// shown.
	if (pState != TNULL) pState->SetPaused(TTRUE);
	pXUI->PushPopup(this, pDialog);
}

void APlomChallengeScene::OnConfirm(TBOOL a_bYes)
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL,
	             "AGameStateController::GetSingleton()->GetCurrentGameState()->IsA( &TGetClass( AInGameState ) )",
	             "TASSERT");
	if (pState != TNULL) pState->SetPaused(TFALSE);
	// Merely noted here, as the dialog is still closing. OnTransBackToComplete acts on it when
	// this scene is back in front.
	m_bAbandonConfirmed = a_bYes;
}

void APlomChallengeScene::OnTransFromComplete()
{
	TXUIScene::OnTransFromComplete();
}

void APlomChallengeScene::OnTransBackToComplete()
{
	APlomMenu::OnTransBackToComplete();
	// The test of m_eAnswer keeps a confirmed abandon from replacing an answer that was already
	// taken.
	if (m_bAbandonConfirmed && m_eAnswer == ANSWER_NONE) TakeAnswer(ANSWER_REPLACE, TNULL);
}

// Closes the input side: with m_eAnswer set, OnPress and HandleBack take no second answer. The
// manager is not told yet; Tick does that through ProcessAnswer.
void APlomChallengeScene::TakeAnswer(ANSWER a_eAnswer, TXUIControl* a_pPressed)
{
	m_eAnswer = a_eAnswer;
	SetEnabled(TFALSE);
	ARevolutionary* pRevolutionary = BriefingRevolutionary();
	// A revolutionary who is still busy is sent to the end of his part, because Tick holds the
	// answer back until he is waiting.
	if (pRevolutionary != TNULL && pRevolutionary->GetState() != ARevolutionary::STATE_Waiting &&
	    pRevolutionary->GetState() != ARevolutionary::STATE_ChallengeOver)
		pRevolutionary->SetState(ARevolutionary::STATE_ChallengeOver);
	PlayNamedFrameRangeByName(u"SlideOut", u"EndSlideOut");
	if (a_pPressed != TNULL) a_pPressed->SetEnabled(TFALSE);
}

// ---- Per frame ----------------------------------------------------------------------------------

void APlomChallengeScene::Tick(TFLOAT a_fDeltaTime)
{
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->UpdateInput(a_fDeltaTime);
	if (m_bWaitingForCamera) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		if (pPlayers == TNULL || pPlayers->GetCameraMode(0) == CAMERA_MODE_IDLE) {
			FinishAfterCamera();
			// Returns without the base tick, as FinishAfterCamera has just ended or popped this
			// scene.
			return;
		}
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}
	if (m_eAnswer != ANSWER_NONE) {
		const ARevolutionary* pRevolutionary = BriefingRevolutionary();
		if (!m_bProcessed && (pRevolutionary == TNULL || pRevolutionary->IsWaiting())) {
			ProcessAnswer();
			if (m_bWaitingForCamera || m_bProcessed) {
				TXUIScene::Tick(a_fDeltaTime);
				return;
			}
		}
	} else if (m_pText != TNULL && !IsRevealing() && !m_bTextDone &&
	           (!m_bPaged || m_iCurrentPage >= m_oPages.GetNumPages() - 1)) {
		// Reached once, when the last page is fully shown; with three pages that is index 2. Ok
		// appears by itself for met or null challenges, while others wait for an accept press.
		m_bTextDone = TTRUE;
		if (m_bAlreadyDone || IsNullChallenge()) ShowOk();
	}
	TXUIScene::Tick(a_fDeltaTime);
}

// Carries out the answer a single time; m_bProcessed is set first so that Tick does not come back
// here. It tells the manager, frees the hero, then either closes the scene or leaves it alive
// until the camera is idle.
void APlomChallengeScene::ProcessAnswer()
{
	m_bProcessed = TTRUE;
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	AChallenge* pPending = BriefingPending();
	// Starting or declining the challenge clears the manager's pending one.
	ARevolutionary* pRevolutionary = BriefingRevolutionary();
	// The override is held only around the manager calls and must be lifted again before any of
	// the returns below.
	SetControllerPopupOverride(TTRUE);
	if (pManager != TNULL) {
		switch (m_eAnswer) {
		case ANSWER_ACKNOWLEDGE:
			pManager->ChallengeSucceeded(pPending, m_bAlreadyDone);
			pManager->EndChallenge(pPending, TFALSE, TFALSE);
			break;
		case ANSWER_REPLACE: pManager->QuitChallenge(TTRUE); break;
		case ANSWER_DECLINE: pManager->DeclineBriefing(); break;
		// ANSWER_ACCEPT has nothing to end here; its challenge is started further down.
		default: break;
		}
	}
	SetControllerPopupOverride(TFALSE);
	RestoreHero();

	if (m_eAnswer == ANSWER_ACCEPT || m_eAnswer == ANSWER_REPLACE) {
		APlayerManager* pPlayers = APlayerManager::GetSingleton();
		const ChallengeData* pData = pPending != TNULL ? pPending->GetData() : TNULL;
		if (pPlayers != TNULL && pData != TNULL) pPlayers->PlayKeyFrameCamera(0, pData->m_iIntroShot);
		// Asks whether the shot really started. If so the challenge must wait for it, and
		// FinishAfterCamera starts it; if not, it starts at once below.
		if (BriefingPlayerInSequence()) {
			m_bWaitingForCamera = TTRUE;
			if (pRevolutionary != TNULL) pRevolutionary->HideMarker();
			return;
		}
		if (pManager != TNULL) pManager->StartPendingChallenge();
	} else if (m_eAnswer == ANSWER_ACKNOWLEDGE && BriefingPlayerInSequence()) {
		m_bWaitingForCamera = TTRUE;
		return;
	}
	if (pRevolutionary != TNULL) pRevolutionary->ResetState(TFALSE);
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
}

// Second half of ProcessAnswer for the cases that had to wait for the camera. It starts or clears
// the pending challenge, then hands the screen to the letterbox scene.
void APlomChallengeScene::FinishAfterCamera()
{
	m_bWaitingForCamera = TFALSE;
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	// Fetched before the manager calls, which take away the pending challenge it is found through.
	ARevolutionary* pRevolutionary = BriefingRevolutionary();
	if (pManager != TNULL) {
		if (m_eAnswer == ANSWER_ACCEPT || m_eAnswer == ANSWER_REPLACE)
			pManager->StartPendingChallenge();
		else if (m_eAnswer == ANSWER_ACKNOWLEDGE)
			pManager->SetPendingChallenge(TNULL);
	}
	if (pRevolutionary != TNULL) pRevolutionary->ResetState(TFALSE);
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource("letterbox.xur") : TNULL;
	TXUIScene* pLetterBox = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	if (pLetterBox == TNULL) {
		// Reported by its lookup, in this class's name: the briefing closes.
		if (pXUI != TNULL) pXUI->PopScene(this);
		return;
	}
	// The letterbox takes over this scene's back scene before becoming active, so the way back
	// skips the finished briefing.
	pLetterBox->SetBackScene(GetBackScene());
	pXUI->SetActiveScene(pLetterBox);
	RequestEnd();
}
