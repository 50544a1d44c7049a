#include "game/GameController/AVistaNeighbours.h"

#include "engine/T2Locale/T2Locale.h"
#include "game/App/ARegionManager.h"
#include "game/Terrain2/ATerrain2Interface.h"

namespace {

AVistaNeighbours* s_pInstalledVistaNeighbours = TNULL;

// The UI canvas the game lays its screens out on, and a debug-font line on it.
constexpr TFLOAT kVistaCanvasWidth = 1920.0f;
constexpr TFLOAT kVistaCanvasHeight = 1080.0f;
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

void AVistaNeighbours::GetGuiRootSize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	a_rfWidth = kVistaCanvasWidth;
	a_rfHeight = kVistaCanvasHeight;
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
