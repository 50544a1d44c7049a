// Help triggers and the help display: arming, when entry shows a help, the displays ShowHelp
// picks, chains of help triggers, tips, counted help points, full-screen topics, interaction
// zones and voice-over triggers, against a recording user interface and game status.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/APropTriggerHudMessage.h"
#include "game/Entities/APropTriggerVO.h"
#include "game/GameController/AGameStatus.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/Options/AOptions.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SSCameraWriter.h"

namespace {

using PropTest::MessageLog;
using P = PropTest::Records::Param;
using HF = APropTriggerHelp;
using Varen::TVector4;

// Keeps the low part of each character, which is enough for the plain ASCII texts used here. A
// null string gives an empty result.
std::string Narrow(const TWCHAR* a_wsz)
{
	std::string str;
	for (; a_wsz != nullptr && *a_wsz != 0; a_wsz++) str += char(*a_wsz);
	return str;
}

// The user interface, game status and players as the help display sees them; every display
// call is logged as one line.
class FakeHelpWorld : public APropNeighbours
{
public:
	// A test may create a second fake inside its scope: that one receives the calls until it is
	// destroyed, then the fixture's fake is active again. Each has its own log and flags.
	FakeHelpWorld() : m_pPrevious(APropNeighbours::Install(this)) {}
	~FakeHelpWorld() override { APropNeighbours::Install(m_pPrevious); }

	TBOOL IsInGameRootActive() override { return m_bInGameRoot; }
	TBOOL IsUIChanging() override { return m_bUIBusy; }
	Varen::TXUIScene* CreateHelpScene(const TCHAR* a_szResource, HELPSCENE) override
	{
		m_vecLog.push_back(std::string("scene ") + a_szResource);
		// The scene handed out is really the address of this stored name, which Name casts back to
		// a string. A deque keeps earlier elements in place on push_back, so the pointers stay
		// usable; nothing may use them as real scenes.
		m_dqScenes.push_back(a_szResource);
		return reinterpret_cast<Varen::TXUIScene*>(&m_dqScenes.back());
	}
	void PushScene(Varen::TXUIScene* a_pFrom, Varen::TXUIScene* a_pScene) override
	{
		// A null source is logged as "current". The pushed scene itself must not be null, as Name
		// reads through it.
		m_vecLog.push_back("push " + Name(a_pScene) + " from " + (a_pFrom != nullptr ? Name(a_pFrom) : "current"));
	}
	void SetHelpText(Varen::TXUIScene*, TINT a_iMessageID, const TWCHAR* a_wszText) override
	{
		m_vecLog.push_back("text " + std::to_string(a_iMessageID) + (a_wszText != nullptr ? " " + Narrow(a_wszText) : ""));
	}
	void SetHelpSpeaker(Varen::TXUIScene*, TINT a_iSpeaker) override { m_vecLog.push_back("speaker " + std::to_string(a_iSpeaker)); }
	void ShowHelpCountPage(Varen::TXUIScene*, TINT a_iFound, TINT a_iTotal) override
	{
		m_vecLog.push_back("count " + std::to_string(a_iFound) + "/" + std::to_string(a_iTotal));
	}
	// Kept as a pointer instead of a log line, so tests can compare it and play the scene's part
	// by calling the trigger.
	void SetSceneHelpTrigger(Varen::TXUIScene*, APropTriggerHelp* a_pTrigger) override { m_pSceneTrigger = a_pTrigger; }
	void SetFullscreenTopic(Varen::TXUIScene*, TINT a_iTopic) override { m_vecLog.push_back("topic " + std::to_string(a_iTopic)); }
	void SetFullscreenTitle(Varen::TXUIScene*, const TWCHAR* a_wszTitle) override { m_vecLog.push_back("title " + Narrow(a_wszTitle)); }
	void ShowHelpBox(APlomHelpHud* a_pBox, TINT a_iMessageID, TFLOAT a_fTime, TINT a_iSpeaker, const TWCHAR*) override
	{
		// The time is cut to whole seconds, so the default display time of 5.0 reads "5s".
		m_vecLog.push_back(BoxName(a_pBox) + " " + std::to_string(a_iMessageID) + " " + std::to_string(TINT(a_fTime)) + "s speaker " +
		                   std::to_string(a_iSpeaker));
	}
	void HideHelpBox(APlomHelpHud* a_pBox) override { m_vecLog.push_back("hide " + BoxName(a_pBox)); }

	TBOOL IsSprintLevel() override { return m_bSprint; }
	TINT GetStoryLevelIndex() override { return m_iStoryLevel; }
	void AddHelpPointToTotal() override { m_iTotal++; }
	void AddHelpPointFound() override { m_iFound++; }
	TINT GetHelpPointsTotal() override { return m_iTotal; }
	TINT GetHelpPointsFound() override { return m_iFound; }
	TBOOL IsHelpAllowedAnywhere() override { return m_bAllowedAnywhere; }
	TBOOL IsChallengeBriefingUp() override { return m_bBriefing; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : nullptr; }
	TBOOL IsPlayerHeld(TINT) override { return m_bHeld; }
	TBOOL IsInCameraSequence(TINT) override { return m_bCameraSequence; }
	ABaseEntity* GetZJumpTarget(APlomEntity*) override { return m_pZJumpTarget; }

	// Joins the lines with "; " and empties the log, so an expectation covers just the calls since
	// the previous Take. An empty result means that nothing was logged in between.
	std::string Take()
	{
		std::string str;
		for (const std::string& s : m_vecLog) str += (str.empty() ? "" : "; ") + s;
		m_vecLog.clear();
		return str;
	}
	// The two boxes are addresses of plain ints. They serve for comparison in BoxName and must not
	// be dereferenced; a box that belongs to another fake prints as "?".
	APlomHelpHud* HudBox() { return reinterpret_cast<APlomHelpHud*>(&m_iHudBox); }
	APlomHelpHud* LetterBox() { return reinterpret_cast<APlomHelpHud*>(&m_iLetterBox); }

	TBOOL m_bInGameRoot = TTRUE;
	TBOOL m_bUIBusy = TFALSE;
	TBOOL m_bAllowedAnywhere = TFALSE;
	TBOOL m_bBriefing = TFALSE;
	TBOOL m_bHeld = TFALSE;
	TBOOL m_bCameraSequence = TFALSE;
	TBOOL m_bSprint = TFALSE;
	// The level mode and multiplayer flag: the hero level's entity world.
	EntityTest::FakeNeighbours* m_pLevelData = nullptr;
	TINT m_iStoryLevel = 0;
	TINT m_iTotal = 0;
	TINT m_iFound = 0;
	APlomEntity* m_pHero = nullptr;
	ABaseEntity* m_pZJumpTarget = nullptr;
	APropTriggerHelp* m_pSceneTrigger = nullptr;

private:
	std::string Name(Varen::TXUIScene* a_pScene) { return *reinterpret_cast<std::string*>(a_pScene); }
	std::string BoxName(APlomHelpHud* a_pBox) { return a_pBox == HudBox() ? "hudbox" : a_pBox == LetterBox() ? "letterbox" : "?"; }

	APropNeighbours* m_pPrevious;
	std::vector<std::string> m_vecLog;
	std::deque<std::string> m_dqScenes;
	int m_iHudBox = 0;
	int m_iLetterBox = 0;
};

class APropTriggerHelpTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The message log and the help display are shared between tests, so both are reset here
		// before the boxes of this fixture's fake are registered.
		MessageLog().clear();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_oWorld.m_pHero = m_pHero;
		m_oWorld.m_pLevelData = &m_oLevel.Entities().m_oWorld;
		APropTriggerHelp::HideHelp();
		APropTriggerHelp::SetHudHelpBox(m_oWorld.HudBox());
		APropTriggerHelp::SetLetterBoxHelpBox(m_oWorld.LetterBox());
	}
	void TearDown() override
	{
		// Triggers go first, while the hero still exists: a destroyed zone makes the hero let go
		// of it. The boxes are unregistered because they point into the fake, which dies with the
		// fixture.
		m_vecTriggers.clear();
		m_vecTargets.clear();
		APropTriggerHelp::SetHudHelpBox(nullptr);
		APropTriggerHelp::SetLetterBoxHelpBox(nullptr);
		APropTriggerHelp::HideHelp();
		m_oLevel.DestroyHero(m_pHero);
	}

	// A help trigger of the class with the parameters; its level load waits for Load.
	template <class T = APropTriggerHelp>
	T& Make(const std::vector<P>& a_rParams, const std::vector<int32_t>& a_rTargets = {}, TINT a_iID = -1)
	{
		auto pTrigger = std::make_unique<T>();
		T& rTrigger = *pTrigger;
		// The vector owns the trigger through a pointer, so the returned reference survives later
		// calls that make the vector grow.
		m_vecTriggers.push_back(std::move(pTrigger));
		// The default of -1 leaves the id unset. Triggers that others name as targets need an
		// explicit one.
		if (a_iID >= 0) rTrigger.SetID(a_iID);
		std::vector<P> vecParams = {P::Int("TriggerOnEntityTouch", 0)};
		vecParams.insert(vecParams.end(), a_rParams.begin(), a_rParams.end());
		rTrigger.ReadParams(m_oRecords.Make(TGetClass(T).GetName(), vecParams, a_rTargets));
		return rTrigger;
	}
	template <class T = APropTriggerHelp>
	T& Loaded(const std::vector<P>& a_rParams, const std::vector<int32_t>& a_rTargets = {}, TINT a_iID = -1)
	{
		// Loads the trigger at once, before later ones exist. Tests in which triggers must all
		// exist before any loads use Make and call OnLevelLoaded themselves.
		T& rTrigger = Make<T>(a_rParams, a_rTargets, a_iID);
		rTrigger.OnLevelLoaded();
		return rTrigger;
	}
	PropTest::ALoggingTarget& Target(TINT a_iID)
	{
		m_vecTargets.push_back(std::make_unique<PropTest::ALoggingTarget>(a_iID));
		return *m_vecTargets.back();
	}
	void Send(APropTrigger& a_rTrigger, TINT a_iMessage, ABaseEntity* a_pCaller)
	{
		// The packet lives on the stack for this one call.
		AEntityIOPacket oPacket(a_iMessage, 0);
		a_rTrigger.OnMessage(a_pCaller, &oPacket);
	}
	// The hero is the caller, since a touch by another entity does not fire a help trigger.
	void Enter(APropTrigger& a_rTrigger) { Send(a_rTrigger, AEntityIOPacket::MESSAGE_TOUCHED, m_pHero); }
	void Leave(APropTrigger& a_rTrigger) { Send(a_rTrigger, APropTrigger::MESSAGE_LEFT, m_pHero); }

	// Declared before the level, so the fake neighbours are installed before the level is built
	// and are removed after it is gone.
	FakeHelpWorld m_oWorld;
	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<PropTest::ALoggingTarget>> m_vecTargets;
	std::vector<std::unique_ptr<APropTrigger>> m_vecTriggers;
};

// The types as the tables below use them: 0 is a speech page, 1 a full-screen topic, 2 the HUD
// box, 3 the letterbox box and 4 a counted help point.
P Type(TINT a_iType) { return P::Int("HelpType", a_iType); }
P Message(TINT a_iID) { return P::Int("LocaleID", a_iID); }
// Replaces the default automatic trigger: the help flags then read 0 instead of
// HELPFLAG_Automatic, and entry alone shows nothing.
const P OnRequest = P::Int("TriggerType", 1);
const P Once = P::Int("TriggerOnce", 1);

TEST_F(APropTriggerHelpTest, ParametersKeepTheirDefaultsAndAnUnknownTopicIsRefused)
{
	VarenTest::LogCapture oErrors;
	APropTriggerHelp& rDefault = Make({});
	EXPECT_EQ(rDefault.GetMessageID(), -1);
	EXPECT_EQ(rDefault.GetHelpType(), -1);
	EXPECT_EQ(rDefault.GetTopic(), -1);
	EXPECT_EQ(rDefault.GetSpeaker(), 0);
	EXPECT_EQ(rDefault.GetDisplayTime(), 5.0f);
	EXPECT_EQ(rDefault.GetHelpFlags(), HF::HELPFLAG_Automatic);
	EXPECT_FALSE(rDefault.IsFlagged(ABaseEntity::FLAG_Hashed));

	// A "LocaleID" of -1 counts as not given, so "STRING_ID" 77 becomes the message. When both are
	// real ids "LocaleID" wins, as the 5 over 6 below shows.
	APropTriggerHelp& rRead = Make({P::Int("LocaleID", -1), P::Int("STRING_ID", 77), P::Int("Topic", 17), OnRequest, Type(3),
	                                P::Float("DisplayTime", 8), P::Int("Speaker", 2), P::Int("SSCAM_ID", 4)});
	EXPECT_EQ(rRead.GetMessageID(), 77);
	EXPECT_EQ(rRead.GetTopic(), 17);
	EXPECT_EQ(rRead.GetHelpFlags(), 0);
	EXPECT_EQ(rRead.GetDisplayTime(), 8.0f);
	EXPECT_EQ(rRead.GetSpeaker(), 2);
	EXPECT_EQ(rRead.GetShotID(), 4);
	EXPECT_TRUE(rRead.IsFlagged(ABaseEntity::FLAG_Hashed)) << "the letterbox help is hashed";
	EXPECT_EQ(Make({Message(5), P::Int("STRING_ID", 6)}).GetMessageID(), 5);
	// Checked before the bad topics, so that the three errors counted next belong to them alone.
	EXPECT_TRUE(oErrors.Errors().empty());

	// Topic 17 was accepted above and is the last valid one. Each of these three logs one error
	// and leaves the topic at -1.
	for (TINT iTopic : {18, 100, -2}) EXPECT_EQ(Make({P::Int("Topic", iTopic)}).GetTopic(), -1) << iTopic;
	EXPECT_EQ(oErrors.Errors().size(), 3u);
	EXPECT_EQ(m_oWorld.m_iTotal, 0);
	// The point is made but not loaded, so the total goes up while its parameters are read.
	Make({Type(4)});
	EXPECT_EQ(m_oWorld.m_iTotal, 1) << "a counted help point adds to the level's total";
}

TEST_F(APropTriggerHelpTest, ArmingRule)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iType;
		TBOOL m_bLinked;
		TBOOL m_bChallengeDisarmed;
		TBOOL m_bArmed;
	} aCases[] = {
	    {"alone", 0, TFALSE, TFALSE, TTRUE},
	    {"another trigger targets it", 0, TTRUE, TFALSE, TFALSE},
	    {"disarmed by a challenge", 2, TFALSE, TTRUE, TFALSE},
	    {"a counted help point ignores links", 4, TTRUE, TFALSE, TTRUE},
	    {"and challenges", 4, TFALSE, TTRUE, TTRUE},
	};
	// Triggers of earlier rows stay alive until TearDown, so each row takes a new id; otherwise
	// the link made in one row would also target the helps of later rows.
	TINT iID = 100;
	for (const Case& c : aCases) {
		SCOPED_TRACE(c.m_szName);
		APropTriggerHelp& rHelp = Loaded({Type(c.m_iType)}, {}, iID);
		// The help is loaded a second time after this, so that arming is decided with the link in
		// place.
		if (c.m_bLinked) Loaded<APropTrigger>({}, {iID});
		rHelp.OnLevelLoaded();
		// A challenge's message disarms any of them until the next reset.
		if (c.m_bChallengeDisarmed) Send(rHelp, HF::MESSAGE_CHALLENGELINKED, nullptr);
		for (const char* szWhen : {"level load", "reset"}) {
			if (szWhen[0] == 'r') rHelp.OnReset(nullptr);
			// The challenge message arrives after the load, so those rows are checked after the
			// reset alone: there the HUD-box help is still unarmed, while the counted point is
			// armed again.
			if (c.m_bChallengeDisarmed && szWhen[0] == 'l') continue;
			EXPECT_EQ((rHelp.GetHelpFlags() & HF::HELPFLAG_Armed) != 0, c.m_bArmed) << szWhen;
		}
		iID++;
	}
}

// A help trigger that another help trigger targets waits, whichever of the two loads first.
TEST_F(APropTriggerHelpTest, ALinkedHelpWaitsWhateverTheLoadOrder)
{
	// Nothing targets B when it loads. A comes second and names 200 as its target, so loading A
	// has to reach back and leave B unarmed.
	APropTriggerHelp& rB = Loaded({Message(2)}, {}, 200);
	Loaded({Message(1)}, {200}, 201);
	EXPECT_EQ(rB.GetHelpFlags() & HF::HELPFLAG_Armed, 0);
}

TEST_F(APropTriggerHelpTest, WhenEntryShowsAHelp)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iType;
		std::vector<P> m_vecExtra;
		void (*m_fnSet)(FakeHelpWorld&);
		TBOOL m_bShows;
	} aCases[] = {
	    {"automatic", 2, {}, nullptr, TTRUE},
	    {"on request", 2, {OnRequest}, nullptr, TFALSE},
	    {"a help is up", 2, {}, [](FakeHelpWorld&) { APropTriggerHelp::ShowHelp(nullptr, 2, 9, -1, TFALSE, 1, 0, nullptr, TFALSE); }, TFALSE},
	    {"a tip is up", 2, {}, [](FakeHelpWorld&) { APropTriggerHelp::ShowHelp(nullptr, 2, 9, -1, TTRUE, 1, 0, nullptr, TFALSE); }, TTRUE},
	    {"a briefing is up", 2, {}, [](FakeHelpWorld& w) { w.m_bBriefing = TTRUE; }, TFALSE},
	    {"a transition or press", 2, {}, [](FakeHelpWorld& w) { w.m_bUIBusy = TTRUE; }, TFALSE},
	    {"the player is held", 2, {}, [](FakeHelpWorld& w) { w.m_bHeld = TTRUE; }, TFALSE},
	    {"a camera sequence runs", 2, {}, [](FakeHelpWorld& w) { w.m_bCameraSequence = TTRUE; }, TFALSE},
	    {"letterbox without a camera sequence", 3, {}, nullptr, TFALSE},
	    {"letterbox in a camera sequence", 3, {}, [](FakeHelpWorld& w) { w.m_bCameraSequence = TTRUE; }, TTRUE},
	};
	for (const Case& c : aCases) {
		SCOPED_TRACE(c.m_szName);
		// A new fake for each row gives default flags, so one row's setting cannot leak into the
		// next. It takes over from the fixture's fake until the end of the pass.
		FakeHelpWorld oWorld;
		oWorld.m_pHero = m_pHero;
		std::vector<P> vecParams = {Type(c.m_iType), Message(30)};
		vecParams.insert(vecParams.end(), c.m_vecExtra.begin(), c.m_vecExtra.end());
		APropTriggerHelp& rHelp = Loaded(vecParams);
		if (c.m_fnSet != nullptr) c.m_fnSet(oWorld);
		// Drops what the row's setup logged, such as the help or tip with message 9, so the search
		// below sees the entry alone.
		oWorld.Take();
		Enter(rHelp);
		// The registered boxes still belong to the fixture's fake, so this one logs them as "?",
		// as in "? 30 5s speaker 0". Searching for the message id between spaces works whatever
		// the box is called.
		EXPECT_EQ(oWorld.Take().find(" 30 ") != std::string::npos, c.m_bShows);
		APropTriggerHelp::HideHelp();
	}
	// Only a hero fires it.
	APropTriggerHelp& rHelp = Loaded({Type(2), Message(30)});
	// The inner fakes are gone by now, so the fixture's fake would log a display.
	Send(rHelp, AEntityIOPacket::MESSAGE_TOUCHED, &Target(5));
	EXPECT_EQ(m_oWorld.Take(), "");
}

TEST_F(APropTriggerHelpTest, ShowHelpPicksItsDisplay)
{
	enum Up { NONE, HELP, TIP };
	struct Case
	{
		const char* m_szName;
		TINT m_iType;
		TBOOL m_bInGameRoot;
		TBOOL m_bAnywhere;
		Up m_eUp;
		TBOOL m_bTip;
		TINT m_iLevelMode;
		const char* m_szShown;
		// Display flags after: showing, tip, box.
		const char* m_szFlags;
	} aCases[] = {
	    {"speech page", 0, TTRUE, TFALSE, NONE, TFALSE, -1, "scene helphud.xur; text 12; speaker 3", "S--"},
	    {"speech page away from the in-game root", 0, TFALSE, TFALSE, NONE, TFALSE, -1, "", "---"},
	    {"allowed anywhere by the options", 0, TFALSE, TTRUE, NONE, TFALSE, -1, "scene helphud.xur; text 12; speaker 3", "S--"},
	    {"counted point shows anywhere", 4, TFALSE, TFALSE, NONE, TFALSE, -1, "scene helphud.xur; text 12; count 0/0", "S--"},
	    {"HUD box", 2, TTRUE, TFALSE, NONE, TFALSE, -1, "hudbox 12 4s speaker 3", "S-B"},
	    {"HUD box away from the in-game root", 2, TFALSE, TFALSE, NONE, TFALSE, -1, "", "---"},
	    {"letterbox box anywhere", 3, TFALSE, TFALSE, NONE, TFALSE, -1, "letterbox 12 4s speaker 3", "S-B"},
	    {"a tip as a box", 2, TTRUE, TFALSE, NONE, TTRUE, -1, "hudbox 12 4s speaker 3", "STB"},
	    {"a tip never replaces a help", 2, TTRUE, TFALSE, HELP, TTRUE, -1, "", "S-B"},
	    {"nor a tip", 2, TTRUE, TFALSE, TIP, TTRUE, -1, "", "STB"},
	    {"a help replaces a tip", 0, TTRUE, TFALSE, TIP, TFALSE, -1, "scene helphud.xur; text 12; speaker 3", "S-B"},
	    {"an unknown type only clears the tip", 7, TTRUE, TFALSE, TIP, TFALSE, -1, "", "S-B"},
	    {"free paint shows nothing", 0, TTRUE, TFALSE, NONE, TFALSE, 1, "", "---"},
	    {"free paint: no box", 3, TTRUE, TFALSE, NONE, TFALSE, 1, "", "---"},
	    {"other level modes show", 2, TTRUE, TFALSE, NONE, TFALSE, 2, "hudbox 12 4s speaker 3", "S-B"},
	};
	for (const Case& c : aCases) {
		SCOPED_TRACE(c.m_szName);
		APropTriggerHelp::HideHelp();
		// The arguments are trigger, help type, message, full-screen topic, tip, seconds, speaker,
		// text and forced. This call runs under the flags of the previous row, as its own are set
		// just afterwards, so a row with a help or tip up must follow one that lets a HUD box
		// show.
		if (c.m_eUp != NONE) APropTriggerHelp::ShowHelp(nullptr, 2, 1, -1, c.m_eUp == TIP, 1, 0, nullptr, TFALSE);
		m_oWorld.m_bInGameRoot = c.m_bInGameRoot;
		m_oWorld.m_bAllowedAnywhere = c.m_bAnywhere;
		// Level mode 1 is the free paint mode of the rows above, in which neither a speech page
		// nor a box shows; mode 2 shows help as usual.
		m_oWorld.m_pLevelData->m_iLevelMode = c.m_iLevelMode;
		m_oWorld.Take();
		APropTriggerHelp::ShowHelp(nullptr, c.m_iType, 12, -1, c.m_bTip, 4.0f, 3, nullptr, TFALSE);
		EXPECT_EQ(m_oWorld.Take(), c.m_szShown);
		std::string strFlags = std::string(APropTriggerHelp::IsShowing() ? "S" : "-") + (APropTriggerHelp::IsTip() ? "T" : "-") +
		                       (APropTriggerHelp::IsBoxShowing() ? "B" : "-");
		// When a help replaces a tip, the tip flag goes but the box flag set by the tip's box
		// stays, hence "S-B" even for a speech page. The unknown type ends the same way without
		// displaying anything.
		EXPECT_EQ(strFlags, c.m_szFlags);
	}
	// A box needs a message and a box; a forced tip replaces a help.
	APropTriggerHelp::HideHelp();
	m_oWorld.m_pLevelData->m_iLevelMode = -1;
	m_oWorld.m_bInGameRoot = TTRUE;
	// Neither this call, which has no message, nor the next one, whose box was just unregistered,
	// may show anything. The log is not taken in between, so the final expectation also proves
	// that both stayed silent.
	APropTriggerHelp::ShowHelp(nullptr, 2, -1, -1, TFALSE, 4, 0, nullptr, TFALSE);
	APropTriggerHelp::SetLetterBoxHelpBox(nullptr);
	APropTriggerHelp::ShowHelp(nullptr, 3, 5, -1, TFALSE, 4, 0, nullptr, TFALSE);
	EXPECT_FALSE(APropTriggerHelp::IsShowing());
	APropTriggerHelp::ShowHelp(nullptr, 0, 5, -1, TFALSE, 4, 0, u"a*b", TFALSE);
	// The last argument forces the tip. Without it the speech page that is up would win, as in the
	// row "a tip never replaces a help".
	APropTriggerHelp::ShowHelp(nullptr, 2, 6, -1, TTRUE, 4, 0, nullptr, TTRUE);
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 5 a*b; speaker 0; hudbox 6 4s speaker 0");
}

// The follow camera looks for a help camera region while a help that is neither a tip nor in a
// box is up, or while a challenge's help is.
TEST_F(APropTriggerHelpTest, TheCameraIsAskedForAHelpOnScreenOrAChallengeHelp)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iType; // -1: none shown
		TBOOL m_bTip;
		TBOOL m_bChallenge;
		TBOOL m_bRequested;
	} aCases[] = {
	    {"nothing up", -1, TFALSE, TFALSE, TFALSE},
	    {"a speech page", 0, TFALSE, TFALSE, TTRUE},
	    {"a speech-page tip", 0, TTRUE, TFALSE, TFALSE},
	    {"a HUD box", 2, TFALSE, TFALSE, TFALSE},
	    {"a letterbox box", 3, TFALSE, TFALSE, TFALSE},
	    {"a challenge's help alone", -1, TFALSE, TTRUE, TTRUE},
	    {"a challenge's help in a box", 2, TTRUE, TTRUE, TTRUE},
	};
	ACameraPlayers oPlayers;
	for (const Case& c : aCases) {
		SCOPED_TRACE(c.m_szName);
		APropTriggerHelp::HideHelp();
		if (c.m_iType != -1) APropTriggerHelp::ShowHelp(nullptr, c.m_iType, 12, -1, c.m_bTip, 4.0f, 0, nullptr, TFALSE);
		// Set in every row, also to false, so that each row states its own value.
		APropTriggerHelp::SetChallengeHelp(c.m_bChallenge);
		EXPECT_EQ(oPlayers.IsHelpCameraRequested(), c.m_bRequested);
	}
	// The last row left the challenge flag set, and that flag alone is enough to request the
	// camera. The expectation below therefore needs it gone along with the speech page.
	APropTriggerHelp::ShowHelp(nullptr, 0, 12, -1, TFALSE, 4.0f, 0, nullptr, TFALSE);
	APropTriggerHelp::HideHelp();
	EXPECT_FALSE(oPlayers.IsHelpCameraRequested()) << "hiding the help ends the request";
}

TEST_F(APropTriggerHelpTest, AnAutomaticHelpShowsOnceThenOnRequest)
{
	PropTest::ALoggingTarget& rTarget = Target(7);
	APropTriggerHelp& rHelp = Loaded({Type(0), Message(40)}, {7});
	Enter(rHelp);
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 40; speaker 0");
	EXPECT_EQ(m_oWorld.m_pSceneTrigger, &rHelp);
	// The trigger has target 7, yet showing the help sends it nothing. The chain test shows the
	// message going out when the scene closes.
	EXPECT_TRUE(MessageLog().empty()) << "targets wait for the help to close";
	APropTriggerHelp::HideHelp();
	Leave(rHelp);
	Enter(rHelp);
	EXPECT_EQ(m_oWorld.Take(), "") << "later entries show nothing";
	EXPECT_EQ(m_pHero->GetHelpTrigger(), &rHelp) << "the hero holds it while inside";
	// Stands for the player asking for help: the trigger is reached through the hero, who lets go
	// of it once it has shown.
	m_pHero->GetHelpTrigger()->ShowOnRequest();
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 40; speaker 0");
	EXPECT_EQ(m_pHero->GetHelpTrigger(), nullptr);
	Enter(rHelp);
	Leave(rHelp);
	EXPECT_EQ(m_pHero->GetHelpTrigger(), nullptr) << "leaving lets go";
	(void)rTarget;

	// With "TriggerOnce" the first entry ends it.
	APropTriggerHelp& rOnce = Loaded({Type(0), Message(41), Once});
	Enter(rOnce);
	APropTriggerHelp::HideHelp();
	Leave(rOnce);
	Enter(rOnce);
	// A single Take covers both entries, so one scene in the log means the second entry showed
	// nothing. The hero does not hold the trigger either, unlike the repeatable one above.
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 41; speaker 0");
	EXPECT_EQ(m_pHero->GetHelpTrigger(), nullptr);
}

TEST_F(APropTriggerHelpTest, AChainArmsItsNextHelpWhenTheFirstCloses)
{
	Target(7);
	// Made without loading, so that B, C and A all exist before the first OnLevelLoaded runs.
	APropTriggerHelp& rB = Make({Type(2), Message(2)}, {}, 301);
	APropTriggerHudMessage& rC = Make<APropTriggerHudMessage>({Type(2), Message(3)}, {}, 302);
	APropTriggerHelp& rA = Make({Type(0), Message(1), P::Int("MessageID", 2)}, {301, 7, 302}, 300);
	for (APropTrigger* p : std::vector<APropTrigger*>{&rB, &rC, &rA}) p->OnLevelLoaded();

	Enter(rB);
	EXPECT_EQ(m_oWorld.Take(), "") << "B waits for A";
	Enter(rA);
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 1; speaker 0");
	// A's scene closes.
	m_oWorld.m_pSceneTrigger->SendToTargets(nullptr);
	APropTriggerHelp::HideHelp();
	EXPECT_EQ(MessageLog(), std::vector<std::string>{"T7:18/0"}) << "A's message to its other targets at that moment";
	EXPECT_NE(rC.GetHelpFlags() & HF::HELPFLAG_Armed, 0) << "a HUD-message trigger is a help target";
	// The hero is still inside B from the refused entry above, so he leaves before entering again.
	// This time B is armed and shows.
	Leave(rB);
	Enter(rB);
	EXPECT_EQ(m_oWorld.Take(), "hudbox 2 5s speaker 0");
}

TEST_F(APropTriggerHelpTest, ChallengeMessagesDisarmAndRearm)
{
	APropTriggerHelp& rHelp = Loaded({Type(2), Message(8)});
	for (TINT iMessage : {35, 36, 37}) {
		// Message 38 arms the trigger again at the start of each pass, so each of the three ids is
		// seen to disarm it by itself.
		Send(rHelp, 38, nullptr);
		EXPECT_NE(rHelp.GetHelpFlags() & HF::HELPFLAG_Armed, 0) << iMessage;
		Send(rHelp, iMessage, nullptr);
		EXPECT_EQ(rHelp.GetHelpFlags() & HF::HELPFLAG_Armed, 0) << iMessage;
		Enter(rHelp);
		Leave(rHelp);
		EXPECT_EQ(m_oWorld.Take(), "") << iMessage;
	}
	// Another entity's trigger message fires it whatever its arming.
	Send(rHelp, AEntityIOPacket::MESSAGE_TRIGGER, nullptr);
	EXPECT_EQ(m_oWorld.Take(), "hudbox 8 5s speaker 0");
}

TEST_F(APropTriggerHelpTest, TipsShowOncePerKindUntilAHelpTriggerComesOrGoes)
{
	auto Tip = [this](TUINT32 a_uiKind) {
		APropTriggerHelp::ShowTutorialHelp(a_uiKind);
		std::string str = m_oWorld.Take();
		// Hidden after each tip, so that a refusal in the next call comes from the kind being used
		// up and not from a tip still on screen.
		APropTriggerHelp::HideHelp();
		return str;
	};
	Loaded({});
	EXPECT_EQ(Tip(256), "hudbox 886 5s speaker 0");
	EXPECT_EQ(Tip(256), "");
	Loaded({});
	EXPECT_EQ(Tip(256), "hudbox 886 5s speaker 0") << "a new help trigger";
	// Destroying the triggers clears the mask, so kind 256, shown just above, can show again.
	m_vecTriggers.clear();
	EXPECT_EQ(APropTriggerHelp::GetTutorialMask(), 0u) << "a destroyed help trigger";
	EXPECT_EQ(Tip(256), "hudbox 886 5s speaker 0");

	// Each kind is a single bit of the mask. The arrays pair up by index, kind 1 with message 887
	// and kind 2 with 879, and the loop bound of 13 must follow their length. Kind 256 is left out
	// because it has already been shown under the current mask.
	const TUINT32 auiKinds[] = {1, 2, 4, 8, 16, 32, 64, 128, 512, 1024, 2048, 16384, 32768};
	const TINT aiStrings[] = {887, 879, 880, 881, 882, 883, 884, 885, 889, 888, 890, 898, 899};
	for (TINT i = 0; i < 13; i++) EXPECT_EQ(Tip(auiKinds[i]), "hudbox " + std::to_string(aiStrings[i]) + " 5s speaker 0");
	EXPECT_EQ(Tip(4096), "") << "a kind without a string";
	// The kind is marked as used even though it has no message to show.
	EXPECT_NE(APropTriggerHelp::GetTutorialMask() & 4096, 0u);

	struct Case
	{
		const char* m_szName;
		void (*m_fnSet)(FakeHelpWorld&);
	} aRefusals[] = {
	    {"sprint", [](FakeHelpWorld& w) { w.m_bSprint = TTRUE; }},
	    {"multiplayer", [](FakeHelpWorld& w) { w.m_pLevelData->m_bMultiplayer = TTRUE; }},
	    {"not the first story level", [](FakeHelpWorld& w) { w.m_iStoryLevel = 1; }},
	    {"player held", [](FakeHelpWorld& w) { w.m_bHeld = TTRUE; }},
	};
	for (const Case& c : aRefusals) {
		FakeHelpWorld oWorld;
		// The multiplayer row writes through this pointer, which a new fake leaves null.
		oWorld.m_pLevelData = m_oWorld.m_pLevelData;
		c.m_fnSet(oWorld);
		// A new help trigger clears the mask, so the zero expected below shows that a refused tip
		// does not use up its kind.
		Loaded({});
		APropTriggerHelp::ShowTutorialHelp(256);
		EXPECT_EQ(oWorld.Take(), "") << c.m_szName;
		EXPECT_EQ(APropTriggerHelp::GetTutorialMask(), 0u) << c.m_szName;
		// The level data is shared with the fixture, so multiplayer is switched off again for the
		// rows and checks that follow.
		oWorld.m_pLevelData->m_bMultiplayer = TFALSE;
	}

	// A tip while a trigger's help is up is dropped, its kind used up; a help trigger still fires
	// under a tip and takes the display over.
	APropTriggerHelp& rHelp = Loaded({Type(2), Message(50)});
	APropTriggerHelp::ShowHelp(nullptr, 2, 51, -1, TFALSE, 5, 0, nullptr, TFALSE);
	m_oWorld.Take();
	// The mask was cleared when rHelp was made. The tip is refused before its bit is set, so kind
	// 256 remains available.
	APropTriggerHelp::ShowTutorialHelp(256);
	EXPECT_EQ(m_oWorld.Take(), "");
	EXPECT_EQ(APropTriggerHelp::GetTutorialMask(), 0u) << "shown help refuses before the mask";
	APropTriggerHelp::HideHelp();
	APropTriggerHelp::ShowHelp(nullptr, 2, 52, -1, TTRUE, 5, 0, nullptr, TFALSE);
	m_oWorld.Take();
	// Unlike a help, a tip on screen does not block the trigger. The new help takes the box over
	// and the tip flag is cleared.
	Enter(rHelp);
	EXPECT_EQ(m_oWorld.Take(), "hudbox 50 5s speaker 0");
	EXPECT_FALSE(APropTriggerHelp::IsTip());
}

TEST_F(APropTriggerHelpTest, ACountedHelpPointCountsOnceUntilReset)
{
	APropTriggerHelp& rPoint = Loaded({Type(4), Message(60)});
	// Never entered; it just raises the total, which is why the counts below read "/2".
	Loaded({Type(4)});
	for (TINT i = 0; i < 2; i++) {
		Enter(rPoint);
		APropTriggerHelp::HideHelp();
		Leave(rPoint);
	}
	// Two entries but one line: the second entry shows nothing and adds nothing to the found
	// count.
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 60; count 1/2");
	EXPECT_EQ(m_oWorld.m_iFound, 1);
	rPoint.ShowOnRequest();
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 60; count 1/2") << "shown again, not counted again";
	APropTriggerHelp::HideHelp();
	// A reset makes the same point count again, so the found number reaches 2 although the other
	// point was never visited.
	rPoint.OnReset(nullptr);
	rPoint.ShowOnRequest();
	EXPECT_EQ(m_oWorld.Take(), "scene helphud.xur; text 60; count 2/2");
	// Another entity's trigger message disarms it instead of showing it.
	rPoint.OnReset(nullptr);
	Send(rPoint, AEntityIOPacket::MESSAGE_TRIGGER, nullptr);
	EXPECT_EQ(rPoint.GetHelpFlags() & HF::HELPFLAG_Armed, 0);
	EXPECT_EQ(m_oWorld.Take(), "");
}

TEST_F(APropTriggerHelpTest, AFullScreenTopicIsCheckedBeforeAPathIsBuilt)
{
	VarenTest::LogCapture oErrors;
	// Topics run from 0 to 17. Both 18 and 127 are refused with one error each, and no topic stays
	// set.
	APropTriggerHelp::ShowHelp(nullptr, 1, 3, 18, TFALSE, 5, 0, nullptr, TFALSE);
	APropTriggerHelp::ShowHelp(nullptr, 1, 3, 127, TFALSE, 5, 0, nullptr, TFALSE);
	EXPECT_EQ(oErrors.Errors().size(), 2u);
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
	EXPECT_EQ(APropTriggerHelp::GetTopicName(18), nullptr);
	EXPECT_STREQ(APropTriggerHelp::GetTopicName(17), "help_leechbots");
	EXPECT_STREQ(APropTriggerHelp::GetTopicName(0), "helpfullscreen");
	{
		VarenTest::AssertCapture oAsserts;
		// A full-screen help without a topic ends in an assert, not in a logged error as above.
		APropTriggerHelp::ShowHelp(nullptr, 1, 3, -1, TFALSE, 5, 0, nullptr, TFALSE);
		EXPECT_TRUE(oAsserts.Saw("a_iFullScreenTopic != -1"));
		// Outside the in-game state the request goes nowhere and leaves no topic behind.
		APropTriggerHelp::ShowHelp(nullptr, 1, 3, 6, TFALSE, 5, 0, nullptr, TFALSE);
		EXPECT_TRUE(oAsserts.Saw("pGameState->IsA( &TGetClass( AInGameState ) )"));
	}
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
	// An out-of-range topic is refused by the direct setter too, so the value stays at -1.
	APropTriggerHelp::SetFullscreenTopic(40);
	EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
}

TEST_F(APropTriggerHelpTest, OpeningAFullScreenHelpPushesItsSceneAndClosingReleasesIt)
{
	APropTriggerHelp& rHelp = Loaded({Type(1)});
	int iMenu = 0;
	struct Case
	{
		TINT m_iTopic;
		Varen::TXUIScene* m_pMenu;
		const char* m_szLog;
	} aCases[] = {
	    {6, nullptr, "scene help_jump.xur; topic 6; push help_jump.xur from current"},
	    {1, reinterpret_cast<Varen::TXUIScene*>(&iMenu), "scene help_zjump.xur; topic 1; push help_zjump.xur from ?"},
	};
	for (const Case& c : aCases) {
		// Setting a topic marks the full-screen help as pending. Opening it ends the pending
		// state, and closing resets the topic, the message and the in-game flag.
		APropTriggerHelp::SetFullscreenTopic(c.m_iTopic);
		EXPECT_TRUE(APropTriggerHelp::IsFullscreenHelpPending());
		APropTriggerHelp::SetReturnMenu(c.m_pMenu);
		APropTriggerHelp::SetGameFullscreenHelp(TTRUE);
		// The row's pointer addresses an int, which Name would misread as a string. It is swapped
		// for a real string before the scene is pushed from it; being static, the string outlives
		// this block.
		if (c.m_pMenu != nullptr) {
			// The return menu is no scene of the fake: give it a name.
			static std::string s_strMenu = "?";
			APropTriggerHelp::SetReturnMenu(reinterpret_cast<Varen::TXUIScene*>(&s_strMenu));
		}
		APropTriggerHelp::OpenFullscreenHelp(&rHelp);
		EXPECT_EQ(m_oWorld.Take(), c.m_szLog);
		EXPECT_EQ(m_oWorld.m_pSceneTrigger, &rHelp);
		EXPECT_TRUE(APropTriggerHelp::IsShowing());
		EXPECT_FALSE(APropTriggerHelp::IsFullscreenHelpPending());
		APropTriggerHelp::CloseFullscreenHelp();
		EXPECT_EQ(APropTriggerHelp::GetFullscreenTopic(), -1);
		EXPECT_EQ(APropTriggerHelp::GetFullscreenMessageID(), -1);
		EXPECT_FALSE(APropTriggerHelp::IsGameFullscreenHelp());
		APropTriggerHelp::HideHelp();
	}
}

TEST_F(APropTriggerHelpTest, AnInteractionZoneTellsTheHeroInsteadOfShowingHelp)
{
	APropTriggerHudMessage& rPlain = Loaded<APropTriggerHudMessage>({Type(2), Message(70)});
	EXPECT_EQ(rPlain.GetInteractionType(), -1);
	Enter(rPlain);
	EXPECT_EQ(m_oWorld.Take(), "hudbox 70 5s speaker 0") << "without a type it is a help trigger";
	APropTriggerHelp::HideHelp();

	// Type 0 is a real interaction type; -1, the default seen above, is what means none.
	APropTriggerHudMessage& rZone = Loaded<APropTriggerHudMessage>({Type(2), Message(71), P::Int("InteractionType", 0)});
	Enter(rZone);
	EXPECT_EQ(m_oWorld.Take(), "");
	EXPECT_EQ(m_pHero->GetHudMessageTrigger(), &rZone);
	Leave(rZone);
	EXPECT_EQ(m_pHero->GetHudMessageTrigger(), nullptr);

	// A paint hit takes the zone's box out only when the hero aims at a paint trigger of exactly
	// the base class that leads to the level exit; none of these does.
	APropTrigger& rPaint = Loaded<APropTrigger>({P::Int("Paint Points Required", 5)});
	APropTriggerHelp& rNotBase = Loaded({P::Int("Paint Points Required", 5)});
	// Leaving made the hero let go, so he enters again and holds the zone before the hits.
	Enter(rZone);
	// No target, then a trigger of a derived class, then one of the base class that leads nowhere:
	// the zone must stay with the hero after each hit.
	for (ABaseEntity* pTarget : std::vector<ABaseEntity*>{nullptr, &rNotBase, &rPaint}) {
		m_oWorld.m_pZJumpTarget = pTarget;
		Send(rZone, APropTrigger::MESSAGE_ZJUMPHIT, m_pHero);
		EXPECT_EQ(m_pHero->GetHudMessageTrigger(), &rZone);
	}

	// Destroying the zone lets the hero go.
	Enter(rZone);
	// The hero holds the zone at this point, so its destruction has to clear his pointer, which
	// would otherwise dangle.
	m_vecTriggers.clear();
	EXPECT_EQ(m_pHero->GetHudMessageTrigger(), nullptr);
}

TEST_F(APropTriggerHelpTest, AVoiceOverTriggerAcceptsTheHeroAndSendsNothing)
{
	Target(7);
	APropTriggerVO& rVO = Loaded<APropTriggerVO>({P::Int("VO_ID", 12)}, {7});
	Send(rVO, AEntityIOPacket::MESSAGE_TOUCHED, &Target(8));
	// The touch came from target 8, not from the hero, so the trigger has not fired.
	EXPECT_FALSE(rVO.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_Fired);
	Enter(rVO);
	EXPECT_TRUE(rVO.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_Fired);
	EXPECT_TRUE(MessageLog().empty());
}

// A camera set that asks for help messages fires, every 0.2 s, the letterbox help triggers within
// 10 units of the camera that are of exactly the help trigger's class and belong to any set or
// to that one.
TEST_F(APropTriggerHelpTest, AHelpCameraSetFiresTheLetterboxHelpsNearItOfAnySetOrItsOwn)
{
	VarenFormats::SSKeySpec oStart;
	VarenFormats::SSKeySpec oEnd;
	// The last key at 10 s lies far beyond the longest run below, which is 30 updates or half a
	// second.
	oEnd.m_fTime = 10.0f;
	VarenFormats::SSSetSpec oHelpSet;
	oHelpSet.m_iID = 7;
	oHelpSet.m_vecKeys = {oStart, oEnd};
	oHelpSet.m_uiFlags = ASSCameraFunction::SSF_HELP;
	// A copy, so apart from its id the second set differs from the first in the help flag alone.
	VarenFormats::SSSetSpec oPlainSet = oHelpSet;
	oPlainSet.m_iID = 8;
	oPlainSet.m_uiFlags = 0;
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteSSCamera(oImage, {{oHelpSet, oPlainSet}});
	GameTest::ContainerFiles oFiles;
	oFiles.Add("SSCamera.vrb", oImage);
	// Declared before the manager that loads from it, so it is destroyed after the manager.
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("SSCamera.vrb", 0), Varen::TVRB::ERROR_OK);
	ACameraManager oManager;
	ASSERT_TRUE(oManager.GetSSCameraFunction().Load(&oVRB));

	struct Case
	{
		const char* m_szName;
		TINT m_iType;
		TINT m_iSet; // -1: no "SSCAM_ID"
		TVector4 m_vAt;
		TBOOL m_bHudMessage;
		TBOOL m_bFires;
	} aCases[] = {
	    {"a letterbox help of any set", 3, -1, TVector4(3, 0, 0, 1), TFALSE, TTRUE},
	    {"a letterbox help of this set", 3, 7, TVector4(0, 0, -4, 1), TFALSE, TTRUE},
	    {"a letterbox help of another set", 3, 9, TVector4(3, 0, 0, 1), TFALSE, TFALSE},
	    {"a HUD-box help", 2, -1, TVector4(3, 0, 0, 1), TFALSE, TFALSE},
	    {"a letterbox help out of reach", 3, -1, TVector4(40, 0, 0, 1), TFALSE, TFALSE},
	    {"a HUD message of the letterbox type", 3, -1, TVector4(3, 0, 0, 1), TTRUE, TFALSE},
	};
	std::vector<APropTriggerHelp*> vecHelps;
	for (const Case& c : aCases) {
		std::vector<P> vecParams = {Type(c.m_iType), Message(12)};
		if (c.m_iSet != -1) vecParams.push_back(P::Int("SSCAM_ID", c.m_iSet));
		APropTriggerHelp& rHelp =
		    c.m_bHudMessage ? static_cast<APropTriggerHelp&>(Loaded<APropTriggerHudMessage>(vecParams)) : Loaded(vecParams);
		// Placed before it is inserted, so that the spatial hash files the trigger under the
		// position the row asks for.
		rHelp.SetPosition(c.m_vAt);
		AEntityHash::GetSingleton()->Insert(rHelp);
		vecHelps.push_back(&rHelp);
	}
	auto Fired = [](const APropTriggerHelp* a_pHelp) { return (a_pHelp->GetTriggerFlags() & APropTrigger::TRIGGERFLAG_Fired) != 0; };

	// The set without the help flag scans nothing.
	AKeyFrameCamera oCamera;
	ASSERT_TRUE(oCamera.Load(8));
	oCamera.Play();
	// 30 updates are 0.5 s, enough for two scans at one per 0.2 s, so the missing flag is what
	// keeps the helps quiet.
	for (int i = 0; i < 30; i++) oCamera.OnUpdate(1.0f / 60.0f);
	for (const APropTriggerHelp* pHelp : vecHelps) EXPECT_FALSE(Fired(pHelp));

	ASSERT_TRUE(oCamera.Load(7));
	oCamera.Play();
	// 11 updates are about 0.183 s, just short of the first scan. The two further ones bring it to
	// about 0.217 s, past 0.2 s without landing on it, where float rounding would decide the
	// outcome.
	for (int i = 0; i < 11; i++) oCamera.OnUpdate(1.0f / 60.0f);
	for (const APropTriggerHelp* pHelp : vecHelps) EXPECT_FALSE(Fired(pHelp)) << "before the first scan";
	for (int i = 0; i < 2; i++) oCamera.OnUpdate(1.0f / 60.0f);
	// The helps were added in row order, so the index finds the matching row.
	for (size_t i = 0; i < vecHelps.size(); i++) EXPECT_EQ(Fired(vecHelps[i]), aCases[i].m_bFires) << aCases[i].m_szName;
}

// The options' hints flag lets help show outside the in-game root scene.
TEST(APropNeighboursHelp, HelpIsAllowedAnywhereOnlyWithTheHintsOption)
{
	APropNeighbours oNeighbours;
	EXPECT_FALSE(oNeighbours.IsHelpAllowedAnywhere()) << "no options";
	EnSaveData oSaveData;
	// Nothing passes the options to the neighbours; their existence alone changes the answer from
	// false to true.
	AOptions oOptions(oSaveData.GetOptions());
	EXPECT_TRUE(oNeighbours.IsHelpAllowedAnywhere()) << "hints are shown by default";
	oOptions.SetHintsShown(TFALSE);
	EXPECT_FALSE(oNeighbours.IsHelpAllowedAnywhere());
}

// A grass bomb that completes a boss level, and the points props read, go to the game status.
TEST(APropNeighboursGameStatus, BossCompletionAndPointsReachTheGameStatus)
{
	APropNeighbours oNeighbours;
	// There is no game status yet and no expectation here: the call just has to return.
	oNeighbours.SetBossLevelComplete(TTRUE);
	EXPECT_EQ(oNeighbours.GetPoints(0), 0) << "no game status";

	GameTest::ContainerFiles oFiles;
	AGameStatus oStatus;
	oStatus.StartLevel(nullptr);
	// Player 1 is used, not player 0, so the result also shows that the index is passed on.
	oStatus.GetLevelData().m_aPlayerData[1].m_iPoints = 250;
	EXPECT_EQ(oNeighbours.GetPoints(1), 250);
	oNeighbours.SetBossLevelComplete(TTRUE);
	EXPECT_TRUE(oStatus.IsEndSequencePending());
	// The value is passed through, so false takes the pending end sequence back.
	oNeighbours.SetBossLevelComplete(TFALSE);
	EXPECT_FALSE(oStatus.IsEndSequencePending());
}

} // namespace
