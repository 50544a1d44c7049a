// The challenge briefing over "challenge.xur" with a pending challenge of the manager: the time,
// type and star tables (the time text filled as one number only), a two-separator description
// read as three pages up to the answer panel, an already-met paint challenge offered with Ok
// only and completed at once, a decline taken while the text reveals, back's answers, the
// abandon confirmation while another challenge runs, the mirrored layout, and the description
// page.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/ANullChallenge.h"
#include "game/Challenges/APaintChallenge.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomChallengeDesc.h"
#include "game/XUI/InGame/APlomChallengeScene.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;

namespace {

// Used both where the fixture builds the briefing scene and where Open shows it, so the two always
// ask for the same file.
const std::string kBriefingFile = "challenge.xur";
const std::string kBriefingConfirmFile = "confirmation.xur";
// These ids are resolved by the locale that SetUp installs. A star in the text separates pages, so
// 700 gives three pages, 701 has no separator, and 702 has nine parts, more than a briefing can
// hold as separate pages.
constexpr TINT kBriefingPagedText = 700;
constexpr TINT kBriefingPlainText = 701;
constexpr TINT kBriefingManyPagesText = 702;

// Covers the static helpers of the scene, which need no challenge, manager or open briefing, so it
// runs without the fixture below.
TEST(APlomChallengeSceneTableTest, TypesStarsAndTimeTexts)
{
	struct BriefingTypeCase
	{
		TINT m_iType;
		const char16_t* m_wszFrame;
	};
	// Civilian and Car have no frame of their own and share the one for Paint. ZJump, Null and
	// Uber yield a null pointer, which callers have to expect.
	const BriefingTypeCase kBriefingTypes[] = {
	    {AChallenge::Type_Paint, u"Paint"},   {AChallenge::Type_Landmark, u"Landmark"}, {AChallenge::Type_Civilian, u"Paint"},
	    {AChallenge::Type_ZJump, nullptr},    {AChallenge::Type_Combat, u"Combat"},     {AChallenge::Type_Race, u"Race"},
	    {AChallenge::Type_Car, u"Paint"},     {AChallenge::Type_Null, nullptr},         {AChallenge::Type_Uber, nullptr}};
	for (const BriefingTypeCase& rCase : kBriefingTypes) {
		const TWCHAR* wszFrame = APlomChallengeScene::GetTypeFrame(rCase.m_iType);
		// Both sides turn null into "-" first, because a u16string cannot be built from a null
		// pointer. The comparison then also fails cleanly when just one side is null.
		EXPECT_EQ(wszFrame == nullptr ? std::u16string(u"-") : std::u16string(wszFrame),
		          rCase.m_wszFrame == nullptr ? std::u16string(u"-") : std::u16string(rCase.m_wszFrame))
		    << rCase.m_iType;
	}
	// The lowest difficulty bit decides: 0x6 holds 0x2 and 0x4 and gives one star, 0xC holds 0x4
	// and 0x8 and gives two. With none of the three bits set, as in 0 and 0x10, the count falls
	// back to one.
	const std::pair<TUINT32, TINT> kBriefingStars[] = {{0, 1}, {0x2, 1}, {0x4, 2}, {0x8, 3}, {0x6, 1}, {0xC, 2}, {0x10, 1}};
	for (const auto& [uiFlags, iStars] : kBriefingStars) EXPECT_EQ(APlomChallengeScene::GetStarCount(uiFlags), iStars) << uiFlags;

	UiDriver oDriver;
	ASSERT_TRUE(oDriver.Load());
	// The time text deliberately holds three conversions although FormatTimeText has a single
	// number to offer. Passed to a printf-style function as the format, its %s would read an
	// argument that was never supplied.
	HelpTest::HelpTestLocale oLocale({{APlomChallengeScene::STRING_UNTIMED, u"No limit"},
	                                  {APlomChallengeScene::STRING_TIME, u"%d seconds, %s %d"}});
	TWCHAR wszTime[APlomChallengeScene::TIMETEXT_SIZE];
	// A time of -1 selects the untimed text instead of being printed as a number.
	APlomChallengeScene::FormatTimeText(wszTime, APlomChallengeScene::TIMETEXT_SIZE, -1);
	EXPECT_EQ(std::u16string(wszTime), u"No limit");
	// The translation is no format: a text with more than its one number stays as it is.
	APlomChallengeScene::FormatTimeText(wszTime, APlomChallengeScene::TIMETEXT_SIZE, 90);
	EXPECT_EQ(std::u16string(wszTime), u"%d seconds, %s %d");
}

// A challenge record placed at the origin, built into a challenge of the test.
struct BriefingRecord
{
	// The header inside m_oData points back at this transform once MakeChallenge has run, so a
	// record must stay at its address while its challenge is in use; a copy would still point at
	// the old one.
	Varen::TMatrix44 m_oTransform;
	// The braces zero the whole block, which leaves a paint challenge with no targets. Other types
	// are given just the header part of it.
	PaintChallengeData m_oData{};
};

// Each test makes a challenge on a record, sets it as pending in the manager and then calls Open,
// since the scene takes its content from the pending challenge. From there a test drives the scene
// with commands, direct calls and ticks, and reads the outcome from both the scene and the
// manager.
class APlomChallengeSceneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Class registration and the scene descriptions come before Load, and Load before the
		// state push, so the scenes can find their classes by name when they are created.
		APlomXUIClasses::Register();
		APlomMenuClasses::Register();
		// The briefing's text label names APlomTextReveal as its class override. Unless it is
		// registered, the label could not be created as the reveal control that GetTextControl
		// hands to the tests.
		Varen::TXUIResource::RegisterOverrideClass(&TGetClass(APlomTextReveal));
		AddBriefing();
		AddConfirmation();
		SceneFile oDesc(m_oDriver, "desc.xur");
		std::vector<XURBlockSpec> vecDesc;
		// Controls are looked up by id, and an id follows from the position in the scene, so
		// filler elements are added until the next control lands on ID_Description.
		oDesc.PadTo(vecDesc, APlomChallengeDesc::ID_Description);
		vecDesc.push_back(oDesc.Control(u"Description"));
		oDesc.AddScene(u"Desc", u"APlomChallengeDesc", u"", std::move(vecDesc));
		ASSERT_TRUE(m_oDriver.Load());
		m_pLocale = std::make_unique<HelpTest::HelpTestLocale>(std::map<int, std::u16string>{
		    {kBriefingPagedText, u"a*b*c"}, {kBriefingPlainText, u"Plain"},
		    {kBriefingManyPagesText, u"1*2*3*4*5*6*7*8*9"}, {APlomChallengeScene::STRING_OK, u"OK"}});
		// Kept in a member because the abandon test reads the pause state from it.
		m_pInGame = new AInGameState;
		ASSERT_TRUE(m_oController->PushState(m_pInGame));
	}

	// Scene 0: the answer panel 3 holding no 4, yes 5 and ok 6; element 9; the text 10 (a reveal
	// label); more 11; question 20; stars 21, type 22, time 23.
	void AddBriefing()
	{
		SceneFile oFile(m_oDriver, kBriefingFile);
		std::vector<XURBlockSpec> vecParts;
		oFile.PadTo(vecParts, APlomChallengeScene::ID_Buttons);
		// Controls made through m_oDriver rather than oFile do not advance oFile's running id.
		// This call accounts for the panel and the loop below for its three buttons, four ids in
		// total; a miscount would shift every control that follows.
		oFile.CountElement();
		std::vector<XURBlockSpec> vecButtons;
		for (const char16_t* wszButton : {u"No", u"Yes", u"Ok"}) {
			UiTest::UiControlProps oProps;
			// The three buttons share the same targets, up to Yes and down to No. From Ok both
			// directions therefore lead to a different button, which is what the already-met test
			// plays against.
			oProps.m_strNavUp = u"Yes";
			oProps.m_strNavDown = u"No";
			vecButtons.push_back(m_oDriver.Control(u"XuiButton", wszButton, {0.0f, 0.0f, 60.0f, 20.0f}, oProps, {}, {}, kBriefingFile));
		}
		// The panel and its three buttons.
		for (int i = 0; i < 3; ++i) oFile.CountElement();
		vecParts.push_back(oFile.Group(u"Buttons", std::move(vecButtons)));
		oFile.PadTo(vecParts, APlomChallengeScene::ID_Element9);
		vecParts.push_back(oFile.Control(u"Element9"));
		UiTest::UiControlProps oReveal;
		oReveal.m_strClassOverride = u"APlomTextReveal";
		vecParts.push_back(m_oDriver.Control(u"XuiLabel", u"Text", {0.0f, 0.0f, 200.0f, 40.0f}, oReveal, {UiDriver::Absent()}, {}, kBriefingFile));
		// The reveal label was made through m_oDriver too, so it has to be counted by hand to put
		// "More" on the next id.
		oFile.CountElement();
		vecParts.push_back(oFile.Control(u"More"));
		oFile.PadTo(vecParts, APlomChallengeScene::ID_Question);
		vecParts.push_back(oFile.Control(u"Question", u"", {}, {100.0f, 50.0f, 20.0f, 10.0f}));
		vecParts.push_back(oFile.Control(u"Stars"));
		vecParts.push_back(oFile.Control(u"Type"));
		vecParts.push_back(oFile.Control(u"Time"));
		oFile.AddScene(u"Briefing", u"APlomChallengeScene", u"", std::move(vecParts));
	}
	void AddConfirmation()
	{
		SceneFile oFile(m_oDriver, kBriefingConfirmFile);
		// The scene needs no controls: the abandon test gives the answer by calling OnConfirm
		// itself.
		oFile.AddScene(u"Confirmation", u"APlomConfirmationMenu", u"", {});
	}

	// A challenge of the type on the record, built: paint challenges without targets have their
	// goal met, other types never.
	AChallenge* MakeChallenge(BriefingRecord& a_rRecord, AChallenge::TYPE a_eType, TINT a_iGUID,
	                                          TUINT32 a_uiFlags, TINT a_iText)
	{
		// The record is filled completely before Create is called, because the challenge is built
		// from what the header holds at that moment.
		a_rRecord.m_oTransform = Varen::TMatrix44::IDENTITY;
		ChallengeData& rData = a_rRecord.m_oData.m_oHeader;
		rData.m_pTransform = &a_rRecord.m_oTransform;
		rData.m_uiFlags = a_uiFlags;
		rData.m_iDescriptionText = a_iText;
		// These two texts stay at -1, and the locale has no entries for them; the tests work with
		// the description text alone.
		rData.m_iSummaryText = -1;
		rData.m_iAlreadyDoneText = -1;
		rData.m_iGUID = a_iGUID;
		rData.m_iTime = ChallengeData::UNTIMED;
		rData.m_iIntroShot = -1;
		rData.m_iOutroShot = -1;
		if (a_eType == AChallenge::Type_Paint) {
			auto pPaint = std::make_unique<APaintChallenge>();
			// A paint challenge receives the full PaintChallengeData, whereas the other types
			// below receive only the header.
			pPaint->Create(&a_rRecord.m_oData);
			m_vecChallenges.push_back(std::move(pPaint));
			// The vector owns the challenges through unique_ptr, so the raw pointer returned here
			// stays valid when the vector grows: the owners move, the challenges do not.
			return m_vecChallenges.back().get();
		}
		std::unique_ptr<AChallenge> pChallenge =
		    a_eType == AChallenge::Type_Null ? std::make_unique<ANullChallenge>() : std::make_unique<AChallenge>(a_eType);
		pChallenge->Create(&rData);
		m_vecChallenges.push_back(std::move(pChallenge));
		return m_vecChallenges.back().get();
	}
	// Creates the briefing for the manager's pending challenge and shows it.
	APlomChallengeScene* Open()
	{
		// The pending challenge must be set before this. A scene that is missing or of another
		// class comes back as null, which the callers stop on with ASSERT_NE.
		Varen::TXUIScene* pScene = m_oDriver.Show(u"Briefing", kBriefingFile);
		return pScene != nullptr && pScene->IsA(&TGetClass(APlomChallengeScene)) ? static_cast<APlomChallengeScene*>(pScene)
		                                                                        : nullptr;
	}
	bool Accept() { return m_oDriver.Command(Varen::TXUIScene::BUTTON_ACCEPT); }
	static bool Shown(Varen::TXUIElement* a_pElement) { return a_pElement != nullptr && a_pElement->IsVisible(); }
	static bool Revealing(APlomChallengeScene* a_pScene)
	{
		// Both conditions must hold, so a text whose revealed count has reached its length counts
		// as finished even if IsRevealing still reports true.
		APlomTextReveal* pText = a_pScene->GetTextControl();
		return pText->IsRevealing() && pText->GetRevealedCount() < pText->GetLength();
	}

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	std::unique_ptr<HelpTest::HelpTestLocale> m_pLocale;
	VarenTest::ControllerScope m_oController;
	AInGameState* m_pInGame = nullptr;
	// Outlive the manager, which points at them.
	std::vector<std::unique_ptr<AChallenge>> m_vecChallenges;
	AChallengeManager m_oManager;
	BriefingRecord m_oRecord;
	// A second record lets one challenge run while another is offered; reusing m_oRecord would
	// overwrite the data of the running one.
	BriefingRecord m_oRunningRecord;
};

TEST_F(APlomChallengeSceneTest, TwoSeparatorsReadAsThreePagesUpToTheAnswers)
{
	auto pChallenge = MakeChallenge(m_oRecord, AChallenge::Type_Race, 10,
	                                ChallengeData::DATA_Quittable | ChallengeData::DATA_Difficulty2, kBriefingPagedText);
	m_oManager.SetPendingChallenge(pChallenge);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	EXPECT_TRUE(pScene->IsPaged());
	ASSERT_EQ(pScene->GetNumPages(), 3);
	// In "a*b*c" the separators sit at offsets 1 and 3, so the second page starts at 2 and the
	// third at 4. The separator belongs to neither page, as the page texts checked below show.
	EXPECT_EQ(pScene->GetPageStart(1), 2);
	EXPECT_EQ(pScene->GetPageStart(2), 4);
	EXPECT_TRUE(m_oManager.IsBriefingOpen());
	EXPECT_EQ(m_oManager.GetBriefingScene(), pScene);
	EXPECT_TRUE(Shown(pScene->GetMore()));
	EXPECT_FALSE(Shown(pScene->GetButtons()));
	EXPECT_FALSE(Shown(pScene->GetQuestion()));
	const std::u16string astrPages[] = {u"a", u"b", u"c"};
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(TextOf(pScene->GetTextControl()), astrPages[i]);
		EXPECT_TRUE(Revealing(pScene));
		// The first accept finishes the page, the second turns it.
		Accept();
		EXPECT_FALSE(Revealing(pScene));
		// The scene gets a tick to notice that the page has been fully revealed before IsTextDone
		// is asked.
		m_oDriver.Tick();
		// The last page has no successor: a further accept there opens the answers, so it is left
		// to the code after the loop. IsTextDone turns true only once page index 2 is revealed.
		if (i < 2) {
			EXPECT_FALSE(pScene->IsTextDone());
			Accept();
			EXPECT_EQ(pScene->GetCurrentPage(), i + 1);
		}
	}
	EXPECT_TRUE(pScene->IsTextDone());
	Accept();
	EXPECT_TRUE(Shown(pScene->GetQuestion()));
	EXPECT_TRUE(Shown(pScene->GetButtons()));
	EXPECT_FALSE(Shown(pScene->GetMore()));
	// The text is faded out through its opacity to make way for the question, so visibility alone
	// would not show the change.
	EXPECT_EQ(pScene->GetTextControl()->GetFlags_Opacity(), 0.0f);
	EXPECT_EQ(pScene->GetFocusElement(0), pScene->GetYes());
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_NONE);
	// Yes with no challenge running accepts; without a revolutionary the race starts at once.
	EXPECT_TRUE(pScene->OnPress(pScene->GetYes(), 0));
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_ACCEPT);
	// One tick lets the accepted answer reach the manager; the full second afterwards gives the
	// scene time to close.
	m_oDriver.Tick();
	EXPECT_EQ(m_oManager.GetCurrentChallenge(), pChallenge);
	m_oDriver.TickSeconds(1.0f);
	EXPECT_FALSE(m_oManager.IsBriefingOpen());
}

TEST_F(APlomChallengeSceneTest, AnAlreadyMetPaintChallengeOffersOnlyOkAndCompletesAtOnce)
{
	// A paint challenge without targets has every target painted.
	auto pChallenge = MakeChallenge(m_oRecord, AChallenge::Type_Paint, 11, ChallengeData::DATA_Quittable, kBriefingPagedText);
	m_oManager.SetPendingChallenge(pChallenge);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	EXPECT_TRUE(pScene->IsAlreadyDone());
	// The description is the one with two separators, yet it is not split into pages, because a
	// challenge whose goal is already met skips the normal reading.
	EXPECT_FALSE(pScene->IsPaged());
	// No accept is sent here: the answer panel appears by itself as time passes.
	m_oDriver.TickSeconds(1.0f);
	EXPECT_TRUE(Shown(pScene->GetButtons()));
	EXPECT_EQ(pScene->GetFocusElement(0), pScene->GetOk());
	// The panel's "Ok" range hides the other answers; up and down then stay on Ok.
	pScene->GetNo()->SetVisible(TFALSE);
	EXPECT_TRUE(m_oDriver.Command(Varen::TXUIScene::BUTTON_UP));
	EXPECT_TRUE(m_oDriver.Command(Varen::TXUIScene::BUTTON_DOWN));
	EXPECT_EQ(pScene->GetFocusElement(0), pScene->GetOk());
	EXPECT_TRUE(pScene->OnPress(pScene->GetOk(), 0));
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_ACKNOWLEDGE);
	{
		// The manager of the test counts no challenges of a level.
		VarenTest::AssertCapture oUncounted;
		// Completing the challenge raises an assert in this setup, so the capture is limited to
		// the one tick in which the acknowledgement takes effect.
		m_oDriver.Tick();
	}
	EXPECT_TRUE(pChallenge->IsCompleted());
	EXPECT_EQ(m_oManager.GetPendingChallenge(), nullptr);
	m_oDriver.TickSeconds(1.0f);
	EXPECT_FALSE(m_oManager.IsBriefingOpen());
}

TEST_F(APlomChallengeSceneTest, ADeclineWhileTheTextRevealsIsTakenAtOnce)
{
	auto pChallenge = MakeChallenge(m_oRecord, AChallenge::Type_Race, 12, ChallengeData::DATA_Quittable, kBriefingPlainText);
	m_oManager.SetPendingChallenge(pChallenge);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	EXPECT_TRUE(Revealing(pScene));
	// OnPress is called directly, since the answer panel is not up yet while the text is still
	// revealing.
	EXPECT_TRUE(pScene->OnPress(pScene->GetNo(), 0));
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_DECLINE);
	// A second answer is not taken.
	EXPECT_FALSE(pScene->OnPress(pScene->GetYes(), 0));
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_DECLINE);
	m_oDriver.TickSeconds(1.0f);
	EXPECT_FALSE(pChallenge->IsCompleted());
	EXPECT_FALSE(m_oManager.IsBriefingOpen());
}

TEST_F(APlomChallengeSceneTest, BackAnswersAtOnceAndTheBriefingReturnsToPlay)
{
	// The same back command yields three answers. The last case carries the Quittable flag like
	// the first but is acknowledged rather than declined, so a met goal takes precedence over the
	// right to decline.
	const struct
	{
		const char* m_szName;
		AChallenge::TYPE m_eType;
		TUINT32 m_uiFlags;
		APlomChallengeScene::ANSWER m_eAnswer;
	} aCases[] = {
	    {"declinable: no", AChallenge::Type_Race, ChallengeData::DATA_Quittable, APlomChallengeScene::ANSWER_DECLINE},
	    {"not declinable: its only answer", AChallenge::Type_Race, 0, APlomChallengeScene::ANSWER_ACCEPT},
	    {"already met: ok", AChallenge::Type_Paint, ChallengeData::DATA_Quittable, APlomChallengeScene::ANSWER_ACKNOWLEDGE},
	};
	// The manager keeps the challenges, and they their records, to the end; records live on the
	// heap, where their 32-bit pointers reach.
	std::vector<BriefingRecord> vecRecords(std::size(aCases));
	for (size_t i = 0; i < std::size(aCases); ++i) {
		const auto& rCase = aCases[i];
		SCOPED_TRACE(rCase.m_szName);
		// Challenges keep pointers into vecRecords, which is why it got its full size up front;
		// growing it inside the loop would move the records. Adding the index gives the guids 30,
		// 31 and 32, so no two cases share one.
		auto pChallenge = MakeChallenge(vecRecords[i], rCase.m_eType, TINT(30 + i), rCase.m_uiFlags, kBriefingPlainText);
		m_oManager.SetPendingChallenge(pChallenge);
		APlomChallengeScene* pScene = Open();
		ASSERT_NE(pScene, nullptr);
		// While the text still reveals, as the UI hands the command on.
		EXPECT_TRUE(m_oDriver.Command(Varen::TXUIScene::BUTTON_BACK));
		EXPECT_EQ(pScene->GetAnswer(), rCase.m_eAnswer);
		{
			// Needed for the already-met case, whose completion asserts just as in the Ok test;
			// the capture spans the whole closing second.
			VarenTest::AssertCapture oUncounted;
			m_oDriver.TickSeconds(1.0f);
		}
		EXPECT_FALSE(m_oManager.IsBriefingOpen());
		// Drops the offer so that the next case starts without a pending challenge left over from
		// this one.
		m_oManager.SetPendingChallenge(nullptr);
	}
}

TEST_F(APlomChallengeSceneTest, TheHerosGuideRibbonIsHiddenWhileTheBriefingShows)
{
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APlayerManager oPlayers;
	// The hero is entered as the plom of player 0, the link through which the briefing reaches the
	// ribbon.
	oPlayers.GetPlomData(TUINT8(0))->m_pPlom = pHero;
	APlomRibbonTrailComponent* pRibbon = pHero->GetRibbonTrailComponent();
	ASSERT_NE(pRibbon, nullptr);
	// The ribbon is switched on first; otherwise neither the hiding nor the return after the
	// briefing could be told from its initial state.
	pRibbon->SetVisible(TTRUE);
	auto pChallenge =
	    MakeChallenge(m_oRecord, AChallenge::Type_Race, 13, ChallengeData::DATA_Quittable, kBriefingPlainText);
	m_oManager.SetPendingChallenge(pChallenge);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	EXPECT_EQ(pRibbon->GetFlags() & APlomRibbonTrailComponent::FLAG_Visible, 0u);
	EXPECT_TRUE(pScene->OnPress(pScene->GetNo(), 0));
	m_oDriver.TickSeconds(1.0f);
	EXPECT_FALSE(m_oManager.IsBriefingOpen());
	EXPECT_NE(pRibbon->GetFlags() & APlomRibbonTrailComponent::FLAG_Visible, 0u);
	// The player data must let go of the hero before it is destroyed, because oPlayers lives on
	// until the end of the test.
	oPlayers.GetPlomData(TUINT8(0))->m_pPlom = nullptr;
	oLevel.DestroyHero(pHero);
	// Its trigger bodies go before the level's physics.
	m_oManager.SetPendingChallenge(nullptr);
	// Left to the fixture, the challenges would be destroyed after the local oLevel is gone. The
	// manager's pending pointer is cleared first so that it does not refer to a freed challenge.
	m_vecChallenges.clear();
}

TEST_F(APlomChallengeSceneTest, AcceptingWhileAnAbandonableChallengeRunsAsksFirst)
{
	auto pRunning = MakeChallenge(m_oRunningRecord, AChallenge::Type_Combat, 14, ChallengeData::DATA_Quittable,
	                              kBriefingPlainText);
	m_oManager.SetPendingChallenge(pRunning);
	// Started straight from the manager without a briefing, so a challenge is already current when
	// the second one is offered.
	m_oManager.StartPendingChallenge();
	ASSERT_EQ(m_oManager.GetCurrentChallenge(), pRunning);
	auto pOffer = MakeChallenge(m_oRecord, AChallenge::Type_Race, 15, ChallengeData::DATA_Quittable, kBriefingPlainText);
	m_oManager.SetPendingChallenge(pOffer);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	// The press is handled but no answer is recorded yet: it opens the confirmation and pauses the
	// game, and the choice is settled there.
	EXPECT_TRUE(pScene->OnPress(pScene->GetYes(), 0));
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_NONE);
	EXPECT_TRUE(m_pInGame->IsPaused());
	// No keeps the briefing open.
	pScene->OnConfirm(TFALSE);
	// The confirmation reports in two steps, first the choice and then the completed return to the
	// briefing. Pause and answer are checked after the second step, so the order of these calls
	// matters.
	pScene->OnTransBackToComplete();
	EXPECT_FALSE(m_pInGame->IsPaused());
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_NONE);
	// Yes replaces the running challenge.
	pScene->OnConfirm(TTRUE);
	pScene->OnTransBackToComplete();
	// REPLACE is kept apart from ACCEPT because the running challenge has to give way first; the
	// next tick makes the offer current.
	EXPECT_EQ(pScene->GetAnswer(), APlomChallengeScene::ANSWER_REPLACE);
	m_oDriver.Tick();
	EXPECT_EQ(m_oManager.GetCurrentChallenge(), pOffer);
}

TEST_F(APlomChallengeSceneTest, TheMirroredLayoutKeepsTheAnswersAndElementNineReadable)
{
	auto pChallenge = MakeChallenge(m_oRecord, AChallenge::Type_Null, 16, ChallengeData::DATA_BriefingLayout, kBriefingPlainText);
	m_oManager.SetPendingChallenge(pChallenge);
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	// Read before UpdateLayout, as the shift is measured against the position the question had
	// until then.
	const float fQuestionX = pScene->GetQuestion()->GetX();
	pScene->UpdateLayout();
	EXPECT_EQ(pScene->GetScaleX(), -1.0f);
	EXPECT_EQ(pScene->GetScaleY(), 1.0f);
	// A child scaled by -1 inside a scene scaled by -1 ends up at 1, so these two elements read
	// normally while the rest of the scene is mirrored.
	EXPECT_EQ(pScene->GetElement9()->GetScaleX(), -1.0f);
	EXPECT_EQ(pScene->GetButtons()->GetScaleX(), -1.0f);
	EXPECT_EQ(pScene->GetQuestion()->GetX(), fQuestionX + APlomChallengeScene::QUESTION_SHIFT);
}

TEST_F(APlomChallengeSceneTest, ManyPagesMergeIntoTheLastAndTheDescriptionPageShowsTheRunningOne)
{
	auto pChallenge = MakeChallenge(m_oRecord, AChallenge::Type_Race, 17, 0, kBriefingManyPagesText);
	m_oManager.SetPendingChallenge(pChallenge);
	// Set up before Open, because the description is split while the scene is being created and
	// the surplus page raises the assert there.
	VarenTest::AssertCapture oAsserts;
	APlomChallengeScene* pScene = Open();
	ASSERT_NE(pScene, nullptr);
	EXPECT_EQ(pScene->GetNumPages(), APlomChallengeScene::MAXPAGES);
	// The nine parts exceed the limit, so "1" to "7" fill pages 0 to 6 and the last page, index 7,
	// keeps the remainder with its separator still inside.
	EXPECT_EQ(std::u16string(pScene->GetPage(7)), u"8*9");
	EXPECT_TRUE(oAsserts.Saw("m_iNumPages < MAXPAGES"));

	// The description page shows the current challenge rather than the pending one, so the offer
	// is started before the page is created.
	m_oManager.StartPendingChallenge();
	APlomChallengeDesc* pDesc = CreateScene<APlomChallengeDesc>("desc.xur", u"Desc");
	ASSERT_NE(pDesc, nullptr);
	// Here the text appears whole with its separators, as this page does no splitting.
	EXPECT_EQ(TextOf(pDesc->FindChildElementByID(APlomChallengeDesc::ID_Description)), u"1*2*3*4*5*6*7*8*9");
}

} // namespace
