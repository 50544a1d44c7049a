// The cursor trail driven frame by frame at the game's frame rate: committing points by pointer
// travel, the ring, fading, the colour and lift keys, drips and splats from a scene file, and
// the class-wide table of eight trails.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUI.h"
#include "game/App/ARandom.h"
#include "game/GameInterface/AGameState.h"
#include "game/XUI/APlomCursorTrail.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/game/GUI/GameXUITestScenes.h"
#include "tests/support/LogCapture.h"

namespace {

// One frame at 60 a second, so a loop of n * 60 updates below stands for n seconds.
constexpr TFLOAT kCursorTrailFrame = 1.0f / 60.0f;

// Leaves the distance squared; a caller that needs units takes the root.
TFLOAT CursorTrailTestDistSq(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB)
{
	return (a_rvA.x - a_rvB.x) * (a_rvA.x - a_rvB.x) + (a_rvA.y - a_rvB.y) * (a_rvA.y - a_rvB.y);
}

class APlomCursorTrailTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The GUI is opened before the TXUI object is made, and TearDown undoes the two in
		// reverse. The bare new is not a leak: the object is reached through GetSingleton and
		// ended by DestroySingleton.
		Varen::T2GUI::Open(TNULL);
		new Varen::TXUI;
	}
	void TearDown() override
	{
		// Trails go first, while TXUI and the GUI still exist. Deleting them also gives back their
		// entries in the class-wide table, which would otherwise carry over into the next test.
		m_vecTrails.clear();
		if (Varen::TXUI::GetSingleton() != TNULL) Varen::TXUI::DestroySingleton();
		Varen::T2GUI::Close();
	}

	// The fixture owns the trail. Each one sits behind its own pointer, so a returned reference
	// stays good when the vector grows or moves its entries, until that trail itself is erased or
	// TearDown clears them.
	APlomCursorTrail& NewTrail()
	{
		m_vecTrails.push_back(std::make_unique<APlomCursorTrail>());
		return *m_vecTrails.back();
	}

	// Input for a visible cursor with both keys up and no colour of its own; tests set those
	// fields on the copy they get.
	static APlomCursorTrail::FrameInput At(TFLOAT a_fX, TFLOAT a_fY)
	{
		APlomCursorTrail::FrameInput oInput;
		oInput.m_vPointer.Set(a_fX, a_fY);
		oInput.m_bCursorVisible = TTRUE;
		return oInput;
	}

	// A stroke along x from 0 in steps of a_fStep units a frame, the first frame only placing
	// the pointer.
	static void Stroke(APlomCursorTrail& a_rTrail, TINT a_iFrames, TFLOAT a_fStep, TBOOL a_bLift = TFALSE,
	                   TFLOAT a_fFrame = kCursorTrailFrame)
	{
		// The bound is inclusive: a_iFrames moves need a_iFrames + 1 updates, and the pointer ends
		// at a_iFrames * a_fStep. Stroke(rTrail, 20, 25.0f) ends at x = 500, where the still
		// pointer of a later step has to be placed to count as unmoved.
		for (TINT i = 0; i <= a_iFrames; ++i) {
			APlomCursorTrail::FrameInput oInput = At(TFLOAT(i) * a_fStep, 0.0f);
			oInput.m_bLiftKey = a_bLift;
			a_rTrail.Update(oInput, a_fFrame);
		}
	}

	std::vector<std::unique_ptr<APlomCursorTrail>> m_vecTrails;
};

struct APlomCursorTrailCommitCase
{
	TFLOAT m_fTravel;
	TINT m_iPointCount;
	TINT m_iHead;
};

// The first move starts the trail (head 1, one point) a unit away from the stroke start; the
// second takes the pointer m_fTravel units from it.
const APlomCursorTrailCommitCase s_aCursorTrailCommitCases[] = {
    {19.0f, 1, 1},
    {20.0f, 1, 1},
    {21.0f, 2, 2},
};

TEST_F(APlomCursorTrailTest, APointIsCommittedPastTwentyUnitsAndTheHeadAlwaysFollows)
{
	for (const APlomCursorTrailCommitCase& rCase : s_aCursorTrailCommitCases) {
		SCOPED_TRACE(rCase.m_fTravel);
		APlomCursorTrail& rTrail = NewTrail();
		// A first update has no earlier pointer position to measure from, so it paints nothing.
		rTrail.Update(At(100.0f, 50.0f), kCursorTrailFrame);
		EXPECT_EQ(rTrail.GetPointCount(), 0);
		rTrail.Update(At(100.0f, 51.0f), kCursorTrailFrame);
		ASSERT_EQ(rTrail.GetPointCount(), 1);
		rTrail.Update(At(100.0f, 50.0f + rCase.m_fTravel), kCursorTrailFrame);
		EXPECT_EQ(rTrail.GetPointCount(), rCase.m_iPointCount);
		EXPECT_EQ(rTrail.GetHead(), rCase.m_iHead);
		const APlomCursorTrail::Point& rHead = rTrail.GetPoint(rTrail.GetHead());
		// The head sits at the pointer whether or not this move committed a point.
		EXPECT_FLOAT_EQ(rHead.m_vPosition.y, 50.0f + rCase.m_fTravel);
		if (rCase.m_iPointCount == 1) {
			// Two live points dry at a rate just above 1.
			EXPECT_NEAR(rHead.m_fLife, APlomCursorTrail::POINT_LIFE - kCursorTrailFrame, 0.001f);
			// The move is the squared travel of the last frame alone, and that frame began one
			// unit into the stroke: for 19 units it is 18 x 18 = 324.
			EXPECT_FLOAT_EQ(rHead.m_fMove, (rCase.m_fTravel - 1.0f) * (rCase.m_fTravel - 1.0f));
		}
	}
}

TEST_F(APlomCursorTrailTest, AStillPointerAddsNothingAndThePaintDriesWithinTenSeconds)
{
	APlomCursorTrail& rTrail = NewTrail();
	Stroke(rTrail, 20, 25.0f);
	// Taken after the stroke so that the still frames can be shown to add no point. Drying does
	// not lower this count; it shows in GetLivePoints.
	const TINT iCount = rTrail.GetPointCount();
	ASSERT_GT(rTrail.GetLivePoints(), 0);
	const APlomCursorTrail::FrameInput oStill = At(500.0f, 0.0f);
	// Five seconds leave some paint wet, and the five after that dry the rest.
	for (TINT i = 0; i < 5 * 60; ++i) rTrail.Update(oStill, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetPointCount(), iCount);
	EXPECT_GT(rTrail.GetLivePoints(), 0);
	for (TINT i = 0; i < 5 * 60; ++i) rTrail.Update(oStill, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetLivePoints(), 0);
	// The comparison is exact because a dried life must stop at zero and not run below it.
	for (TINT i = 0; i < APlomCursorTrail::MAX_POINTS; ++i) EXPECT_EQ(rTrail.GetPoint(i).m_fLife, 0.0f) << i;
}

TEST_F(APlomCursorTrailTest, TheRingKeeps256PointsAndFullPaintDriesFiveTimesFaster)
{
	// A fast stroke of very short frames: nothing dries before the ring is full.
	APlomCursorTrail& rTrail = NewTrail();
	// Steps of 25 units are over the commit distance, so each move commits. All 301 updates
	// together take about 0.3 s, too little for a point to dry.
	Stroke(rTrail, 300, 25.0f, TFALSE, 0.001f);
	EXPECT_EQ(rTrail.GetPointCount(), APlomCursorTrail::MAX_POINTS);
	// The first move both starts the trail and commits, so 300 moves advance the head 301 times:
	// 301 % 256 = 45.
	EXPECT_EQ(rTrail.GetHead(), 301 % APlomCursorTrail::MAX_POINTS);
	EXPECT_EQ(rTrail.GetLivePoints(), APlomCursorTrail::MAX_POINTS);
	// The rate grows with the number of live points, from just above 1 for two of them to 5 for a
	// full ring.
	EXPECT_FLOAT_EQ(rTrail.GetDecayRate(), 5.0f);
	// The newest point overwrote the oldest: the one behind the head is the last stroke's end.
	EXPECT_FLOAT_EQ(rTrail.GetPoint(rTrail.GetHead() - 1).m_vPosition.x, 300.0f * 25.0f);

	// At rate 5 the whole ring has lost more than 5 s of life after one second.
	const APlomCursorTrail::FrameInput oStill = At(300.0f * 25.0f, 0.0f);
	for (TINT i = 0; i < 60; ++i) rTrail.Update(oStill, kCursorTrailFrame);
	for (TINT i = 0; i < APlomCursorTrail::MAX_POINTS; ++i) EXPECT_LT(rTrail.GetPoint(i).m_fLife, 5.0f) << i;
}

TEST_F(APlomCursorTrailTest, TheColourKeyAdvancesOncePerPressUnlessTheCursorHasItsOwn)
{
	APlomCursorTrail& rTrail = NewTrail();
	APlomCursorTrail::FrameInput oInput = At(0.0f, 0.0f);
	oInput.m_bColourKey = TTRUE;
	// The key stays down for thirty frames and the index moves once, so it is the change from up
	// to down that counts.
	for (TINT i = 0; i < 30; ++i) rTrail.Update(oInput, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetColourIndex(), 1);
	EXPECT_EQ(rTrail.GetPaintColour(), 0xFF0E697Bu);

	oInput.m_bCursorHasColour = TTRUE;
	oInput.m_uiCursorColour = 0xFF102030u;
	oInput.m_bColourKey = TFALSE;
	// One frame with the key up makes the next one a real press. Without it the index would stay
	// at 1 merely because the key was still held, and the cursor's own colour would not be tested.
	rTrail.Update(oInput, kCursorTrailFrame);
	oInput.m_bColourKey = TTRUE;
	rTrail.Update(oInput, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetColourIndex(), 1);

	oInput.m_bCursorHasColour = TFALSE;
	// Six full presses take the index from 1 back to 0, so the colours wrap after seven. Each pass
	// releases the key first, since a held key does not count again.
	for (TINT i = 0; i < 6; ++i) {
		oInput.m_bColourKey = TFALSE;
		rTrail.Update(oInput, kCursorTrailFrame);
		oInput.m_bColourKey = TTRUE;
		rTrail.Update(oInput, kCursorTrailFrame);
	}
	EXPECT_EQ(rTrail.GetColourIndex(), 0);
	// The keys the trail reads are the keyboard's "KEY_X" and "KEY_C".
	EXPECT_STREQ(Varen::TInputDeviceKeyboard::GetKeyCodeName(APlomCursorTrail::KEYCODE_COLOUR), "KEY_X");
	EXPECT_STREQ(Varen::TInputDeviceKeyboard::GetKeyCodeName(APlomCursorTrail::KEYCODE_LIFT), "KEY_C");
}

TEST_F(APlomCursorTrailTest, AHiddenCursorOrAPendingPressPaintsNothing)
{
	APlomCursorTrail& rTrail = NewTrail();
	rTrail.Update(At(0.0f, 0.0f), kCursorTrailFrame);
	APlomCursorTrail::FrameInput oHidden = At(30.0f, 0.0f);
	oHidden.m_bCursorVisible = TFALSE;
	// Thirty units would be enough to commit a point, so the empty trail is due to the hidden
	// cursor and not to a short move.
	rTrail.Update(oHidden, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetPointCount(), 0);

	Varen::TXUI::GetSingleton()->SetPressPending(TTRUE);
	rTrail.Update(At(60.0f, 0.0f), kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetPointCount(), 0);
	Varen::TXUI::GetSingleton()->SetPressPending(TFALSE);
	rTrail.Update(At(90.0f, 0.0f), kCursorTrailFrame);
	// The first move allowed to paint covers 30 units, so it starts the trail and commits in the
	// same frame, giving two points and not one.
	EXPECT_EQ(rTrail.GetPointCount(), 2);

	// Hiding the trail drops its points at once and also stops later updates from painting, even
	// though their input says the cursor is visible.
	rTrail.SetVisible(TFALSE);
	EXPECT_EQ(rTrail.GetPointCount(), 0);
	rTrail.Update(At(120.0f, 0.0f), kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetPointCount(), 0);
}

TEST_F(APlomCursorTrailTest, FadeOutCapsEveryLifeAtAQuarterSecond)
{
	APlomCursorTrail& rTrail = NewTrail();
	Stroke(rTrail, 10, 25.0f);
	APlomCursorTrail::FadeOutAll();
	for (TINT i = 0; i < APlomCursorTrail::MAX_POINTS; ++i)
		EXPECT_LE(rTrail.GetPoint(i).m_fLife, APlomCursorTrail::FADE_OUT_LIFE) << i;
	// The cap shortens lives but does not end them, so fresh paint still fades out over its last
	// quarter second.
	EXPECT_GT(rTrail.GetPoint(rTrail.GetHead() - 1).m_fLife, 0.0f);
}

// Drip and splat scenes from "frontend.xur" outside a level; slow strokes (9 units a frame,
// squared move 81) commit every third frame and make drips.
class APlomCursorTrailDripTest : public APlomCursorTrailTest
{
protected:
	// The base set-up comes first so that the XUI singleton exists when the scenes are loaded. If
	// loading fails, the fatal assertion ends the set-up and the test body is not run. The fixed
	// seed makes the random choices repeat from run to run.
	void SetUp() override
	{
		APlomCursorTrailTest::SetUp();
		ASSERT_TRUE(VarenTest::LoadGameXUITestResources(
		    m_oFiles, {{"frontend.xur", {{u"CursorTrailDrip", {}, {}}, {u"CursorTrailSplat", {}, {}}}}}));
		m_oRandom.GetRandom().SetSeed(1234);
	}

	// Drips and splats are a separate step after construction, and need the scenes that SetUp
	// loaded.
	APlomCursorTrail& NewTrailWithDrips()
	{
		APlomCursorTrail& rTrail = NewTrail();
		rTrail.CreateDripsAndSplats();
		return rTrail;
	}

	// These members are destroyed before those of the base fixture, m_vecTrails among them.
	// TearDown runs earlier still and has already emptied the trails, so no trail outlives the
	// files or the random source.
	VarenFormatsTest::MemoryFiles m_oFiles;
	ARandom m_oRandom;
};

TEST_F(APlomCursorTrailDripTest, SlowStrokesDripAndTheLiftedBrushPaintsClearWithoutDrips)
{
	APlomCursorTrail& rPainting = NewTrailWithDrips();
	// 300 moves of 9 units cover 2700 units and commit about a hundred points, which gives drips
	// many chances to form.
	Stroke(rPainting, 300, 9.0f);
	EXPECT_GT(rPainting.GetNumHangingDrips(), 0);

	APlomCursorTrail& rLifted = NewTrailWithDrips();
	Stroke(rLifted, 300, 9.0f, TTRUE);
	EXPECT_TRUE(rLifted.IsBrushLifted());
	EXPECT_EQ(rLifted.GetNumHangingDrips(), 0);
	EXPECT_EQ(rLifted.GetNumHangingSplats(), 0);
	ASSERT_GT(rLifted.GetPointCount(), 1);
	// Walks back from the newest committed point to index 0, leaving out the head, which still
	// follows the pointer. The stroke is too short to wrap the ring, so the index does not go
	// negative. The top byte of a colour is its alpha.
	for (TINT i = 1; i <= rLifted.GetPointCount(); ++i)
		EXPECT_EQ(rLifted.GetPoint(rLifted.GetHead() - i).m_uiColour >> 24, 0u) << i;
}

TEST_F(APlomCursorTrailDripTest, DripsAreReleasedWhenTheirPointDries)
{
	APlomCursorTrail& rTrail = NewTrailWithDrips();
	Stroke(rTrail, 300, 9.0f);
	ASSERT_GT(rTrail.GetNumHangingDrips(), 0);
	const APlomCursorTrail::FrameInput oStill = At(2700.0f, 0.0f);
	// Eleven seconds at the stroke's end outlast the ten within which paint dries, so no drip has
	// a live point left to hang from.
	for (TINT i = 0; i < 11 * 60; ++i) rTrail.Update(oStill, kCursorTrailFrame);
	EXPECT_EQ(rTrail.GetNumHangingDrips(), 0);
	EXPECT_EQ(rTrail.GetNumHangingSplats(), 0);
}

TEST_F(APlomCursorTrailTest, ANinthTrailIsRefusedAndNotReachedByResetAll)
{
	// Holds only if earlier tests gave back their entries, which the fixture's TearDown sees to.
	ASSERT_EQ(APlomCursorTrail::GetNumRegistered(), 0);
	for (TINT i = 0; i < APlomCursorTrail::MAX_CURSOR_ARRAY; ++i) EXPECT_TRUE(NewTrail().IsRegistered());
	// Capture begins after the eight accepted trails, so the one warning counted belongs to the
	// ninth.
	VarenTest::LogCapture oLog;
	APlomCursorTrail& rNinth = NewTrail();
	EXPECT_FALSE(rNinth.IsRegistered());
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "APlomCursorTrail: all 8 trail slots are taken"), 1u);
	EXPECT_EQ(APlomCursorTrail::GetNumRegistered(), APlomCursorTrail::MAX_CURSOR_ARRAY);

	// A refused trail still paints when it is updated directly; it is just out of reach of the
	// calls that walk the table.
	Stroke(rNinth, 5, 25.0f);
	Stroke(*m_vecTrails.front(), 5, 25.0f);
	APlomCursorTrail::ResetAll();
	EXPECT_EQ(m_vecTrails.front()->GetPointCount(), 0);
	EXPECT_GT(rNinth.GetPointCount(), 0);

	// A freed entry is taken again.
	m_vecTrails.erase(m_vecTrails.begin());
	// The freed entry goes to the next trail constructed. The ninth, still alive, does not move
	// into it, or this one would be refused.
	EXPECT_TRUE(NewTrail().IsRegistered());
	m_vecTrails.clear();
	// The unregistered ninth is deleted here too and must not lower the count a second time.
	EXPECT_EQ(APlomCursorTrail::GetNumRegistered(), 0);
}

TEST_F(APlomCursorTrailTest, TheRibbonNarrowsWithPointerSpeedAndEndsInARoundCap)
{
	Varen::RecordingGUIRenderer oRenderer;
	Varen::T2GUI::GetInstance()->SetRenderer(&oRenderer);
	APlomCursorTrail& rTrail = NewTrail();
	rTrail.Render();
	EXPECT_EQ(oRenderer.Count(Varen::RecordingGUIRenderer::Op::RenderIndexedTriStripColoured), 0);

	// One committed segment of 30 units along x whose end moved 900 squared units in a frame.
	rTrail.Update(At(0.0f, 0.0f), kCursorTrailFrame);
	rTrail.Update(At(0.0f, 1.0f), kCursorTrailFrame);
	// 30 units in one frame both commit the point and give it a squared move of 900, which sets
	// the width at this end.
	rTrail.Update(At(30.0f, 1.0f), kCursorTrailFrame);
	ASSERT_EQ(rTrail.GetPointCount(), 2);
	rTrail.Render();
	const auto vecCalls = oRenderer.GetCalls(Varen::RecordingGUIRenderer::Op::RenderIndexedTriStripColoured);
	// The renderer is a local object, so it is detached before the assertions below can leave the
	// test early.
	Varen::T2GUI::GetInstance()->SetRenderer(TNULL);
	// The ribbon (five subdivisions, six vertex pairs), then the cap's four triangles.
	ASSERT_EQ(vecCalls.size(), 5u);
	const auto& rRibbon = *vecCalls[0];
	ASSERT_EQ(rRibbon.m_iCount, 12);
	// Vertices come in pairs across the ribbon. The ribbon runs along x, so the difference in y
	// within a pair is its full width, twice the half-width.
	auto fnWidth = [&](TINT a_iPair) {
		return rRibbon.m_vecPoints[a_iPair * 2].y - rRibbon.m_vecPoints[a_iPair * 2 + 1].y;
	};
	EXPECT_NEAR(fnWidth(0), 16.0f, 1e-3f);
	// Half-width 8 x (1 - 900 x 0.000625) at the fast end.
	EXPECT_NEAR(fnWidth(5), 7.0f, 1e-3f);
	for (TINT i = 1; i < 5; ++i) EXPECT_GT(fnWidth(i), fnWidth(i + 1)) << i;
	for (TINT i = 0; i < 12; ++i) {
		EXPECT_EQ(rRibbon.m_vecColours[i], 0xFFF1D507u) << i;
		// The first texture coordinate alternates from pair to pair and the second from side to
		// side: vertex 5 is in pair 2, giving (0, 1).
		EXPECT_EQ(rRibbon.m_vecUVs[i].x, TFLOAT((i / 2) % 2)) << i;
		EXPECT_EQ(rRibbon.m_vecUVs[i].y, TFLOAT(i % 2)) << i;
	}
	EXPECT_NEAR(rRibbon.m_vecPoints[10].x, 30.0f, 1e-3f);

	Varen::TVector2 vMid;
	vMid.Set(30.0f, 1.0f);
	// Call 0 was the ribbon. Each cap triangle has its first vertex at the ribbon's end and the
	// other two on the arc.
	for (size_t i = 1; i < vecCalls.size(); ++i) {
		ASSERT_EQ(vecCalls[i]->m_iCount, 3);
		EXPECT_NEAR(vecCalls[i]->m_vecPoints[0].x, vMid.x, 1e-3f);
		EXPECT_NEAR(vecCalls[i]->m_vecPoints[0].y, vMid.y, 1e-3f);
		for (TINT k = 1; k < 3; ++k) {
			const Varen::TVector2& rCorner = vecCalls[i]->m_vecPoints[k];
			// The radius equals the ribbon's half-width there, 8 x (1 - 0.5625) = 3.5, so the cap
			// meets both edges.
			EXPECT_NEAR(std::sqrt(CursorTrailTestDistSq(rCorner, vMid)), 3.5f, 1e-3f);
			// The cap lies ahead of the ribbon's end.
			EXPECT_GE(rCorner.x, vMid.x - 1e-3f);
		}
	}

	// Dry paint is drawn clear.
	APlomCursorTrail::FadeOutAll();
	const APlomCursorTrail::FrameInput oStill = At(30.0f, 1.0f);
	// Thirty frames are half a second, twice the life that the fade leaves.
	for (TINT i = 0; i < 30; ++i) rTrail.Update(oStill, kCursorTrailFrame);
	// A second recorder keeps these calls apart from those of the wet ribbon.
	Varen::RecordingGUIRenderer oDry;
	Varen::T2GUI::GetInstance()->SetRenderer(&oDry);
	rTrail.Render();
	Varen::T2GUI::GetInstance()->SetRenderer(TNULL);
	const auto vecDry = oDry.GetCalls(Varen::RecordingGUIRenderer::Op::RenderIndexedTriStripColoured);
	// Dried points still produce a ribbon; it is their zero alpha that makes it invisible.
	ASSERT_FALSE(vecDry.empty());
	for (TUINT32 uiColour : vecDry[0]->m_vecColours) EXPECT_EQ(uiColour >> 24, 0u);
}

} // namespace
