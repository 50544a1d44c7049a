/*
 * Shows list items as a ring by placing each item's visual at a different time of its own
 * timeline, with the focused item at the middle. OnCreated takes the item count and unlock kind
 * from the parent scene, then lays the items out. A scroll changes the focus and the target times
 * at once, and Tick walks the visuals towards those targets. While m_bMoving is set further
 * scrolls are swallowed; the arrival of the focused item clears it through EndMove.
 * SetFocussedItem takes the same layout without any animation.
 */
#include "game/XUI/ElementTypes/APlomCarouselList.h"

#include <strings.h>

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TClass.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/FrontEnd/APlomMovies.h"

using namespace Varen;

TDEFINE_CLASS(APlomCarouselList, TXUIList);

namespace {

// The menus that own carousels are matched by their registered names: they sit above this
// control and include it, so it cannot name their class records.
constexpr const TCHAR* s_szCarouselGalleries = "APlomGalleries";
constexpr const TCHAR* s_szCarouselMovies = "APlomMovies";
constexpr const TCHAR* s_szCarouselCutscenes = "APlomCutscenes";
constexpr const TCHAR* s_szCarouselMPLevels = "APlomMPLevelSelection";
// Compared with the parent scene's ID, unlike the names above, which are compared with class
// names.
constexpr const TWCHAR* s_wszCarouselMusicScene = u"MusicScene";

constexpr const TWCHAR* s_wszCarouselLocked = u"Locked";
constexpr const TWCHAR* s_wszCarouselStatic = u"Static";
constexpr const TWCHAR* s_wszCarouselFrame = u"XuiMPFrame";

// Bits of m_uiLoggedMissing.
enum : TUINT32
{
	// Each kind of missing part is logged once per list, since the lookups run again and again,
	// some of them on every tick.
	CAROUSELMISSING_VISUAL = 0x1,
	CAROUSELMISSING_LOCKED = 0x2,
	CAROUSELMISSING_STATIC = 0x4,
	CAROUSELMISSING_FRAME = 0x8,
};

constexpr const TWCHAR* s_awszCarouselGalleryImages[APlomCarouselList::NUM_GALLERY_ITEMS] = {
    u"../Images/Gallery1.tga", u"../Images/Gallery2.tga", u"../Images/Gallery3.tga", u"../Images/Gallery4.tga",
    u"../Images/Gallery5.tga", u"../Images/Gallery6.tga", u"../Images/Gallery7.tga", u"../Images/Gallery8.tga",
    u"../Images/Gallery9.tga", u"../Images/Gallery10.tga",
};
constexpr const TWCHAR* s_awszCarouselMovieImages[APlomCarouselList::NUM_MOVIE_UNLOCKS] = {
    u"../Images/Movie1.tga", u"../Images/Movie2.tga", u"../Images/Movie3.tga", u"../Images/Movie4.tga",
    u"../Images/Movie5.tga", u"../Images/Movie6.tga", u"../Images/Movie7.tga", u"../Images/Movie8.tga",
    u"../Images/Movie9.tga", u"../Images/Movie10.tga",
};
constexpr const TWCHAR* s_awszCarouselCutsceneImages[APlomCarouselList::NUM_CUTSCENE_UNLOCKS] = {
    u"../Images/Cutscene1.tga", u"../Images/Cutscene2.tga",  u"../Images/Cutscene3.tga",  u"../Images/Cutscene4.tga",
    u"../Images/Cutscene5.tga", u"../Images/Cutscene6.tga",  u"../Images/Cutscene7.tga",  u"../Images/Cutscene8.tga",
    u"../Images/Cutscene9.tga", u"../Images/Cutscene10.tga", u"../Images/Cutscene11.tga", u"../Images/Cutscene12.tga",
};
constexpr const TWCHAR* s_awszCarouselMPLevelImages[APlomCarouselList::NUM_MPLEVELS] = {
    u"../Images/MP_level1.tga", u"../Images/MP_level2.tga", u"../Images/MP_level3.tga",
    u"../Images/MP_level4.tga", u"../Images/MP_level5.tga", u"../Images/MP_level6.tga",
    u"../Images/MP_level7.tga", u"../Images/MP_level8.tga", u"../Images/MP_level9.tga",
};
// Ordered by item index, not by the number in the file name: item 0 shows Mood5.tga and item 3
// shows Mood10.tga.
constexpr const TWCHAR* s_awszCarouselMoodImages[APlomCarouselList::NUM_MOODS] = {
    u"../Images/Mood5.tga",  u"../Images/Mood1.tga",  u"../Images/Mood2.tga", u"../Images/Mood10.tga",
    u"../Images/Mood11.tga", u"../Images/Mood7.tga",  u"../Images/Mood4.tga", u"../Images/Mood3.tga",
    u"../Images/Mood6.tga",  u"../Images/Mood8.tga",  u"../Images/Mood12.tga", u"../Images/Mood9.tga",
    u"../Images/Mood13.tga",
};

// Locale strings of the captions.
constexpr TINT s_iCarouselFirstCutsceneString = 821;
constexpr TINT s_iCarouselLastCutsceneString = 822;
// Used for the items between the first and the last, with the item index added: item 1 takes
// string 124.
constexpr TINT s_iCarouselCutsceneStringBase = 123;
constexpr TINT s_aiCarouselGalleryStrings[APlomCarouselList::NUM_GALLERY_ITEMS] = {784, 791, 788, 787, 792,
                                                                                    794, 785, 798, 793, 789};

const TWCHAR* CarouselLocaleString(TINT a_iStringId)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : TNULL;
}

// The image of a_iIndex in a table whose range check accepts a_iRange indices; entries past
// the table have none.
template <TINT SIZE>
const TWCHAR* CarouselImage(const TWCHAR* const (&a_rawszImages)[SIZE], TINT a_iIndex, TINT a_iRange,
                            TBOOL a_bInRange)
{
	// The caller's range and the table size are tested apart, so a range larger than the table
	// gives null instead of a read past its end.
	if (!a_bInRange || a_iIndex < 0 || a_iIndex >= a_iRange) return TNULL;
	return a_iIndex < SIZE ? a_rawszImages[a_iIndex] : TNULL;
}

} // namespace

APlomCarouselList::APlomCarouselList()
    : m_pParentScene(TNULL), m_iSideItems(DEFAULT_SIDE_ITEMS), m_fTimelineLength(0.0f), m_fItemStep(0.0f),
      m_afTargetTimes(TNULL), m_pSelectionElement(TNULL), m_awszItemNumbers(TNULL), m_eUnlockKind(UNLOCK_NONE),
      m_bMoving(TFALSE), m_fFlip1Time(0.0f), m_fFlip2Time(0.0f), m_bFlipPending(TFALSE), m_wszCaption{},
      m_uiLoggedMissing(0), m_uiNumArrayItems(0)
{
}

APlomCarouselList::~APlomCarouselList()
{
	delete[] m_afTargetTimes;
	delete[] m_awszItemNumbers;
}

// ---- Creation ----

void APlomCarouselList::OnCreated()
{
	// The parent has to be read first: it settles m_uiNumItems, which sizes the arrays below and
	// is in place before the base class's creation step runs.
	m_pParentScene = GetParentScene();
	ReadParentScene();

	// Freed first, so that running the creation step again does not leak the earlier arrays.
	delete[] m_afTargetTimes;
	delete[] m_awszItemNumbers;
	// Remembers the size of the arrays apart from the item count, so the getters check against
	// what was really allocated.
	m_uiNumArrayItems = m_uiNumItems;
	m_afTargetTimes = m_uiNumItems != 0 ? new TFLOAT[m_uiNumItems]() : TNULL;
	m_awszItemNumbers = m_uiNumItems != 0 ? new t_ItemNumber[m_uiNumItems]() : TNULL;
	m_iSideItems = DEFAULT_SIDE_ITEMS;
	TXUIList::OnCreated();
	SetEnabled(TFALSE);

	// The list makes no items without a template in its skin.
	if (m_uiNumItems == 0 || GetItem(0) == TNULL) return;
	TXUIVisual* pFirst = GetItemVisual(0);
	m_fTimelineLength = pFirst != TNULL ? pFirst->GetTimelineControl()->GetDuration() : 0.0f;
	const TFLOAT fHalf = m_fTimelineLength * 0.5f;
	// The middle is left out of the division, so the outermost side item stops one step short of
	// the end. With a timeline of 8 and 3 side items, the middle is 4 and the step 1.
	m_fItemStep = fHalf / TFLOAT(m_iSideItems + 1);

	// Item 0 starts at the middle and each later item one step lower, held at zero: 4, 3, 2, 1, 0,
	// 0 and so on for a timeline of 8 and a step of 1.
	TFLOAT fTime = fHalf;
	for (TINT i = 0; i < TINT(m_uiNumItems); ++i) {
		TXUIListItem* pItem = GetItem(i);
		T2String16::Format(m_awszItemNumbers[i], NUMBER_SIZE, u"%d", i + 1);
		// Music items keep their own text, which GetCurrentText reads back as the caption.
		if (m_eUnlockKind != UNLOCK_MUSIC) pItem->SetText(m_awszItemNumbers[i], -1);
		AddChildHead(pItem);
		pItem->SetVisible(TTRUE);
		pItem->SetPosition(0.0f, 0.0f);
		// Stopped because the times are set by hand, here and in Tick; a playing timeline would
		// move the item on its own.
		if (TXUIVisual* pVisual = GetItemVisual(i)) pVisual->GetTimelineControl()->Stop();
		SetItemTime(i, fTime);
		// The target equals the time just set, so Tick has nothing to move until a scroll.
		m_afTargetTimes[i] = fTime;
		fTime = std::max(fTime - m_fItemStep, 0.0f);
		ShowLocked(i);
	}

	// The frame is hidden on the item that rests in the middle and shown again on an item that
	// loses the focus.
	SetItemChildVisible(0, s_wszCarouselFrame, CAROUSELMISSING_FRAME, TFALSE);
	if (pFirst != TNULL) {
		// Read from the first item alone and then applied to whichever item has the focus.
		m_fFlip1Time = pFirst->GetNamedFrameTime(u"Flip1");
		m_fFlip2Time = pFirst->GetNamedFrameTime(u"Flip2");
	}
	// The loop above gave the last items low times; this moves those just before the focused item
	// round to the other side.
	PlaceSideItems(fHalf);
	ReorderItems();
}

// The first match wins. The four menus fix the count, while a music scene keeps the count the list
// already has and so needs it to be above zero. With another parent both the count and the unlock
// kind stay as they were.
void APlomCarouselList::ReadParentScene()
{
	if (IsParentA(s_szCarouselGalleries)) {
		m_uiNumItems = NUM_GALLERY_ITEMS;
		m_eUnlockKind = UNLOCK_GALLERIES;
	} else if (IsParentA(s_szCarouselMovies)) {
		m_uiNumItems = NUM_MOVIE_ITEMS;
		m_eUnlockKind = UNLOCK_MOVIES;
	} else if (IsParentA(s_szCarouselCutscenes)) {
		m_uiNumItems = NUM_CUTSCENE_ITEMS;
		m_eUnlockKind = UNLOCK_CUTSCENES;
	} else if (IsParentA(s_szCarouselMPLevels)) {
		m_uiNumItems = NUM_MPLEVEL_ITEMS;
		m_eUnlockKind = UNLOCK_MPLEVELS;
	} else if (IsMusicScene()) {
		m_eUnlockKind = UNLOCK_MUSIC;
		TASSERT_SITE(m_uiNumItems > 0, "m_uiNumItems > 0", "TASSERT");
	}
}

TBOOL APlomCarouselList::IsParentA(const TCHAR* a_szClassName) const
{
	if (m_pParentScene == TNULL) return TFALSE;
	// Walks up through the base classes, so a menu derived from the named one matches too.
	for (const TClass* pClass = m_pParentScene->GetClass(); pClass != TNULL; pClass = pClass->GetParent())
		if (strcasecmp(pClass->GetName(), a_szClassName) == 0) return TTRUE;
	return TFALSE;
}

TBOOL APlomCarouselList::IsMusicScene() const
{
	return m_pParentScene != TNULL && m_pParentScene->GetID() != TNULL &&
	       T2String16::Compare(m_pParentScene->GetID(), s_wszCarouselMusicScene) == 0;
}

void APlomCarouselList::ShowLocked(TINT a_iItemIndex)
{
	if (m_eUnlockKind == UNLOCK_NONE) return;
	const TBOOL bLocked = IsLocked(a_iItemIndex);
	SetItemChildVisible(a_iItemIndex, s_wszCarouselLocked, CAROUSELMISSING_LOCKED, bLocked);
	SetItemChildVisible(a_iItemIndex, s_wszCarouselStatic, CAROUSELMISSING_STATIC, bLocked);
}

TBOOL APlomCarouselList::IsLocked(TINT a_iItemIndex)
{
	// Music has no word in the profile; it asks IsItemUnlocked, which answers true for every item
	// in this class.
	if (m_eUnlockKind == UNLOCK_MUSIC) return !IsItemUnlocked(a_iItemIndex);
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	const APlayerProfile::ProfileData* pData = pProfile != TNULL ? pProfile->GetData() : TNULL;
	// Without a profile nothing is unlocked.
	TUINT32 uiWord = 0;
	if (pData != TNULL) {
		switch (m_eUnlockKind) {
		case UNLOCK_MOVIES: uiWord = pData->m_uiMoviesUnlocked; break;
		case UNLOCK_CUTSCENES: uiWord = pData->m_uiCutscenesUnlocked; break;
		case UNLOCK_GALLERIES: uiWord = pData->m_usGalleriesUnlocked; break;
		case UNLOCK_MPLEVELS: uiWord = pData->m_uiMPLevelsUnlocked; break;
		default: break;
		}
	}
	// One bit per item, set when unlocked: with a word of 5, items 0 and 2 are open and item 1 is
	// locked. The remainder keeps the shift below 32, as a larger one is undefined; item 33 would
	// test bit 1.
	return (uiWord & (1u << (TUINT32(a_iItemIndex) % 32u))) == 0;
}

void APlomCarouselList::PlaceSideItems(TFLOAT a_fHalf)
{
	for (TINT j = 0; j < m_iSideItems; ++j) {
		// Wrapping lets the first item have neighbours before it. With 10 items, item 0 focused, a
		// middle of 4, a step of 1 and 3 side items, items 9, 8 and 7 get times 5, 6 and 7.
		const TINT iItem = WrapIndex(GetCurrent() - j - 1);
		const TFLOAT fTime = a_fHalf + TFLOAT(j + 1) * m_fItemStep;
		m_afTargetTimes[iItem] = fTime;
		SetItemTime(iItem, fTime);
	}
}

void APlomCarouselList::ReorderItems()
{
	if (m_uiNumItems == 0 || GetItem(0) == TNULL) return;
	const TINT iCurrent = GetCurrent();
	// Both loops go so that nearer neighbours end up closer to the tail than farther ones on the
	// same side. The focused item is added last and ends at the tail, even if wrapping in a short
	// list reached it earlier.
	for (TINT j = m_iSideItems + 1; j >= 1; --j) AddChildTail(GetItem(WrapIndex(iCurrent - j)));
	for (TINT j = 1; j <= m_iSideItems + 1; ++j) AddChildHead(GetItem(WrapIndex(iCurrent + j)));
	AddChildTail(GetItem(iCurrent));
}

// ---- Scrolling ----

TBOOL APlomCarouselList::ScrollBack()
{
	// A scroll during a move, or before there are items, is dropped, yet the answer is still true.
	if (m_bMoving || m_afTargetTimes == TNULL || GetItem(0) == TNULL) return TTRUE;
	m_bMoving = TTRUE;
	// The span reaches one item further on the side that scrolls in. With 3 side items and item 5
	// focused, items 1 to 8 are stepped; item 1 is the one that enters.
	StepTargets(GetCurrent() - m_iSideItems - 1, -1.0f);
	// Must come before the focus changes, because GetCurrent still names the item being left.
	SetItemChildVisible(GetCurrent(), s_wszCarouselFrame, CAROUSELMISSING_FRAME, TTRUE);
	if (m_pSelectionElement != TNULL) m_pSelectionElement->SetVisible(TFALSE);
	m_uiFocussedItem = TUINT32(WrapIndex(GetCurrent() - 1));
	// The child order is not changed yet; Tick does it once the newly focused item passes its flip
	// time.
	m_bFlipPending = TTRUE;
	return TTRUE;
}

TBOOL APlomCarouselList::ScrollForward()
{
	if (m_bMoving || m_afTargetTimes == TNULL || GetItem(0) == TNULL) return TTRUE;
	m_bMoving = TTRUE;
	// The mirror of ScrollBack: with 3 side items and item 5 focused, items 2 to 9 are stepped,
	// and item 9 is the one that enters.
	StepTargets(GetCurrent() - m_iSideItems, 1.0f);
	SetItemChildVisible(GetCurrent(), s_wszCarouselFrame, CAROUSELMISSING_FRAME, TTRUE);
	if (m_pSelectionElement != TNULL) m_pSelectionElement->SetVisible(TFALSE);
	m_uiFocussedItem = TUINT32(WrapIndex(GetCurrent() + 1));
	m_bFlipPending = TTRUE;
	return TTRUE;
}

void APlomCarouselList::StepTargets(TINT a_iFirst, TFLOAT a_fDirection)
{
	// The list needs at least this many items, 8 for 3 side items; with fewer, wrapping would
	// reach an item twice and step its target twice.
	const TINT iCount = 2 * m_iSideItems + 2;
	for (TINT k = 0; k < iCount; ++k) {
		const TINT iItem = WrapIndex(a_iFirst + k);
		TFLOAT fTarget = m_afTargetTimes[iItem] + a_fDirection * m_fItemStep;
		if (a_fDirection < 0.0f) {
			// Repeated float steps may miss the end by a hair. Without the snap, a target just
			// below zero would count as past the end and send the item round too early.
			if (fTarget > -SNAP_DISTANCE && fTarget < SNAP_DISTANCE) fTarget = 0.0f;
			if (fTarget < 0.0f) {
				// It re-enters from the far end.
				fTarget += m_fTimelineLength;
				// The visual jumps to one step beyond its target and then travels in. With a
				// length of 8 and a step of 1, an item at 0 gets target 7 and starts from 8.
				SetItemTime(iItem, std::min(fTarget + m_fItemStep, m_fTimelineLength));
			}
		} else {
			if (fTarget > m_fTimelineLength - SNAP_DISTANCE && fTarget < m_fTimelineLength + SNAP_DISTANCE)
				fTarget = m_fTimelineLength;
			if (fTarget > m_fTimelineLength) {
				fTarget -= m_fTimelineLength;
				// The same wrap the other way: with a length of 8 and a step of 1, an item at 8
				// gets target 1 and starts from 0.
				SetItemTime(iItem, std::max(fTarget - m_fItemStep, 0.0f));
			}
		}
		m_afTargetTimes[iItem] = fTarget;
	}
}

void APlomCarouselList::Tick(TFLOAT a_fDeltaTime)
{
	const TINT iCurrent = GetCurrent();
	for (TINT i = 0; m_afTargetTimes != TNULL && i < TINT(m_uiNumItems); ++i) {
		TXUIVisual* pVisual = GetItemVisual(i);
		if (pVisual == TNULL) {
			// Without a visual the focused item can never arrive, so the move ends here; otherwise
			// m_bMoving would block scrolling for good.
			if (i == iCurrent && m_bMoving) EndMove();
			continue;
		}
		const TFLOAT fTarget = m_afTargetTimes[i];
		TFLOAT fTime = pVisual->GetTimelineControl()->GetTime();
		const TBOOL bCurrent = i == iCurrent;
		if (fTarget > fTime) {
			fTime += a_fDeltaTime;
			// Scrolling forward brings the new item up to the middle from below, so it is tested
			// against Flip1; scrolling back brings it down from above and uses Flip2.
			if (bCurrent && m_bFlipPending && fTime > m_fFlip1Time) {
				ReorderItems();
				m_bFlipPending = TFALSE;
			}
			// Limited only after the flip test, so a long frame still triggers the reorder. The
			// limit yields the target value itself, which makes the exact comparison below
			// dependable.
			fTime = std::min(fTime, fTarget);
		} else if (fTarget < fTime) {
			fTime -= a_fDeltaTime;
			if (bCurrent && m_bFlipPending && fTime < m_fFlip2Time) {
				ReorderItems();
				m_bFlipPending = TFALSE;
			}
			fTime = std::max(fTime, fTarget);
		}
		// A current item already at its target (a carousel of no length) ends the move too.
		if (bCurrent && m_bMoving && fTime == fTarget) EndMove();
		pVisual->SetTime(fTime);
	}
	TXUIList::Tick(a_fDeltaTime);
}

void APlomCarouselList::EndMove()
{
	m_bMoving = TFALSE;
	SetItemChildVisible(GetCurrent(), s_wszCarouselFrame, CAROUSELMISSING_FRAME, TFALSE);
	if (m_pSelectionElement != TNULL) m_pSelectionElement->SetVisible(TTRUE);
}

void APlomCarouselList::SetFocussedItem(TINT a_iItemIndex)
{
	const TBOOL bInRange = a_iItemIndex >= 0 && TUINT32(a_iItemIndex) < m_uiNumItems;
	TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && TUINT32( a_iItemIndex ) < m_uiNumItems", "TASSERT");
	// Also covers a call before OnCreated has made the arrays and items.
	if (!bInRange || m_afTargetTimes == TNULL || GetItem(0) == TNULL) return;
	if (a_iItemIndex != GetCurrent())
		SetItemChildVisible(GetCurrent(), s_wszCarouselFrame, CAROUSELMISSING_FRAME, TTRUE);
	m_uiFocussedItem = TUINT32(a_iItemIndex);

	const TFLOAT fHalf = m_fTimelineLength * 0.5f;
	TFLOAT fTime = fHalf;
	// Earlier items rise from the middle and later ones fall. With item 2 focused, a length of 8
	// and a step of 1, items 2, 1, 0 get 4, 5, 6 and items 3, 4 get 3, 2.
	for (TINT i = a_iItemIndex; i >= 0; --i) {
		m_afTargetTimes[i] = fTime;
		fTime = std::min(fTime + m_fItemStep, m_fTimelineLength);
	}
	fTime = std::max(fHalf - m_fItemStep, 0.0f);
	for (TINT i = a_iItemIndex + 1; i < TINT(m_uiNumItems); ++i) {
		m_afTargetTimes[i] = fTime;
		fTime = std::max(fTime - m_fItemStep, 0.0f);
	}
	// Overrides the straight run for neighbours that wrap: with item 2 of 10 focused and 3 side
	// items, item 9 counts as third before it and is moved to that side.
	PlaceSideItems(fHalf);
	// Times are set straight to their targets, so the new layout appears without travel.
	for (TINT i = 0; i < TINT(m_uiNumItems); ++i) SetItemTime(i, m_afTargetTimes[i]);
	ReorderItems();
	SetItemChildVisible(GetCurrent(), s_wszCarouselFrame, CAROUSELMISSING_FRAME, TFALSE);
	m_bMoving = TFALSE;
}

// ---- Owner queries ----

TXUIElement* APlomCarouselList::GetElementAt(const TVector2&, const TVector2&, TINT)
{
	// The position is ignored, so a lookup by point never yields an element from this list.
	return TNULL;
}

TBOOL APlomCarouselList::IsItemUnlocked(TINT)
{
	return TTRUE;
}

const TWCHAR* APlomCarouselList::GetCurrentText()
{
	const TINT iCurrent = GetFocussedItem();
	switch (m_eUnlockKind) {
	case UNLOCK_MOVIES: {
		const TINT iString = APlomMovies::GetTitleString(iCurrent);
		// A negative string number stands for no title.
		return iString >= 0 ? CarouselLocaleString(iString) : TNULL;
	}
	case UNLOCK_CUTSCENES:
		if (iCurrent == 0) return CarouselLocaleString(s_iCarouselFirstCutsceneString);
		if (iCurrent == TINT(NUM_CUTSCENE_ITEMS) - 1) return CarouselLocaleString(s_iCarouselLastCutsceneString);
		return CarouselLocaleString(s_iCarouselCutsceneStringBase + iCurrent);
	case UNLOCK_GALLERIES:
		if (iCurrent < 0 || iCurrent >= TINT(NUM_GALLERY_ITEMS)) return TNULL;
		return CarouselLocaleString(s_aiCarouselGalleryStrings[iCurrent]);
	case UNLOCK_MUSIC: {
		TXUIListItem* pItem = GetItem(iCurrent);
		const TWCHAR* wszText = pItem != TNULL ? pItem->GetText() : TNULL;
		// The text is copied into the list's own buffer, so the returned pointer shows the new
		// caption after the next call for a music list. An item without text gives an empty
		// caption, not null.
		T2String16::Format(m_wszCaption, CAPTION_SIZE, u"%ls", wszText != TNULL ? wszText : u"");
		return m_wszCaption;
	}
	default: return TNULL;
	}
}

const TWCHAR* APlomCarouselList::GetItemImage(TINT a_iItemIndex)
{
	// The parent is examined anew instead of using m_eUnlockKind. An index outside the range of
	// its kind asserts and gives null, as does a parent that is not one of the five, without the
	// assert.
	const TINT i = a_iItemIndex;
	if (IsParentA(s_szCarouselGalleries)) {
		const TBOOL bInRange = i >= 0 && i < NUM_GALLERY_UNLOCKS;
		TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && a_iItemIndex < GalleryUnlock_NUMOF", "TASSERT");
		return CarouselImage(s_awszCarouselGalleryImages, i, NUM_GALLERY_UNLOCKS, bInRange);
	}
	if (IsParentA(s_szCarouselMovies)) {
		const TBOOL bInRange = i >= 0 && i < NUM_MOVIE_UNLOCKS;
		TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && a_iItemIndex < MovieUnlock_NUMOF", "TASSERT");
		return CarouselImage(s_awszCarouselMovieImages, i, NUM_MOVIE_UNLOCKS, bInRange);
	}
	if (IsParentA(s_szCarouselCutscenes)) {
		const TBOOL bInRange = i >= 0 && i < NUM_CUTSCENE_UNLOCKS;
		TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && a_iItemIndex < CutsceneUnlock_NUMOF", "TASSERT");
		return CarouselImage(s_awszCarouselCutsceneImages, i, NUM_CUTSCENE_UNLOCKS, bInRange);
	}
	if (IsParentA(s_szCarouselMPLevels)) {
		const TBOOL bInRange = i >= 0 && i < NUM_MPLEVELS;
		TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && a_iItemIndex < MultiplayerLevel_NUMOF", "TASSERT");
		return CarouselImage(s_awszCarouselMPLevelImages, i, NUM_MPLEVELS, bInRange);
	}
	if (IsMusicScene()) {
		const TBOOL bInRange = i >= 0 && i < NUM_MOODS;
		TASSERT_SITE(bInRange, "a_iItemIndex >= 0 && a_iItemIndex < NUMMOODS", "TASSERT");
		return CarouselImage(s_awszCarouselMoodImages, i, NUM_MOODS, bInRange);
	}
	return TNULL;
}

void APlomCarouselList::PulseLocked()
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	// Only the sound waits for the front-end sounds to be loaded; the pulse below plays
	// regardless.
	if (pLoader != TNULL && pLoader->IsFrontEndLoaded())
		ASoundInterface::PlayEvent(SOUNDGROUP_FRONTEND, SOUND_LOCKED, 0, TTRUE);
	if (TXUIElement* pLocked = FindItemChild(GetCurrent(), s_wszCarouselLocked, CAROUSELMISSING_LOCKED))
		pLocked->PlayNamedFrameRangeByName(u"Pulse", u"EndPulse");
}

TFLOAT APlomCarouselList::GetTargetTime(TINT a_iItemIndex) const
{
	// Checked against the allocated size; an index outside it gives 0, which is also a possible
	// target.
	if (m_afTargetTimes == TNULL || a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumArrayItems) return 0.0f;
	return m_afTargetTimes[a_iItemIndex];
}

TFLOAT APlomCarouselList::GetItemTime(TINT a_iItemIndex) const
{
	TXUIListItem* pItem = GetItem(a_iItemIndex);
	TXUIElement* pVisual = pItem != TNULL ? pItem->GetVisual() : TNULL;
	// A negative result marks an item without a usable visual. Unlike GetItemVisual, this query
	// logs nothing and leaves the list unchanged.
	if (pVisual == TNULL || !pVisual->IsA(&TGetClass(TXUIVisual))) return -1.0f;
	return static_cast<TXUIVisual*>(pVisual)->GetTimelineControl()->GetTime();
}

const TWCHAR* APlomCarouselList::GetItemNumber(TINT a_iItemIndex) const
{
	if (m_awszItemNumbers == TNULL || a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumArrayItems) return TNULL;
	return m_awszItemNumbers[a_iItemIndex];
}

// ---- Items ----

TINT APlomCarouselList::WrapIndex(TINT a_iIndex) const
{
	const TINT iCount = TINT(m_uiNumItems);
	if (iCount <= 0) return 0;
	// The remainder keeps the sign of the index, hence the correction: with 10 items, -1 becomes 9
	// and 12 becomes 2. An empty list returns 0 earlier, which avoids dividing by zero.
	const TINT iWrapped = a_iIndex % iCount;
	return iWrapped < 0 ? iWrapped + iCount : iWrapped;
}

TXUIVisual* APlomCarouselList::GetItemVisual(TINT a_iItemIndex)
{
	TXUIListItem* pItem = GetItem(a_iItemIndex);
	TXUIElement* pVisual = pItem != TNULL ? pItem->GetVisual() : TNULL;
	// The class is checked before the cast, since GetVisual returns a plain element.
	if (pVisual != TNULL && pVisual->IsA(&TGetClass(TXUIVisual))) return static_cast<TXUIVisual*>(pVisual);
	// The bit is shared by all items, so the message names just the first one found without a
	// visual.
	if ((m_uiLoggedMissing & CAROUSELMISSING_VISUAL) == 0) {
		m_uiLoggedMissing |= CAROUSELMISSING_VISUAL;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Carousel list: item %d has no visual; its place is not moved", a_iItemIndex);
	}
	return TNULL;
}

void APlomCarouselList::SetItemTime(TINT a_iItemIndex, TFLOAT a_fTime)
{
	if (TXUIVisual* pVisual = GetItemVisual(a_iItemIndex)) pVisual->SetTime(a_fTime);
}

TXUIElement* APlomCarouselList::FindItemChild(TINT a_iItemIndex, const TWCHAR* a_wszName, TUINT32 a_uiLogBit)
{
	TXUIVisual* pVisual = GetItemVisual(a_iItemIndex);
	TXUIElement* pChild = pVisual != TNULL ? pVisual->FindChildElement(a_wszName) : TNULL;
	// A missing visual is left out here because GetItemVisual reports it under its own bit.
	if (pChild == TNULL && pVisual != TNULL && (m_uiLoggedMissing & a_uiLogBit) == 0) {
		m_uiLoggedMissing |= a_uiLogBit;
		TCHAR szName[32];
		// The limit is one less than the buffer, which leaves room for the terminator.
		T2String16::UnicodeToChar(szName, a_wszName, TINT(sizeof(szName)) - 1);
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Carousel list: item visual has no \"%s\"", szName);
	}
	return pChild;
}

void APlomCarouselList::SetItemChildVisible(TINT a_iItemIndex, const TWCHAR* a_wszName, TUINT32 a_uiLogBit,
                                            TBOOL a_bVisible)
{
	// A missing child is skipped, so a skin without this part still works.
	if (TXUIElement* pChild = FindItemChild(a_iItemIndex, a_wszName, a_uiLogBit)) pChild->SetVisible(a_bVisible);
}
