#pragma once
// The sample's level table ("Data/Levels.vrb", symbol "LevelsMain"): the levels the menus list,
// each with its folder and, for a level written with the level kit (LevelKit.h), its
// description. docs/sample-levels.md lists them. The engine's test bed (SampleLevel.h) is in no
// menu: the in-process tests that play it write the test table, which holds it in the first
// record, where the menus' table holds the tutorial.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/VRBBuilder.h"
#include "tools/sampledata/LevelKit.h"

namespace SampleData {

struct SampleLevelEntry
{
	const char* m_szName;
	const char* m_szFolder;
	const char* m_szIdentifier;
	const char* m_szMusic;
	int32_t m_iSprint;
	// The hero's start size, 0 .. 9.
	int32_t m_iStartPaint;
	// The time limit in whole minutes (the mode-2 limit is half of it); 0 for none.
	int32_t m_iTimerMinutes;
	// Points needed for medals 1 to 3; -1 for a medal the level does not give.
	int32_t m_aiMedalPoints[3];
	// "default" or the name of its own environment file, "envfx/<name>.vrb".
	const char* m_szEnvironment = "default";
	// The level's description when the kit writes its folder; null for a folder holding the test
	// bed's blocks.
	const KitLevel& (*m_fnKit)() = nullptr;
	// A sprint's level timer in minutes (rounded up): this percentage of the progress total its
	// first challenge shows (a race's markers, a paint sprint's buildings).
	int32_t m_iSprintTimePercent = 100;
	// A level outside the story's ten: the string of its title on the score screen; 0 for none.
	int32_t m_iTitleString = 0;
};

// The test bed's table name; its folder is TEST_BED_FOLDER (SampleLevel.h).
constexpr const char* TEST_BED_LEVEL = "TestBed";

// The menus' levels, in table order.
const std::vector<SampleLevelEntry>& MenuLevels();
// The kit's description of the level whose folder is a_strFolder; null when the kit does not
// write it.
const KitLevel* KitLevelOfFolder(const std::string& a_strFolder);
// Every level folder once, the test bed's among them.
std::vector<std::string> LevelFolders();

// The table the game reads: the menus' levels, or with a_bTestBed the test table.
std::vector<uint8_t> LevelTable(bool a_bTestBed);
// Writes the test table as "<a_strRoot>/Data/Levels.vrb"; false when it cannot be written.
bool WriteTestLevelTable(const std::string& a_strRoot);

// A text appended to a section of a VRB; its offset.
uint32_t AppendVRBText(VarenFormats::VRBBuilder& a_rVRB, int a_iSection, const std::string& a_strText);
// A text field of a VRB record: a pointer to the text appended to the section; nothing for none.
void VRBTextField(VarenFormats::VRBBuilder& a_rVRB, int a_iSection, uint32_t a_uiField, const char* a_szText);

} // namespace SampleData
