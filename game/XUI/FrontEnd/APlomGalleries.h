#pragma once
// The extras' gallery list: a carousel of the ten picture galleries, each unlocked by a bit of
// the profile's gallery word. Choosing an unlocked one stores it in the game status and opens
// the gallery scene (scene 0 of "gallery.xur") with the front end in gallery mode.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomCarouselMenuParts.h"

class APlomGalleries : public APlomMenu
{
	TDECLARE_CLASS(APlomGalleries, APlomMenu)

public:
	static constexpr TINT8 GALLERIES_MOVIE = 27;
	static constexpr TINT GALLERIES_INTRO_MOVIE = 26;
	static constexpr const TCHAR* GALLERY_RESOURCE = "gallery.xur";

	APlomGalleries();

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;
	void TransFrom() override;
	// Back from a gallery: the front end leaves gallery mode.
	void TransBackTo() override;

	const APlomCarouselMenuParts& GetParts() const { return m_oParts; }

private:
	// Whether gallery a_iGallery's bit is set in the current profile.
	static TBOOL IsUnlocked(TINT a_iGallery);
	void OpenGallery(TINT a_iGallery);

	APlomCarouselMenuParts m_oParts;
};
