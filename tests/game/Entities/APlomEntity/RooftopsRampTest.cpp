// The rooftops' first ramp (tools/sampledata/SampleRooftops.h) as a player meets it: the hero
// holds W from the level's start, up the ramp along the east wall onto roof A. The ramp, the
// wall, roof A and the street are the level kit's own models, their collision built as the game
// builds a terrain instance's (ACollisionInstance2 over the model's collision block, its
// materials' friction: the walls are glass and give none). The follow camera sits off the line
// to the west, kept off the east wall, and W (forward from the camera) pushes the hero into the
// wall; the slower the frames, the further the camera swings (the controls turned by up to 30
// degrees at a quarter-second frame), and the push up the slope is that much less.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Render/TModel.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Input/APlomInputMap.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SampleRooftops.h"

namespace {

using Varen::TVector4;
using VarenFormats::WorldModelWriter;

// The rooftops' buildings by index (SampleRooftops.cpp): the east building beside the ramp, roof
// A and the east building beside roof A.
constexpr size_t ROOFTOPS_RAMP_EAST_WALL = 0;
constexpr size_t ROOFTOPS_RAMP_ROOF_A = 1;
constexpr size_t ROOFTOPS_RAMP_ROOF_A_WALL = 2;
// A frame's step: the game's rate, a slow machine's and the application's longest.
constexpr TFLOAT ROOFTOPS_RAMP_STEPS[] = {1.0f / 60.0f, 0.1f, 0.25f};
// The controls' turn into the east wall, in degrees: the camera straight behind, and as far as
// the follow camera swings at the game's rate and at a quarter-second frame.
constexpr TFLOAT ROOFTOPS_RAMP_TURNS[] = {0.0f, 15.0f, 30.0f};
// Game seconds of W held; the roll onto roof A takes about five.
constexpr TFLOAT ROOFTOPS_RAMP_SECONDS = 15.0f;

// A model that carries only its record's collision block, bound to the record's container.
class RooftopsRampModel : public Varen::TModel
{
public:
	RooftopsRampModel(Varen::TVRB* a_pVRB, Varen::TModelCollision* a_pCollision)
	{
		m_pVRB = a_pVRB;
		m_bOwnsVRB = TFALSE;
		SetCollision(a_pCollision);
	}
	~RooftopsRampModel() { m_pVRB = TNULL; }
};

// The ground under the street and the ramp: a slab whose top is the street (y 0), of the kit's
// stone, as the street's road and paving (both of the default friction).
WorldModelWriter::Model RooftopsRampGround(const SampleData::KitLevel& a_rLevel, float a_fHalfX, float a_fHalfZ)
{
	const float afMin[3] = {-a_fHalfX, 0.0f, -a_fHalfZ};
	const float afMax[3] = {a_fHalfX, 1.0f, a_fHalfZ};
	VarenFormats::CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {SampleData::KitCollisionBox(afMin, afMax)};
	oCollision.m_vecModels[0].m_vecTriangleMaterials.assign(oCollision.m_vecModels[0].m_vecTriangleMaterials.size(), 0);
	const float afCorners[4][3] = {{-a_fHalfX, 0.0f, -a_fHalfZ}, {a_fHalfX, 0.0f, -a_fHalfZ}, {a_fHalfX, 0.0f, a_fHalfZ}, {-a_fHalfX, 0.0f, a_fHalfZ}};
	WorldModelWriter::Model oModel;
	oModel.m_strName = std::string(a_rLevel.m_szPrefix) + "_ramp_test_ground";
	oModel.m_vecCells = {WorldModelWriter::Cell{{WorldModelWriter::Quad("ground", afCorners)}, {}, {}}};
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

// The level's models placed as its terrain instances, in the physics world of the hero's level.
class RooftopsRampWorld
{
public:
	explicit RooftopsRampWorld(HeroTest::HeroLevel& a_rLevel) : m_rLevel(a_rLevel) {}
	~RooftopsRampWorld()
	{
		for (std::unique_ptr<ACollisionInstance2>& rCollision : m_vecCollision)
			rCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
		m_vecCollision.clear();
		m_vecModels.clear();
		for (std::unique_ptr<Varen::TVRB>& rVRB : m_vecFiles) rVRB->Close();
	}

	// The model's collision as a terrain instance's at (x, 0, z); false when it does not load.
	bool Place(const WorldModelWriter::Model& a_rModel, float a_fX, float a_fZ)
	{
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(0);
		WorldModelWriter::Write(oImage, a_rModel);
		const std::string strFile = a_rModel.m_strName + ".vrb";
		m_rLevel.Entities().m_oFiles.Add(strFile, oImage);
		m_vecFiles.push_back(std::make_unique<Varen::TVRB>());
		Varen::TVRB* pVRB = m_vecFiles.back().get();
		if (pVRB->Load(strFile.c_str(), 0) != Varen::TVRB::ERROR_OK) return false;
		const auto* pRecord = static_cast<const Varen::TWorldModelRecord*>(pVRB->GetSymbol(("twld_" + a_rModel.m_strName).c_str()));
		if (pRecord == TNULL) return false;
		auto* pCollision = static_cast<Varen::TModelCollision*>(pRecord->m_pCollision.Get());
		if (pCollision == TNULL) return false;
		m_vecModels.push_back(std::make_unique<RooftopsRampModel>(pVRB, pCollision));
		m_vecInstances.push_back(std::make_unique<TerrainTypes::Instance>());
		TerrainTypes::Instance& rInstance = *m_vecInstances.back();
		rInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
		m_vecCollision.push_back(std::make_unique<ACollisionInstance2>());
		ACollisionInstance2& rBodies = *m_vecCollision.back();
		rBodies.SetOwner(TNULL, &rInstance);
		rBodies.Create(m_vecModels.back().get(), {ACollisionOwnerKind::TerrainInstance, &rInstance}, TFALSE, 0, TNULL);
		Varen::TMatrix44 oAt = Varen::TMatrix44::IDENTITY;
		oAt.SetTranslation(TVector4(a_fX, 0.0f, a_fZ, 1.0f));
		rBodies.UpdateTransform(oAt);
		rBodies.AddToSimulation(ACollisionInstance2::BODYKIND_All);
		return rBodies.GetNumBodies() > 0;
	}

private:
	HeroTest::HeroLevel& m_rLevel;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecFiles;
	std::vector<std::unique_ptr<RooftopsRampModel>> m_vecModels;
	std::vector<std::unique_ptr<TerrainTypes::Instance>> m_vecInstances;
	std::vector<std::unique_ptr<ACollisionInstance2>> m_vecCollision;
};

// The hero's start size on the rooftops, from the sample's level table.
TINT RooftopsRampStartSize()
{
	for (const SampleData::SampleLevelEntry& rLevel : SampleData::MenuLevels())
		if (std::string(rLevel.m_szName) == SampleData::ROOFTOPS_LEVEL) return rLevel.m_iStartPaint;
	return -1;
}

class RooftopsRampTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		m_pLevel = std::make_unique<HeroTest::HeroLevel>();
		m_pWorld = std::make_unique<RooftopsRampWorld>(*m_pLevel);
		CreateManager();
		m_pMap = std::make_unique<APlomInputMap>();
	}

	void TearDown() override
	{
		m_pMap.reset();
		m_pWorld.reset();
		m_pLevel.reset();
		GameInputTest::TearDown();
	}

	// The street, the ramp, the east walls beside it and roof A, as the kit places them.
	void PlaceRooftops()
	{
		const SampleData::KitLevel& rLevel = SampleData::RooftopsLevel();
		ASSERT_FALSE(rLevel.m_vecRamps.empty());
		const SampleData::KitRamp& rRamp = rLevel.m_vecRamps[0];
		ASSERT_TRUE(m_pWorld->Place(SampleData::KitRampModel(rLevel, 0), 0.5f * (rRamp.m_fX0 + rRamp.m_fX1),
		                            0.5f * (rRamp.m_fZ0 + rRamp.m_fZ1)));
		for (size_t uiBuilding : {ROOFTOPS_RAMP_EAST_WALL, ROOFTOPS_RAMP_ROOF_A, ROOFTOPS_RAMP_ROOF_A_WALL}) {
			const SampleData::StreetBox& rBox = rLevel.m_vecBuildings[uiBuilding].m_oBox;
			ASSERT_TRUE(m_pWorld->Place(SampleData::KitBuildingModel(rLevel, uiBuilding), 0.5f * (rBox.m_fX0 + rBox.m_fX1),
			                            0.5f * (rBox.m_fZ0 + rBox.m_fZ1)));
		}
		const float fX0 = SampleData::ROOFTOPS_ROOF_X0 - 10.0f, fX1 = SampleData::ROOFTOPS_WALL_X + 10.0f;
		const float fZ0 = SampleData::ROOFTOPS_START_Z - 20.0f, fZ1 = SampleData::ROOFTOPS_A_Z0;
		ASSERT_TRUE(m_pWorld->Place(RooftopsRampGround(rLevel, 0.5f * (fX1 - fX0), 0.5f * (fZ1 - fZ0)), 0.5f * (fX0 + fX1),
		                            0.5f * (fZ0 + fZ1)));
	}

	// One frame of a_fStep: the keyboard, the action map, the hero's input, the physics' fixed
	// steps for the frame and the entities' tick.
	void Frame(APlomEntity& a_rHero, TFLOAT a_fStep)
	{
		Update(a_fStep);
		m_pMap->Update(a_fStep);
		a_rHero.UpdateInput(a_fStep, 0);
		m_pLevel->Physics().Update(a_fStep);
		AEntityFactory::GetSingleton()->Tick(a_fStep, TFALSE);
	}

	std::unique_ptr<HeroTest::HeroLevel> m_pLevel;
	std::unique_ptr<RooftopsRampWorld> m_pWorld;
	std::unique_ptr<APlomInputMap> m_pMap;
};

// W held at every frame step, with the controls turned into the east wall as far as the camera
// turns them: from the level's start, and from rest at the ramp's foot (a player who stopped
// there), the hero rolls up the ramp and onto roof A. A player on a slow machine gets up as one
// on a fast one.
TEST_F(RooftopsRampTest, WHeldRollsUpTheRampOntoRoofAAtEveryFrameStep)
{
	PlaceRooftops();
	m_pLevel->m_oNeighbours.m_iStartSize = RooftopsRampStartSize();
	ASSERT_GE(m_pLevel->m_oNeighbours.m_iStartSize, 0);
	const SampleData::KitRamp& rRamp = SampleData::RooftopsLevel().m_vecRamps[0];
	const struct
	{
		const char* m_szName;
		TFLOAT m_fZ;
	} aStarts[] = {{"the level's start", SampleData::ROOFTOPS_START_Z}, {"the ramp's foot", rRamp.m_fZ0 - 2.0f}};
	for (const auto& rStart : aStarts) {
		for (const TFLOAT fStep : ROOFTOPS_RAMP_STEPS) {
			for (const TFLOAT fTurn : ROOFTOPS_RAMP_TURNS) {
				SCOPED_TRACE(testing::Message() << "from " << rStart.m_szName << ", frame " << fStep << " s, controls turned " << fTurn
				                                << " degrees into the wall");
				APlomEntity* pHero = m_pLevel->CreateHero();
				ASSERT_NE(pHero, nullptr);
				const TFLOAT r = pHero->GetRadius();
				pHero->SetBodyPosition(TVector4(SampleData::ROOFTOPS_LINE_X, -r, rStart.m_fZ, 1.0f));
				const TFLOAT fTurnRadians = fTurn * 3.14159265f / 180.0f;
				APlomEntityTestAccess::ControlDirection(*pHero) = TVector4(std::sin(fTurnRadians), 0.0f, std::cos(fTurnRadians), 0.0f);
				Key(APlomInputMap::ms_aKeyboardBindings[APlomInputMap::ACTION_Up].m_iValue, TTRUE);
				TFLOAT fHighest = 0.0f;
				TFLOAT fFarthest = rStart.m_fZ;
				TBOOL bOnRoof = TFALSE;
				for (TFLOAT fTime = 0.0f; fTime < ROOFTOPS_RAMP_SECONDS && !bOnRoof; fTime += fStep) {
					Frame(*pHero, fStep);
					const TVector4 vAt = pHero->GetBodyPosition();
					fHighest = std::max(fHighest, -vAt.y - r);
					fFarthest = std::max(fFarthest, vAt.z);
					bOnRoof = vAt.z > SampleData::ROOFTOPS_A_Z0 + r && std::fabs(-vAt.y - r - SampleData::ROOFTOPS_ROOF_A) < 0.1f;
				}
				Key(APlomInputMap::ms_aKeyboardBindings[APlomInputMap::ACTION_Up].m_iValue, TFALSE);
				Frame(*pHero, fStep);
				EXPECT_TRUE(bOnRoof) << "the hero came no higher than " << fHighest << " and no farther than z " << fFarthest;
				m_pLevel->DestroyHero(pHero);
			}
		}
	}
}

} // namespace
