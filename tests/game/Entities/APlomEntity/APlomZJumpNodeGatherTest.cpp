/*
 * Feeds a contact node to the component, runs its node gathering and reads back the current node,
 * the previous node and the candidate list. The touch has to come before the gather, which works
 * from the contact. FreeCandidates empties the list where the next check needs a fresh one. The
 * last test covers the lookup from an instance to its node and the neighbour test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

using PT = Z::PriorityTarget;

// The node the hero stands on, from its contact with a node instance of the level's data: set 0
// has points at nodes 0 and 2, set 1 at both of its nodes.
class ZJumpNodeGatherTest : public ZJumpChainFixture
{
protected:
	std::vector<const void*> CandidateObjects()
	{
		std::vector<const void*> vec;
		for (PT* pTarget : CandidateList()) vec.push_back(pTarget->m_pObject);
		return vec;
	}
};

TEST_F(ZJumpNodeGatherTest, OnlyAnEntryPointsNodeOtherThanTheExcludedOneIsTheHerosNode)
{
	Touch(Node(0, 0));
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), Node(0, 0));
	EXPECT_EQ(CandidateObjects(), (std::vector<const void*>{&Instance(0, 1)})) << "its one neighbour";
	ASSERT_EQ(CandidateList().size(), 1u);
	EXPECT_EQ(CandidateList()[0]->m_iClass, Z::ZPRIORITY_ZJUMPNODE);
	m_pZ->FreeCandidates();

	Touch(Node(0, 1));
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), nullptr) << "a node without an entry point";
	EXPECT_TRUE(CandidateList().empty());

	// The touch below is the one that gave a node at the start, so the exclusion alone makes the
	// difference.
	ZA::ExcludedPoint(*m_pZ) = Point(0);
	Touch(Node(0, 0));
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), nullptr) << "the excluded point";
	EXPECT_TRUE(CandidateList().empty());
	EXPECT_EQ(CountAsserts(), 0);
}

TEST_F(ZJumpNodeGatherTest, ThePreviousNodeIsKeptWithinTheSetOnly)
{
	Touch(Node(0, 0));
	m_pZ->GatherZJumpNodeTargets();
	Touch(Node(0, 2));
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), Node(0, 2));
	EXPECT_EQ(ZA::PrevPlatformNode(*m_pZ), Node(0, 0));
	// Scored by the previous node now: it is 1, the others 0.
	for (PT* pTarget : CandidateList()) EXPECT_EQ(pTarget->m_fScore, 0.0f);
	EXPECT_EQ(m_pZ->ScoreZJumpNode(Node(0, 0)), 1.0f);
	m_pZ->FreeCandidates();

	// The previous node was in set 0 and this one is in set 1, so it is dropped rather than
	// carried over.
	Touch(Node(1, 0));
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), Node(1, 0));
	EXPECT_EQ(ZA::PrevPlatformNode(*m_pZ), nullptr) << "another set";
	EXPECT_EQ(CandidateObjects(), (std::vector<const void*>{&Instance(1, 1)}));
}

TEST_F(ZJumpNodeGatherTest, InstanceNodesAreFoundByTheirSetAndNode)
{
	EXPECT_EQ(Z::GetInstanceNode(&Instance(1, 1)), Node(1, 1));
	EXPECT_TRUE(Z::IsSameOrAdjacentNode(Node(0, 1), Node(0, 0)));
	EXPECT_TRUE(Z::IsSameOrAdjacentNode(Node(0, 1), Node(0, 1)));
	// Nodes 0 and 2 are both neighbours of node 1 but not of each other.
	EXPECT_FALSE(Z::IsSameOrAdjacentNode(Node(0, 2), Node(0, 0)));
	EXPECT_FALSE(Z::IsSameOrAdjacentNode(Node(1, 0), Node(0, 0)));
	EXPECT_FALSE(Z::IsSameOrAdjacentNode(nullptr, Node(0, 0)));
	// A copy that differs only in its type flag, so the flag decides and not the set or node
	// stored with it.
	TerrainTypes::Instance oOther = Instance(0, 0);
	oOther.m_uiFlags = TerrainTypes::InstanceType_Building;
	EXPECT_EQ(Z::GetInstanceNode(&oOther), nullptr) << "no node instance";
}

} // namespace
