// The colour change of painted buildings on the headless device: buildings of three world
// materials ("wall", "roof", "window_a") in a terrain instance's mesh table, the four solid
// models (one bone, one 1-second sequence, one skin mesh each) and the four splat frames, with
// the players, cameras and patterns given by a fake of the paint world's neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PatternSettingsWriter.h"

namespace {

using namespace Varen;
using SkinTest::SkinDeviceTest;
using SkinTest::SkinVertex;
using VarenFormats::PatternSettingsWriter;
using VarenFormats::RecordImage;
typedef AJellyShader J;
namespace TT = TerrainTypes;

constexpr TUINT32 GREY = 0xFF808080;
constexpr TUINT32 RED = 0xFFFF0000;
// The frame counts expected below are worked out from this length; changing it changes them.
constexpr TFLOAT SOLID_SECONDS = 1.0f;
constexpr int NUM_SOLID_MODELS = 4;
// The position in this array is the fixture's own index for a solid; the value is the type that
// picks the model's name in s_aszSolidModels. The two must not be mixed up.
const TINT s_aiSolidTypes[NUM_SOLID_MODELS] = {J::SOLID_Drip, J::SOLID_MPDrip, J::SOLID_Cone, J::SOLID_FastDrip};

// Players 0-3 have heroes; -1 is no player.
class JellyNeighbours final : public APaintNeighbours
{
public:
	// The fake installs itself and keeps whatever was there before, which the destructor puts
	// back. As a member of the fixture it is in place before SetUp runs and until after TearDown,
	// so the shader can ask it at any point of a test.
	JellyNeighbours() { m_pPrevious = Install(this); }
	~JellyNeighbours() override { Install(m_pPrevious); }

	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	TINT GetNumActiveCameras() override { return m_iCameras; }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		// The address only identifies the player's hero. It points at plain longs, not at an
		// entity, so nothing may read through it; the methods below that take a hero ignore it for
		// that reason. A player outside 0 to 3 gets null.
		return a_iPlayer >= 0 && a_iPlayer < 4 ? reinterpret_cast<ABaseEntity*>(&m_aHeroes[a_iPlayer]) : nullptr;
	}
	TINT GetHeroColour(ABaseEntity*) override { return m_iHeroColour; }
	TVector4 GetBodyPosition(ABaseEntity*) override { return m_vHero; }
	// The pattern asked about is ignored: every paint by a player with a plain hero colour gets
	// m_iNextPattern, which lets a test choose the result.
	TINT NextPattern(TINT) override { return m_iNextPattern; }
	TTexture* GetPatternTexture(TINT) override { return m_pPattern; }
	TINT GetPatternBlendType(TINT) override { return 3; }

	TINT m_iGameType = GAMETYPE_MP_NONE;
	TINT m_iCameras = 1;
	TINT m_iHeroColour = 1;
	TVector4 m_vHero = TVector4(0.0f, 0.0f, -20.0f, 1.0f);
	TINT m_iNextPattern = 5;
	TTexture* m_pPattern = nullptr;

private:
	APaintNeighbours* m_pPrevious;
	long m_aHeroes[4] = {};
};

// Skeleton records of one solid: one bone, one clamped sequence of SOLID_SECONDS.
struct SolidRecords
{
	// Raw aligned storage, so that the whole struct can be cleared by assignment and MakeSolid can
	// then build the skeleton in place.
	alignas(TSkeleton) TUINT8 m_aSkeleton[sizeof(TSkeleton)];
	TSkeletonBone m_oBone;
	TSkeletonSequence m_oSequence;
	TSkeletonSequenceBone m_oTrack;
	TModelSkeletonHeader m_oHeader;

	TSkeleton* Skeleton() { return reinterpret_cast<TSkeleton*>(m_aSkeleton); }
};

// A paintable instance with its model, its terrain record and a mesh table of three meshes.
struct Building
{
	static constexpr int NUM_MESHES = 3;

	TModel m_oModel;
	AModelInstance2 m_oInstance{nullptr, TFALSE, TFALSE};
	TT::Instance m_oTerrain{};
	TT::InstanceMaterialList m_oTable{};
	TT::InstanceMaterialEntry m_aEntries[NUM_MESHES]{};
	// The materials the building was made with. The table's entries change while copies are lent,
	// so the tests compare the two to see that each mesh got its own back.
	TWorldMaterialHAL* m_apOwn[NUM_MESHES] = {};
	TFLOAT m_afTexScale[2] = {0.0f, 0.0f};
	TINT8 m_iPattern = 0;
	TINT16 m_iTexScaleIndex = 0;

	// The target holds addresses of this object's fields, and its key is the object itself. The
	// building must therefore stay where it is for as long as a transition may use them; the
	// fixture keeps each one in its own heap allocation so that a growing list does not move it.
	J::Target Target()
	{
		J::Target oTarget;
		oTarget.m_pKey = this;
		oTarget.m_pModel = &m_oInstance;
		oTarget.m_pInstance = &m_oTerrain;
		oTarget.m_iTexScaleIndex = m_iTexScaleIndex;
		oTarget.m_pfTexScale = m_afTexScale;
		oTarget.m_piPattern = &m_iPattern;
		oTarget.m_szGrassTexture = "grown";
		return oTarget;
	}
	TWorldMaterialHAL* Mesh(int a_iMesh) const
	{
		// Gives whatever the table holds now, which during a draw may be a lent copy and not the
		// mesh's own material.
		return static_cast<TWorldMaterialHAL*>(m_aEntries[a_iMesh].material.Get());
	}
};

class JellyShaderTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		// Another test may have left a system manager in place; the flag makes TearDown destroy it
		// only when this fixture created it.
		if (!TSystemManager::IsSingletonCreated()) {
			ASSERT_TRUE(TSystemManager::Create());
			m_bOwnSystem = true;
		}
		NextFrame();
		if (TModelManager::GetSingleton() == nullptr) m_pModels = new TModelManager();
		// The folder is a static setting of the world shader, so it is set before the shader is
		// created, and TearDown puts the normal one back for later tests.
		TWorldShaderHAL::SetCacheFolder(m_oWorldCache.Path().c_str());
		m_pWorld = new TWorldShaderHAL();
		ASSERT_TRUE(m_pWorld->Create());
		for (int i = 0; i < J::NUM_SPLAT_TEXTURES; i++) m_apSplats[i] = Texture(0xFF000000u | TUINT32(i));
		// The names and the solid models have to be in place before AJellyShader::Create, which
		// finds the splat frames and the solids among the loaded resources.
		for (int i = 0; i < J::NUM_SPLAT_TEXTURES; i++) m_apSplats[i]->m_szName = J::s_aszSplatTextures[i];
		m_pGrown = Texture(0xFF00FF00u);
		m_pGrown->m_szName = "grown";
		m_pWallTexture = Texture(0xFF808080u);
		m_pLightMap = Texture(0xFFFFFFFFu);
		m_oNeighbours.m_pPattern = Texture(0xFF0000FFu);
		for (int i = 0; i < NUM_SOLID_MODELS; i++) MakeSolid(i);
		m_pJelly = new AJellyShader();
		ASSERT_TRUE(m_pJelly->Create());
	}

	void TearDown() override
	{
		// SetUp can stop at a failed assertion before the shader exists. When it does exist it
		// goes first, because its slots still point at the buildings, their tables and the solids
		// that are released below.
		if (m_pJelly != nullptr) {
			m_pJelly->ResetAll();
			m_pJelly->Destroy();
			delete m_pJelly;
		}
		for (auto& rpBuilding : m_vecBuildings) {
			// The materials belong to the world shader, so they are destroyed while it still
			// exists, and after ResetAll has put them back into the tables.
			for (TWorldMaterialHAL* pMaterial : rpBuilding->m_apOwn) pMaterial->DestroyMaterial();
			rpBuilding->m_oInstance.ReleaseModelInstance();
		}
		m_vecBuildings.clear();
		for (TModel*& rpModel : m_apSolidModels) {
			// The mesh pointer leads into a member array of the fixture, not to memory of the
			// model, so it is taken out before the model is deleted.
			rpModel->GetLOD(0).m_ppMeshes = nullptr;
			rpModel->GetLOD(0).m_iMeshCount = 0;
			delete rpModel;
			rpModel = nullptr;
		}
		m_pWorld->OnDestroy();
		delete m_pWorld;
		TWorldShaderHAL::SetCacheFolder(TWorldShaderHAL::CACHE_FOLDER);
		delete m_pModels;
		if (m_bOwnSystem) TSystemManager::Destroy();
		SkinDeviceTest::TearDown();
	}

	void MakeSolid(int a_iIndex)
	{
		SolidRecords& rRecords = s_aSolidRecords[a_iIndex];
		// The records are static and shared by all tests, so each setup starts by clearing what
		// the previous test left in them.
		rRecords = SolidRecords{};
		TSkeleton* pSkeleton = new (rRecords.m_aSkeleton) TSkeleton();
		pSkeleton->m_iBoneCount = 1;
		pSkeleton->m_iSequenceCount = 1;
		pSkeleton->m_iAnimationSlots = 2;
		pSkeleton->m_pBones = &rRecords.m_oBone;
		pSkeleton->m_SkeletonSequences = &rRecords.m_oSequence;
		rRecords.m_oBone.m_iParentBone = -1;
		rRecords.m_oBone.m_oTransform = TMatrix44::IDENTITY;
		rRecords.m_oBone.m_oTransformInv = TMatrix44::IDENTITY;
		rRecords.m_oSequence.m_pSeqBones = &rRecords.m_oTrack;
		rRecords.m_oSequence.m_fDuration = SOLID_SECONDS;
		rRecords.m_oSequence.m_uiMode = 1;
		rRecords.m_oSequence.m_iBoundingSphere = -1;

		TModel* pModel = new TModel();
		// Registered under the very name the shader's own table holds for this type; any other
		// name and the solid would not be found.
		pModel->RegisterResource(J::s_aszSolidModels[s_aiSolidTypes[a_iIndex]]);
		pModel->SetName(J::s_aszSolidModels[s_aiSolidTypes[a_iIndex]]);
		pModel->SetSkeleton(&rRecords.m_oHeader, pSkeleton, TFALSE);
		ASkinMaterialHAL* pMaterial = Material(0);
		m_apSolidMeshes[a_iIndex] = Mesh(pMaterial, {SkinVertex(0, 0, 0, 0), SkinVertex(1, 0, 0, 0), SkinVertex(0, 1, 0, 0)},
		                                 {0, 1, 2}, {0});
		pModel->GetLOD(0).m_iMeshCount = 1;
		pModel->GetLOD(0).m_ppMeshes = &m_apSolidMeshes[a_iIndex];
		// The radius starts at 3 so that the pool test can see Create set it to 0.
		pModel->GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, 0, 0), 3.0f);
		m_apSolidModels[a_iIndex] = pModel;
	}

	// A created world material of blend mode 0 with a wall texture and a light map.
	TWorldMaterialHAL* WorldMaterial(const char* a_szName)
	{
		TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(m_pWorld->CreateMaterial(a_szName));
		pMaterial->SetName(a_szName);
		pMaterial->SetTextureNum(2);
		// Stage 0 is the wall and stage 1, the last, the light map. Grass that finishes gets its
		// grown texture in stage 1, and a splat or a glint is added as stage 2.
		pMaterial->SetTexture(0, m_pWallTexture);
		pMaterial->SetTexture(1, m_pLightMap);
		pMaterial->Create(0);
		return pMaterial;
	}

	// A light-mapped building with the colour effect at a_rvPosition whose box (model space)
	// has centre (0, -5, 0) and half extents (4, 5, 2).
	Building* NewBuilding(const TVector4& a_rvPosition = TVector4(0, 0, 0, 1), TUINT32 a_uiType = TT::InstanceType_Building)
	{
		auto pBuilding = std::make_unique<Building>();
		const std::string strName = "building" + std::to_string(m_vecBuildings.size());
		m_vecNames.push_back(strName);
		pBuilding->m_oModel.RegisterResource(m_vecNames.back().c_str());
		pBuilding->m_oModel.GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, -5, 0), 6.0f);
		pBuilding->m_oInstance.SetModelInstance(pBuilding->m_oModel.CreateInstance());
		TMatrix44 oMatrix = TMatrix44::IDENTITY;
		oMatrix.SetTranslation(a_rvPosition);
		pBuilding->m_oInstance.SetTransform(oMatrix);
		// Flags under which a paint starts a transition, including the visible bit that the shader
		// takes away while it draws the building itself. Tests remove bits from here to see a
		// paint refused.
		pBuilding->m_oTerrain.m_uiFlags = a_uiType | TT::InstanceFlags_LightMapped | TT::InstanceFlags_ColourEffect |
		                                  TT::InstanceFlags_Active | TT::InstanceFlags_Visible;
		pBuilding->m_oTerrain.m_szModel = "bldg_a.txs";
		const char* aszNames[Building::NUM_MESHES] = {"wall", "roof", "window_a"};
		for (int i = 0; i < Building::NUM_MESHES; i++) {
			// Each mesh gets a material of its own, so a change to one mesh, such as a pattern on
			// the wall, cannot show on another. The names matter: the window is treated
			// differently from the wall and the roof.
			pBuilding->m_apOwn[i] = WorldMaterial(aszNames[i]);
			pBuilding->m_aEntries[i].material = pBuilding->m_apOwn[i];
		}
		pBuilding->m_oTable.count = Building::NUM_MESHES;
		pBuilding->m_oTable.entries = pBuilding->m_aEntries;
		const float afBox[6] = {0, -5, 0, 4, 5, 2};
		std::memcpy(pBuilding->m_oTable.m_afBox, afBox, sizeof(afBox));
		pBuilding->m_oTerrain.materials = &pBuilding->m_oTable;
		// Buildings are numbered in the order they are made, so no two share an index.
		pBuilding->m_iTexScaleIndex = TINT16(m_vecBuildings.size());
		m_vecBuildings.push_back(std::move(pBuilding));
		// The pointer stays good when more buildings are added, since the list moves only the
		// owning pointers.
		return m_vecBuildings.back().get();
	}

	void Paint(Building* a_pBuilding, TINT a_iSolid = J::SOLID_Drip, TINT a_iPlayer = 0, TFLOAT a_fSpeed = 1.0f)
	{
		// Always from GREY to RED, so a test can tell the state by the ambient colour alone: GREY
		// is unchanged and RED has taken the new colour.
		m_pJelly->StartTransition(a_pBuilding->Target(), GREY, RED, a_iSolid, a_iPlayer, a_fSpeed);
	}

	// One viewport draw: prepare, draw with the camera, then the renderer's flush of every table.
	void Draw(TFLOAT a_fDeltaTime, TINT a_iViewport = 0)
	{
		// Update takes material copies out of the pool and hides the building; Render queues the
		// passes with those copies; by the end of the flush they are back in the pool. Leaving out
		// a step would leave copies lent.
		m_pJelly->Update(a_fDeltaTime);
		m_pJelly->Render(a_fDeltaTime, &m_oCamera, a_iViewport);
		FlushTables();
	}

	static void FlushTables()
	{
		// Every table in the chain is flushed, not just the shader's own, so that no packet stays
		// behind for the next draw.
		for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != nullptr; pTable = pTable->GetNextTable())
			pTable->Flush();
	}

	// The end of a frame.
	void EndFrame()
	{
		// Solids move once per frame, however many viewports draw. These flags are what allows
		// them to move again, so a test that draws several frames calls this between them.
		m_pJelly->ClearFrameFlags();
		NextFrame();
	}
	static void NextFrame() { TSystemManager::GetSingleton()->Update(); }

	TFLOAT SolidTime(int a_iSlot)
	{
		const J::BuildingConfig& rConfig = m_pJelly->GetConfig(a_iSlot);
		TModelInstance* pSolid = rConfig.m_apSolids[rConfig.m_eSolid];
		TAnimation* pAnimation = pSolid->GetSkeletonInstance()->IsAnimating(0);
		// -1 means that no animation is running, which keeps it apart from a solid that has one
		// but still waits at time 0.
		return pAnimation != nullptr ? pAnimation->GetTime() : -1.0f;
	}

	// Whether the mesh's own material wears the player's pattern.
	bool HasPattern(const Building* a_pBuilding, int a_iMesh) const
	{
		const TWorldMaterialHAL* pMaterial = a_pBuilding->Mesh(a_iMesh);
		for (int i = 0; i < pMaterial->GetTextureNum(); i++) {
			// Both conditions must hold in the same stage: the player's texture alone is not
			// enough without the scaled coordinates.
			if (pMaterial->GetTexture(i) == m_oNeighbours.m_pPattern &&
			    pMaterial->GetTexCoordGen(i) == TWorldMaterialHAL::TEXCOORDGEN_SCALE)
				return true;
		}
		return false;
	}

	static SolidRecords s_aSolidRecords[NUM_SOLID_MODELS];
	SkinTest::TempFolder m_oWorldCache{"jelly_world_cache"};
	TModelManager* m_pModels = nullptr;
	bool m_bOwnSystem = false;
	TWorldShaderHAL* m_pWorld = nullptr;
	AJellyShader* m_pJelly = nullptr;
	JellyNeighbours m_oNeighbours;
	ACamera m_oCamera;
	TTexture* m_apSplats[J::NUM_SPLAT_TEXTURES] = {};
	TTexture* m_pGrown = nullptr;
	TTexture* m_pWallTexture = nullptr;
	TTexture* m_pLightMap = nullptr;
	TMesh* m_apSolidMeshes[NUM_SOLID_MODELS] = {};
	TModel* m_apSolidModels[NUM_SOLID_MODELS] = {};
	std::vector<std::unique_ptr<Building>> m_vecBuildings;
	std::vector<std::string> m_vecNames;
};

SolidRecords JellyShaderTest::s_aSolidRecords[NUM_SOLID_MODELS];

TEST_F(JellyShaderTest, PoolHoldsSolidSkinAndWorldMaterialsAfterCreateAndNothingAfterDestroy)
{
	// Four solids, one mesh each, two skin passes.
	EXPECT_EQ(m_pJelly->CountSkinRecords(), 8);
	EXPECT_EQ(m_pJelly->CountWorldRecords(), 440);
	// Equal to the number of records, so none is lent before the first paint.
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
	EXPECT_EQ(m_pJelly->GetSplatTexture(3), m_apSplats[3]);
	EXPECT_EQ(m_apSplats[3]->GetAddressU(), TUINT32(TTexture::ADDRESS_CLAMP));
	EXPECT_EQ(m_apSolidModels[0]->GetLOD(0).GetBoundingSphere().m_fRadius, 0.0f);

	// Remembered before any draw, because the shader puts its own material on the solid's mesh
	// while it works; Destroy has to give this one back.
	TMaterial* pSolidOwn = m_apSolidMeshes[0]->GetMaterial();
	Building* pBuilding = NewBuilding();
	Paint(pBuilding);
	Draw(0.01f);
	m_pJelly->ResetAll();
	EXPECT_TRUE(m_pJelly->Destroy());
	EXPECT_EQ(m_pJelly->CountSkinRecords(), 0);
	EXPECT_EQ(m_pJelly->CountWorldRecords(), 0);
	EXPECT_EQ(m_apSolidMeshes[0]->GetMaterial(), pSolidOwn);
	// The callback is static and would outlive the shader, so Destroy has to clear it, or later
	// world draws would call into an object that is gone.
	EXPECT_EQ(TWorldMaterialHAL::s_pfnPreRenderCallback, nullptr);
	// A second level makes them again.
	EXPECT_TRUE(m_pJelly->Create());
	EXPECT_EQ(m_pJelly->CountWorldRecords(), 440);
}

TEST_F(JellyShaderTest, SinglePlayerRotatesTwoSlotsAndAThirdPaintFinishesTheOldestWithItsPattern)
{
	Building* pA = NewBuilding();
	Building* pB = NewBuilding();
	Building* pC = NewBuilding();
	Paint(pA);
	Paint(pB);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_oBuilding.m_pKey, pA);
	EXPECT_EQ(m_pJelly->GetConfig(1).m_oBuilding.m_pKey, pB);
	EXPECT_FALSE(HasPattern(pA, 0));

	// Two slots serve single player, so the third paint takes slot 0 and finishes A there: new
	// colour and pattern at once, no further effect.
	Paint(pC);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_oBuilding.m_pKey, pC);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pA));
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pB));
	EXPECT_EQ(pA->m_oInstance.GetAmbientColour(), RED);
	EXPECT_TRUE(HasPattern(pA, 0));
	EXPECT_TRUE(HasPattern(pA, 1));
	EXPECT_FALSE(HasPattern(pA, 2)) << "windows take no pattern";
	EXPECT_EQ(pA->m_iPattern, 5);
	// The value is the next slot to be given out: 0, 1 and 0 were taken, so 1 follows.
	EXPECT_EQ(m_pJelly->GetCurrentConfig(), 1);
}

TEST_F(JellyShaderTest, GrassHoldsSlotTwoAndABuildingMeetingItTakesItsColourAtOnce)
{
	Building* pGrass1 = NewBuilding(TVector4(0, 0, 0, 1), TT::InstanceType_Grass);
	Building* pGrass2 = NewBuilding(TVector4(0, 0, 0, 1), TT::InstanceType_Grass);
	Building* pA = NewBuilding();
	Building* pB = NewBuilding();
	Building* pC = NewBuilding();
	// The slots go as follows: the first grass takes 0, A takes 1, B gets none and leaves the turn
	// at 2, the second grass takes 2, and the turn wraps so that C takes 0.
	Paint(pGrass1, J::SOLID_Cone, -1);
	EXPECT_EQ(m_pJelly->GetGrassCount(), 1);
	// A running grass raises the count from two slots to three.
	EXPECT_EQ(m_pJelly->GetNumConfigs(), 3);
	Paint(pA);
	EXPECT_EQ(m_pJelly->GetConfig(1).m_oBuilding.m_pKey, pA);
	// The rotation stands at slot 2, which only grass takes in single player.
	Paint(pB);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pB));
	// Without a slot the building skips the effect altogether and simply wears the new colour.
	EXPECT_EQ(pB->m_oInstance.GetAmbientColour(), RED);
	EXPECT_EQ(m_pJelly->GetCurrentConfig(), 2);
	Paint(pGrass2, J::SOLID_Cone, -1);
	EXPECT_EQ(m_pJelly->GetConfig(2).m_oBuilding.m_pKey, pGrass2);
	EXPECT_EQ(m_pJelly->GetGrassCount(), 2);
	// Slot 0's running grass is finished for the next building and uncounted.
	Paint(pC);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_oBuilding.m_pKey, pC);
	// Pushing a grass out of its slot lowers the count from 2 to 1, unlike FinishInstance, which
	// leaves it.
	EXPECT_EQ(m_pJelly->GetGrassCount(), 1);
	EXPECT_EQ(pGrass1->Mesh(0)->GetTexture(1), m_pGrown);
}

TEST_F(JellyShaderTest, FourCamerasUseFourSlotsAndSlotsBeyondTheCountStayInTransition)
{
	m_oNeighbours.m_iGameType = 1;
	m_oNeighbours.m_iCameras = 4;
	std::vector<Building*> vecBuildings;
	for (int i = 0; i < 5; i++) vecBuildings.push_back(NewBuilding());
	for (int i = 0; i < 4; i++) Paint(vecBuildings[i], J::SOLID_MPDrip, i);
	for (int i = 0; i < 4; i++) EXPECT_EQ(m_pJelly->GetConfig(i).m_oBuilding.m_pKey, vecBuildings[i]);
	// Four paints filled slots 0 to 3 and the turn wrapped to the start.
	EXPECT_EQ(m_pJelly->GetCurrentConfig(), 0);

	m_oNeighbours.m_iCameras = 1;
	// The count is worked out from the cameras each time, so it can drop below a slot in use. The
	// building in slot 3 must still be reported as in transition, or it could be painted twice.
	EXPECT_EQ(m_pJelly->GetNumConfigs(), 2);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(vecBuildings[3]));
	// One camera in a multiplayer game: the single-player count, without the slot-2 rule.
	Paint(vecBuildings[4], J::SOLID_MPDrip, 0);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_oBuilding.m_pKey, vecBuildings[4]);
}

TEST_F(JellyShaderTest, ResetAllKeepsTheNewColourWithoutPatternAndRestartsTheCounters)
{
	Building* pA = NewBuilding();
	Building* pGrass = NewBuilding(TVector4(0, 0, 0, 1), TT::InstanceType_Grass);
	Paint(pA);
	Paint(pGrass, J::SOLID_Cone, -1);
	Draw(0.01f);
	EXPECT_EQ(pA->Mesh(0), pA->m_apOwn[0]) << "jelly materials are lent only inside a draw";
	// Moves the counter off 0, so that the restart checked below is a real change.
	m_pJelly->AllocTexScaleIndex();
	m_pJelly->ResetAll();
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pA));
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pGrass));
	EXPECT_EQ(pA->m_oInstance.GetAmbientColour(), RED);
	// A reset gives the colour but no pattern, where FinishAll and a normal end give both. The
	// visible bit has to come back as well, as the draw had cleared it.
	EXPECT_FALSE(HasPattern(pA, 0));
	EXPECT_TRUE(pA->m_oTerrain.m_uiFlags & TT::InstanceFlags_Visible);
	EXPECT_EQ(m_pJelly->GetGrassCount(), 0);
	EXPECT_EQ(m_pJelly->GetCurrentConfig(), 0);
	EXPECT_EQ(m_pJelly->AllocTexScaleIndex(), 0);
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
}

TEST_F(JellyShaderTest, TexScaleIndicesEndAtTheWorldShadersTable)
{
	VarenTest::AssertCapture oCapture;
	// Asserted rather than expected, so a wrong index stops the loop at its first occurrence.
	for (int i = 0; i < TWorldShaderHAL::MAX_TEX_SCALES; i++) ASSERT_EQ(m_pJelly->AllocTexScaleIndex(), i);
	EXPECT_EQ(m_pJelly->AllocTexScaleIndex(), -1);
	EXPECT_EQ(m_pJelly->AllocTexScaleIndex(), -1);
	// The paint world's neighbours hand out the same counter.
	EXPECT_EQ(APaintNeighbours::Get().NextTexScaleIndex(), -1);
	// One counter serves both callers: after the reset the neighbours take 0 and the shader itself
	// then gets 1. A second call past the end still gives -1, so the counter does not wrap.
	m_pJelly->ResetAll();
	EXPECT_EQ(APaintNeighbours::Get().NextTexScaleIndex(), 0);
	EXPECT_EQ(m_pJelly->AllocTexScaleIndex(), 1);
}

TEST_F(JellyShaderTest, GateOnTheInstanceFlagsAndItsMeshTable)
{
	Building* pPlain = NewBuilding();
	// With both bits gone the paint is refused. Setting only the active bit again is enough, even
	// though the colour effect bit stays clear.
	pPlain->m_oTerrain.m_uiFlags &= ~TUINT32(TT::InstanceFlags_ColourEffect | TT::InstanceFlags_Active);
	Paint(pPlain);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pPlain));
	pPlain->m_oTerrain.m_uiFlags |= TT::InstanceFlags_Active;
	Paint(pPlain);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pPlain));

	Building* pNoTable = NewBuilding();
	// Without a mesh table there is nothing to lend copies into, so the paint is refused although
	// all flags are set.
	pNoTable->m_oTerrain.materials = nullptr;
	Paint(pNoTable);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pNoTable));
	pNoTable->m_oTerrain.materials = &pNoTable->m_oTable;
}

TEST_F(JellyShaderTest, SolidStandsOnTheFootprintScaledAndTurned)
{
	// Turned a quarter about Y: the box's x half extent lies along world z.
	Building* pBuilding = NewBuilding(TVector4(10, 0, 20, 1));
	TMatrix44 oTurned = TMatrix44::IDENTITY;
	oTurned.RotateY(1.5707964f);
	oTurned.SetTranslation(TVector4(10, 0, 20, 1));
	pBuilding->m_oInstance.SetTransform(oTurned);
	Paint(pBuilding, J::SOLID_FastDrip);
	TModelInstance* pSolid = m_pJelly->GetConfig(0).m_apSolids[J::SOLID_FastDrip];
	const TVector3& vScale = pSolid->GetTransform().GetScale();
	// The scale is in the solid's own axes: half extents 4, 5 and 2 give 24, 13.25 and 12. The
	// quarter turn goes into the solid's rotation and does not swap x and z.
	EXPECT_NEAR(vScale.x, 4 * 6.0f, 1e-3f);
	EXPECT_NEAR(vScale.y, 5 * 2.65f, 1e-3f);
	EXPECT_NEAR(vScale.z, 2 * 6.0f, 1e-3f);
	const TVector4& rvPosition = pSolid->GetTransform().GetMatrix().GetTranslation();
	// The box centre (0, -5, 0) turned stays above the origin; the solid stands at its foot.
	EXPECT_NEAR(rvPosition.x, 10.0f, 1e-3f);
	EXPECT_NEAR(rvPosition.y, -5.0f - 5.0f, 1e-3f);
	EXPECT_NEAR(rvPosition.z, 20.0f, 1e-3f);

	struct Case
	{
		float m_fTurn;
		float m_fExpected;
	};
	// Turns come back between 0 and 2 pi: a quarter turn backwards, -1.5708, is reported as
	// 4.7124.
	const Case aCases[] = {{0.0f, 0.0f}, {1.5707964f, 1.5707964f}, {-1.5707964f, 4.712389f}, {3.1415927f, 3.1415927f}};
	for (const Case& rCase : aCases) {
		TMatrix44 oWorld = TMatrix44::IDENTITY;
		oWorld.RotateY(rCase.m_fTurn);
		const J::Footprint oFootprint = J::ComputeFootprint(oWorld, TVector4(4, 5, 2, 0), TFALSE);
		EXPECT_NEAR(oFootprint.m_fTurn, rCase.m_fExpected, 1e-3f) << rCase.m_fTurn;
		EXPECT_NEAR(oFootprint.m_vHalfExtents.x, 4.0f, 1e-3f);
		EXPECT_NEAR(oFootprint.m_vHalfExtents.z, 2.0f, 1e-3f);
	}
	// The world-box footprint: an eighth turn widens both horizontal extents.
	TMatrix44 oEighth = TMatrix44::IDENTITY;
	oEighth.RotateY(0.7853982f);
	// The last argument asks for the box along the world axes. At an eighth turn each horizontal
	// extent is (4 + 2) x 0.7071 = 4.243, and the turn is 0 because it is already contained in the
	// extents.
	const J::Footprint oBox = J::ComputeFootprint(oEighth, TVector4(4, 5, 2, 0), TTRUE);
	EXPECT_NEAR(oBox.m_vHalfExtents.x, 6.0f * 0.7071068f, 1e-3f);
	EXPECT_NEAR(oBox.m_vHalfExtents.z, 6.0f * 0.7071068f, 1e-3f);
	EXPECT_EQ(oBox.m_fTurn, 0.0f);
}

TEST_F(JellyShaderTest, ProjectorAimsTheSplatCentreAtTheBuilding)
{
	Building* pBuilding = NewBuilding(TVector4(0, 0, 40, 1));
	// The hero stands at z 20 and the building at z 40, so the projector looks along +z with the
	// hero between them.
	m_oNeighbours.m_vHero = TVector4(0, -5, 20, 1);
	Paint(pBuilding);
	const TWorldShaderHAL::ProjTexture& rRecord = m_pWorld->GetProjTexture(0);
	EXPECT_EQ(rRecord.m_uiColour, RED);
	// The projector aims at the box centre (model (0, -5, 0)) moved by -0.3 d in y; that point
	// lands on the splat's centre texel.
	const TFLOAT fDistance = 3.0f * 3.732051f;
	TVector4 vView;
	// The first matrix takes a point of the model, not of the world: the building's offset of 40
	// is already in it. With d = 11.196 the point is (0, -8.359, 0), and its depth in view is 40 -
	// 20 + 11.196 = 31.196.
	TMatrix44::TransformVector(vView, rRecord.m_oMatrixA, TVector4(0, -5 - 0.3f * fDistance, 0, 1));
	TVector4 vTex;
	TMatrix44::TransformVector(vTex, rRecord.m_oMatrixB, vView);
	// Checked before the divisions: a point at or behind the projector has no valid texture
	// position.
	ASSERT_GT(vTex.w, 0.0f);
	EXPECT_NEAR(vTex.x / vTex.w, 0.5f, 1e-4f);
	EXPECT_NEAR(vTex.y / vTex.w, 0.5f, 1e-4f);
	// The projector stands min(3 x 3.732051, 30) behind the hero.
	EXPECT_NEAR(vView.z, 20.0f + fDistance, 0.05f);
	// 0.349 radians are 20 degrees: 2.747 / 1.778 x 0.5 = 0.773. The half is there because the
	// matrix maps straight to texture coordinates from 0 to 1 and not to clip space from -1 to 1.
	EXPECT_NEAR(J::ComputeProjectorProjection(TTRUE).m_f11, 1.0f / std::tan(0.34906585f) / 1.7777778f * 0.5f, 1e-4f);
}

TEST_F(JellyShaderTest, PaintWithoutPlayerHasNoProjectorSplatOrPattern)
{
	Building* pBuilding = NewBuilding();
	Paint(pBuilding, J::SOLID_Drip, -1);
	// Player -1 has no hero, so there is no position to project from and no colour to pick a
	// pattern by.
	EXPECT_FALSE(m_pJelly->GetConfig(0).m_bProjector);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_iPattern, -1);
	m_pJelly->Update(0.01f);
	// Two stages are the wall and the light map; a third would be the splat, which must not appear
	// here.
	for (auto it = m_pJelly->GetConfig(0).m_aPassLists[2].Begin(); it != m_pJelly->GetConfig(0).m_aPassLists[2].End(); ++it)
		EXPECT_EQ(it->m_pWorldMat->GetTextureNum(), 2);
	m_pJelly->Render(0.01f, &m_oCamera, 0);
	FlushTables();
	// FinishAll normally applies the pattern, so its absence afterwards comes from the slot's -1.
	m_pJelly->FinishAll();
	EXPECT_FALSE(HasPattern(pBuilding, 0));
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), RED);
}

TEST_F(JellyShaderTest, InkPaintsTheInkPatternAndPatternsAboveFifteenNone)
{
	Building* pInk = NewBuilding();
	// The ink bit overrides the choice of pattern: the fake would still answer 5, yet the slot
	// gets 16.
	m_oNeighbours.m_iHeroColour = APaintNeighbours::COLOUR_InkBit | 2;
	Paint(pInk);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_iPattern, 16);
	Building* pOther = NewBuilding();
	m_oNeighbours.m_iHeroColour = 2;
	// 16 is kept for ink. When it comes from the normal choice it counts as no pattern, so the
	// slot holds -1.
	m_oNeighbours.m_iNextPattern = 16;
	Paint(pOther);
	EXPECT_EQ(m_pJelly->GetConfig(1).m_iPattern, -1);
}

TEST_F(JellyShaderTest, EveryDrawReturnsTheLentMaterialsAndSplatFramesAdvancePerDraw)
{
	Building* pBuilding = NewBuilding();
	Paint(pBuilding);
	const J::BuildingConfig& rConfig = m_pJelly->GetConfig(0);
	m_pJelly->Update(0.05f);
	// Five pass lists with a copy for each of the three meshes make 15.
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440 - 15);
	EXPECT_FALSE(pBuilding->m_oTerrain.m_uiFlags & TT::InstanceFlags_Visible);
	// Pass 2 carries the splat in a projected stage of the slot's record; windows draw none.
	const J::AllocRecord* pSplatWall = rConfig.m_aPassLists[2].Front();
	EXPECT_EQ(pSplatWall->m_pWorldMat->GetTextureNum(), 3);
	EXPECT_EQ(pSplatWall->m_pWorldMat->GetTexCoordGen(2), TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
	EXPECT_EQ(pSplatWall->m_pWorldMat->GetUserDataIndex(TWorldMaterialHAL::UData_0), 0);
	// The lists follow the mesh order, so the front is the wall and the back the window, which
	// keeps its two stages.
	EXPECT_EQ(rConfig.m_aPassLists[2].Back()->m_pWorldMat->GetTextureNum(), 2);
	// The index of a list is not the number of its pass: list 4 holds the copies of pass 6.
	EXPECT_EQ(rConfig.m_aPassLists[4].Back()->m_pWorldMat->GetOrderTable(), m_pJelly->GetWindowOrderTable(6));
	EXPECT_EQ(rConfig.m_aPassLists[0].Front()->m_pWorldMat->GetOrderTable(), m_pJelly->GetOrderTable(0));
	m_pJelly->Render(0.05f, &m_oCamera, 0);
	FlushTables();
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
	for (int i = 0; i < Building::NUM_MESHES; i++) EXPECT_EQ(pBuilding->Mesh(i), pBuilding->m_apOwn[i]);
	// The frame moves on per draw and not per second, so split screen runs through the splat
	// faster than a single view.
	EXPECT_EQ(rConfig.m_iCurSplatTex, 1);
	// A second viewport in the same frame advances the splat again.
	Draw(0.05f, 1);
	EXPECT_EQ(rConfig.m_iCurSplatTex, 2);
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
}

// A glinted wall (a target's mark that a paint left on) lends copies without the glint's pass,
// the splat taking the copy's projection index; the wall keeps its glint through the draw.
TEST_F(JellyShaderTest, AGlintedBuildingLendsCopiesWithoutTheGlintAndKeepsIt)
{
	Building* pBuilding = NewBuilding();
	TWorldMaterialHAL* pWall = pBuilding->m_apOwn[0];
	pWall->SetTextureNum(3);
	pWall->SetTexture(2, m_pGrown);
	// The glint sits in stage 2, the very stage a splat takes, and uses the same user data entry
	// for its projection. A copy that kept either would project the splat with the glint's record.
	pWall->SetTexCoordGen(2, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
	pWall->SetMultiPassBlendType(2, TWorldShaderPrograms::MULTIPASSBLENDTYPE_BLENDWRITEALPHA);
	pWall->SetUserDataIndex(TWorldMaterialHAL::UData_0, AGameStatus::GLINT_SPECIAL_SLOT);
	Paint(pBuilding);
	m_pJelly->Update(0.05f);
	const J::BuildingConfig& rConfig = m_pJelly->GetConfig(0);
	const TWorldMaterialHAL* pPlainWall = rConfig.m_aPassLists[0].Front()->m_pWorldMat;
	EXPECT_EQ(pPlainWall->GetTextureNum(), 2);
	EXPECT_EQ(pPlainWall->GetUserDataIndex(TWorldMaterialHAL::UData_0), -1);
	// The coordinates of the dropped stage are reset as well, so a copy that later gains a third
	// stage does not inherit the projection.
	EXPECT_EQ(pPlainWall->GetTexCoordGen(2), TWorldMaterialHAL::TEXCOORDGEN_STREAM);
	const TWorldMaterialHAL* pSplatWall = rConfig.m_aPassLists[2].Front()->m_pWorldMat;
	EXPECT_EQ(pSplatWall->GetTextureNum(), 3);
	EXPECT_EQ(pSplatWall->GetTexture(2), m_apSplats[0]);
	// The entry now names the projector record of slot 0 in place of the glint's.
	EXPECT_EQ(pSplatWall->GetUserDataIndex(TWorldMaterialHAL::UData_0), 0);
	m_pJelly->Render(0.05f, &m_oCamera, 0);
	FlushTables();
	// The copies were changed, never the wall itself: stage count, texture and index are as the
	// test set them.
	EXPECT_EQ(pBuilding->Mesh(0), pWall);
	EXPECT_EQ(pWall->GetTextureNum(), 3);
	EXPECT_EQ(pWall->GetTexture(2), m_pGrown);
	EXPECT_EQ(pWall->GetUserDataIndex(TWorldMaterialHAL::UData_0), AGameStatus::GLINT_SPECIAL_SLOT);
}

TEST_F(JellyShaderTest, DripsWaitForTheFourthSplatFrameGrassMovesAtOnceAndSolidsOncePerFrame)
{
	Building* pBuilding = NewBuilding();
	Building* pGrass = NewBuilding(TVector4(0, 0, 0, 1), TT::InstanceType_Grass);
	Paint(pBuilding);
	Paint(pGrass, J::SOLID_Cone, -1);
	Draw(0.05f);
	// The splat has shown its first frame only, so the drip waits at 0, while grass has no splat
	// to wait for.
	EXPECT_EQ(SolidTime(0), 0.0f);
	EXPECT_NEAR(SolidTime(1), 0.05f, 1e-5f) << "grass at rate 1";
	EndFrame();
	Draw(0.05f);
	EndFrame();
	EXPECT_EQ(SolidTime(0), 0.0f);
	Draw(0.05f);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_iCurSplatTex, 3);
	// Drips run 3.5 times as fast as grass: 0.05 s gives 0.175, and they get it in the same draw
	// that reaches frame 3.
	EXPECT_NEAR(SolidTime(0), 0.05f * 3.5f, 1e-5f);
	// A second viewport of the same frame does not move the solids again.
	Draw(0.05f, 1);
	// EndFrame has not been called, so both solids keep their times although the delta is passed
	// again. Grass stands at three frames of 0.05 s.
	EXPECT_NEAR(SolidTime(0), 0.05f * 3.5f, 1e-5f);
	EXPECT_NEAR(SolidTime(1), 0.15f, 1e-5f);
}

TEST_F(JellyShaderTest, AFinishedSolidEndsTheTransitionWithColourAndPattern)
{
	Building* pBuilding = NewBuilding();
	Paint(pBuilding, J::SOLID_Drip, 0, 2.0f);
	int iFrames = 0;
	// The limit keeps a transition that never ends from hanging the run; the frame count below
	// then fails.
	while (m_pJelly->IsBuildingInTransition(pBuilding) && iFrames < 100) {
		Draw(0.05f);
		EndFrame();
		iFrames++;
	}
	// Two frames of splat (frame 3 is reached in the third draw's update), then three of the
	// 1 s sequence at 2 x 3.5 x 0.05 s a frame, the third passing its end.
	EXPECT_EQ(iFrames, 2 + 3);
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), RED);
	EXPECT_TRUE(HasPattern(pBuilding, 0));
	EXPECT_TRUE(pBuilding->m_oTerrain.m_uiFlags & TT::InstanceFlags_Visible);
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
}

// The queued override entries of the light-mapped draw: material name and its pass byte.
std::vector<std::string> s_vecQueued;

TBOOL NeverPainted(const TT::Instance*, AModelInstance2*) { return TFALSE; }

void RecordQueue(TWorldMeshHAL*, TWorldMaterialHAL* a_pMaterial, TUINT32 a_uiOrderFlags)
{
	// One string per queued material holding its name, its pass byte and the order flags, so a
	// whole draw can be compared as one list, including the order.
	s_vecQueued.push_back(std::string(a_pMaterial->GetName()) + " " + std::to_string(a_pMaterial->GetExtra()) + " " +
	                      std::to_string(a_uiOrderFlags));
}

void IgnoreDraw(TWorldMeshHAL*, TINT) {}

// Put in place of the normal operations, these note what would be queued and draw nothing, so the
// test sees the choice of materials apart from the rendering.
const LightmappedInstances::Ops s_oRecordingOps = {NeverPainted, RecordQueue, IgnoreDraw};

// The building's world mesh: records live in the program's data, below 4 GiB, as they need.
const TCHAR* const MESH_MATERIAL = "facade";
// Three vertices of the world layout (13 floats each), position first.
float s_afMeshVertices[3][TWorldMeshRecord::VERTEX_SIZE / 4] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
TUINT16 s_auiMeshIndices[3] = {0, 1, 2};
TWorldMeshRecord s_oMeshRecord{};

TEST_F(JellyShaderTest, EachPassDrawsTheLentMaterialsThroughTheLightmappedDraw)
{
	Building* pBuilding = NewBuilding();
	// One world mesh whose record's material every entry replaces.
	s_oMeshRecord = TWorldMeshRecord{};
	s_oMeshRecord.m_uiIndexCount = 3;
	s_oMeshRecord.m_uiVertexCount = 3;
	s_oMeshRecord.m_szMaterialName = MESH_MATERIAL;
	s_oMeshRecord.m_pVertices = reinterpret_cast<const TUINT8*>(s_afMeshVertices);
	s_oMeshRecord.m_pIndices = s_auiMeshIndices;
	auto pMesh = std::make_unique<TWorldMeshHAL>();
	ASSERT_TRUE(pMesh->Create(&s_oMeshRecord));
	TMesh* apMeshes[1] = {pMesh.get()};
	TModelLOD& rLOD = pBuilding->m_oModel.GetLOD(0);
	// The model only borrows this local array. It is taken out again before the test ends, as the
	// array and the mesh are gone by the time the fixture tears the model down.
	rLOD.m_ppMeshes = apMeshes;
	rLOD.m_iMeshCount = 1;
	// All three entries bear the name of the one mesh's material, so each of them replaces it in
	// turn and one mesh is queued three times per pass.
	for (TT::InstanceMaterialEntry& rEntry : pBuilding->m_aEntries) rEntry.name = MESH_MATERIAL;
	pBuilding->m_oTerrain.m_uiFlags |= TT::InstanceFlags_StreamedMaterials;
	pBuilding->m_oTerrain.modelInstance = &pBuilding->m_oInstance;
	pBuilding->m_oTerrain.worldVisIndex = 255;
	LightmappedInstances::SetOps(&s_oRecordingOps);
	s_vecQueued.clear();

	Paint(pBuilding);
	Draw(0.01f);
	// The operations are taken out before any check, so that later draws do not run into the
	// recorder.
	LightmappedInstances::SetOps(nullptr);
	rLOD.m_ppMeshes = nullptr;
	rLOD.m_iMeshCount = 0;
	// Passes 0, 3, 4 and 5 queue every lent copy unfiltered (order flags 6: instance lists are
	// off while the passes draw); pass 6 only the window's, filtered (0).
	std::vector<std::string> vecExpected;
	for (int iPass : {0, 3, 4, 5})
		for (const char* szName : {"wall", "roof", "window_a"}) vecExpected.push_back(std::string(szName) + " " + std::to_string(iPass) + " 6");
	// Four passes with three materials plus this one make 13 entries. The splat is therefore laid
	// before the colour, and the windows come last.
	vecExpected.push_back("window_a 6 0");
	EXPECT_EQ(s_vecQueued, vecExpected);
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
	for (int i = 0; i < Building::NUM_MESHES; i++) EXPECT_EQ(pBuilding->Mesh(i), pBuilding->m_apOwn[i]);
}

TEST_F(JellyShaderTest, OffScreenInSinglePlayerFinishesAtOnce)
{
	Building* pBuilding = NewBuilding(TVector4(0, 0, 100, 1));
	// One plane facing away from the building: everything beyond z = 50 is outside.
	TPlane aPlanes[TRenderContext::NUM_PLANES] = {};
	// A point is measured by z - 50 and the building stands around z = 100, so it is clearly
	// outside. The other planes are all zero and exclude nothing.
	aPlanes[0] = TPlane(0, 0, 1, 50);
	m_oCamera.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
	Paint(pBuilding);
	Draw(0.01f);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pBuilding));
	// Ending early still gives the full result, pattern included, so a player who turns back sees
	// a finished building.
	EXPECT_TRUE(HasPattern(pBuilding, 0));
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), RED);
}

TEST_F(JellyShaderTest, SplitScreenFarViewportShowsTheNewColourAndAllViewportsMarkTheEnd)
{
	m_oNeighbours.m_iGameType = 1;
	m_oNeighbours.m_iCameras = 2;
	Building* pBuilding = NewBuilding(TVector4(0, 0, 100, 1));
	Paint(pBuilding, J::SOLID_MPDrip, 0);
	// Viewport 0's camera is beyond 80 units: it marks the building and shows it plainly.
	Draw(0.01f, 0);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pBuilding));
	// One bit per viewport that no longer needs the effect: bit 0 is set here. The transition ends
	// when all active cameras have theirs, which is mask 3 for two.
	EXPECT_EQ(m_pJelly->GetConfig(0).m_uiSeenMask, 1);
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), GREY) << "the old colour is back after the plain draw";
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
	// Viewport 1 near it draws the effect; then it too is far: both marked, the transition ends.
	TMatrix44 oNear = TMatrix44::IDENTITY;
	// Ten units from the building, inside the limit of 80. The fixture has one camera, so the
	// viewport number passed to Draw is what tells the two views apart.
	oNear.SetTranslation(TVector4(0, 0, 90, 1));
	m_oCamera.SetTransform(oNear);
	Draw(0.01f, 1);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pBuilding));
	m_oCamera.SetTransform(TMatrix44::IDENTITY);
	Draw(0.01f, 1);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pBuilding));
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), RED);
}

TEST_F(JellyShaderTest, SplitScreenViewportsThatCannotSeeTheBuildingMarkItAndTheLastEndsIt)
{
	m_oNeighbours.m_iGameType = 1;
	m_oNeighbours.m_iCameras = 2;
	Building* pBuilding = NewBuilding(TVector4(0, 0, 100, 1));
	TPlane aPlanes[TRenderContext::NUM_PLANES] = {};
	aPlanes[0] = TPlane(0, 0, 1, 50);
	m_oCamera.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
	Paint(pBuilding, J::SOLID_MPDrip, 0);
	Draw(0.01f, 0);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pBuilding)) << "one of two viewports has passed it";
	// The building stays hidden until the transition ends, even though this viewport drew nothing
	// of it; the last one gives the visible bit back.
	EXPECT_FALSE(pBuilding->m_oTerrain.m_uiFlags & TT::InstanceFlags_Visible);
	EXPECT_EQ(m_pJelly->GetNumFreeMaterials(), 440);
	Draw(0.01f, 1);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pBuilding));
	EXPECT_TRUE(pBuilding->m_oTerrain.m_uiFlags & TT::InstanceFlags_Visible);
	EXPECT_EQ(pBuilding->m_oInstance.GetAmbientColour(), RED);
	EXPECT_TRUE(HasPattern(pBuilding, 0));
}

TEST_F(JellyShaderTest, ABuildingsColourChangeRunsThroughThePaintWorldsNeighbours)
{
	// A building of the building manager's kind on a fixture instance's terrain record and model.
	Building* pFixture = NewBuilding();
	ABuildingInstance oBuilding(nullptr, TFALSE);
	EXPECT_EQ(oBuilding.m_iTexScaleIndex, 0) << "the colour change hands out the index";
	// The building shares the fixture's terrain record and with it the mesh table, which is why
	// the pattern can be checked on the fixture at the end.
	oBuilding.m_pTerrainInstance = &pFixture->m_oTerrain;
	oBuilding.SetModelInstance(pFixture->m_oModel.CreateInstance());
	// Set before SetColour, which passes the present colour on as the old one.
	oBuilding.SetAmbientColour(GREY);
	oBuilding.SetColour(RED, 0, TTRUE, -1);
	EXPECT_TRUE(APaintNeighbours::Get().IsBuildingInTransition(&oBuilding));
	EXPECT_EQ(m_pJelly->GetConfig(0).m_uiOldColour, GREY);
	EXPECT_EQ(m_pJelly->GetConfig(0).m_fSpeed, 2.0f);
	// The pattern the fake offers is written through the target's pointer into the building's own
	// field.
	EXPECT_EQ(oBuilding.m_iPatternSet, 5);
	EXPECT_EQ(oBuilding.m_afTexScale[0], 1.0f) << "no level: no pattern settings";
	// Besides being the thing tested, this ends the transition while the local building still
	// exists, so no slot is left pointing at it when the test returns.
	APaintNeighbours::Get().FinishInstance(&oBuilding);
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(&oBuilding));
	EXPECT_EQ(oBuilding.GetAmbientColour(), RED);
	EXPECT_TRUE(HasPattern(pFixture, 0));
}

TEST_F(JellyShaderTest, FinishInstanceEndsOnlyThatInstancesTransitionAndKeepsTheGrassCount)
{
	Building* pA = NewBuilding();
	Building* pGrass = NewBuilding(TVector4(0, 0, 0, 1), TT::InstanceType_Grass);
	Paint(pA);
	Paint(pGrass, J::SOLID_Cone, -1);
	// Found by the terrain record and not by the key, so callers that know only the instance can
	// end its transition.
	m_pJelly->FinishInstance(&pGrass->m_oTerrain);
	EXPECT_TRUE(m_pJelly->IsBuildingInTransition(pA));
	EXPECT_FALSE(m_pJelly->IsBuildingInTransition(pGrass));
	EXPECT_EQ(pGrass->Mesh(0)->GetTexture(1), m_pGrown) << "grass takes its grown texture in its last stage";
	EXPECT_EQ(m_pJelly->GetGrassCount(), 1);
}

// A world mesh of one full-target quad at depth 0.5, drawn from its own buffers in both windings,
// so that it shows whatever the cull state.
class JellyQuadMesh final : public TWorldMesh
{
public:
	JellyQuadMesh(TRenderDX11* a_pRender, TWorldShaderHAL* a_pShader) : m_pShader(a_pShader)
	{
		float aVertices[12][13];
		// The first six corners are the quad's two triangles, the last six the same two with their
		// corners in the other order. With culling on, one set remains.
		const float aCorners[12][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1},
		                               {-1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
		for (int i = 0; i < 12; i++) {
			const float x = aCorners[i][0];
			const float y = aCorners[i][1];
			// Thirteen floats, the world vertex layout: position, (0, 0, 1), (1, 1, 1) and the
			// same texture coordinates twice. y is flipped for them, so the top of the target at y
			// = 1 gets v = 0.
			const float aVertex[13] = {x, y, 0.5f, 0, 0, 1, 1, 1, 1, (x + 1) / 2, (1 - y) / 2, (x + 1) / 2, (1 - y) / 2};
			std::memcpy(aVertices[i], aVertex, sizeof(aVertex));
		}
		TUINT16 aIndices[12];
		for (int i = 0; i < 12; i++) aIndices[i] = TUINT16(i);
		m_pVertices = a_pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, sizeof(aVertices), aVertices,
		                                      D3D11::D3D11_USAGE_IMMUTABLE, 0);
		m_pIndices = a_pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, sizeof(aIndices), aIndices,
		                                     D3D11::D3D11_USAGE_IMMUTABLE, 0);
		SetOwnerShader(a_pShader);
	}
	// The mesh owns its buffers, so it must outlive every flush that still holds a packet for it.
	~JellyQuadMesh() override
	{
		m_pVertices->Release();
		m_pIndices->Release();
	}
	void DrawPacket(TRenderPacket* a_pPacket) override { m_pShader->DrawMeshPacket(a_pPacket, m_pVertices, m_pIndices, 12); }

private:
	TWorldShaderHAL* m_pShader;
	D3D11::ID3D11Buffer* m_pVertices;
	D3D11::ID3D11Buffer* m_pIndices;
};

TEST_F(JellyShaderTest, PreRenderHookSetsEachPassesRenderState)
{
	using namespace D3D11;
	// One row gives the state expected for a pass and a material name. Operation, source and
	// destination are compared only where blending is expected, so in the other rows they have no
	// effect.
	struct Case
	{
		int m_iPass;
		const char* m_szName;
		bool m_bBlend;
		D3D11_BLEND_OP m_eOp;
		D3D11_BLEND m_eSource;
		D3D11_BLEND m_eDest;
		UINT8 m_uiWriteMask;
		D3D11_COMPARISON_FUNC m_eDepth;
		bool m_bDepthWrite;
	};
	const UINT8 ALL = D3D11_COLOR_WRITE_ENABLE_ALL;
	const UINT8 ALPHA = D3D11_COLOR_WRITE_ENABLE_ALPHA;
	// The passes lean on each other through the target's alpha. Pass 3 writes depth but no colour,
	// pass 4 changes alpha alone, and pass 5 weighs the new colour by one minus that alpha.
	// Windows draw nothing in pass 4 and write alpha in pass 6.
	const Case aCases[] = {
	    {0, "window_a", false, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, ALL, D3D11_COMPARISON_LESS_EQUAL, true},
	    {3, "wall", true, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE, 0, D3D11_COMPARISON_LESS_EQUAL, true},
	    {3, "sticker_b", true, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE, 0, D3D11_COMPARISON_LESS_EQUAL, false},
	    {4, "wall", true, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE, ALPHA, D3D11_COMPARISON_LESS_EQUAL, true},
	    {4, "window_a", true, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE, 0, D3D11_COMPARISON_NEVER, false},
	    {5, "wall", true, D3D11_BLEND_OP_ADD, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_DEST_ALPHA, ALL, D3D11_COMPARISON_LESS_EQUAL, true},
	    {6, "window_a", false, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, ALPHA, D3D11_COMPARISON_LESS_EQUAL, true},
	};
	JellyQuadMesh oMesh(m_pRender, m_pWorld);
	for (const Case& rCase : aCases) {
		TWorldMaterialHAL* pMaterial = WorldMaterial(rCase.m_szName);
		pMaterial->SetBlendModeEx(TWorldMaterialHAL::BLENDMODE_JELLY, TUINT8(rCase.m_iPass));
		const std::string strName = rCase.m_szName;
		// True when the name starts with either word: a search from position 0 backwards can only
		// match at the front.
		const bool bOverlay = strName.rfind("window", 0) == 0 || strName.rfind("sticker", 0) == 0;
		// Overlays move to the window table from pass 4 on; in pass 3 a sticker shares the table
		// of the walls.
		const bool bWindowTable = bOverlay && rCase.m_iPass >= 4;
		EXPECT_EQ(pMaterial->GetOrderTable(),
		          bWindowTable ? m_pJelly->GetWindowOrderTable(rCase.m_iPass) : m_pJelly->GetOrderTable(rCase.m_iPass));
		// The qualified call takes TMesh's own SetMaterial, which a derived class's method of the
		// same name would otherwise hide.
		oMesh.TMesh::SetMaterial(pMaterial);
		// Throws away draws recorded so far, so that the flush below accounts for the single draw
		// expected.
		TakeDraws();
		TRenderPacket* pPacket = pMaterial->AddRenderPacket(&oMesh);
		ASSERT_NE(pPacket, nullptr);
		pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
		pPacket->SetAlpha(255);
		pPacket->SetAmbientColour(TVector3(1, 1, 1));
		pPacket->SetShaderValues(0, 0);
		pMaterial->GetOrderTable()->Flush();
		const std::vector<SkinTest::DrawRecord> vecDraws = TakeDraws();
		// Destroyed before the assertions, as one that fails leaves the test at once and would
		// leave the material behind.
		pMaterial->DestroyMaterial();
		ASSERT_EQ(vecDraws.size(), 1u) << rCase.m_iPass << " " << rCase.m_szName;
		const D3D11_RENDER_TARGET_BLEND_DESC& rBlend = vecDraws[0].m_oBlend.RenderTarget[0];
		const std::string strCase = std::to_string(rCase.m_iPass) + " " + rCase.m_szName;
		// A constant destination alpha keeps the device's blending on with the colour passed through.
		const bool bPassThrough = rBlend.BlendOp == D3D11_BLEND_OP_ADD && rBlend.SrcBlend == D3D11_BLEND_ONE &&
		                          rBlend.DestBlend == D3D11_BLEND_ZERO;
		EXPECT_EQ(rBlend.BlendEnable && !bPassThrough, rCase.m_bBlend) << strCase;
		// These draws write a fixed alpha through the blend factor instead of the one the shader
		// puts out: all of pass 0, and pass 5 for walls but not for overlays.
		const bool bConstantAlpha = rCase.m_iPass == 0 || (rCase.m_iPass == 5 && !bOverlay);
		EXPECT_EQ(rBlend.SrcBlendAlpha == D3D11_BLEND_BLEND_FACTOR, bConstantAlpha) << strCase;
		if (rCase.m_bBlend) {
			EXPECT_EQ(rBlend.BlendOp, rCase.m_eOp) << strCase;
			EXPECT_EQ(rBlend.SrcBlend, rCase.m_eSource) << strCase;
			EXPECT_EQ(rBlend.DestBlend, rCase.m_eDest) << strCase;
		}
		EXPECT_EQ(rBlend.RenderTargetWriteMask, rCase.m_uiWriteMask) << strCase;
		EXPECT_EQ(vecDraws[0].m_oDepth.DepthFunc, rCase.m_eDepth) << strCase;
		EXPECT_EQ(vecDraws[0].m_oDepth.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL, rCase.m_bDepthWrite) << strCase;
		if (rCase.m_iPass == 3) {
			EXPECT_NEAR(vecDraws[0].Pixel(7)[3], 131.0f / 255.0f, 1e-5f) << "the flat colour's alpha";
		}
	}
}

TEST_F(JellyShaderTest, SplatPassProjectsAKnownPointOntoTheSplatsCentreTexel)
{
	// A 3 x 3 splat whose centre texel alone is opaque.
	std::vector<TUINT32> vecTexels(9, 0x00FFFFFFu);
	// Index 4 is row 1, column 1, the middle of the nine. The others are white as well but have
	// zero alpha, so only alpha tells them apart.
	vecTexels[4] = 0xFFFFFFFFu;
	TTextureInfo oInfo = {3, 3, 1, 0, 28, {}};
	TTexture* pSplat = m_pTextures->CreateRuntimeTexture(oInfo);
	pSplat->GetInfo()->SetView(m_pRender->CreateTexture(3, 3, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, vecTexels.data(), 0,
	                                                    D3D11::D3D11_USAGE_DEFAULT, 0, 1));
	// With clamping, points beyond the splat read its clear border; repeating would show further
	// spots across the target.
	pSplat->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);

	// The known point K (clip (0.6, -0.6) on the quad, pixel (25, 25)) lies half a unit along the
	// projector's axis, where a texel of the splat covers about three pixels.
	TWorldShaderHAL::ProjTexture& rRecord = m_pWorld->GetProjTexture(0);
	rRecord.m_oMatrixA = TMatrix44::IDENTITY;
	// Moves K from (0.6, -0.6, 0.5) to (0, 0, 0.5), which puts it on the projector's axis.
	rRecord.m_oMatrixA.SetTranslation(TVector4(-0.6f, 0.6f, 0.0f, 1.0f));
	rRecord.m_oMatrixB = J::ComputeProjectorProjection(TFALSE);
	rRecord.m_uiColour = RED;

	TWorldMaterialHAL* pMaterial = WorldMaterial("wall");
	// The same setup a splat copy gets from Update: a third stage with projected coordinates and
	// user data naming record 0.
	pMaterial->SetTextureNum(3);
	pMaterial->SetTexture(2, pSplat);
	pMaterial->SetMultiPassBlendType(2, 7);
	pMaterial->SetTexCoordGen(2, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
	pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_0, 0);
	pMaterial->SetBlendModeEx(TWorldMaterialHAL::BLENDMODE_JELLY, 4);
	ASSERT_EQ(pMaterial->GetOrderTable(), m_pJelly->GetOrderTable(4));

	JellyQuadMesh oMesh(m_pRender, m_pWorld);
	oMesh.TMesh::SetMaterial(pMaterial);
	// Destination alpha 0.5: the splat pass leaves 2 x 0.5 x the splat's alpha.
	Clear(0x80000000u);
	TRenderPacket* pPacket = pMaterial->AddRenderPacket(&oMesh);
	ASSERT_NE(pPacket, nullptr);
	pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
	pPacket->SetAlpha(255);
	pPacket->SetAmbientColour(TVector3(1, 1, 1));
	pPacket->SetShaderValues(0, 0);
	pMaterial->GetOrderTable()->Flush();
	pMaterial->DestroyMaterial();
	pSplat->GetInfo()->ReleaseView();
	// The flush has already issued the draw, so the splat is no longer needed when the pixels are
	// read.
	m_pTextures->DestroyRuntimeTexture(pSplat);

	// The brightest alpha of the target is K's; a few pixels off it the splat is clear.
	const TUINT32 uiPeak = ReadPixel(25, 25) >> 24;
	EXPECT_GT(uiPeak, 100u);
	for (int y = 0; y < SIZE; y++) {
		// Stops at the first brighter pixel, as a misplaced splat would otherwise report hundreds.
		for (int x = 0; x < SIZE; x++) ASSERT_LE(ReadPixel(x, y) >> 24, uiPeak) << x << ", " << y;
	}
	EXPECT_EQ(ReadPixel(25, 25) & 0x00FFFFFFu, 0u) << "colour writes are off";
	// Four pixels are more than one texel of about three, so the blend between texels has fallen
	// off to the clear neighbours.
	const int aiAway[][2] = {{21, 25}, {29, 25}, {25, 21}, {25, 29}, {0, 0}};
	for (const auto& rPixel : aiAway) EXPECT_LT(ReadPixel(rPixel[0], rPixel[1]) >> 24, 40u) << rPixel[0] << ", " << rPixel[1];
}

// "PatternSettings" tables in a loaded container.
class PatternSettingsTest : public ::testing::Test
{
protected:
	// Writes the table, loads it as a container and returns the symbol inside it, or null when
	// loading fails. The result points into m_pVRB's memory, which FindPatternSize also needs in
	// order to check the pointers, so the two belong together.
	const J::PatternSettings* Load(const PatternSettingsWriter& a_rWriter, RecordImage& a_rImage)
	{
		a_rWriter.Write(a_rImage);
		m_pVRB = m_oContainers.Load(a_rImage.ToVRB());
		return m_pVRB != nullptr ? static_cast<const J::PatternSettings*>(m_pVRB->GetSymbol(J::PATTERN_SETTINGS_SYMBOL))
		                         : nullptr;
	}

	GameRenderTest::MemoryContainers m_oContainers;
	TVRB* m_pVRB = nullptr;
};

TEST_F(PatternSettingsTest, NamesAreFoundByTheirSignedCharHashAndAMissingNameTakesEntryZero)
{
	EXPECT_EQ(J::HashModelName(""), 0u);
	// Each step multiplies by 17 and adds the next byte: 97 x 17 + 98 = 1747.
	EXPECT_EQ(J::HashModelName("ab"), 97u * 17u + 98u);
	// Bytes above 127 count negative.
	EXPECT_EQ(J::HashModelName("\xE9"), TUINT32(-23));
	EXPECT_EQ(J::HashModelName("a\xE9"), 97u * 17u - 23u);
	// The writer computes the stored hashes and the game looks them up, so both have to agree on
	// such bytes too.
	EXPECT_EQ(PatternSettingsWriter::Hash("bldg_\xE9.txs"), J::HashModelName("bldg_\xE9.txs"));

	PatternSettingsWriter oWriter;
	// The entries differ in both sizes, so the result shows which one was chosen; entry 0 serves
	// names that are not in the table.
	oWriter.m_vecEntries = {{"default.txs", 8.0f, 4.0f}, {"bldg_a.txs", 2.0f, 3.0f}, {"bldg_\xE9.txs", 5.0f, 6.0f}};
	RecordImage oImage;
	const J::PatternSettings* pSettings = Load(oWriter, oImage);
	ASSERT_NE(pSettings, nullptr);
	struct Case
	{
		const char* m_szModel;
		float m_fWidth;
		float m_fHeight;
	};
	const Case aCases[] = {{"bldg_a.txs", 2, 3}, {"bldg_\xE9.txs", 5, 6}, {"missing.txs", 8, 4}, {"default.txs", 8, 4}};
	for (const Case& rCase : aCases) {
		TFLOAT fWidth = 0.0f;
		TFLOAT fHeight = 0.0f;
		EXPECT_TRUE(J::FindPatternSize(m_pVRB, pSettings, rCase.m_szModel, fWidth, fHeight)) << rCase.m_szModel;
		EXPECT_EQ(fWidth, rCase.m_fWidth) << rCase.m_szModel;
		EXPECT_EQ(fHeight, rCase.m_fHeight) << rCase.m_szModel;
	}
}

TEST_F(PatternSettingsTest, EmptyOrMalformedTablesGiveNoSize)
{
	TFLOAT fWidth = 7.0f;
	TFLOAT fHeight = 7.0f;
	{
		PatternSettingsWriter oEmpty;
		RecordImage oImage;
		const J::PatternSettings* pSettings = Load(oEmpty, oImage);
		ASSERT_NE(pSettings, nullptr);
		// The symbol exists but has no entry 0 to fall back on, so the answer is false.
		EXPECT_FALSE(J::FindPatternSize(m_pVRB, pSettings, "bldg_a.txs", fWidth, fHeight));
	}
	{
		PatternSettingsWriter oZero;
		// A size must be above zero in both directions: one entry fails by its width and the other
		// by its height.
		oZero.m_vecEntries = {{"bldg_a.txs", 0.0f, 3.0f}, {"bldg_b.txs", 2.0f, -1.0f}};
		RecordImage oImage;
		const J::PatternSettings* pSettings = Load(oZero, oImage);
		EXPECT_FALSE(J::FindPatternSize(m_pVRB, pSettings, "bldg_a.txs", fWidth, fHeight));
		EXPECT_FALSE(J::FindPatternSize(m_pVRB, pSettings, "bldg_b.txs", fWidth, fHeight));
	}
	{
		// A count past the container's end, and a name pointer outside it.
		PatternSettingsWriter oWriter;
		oWriter.m_vecEntries = {{"default.txs", 8.0f, 4.0f}, {"bldg_a.txs", 2.0f, 3.0f}};
		RecordImage oImage;
		const uint32_t uiHeader = oWriter.Write(oImage);
		// The count is the header's first word. It is changed before loading, and the container
		// still loads, so the lookup itself has to notice that 1000 entries run past the end.
		oImage.PatchWord(uiHeader, 1000);
		m_pVRB = m_oContainers.Load(oImage.ToVRB());
		ASSERT_NE(m_pVRB, nullptr);
		auto* pSettings = static_cast<J::PatternSettings*>(m_pVRB->GetSymbol(J::PATTERN_SETTINGS_SYMBOL));
		EXPECT_FALSE(J::FindPatternSize(m_pVRB, pSettings, "bldg_a.txs", fWidth, fHeight));
		pSettings->m_uiCount = 2;
		J::PatternSetting* pEntries = pSettings->m_pEntries.Get();
		// The text equals the name searched for, but the array lies outside the container. A
		// lookup that compared it anyway would return 2 x 3 from entry 1 instead of entry 0's 8 x
		// 4.
		static const char s_szOutside[] = "bldg_a.txs";
		pEntries[1].m_szModel = s_szOutside;
		EXPECT_TRUE(J::FindPatternSize(m_pVRB, pSettings, "bldg_a.txs", fWidth, fHeight));
		EXPECT_EQ(fWidth, 8.0f) << "an unreadable name matches nothing: entry 0";
	}
	// A level without settings passes null for both, which gives no size.
	EXPECT_FALSE(J::FindPatternSize(nullptr, nullptr, "bldg_a.txs", fWidth, fHeight));
}

} // namespace
