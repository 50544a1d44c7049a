/*
 * Checks AInstanceRenderer, which hands out slots for models registered by name and draws the
 * copies queued on them. The fixture sets up a factory, the renderer and two engine models; a test
 * then registers a name, queues copies, calls Render and reads the recorded draws. Registering
 * also puts the model into the factory, so several tests look there to see whether a slot has let
 * go of it. Valid slots are given back by the tests themselves before the fixture is torn down.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Render/TModelInstance.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

class AInstanceRendererTest : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		// The factory comes first and goes last, because the renderer's registered models live in
		// it.
		m_pFactory = new AModelFactory();
		m_pRenderer = new AInstanceRenderer();
		// The engine models carry .txs names while the tests register .vrb names; the lookup
		// replaces the extension.
		MakeModel("pickup.txs", 1);
		MakeModel("shadow.txs", 1);
	}

	void TearDown() override
	{
		delete m_pRenderer;
		delete m_pFactory;
		RenderFixture::TearDown();
	}

	// Queues a_iCount copies in front of the camera, each with its own position.
	void Queue(TINT8 a_Slot, int a_iCount, float a_fAlpha = 0.5f)
	{
		// AddInstance is given the address of a position, so the positions sit in a member array
		// that outlasts the call. The index runs on across calls, and one test may queue at most
		// 256 copies in total.
		for (int i = 0; i < a_iCount; i++) {
			m_aPositions[m_iPositions] = TVector4(float(m_iPositions % 10), 0.0f, 20.0f, 1.0f);
			// The colour holds alpha in its top byte, then red: 0x40FF0000 is full red with an
			// alpha of 64 / 255.
			m_pRenderer->AddInstance(a_Slot, &TMatrix44::IDENTITY, &m_aPositions[m_iPositions++], a_fAlpha, 0x40FF0000);
		}
	}

	AModelFactory* m_pFactory = nullptr;
	AInstanceRenderer* m_pRenderer = nullptr;
	TVector4 m_aPositions[256];
	int m_iPositions = 0;
};

// A slot whose model is missing is named once, with the class that registered it.
TEST_F(AInstanceRendererTest, AMissingModelIsNamedWithTheClassThatRegisteredIt)
{
	VarenTest::LogCapture oLog;
	// The class in the warning is the file name without folder and extension, so this path gives
	// APickup. Where no path is passed, the name of the calling file is used.
	const TINT8 iPickup = m_pRenderer->RegisterModel("data/pickups/pickup_time_1.vrb", "game/Entities/APickup.cpp");
	const TINT8 iShadow = m_pRenderer->RegisterModel("fx_shadow.vrb");
	const TINT8 iFound = m_pRenderer->RegisterModel("pickup.vrb");
	EXPECT_EQ(oLog.Warnings(), (std::vector<std::string>{"APickup: model 'pickup_time_1.txs' not found; nothing is drawn",
	                                                      "AInstanceRendererTest: model 'fx_shadow.txs' not found; nothing is drawn"}));
	for (TINT8 iSlot : {iPickup, iShadow, iFound}) m_pRenderer->UnregisterModel(iSlot);
}

TEST_F(AInstanceRendererTest, ANameRegisteredTwiceSharesItsSlotUntilTheSecondUnregister)
{
	const TINT8 iSlot = m_pRenderer->RegisterModel("pickup.vrb");
	// Names are compared without regard to case, so this raises the count of the existing slot to
	// 2 instead of taking another.
	EXPECT_EQ(m_pRenderer->RegisterModel("PICKUP.vrb"), iSlot);
	EXPECT_EQ(m_pRenderer->GetSlot(iSlot).registerCount, 2);
	AModelInstance2* pInstance = m_pRenderer->FindModelInstance("pickup.VRB");
	ASSERT_NE(pInstance, nullptr);
	// The factory's own pass leaves it to the instance renderer.
	EXPECT_FALSE(pInstance->GetFlags() & AModelInstance2::FLAG_Drawable);
	m_pRenderer->UnregisterModel(iSlot);
	EXPECT_TRUE(m_pFactory->HasModel("pickup.vrb"));
	m_pRenderer->UnregisterModel(iSlot);
	EXPECT_FALSE(m_pFactory->HasModel("pickup.vrb"));
	EXPECT_EQ(m_pRenderer->FindModelInstance("pickup.vrb"), nullptr);
}

TEST_F(AInstanceRendererTest, FreeingTheHighestSlotShrinksTheInUseCountAndFreeSlotsAreReused)
{
	const TINT8 iA = m_pRenderer->RegisterModel("pickup.vrb");
	const TINT8 iB = m_pRenderer->RegisterModel("shadow.vrb");
	const TINT8 iC = m_pRenderer->RegisterModel("third.vrb");
	EXPECT_EQ(m_pRenderer->GetNumUsedSlots(), 3);
	// The in-use count reaches up to the highest taken slot, so a gap in the middle leaves it at
	// 3. Freeing the third slot then passes over the gap as well and gives 1.
	m_pRenderer->UnregisterModel(iB);
	EXPECT_EQ(m_pRenderer->GetNumUsedSlots(), 3);
	m_pRenderer->UnregisterModel(iC);
	EXPECT_EQ(m_pRenderer->GetNumUsedSlots(), 1);
	EXPECT_EQ(m_pRenderer->RegisterModel("fourth.vrb"), iB);
	m_pRenderer->UnregisterModel(iB);
	m_pRenderer->UnregisterModel(iA);
	EXPECT_EQ(m_pRenderer->GetNumUsedSlots(), 0);
}

TEST_F(AInstanceRendererTest, TheNinthCopyMovesToALargeSetAndTheSixtyFifthIsDropped)
{
	const TINT8 iSlot = m_pRenderer->RegisterModel("pickup.vrb");
	// Eight copies just fill the small buffer set. The ninth moves the slot to a set of 64, and of
	// the 8 + 1 + 56 = 65 copies queued the last is dropped.
	Queue(iSlot, 8);
	EXPECT_FALSE(m_pRenderer->GetSlot(iSlot).m_pBuffers->m_bLarge);
	Queue(iSlot, 1);
	EXPECT_TRUE(m_pRenderer->GetSlot(iSlot).m_pBuffers->m_bLarge);
	EXPECT_EQ(m_pRenderer->GetSlot(iSlot).m_uiCapacity, 64);
	Queue(iSlot, 56);
	EXPECT_EQ(m_pRenderer->GetSlot(iSlot).m_uiCount, 64);
	m_pRenderer->Render();
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 64u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_fAlpha, 0.5f);
	EXPECT_NEAR(RecordingMesh::s_vecDraws[0].m_vAmbient.x, 1.0f, 1e-6f);
	EXPECT_NEAR(RecordingMesh::s_vecDraws[0].m_vAmbient.w, 64.0f / 255.0f, 1e-6f);
	m_pRenderer->UnregisterModel(iSlot);
}

TEST_F(AInstanceRendererTest, ACopyQueuedWhileTheFirstViewportDrawsIsDrawnByBothUntilTheFrameEnds)
{
	const TINT8 iSlot = m_pRenderer->RegisterModel("pickup.vrb");
	Queue(iSlot, 1);
	// Render leaves the queue as it is: the first pass draws one copy and the second draws two,
	// three in all. Only ResetFrame empties it, and the slot stays registered.
	m_pRenderer->Render();
	Queue(iSlot, 1);
	m_pRenderer->Render();
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 3u);
	m_pRenderer->ResetFrame();
	RecordingMesh::s_vecDraws.clear();
	m_pRenderer->Render();
	EXPECT_TRUE(RecordingMesh::s_vecDraws.empty());
	m_pRenderer->UnregisterModel(iSlot);
}

TEST_F(AInstanceRendererTest, ATwentyFifthModelGetsAnInvalidSlotThatEveryOperationIgnores)
{
	std::vector<TINT8> vecSlots;
	// The names differ, so each takes a slot of its own, whether or not an engine model exists for
	// it.
	for (int i = 0; i < AInstanceRenderer::MAX_MODELS; i++)
		vecSlots.push_back(m_pRenderer->RegisterModel(("model" + std::to_string(i) + ".vrb").c_str()));
	TINT8 iRefused;
	{
		VarenTest::AssertCapture oCapture;
		iRefused = m_pRenderer->RegisterModel("one_too_many.vrb");
		EXPECT_TRUE(oCapture.Saw("iFreeSlot < MAX_MODELS"));
	}
	EXPECT_EQ(iRefused, AInstanceRenderer::INVALID_SLOT);
	Queue(iRefused, 1);
	m_pRenderer->SetModelBlendMode(iRefused);
	m_pRenderer->UnregisterModel(iRefused);
	EXPECT_FALSE(m_pFactory->HasModel("one_too_many.vrb"));

	const std::string strLong(AInstanceRenderer::MAX_NAME_LEN, 'x');
	{
		VarenTest::AssertCapture oCapture;
		// Frees a slot first, so that the refusal below comes from the length of the name and not
		// from a full table.
		m_pRenderer->UnregisterModel(vecSlots.back());
		EXPECT_EQ(m_pRenderer->RegisterModel(strLong.c_str()), AInstanceRenderer::INVALID_SLOT);
		EXPECT_TRUE(oCapture.Saw("MAX_NAME_LEN"));
	}
	// This slot has already been given back, so the loop below must not release it again.
	vecSlots.pop_back();
	for (TINT8 iSlot : vecSlots) m_pRenderer->UnregisterModel(iSlot);
	VarenTest::AssertCapture oCapture;
	// The slot's count is already zero here, so one more release has to be caught by the
	// assertion.
	m_pRenderer->UnregisterModel(vecSlots[0]);
	EXPECT_TRUE(oCapture.Saw("registerCount > 0"));
}

} // namespace
