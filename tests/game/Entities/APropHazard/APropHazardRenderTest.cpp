// The hot plate's and ink wall's own render method and the heat pass, on recording meshes: the
// cross-fade of the "hotplate" mesh, the "Ink_Pool" fade, "heat" meshes drawn only in the heat
// pass, and the heat constant written to its register per state, only when it changes, and
// returned to its idle value after the pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Entities/APropHazard/HazardTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace HazardTest;
using H = APropHazard;
using GameRenderTest::RecordingMesh;
using Varen::TVector4;

class APropHazardRenderTest : public HazardFixture
{
protected:
	// A model whose recording meshes use world materials of the names (kept by the materials), in
	// order.
	void MakeNamedModel(const char* a_szName, const std::vector<const char*>& a_rMaterials)
	{
		Varen::TModel_DX11* pModel = MakeModel(a_szName, int(a_rMaterials.size()), 2.0f);
		for (size_t i = 0; i < a_rMaterials.size(); i++) {
			m_vecMaterials.push_back(std::make_unique<Varen::TWorldMaterialHAL>());
			m_vecMaterials.back()->SetName(a_rMaterials[i]);
			pModel->GetLOD(0).GetMesh(TINT(i))->SetMaterial(m_vecMaterials.back().get());
		}
	}
	H& Hazard(H::TYPE a_eType, const char* a_szMesh)
	{
		VarenTest::LogCapture oQuiet; // the recording models have no collision
		H& rHazard = Make<H>({P::Text("Mesh", a_szMesh), P::Int("Type", a_eType)});
		rHazard.SetTransform(GameRenderTest::At(0, 0, 10));
		rHazard.OnLODChanged(ABaseEntity::FLAG_HighLOD);
		rHazard.SetFlags((rHazard.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		return rHazard;
	}
	static AModelInstance2* Model(H& a_rHazard) { return a_rHazard.GetModelComponent()->GetModelInstance(); }
	// Draws of the normal pass as "material@alpha".
	static std::vector<std::string> NormalPass(H& a_rHazard)
	{
		RecordingMesh::s_vecDraws.clear();
		Model(a_rHazard)->Render();
		std::vector<std::string> vecDraws;
		for (const GameRenderTest::DrawRecord& rDraw : RecordingMesh::s_vecDraws) {
			char szAlpha[16];
			snprintf(szAlpha, sizeof(szAlpha), "%.2f", rDraw.m_fAlpha);
			vecDraws.push_back(std::string(static_cast<Varen::TWorldMaterial*>(rDraw.m_pMaterial)->GetName()) + "@" + szAlpha);
		}
		return vecDraws;
	}
	// The constants written by one heat pass, as (x, y) pairs.
	std::vector<std::pair<float, float>> HeatPass(H& a_rHazard)
	{
		m_oNeighbours.m_vecConstants.clear();
		RecordingMesh::s_vecDraws.clear();
		a_rHazard.RenderHeatPass();
		std::vector<std::pair<float, float>> vecWrites;
		for (const HazardNeighbours::Constant& rConstant : m_oNeighbours.m_vecConstants) {
			EXPECT_EQ(rConstant.m_iRegister, H::HEAT_REGISTER);
			vecWrites.push_back({rConstant.m_vValue.x, rConstant.m_vValue.y});
		}
		return vecWrites;
	}

	std::vector<std::unique_ptr<Varen::TWorldMaterialHAL>> m_vecMaterials;
};

TEST_F(APropHazardRenderTest, HotPlatesCrossFadeTheirPlateMeshAndDrawHeatOnlyInTheHeatPass)
{
	MakeNamedModel("glowplate.txs", {"stone", "hotplate", "Heat"});
	H& rPlate = Hazard(H::TYPE_HOTPLATE, "glowplate.txs");
	ASSERT_NE(rPlate.GetHotPlateData(), nullptr);
	EXPECT_EQ(rPlate.GetHotPlateData()->m_pPlateMaterial, m_vecMaterials[1].get());

	rPlate.FinishTurningOn();
	EXPECT_EQ(NormalPass(rPlate), (std::vector<std::string>{"stone@1.00", "hotplate@1.00"}));
	rPlate.SetHazardState(H::HAZARDSTATE_TURNINGOFF);
	Run(rPlate, 1, 0.25f);
	// Turning off: the cold look at t, then the hot one at 1 - t.
	EXPECT_EQ(NormalPass(rPlate), (std::vector<std::string>{"stone@1.00", "hotplate@0.25", "hotplate@0.75"}));

	RecordingMesh::s_vecDraws.clear();
	rPlate.RenderHeatPass();
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_pMaterial, m_vecMaterials[2].get());
	EXPECT_EQ(m_vecMaterials[2]->GetBlendMode(), Varen::TWorldMaterialHAL::BLENDMODE_HEAT);
}

TEST_F(APropHazardRenderTest, TheHeatConstantFollowsTheStateIsWrittenOnlyWhenItChangesAndIsReset)
{
	MakeNamedModel("twoheat.txs", {"heat", "HEAT"});
	H& rPlate = Hazard(H::TYPE_HOTPLATE, "twoheat.txs");
	const float fOn = H::HEAT_SCALE, fIdle = H::HEAT_IDLE_SCALE;
	typedef std::vector<std::pair<float, float>> Writes;

	rPlate.FinishTurningOn();
	// Two heat meshes: the second finds the value already set.
	EXPECT_EQ(HeatPass(rPlate), (Writes{{0.6f, fOn}, {0.5f, fIdle}}));
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(H::GetHeatRegister(), H::HEAT_IDLE_STRENGTH);

	rPlate.SetHazardState(H::HAZARDSTATE_TURNINGOFF);
	Run(rPlate, 1, 0.5f);
	EXPECT_EQ(HeatPass(rPlate), (Writes{{0.3f, fOn}, {0.5f, fIdle}}));

	rPlate.FinishTurningOff();
	EXPECT_EQ(HeatPass(rPlate), (Writes{{0.0f, fOn}, {0.5f, fIdle}}));

	rPlate.SetHazardState(H::HAZARDSTATE_TURNINGON);
	Run(rPlate, 1, 0.25f);
	const Writes vecTurningOn = HeatPass(rPlate);
	ASSERT_EQ(vecTurningOn.size(), 2u);
	EXPECT_FLOAT_EQ(vecTurningOn[0].first, 0.15f);
}

// A world mesh that runs its packet's callback around a pretended draw at once.
class QueueingHeatMesh : public Varen::TWorldMesh
{
public:
	TBOOL Render(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData) override
	{
		auto fnCallback = reinterpret_cast<Varen::TWorldShaderHAL::t_PacketCallback>(std::uintptr_t(a_uiCallback));
		fnCallback(nullptr, a_uiCallbackData, 1);
		m_iDraws++;
		fnCallback(nullptr, a_uiCallbackData, 0);
		return TTRUE;
	}
	int m_iDraws = 0;
};

TEST_F(APropHazardRenderTest, QueuedHeatMeshesCarryTheStrengthToTheirPacketsDraw)
{
	Varen::TModel_DX11* pModel = MakeModel("queuedheat.txs", 0, 2.0f);
	QueueingHeatMesh* pMesh = new QueueingHeatMesh;
	pModel->GetLOD(0).m_ppMeshes = new Varen::TMesh*[1]{pMesh};
	pModel->GetLOD(0).m_iMeshCount = 1;
	m_vecMaterials.push_back(std::make_unique<Varen::TWorldMaterialHAL>());
	m_vecMaterials.back()->SetName("heat");
	pMesh->Varen::TMesh::SetMaterial(m_vecMaterials.back().get());
	H& rPlate = Hazard(H::TYPE_HOTPLATE, "queuedheat.txs");
	rPlate.FinishTurningOn();
	m_oNeighbours.m_vecConstants.clear();
	rPlate.RenderHeatPass();
	EXPECT_EQ(pMesh->m_iDraws, 1);
	ASSERT_EQ(m_oNeighbours.m_vecConstants.size(), 2u);
	EXPECT_TRUE(m_oNeighbours.m_vecConstants[0].m_vValue == TVector4(0.6f, H::HEAT_SCALE, 0, 0));
	EXPECT_TRUE(m_oNeighbours.m_vecConstants[1].m_vValue == TVector4(0.5f, H::HEAT_IDLE_SCALE, 0, 0));
	// The material is the test's: the mesh must not release it.
	pMesh->Varen::TMesh::SetMaterial(nullptr);
}

TEST_F(APropHazardRenderTest, InkPoolsFadeWithTheWallAndAreNotDrawnWhileOff)
{
	MakeNamedModel("inkwall.txs", {"wall", "Ink_Pool"});
	H& rWall = Hazard(H::TYPE_INKWALL, "inkwall.txs");
	rWall.FinishTurningOff();
	m_oNeighbours.Take();
	EXPECT_EQ(NormalPass(rWall), (std::vector<std::string>{"wall@1.00"}));
	Message(rWall, H::MESSAGE_SWITCH_ON);
	Run(rWall, 1, 0.25f);
	EXPECT_EQ(NormalPass(rWall), (std::vector<std::string>{"wall@1.00", "Ink_Pool@0.25"}));
	Run(rWall, 1, 0.75f);
	EXPECT_EQ(rWall.GetHazardState(), H::HAZARDSTATE_ON);
	EXPECT_EQ(NormalPass(rWall), (std::vector<std::string>{"wall@1.00", "Ink_Pool@1.00"}));
	EXPECT_EQ(m_oNeighbours.Take(), std::vector<std::string>{"loop on 8 140"});
}

} // namespace

namespace {

TEST(APropHazardDistanceAlpha, PlatesAreWholeTo173UnitsAndGoneAt260)
{
	struct Row
	{
		float m_fDistance;
		float m_fAlpha;
	};
	const Row aRows[] = {{0.0f, 1.0f}, {173.0f, 1.0f}, {220.83f, 0.5f}, {260.0f, 0.0f}, {400.0f, 0.0f}};
	for (const Row& rRow : aRows)
		EXPECT_NEAR(APropHazard::GetDistanceAlpha(rRow.m_fDistance * rRow.m_fDistance), rRow.m_fAlpha, 0.01f) << rRow.m_fDistance;
}

} // namespace
