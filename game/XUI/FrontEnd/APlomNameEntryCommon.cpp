/*
 * Holds a typed name and turns it into a stored profile in three stages: confirming, saving and
 * moving on. ConfirmName fills a free slot of the save image and starts the save, Tick drives that
 * save and polls its result, and OnSaveComplete either applies the name or puts the slot back.
 * Success only sets m_bNameDone; Tick opens the main menu later, when the UI has no transition,
 * popup or press pending. m_bSaving marks the time between the start of a save and its result, and
 * it must be set before OnSaveComplete runs. Derived scenes follow edits of the name through
 * OnNameChanged.
 */
#include "game/XUI/FrontEnd/APlomNameEntryCommon.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIText.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

namespace {

// One buffer serves every name-entry scene, and the next ApplyName overwrites it. It has static
// lifetime because the text is still shown after the scene is gone.
TWCHAR s_wszNameEntryShownName[APlomNameEntryCommon::NAME_LENGTH + 1];

// The slot record of the live save image; null outside 0..3 or without the image.
EnSaveData::SaveGameSlot* NameEntrySaveSlot(TINT a_iSlot)
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	if (pSaveData == TNULL || a_iSlot < 0 || a_iSlot >= EnSaveData::SAVEGAME_SLOT_COUNT) return TNULL;
	return pSaveData->GetSlot(a_iSlot);
}

TBOOL NameEntrySlotFree(TINT a_iSlot)
{
	const EnSaveData::SaveGameSlot* pSlot = NameEntrySaveSlot(a_iSlot);
	// A slot that can't be reached counts as not free, so an index outside the range or a missing
	// save image is never chosen.
	return pSlot != TNULL && !pSlot->IsUsed();
}

// a_iChosen when that slot is free, else the first free slot; NO_PROFILE when none is.
TINT NameEntryFreeSlot(TINT a_iChosen)
{
	// With slot 2 chosen but used, and slot 0 used as well, the search returns slot 1. A chosen
	// index outside the range fails the first test and goes straight to the search.
	if (NameEntrySlotFree(a_iChosen)) return a_iChosen;
	for (TINT i = 0; i < EnSaveData::SAVEGAME_SLOT_COUNT; ++i)
		if (NameEntrySlotFree(i)) return i;
	return APlayerProfileManager::NO_PROFILE;
}

TBOOL NameEntryTransitionPending()
{
	TXUI* pXUI = TXUI::GetSingleton();
	// A missing UI counts as pending too, so Tick does not try to leave without one.
	return pXUI == TNULL || pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL ||
	       pXUI->IsPopup() || pXUI->IsPressPending();
}

} // namespace

APlomNameEntryCommon::APlomNameEntryCommon()
    : APlomMenu(BACKGROUND_MOVIE), m_wszName{}, m_bSaving(TFALSE), m_bNameDone(TFALSE), m_iSlot(-1)
{
}

void APlomNameEntryCommon::AddCharacter(TWCHAR a_cCharacter)
{
	const TINT iLength = T2String16::Length(m_wszName);
	// Two limits apply: GetMaxNameLength is virtual and may differ per scene, while NAME_LENGTH
	// protects the buffer. At length NAME_LENGTH - 1 the character takes the last free place and
	// the terminator the extra element behind it.
	if (iLength >= GetMaxNameLength() || iLength >= NAME_LENGTH) return;
	m_wszName[iLength] = a_cCharacter;
	m_wszName[iLength + 1] = 0;
	OnNameChanged();
}

void APlomNameEntryCommon::DeleteCharacter()
{
	const TINT iLength = T2String16::Length(m_wszName);
	// The terminator moves one place forward: a name of length 3 gets it at index 2 and keeps two
	// characters. Lengths 0 and 1 both write index 0, which avoids index -1 on an empty name.
	m_wszName[iLength < 2 ? 0 : iLength - 1] = 0;
	OnNameChanged();
}

void APlomNameEntryCommon::ClearName()
{
	m_wszName[0] = 0;
	OnNameChanged();
}

void APlomNameEntryCommon::SetName(const TWCHAR* a_wszName)
{
	// Null is taken as an empty name. The size passed includes the terminator, and
	// GetMaxNameLength is not consulted here.
	T2String16::CopySafe(m_wszName, a_wszName != TNULL ? a_wszName : u"", NAME_LENGTH + 1);
	OnNameChanged();
}

TWCHAR APlomNameEntryCommon::GetLastCharacter() const
{
	const TINT iLength = T2String16::Length(m_wszName);
	// An empty name gives 0, which callers can tell from a typed character.
	return iLength > 0 ? m_wszName[iLength - 1] : 0;
}

void APlomNameEntryCommon::ReplaceLastCharacter(TWCHAR a_cCharacter)
{
	const TINT iLength = T2String16::Length(m_wszName);
	if (iLength == 0) return;
	m_wszName[iLength - 1] = a_cCharacter;
	OnNameChanged();
}

APlomFrontEnd* APlomNameEntryCommon::GetActiveFrontEnd()
{
	// Goes by the UI's active scene, not by this scene's parent, so the result depends on when it
	// is called; callers have to accept null.
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pScene = pXUI != TNULL ? pXUI->GetActiveScene() : TNULL;
	const TBOOL bFrontEnd = pScene != TNULL && pScene->IsA(&TGetClass(APlomFrontEnd));
	TASSERT_SITE(bFrontEnd, "pScene->IsA( &TGetClass( APlomFrontEnd ) )", "TASSERT");
	return bFrontEnd ? static_cast<APlomFrontEnd*>(pScene) : TNULL;
}

void APlomNameEntryCommon::ApplyName()
{
	// The front end keeps the pointer; the main menu deletes this scene.
	T2String16::CopySafe(s_wszNameEntryShownName, m_wszName, NAME_LENGTH + 1);
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) pFrontEnd->SetProfileNameText(s_wszNameEntryShownName);
	if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton())
		pProfiles->SetCurrentProfileName(m_wszName);
}

void APlomNameEntryCommon::ShowText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	// Controls and plain text elements take their text through different calls, so the class
	// decides; an element of another class is left alone.
	if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
	else if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
}

void APlomNameEntryCommon::SetBackEnabled(TBOOL a_bEnabled)
{
	if (GetBackButton() != TNULL) GetBackButton()->SetEnabled(a_bEnabled);
}

void APlomNameEntryCommon::ConfirmName()
{
	// A second confirm during a save would overwrite m_oSlotBackup with the half-filled slot, and
	// a failed save could no longer be undone.
	if (m_bSaving) return;
	// The slot the player chose on the profile choice, never a fixed one, and never over a
	// profile that is there already: when that one holds a profile, or none was chosen, the first
	// free slot.
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	const TINT iSlot =
	    NameEntryFreeSlot(pProfiles != TNULL ? pProfiles->GetCurrentSaveSlot() : APlayerProfileManager::NO_PROFILE);
	EnSaveData::SaveGameSlot* pSlot = NameEntrySaveSlot(iSlot);
	// Nothing has been changed up to this point, so the player stays in the scene with the name as
	// typed.
	if (pProfiles == TNULL || pSlot == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Name entry: no free profile slot; the name is not stored\n");
		PlayRefusedSound(GetBackButton());
		return;
	}
	// The new profile is the current one from here on, as a slot chosen on the profile choice is.
	pProfiles->SetCurrentSaveSlot(iSlot);
	m_iSlot = iSlot;
	// The whole record is copied before Reset clears it; OnSaveComplete writes this copy back when
	// the save fails.
	m_oSlotBackup = *pSlot;
	pSlot->m_oData.Reset();
	pSlot->m_bUsedSlot = 1;
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad != TNULL) pSaveLoad->SetRequester(this);
	// Set before Save is called, because OnSaveComplete asserts it and Tick drives the save only
	// while it is set.
	m_bSaving = TTRUE;
	SetBackEnabled(TFALSE);
	if (pSaveLoad != TNULL && pSaveLoad->IsSavingEnabled()) {
		pSaveLoad->Save(0);
		return;
	}
	// With saving off or no save object, the name is accepted at once. The slot stays filled in
	// memory, and the back button stays disabled because the scene is about to leave.
	m_bSaving = TFALSE;
	ApplyName();
	m_bNameDone = TTRUE;
}

void APlomNameEntryCommon::OnSaveComplete(TINT a_iResult)
{
	TASSERT_SITE(m_bSaving, "TTRUE == m_bSaving", "TASSERT");
	// Cleared on success and failure alike, so Tick stops polling and a failed name can be
	// confirmed again.
	m_bSaving = TFALSE;
	if (a_iResult == SaveLoad::RESULT_OK) {
		ApplyName();
		m_bNameDone = TTRUE;
		return;
	}
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "Name entry: the save failed (%d); slot %d is as it was\n", a_iResult, m_iSlot);
	SetBackEnabled(TTRUE);
	// The restored slot is free again and still the current one, so another ConfirmName picks the
	// same slot.
	if (EnSaveData::SaveGameSlot* pSlot = NameEntrySaveSlot(m_iSlot)) *pSlot = m_oSlotBackup;
}

void APlomNameEntryCommon::Tick(TFLOAT a_fDeltaTime)
{
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	// The save advances only through this call. A result other than RESULT_NONE ends it, and a
	// success can lead to the main menu in the same frame.
	if (m_bSaving && pSaveLoad != TNULL) {
		pSaveLoad->Update(a_fDeltaTime);
		const TINT iResult = pSaveLoad->GetResult();
		if (iResult != SaveLoad::RESULT_NONE) OnSaveComplete(iResult);
	}
	if (m_bNameDone && !NameEntryTransitionPending()) GoToMainMenu();
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomNameEntryCommon::GoToMainMenu()
{
	APlomFrontEnd* pFrontEnd = GetActiveFrontEnd();
	TXUI* pXUI = TXUI::GetSingleton();
	// Returning before m_bNameDone is cleared lets Tick try again next frame while the front end
	// or the UI is not available.
	if (pFrontEnd == TNULL || pXUI == TNULL) return;
	// Once only: a scene that is missing is not looked for again every frame.
	m_bNameDone = TFALSE;
	TXUIResource* pResource = pXUI->FindResource(MAIN_MENU_FILE);
	TXUIScene* pMainMenu = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pMainMenu == TNULL) return;
	// The new scene is moved from where it was created to the front end, which must be its parent
	// before PushScene starts the transition from this scene.
	pMainMenu->Unlink();
	pFrontEnd->AddChildTail(pMainMenu);
	pXUI->PushScene(this, pMainMenu);
	pFrontEnd->PlayBackgroundMovie(MOVIE_TO_MAIN_MENU, MOVIE_MAIN_MENU_AUDIO, TFALSE, TFALSE, TFALSE);
}

void APlomNameEntryCommon::TransTo()
{
	TASSERT_SITE(NO_MOVIE != m_iBackgroundMovie, "-1 != m_iBackgroundMovie", "TASSERT");
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd())
		pFrontEnd->PlayBackgroundMovie(MOVIE_TO_NAME_ENTRY, BACKGROUND_MOVIE, TFALSE, TFALSE, TFALSE);
	TXUIScene::TransTo();
}

void APlomNameEntryCommon::TransFrom()
{
	// The forward way out: the frames slide left and the main menu's movies play. TransBackFrom is
	// the other way and returns the frames to normal.
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) {
		pFrontEnd->PlaySlideLeftFrames();
		pFrontEnd->PlayBackgroundMovie(MOVIE_TO_MAIN_MENU, MOVIE_MAIN_MENU_AUDIO, TFALSE, TFALSE, TFALSE);
	}
	APlomMenu::TransFrom();
}

void APlomNameEntryCommon::TransBackFrom()
{
	if (APlomFrontEnd* pFrontEnd = GetActiveFrontEnd()) pFrontEnd->PlayNormalFrames();
	APlomMenu::TransBackFrom();
}

void APlomNameEntryCommon::OnTransBackToComplete()
{
	APlomMenu::OnTransBackToComplete();
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	// The scene is going, so Tick can't wait for the save any longer. A result other than
	// RESULT_OK, RESULT_NONE included, restores the slot.
	if (m_bSaving && pSaveLoad != TNULL) OnSaveComplete(pSaveLoad->GetResult());
}
