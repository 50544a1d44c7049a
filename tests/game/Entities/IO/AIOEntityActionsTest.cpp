// The IO action table: which numbers have handlers, whom each selector reaches, what the
// handlers change on their entity, and the cases where order, missing links, foreign numbers,
// nesting and pointer-sized message parameters matter. The acting entity runs one event (40)
// whose first action is the one under test; its link record names an IO entity, a plain entity
// and an id no entity holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AApplication.h"
#include "game/App/ARandom.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOEntityActions.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/AIOMessageUpdater.h"
#include "game/Entities/AIOTemplateManager.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/MemoryCard/SaveStorageFake.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/ProjectileDataWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using namespace VarenFormats;

// The event that holds the action under test.
constexpr int32_t kIOActionsEvent = 40;
// Ids 100, 101 and 105 come from the object file and become IO entities, in that order; 102 and
// 104 are plain entities made by Build. The logs and the link records both go by these numbers.
constexpr TINT kIOActionsSelf = 100;
constexpr TINT kIOActionsLinkIO = 101;
constexpr TINT kIOActionsLinkPlain = 102;
// No entity holds it: a null entry of the link record.
constexpr TINT kIOActionsMissing = 103;
constexpr TINT kIOActionsCaller = 104;
constexpr TINT kIOActionsLast = 105;

// What each entity saw, by id.
std::map<TINT, std::vector<std::string>> s_mapIOActionsLog;

// Appends in the order of the calls. Many tests compare the complete list, so an added or missing
// call fails them just as a wrong order does.
void IOActionsNote(const ABaseEntity* a_pEntity, const std::string& a_strLine)
{
	s_mapIOActionsLog[a_pEntity->GetID()].push_back(a_strLine);
}

// Gives "message 17" for a plain message and "message 33:12" for one that raises event 12. The
// number after the colon is read through the parameter pointer, so the line also proves that the
// pointer led to the right value.
std::string IOActionsMessageLine(const AEntityIOPacket* a_pPacket)
{
	std::string strLine = "message " + std::to_string(a_pPacket->GetMessage());
	if (a_pPacket->GetMessage() == AIOEntity::MESSAGE_RaiseEvent)
		strLine += ":" + std::to_string(*static_cast<const TINT32*>(a_pPacket->GetParamPointer()));
	return strLine;
}

// The attack the last message 12 carried.
AAttackMessage s_oIOActionsAttack;

// The attack is copied while the message is being delivered, so tests can look at its fields after
// the raise has returned.
void IOActionsNoteMessage(const ABaseEntity* a_pEntity, const AEntityIOPacket* a_pPacket)
{
	IOActionsNote(a_pEntity, IOActionsMessageLine(a_pPacket));
	if (a_pPacket->GetMessage() == AAttackMessage::MESSAGE_Attack)
		s_oIOActionsAttack = *static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
}

// A plain entity noting the operations the actions call on it.
class IOActionsPlainEntity : public ABaseEntity
{
public:
	explicit IOActionsPlainEntity(TINT a_iID)
	{
		SetID(a_iID);
		SetFlags(GetFlags() | FLAG_Visible);
	}

	// Noted and then carried out, unlike SetActive, OnReset and OnDestroy below, which just leave
	// a line and do not call the base class.
	void SetVisible(TBOOL a_bVisible) override
	{
		IOActionsNote(this, std::string("visible ") + (a_bVisible ? "1" : "0"));
		ABaseEntity::SetVisible(a_bVisible);
	}
	void SetActive(TBOOL a_bActive) override { IOActionsNote(this, std::string("active ") + (a_bActive ? "1" : "0")); }
	void OnReset(ABaseEntity*) override { IOActionsNote(this, "reset"); }
	void SetTransform(const Varen::TMatrix44& a_rTransform) override
	{
		IOActionsNote(this, "transform");
		ABaseEntity::SetTransform(a_rTransform);
	}
	void OnDestroy() override { IOActionsNote(this, "destroy"); }
	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override { IOActionsNoteMessage(this, a_pPacket); }
};

// An IO entity noting the same operations before it carries them out.
class IOActionsIOEntity : public AIOEntity
{
public:
	void SetVisible(TBOOL a_bVisible) override
	{
		IOActionsNote(this, std::string("visible ") + (a_bVisible ? "1" : "0"));
		AIOEntity::SetVisible(a_bVisible);
	}
	void SetActive(TBOOL a_bActive) override
	{
		IOActionsNote(this, std::string("active ") + (a_bActive ? "1" : "0"));
		AIOEntity::SetActive(a_bActive);
	}
	void OnReset(ABaseEntity* a_pCaller) override
	{
		IOActionsNote(this, "reset");
		AIOEntity::OnReset(a_pCaller);
	}
	void SetTransform(const Varen::TMatrix44& a_rTransform) override
	{
		IOActionsNote(this, "transform");
		AIOEntity::SetTransform(a_rTransform);
	}
	void OnDestroy() override
	{
		IOActionsNote(this, "destroy");
		AIOEntity::OnDestroy();
	}
	// The line is written before the base class acts on the message. A raised event can reach the
	// components from there, so the log reads "message 33:76" and then "offer 76".
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		IOActionsNoteMessage(this, a_pPacket);
		AIOEntity::OnMessage(a_pCaller, a_pPacket);
	}
};

// Notes every action its owner offers it ("offer <number>") and what the record carried.
class IOActionsRecordingComponent : public AIOEntityComponent
{
public:
	explicit IOActionsRecordingComponent(AIOEntity* a_pOwner) : AIOEntityComponent(-1, a_pOwner) {}

	// Keeps the pointers it was given and copies nothing, so a test can check that the very record
	// of the template was handed on and who was named as the caller. It reports the action as
	// handled whatever its number is.
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override
	{
		IOActionsNote(a_pEntity, "offer " + std::to_string(a_pAction->action));
		m_pLastOffer = a_pAction;
		m_pLastCaller = a_pCaller;
		return TTRUE;
	}

	const AIOActionData* m_pLastOffer = TNULL;
	ABaseEntity* m_pLastCaller = TNULL;
};

// Builds an action whose arguments are integers in block order. For most selector actions the
// first one is the selector, so {25, {1, 0}} hides the linked entities; with no integers the block
// stays empty.
IOActionSpec IOActionsAct(int32_t a_iAction, const std::vector<int32_t>& a_vecInts = {})
{
	IOActionSpec oAction;
	oAction.m_iAction = a_iAction;
	for (int32_t iValue : a_vecInts) oAction.m_oArguments.Int(iValue);
	return oAction;
}

// For the actions with a single float argument, namely the timer (49) and the two screen fades (31
// and 32).
IOActionSpec IOActionsFloatAct(int32_t a_iAction, float a_fValue)
{
	IOActionSpec oAction;
	oAction.m_iAction = a_iAction;
	oAction.m_oArguments.Float(a_fValue);
	return oAction;
}

IOEventSpec IOActionsOn(int32_t a_iEvent, std::vector<IOActionSpec> a_vecActions)
{
	IOEventSpec oEvent;
	oEvent.m_iEvent = a_iEvent;
	oEvent.m_vecActions = std::move(a_vecActions);
	return oEvent;
}

// The threshold is the event's parameter record, not an argument of its action; the counter events
// compare the counter with it.
IOEventSpec IOActionsThreshold(int32_t a_iEvent, int32_t a_iThreshold, IOActionSpec a_oAction)
{
	IOEventSpec oEvent = IOActionsOn(a_iEvent, {std::move(a_oAction)});
	oEvent.m_oParameters.Int(a_iThreshold);
	return oEvent;
}

// Builds a small level of five entities from containers in memory and raises events on the first
// one. Build must run before the accessors are used, and a test may call TearDown and Build again
// to go through several cases.
class AIOEntityActionsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The class record is set up once for the process and left in place, so later tests and
		// repeated SetUp calls skip this.
		if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
		s_mapIOActionsLog.clear();
	}

	// Entities go first, because they were set up from the templates and from the records in
	// m_oObjects, which must outlive them. It also works when nothing is left, as happens after
	// tests that have already called it in their loops.
	void TearDown() override
	{
		m_vecIOEntities.clear();
		m_vecPlainEntities.clear();
		m_pTemplates.reset();
		m_oObjects.Close();
		s_mapIOActionsLog.clear();
	}

	// The acting entity (its template "actor" of a_vecEvents, the link records a_vecLinks), two
	// IO entities without IO data (a link entry and the last target, each with a recording
	// component), a plain link entry and a plain caller. Set up in the entities' order; the
	// logs are cleared afterwards.
	void Build(std::vector<IOEventSpec> a_vecEvents, std::vector<IOLinkSpec> a_vecLinks = {IOLinkSpec{
	                                                     0, 0, {kIOActionsLinkIO, kIOActionsLinkPlain, kIOActionsMissing}}})
	{
		// The order of the specs decides the index of each entity: actor 0, linked 1, last 2.
		// Self, LinkedIO, Last and m_apComponents all rely on it.
		IOObjectSpec oSelf;
		oSelf.m_iId = kIOActionsSelf;
		oSelf.m_strName = "actor";
		// The record names a file with an extension, while the template is stored under "actor".
		oSelf.m_strTemplate = "actor.vrb";
		// Tests compute with this position; a caller moved to the actor, for example, ends at x 1
		// and z 3.
		oSelf.m_afPosition = {1.0f, 2.0f, 3.0f, 1.0f};
		oSelf.m_vecLinks = std::move(a_vecLinks);
		IOObjectSpec oLinked;
		oLinked.m_iId = kIOActionsLinkIO;
		oLinked.m_strName = "linked";
		oLinked.m_afPosition = {5.0f, 6.0f, 7.0f, 1.0f};
		IOObjectSpec oLast;
		oLast.m_iId = kIOActionsLast;
		oLast.m_strName = "last";
		oLast.m_afPosition = {-4.0f, 0.0f, 9.0f, 1.0f};

		RecordImage oTemplates;
		WriteIOTemplate(oTemplates, IOTemplateSpec{"actor", std::move(a_vecEvents)});
		RecordImage oObjects;
		WriteIOObjects(oObjects, IOObjectsSpec{{oSelf, oLinked, oLast}, {}});
		m_oFiles.Add("ioactions_templates.vrb", oTemplates);
		m_oFiles.Add("ioactions_objects.vrb", oObjects);
		m_pTemplates = std::make_unique<AIOTemplateManager>();
		m_pTemplates->LoadTemplates("ioactions_templates.vrb");
		// Stops here if the template was refused. Otherwise the actor would have no IO data and be
		// given a recording component like the others.
		ASSERT_NE(nullptr, m_pTemplates->FindTemplate("actor"));
		ASSERT_EQ(Varen::TVRB::ERROR_OK, m_oObjects.Load("ioactions_objects.vrb", 0));
		const AIOObjectList* pList = AIOData::FindObjects(&m_oObjects);
		ASSERT_NE(nullptr, pList);

		// The link entry must be pushed first and the caller second, as the accessors go by index.
		// Both exist before any IO entity runs OnLevelLoaded.
		m_vecPlainEntities.push_back(std::make_unique<IOActionsPlainEntity>(kIOActionsLinkPlain));
		m_vecPlainEntities.push_back(std::make_unique<IOActionsPlainEntity>(kIOActionsCaller));
		for (TINT i = 0; i < pList->numRecords; i++) {
			m_vecIOEntities.push_back(std::make_unique<IOActionsIOEntity>());
			AIOEntity& rEntity = *m_vecIOEntities.back();
			rEntity.InitFromObjectRecord(&pList->records.Get()[i], &m_oObjects);
			rEntity.OnCreate();
			// True for the linked and the last entity, which name no template. The actor's slot
			// stays null, so LinkedComponent must not be changed to index 0.
			if (rEntity.GetIOData() == TNULL) {
				m_apComponents[i] = new IOActionsRecordingComponent(&rEntity);
				rEntity.AddComponent(m_apComponents[i]);
			}
		}
		// A loop of its own, so that every entity exists before the first one handles the level
		// load; the actor comes first but links to an entity made after it.
		for (auto& rpEntity : m_vecIOEntities) rpEntity->OnLevelLoaded();
		// Gives selector 4 an entity to find. Tests that check the last target afterwards start
		// from this value.
		Self().SetLastTarget(&Last());
		// Drops whatever the setup noted, so a log holds just what the raised events caused.
		s_mapIOActionsLog.clear();
	}

	AIOEntity& Self() { return *m_vecIOEntities.at(0); }
	AIOEntity& LinkedIO() { return *m_vecIOEntities.at(1); }
	AIOEntity& Last() { return *m_vecIOEntities.at(2); }
	ABaseEntity& LinkedPlain() { return *m_vecPlainEntities.at(0); }
	ABaseEntity& Caller() { return *m_vecPlainEntities.at(1); }
	IOActionsRecordingComponent& LinkedComponent() { return *m_apComponents[1]; }

	// The event of the action under test, raised by the plain caller.
	void Raise(TINT a_iEvent = kIOActionsEvent) { Self().RaiseEvent(a_iEvent, &Caller()); }

	// Looking up an id that noted nothing creates an empty list, so tests can compare it without
	// checking for the entry first.
	static const std::vector<std::string>& Log(TINT a_iID) { return s_mapIOActionsLog[a_iID]; }
	static TBOOL Saw(TINT a_iID, const std::string& a_strLine)
	{
		const std::vector<std::string>& rLog = Log(a_iID);
		return std::find(rLog.begin(), rLog.end(), a_strLine) != rLog.end();
	}

	GameTest::ContainerFiles m_oFiles;
	std::unique_ptr<AIOTemplateManager> m_pTemplates;
	Varen::TVRB m_oObjects;
	std::vector<std::unique_ptr<AIOEntity>> m_vecIOEntities;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecPlainEntities;
	// By record; owned by their entities.
	IOActionsRecordingComponent* m_apComponents[3] = {};
};

using IOActionsLog = std::vector<std::string>;

// Checks the table in both directions over the full range: a listed number must have a handler and
// an unlisted one, such as 30, must have none. Giving a new action a handler means adding its
// number here.
TEST_F(AIOEntityActionsTest, TheClassRecordFillsExactlyTheNumbersThatHaveHandlers)
{
	const std::vector<TINT> vecHandled = {12, 13, 14, 15, 18, 19, 23, 24, 25, 27, 28, 29, 31, 32, 34, 35,
	                                      36, 38, 39, 41, 42, 43, 45, 47, 49, 53, 55, 56, 57, 58, 59, 60,
	                                      61, 62, 63, 65, 67, 68, 69, 70, 71, 72, 74, 75, 76, 77};
	for (TINT i = 0; i < AIOEntity::NUM_ACTIONS; i++) {
		const TBOOL bHandled = std::find(vecHandled.begin(), vecHandled.end(), i) != vecHandled.end();
		EXPECT_EQ(bHandled, AIOEntity::GetActionHandler(i) != nullptr) << "action " << i;
	}
	// The signals share one handler, the keyframe forwards another.
	EXPECT_EQ(AIOEntity::GetActionHandler(12), AIOEntity::GetActionHandler(77));
	EXPECT_EQ(AIOEntity::GetActionHandler(68), AIOEntity::GetActionHandler(71));
}

// Who is acted on, per (action, selector).
enum : unsigned
{
	// One bit per entity lets a case name several reached entities in one value; 0 means that
	// nobody may note the effect.
	IOACTIONS_SELF = 0x1,
	IOACTIONS_LINKIO = 0x2,
	IOACTIONS_LINKPLAIN = 0x4,
	IOACTIONS_CALLER = 0x8,
	IOACTIONS_LAST = 0x10,
	IOACTIONS_LINKS = IOACTIONS_LINKIO | IOACTIONS_LINKPLAIN,
};

// One row of the selector table: an action with its arguments, the line it should cause and the
// set of entities that should show that line.
struct IOActionsSelectorCase
{
	int32_t m_iAction;
	// The first value is the selector in most rows. Action 53 is different: its values are the
	// strength and the amount of the attack, and it goes to the caller in any case.
	std::vector<int32_t> m_vecArgs;
	// The line each reached entity notes.
	const char* m_szEffect;
	unsigned m_uiReached;
};

// Read together, the rows give 0 as the entity itself, 1 as the links, 2 as the caller and 4 as
// the last target, with 3 reaching nobody. Not every action honours them all: 24 removes just the
// first link and ignores the caller, 42 and 47 ignore the caller too. Action 35 moves the caller
// to the chosen entity, so with selector 2 there is nowhere to go.
const IOActionsSelectorCase kIOActionsSelectorCases[] = {
    {12, {1, 0}, "message 33:12", IOACTIONS_LINKS},
    {13, {4, 0}, "message 33:13", IOACTIONS_LAST},
    {74, {1, 0}, "message 33:74", IOACTIONS_LINKS},
    {77, {2, 0}, "message 33:77", 0},
    {15, {3, 0}, "message 33:15", 0},
    {24, {0}, "destroy", IOACTIONS_SELF},
    {24, {1}, "destroy", IOACTIONS_LINKIO},
    {24, {2}, "destroy", 0},
    {24, {4}, "destroy", IOACTIONS_LAST},
    {25, {0, 0}, "visible 0", IOACTIONS_SELF},
    {25, {1, 0}, "visible 0", IOACTIONS_LINKS},
    {25, {2, 0}, "visible 0", IOACTIONS_CALLER},
    {25, {4, 0}, "visible 0", IOACTIONS_LAST},
    {25, {3, 0}, "visible 0", 0},
    {25, {1, 1}, "visible 1", IOACTIONS_LINKS},
    {35, {0}, "transform", IOACTIONS_CALLER},
    {35, {1}, "transform", IOACTIONS_CALLER},
    {35, {2}, "transform", 0},
    {35, {4}, "transform", IOACTIONS_CALLER},
    {42, {0}, "active 1", IOACTIONS_SELF},
    {42, {1}, "active 1", IOACTIONS_LINKS},
    {42, {2}, "active 1", 0},
    {42, {4}, "active 1", IOACTIONS_LAST},
    {43, {1}, "active 0", IOACTIONS_LINKS},
    {43, {4}, "active 0", IOACTIONS_LAST},
    {47, {0}, "reset", IOACTIONS_SELF},
    {47, {1}, "reset", IOACTIONS_LINKS},
    {47, {2}, "reset", 0},
    {47, {4}, "reset", IOACTIONS_LAST},
    {53, {2, 3}, "message 12", IOACTIONS_CALLER},
    {55, {}, "message 17", IOACTIONS_CALLER},
    {41, {}, "message 17", 0},
};

// Runs each row in a fresh level and asks all five entities whether they noted the effect, so an
// entity reached by mistake fails the case as well as one left out.
TEST_F(AIOEntityActionsTest, EachSelectorReachesItsEntitiesAndNoOthers)
{
	const std::pair<TINT, unsigned> aWho[] = {{kIOActionsSelf, IOACTIONS_SELF},
	                                          {kIOActionsLinkIO, IOACTIONS_LINKIO},
	                                          {kIOActionsLinkPlain, IOACTIONS_LINKPLAIN},
	                                          {kIOActionsCaller, IOACTIONS_CALLER},
	                                          {kIOActionsLast, IOACTIONS_LAST}};
	for (const IOActionsSelectorCase& rCase : kIOActionsSelectorCases) {
		SCOPED_TRACE("action " + std::to_string(rCase.m_iAction) + " selector " +
		             (rCase.m_vecArgs.empty() ? std::string("-") : std::to_string(rCase.m_vecArgs[0])));
		// The default link record is used: an IO entity, a plain one and an id without an entity,
		// so the rows with selector 1 also pass over a missing link.
		Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(rCase.m_iAction, rCase.m_vecArgs)})});
		Raise();
		for (const auto& [iID, uiBit] : aWho)
			EXPECT_EQ((rCase.m_uiReached & uiBit) != 0, Saw(iID, rCase.m_szEffect)) << "entity " << iID;
		// Entities, last target and logs change during a case, so the next one starts from a new
		// level.
		TearDown();
		SetUp();
	}
}

// Changes of the acting entity's own state. It starts with counter 3, 10 hit points, script
// flag 1 and no timer.
struct IOActionsSelfCase
{
	const char* m_szName;
	IOActionSpec m_oAction;
	TINT m_iCounter;
	TINT m_iHitPoints;
	// The script flags alone, after masking. Flag 0 is bit 0x1 and flag 1 is bit 0x2, so the
	// starting value is 0x2.
	TUINT32 m_uiScriptFlags;
	TFLOAT m_fTimer;
};

TEST_F(AIOEntityActionsTest, HandlersChangeTheirEntitysCounterFlagsHitPointsAndTimer)
{
	// Traced from the start values: adding -4 to counter 3 gives -1, setting flag 0 turns 0x2 into
	// 0x3, and 4 points of damage leave 6 of 10. Flag indices 4 and -1 change nothing. For action
	// 45 the second argument, 7, is the new value and the 99 before it has no effect.
	const IOActionsSelfCase aCases[] = {
	    {"set counter", IOActionsAct(18, {5}), 5, 10, 0x2, 0.0f},
	    {"add to counter", IOActionsAct(19, {-4}), -1, 10, 0x2, 0.0f},
	    {"set flag 0", IOActionsAct(23, {0, 1}), 3, 10, 0x3, 0.0f},
	    {"clear flag 1", IOActionsAct(23, {1, 0}), 3, 10, 0x0, 0.0f},
	    {"flag index 4", IOActionsAct(23, {4, 1}), 3, 10, 0x2, 0.0f},
	    {"flag index -1", IOActionsAct(23, {-1, 1}), 3, 10, 0x2, 0.0f},
	    {"damage self", IOActionsAct(38, {0, 4}), 3, 6, 0x2, 0.0f},
	    {"damage selector 1", IOActionsAct(38, {1, 4}), 3, 10, 0x2, 0.0f},
	    {"damage selector 2", IOActionsAct(38, {2, 4}), 3, 10, 0x2, 0.0f},
	    {"set hit points", IOActionsAct(45, {99, 7}), 3, 7, 0x2, 0.0f},
	    {"set timer", IOActionsFloatAct(49, 2.5f), 3, 10, 0x2, 2.5f},
	    {"none", IOActionsAct(41), 3, 10, 0x2, 0.0f},
	};
	for (const IOActionsSelfCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Build({IOActionsOn(kIOActionsEvent, {rCase.m_oAction})});
		// Set after Build, which creates the entity anew for every case.
		Self().SetCounter(3);
		Self().SetHitPoints(10);
		Self().SetIOFlag(AIOEntity::IOFLAG_Script1, TTRUE);
		Raise();
		EXPECT_EQ(rCase.m_iCounter, Self().GetCounter());
		EXPECT_EQ(rCase.m_iHitPoints, Self().GetHitPoints());
		// Other IO flags may be set by the level setup, so they are masked out before comparing.
		EXPECT_EQ(rCase.m_uiScriptFlags, Self().GetIOFlags() & AIOEntity::IOFLAG_ScriptMask);
		EXPECT_EQ(rCase.m_fTimer, Self().GetTimerPeriod());
		TearDown();
		SetUp();
	}
}

// Two hits of 4 on 8 hit points: the first leaves 4 and raises nothing, the second reaches 0 and
// raises event 46. Its action 55 messages the caller, which shows that the caller of event 40 was
// passed on to the nested event.
TEST_F(AIOEntityActionsTest, DamageToZeroRaisesDestroyedWithTheEventsCaller)
{
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(38, {0, 4})}), IOActionsOn(46, {IOActionsAct(55)})});
	Self().SetHitPoints(8);
	Raise();
	EXPECT_TRUE(Log(kIOActionsCaller).empty());
	Raise();
	EXPECT_EQ(0, Self().GetHitPoints());
	EXPECT_EQ((IOActionsLog{"message 17"}), Log(kIOActionsCaller));
}

TEST_F(AIOEntityActionsTest, ASignalToItselfRunsTheSignalledEventBeforeTheRestOfTheFirst)
{
	// The signal is the first action and "visible 1" the second. Event 12 sets "visible 0", so the
	// log shows whether it ran in between or after the list was finished. The links are per event
	// and action index, hence one record for (0, 1) and one for (1, 0).
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(12, {0, 0}), IOActionsAct(25, {1, 1})}),
	       IOActionsOn(12, {IOActionsAct(25, {1, 0})})},
	      {IOLinkSpec{0, 1, {kIOActionsLinkPlain}}, IOLinkSpec{1, 0, {kIOActionsLinkPlain}}});
	Raise();
	EXPECT_EQ((IOActionsLog{"visible 0", "visible 1"}), Log(kIOActionsLinkPlain));

	// Without IO data the record itself, arguments and all, goes to the components.
	AIOEventData oNoEvent = {};
	const AIOActionData* pSignal = &Self().GetIOData()->events.Get()[0].actions.Get()[0];
	// Runs the actor's record on an entity that has no IO data. The component is then told that
	// the caller is the linked entity itself, not the caller given here.
	LinkedIO().RunAction(pSignal, &oNoEvent, &Caller());
	EXPECT_EQ((IOActionsLog{"offer 12"}), Log(kIOActionsLinkIO));
	EXPECT_EQ(pSignal, LinkedComponent().m_pLastOffer);
	EXPECT_EQ(&LinkedIO(), LinkedComponent().m_pLastCaller);
}

TEST_F(AIOEntityActionsTest, AddingMinusOneToCounterZeroRaisesEqualAboveBelowUnderTheirThresholds)
{
	// Each counter event signals the plain link with its own number when it runs.
	auto Signal = [](int32_t a_iNumber) { return IOActionsAct(a_iNumber, {1, 0}); };
	std::vector<IOLinkSpec> vecLinks;
	// Link records go by the event's position in the template, not by its number. Position 0 is
	// the event that changes the counter, so the six counter events are 1 to 6.
	for (int32_t iEvent = 1; iEvent <= 6; iEvent++) vecLinks.push_back(IOLinkSpec{iEvent, 0, {kIOActionsLinkPlain}});
	// The counter goes from 0 to -1. Equal to -1, above -2 and below 0 hold and signal 12, 13 and
	// 14; equal to 0, above -1 and below -1 do not, so the comparisons are strict. The template
	// lists them in another order on purpose to show that equal runs first, then above, then
	// below.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(19, {-1})}), IOActionsThreshold(21, 0, Signal(14)),
	       IOActionsThreshold(22, -2, Signal(13)), IOActionsThreshold(20, -1, Signal(12)),
	       IOActionsThreshold(20, 0, Signal(15)), IOActionsThreshold(22, -1, Signal(74)),
	       IOActionsThreshold(21, -1, Signal(75))},
	      vecLinks);
	Raise();
	EXPECT_EQ(-1, Self().GetCounter());
	EXPECT_EQ((IOActionsLog{"message 33:12", "message 33:13", "message 33:14"}), Log(kIOActionsLinkPlain));
}

TEST_F(AIOEntityActionsTest, MovingTheCallerToAMissingFirstLinkLeavesItWhereItIs)
{
	// The missing id comes first and a valid one second: the action uses the first entry and does
	// not go on to the next. Event 41 then moves the caller to the actor itself and shows that the
	// action does work.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(35, {1})}), IOActionsOn(41, {IOActionsAct(35, {0})})},
	      {IOLinkSpec{0, 0, {kIOActionsMissing, kIOActionsLinkIO}}});
	Caller().SetPosition(Varen::TVector4(8.0f, 8.0f, 8.0f, 1.0f));
	Raise();
	EXPECT_TRUE(Log(kIOActionsCaller).empty());
	EXPECT_EQ(8.0f, Caller().GetPosition().x);

	Raise(41);
	EXPECT_EQ((IOActionsLog{"transform"}), Log(kIOActionsCaller));
	EXPECT_EQ(1.0f, Caller().GetPosition().x);
	EXPECT_EQ(3.0f, Caller().GetPosition().z);
}

TEST_F(AIOEntityActionsTest, SignalsAndAttacksCarryPointersToTheirParameters)
{
	// Two actions in one event: the signal goes to all links, the attack with strength 2 and
	// amount 9 to the caller.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(76, {1, 0}), IOActionsAct(53, {2, 9})})});
	// Turned a quarter about z: the up axis no longer points up and becomes the direction.
	Varen::TMatrix44 oTilted = Varen::TMatrix44::IDENTITY;
	oTilted.RotateZ(1.5707964f);
	oTilted.SetTranslation(Self().GetPosition());
	Self().SetTransform(oTilted);
	// Straight above the actor, which stands at (1, 2, 3). The direction between them is then (0,
	// 1, 0) and differs clearly from the tilted up axis.
	Caller().SetPosition(Varen::TVector4(1.0f, 12.0f, 3.0f, 1.0f));
	// Turning the actor was noted as a transform, and that line is not part of the result.
	s_mapIOActionsLog.clear();
	Raise();

	// The linked IO entity raises event 76 from the number the message points to.
	EXPECT_EQ((IOActionsLog{"message 33:76", "offer 76"}), Log(kIOActionsLinkIO));
	EXPECT_EQ((IOActionsLog{"message 33:76"}), Log(kIOActionsLinkPlain));
	// Each entry in turn was the last target; the missing one is skipped.
	EXPECT_EQ(&LinkedPlain(), Self().GetLastTarget());

	ASSERT_EQ((IOActionsLog{"message 12"}), Log(kIOActionsCaller));
	EXPECT_EQ(0, s_oIOActionsAttack.m_eType);
	// The block was {2, 9}: the second argument becomes the value and the first the strength.
	EXPECT_EQ(9, s_oIOActionsAttack.m_iValue);
	EXPECT_EQ(2, s_oIOActionsAttack.m_iStrength);
	EXPECT_FALSE(s_oIOActionsAttack.m_bFlag);
	// The attack's position is the caller's, at height 12, and not the actor's, at height 2.
	EXPECT_EQ(12.0f, s_oIOActionsAttack.m_vPosition.y);
	const Varen::TVector4& rvUp = oTilted.AsBasisVector4(1);
	EXPECT_NEAR(rvUp.x, s_oIOActionsAttack.m_vDirection.x, 1e-5f);
	EXPECT_NEAR(rvUp.y, s_oIOActionsAttack.m_vDirection.y, 1e-5f);

	// Upright, the attack points from the entity to the caller.
	Self().SetTransform(Self().GetInitialTransform());
	// The caller is 10 units above the actor, and the offset (0, 10, 0) is normalised to (0, 1,
	// 0).
	Raise();
	EXPECT_NEAR(0.0f, s_oIOActionsAttack.m_vDirection.x, 1e-6f);
	EXPECT_NEAR(1.0f, s_oIOActionsAttack.m_vDirection.y, 1e-6f);
}

// Such numbers cannot come from a template, as AIOData refuses it on loading, so the records are
// made by hand and run directly. They must skip the handler table, which has no entry for them,
// and still reach the components.
TEST_F(AIOEntityActionsTest, NumbersOutsideTheTableGoToTheComponents)
{
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(41)})});
	AIOEventData oNoEvent = {};
	for (int32_t iNumber : {79, -1, 1000}) {
		const AIOActionData oForeign = {iNumber, 0.0f, TNULL};
		LinkedIO().RunAction(&oForeign, &oNoEvent, &Caller());
	}
	EXPECT_EQ((IOActionsLog{"offer 79", "offer -1", "offer 1000"}), Log(kIOActionsLinkIO));
}

std::vector<std::string> s_vecIOActionsLogLines;

// Takes lines of any level, so the counts below also catch a line that was logged under another
// level than expected.
void IOActionsCollectLog(TINT, const TCHAR* a_szMessage)
{
	s_vecIOActionsLogLines.push_back(a_szMessage);
}

TEST_F(AIOEntityActionsTest, AnEventThatSignalsItselfStopsAtTheNestingLimitWithOneLogLine)
{
	// Event 12 first notes one line on the plain link and then signals itself, so the number of
	// lines is the number of times it ran.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(12, {0, 0})}),
	       IOActionsOn(12, {IOActionsAct(25, {1, 0}), IOActionsAct(12, {0, 0})})},
	      {IOLinkSpec{1, 0, {kIOActionsLinkPlain}}});
	s_vecIOActionsLogLines.clear();
	Varen::TUtil::LogSink fnPrevious = Varen::TUtil::SetLogSink(&IOActionsCollectLog);
	Raise();
	// The former sink is put back before the checks, so that a failing check does not leave this
	// one installed.
	Varen::TUtil::SetLogSink(fnPrevious);
	EXPECT_EQ(1u, s_vecIOActionsLogLines.size());
	// Event 40 is the first level; each event 12 below it runs until the limit.
	EXPECT_EQ(size_t(AIOEntity::MAX_EVENT_DEPTH - 1), Log(kIOActionsLinkPlain).size());

	// The chain has unwound: the entity raises again as before.
	s_vecIOActionsLogLines.clear();
	fnPrevious = Varen::TUtil::SetLogSink(&IOActionsCollectLog);
	Raise();
	Varen::TUtil::SetLogSink(fnPrevious);
	EXPECT_EQ(1u, s_vecIOActionsLogLines.size());
	// The plain link's log was not cleared between the raises, so it holds the runs of both.
	EXPECT_EQ(size_t(2 * (AIOEntity::MAX_EVENT_DEPTH - 1)), Log(kIOActionsLinkPlain).size());
}

// The depth limit bounds how deep a chain of events runs, the chain's budget how much it runs:
// an event that signals itself k times stops at the budget with one line for each limit, and
// the next chain has a budget of its own.
TEST_F(AIOEntityActionsTest, AnEventThatSignalsItselfManyTimesStopsAtTheChainsBudgetWithOneWarning)
{
	// Event 12 runs below event 40, which counts against the budget too.
	const size_t uiDeepest = AIOEntity::MAX_EVENT_DEPTH - 1;
	// Event 40 takes one unit of the budget, and what is left is available to event 12.
	const size_t uiBudget = AIOEntity::MAX_CHAIN_EVENTS - 1;
	// With one signal the chain is a single line and ends at the depth limit without using up the
	// budget. With two or eight it branches at each level and would multiply, so the budget stops
	// it; the result is the same for both, as the count depends on the budget and not on the
	// branching.
	const struct
	{
		int m_iSignals;
		size_t m_uiRuns;
		size_t m_uiWarnings;
	} aCases[] = {{1, uiDeepest, 0}, {2, uiBudget, 1}, {8, uiBudget, 1}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iSignals);
		// Comes before the signals, so a run is noted even when the signals after it are refused.
		std::vector<IOActionSpec> vecActions = {IOActionsAct(25, {1, 0})};
		for (int i = 0; i < rCase.m_iSignals; i++) vecActions.push_back(IOActionsAct(12, {0, 0}));
		Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(12, {0, 0})}), IOActionsOn(12, vecActions)},
		      {IOLinkSpec{1, 0, {kIOActionsLinkPlain}}});
		// The second chain must run as much as the first. A budget that was not given back would
		// leave the total short of twice the runs.
		for (size_t uiChain = 1; uiChain <= 2; uiChain++) {
			// A new capture for each chain, so the counts are per chain while the entity's log
			// keeps adding up.
			VarenTest::LogCapture oLog;
			Raise();
			EXPECT_EQ(uiChain * rCase.m_uiRuns, Log(kIOActionsLinkPlain).size());
			EXPECT_EQ(1u, oLog.Count(Varen::TUtil::LOGLEVEL_ERROR, "deep inside its own events"));
			EXPECT_EQ(rCase.m_uiWarnings, oLog.Warnings().size());
			// One line for the depth limit plus the warnings, and nothing else: refused signals do
			// not log one by one.
			EXPECT_EQ(1u + rCase.m_uiWarnings, oLog.Count());
		}
		TearDown();
	}
}

TEST_F(AIOEntityActionsTest, KeyframeActionsReachLinkedIOEntitiesAndReportOthers)
{
	// Each of the four actions has its own link record under its index. The plain and the missing
	// entry are in the first, so exactly one assertion is expected, while the missing one is
	// passed over silently.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(68, {1, 0, 0, 0}), IOActionsAct(69), IOActionsAct(70), IOActionsAct(71)})},
	      {IOLinkSpec{0, 0, {kIOActionsLinkPlain, kIOActionsMissing, kIOActionsLinkIO}},
	       IOLinkSpec{0, 1, {kIOActionsLinkIO}}, IOLinkSpec{0, 2, {kIOActionsLinkIO}}, IOLinkSpec{0, 3, {kIOActionsLinkIO}}});
	// Starts after Build, so assertions from the level setup are not counted here.
	VarenTest::AssertCapture oAsserts;
	Raise();
	EXPECT_EQ(1u, oAsserts.Count());
	EXPECT_TRUE(oAsserts.Saw("( this == TNULL ) || IsA( &TGetClass( C ) )"));
	EXPECT_EQ((IOActionsLog{"offer 68", "offer 69", "offer 70", "offer 71"}), Log(kIOActionsLinkIO));
	EXPECT_TRUE(Log(kIOActionsLinkPlain).empty());
	// The keyframe actions name the acting entity as the caller, not the one that raised the
	// event.
	EXPECT_EQ(&Self(), LinkedComponent().m_pLastCaller);
}

TEST_F(AIOEntityActionsTest, ShakesStartTheUpdatersOfEveryShakenIOEntity)
{
	IOActionSpec oShake;
	oShake.m_iAction = 39;
	oShake.m_oArguments.Int(1).Float(6.0f).Float(10.0f).Float(0.5f).Float(1.0f).Float(0.1f);
	// The plain link entry gets no updater at level load, and is skipped.
	VarenTest::AssertCapture oAsserts;
	// Build is inside the capture this time, because the assertion for the plain link comes from
	// the level load. The total is still 1 after the raise, so shaking adds none.
	Build({IOActionsOn(kIOActionsEvent, {oShake})});
	Raise();
	EXPECT_EQ(1u, oAsserts.Count());
	// Updaters are found by the address of the action record, which is why the record is taken
	// from the loaded data and not from the spec.
	const AIOActionData* pShake = &Self().GetIOData()->events.Get()[0].actions.Get()[0];
	ASSERT_NE(nullptr, LinkedIO().FindUpdater(pShake));
	EXPECT_TRUE(LinkedIO().FindUpdater(pShake)->IsActive());
	// Selector 1 leaves the entity's own shake alone.
	ASSERT_NE(nullptr, Self().FindUpdater(pShake));
	// The actor does have an updater for the record, so it is the selector that decides which one
	// starts and not whether one exists.
	EXPECT_FALSE(Self().FindUpdater(pShake)->IsActive());
}

TEST_F(AIOEntityActionsTest, TimedActionsActAtOnceOrStartTheirUpdaters)
{
	// Move by the data's (1, 2, 3) at once: its y goes to the game's z, its z against the game's y.
	IOActionSpec oMove;
	oMove.m_iAction = 60;
	oMove.m_oArguments.Float(0.0f).Float(1.0f).Float(2.0f).Float(3.0f).Int(0).Float(0.0f).Float(0.0f).Float(0.0f).Int(0).Int(0).Int(0);
	// A quarter turn about y over a second.
	IOActionSpec oRotate;
	oRotate.m_iAction = 59;
	oRotate.m_oArguments.Float(1.0f).Float(90.0f).Int(0).Int(2).Int(0).Float(0.0f).Float(0.0f).Int(0).Int(0).Int(0).Int(0);
	Build({IOActionsOn(kIOActionsEvent, {oMove}), IOActionsOn(41, {oRotate}), IOActionsOn(42, {IOActionsAct(72)})});
	// The duration is 0, so the move is finished on return. From (1, 2, 3) the x becomes 1 + 1 =
	// 2, the y 2 - 3 = -1 and the z 3 + 2 = 5.
	Raise();
	EXPECT_EQ(2.0f, Self().GetPosition().x);
	EXPECT_EQ(-1.0f, Self().GetPosition().y);
	EXPECT_EQ(5.0f, Self().GetPosition().z);

	Raise(41);
	const AIOActionData* pRotate = &Self().GetIOData()->events.Get()[1].actions.Get()[0];
	ASSERT_NE(nullptr, Self().FindUpdater(pRotate));
	EXPECT_TRUE(Self().FindUpdater(pRotate)->IsActive());
	// Action 72 has no arguments and stops the running rotation; the updater stays and is just no
	// longer active.
	Raise(42);
	EXPECT_FALSE(Self().FindUpdater(pRotate)->IsActive());
}

TEST_F(AIOEntityActionsTest, CheckpointActionsRegisterEnableAndDisableTheEntity)
{
	IOEventSpec oRegister = IOActionsOn(58, {IOActionsAct(58, {0})});
	// The parameter record belongs to event 58. Event 59 carries the same action but has no such
	// record, and running it registers nothing.
	oRegister.m_oParameters.Int(1);
	IOEventSpec oUnlisted = IOActionsOn(59, {IOActionsAct(58, {0})});
	Build({oRegister, IOActionsOn(56, {IOActionsAct(56)}), IOActionsOn(57, {IOActionsAct(57)}), oUnlisted});
	// Created after the level and not passed to anyone; the actions find it on their own.
	AGameStatus oStatus;
	Raise(59);
	EXPECT_EQ(0, oStatus.GetNumCheckPoints());
	Raise(58);
	ASSERT_EQ(1, oStatus.GetNumCheckPoints());
	ASSERT_NE(nullptr, oStatus.FindCheckPoint(&Self()));
	// Registering alone leaves the checkpoint disabled. It becomes the current one, index 0, when
	// it is enabled, and -1 stands for none after it has been disabled.
	EXPECT_FALSE(oStatus.FindCheckPoint(&Self())->m_bEnabled);
	Raise(56);
	EXPECT_TRUE(oStatus.FindCheckPoint(&Self())->m_bEnabled);
	EXPECT_EQ(0, oStatus.GetCurrentCheckPoint());
	Raise(57);
	EXPECT_FALSE(oStatus.FindCheckPoint(&Self())->m_bEnabled);
	EXPECT_EQ(-1, oStatus.GetCurrentCheckPoint());
}

TEST_F(AIOEntityActionsTest, ScreenFadesDarkenAndLightenTheFirstViewport)
{
	Build({IOActionsOn(kIOActionsEvent, {IOActionsFloatAct(31, 0.5f)}), IOActionsOn(41, {IOActionsFloatAct(32, 0.5f)})});
	// Without a controller nothing fades.
	Raise();
	// Declared before the controller, which is given its address and is destroyed and deleted
	// before this goes out of scope.
	AApplication oApplication;
	AGameStateController* pController = new AGameStateController(&oApplication);
	pController->Create();
	Raise();
	EXPECT_TRUE(pController->IsFadingOut(0));
	Raise(41);
	EXPECT_TRUE(pController->IsFadingIn(0));
	pController->Destroy();
	delete pController;
}

TEST_F(AIOEntityActionsTest, AChosenLinkBecomesTheLastTargetWhateverItIs)
{
	IOActionSpec oEffect = IOActionsAct(28, {1, 0});
	oEffect.m_oArguments.Text("spark").Int(3).Int(0);
	IOActionSpec oCallerEffect = IOActionsAct(28, {2, 0});
	oCallerEffect.m_oArguments.Text("spark").Int(3).Int(0);
	// Event 41 has selector 2 and so needs no link record. The record of the removal is under
	// index 2, the position of event 42.
	Build({IOActionsOn(kIOActionsEvent, {oEffect}), IOActionsOn(41, {oCallerEffect}), IOActionsOn(42, {IOActionsAct(24, {1})})},
	      {IOLinkSpec{0, 0, {kIOActionsLinkIO}}, IOLinkSpec{2, 0, {kIOActionsLinkPlain}}});
	Raise();
	EXPECT_EQ(&LinkedIO(), Self().GetLastTarget());
	// The caller is acted on but does not become the last target.
	Raise(41);
	EXPECT_EQ(&LinkedIO(), Self().GetLastTarget());
	// A plain first link of a removal is chosen but not removed.
	Raise(42);
	// The choice of a target comes before the test of its kind, so the last target changes even
	// though a plain entity is not removed.
	EXPECT_EQ(&LinkedPlain(), Self().GetLastTarget());
	EXPECT_FALSE(Saw(kIOActionsLinkPlain, "destroy"));
}

TEST_F(AIOEntityActionsTest, ARandomSignalReachesOneLinkEachTime)
{
	// Both links exist, since the sum below expects that every raise reaches one of them.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(14, {1, 1})})},
	      {IOLinkSpec{0, 0, {kIOActionsLinkIO, kIOActionsLinkPlain}}});
	ARandom oRandom;
	// A fixed seed makes the sequence repeatable, so the checks that both links were reached
	// cannot fail by chance.
	oRandom.GetRandom().SetSeed(66);
	constexpr size_t kIOActionsRaises = 40;
	for (size_t i = 0; i < kIOActionsRaises; i++) Raise();
	// The IO entity also notes an offer for the raised event, so its lines are counted by text.
	// The plain one notes nothing but the message, and the size of its log is enough.
	const size_t uiToIO = size_t(std::count(Log(kIOActionsLinkIO).begin(), Log(kIOActionsLinkIO).end(), "message 33:14"));
	const size_t uiToPlain = Log(kIOActionsLinkPlain).size();
	EXPECT_EQ(kIOActionsRaises, uiToIO + uiToPlain);
	EXPECT_GT(uiToIO, 0u);
	EXPECT_GT(uiToPlain, 0u);
}

TEST_F(AIOEntityActionsTest, AutosaveSavesTheCurrentProfileWhenTheManagerExists)
{
	Build({IOActionsOn(kIOActionsEvent, {IOActionsAct(34)})});
	// There is no autosave manager yet, and the action must simply do nothing.
	Raise();
	AApplication oApplication;
	AGameStateServices::SetApplication(&oApplication);
	oApplication.CreateSaveData();
	// The slot is marked as used before it is made the current one.
	oApplication.GetSaveData()->GetSlot(1)->m_bUsedSlot = 1;
	{
		// The scope ends the managers before the application, whose save data they were given, is
		// taken out of the services.
		APlayerProfileManager oProfiles(oApplication.GetSaveData());
		oProfiles.SetCurrentSaveSlot(1);
		SaveLoadSKU oSaveLoad(oApplication.GetSaveData());
		VarenTest::SaveStorageFake oStorage;
		AAutosaveManager oAutosave;
		Raise();
		// The first raise, without a manager, must not have been kept for later: one write belongs
		// to the second.
		EXPECT_EQ(1, oStorage.m_iWrites);
		EXPECT_EQ(1u, oStorage.m_mapFiles.count(SaveLoadSKU::SAVE_FILE_NAME));
	}
	// The application is a local object, so its address must not stay behind for other tests.
	AGameStateServices::SetApplication(TNULL);
}

// A type of projectile that flies straight at 10 units per second.
class AIOEntityActionsProjectileTest : public AIOEntityActionsTest
{
protected:
	// Adds entity data and a projectile manager to the level fixture. They are made after the base
	// setup, and Build is still left to the test.
	void SetUp() override
	{
		AIOEntityActionsTest::SetUp();
		GameTest::ContainerImage oProjectiles;
		ProjectileData oData;
		oData.m_fSpeed = 10.0f;
		oData.m_fGravity = 0.0f;
		WriteProjectileData(oProjectiles, AProjectileManager::GetProjectileDataName(PROJECTILE_TurretBullet), oData);
		const GameTest::ContainerImage oEmpty;
		// Every entity data file is provided, as Load goes through the set; those other than the
		// projectile file are empty images.
		for (TINT i = 0; i < AEntityData::FILE_Count; i++)
			m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)),
			             i == AEntityData::FILE_ProjectileData ? oProjectiles : oEmpty);
		m_pEntityData = new AEntityData;
		m_pEntityData->Load();
		m_pProjectiles = new AProjectileManager;
	}
	// Goes backwards through the setup: the entities first, then the manager, and the entity data
	// last, after the objects that may use it.
	void TearDown() override
	{
		AIOEntityActionsTest::TearDown();
		delete m_pProjectiles;
		m_pEntityData->Unload();
		delete m_pEntityData;
	}

	// The one projectile in flight, or null.
	const AProjectile* Flying() const
	{
		// A type may have no pool, which ends the loop before it starts and counts as nothing in
		// flight.
		const AProjectilePool* pPool = m_pProjectiles->GetPool(PROJECTILE_TurretBullet);
		for (TUINT32 i = 0; pPool != nullptr && i < pPool->GetSize(); i++)
			if (pPool->GetProjectile(i)->IsFlying()) return pPool->GetProjectile(i);
		return nullptr;
	}

	AEntityData* m_pEntityData = nullptr;
	AProjectileManager* m_pProjectiles = nullptr;
};

// Writes the 13 fields of action 65, 52 bytes as in the argument size table. With a_iKeep at 0 the
// type's own data is used and a_fSpeed has no effect; otherwise the values of the block apply.
IOActionSpec IOActionsFire(int32_t a_iSelector, int32_t a_iKeep, float a_fSpeed, int32_t a_iType = PROJECTILE_TurretBullet)
{
	IOActionSpec oFire;
	oFire.m_iAction = 65;
	oFire.m_oArguments.Int(a_iType).Int(a_iKeep);
	// The override: speed, gravity, sweep radius, damage, splash radius, lifetime.
	oFire.m_oArguments.Float(a_fSpeed).Float(0.0f).Float(0.25f).Int(1).Float(0.0f).Float(5.0f);
	oFire.m_oArguments.Int(a_iSelector).Int(0).Int(0).Int(0).Int(0);
	return oFire;
}

TEST_F(AIOEntityActionsProjectileTest, WithoutATargetTheProjectileFliesAlongTheRightAxis)
{
	// The link record exists but is empty, so selector 1 finds no target. The second event aims at
	// the caller and keeps the speed of 4 from its block.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsFire(1, 0, 0.0f)}), IOActionsOn(41, {IOActionsFire(2, 1, 4.0f)})},
	      {IOLinkSpec{0, 0, {}}});
	// Turned a quarter, so the entity's right axis is not the world's x axis and a projectile that
	// ignored the rotation would fail.
	Varen::TMatrix44 oTurned = Varen::TMatrix44::IDENTITY;
	oTurned.RotateY(1.5707964f);
	oTurned.SetTranslation(Self().GetPosition());
	Self().SetTransform(oTurned);
	Raise();
	const AProjectile* pProjectile = Flying();
	ASSERT_NE(nullptr, pProjectile);
	const Varen::TVector4& rvRight = oTurned.AsBasisVector4(0);
	// The speed is 10, from the type's data, as the block's 0 is not kept.
	EXPECT_NEAR(rvRight.x * 10.0f, pProjectile->GetVelocity().x, 1e-4f);
	EXPECT_NEAR(rvRight.y * 10.0f, pProjectile->GetVelocity().y, 1e-4f);
	EXPECT_NEAR(rvRight.z * 10.0f, pProjectile->GetVelocity().z, 1e-4f);
	EXPECT_EQ(2.0f, pProjectile->GetPosition().y);
	// Nothing was chosen, so the target set by Build remains.
	EXPECT_EQ(&Last(), Self().GetLastTarget());

	// At the caller, with the block's own speed kept; the caller becomes the last target.
	const_cast<AProjectile*>(pProjectile)->Deactivate(TFALSE);
	// Four units from the actor along z and level with it, so the whole speed of 4 must appear in
	// z and none in x.
	Caller().SetPosition(Varen::TVector4(1.0f, 2.0f, 7.0f, 1.0f));
	Raise(41);
	pProjectile = Flying();
	ASSERT_NE(nullptr, pProjectile);
	EXPECT_NEAR(0.0f, pProjectile->GetVelocity().x, 1e-4f);
	EXPECT_NEAR(4.0f, pProjectile->GetVelocity().z, 1e-4f);
	EXPECT_EQ(&Caller(), Self().GetLastTarget());
}

TEST_F(AIOEntityActionsProjectileTest, ATypeWithoutAPoolFiresNothingAndReportsNothing)
{
	// One number just past the last type and one below zero, since both ends have to be caught
	// before a pool is looked up.
	Build({IOActionsOn(kIOActionsEvent, {IOActionsFire(1, 0, 0.0f, PROJECTILE_Count), IOActionsFire(1, 0, 0.0f, -3)})});
	Raise();
	EXPECT_EQ(nullptr, Flying());
	// The target is chosen before the missing pool ends the action, so the linked entity has
	// replaced the last target although nothing was fired.
	EXPECT_EQ(&LinkedIO(), Self().GetLastTarget());
}

} // namespace
