// The track list on a scene file written through the UI test driver, with the streaming player on
// the audio kit's null output and a recording music manager: the focused item per level, which
// tracks a profile may choose, the override a choice sets, the random pick, the preview that
// waits for the banks, and the track selection that silences the previews when it is left.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomTrackSelection.h"
#include "tests/game/XUI/LevelSelectionTestWorld.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace Varen;
using LevelSelectionTest::LevelSelectionWorld;
using UiTest::UiControlProps;
using UiTest::UiDriver;

namespace {

constexpr TINT kTrackListRandomItem = 12;
constexpr TINT kTrackListBossRemixItem = 10;
constexpr TINT kTrackListSambaItem = 11;

class APlomTrackListTest : public LevelSelectionWorld
{
protected:
	void SetUp() override
	{
		StartWorld();
		AddSkin();
		UiDriver& rUi = *m_pUi;
		UiControlProps oList;
		oList.m_strClassOverride = u"APlomTrackList";
		oList.m_strVisual = u"TrackCarousel";
		auto List = [&]() { return rUi.Control(u"XuiList", u"Tracks", {0, 0, 600, 200}, oList, {UiDriver::Absent()}); };
		rUi.AddScene(rUi.Control(u"XuiScene", u"MusicScene", {0, 0, 1280, 720}, {},
		                         {UiDriver::Level({{XURXUISceneData::Prop_DefaultFocus, rUi.S(u"Caption"), 2}})},
		                         {List(), rUi.Control(u"XuiControl", u"Caption", {0, 300, 200, 40})}));
		UiControlProps oSelection;
		oSelection.m_strClassOverride = u"APlomTrackSelection";
		rUi.AddScene(rUi.Control(u"XuiScene", u"MusicSelectMenu", {0, 0, 1280, 720}, oSelection,
		                         {UiDriver::Level({{XURXUISceneData::Prop_DefaultFocus, rUi.S(u"Caption"), 2}})},
		                         {List(), rUi.Control(u"XuiControl", u"Caption", {0, 300, 200, 40})}));
		rUi.AddScene(rUi.Scene(u"Elsewhere", {rUi.Control(u"XuiButton", u"Button", {0, 0, 100, 40})}));
		ASSERT_TRUE(rUi.Load());
	}

	APlomTrackList* ShowList(const std::u16string& a_strScene = u"MusicScene")
	{
		if (m_pUi->Show(a_strScene) == nullptr) return nullptr;
		return m_pUi->Get<APlomTrackList>(a_strScene + u"\\Tracks");
	}

	static bool Locked(APlomTrackList* a_pList, TINT a_iItem)
	{
		TXUIElement* pVisual = a_pList->GetItem(a_iItem)->GetVisual();
		TXUIElement* pLocked = pVisual != nullptr ? pVisual->FindChildElement(u"Locked") : nullptr;
		EXPECT_NE(pLocked, nullptr);
		return pLocked != nullptr && pLocked->IsVisible();
	}

	const char* Override() const { return m_pMusic->GetMusicOverrideName(); }
};

} // namespace

TEST_F(APlomTrackListTest, ALevelFocusesItsOwnTrackAndTheLocksFollowTheLevelsCompleted)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	ASSERT_EQ(pList->GetNumItems(), 13u);
	EXPECT_EQ(pList->GetRandomIndex(), kTrackListRandomItem);
	EXPECT_STREQ(pList->GetTrackName(kTrackListRandomItem), APlomTrackList::RANDOM_TRACK);
	EXPECT_EQ(pList->GetFocussedItem(), 0) << "created for no level";

	const struct
	{
		TINT m_iLevel;
		TINT m_iItem;
	} kTrackListFocus[] = {{3, 4}, {0, 0}, {-1, 0}, {1, 2}, {8, 9}};
	for (const auto& rCase : kTrackListFocus) {
		pList->SelectTrackForLevel(rCase.m_iLevel);
		EXPECT_EQ(pList->GetFocussedItem(), rCase.m_iItem) << "level " << rCase.m_iLevel;
		EXPECT_EQ(pList->GetLevel(), rCase.m_iLevel);
	}

	// A new profile has every level's reset bit (bit 0) set and none completed (bit 1): the
	// samba track, earned by the boss level, stays locked until that level is completed.
	const struct
	{
		TUINT8 m_uiBossState;
		bool m_bSambaLocked;
	} kTrackListCompletion[] = {{0x01, true}, {0x00, true}, {0x03, false}, {0x02, false}};
	for (const auto& rCase : kTrackListCompletion) {
		Profile().m_aucLevelState[9] = rCase.m_uiBossState;
		pList->SelectTrackForLevel(3);
		EXPECT_EQ(Locked(pList, kTrackListSambaItem), rCase.m_bSambaLocked) << int(rCase.m_uiBossState);
		EXPECT_FALSE(Locked(pList, 0)) << "the lounge track is always there";
		EXPECT_FALSE(Locked(pList, kTrackListRandomItem));
	}

	// On the boss level only the boss tracks are there, the random choice included.
	pList->SelectTrackForLevel(APlomTrackList::BOSS_LEVEL);
	for (TINT i = 0; i < 13; ++i) EXPECT_EQ(Locked(pList, i), i != kTrackListBossRemixItem) << "item " << i;
}

TEST_F(APlomTrackListTest, ABossChoiceSetsTheBossTrackAndALockedOneChangesNothing)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	pList->SelectTrackForLevel(APlomTrackList::BOSS_LEVEL);
	// Anything that is not an item is no choice.
	pList->OnItemChosen(pList);
	for (TINT iItem : {0, kTrackListRandomItem}) {
		pList->OnItemChosen(pList->GetItem(iItem));
		EXPECT_EQ(Override(), nullptr) << "item " << iItem;
	}
	pList->OnItemChosen(pList->GetItem(kTrackListBossRemixItem));
	ASSERT_NE(Override(), nullptr);
	EXPECT_STREQ(Override(), "M12_Boss");
}

TEST_F(APlomTrackListTest, TheRandomPickIsUniformOverTheAvailableTracksAndNeverItself)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	// Lounge and funk 1 always, samba with the boss level completed; the level's own music
	// (funk 1 for every level of this table) adds nothing.
	Profile().m_aucLevelState[9] = 0x03;
	pList->SelectTrackForLevel(2);
	std::map<TINT, int> mapDrawn;
	constexpr int kTrackListDraws = 3000;
	for (int i = 0; i < kTrackListDraws; ++i) ++mapDrawn[pList->PickRandomItem()];
	ASSERT_EQ(mapDrawn.size(), 3u);
	const double fExpected = kTrackListDraws / 3.0;
	double fChiSquare = 0.0;
	for (TINT iItem : {0, 1, kTrackListSambaItem}) {
		ASSERT_TRUE(mapDrawn.count(iItem)) << "item " << iItem;
		const double fDelta = mapDrawn[iItem] - fExpected;
		fChiSquare += fDelta * fDelta / fExpected;
	}
	// Two degrees of freedom: 13.82 is the 0.999 quantile.
	EXPECT_LT(fChiSquare, 13.82);

	// The random item's choice sets one of them as the override.
	pList->OnItemChosen(pList->GetItem(kTrackListRandomItem));
	ASSERT_NE(Override(), nullptr);
	const std::string strChosen = Override();
	EXPECT_TRUE(strChosen == "M05_lounge" || strChosen == "M01_Funk1" || strChosen == "M09_Samba") << strChosen;
}

TEST_F(APlomTrackListTest, ARandomChoiceWithNothingAvailableIsRefusedLikeALockedTrack)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	// Without a profile no track is available.
	m_pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
	pList->SelectTrackForLevel(2);
	EXPECT_EQ(pList->PickRandomItem(), -1);
	VarenTest::LogCapture oLog;
	pList->OnItemChosen(pList->GetItem(kTrackListRandomItem));
	EXPECT_EQ(Override(), nullptr);
	EXPECT_FALSE(m_pMusic->UsingMusicOverride());
	EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_WARNING, "no track is available"), 1u);
}

TEST_F(APlomTrackListTest, APreviewWaitsForTheBanksAndTheStreamAlreadyPlayingIsKept)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	ASSERT_NE(m_pStreams->FindBank(AStreamingSoundPlayer::TRACK_SELECTION_BANK), nullptr);
	ASSERT_FALSE(m_pStreams->AreBanksReady()) << "the bank opens on the kit's worker";
	pList->QueuePreview("M03_Funk3.wav");
	Frames(1);
	EXPECT_TRUE(pList->IsPreviewPending()) << "queued while the bank opens";

	for (int i = 0; i < 2000 && pList->IsPreviewPending(); ++i) {
		Frames(1);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_FALSE(pList->IsPreviewPending());
	Frames(6);
	EXPECT_TRUE(m_pStreams->IsPlaying("M03_Funk3.wav"));

	// The name that plays stays pending and the stream runs on untouched.
	const TUINT16 uiFlags = m_pStreams->FindStream("M03_Funk3.wav")->GetFlags();
	pList->QueuePreview("M03_Funk3.wav");
	Frames(6);
	EXPECT_TRUE(pList->IsPreviewPending());
	EXPECT_EQ(m_pStreams->FindStream("M03_Funk3.wav")->GetFlags(), uiFlags);
	EXPECT_TRUE(m_pStreams->IsPlaying("M03_Funk3.wav"));

	// An inactive list plays nothing.
	pList->SetActive(TFALSE);
	pList->QueuePreview("M01_Funk1.wav");
	Frames(6);
	EXPECT_FALSE(m_pStreams->IsPlaying("M01_Funk1.wav"));
}

// A preview whose stream no bank holds is named once, and the track that played before is faded
// out rather than heard as this one's.
TEST_F(APlomTrackListTest, APreviewWithoutItsStreamIsNamedOnceAndSilencesThePlayingPreview)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	WaitForBanks();
	pList->QueuePreview("M02_Funk2.wav");
	Frames(8);
	ASSERT_TRUE(m_pStreams->IsPlaying("M02_Funk2.wav"));

	VarenTest::LogCapture oLog;
	for (int i = 0; i < 2; ++i) {
		pList->QueuePreview("M13_Missing.wav");
		Frames(1);
		EXPECT_FALSE(pList->IsPreviewPending()) << i;
	}
	EXPECT_EQ(oLog.AtLeast(TUtil::LOGLEVEL_WARNING),
	          std::vector<std::string>{"APlomTrackList: streamed sound 'M13_Missing.wav' not found; no sound plays"});
	// The fade takes a quarter of a second.
	Frames(30);
	EXPECT_FALSE(m_pStreams->IsPlaying("M02_Funk2.wav"));
}

TEST_F(APlomTrackListTest, LeavingTheTrackSelectionSilencesThePreviewsAndTheListResumesTheMusic)
{
	APlomTrackList* pList = ShowList(u"MusicSelectMenu");
	ASSERT_NE(pList, nullptr);
	WaitForBanks();
	pList->QueuePreview("M02_Funk2.wav");
	Frames(8);
	ASSERT_TRUE(m_pStreams->IsPlaying("M02_Funk2.wav"));

	ASSERT_NE(m_pUi->Show(u"Elsewhere"), nullptr);
	Frames(2);
	EXPECT_FALSE(m_pStreams->IsPlaying("M02_Funk2.wav"));

	// Destroying the list resumes the music with a fade-in and releases the banks.
	m_pMusic->Take();
	m_pController.reset();
	m_pUi.reset();
	const std::vector<std::string> vecCalls = m_pMusic->Take();
	ASSERT_FALSE(vecCalls.empty());
	EXPECT_EQ(vecCalls.back(), "pause 0 1");
	EXPECT_EQ(m_pStreams->FindBank(AStreamingSoundPlayer::TRACK_SELECTION_BANK), nullptr);
}

TEST_F(APlomTrackListTest, AChoiceThatStartsTheLevelNeedsTheMenuState)
{
	APlomTrackList* pList = ShowList();
	ASSERT_NE(pList, nullptr);
	pList->SetStartsLevel(TTRUE);
	{
		VarenTest::AssertCapture oAsserts;
		VarenTest::LogCapture oLog;
		pList->OnItemChosen(pList->GetItem(0));
		EXPECT_EQ(oLog.Count(TUtil::LOGLEVEL_ERROR, "not a menu state"), 1u);
		EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( AXUIState ) )"));
	}
	AXUIState* pState = PushMenuState();
	pList->OnItemChosen(pList->GetItem(1));
	EXPECT_EQ(pState->GetExitAction(), AXUIState::EXITACTION_LoadLevel);
	EXPECT_STREQ(Override(), "M01_Funk1");
}
