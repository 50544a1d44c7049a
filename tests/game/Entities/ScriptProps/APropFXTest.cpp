// FX props and surfaces over compositions of the FX container that show the box for one second
// ("fx", "enter", "inside", "exit"), and the sky switch without an environment.
#include <gtest/gtest.h>

#include "game/Entities/APropFX.h"
#include "game/Entities/APropFXSurface.h"
#include "game/Entities/APropSkyTransition.h"
#include "game/FXComposition/AFXCompositionCommand.h"
#include "game/Fx/AEnvironmentFX.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/game/Entities/ScriptProps/ScriptPropTestSupport.h"

namespace {

using namespace ScriptPropTest;
using namespace GameRenderTest;
using K = AFXCompositionCommand;

// A quarter second is exact in binary, so four steps add up to exactly the one second that the
// effects last.
constexpr float DT = 0.25f;

class APropFXTest : public ScriptPropFixture
{
protected:
	void SetUp() override
	{
		// The base fixture comes first, then the compositions, then the node pool that every
		// surface draws from. A test must not make a surface before all three are ready.
		ScriptPropFixture::SetUp();
		VarenFormats::FXDataWriter oWriter;
		for (const char* szName : {"fx", "enter", "inside", "exit"})
			oWriter.Add({szName, {"box.vrb"}, {"spark"}, {Cmd(0, K::FXCOMMAND_SHOW, {I(0)}), Cmd(1, K::FXCOMMAND_HIDE, {I(0)})}});
		ASSERT_TRUE(LoadFX(oWriter.Finish()));
		APropFXSurface::CreateNodePool();
	}
	void TearDown() override
	{
		m_vecChars.clear();
		ScriptPropFixture::TearDown();
		// The pool goes last because a surface returns its nodes when it is destroyed.
		APropFXSurface::DestroyNodePool();
	}
	static void SetDetail(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
	{
		// Replaces the detail level and keeps the other flags. It does not call OnLODChanged, so a
		// test that needs the reaction to a change must call that itself.
		a_rEntity.SetFlags((a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
	}
	APropFX& FX(const std::vector<P>& a_rParams)
	{
		APropFX& rFX = Make<APropFX>(a_rParams);
		// Low detail starts no effect, so props are raised to high detail before their first tick.
		SetDetail(rFX, ABaseEntity::FLAG_HighLOD);
		return rFX;
	}
	// A visible, hashed character of half extents (0.5, 1, 0.5) standing at (x, y, 0).
	CharTest::ATestChar& Char(float a_fX, float a_fY)
	{
		// Held through pointers, so a character returned earlier stays valid when the vector
		// grows.
		m_vecChars.push_back(std::make_unique<CharTest::ATestChar>());
		CharTest::ATestChar& rChar = *m_vecChars.back();
		rChar.SetFlags(rChar.GetFlags() | ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Hashed);
		rChar.SetBoundingExtents(Varen::TVector4(0.5f, 1.0f, 0.5f, 0.0f));
		rChar.SetPosition(Varen::TVector4(a_fX, a_fY, 0.0f, 1.0f));
		return rChar;
	}
	static bool Running(const AFXCompositionInstance& a_rEffect) { return !a_rEffect.IsFinished(); }
	static bool Stopping(const AFXCompositionInstance& a_rEffect)
	{
		// A stop request does not end the effect: one that is stopping can still be running until
		// its particles or its time are used up.
		return (a_rEffect.GetFlags() & AFXCompositionInstance::FLAG_StopRequested) != 0;
	}

	std::vector<std::unique_ptr<CharTest::ATestChar>> m_vecChars;
};

TEST_F(APropFXTest, AnFXPropOnAndStopAfterTriggeredPlaysOnceAndAgainAfterMessage18)
{
	APropFX& rFX = FX({P::Text("EffectName", "fx"), P::Int("On", 1), P::Int("StopAfterTriggered", 1)});
	Run(rFX, 1, DT);
	EXPECT_TRUE(Running(rFX.GetEffect()));
	// Three seconds is ample for the one-second effect, so a prop that restarted itself would be
	// caught by the flags and by the finished effect.
	Run(rFX, 12, DT);
	EXPECT_FALSE(Running(rFX.GetEffect()));
	// Compares the whole flag word, which shows that the On flag is cleared while the setting
	// itself survives.
	EXPECT_EQ(rFX.GetFXFlags(), APropFX::FXFLAG_StopAfterTriggered) << "switched itself off";
	Message(rFX, nullptr, APropFX::MESSAGE_PLAYAGAIN);
	Run(rFX, 1, DT);
	EXPECT_TRUE(Running(rFX.GetEffect()));

	// Without "StopAfterTriggered" an effect that is on starts again each time it finishes.
	APropFX& rLoop = FX({P::Text("EffectName", "fx"), P::Int("On", 1)});
	Run(rLoop, 24, DT);
	EXPECT_TRUE(Running(rLoop.GetEffect()));
	// A single run left to itself would stand near 6 s. A time of at most 1.25 s means the effect
	// was started afresh.
	EXPECT_LE(rLoop.GetEffect().GetTime(), 1.25f) << "six seconds on, the one-second effect is in a later run";
}

TEST_F(APropFXTest, TriggersToggleAnFXPropOffAndOnAndLowDetailStartsNothing)
{
	APropFX& rFX = FX({P::Text("EffectName", "fx"), P::Int("On", 1)});
	Run(rFX, 1, DT);
	// Message 1 flips the prop off here and message 40 flips it on below: both are toggles, so the
	// result depends on the state before.
	Message(rFX, nullptr, 1);
	Run(rFX, 1, DT);
	EXPECT_TRUE(Stopping(rFX.GetEffect())) << "off stops the effect gracefully";
	Run(rFX, 8, DT);
	EXPECT_FALSE(Running(rFX.GetEffect()));
	Message(rFX, nullptr, 40);
	Run(rFX, 1, DT);
	EXPECT_TRUE(Running(rFX.GetEffect()));

	// The notification comes before the flags change, and the effect must be gone without a tick.
	// This is the abrupt stop, in contrast to the graceful one above.
	rFX.OnLODChanged(ABaseEntity::FLAG_LowLOD);
	SetDetail(rFX, ABaseEntity::FLAG_LowLOD);
	EXPECT_FALSE(Running(rFX.GetEffect())) << "stopped at once";
	Run(rFX, 4, DT);
	EXPECT_FALSE(Running(rFX.GetEffect()));

	// The reset first brings the prop back to on, so the halt has something to clear. The second
	// reset then shows that the level's setting survives a halt.
	rFX.OnReset(nullptr);
	Message(rFX, nullptr, APropFX::MESSAGE_HALT);
	EXPECT_EQ(rFX.GetFXFlags() & APropFX::FXFLAG_On, 0);
	rFX.OnReset(nullptr);
	EXPECT_EQ(rFX.GetFXFlags(), APropFX::FXFLAG_On) << "a reset restores \"On\"";
}

TEST_F(APropFXTest, ASurfacePlaysEnterInsideStopAndExitInOrder)
{
	APropFXSurface& rSurface = Make<APropFXSurface>(
	    {P::Text("EnterEffectName", "enter"), P::Text("InsideEffectName", "inside"), P::Text("ExitEffectName", "exit")});
	SetDetail(rSurface, ABaseEntity::FLAG_HighLOD);
	// The foot at the surface's centre: the top (foot raised by the half height) is the surface top.
	CharTest::ATestChar& rChar = Char(0.0f, 0.0f);
	// Moves the character by its own foot offset, so that the foot lands at height 0.
	rChar.SetPosition(Varen::TVector4(0.0f, rChar.GetPosition().y - rChar.GetFootPosition().y, 0.0f, 1.0f));
	Message(rSurface, &rChar, AEntityIOPacket::MESSAGE_TOUCHED);
	ASSERT_TRUE(rSurface.IsTracking(&rChar));
	// The slot is read again after the character has left: the exit effect lives in the slot and
	// plays on when the tracking node is already free.
	const APropFXSurface::Slot& rSlot = rSurface.GetSlot(0);
	EXPECT_TRUE(Running(rSlot.m_oEnter));
	EXPECT_TRUE(rSurface.IsFlagged(ABaseEntity::FLAG_AlwaysTick));
	EXPECT_FLOAT_EQ(rSlot.m_oEnter.GetMatrix().GetTranslation().y, APropFXSurface::SURFACE_TOP);

	Run(rSurface, 1, DT);
	EXPECT_TRUE(Running(rSlot.m_oInside));
	EXPECT_FALSE(Stopping(rSlot.m_oInside));
	// Lowered by half a unit: the top is below the surface top and the inside effect stops.
	rChar.SetPosition(Varen::TVector4(0.0f, rChar.GetPosition().y + 0.5f, 0.0f, 1.0f));
	// Height grows downwards, so adding 0.5 to y sinks the character. It is still inside the
	// surface, which is why the exit effect must not start yet.
	Run(rSurface, 1, DT);
	EXPECT_TRUE(Stopping(rSlot.m_oInside));
	EXPECT_FALSE(Running(rSlot.m_oExit));

	rChar.SetPosition(Varen::TVector4(10.0f, 0.0f, 0.0f, 1.0f));
	// One tick notices that the character is gone, starts the exit effect and returns the node to
	// the pool.
	Run(rSurface, 1, DT);
	EXPECT_TRUE(Running(rSlot.m_oExit));
	EXPECT_FALSE(rSurface.IsTracking(&rChar));
	EXPECT_EQ(APropFXSurface::GetNumFreeNodes(), APropFXSurface::MAX_TRACKED);
	// The surface has to keep ticking after the character leaves, or its last effects would never
	// advance to their end.
	Run(rSurface, 12, DT);
	EXPECT_FALSE(rSurface.IsFlagged(ABaseEntity::FLAG_AlwaysTick)) << "stops ticking once its effects end";
}

// The limit of eight belongs to the pool shared by both surfaces, not to each surface.
TEST_F(APropFXTest, EightCharactersInAllGetEffectsAndOnlyCharactersInsideCount)
{
	APropFXSurface& rA = Make<APropFXSurface>({P::Text("EnterEffectName", "enter")});
	APropFXSurface& rB = Make<APropFXSurface>({P::Text("EnterEffectName", "enter")});
	for (APropFXSurface* pSurface : {&rA, &rB}) SetDetail(*pSurface, ABaseEntity::FLAG_HighLOD);
	EntityTest::ATestEntity oNoCharacter;
	Message(rA, &oNoCharacter, AEntityIOPacket::MESSAGE_TOUCHED);
	CharTest::ATestChar& rFar = Char(10.0f, 0.0f);
	Message(rA, &rFar, AEntityIOPacket::MESSAGE_TOUCHED);
	// Neither the entity that is no character nor the character 10 units away took a node,
	// although both sent a touch.
	EXPECT_EQ(APropFXSurface::GetNumFreeNodes(), APropFXSurface::MAX_TRACKED);

	for (TINT i = 0; i < 5; i++) Message(rA, &Char(0.0f, 0.0f), AEntityIOPacket::MESSAGE_TOUCHED);
	// Five nodes are taken, so three of these four succeed and fill slots 0 to 2. The last
	// character finds the pool empty, and slot 3 stays idle.
	for (TINT i = 0; i < 4; i++) Message(rB, &Char(0.0f, 0.0f), AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(APropFXSurface::GetNumFreeNodes(), 0);
	EXPECT_FALSE(rB.IsTracking(m_vecChars.back().get())) << "the ninth gets nothing";
	EXPECT_FALSE(Running(rB.GetSlot(3).m_oEnter));
	// Destroys both surfaces while their characters still exist. rA and rB must not be used after
	// this.
	m_vecEntities.clear();
	EXPECT_EQ(APropFXSurface::GetNumFreeNodes(), APropFXSurface::MAX_TRACKED) << "a surface gives its nodes back";
}

TEST_F(APropFXTest, ASkySwitchWithoutAnEnvironmentDoesNothing)
{
	// The test means something only while no environment exists, so it stops here if an earlier
	// test left one behind.
	ASSERT_EQ(AEnvironmentFX::GetSingleton(), nullptr);
	APropSkyTransition& rSky = Make<APropSkyTransition>({});
	const TUINT32 uiFlags = rSky.GetFlags();
	for (TINT iMessage : {1, 40}) {
		Message(rSky, nullptr, iMessage);
		EXPECT_EQ(AEnvironmentFX::GetSingleton(), nullptr) << iMessage;
		EXPECT_EQ(rSky.GetFlags(), uiFlags) << iMessage;
	}
}

} // namespace
