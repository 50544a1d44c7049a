// The XUI system: its root and canvas, the canvas scale, the default font, skins, the frame's
// renderer swap, the navigation steps as the system starts them, Reset, persistent scenes and
// the routing of commands to the focused controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XURBuilder.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

using TXUISystemLines = std::vector<std::string>;

// The scene and control doubles below write each call they get into this one log, in call order,
// as "name:event". Tests compare the whole vector, so a missing, an extra or a reordered call
// fails alike. They clear it after their set-up calls, so that an expected list covers just the
// step under test. The vector is at file level because the doubles, the fixture and the tests
// share it.
std::vector<std::string> s_vecTXUISystemLog;
// Texts of the asserts raised while the fixture's hook is installed. Two tests compare them
// literally, so rewording one of those assert expressions in the engine fails the test.
std::vector<std::string> s_vecTXUISystemAsserts;

// The hook is a plain function without a context argument, which is why it writes to a file-level
// vector. It keeps just the expression, so the tests do not depend on where an assert stands.
void CollectTXUISystemAsserts(const TCHAR* a_szExpression, const TCHAR*, TUINT, const TCHAR*)
{
	s_vecTXUISystemAsserts.push_back(a_szExpression);
}

// A scene that logs what the system asks of it instead of running its transitions.
class TXUISystemScene : public TXUIScene
{
public:
	// The name merely labels log lines. The id is what FindScene and CreateScene look a persistent
	// scene up by; scenes that are not looked up leave it null.
	explicit TXUISystemScene(const char* a_szName, const TWCHAR* a_wszId = nullptr) : m_strName(a_szName)
	{
		m_wszId = a_wszId;
	}
	// Logging the deletion lets a test tell a scene deleted inside a call from one deleted on a
	// later tick, and check the order of several deletions.
	~TXUISystemScene() override { Log("deleted"); }

	// None of these overrides calls its base, so no transition plays and none ends by itself. A
	// test has to call EndTransTo or EndTransBackFrom to finish a step.
	void TransTo() override { Log("TransTo"); }
	void TransFrom() override { Log("TransFrom"); }
	void TransBackTo() override { Log("TransBackTo"); }
	void TransBackFrom() override { Log("TransBackFrom"); }
	void OnTransFromComplete() override { Log("TransFromComplete"); }
	void OnTransBackToComplete() override { Log("TransBackToComplete"); }
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override
	{
		// The flags are printed as digits in the order focus, init, kill: "SetFocus001" takes the
		// focus away with kill set, "SetFocus100" gives it without init or kill.
		Log("SetFocus" + std::to_string(a_bFocus) + std::to_string(a_bInit) + std::to_string(a_bKill));
	}
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override
	{
		Log("Button" + std::to_string(a_iButton) + "/" + std::to_string(a_iController));
		// The scene takes whatever reaches it, so a walk up the tree ends here with a true result.
		return TTRUE;
	}

private:
	void Log(const std::string& a_strWhat) { s_vecTXUISystemLog.push_back(m_strName + ":" + a_strWhat); }

	std::string m_strName;
};

// A control that logs the commands that reach it and answers as set.
class TXUISystemControl : public TXUIControl
{
public:
	// a_bHandles is the fixed answer to both kinds of command: false lets a command travel on to
	// the parent, true stops it.
	TXUISystemControl(const char* a_szName, bool a_bHandles) : m_strName(a_szName), m_bHandles(a_bHandles) {}

	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override
	{
		return Log("Button", a_iButton, a_iController);
	}
	TBOOL HandlePointerButton(TINT a_iButton, TINT a_iController) override
	{
		return Log("Pointer", a_iButton, a_iController);
	}

private:
	// Logs before answering, so a control that refuses a command still shows that it was asked.
	// Command 3 from controller 0 on "inner" becomes "inner:Button3/0".
	TBOOL Log(const char* a_szWhat, TINT a_iValue, TINT a_iController)
	{
		s_vecTXUISystemLog.push_back(m_strName + ":" + a_szWhat + std::to_string(a_iValue) + "/" +
		                             std::to_string(a_iController));
		return m_bHandles;
	}

	std::string m_strName;
	bool m_bHandles;
};

// Records which renderer the 2D GUI holds while the tree ticks.
class TXUISystemProbe : public T2GUIElement
{
public:
	void Tick(TFLOAT a_fDeltaTime) override
	{
		// Has to be read during the tick, since Update puts the earlier renderer back before it
		// returns. The instance is used without a null check, which holds because Update ticks
		// nothing while there is no 2D GUI.
		m_pTickRenderer = T2GUI::GetInstance()->GetRenderer();
		m_fDeltaTime = a_fDeltaTime;
	}

	T2GUIRenderer* m_pTickRenderer = nullptr;
	TFLOAT m_fDeltaTime = 0.0f;
};

// Gives each test a fresh 2D GUI that draws into a recording renderer, and a fresh XUI singleton
// on top of it. TearDown takes them down in the reverse order and restores the assert hook that
// was there before.
class TXUISystemTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecTXUISystemLog.clear();
		m_oLog.Clear();
		s_vecTXUISystemAsserts.clear();
		TDebug_ResetAssertSites();
		// The former hook is kept so that TearDown can put it back; otherwise later tests of the
		// same program would go on writing into this file's vector.
		m_fnPreviousHook = TDebug_SetAssertHook(CollectTXUISystemAsserts);
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		TXUI::CreateSingleton();
	}
	void TearDown() override
	{
		// Some tests destroy the singleton themselves to look at what is left behind, so it may
		// already be gone here.
		if (TXUI::GetSingleton() != nullptr) TXUI::DestroySingleton();
		T2GUI::Close();
		TDebug_SetAssertHook(m_fnPreviousHook);
		TDebug_ResetAssertSites();
	}

	// Dereferences without a check: valid from SetUp until a test calls DestroySingleton.
	static TXUI& XUI() { return *TXUI::GetSingleton(); }

	// A scene on the canvas.
	static TXUISystemScene* AddScene(const char* a_szName, const TWCHAR* a_wszId = nullptr)
	{
		TXUISystemScene* pScene = new TXUISystemScene(a_szName, a_wszId);
		// Scenes join the canvas in the order they are added, and Reset deletes the canvas
		// children, so a test must not use the returned pointer after a Reset.
		XUI().GetCanvas()->AddChildTail(pScene);
		return pScene;
	}

	// The 2D GUI is given this object's address. As a fixture member it lives until after
	// TearDown, when the GUI is already closed.
	RecordingGUIRenderer m_oRenderer;
	VarenTest::LogCapture m_oLog;
	TAssertHook m_fnPreviousHook = TNULL;
};

// ---- Root, canvas, frame ----

TEST_F(TXUISystemTest, TheCanvasHangsBelowTheRootAndScalesInWhole256thsRoundedUp)
{
	ASSERT_NE(XUI().GetRootElement(), nullptr);
	EXPECT_EQ(XUI().GetRootElement()->GetFirstChild(), XUI().GetCanvas());
	// No sibling after the canvas, and the line before found it first: it is the root's one child.
	EXPECT_EQ(XUI().GetRootElement()->GetNextChild(XUI().GetCanvas()), nullptr);
	EXPECT_NE(TXUIShapeCache::GetSingleton(), nullptr);
	XUI().SetCanvasSize(TXUI::AUTHORED_WIDTH, TXUI::AUTHORED_HEIGHT);
	EXPECT_EQ(XUI().GetCanvas()->GetWidth(), 1920.0f);
	EXPECT_EQ(XUI().GetCanvas()->GetHeight(), 1080.0f);

	// One axis of a display, the authored size on that axis and the scale expected for the pair.
	struct TXUISystemScaleCase
	{
		TFLOAT m_fDisplay;
		TFLOAT m_fAuthored;
		TFLOAT m_fScale;
	};
	// The scale is display / authored * 256, rounded up to a whole number and divided by 256
	// again. For 1366 of 1920 that is 182.13, so 183/256. Rounding up makes the scaled canvas
	// cover the display: 1920 * 171/256 is 1282.5 for a width of 1280, where 170/256 would leave
	// 1275. Exact ratios stay as they are.
	const TXUISystemScaleCase aCases[] = {
	    {1920.0f, 1920.0f, 1.0f},           {1080.0f, 1080.0f, 1.0f},
	    {1280.0f, 1920.0f, 171.0f / 256.0f}, // 170.67 rounds up
	    {720.0f, 1080.0f, 171.0f / 256.0f},  {1366.0f, 1920.0f, 183.0f / 256.0f},
	    {768.0f, 1080.0f, 183.0f / 256.0f},  {2560.0f, 1920.0f, 342.0f / 256.0f},
	    {3840.0f, 1920.0f, 2.0f},
	};
	// Comparing floats for equality works here because a whole number of 256ths of this size has
	// an exact float value.
	for (const TXUISystemScaleCase& rCase : aCases)
		EXPECT_EQ(TXUI::GetCanvasScaleFor(rCase.m_fDisplay, rCase.m_fAuthored), rCase.m_fScale) << rCase.m_fDisplay;

	// Two different factors, so that a mix-up of the axes would show.
	XUI().SetCanvasScale(171.0f / 256.0f, 0.5f);
	EXPECT_EQ(XUI().GetCanvas()->GetScaleX(), 171.0f / 256.0f);
	EXPECT_EQ(XUI().GetCanvas()->GetScaleY(), 0.5f);

	// The shape cache lives and dies with the system: it was there after creation and must be gone
	// now.
	TXUI::DestroySingleton();
	EXPECT_EQ(TXUIShapeCache::GetSingleton(), nullptr);
}

TEST_F(TXUISystemTest, UpdateTicksTheTreeWithTheXUIRendererInThe2DGUIAndPutsTheOldOneBack)
{
	TXUISystemProbe* pProbe = new TXUISystemProbe;
	XUI().GetCanvas()->AddChildTail(pProbe);
	XUI().Update(0.25f);
	// The cast brings both sides to the base type, so the comparison is between pointers to the
	// same kind of object.
	EXPECT_EQ(pProbe->m_pTickRenderer, static_cast<T2GUIRenderer*>(XUI().GetRenderer()));
	EXPECT_EQ(pProbe->m_fDeltaTime, 0.25f);
	EXPECT_EQ(T2GUI::GetInstance()->GetRenderer(), &m_oRenderer);

	// Without a 2D GUI nothing ticks.
	T2GUI::Close();
	// Set to zero first; a tick would overwrite it with the 0.5 passed below, so a zero afterwards
	// proves that the probe was not reached.
	pProbe->m_fDeltaTime = 0.0f;
	XUI().Update(0.5f);
	EXPECT_EQ(pProbe->m_fDeltaTime, 0.0f);
	// Opened again so that TearDown finds a 2D GUI to close.
	T2GUI::Open(TNULL);
}

// ---- Fonts, resources, skins ----

TEST_F(TXUISystemTest, TheDefaultFontIsSetOnceAndAContainerThatFailsLeavesNoName)
{
	VarenFormatsTest::MemoryFiles oFiles;
	// A failed load must leave both the font and its name unset. The guard in SetDefaultFont tests
	// the two together, so a leftover name would make the next, valid call fail.
	EXPECT_FALSE(XUI().SetDefaultFont("mem:missing.font.vrb", "Arial_Unicode_MS_14"));
	EXPECT_STREQ(TXUI::GetDefaultFontPrefix(), "");
	EXPECT_FALSE(m_oLog.Errors().empty());

	// A container without any section is enough for the font to count as loaded.
	oFiles.System().Bytes("font.vrb") = VRBBuilder().Finish();
	ASSERT_TRUE(XUI().SetDefaultFont("mem:font.vrb", "Arial_Unicode_MS_14"));
	// The prefix is the font name without its last underscore and the size: "Arial_Unicode_MS_14"
	// gives "Arial_Unicode_MS", the earlier underscores staying in.
	EXPECT_STREQ(TXUI::GetDefaultFontPrefix(), "Arial_Unicode_MS");
	// A second font is refused and the first stays.
	EXPECT_FALSE(XUI().SetDefaultFont("mem:font.vrb", "Other_12"));
	EXPECT_STREQ(TXUI::GetDefaultFontPrefix(), "Arial_Unicode_MS");
	// Exactly one assert, from the refused second font. The retry after the missing file raised
	// none, which shows that the failure left nothing set.
	EXPECT_EQ(s_vecTXUISystemAsserts, TXUISystemLines({"TNULL == m_pDefaultFont && TNULL == m_sDefaultFont"}));
	// The system forgets the name when it goes.
	TXUI::DestroySingleton();
	// The getter is static and works without the system, giving an empty string, not null.
	EXPECT_STREQ(TXUI::GetDefaultFontPrefix(), "");
}

// A container of "txui" assets: each a resource name and a scene file with one scene "Menu".
// A broken one carries a file that is not a scene file.
// Each resource holds the scene "Menu", or none with a_bSceneless.
std::vector<uint8_t> TXUISystemSkinContainer(const std::vector<std::string>& a_rvecNames, bool a_bBroken = false,
                                             bool a_bSceneless = false)
{
	XURSceneBuilder oScene;
	if (!a_bSceneless) oScene.AddScene(u"Menu", {});
	// Built once and appended for each name, so the resources of one container differ in nothing
	// but their names.
	std::vector<uint8_t> vecFile = oScene.Build();
	// One wrong byte at the start is enough for the loader to refuse the scene file, while the
	// container around it stays valid.
	if (a_bBroken) vecFile[0] = 'Y';
	VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	int iAsset = 0;
	for (const std::string& rName : a_rvecNames) {
		// The record goes in first as zeros, because the offsets of its name and its file are not
		// known until those are appended.
		const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(TXUIResourceAsset));
		const uint32_t uiName = oBuilder.Append(iSection, rName.c_str(), rName.size() + 1);
		// Pads to a multiple of four. "extra.xur" with its terminator has 10 bytes and gets 2
		// zeros; the outer % 4 turns the 4 that a length of 12 would give into 0.
		oBuilder.AppendZeros(iSection, (4 - (rName.size() + 1) % 4) % 4);
		const uint32_t uiData = oBuilder.Append(iSection, vecFile.data(), vecFile.size());
		oBuilder.AppendZeros(iSection, (4 - vecFile.size() % 4) % 4);
		// Offset 4 of the record points to the name and offset 8 to the scene file; the first four
		// bytes stay zero.
		oBuilder.Pointer(iSection, uiRecord + 4, iSection, uiName);
		oBuilder.Pointer(iSection, uiRecord + 8, iSection, uiData);
		// The counter keeps the symbols of one container apart: "txui_0", "txui_1" and so on, in
		// the order of the names.
		oBuilder.Symbol("txui_" + std::to_string(iAsset++), iSection, uiRecord);
	}
	return oBuilder.Finish();
}

TEST_F(TXUISystemTest, SkinsComeFromTheirContainersAndResourcesAreFoundWithoutRegardToCase)
{
	VarenFormatsTest::MemoryFiles oFiles;
	// The stored name has capitals while the skin is asked for in lower case, so loading works
	// only if the comparison ignores case.
	oFiles.System().Bytes("common.vrb") = TXUISystemSkinContainer({"CommonSkin.xur", "extra.xur"});
	oFiles.System().Bytes("second.vrb") = TXUISystemSkinContainer({"frontendskin.xur"});

	ASSERT_TRUE(XUI().LoadCommonSkin("mem:common.vrb", "commonskin.xur"));
	TXUIResource* pCommon = XUI().GetCommonSkin();
	ASSERT_NE(pCommon, nullptr);
	EXPECT_EQ(XUI().FindResource("commonskin.xur"), pCommon);
	// The whole container becomes available, not just the resource that serves as the skin.
	EXPECT_NE(XUI().FindResource("extra.xur"), nullptr);
	EXPECT_NE(pCommon->FindSceneData(u"Menu"), nullptr);

	ASSERT_TRUE(XUI().LoadSecondSkin("mem:second.vrb", "frontendskin.xur"));
	EXPECT_NE(XUI().GetSecondSkin(), nullptr);
	XUI().UnloadSecondSkin();
	EXPECT_EQ(XUI().GetSecondSkin(), nullptr);
	EXPECT_EQ(XUI().FindResource("frontendskin.xur"), nullptr);
	// Unloading the second skin takes away its own resources and leaves those of the common skin.
	EXPECT_EQ(XUI().FindResource("commonskin.xur"), pCommon);

	// A container without the named resource, or none at all, leaves no skin and no assets.
	EXPECT_FALSE(XUI().LoadSecondSkin("mem:common.vrb", "frontendskin.xur"));
	EXPECT_EQ(XUI().GetSecondSkin(), nullptr);
	// The failed call had loaded the same container a second time, so two resources of this name
	// existed for a while. The pointer comparison shows that its clean-up removed the new one and
	// not the common skin's.
	EXPECT_EQ(XUI().FindResource("commonskin.xur"), pCommon);
	EXPECT_FALSE(XUI().LoadSecondSkin("mem:none.vrb", "frontendskin.xur"));
	EXPECT_EQ(XUI().GetSecondSkin(), nullptr);
	// Names are asked for in lower case.
	EXPECT_EQ(XUI().FindResource("CommonSkin.xur"), pCommon);
	// A name with capitals is still found, but raises the assert. It is the only one so far, as
	// every earlier lookup was in lower case.
	EXPECT_EQ(s_vecTXUISystemAsserts, TXUISystemLines({"T2String8::IsLowerCase( a_szName )"}));

	// A scene file that does not load leaves no resource behind, and no skin.
	oFiles.System().Bytes("broken.vrb") = TXUISystemSkinContainer({"frontendskin.xur"}, true);
	EXPECT_FALSE(XUI().LoadSecondSkin("mem:broken.vrb", "frontendskin.xur"));
	EXPECT_EQ(XUI().GetSecondSkin(), nullptr);
	EXPECT_EQ(XUI().FindResource("frontendskin.xur"), nullptr);

	// Loading the common skin again releases the first load's resources.
	ASSERT_TRUE(XUI().LoadCommonSkin("mem:common.vrb", "commonskin.xur"));
	// pCommon pointed into the first load and must not be used from here on, so only the presence
	// of a skin is checked.
	EXPECT_NE(XUI().GetCommonSkin(), nullptr);
	TXUI::DestroySingleton();
	// The static lookup needs no system, so it can show that destroying the system released the
	// resources too.
	EXPECT_EQ(TXUIResource::FindResource("commonskin.xur"), nullptr);
}

// A scene file or a scene of a resource (by name or by place) that is not there is named once,
// with the class that asked; a skin's own lookup (which fails with an Error line of its own) and a
// probe are not.
TEST_F(TXUISystemTest, AMissingSceneFileOrSceneIsNamedWithTheClassThatAsked)
{
	VarenFormatsTest::MemoryFiles oFiles;
	oFiles.System().Bytes("common.vrb") = TXUISystemSkinContainer({"commonskin.xur", "extra.xur"});
	// A resource that loads but holds no scene, so that even index 0 misses.
	oFiles.System().Bytes("bare.vrb") = TXUISystemSkinContainer({"bare.xur"}, false, true);
	ASSERT_TRUE(XUI().LoadCommonSkin("mem:common.vrb", "commonskin.xur"));
	ASSERT_TRUE(XUI().LoadSecondSkin("mem:bare.vrb", "bare.xur"));
	// Created after the skins are loaded, so the warnings compared below come from the lookups
	// alone.
	VarenTest::LogCapture oLog;
	// The second argument is the path of the asking source file; the warning shows it without
	// folders and extension. Left out, it stands for the calling file, here TXUISystemTest. Null
	// marks a probe, which logs nothing.
	EXPECT_EQ(XUI().FindResource("black.xur", "game/GameInterface/ASaveLoadStartAppState.cpp"), nullptr);
	EXPECT_EQ(XUI().FindResource("black.xur"), nullptr);
	EXPECT_EQ(XUI().FindResource("probe.xur", nullptr), nullptr);
	TXUIResource* pExtra = XUI().FindResource("extra.xur");
	ASSERT_NE(pExtra, nullptr);
	EXPECT_EQ(XUI().CreateScene(pExtra, u"ControllerPopup", TTRUE, "ALoadLevelState.cpp"), nullptr);
	// Without a resource there is no scene file to name, so the result is null and no warning
	// follows.
	EXPECT_EQ(XUI().CreateScene(nullptr, u"Gone", TFALSE), nullptr);
	EXPECT_NE(XUI().CreateScene(pExtra, u"Menu", TFALSE), nullptr);
	EXPECT_EQ(XUI().CreateSceneByIndex(XUI().FindResource("bare.xur"), 0, "game/XUI/FrontEnd/APlomSplash.cpp"), nullptr);
	// The same scene missed again, by another caller: what counts for logging once is the missing
	// thing, not who asked.
	EXPECT_EQ(XUI().CreateSceneByIndex(XUI().FindResource("bare.xur"), 0), nullptr);
	EXPECT_EQ(XUI().CreateSceneByIndex(pExtra, -1), nullptr);
	EXPECT_EQ(XUI().CreateSceneByIndex(nullptr, 0), nullptr);
	EXPECT_NE(XUI().CreateSceneByIndex(pExtra, 0), nullptr);
	// Four warnings for the eight failed calls: repeats, the probe and the null resources add
	// none. A scene asked for by place is named as resource and index, as in "extra.xur#-1".
	EXPECT_EQ(oLog.Warnings(), TXUISystemLines({"ASaveLoadStartAppState: scene 'black.xur' not found; no scene is shown",
	                                            "ALoadLevelState: scene 'ControllerPopup' not found; no scene is shown",
	                                            "APlomSplash: scene 'bare.xur#0' not found; no scene is shown",
	                                            "TXUISystemTest: scene 'extra.xur#-1' not found; no scene is shown"}));
	oLog.Clear();
	EXPECT_FALSE(XUI().LoadSecondSkin("mem:common.vrb", "frontendskin.xur"));
	EXPECT_EQ(oLog.Warnings(), TXUISystemLines());
	EXPECT_EQ(oLog.Errors().size(), 1u);
}

// ---- Navigation ----

TEST_F(TXUISystemTest, PushAndPopStartTheTransitionsAndFillTheSlots)
{
	TXUISystemScene* pA = AddScene("A");
	TXUISystemScene* pB = AddScene("B");

	// No active scene: B gets no back scene, and its pop has nothing to bring back.
	XUI().PushScene(nullptr, pB);
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"B:TransTo"}));
	EXPECT_EQ(pB->GetBackScene(), nullptr);
	// The incoming scene stays in this slot until EndTransTo, and input is refused for as long.
	EXPECT_EQ(XUI().GetTransToScene(), pB);
	XUI().EndTransTo();
	s_vecTXUISystemLog.clear();
	XUI().PopScene(pB);
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"B:TransBackFrom"}));
	// With no scene behind B only the outgoing slot is filled.
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	EXPECT_EQ(XUI().GetTransBackFromScene(), pB);
	XUI().EndTransBackFrom();

	// From the active scene A: A leaves, B comes in with A behind it, and B's pop brings A back.
	XUI().SetActiveScene(pA);
	s_vecTXUISystemLog.clear();
	XUI().PushScene(nullptr, pB);
	// The leaving scene is told first, then the arriving one. Both slots and back scene follow
	// from the active scene, since the first argument is null.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"A:TransFrom", "B:TransTo"}));
	EXPECT_EQ(pB->GetBackScene(), pA);
	XUI().EndTransTo();
	s_vecTXUISystemLog.clear();
	XUI().PopScene(pB);
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"B:TransBackFrom", "A:TransBackTo"}));
	// A scene brought back uses the same slot as one pushed in, so a single EndTransTo ends either
	// kind of arrival.
	EXPECT_EQ(XUI().GetTransToScene(), pA);
	EXPECT_EQ(XUI().GetTransBackFromScene(), pB);
	EXPECT_FALSE(XUI().IsPopup());
}

TEST_F(TXUISystemTest, APopupCompletesTheSceneBelowAtOnceAndItsPopRefocusesIt)
{
	TXUISystemScene* pA = AddScene("A");
	TXUISystemScene* pP = AddScene("P");
	XUI().SetActiveScene(pA);
	XUI().PushPopup(nullptr, pP);
	// A popup does not play the lower scene's way out. A loses the focus and gets the completion
	// call straight away, without a TransFrom, before the popup starts.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"A:SetFocus001", "A:TransFromComplete", "P:TransTo"}));
	EXPECT_TRUE(XUI().IsPopup());
	EXPECT_EQ(pP->GetBackScene(), pA);
	XUI().EndTransTo();

	s_vecTXUISystemLog.clear();
	XUI().PopScene(pP);
	// The mirror of the push: A gets the completion without a TransBackTo, and the focus after it.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"P:TransBackFrom", "A:TransBackToComplete", "A:SetFocus100"}));
	// The popup state ends with the start of the pop, while P is still in the outgoing slot.
	EXPECT_FALSE(XUI().IsPopup());
	EXPECT_EQ(XUI().GetTransToScene(), pA);
	EXPECT_EQ(XUI().GetTransBackFromScene(), pP);
}

TEST_F(TXUISystemTest, APopupWithoutSceneBelowIsDeletedUnlessPersistentWhichOnlyLeavesTheCanvas)
{
	TXUISystemScene* pP = AddScene("P");
	XUI().PushPopup(nullptr, pP);
	XUI().PopScene(pP);
	// It ends on its next tick, not inside the pop.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"P:TransTo"}));
	// One frame is enough for the deferred deletion.
	XUI().Update(TXUITimelineControl::SECONDS_PER_FRAME);
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"P:TransTo", "P:deleted"}));
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);

	TXUISystemScene* pKept = AddScene("K", u"Kept");
	pKept->SetPersistent();
	s_vecTXUISystemLog.clear();
	XUI().PushPopup(nullptr, pKept);
	XUI().PopScene(pKept);
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"K:TransTo"}));
	// Off the canvas but not deleted: the scene stays reachable through its id, which is how the
	// creation below finds it without any resource.
	EXPECT_EQ(pKept->GetParent(), nullptr);
	EXPECT_EQ(XUI().FindScene(u"Kept"), pKept);
	// A later creation puts it back on the canvas.
	EXPECT_EQ(XUI().CreateScene(nullptr, u"Kept", TTRUE), pKept);
	EXPECT_EQ(pKept->GetParent(), XUI().GetCanvas());
}

TEST_F(TXUISystemTest, APersistentSceneIsOneObjectFoundByItsExactId)
{
	TXUISystemScene* pScene = AddScene("S", u"Pause");
	pScene->SetPersistent();
	// The repeated call must not enter the scene twice, or the count below would be 2.
	pScene->SetPersistent();
	EXPECT_EQ(XUI().GetNumPersistentScenes(), 1);
	EXPECT_EQ(XUI().FindScene(u"Pause"), pScene);
	EXPECT_EQ(XUI().FindScene(u"pause"), nullptr);
	// Either value of the last argument gives back the existing object instead of building a
	// second one.
	EXPECT_EQ(XUI().CreateScene(nullptr, u"Pause", TTRUE), pScene);
	EXPECT_EQ(XUI().CreateScene(nullptr, u"Pause", TFALSE), pScene);
	EXPECT_EQ(XUI().GetNumPersistentScenes(), 1);
	EXPECT_EQ(XUI().CreateScene(nullptr, u"Other", TFALSE), nullptr);
	EXPECT_EQ(XUI().CreateSceneByIndex(nullptr, 0), nullptr);
}

TEST_F(TXUISystemTest, ResetDeletesPersistentScenesFirstThenTheCanvasAndClearsTheSlots)
{
	TXUISystemScene* pA = AddScene("A");
	AddScene("B");
	TXUISystemScene* pP = AddScene("P", u"Persistent");
	pP->SetPersistent();
	XUI().SetActiveScene(pA);
	// A push over an active scene fills the slots and sets the popup state, so that Reset has
	// something to clear.
	XUI().PushPopup(nullptr, pP);
	XUI().SetPressPending(TTRUE);
	// Comes after the push, since a navigation step releases a captured control.
	XUI().SetCapturedControl(pA);
	s_vecTXUISystemLog.clear();

	XUI().Reset();
	// P was added to the canvas last but goes first, and once only, though it is both a canvas
	// child and a persistent scene.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"P:deleted", "A:deleted", "B:deleted"}));
	EXPECT_EQ(XUI().GetCanvas()->GetFirstChild(), nullptr);
	EXPECT_EQ(XUI().GetNumPersistentScenes(), 0);
	EXPECT_EQ(XUI().GetActiveScene(), nullptr);
	EXPECT_EQ(XUI().GetTransToScene(), nullptr);
	EXPECT_EQ(XUI().GetTransBackFromScene(), nullptr);
	EXPECT_FALSE(XUI().IsPopup());
	EXPECT_FALSE(XUI().IsPressPending());
	EXPECT_EQ(XUI().GetCapturedControl(), nullptr);
	EXPECT_EQ(XUI().FindScene(u"Persistent"), nullptr);
}

// ---- Input ----

// Scene A (active) > control "outer" > control "inner", the focus of controller 0.
class TXUISystemInputTest : public TXUISystemTest
{
protected:
	void SetUp() override
	{
		// The base set-up has to come first: it creates the system whose canvas AddScene uses.
		TXUISystemTest::SetUp();
		m_pScene = AddScene("A");
		// The outer control takes commands and the inner one refuses them, so a command that
		// starts at the inner one has to climb exactly one step.
		m_pOuter = new TXUISystemControl("outer", true);
		m_pInner = new TXUISystemControl("inner", false);
		m_pScene->AddChildTail(m_pOuter);
		m_pOuter->AddChildTail(m_pInner);
		m_pScene->SetFocusElement(m_pInner, 0);
		XUI().SetActiveScene(m_pScene);
		s_vecTXUISystemLog.clear();
	}

	TXUISystemScene* m_pScene = nullptr;
	TXUISystemControl* m_pOuter = nullptr;
	TXUISystemControl* m_pInner = nullptr;
};

TEST_F(TXUISystemInputTest, ACommandWalksUpFromTheFocusedControlToTheFirstThatHandlesIt)
{
	EXPECT_TRUE(XUI().HandleButtonDown(3, 0));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"inner:Button3/0", "outer:Button3/0"}));
	s_vecTXUISystemLog.clear();
	EXPECT_TRUE(XUI().HandlePointerButton(1, 0));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"inner:Pointer1/0", "outer:Pointer1/0"}));

	// A controller without focus in the scene: the scene itself takes the command; pointer
	// buttons have no such fallback.
	s_vecTXUISystemLog.clear();
	EXPECT_TRUE(XUI().HandleButtonDown(1, 2));
	EXPECT_FALSE(XUI().HandlePointerButton(1, 2));
	// One entry for two calls: the pointer button was offered to nobody.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"A:Button1/2"}));

	// Disabled or hidden controls are passed over; the walk ends at the scene, itself a control.
	s_vecTXUISystemLog.clear();
	m_pInner->SetEnabled(TFALSE);
	EXPECT_TRUE(XUI().HandleButtonDown(0, 0));
	m_pOuter->SetVisible(TFALSE);
	EXPECT_TRUE(XUI().HandleButtonDown(0, 0));
	// The focus stays on "inner" throughout. The first command skips it and stops at "outer"; the
	// second skips both and ends at the scene.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"outer:Button0/0", "A:Button0/0"}));
}

TEST_F(TXUISystemInputTest, InputIsRefusedWhileATransitionOrPressIsPendingOrTheSceneCannotTakeIt)
{
	// A label for the failure message and a step that puts the system into one blocked state. The
	// lambdas capture nothing, so they convert to plain function pointers.
	struct TXUISystemBlockCase
	{
		const char* m_szWhat;
		void (*m_fnBlock)(TXUI& a_rXUI, TXUIScene* a_pScene);
	};
	const TXUISystemBlockCase aCases[] = {
	    {"trans to", [](TXUI& a_rXUI, TXUIScene* a_pScene) { a_rXUI.PushScene(a_pScene, a_pScene); }},
	    {"trans back from", [](TXUI& a_rXUI, TXUIScene* a_pScene) { a_rXUI.PopScene(a_pScene); }},
	    {"press", [](TXUI& a_rXUI, TXUIScene*) { a_rXUI.SetPressPending(TTRUE); }},
	    {"no active scene", [](TXUI& a_rXUI, TXUIScene*) { a_rXUI.SetActiveScene(nullptr); }},
	    {"disabled scene", [](TXUI&, TXUIScene* a_pScene) { a_pScene->SetEnabled(TFALSE); }},
	    {"hidden scene", [](TXUI&, TXUIScene* a_pScene) { a_pScene->SetVisible(TFALSE); }},
	};
	for (const TXUISystemBlockCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szWhat);
		rCase.m_fnBlock(XUI(), m_pScene);
		// Cleared after the blocking step, because a push or a pop logs its own transition calls.
		s_vecTXUISystemLog.clear();
		EXPECT_FALSE(XUI().HandleButtonDown(0, 0));
		EXPECT_FALSE(XUI().HandlePointerButton(0, 0));
		EXPECT_FALSE(XUI().UpdateInput(1.0f / 60.0f));
		EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines{});
		// Undoes all six blocks in every round, whichever was used, so that the next case is
		// refused for its own reason alone.
		XUI().EndTransTo();
		XUI().EndTransBackFrom();
		XUI().SetPressPending(TFALSE);
		XUI().SetActiveScene(m_pScene);
		m_pScene->SetEnabled(TTRUE);
		m_pScene->SetVisible(TTRUE);
	}
}

TEST_F(TXUISystemInputTest, ACapturedControlTakesEveryCommandWhateverTheActiveScene)
{
	TXUISystemControl* pSlider = new TXUISystemControl("slider", false);
	AddScene("B")->AddChildTail(pSlider);
	XUI().SetCapturedControl(pSlider);
	XUI().SetActiveScene(nullptr);
	// The slider refuses and the result is false at once: a captured control's parents are not
	// asked. Controllers 3 and 1 get through although neither is the default one.
	EXPECT_FALSE(XUI().HandleButtonDown(4, 3));
	EXPECT_FALSE(XUI().HandlePointerButton(0, 1));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"slider:Button4/3", "slider:Pointer0/1"}));
	// A navigation step releases it.
	XUI().PushScene(nullptr, m_pScene);
	EXPECT_EQ(XUI().GetCapturedControl(), nullptr);
}

TEST_F(TXUISystemInputTest, OtherControllersReachOnlyControlsOfScenesThatAcceptAnyController)
{
	m_pScene->SetFocusElement(m_pInner, 1);
	// Controller 1 has a focused control here, so the scene does not step in as it does for a
	// controller without focus, and the command is refused outright.
	EXPECT_FALSE(XUI().HandleButtonDown(0, 1));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines{});

	m_pScene->SetSceneFlags(m_pScene->GetSceneFlags() | TXUIScene::SCENEFLAG_ANYCONTROLLER);
	EXPECT_TRUE(XUI().HandleButtonDown(0, 1));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"inner:Button0/1", "outer:Button0/1"}));

	// The default controller moves: controller 0 becomes the other one.
	m_pScene->SetSceneFlags(m_pScene->GetSceneFlags() & ~TXUIScene::SCENEFLAG_ANYCONTROLLER);
	// No flag is set any more, so which controller gets through depends on this setting alone.
	XUI().SetDefaultController(1);
	s_vecTXUISystemLog.clear();
	EXPECT_FALSE(XUI().HandleButtonDown(0, 0));
	EXPECT_TRUE(XUI().HandleButtonDown(0, 1));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"inner:Button0/1", "outer:Button0/1"}));
	// A control locked by its scene's transition takes nothing.
	m_pOuter->SetInputLocked(TTRUE);
	s_vecTXUISystemLog.clear();
	EXPECT_TRUE(XUI().HandleButtonDown(0, 1));
	// The locked control is passed over like a disabled one: the walk goes on from "inner" to the
	// scene.
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"inner:Button0/1", "A:Button0/1"}));
}

TEST_F(TXUISystemInputTest, TheFocusedElementDescendsThroughFocusedSubScenes)
{
	TXUISystemScene* pTab = new TXUISystemScene("tab");
	TXUISystemControl* pItem = new TXUISystemControl("item", true);
	m_pScene->AddChildTail(pTab);
	pTab->AddChildTail(pItem);
	// Replaces "inner" as the focus of controller 0. The tab has no focus of its own yet, so the
	// search stops at the tab itself.
	m_pScene->SetFocusElement(pTab, 0);
	EXPECT_EQ(TXUI::FindFocusedElement(m_pScene, 0), pTab);
	pTab->SetFocusElement(pItem, 0);
	EXPECT_EQ(TXUI::FindFocusedElement(m_pScene, 0), pItem);
	// The focus is kept per controller; one that has none gives null, not the element of another.
	EXPECT_EQ(TXUI::FindFocusedElement(m_pScene, 1), nullptr);
	EXPECT_TRUE(XUI().HandleButtonDown(2, 0));
	EXPECT_EQ(s_vecTXUISystemLog, TXUISystemLines({"item:Button2/0"}));
}

} // namespace
