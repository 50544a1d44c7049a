/*
 * Plays short command lists on a composition instance and checks the model and particle state they
 * leave behind. A row holds the commands, the update steps in seconds and a check; the
 * parameterised test plays the commands at position (10, 20, 30), runs the steps in order and
 * hands the check a RowState over the live instance and effects. Helper functions build the rows
 * that differ only by axis. A separate test works on a bare command record, without an instance,
 * for easing and for the answers that depend on the kind.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/Render/TModelInstance.h"
#include "game/FXComposition/AFXCompositionCommand.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

using K = AFXCompositionCommand;
constexpr float COMMAND_PI = 3.1415927f;
// The indices follow the order in which FXFixture::Play lists its models (box, hero) and its
// effects (spark, smoke). Models and effects are counted separately, so BOX and SPARK are both 0.
constexpr int BOX = 0;
constexpr int HERO = 1;
constexpr int SPARK = 0;

// What a row's check sees.
struct RowState
{
	// Both members are references into the running test, so a RowState is good only while the
	// check runs. The accessors are const yet hand out mutable objects, which lets a row kill an
	// effect or update the instance again.
	AFXCompositionInstance& m_rInstance;
	TestEffects& m_rEffects;

	AModelInstance2* Model(int a_iModel) const { return m_rInstance.GetModel(a_iModel); }
	TMatrix44 Matrix(int a_iModel) const
	{
		TMatrix44 oMatrix;
		Model(a_iModel)->GetTransform(oMatrix);
		return oMatrix;
	}
	AFXCompositionInstance::ParticleSlot& Slot(int a_iSlot) const { return *m_rInstance.GetParticleSlot(a_iSlot); }
	// Returns the first effect in use, which is surely the row's own only when a single effect
	// plays; checks assert that NumPlaying() is 1 before they call this.
	TParticleEffectInstance* Playing() const { return m_rEffects.Manager().GetFirstUsedInstance(); }
	// Reads the bone from the hero as the updates left it, so no expected numbers are fixed here.
	// The name must be the one the bone commands in the table carry.
	TMatrix44 BoneWorld() const
	{
		TMatrix44 oMatrix;
		Model(HERO)->GetBoneWorldMatrix(Model(HERO)->GetBoneID("Bone1"), oMatrix);
		return oMatrix;
	}
};

// The updates are frame times, not points in time: {0.1f, 0.1f} ends at 0.2 s. The name becomes
// part of the gtest name, so it must be unique in the table and free of spaces and punctuation.
struct CommandRow
{
	const char* m_szName;
	std::vector<FXCommand> m_vecCommands;
	std::vector<float> m_vecUpdates;
	std::function<void(const RowState&)> m_fnCheck;
};

void ExpectMatrix(const TMatrix44& a_rActual, const TMatrix44& a_rExpected)
{
	// Walks on from m_f11 as a flat array, which needs the sixteen floats of TMatrix44 to lie one
	// after another.
	for (int i = 0; i < 16; i++) EXPECT_NEAR((&a_rActual.m_f11)[i], (&a_rExpected.m_f11)[i], 1e-5f) << "element " << i;
}

void ExpectPosition(const RowState& a_rState, int a_iModel, float a_fX, float a_fY, float a_fZ)
{
	TVector4 vPosition;
	a_rState.Model(a_iModel)->GetPosition(vPosition);
	EXPECT_NEAR(vPosition.x, a_fX, 1e-5f);
	EXPECT_NEAR(vPosition.y, a_fY, 1e-5f);
	EXPECT_NEAR(vPosition.z, a_fZ, 1e-5f);
}

TMatrix44 Rotated(int a_iAxis, float a_fAngle)
{
	// Must start from the same matrix the parameterised test plays at; if one changes, the other
	// has to follow.
	TMatrix44 oMatrix = At(10, 20, 30);
	if (a_iAxis == 0) oMatrix.RotateX(a_fAngle);
	else if (a_iAxis == 1) oMatrix.RotateY(a_fAngle);
	else oMatrix.RotateZ(a_fAngle);
	return oMatrix;
}

CommandRow ScaleAxisRow(const char* a_szName, int a_iKind, int a_iAxis)
{
	// Halfway through a one second run from 1 to 3 the chosen axis is 1 + (3 - 1) * 0.5 = 2, while
	// the other two must still be 1.
	return {a_szName, {Cmd(0, a_iKind, {I(BOX), F(1), F(3), F(1)})}, {0.5f}, [a_iAxis](const RowState& s) {
		        const TVector4& rv = s.Model(BOX)->GetScale();
		        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ((&rv.x)[i], i == a_iAxis ? 2.0f : 1.0f) << i;
	        }};
}

CommandRow TranslateAxisRow(const char* a_szName, int a_iKind, float a_fX, float a_fY, float a_fZ)
{
	// Halfway from 0 to 2 the offset is 1. TranslateX therefore expects 11 from 10, but TranslateY
	// expects 19 from 20 because that axis is subtracted.
	return {a_szName, {Cmd(0, a_iKind, {I(BOX), F(0), F(2), F(1)})}, {0.5f},
	        [=](const RowState& s) { ExpectPosition(s, BOX, a_fX, a_fY, a_fZ); }};
}

CommandRow RotateRow(const char* a_szName, int a_iKind, int a_iAxis)
{
	return {a_szName, {Cmd(0, a_iKind, {I(BOX), F(0), F(COMMAND_PI), F(1)})}, {0.5f},
	        [a_iAxis](const RowState& s) { ExpectMatrix(s.Matrix(BOX), Rotated(a_iAxis, COMMAND_PI / 2)); }};
}

// The parameter acts as turns per second: 1 * 0.25 s * 2 pi gives the expected pi / 2. Unlike the
// rotate kinds, a spin carries no duration.
CommandRow SpinRow(const char* a_szName, int a_iKind, int a_iAxis)
{
	// A quarter turn in the frame it starts.
	return {a_szName, {Cmd(0, a_iKind, {I(BOX), F(1)})}, {0.25f},
	        [a_iAxis](const RowState& s) { ExpectMatrix(s.Matrix(BOX), Rotated(a_iAxis, COMMAND_PI / 2)); }};
}

// Both angle parameters are equal, so the expected matrix holds for either of them and for a value
// between them.
CommandRow SetRotationRow(const char* a_szName, int a_iKind, int a_iAxis)
{
	return {a_szName, {Cmd(0, a_iKind, {I(BOX), F(COMMAND_PI / 2), F(COMMAND_PI / 2)})}, {0.1f},
	        [a_iAxis](const RowState& s) { ExpectMatrix(s.Matrix(BOX), Rotated(a_iAxis, COMMAND_PI / 2)); }};
}

// Time adds up over the steps: Hide at 0.15 still waits after the first 0.1 and runs in the second
// step, at 0.2. In Translate, half of (2, 4, 6) is (1, 2, 3), which gives 10 + 1, 20 - 2 and 30 +
// 3.
const CommandRow s_aRows[] = {
    {"Show", {Cmd(0, K::FXCOMMAND_SHOW, {I(BOX)})}, {0.1f},
     [](const RowState& s) { EXPECT_TRUE(s.Model(BOX)->GetFlags() & AModelInstance2::FLAG_Visible); }},
    {"Hide", {Cmd(0, K::FXCOMMAND_SHOW, {I(BOX)}), Cmd(0.15f, K::FXCOMMAND_HIDE, {I(BOX)})}, {0.1f, 0.1f},
     [](const RowState& s) { EXPECT_FALSE(s.Model(BOX)->GetFlags() & AModelInstance2::FLAG_Visible); }},
    {"Scale", {Cmd(0, K::FXCOMMAND_SCALE, {I(BOX), F(1), F(2), F(1)})}, {0.25f, 0.25f},
     [](const RowState& s) { EXPECT_FLOAT_EQ(s.Model(BOX)->GetScale().y, 1.5f); }},
    ScaleAxisRow("ScaleX", K::FXCOMMAND_SCALE_X, 0),
    ScaleAxisRow("ScaleY", K::FXCOMMAND_SCALE_Y, 1),
    ScaleAxisRow("ScaleZ", K::FXCOMMAND_SCALE_Z, 2),
    // The offset runs along rows 0 and 2 of the composition matrix and against row 1.
    {"Translate", {Cmd(0, K::FXCOMMAND_TRANSLATE, {I(BOX), F(0), F(0), F(0), F(2), F(4), F(6), F(1)})}, {0.5f},
     [](const RowState& s) { ExpectPosition(s, BOX, 11, 18, 33); }},
    TranslateAxisRow("TranslateX", K::FXCOMMAND_TRANSLATE_X, 11, 20, 30),
    TranslateAxisRow("TranslateY", K::FXCOMMAND_TRANSLATE_Y, 10, 19, 30),
    TranslateAxisRow("TranslateZ", K::FXCOMMAND_TRANSLATE_Z, 10, 20, 31),
    RotateRow("RotateX", K::FXCOMMAND_ROTATE_X, 0),
    RotateRow("RotateY", K::FXCOMMAND_ROTATE_Y, 1),
    RotateRow("RotateZ", K::FXCOMMAND_ROTATE_Z, 2),
    {"Alpha", {Cmd(0, K::FXCOMMAND_ALPHA, {I(BOX), F(1), F(0), F(1)})}, {0.5f},
     [](const RowState& s) {
	     EXPECT_TRUE(s.Model(BOX)->GetModelInstance()->IsAlphaBlendEnabled());
	     EXPECT_FLOAT_EQ(s.Model(BOX)->GetModelInstance()->GetAlpha(), 0.5f);
     }},
    {"TriggerParticle", {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE, {I(SPARK)})}, {0.1f},
     [](const RowState& s) {
	     ASSERT_EQ(s.m_rEffects.NumPlaying(), 1);
	     EXPECT_EQ(s.Playing()->GetEffect()->GetName(), std::string("spark"));
	     EXPECT_EQ(s.Playing()->GetCallback(), nullptr);
	     ExpectMatrix(s.Playing()->GetMatrix(), At(10, 20, 30));
	     // A plain trigger lets go of its effect: the effect plays on, but the slot keeps no
	     // handle to it.
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning, nullptr);
     }},
    {"TriggerParticleBone", {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE, {I(HERO), 0, I(SPARK)}, 0, 1, "Bone1")}, {0.1f},
     [](const RowState& s) {
	     ASSERT_EQ(s.m_rEffects.NumPlaying(), 1);
	     ExpectMatrix(s.Playing()->GetMatrix(), s.BoneWorld());
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning, nullptr);
     }},
    {"TriggerParticleEnd", {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_END, {I(SPARK), F(1)})}, {0.5f},
     [](const RowState& s) {
	     ASSERT_NE(s.Slot(SPARK).m_hRunning, nullptr);
	     // The timed kind keeps its effect in the slot, and this callback tells the instance when
	     // the effect ends ahead of its time.
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning->GetCallback(), &AFXCompositionInstance::OnParticleEffectEnd);
	     ExpectMatrix(s.Slot(SPARK).m_hRunning->GetMatrix(), At(10, 20, 30));
	     EXPECT_FALSE(s.m_rInstance.IsFinished());
     }},
    {"TriggerParticleEndStops", {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_END, {I(SPARK), F(1)})}, {0.5f, 0.6f},
     [](const RowState& s) {
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning, nullptr);
	     // 0.5 + 0.6 passes the duration of 1, so the slot is already empty. The effect manager
	     // gets an update of its own, of zero length, before the effect is expected to be gone.
	     s.m_rEffects.Manager().Update(0.0f);
	     EXPECT_EQ(s.m_rEffects.NumPlaying(), 0);
     }},
    {"TriggerParticleBoneEnd",
     {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE_END, {I(HERO), 0, I(SPARK), F(1)}, 0, 1, "Bone1")}, {0.5f},
     [](const RowState& s) {
	     ASSERT_NE(s.Slot(SPARK).m_hRunning, nullptr);
	     ExpectMatrix(s.Slot(SPARK).m_hRunning->GetMatrix(), s.BoneWorld());
     }},
    {"InitTransform", {Cmd(0, K::FXCOMMAND_INIT_TRANSFORM, {I(BOX), F(1)})}, {0.1f},
     [](const RowState& s) { ExpectMatrix(s.Matrix(BOX), At(10, 20, 30)); }},
    {"StartLoop", {Cmd(0, K::FXCOMMAND_START_LOOP, {})}, {0.1f, 0.1f},
     [](const RowState& s) { EXPECT_TRUE(s.m_rInstance.IsFinished()); }},
    {"EndLoopJumpsBack",
     {Cmd(0, K::FXCOMMAND_START_LOOP, {}), Cmd(0.1f, K::FXCOMMAND_SHOW, {I(BOX)}),
      Cmd(0.2f, K::FXCOMMAND_END_LOOP, {})},
     {0.15f, 0.1f},
     [](const RowState& s) {
	     // 0.15 + 0.1 = 0.25 passes the loop end at 0.2. Time returns to the loop start exactly,
	     // without carrying over the 0.05 beyond the end.
	     EXPECT_FLOAT_EQ(s.m_rInstance.GetTime(), 0.0f);
	     EXPECT_FALSE(s.m_rInstance.IsFinished());
     }},
    SpinRow("SpinX", K::FXCOMMAND_SPIN_X, 0),
    SpinRow("SpinY", K::FXCOMMAND_SPIN_Y, 1),
    SpinRow("SpinZ", K::FXCOMMAND_SPIN_Z, 2),
    {"TriggerParticleLoop", {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_LOOP, {I(SPARK)})}, {0.1f},
     [](const RowState& s) {
	     ASSERT_NE(s.Slot(SPARK).m_hRunning, nullptr);
	     ExpectMatrix(s.Slot(SPARK).m_hRunning->GetMatrix(), At(10, 20, 30));
	     // This looping kind takes no running command entry; only the slot refers to its effect.
	     EXPECT_EQ(s.m_rInstance.GetRunningCommand(0), nullptr);
     }},
    // A long scale keeps the composition playing: the loop alone never would.
    {"TriggerParticleBoneLoopRestarts",
     {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP, {I(HERO), 0, I(SPARK)}, 0, 1, "Bone1"),
      Cmd(0, K::FXCOMMAND_SCALE, {I(BOX), F(1), F(1), F(10)})},
     {0.1f},
     [](const RowState& s) {
	     ASSERT_NE(s.Slot(SPARK).m_hRunning, nullptr);
	     ExpectMatrix(s.Slot(SPARK).m_hRunning->GetMatrix(), s.BoneWorld());
	     // The effect ends by itself; the next update starts another.
	     s.Slot(SPARK).m_hRunning->Kill();
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning, nullptr);
	     s.m_rInstance.Update(0.1f);
	     EXPECT_NE(s.Slot(SPARK).m_hRunning, nullptr);
	     EXPECT_EQ(s.m_rEffects.NumPlaying(), 1);
     }},
    {"StopParticleLoop",
     {Cmd(0, K::FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP, {I(HERO), 0, I(SPARK)}, 0, 1, "Bone1"),
      Cmd(0.15f, K::FXCOMMAND_STOP_PARTICLE_LOOP, {I(SPARK)})},
     {0.1f, 0.1f, 0.1f},
     [](const RowState& s) {
	     EXPECT_EQ(s.Slot(SPARK).m_hRunning, nullptr);
	     s.m_rEffects.Manager().Update(0.0f);
	     EXPECT_EQ(s.m_rEffects.NumPlaying(), 0);
	     // The stop at 0.15 runs in the second step, and the third gives the composition the
	     // chance to find nothing left to do and finish.
	     EXPECT_TRUE(s.m_rInstance.IsFinished());
     }},
    {"ScaleNonUniform", {Cmd(0, K::FXCOMMAND_SCALE_NON_UNIFORM, {I(BOX), F(1), F(1), F(1), F(3), F(5), F(7), F(1)})},
     {0.5f},
     [](const RowState& s) {
	     const TVector4& rv = s.Model(BOX)->GetScale();
	     EXPECT_FLOAT_EQ(rv.x, 2.0f);
	     EXPECT_FLOAT_EQ(rv.y, 3.0f);
	     EXPECT_FLOAT_EQ(rv.z, 4.0f);
	     EXPECT_EQ(rv.w, 1.0f);
     }},
    SetRotationRow("SetRotationX", K::FXCOMMAND_SET_ROTATION_X, 0),
    SetRotationRow("SetRotationY", K::FXCOMMAND_SET_ROTATION_Y, 1),
    SetRotationRow("SetRotationZ", K::FXCOMMAND_SET_ROTATION_Z, 2),
    {"UnknownKindIsDoneAtOnce", {Cmd(0, 31, {}), Cmd(0, K::FXCOMMAND_SHOW, {I(BOX)})}, {0.1f, 0.1f},
     [](const RowState& s) { EXPECT_TRUE(s.m_rInstance.IsFinished()); }},
};

class AFXCompositionCommandTest : public FXFixture, public ::testing::WithParamInterface<CommandRow>
{
};

TEST_P(AFXCompositionCommandTest, RowCommandsGiveTheirModelStateAndParticleCalls)
{
	const CommandRow& rRow = GetParam();
	AFXCompositionInstance* pInstance = Play(rRow.m_vecCommands, At(10, 20, 30));
	ASSERT_NE(pInstance, nullptr);
	// An update must return true even when the composition finishes in it, as StartLoop does in
	// its second step. On a composition that had already finished it would return false, so a row
	// with a step too many fails here.
	for (float fDeltaTime : rRow.m_vecUpdates) EXPECT_TRUE(pInstance->Update(fDeltaTime));
	rRow.m_fnCheck(RowState{*pInstance, m_oEffects});
}

INSTANTIATE_TEST_SUITE_P(Kinds, AFXCompositionCommandTest, ::testing::ValuesIn(s_aRows),
                         [](const ::testing::TestParamInfo<CommandRow>& a_rInfo) {
	                         return std::string(a_rInfo.param.m_szName);
                         });

TEST(AFXCompositionCommandRecordTest, EaseIsCosineWithTheSmoothFlagAndParticleIndicesFollowTheKind)
{
	AFXCompositionCommand oCommand{};
	EXPECT_FLOAT_EQ(oCommand.Ease(0.25f), 0.25f);
	oCommand.m_uiFlags = AFXCompositionCommand::FLAG_Smooth;
	// cos(pi / 4) is about 0.7071, so the eased value is 1 - 1.7071 * 0.5, about 0.146, well
	// behind the linear 0.25. At the midpoint both curves meet at 0.5.
	EXPECT_NEAR(oCommand.Ease(0.25f), 1.0f - (std::cos(0.25f * COMMAND_PI) + 1.0f) * 0.5f, 1e-6f);
	EXPECT_NEAR(oCommand.Ease(0.5f), 0.5f, 1e-6f);
	// Only the bone parameters are written, and the loop below then changes just the kind. Kinds
	// 14 and 16 must read the first field as the particle index (1), 15 and 17 the third (3), and
	// the other listed kinds must answer -1.
	oCommand.m_oTriggerParticleBoneParams = {1, {}, 3};
	const struct
	{
		int m_iKind;
		int m_iIndex;
		bool m_bContinuous;
	} aKinds[] = {{14, 1, false}, {15, 3, false}, {16, 1, false}, {17, 3, false}, {24, -1, false}, {25, -1, true},
	              {21, -1, true}, {2, -1, false}};
	for (const auto& rKind : aKinds) {
		oCommand.m_iKind = TINT16(rKind.m_iKind);
		EXPECT_EQ(oCommand.GetParticleIndex(), rKind.m_iIndex) << rKind.m_iKind;
		EXPECT_EQ(oCommand.IsContinuous(), rKind.m_bContinuous) << rKind.m_iKind;
	}
}

} // namespace
