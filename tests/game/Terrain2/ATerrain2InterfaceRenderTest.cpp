#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TModelInstance.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::TerrainBuilder;
using Varen::TPlane;
using Varen::TVector4;

// Draws in order: "C<cell>" cell model, "c<cell>" cell low detail, "M<instance>" full model,
// "L<instance>:<alpha>/<scale y>" low detail ("-" for no alpha blending).
std::vector<std::string> s_vecDraws;
// Start sets this to the terrain's first instance; the recorder subtracts it from an instance
// pointer to get the number in the string, so a stale value would give wrong numbers.
Instance* s_pFirstInstance = nullptr;

// A negative alpha stands for a draw without blending and prints as a dash. Instance 2 with alpha
// 0.99 and scale 0.62 gives "L2:0.990/0.62", so expected values are compared after rounding.
std::string LowLOD(int a_iInstance, float a_fAlpha, float a_fScale)
{
	char acText[48];
	if (a_fAlpha < 0.0f) std::snprintf(acText, sizeof(acText), "L%d:-/%.2f", a_iInstance, double(a_fScale));
	else std::snprintf(acText, sizeof(acText), "L%d:%.3f/%.2f", a_iInstance, double(a_fAlpha), double(a_fScale));
	return acText;
}

// The entries are matched by position: cell model, cell low detail, full instance model,
// low-detail instance. The full model's extra number is not recorded.
const ATerrain2Interface::RenderOps s_oRecordingOps = {
    [](Cell* a_pCell) { s_vecDraws.push_back("C" + std::string(a_pCell->name.Get())); },
    [](Cell* a_pCell) { s_vecDraws.push_back("c" + std::string(a_pCell->name.Get())); },
    [](Instance* a_p, TFLOAT) { s_vecDraws.push_back("M" + std::to_string(a_p - s_pFirstInstance)); },
    [](Instance* a_p, TFLOAT a_fAlpha, TFLOAT a_fScale) {
	    s_vecDraws.push_back(LowLOD(int(a_p - s_pFirstInstance), a_fAlpha, a_fScale));
    },
};

// Six planes no box lies outside of.
struct Planes
{
	// A plane keeps the points whose dot product with its normal does not exceed the fourth
	// number, so the first pair accepts x from -1e6 to 1e6. A test narrows the view by replacing
	// one entry.
	TPlane m_aPlanes[6] = {{1, 0, 0, 1e6f}, {-1, 0, 0, 1e6f}, {0, 1, 0, 1e6f}, {0, -1, 0, 1e6f}, {0, 0, 1, 1e6f}, {0, 0, -1, 1e6f}};
};

class ATerrain2InterfaceRenderTest : public TerrainFixture
{
protected:
	void SetUp() override
	{
		TerrainFixture::SetUp();
		s_vecDraws.clear();
		ATerrain2Interface::SetRenderOps(&s_oRecordingOps);
	}

	void TearDown() override
	{
		// These pointers lead to a plain int, not a model, so they are cleared before the terrain
		// is released. The loaded flags set by hand are taken back for the same reason: nothing
		// was really loaded.
		for (Instance* pInstance : m_vecDummies) pInstance->modelInstance = pInstance->m_pLowLODInstance = nullptr;
		for (int iCell : m_vecLoaded) Cell(iCell)->m_uiFlags &= ~CellRuntimeFlag_Loaded;
		if (m_pInterface != nullptr) m_pTerrain = nullptr;
		delete m_pInterface;
		m_pInterface = nullptr;
		// The boxes are freed only after the terrain, whose records point at them until then.
		for (InstanceBounds* pBounds : m_vecBounds) {
			delete[] pBounds->centre.Get();
			delete[] pBounds->extents.Get();
			delete pBounds;
		}
		delete m_pDummy;
		// The operations are set for the whole class, so the default ones are put back for
		// whichever test runs next.
		ATerrain2Interface::SetRenderOps(nullptr);
		TerrainFixture::TearDown();
	}

	// A width x 1 grid of 150-unit cells; cell 0 holds one bare building per entry, its box
	// centred at (x, 0, 0) with the given flags.
	void Start(int a_iWidth, const std::vector<std::pair<float, uint32_t>>& a_rInstances = {})
	{
		TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, uint8_t(a_iWidth), 1));
		for (auto& rEntry : a_rInstances) {
			TerrainBuilder::InstanceSpec oSpec;
			oSpec.m_uiFlags = InstanceType_Building | rEntry.second;
			oSpec.m_strModel.clear();
			oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances.push_back(oSpec);
		}
		ASSERT_TRUE(Create(oTerrain, false, a_iWidth));
		s_pFirstInstance = m_pTerrain->GetInstances();
		for (size_t i = 0; i < a_rInstances.size(); i++) {
			InstanceBounds* pBounds = new InstanceBounds;
			pBounds->centre = new TFLOAT[4]{a_rInstances[i].first, 0.0f, 0.0f, 1.0f};
			pBounds->extents = new TFLOAT[4]{1.0f, 1.0f, 1.0f, 0.0f};
			// The boxes are in place before the interface is made and started, so it meets the
			// test's positions from the beginning.
			s_pFirstInstance[i].bounds = pBounds;
			m_vecBounds.push_back(pBounds);
		}
		m_pInterface = new ATerrain2Interface;
		m_pInterface->OnLevelStart();
		while (m_pInterface->CreateInstances(false)) {}
	}

	// Gives the instance stand-ins for a full and a low-detail model.
	void GiveModels(int a_iInstance)
	{
		// One int serves all instances: the pointer only has to be non-null, since the recording
		// draws use the instance's address and never its models.
		if (m_pDummy == nullptr) m_pDummy = new int(0);
		Instance* pInstance = &s_pFirstInstance[a_iInstance];
		pInstance->modelInstance = m_pDummy;
		pInstance->m_pLowLODInstance = m_pDummy;
		m_vecDummies.push_back(pInstance);
	}

	void MarkLoaded(int a_iCell)
	{
		// Sets the flag without streaming anything, and remembers the cell so that TearDown can
		// undo it.
		Cell(a_iCell)->m_uiFlags |= CellRuntimeFlag_Loaded;
		m_vecLoaded.push_back(a_iCell);
	}

	// Returns the draws of this one frame, sorted by instance. The sort is stable, so a full model
	// recorded before its low detail stays before it.
	std::vector<std::string> RenderAt(float a_fX, int a_iViewport = 0)
	{
		s_vecDraws.clear();
		Planes oPlanes;
		m_pInterface->Render(oPlanes.m_aPlanes, TVector4(a_fX, 0.0f, 0.0f, 1.0f), a_iViewport);
		// The box tree orders instances by its own walk; per instance the draw order holds.
		std::stable_sort(s_vecDraws.begin(), s_vecDraws.end(),
		                 [](const std::string& a_rA, const std::string& a_rB) { return Key(a_rA) < Key(a_rB); });
		return s_vecDraws;
	}

	// Reading stops at the first non-digit, so "L7:0.990/1.00" gives 7. A cell draw such as
	// "ccell_4_0" gives 0, so tests of cell order call Render directly and skip the sort.
	static int Key(const std::string& a_rDraw) { return std::atoi(a_rDraw.c_str() + 1); }

	// The state is -2 at rest with the full model, runs from 1 to 2 while fading out to low
	// detail, and from -1 to -2 while fading back in.
	float State(int a_iInstance, int a_iViewport = 0) const { return m_pInterface->GetFades(a_iViewport)[a_iInstance].m_fState; }

	ATerrain2Interface* m_pInterface = nullptr;
	std::vector<InstanceBounds*> m_vecBounds;
	std::vector<Instance*> m_vecDummies;
	std::vector<int> m_vecLoaded;
	int* m_pDummy = nullptr;
};

TEST_F(ATerrain2InterfaceRenderTest, CellsAreCulledAndDrawnFarToNearWithTheCurrentCellAlways)
{
	Start(5);
	for (int c = 0; c < 5; c++) Cell(c)->m_uiFlags |= CellFlag_LowLODModel;
	// Cells are 150 wide, so x = 675 is the middle of cell 4, which spans 600 to 750.
	const TVector4 vStart(4 * 150.0f + 75.0f, 0.0f, 75.0f, 1.0f);
	m_pInterface->StartAtPosition(&vStart);
	ASSERT_EQ(m_pInterface->GetCurrentCell(), 4);

	// Everything beyond x = 290 is outside: cells 2 and 3 go, the current cell 4 stays.
	Planes oPlanes;
	// Cell 1 spans 150 to 300 and only straddles the plane, so it stays in view; cells 2 and 3
	// begin at 300 and 450.
	oPlanes.m_aPlanes[0] = TPlane(1, 0, 0, 290.0f);
	m_pInterface->Render(oPlanes.m_aPlanes, TVector4(-100.0f, 0.0f, 75.0f, 1.0f), 0);
	EXPECT_EQ(s_vecDraws, (std::vector<std::string>{"ccell_4_0", "ccell_1_0", "ccell_0_0"}));
	for (int c : {2, 3}) EXPECT_FALSE(Cell(c)->m_uiFlags & CellRuntimeFlag_InView) << c;
	for (int c : {0, 1, 4}) EXPECT_TRUE(Cell(c)->m_uiFlags & CellRuntimeFlag_InView) << c;

	// From cell 1's centre, cells 0 and 2 are equally far: the first added draws first. A
	// disabled cell is not drawn; a loaded cell with a model draws the model.
	Cell(3)->m_uiFlags |= CellRuntimeFlag_Disabled;
	Cell(1)->m_uiFlags |= CellFlag_StreamedModel;
	MarkLoaded(1);
	s_vecDraws.clear();
	Planes oAll;
	m_pInterface->Render(oAll.m_aPlanes, TVector4(225.0f, 0.0f, 75.0f, 1.0f), 0);
	// Measured from x = 225, cell 4's centre is 450 away, those of cells 0 and 2 are 150 away, and
	// cell 1's is at 0.
	EXPECT_EQ(s_vecDraws, (std::vector<std::string>{"ccell_4_0", "ccell_0_0", "ccell_2_0", "Ccell_1_0"}));
	EXPECT_FALSE(Cell(3)->m_uiFlags & CellRuntimeFlag_InView);
}

TEST_F(ATerrain2InterfaceRenderTest, ListedInstancesDrawOnceAfterTheTreeAndHiddenOnesNever)
{
	Start(1, {{10.0f, 0}, {20.0f, 0}, {30.0f, 0}});
	MarkLoaded(0);
	for (int i = 0; i < 3; i++) {
		GiveModels(i);
		// With no low-detail model each instance can add only an "M" entry, which keeps the
		// expected list to pure order.
		s_pFirstInstance[i].m_pLowLODInstance = nullptr;
	}
	m_pInterface->SetInstanceInCellRenderList(&s_pFirstInstance[0], true);
	s_pFirstInstance[2].m_uiFlags &= ~InstanceFlags_Visible;
	Planes oPlanes;
	m_pInterface->Render(oPlanes.m_aPlanes, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 0);
	// Instance 0 is listed, so it comes after instance 1 from the tree. RenderAt would sort the
	// two and hide this.
	EXPECT_EQ(s_vecDraws, (std::vector<std::string>{"M1", "M0"}));
}

// One frame from the origin, steady state before it.
TEST_F(ATerrain2InterfaceRenderTest, FadeTableByDistanceAndFlags)
{
	struct Case
	{
		float m_fDistance;
		uint32_t m_uiFlags;
		std::vector<std::string> m_vecDraws;
		float m_fState;
	};
	// A case's position in the table is its instance number, so a single frame tests them all. A
	// state of -2 is also the value before any frame, so there it means that no fade was started.
	const std::vector<Case> vecCases = {
	    {195.0f, 0, {"M0"}, -2.0f},
	    // Past 201 units a fade-out starts this frame, the low model still transparent.
	    {205.0f, 0, {"M1", "L1:0.000/1.00"}, 1.0f},
	    // Past D2 it is far at once: low detail only, squashed, and nothing stored.
	    {280.0f, 0, {"L2:0.990/0.62"}, -2.0f},
	    {150.0f, InstanceFlags_NearFade, {"M3", "L3:0.000/1.00"}, 1.0f},
	    {280.0f, InstanceFlags_FarFade, {"M4"}, -2.0f},
	    // Beyond D3 nothing is drawn.
	    {310.0f, InstanceFlags_FarFade, {}, -2.0f},
	    {195.0f, InstanceFlags_NoFade, {"M6"}, -2.0f},
	    {205.0f, InstanceFlags_NoFade, {"L7:0.990/1.00"}, -2.0f},
	    {310.0f, InstanceFlags_NoFade, {}, -2.0f},
	};
	std::vector<std::pair<float, uint32_t>> vecInstances;
	for (const Case& rCase : vecCases) vecInstances.push_back({rCase.m_fDistance, rCase.m_uiFlags});
	Start(1, vecInstances);
	// Full models are drawn only in a loaded cell; without this the near cases would show low
	// detail.
	MarkLoaded(0);
	for (size_t i = 0; i < vecCases.size(); i++) GiveModels(int(i));

	const std::vector<std::string> vecDraws = RenderAt(0.0f);
	for (size_t i = 0; i < vecCases.size(); i++) {
		std::vector<std::string> vecMine;
		for (const std::string& rDraw : vecDraws)
			if (Key(rDraw) == int(i)) vecMine.push_back(rDraw);
		EXPECT_EQ(vecMine, vecCases[i].m_vecDraws) << i;
		EXPECT_FLOAT_EQ(State(int(i)), vecCases[i].m_fState) << i;
	}
}

TEST_F(ATerrain2InterfaceRenderTest, MovingOutFadesOverHalfASecondAndBackInBelowAbout200Point5)
{
	Start(1, {{0.0f, 0}});
	MarkLoaded(0);
	GiveModels(0);
	EXPECT_EQ(RenderAt(-195.0f), (std::vector<std::string>{"M0"}));

	EXPECT_EQ(RenderAt(-205.0f), (std::vector<std::string>{"M0", "L0:0.000/1.00"}));
	m_pInterface->Update(0.25f);
	EXPECT_EQ(RenderAt(-205.0f), (std::vector<std::string>{"M0", "L0:0.000/1.00"}));
	// A quarter of a second moves the state by half, from 1 to 1.5. The low model's alpha rises
	// only in the second half: 0 at 1.5, 0.495 at 1.75 and 0.99 at 2.
	EXPECT_FLOAT_EQ(State(0), 1.5f);
	m_pInterface->Update(0.125f);
	EXPECT_EQ(RenderAt(-205.0f), (std::vector<std::string>{"M0", "L0:0.495/1.00"}));
	// The frame that ends the fade draws the low model alone.
	m_pInterface->Update(0.125f);
	EXPECT_EQ(RenderAt(-205.0f), (std::vector<std::string>{"L0:0.990/1.00"}));
	EXPECT_FLOAT_EQ(State(0), 2.0f);

	// Fading out starts past 201 but fading in only below about 200.5, so a camera hovering near
	// the limit does not flip between the models. At 200.6 the low model therefore stays.
	EXPECT_EQ(RenderAt(-200.6f), (std::vector<std::string>{"L0:0.990/1.00"}));
	EXPECT_EQ(RenderAt(-200.4f), (std::vector<std::string>{"M0", "L0:0.990/1.00"}));
	EXPECT_FLOAT_EQ(State(0), -1.0f);
	m_pInterface->Update(0.5f);
	RenderAt(-200.4f);
	EXPECT_FLOAT_EQ(State(0), -2.0f);
	EXPECT_EQ(RenderAt(-200.4f), (std::vector<std::string>{"M0"}));
}

TEST_F(ATerrain2InterfaceRenderTest, ViewportsKeepTheirOwnFadesAndAFifthSharesTheFourth)
{
	Start(1, {{0.0f, 0}});
	MarkLoaded(0);
	GiveModels(0);
	RenderAt(-205.0f, 0);
	RenderAt(-195.0f, 1);
	RenderAt(-195.0f, 3);
	EXPECT_FLOAT_EQ(State(0, 0), 1.0f);
	EXPECT_FLOAT_EQ(State(0, 1), -2.0f);
	EXPECT_FLOAT_EQ(State(0, 3), -2.0f);

	RenderAt(-205.0f, 4);
	// Viewport 4 was given the far camera, and the change shows in table 3, which its own near
	// frame had left at -2. Table 2 was never rendered and is untouched.
	EXPECT_FLOAT_EQ(State(0, 3), 1.0f);
	EXPECT_FLOAT_EQ(State(0, 2), -2.0f);
}

TEST_F(ATerrain2InterfaceRenderTest, AnUnloadedCellDrawsLowDetailAndItsInstancesFadeInOnArrival)
{
	Start(1, {{0.0f, 0}, {0.0f, InstanceFlags_NoDistanceCull}});
	GiveModels(0);
	GiveModels(1);
	// Beyond D3 only the instance that is never distance-culled shows, unblended and unsquashed.
	EXPECT_EQ(RenderAt(-310.0f), (std::vector<std::string>{"L1:-/1.00"}));
	// The unloaded cell leaves the state at far even though nothing was drawn for instance 0. That
	// stored value is what makes it fade in later instead of appearing at once.
	EXPECT_FLOAT_EQ(State(0), 2.0f);
	EXPECT_EQ(RenderAt(-220.0f), (std::vector<std::string>{"L0:0.990/1.00", "L1:-/1.00"}));

	MarkLoaded(0);
	// Loading alone does not start the fade: 220 is still beyond the return distance, so instance
	// 0 keeps its low model while instance 1 switches directly.
	EXPECT_EQ(RenderAt(-220.0f), (std::vector<std::string>{"L0:0.990/1.00", "M1"}));
	EXPECT_EQ(RenderAt(-195.0f), (std::vector<std::string>{"M0", "L0:0.990/1.00", "M1"}));
	EXPECT_FLOAT_EQ(State(0), -1.0f);
}

TEST_F(ATerrain2InterfaceRenderTest, ALoadedCellModelAdvancesItsAnimatedMaterialsBeforeItIsDrawn)
{
	// Declared first so that it is destroyed last, after the materials and everything else local
	// to the test.
	GameRenderTest::TestRender oRender;
	ASSERT_TRUE(oRender.Create());
	AMaterialManager oMaterials;
	// A meta material whose one pass scrolls U by 0.5 a second; records lie below 4 GiB, on the heap.
	struct Meta
	{
		Varen::TMaterialRecord m_oRecord;
		Varen::TMaterialPass m_oPass;
		char m_acName[8] = "glow";
	};
	auto pMeta = std::make_unique<Meta>();
	std::memset(static_cast<void*>(&pMeta->m_oPass), 0, sizeof(pMeta->m_oPass));
	pMeta->m_oPass.m_iValue = AMaterialManager::AUVFunctionType_UVOffset;
	pMeta->m_oPass.m_iUVModeU = 1;
	pMeta->m_oPass.m_fUVSpeedU = 0.5f;
	std::memset(static_cast<void*>(&pMeta->m_oRecord), 0, sizeof(pMeta->m_oRecord));
	pMeta->m_oRecord.m_szName = pMeta->m_acName;
	pMeta->m_oRecord.m_iNumPasses = 1;
	pMeta->m_oRecord.m_pPasses = &pMeta->m_oPass;
	Varen::TWorldMaterialHAL oMaterial;
	// Links the material to the scrolling record, so that advancing it writes the offsets read
	// back below.
	oMaterial.SetUserData(oMaterials.GetOrCreateMaterialInfo(&pMeta->m_oRecord, nullptr, nullptr));
	Varen::TModel_DX11* pModel = GameRenderTest::MakeRecordingModel("cell_0_0.txs", 1);
	pModel->GetLOD(0).m_ppMeshes[0]->SetMaterial(&oMaterial);
	Varen::TModelInstance* pCellModel = pModel->CreateInstance();

	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 1, 1));
	oTerrain.m_vecRegions[0].m_vecCells[0].m_uiFlags = CellFlag_StreamedModel;
	oTerrain.m_vecRegions[0].m_vecCells[0].m_strStreamFile = "cell_0_0.vrb";
	ASSERT_TRUE(Create(oTerrain, false, 1));
	m_pInterface = new ATerrain2Interface;
	// Undoes the recorder set in SetUp: the default operations are the ones that advance the
	// materials.
	ATerrain2Interface::SetRenderOps(nullptr);
	CellStreamData* pStream = Cell(0)->streamData;
	pStream->modelInstance = pCellModel;

	// Not loaded: the cell model is not drawn.
	oMaterials.SetUVClock(1.0f, 1);
	RenderAt(0.0f);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.0f);
	MarkLoaded(0);
	RenderAt(0.0f);
	// The offset is speed times clock: 0.5 * 1.0 = 0.5.
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.5f);
	Cell(0)->m_uiFlags |= CellRuntimeFlag_QueuedUnload;
	oMaterials.SetUVClock(1.5f, 2);
	RenderAt(0.0f);
	// The clock already stands at 1.5, so a draw would have moved the offset to 0.75; the old
	// value shows the cell was skipped.
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.5f) << "queued for unload";
	Cell(0)->m_uiFlags &= ~CellRuntimeFlag_QueuedUnload;
	RenderAt(0.0f);
	EXPECT_FLOAT_EQ(oMaterial.GetUOffset(0), 0.75f);

	// The terrain outlives this body, so its stream data must drop the model instance before it is
	// deleted. The mesh likewise gives up the material, which is a local, before the model goes.
	pStream->modelInstance = nullptr;
	delete pCellModel;
	oMaterials.ReleaseMaterialInfo(&pMeta->m_oRecord, nullptr);
	pModel->GetLOD(0).m_ppMeshes[0]->SetMaterial(nullptr);
	Varen::TModel_DX11::Delete(pModel);
}

} // namespace
} // namespace TerrainTest
