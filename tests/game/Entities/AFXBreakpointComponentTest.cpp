// FX break points on a skinned model ("hero.txs": sequences "Idle" and "Walk" of 1 s, bones
// Bone0-2) with the compositions "dust" (runs 1 s), "spark" (runs 0.2 s) and "loop" (runs until
// stopped), and models hung on
// an owner's bones.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/AModelsAttachedComponent.h"
#include "game/Entities/AProp.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FXBreakpointWriter.h"

namespace {

using Varen::TAnimation;
using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::RecordImage;
using FX = AFXBreakpointComponent;

// The index of "Walk" in hero.txs, where "Idle" comes first with index 0.
constexpr int WALK = 1;

using BreakpointDesc = VarenFormats::FXBreakpointDesc;
using GroupDesc = VarenFormats::FXBreakpointGroupDesc;

// "Main" with one model record.
RecordImage BreakpointImage(const char* a_szModel, const std::vector<GroupDesc>& a_rGroups)
{
	return VarenFormats::WriteFXBreakpoints(a_szModel, a_rGroups);
}

// An entity whose model is hero.txs, so that its creation finds the break-point record the fixture
// writes under that name.
class AFXTestEntity : public AVisibleEntity
{
public:
	const TCHAR* GetModelName() override { return "data/models/hero.txs"; }
};

// Ground materials reported per entity.
class GroundNeighbours : public AEntityNeighbours
{
public:
	// Installing hands back the neighbours that were active before, and the destructor puts them
	// back. Nested instances must therefore end in the reverse order of their creation, which
	// local variables do by themselves.
	GroundNeighbours() { m_pPrevious = Install(this); }
	~GroundNeighbours() override { Install(m_pPrevious); }
	TINT GetGroundMaterial(ABaseEntity*) override { return m_iMaterial; }

	// Returned for whichever entity asks. A test changes it between frames to move the entity onto
	// another ground.
	TINT m_iMaterial = 0;

private:
	AEntityNeighbours* m_pPrevious;
};

// Writes break-point data, loads it and lets a component act on it, in one of two ways. Unowned()
// makes a component for a model instance the fixture holds, while Owned() makes an entity that
// brings its own component and model. Tests then set the animation time by hand and run single
// frames.
class AFXBreakpointComponentTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		// The base set-up has to run first, because LoadFX below works on what the base fixture
		// provides.
		FXFixture::SetUp();
		VarenFormats::FXDataWriter oWriter;
		using GameRenderTest::Cmd;
		using GameRenderTest::I;
		oWriter.Add({ "dust", { "box.vrb" }, {}, { Cmd(1.0f, 0, { I(0) }) } });
		oWriter.Add({ "spark", { "box.vrb" }, {}, { Cmd(0.2f, 0, { I(0) }) } });
		oWriter.Add({ "loop", { "box.vrb" }, {}, { Cmd(0.0f, 19, {}), Cmd(0.1f, 0, { I(0) }), Cmd(0.2f, 20, {}) } });
		ASSERT_TRUE(LoadFX(oWriter.Finish()));
	}
	void TearDown() override
	{
		// Users go before what they use: the component before the entity and model it watches,
		// those before the entity data, and the data before the files it was loaded from.
		m_pComponent.reset();
		m_pEntity.reset();
		// Set only when a test made its own instance. Owned() leaves it null, because the entity's
		// model is not the fixture's to destroy.
		if (m_pModel != nullptr) m_pFactory->DestroyInstance(m_pModel);
		if (m_pData != nullptr) m_pData->Unload();
		m_pData.reset();
		m_pFiles.reset();
		FXFixture::TearDown();
	}

	void LoadBreakpoints(const RecordImage& a_rImage)
	{
		// A test may load several times. The old data is unloaded while its files still exist, and
		// the old files are gone before new ones with the same names are added.
		if (m_pData != nullptr) m_pData->Unload();
		m_pData.reset();
		m_pFiles.reset();
		m_pFiles = std::make_unique<GameTest::ContainerFiles>();
		// Each entity data file gets an entry, since Load() is expected to succeed as a whole. All
		// but the break-point file are empty images.
		for (TINT i = 0; i < AEntityData::FILE_Count; i++)
			m_pFiles->Add(AEntityData::GetFileName(AEntityData::FILE(i)),
			              i == AEntityData::FILE_FXBreakPoints ? a_rImage : RecordImage());
		m_pData = std::make_unique<AEntityData>();
		ASSERT_TRUE(m_pData->Load());
	}

	// A component watching a free model instance.
	FX& Unowned(const std::vector<GroupDesc>& a_rGroups)
	{
		LoadBreakpoints(BreakpointImage("hero.txs", a_rGroups));
		m_pModel = m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
		// The name has a path with mixed slashes while the record says just "hero.txs", so the
		// creation has to match them without the directory. The null owner means there is no
		// entity whose detail level could hold back the FX.
		m_pComponent.reset(FX::Create("data\\models/hero.txs", nullptr, m_pModel));
		EXPECT_NE(m_pComponent, nullptr);
		return *m_pComponent;
	}

	// A drawn entity at high detail owning its component.
	AFXTestEntity& Owned(const std::vector<GroupDesc>& a_rGroups)
	{
		LoadBreakpoints(BreakpointImage("hero.txs", a_rGroups));
		m_pEntity = std::make_unique<AFXTestEntity>();
		// The level bits are cleared before the new one is set, as or-ing alone would leave the
		// earlier level in place too. This comes before OnCreate() so that the entity is at high
		// detail from the start.
		m_pEntity->SetFlags((m_pEntity->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		m_pEntity->OnCreate();
		// Model() now asks the entity, and TearDown() has no instance of its own to destroy.
		m_pModel = nullptr;
		return *m_pEntity;
	}

	AModelInstance2* Model() const
	{
		// The entity's instance takes precedence, so the same helpers work after Owned() and after
		// Unowned().
		return m_pEntity != nullptr ? m_pEntity->GetModelComponent()->GetModelInstance() : m_pModel;
	}
	TAnimation* Play(int a_iSequence, float a_fSpeed = 1.0f)
	{
		TAnimation* pAnimation = Model()->GetAnimInterface()->GetSkeletonInstance()->AddAnimation(a_iSequence, 1.0f, 0.0f);
		pAnimation->SetSpeed(a_fSpeed);
		return pAnimation;
	}
	// Stops the FX, sets the sequence time and runs the component's frame: whether it fired.
	static bool FiresAt(FX& a_rFX, TAnimation* a_pAnimation, float a_fTime, float a_fDeltaTime, int a_iFX = 0)
	{
		// Stopping first makes the result clear: if the FX is running after the update, it was
		// started in this very frame and is not left over from an earlier one.
		a_rFX.GetFX(a_iFX).StopImmediately();
		// The time is set directly and the skeleton is not advanced, so the frame's window depends
		// just on this time, the animation's speed and the delta time.
		a_pAnimation->SetTime(a_fTime);
		a_rFX.OnUpdate(a_fDeltaTime);
		return !a_rFX.GetFX(a_iFX).IsFinished();
	}

	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	std::unique_ptr<AEntityData> m_pData;
	std::unique_ptr<FX> m_pComponent;
	std::unique_ptr<AFXTestEntity> m_pEntity;
	AModelInstance2* m_pModel = nullptr;
};

// The window reaches back from the current time by the delta time multiplied by the speed. At
// speed 1 and 0.02 s, time 0.51 covers 0.49 to 0.51 and holds 0.5, while 0.53 starts at 0.51 and
// misses it. At speed 2 the window is 0.04 long, so 0.55 also starts at 0.51 and misses.
TEST_F(AFXBreakpointComponentTest, ABreakpointFiresInTheFrameWhoseWindowHoldsItsTime)
{
	FX& rFX = Unowned({ { "Walk", { { "dust", 0.5f, -1, 0, 0 } } } });
	EXPECT_EQ(rFX.GetFXCount(), 1);
	struct Case
	{
		float m_fSpeed;
		float m_fTime;
		bool m_bFires;
	} aCases[] = {
		{ 1.0f, 0.49f, false }, { 1.0f, 0.51f, true }, { 1.0f, 0.53f, false },
		{ 2.0f, 0.47f, false }, { 2.0f, 0.51f, true }, { 2.0f, 0.55f, false },
	};
	TAnimation* pWalk = Play(WALK);
	for (const Case& rCase : aCases) {
		pWalk->SetSpeed(rCase.m_fSpeed);
		// A frame outside the window first empties the fired slots.
		FiresAt(rFX, pWalk, 0.9f, 0.02f);
		// Speed and time are printed because a failure inside the loop would not otherwise tell
		// which case it was.
		EXPECT_EQ(FiresAt(rFX, pWalk, rCase.m_fTime, 0.02f), rCase.m_bFires) << rCase.m_fSpeed << " " << rCase.m_fTime;
	}
	// Still inside the window the next frame (a slow frame): it does not fire twice.
	FiresAt(rFX, pWalk, 0.9f, 0.02f);
	EXPECT_TRUE(FiresAt(rFX, pWalk, 0.51f, 0.02f));
	// The window now runs from 0.02 to 0.52 and still holds 0.5. The FX was stopped by FiresAt(),
	// so it is the remembered firing that prevents a second one, not a running FX.
	EXPECT_FALSE(FiresAt(rFX, pWalk, 0.52f, 0.5f)) << "already fired in this window";
}

TEST_F(AFXBreakpointComponentTest, ATrackedBoneBreakpointFiresOnceAndStopsWithItsAnimation)
{
	// Uses "loop", which does not end by itself, so that an end seen later can be put down to the
	// animation's removal.
	FX& rFX = Unowned({ { "Walk", { { "loop", 0.5f, 1, FX::BREAKPOINTFLAG_Tracked, 0 } } } });
	TAnimation* pWalk = Play(WALK);
	pWalk->SetTime(0.49f);
	// A frame of no length at 0.49 has a window that cannot reach 0.5, so nothing starts yet.
	rFX.OnUpdate(0.0f);
	pWalk->SetTime(0.51f);
	rFX.OnUpdate(0.02f);
	EXPECT_FALSE(rFX.GetFX(0).IsFinished());
	EXPECT_EQ(rFX.GetNumAttached(), 1);
	// Taken after the first firing's frame. A restart would bring the time back to this value.
	const float fStarted = rFX.GetFX(0).GetTime();
	// The next cycle crosses 0.5 again while the FX runs attached: no restart.
	pWalk->SetTime(0.49f);
	// Leaves the window again, which clears the remembered firing. After this only the attached FX
	// itself can hold back a second start.
	rFX.OnUpdate(0.0f);
	pWalk->SetTime(0.51f);
	rFX.OnUpdate(0.02f);
	EXPECT_GT(rFX.GetFX(0).GetTime(), fStarted);

	// Removing the animation does not touch the FX at once. The component notices the loss in its
	// own updates, which is why the FX is still running on the next line.
	Model()->GetAnimInterface()->GetSkeletonInstance()->RemoveAnimation(pWalk, 0.0f);
	EXPECT_FALSE(rFX.GetFX(0).IsFinished());
	// Twenty frames of 0.02 s give the composition 0.4 s to run out after it has been told to
	// stop.
	for (int i = 0; i < 20; i++) rFX.OnUpdate(0.02f);
	EXPECT_TRUE(rFX.GetFX(0).IsFinished()) << "stopped with its animation";
	// Finishing and freeing are seen in separate frames: this further update finds the finished FX
	// and releases its slot.
	rFX.OnUpdate(0.02f);
	EXPECT_EQ(rFX.GetNumAttached(), 0) << "the slot is freed once the FX has finished";
}

TEST_F(AFXBreakpointComponentTest, ModelsWithoutBreakpointsOrWithMalformedOnesGetNoComponent)
{
	// The data holds a valid record, but for another model, so the lookup by name has to come back
	// empty.
	LoadBreakpoints(BreakpointImage("other.txs", { { "Walk", { { "dust", 0.5f, -1, 0, 0 } } } }));
	EXPECT_EQ(FX::Create("hero.txs", nullptr, nullptr), nullptr);
	LoadBreakpoints(BreakpointImage("hero.txs", { { "Walk", {} } }));
	m_pModel = m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
	EXPECT_EQ(FX::Create("hero.txs", nullptr, m_pModel), nullptr) << "no break points";

	RecordImage oBad = BreakpointImage("hero.txs", { { "Walk", { { "dust", 0.5f, -1, 0, 0 } } } });
	// The record now claims 1000 break points where the image holds one. The creation has to
	// notice this before walking through them.
	oBad.PatchWord(20, 1000);  // the group's break-point count
	LoadBreakpoints(oBad);
	// Capturing starts after the load, so the one message counted comes from the creation.
	VarenTest::LogCapture oLog;
	EXPECT_EQ(FX::Create("hero.txs", nullptr, m_pModel), nullptr);
	EXPECT_EQ(oLog.Count(), 1u);
}

// Group 1's break point starts 4 bytes before group 1's record (on group 0's animation-name
// pointer), so the ids the creation writes into it land on group 1's break-point count.
TEST_F(AFXBreakpointComponentTest, BreakpointsOverlappingTheirGroupsAreRefusedAfterTheWrites)
{
	RecordImage oImage = BreakpointImage("hero.txs", { { "Walk", { { "dust", 0.5f, -1, 0, 0 } } },
	                                                   { "Walk", { { "dust", 0.5f, -1, 0, 0 } } } });
	// The byte offset of the first group record. A record takes 16 bytes, with its break-point
	// count at 0, the pointer to its break points at 4 and its animation name at 12. Group 1
	// therefore starts at 36, its pointer lies at 40, and it is turned to 32, inside group 0.
	constexpr uint32_t GROUPS = 20;
	oImage.PatchPointer(GROUPS + 16 + 4, GROUPS + 12);
	LoadBreakpoints(oImage);
	m_pModel = m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
	VarenTest::LogCapture oLog;
	// Kept in the fixture although null is expected, so that a component made by mistake is still
	// released in order.
	m_pComponent.reset(FX::Create("hero.txs", nullptr, m_pModel));
	const std::vector<std::string> vecLog = oLog.Messages();
	EXPECT_EQ(m_pComponent, nullptr);
	ASSERT_EQ(vecLog.size(), 1u);
	EXPECT_NE(vecLog[0].find("overlap"), std::string::npos) << vecLog[0];
}

TEST_F(AFXBreakpointComponentTest, LowDetailOrDisabledFiresNothingButRunningFXFollowTheirBones)
{
	// Two break points at different times: the first starts an FX at high detail, and the second
	// shows whether a later frame may still fire.
	AFXTestEntity& rEntity = Owned({ { "Walk", { { "dust", 0.5f, 1, 0, 0 }, { "spark", 0.7f, 2, 0, 0 } } } });
	FX* pFX = rEntity.GetFXBreakpointComponent();
	ASSERT_NE(pFX, nullptr);
	TAnimation* pWalk = Play(WALK);
	pWalk->SetTime(0.51f);
	pFX->OnUpdate(0.02f);
	ASSERT_FALSE(pFX->GetFX(0).IsFinished());

	// From here the entity is at medium detail while the dust started before is still running, as
	// it lasts 1 s.
	rEntity.SetFlags((rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_MediumLOD);
	TMatrix44 oMoved = TMatrix44::IDENTITY;
	oMoved.SetTranslation(TVector4(7.0f, 0.0f, 0.0f, 1.0f));
	Model()->SetTransform(oMoved);
	// The window 0.69 to 0.71 holds the spark's 0.7, so the detail level is the one thing that
	// stops it.
	pWalk->SetTime(0.71f);
	pFX->OnUpdate(0.02f);
	EXPECT_TRUE(pFX->GetFX(1).IsFinished()) << "nothing fires below high detail";
	TMatrix44 oBone;
	// Bone 1 is the one the dust was given, so its position after the model's move is where the FX
	// has to be.
	ASSERT_TRUE(Model()->GetBoneWorldMatrix(1, oBone));
	EXPECT_FLOAT_EQ(pFX->GetFX(0).GetMatrix().GetTranslation().x, oBone.GetTranslation().x) << "the running FX follows";

	// Back to high detail first, so that the next frame tests the disabling and not the detail
	// level.
	rEntity.SetFlags((rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	pFX->SetEnabled(TFALSE);
	EXPECT_EQ(pFX->GetNumAttached(), 0);
	pWalk->SetTime(0.71f);
	pFX->OnUpdate(0.02f);
	EXPECT_TRUE(pFX->GetFX(1).IsFinished()) << "a disabled component fires nothing";
}

TEST_F(AFXBreakpointComponentTest, TheEntitySwitchesItsBreakpointsWithItsVisibilityAndDetail)
{
	// With "loop" the FX cannot run out during the test, so an emptied slot comes from switching
	// off.
	AFXTestEntity& rEntity = Owned({ { "Walk", { { "loop", 0.5f, 1, 0, 0 } } } });
	FX& rFX = *rEntity.GetFXBreakpointComponent();
	TAnimation* pWalk = Play(WALK);
	pWalk->SetTime(0.51f);
	// Runs the entity's update and not the component's, which shows that the entity passes the
	// frame on.
	rEntity.OnUpdate(0.02f);
	ASSERT_EQ(rFX.GetNumAttached(), 1) << "updated with the entity";
	rEntity.SetVisible(TFALSE);
	EXPECT_FALSE(rFX.IsEnabled());
	EXPECT_EQ(rFX.GetNumAttached(), 0) << "switching off empties the slots";
	rEntity.SetVisible(TTRUE);
	EXPECT_TRUE(rFX.IsEnabled());
	rEntity.OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	EXPECT_FALSE(rFX.IsEnabled());
	rEntity.OnLODChanged(ABaseEntity::FLAG_HighLOD);
	EXPECT_TRUE(rFX.IsEnabled());
}

TEST_F(AFXBreakpointComponentTest, GroundMaterialAndSurfaceFlagsChooseWhatFires)
{
	GroundNeighbours oGround;
	// The last number of a break point is its material. The dust wants 2; the spark carries 3,
	// which the loop also reaches, to show that its flag keeps it silent even on its own material.
	AFXTestEntity& rEntity = Owned({ { "Walk", { { "dust", 0.5f, -1, FX::BREAKPOINTFLAG_GroundMaterial, 2 },
	                                             { "spark", 0.5f, -1, FX::BREAKPOINTFLAG_NoSurfaceOnly, 3 } } } });
	FX& rFX = *rEntity.GetFXBreakpointComponent();
	TAnimation* pWalk = Play(WALK);
	for (TINT iMaterial = 0; iMaterial < 8; iMaterial++) {
		oGround.m_iMaterial = iMaterial;
		// Clears the firing remembered from the previous material, which would otherwise hold the
		// dust back whatever the ground.
		FiresAt(rFX, pWalk, 0.9f, 0.02f);
		EXPECT_EQ(FiresAt(rFX, pWalk, 0.51f, 0.02f), iMaterial == 2) << "surface_sand only, not " << iMaterial;
		EXPECT_TRUE(rFX.GetFX(1).IsFinished()) << "flag 0x2 with a surface other than -1 never fires";
	}
}

// An entity other than a prop, with a collision object of its own.
class AObjectEntity : public ABaseEntity
{
public:
	ACollisionObject* GetCollisionObject() override { return &m_oObject; }
	ACollisionObject m_oObject{this, ACollisionObject::OwnerType::Entity, 255};
};

TEST_F(AFXBreakpointComponentTest, TheGroundRayPassesOtherEntitiesAndAlignsToAProp)
{
	CollisionTest::FakePhysics oPhysics;
	AFXTestEntity& rEntity = Owned({ { "Walk", { { "dust", 0.5f, -1, FX::BREAKPOINTFLAG_GroundAligned, 0 } } } });
	FX& rFX = *rEntity.GetFXBreakpointComponent();
	// Both give their own normal: the other entity's leans towards +x, the prop's towards -x.
	auto pOther = std::make_unique<AObjectEntity>();
	auto pProp = std::make_unique<AProp>();
	pProp->CreateCollisionObject();
	// Both objects get the same flag, so the kind of owner remains the difference between them.
	for (ACollisionObject* pObject : { pOther->GetCollisionObject(), pProp->GetCollisionObject() }) pObject->AddFlags(0x8);
	// The cast passes the prop's ABaseEntity part, the type an entity owner is handled as.
	const ACollisionOwner aOwners[] = { { ACollisionOwnerKind::Entity, pOther.get() },
		                                { ACollisionOwnerKind::Entity, static_cast<ABaseEntity*>(pProp.get()) } };
	auto pBodies = std::make_unique<Varen::TPhysicsObjectContainer[]>(2);
	// A hit leads from the body's user data to the owner record and on to the entity. The records
	// must therefore stay alive for as long as the ray can be cast.
	for (int i = 0; i < 2; i++) pBodies[i].m_pUserData = const_cast<ACollisionOwner*>(&aOwners[i]);
	// The other entity is hit first, at 0.2 against the prop's 0.5, so taking the nearest hit
	// would give the wrong normal. Both normals lean 30 degrees (sine 0.5), below the 40 degree
	// limit, so neither is bent by it.
	oPhysics.Prepare({ CollisionTest::FakePhysics::Hit(&pBodies[0], 0.2f, TVector4(0.5f, -0.866f, 0.0f, 0.0f)),
	                   CollisionTest::FakePhysics::Hit(&pBodies[1], 0.5f, TVector4(-0.5f, -0.866f, 0.0f, 0.0f)) });
	TAnimation* pWalk = Play(WALK);
	FiresAt(rFX, pWalk, 0.9f, 0.02f);
	ASSERT_TRUE(FiresAt(rFX, pWalk, 0.51f, 0.02f));
	// Reads the matrix as rows of four floats; row 1 is the up row.
	const TVector4& vUp = reinterpret_cast<const TVector4*>(&rFX.GetFX(0).GetMatrix())[1];
	// The product has the same sign whether the row points along the normal or against it: (-0.5,
	// -0.866) and (0.5, 0.866) both give a negative value.
	EXPECT_LT(vUp.x * -vUp.y, 0.0f) << "aligned to the prop's normal, leaning towards -x";
	EXPECT_NE(vUp.x, 0.0f);
}

TEST_F(AFXBreakpointComponentTest, SixteenFXAttachAndTheSeventeenthRunsUnattached)
{
	std::vector<BreakpointDesc> vecBreakpoints;
	// All of them share time and bone, so a single frame has to start seventeen at once.
	for (int i = 0; i < 17; i++) vecBreakpoints.push_back({ "dust", 0.5f, 1, 0, 0 });
	FX& rFX = Unowned({ { "Walk", vecBreakpoints } });
	TAnimation* pWalk = Play(WALK);
	pWalk->SetTime(0.51f);
	// Running out of slots raises asserts here. The capture lets the test look at them afterwards.
	VarenTest::AssertCapture oAsserts;
	rFX.OnUpdate(0.02f);
	// Five fired slots only record five; every break point still fires.
	int iRunning = 0;
	// Dust lasts 1 s, so after one frame each FX that was started is still running and can be
	// counted.
	for (int i = 0; i < 17; i++) iRunning += rFX.GetFX(i).IsFinished() ? 0 : 1;
	EXPECT_EQ(iRunning, 17);
	EXPECT_EQ(rFX.GetNumAttached(), 16);
	EXPECT_TRUE(oAsserts.Saw("0 <= iEmpty"));
}

TEST(AFXBreakpointAlignTest, AlignmentLimitsASteepNormalToFortyDegreesWithoutTurningIt)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(1.0f, 2.0f, 3.0f, 1.0f));
	// 80 degrees from straight up (-y), leaning towards +x.
	const float fTilt = 80.0f * 3.14159265f / 180.0f;
	// The normal is about (0.985, -0.174), leaning 80 degrees. The limit has to bring it down to
	// 40 and keep the side it leans to.
	FX::AlignToNormal(oMatrix, TTRUE, TVector4(std::sin(fTilt), -std::cos(fTilt), 0.0f, 0.0f));
	// After the quarter turn about X the matrix's up row (row 1) is the limited normal.
	const TVector4& vUp = reinterpret_cast<const TVector4*>(&oMatrix)[1];
	// Absolute values give the angle to the vertical axis whichever way the row points, so the
	// direction is checked separately below.
	const float fAngle = std::atan2(std::fabs(vUp.x), std::fabs(vUp.y)) * 180.0f / 3.14159265f;
	EXPECT_NEAR(fAngle, 40.0f, 0.5f);
	// Leaning towards +x with up being -y means x and y have opposite signs, and this also holds
	// if the whole row is negated.
	EXPECT_GT(vUp.x * vUp.y < 0.0f ? 1.0f : -1.0f, 0.0f) << "still leaning towards +x, not reversed";
	EXPECT_EQ(oMatrix.GetTranslation().x, 1.0f);

	// The second argument says that no ground was found. The turn left by the first call has to
	// go, while the position stays.
	FX::AlignToNormal(oMatrix, TFALSE, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
	EXPECT_EQ(reinterpret_cast<const TVector4*>(&oMatrix)[0].x, 1.0f) << "no ground: identity orientation";
	EXPECT_EQ(oMatrix.GetTranslation().z, 3.0f);
}

// Models hung on the owner's bones.
class AModelsAttachedComponentTest : public AFXBreakpointComponentTest
{
protected:
	// Makes the owner by hand with empty break-point data and hangs the wanted number of boxes on
	// Bone1. All share one bone, which the tests of hiding by bone rely on. The reference is valid
	// until the next call or TearDown().
	AModelsAttachedComponent& Attach(int a_iModels)
	{
		LoadBreakpoints(RecordImage());
		m_pEntity = std::make_unique<AFXTestEntity>();
		m_pEntity->SetFlags((m_pEntity->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		m_pEntity->OnCreate();
		m_pAttached = std::make_unique<AModelsAttachedComponent>(m_pEntity.get());
		for (int i = 0; i < a_iModels; i++) EXPECT_TRUE(m_pAttached->AttachModel("box.txs", "Bone1", TTRUE, TFALSE, TFALSE));
		return *m_pAttached;
	}
	static bool Shown(AModelInstance2* a_pModel) { return (a_pModel->GetFlags() & AModelInstance2::FLAG_Visible) != 0; }
	void TearDown() override
	{
		// The component was built on the entity, so it has to go before the base class destroys
		// that entity.
		m_pAttached.reset();
		AFXBreakpointComponentTest::TearDown();
	}

	std::unique_ptr<AModelsAttachedComponent> m_pAttached;
};

TEST_F(AModelsAttachedComponentTest, HidingIsAtOnceAndShowingWaitsForAHighDetailUpdate)
{
	AModelsAttachedComponent& rAttached = Attach(2);
	AModelInstance2* pFirst = rAttached.GetModel(0);
	EXPECT_FALSE(Shown(pFirst)) << "attached hidden";
	// A step of no time is enough: showing and placing depend on an update taking place, not on
	// its length.
	rAttached.OnUpdate(0.0f);
	EXPECT_TRUE(Shown(pFirst));
	TMatrix44 oBone;
	ASSERT_TRUE(Model()->GetBoneWorldMatrix(1, oBone));
	TMatrix44 oPlaced;
	pFirst->GetTransform(oPlaced);
	EXPECT_FLOAT_EQ(oPlaced.GetTranslation().y, oBone.GetTranslation().y);

	rAttached.SetModelVisible(0, TFALSE);
	EXPECT_FALSE(Shown(pFirst)) << "in the same frame";
	// Asking to show again has no effect within this frame; the model waits for an update at high
	// detail, which the medium level set next withholds.
	rAttached.SetModelVisible(0, TTRUE);
	EXPECT_FALSE(Shown(pFirst));
	m_pEntity->SetFlags((m_pEntity->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_MediumLOD);
	TMatrix44 oMoved = TMatrix44::IDENTITY;
	oMoved.SetTranslation(TVector4(9.0f, 0.0f, 0.0f, 1.0f));
	// Moves the owner while its detail is too low, so that an update which still placed the boxes
	// would carry the first one to x = 9.
	Model()->SetTransform(oMoved);
	rAttached.OnUpdate(0.0f);
	EXPECT_FALSE(Shown(pFirst)) << "not below high detail";
	pFirst->GetTransform(oPlaced);
	EXPECT_NE(oPlaced.GetTranslation().x, 9.0f) << "and not moved";
	m_pEntity->SetFlags((m_pEntity->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
	// Hides both boxes at once. The following update at high detail brings them back, with no
	// further call needed.
	rAttached.SetOwnerVisible(TFALSE);
	EXPECT_FALSE(Shown(rAttached.GetModel(1)));
	rAttached.OnUpdate(0.0f);
	EXPECT_TRUE(Shown(pFirst));
	// The result is the number of models hung on the named bone: both boxes for Bone1, none for
	// Bone2.
	EXPECT_EQ(rAttached.SetVisibleByBone("Bone1", TFALSE), 2);
	EXPECT_EQ(rAttached.SetVisibleByBone("Bone2", TFALSE), 0);
}

TEST_F(AModelsAttachedComponentTest, TenModelsFitAnEleventhIsRefusedAndResetEmpties)
{
	AModelsAttachedComponent& rAttached = Attach(10);
	EXPECT_EQ(rAttached.GetNumModelsAttached(), 10);
	VarenTest::AssertCapture oAsserts;
	// The refusal returns false, raises one assert and leaves the ten existing models as they
	// were.
	EXPECT_FALSE(rAttached.AttachModel("box.txs", "Bone1", TTRUE, TFALSE, TFALSE));
	EXPECT_EQ(rAttached.GetNumModelsAttached(), 10);
	EXPECT_EQ(oAsserts.Count(), 1u);
	rAttached.OnReset();
	EXPECT_EQ(rAttached.GetNumModelsAttached(), 0);
	EXPECT_EQ(rAttached.GetModel(0), nullptr);
	// One more assert has been raised by the time the emptied component has been asked for model
	// 0, which it answers with null.
	EXPECT_EQ(oAsserts.Count(), 2u);
}

} // namespace
