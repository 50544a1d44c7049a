#pragma once
// A list shown as a carousel: the current item in the middle, m_iSideItems on each side, the
// others parked at the ends, every item gliding to its new place when the owner scrolls. An
// item's place is the time of its visual's timeline, which the scene file animates along the
// carousel path; the carousel only picks each item's time. Items the current profile has not
// unlocked show their "Locked" and "Static" children. The owner drives it: ScrollBack and
// ScrollForward on left and right, PulseLocked when a locked item is chosen, GetCurrentText for
// the caption, and SetSelectionElement for the element hidden while the carousel moves.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIList.h"

namespace Varen {
class TXUIScene;
class TXUIVisual;
} // namespace Varen

class APlomCarouselList : public Varen::TXUIList
{
	TDECLARE_CLASS(APlomCarouselList, Varen::TXUIList)

public:
	// Which profile word unlocks the items, chosen by the parent scene.
	enum UNLOCKKIND : TINT
	{
		UNLOCK_NONE = -1,
		UNLOCK_MOVIES = 0,
		UNLOCK_CUTSCENES = 1,
		UNLOCK_GALLERIES = 2,
		UNLOCK_MPLEVELS = 3,
		UNLOCK_MUSIC = 4,
	};

	static constexpr TINT DEFAULT_SIDE_ITEMS = 2;
	// Item counts the parent menus give.
	static constexpr TUINT32 NUM_GALLERY_ITEMS = 10;
	static constexpr TUINT32 NUM_MOVIE_ITEMS = 10;
	static constexpr TUINT32 NUM_CUTSCENE_ITEMS = 12;
	static constexpr TUINT32 NUM_MPLEVEL_ITEMS = 9;
	// Item indices each kind's image table accepts.
	static constexpr TINT NUM_GALLERY_UNLOCKS = 11;
	static constexpr TINT NUM_MOVIE_UNLOCKS = 10;
	static constexpr TINT NUM_CUTSCENE_UNLOCKS = 12;
	static constexpr TINT NUM_MPLEVELS = 9;
	static constexpr TINT NUM_MOODS = 13;
	// Wide characters of an item number and of a music caption, terminator included.
	static constexpr TINT NUMBER_SIZE = 8;
	static constexpr TINT CAPTION_SIZE = 32;
	// Targets this close to an end of the timeline snap to it.
	static constexpr TFLOAT SNAP_DISTANCE = 0.001f;
	// The refused sound of the front end's group.
	static constexpr TINT SOUNDGROUP_FRONTEND = 2;
	static constexpr TINT SOUND_LOCKED = 64;

	APlomCarouselList();
	// Frees the per-item arrays, then the list.
	~APlomCarouselList() override;

	// ---- T2GUIElement ----
	// Moves every item's timeline towards its target at one second per second.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Pointer input never picks an item.
	Varen::TXUIElement* GetElementAt(const Varen::TVector2& a_rvPoint, const Varen::TVector2& a_rvScale,
	                                 TINT a_iController) override;
	// Takes count and unlock kind from the parent scene, builds the items and lays them out.
	void OnCreated() override;

	// ---- TXUIList ----
	// The parent menu's image of the item; null for an index out of its range or without one.
	const TWCHAR* GetItemImage(TINT a_iItemIndex) override;
	// Jumps to the item without animation.
	void SetFocussedItem(TINT a_iItemIndex) override;

	// ---- Carousel ----
	// Whether a music item is unlocked; every item is here.
	virtual TBOOL IsItemUnlocked(TINT a_iItemIndex);

	// Start a move to the previous or next item, wrapping; ignored while a move runs. True.
	TBOOL ScrollBack();
	TBOOL ScrollForward();
	// The caption of the current item by kind; null when the kind has none.
	const TWCHAR* GetCurrentText();
	// Refused sound, then the current item's "Locked" child pulses.
	void PulseLocked();
	void SetSelectionElement(Varen::TXUIElement* a_pElement) { m_pSelectionElement = a_pElement; }

	TBOOL IsMoving() const { return m_bMoving; }
	TBOOL IsAtFirstItem() const { return m_uiFocussedItem == 0; }
	TBOOL IsAtLastItem() const { return m_uiNumItems == 0 || m_uiFocussedItem + 1 == m_uiNumItems; }
	UNLOCKKIND GetUnlockKind() const { return m_eUnlockKind; }
	TINT GetSideItems() const { return m_iSideItems; }
	TFLOAT GetTimelineLength() const { return m_fTimelineLength; }
	TFLOAT GetItemStep() const { return m_fItemStep; }
	// The item's target time; 0 outside the items.
	TFLOAT GetTargetTime(TINT a_iItemIndex) const;
	// The item's timeline time; -1 without items or a visual.
	TFLOAT GetItemTime(TINT a_iItemIndex) const;
	// The item's number text ("1" for item 0); null outside the items.
	const TWCHAR* GetItemNumber(TINT a_iItemIndex) const;

private:
	typedef TWCHAR t_ItemNumber[NUMBER_SIZE];

	// Kind and item count by the class or id of the parent scene.
	void ReadParentScene();
	// The parent scene is, or derives from, the class of that registered name.
	TBOOL IsParentA(const TCHAR* a_szClassName) const;
	TBOOL IsMusicScene() const;
	// Shows "Locked" and "Static" of a locked item; leaves them alone without an unlock kind.
	void ShowLocked(TINT a_iItemIndex);
	TBOOL IsLocked(TINT a_iItemIndex);
	// Places the side items before the current one above the middle.
	void PlaceSideItems(TFLOAT a_fHalf);
	// Draws the current item over the items before it, and those over the items after it.
	void ReorderItems();
	// One step of every target; a_fDirection -1 goes back, +1 forward.
	void StepTargets(TINT a_iFirst, TFLOAT a_fDirection);
	// Ends the move: the new current item's frame hides and the selection element shows.
	void EndMove();

	// An index wrapped into the items.
	TINT WrapIndex(TINT a_iIndex) const;
	TINT GetCurrent() const { return TINT(m_uiFocussedItem); }
	// The item's visual; null (logged once) when it has none.
	Varen::TXUIVisual* GetItemVisual(TINT a_iItemIndex);
	void SetItemTime(TINT a_iItemIndex, TFLOAT a_fTime);
	// A named child of the item's visual; null (logged once per name) when it has none.
	Varen::TXUIElement* FindItemChild(TINT a_iItemIndex, const TWCHAR* a_wszName, TUINT32 a_uiLogBit);
	void SetItemChildVisible(TINT a_iItemIndex, const TWCHAR* a_wszName, TUINT32 a_uiLogBit, TBOOL a_bVisible);

	Varen::TXUIScene* m_pParentScene;
	TINT m_iSideItems;
	TFLOAT m_fTimelineLength;
	TFLOAT m_fItemStep;
	TFLOAT* m_afTargetTimes;
	Varen::TXUIElement* m_pSelectionElement;
	t_ItemNumber* m_awszItemNumbers;
	UNLOCKKIND m_eUnlockKind;
	TBOOL m_bMoving;
	TFLOAT m_fFlip1Time;
	TFLOAT m_fFlip2Time;
	TBOOL m_bFlipPending;
	TWCHAR m_wszCaption[CAPTION_SIZE];
	// What was missing and has been logged, one bit per kind of element.
	TUINT32 m_uiLoggedMissing;
	// Items of the per-item arrays.
	TUINT32 m_uiNumArrayItems;
};
