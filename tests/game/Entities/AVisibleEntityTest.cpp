// Drawn and undrawn entity bases: how visibility, level of detail, physics and despawning decide
// whether the entity is in the simulation, its model shown and its shadow hidden. Real models,
// shadows, effects and entity factory; the recording physics stand-in.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TClass.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AInvisibleEntity.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/LogCapture.h"

using CollisionTest::FakePhysics;
using Varen::TMatrix44;
using Varen::TVector4;

namespace {

class ATestVisible : public AVisibleEntity
{
public:
	~ATestVisible() override
	{
		// With FLAG_CustomComponents set, the test makes the model component itself, so it is
		// deleted here; otherwise it is left alone. Deleting is harmless if none was made, as the
		// pointer is then null.
		if (IsFlagged(FLAG_CustomComponents)) delete m_pModelComponent;
	}
	const TCHAR* GetModelName() override { return "crate.vrb"; }
	Varen::TParticleEffect* GetDespawnEffect() override { return m_pDespawnEffect; }

	// Not owned. Null by default, which makes a despawn play nothing.
	Varen::TParticleEffect* m_pDespawnEffect = nullptr;
};

// Adds nothing of its own; the tests need a concrete class because the base is registered as
// abstract.
class ATestInvisible : public AInvisibleEntity
{
};

constexpr TUINT32 VISIBLE_LOW = ABaseEntity::FLAG_LowLOD;
constexpr TUINT32 VISIBLE_MEDIUM = ABaseEntity::FLAG_MediumLOD;
constexpr TUINT32 VISIBLE_HIGH = ABaseEntity::FLAG_HighLOD;

// What the factory does when an entity's level of detail changes.
void ChangeLOD(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
{
	// The handler runs before the flags change, so it can still read the old level from them and
	// gets the new one as its argument. Swapping the two steps would hide the old level from it.
	a_rEntity.OnLODChanged(a_uiLOD);
	// All level bits are cleared before the new one goes in, so an entity is never at two levels
	// at once.
	a_rEntity.SetFlags((a_rEntity.GetFlags() & ~(ABaseEntity::FLAG_LODMask_Level | ABaseEntity::FLAG_LODValid)) | a_uiLOD |
	                   ABaseEntity::FLAG_LODValid);
}

class AVisibleEntityTest : public GameRenderTest::RenderFixture
{
protected:
	void SetUp() override
	{
		// The models come first: entities made later look up the crate for themselves, and their
		// shadows need the shadow model.
		RenderFixture::SetUp();
		MakeModel("crate.txs", 1);
		MakeModel("fx_shadow.txs", 1);
		m_pModels = std::make_unique<AModelFactory>();
		m_pInstances = std::make_unique<AInstanceRenderer>();
		m_pEffects = std::make_unique<GameRenderTest::TestEffects>();
		m_pFactory = std::make_unique<AEntityFactory>();
	}
	void TearDown() override
	{
		// Tears down in the reverse order of SetUp. The tests never delete an entity they added to
		// the factory, so the factory goes while the models, instances and effects those entities
		// use still exist; the shadow count is reset only after that.
		m_pFactory.reset();
		AShadow::ResetCount();
		m_pEffects.reset();
		m_pInstances.reset();
		m_pModels.reset();
		RenderFixture::TearDown();
	}

	// A created entity with a one-sphere static body and a shadow, listed by the factory; at low
	// detail, as the factory first files it.
	ATestVisible& Make(TUINT32 a_uiFlags = 0)
	{
		// The extra flags are added before OnCreate, because OnCreate has to see
		// FLAG_CustomComponents to leave the model component unmade.
		ATestVisible* pEntity = new ATestVisible;
		pEntity->SetFlags(pEntity->GetFlags() | a_uiFlags);
		pEntity->OnCreate();
		AEntityPhysicsData::Description oDescription{};
		AEntityPhysicsData::Shape oShape{Varen::TShapeBaseClass::SHAPE_SPHERE, TMatrix44::IDENTITY, TVector4(1, 0, 0, 0)};
		pEntity->CreatePhysicsData(oDescription, &oShape, 1, TFALSE);
		pEntity->CreateShadow(2.0f, 0.5f);
		// Body and shadow are in place before the factory lists the entity, so its first filing
		// already acts on both.
		m_pFactory->AddEntity(pEntity);
		return *pEntity;
	}

	// Needs a physics body, as Make gives; an entity without physics data would crash here.
	static TBOOL InSimulation(const AVisibleEntity& a_rEntity)
	{
		return a_rEntity.GetPhysicsData()->m_pBody->IsInSimulation();
	}
	// Needs a model component, so with FLAG_CustomComponents it may be called only after
	// CreateModelComponent.
	static TBOOL ModelShown(AVisibleEntity& a_rEntity)
	{
		return (a_rEntity.GetModelComponent()->GetModelInstance()->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
	}
	static TBOOL ShadowHidden(const AVisibleEntity& a_rEntity)
	{
		return (a_rEntity.GetShadow()->GetFlags() & AShadow::FLAG_Hidden) != 0;
	}

	FakePhysics m_oPhysics;
	std::unique_ptr<AModelFactory> m_pModels;
	std::unique_ptr<AInstanceRenderer> m_pInstances;
	std::unique_ptr<GameRenderTest::TestEffects> m_pEffects;
	std::unique_ptr<AEntityFactory> m_pFactory;
};

TEST_F(AVisibleEntityTest, VisibilityDetailPhysicsAndDespawnDecideSimulationModelAndShadow)
{
	// The columns are four inputs, then three expected results. The body is simulated only in the
	// first two rows: visible, above low detail, physics on and not despawned. The model is shown
	// only when visible at high detail and not despawned, whatever the physics, as the sixth row
	// shows with physics off. The shadow is hidden at medium detail and whenever the entity is
	// hidden or despawned.
	const struct
	{
		bool m_bVisible;
		TUINT32 m_uiLOD;
		bool m_bPhysics;
		bool m_bDespawned;
		bool m_bInSimulation;
		bool m_bModelShown;
		bool m_bShadowHidden;
	} aRows[] = {
		// Shown at low detail, the shadow is not hidden but the render walk never reaches it.
		{true, VISIBLE_HIGH, true, false, true, true, false},     {true, VISIBLE_MEDIUM, true, false, true, false, true},
		{true, VISIBLE_LOW, true, false, false, false, false},    {false, VISIBLE_HIGH, true, false, false, false, true},
		{false, VISIBLE_MEDIUM, true, false, false, false, true}, {true, VISIBLE_HIGH, false, false, false, true, false},
		{true, VISIBLE_HIGH, true, true, false, false, true},      {true, VISIBLE_LOW, false, true, false, false, true},
	};
	int iRow = 0;
	for (const auto& r : aRows) {
		// A new entity for every row, so no row inherits the state of the one before.
		ATestVisible& rEntity = Make();
		if (!r.m_bPhysics) rEntity.SetPhysicsEnabled(TFALSE);
		// Make leaves the entity at low detail, so the low rows skip the change and check the
		// state as first filed. Physics is switched off before this, so a body that entered on the
		// way up would be noticed.
		if (r.m_uiLOD != VISIBLE_LOW) ChangeLOD(rEntity, r.m_uiLOD);
		if (!r.m_bVisible) rEntity.SetVisible(TFALSE);
		if (r.m_bDespawned) rEntity.Despawn(TFALSE);
		EXPECT_EQ(InSimulation(rEntity), r.m_bInSimulation) << "row " << iRow;
		EXPECT_EQ(ModelShown(rEntity), r.m_bModelShown) << "row " << iRow;
		EXPECT_EQ(ShadowHidden(rEntity), r.m_bShadowHidden) << "row " << iRow;
		iRow++;
	}
}

// A class that makes its own components is shown once its model exists, on its next update,
// and only at high detail.
TEST_F(AVisibleEntityTest, VisibilitySetBeforeTheModelExistsIsAppliedOnTheFirstUpdate)
{
	for (TUINT32 uiLOD : {VISIBLE_HIGH, VISIBLE_LOW}) {
		ATestVisible& rEntity = Make(ABaseEntity::FLAG_CustomComponents);
		EXPECT_EQ(rEntity.GetModelComponent(), nullptr);
		EXPECT_TRUE(rEntity.IsFlagged(ABaseEntity::FLAG_VisibilityPending));
		// The level bits are written directly, without OnLODChanged, so that the pending update
		// alone can decide whether the model is shown.
		rEntity.SetFlags((rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | uiLOD);
		rEntity.CreateModelComponent();
		// Sets the flag to the opposite of what the update should leave: off at high detail, on at
		// low. A pass in both runs therefore means the update really wrote it.
		rEntity.GetModelComponent()->GetModelInstance()->SetFlag(AModelInstance2::FLAG_Visible, uiLOD != VISIBLE_HIGH);
		TMatrix44 oAt = TMatrix44::IDENTITY;
		oAt.SetTranslation(TVector4(1, 2, 3, 1));
		rEntity.SetTransform(oAt);
		rEntity.OnUpdate(0.1f);
		EXPECT_FALSE(rEntity.IsFlagged(ABaseEntity::FLAG_VisibilityPending));
		EXPECT_EQ(ModelShown(rEntity), uiLOD == VISIBLE_HIGH);
		rEntity.OnUpdate(0.1f);
		EXPECT_EQ(ModelShown(rEntity), uiLOD == VISIBLE_HIGH) << "applied once";
		if (uiLOD != VISIBLE_HIGH) continue;
		TMatrix44 oModel;
		// The update also moves the model to the entity's position. The entity's axes are the
		// identity here, so x and z of -1 with y of +1 are a half turn about the vertical axis.
		rEntity.GetModelComponent()->GetModelInstance()->GetTransform(oModel);
		EXPECT_FLOAT_EQ(oModel.GetTranslation().z, 3.0f);
		EXPECT_FLOAT_EQ(oModel.AsBasisVector4(0).x, -1.0f) << "the model faces away from the entity's axes";
		EXPECT_FLOAT_EQ(oModel.AsBasisVector4(2).z, -1.0f);
		EXPECT_FLOAT_EQ(oModel.AsBasisVector4(1).y, 1.0f);
	}
}

// The body and its mover enter once the factory raises the detail, and only once however often
// the entity is shown.
TEST_F(AVisibleEntityTest, AVisibleEntityAtLowDetailWaitsForTheFactoryToEnterTheSimulation)
{
	ATestVisible& rEntity = Make();
	rEntity.SetPhysicsMover(new AEntityPhysicsMover(&rEntity, rEntity.GetPhysicsData()));
	m_oPhysics.Take();
	rEntity.SetVisible(TTRUE);
	// Showing the entity is not enough at low detail; the body enters only with the change to
	// medium below.
	EXPECT_FALSE(InSimulation(rEntity));
	ChangeLOD(rEntity, VISIBLE_MEDIUM);
	EXPECT_TRUE(InSimulation(rEntity));
	rEntity.SetVisible(TTRUE);
	ChangeLOD(rEntity, VISIBLE_HIGH);
	// By now the entity has been shown again and raised from medium to high. A second entry would
	// have added a second mover.
	EXPECT_EQ(m_oPhysics.m_vecMovers.size(), 1u);
	ChangeLOD(rEntity, VISIBLE_LOW);
	EXPECT_FALSE(InSimulation(rEntity));
	EXPECT_TRUE(m_oPhysics.m_vecMovers.empty());
	// Physics is turned off while the body is out, so raising the detail must not bring it in.
	// Turning physics on again enters it at once, with no further detail change, as the entity is
	// visible at medium by then.
	rEntity.SetPhysicsEnabled(TFALSE);
	ChangeLOD(rEntity, VISIBLE_MEDIUM);
	EXPECT_FALSE(InSimulation(rEntity));
	rEntity.SetPhysicsEnabled(TTRUE);
	EXPECT_TRUE(InSimulation(rEntity));
}

TEST_F(AVisibleEntityTest, DespawnPlaysItsEffectOnceAndOnlyForAShownEntity)
{
	Varen::TParticleEffect* pEffect = m_pEffects->Add("puff");
	AEntityIOPacket oDespawn(AEntityIOPacket::MESSAGE_DESPAWN, 1);

	ATestVisible& rHidden = Make();
	rHidden.m_pDespawnEffect = pEffect;
	// Hidden by SetVisible and not by despawning; the message is then ignored altogether, so the
	// entity does not get the despawned flag either.
	rHidden.SetVisible(TFALSE);
	rHidden.OnMessage(nullptr, &oDespawn);
	EXPECT_FALSE(rHidden.IsFlagged(ABaseEntity::FLAG_Despawned)) << "a hidden visible entity ignores the message";

	ATestVisible& rShown = Make();
	ChangeLOD(rShown, VISIBLE_MEDIUM);
	rShown.m_pDespawnEffect = pEffect;
	// Ticking is forced on first, so the despawn has something to undo: afterwards the entity must
	// not tick any more.
	rShown.SetTicking(TTRUE);
	rShown.OnMessage(nullptr, &oDespawn);
	EXPECT_EQ(m_pEffects->NumPlaying(), 1);
	EXPECT_TRUE(rShown.IsFlagged(ABaseEntity::FLAG_Despawned | ABaseEntity::FLAG_DontTick));
	EXPECT_FALSE(rShown.IsFlagged(ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_AlwaysTick));
	// The despawn also files the entity in the factory's despawned list, and as the hidden one
	// never got there, it is at the front.
	EXPECT_EQ(m_pFactory->GetDespawnedEntities().Front(), &rShown);
	// Calls Despawn directly, past the message handler, so it is Despawn itself that must notice
	// the entity is already gone.
	rShown.Despawn(TTRUE);
	EXPECT_EQ(m_pEffects->NumPlaying(), 1) << "a second despawn plays nothing";

	// Has no effect set but gets the same message: the despawn still goes through, and the count
	// stays at the one effect played before.
	ATestVisible& rNoEffect = Make();
	rNoEffect.OnMessage(nullptr, &oDespawn);
	EXPECT_TRUE(rNoEffect.IsFlagged(ABaseEntity::FLAG_Despawned));
	EXPECT_EQ(m_pEffects->NumPlaying(), 1) << "a despawn effect of 0 plays nothing";

	rShown.OnReset(nullptr);
	EXPECT_TRUE(rShown.IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(InSimulation(rShown));
	EXPECT_FALSE(rShown.IsFlagged(ABaseEntity::FLAG_Despawned | ABaseEntity::FLAG_DontTick | ABaseEntity::FLAG_AlwaysTick));
	// A reset puts the entity back at low detail with the valid bit clear, as if not yet filed by
	// the factory. The body is nevertheless in the simulation already, unlike that of an entity
	// the factory has filed at low detail.
	EXPECT_EQ(rShown.GetFlags() & (ABaseEntity::FLAG_LODMask_Level | ABaseEntity::FLAG_LODValid), VISIBLE_LOW);
}

TEST_F(AVisibleEntityTest, AnInvisibleEntityDespawnsWhetherShownOrNotAndItsCollisionObjectFollows)
{
	// Unlike a visible entity, an invisible one obeys the despawn message even when hidden. In
	// both runs the reset makes it visible again, including the one that was hidden beforehand.
	for (bool bShown : {true, false}) {
		ATestInvisible* pEntity = new ATestInvisible;
		pEntity->OnCreate();
		m_pFactory->AddEntity(pEntity);
		pEntity->SetVisible(bShown);
		AEntityIOPacket oDespawn(AEntityIOPacket::MESSAGE_DESPAWN);
		pEntity->OnMessage(nullptr, &oDespawn);
		EXPECT_TRUE(pEntity->IsFlagged(ABaseEntity::FLAG_Despawned | ABaseEntity::FLAG_DontTick)) << bShown;
		EXPECT_FALSE(pEntity->IsFlagged(ABaseEntity::FLAG_Visible));
		pEntity->OnReset(nullptr);
		EXPECT_TRUE(pEntity->IsFlagged(ABaseEntity::FLAG_Visible));
		EXPECT_FALSE(pEntity->IsFlagged(ABaseEntity::FLAG_Despawned | ABaseEntity::FLAG_DontTick));
	}
	for (const char* szClass : {"AVisibleEntity", "AInvisibleEntity"}) {
		// Looks the bases up by name in the class registry. Both must be registered right under
		// ABaseEntity, and creating an object from either gives null.
		Varen::TClass* pClass = Varen::TClass::Find(szClass);
		ASSERT_NE(pClass, nullptr) << szClass;
		EXPECT_EQ(pClass->GetParent(), &TGetClass(ABaseEntity));
		EXPECT_EQ(pClass->CreateObject(), nullptr) << "abstract";
	}
	ATestInvisible* pEntity = new ATestInvisible;
	pEntity->OnCreate();
	m_pFactory->AddEntity(pEntity);
	ACollisionObject* pObject = pEntity->GetCollisionObject();
	EXPECT_EQ(pObject->GetOwner(), pEntity);
	EXPECT_TRUE(pObject->IsEntity());
	// The object collides with nothing by default: its mask is empty.
	EXPECT_EQ(pObject->GetCollideMask(), 0);
	pEntity->SetBoundingExtents(TVector4(1, 2, 3, 0));
	// Setting the extents turns the object on and ties it to its owner. Both bits are masked out
	// and compared with the full pair, so one of them alone would fail.
	EXPECT_EQ(pObject->GetFlags() & (ACollisionObject::FLAG_FollowOwner | ACollisionObject::FLAG_Active),
	          ACollisionObject::FLAG_FollowOwner | ACollisionObject::FLAG_Active);
}

// "Ambient Scale" becomes the model's light scale: a value that is no finite number is refused
// with one Error line, and the scale kept.
TEST(AVisibleEntityParamsTest, AnAmbientScaleThatIsNotFiniteIsRefused)
{
	// Zero is finite and therefore accepted, so it must not be mistaken for a missing value. The
	// three refused values leave a new entity at its default scale and cost one error each.
	const struct
	{
		float m_fValue;
		float m_fScale;
		size_t m_uiErrors;
	} aCases[] = {
	    {1.5f, 1.5f, 0},
	    {0.0f, 0.0f, 0},
	    {std::numeric_limits<float>::quiet_NaN(), AVisibleEntity::DEFAULT_AMBIENT_SCALE, 1},
	    {std::numeric_limits<float>::infinity(), AVisibleEntity::DEFAULT_AMBIENT_SCALE, 1},
	    {-std::numeric_limits<float>::infinity(), AVisibleEntity::DEFAULT_AMBIENT_SCALE, 1},
	};
	GameTest::ContainerFiles oFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> vecRecords;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fValue);
		VarenFormats::PlacedEntityBuilder::Entity oRecord;
		oRecord.m_strClass = "AVisibleEntity";
		oRecord.m_vecParams = {VarenFormats::PlacedEntityBuilder::Param::Float("Ambient Scale", rCase.m_fValue)};
		const AEntityLoader::EntityData& rData = EntityTest::LoadPlacedRecord(oRecord, oFiles, vecRecords);
		ATestVisible oEntity;
		// Capturing starts after the record is loaded, so only lines logged by ReadParams are
		// counted.
		VarenTest::LogCapture oLog;
		oEntity.ReadParams(rData);
		// An exact comparison works: 1.5 and 0 have exact float values, and a NaN that slipped
		// through would equal nothing and fail.
		EXPECT_EQ(oEntity.GetAmbientScale(), rCase.m_fScale);
		EXPECT_EQ(oLog.Errors().size(), rCase.m_uiErrors);
		// The total must match the error count, so a refusal logs no extra line of another level
		// and an accepted value logs nothing.
		EXPECT_EQ(oLog.Count(), rCase.m_uiErrors);
	}
}

} // namespace
