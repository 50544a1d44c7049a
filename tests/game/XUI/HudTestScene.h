#pragma once
// "hud.xur" for the HUD's tests, written with the scene builder: the scene "HUD" (class
// APlomHud) with its parts at their load-order ids, and the skin visuals of the reticle, the
// splats, the award frame and the Z-jump marker in the same file (loaded as the common skin).
// Every named frame stands at a frame of its own, so the time a timeline stands at tells which
// range was started last.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace VarenTest {

// A banner's "Display" range is this many frames long.
constexpr uint32_t HUDTEST_DISPLAY_FRAMES = 30;
// The marker's "Stop" frame.
constexpr uint32_t HUDTEST_MARKER_STOP_FRAME = 30;

struct HudTestFrame
{
	std::u16string m_strName;
	uint32_t m_uiFrame;
	bool m_bStop;
};

// The main element's ranges, each from its start to its stopping end.
inline const std::vector<HudTestFrame>& HudTestMainFrames()
{
	static const std::vector<HudTestFrame> s_vecHudTestMainFrames = {
	    {u"FreePaintHud", 10, false},         {u"EndFreePaintHud", 12, true},     {u"StartSPLevel", 20, false},
	    {u"EndStartSPLevel", 22, true},       {u"NormalToChallenge", 30, false},  {u"EndNormalToChallenge", 32, true},
	    {u"EndChallengeToNormal", 40, true},  {u"ShowcaseTimer", 50, false},      {u"EndShowcaseTimer", 52, true},
	    {u"ShowcaseEnergy", 60, false},       {u"EndShowcaseEnergy", 62, true},   {u"ShowcaseSize", 70, false},
	    {u"EndShowcaseSize", 72, true},       {u"ShowcaseGate", 80, false},       {u"EndShowcaseGate", 82, true},
	};
	return s_vecHudTestMainFrames;
}

class HudTestSceneWriter
{
public:
	// a_bPlainBuildingBanner makes the building banner a plain control (neither scene nor group).
	explicit HudTestSceneWriter(bool a_bPlainBuildingBanner = false) : m_oBuilder(u"XuiControl")
	{
		using VarenFormats::XURBlockSpec;
		std::vector<std::pair<int, XURBlockSpec>> vecParts;
		XURBlockSpec oMain = m_oBuilder.MakeElement(u"XuiGroup", u"Main");
		XURBlockSpec oInk = Control(u"XuiControl", u"InkOverlay");
		oInk.m_vecChildren.push_back(m_oBuilder.MakeElement(u"XuiControl", u"Mask"));
		oMain.m_vecChildren.push_back(oInk);
		Animate(oMain, HudTestMainFrames(), u"InkOverlay", 90);
		vecParts.push_back({1, oMain});

		XURBlockSpec oSplats = Control(u"XuiControl", u"Splats");
		for (int i = 1; i <= 10; ++i)
			oSplats.m_vecChildren.push_back(Control(u"XuiControl", u"Splat" + Number(i), u"HudSplat"));
		vecParts.push_back({206, oSplats});
		vecParts.push_back({225, Control(u"XuiControl", u"Reticle", u"HudReticle")});
		vecParts.push_back({228, Banner(u"XuiScene", u"SwitchBanner", u"SwitchBody")});
		vecParts.push_back({253, a_bPlainBuildingBanner ? Control(u"XuiControl", u"BuildingBanner")
		                                                : Banner(u"XuiScene", u"BuildingBanner", u"BuildingBody")});
		vecParts.push_back({290, Banner(u"XuiGroup", u"AwardBanner", u"AchievementName")});
		vecParts.push_back({292, Control(u"XuiControl", u"AwardFrame", u"HudAwardFrame")});
		XURBlockSpec oMedal = Banner(u"XuiScene", u"MedalBanner", u"MedalOwner");
		vecParts.push_back({322, oMedal});
		vecParts.push_back({340, Control(u"XuiControl", u"ZJumpMarker", u"HudMarker")});
		// The HUD scenes it hands out, as their classes.
		for (int i = 0; i < 4; ++i)
			vecParts.push_back({220 + i, Control(u"XuiScene", u"ScoreFloat" + Number(i), u"", u"APlomScoreFloatHud")});
		std::sort(vecParts.begin(), vecParts.end(),
		          [](const auto& a_rA, const auto& a_rB) { return a_rA.first < a_rB.first; });

		XURBlockSpec oScene = Control(u"XuiScene", u"HUD", u"", u"APlomHud");
		// A gap is one holder with the rest of the gap's numbers as its children: an element
		// holds fewer than 256 children.
		int iNext = 1;
		for (auto& [iId, rBlock] : vecParts) {
			if (iNext < iId) {
				Block oHolder = m_oBuilder.MakeElement(u"XuiGroup", u"Part" + Number(iNext));
				for (++iNext; iNext < iId; ++iNext)
					oHolder.m_vecChildren.push_back(m_oBuilder.MakeElement(u"XuiControl", u"Part" + Number(iNext)));
				oScene.m_vecChildren.push_back(std::move(oHolder));
			}
			iNext += NamedCount(rBlock);
			oScene.m_vecChildren.push_back(std::move(rBlock));
		}
		m_oBuilder.AddRootChild(oScene);
		AddVisuals();
	}

	std::vector<uint8_t> Build() { return m_oBuilder.Build(); }

private:
	using Block = VarenFormats::XURBlockSpec;

	static std::u16string Number(int a_iValue)
	{
		std::u16string strOut;
		for (char c : std::to_string(a_iValue)) strOut += char16_t(c);
		return strOut;
	}

	// The named elements of a block and its children (only the test's dummies and visuals'
	// children are written without names, and the latter are not counted by the reader).
	static int NamedCount(const Block& a_rBlock)
	{
		int iCount = 1;
		for (const Block& rChild : a_rBlock.m_vecChildren) iCount += NamedCount(rChild);
		return iCount;
	}

	// A control of the type with a Visual (and a class) on its control level; its own levels absent.
	Block Control(const std::u16string& a_strType, const std::u16string& a_strId, const std::u16string& a_strVisual = u"",
	              const std::u16string& a_strClass = u"")
	{
		VarenFormats::XURLevelSpec oControl;
		oControl.m_bPresent = true;
		oControl.m_uiMaskBytes = 2;
		if (!a_strClass.empty()) {
			oControl.m_uiMask |= 1u << Varen::XURXUIControlData::Prop_ClassOverride;
			oControl.m_oValues.U16(m_oBuilder.File().String(a_strClass));
		}
		if (!a_strVisual.empty()) {
			oControl.m_uiMask |= 1u << Varen::XURXUIControlData::Prop_Visual;
			oControl.m_oValues.U16(m_oBuilder.File().String(a_strVisual));
		}
		Block oBlock = m_oBuilder.MakeElement(a_strType, a_strId);
		oBlock.m_vecLevels[1] = oControl;
		return oBlock;
	}

	// A scene or group with one named child and the "Display" range over it.
	Block Banner(const std::u16string& a_strType, const std::u16string& a_strId, const std::u16string& a_strChild)
	{
		Block oBlock = a_strType == u"XuiScene" ? Control(a_strType, a_strId) : m_oBuilder.MakeElement(a_strType, a_strId);
		oBlock.m_vecChildren.push_back(m_oBuilder.MakeElement(a_strChild == u"AchievementName" ? u"XuiText" : u"XuiControl", a_strChild));
		Animate(oBlock,
		        {{u"Display", 0, false}, {u"EndDisplay", HUDTEST_DISPLAY_FRAMES, true}, {u"GotMedal", 40, false},
		         {u"EndGotMedal", 40 + HUDTEST_DISPLAY_FRAMES, true}, {u"FadeOut", 80, false}, {u"EndFadeOut", 90, true}},
		        a_strChild, 100);
		return oBlock;
	}

	// Named frames on the block and a width timeline over its child up to the last frame.
	void Animate(Block& a_rBlock, const std::vector<HudTestFrame>& a_rvecFrames, const std::u16string& a_strChild,
	             uint32_t a_uiLength)
	{
		for (const HudTestFrame& rFrame : a_rvecFrames) {
			VarenFormats::XURNamedFrameSpec oFrame;
			oFrame.m_uiName = m_oBuilder.File().String(rFrame.m_strName);
			oFrame.m_uiFrame = rFrame.m_uiFrame;
			oFrame.m_uiCommand = rFrame.m_bStop ? 1 : 0;
			a_rBlock.m_vecNamedFrames.push_back(oFrame);
		}
		VarenFormats::XURTimelineSpec oTimeline;
		oTimeline.m_uiControlled = m_oBuilder.File().String(a_strChild);
		oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
		for (uint32_t uiFrame : {0u, a_uiLength}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(float(uiFrame));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		a_rBlock.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
	}

	Block Visual(const std::u16string& a_strName, const std::vector<HudTestFrame>& a_rvecFrames,
	             std::vector<Block> a_vecChildren, uint32_t a_uiLength)
	{
		Block oVisual = m_oBuilder.MakeElement(u"XuiVisual", a_strName);
		oVisual.m_vecChildren.push_back(m_oBuilder.MakeElement(u"XuiImage", u"Body"));
		for (Block& rChild : a_vecChildren) oVisual.m_vecChildren.push_back(std::move(rChild));
		Animate(oVisual, a_rvecFrames, u"Body", a_uiLength);
		return oVisual;
	}

	void AddVisuals()
	{
		std::vector<Block> vecReticle;
		for (const char16_t* wszPart : {u"drop1", u"drop2", u"drop3", u"drop4", u"Circle"})
			vecReticle.push_back(m_oBuilder.MakeElement(u"XuiImage", wszPart));
		m_oBuilder.AddRootChild(Visual(u"HudReticle",
		                               {{u"Normal", 0, false}, {u"EndNormal", 2, true}, {u"Targeted", 10, false},
		                                {u"EndTargeted", 12, true}, {u"StopTargeted", 20, false},
		                                {u"EndStopTargeted", 22, true}, {u"Fire", 30, false}, {u"EndFire", 32, true}},
		                               std::move(vecReticle), 40));
		std::vector<Block> vecSplat = {m_oBuilder.MakeElement(u"XuiImage", u"Splat")};
		// A control's visual starts at "Normal", parked after the display.
		m_oBuilder.AddRootChild(Visual(u"HudSplat",
		                               {{u"Display", 0, false}, {u"EndDisplay", HUDTEST_DISPLAY_FRAMES, true},
		                                {u"Normal", 40, false}, {u"EndNormal", 42, true}},
		                               std::move(vecSplat), 50));
		// The award frame's "gp" stops at "Medal<name>On", one frame of its own per award.
		Block oFrames = m_oBuilder.MakeElement(u"XuiGroup", u"gp");
		oFrames.m_vecChildren.push_back(m_oBuilder.MakeElement(u"XuiImage", u"gpBody"));
		std::vector<HudTestFrame> vecAwards;
		uint32_t uiFrame = 10;
		for (const char16_t* wszAward : {u"Paint25", u"Paint50", u"Paint75", u"Paint100", u"Challenge", u"Time",
		                                 u"Styles", u"Trees", u"Landmarks", u"Bill", u"Transform", u"Lumrin", u"Vista"}) {
			vecAwards.push_back({u"Medal" + std::u16string(wszAward) + u"On", uiFrame, true});
			uiFrame += 10;
		}
		Animate(oFrames, vecAwards, u"gpBody", uiFrame);
		m_oBuilder.AddRootChild(Visual(u"HudAwardFrame", {}, {oFrames}, 10));
		m_oBuilder.AddRootChild(Visual(u"HudMarker", {{u"Stop", HUDTEST_MARKER_STOP_FRAME, true}}, {}, 60));
	}

	VarenFormats::XURSceneBuilder m_oBuilder;
};

// Loads "hud.xur" into the running XUI system as its common skin; the files must outlive it.
inline bool LoadHudTestScene(VarenFormatsTest::MemoryFiles& a_rFiles, bool a_bPlainBuildingBanner = false)
{
	const std::vector<uint8_t> vecFile = HudTestSceneWriter(a_bPlainBuildingBanner).Build();
	const std::string strName = "hud.xur";
	VarenFormats::VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(Varen::TXUIResourceAsset));
	const uint32_t uiName = oBuilder.Append(iSection, strName.c_str(), strName.size() + 1);
	oBuilder.AppendZeros(iSection, (4 - (strName.size() + 1) % 4) % 4);
	const uint32_t uiData = oBuilder.Append(iSection, vecFile.data(), vecFile.size());
	oBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
	oBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
	oBuilder.Symbol("txui_hud", iSection, uiRecord);
	a_rFiles.System().Bytes("hudtest.vrb") = oBuilder.Finish();
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	return pXUI != nullptr && pXUI->LoadCommonSkin("mem:hudtest.vrb", strName.c_str());
}

// The frame a timeline stands at.
inline uint32_t HudTestFrameOf(float a_fSeconds)
{
	return uint32_t(a_fSeconds * 60.0f + 0.5f);
}

} // namespace VarenTest
