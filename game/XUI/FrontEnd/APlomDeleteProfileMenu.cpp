/*
 * Deletes a profile in steps spread over several frames. OnPress notes the slot as pending and
 * pushes the question, OnConfirm clears the slot and starts a save, and Tick drives that save
 * until OnSaveComplete keeps the deletion or undoes it. m_iPendingProfile and m_bSaving link the
 * steps and hold off further presses. With saving disabled the deletion ends in OnConfirm and
 * changes memory only.
 */
#include "game/XUI/FrontEnd/APlomDeleteProfileMenu.h"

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
#include "game/XUI/APlomConfirmationMenu.h"

using namespace Varen;

TDEFINE_CLASS(APlomDeleteProfileMenu, APlomMenu);

namespace {

// Null without an application or save data, and for a slot out of range. That covers NO_PROFILE
// (-1), so callers can pass the pending profile as it is.
EnSaveData::SaveGameSlot* DeleteProfileSaveSlot(TINT a_iSlot)
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	if (pSaveData == TNULL || a_iSlot < 0 || a_iSlot >= EnSaveData::SAVEGAME_SLOT_COUNT) return TNULL;
	return pSaveData->GetSlot(a_iSlot);
}

const TWCHAR* DeleteProfileString(TINT a_iString)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iString) : u"";
}

} // namespace

APlomDeleteProfileMenu::APlomDeleteProfileMenu()
    : APlomMenu(NO_MOVIE), m_apProfileButtons{}, m_iPendingProfile(NO_PROFILE), m_bSaving(TFALSE), m_awszNames{}
{
}

TXUIControl* APlomDeleteProfileMenu::GetSlotButton(TINT a_iSlot)
{
	if (a_iSlot < 0 || a_iSlot >= NUM_SLOTS) return TNULL;
	TWCHAR wszName[] = u"Profile0";
	// The eighth character is the digit: slot 0 looks for "Profile1", slot 3 for "Profile4". One
	// digit is replaced, so the scheme ends at nine slots.
	wszName[7] = TWCHAR(u'1' + a_iSlot);
	TXUIElement* pButton = FindChildControl(wszName);
	// The control is looked up again on each call; the array keeps the latest result, null
	// included.
	m_apProfileButtons[a_iSlot] = pButton != TNULL ? static_cast<TXUIControl*>(pButton) : TNULL;
	return m_apProfileButtons[a_iSlot];
}

void APlomDeleteProfileMenu::Refresh()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	for (TINT i = 0; i < NUM_SLOTS; ++i) {
		TXUIControl* pButton = GetSlotButton(i);
		if (pButton == TNULL) continue;
		APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetProfile(i) : TNULL;
		// pProfile can only be set when pProfiles is, so the second test never goes through a null
		// manager.
		if (pProfile == TNULL || !pProfiles->IsProfileInUse(i)) {
			pButton->SetText(DeleteProfileString(STRING_EMPTY_SLOT), -1);
			continue;
		}
		// The stored name need not end within its twelve characters.
		const EnSaveData::ProfileData* pData = pProfile->GetData();
		const TINT iLength = pData->GetNameLength();
		for (TINT c = 0; c < iLength; ++c) m_awszNames[i][c] = pData->m_wszName[c];
		// The buffer has one element more than the longest name, so a name of twelve characters
		// gets its terminator at index 12.
		m_awszNames[i][iLength] = 0;
		pButton->SetText(m_awszNames[i], -1);
	}
}

TBOOL APlomDeleteProfileMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// There is one pending slot and one backup, so a new press must not replace them before the
	// running deletion is over.
	if (m_iPendingProfile != NO_PROFILE || m_bSaving) return TTRUE;
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	TINT iSlot = NO_PROFILE;
	for (TINT i = 0; i < NUM_SLOTS; ++i)
		if (a_pControl != TNULL && GetSlotButton(i) == a_pControl) iSlot = i;
	if (iSlot == NO_PROFILE || pProfiles == TNULL || !pProfiles->IsProfileInUse(iSlot)) return TFALSE;
	APlomMenu::OnPress(a_pControl, a_iController);

	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI->FindResource(CONFIRMATION_FILE);
	TXUIScene* pScene = pResource != TNULL ? pXUI->CreateScene(pResource, u"Confirmation", TFALSE) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScene == TNULL) return TFALSE;
	if (!pScene->IsA(&TGetClass(APlomConfirmationMenu))) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "APlomDeleteProfileMenu: \"Confirmation\" of \"%s\" is a %s, no confirmation dialog",
		           CONFIRMATION_FILE, pScene->GetClass()->GetName());
		// The scene has not been pushed or given to a parent by this menu yet, so it is deleted
		// here.
		delete pScene;
		return TFALSE;
	}
	// Set only once the dialog is known to be usable. The early returns above leave nothing
	// pending, and the menu goes on taking presses.
	m_iPendingProfile = iSlot;
	APlomConfirmationMenu* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
	pDialog->Unlink();
	if (TXUIScene* pRoot = GetParentScene())
		pRoot->AddChildTail(pDialog);
	else
		pXUI->GetCanvas()->AddChildTail(pDialog);
	pDialog->SetOwner(this);
	pDialog->SetTitle(DeleteProfileString(STRING_CONFIRM_TITLE));
	pDialog->SetMessage(DeleteProfileString(STRING_CONFIRM_MESSAGE));
	pDialog->HideFirstElement();
	pXUI->PushScene(this, pDialog);
	return TTRUE;
}

void APlomDeleteProfileMenu::SetBackEnabled(TBOOL a_bEnabled)
{
	if (GetBackButton() != TNULL) GetBackButton()->SetEnabled(a_bEnabled);
}

void APlomDeleteProfileMenu::OnConfirm(TBOOL a_bYes)
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	EnSaveData::SaveGameSlot* pSlot = DeleteProfileSaveSlot(m_iPendingProfile);
	// A "no" ends here with the profile untouched. Clearing the pending slot lets the buttons
	// respond again.
	if (!a_bYes || pProfiles == TNULL || pSlot == TNULL) {
		m_iPendingProfile = NO_PROFILE;
		return;
	}
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	const TBOOL bSaving = pSaveLoad != TNULL && pSaveLoad->IsSavingEnabled();
	// The copy must be taken before the marks below change, because OnSaveComplete writes it back
	// whole when the save fails.
	if (bSaving) m_oSlotBackup = *pSlot;
	// Use is recorded twice, in the profile manager and in the save slot, and both marks have to
	// change together.
	pProfiles->ClearProfileInUse(m_iPendingProfile);
	pSlot->m_bUsedSlot = 0;
	if (!bSaving) {
		Refresh();
		m_iPendingProfile = NO_PROFILE;
		return;
	}
	pSaveLoad->SetRequester(this);
	pSaveLoad->Save(0);
	m_bSaving = TTRUE;
	// Tick of this menu drives the save, so the back button stays disabled until OnSaveComplete
	// enables it.
	SetBackEnabled(TFALSE);
}

void APlomDeleteProfileMenu::Tick(TFLOAT a_fDeltaTime)
{
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (m_bSaving && pSaveLoad != TNULL) {
		pSaveLoad->Update(a_fDeltaTime);
		TXUI* pXUI = TXUI::GetSingleton();
		// A result that arrives during a transition or a pending press is not handled yet; the
		// next tick asks for it again. The save itself is still updated meanwhile.
		const TBOOL bBlocked = pXUI == TNULL || pXUI->GetTransToScene() != TNULL ||
		                       pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending();
		const TINT iResult = pSaveLoad->GetResult();
		if (iResult != SaveLoad::RESULT_NONE && !bBlocked) OnSaveComplete(iResult);
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomDeleteProfileMenu::OnSaveComplete(TINT a_iResult)
{
	TASSERT_SITE(m_bSaving, "TTRUE == m_bSaving", "TASSERT");
	m_bSaving = TFALSE;
	SetBackEnabled(TTRUE);
	if (a_iResult != SaveLoad::RESULT_OK) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Profile deletion: the save failed (%d); profile %d is kept\n", a_iResult,
		           m_iPendingProfile);
		// Undoes both changes of OnConfirm: the slot gets its old contents back, and the profile
		// is marked as used again below. The pending slot must still be set here, so it is cleared
		// last.
		if (EnSaveData::SaveGameSlot* pSlot = DeleteProfileSaveSlot(m_iPendingProfile)) *pSlot = m_oSlotBackup;
		APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
		if (APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetProfile(m_iPendingProfile) : TNULL)
			pProfile->SetInUse(TTRUE);
	}
	Refresh();
	m_iPendingProfile = NO_PROFILE;
}

void APlomDeleteProfileMenu::TransTo()
{
	// The names are renewed before the transition starts, so the buttons do not come in with old
	// text.
	Refresh();
	TXUIScene::TransTo();
}

void APlomDeleteProfileMenu::TransBackTo()
{
	Refresh();
	TXUIScene::TransBackTo();
}
