// Doors on the test model "door.txs" (open and close 1 s, level-start open 2 s and respawn 1 s,
// bones "plomAttach_Loc" and "camera_Loc"): the state table, the touch that reopens a door a
// switch opened, the level-start sequence and its camera, and the close after a camera shot.
#include <gtest/gtest.h>

#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APropDoor.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/ScriptProps/ScriptPropTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ModelWriter.h"

namespace {

using namespace ScriptPropTest;
using D = APropDoor;

// Each test builds its own doors through the fixture and moves them by hand: Message delivers a
// trigger and Run ticks one entity, so a door that is not run stays where it was.
class APropDoorTest : public ScriptPropFixture
{
protected:
	// The parameter list is taken by value because the mesh is put in front of it. A test names
	// just the parameters it cares about.
	APropDoor& Door(std::vector<P> a_vecParams = {})
	{
		a_vecParams.insert(a_vecParams.begin(), P::Text("Mesh", "door.txs"));
		return Make<APropDoor>(a_vecParams);
	}
	// Runs the door's open or close animation to its end in steps of 0.1 s.
	static void Finish(APropDoor& a_rDoor) { Run(a_rDoor, 11, 0.1f); }
};

// Walks one door through the state table with a single chain of messages. A door at rest obeys,
// and a door in motion keeps its course whatever arrives.
TEST_F(APropDoorTest, TriggersOpenAClosedDoorCloseAnOpenOneAndAreIgnoredWhileItMoves)
{
	APropDoor& rDoor = Door();
	ASSERT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Closed);
	struct Step
	{
		TINT32 m_iMessage;
		TINT32 m_iStateAfter;
		bool m_bFinish;
	};
	// Each row starts in the state the row before left behind, so rows cannot be reordered or
	// removed alone. The messages 1, 37 and 40 act as toggles on a door at rest: 40 closes the
	// open door, 37 opens the closed one. MESSAGE_OPEN and MESSAGE_CLOSE work in one direction, so
	// CLOSE on the closed door in the first row changes nothing.
	const Step aSteps[] = {
	    {D::MESSAGE_CLOSE, D::DOORSTATE_Closed, false},   {D::MESSAGE_OPEN, D::DOORSTATE_Opening, false},
	    {1, D::DOORSTATE_Opening, false},                 {D::MESSAGE_CLOSE, D::DOORSTATE_Opening, true},
	    {D::MESSAGE_OPEN, D::DOORSTATE_Open, false},      {40, D::DOORSTATE_Closing, false},
	    {37, D::DOORSTATE_Closing, false},                {D::MESSAGE_OPEN, D::DOORSTATE_Closing, true},
	    {37, D::DOORSTATE_Opening, true},                 {D::MESSAGE_CLOSE, D::DOORSTATE_Closing, true},
	};
	for (const Step& rStep : aSteps) {
		Message(rDoor, nullptr, rStep.m_iMessage);
		// The state is read before the animation is finished, so m_iStateAfter is the moving
		// state. The resting state that follows shows in what the next row can do.
		EXPECT_EQ(rDoor.GetDoorState(), rStep.m_iStateAfter) << "after message " << rStep.m_iMessage;
		// Finish runs 11 steps of 0.1 s, which is 1.1 s for a 1 s animation. The spare step keeps
		// rounding in the summed time from leaving the door just short of its end.
		if (rStep.m_bFinish) Finish(rDoor);
	}
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Closed);
	EXPECT_FALSE(rDoor.IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "a door at rest stops ticking";
}

TEST_F(APropDoorTest, OpenSequenceIsAnimOpenThenGateOpenAndADoorWithoutOneStillOpensAndMissingBonesAnswerFalse)
{
	APropDoor& rDoor = Door();
	Message(rDoor, nullptr, 1);
	EXPECT_EQ(rDoor.GetCurrentSequence(), rDoor.GetSequenceID("anim_open"));

	// "gateway.txs" has "gate_open" only, and none of the level-start bones.
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName("gateway.txs");
	oWriter.SetLibraryName("gateway");
	// The level-start sequence is included although its bones are not, so that StartLevelSequence
	// has something to play and the bone lookups are the part that fails.
	oWriter.SetSequences({{"gate_open", 1.0f, 1}, {"LevelStart_Open", 1.0f, 1}});
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	ASSERT_NE(m_oContainers.LoadAndInit(oWriter.Finish()), nullptr);
	// Must be in place before the level-start door is made, because making such a door can report
	// its mesh count through an assert.
	VarenTest::AssertCapture oAsserts;
	APropDoor& rGateway = Make<APropDoor>({P::Text("Mesh", "gateway.txs"), P::Int("DoorType", D::DOORTYPE_LevelStart)});
	Message(rGateway, nullptr, 1);
	EXPECT_EQ(rGateway.GetCurrentSequence(), rGateway.GetSequenceID("gate_open"));
	rGateway.StartLevelSequence(TFALSE);
	// Proves that the sequence is running. Otherwise the two false answers below could come from
	// an idle door instead of from the missing bones.
	ASSERT_NE(rGateway.GetLevelStartAnimation(), nullptr);
	Varen::TVector4 vAttach;
	Varen::TMatrix44 oCamera;
	TFLOAT fBlend = 0.0f;
	EXPECT_FALSE(rGateway.GetHeroAttachPosition(vAttach)) << "no bone \"plomAttach_Loc\"";
	EXPECT_FALSE(rGateway.GetLevelStartCamera(oCamera, fBlend)) << "no bone \"camera_Loc\"";

	ASSERT_NE(m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("gate.txs", 2, 2)), nullptr);
	// "gate.txs" has "Idle" and "Walk" only: no open sequence at all.
	APropDoor& rBare = Make<APropDoor>({P::Text("Mesh", "gate.txs"), P::Int("StartOpen", 1)});
	ASSERT_EQ(rBare.GetDoorState(), D::DOORSTATE_Open);
	Message(rBare, nullptr, 1);
	Run(rBare, 1, 0.1f);
	EXPECT_EQ(rBare.GetDoorState(), D::DOORSTATE_Closed) << "a door whose sequence is missing finishes at once";
	Message(rBare, nullptr, 1);
	Run(rBare, 1, 0.1f);
	EXPECT_EQ(rBare.GetDoorState(), D::DOORSTATE_Open);
}

// rPlain is the control: both doors get the same messages and the same time, and they differ in
// the opening switch alone.
TEST_F(APropDoorTest, ATouchWhileClosingReopensOnlyADoorASwitchOpenedFromWhereItHadGot)
{
	APropDoor& rPlain = Door();
	APropDoor& rHeld = Door();
	APropSwitchPressure& rSwitch = Make<APropSwitchPressure>({P::Text("Mesh", "switch.txs")});
	rHeld.SetOpeningSwitch(&rSwitch);
	for (APropDoor* pDoor : {&rPlain, &rHeld}) {
		Message(*pDoor, nullptr, D::MESSAGE_OPEN);
		Finish(*pDoor);
		Message(*pDoor, nullptr, D::MESSAGE_CLOSE);
		// Four steps take the door 0.4 s into its 1 s close, so the touch arrives in the middle of
		// the movement.
		Run(*pDoor, 4, 0.1f);
		Message(*pDoor, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	}
	EXPECT_EQ(rPlain.GetDoorState(), D::DOORSTATE_Closing);
	EXPECT_EQ(rHeld.GetDoorState(), D::DOORSTATE_Opening);
	EXPECT_EQ(rSwitch.GetSwitchState(), APropSwitchPressure::SWITCHSTATE_Pressed) << "the door presses its switch";
	ASSERT_NE(rHeld.GetCurrentAnimation(), nullptr);
	// The open animation is entered at the pose the close had reached: 0.4 s of closing matches 1
	// - 0.4 = 0.6 s of opening. Starting at 0 would make the door jump shut first.
	EXPECT_NEAR(rHeld.GetCurrentAnimation()->GetTime(), DOOR_OPEN_TIME - 0.4f, 1e-4f);
	// From 0.6 s, three steps reach 0.9 s and the door still moves. Two more reach 1.1 s, past the
	// end, with one step to spare for rounding.
	Run(rHeld, 3, 0.1f);
	EXPECT_EQ(rHeld.GetDoorState(), D::DOORSTATE_Opening);
	Run(rHeld, 2, 0.1f);
	EXPECT_EQ(rHeld.GetDoorState(), D::DOORSTATE_Open) << "0.4 s of closing is undone in 0.4 s";
}

// Follows one door through both level-start sequences and a reset. The order matters: the respawn
// sequence runs first, while the bounds still have their original height.
TEST_F(APropDoorTest, TheLevelStartDoorAnswersOnlyInItsSequenceAndGrowsAfterTheOpeningOnly)
{
	// The test model's meshes are not made: the level-start door reports its mesh count.
	VarenTest::AssertCapture oAsserts;
	APropDoor& rDoor = Door({P::Int("DoorType", D::DOORTYPE_LevelStart)});
	EXPECT_TRUE(oAsserts.Saw("GetMeshCount() == 1"));
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"level start gate"});
	// A height of 2 gives the later checks a known base, for the growth and for its removal by the
	// reset.
	rDoor.SetBoundingExtents(Varen::TVector4(1, 2, 1, 0));
	Varen::TVector4 vAttach;
	Varen::TMatrix44 oCamera;
	TFLOAT fBlend = 0.0f;
	// With no sequence started, the attach position, the camera and the time all answer as if
	// there were none, even though this model has both bones.
	EXPECT_FALSE(rDoor.GetHeroAttachPosition(vAttach));
	EXPECT_FALSE(rDoor.GetLevelStartCamera(oCamera, fBlend));
	EXPECT_EQ(rDoor.GetLevelStartTime(), 0.0f);

	// TTRUE picks the 1 s respawn sequence, and TFALSE below picks the 2 s opening. Eleven steps
	// of 0.1 s run past the end of the shorter one.
	rDoor.StartLevelSequence(TTRUE);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_LevelStart);
	EXPECT_TRUE(rDoor.GetHeroAttachPosition(vAttach));
	Run(rDoor, 11, 0.1f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Open);
	EXPECT_FLOAT_EQ(rDoor.GetBoundingExtents().y, 2.0f) << "the respawn sequence grows nothing";
	EXPECT_FALSE(rDoor.GetHeroAttachPosition(vAttach));

	rDoor.StartLevelSequence(TFALSE);
	// Without a level point the camera blends out between 0.6 and 0.8 of the 2 s sequence.
	Run(rDoor, 7, 0.2f);
	// The window is 0.6 * 2 = 1.2 s to 0.8 * 2 = 1.6 s. At 1.4 s the blend is (1.4 - 1.2) / 0.4 =
	// 0.5.
	EXPECT_NEAR(rDoor.GetLevelStartTime(), 1.4f, 1e-4f);
	ASSERT_TRUE(rDoor.GetLevelStartCamera(oCamera, fBlend));
	EXPECT_NEAR(fBlend, 0.5f, 1e-4f);
	// This reaches 1.8 s: the sequence is still running, but the camera has already been given up
	// at 1.6 s.
	Run(rDoor, 2, 0.2f);
	EXPECT_FALSE(rDoor.GetLevelStartCamera(oCamera, fBlend)) << "past the window's end";
	// Three more steps reach 2.4 s, past the end of the sequence. The growth and the hidden mesh
	// are checked after that point.
	Run(rDoor, 3, 0.2f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Open);
	EXPECT_FLOAT_EQ(rDoor.GetBoundingExtents().y, 2.0f * D::LEVELSTART_BOUNDING_SCALE);
	EXPECT_FALSE(rDoor.GetModelComponent()->GetModelInstance()->GetMeshSetting(0).m_uiFlags & AModelInstance2::MESHFLAG_Drawn);

	// The reset has to undo everything the opening did: the height, the scale, the hidden mesh and
	// the open state.
	rDoor.OnReset(nullptr);
	EXPECT_FLOAT_EQ(rDoor.GetBoundingExtents().y, 2.0f);
	EXPECT_FLOAT_EQ(rDoor.GetBoundingScale(), 1.0f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Closed);
	EXPECT_TRUE(rDoor.GetModelComponent()->GetModelInstance()->GetMeshSetting(0).m_uiFlags & AModelInstance2::MESHFLAG_Drawn);
}

// Covers a usable window, a reversed one and one that starts at zero. The last two must fall back
// to the default window.
TEST_F(APropDoorTest, ALevelPointSetsTheBlendWindowUnlessItsFractionsAreUnusable)
{
	struct Case
	{
		// Start and end are fractions of the sequence, while the time is in seconds from its
		// beginning.
		float m_fStart, m_fEnd, m_fTime, m_fBlend;
	};
	// Sequence of 2 s: the point's fractions 0.25 and 0.75 give the window 0.5 s to 1.5 s.
	const Case aCases[] = {{0.25f, 0.75f, 1.0f, 0.5f}, {0.75f, 0.25f, 1.4f, 0.5f}, {0.0f, 0.5f, 1.4f, 0.5f}};
	VarenTest::AssertCapture oAsserts;
	for (const Case& rCase : aCases) {
		// The point is set up before the door is made and started, so it is there whenever the
		// door asks for it.
		m_oNeighbours.m_bHasPoint = TTRUE;
		m_oNeighbours.m_fPointStart = rCase.m_fStart;
		m_oNeighbours.m_fPointEnd = rCase.m_fEnd;
		APropDoor& rDoor = Door({P::Int("DoorType", D::DOORTYPE_LevelStart)});
		rDoor.StartLevelSequence(TFALSE);
		// Adding 0.5 rounds to the nearest step: 1.4 / 0.1 must give 14, and plain truncation
		// could give 13 when the quotient falls just below.
		Run(rDoor, TINT(rCase.m_fTime / 0.1f + 0.5f), 0.1f);
		Varen::TMatrix44 oCamera;
		TFLOAT fBlend = 0.0f;
		// In the third case the point's own window would end at 1.0 s, so a camera at 1.4 s shows
		// that the default 1.2 s to 1.6 s was used.
		ASSERT_TRUE(rDoor.GetLevelStartCamera(oCamera, fBlend)) << rCase.m_fStart << " " << rCase.m_fEnd;
		EXPECT_NEAR(fBlend, rCase.m_fBlend, 1e-3f) << rCase.m_fStart << " " << rCase.m_fEnd;
	}
}

TEST_F(APropDoorTest, AScriptedCloseWaitsForTheShotOrTheHudAndPlaysNoShotInFreePaint)
{
	APropDoor& rDoor =
	    Door({P::Int("StartOpen", 1), P::Int("Close Scripted Sequence", 7), P::Float("Close delay", 0.5f)});
	// With a scripted close the trigger leads to a waiting state and asks for shot 7 instead of
	// starting the animation.
	Message(rDoor, nullptr, 1);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_WaitToClose);
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"shot 0 7"});
	Run(rDoor, 3, 0.1f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_WaitToClose) << "no shot and no HUD yet";

	// The shot on screen counts the delay down.
	m_oNeighbours.m_bInSequence = TTRUE;
	m_oNeighbours.m_iCameraMode = 5;
	// Five steps use up the 0.5 s delay, yet the door still waits: it starts to close in the frame
	// after the one that spent the delay.
	Run(rDoor, 5, 0.1f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_WaitToClose);
	Run(rDoor, 1, 0.1f);
	EXPECT_EQ(rDoor.GetDoorState(), D::DOORSTATE_Closing);
	// The exact comparison requires the timer to end at zero, with no remainder of the last frame
	// left in it.
	EXPECT_EQ(rDoor.GetCloseTimer(), 0.0f);

	EntityTest::FakeNeighbours oWorld;
	oWorld.m_iLevelMode = 1;
	m_oNeighbours.m_bInSequence = TFALSE;
	m_oNeighbours.m_iCameraMode = 1;
	// Clears the first door's shot, so that an empty list speaks for the second door alone.
	m_oNeighbours.m_vecCalls.clear();
	APropDoor& rFree =
	    Door({P::Int("StartOpen", 1), P::Int("Close Scripted Sequence", 7), P::Float("Close delay", 0.5f)});
	Message(rFree, nullptr, 1);
	EXPECT_TRUE(m_oNeighbours.m_vecCalls.empty()) << "free paint plays no shot";
	Run(rFree, 2, 0.1f);
	EXPECT_EQ(rFree.GetDoorState(), D::DOORSTATE_WaitToClose);
	// The door closes 0.3 s after its trigger although its delay is 0.5 s, so on this path the
	// idle HUD decides and the delay is not waited out.
	m_oNeighbours.m_bHudIdle = TTRUE;
	Run(rFree, 1, 0.1f);
	EXPECT_EQ(rFree.GetDoorState(), D::DOORSTATE_Closing) << "closes as soon as the HUD is the scene";
}

// The hero's colour and paint as the door asks them.
class PaintingHero : public APaintNeighbours
{
public:
	TINT GetHeroColour(ABaseEntity*) override { return m_iColour; }
	// Any entity counts as the hero here, and null does not, so the tests choose the toucher
	// through the message's sender.
	TBOOL IsHero(ABaseEntity* a_pEntity) override { return a_pEntity != nullptr; }
	void SpendPaint(ABaseEntity*, TINT a_iPoints) override { m_iSpent += a_iPoints; }

	TINT m_iColour = 0;
	TINT m_iSpent = 0;
};

TEST_F(APropDoorTest, APaintableDoorTakesThePaletteColourForOnePointAndInkWipesIt)
{
	PaintingHero oHero;
	// Install returns the neighbours that were active before, and they are put back at the end.
	// oHero is a local, so leaving it installed would leave a dangling pointer. Use EXPECT and not
	// ASSERT in between, because an early return would skip the restore.
	APaintNeighbours* pPrevious = APaintNeighbours::Install(&oHero);
	APropDoor& rDoor = Door({P::Int("Paintable", 1)});
	AModelInstance2& rInstance = *rDoor.GetModelComponent()->GetModelInstance();
	oHero.m_iColour = 4;
	Message(rDoor, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	Message(rDoor, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(rInstance.GetAmbientColour(), APlomColourComponent::GetPaintARGB(4));
	EXPECT_EQ(oHero.m_iSpent, 1) << "the same colour twice costs one point";
	// The ink bit overrides the colour below it: the touch restores the default ambient colour
	// instead of painting colour 2, and it costs nothing.
	oHero.m_iColour = 2 | APaintNeighbours::COLOUR_InkBit;
	Message(rDoor, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(rInstance.GetAmbientColour(), AProp::DEFAULT_AMBIENT_COLOUR);
	EXPECT_EQ(oHero.m_iSpent, 1);
	APaintNeighbours::Install(pPrevious);
}

} // namespace
