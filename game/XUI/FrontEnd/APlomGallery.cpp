/*
 * Shows one picture of a fixed table at a time and steps through it with the arrow controls or the
 * left and right buttons. The gallery number is taken from the game status once, at construction,
 * and the picture index starts at 0, or at -1 when there is nothing to show. Next and Previous
 * move the index inside the table and leave the drawing to ShowPicture, which derives frame fill
 * and image from it. There is no wrap round: reaching either end hides the arrow that points past
 * it.
 */
#include "game/XUI/FrontEnd/APlomGallery.h"

#include <cstdio>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/GameController/AGameStatus.h"
#include "game/XUI/ElementTypes/APlomBackgroundImage.h"

using namespace Varen;

TDEFINE_CLASS(APlomGallery, APlomMenu);

namespace {

// A gallery's pictures: named by a table, or by a stem and the numbers from 1; one flag each,
// 1 for a white frame.
struct GalleryPictures
{
	// Either the stem or the name table is set, the other is null; GetPictureName tests the name
	// table first.
	const TCHAR* m_szStem;
	const TCHAR* const* m_aszNames;
	TINT m_iCount;
	// Holds m_iCount flags. The builders below take the count from the array's size, so the two
	// agree.
	const TUINT8* m_auiWhite;
};

// The order here is the order on screen, so "bkg_plom2" is the first picture.
constexpr const TCHAR* s_aszGalleryPlom[] = {"bkg_plom2", "bkg_plom1", "bkg_plom3", "bkg_plom4",
                                               "bkg_plom5", "bkg_plom6", "bkg_plom7"};
constexpr const TCHAR* s_aszGalleryBill[] = {"bkg_bill_lastresort", "bkg_bill_bridge",   "bkg_bill_slums",
                                               "bkg_bill_dam",        "bkg_bill_prismoor", "bkg_bill_docks",
                                               "bkg_bill_abyss",      "bkg_bill_harvest",  "bkg_bill_military",
                                               "bkg_bill_lumria"};

constexpr TUINT8 s_auiGalleryWhite0[] = {1, 0, 0, 0, 1, 1, 1};
// For a numbered gallery the length of the flag array is the picture count: these fifteen flags
// give "bkg_rev1" to "bkg_rev15".
constexpr TUINT8 s_auiGalleryWhite1[] = {1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr TUINT8 s_auiGalleryWhite2[] = {1, 0, 0, 1, 0, 0};
constexpr TUINT8 s_auiGalleryWhite3[] = {0, 1, 1, 1, 1, 1};
constexpr TUINT8 s_auiGalleryWhite4[] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
constexpr TUINT8 s_auiGalleryWhite5[] = {1, 0, 1, 1, 1, 0, 1};
constexpr TUINT8 s_auiGalleryWhite6[] = {1, 1, 1, 1, 0, 1, 1, 1, 0};
constexpr TUINT8 s_auiGalleryWhite7[] = {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
constexpr TUINT8 s_auiGalleryWhite8[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr TUINT8 s_auiGalleryWhite9[] = {0, 0, 0, 0, 0, 0};

// Both arrays share one N, so names and flags of different lengths do not compile.
template <TINT N>
constexpr GalleryPictures GalleryNamed(const TCHAR* const (&a_raszNames)[N], const TUINT8 (&a_rauiWhite)[N])
{
	return {TNULL, a_raszNames, N, a_rauiWhite};
}

// N comes from the flags alone; one more numbered picture needs one more flag here.
template <TINT N>
constexpr GalleryPictures GalleryNumbered(const TCHAR* a_szStem, const TUINT8 (&a_rauiWhite)[N])
{
	return {a_szStem, TNULL, N, a_rauiWhite};
}

// The row is the gallery number, which is also its bit in the profile's unlock word. Moving a row
// would make an unlock that is already saved open another gallery.
constexpr GalleryPictures s_aGalleryTable[APlomGallery::NUM_GALLERIES] = {
    GalleryNamed(s_aszGalleryPlom, s_auiGalleryWhite0),
    GalleryNumbered("bkg_rev", s_auiGalleryWhite1),
    GalleryNumbered("bkg_murkins", s_auiGalleryWhite2),
    GalleryNumbered("bkg_lumrins", s_auiGalleryWhite3),
    GalleryNumbered("bkg_tintracity", s_auiGalleryWhite4),
    GalleryNumbered("bkg_landmarks", s_auiGalleryWhite5),
    GalleryNumbered("bkg_sooties", s_auiGalleryWhite6),
    GalleryNumbered("bkg_style", s_auiGalleryWhite7),
    GalleryNamed(s_aszGalleryBill, s_auiGalleryWhite8),
    GalleryNumbered("bkg_vehicles", s_auiGalleryWhite9),
};

TBOOL GalleryHasPicture(TINT a_iGallery, TINT a_iPicture)
{
	// The gallery is tested before its row is read, so a bad number does not index the table.
	return a_iGallery >= 0 && a_iGallery < APlomGallery::NUM_GALLERIES && a_iPicture >= 0 &&
	       a_iPicture < s_aGalleryTable[a_iGallery].m_iCount;
}

TXUIControl* GalleryControl(TXUIElement* a_pElement)
{
	// An element of another type gives null just as a missing one does, so callers have one case
	// to test.
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement) : TNULL;
}

} // namespace

APlomGallery::APlomGallery()
    : APlomMenu(NO_MOVIE), m_pPicture(TNULL), m_pPrevArrow(TNULL), m_pNextArrow(TNULL), m_pFrame(TNULL),
      m_iPicture(0), m_iGallery(-1)
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iGallery = pStatus != TNULL ? pStatus->GetSelectedGallery() : -1;
	// A number outside the table leaves m_iGallery at -1, for which GetNumPictures returns 0.
	if (iGallery >= 0 && iGallery < NUM_GALLERIES)
		m_iGallery = iGallery;
	else
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Gallery: gallery %d is not in the table; nothing shows", iGallery);
	// With -1, ShowPicture, Next and Previous all return at once.
	if (GetNumPictures(m_iGallery) == 0) m_iPicture = -1;
}

TINT APlomGallery::GetNumPictures(TINT a_iGallery)
{
	return a_iGallery >= 0 && a_iGallery < NUM_GALLERIES ? s_aGalleryTable[a_iGallery].m_iCount : 0;
}

TBOOL APlomGallery::GetPictureName(TINT a_iGallery, TINT a_iPicture, TCHAR (&a_rszName)[NAME_SIZE])
{
	// Emptied first, so a failed call still leaves a terminated string.
	a_rszName[0] = 0;
	if (!GalleryHasPicture(a_iGallery, a_iPicture)) return TFALSE;
	const GalleryPictures& rGallery = s_aGalleryTable[a_iGallery];
	// Indices count from 0 but numbered images from 1: gallery 2, picture 0 gives "bkg_murkins1".
	if (rGallery.m_aszNames != TNULL)
		std::snprintf(a_rszName, NAME_SIZE, "%s", rGallery.m_aszNames[a_iPicture]);
	else
		std::snprintf(a_rszName, NAME_SIZE, "%s%d", rGallery.m_szStem, a_iPicture + 1);
	return TTRUE;
}

TBOOL APlomGallery::IsPictureFrameWhite(TINT a_iGallery, TINT a_iPicture)
{
	return GalleryHasPicture(a_iGallery, a_iPicture) && s_aGalleryTable[a_iGallery].m_auiWhite[a_iPicture] != 0;
}

void APlomGallery::OnCreated()
{
	APlomMenu::OnCreated();
	TXUIElement* pPicture = FindChildElementByID(ID_Picture);
	m_pPicture = pPicture != TNULL && pPicture->IsA(&TGetClass(APlomBackgroundImage))
	                 ? static_cast<APlomBackgroundImage*>(pPicture)
	                 : TNULL;
	m_pPrevArrow = GalleryControl(FindChildElementByID(ID_PrevArrow));
	m_pNextArrow = GalleryControl(FindChildElementByID(ID_NextArrow));
	TXUIElement* pFrame = FindChildElementByID(ID_Frame);
	m_pFrame = pFrame != TNULL && pFrame->IsA(&TGetClass(TXUIFigure)) ? static_cast<TXUIFigure*>(pFrame) : TNULL;
	if (m_pPicture == TNULL || m_pFrame == TNULL) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Gallery: the scene lacks its picture or frame");
	// The index starts at the first picture, so there is nothing to go back to yet.
	if (m_pPrevArrow != TNULL) m_pPrevArrow->SetVisible(TFALSE);
	PlayNamedFrameRangeByName(u"169", u"End169");
	// Needs the picture and frame pointers found above.
	ShowPicture();
}

void APlomGallery::ShowPicture()
{
	if (m_iPicture == -1) return;
	// The frame is coloured even when the picture control is missing.
	if (m_pFrame != TNULL) m_pFrame->SetFillColour(IsPictureFrameWhite(m_iGallery, m_iPicture) ? FRAME_WHITE : FRAME_BLACK);
	TCHAR szName[NAME_SIZE];
	if (m_pPicture == TNULL || !GetPictureName(m_iGallery, m_iPicture, szName)) return;
	m_pPicture->SetImage(szName);
	// A developer key schedule (and a reader of its log) sees each picture by its image's name.
	TInputDeviceKeyboard::NoteDevMark(szName);
}

void APlomGallery::Next()
{
	// With seven pictures iLast is 6: a step from 5 to 6 hides the next arrow, and a further call
	// does nothing.
	const TINT iLast = GetNumPictures(m_iGallery) - 1;
	if (m_iPicture < 0 || m_iPicture >= iLast) return;
	++m_iPicture;
	ShowPicture();
	if (m_iPicture == iLast && m_pNextArrow != TNULL) m_pNextArrow->SetVisible(TFALSE);
	// After a step forward there is an earlier picture, so the way back is shown.
	if (m_pPrevArrow != TNULL) m_pPrevArrow->SetVisible(TTRUE);
}

void APlomGallery::Previous()
{
	// Covers both the first picture and the -1 of an empty gallery.
	if (m_iPicture < 1) return;
	--m_iPicture;
	ShowPicture();
	if (m_iPicture == 0 && m_pPrevArrow != TNULL) m_pPrevArrow->SetVisible(TFALSE);
	if (m_pNextArrow != TNULL) m_pNextArrow->SetVisible(TTRUE);
}

TBOOL APlomGallery::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (a_pControl != TNULL && a_pControl == m_pPrevArrow)
		Previous();
	else if (a_pControl != TNULL && a_pControl == m_pNextArrow)
		Next();
	return APlomMenu::OnPress(a_pControl, a_iController);
}

TBOOL APlomGallery::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Reported as handled even when the index cannot move, so left and right do not reach
	// TXUIScene's own handling.
	if (a_iButton == BUTTON_LEFT) {
		Previous();
		return TTRUE;
	}
	if (a_iButton == BUTTON_RIGHT) {
		Next();
		return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}
