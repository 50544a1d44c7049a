#pragma once
// The user interface's asset packages: five container slots (font, common, mode, in-game and
// the front-end carousel), the language-dependent path of a package, and loading at once or
// through the asset loader with the container's memory bound to the right pool. A package
// that fails to load leaves its slot unloaded and the load returns false.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

class AXUIPackages
{
public:
	enum SLOT : TINT
	{
		SLOT_Font = 0,
		SLOT_Common = 1,
		SLOT_Mode = 2,
		SLOT_InGame = 3,
		SLOT_FrontEndCarousel = 4,
		SLOT_NumOf = 5,
	};

	// Characters of a package path, terminator included.
	static constexpr TINT BUFFSIZE = 128;

	// "data/xui/" + the current language code + "/" + the file name, in one shared buffer; a
	// file name that does not fit is cut.
	static const TCHAR* MakeXUIPath(const TCHAR* a_szFileName);

	// The skins: the container in the language folder and the scene resource it carries, handed
	// to the XUI system's common or second skin, which replaces the one loaded before. False
	// (reported by the XUI system) when there is no XUI system or the skin does not load.
	static TBOOL LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);
	static TBOOL LoadSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName);

	// The font package's path is used as given; it loads on the global heap.
	static TBOOL LoadFontPackage(const TCHAR* a_szPath);
	// These three load from the language folder into the user-interface pool.
	static TBOOL LoadCommonPackage(const TCHAR* a_szFileName);
	// Streamed: true once the load is queued; the slot is marked loaded when it has loaded. A
	// streamed request for the file that already streams into the slot joins that load.
	static TBOOL LoadModePackage(const TCHAR* a_szFileName, TBOOL a_bStreamed);
	static TBOOL LoadInGamePackage(const TCHAR* a_szFileName);
	// Queues "frontendcarousel.vrb" with the container's default allocation and sets the
	// loading flag, which the menu clears once it has made its scene from the package.
	static TBOOL StreamFrontEndCarousel();

	static void UnloadFontPackage() { Unload(SLOT_Font); }
	static void UnloadCommonPackage() { Unload(SLOT_Common); }
	static void UnloadModePackage() { Unload(SLOT_Mode); }
	static void UnloadInGamePackage() { Unload(SLOT_InGame); }
	// Reported and refused while the carousel is loading.
	static void UnloadFrontEndCarousel();
	// The application's end: every slot whose load is not running is unloaded, and the
	// carousel's loading flag cleared.
	static void UnloadAll();

	static TBOOL IsLoaded(SLOT a_eSlot) { return ms_abLoaded[a_eSlot]; }
	static TBOOL IsStreaming(SLOT a_eSlot) { return ms_abStreaming[a_eSlot]; }
	static Varen::TVRB& GetPackage(SLOT a_eSlot);
	static TBOOL IsLoading() { return ms_bLoading; }
	static void SetLoading(TBOOL a_bLoading) { ms_bLoading = a_bLoading; }

private:
	static TBOOL LoadNow(SLOT a_eSlot, const TCHAR* a_szPath, TBOOL a_bUIPool);
	static TBOOL Stream(SLOT a_eSlot, const TCHAR* a_szPath);
	// Deinitialises and closes a loaded slot; refused (reported) while its load runs.
	static TBOOL Release(SLOT a_eSlot);
	static void Unload(SLOT a_eSlot);
	static void OnPackageStreamed(Varen::TVRB* a_pVRB, void* a_pUserData);

	static TCHAR ms_szPath[BUFFSIZE];
	static TBOOL ms_abLoaded[SLOT_NumOf];
	static TBOOL ms_abStreaming[SLOT_NumOf];
	// The path each streaming slot is being filled from.
	static TCHAR ms_aszStreamPath[SLOT_NumOf][BUFFSIZE];
	static TBOOL ms_bLoading;
};
