/*
 * Passes the vista sequence's requests on to the HUD scene, the 2D GUI, the font manager, the
 * locale and the region data. Callers go through Get, which prefers the instance set by Install
 * over a built-in default, and the virtual methods let an installed object replace single answers.
 * The installed pointer is what is remembered between calls; the subsystems are looked up anew
 * each time.
 */
#include "game/GameController/AVistaNeighbours.h"

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ARegionManager.h"
#include "game/GUI/AFontManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/XUI/InGame/HUD/APlomVistaHud.h"

namespace {

// Not owned: Install neither copies nor deletes it, so whoever installs an instance must keep it
// alive until another takes its place.
AVistaNeighbours* s_pInstalledVistaNeighbours = TNULL;

// A debug-font line on the UI canvas.
constexpr TFLOAT kVistaDebugFontHeight = 16.0f;
// Named frames are short 8-bit names here and wide ones in the user interface.
constexpr TINT kVistaFrameNameSize = 64;

} // namespace

AVistaNeighbours& AVistaNeighbours::Get()
{
	static AVistaNeighbours s_oDefault;
	return s_pInstalledVistaNeighbours != TNULL ? *s_pInstalledVistaNeighbours : s_oDefault;
}

// The returned pointer can be handed back to Install to undo the change, null included, since null
// selects the default.
AVistaNeighbours* AVistaNeighbours::Install(AVistaNeighbours* a_pNeighbours)
{
	AVistaNeighbours* pPrevious = s_pInstalledVistaNeighbours;
	s_pInstalledVistaNeighbours = a_pNeighbours;
	return pPrevious;
}

void AVistaNeighbours::ShowHudElement(Varen::TXUIScene* a_pHud, TINT a_iElement, TBOOL a_bShow)
{
	// Only a scene that passes the type check may be cast to APlomVistaHud.
	if (a_pHud == TNULL || !a_pHud->IsA(&TGetClass(APlomVistaHud))) return;
	APlomVistaHud* pVista = static_cast<APlomVistaHud*>(a_pHud);
	Varen::TXUIElement* pElement = a_iElement == 0 ? pVista->GetTitle() : a_iElement == 1 ? pVista->GetSecond() : TNULL;
	if (pElement != TNULL) pElement->SetVisible(a_bShow);
}

void AVistaNeighbours::SetHudCount(Varen::TXUIScene* a_pHud, TINT a_iCount)
{
	if (a_pHud != TNULL && a_pHud->IsA(&TGetClass(APlomVistaHud))) static_cast<APlomVistaHud*>(a_pHud)->SetCount(a_iCount);
}

void AVistaNeighbours::PlayHudTimeline(Varen::TXUIScene* a_pHud, const TCHAR* a_szFrom, const TCHAR* a_szTo)
{
	if (a_pHud == TNULL || a_szFrom == TNULL || a_szTo == TNULL) return;
	TWCHAR wszFrom[kVistaFrameNameSize];
	TWCHAR wszTo[kVistaFrameNameSize];
	// One place less than the buffer, 63 of 64, is offered for characters so that a terminator
	// fits.
	Varen::T2String16::CharToUnicode(wszFrom, a_szFrom, kVistaFrameNameSize - 1);
	Varen::T2String16::CharToUnicode(wszTo, a_szTo, kVistaFrameNameSize - 1);
	a_pHud->GetTimelineControl()->PlayRange(wszFrom, wszTo);
}

TBOOL AVistaNeighbours::IsHudTimelinePlaying(Varen::TXUIScene* a_pHud)
{
	return a_pHud != TNULL && a_pHud->GetTimelineControl()->IsPlaying();
}

void AVistaNeighbours::GetGuiRootSize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	if (pGUI == TNULL) {
		a_rfWidth = 0.0f;
		a_rfHeight = 0.0f;
		return;
	}
	pGUI->GetRootElement()->GetDimensions(a_rfWidth, a_rfHeight);
}

Varen::T2GUIFont* AVistaNeighbours::GetDebugFont()
{
	return AFontManager::GetFont(AFontManager::FONT_Debug);
}

TFLOAT AVistaNeighbours::GetDebugFontHeight()
{
	return kVistaDebugFontHeight;
}

const TWCHAR* AVistaNeighbours::GetLocaleString(TINT a_iStringId)
{
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

TBOOL AVistaNeighbours::RegionHasPatterns()
{
	ARegionManager* pRegions = ARegionManager::GetSingleton();
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// Both are needed: the terrain names the current region and the region manager counts its
	// patterns.
	if (pRegions == TNULL || pTerrain == TNULL) return TFALSE;
	return pRegions->GetNumPatternTextures(pTerrain->GetCurrentRegion()) > 0;
}
