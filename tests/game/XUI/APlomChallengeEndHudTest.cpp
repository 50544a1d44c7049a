// The challenge end scene over "challengeend.xur" written with the UI driver: what each result
// shows, the failure's wait for Retry or Continue, the retry's waits for black and for the
// world, the hold on input and countdowns, parts of the wrong class or missing, and the pause
// it blocks while its result shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/formats/XURWriter.h"
#include "tools/sampledata/SamplePauseScenes.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/APlomInputMap.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/APlomPauseMenu.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "engine/GUI/T2GUI.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;
using Varen::TXUI;

namespace {

// Records the hero's animation states.
class ChallengeEndHero : public APlomNeighbours
{
public:
	// The entity is ignored and repeats are kept, so a test can check that a result set exactly
	// one state.
	void SetAnimState(APlomEntity*, TINT a_iState) override { m_vecStates.push_back(a_iState); }
	std::vector<TINT> m_vecStates;
};

const std::string kChallengeEndFile = "challengeend.xur";

// A result and what the scene shows for it once the camera has settled.
struct ChallengeEndCase
{
	const char* m_szName;
	TBOOL m_bChallenge;
	AChallenge::TYPE m_eType;
	TBOOL m_bFailed;
	TINT m_iGate;
	std::vector<std::string> m_vecMusic;
	TINT m_iAnimState;
	const char* m_szResultFrame; // "" when the result control stays hidden
	const char* m_szGateFrame;   // "" when the gate element stays hidden
	const char16_t* m_wszGateText;
	TFLOAT m_fTimer;
};

// A challenge result holds for 2 seconds and an opened gate for 3. A gate value of -1 means no
// number and leaves the text empty, while 0 is a real value and prints "0". The Type_Null
// challenge completes without a sound.
const ChallengeEndCase kChallengeEndCases[] = {
    {"paint done", TTRUE, AChallenge::Type_Paint, TFALSE, -1, {"sfx challenge_complete 8257"}, 26, "ChallengeComplete", "",
     u"", 2.0f},
    {"null done", TTRUE, AChallenge::Type_Null, TFALSE, -1, {}, 26, "ChallengeComplete", "", u"", 2.0f},
    {"paint failed", TTRUE, AChallenge::Type_Paint, TTRUE, -1, {"sfx challenge_fail 1"}, 27, "ChallengeFailed", "", u"",
     2.0f},
    {"gate", TFALSE, AChallenge::Type_Null, TFALSE, 42, {}, 26, "", "GateOpened", u"42", 3.0f},
    {"gate without value", TFALSE, AChallenge::Type_Null, TFALSE, -1, {}, 26, "", "GateOpened", u"", 3.0f},
    {"gate zero", TFALSE, AChallenge::Type_Null, TFALSE, 0, {}, 26, "", "GateOpened", u"0", 3.0f},
};

class APlomChallengeEndHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		WriteScene(u"ChallengeEnd", TTRUE);
		WriteScene(u"ChallengeEndPlainTexts", TFALSE);
		SceneFile(m_oDriver, kChallengeEndFile).AddScene(u"ChallengeEndEmpty", u"APlomChallengeEndHud", u"", {});
		ASSERT_TRUE(m_oDriver.Load());
		// The recorder is installed before the hero is made, and the hero goes into player slot 0,
		// where the scene finds it. The old neighbours are kept so TearDown can put them back.
		m_pPrevious = APlomNeighbours::Install(&m_oHeroRecorder);
		m_pHero = std::make_unique<APlomEntity>();
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = m_pHero.get();
	}
	void TearDown() override
	{
		// The slot is emptied before the fixture's members are destroyed. The hero, declared last,
		// goes first, and the player manager would otherwise hold a pointer to a dead entity. The
		// same goes for the recorder, which must not stay installed.
		m_oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
		APlomNeighbours::Install(m_pPrevious);
	}

	// A scene with every part at its load-order id; without texts the title and gate text are
	// plain controls. The first one written is scene 0.
	void WriteScene(const std::u16string& a_strId, TBOOL a_bTexts)
	{
		// Parts are found by their place in the load order, so the writer counts each element it
		// makes and fills gaps with padding until the next part gets the wanted id. Padding can't
		// take elements away, so the parts are added in rising id order.
		SceneFile oFile(m_oDriver, kChallengeEndFile);
		std::vector<XURBlockSpec> vecParts;
		// Pads first: making a part counts it.
		const auto Part = [&](int a_iId, const auto& a_fnMake) {
			oFile.PadTo(vecParts, a_iId);
			vecParts.push_back(a_fnMake());
		};
		const auto Control = [&](const char16_t* a_wszId, const char16_t* a_wszVisual = u"") {
			return [&oFile, a_wszId, a_wszVisual] { return oFile.Control(a_wszId, a_wszVisual); };
		};
		// A scene with ranges of its own, its timeline over a child "<id>Body" (the next id).
		const auto Framed = [&](const char16_t* a_wszId, std::vector<std::u16string> a_vecRanges) {
			// The ranges are captured by value because the inner function runs after this call has
			// returned. The file is captured by reference, since its element count has to go on.
			return [this, &oFile, a_wszId, a_vecRanges] {
				const std::u16string strBody = std::u16string(a_wszId) + u"Body";
				// The driver's Control does not count for the file, so the framed scene is counted
				// by hand. It has to come before the body is made: the scene takes the part's id
				// and the body the next one.
				oFile.CountElement();
				XURBlockSpec oBody = oFile.Control(strBody);
				XURBlockSpec oScene = m_oDriver.Control(u"XuiScene", a_wszId, {0.0f, 0.0f, 200.0f, 100.0f}, {}, {},
				                                        {std::move(oBody)}, kChallengeEndFile);
				// Each range takes two names six frames apart: Idle at 0, EndIdle at 6,
				// ChallengeComplete at 12, and so on. The result part has four ranges, so its last
				// name EndRetry is at 42 and the counter stops at 48.
				uint32_t uiFrame = 0;
				for (const std::u16string& rRange : a_vecRanges) {
					for (const std::u16string& rName : {rRange, u"End" + rRange}) {
						VarenFormats::XURNamedFrameSpec oFrame;
						oFrame.m_uiName = m_oDriver.S(rName, kChallengeEndFile);
						oFrame.m_uiFrame = uiFrame;
						oFrame.m_uiCommand = rName == rRange ? 0 : 1;
						oScene.m_vecNamedFrames.push_back(oFrame);
						uiFrame += 6;
					}
				}
				VarenFormats::XURTimelineSpec oTimeline;
				oTimeline.m_uiControlled = m_oDriver.S(strBody, kChallengeEndFile);
				oTimeline.m_vecProps.push_back({(1u << 16) | (Varen::XURXUIElementData::Prop_Width << 8), std::nullopt});
				// The second key uses the counter's final value, 48 for the result and 24 for the
				// gate, so the timeline reaches past the last named frame. Adding a range
				// lengthens it without further change.
				for (uint32_t uiKey : {0u, uiFrame}) {
					VarenFormats::XURKeyframeSpec oKey;
					oKey.m_uiTime = uiKey;
					oKey.m_oValues.Float(float(uiKey));
					oTimeline.m_vecKeyframes.push_back(std::move(oKey));
				}
				oScene.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));
				return oScene;
			};
		};
		const auto Text = [&](const char16_t* a_wszId) {
			// Both forms must count exactly one element, or the ids of later parts would shift.
			// The plain control is counted by oFile.Control, while the text is made by the driver
			// and needs the extra call.
			return [this, &oFile, a_wszId, a_bTexts] {
				if (!a_bTexts) return oFile.Control(a_wszId);
				oFile.CountElement();
				return m_oDriver.Element(u"XuiText", a_wszId, {0.0f, 0.0f, 100.0f, 20.0f}, {UiDriver::Absent()}, {},
				                         kChallengeEndFile);
			};
		};
		Part(APlomChallengeEndHud::ID_RESULT, Framed(u"Result", {u"Idle", u"ChallengeComplete", u"ChallengeFailed", u"Retry"}));
		Part(APlomChallengeEndHud::ID_ALTERNATIVE_A, Control(u"AltA"));
		Part(APlomChallengeEndHud::ID_ALTERNATIVE_B, Control(u"AltB"));
		Part(APlomChallengeEndHud::ID_INFO, Control(u"Info"));
		Part(APlomChallengeEndHud::ID_TITLE, Text(u"Title"));
		Part(APlomChallengeEndHud::ID_RETRY, Control(u"Retry"));
		Part(APlomChallengeEndHud::ID_CONTINUE, Control(u"Continue"));
		Part(APlomChallengeEndHud::ID_GATE, Framed(u"Gate", {u"Idle", u"GateOpened"}));
		Part(APlomChallengeEndHud::ID_GATE_TEXT, Text(u"GateText"));
		oFile.AddScene(a_strId, u"APlomChallengeEndHud", u"", std::move(vecParts));
	}

	// Created (scene 0 unless named), given the result and pushed as the challenge manager or
	// the switch does.
	APlomChallengeEndHud* Open(AChallenge* a_pChallenge, TBOOL a_bFailed, TINT a_iGate, const TWCHAR* a_wszScene = nullptr)
	{
		TXUI* pXUI = TXUI::GetSingleton();
		// The first scene in the file comes from the class's own Create, others are made by name.
		// The cast gives null for a scene of another class; this is reported here, and each caller
		// must still check the result before using it.
		APlomChallengeEndHud* pHud =
		    a_wszScene == nullptr
		        ? APlomChallengeEndHud::Create()
		        : Varen::TObject::DynamicCast<APlomChallengeEndHud>(
		              pXUI->CreateScene(pXUI->FindResource(kChallengeEndFile.c_str()), a_wszScene, TFALSE));
		EXPECT_NE(pHud, nullptr);
		if (pHud == nullptr) return nullptr;
		// The result and gate value are set before the push, so they are known by the time the
		// scene starts to show itself. The loop stops on the first frame it is shown, which leaves
		// the timer close to its full value.
		pHud->SetChallenge(a_pChallenge, a_bFailed);
		pHud->SetGateValue(a_iGate);
		TXUI::GetSingleton()->PushScene(TNULL, pHud);
		for (int i = 0; i < 120 && !pHud->IsShown(); ++i) m_oDriver.Tick();
		EXPECT_TRUE(pHud->IsShown());
		return pHud;
	}
	static Varen::TXUIElement* Part(APlomChallengeEndHud* a_pHud, TINT a_iId)
	{
		return a_pHud->FindChildElementByID(a_iId);
	}
	// The named frame a framed part last started from or reached.
	static std::string Frame(APlomChallengeEndHud* a_pHud, TINT a_iId)
	{
		auto* pScene = Varen::TObject::DynamicCast<Varen::TXUIScene>(Part(a_pHud, a_iId));
		const auto* pFrame = pScene != nullptr ? pScene->GetTimelineControl()->GetCurrentFrame() : nullptr;
		if (pFrame == nullptr) return "";
		std::string str;
		for (const TWCHAR* p = pFrame->m_wszName; *p != 0; ++p) str += char(*p);
		return str;
	}
	static Varen::TXUIControl* Button(APlomChallengeEndHud* a_pHud, TINT a_iId)
	{
		return Varen::TObject::DynamicCast<Varen::TXUIControl>(a_pHud->FindChildControlByID(a_iId));
	}
	// Ticks until the scene is off the UI's scenes, at most five seconds.
	void TickUntilGone(APlomChallengeEndHud* a_pHud)
	{
		// The scene may be destroyed during a tick. The loop stays valid because IsUp compares the
		// pointer and never reads through it; nothing else may use the pointer after this returns.
		for (int i = 0; i < 300 && IsUp(a_pHud); ++i) m_oDriver.Tick();
	}
	static bool IsUp(APlomChallengeEndHud* a_pHud)
	{
		TXUI* pXUI = TXUI::GetSingleton();
		// A popped scene that is still playing its way out counts as up, so waiting for it to go
		// covers the transition as well.
		return pXUI->GetActiveScene() == a_pHud || pXUI->GetTransBackFromScene() == a_pHud;
	}
	TBOOL TimerPaused() { return m_oStatus.GetLevelData().m_bTimerPaused; }
	// Frames of play: the fades move on, then the UI.
	void Frames(int a_iFrames)
	{
		for (int i = 0; i < a_iFrames; ++i) {
			m_oController->UpdateFades(UiTest::UI_FRAME_SECONDS);
			m_oDriver.Tick();
		}
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	SoundTest::MusicRecorder m_oMusic;
	AGUIManager m_oGUI;
	APlomInputMap m_oInputMap;
	APlayerManager m_oPlayers;
	AGameStatus m_oStatus;
	VarenTest::FakeServices m_oServices;
	VarenTest::ControllerScope m_oController;
	ChallengeEndHero m_oHeroRecorder;
	APlomNeighbours* m_pPrevious = nullptr;
	std::unique_ptr<APlomEntity> m_pHero;
};

} // namespace

TEST_F(APlomChallengeEndHudTest, EachResultShowsItsPartsMusicAndHeroState)
{
	for (const ChallengeEndCase& rCase : kChallengeEndCases) {
		SCOPED_TRACE(rCase.m_szName);
		AChallenge oChallenge(rCase.m_eType);
		// Both recorders are emptied for each row, so that leftovers from the scene before, such
		// as its sounds, are not counted for this one.
		m_oHeroRecorder.m_vecStates.clear();
		m_oMusic.Take();
		APlomChallengeEndHud* pHud = Open(rCase.m_bChallenge ? &oChallenge : nullptr, rCase.m_bFailed, rCase.m_iGate);
		ASSERT_NE(pHud, nullptr);
		EXPECT_EQ(m_oMusic.Take(), rCase.m_vecMusic);
		// A single entry is expected: 26 for a completed challenge or a gate, 27 for a failed one.
		// Setting the state twice would fail too.
		EXPECT_EQ(m_oHeroRecorder.m_vecStates, std::vector<TINT>{rCase.m_iAnimState});
		EXPECT_EQ(Part(pHud, APlomChallengeEndHud::ID_RESULT)->IsVisible(), *rCase.m_szResultFrame != 0);
		EXPECT_EQ(Part(pHud, APlomChallengeEndHud::ID_GATE)->IsVisible(), *rCase.m_szGateFrame != 0);
		if (*rCase.m_szResultFrame != 0) {
			EXPECT_EQ(Frame(pHud, APlomChallengeEndHud::ID_RESULT), rCase.m_szResultFrame);
		}
		if (*rCase.m_szGateFrame != 0) {
			EXPECT_EQ(Frame(pHud, APlomChallengeEndHud::ID_GATE), rCase.m_szGateFrame);
		}
		EXPECT_EQ(std::u16string(pHud->GetGateText()), rCase.m_wszGateText);
		// The cast is unchecked, which holds because the default scene is written with real text
		// elements.
		auto* pGateText = static_cast<Varen::TXUIText*>(Part(pHud, APlomChallengeEndHud::ID_GATE_TEXT));
		if (!rCase.m_bChallenge) {
			EXPECT_EQ(pGateText->GetText(), pHud->GetGateText());
		}
		EXPECT_NEAR(pHud->GetTimer(), rCase.m_fTimer, 0.05f);
		// The level timer, the input and the pause are all held while the result shows. After the
		// scene has gone the timer and the input must be free again, or play would stay frozen.
		EXPECT_TRUE(TimerPaused());
		EXPECT_TRUE(m_oInputMap.IsSuspended());
		EXPECT_TRUE(AGameStateServices().GetLevelFact(AGameStateServices::LEVELFACT_PauseBlockedByHud));
		// A failure does not end with its timer, so it is answered here; otherwise the wait below
		// would run out with the scene still up. The wait must finish inside the loop body,
		// because the challenge is a local that the scene refers to.
		if (rCase.m_bFailed) {
			pHud->OnPress(Button(pHud, APlomChallengeEndHud::ID_CONTINUE), 0);
		}
		TickUntilGone(pHud);
		EXPECT_FALSE(IsUp(pHud));
		EXPECT_FALSE(TimerPaused());
		EXPECT_FALSE(m_oInputMap.IsSuspended());
	}
}

// The retry record of the challenge says whether the next-challenge hint or the info text shows.
TEST_F(APlomChallengeEndHudTest, ARetriedChallengeSwapsTheAlternativeParts)
{
	for (const TBOOL bRetried : {TFALSE, TTRUE}) {
		AChallenge oChallenge(AChallenge::Type_Paint);
		// The retry is recorded before the scene opens, as the choice between the two alternative
		// parts is read from the challenge when it shows.
		if (bRetried) oChallenge.MarkRetry();
		APlomChallengeEndHud* pHud = Open(&oChallenge, TFALSE, -1);
		ASSERT_NE(pHud, nullptr);
		EXPECT_EQ(Part(pHud, APlomChallengeEndHud::ID_ALTERNATIVE_A)->IsVisible(), !bRetried);
		EXPECT_EQ(Part(pHud, APlomChallengeEndHud::ID_ALTERNATIVE_B)->IsVisible(), bRetried);
		EXPECT_EQ(Part(pHud, APlomChallengeEndHud::ID_INFO)->IsVisible(), !bRetried);
		TickUntilGone(pHud);
	}
}

TEST_F(APlomChallengeEndHudTest, AFailureWaitsForAnAnswerWithTheCursorsOn)
{
	AChallenge oChallenge(AChallenge::Type_Paint);
	// The cursors are switched off first, so finding them on later proves that the failure screen
	// did it.
	m_oGUI.EnableCursors(TFALSE, TFALSE);
	APlomChallengeEndHud* pHud = Open(&oChallenge, TTRUE, -1);
	ASSERT_NE(pHud, nullptr);
	// Five seconds is well past the 2-second timer of a challenge result, so a scene that popped
	// by itself would be gone by now.
	m_oDriver.TickSeconds(5.0f);
	EXPECT_TRUE(IsUp(pHud)) << "no pop by itself";
	EXPECT_TRUE(m_oGUI.AreCursorsEnabled());
	EXPECT_FALSE(pHud->OnPress(Part(pHud, APlomChallengeEndHud::ID_INFO) == nullptr
	                               ? nullptr
	                               : Varen::TObject::DynamicCast<Varen::TXUIControl>(
	                                     Part(pHud, APlomChallengeEndHud::ID_INFO)),
	                           0))
	    << "only Retry and Continue are taken";
	EXPECT_TRUE(pHud->OnPress(Button(pHud, APlomChallengeEndHud::ID_CONTINUE), 0));
	TickUntilGone(pHud);
	EXPECT_FALSE(IsUp(pHud));
}

TEST_F(APlomChallengeEndHudTest, AFollowCameraStillOnItsWayHoldsTheResultBack)
{
	ACameraManager oCameras;
	ACamera* pFollow = oCameras.CreateCamera(ACamera::CT_FOLLOW);
	ASSERT_NE(pFollow, nullptr);
	oCameras.SetCurrentCamera(pFollow, TTRUE);
	AChallenge oChallenge(AChallenge::Type_Paint);
	// The scene is created and pushed by hand because Open expects it to show within its 120
	// ticks. Here it must stay unshown for the whole three seconds.
	APlomChallengeEndHud* pHud = APlomChallengeEndHud::Create();
	ASSERT_NE(pHud, nullptr);
	pHud->SetChallenge(&oChallenge, TFALSE);
	TXUI::GetSingleton()->PushScene(TNULL, pHud);
	m_oDriver.TickSeconds(3.0f);
	EXPECT_FALSE(pHud->IsShown()) << "the follow camera has not settled";
	// The result was never shown, so no timer will end the scene and the test pops it. The wait
	// afterwards lets it leave before the challenge and the camera manager, both locals, are
	// destroyed.
	oCameras.DestroyCamera(pFollow);
	TXUI::GetSingleton()->PopScene(pHud);
	TickUntilGone(pHud);
}

TEST_F(APlomChallengeEndHudTest, RetryWaitsForBlackThenForTheWorldAndActsOnce)
{
	AChallenge oChallenge(AChallenge::Type_Paint);
	APlomChallengeEndHud* pHud = Open(&oChallenge, TTRUE, -1);
	ASSERT_NE(pHud, nullptr);
	Varen::TXUIControl* pRetry = Button(pHud, APlomChallengeEndHud::ID_RETRY);
	ASSERT_NE(pRetry, nullptr);
	EXPECT_TRUE(pHud->OnPress(pRetry, 0));
	EXPECT_TRUE(pHud->IsRetryChosen());
	EXPECT_FALSE(pRetry->IsEnabled()) << "a second press cannot reach it";
	EXPECT_TRUE(m_oController->IsFadeDuringPause());
	EXPECT_EQ(Frame(pHud, APlomChallengeEndHud::ID_RESULT), "Retry");
	// The world is marked as still loading before any frame runs. The hero's move then happens at
	// black, while the fade back in has to wait for this fact to turn true.
	m_oServices.m_mapLevelFacts[AGameStateServices::LEVELFACT_CurrentCellReady] = TFALSE;

	Frames(1);
	EXPECT_FALSE(pHud->IsHeroMoved()) << "the fade is not black yet";
	{
		// The bare hero has no respawn records.
		VarenTest::AssertCapture oHeroAsserts;
		// The wait is capped at 60 frames. It stops on the frame the hero is moved, so the alpha
		// read next shows that the screen was fully black at that moment.
		for (int i = 0; i < 60 && !pHud->IsHeroMoved(); ++i) Frames(1);
	}
	ASSERT_TRUE(pHud->IsHeroMoved());
	EXPECT_FLOAT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
	// Ten more frames with the world not ready must leave the scene where it is; a scene that
	// ignored the fact would already be fading in.
	Frames(10);
	EXPECT_TRUE(pHud->IsHeroMoved()) << "the world around the retry point still loads";
	EXPECT_TRUE(IsUp(pHud));

	m_oServices.m_mapLevelFacts[AGameStateServices::LEVELFACT_CurrentCellReady] = TTRUE;
	{
		VarenTest::AssertCapture oHeroAsserts;
		Frames(1);
	}
	// The scene may be gone already: only the fade is read.
	EXPECT_TRUE(m_oController->IsFading(0)) << "fading back in";
	// This wait ticks the UI alone, so the fade stands still. The scene has to leave without the
	// fade back in having finished.
	TickUntilGone(pHud);
	EXPECT_FALSE(IsUp(pHud));
	EXPECT_FALSE(m_oController->IsFadeDuringPause()) << "the scene's end switches it off";
}

// Title and gate text of another class are reported and left alone; missing parts do nothing.
TEST_F(APlomChallengeEndHudTest, PartsOfTheWrongClassOrMissingAreReportedAndSkipped)
{
	for (const char16_t* wszScene : {u"ChallengeEndPlainTexts", u"ChallengeEndEmpty"}) {
		SCOPED_TRACE(std::string(wszScene, wszScene + std::char_traits<char16_t>::length(wszScene)));
		// The gate text and the title belong to different results, so each scene is opened once
		// with a challenge and once as a gate. A gate has no challenge, hence the null.
		for (const TBOOL bGate : {TFALSE, TTRUE}) {
			AChallenge oChallenge(AChallenge::Type_Paint);
			// The capture is in place before the scene is made, so asserts raised while it looks
			// up its parts are seen. Despite them the scene must still show, run its timer and
			// free the level timer.
			VarenTest::AssertCapture oAsserts;
			APlomChallengeEndHud* pHud = Open(bGate ? nullptr : &oChallenge, TFALSE, 7, wszScene);
			ASSERT_NE(pHud, nullptr);
			EXPECT_TRUE(oAsserts.Saw("pElement->IsA( &TGetClass( TXUIText ) )"));
			TickUntilGone(pHud);
			EXPECT_FALSE(IsUp(pHud));
			EXPECT_FALSE(TimerPaused());
		}
	}
}

// The sample's scene files load and make their classes with every part the classes look for.
TEST(APlomPauseSampleScenesTest, TheSampleFilesMakeTheMenuAndTheEndScreen)
{
	VarenFormatsTest::MemoryFiles oFiles;
	Varen::T2GUI::Open(TNULL);
	// TXUI is a singleton that is reached through GetSingleton from here on and released by
	// DestroySingleton at the end. This test has no fixture, so it opens the GUI, creates the UI
	// and closes both itself.
	new TXUI;
	APlomXUIClasses::Register();
	// Both scene files go into one package in memory. It has to be written before the skin is
	// loaded from it, and the classes registered above are needed when the scenes are made.
	oFiles.System().Bytes("pausesample.vrb") = SampleData::WriteUIPackage(
	    {"pausesample.vrb", {SampleData::PauseMenuSceneFile(), SampleData::ChallengeEndSceneFile()}, {}});
	TXUI* pXUI = TXUI::GetSingleton();
	ASSERT_TRUE(pXUI->LoadCommonSkin("mem:pausesample.vrb", "pausemenu.xur"));
	{
		auto* pMenu = Varen::TObject::DynamicCast<APlomPauseMenu>(
		    pXUI->CreateScene(pXUI->FindResource("pausemenu.xur"), u"PauseMenu", TFALSE));
		ASSERT_NE(pMenu, nullptr);
		for (Varen::TXUIControl* pEntry : {pMenu->GetResume(), pMenu->GetOptions(), pMenu->GetQuit(), pMenu->GetChallenge(),
		                                   pMenu->GetReset()})
			EXPECT_NE(pEntry, nullptr);
		for (const char16_t* wszPart : {u"Difficulty", u"Type", u"Summary"}) EXPECT_NE(pMenu->FindChildControl(wszPart), nullptr);
	}
	{
		// The capture spans just the creation of the end screen. A title or gate text of another
		// class would raise an assert there, so a count of zero shows that the sample uses real
		// text elements.
		VarenTest::AssertCapture oAsserts;
		APlomChallengeEndHud* pHud = APlomChallengeEndHud::Create();
		ASSERT_NE(pHud, nullptr);
		EXPECT_EQ(oAsserts.Count(), 0u) << "both texts are texts";
		for (TINT iId : {APlomChallengeEndHud::ID_RESULT, APlomChallengeEndHud::ID_ALTERNATIVE_A,
		                 APlomChallengeEndHud::ID_ALTERNATIVE_B, APlomChallengeEndHud::ID_INFO, APlomChallengeEndHud::ID_GATE})
			EXPECT_NE(pHud->FindChildElementByID(iId), nullptr) << iId;
		EXPECT_NE(Varen::TObject::DynamicCast<Varen::TXUIControl>(pHud->FindChildControlByID(APlomChallengeEndHud::ID_RETRY)),
		          nullptr);
		EXPECT_NE(Varen::TObject::DynamicCast<Varen::TXUIControl>(pHud->FindChildControlByID(APlomChallengeEndHud::ID_CONTINUE)),
		          nullptr);
	}
	// The UI goes before the GUI, the reverse of how they were opened.
	TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}
