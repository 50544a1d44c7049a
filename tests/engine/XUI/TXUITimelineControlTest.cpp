// The timeline control over writer-built records: named frames with their commands, and one
// timeline of "Box"'s Width that runs from 0 at frame 0 to the duration's frame count at its
// last key, so each pose the box logs is the frame number it was posed at. Ticks are 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

using TLCSceneBase = TXUIScene;
using TLCControlBase = TXUIControl;

using TLC = TXUITimelineControl;

// Length of one frame in seconds. The tests write times as a frame number times this, so 12.0f *
// kTLCTick means frame 12 whatever the number of updates used to get there.
constexpr TFLOAT kTLCTick = TXUITimelineControl::SECONDS_PER_FRAME;
// In seconds, far below one tick of about 0.0167, so rounding summed over many updates passes
// while a slip of one frame fails.
constexpr TFLOAT kTLCTimeTolerance = 1.0e-4f;

// Casts each unit to char, so the result is only right for ASCII names. Null gives an empty
// string; the case tables with a null name rely on that when they build their trace text.
std::string TLCNarrow(const TWCHAR* a_wszText)
{
	std::string strText;
	for (const TWCHAR* pChar = a_wszText; pChar != TNULL && *pChar != 0; ++pChar) strText += char(*pChar);
	return strText;
}

// Logs "<id>:<event>" or "<id>:<event>:<name>" for every event and answers m_bHandles; logs the
// value of every float key it is posed with (and the object index of the last one).
template <class BASE>
class TLCRecorder : public BASE
{
public:
	// The event list is borrowed and must outlive the recorder. Several recorders may share one
	// list, which then shows the order of events across elements.
	TLCRecorder(const TWCHAR* a_wszId, std::vector<std::string>* a_pvecEvents) : m_pvecEvents(a_pvecEvents)
	{
		// The base is a template parameter, so its member is only found through this->.
		this->m_wszId = a_wszId;
	}

	// The answer decides whether SendEvent goes on: a false from a control lets the event climb to
	// the parent, a true ends it there.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override
	{
		// Id "Owner", event 9 and name "B" give "Owner:9:B"; with a null name the last part and
		// its colon are left out.
		std::string strEntry = TLCNarrow(this->GetID()) + ":" + std::to_string(a_iEvent);
		if (a_wszName != TNULL) strEntry += ":" + TLCNarrow(a_wszName);
		m_pvecEvents->push_back(strEntry);
		return m_bHandles;
	}

	void ApplyTimelineFloatProp(TXUIResource*, TUINT32 a_uiObject, TUINT32, TFLOAT a_fFrom, TFLOAT a_fTo,
	                            TFLOAT a_fT) override
	{
		// Blends the two keys around the current time. With Box's keys 0 and 60 and a_fT 0.25 this
		// logs 15, the frame number. The base method isn't called, so a pose is recorded and not
		// applied.
		m_vecKeys.push_back(a_fFrom + (a_fTo - a_fFrom) * a_fT);
		m_uiLastObject = a_uiObject;
	}

	std::vector<std::string>* m_pvecEvents;
	std::vector<float> m_vecKeys;
	TUINT32 m_uiLastObject = 0;
	// False by default, so an event passes on through every control until a test makes one handle
	// it.
	TBOOL m_bHandles = TFALSE;
};

using TLCPlainElement = TLCRecorder<TXUIElement>;
using TLCSceneElement = TLCRecorder<TLCSceneBase>;
using TLCControlElement = TLCRecorder<TLCControlBase>;

// An aggregate for the case tables: {u"B", 10} is a frame that plays on and has no target. Only
// the jump cases fill in the command and the target together.
struct TLCFrameSpec
{
	const char16_t* m_wszName;
	uint32_t m_uiFrame;
	uint8_t m_uiCommand = TLC::COMMAND_PLAY;
	const char16_t* m_wszTarget = nullptr;
};

// Picks the recorder class for the owner. Both kinds are needed because a transition end reached
// during playback is sent to a scene and withheld from a plain element.
enum class TLCOwner
{
	Plain,
	Scene,
};

// One owner record read from writer bytes, with its elements and control.
class TLCRig
{
public:
	// Reads an owner record with a child "Box", the frames and a_iTimelines timelines of Box's
	// Width over a_uiFrames frames, and creates the owner, the box and the control.
	void Build(const std::vector<TLCFrameSpec>& a_rvecFrames, TLCOwner a_eOwner, uint32_t a_uiFrames, int a_iTimelines)
	{
		VarenFormats::XURBlockSpec oOwner;
		oOwner.m_uiType = m_oTables.String(u"XuiGroup");
		oOwner.m_vecLevels.push_back(VarenFormats::MakeElementLevel({}));
		// Copied while the owner has only its type and one element level. A copy taken further
		// down would also carry the children, named frames and timelines into the box.
		VarenFormats::XURBlockSpec oBox = oOwner;
		oBox.m_vecLevels[0] = VarenFormats::MakeElementLevel({.m_oId = m_oTables.String(u"Box")});
		oOwner.m_vecChildren.push_back(oBox);
		for (const TLCFrameSpec& rFrame : a_rvecFrames) {
			VarenFormats::XURNamedFrameSpec oFrame;
			// A null name leaves the spec's name field at its default, which gives the unnamed
			// frame that must raise no event.
			if (rFrame.m_wszName != nullptr) oFrame.m_uiName = m_oTables.String(rFrame.m_wszName);
			if (rFrame.m_wszTarget != nullptr) oFrame.m_uiTarget = m_oTables.String(rFrame.m_wszTarget);
			oFrame.m_uiFrame = rFrame.m_uiFrame;
			oFrame.m_uiCommand = rFrame.m_uiCommand;
			oOwner.m_vecNamedFrames.push_back(oFrame);
		}
		VarenFormats::XURTimelineSpec oTimeline;
		// The same text as the box's id, which ties the timeline's keys to that element.
		oTimeline.m_uiControlled = m_oTables.String(u"Box");
		oTimeline.m_vecProps.push_back({XURXUIElementData::Prop_Width << 8, std::nullopt});
		// Two keys whose value equals their time. Interpolating between them gives the frame
		// number at any moment, and the last key sets the duration: 60 frames make 1.0 second.
		for (uint32_t uiFrame : {0u, a_uiFrames}) {
			VarenFormats::XURKeyframeSpec oKey;
			oKey.m_uiTime = uiFrame;
			oKey.m_oValues.Float(float(uiFrame));
			oTimeline.m_vecKeyframes.push_back(std::move(oKey));
		}
		// Each copy drives the same property of the same box, so with two timelines a single pose
		// logs two keys.
		for (int i = 0; i < a_iTimelines; ++i) oOwner.m_vecTimelines.push_back(VarenFormats::WriteTimeline(oTimeline));

		// Comes after the last String call, so the resource knows every string the record refers
		// to before ReadBlock runs. ASSERT macros need a function returning void, so these steps
		// can't sit in a constructor.
		ASSERT_TRUE(XURTest::LoadTestTables(m_oResource, m_oTables));
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oOwner);
		TXUIReader oReader(vecBytes.data(), TUINT32(vecBytes.size()));
		m_pRecord.reset(XURXUIObjectData::ReadBlock(&m_oResource, oReader, TNULL));
		ASSERT_NE(m_pRecord, nullptr);

		// Both recorders write to the rig's one event list under the id "Owner", so the expected
		// strings look alike for either class.
		if (a_eOwner == TLCOwner::Scene) m_pOwner = std::make_unique<TLCSceneElement>(u"Owner", &m_vecEvents);
		else m_pOwner = std::make_unique<TLCPlainElement>(u"Owner", &m_vecEvents);
		m_pBox = new TLCPlainElement(u"Box", &m_vecEvents);
		m_pOwner->AddChildTail(m_pBox);
		m_pControl = std::make_unique<TXUITimelineControl>(m_pOwner.get());
		// Create gets plain pointers to the resource and the record; the rig holds both for as
		// long as the control exists.
		m_pControl->Create(&m_oResource, m_pRecord.get());
	}

	VarenFormats::XURTables m_oTables;
	TXUIResource m_oResource;
	std::unique_ptr<XURXUIObjectData> m_pRecord;
	std::vector<std::string> m_vecEvents;
	std::unique_ptr<TXUIElement> m_pOwner;
	TLCPlainElement* m_pBox = TNULL; // owned by m_pOwner
	std::unique_ptr<TXUITimelineControl> m_pControl;

	// Takes the parts down from user to used: the control first, since it was given the owner's
	// pointer, then the owner with its box, then the record. The event list, resource and tables
	// are members and go after this body, so the recorders' list pointer stays valid to the end.
	~TLCRig()
	{
		m_pControl.reset();
		m_pOwner.reset();
		m_pRecord.reset();
	}
};

// Holds one rig at a time. The three raw pointers look into it and are renewed by Build, so a
// pointer a test took from the rig is stale after the next Build.
class TXUITimelineControlTest : public testing::Test
{
protected:
	void SetUp() override { T2GUI::Open(TNULL); }
	void TearDown() override
	{
		// The rig must go before the GUI closes. Left to the fixture's own destructor, its
		// elements would be destroyed after T2GUI::Close.
		m_pRig.reset();
		T2GUI::Close();
	}

	// A new rig in place of the last one.
	void Build(const std::vector<TLCFrameSpec>& a_rvecFrames, TLCOwner a_eOwner = TLCOwner::Plain,
	           uint32_t a_uiFrames = 60, int a_iTimelines = 1)
	{
		// Destroys the old rig first. Assignment alone would construct the new rig while the old
		// one still existed.
		m_pRig.reset();
		m_pRig = std::make_unique<TLCRig>();
		m_pRig->Build(a_rvecFrames, a_eOwner, a_uiFrames, a_iTimelines);
		m_pControl = m_pRig->m_pControl.get();
		m_pOwner = m_pRig->m_pOwner.get();
		m_pBox = m_pRig->m_pBox;
	}

	void Tick(int a_iTicks)
	{
		// Separate updates, not one long one. An update handles at most one named frame, so
		// Tick(12) can reach several where a single Update of 12 ticks reaches one.
		for (int i = 0; i < a_iTicks; ++i) m_pControl->Update(kTLCTick);
	}

	// Returned by reference so that a test can clear the list between steps. Each Build starts
	// with an empty one.
	std::vector<std::string>& Events() { return m_pRig->m_vecEvents; }
	// The frame number of the box's last pose; -1 when it has none.
	float LastKey() const { return m_pBox->m_vecKeys.empty() ? -1.0f : m_pBox->m_vecKeys.back(); }
	static std::string FrameName(const TXUITimelineControl::NamedFrame* a_pFrame)
	{
		// "-" stands for no frame, which keeps a null pointer apart from a frame whose name is
		// empty.
		return a_pFrame != TNULL ? TLCNarrow(a_pFrame->m_wszName) : "-";
	}
	std::string CurrentName() const { return FrameName(m_pControl->GetCurrentFrame()); }
	std::string NextName() const { return FrameName(m_pControl->GetNextFrame()); }

	XURTest::XURTestRecordClasses m_oClasses;
	std::unique_ptr<TLCRig> m_pRig;
	TXUITimelineControl* m_pControl = TNULL;
	TXUIElement* m_pOwner = TNULL;
	TLCPlainElement* m_pBox = TNULL;
};

} // namespace

// Calls only static functions, so it needs neither the GUI nor a rig.
TEST(TXUITimelineControlNames, EventIndexIsTheFirstStandardPrefix)
{
	// A standard name matches when the given text begins with it, and the first match in order
	// wins, not the longest: "FocusLoop" gives FRAME_FOCUS. Whatever follows the prefix is
	// ignored, as in "EndTransTo3". Case counts, and a digit in front as in "1To2" prevents a
	// match.
	const struct
	{
		const char16_t* m_wszName;
		TINT m_iIndex;
	} aCases[] = {
	    {u"Normal", TLC::FRAME_NORMAL},
	    {u"EndTransTo", TLC::FRAME_ENDTRANSTO},
	    {u"EndTransTo3", TLC::FRAME_ENDTRANSTO},
	    {u"EndNormalDisable", TLC::FRAME_ENDNORMAL},
	    {u"FocusLoop", TLC::FRAME_FOCUS},
	    {u"PressDisable", TLC::FRAME_PRESS},
	    {u"EndPress2", TLC::FRAME_ENDPRESS},
	    {u"EndScrolling", TLC::FRAME_ENDSCROLLING},
	    {u"EndTransBackFrom", TLC::FRAME_ENDTRANSBACKFROM},
	    {u"Scroll", TLC::FRAME_NONE}, // shorter than every name it starts
	    {u"endpress", TLC::FRAME_NONE},
	    {u"1To2", TLC::FRAME_NONE},
	    {u"", TLC::FRAME_NONE},
	    {nullptr, TLC::FRAME_NONE},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(TLCNarrow(rCase.m_wszName));
		EXPECT_EQ(TXUITimelineControl::GetEventIndex(rCase.m_wszName), rCase.m_iIndex);
	}
	// The digit in the constant is not part of the name it stands for.
	EXPECT_EQ(TLCNarrow(TXUITimelineControl::GetStandardFrameName(TLC::FRAME_FOCUSLOOP2)), "FocusLoop");
	EXPECT_EQ(TLCNarrow(TXUITimelineControl::GetStandardFrameName(TLC::FRAME_ENDTRANSBACKFROM)), "EndTransBackFrom");
	// FRAME_NUMOF and FRAME_NONE lie outside the names, and both answer null.
	EXPECT_EQ(TXUITimelineControl::GetStandardFrameName(TLC::FRAME_NUMOF), nullptr);
	EXPECT_EQ(TXUITimelineControl::GetStandardFrameName(TLC::FRAME_NONE), nullptr);
}

// Reaching a frame sends the event its name stands for; transition ends only to scenes.
TEST_F(TXUITimelineControlTest, ReachedFramesRaiseTheirEvents)
{
	// The numbers are the control's event values, for instance 2 for EVENT_PRESSEND, 8 for
	// EVENT_SCROLLEND and 9 for EVENT_NAMEDFRAME. Event 9 is for names that match no standard one
	// and is the only one here that carries the name. "FocusLoop" is standard but marks no end, so
	// it raises nothing.
	const struct
	{
		const char16_t* m_wszName;
		TLCOwner m_eOwner;
		std::vector<std::string> m_vecEvents;
	} aCases[] = {
	    {u"EndPress", TLCOwner::Plain, {"Owner:2"}},
	    {u"EndScrolling", TLCOwner::Plain, {"Owner:8"}},
	    {u"EndTransTo3", TLCOwner::Scene, {"Owner:5"}},
	    {u"EndTransTo", TLCOwner::Plain, {}},
	    {u"EndTransFrom", TLCOwner::Scene, {"Owner:4"}},
	    {u"EndTransBackTo", TLCOwner::Scene, {"Owner:7"}},
	    {u"EndTransBackFrom", TLCOwner::Scene, {"Owner:6"}},
	    {u"1To2End", TLCOwner::Plain, {"Owner:9:1To2End"}},
	    {u"FocusLoop", TLCOwner::Scene, {}},
	    {nullptr, TLCOwner::Plain, {}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(TLCNarrow(rCase.m_wszName));
		Build({{u"Start", 0}, {rCase.m_wszName, 10}}, rCase.m_eOwner);
		// A null end name leaves the range open. Starting on a frame raises no event for it, which
		// the empty list checks before time moves.
		m_pControl->PlayRange(u"Start", nullptr);
		EXPECT_EQ(Events(), std::vector<std::string>{});
		// Half a frame beyond frame 10, so rounding can't leave the time just short of it.
		m_pControl->Update(10.5f * kTLCTick);
		EXPECT_EQ(Events(), rCase.m_vecEvents);
	}
}

// One frame per update, by the reached frame's command, at 1/60 s ticks.
TEST_F(TXUITimelineControlTest, CommandTable)
{
	// Each case plays from m_wszStart and makes m_iTicks updates of m_fTickLength. In the jump
	// cases one update moves from 0 to 12, passes B at 10 by 2 frames and lands at D's 40 plus 2,
	// so 42. The stop case drops those 2 frames and rests at exactly 10.
	const struct
	{
		const char* m_szName;
		std::vector<TLCFrameSpec> m_vecFrames;
		const char16_t* m_wszStart;
		int m_iTicks;
		TFLOAT m_fTickLength;
		float m_fTime; // frames
		bool m_bPlaying;
		// Next is the frame the control waits for. A stop leaves it on the stopping frame; after
		// the last frame it is the first. With B, C and D at 1, 2 and 3, one update to frame 5
		// handles only B and leaves C as next.
		std::string m_strCurrent, m_strNext;
		std::vector<std::string> m_vecEvents;
	} aCases[] = {
	    {"play on passes the frame",
	     {{u"A", 0}, {u"B", 10}, {u"C", 20}},
	     u"A", 12, kTLCTick, 12.0f, true, "B", "C", {"Owner:9:B"}},
	    {"stop rests on the frame's time",
	     {{u"A", 0}, {u"B", 10, TLC::COMMAND_STOP}, {u"C", 20}},
	     u"A", 1, 12.0f * kTLCTick, 10.0f, false, "B", "B", {"Owner:9:B"}},
	    {"an EndNormal frame stops like a stop command",
	     {{u"Normal", 0}, {u"EndNormalDisable", 10}, {u"C", 20}},
	     u"Normal", 1, 12.0f * kTLCTick, 10.0f, false, "EndNormalDisable", "EndNormalDisable", {}},
	    {"a jump keeps the overshoot and raises the target's event",
	     {{u"A", 0}, {u"B", 10, TLC::COMMAND_JUMP, u"D"}, {u"C", 20}, {u"D", 40}},
	     u"A", 1, 12.0f * kTLCTick, 42.0f, true, "D", "A", {"Owner:9:B", "Owner:9:D"}},
	    {"the second jump command jumps the same way",
	     {{u"A", 0}, {u"B", 10, TLC::COMMAND_JUMP2, u"D"}, {u"C", 20}, {u"D", 40}},
	     u"A", 1, 12.0f * kTLCTick, 42.0f, true, "D", "A", {"Owner:9:B", "Owner:9:D"}},
	    {"a jump to a missing frame plays on",
	     {{u"A", 0}, {u"B", 10, TLC::COMMAND_JUMP, u"Nowhere"}, {u"C", 20}},
	     u"A", 1, 12.0f * kTLCTick, 12.0f, true, "B", "C", {"Owner:9:B"}},
	    {"one frame per update",
	     {{u"A", 0}, {u"B", 1}, {u"C", 2}, {u"D", 3}},
	     u"A", 1, 5.0f * kTLCTick, 5.0f, true, "B", "C", {"Owner:9:B"}},
	    {"after the last comes the first",
	     {{u"A", 0}, {u"B", 10}},
	     u"A", 1, 10.5f * kTLCTick, 10.5f, true, "B", "A", {"Owner:9:B"}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Build(rCase.m_vecFrames);
		m_pControl->PlayRange(rCase.m_wszStart, nullptr);
		for (int i = 0; i < rCase.m_iTicks; ++i) m_pControl->Update(rCase.m_fTickLength);
		// Time is checked in seconds and the pose in frames, so a control that moved its clock but
		// posed the box at another time would fail.
		EXPECT_NEAR(m_pControl->GetTime(), rCase.m_fTime * kTLCTick, kTLCTimeTolerance);
		EXPECT_NEAR(LastKey(), rCase.m_fTime, 0.01f);
		EXPECT_EQ(m_pControl->IsPlaying(), rCase.m_bPlaying);
		EXPECT_EQ(CurrentName(), rCase.m_strCurrent);
		EXPECT_EQ(NextName(), rCase.m_strNext);
		EXPECT_EQ(Events(), rCase.m_vecEvents);
	}
}

// Playing everything starts at 0 with wrap; the frame after the last is the first one, reached
// again on the next update since the time has passed it.
TEST_F(TXUITimelineControlTest, PlayAllWrapsAndReachesTheFirstFrameAgain)
{
	Build({{u"X", 10}, {u"Y", 20}});
	m_pControl->PlayNamedFrameRange(TLC::FRAME_NONE, TLC::FRAME_NONE, 0);
	EXPECT_TRUE(m_pControl->IsPlaying());
	EXPECT_TRUE(m_pControl->GetWrap());
	EXPECT_EQ(NextName(), "X");
	// FRAME_NONE for both ends sets no range, so the frame order is circular and Y is followed by
	// X.
	EXPECT_EQ(m_pControl->GetNextNamedFrame(m_pControl->FindNamedFrame(u"Y")), m_pControl->FindNamedFrame(u"X"));
	// The time goes to 10.5 and reaches X, then to 20.5 and reaches Y. X at 10 is next and already
	// behind, so the update to 21.5 reaches it without the time having wrapped.
	m_pControl->Update(10.5f * kTLCTick);
	m_pControl->Update(10.0f * kTLCTick);
	EXPECT_EQ(NextName(), "X");
	m_pControl->Update(kTLCTick);
	EXPECT_EQ(Events(), (std::vector<std::string>{"Owner:9:X", "Owner:9:Y", "Owner:9:X"}));
	EXPECT_EQ(NextName(), "Y");
	// A frame that isn't one of the control's own has no successor.
	TXUITimelineControl::NamedFrame oStranger;
	EXPECT_EQ(m_pControl->GetNextNamedFrame(&oStranger), nullptr);

	// Without named frames the control plays on for good.
	Build({});
	m_pControl->PlayNamedFrameRange(TLC::FRAME_NORMAL, TLC::FRAME_ENDNORMAL, 0);
	EXPECT_TRUE(m_pControl->IsPlaying());
	EXPECT_EQ(m_pControl->GetTime(), 0.0f);
	Tick(90);
	EXPECT_TRUE(m_pControl->IsPlaying());
	// 90 ticks are 1.5 seconds on a duration of 1.0, so playback has wrapped once and stands at
	// frame 30. The tolerance is wider because 90 additions have piled up rounding.
	EXPECT_NEAR(LastKey(), 30.0f, 0.05f);
}

// Missing ranges fall back through related ones.
TEST_F(TXUITimelineControlTest, NamedRangeFallbacks)
{
	// The trace for a missing range runs from the asked pair to a related one: PressDisable tries
	// NormalPress, then Press; Press tries Focus; Focus ends at Normal. An end that can no longer
	// be reached is reported at once, as with "Owner:2" when Press has no frames, so that the
	// owner isn't left waiting for it.
	const struct
	{
		const char* m_szName;
		std::vector<TLCFrameSpec> m_vecFrames;
		TLCOwner m_eOwner;
		// Variant 0 appends nothing; variant 2 turns "TransTo" and "EndTransTo" into "TransTo2"
		// and "EndTransTo2".
		TINT m_iFrom, m_iTo, m_iVariant;
		bool m_bPlaying;
		std::string m_strCurrent, m_strEnd;
		std::vector<std::string> m_vecEvents;
		// Only one case changes this: 45 puts EndTransTo exactly on the last key, showing that the
		// limit for an end frame includes the duration.
		uint32_t m_uiFrames = 60;
	} aCases[] = {
	    {"the range itself",
	     {{u"Normal", 0}, {u"EndNormal", 5}, {u"PressDisable", 10}, {u"EndPressDisable", 20}},
	     TLCOwner::Plain, TLC::FRAME_PRESSDISABLE, TLC::FRAME_ENDPRESSDISABLE, 0, true, "PressDisable",
	     "EndPressDisable", {}},
	    {"a variant appends its number",
	     {{u"TransTo", 0}, {u"EndTransTo", 5}, {u"TransTo2", 10}, {u"EndTransTo2", 20}},
	     TLCOwner::Scene, TLC::FRAME_TRANSTO, TLC::FRAME_ENDTRANSTO, 2, true, "TransTo2", "EndTransTo2", {}},
	    {"PressDisable falls back to NormalPress",
	     {{u"NormalPress", 10}, {u"EndNormalPress", 20}},
	     TLCOwner::Plain, TLC::FRAME_PRESSDISABLE, TLC::FRAME_ENDPRESSDISABLE, 0, true, "NormalPress",
	     "EndNormalPress", {}},
	    {"then to Press",
	     {{u"Press", 10}, {u"EndPress", 20}},
	     TLCOwner::Plain, TLC::FRAME_PRESSDISABLE, TLC::FRAME_ENDPRESSDISABLE, 0, true, "Press", "EndPress", {}},
	    {"Press without press frames reports the press end and plays Focus",
	     {{u"Focus", 10}, {u"EndFocus", 20}},
	     TLCOwner::Plain, TLC::FRAME_PRESS, TLC::FRAME_ENDPRESS, 0, true, "Focus", "EndFocus", {"Owner:2"}},
	    {"a from frame past the duration counts as missing",
	     {{u"Normal", 0}, {u"EndNormal", 10}, {u"Focus", 70}, {u"EndFocus", 80}},
	     TLCOwner::Plain, TLC::FRAME_FOCUS, TLC::FRAME_ENDFOCUS, 0, true, "Normal", "EndNormal", {}},
	    {"TransTo without frames ends at once on a scene",
	     {}, TLCOwner::Scene, TLC::FRAME_TRANSTO, TLC::FRAME_ENDTRANSTO, 0, false, "-", "-", {"Owner:5"}},
	    {"TransFrom without frames ends at once on a scene",
	     {}, TLCOwner::Scene, TLC::FRAME_TRANSFROM, TLC::FRAME_ENDTRANSFROM, 0, false, "-", "-", {"Owner:4"}},
	    {"TransBackTo without frames ends at once on a scene",
	     {}, TLCOwner::Scene, TLC::FRAME_TRANSBACKTO, TLC::FRAME_ENDTRANSBACKTO, 0, false, "-", "-", {"Owner:7"}},
	    {"TransBackFrom without frames tells no other element",
	     {}, TLCOwner::Plain, TLC::FRAME_TRANSBACKFROM, TLC::FRAME_ENDTRANSBACKFROM, 0, false, "-", "-", {}},
	    {"an index with no fallback plays what was found",
	     {{u"KillFocus", 10}, {u"Other", 20}},
	     TLCOwner::Plain, TLC::FRAME_INACTIVEFOCUSLOOP, TLC::FRAME_ENDFOCUS, 0, true, "-", "-", {}},
	    {"an end frame on the last key lies within the duration",
	     {{u"Normal", 0}, {u"EndNormal", 10}, {u"TransTo", 0}, {u"EndTransTo", 45}},
	     TLCOwner::Scene, TLC::FRAME_TRANSTO, TLC::FRAME_ENDTRANSTO, 0, true, "TransTo", "EndTransTo", {}, 45},
	    {"a to index of none skips the lookups and falls back",
	     {{u"Normal", 0}, {u"EndNormal", 10}, {u"Focus", 20}, {u"EndFocus", 30}},
	     TLCOwner::Plain, TLC::FRAME_FOCUS, TLC::FRAME_NONE, 0, true, "Normal", "EndNormal", {}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Build(rCase.m_vecFrames, rCase.m_eOwner, rCase.m_uiFrames);
		m_pControl->PlayNamedFrameRange(rCase.m_iFrom, rCase.m_iTo, rCase.m_iVariant);
		EXPECT_EQ(m_pControl->IsPlaying(), rCase.m_bPlaying);
		EXPECT_EQ(CurrentName(), rCase.m_strCurrent);
		EXPECT_EQ(m_pControl->GetEndFrame() ? TLCNarrow(m_pControl->GetEndFrame()->m_wszName) : "-", rCase.m_strEnd);
		EXPECT_EQ(Events(), rCase.m_vecEvents);
		// Cases that play without a range, or end at once, have no current frame and so no start
		// time to compare.
		if (m_pControl->GetCurrentFrame() != TNULL) {
			// Compared exactly, since starting a range takes over the frame's time and no
			// additions are involved.
			EXPECT_EQ(m_pControl->GetTime(), m_pControl->GetCurrentFrame()->GetTime());
			EXPECT_NEAR(LastKey(), float(m_pControl->GetCurrentFrame()->m_uiFrame), 0.01f);
		}
	}
}

// Asking again for a range that is already playing must not rewind it. Three things count: the
// same range, playback still on, and a time inside the range.
TEST_F(TXUITimelineControlTest, RestartingThePlayingRangeFromInsideKeepsTheTime)
{
	Build({{u"Focus", 10}, {u"EndFocus", 40}});
	m_pControl->PlayRange(u"Focus", u"EndFocus");
	EXPECT_NEAR(m_pControl->GetTime(), 10.0f * kTLCTick, kTLCTimeTolerance);
	Tick(15);
	const TFLOAT fInside = m_pControl->GetTime();
	EXPECT_NEAR(fInside, 25.0f * kTLCTick, kTLCTimeTolerance);
	m_pControl->PlayRange(u"Focus", u"EndFocus");
	// Exact equality shows that the time was left alone, not recomputed: 10 plus 15 ticks puts it
	// at frame 25, between 10 and 40.
	EXPECT_EQ(m_pControl->GetTime(), fInside);
	EXPECT_EQ(NextName(), "EndFocus");

	// Stopped, the same range starts from its first frame again.
	m_pControl->Stop();
	// The time is still within the range here, so it is the stop alone that makes playback begin
	// at frame 10 again.
	m_pControl->PlayRange(u"Focus", u"EndFocus");
	EXPECT_EQ(m_pControl->GetTime(), 10.0f * kTLCTick);
}

// A range that starts at the duration stops at once and reports its end frame to the owner,
// whatever the owner's class.
TEST_F(TXUITimelineControlTest, RangeStartingAtTheDurationReportsItsEnd)
{
	// All three frames lie on the last key at 60, so a range that starts on one has nothing left
	// to play.
	Build({{u"TransTo", 60}, {u"EndTransTo", 60}, {u"Tail", 60}});
	m_pControl->PlayRange(u"TransTo", u"EndTransTo");
	EXPECT_FALSE(m_pControl->IsPlaying());
	// The owner is a plain element and still gets the transition end, unlike when an update
	// reaches such a frame.
	EXPECT_EQ(Events(), std::vector<std::string>{"Owner:5"});

	Events().clear();
	m_pControl->PlayRange(u"Tail", u"Tail");
	EXPECT_EQ(Events(), std::vector<std::string>{"Owner:9:Tail"});

	// Without an end frame nothing is reported.
	Events().clear();
	// Clears the range left by the earlier calls, so the next one starts with no end frame in
	// place.
	m_pControl->Reset();
	m_pControl->PlayRange(u"TransTo", nullptr);
	EXPECT_FALSE(m_pControl->IsPlaying());
	EXPECT_TRUE(Events().empty());
	EXPECT_EQ(m_pControl->GetTime(), 60.0f * kTLCTick);
}

// A numeric range is given in seconds and loops between its bounds without any named frames.
TEST_F(TXUITimelineControlTest, NumericRangeLoopsAndRefusesBadBounds)
{
	Build({}, TLCOwner::Plain, 60);
	ASSERT_FLOAT_EQ(m_pControl->GetDuration(), 1.0f);
	m_pControl->PlayNamedFrameRange(TLC::FRAME_NONE, TLC::FRAME_NONE, 0);
	// In turn: reversed, empty, ending after the duration, starting below 0, and empty at the
	// duration. A refused call leaves the range at -1 and the time where it was.
	const struct
	{
		TFLOAT m_fBegin, m_fEnd;
	} aRefused[] = {{0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 1.5f}, {-0.1f, 0.5f}, {1.0f, 1.0f}};
	for (const auto& rCase : aRefused) {
		m_pControl->SetTimelineRange(rCase.m_fBegin, rCase.m_fEnd);
		EXPECT_EQ(m_pControl->GetTimelineRangeBegin(), -1.0f) << rCase.m_fBegin << ".." << rCase.m_fEnd;
		EXPECT_EQ(m_pControl->GetTime(), 0.0f);
	}

	// A range may end at the duration itself.
	m_pControl->SetTimelineRange(0.5f, 1.0f);
	// An accepted range moves the time to its begin at once, before any update.
	EXPECT_EQ(m_pControl->GetTime(), 0.5f);
	m_pControl->Update(0.49f);
	EXPECT_NEAR(LastKey(), 59.4f, 0.05f);
	// 0.5 + 0.49 + 0.02 is 1.01, past the end, so the time returns to exactly 0.5. The 0.01 beyond
	// the end is dropped, whereas a jump command keeps its overshoot.
	m_pControl->Update(0.02f);
	EXPECT_EQ(m_pControl->GetTime(), 0.5f);
	EXPECT_NEAR(LastKey(), 30.0f, 0.05f);

	m_pControl->SetTimelineRange(0.25f, 0.5f);
	// 14 ticks from 0.25 reach about 0.483, still inside. The next 0.1 crosses 0.5 and brings the
	// time back to 0.25.
	Tick(14);
	EXPECT_GT(m_pControl->GetTime(), 0.45f);
	m_pControl->Update(0.1f);
	EXPECT_EQ(m_pControl->GetTime(), 0.25f);

	// Stopping also discards the numeric range; -1 means none is set.
	m_pControl->Stop();
	EXPECT_EQ(m_pControl->GetTimelineRangeBegin(), -1.0f);
	EXPECT_EQ(m_pControl->GetTimelineRangeEnd(), -1.0f);
}

// Hiding the owner suppresses only the poses. Time and events go on, so on being shown again the
// box is posed at the current frame and not at the one where it was hidden.
TEST_F(TXUITimelineControlTest, HiddenOwnerAdvancesAndRaisesEventsWithoutKeys)
{
	Build({{u"A", 0}, {u"B", 10}, {u"C", 20}});
	m_pControl->PlayRange(u"A", u"C");
	m_pOwner->SetVisible(TFALSE);
	// Drops the poses logged so far, such as the one from starting at A, so that the list shows
	// only what the hidden updates do.
	m_pBox->m_vecKeys.clear();
	Tick(12);
	EXPECT_NEAR(m_pControl->GetTime(), 12.0f * kTLCTick, kTLCTimeTolerance);
	EXPECT_EQ(Events(), std::vector<std::string>{"Owner:9:B"});
	EXPECT_TRUE(m_pBox->m_vecKeys.empty());

	m_pOwner->SetVisible(TTRUE);
	Tick(1);
	// 12 hidden ticks and one visible one make frame 13.
	EXPECT_NEAR(LastKey(), 13.0f, 0.01f);
}

TEST_F(TXUITimelineControlTest, PosingStoppingAndResetting)
{
	Build({{u"Focus", 30}, {u"EndFocus", 45}});
	// -1 is the time of a control that has not posed anything yet; 0 would already be a pose at
	// the first key.
	EXPECT_EQ(m_pControl->GetTime(), -1.0f);
	EXPECT_EQ(m_pControl->GetNumNamedFrames(), 2u);
	EXPECT_EQ(m_pControl->GetNumTimelines(), 1u);
	EXPECT_EQ(m_pControl->FindTimeline(u"Box"), m_pControl->FindTimeline(u"Box"));
	EXPECT_NE(m_pControl->FindTimeline(u"Box"), nullptr);
	// Timeline and frame lookups are case-sensitive.
	EXPECT_EQ(m_pControl->FindTimeline(u"box"), nullptr);
	EXPECT_EQ(m_pControl->GetNamedFrameTime(u"EndFocus"), 45.0f * kTLCTick);
	EXPECT_EQ(m_pControl->GetNamedFrameTime(u"Missing"), -1.0f);
	EXPECT_EQ(m_pControl->FindNamedFrameAtTime(30.0f * kTLCTick, kTLCTick), m_pControl->FindNamedFrame(u"Focus"));
	EXPECT_EQ(m_pControl->FindNamedFrame(u"focus"), nullptr);

	// A pose without playing: updates change nothing.
	m_pControl->SetTime(0.5f, TFALSE);
	EXPECT_NEAR(LastKey(), 30.0f, 0.01f);
	EXPECT_FALSE(m_pControl->IsPlaying());
	// Counting poses catches an update that poses again at an unchanged time, which the last value
	// alone would not show.
	const size_t uiPoses = m_pBox->m_vecKeys.size();
	Tick(5);
	EXPECT_EQ(m_pBox->m_vecKeys.size(), uiPoses);

	// Stop re-poses at the current time; back to not posed puts the first key back.
	m_pControl->PlayRange(u"Focus", u"EndFocus");
	Tick(3);
	m_pControl->Stop();
	// Three ticks from Focus at 30 give 33.
	EXPECT_NEAR(LastKey(), 33.0f, 0.05f);
	EXPECT_FALSE(m_pControl->IsPlaying());
	m_pControl->SetTime(-1.0f, TFALSE);
	EXPECT_EQ(m_pControl->GetTime(), -1.0f);
	EXPECT_EQ(LastKey(), 0.0f);

	m_pControl->PlayRange(u"Focus", u"EndFocus");
	m_pControl->Reset();
	EXPECT_FALSE(m_pControl->IsPlaying());
	EXPECT_EQ(m_pControl->GetTime(), -1.0f);
	EXPECT_EQ(m_pControl->GetCurrentFrame(), nullptr);
	EXPECT_EQ(m_pControl->GetNextFrame(), nullptr);
	EXPECT_EQ(m_pControl->GetEndFrame(), nullptr);
	// Emptied after the reset, so anything logged later could only come from the updates.
	m_pBox->m_vecKeys.clear();
	Tick(3);
	EXPECT_TRUE(m_pBox->m_vecKeys.empty());
}

// A control with one timeline sends its keys to the bound element, one object level up; one
// with two keeps its targets.
TEST_F(TXUITimelineControlTest, BindTargetNeedsExactlyOneTimeline)
{
	std::vector<std::string> vecSceneEvents;
	TLCPlainElement oScene(u"Scene", &vecSceneEvents);
	Build({}, TLCOwner::Plain, 60, 2);
	m_pControl->BindTarget(&oScene);
	EXPECT_EQ(m_pControl->GetBoundElement(), nullptr);
	m_pControl->SetTime(0.5f, TFALSE);
	EXPECT_TRUE(oScene.m_vecKeys.empty());
	// Both timelines kept Box as their target, so one SetTime logs two keys there and none on the
	// scene.
	EXPECT_EQ(m_pBox->m_vecKeys.size(), 2u);

	Build({});
	m_pControl->BindTarget(&oScene);
	EXPECT_EQ(m_pControl->GetBoundElement(), &oScene);
	m_pControl->SetTime(0.25f, TFALSE);
	ASSERT_EQ(oScene.m_vecKeys.size(), 1u);
	// 0.25 of a second is 15 frames.
	EXPECT_NEAR(oScene.m_vecKeys[0], 15.0f, 0.01f);
	EXPECT_EQ(oScene.m_uiLastObject, 1u);
	// Binding replaces the target instead of adding one: the box receives nothing from the same
	// pose.
	EXPECT_TRUE(m_pBox->m_vecKeys.empty());
}

// Events climb through controls until one handles them and stop at the first non-control.
TEST_F(TXUITimelineControlTest, EventsBubbleThroughControls)
{
	// Declared before the elements that log to it, so it is destroyed after them.
	std::vector<std::string> vecEvents;
	TLCPlainElement oTop(u"Top", &vecEvents);
	TLCControlElement* pOuter = new TLCControlElement(u"Outer", &vecEvents);
	TLCControlElement* pInner = new TLCControlElement(u"Inner", &vecEvents);
	TLCPlainElement* pLeaf = new TLCPlainElement(u"Leaf", &vecEvents);
	oTop.AddChildTail(pOuter);
	pOuter->AddChildTail(pInner);
	pInner->AddChildTail(pLeaf);

	// The target gets the event first whatever its class, so the plain leaf logs it. From there
	// only parents that are controls are asked, and the plain Top logs nothing.
	TXUITimelineControl::SendEvent(pLeaf, TLC::EVENT_NAMEDFRAME, u"Blink");
	EXPECT_EQ(vecEvents, (std::vector<std::string>{"Leaf:9:Blink", "Inner:9:Blink", "Outer:9:Blink"}));

	vecEvents.clear();
	// Inner logs the event, handles it and so keeps it from Outer.
	pInner->m_bHandles = TTRUE;
	TXUITimelineControl::SendEvent(pLeaf, TLC::EVENT_PRESSEND, nullptr);
	EXPECT_EQ(vecEvents, (std::vector<std::string>{"Leaf:2", "Inner:2"}));

	// A plain element between two controls ends the climb.
	vecEvents.clear();
	TLCPlainElement* pGap = new TLCPlainElement(u"Gap", &vecEvents);
	TLCControlElement* pBelow = new TLCControlElement(u"Below", &vecEvents);
	pLeaf->AddChildTail(pGap);
	pGap->AddChildTail(pBelow);
	// Below is a control but its parent Gap is not, so the climb ends at once. Inner and Outer
	// further up are controls and still hear nothing.
	TXUITimelineControl::SendEvent(pBelow, TLC::EVENT_SCROLLEND, nullptr);
	EXPECT_EQ(vecEvents, std::vector<std::string>{"Below:8"});
}
