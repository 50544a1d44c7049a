#pragma once
// What the player manager's vista sequence asks of the subsystems built after it: the vista HUD
// scene (its first two elements, its timeline and its count label), the 2D GUI root and debug
// font that size the score panel, the locale texts, and whether the current region has pattern
// records. One instance is installed at a time (tests install a recording one); the default
// answers as a program without the UI would: no HUD element, no timeline playing.

#include "engine/Core/TTypes.h"

namespace Varen {
class TXUIScene;
class T2GUIFont;
}

class AVistaNeighbours
{
public:
	AVistaNeighbours() = default;
	virtual ~AVistaNeighbours() = default;

	AVistaNeighbours(const AVistaNeighbours&) = delete;
	AVistaNeighbours& operator=(const AVistaNeighbours&) = delete;

	// The installed instance, or the default one.
	static AVistaNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AVistaNeighbours* Install(AVistaNeighbours* a_pNeighbours);

	// The vista HUD's first (0, its title) or second (1) element shown or hidden; nothing for
	// another scene.
	virtual void ShowHudElement(Varen::TXUIScene* a_pHud, TINT a_iElement, TBOOL a_bShow);
	// The HUD scene's timeline plays between two named frames (TXUITimelineControl::PlayRange);
	// nothing for a null HUD or name.
	virtual void PlayHudTimeline(Varen::TXUIScene* a_pHud, const TCHAR* a_szFrom, const TCHAR* a_szTo);
	// The HUD scene's timeline plays; false for a null HUD.
	virtual TBOOL IsHudTimelinePlaying(Varen::TXUIScene* a_pHud);
	// The vista HUD shows the count (APlomVistaHud::SetCount); nothing for another scene.
	virtual void SetHudCount(Varen::TXUIScene* a_pHud, TINT a_iCount);

	// The 2D GUI root's width and height; 0 x 0 while the 2D GUI is closed.
	virtual void GetGuiRootSize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	// AFontManager's debug font for the lines; without it the lines have no font and their
	// spacing takes a debug line's height on the UI canvas.
	virtual Varen::T2GUIFont* GetDebugFont();
	virtual TFLOAT GetDebugFontHeight();

	// The locale text of an id (T2Locale); empty without a locale.
	virtual const TWCHAR* GetLocaleString(TINT a_iStringId);
	// The current region has pattern records (ARegionManager::GetNumPatternTextures above 0).
	virtual TBOOL RegionHasPatterns();
};
