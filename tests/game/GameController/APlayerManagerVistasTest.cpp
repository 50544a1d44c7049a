/*
 * Checks the scoring of vistas in three stages: ranking given counts, counting painted terrain
 * instances from a camera's list or from its frustum, and running the sequence that enters a view,
 * waits for the world, scores it and shows the result. CalculateVistaScore collects the counts and
 * ranks them, and the sequence turns that score into a HUD count and lines of text.
 * VistaInstanceSet owns the instances that a list camera points to, so it has to outlive the
 * scoring. The recording neighbours and services replace the HUD, the locale and the level's state
 * and log the calls in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TBoxTree.h"
#include "engine/Varen/T2String16.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/AVistaNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using Varen::TMatrix44;
using Varen::TPlane;
using Varen::TQuaternion;
using Varen::TVector4;
using VistaScore = APlayerManager::VistaScore;

constexpr float kVistaTestPi = 3.14159265f;

// Narrows each 16-bit unit to one char, which suits the plain ASCII texts compared here, and reads
// up to the terminating zero.
std::string VistaText(const TWCHAR* a_wszText)
{
	std::string strOut;
	for (const TWCHAR* p = a_wszText; *p != 0; p++) strOut += char(*p);
	return strOut;
}

// ---- Rank and advice -------------------------------------------------------------------------

struct VistaRankCase
{
	const char* m_szName;
	// Painted and total of landmarks, public spaces, billboards, trees and buildings.
	int m_aiLandmarks[2], m_aiPublic[2], m_aiBillboards[2], m_aiTrees[2], m_aiBuildings[2];
	int m_aiColours[APlayerManager::NUM_VISTA_COLOUR_SLOTS];
	// Distinct patterns seen, and whether the region has pattern records.
	int m_iPatterns;
	// When false the case may still list patterns; the last row of the table uses this to show
	// that they then count for nothing.
	bool m_bRegionPatterns;
	int m_iRank;
	float m_fScore;
	int m_iMessage;
};

VistaScore MakeRankedVista(const VistaRankCase& a_rCase)
{
	VistaScore oScore = {};
	// Starts with no advice and no rank. The row for the best rank expects the message to be still
	// -1 after ranking, so there is nothing left to advise.
	oScore.m_iMessage = -1;
	oScore.m_iRank = APlayerManager::VISTA_RANK_None;
	oScore.m_iLandmarksPainted = a_rCase.m_aiLandmarks[0], oScore.m_iLandmarksTotal = a_rCase.m_aiLandmarks[1];
	oScore.m_iPublicSpacesPainted = a_rCase.m_aiPublic[0], oScore.m_iPublicSpacesTotal = a_rCase.m_aiPublic[1];
	oScore.m_iBillboardsPainted = a_rCase.m_aiBillboards[0], oScore.m_iBillboardsTotal = a_rCase.m_aiBillboards[1];
	oScore.m_iTreesPainted = a_rCase.m_aiTrees[0], oScore.m_iTreesTotal = a_rCase.m_aiTrees[1];
	oScore.m_iBuildingsPainted = a_rCase.m_aiBuildings[0], oScore.m_iBuildingsTotal = a_rCase.m_aiBuildings[1];
	for (int i = 0; i < APlayerManager::NUM_VISTA_COLOUR_SLOTS; i++) oScore.m_aiColourCounts[i] = a_rCase.m_aiColours[i];
	// Distinct patterns go into every third slot with a count of 2 each, so two patterns fill
	// slots 0 and 3. A ranking that added up the counts would see 4 instead of 2.
	for (int i = 0; i < a_rCase.m_iPatterns; i++) oScore.m_aiPatternCounts[i * 3] = 2;
	APlayerManager::RankVistaScore(oScore, a_rCase.m_bRegionPatterns);
	return oScore;
}

// The spread gives each of the seven paint slots its count divided by the average, capped at 1,
// and takes the mean. In the best row the counts add up to 350, the average is 50, five slots give
// 1 and two give 0.3, so 5.6 / 7 is exactly 80 percent. In the row short of spread the average is
// 8, and 5.5 / 7 gives 78.6 and only the second rank.
TEST(APlayerManagerVistaRankTest, EachRankRowAndItsAdvice)
{
	// Colour counts by slot 0..8 (slot 4 is ink).
	const VistaRankCase aCases[] = {
	    {"nothing seen", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {}, 0, true, 83, 0.0f, 93},
	    // LPB 100, BT 85, spread exactly 80 (five slots at 64, two at 15), seven colours, two patterns.
	    {"every threshold of the best rank", {1, 1}, {0, 0}, {0, 0}, {0, 0}, {17, 20}, {0, 64, 64, 64, 0, 64, 64, 15, 15}, 2, true, 84, 25000.0f, -1},
	    {"second rank short of buildings", {1, 1}, {0, 0}, {0, 0}, {0, 0}, {7, 10}, {0, 4, 4, 4, 0, 4, 4, 0, 0}, 1, true, 85, 10000.0f, 91},
	    {"second rank short of trees", {0, 0}, {0, 0}, {0, 0}, {0, 2}, {10, 10}, {0, 4, 4, 4, 0, 4, 4, 0, 0}, 1, true, 85, 10000.0f, 92},
	    // Spread 78.6: four slots at 11, three at 4.
	    {"second rank short of spread", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 11, 11, 11, 0, 11, 4, 4, 4}, 2, true, 85, 10000.0f, 94},
	    {"second rank short of patterns", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 5, 5, 5, 0, 5, 5, 5, 5}, 1, true, 85, 10000.0f, 95},
	    {"third rank, landmarks least painted", {1, 2}, {0, 0}, {0, 0}, {0, 0}, {5, 10}, {0, 3, 3, 3, 0, 0, 0, 0, 0}, 1, true, 86, 5000.0f, 88},
	    {"third rank, public spaces least painted", {1, 1}, {0, 1}, {1, 1}, {0, 0}, {5, 10}, {0, 3, 3, 3, 0, 0, 0, 0, 0}, 1, true, 86, 5000.0f, 90},
	    {"third rank, billboards least painted", {1, 1}, {1, 1}, {0, 1}, {0, 0}, {5, 10}, {0, 3, 3, 3, 0, 0, 0, 0, 0}, 1, true, 86, 5000.0f, 89},
	    {"fourth rank", {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 10}, {0, 0, 0, 0, 0, 0, 0, 1, 0}, 0, true, 87, 1000.0f, 91},
	    // Without pattern records no pattern counts, and every rank but the last needs one.
	    {"best counts in a region without patterns", {1, 1}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 5, 5, 5, 0, 5, 5, 5, 5}, 2, false, 87, 1000.0f, 95},
	};
	// Several rows miss more than one goal, which fixes the order of the advice. The row short of
	// buildings has 70 percent of them, a spread of 5 / 7 or 71.4 and a single pattern, and the
	// message is still the one for buildings.
	for (const VistaRankCase& rCase : aCases) {
		const VistaScore oScore = MakeRankedVista(rCase);
		EXPECT_EQ(oScore.m_iRank, rCase.m_iRank) << rCase.m_szName;
		// Exact comparison is fine because a score is one fixed whole number per rank, not a
		// calculated one.
		EXPECT_EQ(oScore.m_fScore, rCase.m_fScore) << rCase.m_szName;
		EXPECT_EQ(oScore.m_iMessage, rCase.m_iMessage) << rCase.m_szName;
	}
}

TEST(APlayerManagerVistaRankTest, SharesSpreadAndColoursOfTheCounts)
{
	// Empty totals count as all painted; equal colour counts spread fully.
	const VistaRankCase oEqual = {"", {0, 0}, {0, 0}, {0, 0}, {1, 4}, {2, 4}, {0, 3, 3, 3, 0, 3, 3, 3, 3}, 0, true, 0, 0, 0};
	// The trailing zeros of this case are the expected rank, score and message of the table test;
	// MakeRankedVista does not read them.
	VistaScore oScore = MakeRankedVista(oEqual);
	EXPECT_FLOAT_EQ(oScore.m_fLPBPercent, 100.0f);
	// One of 4 trees and 2 of 4 buildings are painted, 3 of 8 together, which is 37.5 percent.
	EXPECT_FLOAT_EQ(oScore.m_fBTPercent, 37.5f);
	EXPECT_FLOAT_EQ(oScore.m_fColourSpread, 100.0f);
	EXPECT_EQ(oScore.m_iColoursUsed, 7);

	// Ink and unpainted instances are no colour used; the most and least colours skip them.
	const VistaRankCase oGrey = {"", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 9}, {5, 0, 0, 0, 4, 0, 0, 0, 0}, 0, true, 0, 0, 0};
	oScore = MakeRankedVista(oGrey);
	EXPECT_EQ(oScore.m_iColoursUsed, 0);
	// No paint colour was seen, so the average is 0 and the spread has to come out as 0 instead of
	// a division by it.
	EXPECT_FLOAT_EQ(oScore.m_fColourSpread, 0.0f);
	EXPECT_EQ(oScore.m_iRank, APlayerManager::VISTA_RANK_None);
	// With all paint slots at zero no slot beats the starting value, so the most used colour stays
	// at 0, while the least used one is the first zero counting down from 8. The 5 and the 4 in
	// slots 0 and 4 take no part.
	EXPECT_EQ(oScore.m_iMostColour, 0);
	EXPECT_EQ(oScore.m_iLeastColour, 8);

	// One colour far above the rest: the others spread by their share of the average.
	const VistaRankCase oUneven = {"", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1, 12, 0, 9, 0, 1, 0, 0}, 0, true, 0, 0, 0};
	oScore = MakeRankedVista(oUneven);
	// Without the ink in slot 4 the counts add up to 14, so the average over seven slots is 2.
	// Slot 2 with 12 is capped at 1, and the two slots with 1 give a half each.
	EXPECT_FLOAT_EQ(oScore.m_fColourSpread, 100.0f / 7.0f * (1.0f + 1.0f / 2.0f + 1.0f / 2.0f));
	EXPECT_EQ(oScore.m_iMostColour, 2);
	// The first unused slot counting down.
	EXPECT_EQ(oScore.m_iLeastColour, 8);
}

TEST(APlayerManagerVistaRankTest, PaintColoursFallIntoTheirSlots)
{
	// Colour -> slot; -1 for none.
	const int aiSlots[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 6}, {6, 5}, {7, 8}, {8, -1}, {15, -1}, {16, 4}, {17, -1}, {-1, -1}};
	// Colours and slots run in different orders, for example colour 3 goes to slot 7 and colour 4
	// to slot 3, so a colour must not be used directly as an index into the counts.
	for (const auto& rCase : aiSlots) {
		VistaScore oScore = {};
		APlayerManager::AddVistaColour(oScore, rCase[0]);
		// All slots are checked, not only the expected one. For a colour without a slot the
		// expected value is -1, which matches no index, so every count has to remain 0.
		for (int iSlot = 0; iSlot < APlayerManager::NUM_VISTA_COLOUR_SLOTS; iSlot++)
			EXPECT_EQ(oScore.m_aiColourCounts[iSlot], iSlot == rCase[1] ? 1 : 0) << "colour " << rCase[0] << " slot " << iSlot;
	}
	EXPECT_EQ(APlayerManager::GetColourNameId(3), 49);
	EXPECT_EQ(APlayerManager::GetColourNameId(9), -1);
}

// ---- Counting instances ----------------------------------------------------------------------

// Terrain instance records and the paint objects the terrain would make for them.
class VistaInstanceSet
{
public:
	// The flags hold only the type and no model is attached, which is how an instance looks before
	// its model is made. Each record has its own allocation, so the returned pointer stays valid
	// when the vector grows.
	TerrainTypes::Instance* Add(TUINT32 a_uiType)
	{
		m_vecInstances.push_back(std::make_unique<TerrainTypes::Instance>());
		m_vecInstances.back()->m_uiFlags = a_uiType;
		return m_vecInstances.back().get();
	}
	ABuildingInstance* AddBuilding(TUINT8 a_uiColour, TINT8 a_iPattern)
	{
		auto pBuilding = std::make_unique<ABuildingInstance>(nullptr, TFALSE);
		pBuilding->m_uiCurrentColour = a_uiColour;
		pBuilding->m_iPatternSet = a_iPattern;
		return static_cast<ABuildingInstance*>(Attach(TerrainTypes::InstanceType_Building, std::move(pBuilding)));
	}
	// The record keeps a plain pointer while the set keeps ownership, so records and models live
	// exactly as long as the set.
	AModelInstance2* Attach(TUINT32 a_uiType, std::unique_ptr<AModelInstance2> a_pModel)
	{
		Add(a_uiType)->modelInstance = static_cast<AModelInstance2*>(a_pModel.get());
		m_vecModels.push_back(std::move(a_pModel));
		return m_vecModels.back().get();
	}
	// A vista camera whose own list names every instance.
	ANedCameraFunction::FixedCam ListCamera()
	{
		// The list is rebuilt on each call and the camera points into it. A second call
		// invalidates an earlier camera, and instances added afterwards are not on the list.
		m_vecRefs.assign(m_vecInstances.size(), ANedCameraFunction::InstanceRef{});
		for (size_t i = 0; i < m_vecInstances.size(); i++) m_vecRefs[i].m_pInstance = m_vecInstances[i].get();
		ANedCameraFunction::FixedCam oCam = {};
		oCam.m_piInstances = m_vecRefs.data();
		oCam.m_iNumInstances = TINT32(m_vecRefs.size());
		return oCam;
	}

private:
	std::vector<std::unique_ptr<TerrainTypes::Instance>> m_vecInstances;
	std::vector<std::unique_ptr<AModelInstance2>> m_vecModels;
	std::vector<ANedCameraFunction::InstanceRef> m_vecRefs;
};

class RecordingVistaNeighbours : public AVistaNeighbours
{
public:
	RecordingVistaNeighbours() { m_pPrevious = Install(this); }
	~RecordingVistaNeighbours() override { Install(m_pPrevious); }

	void ShowHudElement(Varen::TXUIScene*, TINT a_iElement, TBOOL a_bShow) override
	{
		m_vecCalls.push_back("Element" + std::to_string(a_iElement) + (a_bShow ? " shown" : " hidden"));
	}
	void PlayHudTimeline(Varen::TXUIScene*, const TCHAR* a_szFrom, const TCHAR* a_szTo) override
	{
		m_vecCalls.push_back(std::string("Play ") + a_szFrom + "-" + a_szTo);
	}
	// The test switches this to hold the sequence back as a running HUD animation would.
	TBOOL IsHudTimelinePlaying(Varen::TXUIScene*) override { return m_bPlaying; }
	void SetHudCount(Varen::TXUIScene*, TINT a_iCount) override { m_vecCalls.push_back("Count " + std::to_string(a_iCount)); }
	// Two different round numbers, so that the position of the panel shows which share of the
	// width and of the height was used.
	void GetGuiRootSize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override { a_rfWidth = 1000.0f, a_rfHeight = 500.0f; }
	TFLOAT GetDebugFontHeight() override { return 10.0f; }
	// "<id>", and the advice formats with their colour names. Like a locale's table, each text
	// stays where it is while later ones are asked for (a deque does not move its elements).
	const TWCHAR* GetLocaleString(TINT a_iStringId) override
	{
		// Only 93 and 94 take colour names; other ids become their own digits. A finished text
		// such as "Paint 54" therefore shows both the advice chosen and the id of the colour name
		// put into it.
		std::string strText = a_iStringId == 93 ? "Paint %ls" : (a_iStringId == 94 ? "From %ls to %ls" : std::to_string(a_iStringId));
		std::u16string& rOut = m_deqTexts.emplace_back(strText.begin(), strText.end());
		return rOut.c_str();
	}
	TBOOL RegionHasPatterns() override { return m_bPatterns; }

	std::vector<std::string> m_vecCalls;
	std::deque<std::u16string> m_deqTexts;
	bool m_bPlaying = false;
	bool m_bPatterns = true;
	AVistaNeighbours* m_pPrevious;
};

TEST(APlayerManagerVistaCountTest, AnInstanceListCountsEachKindAndSkipsPatternsOutsideTheTable)
{
	RecordingVistaNeighbours oNeighbours;
	VistaInstanceSet oSet;
	oSet.AddBuilding(2, 3);
	oSet.AddBuilding(16, -1);   // ink
	oSet.AddBuilding(0, 5);     // unpainted: its pattern is not read
	oSet.AddBuilding(5, 17);    // past the pattern table
	oSet.AddBuilding(9, -5);    // a colour without a slot, a pattern below the table
	oSet.Add(TerrainTypes::InstanceType_Building);   // not made yet: unpainted
	oSet.Attach(TerrainTypes::InstanceType_Tree, std::make_unique<ATreeInstance>(nullptr, TFALSE));
	oSet.Add(TerrainTypes::InstanceType_Tree);
	oSet.Attach(TerrainTypes::InstanceType_Grass, std::make_unique<AGrassInstance>(nullptr, TFALSE));
	ALandmarkInstance* pLandmark = static_cast<ALandmarkInstance*>(
	    oSet.Attach(TerrainTypes::InstanceType_Landmark, std::make_unique<ALandmarkInstance>(nullptr, TFALSE)));
	// For a landmark, being painted is this flag and not a colour. The second landmark below has
	// no model and so counts only in the total.
	pLandmark->m_uiFlags |= ALandmarkInstance::Flags_Completed;
	oSet.Add(TerrainTypes::InstanceType_Landmark);
	// A texture swap without a model enters none of the totals; the billboards checked below stay
	// at 0.
	oSet.Add(TerrainTypes::InstanceType_TextureSwap);
	// Made after the last instance is added, since the list covers only what the set holds at this
	// moment.
	const ANedCameraFunction::FixedCam oCam = oSet.ListCamera();

	APlayerManager oPlayers;
	{
		VarenTest::AssertCapture oCapture;
		oPlayers.CalculateVistaScore(0, &oCam);
		// The building with pattern -5 raises this assertion; the scoring carries on and leaves
		// that pattern out.
		EXPECT_TRUE(oCapture.Saw("iTexIndex >= 0"));
	}
	const VistaScore& r = oPlayers.GetVistaScore(0);
	EXPECT_EQ(r.m_iBuildingsTotal, 6);
	EXPECT_EQ(r.m_iBuildingsPainted, 3);
	EXPECT_EQ(r.m_iTreesTotal, 2);
	EXPECT_EQ(r.m_iTreesPainted, 0);
	// The grass instance is what counts as a public space.
	EXPECT_EQ(r.m_iPublicSpacesTotal, 1);
	EXPECT_EQ(r.m_iPublicSpacesPainted, 0);
	EXPECT_EQ(r.m_iLandmarksTotal, 2);
	EXPECT_EQ(r.m_iLandmarksPainted, 1);
	EXPECT_EQ(r.m_iBillboardsTotal, 0);
	// Six buildings fill only five counts: the unpainted one and the one without a model share
	// slot 0, colours 2, 16 and 5 go to slots 2, 4 and 6, and colour 9 has no slot. The unpainted
	// trees do not raise slot 0, so it counts buildings here.
	const int aiColours[APlayerManager::NUM_VISTA_COLOUR_SLOTS] = {2, 0, 1, 0, 1, 0, 1, 0, 0};
	for (int i = 0; i < APlayerManager::NUM_VISTA_COLOUR_SLOTS; i++) EXPECT_EQ(r.m_aiColourCounts[i], aiColours[i]) << i;
	// Only pattern 3 of the first building survives. Pattern 5 belongs to an unpainted building,
	// and 17, -1 and -5 lie outside the table.
	for (int i = 0; i < APlayerManager::NUM_VISTA_PATTERNS; i++) EXPECT_EQ(r.m_aiPatternCounts[i], i == 3 ? 1 : 0) << i;
	// Nothing was written past the pattern table.
	EXPECT_EQ(r.m_wszMessage[0], 0);
	// Slots 2 and 6 count as colours used; the unpainted slot 0 and the ink in slot 4 do not.
	EXPECT_EQ(r.m_iColoursUsed, 2);
	EXPECT_EQ(r.m_iTotalPatternsUsed, 1);
}

// ---- The frustum -----------------------------------------------------------------------------

bool IsInsideVistaPlanes(const TPlane* a_pPlanes, const TVector4& a_rvPoint)
{
	// The plane normals point out of the view, so a point is outside as soon as it lies on the
	// positive side of one plane. A point exactly on a plane counts as inside.
	for (int i = 0; i < 6; i++)
		if (TVector4::DotProduct3(a_pPlanes[i].AsVector4(), a_rvPoint) - a_pPlanes[i].GetD() > 0.0f) return false;
	return true;
}

TEST(APlayerManagerVistaFrustumTest, PlanesBoundTheViewAlongTheMatrixForward)
{
	// A 90 degree view from (100, 0, 50) turned to look along +x (local z becomes world x).
	TMatrix44 oMatrix;
	// A quaternion holds half the angle, so the sine and cosine of 45 degrees turn the view by 90
	// degrees about y. The assertion on the z axis below confirms the direction before the planes
	// are tested.
	oMatrix.SetFromQuaternion(TQuaternion(0.0f, std::sin(kVistaTestPi / 4.0f), 0.0f, std::cos(kVistaTestPi / 4.0f)));
	oMatrix.SetTranslation(TVector4(100.0f, 0.0f, 50.0f, 1.0f));
	ASSERT_NEAR(oMatrix.AsBasisVector4(2).x, 1.0f, 1e-5f);
	TPlane aPlanes[6];
	// With a 90 degree view the half width equals the distance, as tan 45 is 1. At 100 ahead a
	// point 95 aside is therefore inside and one 105 aside is outside; along the axis the limits
	// are 5 and 300.
	APlayerManager::BuildVistaFrustum(aPlanes, oMatrix, kVistaTestPi / 2.0f, 5.0f, 300.0f);
	// Ahead by a distance, and aside (horizontally or vertically) by a share of that distance.
	const struct
	{
		float m_fAhead, m_fSide, m_fUp;
		bool m_bInside;
	} aPoints[] = {
	    {100.0f, 0.0f, 0.0f, true},  {4.0f, 0.0f, 0.0f, false},   {6.0f, 0.0f, 0.0f, true},   {299.0f, 0.0f, 0.0f, true},
	    {301.0f, 0.0f, 0.0f, false}, {-50.0f, 0.0f, 0.0f, false}, {100.0f, 95.0f, 0.0f, true}, {100.0f, -105.0f, 0.0f, false},
	    {100.0f, 0.0f, 95.0f, true}, {100.0f, 0.0f, -105.0f, false},
	};
	for (const auto& rPoint : aPoints) {
		// After the turn, ahead is world x and aside is world z, both counted from the camera at
		// (100, 0, 50).
		const TVector4 vPoint(100.0f + rPoint.m_fAhead, rPoint.m_fUp, 50.0f + rPoint.m_fSide, 1.0f);
		EXPECT_EQ(IsInsideVistaPlanes(aPlanes, vPoint), rPoint.m_bInside)
		    << rPoint.m_fAhead << " ahead, " << rPoint.m_fSide << " aside, " << rPoint.m_fUp << " up";
	}
}

// A one-cell terrain region whose instances are bare buildings with unit boxes, and its
// interface's instance tree.
class APlayerManagerVistaRegionTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<GameTest::ContainerFiles>();
		m_pStreaming = new AAssetStreaming;
	}

	// Runs against the order of creation: the interface goes before the boxes its instances refer
	// to, and the container files go last, after the file loaded from them is closed.
	void TearDown() override
	{
		delete m_pInterface;
		for (TerrainTypes::InstanceBounds* pBounds : m_vecBounds) {
			// The boxes were allocated by MakeVistaRegion and are freed here. Each array is
			// released through its raw pointer with the array form of delete, to match its new[].
			delete[] pBounds->centre.Get();
			delete[] pBounds->extents.Get();
			delete pBounds;
		}
		delete m_pStreaming;
		m_oTerrainVRB.Close();
		m_pFiles.reset();
	}

	void MakeVistaRegion(const std::vector<TVector4>& a_rCentres)
	{
		VarenFormats::TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
		for (size_t i = 0; i < a_rCentres.size(); i++) {
			VarenFormats::TerrainBuilder::InstanceSpec oSpec;
			oSpec.m_uiFlags = TerrainTypes::InstanceType_Building;
			// Without a model name the building needs no further file; only its type and its box
			// matter to the count.
			oSpec.m_strModel.clear();
			oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances.push_back(oSpec);
		}
		m_pFiles->Add("terrain.vrb", oTerrain.Build());
		ASSERT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		ATerrain2* pTerrain = new ATerrain2;
		ASSERT_TRUE(pTerrain->Create(&m_oTerrainVRB, false, 1, 28));
		for (size_t i = 0; i < a_rCentres.size(); i++) {
			// The boxes are attached before the interface starts, because its instance tree sorts
			// the buildings by them. Extents of 0.5 to each side make a unit box around the
			// centre.
			auto* pBounds = new TerrainTypes::InstanceBounds;
			pBounds->centre = new TFLOAT[4]{a_rCentres[i].x, a_rCentres[i].y, a_rCentres[i].z, 1.0f};
			pBounds->extents = new TFLOAT[4]{0.5f, 0.5f, 0.5f, 0.0f};
			pTerrain->GetInstances()[i].bounds = pBounds;
			m_vecBounds.push_back(pBounds);
		}
		m_pInterface = new ATerrain2Interface;
		m_pInterface->OnLevelStart();
		// The work is done in the condition: the call is repeated until it reports that no
		// instances are left to create.
		while (m_pInterface->CreateInstances(false)) {}
	}

	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	AAssetStreaming* m_pStreaming = nullptr;
	Varen::TVRB m_oTerrainVRB;
	ATerrain2Interface* m_pInterface = nullptr;
	std::vector<TerrainTypes::InstanceBounds*> m_vecBounds;
};

TEST_F(APlayerManagerVistaRegionTest, AViewWithoutListCountsTheRegionInsideItsNarrowedFrustum)
{
	// The camera at (0, 0, -20) looks along +z with a 100 degree view, scored at 80 degrees:
	// 40 degrees each side, from 5 to 300 ahead.
	const float fTan35 = std::tan(35.0f * kVistaTestPi / 180.0f), fTan45 = std::tan(45.0f * kVistaTestPi / 180.0f);
	// At 100 ahead the scored half width is 100 * tan 40 = 83.9. The point at 35 degrees lies 70
	// aside and counts; the one at 45 degrees lies 100 aside and does not, though the camera's own
	// limit would be 100 * tan 50 = 119. With those straight ahead at 100 and 299 that makes the
	// three buildings expected below.
	MakeVistaRegion({
	    {0.0f, 0.0f, 80.0f, 1.0f},             // ahead
	    {100.0f * fTan35, 0.0f, 80.0f, 1.0f},  // 35 degrees aside
	    {100.0f * fTan45, 0.0f, 80.0f, 1.0f},  // 45 degrees: in the camera's view, not in the scored one
	    {0.0f, 100.0f * fTan45, 80.0f, 1.0f},  // 45 degrees below
	    {0.0f, 0.0f, -17.0f, 1.0f},            // nearer than 5
	    {0.0f, 0.0f, 279.0f, 1.0f},            // 299 ahead
	    {0.0f, 0.0f, 285.0f, 1.0f},            // 305 ahead
	    {0.0f, 0.0f, -60.0f, 1.0f},            // behind
	});
	Varen::TBoxTree* pTree = m_pInterface->GetInstanceTree(0);
	ASSERT_NE(pTree, nullptr);
	ASSERT_TRUE(pTree->IsBuilt());
	// The scoring borrows the region's tree with its own planes, user data and callback.
	// Recognisable values are put in beforehand so that the end of the test can tell whether all
	// three were restored.
	const TPlane aOwnPlanes[6] = {};
	int iOwnData = 0;
	pTree->m_pPlanes = aOwnPlanes;
	pTree->m_pRenderUserData = &iOwnData;
	const Varen::TBoxTree::t_RenderFunction fnOwn = pTree->m_pRenderFunction;

	RecordingVistaNeighbours oNeighbours;
	// A zeroed camera has no instance list, which sends the scoring to the region's tree instead.
	ANedCameraFunction::FixedCam oCam = {};
	oCam.m_qRotation = TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
	oCam.m_vPosition = TVector4(0.0f, 0.0f, -20.0f, 1.0f);
	oCam.m_fFOV = 100.0f * kVistaTestPi / 180.0f;
	APlayerManager oPlayers;
	oPlayers.CalculateVistaScore(0, &oCam);

	const VistaScore& r = oPlayers.GetVistaScore(0);
	EXPECT_EQ(r.m_iBuildingsTotal, 3);
	EXPECT_EQ(r.m_aiColourCounts[0], 3);
	EXPECT_EQ(pTree->m_pPlanes, aOwnPlanes);
	EXPECT_EQ(pTree->m_pRenderUserData, &iOwnData);
	EXPECT_EQ(pTree->m_pRenderFunction, fnOwn);
}

// ---- The sequence ----------------------------------------------------------------------------

class RecordingVistaServices : public AGameStateServices
{
public:
	RecordingVistaServices() { m_pPrevious = Install(this); }
	~RecordingVistaServices() override { Install(m_pPrevious); }

	// The vista HUD registers itself when its scene is made.
	Varen::TXUIScene* CreateSceneFor(const TCHAR* a_szFile, const TWCHAR*, const TCHAR*) override
	{
		// The scene is the address of an int and serves only as a non-null mark. The manager has
		// to exist before a scene is made, because it is reached through its singleton on the next
		// lines.
		m_vecCalls.push_back(std::string("Create ") + a_szFile);
		Varen::TXUIScene* pScene = reinterpret_cast<Varen::TXUIScene*>(&m_iSceneTag);
		APlayerManager::GetSingleton()->SetVistaHud(pScene);
		return pScene;
	}
	void PushScene(Varen::TXUIScene*) override { m_vecCalls.push_back("Push"); }
	void SetPositionalSoundsPaused(TBOOL a_bPaused) override { m_vecCalls.push_back(a_bPaused ? "Sounds paused" : "Sounds on"); }
	TBOOL GetLevelFact(LEVELFACT a_eFact) override
	{
		// Only these two facts are controlled by the test. Others go to the base class, so the
		// question whether a vista is running gets its real answer from the manager.
		if (a_eFact == LEVELFACT_CurrentCellReady) return m_bCellReady;
		if (a_eFact == LEVELFACT_TerrainLoading) return TFALSE;
		return AGameStateServices::GetLevelFact(a_eFact);
	}

	std::vector<std::string> m_vecCalls;
	bool m_bCellReady = false;
	int m_iSceneTag = 0;
	AGameStateServices* m_pPrevious;
};

class APlayerManagerVistaSequenceTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pFiles = std::make_unique<GameTest::ContainerFiles>();
		// Vista 0 tracks and waits; it scores its own list: one building in colour 2.
		VarenFormats::NedRegionSpec oRegion;
		oRegion.m_iID = 1;
		oRegion.m_uiFlags = ANedCameraFunction::RS_GENERAL | ANedCameraFunction::RS_VISTA;
		VarenFormats::NedFixedCamSpec oVista;
		oVista.m_afPosition = {10.0f, -3.0f, 40.0f};
		oVista.m_uiFlags = ANedCameraFunction::RS_VISTA | ANedCameraFunction::RF_TRACK | ANedCameraFunction::RS_ALWAYS;
		// The delay, the hold time and the tracking flag are set so that the test can see them
		// removed from the camera the sequence shows.
		oVista.m_fEnterDelay = 0.5f;
		oVista.m_fHoldTime = 2.0f;
		// A place in the instance array passed to Load, not a pointer; the first and only building
		// is added before the load for that reason.
		oVista.m_vecInstances = {0};
		oRegion.m_vecFixedCams = {oVista};
		VarenFormats::NedCameraSpec oSpec;
		oSpec.m_vecRegions = {oRegion};
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteNedCamera(oImage, oSpec);
		m_pFiles->Add("NEDCamera.vrb", oImage);
		ASSERT_EQ(m_oNedVRB.Load("NEDCamera.vrb", 0), Varen::TVRB::ERROR_OK);
		m_oSet.AddBuilding(2, -1);
		m_oInstances = m_oSet.ListCamera();
		// Passes the first instance record and a count of 1, which is enough for the index 0 used
		// by the vista.
		ASSERT_TRUE(m_oCameras.GetNedCameraFunction().Load(&m_oNedVRB, m_oInstances.m_piInstances.Get()->m_pInstance.Get(), 1));
	}

	void TearDown() override
	{
		// The camera data was loaded from the file, so it is dropped before the file is closed.
		m_oCameras.GetNedCameraFunction().Clear();
		m_oNedVRB.Close();
	}

	// The panel hangs under the 2D GUI root.
	bool IsPanelAttached() const
	{
		return m_oPlayers.GetVistaPanel().GetParent() == Varen::T2GUI::GetInstance()->GetRootElement();
	}

	// The 2D GUI root outlives the player manager, whose panel may hang under it.
	struct VistaGUIRoot
	{
		VistaGUIRoot() { Varen::T2GUI::Open(TNULL); }
		~VistaGUIRoot() { Varen::T2GUI::Close(); }
	};

	// Declared first and so destroyed last, while the manager at the end of the list is destroyed
	// first.
	VistaGUIRoot m_oGUIRoot;
	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	Varen::TVRB m_oNedVRB;
	VistaInstanceSet m_oSet;
	ANedCameraFunction::FixedCam m_oInstances = {};
	ACameraManager m_oCameras;
	RecordingVistaServices m_oServices;
	RecordingVistaNeighbours m_oNeighbours;
	APlayerManager m_oPlayers;
};

TEST_F(APlayerManagerVistaSequenceTest, APickedVistaEntersWaitsScoresAndShowsItsHiddenPanel)
{
	EXPECT_FALSE(m_oServices.GetLevelFact(AGameStateServices::LEVELFACT_VistaRunning));
	// Selecting only notes the choice; the first update begins the sequence, pausing the sounds,
	// making the HUD and changing the state.
	m_oPlayers.SelectVista(0);
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_Entering);
	EXPECT_TRUE(m_oServices.GetLevelFact(AGameStateServices::LEVELFACT_VistaRunning));
	const std::vector<std::string> vecEnter = {"Sounds paused", "Create vista.xur", "Push", "Play EndToStatic-EndToStatic"};
	// The fourth entry is a HUD call and is logged by the neighbours, so only the first three are
	// compared with the services' log.
	EXPECT_EQ(m_oServices.m_vecCalls, std::vector<std::string>(vecEnter.begin(), vecEnter.begin() + 3));
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"Element0 hidden", "Element1 shown", "Play EndToStatic-EndToStatic"}));
	// The camera shown is the vista's, without tracking or delays.
	const ANedCameraFunction::FixedCam* pEntry = m_oCameras.GetNedCameraFunction().FindVistaCamera(0);
	ANedCameraFunction::FixedCam* pShown = m_oPlayers.GetVistaCamera();
	ASSERT_NE(pShown, nullptr);
	// The camera shown is a copy. Clearing the tracking flag and the times in it must not change
	// the loaded entry, which the next lines still compare against.
	EXPECT_NE(pShown, pEntry);
	EXPECT_EQ(pShown->m_iFLAGS, pEntry->m_iFLAGS & ~ANedCameraFunction::RF_TRACK);
	EXPECT_EQ(pShown->m_fEnterDelay, 0.0f);
	EXPECT_EQ(pShown->m_fHoldTime, 0.0f);
	EXPECT_EQ(pShown->m_vPosition.z, 40.0f);

	// The HUD's timeline, then the world, hold the sequence.
	m_oNeighbours.m_vecCalls.clear();
	// A playing HUD timeline keeps the state at Entering for as long as it runs; the update still
	// returns true because the sequence is under way.
	m_oNeighbours.m_bPlaying = true;
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_Entering);
	m_oNeighbours.m_bPlaying = false;
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	// After two updates the sequence stands at WaitForWorld and goes no further until the fake
	// reports the current cell as ready.
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_WaitForWorld);
	m_oServices.m_bCellReady = true;
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_Scoring);
	// Entering the scoring state does not score yet. The next update does that and shows the
	// result, and the one after it must not repeat the HUD calls, as the list below proves.
	EXPECT_FALSE(m_oPlayers.IsVistaShown());
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	EXPECT_TRUE(m_oPlayers.IsVistaShown());
	EXPECT_TRUE(m_oPlayers.UpdateVista());
	// The count of 1000 is the score that belongs to rank 87.
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"Play Normal-EndNormal", "Count 1000"}));
	EXPECT_EQ(m_oServices.m_vecCalls.size(), 3u);

	// One building in one colour: the last rank, advised to use more colours.
	const VistaScore& r = m_oPlayers.GetVistaScore(0);
	// The only building is painted, so the shares are complete, but one colour of seven gives a
	// spread of 14.29 and no pattern was used. That is enough for the last rank only.
	EXPECT_EQ(r.m_iRank, 87);
	EXPECT_EQ(r.m_iMessage, 93);
	const Varen::T2GUIRectangle& rPanel = m_oPlayers.GetVistaPanel();
	// The text is filled in and the panel hangs under the root, yet it is not drawn; what the
	// player sees comes from the HUD scene.
	EXPECT_FALSE(rPanel.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	EXPECT_TRUE(IsPanelAttached());
	// 300 is 30 percent of the fake root's width of 1000, and 75 on the next line is 15 percent of
	// its height of 500.
	EXPECT_EQ(rPanel.GetTransform().m_Pos.x, 300.0f);
	EXPECT_EQ(rPanel.GetTransform().m_Pos.y, 75.0f);
	// Compared character by character, so spaces and tabs belong to the format. Kinds with no
	// instances read 0 / 0 but 100.00 %, since an empty total counts as fully painted.
	const char* aszLines[APlayerManager::NUM_VISTA_LINES] = {
	    "> LandMark      [0 / 0] \t 100.00 %",   "> Public Spaces [0 / 0] \t 100.00 %", "> BillBoard     [0 / 0] \t 100.00 %",
	    "> Buildings     [1 / 1] \t 100.00 %",   "> Trees         [0 / 0] \t 100.00 %", "> Patterns Used [0 ] ",
	    "> Colors Used   [1 ]",                  "> Colors Spread  \t \t 14.29 %",      "> OverAll Score  \t \t 1000.00 %",
	    "> Rank\t [ 87 ] ",                      "Paint 54",
	};
	for (int i = 0; i < APlayerManager::NUM_VISTA_LINES; i++) {
		const Varen::T2GUITextBox& rLine = m_oPlayers.GetVistaLine(i);
		EXPECT_EQ(VistaText(rLine.GetText()), aszLines[i]) << i;
		EXPECT_EQ(rLine.GetParent(), &rPanel) << i;
		// Lines stand 11 apart with the fake font height of 10, so they do not overlap.
		EXPECT_EQ(rLine.GetTransform().m_Pos.y, 11.0f * float(i)) << i;
		EXPECT_EQ(rLine.GetColour(), 0xFFFFFFFFu) << i;
	}
	EXPECT_EQ(VistaText(r.m_wszMessage), "Paint 54");

	// Closing takes the panel down and lets the HUD go.
	m_oPlayers.EndVista(0);
	// Closing takes the lines off the panel as well and empties their text, so nothing of this
	// result is left for the next vista.
	EXPECT_EQ(rPanel.GetParent(), nullptr);
	EXPECT_EQ(m_oPlayers.GetVistaLine(0).GetParent(), nullptr);
	EXPECT_EQ(m_oPlayers.GetVistaLine(10).GetText()[0], 0);
	EXPECT_EQ(m_oPlayers.GetVistaHud(), nullptr);
}

TEST_F(APlayerManagerVistaSequenceTest, ShowingTheTextWithoutHudMakesOneThatShowsItsFirstElement)
{
	// The score has to exist before the text is shown, as the lines are written from it.
	m_oPlayers.CalculateVistaScore(0, m_oCameras.GetNedCameraFunction().FindVistaCamera(0));
	m_oPlayers.ShowVistaText(TTRUE);
	EXPECT_EQ(m_oServices.m_vecCalls, (std::vector<std::string>{"Create vista.xur", "Push"}));
	// The reverse of the sequence, which hides element 0 and shows element 1. The sounds are not
	// paused on this path either.
	EXPECT_EQ(m_oNeighbours.m_vecCalls, (std::vector<std::string>{"Element0 shown", "Element1 hidden"}));
	EXPECT_EQ(VistaText(m_oPlayers.GetVistaLine(10).GetText()), "Paint 54");
	EXPECT_FALSE(m_oPlayers.GetVistaPanel().GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	m_oPlayers.ShowVistaText(TFALSE);
	EXPECT_EQ(m_oPlayers.GetVistaHud(), nullptr);
	EXPECT_FALSE(IsPanelAttached());
}

TEST_F(APlayerManagerVistaSequenceTest, InMultiplayerTheSequenceOnlyDropsItsCamera)
{
	m_oPlayers.SelectVista(0);
	// Brings the sequence to Entering with a camera in hand, so that there is something to drop.
	m_oPlayers.UpdateVista();
	ASSERT_NE(m_oPlayers.GetVistaCamera(), nullptr);
	m_oServices.m_vecCalls.clear();
	m_oNeighbours.m_vecCalls.clear();

	// The status is created only now, so the first half of the test ran without one and the change
	// to multiplayer arrives in the middle of a vista.
	AGameStatus oStatus;
	oStatus.SetMultiPlayerGameType(0);
	// False means that no vista is running for the caller. The camera is released, but the state
	// stays at Entering and neither the HUD nor the services are called.
	EXPECT_FALSE(m_oPlayers.UpdateVista());
	EXPECT_EQ(m_oPlayers.GetVistaCamera(), nullptr);
	EXPECT_EQ(m_oPlayers.GetVistaState(), APlayerManager::VISTASTATE_Entering);
	EXPECT_TRUE(m_oServices.m_vecCalls.empty());
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
}

} // namespace
