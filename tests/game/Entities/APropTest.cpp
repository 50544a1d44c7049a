// The prop base on the plain "box.txs" and the skinned "hero.txs" (sequences "Idle" and "Walk"
// of 1 s), and "crate.txs" with collision: painting by the hero's touch, reset, animation helpers, the collision object and the
// model's own collision bodies. The hero and its colour tables are a recording stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AProp.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using VarenFormats::PlacedEntityBuilder;
using P = PlacedEntityBuilder::Param;
using Varen::TAnimation;

// Colour c's paint ambient is 0xFF0000cc and its light 0xFF00cc00.
class AHeroNeighbours : public APaintNeighbours
{
public:
	// A plain pointer comparison, so a null caller would count as the hero while m_pHero is null;
	// SetUp sets it before any prop is made.
	TBOOL IsHero(ABaseEntity* a_pEntity) override { return a_pEntity == m_pHero; }
	TINT GetHeroColour(ABaseEntity*) override { return m_iColour; }
	TUINT32 GetPaintAmbientColour(TINT a_iColour) override { return 0xFF000000u | TUINT32(a_iColour); }
	// The colour sits one byte higher than in the ambient, so a prop that swapped the two would be
	// caught: colour 3 gives 0xFF000003 there and 0xFF000300 here.
	TUINT32 GetPaintLightColour(TINT a_iColour) override { return 0xFF000000u | (TUINT32(a_iColour) << 8); }
	// A running total for the whole test that is not reset, so a touch that costs nothing shows as
	// an unchanged sum.
	void SpendPaint(ABaseEntity*, TINT a_iPoints) override { m_iSpent += a_iPoints; }

	ABaseEntity* m_pHero = nullptr;
	TINT m_iColour = 0;
	TINT m_iSpent = 0;
};

class APropTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		FXFixture::SetUp();
		ASSERT_NE(m_oContainers.LoadAndInit(GameRenderTest::WriteCollidingModel("crate", 2.0f, "wood")), nullptr);
		m_pPrevious = APaintNeighbours::Install(&m_oNeighbours);
		m_oNeighbours.m_pHero = &m_oHero;
	}
	void TearDown() override
	{
		// Props go before the records they were configured from, and both go while the recording
		// neighbours are still installed.
		m_vecProps.clear();
		m_vecVRBs.clear();
		APaintNeighbours::Install(m_pPrevious);
		FXFixture::TearDown();
	}

	// A prop made as the loader makes it: created, then configured from its record.
	AProp& Prop(const std::vector<P>& a_rParams)
	{
		PlacedEntityBuilder oBuilder;
		PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "AProp";
		oEntity.m_vecParams = a_rParams;
		oBuilder.m_vecEntities.push_back(oEntity);
		GameTest::ContainerFiles oFiles;
		oFiles.Add("props.vrb", oBuilder.Build());
		// The list found below lies inside this loaded data, so the fixture keeps it alive for as
		// long as the prop.
		m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
		// EXPECT is used because the ASSERT macros of gtest need a function that returns void, and
		// this one returns a prop.
		EXPECT_EQ(m_vecVRBs.back()->Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_vecVRBs.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
		m_vecProps.push_back(std::make_unique<AProp>());
		AProp& rProp = *m_vecProps.back();
		rProp.OnCreate();
		// Index 0 is the one entity put into the builder above.
		rProp.ReadParams(pList->m_pEntities.Get()[0]);
		return rProp;
	}

	static void Message(AProp& a_rProp, ABaseEntity* a_pCaller, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rProp.OnMessage(a_pCaller, &oPacket);
	}
	static AModelInstance2& Instance(AProp& a_rProp) { return *a_rProp.GetModelComponent()->GetModelInstance(); }
	static bool UsesLight(AProp& a_rProp) { return (Instance(a_rProp).GetFlags() & AModelInstance2::FLAG_UseLightColour) != 0; }

	CollisionTest::FakePhysics m_oPhysics;
	AHeroNeighbours m_oNeighbours;
	APaintNeighbours* m_pPrevious = nullptr;
	EntityTest::ATestEntity m_oHero;
	EntityTest::ATestEntity m_oStranger;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<AProp>> m_vecProps;
};

TEST_F(APropTest, TheHerosTouchPaintsAPaintablePropOnceForOnePaintPoint)
{
	AProp& rProp = Prop({P::Text("Mesh", "box.txs"), P::Int("Paintable", 1)});
	ASSERT_NE(rProp.GetModelComponent()->GetModelInstance(), nullptr);
	EXPECT_FALSE(rProp.IsPainted());

	m_oNeighbours.m_iColour = 3;
	// The touch reads the colour from the neighbours at this moment, so a test changes m_iColour
	// before the message and not the prop.
	Message(rProp, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(Instance(rProp).GetAmbientColour(), 0xFF000003u);
	EXPECT_EQ(Instance(rProp).GetLightColour(), 0xFF000300u);
	EXPECT_TRUE(UsesLight(rProp));
	EXPECT_TRUE(rProp.IsPainted());
	EXPECT_EQ(m_oNeighbours.m_iSpent, 1);
	Message(rProp, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(m_oNeighbours.m_iSpent, 1) << "the same colour again costs nothing";

	// Ink wipes the paint for nothing; colour 0 does nothing.
	m_oNeighbours.m_iColour = 5 | APaintNeighbours::COLOUR_InkBit;
	// The ink bit decides even with colour 5 beside it: the ambient goes back to the default
	// instead of becoming 0xFF000005.
	Message(rProp, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(Instance(rProp).GetAmbientColour(), AProp::DEFAULT_AMBIENT_COLOUR);
	EXPECT_FALSE(UsesLight(rProp));
	EXPECT_FALSE(rProp.IsPainted());
	m_oNeighbours.m_iColour = 0;
	Message(rProp, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_FALSE(rProp.IsPainted());
	// Still the single point of the first touch, so neither the repeat, the ink nor colour 0 was
	// charged.
	EXPECT_EQ(m_oNeighbours.m_iSpent, 1);
}

TEST_F(APropTest, OnlyTheHeroPaintsOnlyAPaintablePropAndMessage46Resets)
{
	m_oNeighbours.m_iColour = 7;
	// No "Paintable" parameter is given, which shows that a prop is not paintable by default.
	AProp& rPlain = Prop({P::Text("Mesh", "box.txs")});
	Message(rPlain, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_FALSE(rPlain.IsPainted());

	AProp& rPaintable = Prop({P::Text("Mesh", "box.txs"), P::Int("Paintable", 1)});
	Message(rPaintable, &m_oStranger, AEntityIOPacket::MESSAGE_TOUCHED);
	// A message without a caller must be refused as well as one from another entity.
	Message(rPaintable, nullptr, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_FALSE(rPaintable.IsPainted());
	EXPECT_EQ(m_oNeighbours.m_iSpent, 0);

	Message(rPaintable, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	ASSERT_TRUE(rPaintable.IsPainted());
	// Unlike a touch, a reset needs no caller to take effect.
	Message(rPaintable, nullptr, AEntityIOPacket::MESSAGE_RESET);
	EXPECT_FALSE(rPaintable.IsPainted());
	EXPECT_FALSE(UsesLight(rPaintable));
}

TEST_F(APropTest, WithoutAMeshAPropHasNoModelNoCollisionAndItsHelpersDoNothing)
{
	m_oNeighbours.m_iColour = 3;
	// The prop is marked paintable on purpose, so the touch below fails for want of a model and
	// not because of the flag.
	AProp& rProp = Prop({P::Int("Paintable", 1)});
	EXPECT_EQ(rProp.GetModelComponent(), nullptr);
	EXPECT_EQ(rProp.GetCollisionObject(), nullptr);
	EXPECT_FALSE(rProp.IsPainted());
	Message(rProp, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(m_oNeighbours.m_iSpent, 0);
	EXPECT_EQ(rProp.GetSequenceID("Idle"), -1);
	EXPECT_EQ(rProp.PlayAnimation(0, 0.0f, 0.0f, 1.0f, 1.0f), nullptr);
	EXPECT_FALSE(rProp.StopAnimationIfFinished(0));
	EXPECT_EQ(rProp.GetCurrentAnimation(), nullptr);
	// These last two calls have no result to check; the test passes if they return without
	// touching the missing model.
	rProp.CreateCollisionInstance(TTRUE);
	rProp.OnReset(nullptr);
}

TEST_F(APropTest, AMeshGivesAFollowingCollisionObjectInThePropGroup)
{
	AProp& rProp = Prop({P::Text("Mesh", "box.txs")});
	ACollisionObject* pObject = rProp.GetCollisionObject();
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(pObject->GetOwner(), &rProp);
	EXPECT_TRUE(pObject->IsEntity());
	EXPECT_EQ(pObject->GetCollideMask(), 255);
	// The mask picks out the three low bits, which must all be set; higher flags are left open.
	EXPECT_EQ(pObject->GetFlags() & 0x7, 0x7);
	// Just the low byte is compared, so group flags above it do not matter here.
	EXPECT_EQ(rProp.GetGroupFlags() & 0xFF, 32);
	rProp.SetBoundingExtents(Varen::TVector4(1, 2, 2, 0));
	// Setting the extents also changes the mask: 255 - 4 = 251, so the bit of value 4 is cleared
	// and the others stay.
	EXPECT_EQ(pObject->GetCollideMask(), 251);
	// The radius is the length of the extents: sqrt(1 + 4 + 4) = 3.
	EXPECT_FLOAT_EQ(rProp.GetBoundingRadius(), 3.0f);
}

TEST_F(APropTest, PlayAnimationStartsAtTheEndForMinusOneAndStopAllBlendsOutOverTheDefault)
{
	AProp& rProp = Prop({P::Text("Mesh", "hero.txs")});
	const TINT iWalk = rProp.GetSequenceID("Walk");
	ASSERT_GE(iWalk, 0);

	TAnimation* pAnimation = rProp.PlayAnimation(TINT16(iWalk), -1.0f, 0.2f, 1.0f, 1.0f);
	ASSERT_NE(pAnimation, nullptr);
	// A start time of -1 stands for the end of the sequence, and "Walk" lasts 1 s.
	EXPECT_FLOAT_EQ(pAnimation->GetTime(), 1.0f);
	EXPECT_EQ(pAnimation->GetState(), TAnimation::STATE_BLENDINGIN);
	EXPECT_EQ(rProp.GetCurrentSequence(), iWalk);
	EXPECT_EQ(rProp.GetCurrentAnimation(), nullptr) << "at its end the sequence is not current";
	// Started at its end, the animation already counts as finished, so the helper stops it and
	// returns true.
	EXPECT_TRUE(rProp.StopAnimationIfFinished(TINT16(iWalk)));

	// Halfway through the 1 s sequence it is current and unfinished, the opposite of the case
	// above for both helpers.
	pAnimation = rProp.PlayAnimation(TINT16(iWalk), 0.5f, 0.0f, 1.0f, 1.0f);
	ASSERT_NE(pAnimation, nullptr);
	EXPECT_EQ(rProp.GetCurrentAnimation(), pAnimation);
	EXPECT_FALSE(rProp.StopAnimationIfFinished(TINT16(iWalk)));
	rProp.StopAllAnimations(-1.0f);
	EXPECT_EQ(pAnimation->GetState(), TAnimation::STATE_BLENDINGOUT);
	// The -1 passed above is not used as a time; it selects the default blend-out.
	EXPECT_FLOAT_EQ(pAnimation->GetBlendOutTime(), AProp::DEFAULT_BLEND_OUT);
}

TEST_F(APropTest, TheModelsCollisionBodiesEnterAndLeaveTheWorldWithTheProp)
{
	AProp& rProp = Prop({P::Text("Mesh", "crate.txs")});
	rProp.CreateCollisionInstance(TFALSE);
	ACollisionInstance2* pCollision = rProp.GetCollisionInstance();
	ASSERT_NE(pCollision, nullptr);
	ASSERT_EQ(pCollision->GetNumBodies(), 1);
	const ACollisionInstance2::BodyInfo& rBody = pCollision->GetBodyInfo(0);
	EXPECT_EQ(rBody.m_oOwner.m_eKind, ACollisionOwnerKind::Entity);
	// The owner is compared as an ABaseEntity pointer, the base through which an owner of kind
	// Entity is held.
	EXPECT_EQ(rBody.m_oOwner.m_pOwner, static_cast<ABaseEntity*>(&rProp));

	rProp.AddToSimulation();
	EXPECT_TRUE(rBody.m_pBody->IsInSimulation());
	rProp.RemoveFromSimulation();
	EXPECT_FALSE(rBody.m_pBody->IsInSimulation());
	Varen::TPhysicsObjectContainer* pBody = rBody.m_pBody;
	m_vecProps.clear();
	EXPECT_FALSE(m_oPhysics.IsBody(pBody)) << "the bodies go with the prop's model";
}

} // namespace
