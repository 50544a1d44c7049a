// When the Z-jump's states show and hide its lock-on marker and hop meter: the meter is hidden
// every single-player frame and shown again only on a chain's node; the marker goes with the end
// of a state and is played again at every new lock.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

constexpr TFLOAT LIFECYCLE_FRAME = 1.0f / 60.0f;

// The chain's neighbours with a marker (and its visual) and the HUD's hop meter whose visibility,
// timeline stops and played ranges are kept.
class HudNeighbours : public ChainNeighbours
{
public:
	void* GetXUIVisual(void* a_pControl) override { return a_pControl == &m_cMarker ? &m_cVisual : nullptr; }
	void SetXUIVisible(void* a_pElement, TBOOL a_bVisible) override
	{
		if (a_pElement != nullptr) m_mapVisible[a_pElement] = a_bVisible;
	}
	TBOOL IsXUIVisible(void* a_pElement) override { return a_pElement != nullptr && m_mapVisible[a_pElement]; }
	void StopXUITimeline(void* a_pElement) override
	{
		if (a_pElement == &m_cVisual) m_iStops++;
	}
	void PlayXUIFrameRange(void* a_pElement, const TCHAR* a_szStart, const TCHAR*) override
	{
		if (a_pElement == &m_cVisual) m_vecRanges.push_back(a_szStart);
	}
	void* GetZJumpMeter() override { return &m_cMeter; }
	// The marker has no parts, size or parent; its colour, text and position are not kept.
	void* FindXUIChildElement(void*, const TWCHAR*) override { return nullptr; }
	void* FindXUIChildControl(void*, const TWCHAR*) override { return nullptr; }
	void SetXUIColour(void*, TUINT32) override {}
	void GetXUISize(void*, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override { a_rfWidth = a_rfHeight = 0.0f; }
	void SetXUIPosition(void*, TFLOAT, TFLOAT) override {}
	void GetXUIParentPosition(void*, TFLOAT& a_rfX, TFLOAT& a_rfY) override { a_rfX = a_rfY = 0.0f; }
	void SetXUITextPresenters(void*, const TWCHAR*) override {}
	// The visual's timeline is not kept.
	void* GetXUITimeline(void*) override { return nullptr; }

	TBOOL MarkerShown() { return IsXUIVisible(&m_cMarker); }
	TBOOL MeterShown() { return IsXUIVisible(&m_cMeter); }

	char m_cMarker = 0;
	char m_cVisual = 0;
	char m_cMeter = 0;
	std::map<void*, TBOOL> m_mapVisible;
	TINT m_iStops = 0;
	std::vector<std::string> m_vecRanges;
};

class ZJumpHudLifecycleTest : public ZJumpChainFixture
{
protected:
	void SetUp() override
	{
		ZJumpChainFixture::SetUp();
		m_oH.m_pPlayerCamera = &m_oCamera;
		m_pZ->SetLockHud(&m_oH.m_cMarker);
	}
	void Frames(TINT a_iCount)
	{
		for (TINT i = 0; i < a_iCount; i++) m_pZ->Update(LIFECYCLE_FRAME);
	}

	// Installed over the chain fixture's neighbours.
	HudNeighbours m_oH;
};

TEST_F(ZJumpHudLifecycleTest, TheHopMeterIsHiddenEachFrameAndShownOnlyOnANode)
{
	HopToMiddleNode();
	ASSERT_EQ(State(), Z::STATE_ONNODE);
	Frames(1);
	EXPECT_TRUE(m_oH.MeterShown());
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_AIMNODE);
	Frames(1);
	EXPECT_TRUE(m_oH.MeterShown());

	m_pZ->CancelChain();
	ASSERT_EQ(State(), Z::STATE_NONE);
	EXPECT_FALSE(m_oH.MeterShown()) << "the chain's end hides the meter";
	m_oH.SetXUIVisible(&m_oH.m_cMeter, TTRUE);
	Frames(1);
	EXPECT_FALSE(m_oH.MeterShown()) << "every single-player frame hides it first";

	m_oH.m_iGameType = 1;
	m_oH.SetXUIVisible(&m_oH.m_cMeter, TTRUE);
	Frames(1);
	EXPECT_TRUE(m_oH.MeterShown()) << "multiplayer frames leave it";
}

TEST_F(ZJumpHudLifecycleTest, TheMarkerLightsAtAnEntryPointAndGoesWhenTheStateEnds)
{
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_ATPOINT);
	Frames(1);
	EXPECT_TRUE(m_oH.MarkerShown());
	ASSERT_FALSE(m_oH.m_vecRanges.empty());
	EXPECT_EQ(m_oH.m_vecRanges.back(), "LockZJump");

	const TINT iStops = m_oH.m_iStops;
	m_pZ->OnButtonReleased();
	EXPECT_EQ(State(), Z::STATE_NONE);
	EXPECT_FALSE(m_oH.MarkerShown());
	EXPECT_GT(m_oH.m_iStops, iStops);

	m_pZ->OnButtonPressed();
	Frames(1);
	ASSERT_TRUE(m_oH.MarkerShown());
	m_pZ->Cancel();
	EXPECT_FALSE(m_oH.MarkerShown());
}

TEST_F(ZJumpHudLifecycleTest, EveryNewLockStopsTheMarkerAndPlaysItAgain)
{
	Place(0, 0, 6, 4);
	Place(1, 0, 8, 9);
	m_pZ->OnButtonPressed();
	Frames(4);
	ASSERT_NE(m_pZ->GetCurrentTarget(), nullptr);
	EXPECT_TRUE(m_oH.MarkerShown());
	m_pZ->OnButtonReleased();
	EXPECT_FALSE(m_oH.MarkerShown());

	// A repress within half a second cycles to the other group's record.
	const Z::PriorityTarget* pFirst = m_pZ->GetCurrentTarget();
	const TINT iStops = m_oH.m_iStops;
	const size_t uiRanges = m_oH.m_vecRanges.size();
	m_pZ->OnButtonPressed();
	ASSERT_NE(m_pZ->GetCurrentTarget(), pFirst);
	EXPECT_GT(m_oH.m_iStops, iStops);
	EXPECT_TRUE(m_oH.MarkerShown());
	EXPECT_EQ(m_oH.m_vecRanges.size(), uiRanges + 1);
	EXPECT_EQ(m_oH.m_vecRanges.back(), "PassiveLock") << "a target without hit points";
}

} // namespace

namespace {

TEST_F(ZJumpHudLifecycleTest, TheHerosSizeChangePlaysItsMarkerAgainAndAColourChangeRefreshesIt)
{
	Z& rZ = *m_pHero->GetZJumpComponent();
	rZ.SetLockHud(&m_oH.m_cMarker);
	PutHeroAt(Node(0, 0));
	rZ.OnButtonPressed();
	ASSERT_EQ(rZ.GetState(), Z::STATE_ATPOINT);
	m_oH.m_vecRanges.clear();

	APlomEntityTestAccess::Size(*m_pHero) = APlomEntityTestAccess::AppliedSize(*m_pHero) + 1;
	m_pHero->ApplySizeChange();
	EXPECT_EQ(m_oH.m_vecRanges, std::vector<std::string>{"LockZJump"});

	// Shown again in its new colours, without a transition.
	m_oH.SetXUIVisible(&m_oH.m_cMarker, TFALSE);
	m_pHero->GetColourComponent()->SetColour(APlomColourComponent::COLOUR_GREEN);
	EXPECT_TRUE(m_oH.MarkerShown());
	EXPECT_EQ(m_oH.m_vecRanges.size(), 1u);
}

} // namespace
