#pragma once
// The level table of the whole game: one asset container whose symbol "LevelsMain" holds the
// level count and the array of level property records, used in place, and a hash from level
// name to level index. A table that is missing, malformed or names a level twice is refused
// as a whole: it then holds no levels.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/THashTable.h"

class ALevelInformation : public Varen::TVRB
{
public:
	// Level property record (file record). Texts are relocated pointers into the container;
	// the fields named m_aField* are read elsewhere or not at all.
	struct LevelProperties
	{
		Varen::TPtr32<const TCHAR> m_name;
		// The level's data folder under "data/"; never empty.
		Varen::TPtr32<const TCHAR> m_directory;
		Varen::TPtr32<const TCHAR> m_identifier;
		// The locale string of the title of a level outside the story's ten, which name theirs by
		// their number (the score screen); 0 for none.
		TINT32 m_titleString;
		// Null or empty for none.
		Varen::TPtr32<const TCHAR> m_introMovie;
		// "default" or empty selects the default environment-effects block.
		Varen::TPtr32<const TCHAR> m_envFxSettings;
		// Empty selects "default".
		Varen::TPtr32<const TCHAR> m_music;
		// Medals 1 to 3: whole seconds of time left needed, -1 not tested.
		TINT32 m_aiMedalSeconds[3];
		TINT32 m_debugListed;
		// 1 streams the terrain cells around the start; anything else loads every cell.
		TINT32 m_terrainStreaming;
		TINT32 m_sprintLevel;
		// What the medal point thresholds measure: 0 points, 1 challenge progress.
		TINT32 m_medalBasis;
		TINT32 m_sprintTimerPercent;
		// Medals 1 to 3: points (or progress) needed, -1 not tested. A medal with neither threshold
		// is not given in the level.
		TINT32 m_aiMedalPoints[3];
		// Sector switches' unlock thresholds by sector index: points (level modes -1, 0 and 3) and
		// percent painted (mode 2), NUM_SECTORS entries each; null for none.
		Varen::TPtr32<const TINT32> m_pSectorScores;
		Varen::TPtr32<const TINT32> m_pSectorPercentages;
		TINT32 m_startPaint;
		// 0 to 8.
		TINT32 m_sprintColourIndex;
		// 0 or less means 10000.
		TINT32 m_musicProgressMax;
		// Level timer of the level modes -1, 0 and 3, and of mode 2, in whole minutes (-1
		// untimed); null for none.
		Varen::TPtr32<const TINT32> m_pTimerValue;
		Varen::TPtr32<const TINT32> m_pTimerValueMode2;
	};

	// The record of symbol "LevelsMain".
	struct LevelHeader
	{
		TINT32 m_levelCount;
		Varen::TPtr32<LevelProperties> m_pLevels;
	};

	static constexpr TINT NUM_SECTORS = 10;

	// Name keys are zero-padded to this many bytes; longer names are compared on these only.
	static constexpr TINT NAME_KEY_SIZE = 128;

	ALevelInformation();
	~ALevelInformation();

	static ALevelInformation* GetSingleton() { return sm_singleton; }

	// Loads the table (closing the previous one); false, with an error in the log, when the
	// file cannot be loaded or its table is refused.
	TBOOL Load(const TCHAR* a_szFileName);

	// Null when no table is loaded.
	LevelHeader* GetLevelHeader() const { return m_pHeader; }
	TINT GetNumLevels() const { return (m_pHeader != TNULL) ? m_pHeader->m_levelCount : 0; }
	// Null (reported) for an index outside the table.
	LevelProperties* GetLevel(TINT a_iLevelIndex) const;
	// Case-sensitive; -1 when absent.
	TINT GetLevelIndex(const TCHAR* a_szName);
	// -1 when the pointer is no record of the table.
	TINT GetLevelIndexFromRecord(const LevelProperties* a_pLevel) const;

private:
	static TBOOL CompareNames(const void* a_pKey, const void* a_pItem, TINT a_iItemSize);
	static void MakeKey(const TCHAR* a_szName, TCHAR (&a_rKey)[NAME_KEY_SIZE]);

	TBOOL IsRecordSound(const LevelProperties& a_rLevel) const;
	TBOOL IsTableSound(const LevelHeader* a_pHeader) const;
	TBOOL BuildNameHash();
	void Forget();

	static ALevelInformation* sm_singleton;

	LevelHeader* m_pHeader;
	Varen::THashTable m_oNameHash;
};

static_assert(sizeof(ALevelInformation::LevelProperties) == 100);
static_assert(offsetof(ALevelInformation::LevelProperties, m_directory) == 4);
static_assert(offsetof(ALevelInformation::LevelProperties, m_identifier) == 8);
static_assert(offsetof(ALevelInformation::LevelProperties, m_titleString) == 12);
static_assert(offsetof(ALevelInformation::LevelProperties, m_introMovie) == 16);
static_assert(offsetof(ALevelInformation::LevelProperties, m_envFxSettings) == 20);
static_assert(offsetof(ALevelInformation::LevelProperties, m_music) == 24);
static_assert(offsetof(ALevelInformation::LevelProperties, m_aiMedalSeconds) == 28);
static_assert(offsetof(ALevelInformation::LevelProperties, m_debugListed) == 40);
static_assert(offsetof(ALevelInformation::LevelProperties, m_terrainStreaming) == 44);
static_assert(offsetof(ALevelInformation::LevelProperties, m_sprintLevel) == 48);
static_assert(offsetof(ALevelInformation::LevelProperties, m_medalBasis) == 52);
static_assert(offsetof(ALevelInformation::LevelProperties, m_sprintTimerPercent) == 56);
static_assert(offsetof(ALevelInformation::LevelProperties, m_aiMedalPoints) == 60);
static_assert(offsetof(ALevelInformation::LevelProperties, m_pSectorScores) == 72);
static_assert(offsetof(ALevelInformation::LevelProperties, m_pSectorPercentages) == 76);
static_assert(offsetof(ALevelInformation::LevelProperties, m_startPaint) == 80);
static_assert(offsetof(ALevelInformation::LevelProperties, m_sprintColourIndex) == 84);
static_assert(offsetof(ALevelInformation::LevelProperties, m_musicProgressMax) == 88);
static_assert(offsetof(ALevelInformation::LevelProperties, m_pTimerValue) == 92);
static_assert(offsetof(ALevelInformation::LevelProperties, m_pTimerValueMode2) == 96);
static_assert(sizeof(ALevelInformation::LevelHeader) == 8);
