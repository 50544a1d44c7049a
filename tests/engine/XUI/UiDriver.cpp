/*
 * Builds UI files in memory, loads them through the XUI system and drives that system in fixed
 * steps for tests. Blocks are described first: the builders return specs whose strings live in the
 * tables of one named file, and scenes and skin visuals queue up until Load writes each file,
 * packs them into one container and passes it to TXUI. What is to be in the files must therefore
 * be added before Load; showing scenes, ticking and input come after it and act on the TXUI
 * singleton. Scene callbacks report through file-wide state that a new driver resets, so drivers
 * must not overlap.
 */
#include "tests/engine/XUI/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/GUI/T2GUI.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;
using namespace VarenFormats;

namespace UiTest {

namespace {

// Written by the scene callbacks, which go through no driver object. It stays readable after a
// driver is gone and is cleared when the next one is constructed.
std::vector<std::string> s_vecUiDriverLog;
// The answer of every logged callback. Constructor and destructor both put it back to true, so one
// test's setting does not leak into the next.
bool s_bUiDriverScenesTake = true;

constexpr char16_t s_wszUiDriverSceneClass[] = u"UiDriverScene";
// Load stores the bytes as "uidriver.vrb" in the memory file system, so the two names must change
// together.
constexpr char s_szUiDriverContainer[] = "mem:uidriver.vrb";
// Must be large enough for half of it to fall strictly between a range's start and end, where
// KillFocus goes.
constexpr uint32_t UIDRIVER_FRAME_STEP = 6;
// A scene pushed with no transition frames becomes active within a few frames.
constexpr int UIDRIVER_SHOW_FRAMES = 120;

// Keeps one char per UTF-16 unit, so only ASCII text survives; null gives an empty string.
std::string UiDriverNarrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* p = a_wszText; p != nullptr && *p != 0; ++p) strText += char(*p);
	return strText;
}

std::string UiDriverId(TXUIControl* a_pControl)
{
	return a_pControl != nullptr ? UiDriverNarrow(a_pControl->GetID()) : "<null>";
}

// The derived levels each control type has above the control level.
uint32_t UiDriverOwnLevels(const std::u16string& a_strType)
{
	// A block needs a level for each class of its type, even one without values. XuiBackButton has
	// 2 here, so with the element and control levels its block has 4.
	static const std::map<std::u16string, uint32_t> s_mapUiDriverLevels = {
	    {u"XuiControl", 0},    {u"XuiButton", 1},        {u"XuiBackButton", 2},  {u"XuiMessageBoxButton", 2},
	    {u"XuiNavButton", 2},  {u"XuiRadioButton", 1},   {u"XuiRadioGroup", 1},  {u"XuiCheckbox", 1},
	    {u"XuiListItem", 2},   {u"XuiScrollEnd", 1},     {u"XuiEdit", 1},        {u"XuiCaret", 1},
	    {u"XuiProgressBar", 1}, {u"XuiSlider", 1},       {u"XuiScene", 1},
	};
	auto it = s_mapUiDriverLevels.find(a_strType);
	if (it == s_mapUiDriverLevels.end()) {
		// Marks the test as failed but lets it run on; the 0 only lets the block be finished.
		ADD_FAILURE() << "UiDriver: give the levels of this control type";
		return 0;
	}
	return it->second;
}

std::vector<uint8_t> UiDriverContainer(const std::map<std::string, std::vector<uint8_t>>& a_rmapFiles)
{
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	int iAsset = 0;
	for (const auto& [strName, vecFile] : a_rmapFiles) {
		// Each asset is a zeroed record followed by its name and its data. The record is filled by
		// the two pointers below, once the offsets of both are known.
		const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(TXUIResourceAsset));
		const uint32_t uiName = oBuilder.Append(iSection, strName.c_str(), strName.size() + 1);
		// Pads to a multiple of four: 7 bytes with the terminator get 1 more, and the outer modulo
		// makes 8 bytes get 0 instead of 4.
		oBuilder.AppendZeros(iSection, (4 - (strName.size() + 1) % 4) % 4);
		const uint32_t uiData = oBuilder.Append(iSection, vecFile.data(), vecFile.size());
		oBuilder.AppendZeros(iSection, (4 - vecFile.size() % 4) % 4);
		oBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
		oBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
		// Numbers follow the map's order, so txui_0 is the file whose name sorts first, not the
		// one added first.
		oBuilder.Symbol("txui_" + std::to_string(iAsset++), iSection, uiRecord);
	}
	return oBuilder.Finish();
}

} // namespace

// ---- UiDriverScene ----

TDEFINE_CLASS(UiDriverScene, TXUIScene);

TBOOL UiDriverScene::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// Entries are plain text for tests to compare, such as "Press Ok 0" for control Ok and
	// controller 0.
	s_vecUiDriverLog.push_back("Press " + UiDriverId(a_pControl) + " " + std::to_string(a_iController));
	return s_bUiDriverScenesTake;
}

TBOOL UiDriverScene::OnChildCheck(TXUIControl* a_pControl)
{
	s_vecUiDriverLog.push_back("ChildCheck " + UiDriverId(a_pControl));
	return s_bUiDriverScenesTake;
}

TBOOL UiDriverScene::OnChildSetFocus(TXUIControl* a_pControl)
{
	s_vecUiDriverLog.push_back("ChildSetFocus " + UiDriverId(a_pControl));
	return s_bUiDriverScenesTake;
}

// ---- UiDriver ----

struct UiDriver::Impl
{
	VarenFormatsTest::MemoryFiles m_oFiles;
	// T2GUI is given a bare pointer to this, so it must outlive T2GUI; the destructor closes T2GUI
	// in its body, before the members go.
	RecordingGUIRenderer m_oRenderer;
	// A std::map keeps references to its builders valid while further files are added, which
	// callers of File rely on.
	std::map<std::string, XURBuilder> m_mapFiles;
	std::map<std::string, std::vector<XURBlockSpec>> m_mapScenes;
	std::vector<XURBlockSpec> m_vecSkinVisuals;
	// Set when a test supplies its own "XuiControl" visual, so that Load does not add a second
	// one.
	bool m_bHasControlVisual = false;
};

UiDriver::UiDriver(TXUIRenderDevice* a_pDevice) : m_pImpl(std::make_unique<Impl>())
{
	s_vecUiDriverLog.clear();
	s_bUiDriverScenesTake = true;
	// T2GUI is opened and has its renderer before TXUI is created; the destructor takes them down
	// in the opposite order.
	T2GUI::Open(TNULL);
	T2GUI::GetInstance()->SetRenderer(&m_pImpl->m_oRenderer);
	TXUI::CreateSingleton(a_pDevice);
	TXUIResource::RegisterOverrideClass(&TGetClass(UiDriverScene));
}

UiDriver::~UiDriver()
{
	// The check allows for a test that has already destroyed the singleton. TXUI goes before the
	// scene class is unregistered.
	if (TXUI::GetSingleton() != nullptr) TXUI::DestroySingleton();
	TXUIResource::UnregisterOverrideClass(&TGetClass(UiDriverScene));
	T2GUI::Close();
	s_bUiDriverScenesTake = true;
}

XURBuilder& UiDriver::File(const std::string& a_strFile)
{
	// Creates the builder on first use, so merely naming a file makes Load write it.
	return m_pImpl->m_mapFiles[a_strFile];
}

uint16_t UiDriver::S(const std::u16string& a_strText, const std::string& a_strFile)
{
	// The index is valid only in the tables of this file; a block must not mix strings of
	// different files.
	return File(a_strFile).String(a_strText);
}

XURLevelSpec UiDriver::Level(const std::vector<UiValue>& a_rvecValues)
{
	XURLevelSpec oLevel;
	oLevel.m_bPresent = true;
	std::vector<UiValue> vecValues = a_rvecValues;
	// Values are written back to back without tags, so their order must follow the mask bits. A
	// 2-byte value for bit 6 and a 1-byte value for bit 1 give mask 0x42 with the single byte
	// first. Each bit may occur once, since a repeat would add bytes that the mask does not show.
	std::sort(vecValues.begin(), vecValues.end(),
	          [](const UiValue& a_rA, const UiValue& a_rB) { return a_rA.m_uiBit < a_rB.m_uiBit; });
	for (const UiValue& rValue : vecValues) {
		oLevel.m_uiMask |= 1u << rValue.m_uiBit;
		if (rValue.m_uiSize == 1) oLevel.m_oValues.U8(uint8_t(rValue.m_uiValue));
		else if (rValue.m_uiSize == 2) oLevel.m_oValues.U16(uint16_t(rValue.m_uiValue));
		else oLevel.m_oValues.U32(rValue.m_uiValue);
	}
	return oLevel;
}

XURLevelSpec UiDriver::ControlLevel(const UiControlProps& a_rProps, const std::string& a_strFile)
{
	std::vector<UiValue> vecValues;
	auto AddString = [&](uint32_t a_uiBit, const std::u16string& a_strValue) {
		// An empty string leaves the property out of the mask instead of writing an empty value.
		if (!a_strValue.empty()) vecValues.push_back({a_uiBit, S(a_strValue, a_strFile), 2});
	};
	AddString(XURXUIControlData::Prop_ClassOverride, a_rProps.m_strClassOverride);
	AddString(XURXUIControlData::Prop_Visual, a_rProps.m_strVisual);
	// Unset leaves the property out, while false writes an explicit 0.
	if (a_rProps.m_oEnabled) vecValues.push_back({XURXUIControlData::Prop_Enabled, *a_rProps.m_oEnabled ? 1u : 0u, 1});
	AddString(XURXUIControlData::Prop_NavLeft, a_rProps.m_strNavLeft);
	AddString(XURXUIControlData::Prop_NavRight, a_rProps.m_strNavRight);
	AddString(XURXUIControlData::Prop_NavUp, a_rProps.m_strNavUp);
	AddString(XURXUIControlData::Prop_NavDown, a_rProps.m_strNavDown);
	AddString(XURXUIControlData::Prop_Text, a_rProps.m_strText);
	XURLevelSpec oLevel = Level(vecValues);
	// The control level's mask takes two bytes, so its property bits must lie within 0 to 15.
	oLevel.m_uiMaskBytes = 2;
	return oLevel;
}

XURBlockSpec UiDriver::Element(const std::u16string& a_strType, const std::u16string& a_strId, const UiRect& a_rRect,
                               std::vector<XURLevelSpec> a_vecLevels, std::vector<XURBlockSpec> a_vecChildren,
                               const std::string& a_strFile)
{
	XURBuilder& rFile = File(a_strFile);
	XURElementProps oProps;
	if (!a_strId.empty()) oProps.m_oId = rFile.String(a_strId);
	oProps.m_oWidth = a_rRect.m_fWidth;
	oProps.m_oHeight = a_rRect.m_fHeight;
	// The position is an entry in the file's vector table and is left out at the origin; width and
	// height are written even when zero.
	if (a_rRect.m_fX != 0.0f || a_rRect.m_fY != 0.0f)
		oProps.m_oPosition = rFile.Tables().Vector(a_rRect.m_fX, a_rRect.m_fY);

	XURBlockSpec oBlock;
	oBlock.m_uiType = rFile.Type(a_strType);
	// The element level comes first and the derived levels follow from base to most derived.
	oBlock.m_vecLevels.push_back(MakeElementLevel(oProps));
	oBlock.m_vecLevels.insert(oBlock.m_vecLevels.end(), a_vecLevels.begin(), a_vecLevels.end());
	oBlock.m_vecChildren = std::move(a_vecChildren);
	return oBlock;
}

XURBlockSpec UiDriver::Control(const std::u16string& a_strType, const std::u16string& a_strId, const UiRect& a_rRect,
                               const UiControlProps& a_rProps, std::vector<XURLevelSpec> a_vecOwnLevels,
                               std::vector<XURBlockSpec> a_vecChildren, const std::string& a_strFile)
{
	std::vector<XURLevelSpec> vecLevels = {ControlLevel(a_rProps, a_strFile)};
	// Only an empty list is filled in, with levels that carry no values. A caller that gives any
	// own level must give them all, and a type outside the table needs them given.
	if (a_vecOwnLevels.empty()) a_vecOwnLevels.resize(UiDriverOwnLevels(a_strType));
	vecLevels.insert(vecLevels.end(), a_vecOwnLevels.begin(), a_vecOwnLevels.end());
	return Element(a_strType, a_strId, a_rRect, std::move(vecLevels), std::move(a_vecChildren), a_strFile);
}

XURBlockSpec UiDriver::Scene(const std::u16string& a_strId, std::vector<XURBlockSpec> a_vecChildren,
                             const std::u16string& a_strDefaultFocus, const std::string& a_strFile)
{
	UiControlProps oProps;
	// Makes the engine create a UiDriverScene for this block, which is what gets its callbacks
	// logged.
	oProps.m_strClassOverride = s_wszUiDriverSceneClass;
	XURLevelSpec oSceneLevel;
	if (!a_strDefaultFocus.empty())
		oSceneLevel = Level({{XURXUISceneData::Prop_DefaultFocus, S(a_strDefaultFocus, a_strFile), 2}});
	return Control(u"XuiScene", a_strId, {0.0f, 0.0f, TXUI::AUTHORED_WIDTH, TXUI::AUTHORED_HEIGHT}, oProps,
	               {oSceneLevel}, std::move(a_vecChildren), a_strFile);
}

void UiDriver::AddScene(const XURBlockSpec& a_rScene, const std::string& a_strFile)
{
	// Load walks the builders, not the queued scenes, so without this a scene whose file has no
	// builder yet would never be written.
	File(a_strFile);
	m_pImpl->m_mapScenes[a_strFile].push_back(a_rScene);
}

std::vector<UiFrame> UiDriver::StandardFrames()
{
	// Each range's start is followed at once by its end, so that playing a range passes no
	// other frame; KillFocus plays into EndNormal. Ends stop the timeline.
	std::vector<UiFrame> vecFrames;
	std::vector<std::u16string> vecSingles;
	uint32_t uiFrame = 0;
	for (TINT i = 0; i < TXUITimelineControl::FRAME_NUMOF; ++i) {
		const std::u16string strName = TXUITimelineControl::GetStandardFrameName(i);
		const TWCHAR* wszNext = TXUITimelineControl::GetStandardFrameName(i + 1);
		// A range is a name directly followed by "End" plus that name. If Normal starts at 0,
		// KillFocus lands on 3 and EndNormal on 6, and the next range starts at 12.
		if (wszNext != nullptr && std::u16string(wszNext) == u"End" + strName) {
			vecFrames.push_back({strName, uiFrame, 0, u""});
			if (i == TXUITimelineControl::FRAME_NORMAL)
				vecFrames.push_back({TXUITimelineControl::GetStandardFrameName(TXUITimelineControl::FRAME_KILLFOCUS),
				                     uiFrame + UIDRIVER_FRAME_STEP / 2, 0, u""});
			vecFrames.push_back({wszNext, uiFrame + UIDRIVER_FRAME_STEP, 1, u""});
			uiFrame += 2 * UIDRIVER_FRAME_STEP;
			// The end name has been placed with its start, so the loop passes over it.
			++i;
		} else if (i != TXUITimelineControl::FRAME_KILLFOCUS &&
		           std::find(vecSingles.begin(), vecSingles.end(), strName) == vecSingles.end()) {
			// Names without an end are gathered once each, however often they occur, and placed
			// after the ranges. KillFocus is left out because it sits inside the Normal range.
			vecSingles.push_back(strName);
		}
	}
	for (const std::u16string& rName : vecSingles) {
		vecFrames.push_back({rName, uiFrame, 0, u""});
		uiFrame += UIDRIVER_FRAME_STEP;
	}
	return vecFrames;
}

std::vector<UiFrame> UiDriver::StandardFramesWithout(const std::vector<std::u16string>& a_rvecNames)
{
	std::vector<UiFrame> vecFrames = StandardFrames();
	// Removal comes after the layout, so the remaining frames keep their numbers and
	// StandardFrameTime still holds for them.
	std::erase_if(vecFrames, [&](const UiFrame& a_rFrame) {
		return std::find(a_rvecNames.begin(), a_rvecNames.end(), a_rFrame.m_strName) != a_rvecNames.end();
	});
	return vecFrames;
}

float UiDriver::StandardFrameTime(const std::u16string& a_strName)
{
	for (const UiFrame& rFrame : StandardFrames())
		if (rFrame.m_strName == a_strName) return float(rFrame.m_uiFrame) * UI_FRAME_SECONDS;
	ADD_FAILURE() << "UiDriver: no standard frame of that name";
	return -1.0f;
}

void UiDriver::AddSkinVisual(const std::u16string& a_strName, const std::vector<UiFrame>& a_rvecFrames,
                             std::vector<XURBlockSpec> a_vecChildren)
{
	XURBuilder& rSkin = File(UI_SKIN_FILE);
	std::vector<UiFrame> vecFrames = a_rvecFrames;
	// Puts the frames in time order; stable, so frames of the same number keep the order in which
	// they were given.
	std::stable_sort(vecFrames.begin(), vecFrames.end(),
	                 [](const UiFrame& a_rA, const UiFrame& a_rB) { return a_rA.m_uiFrame < a_rB.m_uiFrame; });
	uint32_t uiLast = 0;
	for (const UiFrame& rFrame : vecFrames) uiLast = std::max(uiLast, rFrame.m_uiFrame);

	// Body is the first child and the given children follow it, so a test reaches its own first
	// child as the second one.
	std::vector<XURBlockSpec> vecChildren = {Element(u"XuiImage", u"Body", {}, {Absent()}, {}, UI_SKIN_FILE)};
	vecChildren.insert(vecChildren.end(), a_vecChildren.begin(), a_vecChildren.end());
	XURBlockSpec oVisual = Element(u"XuiVisual", a_strName, {}, {Absent()}, std::move(vecChildren), UI_SKIN_FILE);
	for (const UiFrame& rFrame : vecFrames) {
		XURNamedFrameSpec oFrame;
		oFrame.m_uiName = rSkin.String(rFrame.m_strName);
		oFrame.m_uiFrame = rFrame.m_uiFrame;
		oFrame.m_uiCommand = rFrame.m_uiCommand;
		if (!rFrame.m_strTarget.empty()) oFrame.m_uiTarget = rSkin.String(rFrame.m_strTarget);
		oVisual.m_vecNamedFrames.push_back(oFrame);
	}
	// The body's opacity, constant, over the frames and a step past the last.
	XURTimelineSpec oTimeline;
	oTimeline.m_uiControlled = rSkin.String(u"Body");
	// Object 1 in the high half addresses the image's element level, and the property number sits
	// above the low byte.
	oTimeline.m_vecProps.push_back({(1u << 16) | (XURXUIElementData::Prop_Opacity << 8), std::nullopt});
	// A last frame at 60 gives keys at 0 and 66, so the timeline runs beyond that frame. With no
	// frames it still spans 0 to 6.
	for (uint32_t uiFrame : {0u, uiLast + UIDRIVER_FRAME_STEP}) {
		XURKeyframeSpec oKey;
		oKey.m_uiTime = uiFrame;
		oKey.m_oValues.Float(1.0f);
		oTimeline.m_vecKeyframes.push_back(std::move(oKey));
	}
	oVisual.m_vecTimelines.push_back(WriteTimeline(oTimeline));
	m_pImpl->m_vecSkinVisuals.push_back(std::move(oVisual));
	if (a_strName == u"XuiControl") m_pImpl->m_bHasControlVisual = true;
}

bool UiDriver::Load()
{
	// Also guarantees that the skin file exists, since the load below names it.
	if (!m_pImpl->m_bHasControlVisual) AddSkinVisual(u"XuiControl");
	std::map<std::string, std::vector<uint8_t>> mapBytes;
	for (auto& [strName, rBuilder] : m_pImpl->m_mapFiles) {
		XURBlockSpec oRoot = Element(u"XuiCanvas", u"", {}, {Absent()}, {}, strName);
		// The skin file's root gets the visuals, other roots their scenes. A file that was only
		// named gets an empty root.
		oRoot.m_vecChildren = strName == UI_SKIN_FILE ? m_pImpl->m_vecSkinVisuals : m_pImpl->m_mapScenes[strName];
		// The root is set only now, when the file's strings and vectors have been collected by the
		// builders above.
		rBuilder.SetRoot(oRoot);
		mapBytes[strName] = rBuilder.Build();
	}
	m_pImpl->m_oFiles.System().Bytes("uidriver.vrb") = UiDriverContainer(mapBytes);
	const bool bLoaded = TXUI::GetSingleton()->LoadCommonSkin(s_szUiDriverContainer, UI_SKIN_FILE.c_str());
	EXPECT_TRUE(bLoaded) << "UiDriver: the container was refused";
	return bLoaded;
}

TXUIResource* UiDriver::Resource(const std::string& a_strFile)
{
	return TXUI::GetSingleton()->FindResource(a_strFile.c_str());
}

TXUIScene* UiDriver::Show(const std::u16string& a_strScene, const std::string& a_strFile)
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = Resource(a_strFile);
	TXUIScene* pScene = pResource != nullptr ? pXUI->CreateScene(pResource, a_strScene.c_str(), TFALSE) : nullptr;
	if (pScene == nullptr) {
		ADD_FAILURE() << "UiDriver: no such scene";
		return nullptr;
	}
	pXUI->PushScene(pXUI->GetActiveScene(), pScene);
	// Ticks until the scene is active and input is open, or the frame limit is reached. Only a
	// scene that is not active by then counts as a failure; one still blocking input is returned.
	for (int i = 0; i < UIDRIVER_SHOW_FRAMES && (pXUI->GetActiveScene() != pScene || pXUI->IsInputBlocked()); ++i)
		Tick();
	if (pXUI->GetActiveScene() != pScene) {
		ADD_FAILURE() << "UiDriver: the scene did not become active";
		return nullptr;
	}
	return pScene;
}

void UiDriver::Tick(int a_iFrames)
{
	// One update per frame instead of a single long one, so timelines advance in the steps that
	// frame counts in tests assume.
	for (int i = 0; i < a_iFrames; ++i) TXUI::GetSingleton()->Update(UI_FRAME_SECONDS);
}

void UiDriver::TickSeconds(float a_fSeconds)
{
	// Rounds up to whole frames, less a small margin for float error: a quotient of 30.00001 gives
	// 30 frames, 30.5 gives 31.
	Tick(int(std::ceil(a_fSeconds / UI_FRAME_SECONDS - 1e-4f)));
}

bool UiDriver::Command(int a_iCommand, int a_iController)
{
	return TXUI::GetSingleton()->HandleButtonDown(a_iCommand, a_iController);
}

bool UiDriver::PointerMove(int a_iX, int a_iY, int a_iController)
{
	return TXUI::GetSingleton()->HandlePointerMove(a_iX, a_iY, a_iController);
}

bool UiDriver::PointerButton(int a_iButton, int a_iController)
{
	return TXUI::GetSingleton()->HandlePointerButton(a_iButton, a_iController);
}

TXUIElement* UiDriver::Find(const std::u16string& a_strPath)
{
	// The path starts below the canvas, with parts split by backslashes, as in "Menu\\Ok".
	return TXUI::GetSingleton()->GetCanvas()->FindChildElement(a_strPath.c_str());
}

std::string UiDriver::Frame(TXUIElement* a_pElement)
{
	if (a_pElement == nullptr) return "";
	TXUIElement* pVisual = a_pElement;
	// A control is judged by the visual it wears, any other element by itself. The type check
	// below must precede the cast, as either may be something without a timeline.
	if (a_pElement->IsA(&TGetClass(TXUIControl))) pVisual = static_cast<TXUIControl*>(a_pElement)->GetVisual();
	if (pVisual == nullptr || !pVisual->IsA(&TGetClass(TXUIVisual))) return "";
	const TXUITimelineControl::NamedFrame* pFrame =
	    static_cast<TXUIVisual*>(pVisual)->GetTimelineControl()->GetCurrentFrame();
	// The empty string also stands for a null element, a missing visual and one of another type,
	// so a test cannot tell these apart.
	return pFrame != nullptr ? UiDriverNarrow(pFrame->m_wszName) : "";
}

std::vector<std::string>& UiDriver::Log()
{
	// Returned by reference, so a test can clear it between steps.
	return s_vecUiDriverLog;
}

void UiDriver::SetScenesTake(bool a_bTake)
{
	s_bUiDriverScenesTake = a_bTake;
}

bool UiDriver::ScenesTake()
{
	return s_bUiDriverScenesTake;
}

} // namespace UiTest
