/*
 * Keeps one asset container per UI package slot and loads it either at once or through the asset
 * loader. Both ways begin with Release, which deinitialises and closes what the slot held, then
 * bind the slot's memory and load. LoadNow initialises the assets itself, while a streamed package
 * is initialised in OnPackageStreamed. The loaded and streaming flags of each slot guard this
 * order: a slot that is streaming is neither replaced nor unloaded. Skins go to the XUI system
 * instead and use no slot.
 */
#include "game/IO/AXUIPackages.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/IO/AAssetLoader.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"

using namespace Varen;

TCHAR AXUIPackages::ms_szPath[AXUIPackages::BUFFSIZE];
TBOOL AXUIPackages::ms_abLoaded[AXUIPackages::SLOT_NumOf];
TBOOL AXUIPackages::ms_abStreaming[AXUIPackages::SLOT_NumOf];
TCHAR AXUIPackages::ms_aszStreamPath[AXUIPackages::SLOT_NumOf][AXUIPackages::BUFFSIZE];
TBOOL AXUIPackages::ms_bLoading = TFALSE;

namespace {

TVRB& Slot(AXUIPackages::SLOT a_eSlot)
{
	// Built on first use, so that no container outlives the memory manager at exit.
	static TVRB* s_apSlots = new TVRB[AXUIPackages::SLOT_NumOf];
	return s_apSlots[a_eSlot];
}

} // namespace

TVRB& AXUIPackages::GetPackage(SLOT a_eSlot)
{
	return Slot(a_eSlot);
}

// Builds the path in one shared buffer, so the result holds only until the next call. With
// language code "en", "menu.vrb" gives "data/xui/en/menu.vrb"; a null name gives just the folder.
const TCHAR* AXUIPackages::MakeXUIPath(const TCHAR* a_szFileName)
{
	const TCHAR* szCode = ALocaleManager::GetCurrentLanguageCode();
	TINT iLen = std::snprintf(ms_szPath, BUFFSIZE, "data/xui/%s/", szCode);
	TASSERT(iLen < BUFFSIZE);
	// snprintf returns the length it wanted to write, so a value of BUFFSIZE or more means the
	// folder was cut off. An empty path is returned instead of a partial one.
	if (iLen < 0 || iLen >= BUFFSIZE) {
		ms_szPath[0] = '\0';
		return ms_szPath;
	}
	std::snprintf(ms_szPath + iLen, BUFFSIZE - iLen, "%s", (a_szFileName != TNULL) ? a_szFileName : "");
	return ms_szPath;
}

TBOOL AXUIPackages::Release(SLOT a_eSlot)
{
	TASSERT_MSG(!ms_abStreaming[a_eSlot], "a UI package is replaced or unloaded while it streams");
	// The queued load still writes into this container, so it must not be closed yet; callers stop
	// when they get false.
	if (ms_abStreaming[a_eSlot]) return TFALSE;
	if (ms_abLoaded[a_eSlot]) {
		// Assets are deinitialised while their data is still in memory, hence before Close. The
		// flag limits this to containers whose assets were initialised.
		TAssetInit::DeinitAssets(&Slot(a_eSlot));
		ms_abLoaded[a_eSlot] = TFALSE;
	}
	Slot(a_eSlot).Close();
	return TTRUE;
}

void AXUIPackages::Unload(SLOT a_eSlot)
{
	Release(a_eSlot);
}

TBOOL AXUIPackages::LoadNow(SLOT a_eSlot, const TCHAR* a_szPath, TBOOL a_bUIPool)
{
	if (!Release(a_eSlot)) return TFALSE;
	TVRB& rVRB = Slot(a_eSlot);
	// The memory callbacks must be in place before Load, which allocates through them.
	AMemory::BindVRB(rVRB, a_bUIPool ? AMemory::GetPool(AMemory::POOL_XUI) : TNULL);
	TINT error = rVRB.Load(a_szPath, 0);
	TASSERT(error == TVRB::ERROR_OK);
	if (error != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "UI package '%s' could not be loaded (error %d)", a_szPath, error);
		return TFALSE;
	}
	TAssetInit::InitAssets(&rVRB, TTRUE, 0);
	// Set only after a successful load, so that after a failure the next Release just closes the
	// container.
	ms_abLoaded[a_eSlot] = TTRUE;
	return TTRUE;
}

// Expects a slot that the caller has already released and bound to its memory. True means only
// that the load was queued; a later load failure is logged in OnPackageStreamed.
TBOOL AXUIPackages::Stream(SLOT a_eSlot, const TCHAR* a_szPath)
{
	AAssetLoader* pLoader = AAssetLoader::Get();
	TASSERT_MSG(pLoader != TNULL, "UI packages are streamed through the asset loader");
	if (pLoader == TNULL) return TFALSE;
	// Marked before queueing, so the slot is already protected when the loader takes the
	// container; a refused request clears the mark again.
	ms_abStreaming[a_eSlot] = TTRUE;
	// Callers pass the shared path buffer, which the next MakeXUIPath call overwrites, so the name
	// is copied for later comparison.
	std::snprintf(ms_aszStreamPath[a_eSlot], BUFFSIZE, "%s", a_szPath);
	AAssetLoader::Request* pRequest =
	    pLoader->QueueLoad(&Slot(a_eSlot), a_szPath, &OnPackageStreamed, reinterpret_cast<void*>(TINTPTR(a_eSlot)));
	if (pRequest == TNULL) {
		ms_abStreaming[a_eSlot] = TFALSE;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "UI package '%s' could not be queued", a_szPath);
		return TFALSE;
	}
	return TTRUE;
}

void AXUIPackages::OnPackageStreamed(TVRB* a_pVRB, void* a_pUserData)
{
	// The user data is the slot number itself, cast to a pointer by Stream, and must not be
	// dereferenced.
	SLOT eSlot = static_cast<SLOT>(reinterpret_cast<TINTPTR>(a_pUserData));
	// Cleared on failure too, otherwise Release would go on refusing this slot.
	ms_abStreaming[eSlot] = TFALSE;
	// A load that failed leaves the container closed.
	if (a_pVRB->GetHeader() == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "A streamed UI package could not be loaded");
		return;
	}
	TAssetInit::InitAssets(a_pVRB, TTRUE, 0);
	ms_abLoaded[eSlot] = TTRUE;
	if (eSlot == SLOT_FrontEndCarousel) {
		// The level selection lives as long as the carousel: made once, kept off the canvas until a
		// menu pushes it.
		TXUI* pXUI = TXUI::GetSingleton();
		TXUIScene* pLevels =
		    pXUI != TNULL ? pXUI->CreateScene(pXUI->FindResource("levelselection.xur"), u"LevelSelection", TTRUE) : TNULL;
		if (pLevels != TNULL) pLevels->Unlink();
	}
}

TBOOL AXUIPackages::LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL && pXUI->LoadCommonSkin(MakeXUIPath(a_szFileName), a_szResourceName);
}

TBOOL AXUIPackages::LoadSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL && pXUI->LoadSecondSkin(MakeXUIPath(a_szFileName), a_szResourceName);
}

TBOOL AXUIPackages::LoadFontPackage(const TCHAR* a_szPath)
{
	// The path is used as given, without the language folder, and the container is not bound to
	// the XUI pool.
	return LoadNow(SLOT_Font, a_szPath, TFALSE);
}

TBOOL AXUIPackages::LoadCommonPackage(const TCHAR* a_szFileName)
{
	return LoadNow(SLOT_Common, MakeXUIPath(a_szFileName), TTRUE);
}

TBOOL AXUIPackages::LoadInGamePackage(const TCHAR* a_szFileName)
{
	return LoadNow(SLOT_InGame, MakeXUIPath(a_szFileName), TTRUE);
}

TBOOL AXUIPackages::LoadModePackage(const TCHAR* a_szFileName, TBOOL a_bStreamed)
{
	if (!a_bStreamed) return LoadNow(SLOT_Mode, MakeXUIPath(a_szFileName), TTRUE);
	// Asking again for the package already on its way succeeds without a second request. A
	// different name goes on to Release, which refuses while the slot streams.
	if (ms_abStreaming[SLOT_Mode] && std::strcmp(ms_aszStreamPath[SLOT_Mode], MakeXUIPath(a_szFileName)) == 0) return TTRUE;
	if (!Release(SLOT_Mode)) return TFALSE;
	AMemory::BindVRB(Slot(SLOT_Mode), AMemory::GetPool(AMemory::POOL_XUI));
	return Stream(SLOT_Mode, MakeXUIPath(a_szFileName));
}

TBOOL AXUIPackages::StreamFrontEndCarousel()
{
	if (!Release(SLOT_FrontEndCarousel)) return TFALSE;
	// The carousel takes the containers' current allocation. Bound once, its slot would keep the
	// heap selected when the slots were built: a pool of an earlier boot of the game, gone since.
	AMemory::BindVRB(Slot(SLOT_FrontEndCarousel), AMemory::GetVRBHeap());
	if (!Stream(SLOT_FrontEndCarousel, MakeXUIPath("frontendcarousel.vrb"))) return TFALSE;
	// Set only once the request is queued. UnloadFrontEndCarousel does nothing while this is set,
	// and UnloadAll clears it.
	ms_bLoading = TTRUE;
	return TTRUE;
}

void AXUIPackages::UnloadAll()
{
	// Slots still streaming are passed over, since Release would report and refuse them; their
	// packages stay and finish loading.
	for (TINT i = 0; i < SLOT_NumOf; i++)
		if (!ms_abStreaming[i]) Unload(static_cast<SLOT>(i));
	ms_bLoading = TFALSE;
}

void AXUIPackages::UnloadFrontEndCarousel()
{
	TASSERT(TFALSE == ms_bLoading);
	if (ms_bLoading) return;
	Unload(SLOT_FrontEndCarousel);
}
