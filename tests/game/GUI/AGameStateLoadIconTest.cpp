#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "game/GUI/A2GUIRenderer_DX11.h"
#include "game/GameInterface/AGameState.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Render/ARendererServices.h"
#include "tests/game/GUI/A2GUIRecordingDevice.h"

namespace {

// The 2D GUI root drawing through the game's back end on a recording device.
class AGameStateLoadIconTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(nullptr);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
	}

	void TearDown() override
	{
		AGameState::DestroyLoadIcon();
		Varen::T2GUI::Close();
	}

	A2GUITest::RecordingDevice m_oDevice;
	A2GUIRenderer m_oRenderer{&m_oDevice};
};

TEST_F(AGameStateLoadIconTest, DrawsWhileAssetsStreamAndHidesOnceIdle)
{
	AGameState::CreateLoadIcon();
	Varen::T2GUIRectangle* pIcon = AGameState::GetLoadIcon();
	ASSERT_NE(pIcon, nullptr);
	EXPECT_EQ(pIcon->GetWidth(), AGameState::LOAD_ICON_SIZE);
	EXPECT_EQ(pIcon->GetHeight(), AGameState::LOAD_ICON_SIZE);
	EXPECT_EQ(pIcon->GetColour(), 0xFFFFFFFFu);
	EXPECT_NE(pIcon->GetMaterial(), nullptr);
	EXPECT_EQ(pIcon->GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMLEFT);
	EXPECT_EQ(pIcon->GetPivotIndex(), Varen::T2GUIElement::ANCHOR_BOTTOMLEFT);
	EXPECT_EQ(pIcon->GetParent(), nullptr) << "in no GUI tree";

	// A load waits in the streaming queue: the base update leaves the icon up and the GUI pass
	// draws it as one quad of its size, after the (empty) root.
	AAssetStreaming* pStreaming = new AAssetStreaming();
	pStreaming->StopWorker();
	AAssetStreaming::Job* pJob = pStreaming->NewJob();
	ASSERT_NE(pJob, nullptr);
	pStreaming->QueueJob(pJob);
	AGameState oState;
	oState.OnUpdate(1.0f / 60.0f);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_GUI);
	ASSERT_EQ(m_oDevice.m_vecBatches.size(), 1u);
	const std::vector<Varen::TPrimShader::Vertex>& rQuad = m_oDevice.m_vecBatches[0].m_vecVertices;
	ASSERT_EQ(rQuad.size(), 4u);
	EXPECT_EQ(rQuad[3].x - rQuad[0].x, AGameState::LOAD_ICON_SIZE);
	EXPECT_EQ(rQuad[3].y - rQuad[0].y, AGameState::LOAD_ICON_SIZE);
	EXPECT_EQ(rQuad[0].uiColour, 0xFFFFFFFFu);
	EXPECT_EQ(m_oDevice.m_iOrderTableFlushes, 2) << "the root's scene and the icon's";
	EXPECT_EQ(m_oRenderer.GetTransformStackPointer(), 0);

	// Streaming idle: hidden, and the GUI pass draws nothing more.
	static_cast<Varen::T2DList<AAssetStreaming::Job>::Node*>(pJob)->Remove();
	pStreaming->FreeJob(pJob);
	EXPECT_FALSE(pStreaming->HasActiveJobs());
	oState.OnUpdate(1.0f / 60.0f);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_GUI);
	EXPECT_EQ(m_oDevice.m_vecBatches.size(), 1u);
	delete pStreaming;
}

TEST_F(AGameStateLoadIconTest, FadesDrawInsideTheRendererScene)
{
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_Fades);
	EXPECT_EQ(m_oDevice.m_iOrderTableFlushes, 1);
	ASSERT_EQ(m_oDevice.m_vecProjections.size(), 1u);
	EXPECT_EQ(m_oDevice.m_vecProjections[0].m_vScale.y, -1.0f);

	// Without a 2D GUI nothing is drawn and nothing fails.
	Varen::T2GUI::GetInstance()->SetRenderer(nullptr);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_Fades);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_GUI);
	EXPECT_EQ(m_oDevice.m_iOrderTableFlushes, 1);
}

} // namespace
