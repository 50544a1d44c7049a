// Paint bots: what a hero's touch hands over in each game type (colour mixed in, 30 paint points,
// the colour set outright, the colour holder) before the bot bursts; colour 0 draws a basic
// colour once and keeps it; enemy attacks burst it for nothing; a burst bot ignores messages
// and comes back once no hero is within its bounding radius + 4; refused colours.
#include "game/Entities/ABigPaintBot/ABigPaintBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"

namespace {

using Bot = ABigPaintBot;
using P = PropTest::Records::Param;
using Varen::TVector4;

// State times for the data written by BotStates. At the usual 0.25 s a frame, 1.0 is four frames
// and 0.5 is two.
constexpr float USED_TIME = 1.0f;
constexpr float RETURN_TIME = 0.5f;
constexpr float HERO_RADIUS = 1.5f;
constexpr TUINT32 HERO_POINTS = 50;
constexpr TINT INK = AEnemyNeighbours::COLOUR_Ink;

// A player entity with the hero's colours, flag word and paint points; its bounding radius is
// HERO_RADIUS.
class ABotHero : public ABaseEntity
{
public:
	// The default place, 20 along z, is well outside the distance that keeps a burst bot from
	// returning, so such a hero does not hold it back.
	explicit ABotHero(const TVector4& a_rvPosition = TVector4(0.0f, 0.0f, 20.0f, 1.0f))
	{
		SetFlags(GetFlags() | FLAG_Player);
		// Only y is set, so the radius, the length of the extents, is exactly HERO_RADIUS.
		SetBoundingExtents(TVector4(0.0f, HERO_RADIUS, 0.0f, 0.0f));
		SetPosition(a_rvPosition);
	}

	TINT m_iColour = 0;
	TINT m_iStartColour = 0;
	TINT m_iMPColour = 0;
	TUINT32 m_uiFlags = 0;
	TUINT32 m_uiPoints = HERO_POINTS;
};

// Players are the heroes added; what the bot does to them is recorded as lines: "mix c",
// "paint n", "outright c", "reaction", "holder p", "effect <name>".
class BotNeighbours : public AEnemyNeighbours
{
public:
	// An unchecked cast: whatever a test sends as a hero must be an ABotHero, even the stranger
	// that is no player.
	static ABotHero* Hero(ABaseEntity* a_pEntity) { return static_cast<ABotHero*>(a_pEntity); }

	TINT GetNumPlayers() override { return TINT(m_vecHeroes.size()); }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return m_vecHeroes[size_t(a_iPlayer)]; }
	TINT GetPlayerIndex(ABaseEntity* a_pHero) override
	{
		const auto it = std::find(m_vecHeroes.begin(), m_vecHeroes.end(), a_pHero);
		return it == m_vecHeroes.end() ? NO_PLAYER : TINT(it - m_vecHeroes.begin());
	}
	TBOOL IsHero(ABaseEntity*) override { return TTRUE; }
	TINT GetHeroColour(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iColour; }
	TUINT32 GetHeroFlags(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_uiFlags; }
	TINT GetHeroStartColour(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iStartColour; }
	TINT GetHeroMPColour(ABaseEntity* a_pHero) override { return Hero(a_pHero)->m_iMPColour; }
	void MixHeroColour(ABaseEntity* a_pHero, TINT a_iColour) override
	{
		Log("mix " + std::to_string(a_iColour));
		// Colours are bits and mixing joins them: a hero of 4 touched by a bot of 1 ends as 4 | 1
		// = 5.
		Hero(a_pHero)->m_iColour |= a_iColour;
	}
	void SetHeroColourOutright(ABaseEntity* a_pHero, TINT a_iColour) override
	{
		Log("outright " + std::to_string(a_iColour));
		Hero(a_pHero)->m_iColour = a_iColour;
	}
	void AddHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints) override
	{
		Log("paint " + std::to_string(a_uiPoints));
		// Caps the points at 100; from HERO_POINTS a gift of 30 gives 80, so the cap does not hide
		// the amount.
		Hero(a_pHero)->m_uiPoints = std::min<TUINT32>(Hero(a_pHero)->m_uiPoints + a_uiPoints, 100);
	}
	void StartHeroReactionTimer(ABaseEntity*) override { Log("reaction"); }
	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	void SetColourHolder(TINT a_iPlayer) override { Log("holder " + std::to_string(a_iPlayer)); }
	TFLOAT GetRandomFloat() override
	{
		// With nothing queued the draw is 0, which keeps tests repeatable; the values left in the
		// queue tell how many draws were made.
		if (m_dqRandom.empty()) return 0.0f;
		const TFLOAT fValue = m_dqRandom.front();
		m_dqRandom.pop_front();
		return fValue;
	}
	TBOOL PlayEffectFor(const TCHAR* a_szName, const TVector4& a_rvPosition, const TCHAR*) override
	{
		// Effects go into lists of their own, name and position at the same index, so that the
		// expected calls need not mention the splash.
		m_vecEffects.push_back(a_szName);
		m_vecEffectPositions.push_back(a_rvPosition);
		return TTRUE;
	}

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }

	// Not owned: the fixture keeps the heroes alive, and a place in this list is the player
	// number.
	std::vector<ABotHero*> m_vecHeroes;
	std::vector<std::string> m_vecCalls;
	std::vector<std::string> m_vecEffects;
	std::vector<TVector4> m_vecEffectPositions;
	std::deque<TFLOAT> m_dqRandom;
	TINT m_iGameType = -1;
};

// The bot's state data: Ready without end, Used and Return timed.
VarenFormats::RecordImage BotStates()
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteTimedStates(oImage, "ABigPaintBot", {0.0f, USED_TIME, RETURN_TIME});
	return oImage;
}

class ABigPaintBotTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPhysics->Create(TNULL);
		m_pLevel = std::make_unique<EntityTest::EntityLevel>();
		// The bot's type with its whole physics description, and its state data.
		AEntityData* pData = AEntityData::GetSingleton();
		// The entity data is a singleton that may still hold an earlier load, so it is emptied
		// first; the files must be in place before Load reads them.
		pData->Unload();
		VarenFormats::EntityDataBuilder oData;
		oData.m_vecTypes = {VarenFormats::MakePhysicsType("ABigPaintBot", "")};
		GameTest::AddEntityDataFiles(m_pLevel->m_oFiles, oData.Build());
		m_pLevel->m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), BotStates());
		pData->Load();
		m_pPrevious = AEnemyNeighbours::Install(&m_oNeighbours);
	}
	void TearDown() override
	{
		// The level goes first, while the neighbours and the physics are still there for its
		// entities; the physics, created first, is destroyed last.
		m_pLevel.reset();
		ABigPaintBot::ReleaseMaterials();
		AEnemyNeighbours::Install(m_pPrevious);
		m_pPhysics->Destroy();
	}

	// A bot made by the factory and configured from its placed record, at the origin.
	Bot& Make(const std::vector<P>& a_rParams = {})
	{
		Bot* pBot = static_cast<Bot*>(AEntityFactory::GetSingleton()->CreateEntity("ABigPaintBot"));
		EXPECT_NE(pBot, nullptr);
		pBot->ReadParams(m_oRecords.Make("ABigPaintBot", a_rParams));
		// Set after the record is read, so the bot stands at the origin whatever place the record
		// gives, and before OnLevelLoaded, which sees the finished set-up.
		pBot->SetPosition(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		pBot->OnLevelLoaded();
		return *pBot;
	}
	ABotHero& AddHero(const TVector4& a_rvPosition = TVector4(0.0f, 0.0f, 20.0f, 1.0f))
	{
		m_vecHeroes.push_back(std::make_unique<ABotHero>(a_rvPosition));
		m_oNeighbours.m_vecHeroes.push_back(m_vecHeroes.back().get());
		return *m_vecHeroes.back();
	}
	static void Message(Bot& a_rBot, ABaseEntity* a_pCaller, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rBot.OnMessage(a_pCaller, &oPacket);
	}
	static void Run(Bot& a_rBot, TINT a_iFrames, TFLOAT a_fDeltaTime = 0.25f)
	{
		for (TINT i = 0; i < a_iFrames; i++) a_rBot.OnUpdate(a_fDeltaTime);
	}
	// A burst bot is more than a state: it must also be dead and have its hashed and physics flags
	// off, which the return has to turn on again.
	static void ExpectBurst(Bot& a_rBot)
	{
		EXPECT_EQ(a_rBot.GetState(), Bot::PAINTBOT_Used);
		EXPECT_TRUE(a_rBot.IsFlagged(ABaseEntity::FLAG_Dead));
		EXPECT_FALSE(a_rBot.IsFlagged(ABaseEntity::FLAG_Hashed));
		EXPECT_FALSE(a_rBot.IsFlagged(ABaseEntity::FLAG_PhysicsEnabled));
	}

	// Made first, gone last.
	std::unique_ptr<Varen::TPhysicsManager> m_pPhysics = std::make_unique<Varen::TPhysicsManager>();
	BotNeighbours m_oNeighbours;
	AEnemyNeighbours* m_pPrevious = nullptr;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<ABotHero>> m_vecHeroes;
	std::unique_ptr<EntityTest::EntityLevel> m_pLevel;
};

TEST_F(ABigPaintBotTest, ATouchHandsOverWhatTheGameTypeAllowsAndBurstsTheBot)
{
	// The hero's start colour is 2 and the bot's own colour 1, so the numbers show which one was
	// handed over. In the multiplayer painted case mixing alone would leave 4 | 2 = 6; the
	// outright call after it brings the hero to 2. An inked hero gets its 30 points but no colour.
	// A full-paint hero, or an uninked one who finds another hero holding the colour, gets
	// nothing, though the bot still bursts.
	struct Case
	{
		const char* m_szName;
		TINT m_iGameType;
		TINT m_iHeroColour;
		TUINT32 m_uiHeroFlags;
		// Another player's hero holding this colour (0: none).
		TINT m_iOtherColour;
		std::vector<std::string> m_vecCalls;
		TINT m_iColourAfter;
		TUINT32 m_uiPointsAfter;
		// The bot's colour after the touch: its own (1) outside multiplayer, the hero's start
		// colour (2) in it.
		TINT m_iBotColour;
	} aCases[] = {
		{"unpainted", -1, 0, 0, 0, {"mix 1", "paint 30", "outright 1", "reaction"}, 1, 80, 1},
		{"painted", -1, 4, 0, 0, {"mix 1", "paint 30", "reaction"}, 5, 80, 1},
		{"inked", -1, INK, 0, 0, {"paint 30"}, INK, 80, 1},
		{"full paint", -1, 0, Bot::HEROFLAG_FullPaint, 0, {}, 0, HERO_POINTS, 1},
		{"multiplayer painted", 0, 4, 0, 0, {"mix 2", "paint 30", "outright 2", "reaction"}, 2, 80, 2},
		{"holder: none yet", 1, 0, 0, 0, {"mix 2", "paint 30", "outright 2", "reaction", "holder 0"}, 2, 80, 2},
		{"holder: the toucher", 1, 2, 0, 0, {"mix 2", "paint 30", "outright 2", "reaction"}, 2, 80, 2},
		{"holder: another hero", 1, 0, 0, 4, {}, 0, HERO_POINTS, 2},
		{"holder: inked toucher", 1, INK, 0, 4, {"paint 30"}, INK, 80, 2},
		{"inked other is no holder", 1, 0, 0, INK, {"mix 2", "paint 30", "outright 2", "reaction", "holder 0"}, 2, 80, 2},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Earlier heroes must leave the list, or they would count as other players and shift the
		// index in "holder 0"; the fixture still owns them.
		m_oNeighbours.m_vecHeroes.clear();
		m_oNeighbours.m_vecCalls.clear();
		m_oNeighbours.m_iGameType = rCase.m_iGameType;
		ABotHero& rHero = AddHero();
		rHero.m_iColour = rCase.m_iHeroColour;
		rHero.m_uiFlags = rCase.m_uiHeroFlags;
		rHero.m_iStartColour = 2;
		if (rCase.m_iOtherColour != 0) AddHero().m_iColour = rCase.m_iOtherColour;
		Bot& rBot = Make();
		Message(rBot, &rHero, Bot::MESSAGE_Touch);
		EXPECT_EQ(m_oNeighbours.m_vecCalls, rCase.m_vecCalls);
		EXPECT_EQ(rHero.m_iColour, rCase.m_iColourAfter);
		EXPECT_EQ(rHero.m_uiPoints, rCase.m_uiPointsAfter);
		EXPECT_EQ(rBot.GetPaintColour(), rCase.m_iBotColour);
		ExpectBurst(rBot);
	}
}

TEST_F(ABigPaintBotTest, LandingAndSlammingTouchLikeATouchButANonPlayerDoesNot)
{
	ABotHero& rHero = AddHero();
	for (TINT32 iMessage : {Bot::MESSAGE_Landed, Bot::MESSAGE_Slam}) {
		m_oNeighbours.m_vecCalls.clear();
		// The first pass painted the hero; back at 0, it draws the same four calls again: mix,
		// paint, outright and reaction.
		rHero.m_iColour = 0;
		Bot& rBot = Make();
		Message(rBot, &rHero, iMessage);
		EXPECT_EQ(m_oNeighbours.m_vecCalls.size(), 4u);
		ExpectBurst(rBot);
	}
	ABotHero oStranger;
	// Without this flag the touch must leave the bot whole, though the neighbours still call the
	// stranger a hero.
	oStranger.SetFlags(oStranger.GetFlags() & ~ABaseEntity::FLAG_Player);
	Bot& rBot = Make();
	Message(rBot, &oStranger, Bot::MESSAGE_Touch);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Ready);
	EXPECT_FALSE(rBot.IsFlagged(ABaseEntity::FLAG_Dead));
}

TEST_F(ABigPaintBotTest, ColourZeroDrawsABasicColourOnceAndKeepsItThroughARestart)
{
	ABotHero& rHero = AddHero();
	// 0.5 draws colour 4. The 0 behind it is bait: a second draw would take it, and the last check
	// would find the queue empty.
	m_oNeighbours.m_dqRandom = {0.5f, 0.0f};
	Bot& rBot = Make({P::Int("Colour", 0)});
	Message(rBot, &rHero, Bot::MESSAGE_Touch);
	EXPECT_EQ(rBot.GetPaintColour(), 4);
	EXPECT_EQ(rHero.m_iColour, 4);
	EXPECT_EQ(rBot.GetColour(), 4);
	EXPECT_EQ(rBot.GetGroupFlags() >> 8, Bot::PRIORITY_Blue);

	// A restart revives the bot without forgetting the draw, so the next touch has to hand over 4
	// again.
	rBot.OnReset(nullptr);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Ready);
	EXPECT_FALSE(rBot.IsFlagged(ABaseEntity::FLAG_Dead));
	EXPECT_TRUE(rBot.IsFlagged(ABaseEntity::FLAG_Hashed));
	rHero.m_iColour = 0;
	m_oNeighbours.m_vecCalls.clear();
	Message(rBot, &rHero, Bot::MESSAGE_Touch);
	EXPECT_EQ(m_oNeighbours.m_vecCalls.front(), "mix 4");
	EXPECT_EQ(m_oNeighbours.m_dqRandom.size(), 1u);
}

TEST_F(ABigPaintBotTest, AnEnemyAttackBurstsTheBotForNothingAndABurstBotHearsNothing)
{
	ABotHero& rHero = AddHero();
	for (TINT32 iMessage : {Bot::MESSAGE_EnemyAttack, Bot::MESSAGE_Crush}) {
		Bot& rBot = Make({P::Int("Colour", 2)});
		m_oNeighbours.m_vecEffects.clear();
		// No caller is needed for an attack; nobody is rewarded, so the neighbours record no
		// calls, just one splash.
		Message(rBot, nullptr, iMessage);
		ExpectBurst(rBot);
		EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
		EXPECT_EQ(m_oNeighbours.m_vecEffects.size(), 1u);
		// Dead: neither a touch nor another hit does anything.
		Message(rBot, &rHero, Bot::MESSAGE_Touch);
		Message(rBot, nullptr, Bot::MESSAGE_EnemyAttack);
		EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty());
		EXPECT_EQ(m_oNeighbours.m_vecEffects.size(), 1u);
		EXPECT_EQ(rHero.m_uiPoints, HERO_POINTS);
	}
	// The splash starts EFFECT_FORWARD along the third axis of the body's matrix, which the
	// capsule's quarter turn about X points up (y grows downwards): the bot's middle.
	const TVector4& rvSplash = m_oNeighbours.m_vecEffectPositions.back();
	EXPECT_NEAR(rvSplash.x, 0.0f, 1e-5f);
	EXPECT_NEAR(rvSplash.y, -Bot::EFFECT_FORWARD, 1e-5f);
	EXPECT_NEAR(rvSplash.z, 0.0f, 1e-5f);
}

TEST_F(ABigPaintBotTest, TheBotComesBackOnlyOnceTheNearestHeroIsAtItsRadiusPlusFourAway)
{
	// The distance at which the bot may return, measured with the hero's radius. Just 0.01 short
	// of it the bot stays burst; at exactly this distance it comes back.
	const float fReach = HERO_RADIUS + Bot::RETURN_CLEARANCE;
	// The distant hero is player 0, so a bot that looked at the first hero instead of the nearest
	// would return too early.
	AddHero(TVector4(0.0f, 0.0f, 100.0f, 1.0f));
	ABotHero& rNear = AddHero(TVector4(0.0f, 0.0f, fReach - 0.01f, 1.0f));
	Bot& rBot = Make();
	Message(rBot, &rNear, Bot::MESSAGE_Touch);
	// Twenty frames are 5 s, far past the 1 s of the used state, so only the near hero still holds
	// the bot.
	Run(rBot, 20);
	ExpectBurst(rBot);

	rNear.SetPosition(TVector4(0.0f, 0.0f, fReach, 1.0f));
	Run(rBot, 1);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Return);
	EXPECT_FALSE(rBot.IsFlagged(ABaseEntity::FLAG_Dead));
	EXPECT_TRUE(rBot.IsFlagged(ABaseEntity::FLAG_Hashed));
	EXPECT_TRUE(rBot.IsFlagged(ABaseEntity::FLAG_PhysicsEnabled));
	// The return takes 0.5 s: one more frame of 0.25 s is too short, the next one finishes it.
	Run(rBot, 1);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Return);
	Run(rBot, 1);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Ready);
}

TEST_F(ABigPaintBotTest, TheBotWaitsOutItsUsedStateEvenWithNoHeroNear)
{
	ABotHero& rHero = AddHero();
	Bot& rBot = Make();
	Message(rBot, &rHero, Bot::MESSAGE_Touch);
	// Four frames add up to exactly 1.0 s and the bot is still used; it leaves the state in the
	// fifth.
	Run(rBot, 4);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Used);
	Run(rBot, 1);
	EXPECT_EQ(rBot.GetState(), Bot::PAINTBOT_Return);
}

TEST_F(ABigPaintBotTest, ColoursOutsideTheMapsAreRefusedWithALogAndPrioritiesFollowTheColour)
{
	VarenTest::LogCapture oLog;
	// Refused values fall back to colour 1 with one error each. 17 is just past the accepted 16,
	// and 0 is accepted as it stands, since the draw comes later. Of the colours here, the single
	// ones 1, 2 and 4 have priorities of their own; the mix 3 = 1 | 2 gets PRIORITY_Other like 16
	// and 0.
	const struct
	{
		TINT m_iPlaced;
		TINT m_iColour;
		size_t m_uiErrors;
		TINT m_iPriority;
	} aCases[] = {{200, 1, 1, Bot::PRIORITY_Red}, {-1, 1, 1, Bot::PRIORITY_Red},  {17, 1, 1, Bot::PRIORITY_Red},
	              {16, 16, 0, Bot::PRIORITY_Other}, {2, 2, 0, Bot::PRIORITY_Green}, {4, 4, 0, Bot::PRIORITY_Blue},
	              {3, 3, 0, Bot::PRIORITY_Other},   {0, 0, 0, Bot::PRIORITY_Other}};
	for (const auto& rCase : aCases) {
		oLog.Clear();
		const Bot& rBot = Make({P::Int("Colour", rCase.m_iPlaced)});
		EXPECT_EQ(rBot.GetPaintColour(), rCase.m_iColour) << rCase.m_iPlaced;
		EXPECT_EQ(oLog.Errors().size(), rCase.m_uiErrors) << rCase.m_iPlaced;
		EXPECT_EQ(rBot.GetGroupFlags() >> 8, rCase.m_iPriority) << rCase.m_iPlaced;
	}
}

// The navigation ring and the Z-jump lock marker.
TEST_F(ABigPaintBotTest, TheHeroKnowsTheBotsClassAndColour)
{
	Bot& rBot = Make({P::Int("Colour", 4)});
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	EXPECT_EQ(rNeighbours.GetNavEntityClass(APlomNeighbours::NAVENTITY_BigPaintBot), &TGetClass(ABigPaintBot));
	EXPECT_EQ(rNeighbours.GetNavEntityColour(&rBot, APlomNeighbours::NAVENTITY_BigPaintBot), 4);
	// Starts at 0 so that the 4 below can only have been written by the call.
	TUINT uiColour = 0;
	ASSERT_TRUE(rNeighbours.GetBigPaintBotColour(&rBot, uiColour));
	EXPECT_EQ(uiColour, 4u);
	EXPECT_FALSE(rNeighbours.GetBigPaintBotColour(nullptr, uiColour));
}

} // namespace
