/*
 * Connects the names of the game's menu, list and control classes with their class objects and
 * hands those objects to the scene resource system. One constant table feeds both methods:
 * Register walks it, checks each row against the class object's own name and parent, and passes UI
 * element classes to TXUIResource, while FindRow searches it by name. Neither method changes the
 * table, so a lookup works before or after registration.
 */
#include "game/XUI/APlomMenuClasses.h"

#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "game/XUI/APlomControllerPopup.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/ElementTypes/AGUIMusicScene.h"
#include "game/XUI/ElementTypes/APlomBackgroundImage.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/FrontEnd/APlomChooseProfileMenu.h"
#include "game/XUI/FrontEnd/APlomConceptsMenu.h"
#include "game/XUI/FrontEnd/APlomCreditsMenu.h"
#include "game/XUI/FrontEnd/APlomDebugLevelSelectMenu.h"
#include "game/XUI/FrontEnd/APlomCutscenes.h"
#include "game/XUI/FrontEnd/APlomExtrasMenu.h"
#include "game/XUI/FrontEnd/APlomDeleteProfileMenu.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomGalleries.h"
#include "game/XUI/FrontEnd/APlomGallery.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"
#include "game/XUI/FrontEnd/APlomTrackList.h"
#include "game/XUI/FrontEnd/APlomTrackSelection.h"
#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"
#include "game/XUI/FrontEnd/APlomJPNNameEntryScene.h"
#include "game/XUI/FrontEnd/APlomKONameSelect.h"
#include "game/XUI/FrontEnd/APlomLanguageMenu.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/FrontEnd/APlomMovies.h"
#include "game/XUI/FrontEnd/APlomMusicMixer.h"
#include "game/XUI/FrontEnd/Lists/APlomAlphabetModifiers.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugLevelSelect.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugMPMode.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugMenuList.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugNumberPlayers.h"
#include "game/XUI/FrontEnd/Lists/APlomGermanicAlphabetList.h"
#include "game/XUI/FrontEnd/Lists/APlomJPNAlphabetList.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomColourSelectMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMPLevelSelection.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchOptionsMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMatchTypeMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMultiplayerEngagementMenu.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomNumberPlayersMenu.h"
#include "game/XUI/FrontEnd/APlomOptionsMenu.h"
#include "game/XUI/FrontEnd/APlomPopupMusicMixer.h"
#include "game/XUI/FrontEnd/APlomSplash.h"

using namespace Varen;

// A row holds the class name, the name of its direct parent and the class object. The parent must
// be the immediate one, because Register compares it with GetParent: APlomTrackList names
// APlomCarouselList, not that class's own parent TXUIList. A new class needs its header included
// above and a row here, or Register will not pass it on. The rows are not sorted by name, so
// nothing may search them as if they were.
const APlomMenuClasses::Row APlomMenuClasses::s_aRows[] = {
    {"APlomConfirmationMenu", "APlomMenu", &TGetClass(APlomConfirmationMenu)},
    {"APlomControllerPopup", "TXUIScene", &TGetClass(APlomControllerPopup)},
    {"APlomCursorTrail", "TXUIScene", &TGetClass(APlomCursorTrail)},
    {"APlomMenu", "TXUIScene", &TGetClass(APlomMenu)},
    {"APlomSaveLoadConfirm", "TXUIScene", &TGetClass(APlomSaveLoadConfirm)},
    {"APlomSaveLoadMessage", "TXUIScene", &TGetClass(APlomSaveLoadMessage)},
    {"AGUIMusicScene", "TXUIScene", &TGetClass(AGUIMusicScene)},
    {"APlomBackgroundImage", "TXUIControl", &TGetClass(APlomBackgroundImage)},
    {"APlomCarouselList", "TXUIList", &TGetClass(APlomCarouselList)},
    {"APlomTextReveal", "TXUILabel", &TGetClass(APlomTextReveal)},
    {"APlomChooseProfileMenu", "APlomMenu", &TGetClass(APlomChooseProfileMenu)},
    {"APlomConceptsMenu", "APlomMenu", &TGetClass(APlomConceptsMenu)},
    {"APlomCreditsMenu", "APlomMenu", &TGetClass(APlomCreditsMenu)},
    {"APlomCutscenes", "APlomMenu", &TGetClass(APlomCutscenes)},
    {"APlomDebugLevelSelectMenu", "APlomMenu", &TGetClass(APlomDebugLevelSelectMenu)},
    {"APlomDeleteProfileMenu", "APlomMenu", &TGetClass(APlomDeleteProfileMenu)},
    {"APlomExtrasMenu", "APlomMenu", &TGetClass(APlomExtrasMenu)},
    {"APlomFrontEnd", "TXUIScene", &TGetClass(APlomFrontEnd)},
    {"APlomGalleries", "APlomMenu", &TGetClass(APlomGalleries)},
    {"APlomGallery", "APlomMenu", &TGetClass(APlomGallery)},
    {"APlomGermanicNameEntry", "APlomMenu", &TGetClass(APlomGermanicNameEntry)},
    {"APlomJPNNameEntryScene", "APlomMenu", &TGetClass(APlomJPNNameEntryScene)},
    {"APlomKONameSelect", "APlomMenu", &TGetClass(APlomKONameSelect)},
    {"APlomLanguageMenu", "APlomMenu", &TGetClass(APlomLanguageMenu)},
    {"APlomLevelSelection", "APlomMenu", &TGetClass(APlomLevelSelection)},
    {"APlomMainMenu", "APlomMenu", &TGetClass(APlomMainMenu)},
    {"APlomMovies", "APlomMenu", &TGetClass(APlomMovies)},
    {"APlomMusicMixer", "APlomMenu", &TGetClass(APlomMusicMixer)},
    {"APlomOptionsMenu", "APlomMenu", &TGetClass(APlomOptionsMenu)},
    {"APlomPopupMusicMixer", "APlomMenu", &TGetClass(APlomPopupMusicMixer)},
    {"APlomSplash", "APlomMenu", &TGetClass(APlomSplash)},
    {"APlomTrackList", "APlomCarouselList", &TGetClass(APlomTrackList)},
    {"APlomTrackSelection", "APlomMenu", &TGetClass(APlomTrackSelection)},
    {"APlomAlphabetModifiers", "TXUICommonList", &TGetClass(APlomAlphabetModifiers)},
    {"APlomDebugLevelSelect", "TXUIList", &TGetClass(APlomDebugLevelSelect)},
    {"APlomDebugMPMode", "TXUICommonList", &TGetClass(APlomDebugMPMode)},
    {"APlomDebugMenuList", "TXUICommonList", &TGetClass(APlomDebugMenuList)},
    {"APlomDebugNumberPlayers", "TXUICommonList", &TGetClass(APlomDebugNumberPlayers)},
    {"APlomGermanicAlphabetList", "TXUIList", &TGetClass(APlomGermanicAlphabetList)},
    {"APlomJPNAlphabetList", "TXUIList", &TGetClass(APlomJPNAlphabetList)},
    {"APlomChoosePatternsMenu", "APlomMenu", &TGetClass(APlomChoosePatternsMenu)},
    {"APlomColourSelectMenu", "APlomMenu", &TGetClass(APlomColourSelectMenu)},
    {"APlomMPLevelSelection", "APlomMenu", &TGetClass(APlomMPLevelSelection)},
    {"APlomMatchOptionsMenu", "APlomMenu", &TGetClass(APlomMatchOptionsMenu)},
    {"APlomMatchTypeMenu", "APlomMenu", &TGetClass(APlomMatchTypeMenu)},
    {"APlomMultiplayerEngagementMenu", "APlomMenu", &TGetClass(APlomMultiplayerEngagementMenu)},
    {"APlomNumberPlayersMenu", "APlomMenu", &TGetClass(APlomNumberPlayersMenu)},
};

// Worked out from the array itself, so it follows when rows are added or removed.
const TINT APlomMenuClasses::s_iNumRows = TINT(TARRAYSIZE(s_aRows));

// Returns how many rows carry a class object, which is not strictly the number registered: a class
// that is not a TXUIElement would be counted but not passed on. With the table as it stands, all
// 47 rows have a class object, so the result is 47.
TINT APlomMenuClasses::Register()
{
	TINT iOn = 0;
	for (const Row& rRow : s_aRows) {
		// A row may have a null class; it is skipped and left out of the count, yet FindRow can
		// still return it.
		if (rRow.m_pClass == TNULL) continue;
		++iOn;
		const TClass* pParent = rRow.m_pClass->GetParent();
		// Catches a row whose text and class object have drifted apart, for example after a class
		// was renamed in only one place. Case is ignored, as in FindRow, and the row's name is the
		// assert message, so a failure points to the row.
		TASSERT_MSG(strcasecmp(rRow.m_pClass->GetName(), rRow.m_szName) == 0, rRow.m_szName);
		// The null test comes first because a root class has no parent to ask for a name. A
		// failure here usually means a class was given a new base while its row kept the old one.
		TASSERT_MSG(pParent != TNULL && strcasecmp(pParent->GetName(), rRow.m_szParent) == 0, rRow.m_szName);
		// The table stores pointers to const, while registration is given a mutable class object,
		// so the const is dropped for this call alone.
		TClass* pClass = const_cast<TClass*>(rRow.m_pClass);
		// Only classes derived from TXUIElement go to the resource system; the test reads the
		// class object's ancestry, so no instance is created.
		if (pClass->IsA(&TGetClass(TXUIElement))) TXUIResource::RegisterOverrideClass(pClass);
	}
	return iOn;
}

// Linear search that ignores case, so "aplommenu" finds the APlomMenu row. The first match wins,
// which means a second row with the same name would never be returned. A null or unknown name
// gives null, so callers must test the result. The pointer refers to the static table: it stays
// valid while the program runs and must not be freed.
const APlomMenuClasses::Row* APlomMenuClasses::FindRow(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	for (const Row& rRow : s_aRows)
		if (strcasecmp(rRow.m_szName, a_szName) == 0) return &rRow;
	return TNULL;
}
