// The challenge panel over a scene file with the six counter layouts: the colour slots, paint
// counters dropping out and coming back, landmark trigger counters (never more than six), the
// texts by challenge type, the kind frames, and a scene without its parts.

#include <gtest/gtest.h>

#include <vector>

#include "engine/XUI/TXUIFigure.h"
#include "game/Challenges/AChallenge.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "tests/game/XUI/HudLivesTestScenes.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace HudLivesTest;
using StatusHud = APlomChallengeStatusHud;

namespace {

const std::string kStatusHudFile = "statushud.xur";

// A required colour and the slot that counts it.
struct StatusHudSlotCase
{
	TINT m_iColour;
	TINT m_iSlot;
};

// Slots 1 to 7 follow their own order, not the colour values: colour 4 counts in slot 3, 6 in slot
// 4 and 3 in slot 6. Values without a slot of their own (-1, 0, 8, 16, -7) share slot 0, so the
// lookup has an answer for negative and large input too.
const StatusHudSlotCase kStatusHudSlots[] = {{-1, 0}, {1, 1}, {2, 2}, {4, 3}, {6, 4}, {5, 5},
                                              {3, 6}, {7, 7}, {0, 0}, {8, 0}, {16, 0}, {-7, 0}};

// Where a challenge type sends its text: the single counter of layout 1, or the general one.
struct StatusHudTextCase
{
	TINT m_eType;
	const TWCHAR* m_wszText;
	// TTRUE expects the text in layout 1's counter and the general counter untouched; TFALSE
	// expects the reverse.
	TBOOL m_bSingleCounter;
};

// A null text is valid input: the test turns it into the expected string "<null>", so both targets
// are tried with it.
const StatusHudTextCase kStatusHudTexts[] = {
    {AChallenge::Type_Paint, nullptr, TFALSE},    {AChallenge::Type_Landmark, nullptr, TFALSE},
    {AChallenge::Type_Civilian, u"3", TTRUE},     {AChallenge::Type_Civilian, nullptr, TTRUE},
    {AChallenge::Type_Combat, u"12", TFALSE},     {AChallenge::Type_Race, u"1", TFALSE},
};

// The kind frame a challenge type plays ("" for none).
struct StatusHudKindCase
{
	AChallenge::TYPE m_eType;
	const char* m_szKind;
};

const StatusHudKindCase kStatusHudKinds[] = {{AChallenge::Type_Civilian, "Paint"}, {AChallenge::Type_Combat, "Combat"},
                                             {AChallenge::Type_Race, "Race"},      {AChallenge::Type_Car, "Paint"},
                                             {AChallenge::Type_ZJump, "Paint"},    {AChallenge::Type_Null, "Paint"}};

// Keeps the low 24 bits of the paint colour and forces the alpha byte to FF, so 0x80123456 would
// become 0xFF123456.
TUINT32 StatusHudOpaque(TINT a_iColour)
{
	return 0xFF000000u | (APlomColourComponent::GetPaintARGB(TUINT(a_iColour)) & 0x00FFFFFFu);
}

class APlomChallengeStatusHudTest : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomXUIClasses::Register();
		m_oDriver.AddSkinVisual(u"KindVisual", Ranges({{u"Paint", u"EndPaint"},
		                                               {u"Landmark", u"EndLandmark"},
		                                               {u"Combat", u"EndCombat"},
		                                               {u"Race", u"EndRace"}}));
		SceneFile oFile(m_oDriver, kStatusHudFile);
		std::vector<XURBlockSpec> vecParts;
		// The HUD's parts have fixed ids that follow from load order, so filler goes in until the
		// next element lands on ID_PaintGroup. Moving a part here shifts the ids after it.
		oFile.PadTo(vecParts, StatusHud::ID_PaintGroup);
		// The group is built after its children but loads before them, so it is counted here by
		// hand.
		oFile.CountElement();
		std::vector<XURBlockSpec> vecLayouts;
		for (int n = 1; n <= StatusHud::MAXSHOWN; ++n) {
			oFile.CountElement();
			std::vector<XURBlockSpec> vecPairs;
			// Layout n holds n figure and number pairs, named from 1: layout 3 has Paint1 to
			// Paint3. Six layouts make 1+2+3+4+5+6 = 21 pairs.
			for (int k = 1; k <= n; ++k) {
				vecPairs.push_back(oFile.Figure(u"Paint" + SceneFile::Number(k)));
				vecPairs.push_back(oFile.Control(u"PaintNumber" + SceneFile::Number(k)));
			}
			vecLayouts.push_back(oFile.Group(u"ChallengePaint" + SceneFile::Number(n), std::move(vecPairs)));
		}
		vecParts.push_back(oFile.Group(u"PaintGroup", std::move(vecLayouts)));
		oFile.PadTo(vecParts, StatusHud::ID_KindControl);
		vecParts.push_back(oFile.Control(u"Kind", u"KindVisual"));
		vecParts.push_back(oFile.Control(u"GenericCounter"));
		oFile.AddScene(u"Status", u"APlomChallengeStatusHud", u"", std::move(vecParts));
		oFile.AddScene(u"StatusBare", u"APlomChallengeStatusHud", u"", {});
		ASSERT_TRUE(m_oDriver.Load());
		m_pHud = CreateScene<StatusHud>(kStatusHudFile, u"Status");
		ASSERT_NE(m_pHud, nullptr);
		for (int n = 1; n <= StatusHud::MAXSHOWN; ++n) {
			for (int k = 0; k < n; ++k) {
				ASSERT_NE(m_pHud->GetPaintFigure(n, k), nullptr) << n << " " << k;
				ASSERT_NE(m_pHud->GetPaintNumber(n, k), nullptr) << n << " " << k;
			}
		}
	}

	// The cast is unchecked and the pointer is not tested: pass only a layout of 1 to 6 and a
	// position from 0 to below that layout, the pairs SetUp has proved present.
	TUINT32 Tint(TINT a_iLayout, TINT a_iPosition)
	{
		return static_cast<Varen::TXUIFigure*>(m_pHud->GetPaintFigure(a_iLayout, a_iPosition))->GetFillColour();
	}
	std::u16string Number(TINT a_iLayout, TINT a_iPosition) { return TextOf(m_pHud->GetPaintNumber(a_iLayout, a_iPosition)); }

	VarenTest::LogCapture m_oQuiet;
	UiDriver m_oDriver;
	StatusHud* m_pHud = nullptr;
};

} // namespace

TEST_F(APlomChallengeStatusHudTest, EachColourHasItsSlotAndOthersCountInSlotZero)
{
	for (const StatusHudSlotCase& rCase : kStatusHudSlots) EXPECT_EQ(StatusHud::GetSlot(rCase.m_iColour), rCase.m_iSlot) << rCase.m_iColour;
	// Colours -1 and 9 both count in slot 0, and the third field marks a target as done: two of
	// the three still count, hence one counter reading "2".
	const PaintChallengeData::Target aTargets[] = {{{}, -1, 0}, {{}, 9, 0}, {{}, 9, 1}};
	m_pHud->ShowPaintCounts(aTargets, 3);
	EXPECT_EQ(m_pHud->GetNumColours(), 1);
	EXPECT_EQ(m_pHud->GetColourCount(0), 2);
	EXPECT_EQ(Tint(1, 0), StatusHud::SLOT0_ARGB) << "slot 0 is opaque white";
	EXPECT_EQ(Number(1, 0), u"2");
}

TEST_F(APlomChallengeStatusHudTest, AColourDoneDropsOutAndComesBackAtItsSlotWithOne)
{
	// Yellow twice (one done), blue once, red once: three counters.
	const PaintChallengeData::Target aTargets[] = {{{}, 1, 0}, {{}, 1, 1}, {{}, 1, 0}, {{}, 2, 0}, {{}, 4, 0}};
	m_pHud->ShowPaintCounts(aTargets, 5);
	ASSERT_EQ(m_pHud->GetNumColours(), 3);
	EXPECT_EQ((std::vector<std::u16string>{Number(3, 0), Number(3, 1), Number(3, 2)}),
	          (std::vector<std::u16string>{u"2", u"1", u"1"}));
	EXPECT_EQ(Tint(3, 1), StatusHudOpaque(2));
	// Blue goes from 1 to 0, so the HUD changes to layout 2 and the checks must read layout 2 from
	// here on.
	m_pHud->StepColourCount(2, TFALSE);
	EXPECT_EQ(m_pHud->GetColourCount(2), 0);
	ASSERT_EQ(m_pHud->GetNumColours(), 2);
	EXPECT_EQ(Number(2, 1), u"1");
	EXPECT_EQ(Tint(2, 1), StatusHudOpaque(4)) << "red moves up";
	m_pHud->StepColourCount(1, TFALSE);
	EXPECT_EQ(Number(2, 0), u"1");
	m_pHud->StepColourCount(2, TTRUE);
	ASSERT_EQ(m_pHud->GetNumColours(), 3);
	EXPECT_EQ(Number(3, 1), u"1");
	EXPECT_EQ(Tint(3, 1), StatusHudOpaque(2)) << "blue is back at its slot";
	EXPECT_EQ(Tint(3, 2), StatusHudOpaque(4));
}

TEST_F(APlomChallengeStatusHudTest, LandmarkTriggersShowOnlyThoseStillNeedingHits)
{
	// Each entry is the hits still needed, then the colour: 4 hits in colour 1, 2 hits in colour
	// 6.
	const StatusHud::TriggerCounter aTriggers[] = {{4, 1}, {2, 6}};
	m_pHud->ShowTriggerCounts(aTriggers, 2);
	ASSERT_EQ(m_pHud->GetNumColours(), 2);
	EXPECT_EQ(Number(2, 0), u"4");
	EXPECT_EQ(Number(2, 1), u"2");
	EXPECT_EQ(Tint(2, 1), StatusHudOpaque(6));
	m_pHud->SetTriggerCountAt(1, 1);
	EXPECT_EQ(Number(2, 1), u"1") << "the control shows the buffer in place";
	// The length decides what is shown: 1 reads only the first entry and 0 none, with the same
	// array passed.
	m_pHud->ShowTriggerCounts(aTriggers, 1);
	EXPECT_EQ(m_pHud->GetNumColours(), 1);
	EXPECT_EQ(Number(1, 0), u"4");
	m_pHud->ShowTriggerCounts(aTriggers, 0);
	EXPECT_EQ(m_pHud->GetNumColours(), 0);
}

TEST_F(APlomChallengeStatusHudTest, NeverMoreThanSixCountersNorAWriteOutsideTheTables)
{
	StatusHud::TriggerCounter aTriggers[StatusHud::MAXSHOWN];
	for (TINT i = 0; i < StatusHud::MAXSHOWN; ++i) aTriggers[i] = {i + 1, 1};
	// The array has six entries but the call claims eleven, so the HUD must cap the length before
	// it reads, or it would run past the end.
	m_pHud->ShowTriggerCounts(aTriggers, 11);
	ASSERT_EQ(m_pHud->GetNumColours(), StatusHud::MAXSHOWN);
	EXPECT_EQ(Number(6, 5), u"6");
	// Counters 0 to 5 are taken; entries 6 and 7 read -1, which marks them as unused.
	EXPECT_EQ(m_pHud->GetColourCount(6), -1);
	EXPECT_EQ(m_pHud->GetColourCount(7), -1);
	m_pHud->SetTriggerCountAt(9, 3);
	m_pHud->SetTriggerCountAt(-1, 3);
	EXPECT_EQ(m_pHud->GetColourCount(7), -1);
	// Eight colours: six counters.
	std::vector<PaintChallengeData::Target> vecTargets;
	// One target for each of slots 0 to 7, since -1 counts in slot 0; colours 3, 4 and 6 land in
	// slots 6, 3 and 4.
	for (TINT iColour : {-1, 1, 2, 3, 4, 5, 6, 7}) vecTargets.push_back({{}, TINT16(iColour), 0});
	m_pHud->ShowPaintCounts(vecTargets.data(), TINT(vecTargets.size()));
	EXPECT_EQ(m_pHud->GetNumColours(), StatusHud::MAXSHOWN);
	m_pHud->StepColourCount(7, TFALSE);
	EXPECT_EQ(m_pHud->GetNumColours(), StatusHud::MAXSHOWN) << "the seventh colour is still past the layouts";
	// Layout 7 does not exist, and layout 3 ends at position 2; both lookups answer null.
	EXPECT_EQ(m_pHud->GetPaintFigure(7, 0), nullptr);
	EXPECT_EQ(m_pHud->GetPaintNumber(3, 3), nullptr);
}

TEST_F(APlomChallengeStatusHudTest, TheTextGoesToTheSingleCounterOnlyForCivilians)
{
	for (const StatusHudTextCase& rCase : kStatusHudTexts) {
		// Both counters are set to "before" on each round, so a text left by the previous case
		// cannot pass for the new one, and a write to the wrong counter shows.
		m_pHud->ShowText(TINT(AChallenge::Type_Combat), u"before");
		m_pHud->ShowText(TINT(AChallenge::Type_Civilian), u"before");
		m_pHud->ShowText(rCase.m_eType, rCase.m_wszText);
		const std::u16string strExpected = rCase.m_wszText != nullptr ? rCase.m_wszText : u"<null>";
		EXPECT_EQ(Number(1, 0), rCase.m_bSingleCounter ? strExpected : u"before") << rCase.m_eType;
		EXPECT_EQ(TextOf(m_pHud->FindChildControl(u"GenericCounter")), rCase.m_bSingleCounter ? u"before" : strExpected)
		    << rCase.m_eType;
	}
}

TEST_F(APlomChallengeStatusHudTest, EachChallengeTypePlaysItsKind)
{
	Varen::TXUIElement* pKind = m_pHud->FindChildControlByID(StatusHud::ID_KindControl);
	ASSERT_NE(pKind, nullptr);
	for (const StatusHudKindCase& rCase : kStatusHudKinds) {
		AChallenge oChallenge(rCase.m_eType);
		m_pHud->SetChallenge(&oChallenge);
		EXPECT_EQ(UiDriver::Frame(pKind), rCase.m_szKind) << rCase.m_eType;
	}
	// Read after the whole table has run, so the white has to outlast the later types as well.
	EXPECT_EQ(Tint(1, 0), 0xFFFFFFFFu) << "a civilian challenge's counter is white";
}

TEST_F(APlomChallengeStatusHudTest, AMissingPartMakesItsStepANoOp)
{
	StatusHud* pBare = CreateScene<StatusHud>(kStatusHudFile, u"StatusBare");
	ASSERT_NE(pBare, nullptr);
	const PaintChallengeData::Target aTargets[] = {{{}, 1, 0}, {{}, 2, 0}};
	// The counts live in the HUD and not in its controls: a scene without children still counts
	// two colours, then one after the step.
	pBare->ShowPaintCounts(aTargets, 2);
	EXPECT_EQ(pBare->GetNumColours(), 2);
	pBare->StepColourCount(1, TFALSE);
	EXPECT_EQ(pBare->GetNumColours(), 1);
	// Entry 1 went from 1 to 0 and its text buffer follows, though no control shows it.
	EXPECT_EQ(std::u16string(pBare->GetCountText(1)), u"0");
	const StatusHud::TriggerCounter aTriggers[] = {{3, 2}};
	pBare->ShowTriggerCounts(aTriggers, 1);
	pBare->SetTriggerCountAt(0, 2);
	EXPECT_EQ(std::u16string(pBare->GetCountText(0)), u"2");
	pBare->ShowText(TINT(AChallenge::Type_Civilian), u"1");
	pBare->ShowText(TINT(AChallenge::Type_Paint), nullptr);
	// Nothing is checked here; the calls only have to survive a scene without the kind control,
	// and a null challenge after it.
	for (AChallenge::TYPE eType : {AChallenge::Type_Civilian, AChallenge::Type_Combat, AChallenge::Type_Race}) {
		AChallenge oChallenge(eType);
		pBare->SetChallenge(&oChallenge);
	}
	pBare->SetChallenge(nullptr);
}
