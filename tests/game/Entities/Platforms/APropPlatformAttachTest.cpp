// What platforms do to other things: carrying linked entities (with rotation), building
// instances and navigation points (by translation only), switching navigation sets at nodes,
// placed enemies through their wrappers, conveyor belts and their surface velocity in a physics
// world, and damage.
#include <cmath>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/ANavMarkers.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/Entities/Enemies/SquadTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/Platforms/PathTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using namespace PathTest;
using F = APropPlatform;
using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::PlacedEntityBuilder;
using VarenFormats::RecordImage;

// An entity that remembers the attacks that reach it.
class AVictim : public EntityTest::ATestEntity
{
public:
	// The packet only points at the sender's message, so the attack is copied to outlive the call.
	// Messages of other kinds, and attacks without a caller, are dropped.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		if (a_pPacket->GetMessage() == AAttackMessage::MESSAGE_Attack && a_pCaller != nullptr)
			m_vecAttacks.push_back(*static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer()));
	}
	std::vector<AAttackMessage> m_vecAttacks;
};

// A platform standing on a body of its own, a box of 50 x 0.5 x 50 half extents.
class ABodyPlatform : public ALoggingPlatform
{
public:
	// Adds the body to the simulation at once, so the physics world has to exist by then. The
	// conveyor test also sets the platform's transform first, so that the body is made for the
	// turned belt.
	void GiveBody()
	{
		AEntityPhysicsData::Description oDescription = {};
		oDescription.m_fMass = 1.0f;
		AEntityPhysicsData::Shape oBox = {};
		oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
		oBox.m_oMatrix = TMatrix44::IDENTITY;
		oBox.m_vParams = TVector4(50.0f, 0.5f, 50.0f, 0.0f);
		m_pPhysicsData = AEntityPhysicsData::Create(this, oDescription, &oBox, 1, TFALSE);
		AddToSimulation();
	}
};

// Turns by the pitch first and then by the yaw, since the right-hand matrix of the product is
// applied first. The translation is set last and so is not turned itself; a_rvAt needs a w of 1 to
// be a point.
TMatrix44 Placement(float a_fYaw, float a_fPitch, const TVector4& a_rvAt)
{
	TMatrix44 oYaw = TMatrix44::IDENTITY;
	oYaw.RotateY(a_fYaw);
	TMatrix44 oPitch = TMatrix44::IDENTITY;
	oPitch.RotateX(a_fPitch);
	TMatrix44 oOut;
	oOut.Multiply(oYaw, oPitch);
	oOut.SetTranslation(a_rvAt);
	return oOut;
}

// Compares the four basis vectors with all their components, so that a wrong turn and a wrong
// position both show.
void ExpectMatrixNear(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	for (TINT i = 0; i < 4; i++) {
		const TVector4& rvA = a_rA.AsBasisVector4(i);
		const TVector4& rvB = a_rB.AsBasisVector4(i);
		EXPECT_NEAR(rvA.x, rvB.x, 1e-4f) << "row " << i;
		EXPECT_NEAR(rvA.y, rvB.y, 1e-4f) << "row " << i;
		EXPECT_NEAR(rvA.z, rvB.z, 1e-4f) << "row " << i;
		EXPECT_NEAR(rvA.w, rvB.w, 1e-4f) << "row " << i;
	}
}

// One nav set of two markers at x 10 and 20.
RecordImage NavImage()
{
	RecordImage oImage;
	// The set record takes a pointer to the markers, their count and a pointer to the set list.
	// Both pointers start as null and are patched once their targets have an offset in the image.
	const uint32_t uiRecord = oImage.AppendPointer(RecordImage::NULL_TARGET);
	oImage.AppendWord(2);
	oImage.AppendPointer(RecordImage::NULL_TARGET);
	// A marker starts with a vector of four floats, hence the 16-byte boundary. With 4-byte
	// pointers and words a marker takes 16 + 8 + 8 = 32 bytes, so the second one is aligned too.
	oImage.Align(16);
	const uint32_t uiMarkers = oImage.Size();
	oImage.PatchPointer(uiRecord, uiMarkers);
	for (uint32_t i = 0; i < 2; i++) {
		const float afPosition[4] = {10.0f * float(i + 1), 0.0f, 0.0f, 1.0f};
		oImage.AppendFloats(afPosition, 4);
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		oImage.AppendPointer(RecordImage::NULL_TARGET);
		// With the words after the position all zero, the markers start without any flag, so an
		// enabled flag seen later was set by a platform.
		oImage.AppendWord(0);
		oImage.AppendWord(0);
	}
	// The pointer at offset 8 follows a 4-byte pointer and a 4-byte count. It has to be patched
	// before the next append, while the image's size is still the offset at which the set entry
	// will begin.
	oImage.PatchPointer(uiRecord + 8, oImage.Size());
	oImage.AppendPointer(uiMarkers);
	oImage.AppendWord(2);
	oImage.Symbol(ANavMarkers::SYMBOL, uiRecord);
	return oImage;
}

class APropPlatformAttachTest : public PathFixture
{
protected:
	void SetUp() override
	{
		// The base comes first because the marker file is added to its containers. The marker
		// object is built over m_oNavVRB, which has to stay loaded as long as the markers are
		// used.
		PathFixture::SetUp();
		m_oFiles.Add("navmarkers.vrb", NavImage());
		ASSERT_EQ(m_oNavVRB.Load("navmarkers.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pMarkers = std::make_unique<ANavMarkers>(&m_oNavVRB);
	}
	void TearDown() override
	{
		// The base is torn down while the markers and the terrain still exist, since its platforms
		// may be linked to both. The terrain is released only if a test created it.
		PathFixture::TearDown();
		m_pMarkers.reset();
		if (m_bTerrain) m_oTerrain.Release();
	}

	// One building instance without a model at (30, 0, 0).
	void Terrain()
	{
		VarenFormats::TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
		VarenFormats::TerrainBuilder::InstanceSpec oBuilding;
		oBuilding.m_strModel.clear();
		// Only x is set, which gives the tests a place where a shift along x and a turn about the
		// vertical have clearly different results.
		oBuilding.m_afPosition[0] = 30.0f;
		oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {oBuilding};
		m_oFiles.Add("terrain.vrb", oTerrain.Build());
		ASSERT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(m_oTerrain.Create(&m_oTerrainVRB, TTRUE, 1, 1));
		// Set only after Create has succeeded, so that TearDown does not release a terrain that
		// was never made.
		m_bTerrain = true;
	}
	static TVector4 InstancePosition(const TerrainTypes::Instance& a_rInstance)
	{
		// The transform is a column-major 4 x 4 matrix, so its last four floats are the
		// translation.
		const TFLOAT* pMatrix = a_rInstance.transform.Get();
		return TVector4(pMatrix[12], pMatrix[13], pMatrix[14], pMatrix[15]);
	}
	const ANavMarkers::Marker& Marker(TINT a_iIndex) const { return m_pMarkers->GetSetMarkers(0)[a_iIndex]; }

	Varen::TVRB m_oNavVRB;
	std::unique_ptr<ANavMarkers> m_pMarkers;
	Varen::TVRB m_oTerrainVRB;
	AAssetStreaming m_oStreaming;
	ATerrain2 m_oTerrain;
	bool m_bTerrain = false;
};

TEST_F(APropPlatformAttachTest, ARotatingPlatformTurnsItsEntitiesButOnlyShiftsInstancesAndNavPoints)
{
	Terrain();
	EntityTest::ATestEntity oRider;
	// The platform's link list names the rider by this ID, so the ID and the starting transform
	// are set before Make.
	oRider.SetID(7);
	const TMatrix44 oRiderStart = Placement(0.3f, 0.2f, TVector4(2, -1, 0, 1));
	oRider.SetTransform(oRiderStart);
	ALoggingPlatform& rPlatform =
	    Make(Keys({}, {P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, {0}),
	                   P::References("NavSets", PlacedEntityBuilder::TYPE_NAVSETLIST, {0})}),
	         -1, 0, -1, {7});

	// A quarter turn about the vertical and a shift of 5 along x.
	const TMatrix44 oMoved = Placement(float(M_PI) * 0.5f, 0.0f, TVector4(5, 0, 0, 1));
	rPlatform.SetTransform(oMoved);
	// The transform is given before the position, so the turn is already in place when the
	// position is set.
	rPlatform.SetPosition(oMoved.GetTranslation());

	// The platform started unturned at the origin, so the rider's new transform is the platform's
	// times its old one. Its position (2, -1, 0) turns to (0, -1, -2) and shifts to (5, -1, -2).
	TMatrix44 oExpected;
	oExpected.Multiply(oMoved, oRiderStart);
	ExpectMatrixNear(oRider.GetTransform(), oExpected);
	// A shift takes the building from x 30 to 35 and leaves z at 0. Had it been turned as well, it
	// would stand at (5, 0, -30).
	EXPECT_NEAR(InstancePosition(m_oTerrain.GetInstances()[0]).x, 35.0f, 1e-4f);
	EXPECT_NEAR(InstancePosition(m_oTerrain.GetInstances()[0]).z, 0.0f, 1e-4f);
	EXPECT_NEAR(Marker(0).m_vPosition.x, 15.0f, 1e-4f);
	EXPECT_NEAR(Marker(1).m_vPosition.x, 25.0f, 1e-4f);
	EXPECT_NEAR(Marker(1).m_vPosition.z, 0.0f, 1e-4f);
}

TEST_F(APropPlatformAttachTest, LinkedBuildingsWithoutPaintAnswerColourZeroOnly)
{
	Terrain();
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, {0})}), -1);
	EXPECT_TRUE(rPlatform.AreInstancesColour(0));
	EXPECT_FALSE(rPlatform.AreInstancesColour(3));

	ALoggingPlatform& rBare = Make(Keys({}), -1);
	// A platform without linked buildings fails an assertion and still answers true, even for a
	// colour other than 0. The capture lets the test go on and look for the assertion's text.
	VarenTest::AssertCapture oAsserts;
	EXPECT_TRUE(rBare.AreInstancesColour(3));
	EXPECT_TRUE(oAsserts.Saw("m_pTargetOffsets"));
}

TEST_F(APropPlatformAttachTest, ARiderKeepsItsPlaceOnAPlatformPlacedTilted)
{
	EntityTest::ATestEntity oRider;
	oRider.SetID(7);
	const TMatrix44 oRiderStart = Placement(0.7f, 0.0f, TVector4(1, -2, 3, 1));
	oRider.SetTransform(oRiderStart);
	ALoggingPlatform& rPlatform = Make(Keys({}), -1, 0, -1, {7});
	// Tilted before the level loads: the offsets are taken in this frame.
	rPlatform.SetTransform(Placement(0.0f, 0.5f, TVector4(0, 0, 0, 1)));
	rPlatform.OnLevelLoaded();
	// The position does not change, so the rider must not either: its offset in the tilted frame,
	// put back through the same tilt, gives its starting transform. An offset taken in the
	// untilted frame would turn it by 0.5 radians.
	rPlatform.SetPosition(TVector4(0, 0, 0, 1));
	ExpectMatrixNear(oRider.GetTransform(), oRiderStart);
}

TEST_F(APropPlatformAttachTest, NodesThatControlNavigationSetsSwitchThem)
{
	// Node 0 switches the set on, node 1 leaves it alone and node 2 has the control flag without
	// the enabled flag, which switches it off. At speed 10 each run of 4 x 0.25 s covers the 10
	// units to the next node.
	WaypointSetSpec oSet = Chain({0, 10, 20});
	oSet.m_vecNodes[0].m_uiFlags = F::NODEFLAG_NavSetControl | F::NODEFLAG_NavSetEnabled;
	oSet.m_vecNodes[2].m_uiFlags = F::NODEFLAG_NavSetControl;
	Waypoints({oSet});
	ALoggingPlatform& rPlatform = Make(Keys({}, {P::Float("Speed", 10.0f), P::References("NavSets", PlacedEntityBuilder::TYPE_NAVSETLIST, {0})}));
	EXPECT_EQ(Marker(0).m_uiFlags & ANavMarkers::Marker::FLAG_Enabled, ANavMarkers::Marker::FLAG_Enabled);
	EXPECT_EQ(Marker(1).m_uiFlags & ANavMarkers::Marker::FLAG_Enabled, ANavMarkers::Marker::FLAG_Enabled);
	Run(rPlatform, 4, 0.25f);
	EXPECT_EQ(Marker(1).m_uiFlags & ANavMarkers::Marker::FLAG_Enabled, ANavMarkers::Marker::FLAG_Enabled) << "node 1 controls nothing";
	Run(rPlatform, 4, 0.25f);
	EXPECT_EQ(Marker(0).m_uiFlags & ANavMarkers::Marker::FLAG_Enabled, 0u);
	EXPECT_EQ(Marker(1).m_uiFlags & ANavMarkers::Marker::FLAG_Enabled, 0u);
}

TEST_F(APropPlatformAttachTest, ConveyorTriggersStopAndRestartOrReverseTheBelt)
{
	// The speeds are read once before any trigger and once after each of three triggers. The
	// sounds are those of the three triggers together, in order: a stop ends the loop and plays
	// the stop sound, a start plays the start sound and then the loop.
	struct Case
	{
		const char* m_szName;
		std::vector<std::string> m_vecOn;
		std::vector<float> m_vecSpeeds;
		std::vector<std::string> m_vecSounds;
	};
	// Moving sound 35/395 by default; start sound 1/2, stop sound 1/3.
	const Case aCases[] = {
	    {"stop when triggered", {"EnableConveyor", "StopWhenTriggered"}, {4, 0, 4, 0}, {"stop 35/395", "1/3", "1/2", "loop 35/395", "stop 35/395", "1/3"}},
	    {"starts off", {"EnableConveyor", "StartOff", "StopWhenTriggered"}, {0, 4, 0, 4}, {"1/2", "loop 35/395", "stop 35/395", "1/3", "1/2", "loop 35/395"}},
	    {"reverse when triggered", {"EnableConveyor", "ReverseWhenTriggered"}, {4, -4, 4, -4}, {}},
	    {"neither", {"EnableConveyor"}, {4, 4, 4, 4}, {}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A sound ID holds the bank in its upper 16 bits and the sound in its lower ones, so
		// 0x10002 is logged as 1/2 and 0x10003 as 1/3.
		ALoggingPlatform& rBelt = Make(Keys(rCase.m_vecOn, {P::Float("ConveyorSpeed", 4.0f), P::Float("TextureScrollSpeedV", 2.0f),
		                                                    P::Int("StartSoundID", 0x10002), P::Int("StopSoundID", 0x10003)}),
		                               -1);
		rBelt.SetFlags((rBelt.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		rBelt.OnLODChanged(ABaseEntity::FLAG_HighLOD);
		// Cleared after the change to high detail, so that sounds from making the belt and raising
		// its detail do not count as answers to a trigger.
		m_oNeighbours.m_vecSounds.clear();
		std::vector<float> vecSpeeds;
		for (TINT i = 0; i < 4; i++) {
			// Messages 1, 40 and 1 are sent in turn, and the expected speeds change after each, so
			// both numbers have to work as triggers.
			if (i > 0) Message(rBelt, i == 2 ? 40 : 1);
			ASSERT_NE(rBelt.GetConveyor(), nullptr);
			vecSpeeds.push_back(rBelt.GetConveyor()->m_fCurrentConveyorSpeed);
			// The scroll speed keeps its ratio of 2 to 4 to the belt's speed: 2 when it runs at 4,
			// 0 when it stands and -2 when it is reversed.
			EXPECT_EQ(rBelt.GetConveyor()->m_fCurrentTextureScrollSpeed, rBelt.GetConveyor()->m_fCurrentConveyorSpeed / 2.0f);
		}
		EXPECT_EQ(vecSpeeds, rCase.m_vecSpeeds);
		EXPECT_EQ(m_oNeighbours.m_vecSounds, rCase.m_vecSounds);
	}
}

TEST_F(APropPlatformAttachTest, AConveyorsSurfaceVelocityIsItsForwardAxisTimesItsSpeedAndCarriesABox)
{
	Varen::TPhysicsManager oPhysics;
	oPhysics.Create(nullptr);
	ABodyPlatform& rBelt = Make<ABodyPlatform>(Keys({"EnableConveyor", "StopWhenTriggered"}, {P::Float("ConveyorSpeed", 3.0f)}), -1);
	// Facing along +x, its top at y = -0.5 (y points down).
	TMatrix44 oFacing = Placement(float(M_PI) * 0.5f, 0.0f, TVector4(0, 0, 0, 1));
	rBelt.SetTransform(oFacing);
	rBelt.GiveBody();
	oPhysics.SetCollisionLayer(rBelt.GetPhysicsData()->m_pBody, 1);
	oPhysics.SetCollisionTestFlags(rBelt.GetPhysicsData()->m_pBody, 1);

	rBelt.OnUpdate(0.0f);
	// The quarter turn takes the forward axis from z to x, so a speed of 3 gives (3, 0, 0).
	const TVector4 vSurface = rBelt.GetSurfaceVelocity(TVector4(0, 0, 0, 1), nullptr);
	EXPECT_NEAR(vSurface.x, 3.0f, 1e-5f);
	EXPECT_NEAR(vSurface.z, 0.0f, 1e-5f);

	TMatrix44 oBoxAt = TMatrix44::IDENTITY;
	// The belt's top is at y -0.5 and the box has a half extent of 0.5, so a centre at -1 makes it
	// start just touching the belt, with no fall to disturb it.
	oBoxAt.SetTranslation(TVector4(0, -1.0f, 0, 1));
	Varen::TPhysicsObjectContainer* pBox = oPhysics.CreatePOC(&oBoxAt, nullptr, Varen::TPhysicsManager::MotionType_Dynamic, 1);
	Varen::TPhysicsManager::SetBoxShape(pBox, TVector4(0.5f, 0.5f, 0.5f, 1));
	oPhysics.SetCollisionLayer(pBox, 1);
	oPhysics.SetCollisionTestFlags(pBox, 1);
	oPhysics.AddBody(pBox);
	// 150 frames are 2.5 s, time for the contact to bring the box to the belt's speed. At 3 units
	// a second it travels at most 7.5, far from the belt's edge at 50.
	for (TINT i = 0; i < 150; i++) {
		rBelt.OnUpdate(1.0f / 60.0f);
		oPhysics.Update(1.0f / 60.0f + 1e-6f);
	}
	TVector4 vBox;
	oPhysics.GetLinearVelocity(pBox, vBox);
	EXPECT_NEAR(vBox.x, 3.0f, 0.2f);
	EXPECT_NEAR(vBox.z, 0.0f, 0.05f);

	// Stopped, the belt answers no velocity and the box comes to rest.
	Message(rBelt, 1);
	rBelt.OnUpdate(0.0f);
	EXPECT_EQ(rBelt.GetSurfaceVelocity(TVector4(0, 0, 0, 1), nullptr).MagnitudeSq(), 0.0f);
	for (TINT i = 0; i < 150; i++) {
		rBelt.OnUpdate(1.0f / 60.0f);
		oPhysics.Update(1.0f / 60.0f + 1e-6f);
	}
	oPhysics.GetLinearVelocity(pBox, vBox);
	EXPECT_NEAR(vBox.x, 0.0f, 0.2f);

	// The physics world is local to this test and gone before TearDown runs. So the box is taken
	// out and destroyed here, and the platforms leave the simulation and are deleted while the
	// world still exists.
	oPhysics.RemoveBody(pBox);
	oPhysics.DestroyPOC(pBox);
	for (auto& rPlatform : m_vecPlatforms) rPlatform->RemoveFromSimulation();
	m_vecPlatforms.clear();
	oPhysics.Destroy();
}

TEST_F(APropPlatformAttachTest, DamageReachesPlayersAndEnemiesInTheRadiusAlongTheGround)
{
	AEntityHash oHash;
	oHash.Init(nullptr, -100, -100, 100, 100, 10, 10);
	// Under a radius of 6 the hero and the enemy are hit. The bystander is the nearest but has
	// neither flag, and the last victim is an enemy but stands 40 away.
	AVictim oHero, oEnemy, oBystander, oFar;
	oHero.SetFlags(oHero.GetFlags() | ABaseEntity::FLAG_Player);
	oEnemy.SetFlags(oEnemy.GetFlags() | ABaseEntity::FLAG_Enemy);
	oFar.SetFlags(oFar.GetFlags() | ABaseEntity::FLAG_Enemy);
	oHero.SetPosition(TVector4(3, -4, 0, 1));
	oEnemy.SetPosition(TVector4(0, 0, -2, 1));
	oBystander.SetPosition(TVector4(1, 0, 0, 1));
	oFar.SetPosition(TVector4(40, 0, 0, 1));
	for (AVictim* pVictim : {&oHero, &oEnemy, &oBystander, &oFar}) oHash.Insert(*pVictim);

	struct Case
	{
		float m_fRadius;
		size_t m_uiHeroHits;
		size_t m_uiEnemyHits;
	};
	// The radius of 0 shows that the damage around the platform can be switched off. The attack
	// carries 5, as much as the platform's hit points.
	for (const Case& rCase : {Case{0.0f, 0, 0}, Case{6.0f, 1, 1}}) {
		SCOPED_TRACE(rCase.m_fRadius);
		oHero.m_vecAttacks.clear();
		oEnemy.m_vecAttacks.clear();
		ALoggingPlatform& rPlatform = Make(Keys({}, {P::Int("HitPoints", 5), P::Float("DamageRadius", rCase.m_fRadius), P::Int("Damage", 2),
		                                             P::Int("Recoil", 9)}),
		                                   -1);
		AAttackMessage oAttack;
		oAttack.Init(2, TVector4(0, 0, 0, 1), 5, 0, TVector4(0, 0, 0, 0), TFALSE);
		AEntityIOPacket oPacket(F::MESSAGE_ATTACK, reinterpret_cast<TINTPTR>(&oAttack));
		rPlatform.OnMessage(nullptr, &oPacket);
		EXPECT_EQ(oHero.m_vecAttacks.size(), rCase.m_uiHeroHits);
		EXPECT_EQ(oEnemy.m_vecAttacks.size(), rCase.m_uiEnemyHits);
		EXPECT_TRUE(oBystander.m_vecAttacks.empty());
		EXPECT_TRUE(oFar.m_vecAttacks.empty());
	}
	// Nothing is cleared after the loop, so the hero's list still holds the hit from the case with
	// radius 6.
	ASSERT_EQ(oHero.m_vecAttacks.size(), 1u);
	const AAttackMessage& rHit = oHero.m_vecAttacks[0];
	EXPECT_EQ(rHit.m_eType, 0);
	EXPECT_EQ(rHit.m_iValue, 2);
	EXPECT_EQ(rHit.m_iStrength, 9);
	// The hero is 4 higher than the platform. With the height left in, the direction would be
	// (0.6, -0.8, 0); along the ground it is (1, 0, 0).
	EXPECT_NEAR(rHit.m_vDirection.x, 1.0f, 1e-6f) << "along the ground, away from the platform";
	EXPECT_EQ(rHit.m_vDirection.y, 0.0f);

	// A touch hits the one who touched.
	oEnemy.m_vecAttacks.clear();
	m_vecPlatforms.back()->DamageEntity(&oEnemy);
	ASSERT_EQ(oEnemy.m_vecAttacks.size(), 1u);
	EXPECT_NEAR(oEnemy.m_vecAttacks[0].m_vDirection.z, -1.0f, 1e-6f);
	// The victims are declared after the hash and so are destroyed before it. They are removed
	// first, so that it is not left with entries for dead entities.
	for (AVictim* pVictim : {&oHero, &oEnemy, &oBystander, &oFar}) oHash.Remove(*pVictim);
	m_vecPlatforms.clear();
}

// A wrapper's enemy rides with the platform unless its own motor drives it at high detail; the
// wrapper always takes the carried transform, and the motor is kept awake either way.
TEST(APropPlatformCarriesWrappers, TheEnemyMovesUnlessItsMotorDrivesItAtHighDetail)
{
	struct Case
	{
		const char* m_szName;
		bool m_bMotorEnabled;
		TUINT32 m_uiLOD;
		bool m_bEnemyMoved;
	};
	const Case aCases[] = {
	    {"motor on, high detail", true, ABaseEntity::FLAG_HighLOD, false},
	    {"motor on, medium detail", true, ABaseEntity::FLAG_MediumLOD, true},
	    {"motor off, high detail", false, ABaseEntity::FLAG_HighLOD, true},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		EnemyTest::EnemyLevel oLevel;
		oLevel.CreatePools({{ENEMYTYPE_Pen, 1}});
		SquadTest::Records oRecords(oLevel.m_oFiles);
		auto pWrapper = SquadTest::MakeWrapper(oRecords, 7, ENEMYTYPE_Pen, 2.0f);
		// The change to medium detail makes the wrapper spawn its enemy, so it comes before the
		// enemy is asked for. The case's own detail level is then written straight into the
		// enemy's flags.
		SquadTest::ChangeLOD(*pWrapper, ABaseEntity::FLAG_MediumLOD);
		AEnemy* pEnemy = pWrapper->GetSpawnedEnemy();
		ASSERT_NE(pEnemy, nullptr);
		AGndMotorComponent* pMotor = pEnemy->GetMotorComponent();
		ASSERT_NE(pMotor, nullptr);
		pMotor->SetEnabled(rCase.m_bMotorEnabled);
		pEnemy->SetFlags((pEnemy->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | rCase.m_uiLOD);

		APropPlatform oPlatform;
		oPlatform.OnCreate();
		oPlatform.SetID(100);
		// The link list holds 7, the ID the wrapper was made with; the enemy itself is not named,
		// so it can only be carried through its wrapper.
		oPlatform.ReadParams(oRecords.Make("APropPlatform", Keys({}), {7}));
		oPlatform.OnLevelLoaded();
		// A quarter turn about the vertical and a shift of 5 along z.
		const TMatrix44 oMoved = Placement(float(M_PI) * 0.5f, 0.0f, TVector4(0, 0, 5, 1));
		oPlatform.SetTransform(oMoved);
		oPlatform.SetPosition(oMoved.GetTranslation());

		// The wrapper stood at (2, 0, 0): turned onto -z, then shifted.
		const TVector4 vCarried(0.0f, 0.0f, 3.0f, 1.0f);
		const TVector4 vWrapper = static_cast<ABaseEntity*>(pWrapper.get())->GetPosition();
		// The limit is on the squared distance, so 1e-8 allows an error of 1e-4 in position.
		EXPECT_NEAR(TVector4::DistanceSq(vWrapper, vCarried), 0.0f, 1e-8f);
		EXPECT_NEAR(pWrapper->GetTransform().AsBasisVector4(2).x, oMoved.AsBasisVector4(2).x, 1e-5f);
		// An enemy left to its motor stays at (2, 0, 0), where it spawned, although its wrapper
		// has moved on to (0, 0, 3).
		const TVector4 vEnemy = rCase.m_bEnemyMoved ? vCarried : TVector4(2.0f, 0.0f, 0.0f, 1.0f);
		EXPECT_NEAR(TVector4::DistanceSq(pEnemy->GetPosition(), vEnemy), 0.0f, 1e-8f);
		EXPECT_TRUE(pMotor->GetFlags() & AGndMotorComponent::FLAG_KeepAwake);
	}
}

} // namespace
