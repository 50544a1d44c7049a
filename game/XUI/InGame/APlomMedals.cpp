/*
 * Drives a ten-page medals screen whose main state is one level index, m_iLevel, beside the
 * controls that OnCreated looks up. A page turn has two halves: TurnPage changes the index, starts
 * the timeline and switches pointer input off; later the timeline's "Repopulate" event makes
 * Populate fill the page and ask for pointer input again. Earned medals are bits in one word per
 * level of the current profile, tested against APlomHud::s_aAwards. Table rows 0 to 3 share slot 0
 * and row 4 onward take slots 1 and up, a mapping that Populate, CountAwards and IsSlotEarned must
 * agree on.
 */
#include "game/XUI/InGame/APlomMedals.h"

#include <string_view>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GUI/AGUIManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomMedals, APlomMenu);

namespace {

constexpr TINT kMedalsSoundGroup = 4;
constexpr TINT kMedalsFrameLength = 64;
// Slots at the edges of the two rows of five.
constexpr TINT kMedalsLeftEdge[] = {0, 5};
constexpr TINT kMedalsRightEdge[] = {4, 9};

// ShowSlot indexes the slot array without a range check, so this keeps it in bounds. The four
// paint rows take one slot and the others one each: a table of 13 rows needs 13 - 4 + 1 = 10 slots
// and just fits.
static_assert(APlomHud::NUMAWARDS - APlomMedals::FIRST_SLOT_ROW + 1 <= APlomMedals::MAXACHIEVEMENTS,
              "every row of the award table has a slot");

const TWCHAR* MedalsString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

TXUIControl* MedalsControl(TXUIElement* a_pElement)
{
	// A missing element and one of another class both come back as null, so the rest of the page
	// has just one failure case to test for.
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement) : TNULL;
}

TXUIElement* MedalsVisualPart(TXUIControl* a_pControl, const TWCHAR* a_wszName)
{
	// The named parts belong to the control's visual, not to the control itself, so a control
	// without a visual has no parts.
	TXUIElement* pVisual = a_pControl != TNULL ? a_pControl->GetVisual() : TNULL;
	return pVisual != TNULL ? pVisual->FindChildElement(a_wszName) : TNULL;
}

// Texts go to controls and to plain text elements alike.
void MedalsSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
	else if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
}

void MedalsSetVisible(TXUIControl* a_pControl, TBOOL a_bVisible)
{
	if (a_pControl != TNULL) a_pControl->SetVisible(a_bVisible);
}

TBOOL MedalsIsVisible(const TXUIControl* a_pControl)
{
	return a_pControl != TNULL && a_pControl->IsVisible();
}

TINT MedalsWrap(TINT a_iLevel)
{
	// Adding NUMLEVELS first keeps a step back from level 0 out of negative numbers: -1 gives 9 %
	// 10 = 9, while 10 gives 20 % 10 = 0.
	return (a_iLevel + APlomMedals::NUMLEVELS) % APlomMedals::NUMLEVELS;
}

} // namespace

APlomMedals::APlomMedals()
    : APlomMenu(MOVIE_EXTRAS_LOOP), m_pNext(TNULL), m_pPrev(TNULL), m_apAchievements(), m_pTitle(TNULL),
      m_pCount(TNULL), m_wszCount(), m_iLevel(0)
{
}

APlomMedals::~APlomMedals() = default;

TXUIControl* APlomMedals::GetSlot(TINT a_iSlot) const
{
	return a_iSlot >= 0 && a_iSlot < MAXACHIEVEMENTS ? m_apAchievements[a_iSlot] : TNULL;
}

const APlayerProfile* APlomMedals::CurrentProfile()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	const APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	// A profile whose data is null counts as no profile. IsLevelOpen and LevelWord rely on this,
	// as they test the profile pointer but not GetData().
	return pProfile != TNULL && pProfile->GetData() != TNULL ? pProfile : TNULL;
}

TBOOL APlomMedals::IsLevelOpen(const APlayerProfile* a_pProfile, TINT a_iLevel)
{
	// One bit per level: level 3 tests 1 << 3 = 8. The range test has to come before the shift,
	// which is undefined for a negative count.
	return a_pProfile != TNULL && a_iLevel >= 0 && a_iLevel < NUMLEVELS &&
	       (a_pProfile->GetData()->m_uiLevelsUnlocked & (1u << a_iLevel)) != 0;
}

TUINT32 APlomMedals::LevelWord(const APlayerProfile* a_pProfile, TINT a_iLevel)
{
	// Zero reads as "no award earned", so callers need no separate path for a missing profile.
	if (a_pProfile == TNULL || a_iLevel < 0 || a_iLevel >= NUMLEVELS) return 0;
	return a_pProfile->GetData()->m_auiLevelMedals[a_iLevel];
}

TINT APlomMedals::CountAwards(TUINT32 a_uiWord)
{
	TINT iCount = 0;
	// The loop stops at the first paint flag because the paint rows share one slot. A word with
	// two paint flags and three others counts as 1 + 3 = 4.
	for (TINT i = 0; i < NUMPAINTROWS; ++i) {
		if (a_uiWord & APlomHud::s_aAwards[i].m_uiFlag) {
			++iCount;
			break;
		}
	}
	for (TINT j = FIRST_SLOT_ROW; j < APlomHud::NUMAWARDS; ++j)
		if (a_uiWord & APlomHud::s_aAwards[j].m_uiFlag) ++iCount;
	return iCount;
}

TBOOL APlomMedals::IsPadOrKeyboardPointer()
{
	const TINT iDevice = TXUIPointerInputListener::GetLastUIInputDevice();
	// The index is checked against the registered devices before it is used for the lookup; one
	// outside the range counts as neither pad nor keyboard.
	if (iDevice < 0 || iDevice >= TInputDevice::GetRegisteredDeviceCount()) return TFALSE;
	const TInputDevice* pDevice = TInputDevice::GetRegisteredDevice(iDevice);
	return pDevice != TNULL &&
	       (pDevice->IsA(&TGetClass(TInputDeviceKeyboard)) || pDevice->IsA(&TGetClass(TInputDeviceController)));
}

void APlomMedals::OnCreated()
{
	APlomMenu::OnCreated();
	m_pNext = MedalsControl(FindChildControlByID(ID_Next));
	m_pPrev = MedalsControl(FindChildControlByID(ID_Prev));
	m_pTitle = MedalsControl(FindChildControlByID(ID_Title));
	if (m_pTitle != TNULL) m_pTitle->SetText(MedalsString(STRING_LEVEL_NAME + m_iLevel), -1);
	m_pCount = MedalsControl(FindChildControlByID(ID_Count));
	const APlayerProfile* pProfile = CurrentProfile();
	ShowCount(pProfile);

	for (TINT i = 0; i < MAXACHIEVEMENTS; ++i) {
		TWCHAR wszName[COUNTLENGTH];
		// The scene numbers its slots from 1, the array from 0: index 0 finds "Achievement1" and
		// index 9 "Achievement10". A slot that isn't found stays null, which the code using the
		// array allows for.
		T2String16::Format(wszName, COUNTLENGTH, u"Achievement%d", i + 1);
		m_apAchievements[i] = MedalsControl(FindChildControl(wszName));
		if (TXUIElement* pPercent = MedalsVisualPart(m_apAchievements[i], u"100percent")) pPercent->SetVisible(TFALSE);
		if (TXUIElement* pShape = MedalsVisualPart(m_apAchievements[i], u"bgshape")) pShape->SetHeight(SLOT_SHAPE_HEIGHT);
	}
	// The first fill happens directly here, without a timeline event. It needs the slots and
	// arrows found above.
	Populate();
	// The page opens on level 0, whose neighbours are level 9 going back, because the levels wrap,
	// and level 1 going on.
	if (!IsLevelOpen(pProfile, NUMLEVELS - 1)) MedalsSetVisible(m_pPrev, TFALSE);
	if (!IsLevelOpen(pProfile, 1)) MedalsSetVisible(m_pNext, TFALSE);
}

void APlomMedals::ShowCount(const APlayerProfile* a_pProfile)
{
	// Clearing the buffer first leaves an empty text, not "0/...", when there is no profile.
	m_wszCount[0] = 0;
	if (a_pProfile != TNULL) {
		// Counted from the level words, so that no stored number goes past the page's slots.
		TINT iAwards = 0;
		for (TINT i = 0; i < NUMLEVELS; ++i) iAwards += CountAwards(LevelWord(a_pProfile, i));
		// The four paint rows count as one award, so a level offers NUMAWARDS - 4 + 1 awards. A
		// table of 13 rows would give 10 per level and 100 in all.
		const TINT iTotal = (APlomHud::NUMAWARDS - 3) * NUMLEVELS;
		T2String16::Format(m_wszCount, COUNTLENGTH, u"%d/%d", iAwards, iTotal);
	}
	if (m_pCount != TNULL) m_pCount->SetText(m_wszCount, -1);
}

TBOOL APlomMedals::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	// The string view compares the characters; comparing the two pointers would not recognise an
	// equal name stored elsewhere. The null test must come first, since a view can't be built from
	// a null pointer.
	if (a_iEvent == TXUITimelineControl::EVENT_NAMEDFRAME && a_wszName != TNULL &&
	    std::u16string_view(a_wszName) == u"Repopulate") {
		Populate();
		return TTRUE;
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomMedals::Next()
{
	// Going on shows the back arrow, because the level behind is now the one just left. Prev does
	// the reverse.
	TurnPage(1, u"Next", u"EndNext", m_pPrev);
}

void APlomMedals::Prev()
{
	TurnPage(-1, u"Prev", u"EndPrev", m_pNext);
}

void APlomMedals::TurnPage(TINT a_iStep, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo, TXUIControl* a_pShown)
{
	// A second press during a turn is dropped before the index moves, so m_iLevel can't run ahead
	// of the turn being played.
	if (GetTimelineControl()->IsPlaying()) return;
	// The index changes at once, but title and slots keep the old level until Populate runs. Code
	// that reads m_iLevel in between, such as IsSlotEarned, already answers for the new level.
	m_iLevel = MedalsWrap(m_iLevel + a_iStep);
	PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
	TXUI* pXUI = TXUI::GetSingleton();
	if (TXUIPointerInputListener* pPointer = pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL)
		pPointer->SetEnabled(TFALSE);
	// Populate can hide an arrow but not show one, so the way back has to be shown here. With just
	// levels 0 and 1 open, going on to 1 shows Prev and Populate then hides Next.
	MedalsSetVisible(a_pShown, TTRUE);
}

void APlomMedals::Populate()
{
	// This comes before the return for a missing profile, so that pointer input is requested again
	// after a turn in that case too.
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetPointerInputEnabled(TTRUE);
	if (m_pTitle != TNULL) m_pTitle->SetText(MedalsString(STRING_LEVEL_NAME + m_iLevel), -1);

	const APlayerProfile* pProfile = CurrentProfile();
	// The neighbours wrap like the turn itself: on level 9, Next depends on level 0 being open.
	if (!IsLevelOpen(pProfile, MedalsWrap(m_iLevel + 1))) MedalsSetVisible(m_pNext, TFALSE);
	if (!IsLevelOpen(pProfile, MedalsWrap(m_iLevel - 1))) MedalsSetVisible(m_pPrev, TFALSE);
	for (TXUIControl* pSlot : m_apAchievements) MedalsSetVisible(pSlot, pProfile != TNULL);
	if (pProfile == TNULL) return;

	const TUINT32 uiWord = LevelWord(pProfile, m_iLevel);
	TWCHAR wszFrame[kMedalsFrameLength];
	// -1 means no paint medal. The search ends at the first match, so with several paint flags set
	// the earliest table row decides the frame and the title.
	TINT iPaintAchievement = -1;
	for (TINT i = 0; i < NUMPAINTROWS && iPaintAchievement == -1; ++i)
		if (uiWord & APlomHud::s_aAwards[i].m_uiFlag) iPaintAchievement = i;
	if (iPaintAchievement != -1) {
		const APlomHud::Award& rRow = APlomHud::s_aAwards[iPaintAchievement];
		// The frame name is built around the row's name: a row named "X" would play "MedalXOn".
		T2String16::Format(wszFrame, kMedalsFrameLength, u"Medal%lsOn", rRow.m_wszName);
		ShowSlot(0, wszFrame, rRow.m_iNameStringID);
	} else {
		ShowSlot(0, u"MedalPaintOff", STRING_NO_PAINT_MEDAL);
	}

	for (TINT j = FIRST_SLOT_ROW; j < APlomHud::NUMAWARDS; ++j) {
		const APlomHud::Award& rRow = APlomHud::s_aAwards[j];
		// A row without a name has no frame to play. The null makes ShowSlot leave the frame as it
		// is and set just the title.
		const TWCHAR* wszFrameShown = TNULL;
		if (rRow.m_wszName != TNULL && rRow.m_wszName[0] != 0) {
			T2String16::Format(wszFrame, kMedalsFrameLength, (uiWord & rRow.m_uiFlag) ? u"Medal%lsOn" : u"Medal%lsOff",
			                   rRow.m_wszName);
			wszFrameShown = wszFrame;
		}
		// Slot 0 belongs to the paint medal, so row 4 goes to slot 1 and row 12 to slot 9.
		ShowSlot(j - FIRST_SLOT_ROW + 1, wszFrameShown, rRow.m_iNameStringID);
	}

	// An arrow hidden above may still hold the focus, which would leave the user on a control that
	// can't be seen.
	const TBOOL bHiddenArrowFocused = (m_pNext != TNULL && m_pNext->IsFocusedState() && !m_pNext->IsVisible()) ||
	                                  (m_pPrev != TNULL && m_pPrev->IsFocusedState() && !m_pPrev->IsVisible());
	// For a pad or keyboard the focus goes back to slot 0 on each fill. Other devices keep theirs
	// unless it sits on a hidden arrow.
	if (IsPadOrKeyboardPointer() || bHiddenArrowFocused) FocusFirstSlot();
}

void APlomMedals::ShowSlot(TINT a_iSlot, const TWCHAR* a_wszFrame, TINT a_iTitleString)
{
	TXUIControl* pSlot = m_apAchievements[a_iSlot];
	// Start and end are the same frame, so the part goes to that single frame instead of running
	// through a range.
	if (TXUIElement* pFrames = MedalsVisualPart(pSlot, u"gp"); pFrames != TNULL && a_wszFrame != TNULL)
		pFrames->PlayNamedFrameRangeByName(a_wszFrame, a_wszFrame);
	MedalsSetText(MedalsVisualPart(pSlot, u"Title"), MedalsString(a_iTitleString));
}

void APlomMedals::FocusFirstSlot()
{
	// Focus is taken from the slots and both arrows before slot 0 receives it, so that two of them
	// don't stay focused together.
	for (TXUIControl* pSlot : m_apAchievements)
		if (pSlot != TNULL) pSlot->SetFocus(TFALSE, TFALSE, TTRUE);
	if (m_pNext != TNULL) m_pNext->SetFocus(TFALSE, TFALSE, TTRUE);
	if (m_pPrev != TNULL) m_pPrev->SetFocus(TFALSE, TFALSE, TTRUE);
	if (m_apAchievements[0] == TNULL) return;
	m_apAchievements[0]->SetFocus(TTRUE, TFALSE, TTRUE);
	SetFocusElement(m_apAchievements[0], 0);
}

TBOOL APlomMedals::IsSlotEarned(TINT a_iSlot) const
{
	const TUINT32 uiWord = LevelWord(CurrentProfile(), m_iLevel);
	if (a_iSlot == 0) return (uiWord & EnSaveData::MEDAL_Paint25) || (uiWord & EnSaveData::MEDAL_Paint50) ||
	                         (uiWord & EnSaveData::MEDAL_Paint75) || (uiWord & EnSaveData::MEDAL_Paint100);
	// The reverse of Populate's mapping: slot 1 is row 4 and slot 9 is row 12. The check below
	// covers a table too short to fill the last slots.
	const TINT iRow = a_iSlot + FIRST_SLOT_ROW - 1;
	return iRow < APlomHud::NUMAWARDS && (uiWord & APlomHud::s_aAwards[iRow].m_uiFlag) != 0;
}

TBOOL APlomMedals::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// The null test matters because an arrow that wasn't found is null too, and a null control
	// would otherwise match it.
	if (a_pControl != TNULL && a_pControl == m_pPrev)
		Prev();
	else if (a_pControl != TNULL && a_pControl == m_pNext)
		Next();
	// The base class also receives presses on the arrows, and its answer is the one returned.
	return APlomMenu::OnPress(a_pControl, a_iController);
}

TBOOL APlomMedals::OnChildSetFocus(TXUIControl* a_pControl)
{
	for (TINT i = 0; i < MAXACHIEVEMENTS; ++i) {
		if (a_pControl == TNULL || a_pControl != m_apAchievements[i]) continue;
		ASoundInterface::PlayEvent(kMedalsSoundGroup, IsSlotEarned(i) ? SOUND_EARNED : SOUND_NOT_EARNED, 0, TTRUE);
		return TTRUE;
	}
	return APlomMenu::OnChildSetFocus(a_pControl);
}

TBOOL APlomMedals::IsFocused(const TXUIControl* a_pControl) const
{
	return a_pControl != TNULL && a_pControl->IsFocusedState();
}

TBOOL APlomMedals::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// A visible arrow stands for an open level, so the buttons obey the same limit as the arrows.
	// Left on slot 2 fails the edge test and goes on to TXUIScene.
	if (a_iButton == BUTTON_LEFT && MedalsIsVisible(m_pPrev) &&
	    (IsFocused(m_apAchievements[kMedalsLeftEdge[0]]) || IsFocused(m_apAchievements[kMedalsLeftEdge[1]]) ||
	     IsFocused(m_pNext) || IsFocused(m_pPrev))) {
		Prev();
		// The button counts as handled even when TurnPage ignores it because a turn is still
		// playing.
		return TTRUE;
	}
	if (a_iButton == BUTTON_RIGHT && MedalsIsVisible(m_pNext) &&
	    (IsFocused(m_apAchievements[kMedalsRightEdge[0]]) || IsFocused(m_apAchievements[kMedalsRightEdge[1]]) ||
	     IsFocused(m_pNext) || IsFocused(m_pPrev))) {
		Next();
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomMedals::TransTo()
{
	TASSERT_SITE(m_iBackgroundMovie != NO_MOVIE, "-1 != m_iBackgroundMovie", "TASSERT");
	// Under a parent scene that isn't the front end no movie is started, and the page still
	// arrives.
	if (APlomFrontEnd* pFrontEnd = dynamic_cast<APlomFrontEnd*>(GetParentScene()))
		pFrontEnd->PlayBackgroundMovie(MOVIE_EXTRAS_TRANSITION, m_iBackgroundMovie, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}
