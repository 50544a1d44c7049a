#pragma once
// The carousel of music tracks from which the player picks the music of a level: the twelve
// selectable tracks of the music manager and a last item, the random choice. Tracks the
// current level may not use show as locked; the track under the cursor is previewed as a
// streamed sound once the stream banks are ready. A choice sets the music override and then,
// by the list's mode, starts the level, opens the music mixer or goes back.

#include "engine/Core/TTypes.h"
#include "game/XUI/ElementTypes/APlomCarouselList.h"

namespace Varen {
class TXUIElement;
class TXUIListItem;
} // namespace Varen

class APlomTrackList : public APlomCarouselList
{
	TDECLARE_CLASS(APlomTrackList, APlomCarouselList)

public:
	static constexpr TINT MAX_ITEMS = 27;
	static constexpr TINT PREVIEW_NAME_SIZE = 128;
	// The boss level, whose only tracks are the boss's.
	static constexpr TINT BOSS_LEVEL = 9;
	// Locale text of the random item.
	static constexpr TINT STRING_RANDOM = 595;
	static constexpr const TCHAR* RANDOM_TRACK = "RANDOM";
	// The streamed preview of a track: its name with this format.
	static constexpr const TCHAR* PREVIEW_FORMAT = "%s.wav";
	// The state's exit action that leaves the menus and loads the chosen level.
	static constexpr TINT EXIT_LOAD_LEVEL = 2;
	static constexpr TFLOAT RESUME_FADE_IN = 1.0f;

	// Builds the twelve tracks and the random item.
	APlomTrackList();
	// Streams stopped and banks released, the music back with a fade-in.
	~APlomTrackList() override;

	// ---- T2GUIElement ----
	// Plays a pending preview once the banks are ready, steps the stream player.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Opens the preview bank, builds the carousel and selects the first item.
	void OnCreated() override;

	// ---- TXUIList ----
	// Builds the items again when there are none.
	const TWCHAR* GetItemText(TINT a_iItemIndex) override;
	// A pressed item is chosen.
	void OnItemPress(Varen::TXUIListItem* a_pItem) override;

	// ---- Carousel ----
	// The item's track may be chosen for the list's level.
	TBOOL IsItemUnlocked(TINT a_iItemIndex) override;

	// Sets the override for the chosen item and leaves by the list's mode; a locked track,
	// or a random choice with no track available, is refused with the locked feedback.
	void OnItemChosen(Varen::TXUIElement* a_pItem);
	// Level -1 (none), 0 and n >= 1 focus items 0, 0 and n + 1; every item's lock is shown.
	void SelectTrackForLevel(TINT a_iLevel);
	// The item a random choice takes: uniform over the available tracks, never the random
	// item itself; -1 when no track is available.
	TINT PickRandomItem();

	void SetStartsLevel(TBOOL a_bStartsLevel) { m_bStartsLevel = a_bStartsLevel; }
	void SetActive(TBOOL a_bActive) { m_bActive = a_bActive; }
	void SetOpensMixer() { m_bOpensMixer = TTRUE; }
	// Plays the stream of that name once the banks are ready and it does not already play; a
	// name that no bank holds fades the playing previews out instead.
	void QueuePreview(const TCHAR* a_szStreamName);
	void DropPreview() { m_bPreviewPending = TFALSE; }

	TBOOL IsPreviewPending() const { return m_bPreviewPending; }
	const TCHAR* GetPreviewName() const { return m_szPreviewName; }
	TBOOL IsActive() const { return m_bActive; }
	TBOOL IsOpensMixer() const { return m_bOpensMixer; }
	TINT GetLevel() const { return m_iLevel; }
	TINT GetRandomIndex() const { return m_iRandomIndex; }
	TUINT32 GetNumTracks() const { return m_uiNumTracks; }
	// Null outside the items.
	const TCHAR* GetTrackName(TINT a_iItemIndex) const;

private:
	void BuildItems();
	void SetOverride(TINT a_iItemIndex);
	void Leave(Varen::TXUIElement* a_pItem);
	void StartLevel(Varen::TXUIElement* a_pItem);
	void OpenMixer();

	const TWCHAR* m_awszItemTexts[MAX_ITEMS];
	const TCHAR* m_aszTrackNames[MAX_ITEMS];
	TCHAR m_szPreviewName[PREVIEW_NAME_SIZE];
	TINT m_iRandomIndex;
	TUINT32 m_uiNumTracks;
	TINT m_iLevel;
	TBOOL m_bOpensMixer;
	TBOOL m_bStartsLevel;
	TBOOL m_bActive;
	TBOOL m_bPreviewPending;
};
