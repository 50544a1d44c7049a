// IO entities: set-up from object records and templates, events with their conditions,
// cooldowns, delays, counter thresholds, touches, attacks, activity, the nesting limit, and the
// game status's calls into them. Every action handler is a recorder here, so what runs is
// logged as "e<event>:a<action>".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/AIOTemplateManager.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using namespace VarenFormats;

// Run and the tests' direct OnUpdate calls both step by this amount, so times in the tests are
// given in seconds and turned into a number of updates.
constexpr TFLOAT kIOEntityFrame = ALoadLevelState::PHYSICS_TIME_STEP;
// Actions that read no arguments; the recorders stand in for their handlers.
constexpr int32_t kIOEntityNone = 41;
// A second action number lets the log show which record of an event ran, or which of a record's
// two actions.
constexpr int32_t kIOEntityOther = 72;

// Shared by the action recorders and the recording components, so entries stand in the order
// things ran. Build leaves the set-up entries in it, while BuildOne clears them.
std::vector<std::string> s_vecIOEntityLog;

// A caller is logged just when it is null: event 12 running action 41 gives "e12:a41", or
// "e12:a41:null" without a caller. Tests use this to check that the caller reaches the action.
void IOEntityTestRecord(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity*, ABaseEntity* a_pCaller)
{
	s_vecIOEntityLog.push_back("e" + std::to_string(a_pEvent->event) + ":a" + std::to_string(a_pAction->action) +
	                           (a_pCaller == nullptr ? ":null" : ""));
}

// Raises the event the entity is running again, from inside it.
void IOEntityTestRaiseAgain(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	// Logged before raising again, so each nesting level that runs leaves one entry and the log's
	// size is the depth reached.
	IOEntityTestRecord(a_pAction, a_pEvent, a_pEntity, a_pCaller);
	// Nothing here ends the recursion; it relies on RaiseEvent refusing to go past its depth
	// limit.
	a_pEntity->RaiseEvent(a_pEvent->event, a_pEntity);
}

// With the default delay of 0 the action runs inside the raising itself. A positive delay makes it
// wait in one of the entity's delay slots.
IOActionSpec IOEntityAction(int32_t a_iAction, float a_fDelay = 0.0f)
{
	IOActionSpec oAction;
	oAction.m_iAction = a_iAction;
	oAction.m_fDelay = a_fDelay;
	return oAction;
}

// The flag condition keeps the spec's defaults; a test that needs a gated record sets those fields
// on the returned spec.
IOEventSpec IOEntityEvent(int32_t a_iEvent, std::vector<IOActionSpec> a_vecActions, float a_fCooldown = 0.0f)
{
	IOEventSpec oEvent;
	oEvent.m_iEvent = a_iEvent;
	oEvent.m_fCooldown = a_fCooldown;
	oEvent.m_vecActions = std::move(a_vecActions);
	return oEvent;
}

// The threshold is the record's first parameter, which the counter events 20, 21 and 22 are
// compared against. The action is always 41, so two records of one event with different thresholds
// log the same text.
IOEventSpec IOEntityThreshold(int32_t a_iEvent, int32_t a_iThreshold)
{
	IOEventSpec oEvent = IOEntityEvent(a_iEvent, {IOEntityAction(kIOEntityNone)});
	oEvent.m_oParameters.Int(a_iThreshold);
	return oEvent;
}

// Remembers the action table and the component offers of an entity without IO data.
class IOEntityRecordingComponent : public AIOEntityComponent
{
public:
	// The answer matters for a single action, where the first component to return TTRUE ends the
	// offer. An event on an entity without IO data reaches the remaining components whatever the
	// answer.
	IOEntityRecordingComponent(AIOEntity* a_pOwner, const std::string& a_strName, TBOOL a_bAnswer)
	    : AIOEntityComponent(-1, a_pOwner), m_strName(a_strName), m_bAnswer(a_bAnswer)
	{}

	// Logs before answering, so an offer that is turned down shows up too.
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*) override
	{
		s_vecIOEntityLog.push_back(m_strName + ":" + std::to_string(a_pAction->action));
		return m_bAnswer;
	}

private:
	std::string m_strName;
	TBOOL m_bAnswer;
};

// Swaps the static action handler table for recorders while a test runs and puts it back
// afterwards. Build or BuildOne then makes entities from files written in memory; the tests drive
// them by raising events, sending messages and stepping updates, and compare the log.
class AIOEntityTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The class object outlives a single test, so it is initialised only if an earlier test in
		// the process has not done so.
		if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
		// The table has to be saved before the fill below overwrites it, as TearDown restores it
		// from this copy.
		std::copy(std::begin(AIOEntity::ms_aActionHandlers), std::end(AIOEntity::ms_aActionHandlers), m_afnSaved);
		std::fill(std::begin(AIOEntity::ms_aActionHandlers), std::end(AIOEntity::ms_aActionHandlers),
		          &IOEntityTestRecord);
		s_vecIOEntityLog.clear();
	}

	void TearDown() override
	{
		// Entities go before the template manager, because the IO data they use comes from its
		// templates.
		m_vecEntities.clear();
		m_pTemplates.reset();
		// The table is static: recorders left in it would still be there for other tests run later
		// in the same process.
		std::copy(std::begin(m_afnSaved), std::end(m_afnSaved), AIOEntity::ms_aActionHandlers);
		s_vecIOEntityLog.clear();
	}

	// Writes the templates and the objects, loads both and creates every object in set-up order:
	// each one's InitFromObjectRecord and OnCreate, then every OnLevelLoaded.
	void Build(const std::vector<IOTemplateSpec>& a_rTemplates, const IOObjectsSpec& a_rObjects)
	{
		RecordImage oTemplates;
		// All templates share one file image, and objects pick theirs by name.
		for (const IOTemplateSpec& rTemplate : a_rTemplates) WriteIOTemplate(oTemplates, rTemplate);
		RecordImage oObjects;
		WriteIOObjects(oObjects, a_rObjects);
		m_oFiles.Add("iotemplates.vrb", oTemplates);
		m_oFiles.Add("ioobjects.vrb", oObjects);
		// The templates must be loaded before the first InitFromObjectRecord, or the template
		// named in a record could not be found and the entity would have no IO data.
		m_pTemplates = std::make_unique<AIOTemplateManager>();
		m_pTemplates->LoadTemplates("iotemplates.vrb");
		// A failed ASSERT leaves just this function, not the calling test, which then carries on
		// with no entities made.
		ASSERT_EQ(Varen::TVRB::ERROR_OK, m_oObjects.Load("ioobjects.vrb", 0));
		const AIOObjectList* pList = AIOData::FindObjects(&m_oObjects);
		ASSERT_NE(nullptr, pList);
		for (TINT i = 0; i < pList->numRecords; i++) {
			// Each entity has its own allocation, so its address stays the same while the vector
			// grows. Links, id look-ups and the references held by tests depend on that.
			m_vecEntities.push_back(std::make_unique<AIOEntity>());
			m_vecEntities.back()->InitFromObjectRecord(&pList->records.Get()[i], &m_oObjects);
			m_vecEntities.back()->OnCreate();
		}
		// A separate pass, because links are resolved here: an object may link to a later record,
		// as 100 does to 101, and that entity has to exist first.
		for (auto& rpEntity : m_vecEntities) rpEntity->OnLevelLoaded();
	}

	// One object of one template, the log cleared after set-up.
	AIOEntity& BuildOne(std::vector<IOEventSpec> a_vecEvents)
	{
		IOObjectSpec oObject;
		oObject.m_iId = 100;
		oObject.m_strName = "scripted";
		// The record names the template with its .vrb ending, while the template itself is written
		// as plain "script".
		oObject.m_strTemplate = "script.vrb";
		Build({IOTemplateSpec{"script", std::move(a_vecEvents)}}, IOObjectsSpec{{oObject}, {}});
		// Drops what set-up itself raised, such as event 2, so a test's expected log holds just
		// its own steps.
		s_vecIOEntityLog.clear();
		// The checked at() throws if Build gave up early, which fails the test instead of reading
		// an empty vector.
		return *m_vecEntities.at(0);
	}

	// The limit is half a frame short of the time asked for, so rounding in the running sum cannot
	// add an extra update. For one frame the limit is half a frame: f = 0 passes, f = 1 frame does
	// not, and a single update runs.
	void Run(AIOEntity& a_rEntity, TFLOAT a_fSeconds)
	{
		for (TFLOAT f = 0.0f; f < a_fSeconds - kIOEntityFrame * 0.5f; f += kIOEntityFrame) a_rEntity.OnUpdate(kIOEntityFrame);
	}

	GameTest::ContainerFiles m_oFiles;
	std::unique_ptr<AIOTemplateManager> m_pTemplates;
	// Kept for the fixture's lifetime, since each entity is initialised with a pointer to it and
	// to a record inside it.
	Varen::TVRB m_oObjects;
	std::vector<std::unique_ptr<AIOEntity>> m_vecEntities;
	AIOEntity::ActionHandler m_afnSaved[AIOEntity::NUM_ACTIONS];
};

using Log = std::vector<std::string>;

TEST_F(AIOEntityTest, SetUpRunsActivationThenLevelLoadedAppliesTheStartStateAndSizesThePools)
{
	IOEventSpec oLoaded = IOEntityEvent(0, {IOEntityAction(kIOEntityNone)});
	// The start state travels as the parameters of the event 0 record: 7 hit points, counter 3, a
	// timer period of 0.5 s, not visible, and the colour bytes that read back as 0xFF123456 with
	// full alpha.
	oLoaded.m_oParameters = IOStateBlock(7, 3, 0.5f, false, true, 0x12, 0x34, 0x56);
	IOObjectSpec oObject;
	oObject.m_iId = 100;
	oObject.m_strName = "lift";
	oObject.m_strTemplate = "script.vrb";
	oObject.m_afPosition = {1.0f, 2.0f, 3.0f, 1.0f};
	// The first two numbers are places, not event or action numbers: record 3 of the template
	// (event 51) and its action 0. Id 101 exists, 700 has no object, and -1 stands for no entity.
	oObject.m_vecLinks = {IOLinkSpec{3, 0, {101, 700, -1}}};
	IOObjectSpec oOther;
	oOther.m_iId = 101;
	oOther.m_strName = "other";
	Build({IOTemplateSpec{"script",
	                      {IOEntityEvent(2, {IOEntityAction(kIOEntityNone)}), oLoaded,
	                       IOEntityEvent(8, {IOEntityAction(kIOEntityNone, 1.0f)}, 2.0f),
	                       IOEntityEvent(51, {IOEntityAction(kIOEntityNone, 1.0f), IOEntityAction(kIOEntityOther)}),
	                       IOEntityEvent(50, {IOEntityAction(kIOEntityOther)})}}},
	      IOObjectsSpec{{oObject, oOther}, {}});
	AIOEntity& rLift = *m_vecEntities[0];

	EXPECT_EQ((Log{"e2:a41", "e0:a41"}), s_vecIOEntityLog);
	EXPECT_EQ(7, rLift.GetHitPoints());
	EXPECT_EQ(3, rLift.GetCounter());
	EXPECT_EQ(0xFF123456u, rLift.GetIOColour());
	EXPECT_FALSE(rLift.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rLift.IsIOFlagSet(AIOEntity::IOFLAG_Active | AIOEntity::IOFLAG_Targetable | AIOEntity::IOFLAG_Message3));
	EXPECT_TRUE(rLift.IsFlagged(AIOEntity::ENTITYFLAG_Damageable));
	EXPECT_TRUE(rLift.Reserved37());
	// One cooldown slot for event 8, the one record with a cooldown. The two delay slots below
	// match the two delayed actions, one in event 8 and one in event 51; actions without a delay
	// take none.
	EXPECT_EQ(1, rLift.GetNumInputCooldowns());
	EXPECT_EQ(2, rLift.GetNumActionDelays());
	EXPECT_EQ(0x20, rLift.GetGroupFlags() & 0xFF);
	EXPECT_EQ(&rLift, ABaseEntity::FindIDEntity(ABaseEntity::FindNameID("lift")));
	EXPECT_FLOAT_EQ(2.0f, rLift.GetInitialTransform().GetTranslation().y);

	// The missing id stays a null entry in its place.
	ASSERT_EQ(1, rLift.GetNumLinks());
	const AIOEntity::LinkRecord& rLinks = rLift.GetLinks()[0];
	ASSERT_EQ(3, rLinks.m_iNumLinks);
	EXPECT_EQ(m_vecEntities[1].get(), rLinks.m_pLinks[0].m_pEntity);
	EXPECT_EQ(nullptr, rLinks.m_pLinks[1].m_pEntity);
	EXPECT_EQ(nullptr, rLinks.m_pLinks[2].m_pEntity);
	const AIOEventData* pEvents = rLift.GetIOData()->events.Get();
	EXPECT_EQ(m_vecEntities[1].get(), rLift.GetLinkedEntity(&pEvents[3], &pEvents[3].actions.Get()[0], 0));
	// Index 3 is one past the three entries, and action 1 of the same record has no links of its
	// own. Both give null instead of reading past a list.
	EXPECT_EQ(nullptr, rLift.GetLinkedEntity(&pEvents[3], &pEvents[3].actions.Get()[0], 3));
	EXPECT_EQ(nullptr, rLift.FindLinks(&pEvents[3], &pEvents[3].actions.Get()[1]));

	// The timer period came with the start state.
	s_vecIOEntityLog.clear();
	// The run is as long as the period, so the timer event has to come exactly once.
	Run(rLift, 0.5f);
	EXPECT_EQ((Log{"e50:a72"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, RecordsOfOneNumberRunInRecordOrderEachWithItsOwnConditions)
{
	IOEventSpec oGated = IOEntityEvent(12, {IOEntityAction(kIOEntityOther)});
	// A value of 1 switches the condition on, and type 0 asks for script flag 0, which is clear at
	// first.
	oGated.m_iUseFlagCondition = 1;
	oGated.m_iFlagCondition = 0;
	AIOEntity& rEntity = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone)}), oGated,
	                               IOEntityEvent(12, {IOEntityAction(kIOEntityOther), IOEntityAction(kIOEntityNone)})});

	// The gated record in the middle is skipped without stopping the one after it, giving three
	// entries. Once the flag is set, the second raising gives four.
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ((Log{"e12:a41", "e12:a72", "e12:a41"}), s_vecIOEntityLog);
	s_vecIOEntityLog.clear();
	rEntity.SetIOFlag(AIOEntity::IOFLAG_Script0, TTRUE);
	rEntity.RaiseEvent(12, nullptr);
	EXPECT_EQ((Log{"e12:a41:null", "e12:a72:null", "e12:a72:null", "e12:a41:null"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, FlagConditionTypesNeedEveryBitOfTheirMask)
{
	struct IOEntityFlagRow
	{
		TINT m_iType;
		TUINT32 m_uiMask;
	};
	// Each row pairs a condition type with the script flags it needs; type 7, for example, has
	// mask 0x5 and so needs flags 0 and 2 together.
	const IOEntityFlagRow aRows[] = {{0, 0x1}, {1, 0x2}, {2, 0x4}, {3, 0x8}, {4, 0x3}, {5, 0x7}, {6, 0xB}, {7, 0x5},
	                                 {8, 0xD}, {9, 0x9}, {10, 0x6}, {11, 0xE}, {12, 0xA}, {13, 0xC}, {14, 0xF}};
	std::vector<IOEventSpec> vecEvents;
	for (const IOEntityFlagRow& rRow : aRows) {
		IOEventSpec oEvent = IOEntityEvent(12, {IOEntityAction(kIOEntityNone)});
		oEvent.m_iUseFlagCondition = 1;
		oEvent.m_iFlagCondition = rRow.m_iType;
		// The records are added in table order, so pEvents[i] below belongs to aRows[i].
		vecEvents.push_back(oEvent);
	}
	AIOEntity& rEntity = BuildOne(vecEvents);
	const AIOEventData* pEvents = rEntity.GetIOData()->events.Get();
	for (TINT i = 0; i < TINT(std::size(aRows)); i++) {
		SCOPED_TRACE(aRows[i].m_iType);
		EXPECT_EQ(aRows[i].m_uiMask, AIOEntity::GetFlagConditionMask(aRows[i].m_iType));
		// Clears what the previous row set, so that leftover flags cannot satisfy this row's mask.
		rEntity.SetIOFlag(AIOEntity::IOFLAG_ScriptMask, TFALSE);
		rEntity.SetIOFlag(aRows[i].m_uiMask, TTRUE);
		EXPECT_TRUE(rEntity.CheckEventConditions(&pEvents[i], nullptr));
		// One bit short of the mask.
		rEntity.SetIOFlag(aRows[i].m_uiMask & (0u - aRows[i].m_uiMask), TFALSE);
		// A mask ANDed with its own negative gives its lowest set bit. For 0xC that is 0x4, so 0x8
		// alone is left and the condition must fail; a one-bit mask is left with nothing.
		EXPECT_FALSE(rEntity.CheckEventConditions(&pEvents[i], nullptr));
	}
	// A type above 14 never runs, whatever the flags; the switch off ignores the type.
	AIOEventData oEvent = pEvents[0];
	// Changed on a copy, so the loaded record keeps its condition.
	oEvent.flagCondition = 15;
	rEntity.SetIOFlag(AIOEntity::IOFLAG_ScriptMask, TTRUE);
	EXPECT_FALSE(rEntity.CheckEventConditions(&oEvent, nullptr));
	// The value 2 counts as off although it is not zero; testing the field for non-zero would
	// wrongly reject this event.
	oEvent.useFlagCondition = 2;
	EXPECT_TRUE(rEntity.CheckEventConditions(&oEvent, nullptr));
}

TEST_F(AIOEntityTest, ACooldownBlocksTheEventUntilItRunsOut)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone)}, 2.0f)});
	rEntity.RaiseEvent(12, &rEntity);
	Run(rEntity, 1.0f);
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ(1u, s_vecIOEntityLog.size());
	// Now 2.1 s after the first raising but just 1.1 s after the refused one: the event runs
	// again, so a refused raising does not restart the cooldown.
	Run(rEntity, 1.1f);
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ(2u, s_vecIOEntityLog.size());
}

TEST_F(AIOEntityTest, DelayedActionsTakeAFreeSlotOrAreDropped)
{
	// One delayed action: one slot, so the second raising within the delay is dropped.
	AIOEntity& rOne = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone, 1.0f), IOEntityAction(kIOEntityOther)})});
	rOne.RaiseEvent(12, &rOne);
	Run(rOne, 0.5f);
	// The slot is still taken until 1 s. The undelayed action runs again all the same; only the
	// delayed one is lost.
	rOne.RaiseEvent(12, &rOne);
	EXPECT_EQ((Log{"e12:a72", "e12:a72"}), s_vecIOEntityLog);
	// Reaches 2.5 s. A second queued action would have come at 1.5 s, so the single a41 shows that
	// it was dropped.
	Run(rOne, 2.0f);
	EXPECT_EQ((Log{"e12:a72", "e12:a72", "e12:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, TwoDelaySlotsQueueBothRaisingsWhileTheOtherActionIsIdle)
{
	// The slots are counted per entity, not tied to an action: event 13 is not raised, so both
	// slots can serve event 12.
	AIOEntity& rTwo = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone, 1.0f)}),
	                            IOEntityEvent(13, {IOEntityAction(kIOEntityOther, 1.0f)})});
	rTwo.RaiseEvent(12, &rTwo);
	Run(rTwo, 0.5f);
	rTwo.RaiseEvent(12, nullptr);
	// At 1.1 s the first raising is due and the second, made at 0.5 s, is not. The next run
	// reaches 1.6 s and brings the second, with its own null caller.
	Run(rTwo, 0.6f);
	EXPECT_EQ((Log{"e12:a41"}), s_vecIOEntityLog);
	Run(rTwo, 0.5f);
	EXPECT_EQ((Log{"e12:a41", "e12:a41:null"}), s_vecIOEntityLog);
	// Idle again: no delay, no ticking.
	Run(rTwo, kIOEntityFrame);
	EXPECT_FALSE(rTwo.IsFlagged(ABaseEntity::FLAG_AlwaysTick));
}

TEST_F(AIOEntityTest, QueuedDelaysWaitWhileTheEntityIsInactive)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone, 1.0f)})});
	rEntity.RaiseEvent(12, &rEntity);
	Run(rEntity, 0.5f);
	rEntity.SetActive(TFALSE);
	Run(rEntity, 2.0f);
	EXPECT_TRUE(s_vecIOEntityLog.empty());
	rEntity.SetActive(TTRUE);
	// Active time is now 0.5 + 0.6 = 1.1 s, past the 1 s delay. The 2 s spent inactive did not
	// count.
	Run(rEntity, 0.6f);
	EXPECT_EQ((Log{"e12:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, SetCounterRaisesEqualAboveBelowInThatOrderUnderTheirThresholds)
{
	AIOEntity& rEntity =
	    BuildOne({IOEntityThreshold(20, 5), IOEntityThreshold(21, 9), IOEntityThreshold(22, 1), IOEntityThreshold(20, 6)});
	// 5 equals 5, is above 1 and below 9, while the second event 20 record, with threshold 6,
	// stays silent. Event 22 comes before 21 although the records are listed the other way round.
	rEntity.SetCounter(5);
	EXPECT_EQ((Log{"e20:a41", "e22:a41", "e21:a41"}), s_vecIOEntityLog);
	s_vecIOEntityLog.clear();
	// Stored in 16 bits.
	rEntity.SetCounter(65536 + 6);
	EXPECT_EQ(6, rEntity.GetCounter());
	// The stored 6 is what gets compared: it equals the other event 20 threshold and is below 9,
	// which 65542 would not be.
	EXPECT_EQ((Log{"e20:a41", "e22:a41", "e21:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, PlayerTouchesRaiseEnterOnceTouchEveryTimeAndExitOnTheFirstUpdateWithout)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(4, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(5, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(6, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(7, {IOEntityAction(kIOEntityNone)})});
	AIOEntity oHero;
	oHero.SetFlags(oHero.GetFlags() | ABaseEntity::FLAG_Player);
	AIOEntity oCrate;
	oCrate.SetFlags(oCrate.GetFlags() | AIOEntity::ENTITYFLAG_Toucher);
	AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED);
	for (TINT i = 0; i < 3; i++) {
		// The touch comes before the update in each round, so no update passes without contact and
		// the exit event is not raised. Event 6 marks the first contact, event 4 each touch.
		rEntity.OnMessage(&oHero, &oTouch);
		rEntity.OnUpdate(kIOEntityFrame);
	}
	EXPECT_EQ((Log{"e6:a41", "e4:a41", "e4:a41", "e4:a41"}), s_vecIOEntityLog);
	s_vecIOEntityLog.clear();
	// The loop's last update used up the third touch, so this is the first without one and raises
	// event 7; the next raises nothing. The crate, a toucher but not a player, then raises event
	// 5.
	rEntity.OnUpdate(kIOEntityFrame);
	rEntity.OnUpdate(kIOEntityFrame);
	rEntity.OnMessage(&oCrate, &oTouch);
	EXPECT_EQ((Log{"e7:a41", "e5:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, AnInactiveEntityIgnoresEveryEventUntilActivated)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(2, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(3, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(12, {IOEntityAction(kIOEntityNone)})});
	const TINT32 iEvent = 12;
	// The packet carries the address of iEvent, which must stay alive until OnMessage returns.
	AEntityIOPacket oRaise(AIOEntity::MESSAGE_RaiseEvent, reinterpret_cast<TINTPTR>(&iEvent));
	// Event 3 still runs, although an inactive entity ignores events. Repeating the call below
	// changes no state and raises nothing; activation and event 2 behave the same way.
	rEntity.SetActive(TFALSE);
	rEntity.RaiseEvent(12, &rEntity);
	rEntity.OnMessage(&rEntity, &oRaise);
	rEntity.SetActive(TFALSE);
	EXPECT_EQ((Log{"e3:a41"}), s_vecIOEntityLog);
	rEntity.SetActive(TTRUE);
	rEntity.SetActive(TTRUE);
	rEntity.OnMessage(&rEntity, &oRaise);
	EXPECT_EQ((Log{"e3:a41", "e2:a41", "e12:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, DetailChangesAndMessageThreeRaiseTheirEvents)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(16, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(17, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(51, {IOEntityAction(kIOEntityNone)})});
	EXPECT_FALSE(rEntity.IsTargetable());
	rEntity.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	rEntity.OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	AEntityIOPacket oMessage3(AIOEntity::MESSAGE_Message3);
	rEntity.OnMessage(nullptr, &oMessage3);
	EXPECT_EQ((Log{"e16:a41", "e17:a41", "e51:a41:null"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, AttacksTakeHitPointsAndRaiseDestroyedAtZero)
{
	IOEventSpec oLoaded = IOEntityEvent(0, {});
	oLoaded.m_oParameters = IOStateBlock(10, 0, 0.0f, true, true);
	AIOEntity& rEntity = BuildOne({oLoaded, IOEntityEvent(8, {IOEntityAction(kIOEntityNone)}),
	                               IOEntityEvent(10, {IOEntityAction(kIOEntityOther)}),
	                               IOEntityEvent(46, {IOEntityAction(kIOEntityNone)})});
	// Hit points go 10, 7, 4, 0. Each attack raises event 8, and the third also raises event 46.
	for (TINT32 iDamage : {3, 3, 4}) {
		AAttackMessage oAttack;
		oAttack.m_iValue = iDamage;
		AEntityIOPacket oPacket(AIOEntity::MESSAGE_Attack, reinterpret_cast<TINTPTR>(&oAttack));
		rEntity.OnMessage(nullptr, &oPacket);
	}
	EXPECT_EQ((Log{"e8:a41:null", "e8:a41:null", "e8:a41:null", "e46:a41:null"}), s_vecIOEntityLog);
	EXPECT_EQ(0, rEntity.GetHitPoints());
	AAttackMessage oAttack;
	oAttack.m_iValue = 1;
	AEntityIOPacket oPacket(AIOEntity::MESSAGE_Attack3, reinterpret_cast<TINTPTR>(&oAttack));
	s_vecIOEntityLog.clear();
	// Another attack on an entity already at 0 raises event 46 again. This message kind raises
	// event 10 in place of 8.
	rEntity.OnMessage(&rEntity, &oPacket);
	EXPECT_EQ((Log{"e10:a72", "e46:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, WithoutIODataEveryEventGoesToEveryComponent)
{
	IOObjectSpec oObject;
	oObject.m_iId = 100;
	oObject.m_strTemplate = "missing.vrb";
	Build({}, IOObjectsSpec{{oObject}, {}});
	AIOEntity& rEntity = *m_vecEntities[0];
	EXPECT_EQ(nullptr, rEntity.GetIOData());
	rEntity.AddComponent(new IOEntityRecordingComponent(&rEntity, "first", TFALSE));
	rEntity.AddComponent(new IOEntityRecordingComponent(&rEntity, "second", TTRUE));
	AIOEntity oHero;
	oHero.SetFlags(oHero.GetFlags() | ABaseEntity::FLAG_Player);
	AEntityIOPacket oTouch(AEntityIOPacket::MESSAGE_TOUCHED);
	rEntity.OnMessage(&oHero, &oTouch);
	rEntity.RaiseEvent(200, nullptr);
	// The component added last is asked first, and its TTRUE does not keep the event from the
	// other. A player's first touch gives 6, then 4, as it does with IO data.
	EXPECT_EQ((Log{"second:6", "first:6", "second:4", "first:4", "second:200", "first:200"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, ActionNumbersOutsideTheTableGoToTheComponents)
{
	AIOEntity& rEntity = BuildOne({});
	rEntity.AddComponent(new IOEntityRecordingComponent(&rEntity, "late", TFALSE));
	rEntity.AddComponent(new IOEntityRecordingComponent(&rEntity, "early", TTRUE));
	EXPECT_EQ(nullptr, AIOEntity::GetActionHandler(AIOEntity::NUM_ACTIONS));
	EXPECT_EQ(nullptr, AIOEntity::GetActionHandler(-1));
	// NUM_ACTIONS is one past the last valid index, so the table has no handler for it and the
	// components are asked.
	AIOActionData oAction{AIOEntity::NUM_ACTIONS, 0.0f, {}};
	AIOEventData oEvent{};
	rEntity.RunAction(&oAction, &oEvent, nullptr);
	// The first component that answers ends the offer.
	EXPECT_EQ((Log{"early:79"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, AnEventRaisedInsideItselfStopsAtTheNestingLimit)
{
	AIOEntity& rEntity = BuildOne({IOEntityEvent(12, {IOEntityAction(kIOEntityNone)})});
	// Replaced after BuildOne, so set-up runs with the plain recorder; TearDown restores the whole
	// table.
	AIOEntity::ms_aActionHandlers[kIOEntityNone] = &IOEntityTestRaiseAgain;
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ(size_t(AIOEntity::MAX_EVENT_DEPTH), s_vecIOEntityLog.size());
	// The depth is back to 0 afterwards.
	s_vecIOEntityLog.clear();
	// A depth count left above 0 by the first raising would make this log shorter.
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ(size_t(AIOEntity::MAX_EVENT_DEPTH), s_vecIOEntityLog.size());
}

TEST_F(AIOEntityTest, AResetReturnsToTheStartAndAppliesTheResetStateWhileQueuedDelaysAndCooldownsRunOn)
{
	IOEventSpec oReset = IOEntityEvent(48, {IOEntityAction(kIOEntityOther)});
	oReset.m_oParameters = IOStateBlock(4, 2, 0.0f, true, true, 1, 2, 3);
	IOEventSpec oLoaded = IOEntityEvent(0, {});
	oLoaded.m_oParameters = IOStateBlock(9, 9, 0.0f, true, true, 0x10, 0x20, 0x30);
	AIOEntity& rEntity =
	    BuildOne({oLoaded, oReset, IOEntityEvent(12, {IOEntityAction(kIOEntityNone, 1.0f)}, 5.0f)});
	const Varen::TVector4 vStart = rEntity.GetPosition();
	rEntity.RaiseEvent(12, &rEntity);
	rEntity.SetPosition(Varen::TVector4(50.0f, 0.0f, 0.0f, 1.0f));
	// The null caller is passed on to event 48, hence ":null" in the log.
	rEntity.OnReset(nullptr);
	EXPECT_EQ((Log{"e48:a72:null"}), s_vecIOEntityLog);
	EXPECT_FLOAT_EQ(vStart.x, rEntity.GetPosition().x);
	EXPECT_EQ(4, rEntity.GetHitPoints());
	EXPECT_EQ(2, rEntity.GetCounter());
	// Hit points and counter come from the reset state, but its colour 1, 2, 3 is not applied: the
	// colour from the level-loaded state stays.
	EXPECT_EQ(0xFF102030u, rEntity.GetIOColour());
	// The delayed action still runs, and the cooldown still holds the event back.
	Run(rEntity, 1.1f);
	rEntity.RaiseEvent(12, &rEntity);
	EXPECT_EQ((Log{"e48:a72:null", "e12:a41"}), s_vecIOEntityLog);
}

TEST_F(AIOEntityTest, BoundsGrowToContainABoxAndNeverShrink)
{
	AIOEntity oEntity;
	oEntity.SetPosition(Varen::TVector4(10.0f, 0.0f, 0.0f, 1.0f));
	Varen::TMatrix44 oBox = Varen::TMatrix44::IDENTITY;
	oEntity.UpdateBoundsFromBox(oBox, Varen::TVector4(1.0f, 2.0f, 1.0f, 1.0f));
	// Extents reach from the entity, not from the box: the box's far side at x = -1 is 11 away
	// from x = 10.
	EXPECT_FLOAT_EQ(11.0f, oEntity.GetBoundingExtents().x);
	EXPECT_FLOAT_EQ(2.0f, oEntity.GetBoundingExtents().y);
	EXPECT_FLOAT_EQ(1.0f, oEntity.GetBoundingExtents().z);

	// A box turned a quarter about y at the entity reaches 3 along x and 0.5 along z.
	AIOEntity oTurned;
	oBox.RotateY(1.5707964f);
	oTurned.UpdateBoundsFromBox(oBox, Varen::TVector4(0.5f, 0.5f, 3.0f, 1.0f));
	EXPECT_NEAR(3.0f, oTurned.GetBoundingExtents().x, 1e-5f);
	// The turned box reaches just 0.5 along y and z, so the 1 that a new entity starts with stays.
	EXPECT_FLOAT_EQ(1.0f, oTurned.GetBoundingExtents().y);
	EXPECT_FLOAT_EQ(1.0f, oTurned.GetBoundingExtents().z);
	oTurned.UpdateBoundsFromBox(Varen::TMatrix44::IDENTITY, Varen::TVector4(0.1f, 0.1f, 0.1f, 1.0f));
	EXPECT_NEAR(3.0f, oTurned.GetBoundingExtents().x, 1e-5f);
}

TEST_F(AIOEntityTest, TheGameStatusRaisesEventsAndFollowsASingleCheckpointLink)
{
	IOObjectSpec oFirst;
	oFirst.m_iId = 100;
	oFirst.m_strName = "CheckPoint1";
	oFirst.m_strTemplate = "checkpoint.vrb";
	// Links belong to action 1 of record 0, the action numbered 58, and not to the a41 before it.
	oFirst.m_vecLinks = {IOLinkSpec{0, 1, {101}}};
	IOObjectSpec oSecond = oFirst;
	oSecond.m_iId = 101;
	oSecond.m_strName = "CheckPoint2";
	oSecond.m_vecLinks = {IOLinkSpec{0, 1, {100, 101}}};
	IOActionSpec oRegister = IOEntityAction(58);
	oRegister.m_oArguments.Int(1);
	IOEventSpec oCheckPoint = IOEntityEvent(58, {IOEntityAction(kIOEntityNone), oRegister});
	oCheckPoint.m_oParameters.Int(1);
	Build({IOTemplateSpec{"checkpoint", {oCheckPoint}}}, IOObjectsSpec{{oFirst, oSecond}, {}});
	s_vecIOEntityLog.clear();
	AGameStatusNeighbours& rNeighbours = AGameStatusNeighbours::Get();
	AIOEntity* pFirst = rNeighbours.FindIOEntity("CheckPoint1");
	ASSERT_EQ(m_vecEntities[0].get(), pFirst);
	rNeighbours.RaiseIOEvent(pFirst, 58);
	EXPECT_EQ((Log{"e58:a41:null", "e58:a58:null"}), s_vecIOEntityLog);
	// The search goes by the event number and finds the link on that event's second action.
	EXPECT_EQ(m_vecEntities[1].get(), rNeighbours.FindSingleLinkedIOEntity(pFirst, 58));
	// Two entries: no single link.
	EXPECT_EQ(nullptr, rNeighbours.FindSingleLinkedIOEntity(m_vecEntities[1].get(), 58));
}

} // namespace
