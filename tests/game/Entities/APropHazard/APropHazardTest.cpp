// Hazards and hazard containers: the state table of the switching messages, reversible fades,
// spikes with and without their sequences, surface flags taken away and restored exactly on
// every body and mesh sub-part, hazard points shared with a container, the electric layouts and
// nodes, the level-start and reset switching, refused parameters and the container's
// forwarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/APropHazard/HazardTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace HazardTest;
using H = APropHazard;
using Varen::TVector4;

class APropHazardTest : public HazardFixture
{
protected:
	// The list is taken by value, so inserting at its front leaves the caller's untouched; the
	// entity sees Mesh, Type, then the caller's parameters. A null mesh leaves the Mesh parameter
	// out altogether, as the electric tests do.
	H& Hazard(H::TYPE a_eType, const char* a_szMesh, std::vector<P> a_vecParams = {}, TINT a_iID = -1)
	{
		a_vecParams.insert(a_vecParams.begin(), P::Int("Type", a_eType));
		if (a_szMesh != nullptr) a_vecParams.insert(a_vecParams.begin(), P::Text("Mesh", a_szMesh));
		H& rHazard = Make<H>(a_vecParams, a_iID);
		SetLOD(rHazard, ABaseEntity::FLAG_HighLOD);
		return rHazard;
	}
	H& Plate(std::vector<P> a_vecParams = {}, TINT a_iID = -1)
	{
		return Hazard(H::TYPE_HOTPLATE, "plate.txs", a_vecParams, a_iID);
	}
	// The change handler runs while the flags still hold the old level. Clearing the whole level
	// mask before setting the new bit keeps two levels from being flagged together.
	static void SetLOD(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
	{
		a_rEntity.OnLODChanged(a_uiLOD);
		a_rEntity.SetFlags((a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
	}
	// Puts the hazard in a state as its switching would, then forgets what that recorded.
	void PutInState(H& a_rHazard, H::HAZARDSTATE a_eState)
	{
		// A fade starts from the opposite settled state: TURNINGOFF is entered from on and
		// TURNINGON from off. The settled state is therefore finished first, and the fading one
		// set on top of it.
		const bool bOnward = a_eState == H::HAZARDSTATE_ON || a_eState == H::HAZARDSTATE_TURNINGOFF;
		if (bOnward) a_rHazard.FinishTurningOn();
		else a_rHazard.FinishTurningOff();
		if (a_eState == H::HAZARDSTATE_TURNINGON || a_eState == H::HAZARDSTATE_TURNINGOFF) a_rHazard.SetHazardState(a_eState);
		// Entering a fade may have started ticking and recorded sounds. Both are cleared so that
		// whatever a test sees afterwards comes from its own message.
		a_rHazard.SetTicking(TFALSE);
		m_oNeighbours.Take();
	}
	// Reads the live flags through the records. A record refers to either a body or a mesh
	// sub-part, and a null body pointer means that the sub-part holds the flags.
	static std::vector<TUINT32> CurrentFlags(const H& a_rHazard)
	{
		std::vector<TUINT32> vecFlags;
		for (TINT i = 0; i < a_rHazard.GetNumSurfaceRecords(); i++) {
			const H::SurfaceRecord& rRecord = a_rHazard.GetSurfaceRecords()[i];
			vecFlags.push_back(rRecord.m_pBody != nullptr ? rRecord.m_pBody->m_uiSurfaceFlags : rRecord.m_pSubPart->m_uiSurfaceFlags);
		}
		return vecFlags;
	}
	// Returns the flags kept inside the records, in the same order as CurrentFlags, so the two
	// lists can be compared index by index.
	static std::vector<TUINT32> SavedFlags(const H& a_rHazard)
	{
		std::vector<TUINT32> vecFlags;
		for (TINT i = 0; i < a_rHazard.GetNumSurfaceRecords(); i++) vecFlags.push_back(a_rHazard.GetSurfaceRecords()[i].m_uiFlags);
		return vecFlags;
	}
	static bool Ticking(const H& a_rHazard) { return a_rHazard.IsFlagged(ABaseEntity::FLAG_AlwaysTick); }
};

// The table spells the messages as plain numbers: 1 reverses the direction, 14 asks for on, 15 for
// off and 44 despawns. A request for the direction already taken changes nothing, so such rows
// expect no ticking and no sound. For example, 14 while TURNINGON stays TURNINGON with an empty
// call list, while 15 in the same state turns the fade round and records the off sound.
TEST_F(APropHazardTest, SwitchingMessagesFollowTheStateTable)
{
	struct Row
	{
		H::HAZARDSTATE m_eFrom;
		TINT32 m_iMessage;
		H::HAZARDSTATE m_eTo;
		bool m_bTicking;
		std::vector<std::string> m_vecCalls;
	};
	const std::string ON = "sound 5 93", OFF = "sound 5 92";
	const Row aRows[] = {
	    {H::HAZARDSTATE_ON, 1, H::HAZARDSTATE_TURNINGOFF, true, {OFF}},
	    {H::HAZARDSTATE_ON, 14, H::HAZARDSTATE_ON, false, {}},
	    {H::HAZARDSTATE_ON, 15, H::HAZARDSTATE_TURNINGOFF, true, {OFF}},
	    {H::HAZARDSTATE_TURNINGON, 1, H::HAZARDSTATE_TURNINGOFF, true, {OFF}},
	    {H::HAZARDSTATE_TURNINGON, 14, H::HAZARDSTATE_TURNINGON, false, {}},
	    {H::HAZARDSTATE_TURNINGON, 15, H::HAZARDSTATE_TURNINGOFF, true, {OFF}},
	    {H::HAZARDSTATE_TURNINGOFF, 1, H::HAZARDSTATE_TURNINGON, true, {ON}},
	    {H::HAZARDSTATE_TURNINGOFF, 14, H::HAZARDSTATE_TURNINGON, true, {ON}},
	    {H::HAZARDSTATE_TURNINGOFF, 15, H::HAZARDSTATE_TURNINGOFF, false, {}},
	    {H::HAZARDSTATE_OFF, 1, H::HAZARDSTATE_TURNINGON, true, {ON}},
	    {H::HAZARDSTATE_OFF, 14, H::HAZARDSTATE_TURNINGON, true, {ON}},
	    {H::HAZARDSTATE_OFF, 15, H::HAZARDSTATE_OFF, false, {}},
	    // A despawn stops the loop (one runs only while on) and leaves the state.
	    {H::HAZARDSTATE_ON, 44, H::HAZARDSTATE_ON, false, {"loop off 5 94"}},
	    {H::HAZARDSTATE_OFF, 44, H::HAZARDSTATE_OFF, false, {}},
	};
	for (const Row& rRow : aRows) {
		// Each row gets a new plate, so no row inherits fade time or flags from the one before.
		H& rPlate = Plate();
		PutInState(rPlate, rRow.m_eFrom);
		Message(rPlate, rRow.m_iMessage);
		const std::string strCase = "from " + std::to_string(rRow.m_eFrom) + " message " + std::to_string(rRow.m_iMessage);
		EXPECT_EQ(rPlate.GetHazardState(), rRow.m_eTo) << strCase;
		EXPECT_EQ(Ticking(rPlate), rRow.m_bTicking) << strCase;
		EXPECT_EQ(m_oNeighbours.Take(), rRow.m_vecCalls) << strCase;
	}

	// A despawned hazard ignores every message.
	H& rPlate = Plate();
	// Starting from off makes the check meaningful: by the table above, both 1 and 14 would turn a
	// live plate on, so staying OFF shows that the despawn blocks them.
	PutInState(rPlate, H::HAZARDSTATE_OFF);
	Message(rPlate, AEntityIOPacket::MESSAGE_DESPAWN);
	ASSERT_TRUE(rPlate.IsFlagged(ABaseEntity::FLAG_Despawned));
	for (TINT32 iMessage : {1, 14}) Message(rPlate, iMessage);
	EXPECT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_OFF);
	EXPECT_TRUE(m_oNeighbours.Take().empty());
}

TEST_F(APropHazardTest, AFadeTurnedRoundGoesBackOverTheTimeItRan)
{
	H& rPlate = Plate();
	PutInState(rPlate, H::HAZARDSTATE_OFF);
	Message(rPlate, H::MESSAGE_SWITCH_ON);
	EXPECT_EQ(rPlate.GetTransitionDuration(), 1.0f);
	// Two steps of 0.2 s put the fade 0.4 s into its 1 s. Turning round mirrors the time to 1 -
	// 0.4 = 0.6, so 0.35 s later it stands at 0.95 and is still fading, and the next 0.05 s
	// completes it.
	Run(rPlate, 2, 0.2f);
	ASSERT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_TURNINGON);
	Message(rPlate, H::MESSAGE_SWITCH_OFF);
	EXPECT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_TURNINGOFF);
	Run(rPlate, 1, 0.35f);
	EXPECT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_TURNINGOFF) << "0.35 s after turning round";
	Run(rPlate, 1, 0.05f);
	EXPECT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_OFF) << "0.4 s after turning round";
	EXPECT_FALSE(Ticking(rPlate));

	// Message 1 always reverses the direction, also half way.
	Message(rPlate, H::MESSAGE_TRIGGER);
	Run(rPlate, 1, 0.25f);
	Message(rPlate, H::MESSAGE_TRIGGER);
	EXPECT_EQ(rPlate.GetHazardState(), H::HAZARDSTATE_TURNINGOFF);
	// The reversal came 0.25 s into the fade, so the new one counts 1 - 0.25 = 0.75 s as already
	// run and has 0.25 s to go.
	EXPECT_FLOAT_EQ(rPlate.GetTransitionTime(), 0.75f);
}

TEST_F(APropHazardTest, SurfaceFlagsGoWhileOffAndComeBackExactlyOnEveryBodyAndSubPart)
{
	H& rPlate = Plate();
	// Two bodies: the first with a hot and a stone sub-part, the second with one hot sub-part.
	ASSERT_EQ(rPlate.GetNumSurfaceRecords(), 5);
	// Records are ordered as a body followed by its sub-parts, which gives 1 + 2 for the first
	// body and 1 + 1 for the second. The indices used below rely on this order.
	const H::SurfaceRecord* pRecords = rPlate.GetSurfaceRecords();
	EXPECT_NE(pRecords[0].m_pBody, nullptr);
	EXPECT_NE(pRecords[1].m_pSubPart, nullptr);
	EXPECT_NE(pRecords[2].m_pSubPart, nullptr);
	EXPECT_NE(pRecords[3].m_pBody, nullptr);
	EXPECT_NE(pRecords[4].m_pSubPart, nullptr);
	const std::vector<TUINT32> vecBuilt = SavedFlags(rPlate);
	EXPECT_EQ(vecBuilt, CurrentFlags(rPlate));
	// The stone sub-part must have some flags of its own; with zero, the later comparisons could
	// not tell kept flags from cleared ones.
	EXPECT_TRUE(vecBuilt[2] != 0 && !(vecBuilt[2] & H::SURFACE_HOT)) << "the stone sub-part";

	rPlate.FinishTurningOff();
	const std::vector<TUINT32> vecOff = CurrentFlags(rPlate);
	// Only the hot bit may go; other surface bits stay set while the plate is off.
	for (size_t i = 0; i < vecBuilt.size(); i++) EXPECT_EQ(vecOff[i], vecBuilt[i] & ~H::SURFACE_HOT) << "record " << i;
	// Something else changed while off is put back too.
	pRecords[2].m_pSubPart->m_uiSurfaceFlags |= H::SURFACE_HOT;
	rPlate.FinishTurningOn();
	// Switching on writes the saved values back instead of adding the hot bit to what is there.
	// Otherwise record 2 would keep the hot bit it was given above, and stone would burn.
	EXPECT_EQ(CurrentFlags(rPlate), vecBuilt);

	// A hot plate turning off stays live until the fade ends.
	Message(rPlate, H::MESSAGE_SWITCH_OFF);
	Run(rPlate, 1, 0.5f);
	EXPECT_EQ(CurrentFlags(rPlate), vecBuilt);
}

// The spikes' root bone height as last posed.
float RootY(H& a_rSpikes)
{
	// Takes the matrix as it stands, without drawing first, so a pose that was not refreshed at
	// the switch shows up as a wrong height.
	return a_rSpikes.GetModelComponent()->GetModelInstance()->GetAnimInterface()->GetSkeletonInstance()->GetBoneMatrix(0).GetTranslation().y;
}

TEST_F(APropHazardTest, SpikesPlayTheirSequencesAndSpikesWithoutThemSwitchAtOnceSilently)
{
	H& rSpikes = Hazard(H::TYPE_SPIKES, "spikes.txs");
	ASSERT_NE(rSpikes.GetSpikesData(), nullptr);
	EXPECT_EQ(rSpikes.GetSpikesData()->m_iActivateSeq, rSpikes.GetSequenceID("anim_activate"));
	PutInState(rSpikes, H::HAZARDSTATE_OFF);
	Message(rSpikes, H::MESSAGE_SWITCH_ON);
	EXPECT_EQ(rSpikes.GetHazardState(), H::HAZARDSTATE_TURNINGON);
	EXPECT_EQ(rSpikes.GetCurrentSequence(), rSpikes.GetSpikesData()->m_iActivateSeq);
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"sound 5 100"});
	// After 0.4 s the sequence is still playing, and after 0.7 s it has finished. The state
	// follows the end of the sequence, not a fixed fade time.
	Run(rSpikes, 4, 0.1f);
	EXPECT_EQ(rSpikes.GetHazardState(), H::HAZARDSTATE_TURNINGON);
	Run(rSpikes, 3, 0.1f);
	EXPECT_EQ(rSpikes.GetHazardState(), H::HAZARDSTATE_ON);
	EXPECT_FALSE(Ticking(rSpikes));
	EXPECT_TRUE(rSpikes.IsStickable()) << "spikes are stickable in every state";
	// Up is negative y here, so raised spikes have their root at minus the rise.
	EXPECT_NEAR(RootY(rSpikes), -SPIKES_RISE, 1e-4f) << "posed raised at once, not at the next animated draw";
	Message(rSpikes, H::MESSAGE_SWITCH_OFF);
	// The list holds everything recorded since the activation sound was taken. Finding only the
	// off sound in it also proves that reaching ON started no loop.
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"sound 5 99"});
	Run(rSpikes, 7, 0.1f);
	EXPECT_EQ(rSpikes.GetHazardState(), H::HAZARDSTATE_OFF);
	EXPECT_NEAR(RootY(rSpikes), 0.0f, 1e-4f) << "lowered when the finished sequence stops";

	H& rBare = Hazard(H::TYPE_SPIKES, "bare.txs");
	PutInState(rBare, H::HAZARDSTATE_OFF);
	Message(rBare, H::MESSAGE_SWITCH_ON);
	// With no sequence to wait for, the state skips TURNINGON and is final within the message
	// itself, without a Run in between.
	EXPECT_EQ(rBare.GetHazardState(), H::HAZARDSTATE_ON);
	Message(rBare, H::MESSAGE_SWITCH_OFF);
	EXPECT_EQ(rBare.GetHazardState(), H::HAZARDSTATE_OFF);
	EXPECT_TRUE(m_oNeighbours.Take().empty()) << "no switching sound and no loop";
}

// Builds a wall and spikes from the same mesh for every case, so any difference in layers comes
// from the hazard type. In the split model, body 0 goes from 0x091 to 0x099, which is the added
// bit 0x008; the bare model has that bit already and stays at 0x099.
TEST_F(APropHazardTest, SpikesPutTheirBodiesOnTheRenderLayerAndTakeARenderOnlyBodyOffIt)
{
	// Against the same model as an ink wall, which keeps the layers its surfaces give.
	const struct
	{
		const char* m_szMesh;
		TINT m_iBody;
		TUINT32 m_uiOnWall;
		TUINT32 m_uiOnSpikes;
	} aCases[] = {
	    // One collision model is its own render model: it has the flag among its layers and keeps them.
	    {"bare.txs", 0, 0x099, 0x099},
	    // The spikes model of two gets the flag; the render-only model loses it and is on no layer.
	    {"splitspikes.txs", 0, 0x091, 0x099},
	    {"splitspikes.txs", 1, H::SPIKES_LAYER_FLAG, 0},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(std::string(rCase.m_szMesh) + " body " + std::to_string(rCase.m_iBody));
		H& rWall = Hazard(H::TYPE_INKWALL, rCase.m_szMesh);
		H& rSpikes = Hazard(H::TYPE_SPIKES, rCase.m_szMesh);
		// The body index is checked on both instances before Layer uses it, since ASSERT ends the
		// test instead of letting it read past the bodies.
		ASSERT_GT(rWall.GetCollisionInstance()->GetNumBodies(), rCase.m_iBody);
		ASSERT_GT(rSpikes.GetCollisionInstance()->GetNumBodies(), rCase.m_iBody);
		const auto Layer = [&](const H& a_rHazard) {
			// Only the low twelve bits of the filter are compared; the higher bits are left out of
			// the expected values.
			return a_rHazard.GetCollisionInstance()->GetBodyInfo(rCase.m_iBody).m_pBody->m_uiCollisionFilter & 0xFFF;
		};
		EXPECT_EQ(Layer(rWall), rCase.m_uiOnWall);
		EXPECT_EQ(Layer(rSpikes), rCase.m_uiOnSpikes);
	}
}

TEST_F(APropHazardTest, OwnPointsAreChosenInProportionToTheFreeCountsOfBothPools)
{
	const P ownPoints = P::VectorArray("HazardPointList", {{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}});
	const P sharedPoints = P::VectorArray("HazardPointList", {{10, 0, 0, 1}, {20, 0, 0, 1}, {30, 0, 0, 1}, {40, 0, 0, 1}, {50, 0, 0, 1}});
	H& rPlate = Plate({ownPoints}, 71);
	// The container names the plate by ID 71, and the link is made in OnLevelLoaded, so the plate
	// has to exist with that ID before the call.
	AContainerHazard& rContainer = Make<AContainerHazard>({sharedPoints}, 70, {71});
	rContainer.OnLevelLoaded();
	ASSERT_EQ(rPlate.GetContainer(), &rContainer);
	int iOwn = 0;
	for (TINT r = 0; r < 8; r++) {
		// Three own and five shared points make eight possible draws, and the loop feeds in each
		// value from 0 to 7 once. Releasing the point every time keeps the free counts at 3 and 5;
		// otherwise the proportion would shift from draw to draw.
		m_oNeighbours.m_queInts = {r};
		ASpawnPointPool::SpawnPoint* pPoint = rPlate.TakeHazardPoint();
		ASSERT_NE(pPoint, nullptr);
		if (pPoint->m_pOwner == rPlate.GetHazardPointPool()) iOwn++;
		pPoint->m_pOwner->Release(pPoint);
	}
	EXPECT_EQ(iOwn, 3) << "3 of 8 draws";

	// Taken points stay taken until released; a reset frees the hazard's own.
	for (TINT i = 0; i < 3; i++) {
		// A draw of 0 falls to the plate's own pool while it has a free point, so three draws
		// empty it without touching the container's.
		m_oNeighbours.m_queInts = {0};
		rPlate.TakeHazardPoint();
	}
	EXPECT_EQ(rPlate.GetHazardPointPool()->GetNumFreePoints(), 0);
	rPlate.OnReset(nullptr);
	EXPECT_EQ(rPlate.GetHazardPointPool()->GetNumFreePoints(), 3);

	// Without a container and own points there is no point, logged once.
	H& rLone = Plate();
	// Capturing starts after the plate is built, so the count covers the two failed takes alone.
	VarenTest::LogCapture oLog;
	EXPECT_EQ(rLone.TakeHazardPoint(), nullptr);
	EXPECT_EQ(rLone.TakeHazardPoint(), nullptr);
	EXPECT_EQ(oLog.Count(), 1u);
}

TEST_F(APropHazardTest, ElectricLayoutsGiveTheirNodesAndExtents)
{
	struct Row
	{
		TINT m_iConfiguration;
		TINT m_iNodes;
		TVector4 m_vExtents;
	};
	// The last two rows lie just outside the valid range 0 to 8. They give no nodes and leave the
	// box as it was, so their extents column is not used.
	const Row aRows[] = {
	    {0, 1, TVector4(4.5f, 0.5f, 4.5f, 0)},  {1, 1, TVector4(6, 0.75f, 6, 0)},   {2, 2, TVector4(12, 0.75f, 6, 0)},
	    {3, 4, TVector4(12, 0.75f, 12, 0)},     {4, 2, TVector4(12, 0.75f, 12, 0)}, {5, 3, TVector4(18, 0.75f, 6, 0)},
	    {6, 3, TVector4(18, 0.75f, 12, 0)},     {7, 5, TVector4(18, 0.75f, 18, 0)}, {8, 4, TVector4(18, 0.75f, 18, 0)},
	    {9, 0, TVector4(1, 1, 1, 1)},           {-1, 0, TVector4(1, 1, 1, 1)},
	};
	for (const Row& rRow : aRows) {
		VarenTest::LogCapture oLog;
		H& rTrap = Hazard(H::TYPE_ELECTRIC, nullptr, {P::Int("HazardConfiguration", rRow.m_iConfiguration)});
		// Read before OnLevelLoaded, as the value a refused configuration must still have
		// afterwards.
		const TVector4 vBefore = rTrap.GetBoundingExtents();
		rTrap.OnLevelLoaded();
		const H::ElectricData* pElectric = rTrap.GetElectricData();
		ASSERT_NE(pElectric, nullptr);
		EXPECT_EQ(pElectric->m_iNumNodes, rRow.m_iNodes) << "configuration " << rRow.m_iConfiguration;
		const TVector4 vExtents = rRow.m_iNodes > 0 ? rRow.m_vExtents : vBefore;
		EXPECT_EQ(rTrap.GetBoundingExtents().x, vExtents.x) << "configuration " << rRow.m_iConfiguration;
		EXPECT_EQ(rTrap.GetBoundingExtents().y, vExtents.y) << "configuration " << rRow.m_iConfiguration;
		EXPECT_EQ(rTrap.GetBoundingExtents().z, vExtents.z) << "configuration " << rRow.m_iConfiguration;
		EXPECT_EQ(oLog.Saw("\"HazardConfiguration\""), rRow.m_iNodes == 0) << "configuration " << rRow.m_iConfiguration;
		for (TINT i = 0; i < pElectric->m_iNumNodes; i++) ASSERT_NE(pElectric->m_pNodes[i].m_pModel, nullptr);
	}

	// Configuration 7's nodes lie whole tiles of 6 units along the placement's x and z, each with
	// its own electric bodies in the surface records.
	H& rTrap = Hazard(H::TYPE_ELECTRIC, nullptr, {P::Int("HazardConfiguration", 7)});
	// OnLevelLoaded is not called on this trap: building it is enough to place the nodes and fill
	// the surface records. The outer nodes at 12 plus the 6 of a single node give the extent of 18
	// in the table.
	const H::ElectricData* pElectric = rTrap.GetElectricData();
	const float afExpected[5][2] = {{-12, 12}, {12, 12}, {0, 0}, {-12, -12}, {12, -12}};
	for (TINT i = 0; i < 5; i++) {
		EXPECT_EQ(pElectric->m_pNodes[i].m_oTransform.GetTranslation().x, afExpected[i][0]) << "node " << i;
		EXPECT_EQ(pElectric->m_pNodes[i].m_oTransform.GetTranslation().z, afExpected[i][1]) << "node " << i;
	}
	ASSERT_EQ(rTrap.GetNumSurfaceRecords(), 10);
	for (TINT i = 0; i < 10; i++) EXPECT_TRUE(CurrentFlags(rTrap)[size_t(i)] & H::SURFACE_ELECTRIC) << "record " << i;
}

TEST_F(APropHazardTest, DestroyingAHazardLeavesTheOthersTheirEffects)
{
	H& rGone = Hazard(H::TYPE_ELECTRIC, nullptr, {P::Int("HazardConfiguration", 2)});
	H& rTrap = Hazard(H::TYPE_ELECTRIC, nullptr, {P::Int("HazardConfiguration", 2)});
	// Erasing the owning pointer destroys the hazard, so rGone must not be used from here on.
	m_vecEntities.erase(std::find_if(m_vecEntities.begin(), m_vecEntities.end(),
	                                 [&rGone](const std::unique_ptr<ABaseEntity>& a_rpEntity) { return a_rpEntity.get() == &rGone; }));
	PutInState(rTrap, H::HAZARDSTATE_OFF);
	m_oNeighbours.m_queFloats = {0.5f, 0.9f};
	Message(rTrap, H::MESSAGE_SWITCH_ON);
	Run(rTrap, 1, 0.1f);
	Run(rTrap, 1, 0.05f);
	// The steps add up to 0.1 + 0.05 + 0.7 = 0.85 s, just short of the 0.9 s flicker. The spark
	// delays are queued at this point because the next frame lights the nodes and draws them.
	Run(rTrap, 7, 0.1f);
	m_oNeighbours.m_queFloats = {0.0f, 0.3f};
	Run(rTrap, 1, 0.1f);
	ASSERT_EQ(rTrap.GetHazardState(), H::HAZARDSTATE_ON);
	const H::ElectricNode* pNodes = rTrap.GetElectricData()->m_pNodes;
	ASSERT_NE(pNodes[0].m_hSpark, nullptr) << "the spark effect outlives the destroyed hazard";
	EXPECT_EQ(pNodes[0].m_hSpark->GetEffect(), m_pElectricEffect);
}

TEST_F(APropHazardTest, ElectricNodesFlickerThenLightAndSparkAndGoDarkAtOnce)
{
	H& rTrap = Hazard(H::TYPE_ELECTRIC, nullptr, {P::Int("HazardConfiguration", 2)});
	PutInState(rTrap, H::HAZARDSTATE_OFF);
	for (TINT i = 0; i < rTrap.GetNumSurfaceRecords(); i++) EXPECT_FALSE(CurrentFlags(rTrap)[size_t(i)] & H::SURFACE_ELECTRIC);
	// Flicker durations 0.5 and 0.9 s; the first flicker timers 0.05 s.
	m_oNeighbours.m_queFloats = {0.5f, 0.9f};
	Message(rTrap, H::MESSAGE_SWITCH_ON);
	// The transition lasts as long as the slowest node's flicker, here the 0.9 s of the second.
	EXPECT_FLOAT_EQ(rTrap.GetTransitionDuration(), 0.9f);
	const H::ElectricNode* pNodes = rTrap.GetElectricData()->m_pNodes;
	Run(rTrap, 1, 0.1f);
	EXPECT_TRUE(pNodes[0].m_uiFlags & H::NODEFLAG_Flickering);
	EXPECT_TRUE(pNodes[0].m_uiFlags & H::NODEFLAG_Lit) << "the first timer runs out at once";
	// The colour is scaled per channel: 0.4 of 255 is 102, or 0x66, and the dark 0.2 gives 51, or
	// 0x33.
	EXPECT_EQ(pNodes[0].m_pModel->GetAmbientColour(), 0x00666666u) << "lit while flickering: 0.4 of the default";
	Run(rTrap, 1, 0.05f);
	EXPECT_FALSE(pNodes[0].m_uiFlags & H::NODEFLAG_Lit);
	EXPECT_EQ(pNodes[0].m_pModel->GetAmbientColour(), 0x00333333u) << "dark: 0.2 of the default";
	Run(rTrap, 7, 0.1f);
	EXPECT_FALSE(pNodes[0].m_uiFlags & H::NODEFLAG_Flickering) << "the first node is done at 0.5 s";
	EXPECT_EQ(rTrap.GetHazardState(), H::HAZARDSTATE_TURNINGON) << "the second node still flickers";
	// Spark delays 0 and 0.3 s; the frame that lights the nodes counts them down already.
	m_oNeighbours.m_queFloats = {0.0f, 0.3f};
	Run(rTrap, 1, 0.1f);
	ASSERT_EQ(rTrap.GetHazardState(), H::HAZARDSTATE_ON);
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"loop on 5 85"});
	for (TINT i = 0; i < 2; i++) {
		// Comparing the whole flag word, not just the lit bit, also proves that the flickering bit
		// is gone.
		EXPECT_EQ(pNodes[i].m_uiFlags, H::NODEFLAG_Lit) << "node " << i;
		EXPECT_EQ(pNodes[i].m_pModel->GetAmbientColour(), AModelInstance2::NO_COLOUR) << "node " << i;
	}
	for (TINT i = 0; i < rTrap.GetNumSurfaceRecords(); i++) EXPECT_TRUE(CurrentFlags(rTrap)[size_t(i)] & H::SURFACE_ELECTRIC);
	EXPECT_NE(pNodes[0].m_hSpark, nullptr);
	EXPECT_EQ(pNodes[1].m_hSpark, nullptr);
	// The second node's 0.3 s delay lost 0.1 s in the lighting frame. This step leaves 0.05 s, so
	// no spark yet; the following 0.1 s uses it up.
	Run(rTrap, 1, 0.15f);
	EXPECT_EQ(pNodes[1].m_hSpark, nullptr);
	Run(rTrap, 1, 0.1f);
	ASSERT_NE(pNodes[1].m_hSpark, nullptr);
	EXPECT_EQ(pNodes[1].m_hSpark->GetEffect(), m_pElectricEffect);
	EXPECT_FLOAT_EQ(pNodes[1].m_hSpark->GetMatrix().GetTranslation().y, -H::SPARK_HEIGHT) << "1.5 units above the node";

	Message(rTrap, H::MESSAGE_SWITCH_OFF);
	EXPECT_EQ(rTrap.GetHazardState(), H::HAZARDSTATE_OFF) << "electric traps go off at once";
	EXPECT_EQ(pNodes[0].m_hSpark, nullptr);
	EXPECT_EQ(pNodes[1].m_hSpark, nullptr);
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"loop off 5 85"});
}

TEST_F(APropHazardTest, LevelStartAndResetSwitchStartOnHazardsOnExceptInFreePaint)
{
	H& rOn = Plate({P::Int("StartOn", 1)});
	H& rOff = Plate();
	rOn.OnLevelLoaded();
	rOff.OnLevelLoaded();
	// A freshly built hazard counts as on: both run a full fade.
	EXPECT_EQ(rOn.GetHazardState(), H::HAZARDSTATE_TURNINGON);
	EXPECT_EQ(rOff.GetHazardState(), H::HAZARDSTATE_TURNINGOFF);
	EXPECT_EQ(rOff.GetTransitionDuration(), 1.0f);
	EXPECT_FALSE(Ticking(rOn)) << "level start does not start ticking";
	// Eleven steps make 1.1 s, which passes the end of the 1 s fade whatever the rounding of 0.1f.
	Run(rOn, 11, 0.1f);
	Run(rOff, 11, 0.1f);
	EXPECT_EQ(rOn.GetHazardState(), H::HAZARDSTATE_ON);
	EXPECT_EQ(rOff.GetHazardState(), H::HAZARDSTATE_OFF);
	EXPECT_FALSE(rOn.IsStickable());
	EXPECT_TRUE(rOff.IsStickable());

	// The plate is brought to OFF first, so the reset has to turn it on again from its StartOn
	// parameter.
	Message(rOn, H::MESSAGE_SWITCH_OFF);
	Run(rOn, 11, 0.1f);
	rOn.OnReset(nullptr);
	EXPECT_EQ(rOn.GetHazardState(), H::HAZARDSTATE_TURNINGON);

	m_oLevel.m_iLevelMode = 1;
	// The plate has StartOn set and is turning on at this moment, yet the level mode overrides
	// both.
	rOn.OnReset(nullptr);
	EXPECT_EQ(rOn.GetHazardState(), H::HAZARDSTATE_TURNINGOFF) << "free paint switches every hazard off";
}

TEST_F(APropHazardTest, BadHazardPointListsAreRefusedWithALog)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	struct Row
	{
		P m_oParam;
		const char* m_szLog;
	};
	// The third row has one good vector and one with a NaN: a single bad entry refuses the whole
	// list instead of being dropped from it.
	const Row aRows[] = {
	    {P::Int("HazardPointList", 3), "not a list of vectors"},
	    {P::FloatArray("HazardPointList", {1, 2, 3}), "not a list of vectors"},
	    {P::VectorArray("HazardPointList", {{1, 0, 0, 1}, {fNaN, 0, 0, 1}}), "not finite"},
	};
	for (const Row& rRow : aRows) {
		VarenTest::LogCapture oLog;
		H& rPlate = Plate({rRow.m_oParam});
		EXPECT_EQ(rPlate.GetHazardPointPool(), nullptr) << rRow.m_szLog;
		EXPECT_TRUE(oLog.Saw(rRow.m_szLog)) << rRow.m_szLog;
		AContainerHazard& rContainer = Make<AContainerHazard>({rRow.m_oParam});
		EXPECT_EQ(rContainer.GetHazardPointPool(), nullptr) << rRow.m_szLog;
	}
	// An empty list is of the right kind but still makes no pool, so users of the pool must expect
	// null.
	EXPECT_EQ(Plate({P::VectorArray("HazardPointList", {})}).GetHazardPointPool(), nullptr);
}

TEST_F(APropHazardTest, ContainersPassSwitchingToTheirExactHazardsOnly)
{
	H& rFirst = Plate({}, 81);
	H& rSecond = Hazard(H::TYPE_SPIKES, "bare.txs", {}, 82);
	EntityTest::ATestEntity& rOther = *new EntityTest::ATestEntity;
	// The fixture's list takes ownership at once; the reference stays valid for as long as the
	// entry does.
	m_vecEntities.emplace_back(&rOther);
	rOther.SetID(83);
	AContainerHazard& rContainer = Make<AContainerHazard>({}, 80, {81, 82, 83});
	EXPECT_TRUE(rContainer.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_FALSE(rContainer.IsFlagged(ABaseEntity::FLAG_Hashed));
	rContainer.OnLevelLoaded();
	EXPECT_EQ(rFirst.GetContainer(), &rContainer);
	EXPECT_EQ(rSecond.GetContainer(), &rContainer);
	// Index 2 is entity 83, which exists but is not a hazard. Its slot stays null instead of
	// moving later entries up.
	EXPECT_EQ(rContainer.GetHazard(2), nullptr);
	PutInState(rFirst, H::HAZARDSTATE_ON);
	PutInState(rSecond, H::HAZARDSTATE_ON);

	Message(rContainer, H::MESSAGE_SWITCH_OFF);
	EXPECT_EQ(rFirst.GetHazardState(), H::HAZARDSTATE_TURNINGOFF);
	// The same message ends differently by type: the plate begins its fade, while spikes without
	// sequences are off immediately.
	EXPECT_EQ(rSecond.GetHazardState(), H::HAZARDSTATE_OFF);
	// Message 3 must not switch anything. Had it reversed the hazards, the trigger after it would
	// have turned them back and both checks would fail.
	Message(rContainer, 3);
	Message(rContainer, H::MESSAGE_TRIGGER);
	EXPECT_EQ(rFirst.GetHazardState(), H::HAZARDSTATE_TURNINGON);
	EXPECT_EQ(rSecond.GetHazardState(), H::HAZARDSTATE_ON);

	Message(rContainer, AEntityIOPacket::MESSAGE_DESPAWN);
	EXPECT_TRUE(rFirst.IsFlagged(ABaseEntity::FLAG_Despawned));
	EXPECT_TRUE(rSecond.IsFlagged(ABaseEntity::FLAG_Despawned));
	// A live plate that is TURNINGON would be reversed by this trigger, so the unchanged state
	// shows that the message had no effect.
	Message(rContainer, H::MESSAGE_TRIGGER);
	EXPECT_EQ(rFirst.GetHazardState(), H::HAZARDSTATE_TURNINGON) << "despawned hazards hear nothing more";
}

} // namespace
