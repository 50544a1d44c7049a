// The GUI music controller over scenes of the XUI system read from a scene file: the frames it
// collects, the ranges each music event plays in turn, its fixed pools and the beat hook.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "tests/game/GUI/GameXUITestScenes.h"

namespace {

using GUIMusicKind = AGUIMusicController::KIND;

// A beat scene that counts its hook calls.
class AGUIMusicControllerTestBeatScene : public AGUIMusicController::BeatScene
{
public:
	// OnBeat reaches this through the BeatScene interface, so the counter tells a held-back beat
	// from a delivered one.
	void OnMusicBeat() override { ++m_iBeats; }
	TINT m_iBeats = 0;
};

// Scene 0 pairs its beat frames, scene 1 holds one frame of each kind (and one of none), scene 2
// has no collected frame, scene 3 holds 20 beat frames, scenes 4 and 5 ten each.
std::vector<VarenTest::GameXUITestScene> GUIMusicControllerTestScenes()
{
	// A scene is given by its name, its objects and its named frames with their times. The
	// position in this list is the index by which the fixture creates the scene, so the SCENE_
	// enum has to follow the same order.
	std::vector<VarenTest::GameXUITestScene> vecScenes = {
	    {u"Pairs",
	     {u"Box"},
	     {{u"beat_a", 0}, {u"end_beat_a", 10, 1}, {u"beat_b", 20}, {u"end_beat_b", 30, 1}}},
	    {u"Kinds",
	     {u"Box"},
	     {{u"Beat_x", 0},
	      {u"BAR_y#2", 5},
	      {u"beats", 8},
	      {u"melody_m", 10},
	      {u"Scratch_s", 15},
	      {u"END_bar_y#1", 20, 1},
	      {u"end_melody_mx", 25, 1}}},
	    {u"None", {u"Box"}, {{u"Normal", 0}, {u"beats", 5}, {u"bar", 6}}},
	};
	for (int iScene : {20, 10, 10}) {
		// The digit is the list size at that moment, so the names come out as "Many3", "Many4" and
		// "Many5". One character is enough only while the list holds fewer than ten scenes.
		VarenTest::GameXUITestScene oScene{u"Many" + std::u16string(1, char16_t(u'0' + vecScenes.size())), {u"Box"}, {}};
		// Frame i is named "beat_" plus the letter i places after "a" and sits at time i: 20
		// frames run from "beat_a" to "beat_t". More than 26 would run past "z".
		for (int i = 0; i < iScene; ++i)
			oScene.m_vecFrames.push_back({u"beat_" + std::u16string(1, char16_t(u'a' + i)), uint32_t(i)});
		vecScenes.push_back(oScene);
	}
	return vecScenes;
}

// Stands in for the front end's music scene: registers with the music manager once made and
// unregisters when it goes.
class AGUIMusicControllerTestScene
{
public:
	// Goes through the manager's singleton, so an AMusicManager has to exist before this object is
	// made and until it is destroyed.
	explicit AGUIMusicControllerTestScene(Varen::TXUIScene* a_pScene) : m_pScene(a_pScene)
	{
		AMusicManager::GetSingleton()->RegisterGUIMusicScene(m_pScene);
	}
	~AGUIMusicControllerTestScene() { AMusicManager::GetSingleton()->UnregisterGUIMusicScene(m_pScene); }

	// Not owned: the destructor only takes the scene off the manager's list.
	Varen::TXUIScene* m_pScene;
};

// Gives each test an open GUI, an XUI singleton with "music.xur" loaded, and a controller of its
// own that is separate from the music manager's.
class AGUIMusicControllerTest : public testing::Test
{
protected:
	// Indices into the list of GUIMusicControllerTestScenes, handed to CreateSceneByIndex
	// unchanged.
	enum : TINT
	{
		SCENE_Pairs = 0,
		SCENE_Kinds,
		SCENE_None,
		SCENE_Twenty,
		SCENE_TenA,
		SCENE_TenB,
	};

	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		// The pointer is not kept: the object is reached through GetSingleton from here on and
		// freed by DestroySingleton in TearDown.
		new Varen::TXUI;
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(m_oFiles, {{"music.xur", GUIMusicControllerTestScenes()}}));
	}
	void TearDown() override
	{
		// Taken down in the reverse order of use: first the controller, which may still have
		// scenes registered, then XUI, to which those scenes belong, and the GUI last.
		m_pController.reset();
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	// Dereferences the singleton without a check, so it is for use between SetUp and TearDown.
	static Varen::TXUI& XUI() { return *Varen::TXUI::GetSingleton(); }

	// Each call makes a new scene, even for an index used before; the test of the scene limit
	// relies on this to get eleven distinct scenes from one index. A failed creation is reported,
	// but null is still returned.
	Varen::TXUIScene* CreateScene(TINT a_iIndex)
	{
		Varen::TXUIScene* pScene = XUI().CreateSceneByIndex(XUI().FindResource("music.xur"), a_iIndex);
		EXPECT_NE(pScene, nullptr);
		return pScene;
	}

	// The names of the range the scene's timeline plays now; "-" for no frame.
	static std::string PlayedRange(Varen::TXUIScene* a_pScene)
	{
		// The scene must have a timeline control, as it is dereferenced unchecked.
		Varen::TXUITimelineControl& rControl = *a_pScene->GetTimelineControl();
		auto fnName = [](const Varen::TXUITimelineControl::NamedFrame* a_pFrame) {
			if (a_pFrame == nullptr) return std::string("-");
			std::string strName;
			// Narrows each wide character to one byte, which is enough for the plain ASCII frame
			// names of the test scenes.
			for (const TWCHAR* p = a_pFrame->m_wszName; *p != 0; ++p) strName += char(*p);
			return strName;
		};
		// A range with a partner reads "beat_a..end_beat_a", one without reads "Scratch_s..-".
		return fnName(rControl.GetCurrentFrame()) + ".." + fnName(rControl.GetEndFrame());
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	// Made with the fixture object, thus before SetUp opens the GUI. Held by pointer so that
	// TearDown can destroy it ahead of XUI.
	std::unique_ptr<AGUIMusicController> m_pController = std::make_unique<AGUIMusicController>();
};

TEST(AGUIMusicControllerKindTest, FramePrefixesIgnoreCaseAndNeedTheirUnderscore)
{
	// The prefix must stand at the start and include the underscore: "beat_" alone counts, while
	// "beats", "bar" and "end_beat_a" do not. Null and the empty name are valid input and give
	// KIND_NONE.
	const struct
	{
		const char* m_szName;
		GUIMusicKind m_eKind;
	} kGUIMusicKinds[] = {
	    {"beat_x", AGUIMusicController::KIND_BEAT},       {"Beat_x", AGUIMusicController::KIND_BEAT},
	    {"BAR_y", AGUIMusicController::KIND_BAR},         {"melody_1", AGUIMusicController::KIND_MELODY},
	    {"SCRATCH_z", AGUIMusicController::KIND_SCRATCH}, {"beat_", AGUIMusicController::KIND_BEAT},
	    {"beats", AGUIMusicController::KIND_NONE},        {"bar", AGUIMusicController::KIND_NONE},
	    {"end_beat_a", AGUIMusicController::KIND_NONE},   {"", AGUIMusicController::KIND_NONE},
	    {nullptr, AGUIMusicController::KIND_NONE},
	};
	for (const auto& rCase : kGUIMusicKinds)
		EXPECT_EQ(AGUIMusicController::GetKind(rCase.m_szName), rCase.m_eKind)
		    << (rCase.m_szName != nullptr ? rCase.m_szName : "null");
}

TEST_F(AGUIMusicControllerTest, BeatsStepThroughTheSceneRangesInTurn)
{
	Varen::TXUIScene* pPairs = CreateScene(SCENE_Pairs);
	Varen::TXUIScene* pKinds = CreateScene(SCENE_Kinds);
	m_pController->RegisterScene(pPairs);
	m_pController->RegisterScene(pKinds);
	// Two, not four: the "end_" frames close a range and take no entry of their own.
	ASSERT_EQ(m_pController->GetNumEntries(pPairs, AGUIMusicController::KIND_BEAT), 2);

	// The third beat is back at the first range, since the scene has only two.
	const char* kGUIMusicBeatRanges[] = {"beat_a..end_beat_a", "beat_b..end_beat_b", "beat_a..end_beat_a"};
	for (const char* szRange : kGUIMusicBeatRanges) {
		// One call moves every registered scene on, each by its own position in its own list.
		m_pController->OnBeat();
		EXPECT_EQ(PlayedRange(pPairs), szRange);
		EXPECT_TRUE(pPairs->GetTimelineControl()->IsPlaying());
		// The other scene plays its single beat range, which has no end partner, every time.
		EXPECT_EQ(PlayedRange(pKinds), "Beat_x..-");
	}
}

TEST_F(AGUIMusicControllerTest, EachEventPlaysItsOwnKindWithTheEndPartnerOfTheNameBeforeTheHash)
{
	Varen::TXUIScene* pKinds = CreateScene(SCENE_Kinds);
	m_pController->RegisterScene(pKinds);
	const struct
	{
		GUIMusicKind m_eKind;
		TINT m_iCount;
	} kGUIMusicCounts[] = {
	    {AGUIMusicController::KIND_BEAT, 1},
	    {AGUIMusicController::KIND_BAR, 1},
	    {AGUIMusicController::KIND_MELODY, 1},
	    {AGUIMusicController::KIND_SCRATCH, 1},
	};
	for (const auto& rCase : kGUIMusicCounts)
		EXPECT_EQ(m_pController->GetNumEntries(pKinds, rCase.m_eKind), rCase.m_iCount) << rCase.m_eKind;
	// Four of the seven frames take an entry; "beats" and the two "end_" frames leave the pool
	// untouched.
	EXPECT_EQ(m_pController->GetNumFreeEntries(), AGUIMusicController::MAX_FRAME_ENTRIES - 4) << "beats is not taken";

	// "Scratch_s" has no partner; "BAR_y#2" pairs with "END_bar_y#1"; "melody_m" with
	// "end_melody_mx" (the prefix is enough). Each range starts from a stopped timeline, which
	// would otherwise play on inside the new range.
	const struct
	{
		// A pointer to member lets one loop drive the three event methods.
		void (AGUIMusicController::*m_pfnEvent)();
		const char* m_szRange;
	} kGUIMusicEventRanges[] = {
	    {&AGUIMusicController::OnScratch, "Scratch_s..-"},
	    {&AGUIMusicController::OnBar, "BAR_y#2..END_bar_y#1"},
	    {&AGUIMusicController::OnMelodyChange, "melody_m..end_melody_mx"},
	};
	for (const auto& rCase : kGUIMusicEventRanges) {
		pKinds->GetTimelineControl()->Stop();
		(m_pController.get()->*rCase.m_pfnEvent)();
		EXPECT_EQ(PlayedRange(pKinds), rCase.m_szRange);
	}
}

TEST_F(AGUIMusicControllerTest, RegistrationKeepsOneRecordPerSceneAndSkipsScenesWithoutFrames)
{
	Varen::TXUIScene* pPairs = CreateScene(SCENE_Pairs);
	Varen::TXUIScene* pNone = CreateScene(SCENE_None);
	m_pController->RegisterScene(pPairs);
	// The repeated scene, the scene without collected frames and the null scene must all leave the
	// count at one.
	m_pController->RegisterScene(pPairs);
	m_pController->RegisterScene(pNone);
	m_pController->RegisterScene(nullptr);
	EXPECT_EQ(m_pController->GetNumRegisteredScenes(), 1);
	EXPECT_TRUE(m_pController->IsRegistered(pPairs));
	EXPECT_FALSE(m_pController->IsRegistered(pNone));
	// Two entries for the two beat ranges; the second registration of the same scene took no
	// further ones.
	EXPECT_EQ(m_pController->GetNumFreeEntries(), AGUIMusicController::MAX_FRAME_ENTRIES - 2);

	m_pController->UnregisterScene(pPairs);
	EXPECT_FALSE(m_pController->IsRegistered(pPairs));
	EXPECT_EQ(m_pController->GetNumRegisteredScenes(), 0);
	EXPECT_EQ(m_pController->GetNumFreeEntries(), AGUIMusicController::MAX_FRAME_ENTRIES);
	// Stopped first, so that IsPlaying could only become true again through the OnBeat below.
	pPairs->GetTimelineControl()->Stop();
	m_pController->OnBeat();
	EXPECT_FALSE(pPairs->GetTimelineControl()->IsPlaying()) << "nothing registered: nothing played";
}

TEST_F(AGUIMusicControllerTest, The26thFrameAndThe11thSceneAreNotTaken)
{
	Varen::TXUIScene* pTwenty = CreateScene(SCENE_Twenty);
	Varen::TXUIScene* pTenA = CreateScene(SCENE_TenA);
	Varen::TXUIScene* pTenB = CreateScene(SCENE_TenB);
	// The order matters, as entries go to whoever registers first: 20 for the first scene, the
	// remaining 5 of 25 for the second, none for the third.
	m_pController->RegisterScene(pTwenty);
	m_pController->RegisterScene(pTenA);
	m_pController->RegisterScene(pTenB);
	EXPECT_EQ(m_pController->GetNumEntries(pTwenty, AGUIMusicController::KIND_BEAT), 20);
	EXPECT_EQ(m_pController->GetNumEntries(pTenA, AGUIMusicController::KIND_BEAT), 5) << "keeps the frames it got";
	EXPECT_FALSE(m_pController->IsRegistered(pTenB)) << "no entry left";

	// The sixth beat wraps in the scene that holds five ranges.
	for (TINT i = 0; i < 6; ++i) m_pController->OnBeat();
	// Five ranges are "beat_a" to "beat_e", so beat six starts over at "beat_a", while the scene
	// with twenty goes on to its sixth, "beat_f".
	EXPECT_EQ(PlayedRange(pTenA), "beat_a..-");
	EXPECT_EQ(PlayedRange(pTwenty), "beat_f..-");

	// Ten records of two entries each: the eleventh scene is refused though entries are free.
	m_pController->UnregisterAllScenes();
	EXPECT_EQ(m_pController->GetNumFreeEntries(), AGUIMusicController::MAX_FRAME_ENTRIES);
	std::vector<Varen::TXUIScene*> vecScenes;
	// Ten scenes of two ranges use 20 of the 25 entries, so only the limit on scenes can refuse
	// the last one.
	for (TINT i = 0; i < AGUIMusicController::MAX_SCENES + 1; ++i) {
		vecScenes.push_back(CreateScene(SCENE_Pairs));
		m_pController->RegisterScene(vecScenes.back());
	}
	EXPECT_EQ(m_pController->GetNumRegisteredScenes(), AGUIMusicController::MAX_SCENES);
	EXPECT_FALSE(m_pController->IsRegistered(vecScenes.back()));
	m_pController->UnregisterScene(vecScenes.front());
	m_pController->RegisterScene(vecScenes.back());
	EXPECT_TRUE(m_pController->IsRegistered(vecScenes.back())) << "a freed record is taken again";
}

TEST_F(AGUIMusicControllerTest, TheBeatHookWaitsForTransitionsAndPresses)
{
	Varen::TXUIScene* pMenu = CreateScene(SCENE_Pairs);
	Varen::TXUIScene* pNext = CreateScene(SCENE_None);
	AGUIMusicControllerTestBeatScene oBeat;
	// Has to do nothing rather than call through a null hook.
	m_pController->OnBeat(); // no beat scene
	m_pController->SetBeatScene(&oBeat);
	EXPECT_EQ(m_pController->GetBeatScene(), &oBeat);

	m_pController->OnBeat();
	EXPECT_EQ(oBeat.m_iBeats, 1) << "idle";

	XUI().SetPressPending(TTRUE);
	m_pController->OnBeat();
	EXPECT_EQ(oBeat.m_iBeats, 1) << "press pending";
	XUI().SetPressPending(TFALSE);

	// The push starts from the active scene, so the menu is made active first.
	XUI().SetActiveScene(pMenu);
	XUI().PushScene(pMenu, pNext);
	ASSERT_EQ(XUI().GetTransToScene(), pNext);
	m_pController->OnBeat();
	EXPECT_EQ(oBeat.m_iBeats, 1) << "transition to a scene";
	XUI().EndTransTo();
	XUI().EndTransFrom();

	XUI().PopScene(pMenu);
	ASSERT_EQ(XUI().GetTransBackFromScene(), pMenu);
	// Ends the incoming half of the pop, so that the scene still leaving is the one thing left to
	// hold the beat back.
	XUI().EndTransTo();
	m_pController->OnBeat();
	EXPECT_EQ(oBeat.m_iBeats, 1) << "transition back from a scene";
	XUI().EndTransBackFrom();

	m_pController->OnBeat();
	// The count goes from 1 to 2: beats held back meanwhile are dropped, not made up for later.
	EXPECT_EQ(oBeat.m_iBeats, 2);
	// Also detaches the local object before it goes out of scope, as the controller lives longer.
	m_pController->SetBeatScene(nullptr);
	m_pController->OnBeat();
	EXPECT_EQ(oBeat.m_iBeats, 2);
}

TEST_F(AGUIMusicControllerTest, ScenesReachTheManagersControllerAndLeaveItWhenTheyGo)
{
	// Constructing the manager must set the singleton, because the test scene below registers
	// through GetSingleton.
	AMusicManager oManager;
	AGUIMusicController& rController = *oManager.GetGUIMusicController();
	Varen::TXUIScene* pPairs = CreateScene(SCENE_Pairs);
	{
		// The inner scope ends this object's life before the last two checks, which look at what
		// its destructor did.
		AGUIMusicControllerTestScene oScene(pPairs);
		EXPECT_TRUE(rController.IsRegistered(pPairs));
		rController.OnBeat();
		rController.OnBeat();
		EXPECT_EQ(PlayedRange(pPairs), "beat_b..end_beat_b");
	}
	EXPECT_FALSE(rController.IsRegistered(pPairs));
	EXPECT_EQ(rController.GetNumFreeEntries(), AGUIMusicController::MAX_FRAME_ENTRIES);
}

} // namespace
