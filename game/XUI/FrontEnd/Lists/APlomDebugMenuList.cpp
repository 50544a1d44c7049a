/*
 * Maps a pressed item to one of three effects: choosing the level list's type, unlocking content
 * in the current profile with a save right after, or setting the music-tester flag. The results
 * for other menus pass through statics, which must be written before navigation builds the next
 * list.
 */
#include "game/XUI/FrontEnd/Lists/APlomDebugMenuList.h"

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIScene.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugLevelSelect.h"

using namespace Varen;

TDEFINE_CLASS(APlomDebugMenuList, TXUICommonList);

TBOOL APlomDebugMenuList::s_bMusicTester = TFALSE;

namespace {

// Indexed by item. Items 3 and 4 are crossed: item 3 selects type 4, the races, and item 4 type 3,
// the arenas.
constexpr TINT s_aiDebugMenuListTypes[APlomDebugMenuList::NUM_LIST_ITEMS] = {0, 1, 2, 4, 3, 5, 6, 7};
// Levels unlocked by items 10..19, and by item 8 in this order.
constexpr TINT s_aiDebugMenuLevels[] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9};
constexpr TINT kDebugMenuFirstLevelItem = 10;

} // namespace

APlomDebugMenuList::APlomDebugMenuList()
{
	s_bMusicTester = TFALSE;
}

TINT APlomDebugMenuList::ListTypeOfItem(TINT a_iItem)
{
	return a_iItem >= 0 && a_iItem < NUM_LIST_ITEMS ? s_aiDebugMenuListTypes[a_iItem] : -1;
}

void APlomDebugMenuList::OnItemPress(TXUIListItem* a_pItem)
{
	// Has to come before the base call, because APlomDebugLevelSelect reads s_eListType in its
	// constructor.
	ChooseItem(GetItemIndex(a_pItem));
	TXUICommonList::OnItemPress(a_pItem);
}

void APlomDebugMenuList::ChooseItem(TINT a_iItem)
{
	const TWCHAR* wszText = a_iItem >= 0 ? GetItemText(a_iItem) : TNULL;
	// Recognised by caption, not by index, so the item may move but its text must match exactly.
	// Any other press clears the flag.
	s_bMusicTester = wszText != TNULL && T2String16::Compare(wszText, MUSIC_TESTER) == 0;
	if (a_iItem >= 0 && a_iItem < NUM_LIST_ITEMS) {
		APlomDebugLevelSelect::s_eListType = APlomDebugLevelSelect::LISTTYPE(ListTypeOfItem(a_iItem));
		return;
	}
	// Leaves 8..24 for the switch; items beyond that neither unlock nor save.
	if (a_iItem < NUM_LIST_ITEMS || a_iItem > LAST_UNLOCK_ITEM) return;
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	if (pProfile == TNULL) return;
	switch (a_iItem) {
		case 8:
			for (TINT iLevel : s_aiDebugMenuLevels) pProfile->UnlockLevelFully(iLevel);
			pProfile->UnlockAllMPLevels();
			pProfile->UnlockAllCutscenes();
			pProfile->UnlockAllGalleries();
			pProfile->UnlockAllMovies();
			pProfile->UnlockExtraGallery();
			break;
		case 9: pProfile->UnlockAllLevels(); break;
		case 20: pProfile->UnlockAllCutscenes(); break;
		case 21: pProfile->UnlockAllGalleries(); break;
		case 22: pProfile->UnlockAllMovies(); break;
		case 23: pProfile->UnlockExtraGallery(); break;
		case 24: pProfile->UnlockAllMusic(); break;
		// Only 10..19 arrive here, which keeps the index within the ten levels: item 17 takes
		// index 7 and unlocks level 8.
		default: pProfile->UnlockLevelFully(s_aiDebugMenuLevels[a_iItem - kDebugMenuFirstLevelItem]); break;
	}
	if (SaveLoad* pSaveLoad = SaveLoad::GetInstance()) {
		pSaveLoad->SetRequester(GetParentScene());
		pSaveLoad->Save(0);
		// Called with a zero time step directly after Save, without waiting for a later frame.
		pSaveLoad->Update(0.0f);
	}
}
