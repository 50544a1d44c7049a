/*
 * Lets the player choose a profile slot and leads on to the main menu. Pressing a slot in use
 * makes it current and enters the menu at once. Pressing an empty one fills the slot in the save
 * image and starts a save; after a success Tick presses the same slot again, so both routes pass
 * through OnPress. m_bSaving, m_iSelectedSlot and m_oSlotBackup carry the creation across frames
 * until OnSaveResult accepts it or puts the old slot back.
 */
#include "game/XUI/FrontEnd/APlomChooseProfileMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomChooseProfileMenu, APlomMenu);

TWCHAR APlomChooseProfileMenu::s_awszDisplayNames[NUM_SLOTS][NAME_SIZE];

namespace {

// The front end keeps the pointer of the profile text it shows, so the text outlives the menu.
TWCHAR s_wszChooseProfileShownName[APlomChooseProfileMenu::NAME_SIZE + 1];

// The front end shows the current profile's name.
void ChooseProfileShowCurrentName(APlomFrontEnd& a_rFrontEnd, APlayerProfileManager& a_rProfiles)
{
	const TString16 strName = a_rProfiles.GetCurrentProfileName();
	// strName ends with this function, so its characters go into the static buffer before the
	// front end is given a pointer.
	T2String16::CopySafe(s_wszChooseProfileShownName, strName.GetString(), APlomChooseProfileMenu::NAME_SIZE + 1);
	a_rFrontEnd.SetProfileNameText(s_wszChooseProfileShownName);
}

// a_wszPrefix followed by the number 1..9.
void ChooseProfileNumbered(TWCHAR* a_pOut, TINT a_iSize, const TWCHAR* a_wszPrefix, TINT a_iNumber)
{
	// The size is one less than the buffer's, which keeps a place free for the digit. "Profile_"
	// has 8 characters, so the digit lands at index 8 and the terminator at 9.
	T2String16::CopySafe(a_pOut, a_wszPrefix, a_iSize - 1);
	const TINT iLength = T2String16::Length(a_pOut);
	a_pOut[iLength] = TWCHAR(u'0' + a_iNumber);
	a_pOut[iLength + 1] = 0;
}

EnSaveData::SaveGameSlot* ChooseProfileSaveSlot(TINT a_iSlot)
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	// The range check also catches -1, the value of m_iSelectedSlot while nothing is chosen.
	if (pSaveData == TNULL || a_iSlot < 0 || a_iSlot >= EnSaveData::SAVEGAME_SLOT_COUNT) return TNULL;
	return pSaveData->GetSlot(a_iSlot);
}

TBOOL ChooseProfileInputBlocked()
{
	TXUI* pXUI = TXUI::GetSingleton();
	// No TXUI counts as blocked, which is why HandleButtonDown can use the singleton without a
	// test after this check.
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	       pXUI->IsPressPending();
}

} // namespace

APlomChooseProfileMenu::APlomChooseProfileMenu()
    : APlomMenu(BACKGROUND_MOVIE), m_bSaving(TFALSE), m_bAutoPress(TFALSE), m_iSelectedSlot(-1), m_awszNewNames{},
      m_apSlotButtons{}
{
	for (TINT i = 0; i < NUM_SLOTS; ++i) {
		ChooseProfileNumbered(m_awszNewNames[i], NAME_SIZE + 1, u"Profile_", i + 1);
		ChooseProfileNumbered(s_awszDisplayNames[i], NAME_SIZE, u"Game ", i + 1);
	}
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	if (pScene != TNULL) {
		TASSERT_SITE(pScene->IsA(&TGetClass(APlomFrontEnd)), "pScene->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
		// No profile is chosen yet when the menu is built, so the front end's name is blanked.
		if (pScene->IsA(&TGetClass(APlomFrontEnd))) static_cast<APlomFrontEnd*>(pScene)->SetProfileNameText(u"");
	}
}

const TWCHAR* APlomChooseProfileMenu::GetNewProfileName(TINT a_iSlot) const
{
	return a_iSlot >= 0 && a_iSlot < NUM_SLOTS ? m_awszNewNames[a_iSlot] : TNULL;
}

APlomFrontEnd* APlomChooseProfileMenu::GetActiveFrontEnd()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	const TBOOL bFrontEnd = pScene != TNULL && pScene->IsA(&TGetClass(APlomFrontEnd));
	TASSERT_SITE(bFrontEnd, "pScene->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	// The assertion reports a wrong active scene, and the null result lets callers skip their
	// front end work.
	return bFrontEnd ? static_cast<APlomFrontEnd*>(pScene) : TNULL;
}

TXUIControl* APlomChooseProfileMenu::GetSlotButton(TINT a_iSlot)
{
	if (a_iSlot < 0 || a_iSlot >= NUM_SLOTS) return TNULL;
	TWCHAR wszName[] = u"Profile0";
	// Index 7 is the digit of "Profile0"; slot 0 therefore looks for "Profile1". The control is
	// looked up again on each call and the member refreshed.
	wszName[7] = TWCHAR(u'1' + a_iSlot);
	TXUIElement* pButton = FindChildControl(wszName);
	m_apSlotButtons[a_iSlot] = pButton != TNULL ? static_cast<TXUIControl*>(pButton) : TNULL;
	return m_apSlotButtons[a_iSlot];
}

TINT APlomChooseProfileMenu::FindSlot(TXUIControl* a_pControl)
{
	// Without the null test, a null control would match the first slot whose button is missing.
	for (TINT i = 0; i < NUM_SLOTS; ++i)
		if (a_pControl != TNULL && GetSlotButton(i) == a_pControl) return i;
	return -1;
}

void APlomChooseProfileMenu::UpdateSlotTexts()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	T2Locale* pLocale = T2Locale::GetSingleton();
	for (TINT i = 0; i < NUM_SLOTS; ++i) {
		TXUIControl* pButton = GetSlotButton(i);
		if (pButton == TNULL) continue;
		// Without a profile manager the slots read as empty; without a locale as well, the buttons
		// keep the text they have.
		if (pProfiles != TNULL && pProfiles->IsProfileInUse(i))
			pButton->SetText(s_awszDisplayNames[i], -1);
		else if (pLocale != TNULL)
			pButton->SetText(pLocale->GetString(STRING_EMPTY_SLOT), -1);
	}
}

TBOOL APlomChooseProfileMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	APlomMenu::OnPress(a_pControl, a_iController);
	const TINT iSlot = FindSlot(a_pControl);
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	if (iSlot < 0 || pProfiles == TNULL) return TFALSE;
	// The slot becomes current even when it is empty, before its profile exists.
	pProfiles->SetCurrentSaveSlot(iSlot);
	if (!pProfiles->IsProfileInUse(iSlot)) {
		CreateProfile(iSlot);
		// False, because the main menu is not entered by this press but by the one Tick makes
		// after the save.
		return TFALSE;
	}
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) ChooseProfileShowCurrentName(*pFrontEnd, *pProfiles);
	EnterMainMenu();
	return TTRUE;
}

void APlomChooseProfileMenu::EnterMainMenu()
{
	// Cleared before the lookups that can fail, so a missing main menu scene does not make Tick
	// press the slot again every frame.
	m_bSaving = TFALSE;
	m_bAutoPress = TFALSE;
	m_iSelectedSlot = -1;
	TXUI* pXUI = TXUI::GetSingleton();
	APlomFrontEnd* pFrontEnd = GetActiveFrontEnd();
	if (pXUI == TNULL || pFrontEnd == TNULL) return;
	TXUIResource* pResource = pXUI->FindResource(MAIN_MENU_FILE);
	TXUIScene* pMainMenu = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pMainMenu == TNULL) return;
	pFrontEnd->PlayBackgroundMovie(MOVIE_TO_MAIN_MENU, MOVIE_MAIN_MENU, TFALSE, TFALSE, TFALSE);
	// The new scene is taken from its old place and made the front end's last child before it is
	// pushed.
	pMainMenu->Unlink();
	pFrontEnd->AddChildTail(pMainMenu);
	// Set before the push, because TransFrom, TransBackTo and OnTransBackToComplete read it to
	// tell the main menu from other destinations.
	SetTransitionVariant(TRANSITION_MAIN_MENU);
	pXUI->PushScene(this, pMainMenu);
}

void APlomChooseProfileMenu::SetDefaultFocusEnabled(TBOOL a_bEnabled)
{
	if (GetDefaultFocus() != TNULL) GetDefaultFocus()->SetEnabled(a_bEnabled);
}

void APlomChooseProfileMenu::CreateProfile(TINT a_iSlot)
{
	// One creation at a time: a second would overwrite m_iSelectedSlot and the backup that the
	// running save still needs.
	if (m_bSaving) return;
	EnSaveData::SaveGameSlot* pSlot = ChooseProfileSaveSlot(a_iSlot);
	if (pSlot == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Profile choice: no save image for slot %d\n", a_iSlot);
		return;
	}
	// The slot the player chose, and never over a profile that is there.
	if (pSlot->IsUsed()) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Profile choice: slot %d already holds a profile\n", a_iSlot);
		PlayRefusedSound(GetSlotButton(a_iSlot));
		return;
	}
	m_iSelectedSlot = a_iSlot;
	// The whole slot is copied before the first change, so a failed save can be undone in memory.
	m_oSlotBackup = *pSlot;
	pSlot->m_oData.Reset();
	pSlot->m_bUsedSlot = 1;
	T2String16::CopySafe(pSlot->m_oData.m_wszName, m_awszNewNames[a_iSlot], NAME_SIZE);
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad != TNULL) pSaveLoad->SetRequester(this);
	// Must be set before either branch below, since OnSaveResult asserts it and may be called
	// directly from here.
	m_bSaving = TTRUE;
	SetDefaultFocusEnabled(TFALSE);
	// With saving off or no SaveLoad, the creation counts as a success at once and the profile
	// exists in the save image only.
	if (pSaveLoad != TNULL && pSaveLoad->IsSavingEnabled())
		pSaveLoad->Save(0);
	else
		OnSaveResult(SaveLoad::RESULT_OK);
}

void APlomChooseProfileMenu::OnSaveResult(TINT a_iResult)
{
	TASSERT_SITE(m_bSaving, "TTRUE == m_bSaving", "TASSERT");
	m_bSaving = TFALSE;
	if (a_iResult == SaveLoad::RESULT_OK) {
		const TWCHAR* wszName = GetNewProfileName(m_iSelectedSlot);
		if (wszName == TNULL) return;
		T2String16::CopySafe(s_wszChooseProfileShownName, wszName, NAME_SIZE + 1);
		if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) pFrontEnd->SetProfileNameText(s_wszChooseProfileShownName);
		// The slot saved, even when another slot was pressed meanwhile.
		if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton()) {
			// The slot is set before the name, because the name goes to whichever profile is
			// current.
			pProfiles->SetCurrentSaveSlot(m_iSelectedSlot);
			pProfiles->SetCurrentProfileName(wszName);
		}
		// Entering the main menu is left to Tick, which waits until no transition or press is
		// pending.
		m_bAutoPress = TTRUE;
		return;
	}
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "Profile choice: the save failed (%d); slot %d is as it was\n", a_iResult,
	           m_iSelectedSlot);
	SetDefaultFocusEnabled(TTRUE);
	// Undoes the reset, the used mark and the name that CreateProfile wrote, so the slot can be
	// chosen again.
	if (EnSaveData::SaveGameSlot* pSlot = ChooseProfileSaveSlot(m_iSelectedSlot)) *pSlot = m_oSlotBackup;
}

void APlomChooseProfileMenu::Tick(TFLOAT a_fDeltaTime)
{
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (m_bSaving && pSaveLoad != TNULL) {
		// This menu drives the save itself, one update a frame, and polls the result. RESULT_NONE
		// means there is no outcome yet; any other value ends the polling, as OnSaveResult clears
		// m_bSaving.
		pSaveLoad->Update(a_fDeltaTime);
		const TINT iResult = pSaveLoad->GetResult();
		if (iResult != SaveLoad::RESULT_NONE) OnSaveResult(iResult);
	}
	// The flag stays set while input is blocked, so the press is put off and not lost. It is made
	// as controller 0.
	if (m_bAutoPress && m_iSelectedSlot >= 0 && !ChooseProfileInputBlocked())
		OnPress(GetSlotButton(m_iSelectedSlot), 0);
	TXUIScene::Tick(a_fDeltaTime);
}

TBOOL APlomChooseProfileMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (ChooseProfileInputBlocked()) return TFALSE;
	if (a_iButton == BUTTON_BACK) {
		// The menu it was opened from goes on with the current profile: its name shows again.
		APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
		APlomFrontEnd* pFrontEnd = GetActiveFrontEnd();
		if (pProfiles != TNULL && pFrontEnd != TNULL && pProfiles->GetCurrentProfile() != TNULL)
			ChooseProfileShowCurrentName(*pFrontEnd, *pProfiles);
		TXUI::GetSingleton()->PopScene(this);
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

void APlomChooseProfileMenu::TransTo()
{
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	// Slots may have been filled or emptied since the last visit, so the texts are renewed on
	// entry here and on return in TransBackTo.
	UpdateSlotTexts();
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) {
		pFrontEnd->PlayBackgroundMovie(MOVIE_FROM_TITLE, BACKGROUND_MOVIE, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlaySlideLeftFrames();
	}
	TXUIScene::TransTo();
}

void APlomChooseProfileMenu::TransFrom()
{
	if (GetTransitionVariant() == TRANSITION_MAIN_MENU)
		if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) pFrontEnd->PlaySlideLeftFrames();
	APlomMenu::TransFrom();
}

void APlomChooseProfileMenu::TransBackTo()
{
	// Back from the main menu leaves the profile; back from the name entry or the deletion keeps it.
	APlomFrontEnd* pFrontEnd = GetActiveFrontEnd();
	if (pFrontEnd != TNULL && GetTransitionVariant() == TRANSITION_MAIN_MENU) {
		pFrontEnd->SetProfileNameText(u"");
		pFrontEnd->PlayBackgroundMovie(APlomFrontEnd::PickBackMovie(APlomFrontEnd::MOVIE_GENERIC_BACK), BACKGROUND_MOVIE,
		                               TFALSE, TFALSE, TFALSE);
	}
	UpdateSlotTexts();
	TXUIScene::TransBackTo();
}

void APlomChooseProfileMenu::OnTransBackToComplete()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	// The current slot is given up only when the transition has ended; TransBackTo has by then
	// blanked just the displayed name. Returns from other scenes keep the slot.
	if (pProfiles != TNULL && GetTransitionVariant() == TRANSITION_MAIN_MENU)
		pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
	APlomMenu::OnTransBackToComplete();
}

// A confirmation changes nothing in this menu.
void APlomChooseProfileMenu::OnConfirm(TBOOL)
{
}
