// The waypoint-set writer against the game's reader: what a platform reads of a node, and links
// the reader must drop.

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/WaypointSetWriter.h"

namespace {

using namespace VarenFormats;

// Three sets go through writer and reader: a closed loop with changed flags, waits and links, a
// line whose link points nowhere, and an untouched line. Each value changed here differs from its
// neighbours, so a field read from the wrong place would show.
TEST(WaypointSetWriterTest, TheReaderSeesNodesLinksWaitsAndFlags)
{
	WaypointSetSpec oLoop = MakeWaypointChain({{0, 1, 2}, {10, 1, 2}, {10, 1, 12}}, true);
	oLoop.m_uiFlags = 0x1;
	oLoop.m_vecNodes[1].m_fWaitTime = -1.0f;
	oLoop.m_vecNodes[2].m_uiFlags = 0x12;
	// This adds a second link to the last node, to node 1 with no flags. Link 0 stays the one that
	// closes the loop back to node 0, so the order of links is checked too.
	oLoop.m_vecNodes[2].m_vecLinks.push_back({1, 0});
	WaypointSetSpec oBadTarget = MakeWaypointChain({{0, 0, 0}, {5, 0, 0}}, false);
	// Node 7 does not exist in a set of two nodes. The writer stores the link as given, and the
	// reader has to drop that link while keeping the set and its nodes.
	oBadTarget.m_vecNodes[0].m_vecLinks[0].m_iNode = 7;
	const WaypointSetSpec oLine = MakeWaypointChain({{0, 0, 0}, {5, 0, 0}}, false);

	RecordImage oImage;
	WriteWaypoints(oImage, {oLoop, oBadTarget, oLine});
	GameTest::ContainerFiles oFiles;
	oFiles.Add("waypoints.vrb", oImage);
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("waypoints.vrb", 0), Varen::TVRB::ERROR_OK);
	AWaypointData oData(&oVRB);

	ASSERT_EQ(oData.GetSetCount(), 3);
	const AWaypointSet* pLoop = oData.GetSet(0);
	ASSERT_NE(pLoop, nullptr);
	EXPECT_EQ(pLoop->GetNodeCount(), 3);
	EXPECT_EQ(pLoop->m_uiFlags, 0x1);
	const AWaypointNode* pNode = pLoop->GetNode(2);
	EXPECT_EQ(pNode->m_vPosition.x, 10.0f);
	EXPECT_EQ(pNode->m_vPosition.z, 12.0f);
	EXPECT_EQ(pNode->m_vPosition.w, 1.0f);
	EXPECT_EQ(pNode->m_uiFlags, 0x12);
	ASSERT_EQ(pNode->GetLinkCount(), 2);
	EXPECT_EQ(pNode->GetLink(0)->m_uiNode, 0) << "the loop closes";
	EXPECT_EQ(pNode->GetLink(0)->m_uiFlags, AWaypointLink::FLAG_Forward);
	EXPECT_EQ(pNode->GetLink(1)->m_uiNode, 1);
	EXPECT_EQ(pNode->GetLink(1)->m_uiFlags, 0) << "a backward link";
	EXPECT_EQ(pLoop->GetNode(1)->m_fWaitTime, -1.0f);
	ASSERT_NE(oData.GetSet(1), nullptr);
	EXPECT_EQ(oData.GetSet(1)->GetNode(0)->GetLinkCount(), 0) << "a link outside its set is dropped";
	ASSERT_NE(oData.GetSet(2), nullptr);
	EXPECT_EQ(oData.GetSet(2)->GetNode(1)->GetLinkCount(), 0) << "a line ends without a link";
}

} // namespace
