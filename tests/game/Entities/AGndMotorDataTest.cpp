// The ground motor's functors, layers, tuning record, small operations and motor list; on the
// recording physics stand-in where a query is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AAICollisionLayers.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"

using AITest::Walker;
using CollisionTest::FakePhysics;
using CollisionTest::WorldThing;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;
using G = AGndMotorComponent;

namespace {

// Exercises the ground motor in layers: functors are called directly and then through real
// collision queries on prepared hits, then come the mask constants, the tuning record read from
// built entity data, and finally motors on walkers and in their list. The tuning data is static
// and shared by all motors, so both fixtures unload it to keep one test's record out of the next.
// Up is negative y throughout, which is why walkable normals and rising velocities carry a minus
// sign.
const TVector4 NO_NORMAL(0, 0, 0, 1);
const TVector4 TRIANGLE[3] = {TVector4(0, 0, 0, 1), TVector4(1, 0, 0, 1), TVector4(0, 0, 1, 1)};

// Notes each hook a query calls, in order.
class RecordingFunctor : public ACollisionFunctor
{
public:
	// Despite the name, TTRUE turns the hit down and TFALSE lets it stand, the same sense as the
	// Reject hooks.
	TBOOL AcceptSweepHit(const TVector4&, const TVector4* a_pTriangle) override
	{
		m_vecCalls.push_back(a_pTriangle != nullptr ? "sweep hit, triangle" : "sweep hit");
		// Turns down the first m_iRejectSweeps hits. With 1, the first call compares 1 > 0 and
		// rejects, the second compares 0 > 0 and lets the hit stand.
		return m_iRejectSweeps-- > 0;
	}
	TBOOL RejectSphereSweepHit(const TVector4&) override { return Note("sphere sweep hit"); }
	TBOOL RejectSphereOverlapHit(const TVector4&) override { return Note("sphere overlap hit"); }
	TBOOL RejectHit(const TVector4&) override { return Note("hit"); }
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override
	{
		// The own object is told apart by address, so m_pOwn has to be set before the query.
		// Returning TFALSE skips nothing, which lets the later hooks show up in the log too.
		m_vecCalls.push_back(a_pObject == m_pOwn ? "ignore own?" : "ignore other?");
		return TFALSE;
	}
	void OnHitAccepted(const TVector4*, TFLOAT a_fDistance) override
	{
		// Tenths rounded to a whole number keep float noise out of the expected text: a distance
		// of 5.0 is logged as "accepted at 50".
		m_vecCalls.push_back("accepted at " + std::to_string(int(std::lround(a_fDistance * 10))));
	}
	// Logs the call and returns TFALSE, so a reject hook built on it lets its hit through.
	TBOOL Note(const char* a_szCall)
	{
		m_vecCalls.push_back(a_szCall);
		return TFALSE;
	}

	std::vector<std::string> m_vecCalls;
	ACollisionObject* m_pOwn = nullptr;
	int m_iRejectSweeps = 0;
};

TEST(AGndMotorFunctorTest, TheGroundFunctorTakesSlopesUpTo70DegreesAndOnlyMeshTrianglesAreKept)
{
	AMoveHelper::ContactList lContacts;
	struct Case
	{
		TFLOAT m_fUp;
		bool m_bAccepted;
	};
	// 0.3420201 is the cosine of 70 degrees. That value passes and the next smaller float fails,
	// which pins the limit as inclusive. The last two cases are a vertical wall and a ceiling.
	const Case aCases[] = {{1.0f, true}, {0.3420201f, true}, {std::nextafter(0.3420201f, 0.0f), false}, {0.0f, false}, {-1.0f, false}};
	for (const Case& rCase : aCases) {
		const TVector4 vNormal(0, -rCase.m_fUp, 0, 1);
		// A new functor for each case, so a triangle kept by an earlier accepted hit can't make
		// m_bHasTriangle true for a rejected one.
		G::GroundProbeCollideFunctor2 oFunctor(&lContacts);
		EXPECT_EQ(oFunctor.AcceptSweepHit(vNormal, TRIANGLE), !rCase.m_bAccepted) << rCase.m_fUp;
		EXPECT_EQ(oFunctor.m_bHasTriangle, rCase.m_bAccepted) << "only an accepted hit keeps its triangle";
		EXPECT_EQ(oFunctor.RejectSphereSweepHit(vNormal), !rCase.m_bAccepted);
		EXPECT_EQ(oFunctor.RejectSphereOverlapHit(vNormal), !rCase.m_bAccepted);
		EXPECT_EQ(oFunctor.RejectHit(vNormal), !rCase.m_bAccepted);
	}
	G::GroundProbeCollideFunctor2 oBox(&lContacts);
	EXPECT_FALSE(oBox.AcceptSweepHit(TVector4(0, -1, 0, 1), nullptr)) << "a box or sphere body is ground too";
	EXPECT_FALSE(oBox.m_bHasTriangle);
	G::GroundProbeCollideFunctor2 oMesh(&lContacts);
	oMesh.AcceptSweepHit(TVector4(0, -1, 0, 1), TRIANGLE);
	EXPECT_EQ(oMesh.m_avTriangle[1], TRIANGLE[1]);
	// The group name may be null; the surface word is stored all the same.
	oMesh.SetParam(nullptr, 0x400);
	EXPECT_EQ(oMesh.m_uiSurfaceWord, 0x400u);
}

TEST(AGndMotorFunctorTest, TouchedObjectsAreListedOnceAndASixthIsDropped)
{
	AMoveHelper::ContactList lContacts;
	std::vector<std::unique_ptr<ACollisionObject>> vecObjects;
	for (int i = 0; i < 6; i++)
		vecObjects.push_back(std::make_unique<ACollisionObject>(nullptr, ACollisionObject::OwnerType::Entity, 0xFF));
	// Both functors write to the same list, so the duplicate check has to hold across functors and
	// not just within one.
	EntityContactFunctor oContacts(&lContacts);
	G::GroundProbeCollideFunctor2 oGround(&lContacts);
	EXPECT_FALSE(oContacts.OnTouch(vecObjects[0].get()));
	EXPECT_FALSE(oGround.OnTouch(vecObjects[0].get()));
	// Object 0 is touched here for the third time and still takes one slot. Objects 1 to 4 fill
	// the list to five and object 5 finds no room.
	for (auto& rpObject : vecObjects) oContacts.OnTouch(rpObject.get());
	// Stops the test on a wrong size, because the next lines index into the list.
	ASSERT_EQ(lContacts.Size(), 5);
	EXPECT_EQ(lContacts[4].m_pObject, vecObjects[4].get());
	// A touch brings no surface normal, so the contact stores (0, 0, 0, 1), the value IsStandable
	// takes as "no normal".
	EXPECT_EQ(lContacts[0].m_vNormal, NO_NORMAL);
	EntityContactFunctor oNowhere(nullptr);
	EXPECT_FALSE(oNowhere.OnTouch(vecObjects[0].get())) << "no list: nothing to do";
}

TEST(AGndMotorFunctorTest, AGroupNameOf64CharactersIsReportedAndCut)
{
	AMoveHelper::ContactList lContacts;
	EntityContactFunctor oFunctor(&lContacts);
	// The longest name that fits: 63 characters plus the terminator fill a field of 64.
	const std::string strFits(63, 'a');
	oFunctor.SetParam(strFits.c_str(), 0);
	EXPECT_EQ(std::string(oFunctor.GetGroupName()), strFits);

	// Has to be in place before the overlong SetParam, so that the assertion it raises is counted
	// here.
	VarenTest::AssertCapture oCapture;
	const std::string strLong = std::string(70, 'b');
	oFunctor.SetParam(strLong.c_str(), 0);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(std::string(oFunctor.GetGroupName()), std::string(63, 'b')) << "cut inside the field";
}

// The queries' contract with a functor, on prepared hits: every hit's object is offered to
// IgnoreObject (the query's own object too), then the query's own reject hook; a sweep reports
// the hit it ends on, nearest first.
TEST(AGndMotorFunctorTest, QueriesAskIgnoreObjectForEveryHitThenTheirRejectHookThenReportTheSweepsHit)
{
	FakePhysics oPhysics;
	ACollisionManager2 oManager;
	// On the heap, below 4 GiB as the terrain's records need.
	auto pOwn = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	auto pMesh = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_MESH);
	auto pBox = std::make_unique<WorldThing>(TPhysicsObjectContainer::SHAPE_BOX);
	WorldThing& oOwn = *pOwn;
	WorldThing& oMesh = *pMesh;
	WorldThing& oBox = *pBox;
	RecordingFunctor oFunctor;
	oFunctor.m_pOwn = &oOwn.m_oObject;
	// One rejection is spent on the mesh hit, so the sweep has to go on to the box behind it.
	oFunctor.m_iRejectSweeps = 1;
	// The second argument is a fraction of the sweep: over a length of 10, the box at 0.5 lies at
	// distance 5.
	oPhysics.Prepare({FakePhysics::Hit(&oOwn.m_oBody, 0.1f, TVector4(0, -1, 0, 1)),
	                  FakePhysics::Hit(&oMesh.m_oBody, 0.2f, TVector4(0, -1, 0, 1), TRIANGLE),
	                  FakePhysics::Hit(&oBox.m_oBody, 0.5f, TVector4(0, -1, 0, 1))});
	// The distance goes in as the sweep's length, 10, and comes back as the distance to the
	// accepted hit, 5.
	TFLOAT fDistance = 10.0f, fStep;
	TVector4 vNormal;
	ACollisionObject* pHit = oManager.SweptBoxTest(TVector4(0, 0, 0, 1), TVector4(1, 1, 1, 0), TVector4(0, 1, 0, 0), fDistance,
	                                               vNormal, 0.0f, fStep, &oOwn.m_oObject, &oFunctor, 0x87, nullptr);
	EXPECT_EQ(pHit, &oBox.m_oObject);
	EXPECT_FLOAT_EQ(fDistance, 5.0f);
	// The own body is nearest but gets no further than IgnoreObject: no sweep hook is called for
	// it. The mesh hit is offered with its triangle and turned down, then the box is accepted and
	// reported last.
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"ignore own?", "ignore other?", "sweep hit, triangle", "ignore other?",
	                                                          "sweep hit", "accepted at 50"}));

	oFunctor.m_vecCalls.clear();
	oPhysics.Prepare({FakePhysics::Hit(&oOwn.m_oBody, 0.0f, TVector4(1, 0, 0, 1)), FakePhysics::Hit(&oBox.m_oBody, 0.0f, TVector4(1, 0, 0, 1))});
	EXPECT_EQ(ACollisionManager2::BoxOverlapTest(TVector4(0, 0, 0, 1), TVector4(1, 1, 1, 0), vNormal, &oOwn.m_oObject, &oFunctor, 0x06),
	          &oBox.m_oObject);
	// Unlike the sweep, the overlap test passes the own object on to the reject hook as well. It
	// still isn't returned, even though the functor let it through.
	EXPECT_EQ(oFunctor.m_vecCalls, (std::vector<std::string>{"ignore own?", "hit", "ignore other?", "hit"}));
}

// Every mask and ray layer of the characters, as the layer bits they stand for.
TEST(AAICollisionLayersTest, MasksAndRayLayersAreTheFilterWordsLayerBits)
{
	using namespace AAICollisionLayers;
	struct Case
	{
		TUINT32 m_uiMask;
		TUINT32 m_uiValue;
	};
	// The ray layers are written in decimal: 129 is 0x81, 161 is 0xA1 and 163 is 0xA3, the same
	// bits as MASK_GoalGround. MoveMaskFor(0x4) gives 0x85, which is MASK_Move without bit 0x02,
	// while 0x2 and 0x20 both give MASK_MoveNoHero's 0x83 and 0x8 gives MASK_Bodies' 0x06.
	const Case aCases[] = {
		{MASK_Move, 0x87},      {MASK_MoveNoHero, 0x83}, {MASK_Bodies, 0x06},       {MASK_GoalGround, 0xA3},
		{RAY_Camera, 16},       {RAY_Static, 129},       {RAY_StaticWater, 161},    {RAY_StaticWaterCharacters, 163},
		{MoveMaskFor(0x2), 0x83}, {MoveMaskFor(0x4), 0x85}, {MoveMaskFor(0x8), 0x06}, {MoveMaskFor(0x20), 0x83},
	};
	for (const Case& rCase : aCases) EXPECT_EQ(rCase.m_uiMask, rCase.m_uiValue);
	EXPECT_EQ(MASK_Move & ~0xFFFu, 0u) << "layers are the word's low 12 bits";
	// Without any layer bit the result is the move helper's default mask.
	EXPECT_EQ(MoveMaskFor(0), TUINT32(AMoveHelper::MOVE_MASK));
}

// Entity data holding only the movement record the test writes.
class MovementRecordTest : public testing::Test
{
protected:
	// The bad-record test calls this after each case and the framework calls it once more at the
	// end, so it has to cope with nothing being loaded. The motor's data is unloaded before the
	// entity data it was read from.
	void TearDown() override
	{
		G::UnloadData();
		if (AEntityData* pData = AEntityData::GetSingleton()) {
			pData->Unload();
			delete pData;
		}
		Varen::TUtil::SetLogSink(m_fnPrevious);
		// The lines are static and outlive the fixture object; left in place, they would be
		// counted by the next case.
		s_vecLines.clear();
	}

	// Loads entity data made by a_fnEdit from a sample record, then the motor's data.
	template <class EDIT>
	void Load(EDIT a_fnEdit, bool a_bRecord = true)
	{
		VarenFormats::EntityDataBuilder oBuilder;
		VarenFormats::RecordImage oImage = oBuilder.Build();
		if (a_bRecord) {
			const uint32_t uiRecord = VarenFormats::WriteMovementData(oImage, SAMPLE);
			// The edit works on the finished record, whose offset it receives, and has to come
			// before the image is handed to the container files.
			a_fnEdit(oImage, uiRecord);
		}
		GameTest::AddEntityDataFiles(m_oFiles, oImage);
		(new AEntityData)->Load();
		// Installed only after the entity data has loaded, so the collected lines come from the
		// motor's LoadData alone. The sink it replaces is kept for TearDown.
		m_fnPrevious = Varen::TUtil::SetLogSink(Collect);
		G::LoadData();
	}

	// Static because the log sink is a plain function, which is also why the lines it gathers are
	// static. Messages below level 1 are dropped and don't affect the line counts.
	static void Collect(TINT a_iLevel, const TCHAR* a_szMessage)
	{
		if (a_iLevel >= 1) s_vecLines.push_back(a_szMessage);
	}

	// Gravity 60 differs from the built-in 80, and the four vectors differ from one another, so a
	// fallback or a mixed-up pointer shows in the values read.
	static inline const VarenFormats::MovementData SAMPLE = {60.0f, {7, 1, 7, 1}, {2, 1, 2, 1}, {30, 0, 30, 1}, {1, 0, 1, 1}};
	static inline std::vector<std::string> s_vecLines;
	GameTest::ContainerFiles m_oFiles;
	Varen::TUtil::LogSink m_fnPrevious = nullptr;
};

TEST_F(MovementRecordTest, AGoodRecordIsReadWithItsFourVectors)
{
	Load([](VarenFormats::RecordImage&, uint32_t) {});
	EXPECT_FALSE(G::IsUsingFallbackData());
	EXPECT_TRUE(s_vecLines.empty());
	EXPECT_EQ(G::GetData().Gravity, 60.0f);
	EXPECT_EQ(G::GetData().GroundTraction, TVector4(7, 1, 7, 1));
	EXPECT_EQ(G::GetData().AirTraction, TVector4(2, 1, 2, 1));
	EXPECT_EQ(G::GetData().GroundFriction, TVector4(30, 0, 30, 1));
	EXPECT_EQ(G::GetData().AirFriction, TVector4(1, 0, 1, 1));
}

TEST_F(MovementRecordTest, ABadRecordFallsBackToBuiltInValuesWithOneLogLine)
{
	using Edit = void (*)(VarenFormats::RecordImage&, uint32_t);
	struct Case
	{
		const char* m_szWhat;
		Edit m_fnEdit;
		bool m_bRecord;
	};
	// The edits rely on the record's layout: gravity at +4, then pointers to the two traction
	// vectors at +8 and +12 and the two friction vectors at +16 and +20. Each case spoils one
	// thing and leaves the rest of the sample valid.
	const Case aCases[] = {
		{"missing", [](VarenFormats::RecordImage&, uint32_t) {}, false},
		{"gravity 0", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) { a_rImage.PatchFloat(a_uiRecord + 4, 0.0f); }, true},
		{"gravity 100", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) { a_rImage.PatchFloat(a_uiRecord + 4, 100.0f); }, true},
		{"gravity NaN",
		 [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) { a_rImage.PatchFloat(a_uiRecord + 4, std::nanf("")); }, true},
		{"null vector", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) {
			 a_rImage.PatchPointer(a_uiRecord + 8, VarenFormats::RecordImage::NULL_TARGET);
		 }, true},
		{"vector past the block", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) {
			 a_rImage.Align(16);
			 // Four bytes before the end there is room for one float of the vector's four, so the
			 // pointer starts inside the block but the vector runs out of it.
			 a_rImage.PatchPointer(a_uiRecord + 20, a_rImage.Size() - 4);
		 }, true},
		{"NaN friction", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) {
			 // ReadWord follows the pointer to the vector itself; +4 is its second component, so
			 // checking the first one alone would miss the NaN.
			 a_rImage.PatchFloat(a_rImage.ReadWord(a_uiRecord + 16) + 4, std::nanf(""));
		 }, true},
		{"huge traction", [](VarenFormats::RecordImage& a_rImage, uint32_t a_uiRecord) {
			 // 2e10 is finite, so only a range check can refuse it.
			 a_rImage.PatchFloat(a_rImage.ReadWord(a_uiRecord + 12), 2e10f);
		 }, true},
	};
	for (const Case& rCase : aCases) {
		Load(rCase.m_fnEdit, rCase.m_bRecord);
		EXPECT_TRUE(G::IsUsingFallbackData()) << rCase.m_szWhat;
		EXPECT_EQ(s_vecLines.size(), 1u) << rCase.m_szWhat;
		// 80 is the built-in gravity: one bad field discards the whole record, including a sample
		// gravity of 60 that was itself good.
		EXPECT_EQ(G::GetData().Gravity, 80.0f) << rCase.m_szWhat;
		// Each Load creates a new AEntityData and swaps the log sink, so the previous case has to
		// be undone first.
		TearDown();
	}
}

// A motor on a walker, no physics queries needed.
class GndMotorTest : public testing::Test
{
protected:
	GndMotorTest() : m_oWalker(TVector4(0, 0, 0, 1)) { G::UnloadData(); }

	G& Motor() { return m_oWalker.m_oMotor; }

	FakePhysics m_oPhysics;
	Walker m_oWalker;
};

TEST_F(GndMotorTest, TheTopSpeedKeepsTheLargestLimitAndAnUpwardVelocityLeavesTheGround)
{
	Motor().SetMaxSpeed(5.0f);
	// Lowering the limit changes the current maximum to 2, while the top speed stays at the
	// largest value set, 5.
	Motor().SetMaxSpeed(2.0f);
	EXPECT_EQ(Motor().GetMaxSpeed(), 2.0f);
	EXPECT_EQ(Motor().GetTopSpeed(), 5.0f);

	Motor().SetGround(G::GROUND_World, 0.0f);
	// Positive y points down. The w of 0 passed in comes back as 1, so SetVelocity sets that
	// component itself.
	Motor().SetVelocity(TVector4(0, 0.5f, 0, 0));
	EXPECT_EQ(Motor().GetGroundState(), G::GROUND_World) << "falling keeps the ground";
	EXPECT_EQ(Motor().GetVelocity().w, 1.0f);
	Motor().SetVelocity(TVector4(0, -0.5f, 0, 0));
	EXPECT_EQ(Motor().GetGroundState(), G::GROUND_None);

	// A straight upward impulse has no x or z part to take a direction from, so the facing falls
	// back to +z.
	Motor().SetImpulse(TVector4(0, -1, 0, 0), 0.5f, 1.0f, TTRUE);
	EXPECT_EQ(Motor().GetFacing(), TVector4(0, 0, 1, 1)) << "no horizontal part faces +z";
}

TEST_F(GndMotorTest, StandableWorldGroundGoesBySlopeAndEntityGroundByItsFlags)
{
	ACollisionObject oWorld(nullptr, ACollisionObject::OwnerType::World, 0xFF);
	oWorld.AddFlags(ACollisionObject::FLAG_OwnerType0);
	EXPECT_FALSE(G::IsStandable(nullptr, NO_NORMAL));
	EXPECT_TRUE(G::IsStandable(&oWorld, NO_NORMAL)) << "no normal: whatever the slope";
	// Standing is stricter than the ground functor's 70 degrees: the limit is 0.64278764, the
	// cosine of 50 degrees. An upward part of 0.6 is a slope of about 53 degrees and fails, while
	// the limit itself passes.
	EXPECT_FALSE(G::IsStandable(&oWorld, TVector4(0, -0.6f, 0.8f, 1)));
	EXPECT_TRUE(G::IsStandable(&oWorld, TVector4(0, -0.64278764f, 0.766f, 1)));

	Walker oOther(TVector4(5, 0, 0, 1));
	oOther.GetCollisionObject()->AddFlags(ACollisionObject::FLAG_OwnerType1);
	struct Case
	{
		TUINT32 m_uiFlags;
		bool m_bStandable;
	};
	// Flag 0x04 is required, and any one of 0x08, 0x10 or 0x20 cancels it. The normal is flat in
	// every case, so the flags alone decide.
	const Case aCases[] = {{0x00, false}, {0x04, true}, {0x04 | 0x08, false}, {0x04 | 0x10, false}, {0x04 | 0x20, false}, {0x40, false}};
	for (const Case& rCase : aCases) {
		oOther.SetEntityFlags(rCase.m_uiFlags);
		EXPECT_EQ(G::IsStandable(oOther.GetCollisionObject(), TVector4(0, -1, 0, 1)), rCase.m_bStandable) << rCase.m_uiFlags;
	}
	// The owner type given to the constructor isn't enough; without an owner flag the object is
	// refused even on flat ground.
	ACollisionObject oNobody(nullptr, ACollisionObject::OwnerType::Entity, 0xFF);
	EXPECT_FALSE(G::IsStandable(&oNobody, TVector4(0, -1, 0, 1))) << "no owner flags at all";
}

TEST_F(GndMotorTest, TractionAndFrictionFollowTheGroundTheDistanceAndThePlayerFlag)
{
	const AMovementComponentData& rData = G::GetData();
	struct Case
	{
		G::GROUNDSTATE m_eState;
		TFLOAT m_fDistance;
		TUINT32 m_uiOwnerFlags;
		bool m_bGroundTraction;
		bool m_bGroundFriction;
	};
	// Traction needs a distance below 0.03 and friction one below 0.5, both exclusive, so at 0.03
	// a motor has air traction with ground friction. Steep ground gives ground traction to the
	// player alone and ground friction to nobody.
	const Case aCases[] = {
		{G::GROUND_World, 0.0f, 0, true, true},
		{G::GROUND_Entity, 0.0299f, 0, true, true},
		{G::GROUND_World, 0.03f, 0, false, true},
		{G::GROUND_World, std::nextafter(0.5f, 0.0f), 0, false, true},
		{G::GROUND_World, 0.5f, 0, false, false},
		{G::GROUND_WorldSteep, 0.01f, 0, false, false},
		{G::GROUND_WorldSteep, 0.01f, ABaseEntity::FLAG_Player, true, false},
		{G::GROUND_EntitySteep, 0.01f, ABaseEntity::FLAG_Player, true, false},
		{G::GROUND_EntitySteep, 0.03f, ABaseEntity::FLAG_Player, false, false},
		{G::GROUND_None, 0.0f, ABaseEntity::FLAG_Player, false, false},
	};
	for (const Case& rCase : aCases) {
		m_oWalker.SetEntityFlags(rCase.m_uiOwnerFlags);
		Motor().SetGround(rCase.m_eState, rCase.m_fDistance);
		// Addresses are compared, not values: the getters return references into the shared tuning
		// data, so the right vector has to be chosen even if two held equal numbers.
		EXPECT_EQ(&Motor().GetTraction(), rCase.m_bGroundTraction ? &rData.GroundTraction : &rData.AirTraction)
		    << rCase.m_eState << " " << rCase.m_fDistance;
		EXPECT_EQ(&Motor().GetFriction(), rCase.m_bGroundFriction ? &rData.GroundFriction : &rData.AirFriction)
		    << rCase.m_eState << " " << rCase.m_fDistance;
	}
}

TEST_F(GndMotorTest, AResetTurnsTheGravityOverrideOffButKeepsItsValue)
{
	// Setting the value also switches the override on, as the next line shows.
	Motor().SetGravityOverride(12.0f);
	EXPECT_EQ(Motor().GetGravity(), 12.0f);
	Motor().AddFlags(G::FLAG_KeepAwake | G::FLAG_AtRest);
	Motor().SetVelocity(TVector4(1, 2, 3, 0));
	Motor().SetGround(G::GROUND_World, 0.25f);
	Motor().OnReset();
	// The reset replaces the flags outright: KeepAwake and AtRest are gone and exactly these two
	// remain.
	EXPECT_EQ(Motor().GetFlags(), TUINT32(G::FLAG_SnapToGround | G::FLAG_CacheGround));
	EXPECT_EQ(Motor().GetGravity(), G::GetData().Gravity);
	EXPECT_EQ(Motor().GetGravityOverride(), 12.0f);
	EXPECT_EQ(Motor().GetVelocity(), TVector4(0, 0, 0, 1));
	EXPECT_EQ(Motor().GetGroundState(), G::GROUND_None);
	EXPECT_EQ(Motor().GetGroundDistance(), 0.25f) << "the distance stays";
}

TEST_F(GndMotorTest, WakeNextFlagsTheOneRestingMotorOnEveryCallAndRemoveKeepsTheCursor)
{
	AGndMotorList oList;
	Walker oSecond(TVector4(3, 0, 0, 1)), oThird(TVector4(6, 0, 0, 1));
	oList.Add(&Motor());
	oList.Add(&oSecond.m_oMotor);
	oList.Add(&oThird.m_oMotor);
	EXPECT_EQ(oList.GetCursor(), &Motor()) << "the first motor takes the cursor";
	Motor().AddFlags(G::FLAG_AtRest);
	for (int i = 0; i < 3; i++) {
		// Cleared before each call, so every pass proves that WakeNext set it again. The resting
		// motor is also the cursor, so the search has to go all the way round the list and come
		// back to it.
		Motor().RemoveFlags(G::FLAG_ProbeContacts);
		oList.WakeNext();
		EXPECT_TRUE(Motor().GetFlags() & G::FLAG_ProbeContacts) << i;
		EXPECT_FALSE(oSecond.m_oMotor.GetFlags() & G::FLAG_ProbeContacts);
		EXPECT_FALSE(oThird.m_oMotor.GetFlags() & G::FLAG_ProbeContacts);
	}
	Motor().RemoveFlags(G::FLAG_AtRest);
	oThird.m_oMotor.AddFlags(G::FLAG_AtRest);
	oList.WakeNext();
	// The cursor moves to the motor that was woken.
	EXPECT_EQ(oList.GetCursor(), &oThird.m_oMotor);
	// Removing the motor under the cursor moves the cursor on to the next one. The third is last
	// in the list, so that means wrapping round to the first.
	oList.Remove(&oThird.m_oMotor);
	EXPECT_EQ(oList.GetCursor(), &Motor()) << "past the root to the first";
	oList.Remove(&Motor());
	EXPECT_EQ(oList.GetCursor(), &oSecond.m_oMotor);
	oList.WakeNext();
	EXPECT_EQ(oList.GetCursor(), &oSecond.m_oMotor) << "nothing rests: the cursor stays";
	EXPECT_EQ(oList.GetCount(), 1);
}

TEST_F(GndMotorTest, TheInGameStatesGroundMotorTickWakesTheNextRestingMotor)
{
	// No list exists yet, and the tick has to get through that without one.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_GndMotors, 0.1f);
	AGndMotorList oList;
	oList.Add(&Motor());
	Motor().AddFlags(G::FLAG_AtRest);
	// The list isn't passed in: the tick has to find the one that exists now and wake its resting
	// motor.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_GndMotors, 0.1f);
	EXPECT_TRUE(Motor().GetFlags() & G::FLAG_ProbeContacts);
}

TEST_F(GndMotorTest, AMotorLeavesItsListAndDestroysItsPhantomsWhenDeleted)
{
	AGndMotorList oList;
	auto pOther = std::make_unique<Walker>(TVector4(3, 0, 0, 1));
	oList.Add(&Motor());
	oList.Add(&pOther->m_oMotor);
	pOther->m_oMotor.SetPhysicsActive(TTRUE);
	// All three phantoms belong to the other walker, since the fixture's own motor is never made
	// active. That is why the count can drop to 0 once the other is deleted.
	EXPECT_EQ(m_oPhysics.NumPhantoms(), 3);
	pOther->m_oMotor.SetPhysicsActive(TFALSE);
	EXPECT_EQ(m_oPhysics.NumPhantoms(), 3) << "taken out of the world, kept";
	pOther->m_oMotor.SetPhysicsActive(TTRUE);
	EXPECT_EQ(m_oPhysics.NumPhantoms(), 3) << "made once";
	oList.WakeNext();
	pOther.reset();
	EXPECT_EQ(m_oPhysics.NumPhantoms(), 0);
	EXPECT_EQ(oList.GetCount(), 1);
	// Walks the list again after the deletion: the remaining motor has to be found without passing
	// through the one that is gone.
	Motor().AddFlags(G::FLAG_AtRest);
	oList.WakeNext();
	EXPECT_TRUE(Motor().GetFlags() & G::FLAG_ProbeContacts);
}

} // namespace
