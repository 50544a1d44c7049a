// The four-player HUD drawn through the XUI renderer on a recording device: each player's panel
// sets the device viewport to its own quarter of the display while it draws, and the whole
// display comes back after each.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUI.h"
#include "game/XUI/InGame/HUD/APlomHud_MP.h"
#include "tests/game/XUI/MultiPlayerHudTestScenes.h"
#include "tests/engine/XUI/NullXUIRenderDevice.h"

using namespace MultiPlayerHudTest;

namespace {

constexpr TFLOAT kQuarterClipWidth = 1920.0f;
constexpr TFLOAT kQuarterClipHeight = 1080.0f;
const std::string kQuarterClipFile = "quarters.xur";

// Keeps the viewports set on it and answers every other call with nothing.
class QuarterClipDevice final : public XUITest::NullXUIRenderDevice
{
public:
	QuarterClipDevice() : NullXUIRenderDevice(kQuarterClipWidth, kQuarterClipHeight) {}

	void SetViewport(const D3D11::D3D11_VIEWPORT& a_rViewport) override { m_vecViewports.push_back(a_rViewport); }

	std::vector<D3D11::D3D11_VIEWPORT> m_vecViewports;
};

// "HUD_4P" of the four-player class with each player's panel on its quarter of the canvas:
// players 1 and 2 on top, 3 and 4 below.
void AddQuarterClipScene(UiDriver& a_rDriver)
{
	const MpHudIds& rIds = kMpHudIds[2];
	std::vector<XURBlockSpec> vecParts;
	int iNext = 1;
	for (int i = 3; i >= 0; --i) {
		const int iId = rIds.m_aaiPanels[i][0];
		for (; iNext < iId; ++iNext)
			vecParts.push_back(a_rDriver.Element(u"XuiImage", MpHudName(u"Pad", iNext), {}, {UiDriver::Absent()}, {}, kQuarterClipFile));
		UiTest::UiControlProps oProps;
		oProps.m_strClassOverride = u"APlomMultiPlayerHud";
		const UiTest::UiRect oQuarter = {(i % 2) * kQuarterClipWidth * 0.5f, TFLOAT(i / 2) * kQuarterClipHeight * 0.5f,
		                                 kQuarterClipWidth * 0.5f, kQuarterClipHeight * 0.5f};
		vecParts.push_back(a_rDriver.Control(u"XuiScene", MpHudName(u"Panel", iId), oQuarter, oProps, {}, {}, kQuarterClipFile));
		++iNext;
	}
	UiTest::UiControlProps oProps;
	oProps.m_strClassOverride = rIds.m_wszClass;
	a_rDriver.AddScene(a_rDriver.Control(u"XuiScene", rIds.m_wszScene, {0.0f, 0.0f, kQuarterClipWidth, kQuarterClipHeight},
	                                     oProps, {}, std::move(vecParts), kQuarterClipFile),
	                   kQuarterClipFile);
}

} // namespace

TEST(APlomHudQuarterClipTest, EachPlayersPanelDrawsClippedToItsQuarter)
{
	QuarterClipDevice oDevice;
	UiDriver oDriver(&oDevice);
	APlomXUIClasses::Register();
	AddQuarterClipScene(oDriver);
	ASSERT_TRUE(oDriver.Load());
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(kQuarterClipWidth, kQuarterClipHeight);
	pXUI->GetRootElement()->SetDimensions(kQuarterClipWidth, kQuarterClipHeight);
	pXUI->SetCanvasSize(kQuarterClipWidth, kQuarterClipHeight);
	MpHudRecordingNeighbours oNeighbours;
	HudMeterGame oGame(4);
	Varen::TXUIScene* pScene = pXUI->CreateScene(pXUI->FindResource(kQuarterClipFile.c_str()), kMpHudIds[2].m_wszScene, TFALSE);
	ASSERT_NE(pScene, nullptr);
	ASSERT_TRUE(pScene->IsA(&TGetClass(APlomHud_MP)));
	auto* pHud = static_cast<APlomHud_MP*>(pScene);
	Varen::TXUIElement* apPanels[4] = {pHud->GetPlayer1Panel(), pHud->GetPlayer2Panel(), pHud->GetPlayer3Panel(),
	                                   pHud->GetPlayer4Panel()};
	for (Varen::TXUIElement* pPanel : apPanels) ASSERT_NE(pPanel, nullptr);

	pXUI->Render();
	// Each panel: its quarter, then the whole display again; in the order the scene holds them.
	const TFLOAT fW = kQuarterClipWidth * 0.5f;
	const TFLOAT fH = kQuarterClipHeight * 0.5f;
	const D3D11::D3D11_VIEWPORT aQuarters[4] = {
	    {fW, fH, fW, fH, 0.0f, 1.0f}, {0.0f, fH, fW, fH, 0.0f, 1.0f}, {fW, 0.0f, fW, fH, 0.0f, 1.0f}, {0.0f, 0.0f, fW, fH, 0.0f, 1.0f}};
	ASSERT_EQ(oDevice.m_vecViewports.size(), 8u);
	for (size_t i = 0; i < 4; ++i) {
		SCOPED_TRACE(i);
		const D3D11::D3D11_VIEWPORT& rClip = oDevice.m_vecViewports[2 * i];
		const D3D11::D3D11_VIEWPORT& rWhole = oDevice.m_vecViewports[2 * i + 1];
		EXPECT_FLOAT_EQ(rClip.TopLeftX, aQuarters[i].TopLeftX);
		EXPECT_FLOAT_EQ(rClip.TopLeftY, aQuarters[i].TopLeftY);
		EXPECT_FLOAT_EQ(rClip.Width, aQuarters[i].Width);
		EXPECT_FLOAT_EQ(rClip.Height, aQuarters[i].Height);
		EXPECT_FLOAT_EQ(rWhole.Width, kQuarterClipWidth);
		EXPECT_FLOAT_EQ(rWhole.Height, kQuarterClipHeight);
	}
}
