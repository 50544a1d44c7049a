#pragma once
// The extras' cut-scene viewer: a carousel of the twelve cut-scenes, each unlocked by a bit of
// the profile's cut-scene word. Choosing one hides the interface, pauses the music and plays it
// full screen; its end, a skip input or back bring the menu, backdrop and music back.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomCarouselMenuParts.h"

class APlomCutscenes : public APlomMenu
{
	TDECLARE_CLASS(APlomCutscenes, APlomMenu)

public:
	static constexpr TINT NUM_CUTSCENES = 12;
	static constexpr TINT8 CUTSCENES_MOVIE = 27;
	static constexpr TINT CUTSCENES_INTRO_MOVIE = 26;

	// The movie of each carousel item.
	static const TCHAR* const s_aszMovies[NUM_CUTSCENES];

	APlomCutscenes();

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;

	TBOOL IsPlayingCutscene() const { return m_bPlayingCutscene; }
	const APlomCarouselMenuParts& GetParts() const { return m_oParts; }

private:
	// An unlocked item of the table: hides the interface once the player takes the movie. A
	// refused movie leaves the interface as it was, the backdrop stopped and the music paused.
	void PlayCutscene(TINT a_iItem);
	// Menu, trails, canvas, pointer, backdrop and music back.
	void Restore();

	TBOOL m_bPlayingCutscene;
	APlomCarouselMenuParts m_oParts;
};
