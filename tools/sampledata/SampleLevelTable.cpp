#include "tools/sampledata/SampleLevelTable.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tools/formats/VSFBuilder.h"
#include "tools/sampledata/SampleArena.h"
#include "tools/sampledata/SampleHarbour.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleRooftops.h"
#include "tools/sampledata/SampleStreet.h"
#include "tools/sampledata/SampleTutorial.h"
#include "tools/sampledata/SampleVenice.h"
#include "tools/sampledata/SampleWalkways.h"
#include "tools/sampledata/SampleYard.h"

namespace SampleData {

namespace {

using VarenFormats::VRBBuilder;

constexpr uint32_t LEVEL_RECORD_SIZE = 100;

const std::vector<SampleLevelEntry> s_vecMenuLevels = {
    // The tutorial's course (SampleTutorial.h), none of the story's levels: its record names its
    // title (no sprint: the timer's percentage is the default).
    {"tutorial", TUTORIAL_FOLDER, "LVL_TUTORIAL", "calm", 0, 0, 10,
     {TUTORIAL_MEDAL_POINTS[0], TUTORIAL_MEDAL_POINTS[1], TUTORIAL_MEDAL_POINTS[2]}, TUTORIAL_ENVIRONMENT, TutorialLevel, 100,
     TUTORIAL_TITLE_STRING},
    // The story's second level, the harbour (SampleHarbour.h), and its third, the rooftops
    // (SampleRooftops.h): the story level selection starts a level by its story name, and the
    // debug lists take its story index from its identifier. Each one's music is the track the
    // level selection's music panel offers first for it, which it plays when no other is chosen.
    {HARBOUR_LEVEL, HARBOUR_FOLDER, HARBOUR_LEVEL, "M02_Funk2", 0, 3, 10, {2000, 5000, 10000}, HARBOUR_ENVIRONMENT,
     HarbourLevel},
    {ROOFTOPS_LEVEL, ROOFTOPS_FOLDER, ROOFTOPS_LEVEL, "M10_HipHop", 0, 3, 15,
     {ROOFTOPS_MEDAL_POINTS[0], ROOFTOPS_MEDAL_POINTS[1], ROOFTOPS_MEDAL_POINTS[2]}, ROOFTOPS_ENVIRONMENT, RooftopsLevel},
    // The game's first sprint, whose loading texts the sample has: the canal course
    // (SampleVenice.h). The first story level's panel starts it by this name, and the debug lists
    // take its sprint index from its identifier. Its timer is its percentage of its race's markers'
    // count, in minutes.
    {SPRINT_LEVEL, SPRINT_FOLDER, SPRINT_LEVEL, "calm", 1, 0, 4,
     {VENICE_MEDAL_POINTS[0], VENICE_MEDAL_POINTS[1], VENICE_MEDAL_POINTS[2]}, VENICE_ENVIRONMENT, VeniceLevel, VENICE_TIME_PERCENT},
    // The arenas (SampleYard.h, SampleWalkways.h): a short match (SampleArena.h).
    {MP_YARD_LEVEL, MP_YARD_FOLDER, "LVL_MP_YARD", "", 0, 0, ARENA_MATCH_MINUTES, {-1, -1, -1}, MP_YARD_ENVIRONMENT, YardLevel},
    // The first story level: the street (SampleStreet.h), without an intro movie. Its route wins
    // silver (3100 to 3400 points): the buildings it paints, the challenge and the soldier. Its
    // identifier is the story level's name, from which the debug lists take its level index.
    {STREET_LEVEL, STREET_FOLDER, STREET_LEVEL, "calm", 0, 0, 10,
     {STREET_MEDAL_POINTS[0], STREET_MEDAL_POINTS[1], STREET_MEDAL_POINTS[2]}, STREET_ENVIRONMENT, StreetLevel},
    {WALKWAYS_LEVEL, WALKWAYS_FOLDER, "LVL_MP_YARD", "", 0, 0, ARENA_MATCH_MINUTES, {-1, -1, -1}, WALKWAYS_ENVIRONMENT,
     WalkwaysLevel},
};

// The engine's test bed, with the values the tutorial's record had when it played the test bed.
const SampleLevelEntry s_oTestBed = {TEST_BED_LEVEL, TEST_BED_FOLDER, "LVL_TESTBED", "calm", 0, 0, 10, {5000, 10000, 20000}};

// Multiplayer levels' names begin "MP_" (the game status reads any such name as multiplayer).
bool IsArenaName(const char* a_szName)
{
	return std::strncmp(a_szName, "MP_", 3) == 0;
}

std::vector<uint8_t> LevelTableOf(const std::vector<SampleLevelEntry>& a_rLevels)
{
	VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	const uint32_t uiCount = uint32_t(a_rLevels.size());
	uint32_t uiHeader = oVRB.AppendWord(iSection, uiCount);
	uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
	uint32_t uiArray = oVRB.AppendZeros(iSection, uiCount * LEVEL_RECORD_SIZE);
	oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);

	for (uint32_t i = 0; i < uiCount; i++) {
		const SampleLevelEntry& rLevel = a_rLevels[i];
		uint32_t uiRecord = uiArray + i * LEVEL_RECORD_SIZE;
		oVRB.PatchWord(iSection, uiRecord + 12, uint32_t(rLevel.m_iTitleString));
		oVRB.PatchWord(iSection, uiRecord + 40, 1);
		// Terrain streaming: an arena loads every cell instead, since play tracks no hero for the
		// streaming in a multiplayer level and a restarted match would get no cell back.
		oVRB.PatchWord(iSection, uiRecord + 44, IsArenaName(rLevel.m_szName) ? 0 : 1);
		oVRB.PatchWord(iSection, uiRecord + 48, uint32_t(rLevel.m_iSprint));
		oVRB.PatchWord(iSection, uiRecord + 56, rLevel.m_iSprint ? uint32_t(rLevel.m_iSprintTimePercent) : 0);
		oVRB.PatchWord(iSection, uiRecord + 80, uint32_t(rLevel.m_iStartPaint));
		oVRB.PatchWord(iSection, uiRecord + 84, i % 9);
		oVRB.PatchWord(iSection, uiRecord + 88, 10000);
		// Medals by points only: no time thresholds.
		oVRB.PatchWord(iSection, uiRecord + 52, 0);
		for (uint32_t m = 0; m < 3; m++) {
			oVRB.PatchWord(iSection, uiRecord + 28 + 4 * m, uint32_t(-1));
			oVRB.PatchWord(iSection, uiRecord + 60 + 4 * m, uint32_t(rLevel.m_aiMedalPoints[m]));
		}
		if (rLevel.m_iTimerMinutes > 0) {
			uint32_t uiTimer = oVRB.AppendWord(iSection, uint32_t(rLevel.m_iTimerMinutes));
			oVRB.AppendWord(iSection, uint32_t(rLevel.m_iTimerMinutes / 2));
			oVRB.Pointer(iSection, uiRecord + 92, iSection, uiTimer);
			oVRB.Pointer(iSection, uiRecord + 96, iSection, uiTimer + 4);
		}
	}
	// Texts last, so the words above stay aligned.
	for (uint32_t i = 0; i < uiCount; i++) {
		const SampleLevelEntry& rLevel = a_rLevels[i];
		uint32_t uiRecord = uiArray + i * LEVEL_RECORD_SIZE;
		VRBTextField(oVRB, iSection, uiRecord + 0, rLevel.m_szName);
		VRBTextField(oVRB, iSection, uiRecord + 4, rLevel.m_szFolder);
		VRBTextField(oVRB, iSection, uiRecord + 8, rLevel.m_szIdentifier);
		VRBTextField(oVRB, iSection, uiRecord + 20, rLevel.m_szEnvironment);
		VRBTextField(oVRB, iSection, uiRecord + 24, rLevel.m_szMusic);
	}
	oVRB.Symbol("LevelsMain", iSection, uiHeader);
	return oVRB.Finish();
}

} // namespace

const std::vector<SampleLevelEntry>& MenuLevels()
{
	return s_vecMenuLevels;
}

const KitLevel* KitLevelOfFolder(const std::string& a_strFolder)
{
	for (const SampleLevelEntry& rLevel : s_vecMenuLevels)
		if (rLevel.m_fnKit != nullptr && a_strFolder == rLevel.m_szFolder) return &rLevel.m_fnKit();
	return nullptr;
}

std::vector<std::string> LevelFolders()
{
	std::vector<std::string> vecFolders = {TEST_BED_FOLDER};
	for (const SampleLevelEntry& rLevel : s_vecMenuLevels)
		if (std::find(vecFolders.begin(), vecFolders.end(), rLevel.m_szFolder) == vecFolders.end()) vecFolders.push_back(rLevel.m_szFolder);
	return vecFolders;
}

std::vector<uint8_t> LevelTable(bool a_bTestBed)
{
	std::vector<SampleLevelEntry> vecLevels = s_vecMenuLevels;
	if (a_bTestBed) vecLevels.front() = s_oTestBed;
	return LevelTableOf(vecLevels);
}

bool WriteTestLevelTable(const std::string& a_strRoot)
{
	const std::filesystem::path oPath = std::filesystem::path(a_strRoot) / "Data" / "Levels.vrb";
	std::error_code oError;
	std::filesystem::create_directories(oPath.parent_path(), oError);
	return VarenFormats::VSFBuilder::WriteFile(oPath.string(), LevelTable(true));
}

uint32_t AppendVRBText(VRBBuilder& a_rVRB, int a_iSection, const std::string& a_strText)
{
	return a_rVRB.Append(a_iSection, a_strText.c_str(), a_strText.size() + 1);
}

void VRBTextField(VRBBuilder& a_rVRB, int a_iSection, uint32_t a_uiField, const char* a_szText)
{
	if (a_szText == nullptr) return;
	a_rVRB.Pointer(a_iSection, a_uiField, a_iSection, AppendVRBText(a_rVRB, a_iSection, a_szText));
}

} // namespace SampleData
