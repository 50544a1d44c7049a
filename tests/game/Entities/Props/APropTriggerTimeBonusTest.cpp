// Time bonuses: what they add to the running clocks, what they show and play, their sizes from
// placed data and pools; and the one-number locale formatter their text goes through.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/Entities/APickupManager.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropTriggerTimeBonus.h"
#include "game/Locale/ALocaleFormat.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using P = PropTest::Records::Param;

// Keeps the low byte of each unit, which is enough for the ASCII texts used here. A null pointer
// gives an empty string instead of a crash, so a missing text shows up as a failed comparison.
std::string BonusNarrow(const TWCHAR* a_szText)
{
	std::string str;
	for (const TWCHAR* p = a_szText; p != nullptr && *p != 0; p++) str += char(*p);
	return str;
}

// Widens byte by byte with no decoding, so it suits ASCII input only.
std::u16string Wide(const std::string& a_str) { return std::u16string(a_str.begin(), a_str.end()); }

// The clocks, the locale's string 27 and what the pickup shows and plays.
class FakeClocks : public APropNeighbours, public APickupNeighbours
{
public:
	// One object serves both neighbour interfaces. Each Install hands back the pointer that was
	// there before, and the destructor puts both back so that the next test doesn't call into a
	// dead object.
	FakeClocks()
	    : m_pPreviousProps(APropNeighbours::Install(this)), m_pPreviousPickups(APickupNeighbours::Install(this))
	{}
	~FakeClocks() override
	{
		APropNeighbours::Install(m_pPreviousProps);
		APickupNeighbours::Install(m_pPreviousPickups);
	}

	TFLOAT GetLevelTimeLeft() override { return m_fLevelLeft; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override { m_fLevelLeft = a_fSeconds; }
	TFLOAT GetChallengeTimeLeft() override { return m_fChallengeLeft; }
	void AddChallengeTime(TINT a_iSeconds) override { m_fChallengeLeft += TFLOAT(a_iSeconds); }
	// The pointer leads into m_strText, so it holds only until that string is changed or
	// destroyed. Ids other than 27 get null.
	const TWCHAR* GetStringFor(TINT a_iStringId, const TCHAR*) override { return a_iStringId == 27 ? m_strText.c_str() : nullptr; }
	using APropNeighbours::ShowHudMessage;
	// Only the presence of a position is recorded, as the suffix " at"; its value is not checked.
	void ShowHudMessage(TINT a_iType, const TWCHAR* a_szText, const Varen::TVector4* a_pvPosition) override
	{
		m_vecCalls.push_back("hud " + std::to_string(a_iType) + " " + BonusNarrow(a_szText) + (a_pvPosition ? " at" : ""));
	}
	void PlayHeroSoundFor(ABaseEntity*, TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override
	{
		m_vecCalls.push_back("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	void ShowTutorialHelp(TINT a_iTopic) override { m_vecCalls.push_back("help " + std::to_string(a_iTopic)); }

	TFLOAT m_fLevelLeft = 0.0f;
	TFLOAT m_fChallengeLeft = 0.0f;
	// The number of seconds takes the place of %d, so 60 gives "+60 s".
	std::u16string m_strText = u"+%d s";
	std::vector<std::string> m_vecCalls;

private:
	APropNeighbours* m_pPreviousProps;
	APickupNeighbours* m_pPreviousPickups;
};

class APropTriggerTimeBonusTest : public testing::Test
{
protected:
	// A bonus of the pool, shown and idle, collected by a hero of the test entities.
	std::vector<std::string> Collect(TINT a_ePool)
	{
		// The bonus dies on return, so its text is copied to m_strText first. The call list is not
		// cleared here: a caller that collects more than once must do that itself.
		APropTriggerTimeBonus oBonus;
		oBonus.OnCreatePooled(a_ePool);
		oBonus.SetVisible(TTRUE);
		oBonus.OnCollected(m_oLevel.Create());
		m_strText = BonusNarrow(oBonus.GetText());
		return m_oClocks.m_vecCalls;
	}

	EntityTest::EntityLevel m_oLevel;
	// Deleted in the destructor's body, which runs before members are destroyed, so the level and
	// the installed clocks are still there when the manager goes.
	APickupManager* m_pManager = new APickupManager;
	FakeClocks m_oClocks;
	std::string m_strText;

	~APropTriggerTimeBonusTest() override { delete m_pManager; }
};

// A clock gains time only if it is already running, that is, above zero: 12.5 + 60 gives 72.5,
// while 0 stays 0. With both running, each gets the full 30. Text, sound and help come in every
// case, even when neither clock moves.
TEST_F(APropTriggerTimeBonusTest, RunningClocksGrowAndTheTextShowsTheSeconds)
{
	struct Case
	{
		TINT m_ePool;
		TFLOAT m_fLevel;
		TFLOAT m_fChallenge;
		TFLOAT m_fLevelAfter;
		TFLOAT m_fChallengeAfter;
		const char* m_szText;
	} aCases[] = {
	    {APooledEntityManager::POOL_TimeBonus60, 12.5f, 0.0f, 72.5f, 0.0f, "+60 s"},
	    {APooledEntityManager::POOL_TimeBonus60, 0.0f, 0.0f, 0.0f, 0.0f, "+60 s"},
	    {APooledEntityManager::POOL_TimeBonus30, 100.0f, 20.0f, 130.0f, 50.0f, "+30 s"},
	    {APooledEntityManager::POOL_TimeBonus180, 0.0f, 5.0f, 0.0f, 185.0f, "+180 s"},
	};
	for (const Case& c : aCases) {
		m_oClocks.m_fLevelLeft = c.m_fLevel;
		m_oClocks.m_fChallengeLeft = c.m_fChallenge;
		m_oClocks.m_vecCalls.clear();
		const std::vector<std::string> vecCalls = Collect(c.m_ePool);
		// Exact comparison works because these values and their sums have exact float forms.
		EXPECT_EQ(m_oClocks.m_fLevelLeft, c.m_fLevelAfter) << c.m_ePool << " " << c.m_fLevel;
		EXPECT_EQ(m_oClocks.m_fChallengeLeft, c.m_fChallengeAfter) << c.m_ePool << " " << c.m_fChallenge;
		EXPECT_EQ(m_strText, c.m_szText);
		const std::string strText = c.m_szText;
		// Comparing the whole list checks the order as well, and that nothing else was called.
		EXPECT_EQ(vecCalls, (std::vector<std::string>{"hud 3 " + strText + " at", "hud 4 " + strText, "sound 1/44", "help 256"}));
	}
}

// Placed types 0 and 2 give 30 and 180 seconds. Type 3 gives none and logs one error, and a record
// without the parameter gives none and raises one assertion.
TEST_F(APropTriggerTimeBonusTest, TypesComeFromPlacedDataOrTheirPoolAndOthersAddNothing)
{
	PropTest::Records oRecords;
	VarenTest::LogCapture oErrors;
	struct Case
	{
		std::vector<P> m_vecParams;
		TINT m_iSeconds;
		// Error lines beside the assertion's report.
		size_t m_uiErrors;
		size_t m_uiAsserts;
	} aCases[] = {
	    {{P::Int("TimeBonusType", 0)}, 30, 0, 0},
	    {{P::Int("TimeBonusType", 2)}, 180, 0, 0},
	    {{P::Int("TimeBonusType", 3)}, 0, 1, 0},
	    {{}, 0, 0, 1},
	};
	for (const Case& c : aCases) {
		oErrors.Clear();
		// Made anew in each pass, so its count starts from zero for every case.
		VarenTest::AssertCapture oAsserts;
		APropTriggerTimeBonus oBonus;
		oBonus.ReadParams(oRecords.Make("APropTriggerTimeBonus", c.m_vecParams));
		EXPECT_EQ(oBonus.GetSeconds(), c.m_iSeconds);
		// An assertion's report also lands in the error log, so it is taken off. For the empty
		// record that is 1 - 1 = 0 errors of its own.
		EXPECT_EQ(oErrors.Errors().size() - oAsserts.Count(), c.m_uiErrors);
		EXPECT_EQ(oAsserts.Count(), c.m_uiAsserts);
		// The bonus is local to the pass, so it leaves the manager before it is destroyed.
		m_pManager->RemovePickup(oBonus);
	}
	// A pool that holds no time bonus is reported and gives none.
	VarenTest::AssertCapture oAsserts;
	APropTriggerTimeBonus oBonus;
	oBonus.OnCreatePooled(APooledEntityManager::POOL_Life);
	EXPECT_EQ(oBonus.GetSeconds(), 0);
	EXPECT_EQ(oAsserts.Count(), 1u);
}

// Language files are data: the text takes one number and "%%" and nothing else, and never
// passes its buffer.
TEST(ALocaleFormatTest, OneNumberAndPercentSignsOnlyAndTheTextIsCut)
{
	// A text that asks for anything beyond one number and "%%" comes out unchanged as a whole: "%d
	// of %d" does not become "5 of %d". INT_MIN is included because its positive value does not
	// fit an int.
	struct Case
	{
		const char* m_szText;
		TINT m_iValue;
		const char* m_szResult;
	} aCases[] = {
	    {"+%d seconds", 60, "+60 seconds"},
	    {"%i%% done", 7, "7% done"},
	    {"%d", INT_MIN, "-2147483648"},
	    {"no number", 5, "no number"},
	    {"%s and %d", 5, "%s and %d"},
	    {"%d of %d", 5, "%d of %d"},
	    {"%n", 5, "%n"},
	    {"ends with %", 5, "ends with %"},
	};
	for (const Case& c : aCases) {
		TWCHAR awcOut[32];
		const std::u16string strText = Wide(c.m_szText);
		ALocaleFormat::FormatInt(awcOut, 32, strText.c_str(), c.m_iValue);
		EXPECT_EQ(BonusNarrow(awcOut), c.m_szResult) << c.m_szText;
	}
	// Eight units hold seven characters and the terminator. "points: 123456" is therefore cut
	// after the colon, and the returned 7 is the length without the terminator.
	TWCHAR awcSmall[8];
	EXPECT_EQ(ALocaleFormat::FormatInt(awcSmall, 8, u"points: %d", 123456), 7);
	EXPECT_EQ(BonusNarrow(awcSmall), "points:");
	// The cut may fall inside the number too: nine digits become seven.
	EXPECT_EQ(ALocaleFormat::FormatInt(awcSmall, 8, u"%d", 123456789), 7);
	EXPECT_EQ(BonusNarrow(awcSmall), "1234567");
	// A null text is accepted and counts as length 0.
	EXPECT_EQ(ALocaleFormat::FormatInt(awcSmall, 8, nullptr, 1), 0);
}

} // namespace
