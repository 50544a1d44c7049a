// The level's waypoint sets, Z-jump points with their markers, navigation markers and the
// named-container registry: lookups, checks of malformed records, and the markers' emitters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/AVRBResource.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using VarenFormats::RecordImage;
using VarenTest::AssertCapture;

// Serves one image under a name and loads it; logged lines are collected.
class LevelPointsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	Varen::TVRB& Load(const RecordImage& a_rImage)
	{
		m_oFiles.Add("level.vrb", a_rImage);
		EXPECT_EQ(m_oVRB.Load("level.vrb", 0), Varen::TVRB::ERROR_OK);
		return m_oVRB;
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

struct WaypointNodeDesc
{
	float m_fX;
	uint16_t m_uiFlags;
	std::vector<uint16_t> m_vecLinks;
};

// One set per entry; the nodes sit at (x, 0, 0).
RecordImage WaypointImage(const std::vector<std::vector<WaypointNodeDesc>>& a_rSets)
{
	RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(uint32_t(a_rSets.size()));
	const uint32_t uiSetsPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiSets = oImage.Size();
	for (size_t i = 0; i < a_rSets.size(); i++) {
		oImage.AppendWord(uint32_t(a_rSets[i].size()));
		oImage.AppendPointer(RecordImage::NULL_TARGET);
	}
	oImage.PatchPointer(uiSetsPointer, uiSets);
	for (size_t i = 0; i < a_rSets.size(); i++) {
		oImage.Align(16);
		const uint32_t uiNodes = oImage.Size();
		oImage.PatchPointer(uiSets + uint32_t(i) * 8 + 4, uiNodes);
		std::vector<uint32_t> vecLinkPointers;
		for (const WaypointNodeDesc& rNode : a_rSets[i]) {
			const float afPosition[4] = { rNode.m_fX, 0.0f, 0.0f, 1.0f };
			oImage.AppendFloats(afPosition, 4);
			oImage.AppendWord(0);
			oImage.AppendWord(uint32_t(rNode.m_uiFlags) | uint32_t(rNode.m_vecLinks.size()) << 16);
			vecLinkPointers.push_back(oImage.AppendPointer(RecordImage::NULL_TARGET));
			oImage.AppendWord(0);
		}
		for (size_t j = 0; j < a_rSets[i].size(); j++) {
			if (a_rSets[i][j].m_vecLinks.empty()) continue;
			oImage.PatchPointer(vecLinkPointers[j], oImage.Size());
			for (uint16_t uiLink : a_rSets[i][j].m_vecLinks) oImage.AppendWord(uiLink);
		}
	}
	oImage.Symbol(AWaypointData::SYMBOL, uiHeader);
	return oImage;
}

TEST_F(LevelPointsTest, WaypointSetsStartAtTheFlaggedNodeOrNodeZeroAndFollowTheirLinks)
{
	AWaypointData oData(&Load(WaypointImage({ { { 0.0f, 0, { 1 } }, { 10.0f, 0x2, { 0, 2 } }, { 20.0f, 0, {} } },
	                                         { { 5.0f, 0x10, {} }, { 6.0f, 0x40, {} } } })));
	ASSERT_EQ(oData.GetSetCount(), 2);
	const AWaypointSet* pFirst = oData.GetSet(0);
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(pFirst->GetStartNodeIndex(), 1);
	EXPECT_EQ(oData.GetSet(1)->GetStartNodeIndex(), 0) << "no node flagged as the start";
	const AWaypointNode* pNode = pFirst->GetNode(1);
	ASSERT_EQ(pNode->GetLinkCount(), 2);
	EXPECT_EQ(pNode->GetLinkedNode(1, *pFirst)->m_vPosition.x, 20.0f);
	EXPECT_TRUE(m_oLog.Messages().empty());

	AssertCapture oAsserts;
	EXPECT_EQ(pFirst->GetNode(3), nullptr);
	EXPECT_EQ(pNode->GetLink(2), nullptr);
	EXPECT_EQ(oData.GetSet(2), nullptr);
	EXPECT_EQ(oAsserts.Count(), 3u);
}

TEST_F(LevelPointsTest, LinksNamingANodeOutsideTheirSetAreDroppedWithOneLine)
{
	AWaypointData oData(&Load(WaypointImage({ { { 0.0f, 0, { 3, 1 } }, { 1.0f, 0, { 0xFFFF } } }, { { 0.0f, 0, { 0 } } } })));
	const AWaypointSet* pFirst = oData.GetSet(0);
	ASSERT_NE(pFirst, nullptr);
	ASSERT_EQ(pFirst->GetNode(0)->GetLinkCount(), 1);
	EXPECT_EQ(pFirst->GetNode(0)->GetLink(0)->m_uiNode, 1) << "the good link moves up";
	EXPECT_EQ(pFirst->GetNode(1)->GetLinkCount(), 0);
	ASSERT_NE(oData.GetSet(1), nullptr);
	EXPECT_EQ(oData.GetSet(1)->GetNode(0)->GetLinkCount(), 1);
	ASSERT_EQ(m_oLog.Messages().size(), 1u);
	EXPECT_NE(m_oLog.Messages()[0].find("2 links"), std::string::npos) << m_oLog.Messages()[0];
}

// A malformed file whose link array lies over the record of the next node: cutting the bad link
// there would rewrite that node. The set is skipped whole and every record stays as it was.
TEST_F(LevelPointsTest, ALinkArrayOverAnotherRecordLeavesItsSetSkippedAndUntouched)
{
	RecordImage oImage = WaypointImage({ { { 0.0f, 0, { 0, 0 } }, { 1.0f, 0, {} } }, { { 0.0f, 0, { 0, 4 } } } });
	// The header (8 bytes) and two set records, then the nodes of set 0 from 32, 32 bytes each.
	const uint32_t uiNodes = 32;
	const uint32_t uiWait = uiNodes + 32 + 16;
	const uint32_t uiOddWait = 0x3F800005u;
	oImage.PatchWord(uiWait, uiOddWait);
	// Node 0's two links become node 1's wait (its low half, 5, names no node) and its flags.
	oImage.PatchPointer(uiNodes + 24, uiWait);
	AWaypointData oData(&Load(oImage));
	EXPECT_EQ(oData.GetSet(0), nullptr);
	const AWaypointSet* pSecond = oData.GetSet(1);
	ASSERT_NE(pSecond, nullptr);
	EXPECT_EQ(pSecond->GetNode(0)->GetLinkCount(), 1) << "a set of its own still drops its link";
	const TUINT8* pBytes = static_cast<const TUINT8*>(m_oVRB.GetSymbol(AWaypointData::SYMBOL));
	uint32_t uiWaitBits = 0;
	std::memcpy(&uiWaitBits, pBytes + uiWait, 4);
	EXPECT_EQ(uiWaitBits, uiOddWait);
	uint32_t uiFlagsAndCount = 0;
	std::memcpy(&uiFlagsAndCount, pBytes + uiWait + 4, 4);
	EXPECT_EQ(uiFlagsAndCount, 0u);
	ASSERT_EQ(m_oLog.Messages().size(), 2u);
	EXPECT_NE(m_oLog.Messages()[0].find("1 of 2 sets"), std::string::npos) << m_oLog.Messages()[0];
	EXPECT_NE(m_oLog.Messages()[1].find("1 links"), std::string::npos) << m_oLog.Messages()[1];
}

// Junction flags are the nodes' run-time state: a set whose nodes are another set's would turn
// that set's junctions too. The set claimed second is skipped.
TEST_F(LevelPointsTest, ASetWhoseNodesAreAnotherSetsIsSkipped)
{
	RecordImage oImage = WaypointImage({ { { 0.0f, 0, {} }, { 1.0f, 0, {} } }, { { 5.0f, 0, {} } } });
	// Set 1's node pointer (header 8 bytes, set records 8 each) to set 0's nodes at 32.
	oImage.PatchPointer(8 + 8 + 4, 32);
	AWaypointData oData(&Load(oImage));
	ASSERT_NE(oData.GetSet(0), nullptr);
	EXPECT_EQ(oData.GetSet(1), nullptr);
	EXPECT_FALSE(oData.ToggleJunction(1, 0));
	EXPECT_EQ(oData.GetSet(0)->GetNode(0)->m_uiFlags, 0);
	ASSERT_EQ(m_oLog.Messages().size(), 1u);
	EXPECT_NE(m_oLog.Messages()[0].find("1 of 2 sets"), std::string::npos) << m_oLog.Messages()[0];
}

TEST_F(LevelPointsTest, AWaypointSetArrayOutsideTheContainerGivesNoSets)
{
	RecordImage oImage = WaypointImage({ { { 0.0f, 0, {} } } });
	oImage.PatchWord(0, 1000);
	{
		AWaypointData oData(&Load(oImage));
		EXPECT_EQ(oData.GetSetCount(), 0);
		EXPECT_EQ(m_oLog.Messages().size(), 1u);
	}
	AWaypointData oMissing(nullptr);
	EXPECT_EQ(oMissing.GetSetCount(), 0);
}

// Z-jump data: sets of nodes (a type each) whose points are listed set by set.
struct ZJumpImage
{
	RecordImage m_oImage;
	uint32_t m_uiPoints = 0;
	uint32_t m_uiSets = 0;
	uint32_t m_uiNodes = 0;
};

ZJumpImage MakeZJump(const std::vector<std::vector<int32_t>>& a_rSets)
{
	ZJumpImage oResult;
	RecordImage& rImage = oResult.m_oImage;
	int iPoints = 0;
	for (const auto& rSet : a_rSets) iPoints += int(rSet.size());
	const uint32_t uiBlock = rImage.AppendPointer(RecordImage::NULL_TARGET);
	rImage.AppendPointer(RecordImage::NULL_TARGET);
	rImage.AppendWord(uint32_t(iPoints));
	rImage.AppendWord(uint32_t(a_rSets.size()));
	oResult.m_uiNodes = rImage.Size();
	std::vector<uint32_t> vecSetNodes;
	for (const auto& rSet : a_rSets) {
		vecSetNodes.push_back(rImage.Size());
		for (int32_t iType : rSet) {
			rImage.AppendWord(uint32_t(iType));
			rImage.AppendZeros(20);
		}
	}
	oResult.m_uiSets = rImage.Size();
	rImage.PatchPointer(uiBlock + 4, oResult.m_uiSets);
	oResult.m_uiPoints = oResult.m_uiSets + uint32_t(a_rSets.size()) * 16;
	rImage.PatchPointer(uiBlock, oResult.m_uiPoints);
	uint32_t uiPoint = oResult.m_uiPoints;
	for (size_t i = 0; i < a_rSets.size(); i++) {
		rImage.AppendPointer(vecSetNodes[i]);
		rImage.AppendPointer(uiPoint);
		rImage.AppendWord(0);
		rImage.AppendWord(uint32_t(a_rSets[i].size()));
		uiPoint += uint32_t(a_rSets[i].size()) * 12;
	}
	for (size_t i = 0; i < a_rSets.size(); i++) {
		for (size_t j = 0; j < a_rSets[i].size(); j++) {
			rImage.AppendPointer(vecSetNodes[i] + uint32_t(j) * 24);
			rImage.AppendPointer(oResult.m_uiSets + uint32_t(i) * 16);
			rImage.AppendWord(0);
		}
	}
	rImage.Symbol(AZJumpData::SYMBOL, uiBlock);
	return oResult;
}

class ZJumpTest : public LevelPointsTest
{
protected:
	void SetUp() override
	{
		LevelPointsTest::SetUp();
		const TerrainTypes::CellGrid oGrid{ 0.0f, 0.0f, 4, 4 };
		m_pParticles = new AEnvParticles(500, oGrid);
	}
	void TearDown() override
	{
		delete m_pParticles;
		for (Varen::TGenericParticlesSettings* pSettings : m_vecSettings) delete pSettings;
		LevelPointsTest::TearDown();
	}

	void AddMarkerEffect()
	{
		Varen::TParticleEffect* pEffect = m_oEffects.Add(AZJumpData::MARKER_EFFECT, 1);
		Varen::TGenericParticlesSettings* pSettings = new Varen::TGenericParticlesSettings{};
		pSettings->m_fRadius = 3.0f;
		pEffect->GetSystem(0)->m_pSettings = pSettings;
		m_vecSettings.push_back(pSettings);
	}

	// The terrain's part: every node of type 1 stands on an instance at (10 i, 0, 5).
	void PlaceOnInstances(AZJumpData& a_rData)
	{
		m_vecMatrices.resize(size_t(a_rData.GetPointCount()), Varen::TMatrix44::IDENTITY);
		m_vecInstances.resize(size_t(a_rData.GetPointCount()));
		for (int i = 0; i < a_rData.GetPointCount(); i++) {
			m_vecMatrices[size_t(i)].SetTranslation(Varen::TVector4(10.0f * float(i), 0.0f, 5.0f, 1.0f));
			m_vecInstances[size_t(i)].transform = reinterpret_cast<const TFLOAT*>(&m_vecMatrices[size_t(i)]);
			const AZJumpData::Point* pPoint = a_rData.GetPoint(i);
			if (pPoint != nullptr) const_cast<AZJumpData::Node*>(pPoint->m_pNode.Get())->m_pStandOn = &m_vecInstances[size_t(i)];
		}
	}

	GameRenderTest::TestEffects m_oEffects{ 64 };
	std::vector<Varen::TGenericParticlesSettings*> m_vecSettings;
	std::vector<Varen::TMatrix44> m_vecMatrices;
	std::vector<TerrainTypes::Instance> m_vecInstances;
	AEnvParticles* m_pParticles = nullptr;
};

TEST_F(ZJumpTest, PointsFindTheirSetsNodesAndPositions)
{
	ZJumpImage oImage = MakeZJump({ { 1, 1 }, { 1, 0 } });
	AZJumpData oData(&Load(oImage.m_oImage));
	ASSERT_EQ(oData.GetPointCount(), 4);
	PlaceOnInstances(oData);
	const AZJumpData::Set* pSecond = oData.GetSet(1);
	ASSERT_NE(pSecond, nullptr);
	const AZJumpData::Point* pPoint = oData.FindPointInSet(pSecond, oData.GetPoint(2)->m_pNode.Get());
	EXPECT_EQ(oData.GetPointIndex(pPoint), 2);
	EXPECT_EQ(oData.FindPointInSet(pSecond, oData.GetPoint(0)->m_pNode.Get()), nullptr) << "a node of another set";
	EXPECT_EQ(AZJumpData::GetNodePosition(oData.GetPoint(1)->m_pNode.Get()).x, 10.0f);
	const Varen::TVector4 vUnknown = AZJumpData::GetNodePosition(oData.GetPoint(3)->m_pNode.Get());
	EXPECT_EQ(vUnknown.x, 0.0f);
	EXPECT_EQ(vUnknown.z, 0.0f);
	EXPECT_EQ(vUnknown.w, 1.0f) << "a node of type 0 is at the origin";
	EXPECT_TRUE(m_oLog.Messages().empty());
}

TEST_F(ZJumpTest, MarkersAreMadeOncePerPointAndSwitchedOneByOne)
{
	AddMarkerEffect();
	ZJumpImage oImage = MakeZJump({ { 1, 1, 1 } });
	AZJumpData oData(&Load(oImage.m_oImage));
	PlaceOnInstances(oData);
	oData.CreateMarkerEffects();
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 3);

	oData.SetMarkerActive(1, TFALSE);
	oData.SetMarkerActive(1, TFALSE);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 2);
	EXPECT_FALSE(oData.HasMarker(1));
	oData.SetMarkerActive(1, TTRUE);
	oData.SetMarkerActive(1, TTRUE);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 3) << "switching a marker on twice makes one emitter";
	oData.UpdateMarker(1);

	oData.DestroyMarkerEffects();
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 0);
	oData.SetMarkerActive(0, TTRUE);
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 0) << "no markers once they are destroyed";
}

TEST_F(ZJumpTest, WithoutTheMarkerEffectNoEmitterIsMade)
{
	ZJumpImage oImage = MakeZJump({ { 1, 1 } });
	AZJumpData oData(&Load(oImage.m_oImage));
	PlaceOnInstances(oData);
	m_oEffects.Add("another_effect", 1);
	VarenTest::LogCapture oLog;
	oData.CreateMarkerEffects();
	oData.SetMarkerActive(0, TTRUE);
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{std::string("AZJumpData: particle effect '") + AZJumpData::MARKER_EFFECT +
	                                   "' not found; no effect plays"});
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 0);
}

TEST_F(ZJumpTest, PointsOrSetsOutsideTheirArraysAreSkippedWithOneLine)
{
	AddMarkerEffect();
	ZJumpImage oImage = MakeZJump({ { 1, 1 }, { 1 }, { 1 } });
	// Point 1 names a node of set 1 while it belongs to set 0; set 1 claims more points than exist;
	// set 2's node names in the file what it stands on, which only the run time fills in.
	oImage.m_oImage.PatchPointer(oImage.m_uiPoints + 12, oImage.m_uiNodes + 2 * 24);
	oImage.m_oImage.PatchWord(oImage.m_uiSets + 16 + 12, 5);
	oImage.m_oImage.PatchWord(oImage.m_uiNodes + 3 * 24 + 12, 0x1234);
	AZJumpData oData(&Load(oImage.m_oImage));
	PlaceOnInstances(oData);
	EXPECT_NE(oData.GetPoint(0), nullptr);
	EXPECT_EQ(oData.GetPoint(1), nullptr);
	EXPECT_EQ(oData.GetSet(1), nullptr);
	EXPECT_EQ(oData.GetPoint(2), nullptr) << "a point of a skipped set";
	EXPECT_EQ(oData.GetSet(2), nullptr);
	EXPECT_EQ(oData.GetPoint(3), nullptr);
	ASSERT_EQ(m_oLog.Messages().size(), 1u);
	oData.CreateMarkerEffects();
	EXPECT_EQ(m_pParticles->GetNumEmitters(), 1);
}

TEST_F(ZJumpTest, NodeLinksStayInsideTheirSet)
{
	ZJumpImage oImage = MakeZJump({ { 1, 1 }, { 1, 1 } });
	const uint32_t uiSet0 = oImage.m_uiNodes;
	const uint32_t uiSet1 = oImage.m_uiNodes + 2 * 24;
	// Set 0 links its nodes both ways; set 1's second node links back into set 0.
	oImage.m_oImage.PatchPointer(uiSet0 + 16, uiSet0 + 24);
	oImage.m_oImage.PatchPointer(uiSet0 + 24 + 20, uiSet0);
	oImage.m_oImage.PatchPointer(uiSet1 + 24 + 20, uiSet0);
	AZJumpData oData(&Load(oImage.m_oImage));
	const AZJumpData::Set* pSet = oData.GetSet(0);
	ASSERT_NE(pSet, nullptr);
	const AZJumpData::Node* pFirst = pSet->m_pNodes.Get();
	EXPECT_EQ(pFirst->m_apLinks[0].Get(), pFirst + 1);
	EXPECT_EQ(pFirst[1].m_apLinks[1].Get(), pFirst);
	EXPECT_EQ(pFirst->m_apLinks[1].Get(), nullptr);
	EXPECT_EQ(oData.GetSet(1), nullptr) << "a link that leaves the set";
	EXPECT_EQ(oData.FindSetOfNode(pFirst + 1), pSet);
	EXPECT_EQ(oData.FindSetOfNode(pFirst + 2), nullptr) << "a node of the skipped set";
	EXPECT_FALSE(AZJumpData::IsNodeOfSet(pSet, pFirst + 2));
}

// What a node stands on is written at run time: a set whose nodes lie on another set's would have
// the terrain write into that set's nodes. Here set 1's one node starts 4 bytes into set 0's first
// node, so that what it stands on is the first node's first link (the first node's unread word is
// set 1's node type, set 0's second node its link word). The set claimed second is skipped.
TEST_F(ZJumpTest, ASetWhoseNodesLieOnAnotherSetsIsSkippedAndItsLinksStayUnwritten)
{
	ZJumpImage oImage = MakeZJump({ { 1, 1 }, { 1 } });
	const uint32_t uiNode = oImage.m_uiNodes + 4;
	oImage.m_oImage.PatchWord(uiNode, AZJumpData::NodeType_Instance);
	oImage.m_oImage.PatchWord(oImage.m_uiNodes + 24, 0);
	oImage.m_oImage.PatchPointer(oImage.m_uiSets + 16, uiNode);
	oImage.m_oImage.PatchPointer(oImage.m_uiPoints + 2 * 12, uiNode);
	AZJumpData oData(&Load(oImage.m_oImage));
	PlaceOnInstances(oData);
	ASSERT_NE(oData.GetSet(0), nullptr);
	EXPECT_EQ(oData.GetSet(1), nullptr);
	EXPECT_EQ(oData.GetPoint(2), nullptr);
	EXPECT_EQ(oData.GetInstanceNode(1, 0), nullptr);
	EXPECT_EQ(oData.GetSet(0)->m_pNodes.Get()->m_apLinks[0].Get(), nullptr) << "no terrain instance as a link";
	ASSERT_EQ(m_oLog.Messages().size(), 1u);
	EXPECT_NE(m_oLog.Messages()[0].find("1 of 2 sets and 1 of 3 points"), std::string::npos) << m_oLog.Messages()[0];
}

// Three sets of two markers in one chain each; a flag word per marker.
RecordImage NavImage(const std::vector<uint32_t>& a_rFlags, int a_iSets)
{
	RecordImage oImage;
	const uint32_t uiRecord = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.AppendWord(uint32_t(a_rFlags.size()));
	oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.Align(16);
	const uint32_t uiMarkers = oImage.Size();
	oImage.PatchPointer(uiRecord, uiMarkers);
	for (size_t i = 0; i < a_rFlags.size(); i++) {
		const float afPosition[4] = { 10.0f * float(i), 0.0f, 0.0f, 1.0f };
		oImage.AppendFloats(afPosition, 4);
		oImage.AppendPointer(i % 2 == 1 ? uiMarkers + uint32_t(i - 1) * 32 : RecordImage::NULL_TARGET);
		oImage.AppendPointer(i % 2 == 0 ? uiMarkers + uint32_t(i + 1) * 32 : RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
		oImage.AppendWord(a_rFlags[i]);
	}
	oImage.PatchPointer(uiRecord + 8, oImage.Size());
	for (int i = 0; i < a_iSets; i++) {
		oImage.AppendPointer(uiMarkers + uint32_t(i) * 64);
		oImage.AppendWord(2);
	}
	oImage.Symbol(ANavMarkers::SYMBOL, uiRecord);
	return oImage;
}

TEST_F(LevelPointsTest, TheNearestEnabledMarkerAndSetsSwitchedAsWholes)
{
	ANavMarkers oMarkers(&Load(NavImage({ 0, 0, 1, 1, 0, 0 }, 3)));
	EXPECT_EQ(ANavMarkers::GetInstance(), &oMarkers);
	ASSERT_NE(oMarkers.GetData(), nullptr);
	EXPECT_EQ(oMarkers.FindNearestEnabled(Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f))->m_vPosition.x, 20.0f);

	EXPECT_TRUE(oMarkers.SetSetEnabled(1, TFALSE));
	EXPECT_EQ(oMarkers.FindNearestEnabled(Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f)), nullptr)
	    << "no marker for the ring when none is enabled";
	EXPECT_TRUE(oMarkers.SetSetEnabled(2, TTRUE));
	std::vector<uint32_t> vecFlags;
	for (int i = 0; i < 6; i++) vecFlags.push_back(oMarkers.GetData()->m_pMarkers.Get()[i].m_uiFlags);
	EXPECT_EQ(vecFlags, (std::vector<uint32_t>{ 0, 0, 0, 0, 1, 1 }));
	EXPECT_EQ(oMarkers.GetSetMarkerCount(0) + oMarkers.GetSetMarkerCount(2), 4);
	EXPECT_FALSE(oMarkers.SetSetEnabled(50, TTRUE)) << "a set outside the container";
	EXPECT_EQ(oMarkers.GetSetMarkerCount(-1), 0);
	EXPECT_TRUE(m_oLog.Messages().empty());
}

TEST_F(LevelPointsTest, MarkersLinkingOutsideTheArrayAreSkippedAndAMissingSymbolGivesNoRecord)
{
	RecordImage oImage = NavImage({ 1, 1 }, 1);
	oImage.PatchWord(16 + 16, 0x10);  // marker 0's first neighbour: inside no marker
	{
		ANavMarkers oMarkers(&Load(oImage));
		EXPECT_EQ(oMarkers.FindNearestEnabled(Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f))->m_vPosition.x, 10.0f);
		EXPECT_EQ(m_oLog.Messages().size(), 1u);
	}
	EXPECT_EQ(ANavMarkers::GetInstance(), nullptr);
	ANavMarkers oNone(nullptr);
	EXPECT_EQ(oNone.GetData(), nullptr);
	EXPECT_EQ(oNone.FindNearestEnabled(Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f)), nullptr);
}

// The enabled bits are written at run time. A record whose count is a marker's flag word would
// count one marker more once the marker is enabled (the searches would walk past the array); a set
// whose count is one would lose its marker once disabled. Either is refused before any write.
TEST_F(LevelPointsTest, MarkersWhoseEnabledBitsLieOnTheRecordOrASetAreRefused)
{
	{
		// Two markers from 0; the record at 24 has marker 0's unread word as its marker pointer,
		// its flags (2, not enabled) as its count and marker 1's x as its set pointer.
		RecordImage oImage;
		oImage.AppendZeros(64);
		oImage.PatchPointer(20, 32);
		oImage.PatchPointer(24, 0);
		oImage.PatchWord(28, 2);
		oImage.PatchPointer(48, 0);
		const uint32_t uiSets = oImage.AppendPointer(0);
		oImage.AppendWord(2);
		oImage.PatchPointer(32, uiSets);
		oImage.Symbol(ANavMarkers::SYMBOL, 24);
		ANavMarkers oMarkers(&Load(oImage));
		EXPECT_EQ(oMarkers.GetData(), nullptr);
		EXPECT_FALSE(oMarkers.SetSetEnabled(0, TTRUE));
		EXPECT_EQ(m_oLog.Messages().size(), 1u);
	}
	m_oLog.Clear();
	m_oVRB.Close();
	// Set 0's record is marker 0's unread word (made to lead to marker 0) and its flags (1).
	RecordImage oImage = NavImage({ 1, 1 }, 1);
	oImage.PatchPointer(8, 16 + 24);
	oImage.PatchPointer(16 + 24, 16);
	ANavMarkers oMarkers(&Load(oImage));
	ASSERT_NE(oMarkers.GetData(), nullptr);
	EXPECT_FALSE(oMarkers.SetSetEnabled(0, TFALSE));
	EXPECT_EQ(oMarkers.GetSetMarkerCount(0), 0);
	EXPECT_EQ(oMarkers.GetData()->m_pMarkers.Get()[0].m_uiFlags, 1u);
	EXPECT_TRUE(m_oLog.Messages().empty());
}

class NamedResource : public AVRBResource
{
public:
	NamedResource(const char* a_szName, const char* a_szFile) : AVRBResource(a_szName, "res", TTRUE), m_szFile(a_szFile) {}
	const TCHAR* GetFileName() const override { return m_szFile; }

private:
	const char* m_szFile;
};

TEST_F(LevelPointsTest, TheRegistryLoadsOnFirstUseAndReportsAFailedLoadAsFailed)
{
	RecordImage oImage;
	oImage.Symbol("Main", oImage.AppendWord(7));
	m_oFiles.Add("res/good.vrb", oImage);
	AVRBResourceManager oRegistry;
	EXPECT_EQ(oRegistry.GetCount(), 0);
	EXPECT_EQ(oRegistry.Find("anything"), nullptr);
	oRegistry.Add(new NamedResource("Good", "good.vrb"));
	oRegistry.Add(new NamedResource("Bad", "missing.vrb"));

	AVRBResource* pGood = oRegistry.Find("GOOD");
	ASSERT_NE(pGood, nullptr);
	EXPECT_EQ(*static_cast<uint32_t*>(pGood->GetSymbol(nullptr)), 7u);
	AssertCapture oAsserts;
	EXPECT_EQ(oRegistry.Find("bad"), nullptr) << "a container that does not load is not handed out";
	EXPECT_EQ(oAsserts.Count(), 1u);

	pGood->AddRef();
	oRegistry.ReleaseResource(pGood);
	EXPECT_FALSE(pGood->IsLoaded());
	EXPECT_EQ(pGood->GetSymbol(nullptr), nullptr);
	oRegistry.ReleaseResource(pGood);
	EXPECT_EQ(oAsserts.Count(), 2u) << "a release without a reference";
}

} // namespace
