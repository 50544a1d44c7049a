#pragma once
// One picture gallery: its pictures one at a time, with previous and next arrows. The gallery is
// the one the game status holds when the scene is made; each picture's flag gives the frame
// (element 1) a white or a black fill.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIFigure;
}
class APlomBackgroundImage;

class APlomGallery : public APlomMenu
{
	TDECLARE_CLASS(APlomGallery, APlomMenu)

public:
	static constexpr TINT NUM_GALLERIES = 10;
	static constexpr TINT NAME_SIZE = 32;
	static constexpr TUINT32 FRAME_WHITE = 0xFFFFFFFFu;
	static constexpr TUINT32 FRAME_BLACK = 0xFF000000u;

	enum : TINT
	{
		ID_Frame = 1,
		ID_Picture = 2,
		ID_NextArrow = 6,
		ID_PrevArrow = 7,
	};

	// Reads the gallery from the game status; one outside the table shows nothing.
	APlomGallery();

	// Pictures of a gallery; 0 outside the table.
	static TINT GetNumPictures(TINT a_iGallery);
	// The image name of a picture into a_rszName; false (empty name) outside the table.
	static TBOOL GetPictureName(TINT a_iGallery, TINT a_iPicture, TCHAR (&a_rszName)[NAME_SIZE]);
	// Whether the picture's frame is white; false outside the table.
	static TBOOL IsPictureFrameWhite(TINT a_iGallery, TINT a_iPicture);

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	void Next();
	void Previous();

	TINT GetGallery() const { return m_iGallery; }
	// -1 when the gallery has no pictures.
	TINT GetPicture() const { return m_iPicture; }
	Varen::TXUIControl* GetNextArrow() const { return m_pNextArrow; }
	Varen::TXUIControl* GetPrevArrow() const { return m_pPrevArrow; }
	Varen::TXUIFigure* GetFrame() const { return m_pFrame; }
	APlomBackgroundImage* GetPictureControl() const { return m_pPicture; }

private:
	void ShowPicture();

	APlomBackgroundImage* m_pPicture;
	Varen::TXUIControl* m_pPrevArrow;
	Varen::TXUIControl* m_pNextArrow;
	Varen::TXUIFigure* m_pFrame;
	TINT m_iPicture;
	TINT m_iGallery;
};
