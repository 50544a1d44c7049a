#include "game/GameController/AVistaNeighbours.h"

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIElement.h"
#include "game/App/ARegionManager.h"
#include "game/Terrain2/ATerrain2Interface.h"

namespace {

AVistaNeighbours* s_pInstalledVistaNeighbours = TNULL;

// A debug-font line on the UI canvas.
constexpr TFLOAT kVistaDebugFontHeight = 16.0f;

} // namespace

AVistaNeighbours& AVistaNeighbours::Get()
{
	static AVistaNeighbours s_oDefault;
	return s_pInstalledVistaNeighbours != TNULL ? *s_pInstalledVistaNeighbours : s_oDefault;
}

AVistaNeighbours* AVistaNeighbours::Install(AVistaNeighbours* a_pNeighbours)
{
	AVistaNeighbours* pPrevious = s_pInstalledVistaNeighbours;
	s_pInstalledVistaNeighbours = a_pNeighbours;
	return pPrevious;
}

void AVistaNeighbours::ShowHudElement(TXUIScene* /*a_pHud*/, TINT /*a_iElement*/, TBOOL a_bShow)
{
	// Not built yet: APlomVistaHud's first and second elements (of the HUD scene, by index).
	Varen::TXUIElement* pElement = TNULL;
	if (pElement != TNULL) pElement->SetVisible(a_bShow);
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
	if (pRegions == TNULL || pTerrain == TNULL) return TFALSE;
	return pRegions->GetNumPatternTextures(pTerrain->GetCurrentRegion()) > 0;
}
