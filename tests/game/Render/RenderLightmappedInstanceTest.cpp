/*
 * Drives the terrain instance renderers with small made-up scenes and checks what they draw, count
 * and leave behind. The fixture's Make builds a model and a terrain instance that refers to it. A
 * test passes that instance to a render function, then reads the recorded draws in
 * RecordingMesh::s_vecDraws and the totals in LightmappedInstances. The operations table, the
 * totals and s_bPainted are global, so SetUp puts them in a known state before a test body runs,
 * and loops that render several cases reset the totals themselves.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/RenderLightmappedInstance_DX11.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/LightingDataWriter.h"

using namespace Varen;
using namespace GameRenderTest;
using TerrainTypes::Instance;

namespace {

// The answer IsPainted gives. It sits at file scope because a plain function in the operations
// table cannot reach the fixture.
bool s_bPainted = false;

// Ignores both arguments, so one setting holds for whichever instance is asked about.
TBOOL IsPainted(const Instance*, AModelInstance2*) { return s_bPainted; }

// SetOps is handed the address of this table, so it has static storage and outlives the test that
// installs it.
const LightmappedInstances::Ops s_oOps = {IsPainted, nullptr, nullptr};

// Instances of the terrain on a recording model, drawn from the origin looking along +z.
class RenderLightmappedInstanceTest : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		m_pFactory = new AModelFactory();
		LightmappedInstances::SetOps(&s_oOps);
		LightmappedInstances::ResetCounts();
		s_bPainted = false;
	}

	void TearDown() override
	{
		// Takes the table out again, so that the stubbed paint answer does not carry over into
		// tests that run later.
		LightmappedInstances::SetOps(nullptr);
		// The models go back through the factory that made them, so this has to come before the
		// factory is deleted.
		for (AModelInstance2* pModel : m_vecModels) m_pFactory->DestroyInstance(pModel);
		for (Instance* pInstance : m_vecInstances) delete pInstance;
		delete m_pFactory;
		RenderFixture::TearDown();
	}

	// An instance of the kind on a model of a_iMeshes meshes at (0, 0, z).
	Instance* Make(TUINT32 a_uiFlags, int a_iMeshes = 2, float a_fZ = 10.0f)
	{
		// Models keep their names.
		const std::string strName = "inst" + std::to_string(m_vecInstances.size());
		// A std::list leaves its elements in place as it grows, so the c_str() handed to MakeModel
		// stays valid after later calls. In a vector, growth could move the strings and leave
		// earlier models with dangling names.
		m_lstNames.push_back(strName + ".txs");
		MakeModel(m_lstNames.back().c_str(), a_iMeshes);
		// The game model instance of the kind, as the terrain makes it.
		AModelInstance2* pModel = m_pFactory->CreateUnmanagedInstance((strName + ".vrb").c_str(), TFALSE, a_uiFlags, TFALSE);
		pModel->SetTransform(At(0, 0, a_fZ));
		m_vecModels.push_back(pModel);
		Instance* pInstance = new Instance{};
		pInstance->m_uiFlags = a_uiFlags;
		// Element 14 is the z of the translation. The fixture has one such array, so each Make
		// overwrites the z written by the one before; the position set on the model above belongs
		// to that model alone.
		m_afTransform[14] = a_fZ;
		pInstance->transform = m_afTransform;
		pInstance->modelInstance = pModel;
		pInstance->worldVisIndex = 255;
		// The fixture owns the instance from here and deletes it in TearDown, so a test must not
		// delete what Make returns.
		m_vecInstances.push_back(pInstance);
		return pInstance;
	}

	AModelFactory* m_pFactory = nullptr;
	std::vector<AModelInstance2*> m_vecModels;
	std::vector<Instance*> m_vecInstances;
	std::list<std::string> m_lstNames;
	float m_afTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// One row of the table below: the inputs of a single render call, then the totals expected after
// it.
struct CountCase
{
	const char* m_szName;
	// The low digit is the kind of instance; state flags such as FLAG_Visible are or-ed onto it.
	TUINT32 m_uiFlags;
	bool m_bPainted;
	// The squared distance handed to the renderer. A negative value asks it to measure the
	// distance itself.
	float m_fDistanceSq;
	// Picks RenderLightmappedInstance when true and RenderTerrainInstance when false.
	bool m_bLightmapped;
	// Meshes in the model, and also the number of draws expected.
	int m_iMeshes;
	int m_iVisible;
	int m_iWeight;
};

TEST_F(RenderLightmappedInstanceTest, DrawnInstancesAreCountedByKindPaintAndDistance)
{
	constexpr TUINT32 V = LightmappedInstances::FLAG_Visible;
	// The rows fix the counting rules. The squared distance must be below 60000, so 59999 counts
	// and 60000 does not. A painted building or transformed tree weighs 1, a painted landmark 10
	// when lightmapped and 5 when plain. Unpainted instances still count as visible but add no
	// weight.
	const CountCase aCases[] = {
		{"painted building", 1 | V, true, 100.0f, true, 2, 1, 1},
		{"unpainted building", 1 | V, false, 100.0f, true, 2, 1, 0},
		{"painted building at the limit", 1 | V, true, 60000.0f, true, 2, 0, 0},
		{"painted building just inside", 1 | V, true, 59999.0f, false, 2, 1, 1},
		{"painted landmark, lightmapped", 2 | V, true, 100.0f, true, 2, 1, 10},
		{"painted landmark, plain", 2 | V, true, 100.0f, false, 2, 1, 5},
		{"unpainted landmark", 2 | V, false, 100.0f, false, 2, 1, 0},
		{"transformed tree", 3 | V, true, 100.0f, false, 1, 1, 1},
		{"grass counts nothing", 4 | V, true, 100.0f, true, 1, 0, 0},
		{"hidden flag clear", 1, true, 100.0f, false, 2, 0, 0},
		{"no meshes", 1 | V, true, 100.0f, true, 0, 0, 0},
		{"no meshes, plain", 1 | V, true, 100.0f, false, 0, 0, 0},
		// Measured from the camera at the origin: 10 units away.
		{"distance measured", 2 | V, true, -1.0f, true, 1, 1, 10},
	};
	for (const CountCase& rCase : aCases) {
		// The totals add up from call to call, so without this reset a row would also see the
		// results of the rows before it.
		LightmappedInstances::ResetCounts();
		RecordingMesh::s_vecDraws.clear();
		s_bPainted = rCase.m_bPainted;
		Instance* pInstance = Make(rCase.m_uiFlags, rCase.m_iMeshes);
		if (rCase.m_bLightmapped)
			RenderLightmappedInstance(nullptr, pInstance, TFALSE, nullptr, rCase.m_fDistanceSq, nullptr);
		else
			RenderTerrainInstance(nullptr, pInstance, TFALSE, rCase.m_fDistanceSq);
		EXPECT_EQ(LightmappedInstances::GetVisibleInstanceCount(), rCase.m_iVisible) << rCase.m_szName;
		EXPECT_EQ(LightmappedInstances::GetVisiblePaintedWeight(), rCase.m_iWeight) << rCase.m_szName;
		// Drawing does not depend on counting: the instance at the limit, the grass and the one
		// without the visible flag add nothing to the totals, yet their meshes are still drawn.
		EXPECT_EQ(RecordingMesh::s_vecDraws.size(), size_t(rCase.m_iMeshes)) << rCase.m_szName;
	}
	// Far away when measured: 300 units.
	LightmappedInstances::ResetCounts();
	// 300 units give a squared distance of 90000, beyond the limit of 60000, so the instance is
	// not counted.
	RenderLightmappedInstance(nullptr, Make(1 | V, 1, 300.0f), TFALSE, nullptr, -1.0f, nullptr);
	EXPECT_EQ(LightmappedInstances::GetVisibleInstanceCount(), 0);
}

// The kinds' own paint state, read by the default operations: a painted building, a completed
// landmark, a transformed tree.
TEST_F(RenderLightmappedInstanceTest, DefaultPaintedStateIsEachKindsOwn)
{
	// Removes the stub that SetUp installed, so the paint state now comes from the model instances
	// themselves.
	LightmappedInstances::SetOps(nullptr);
	constexpr TUINT32 V = LightmappedInstances::FLAG_Visible;
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiFlags;
		// Flags to set on the model instance. Zero skips the cast to ABuildingInstance, which the
		// tree must not go through.
		TUINT32 m_uiModelFlags;
		int m_iWeight;
	};
	// The fourth row sets the building's painted flag on a landmark and expects no weight: a
	// landmark answers to its completed flag instead.
	const Case aCases[] = {
		{"painted building", 1 | V, ABuildingInstance::Flags_Painted, 1},
		{"building painted once, grey now", 1 | V, ABuildingInstance::Flags_PaintedOnce, 0},
		{"completed landmark", 2 | V, ALandmarkInstance::Flags_Completed, 10},
		{"landmark without completion", 2 | V, ABuildingInstance::Flags_Painted, 0},
		{"tree not transformed", 3 | V, 0, 0},
	};
	for (const Case& rCase : aCases) {
		LightmappedInstances::ResetCounts();
		Instance* pInstance = Make(rCase.m_uiFlags, 1);
		// Buildings and landmarks.
		if (rCase.m_uiModelFlags != 0)
			static_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(pInstance->modelInstance.Get()))->m_uiFlags |=
			    rCase.m_uiModelFlags;
		RenderLightmappedInstance(nullptr, pInstance, TFALSE, nullptr, 100.0f, nullptr);
		// The visible total is 1 in the unpainted rows too, since paint affects the weight alone.
		EXPECT_EQ(LightmappedInstances::GetVisibleInstanceCount(), 1) << rCase.m_szName;
		EXPECT_EQ(LightmappedInstances::GetVisiblePaintedWeight(), rCase.m_iWeight) << rCase.m_szName;
	}
}

TEST_F(RenderLightmappedInstanceTest, CulledInstancesAreNeitherDrawnNorCounted)
{
	// The viewer looks along +z, so z = -50 is behind it.
	Instance* pBehind = Make(1 | LightmappedInstances::FLAG_Visible, 1, -50.0f);
	// The distance passed is well inside the counting limit, so a total of zero has to come from
	// culling.
	RenderLightmappedInstance(nullptr, pBehind, TTRUE, nullptr, 100.0f, nullptr);
	RenderTerrainInstance(nullptr, pBehind, TTRUE, 100.0f);
	EXPECT_TRUE(RecordingMesh::s_vecDraws.empty());
	EXPECT_EQ(LightmappedInstances::GetVisibleInstanceCount(), 0);
	// The counterpart in front of the viewer, with the same culling argument, shows that culling
	// does not simply reject everything.
	RenderTerrainInstance(nullptr, Make(1 | LightmappedInstances::FLAG_Visible, 1, 50.0f), TTRUE, 100.0f);
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
}

bool SameMatrix(const TMatrix44& a_rA, const TMatrix44& a_rB)
{
	// Compares bytes, so the match is exact: a rounding difference, or 0 against -0, makes the
	// matrices differ.
	return memcmp(&a_rA, &a_rB, sizeof(TMatrix44)) == 0;
}

TEST_F(RenderLightmappedInstanceTest, OnlyAScaleOtherThanOneChangesTheModelViewAndTheContextIsRestored)
{
	TRender* pRender = TRender::GetSingleton();
	// Unusual values, so that a context reset to plain defaults would not pass for one that was
	// restored.
	m_pContext->SetAmbientColour(TVector4(0.1f, 0.2f, 0.3f, 0.4f));
	m_pContext->SetAlphaBlend(0.7f);
	TMatrix44 oColours = TMatrix44::IDENTITY;
	pRender->SetLightColourMatrix(oColours);
	// Copies, not references, because they must keep the state from before the draws.
	const TMatrix44 oModelView = m_pContext->GetModelViewMatrix();
	const TMatrix44 oDirections = pRender->GetLightDirectionMatrix();

	Instance* pPlain = Make(1 | LightmappedInstances::FLAG_Visible, 1);
	RenderLightmappedInstance(nullptr, pPlain, TFALSE, nullptr, 100.0f, nullptr);
	Instance* pScaled = Make(1 | LightmappedInstances::FLAG_Visible, 1);
	// A different factor on each axis, so that mixed-up axes would show.
	static_cast<AModelInstance2*>(pScaled->modelInstance.Get())->SetScale(TVector4(2.0f, 3.0f, 4.0f, 1.0f));
	RenderLightmappedInstance(nullptr, pScaled, TFALSE, nullptr, 100.0f, nullptr);
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	const TMatrix44& rPlain = RecordingMesh::s_vecDraws[0].m_oModelView;
	const TMatrix44& rScaled = RecordingMesh::s_vecDraws[1].m_oModelView;
	// Both stand at (0, 0, 10) before the viewer, whose model-view is the identity.
	EXPECT_TRUE(SameMatrix(rPlain, At(0, 0, 10)));
	// The instance is not rotated, so each factor lands on the diagonal. The translation stays at
	// z = 10 rather than 40: the scale applies to the model, not to its position.
	EXPECT_EQ(rScaled.AsBasisVector4(0).x, 2.0f);
	EXPECT_EQ(rScaled.AsBasisVector4(1).y, 3.0f);
	EXPECT_EQ(rScaled.AsBasisVector4(2).z, 4.0f);
	EXPECT_EQ(rScaled.AsBasisVector4(3).z, 10.0f);
	// Drawn at full alpha although the context was set to 0.7 before the call.
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_fAlpha, 1.0f);

	EXPECT_TRUE(SameMatrix(m_pContext->GetModelViewMatrix(), oModelView));
	EXPECT_EQ(m_pContext->GetAmbientColour().y, 0.2f);
	EXPECT_EQ(m_pContext->GetAmbientColour().w, 0.4f);
	EXPECT_TRUE(SameMatrix(pRender->GetLightColourMatrix(), oColours));
	EXPECT_TRUE(SameMatrix(pRender->GetLightDirectionMatrix(), oDirections));
	EXPECT_EQ(LightmappedInstances::GetMaterialFilter(), nullptr);
}

TEST_F(RenderLightmappedInstanceTest, InstancesAreLitByTheLevelLightAndTheirAmbientScale)
{
	GameRenderTest::MemoryContainers oContainers;
	VarenFormats::RecordImage oImage;
	VarenFormats::LightingDataSpec oSpec;
	// Index 1 is green, which makes it differ from red in the checks below.
	oSpec.m_afColour[1] = 0.8f;
	oSpec.m_vecAmbientScales = {1.0f, 0.5f};
	VarenFormats::WriteLightingData(oImage, oSpec);
	// Declared after the containers and the image, so it is destroyed before them.
	ALightingData oLighting;
	oLighting.Load(oContainers.Load(oImage.ToVRB()));
	ASSERT_NE(oLighting.GetCurrent(), nullptr);

	// Flag 0x10 scales plainly by the instance's ambient scale.
	Instance* pLightmapped = Make(1 | LightmappedInstances::FLAG_Visible | LightmappedInstances::FLAG_PlainScale, 1);
	// Selects the second ambient scale, 0.5. Green then comes out as 0.8 * 0.5 = 0.4.
	pLightmapped->ambientScaleIndex = 1;
	RenderLightmappedInstance(nullptr, pLightmapped, TFALSE, nullptr, 100.0f, nullptr);
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_vLightColour.x, 0.5f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_vLightColour.y, 0.4f);

	// A low-detail model of a building takes the building's colour as its ambient.
	Instance* pBuilding = Make(1 | LightmappedInstances::FLAG_Visible, 1);
	// Read as alpha, red, green, blue: 0x80 is 128 / 255, 0xFF is 1.0, 0x33 is 51 / 255 = 0.2 and
	// 0x00 is 0.
	pBuilding->typeData = 0x80FF3300u;
	// This second instance is made just for its model, which is then drawn on behalf of pBuilding.
	TModelInstance* pLow = static_cast<AModelInstance2*>(Make(0, 1)->modelInstance.Get())->GetModelInstance();
	RenderTerrainModel(pBuilding, pLow, TFALSE, 100.0f);
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[1].m_vAmbient.x, 1.0f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[1].m_vAmbient.y, 0.2f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[1].m_vAmbient.z, 0.0f);
	EXPECT_NEAR(RecordingMesh::s_vecDraws[1].m_vAmbient.w, 128.0f / 255.0f, 1e-6f);
	// The full 0.8, where the first draw had it halved by its ambient scale.
	EXPECT_EQ(RecordingMesh::s_vecDraws[1].m_vLightColour.y, 0.8f);
}

// The instance-animation record keeps the animated model's name: the model instance made for
// it lives with the terrain interface, which holds none here.
TEST_F(RenderLightmappedInstanceTest, AnAnimatedInstanceWithoutItsAnimationModelDrawsWithItsOwnSkeleton)
{
	static const TCHAR s_szModel[] = "crane";
	// The test owns the record, and it is gone before TearDown runs, while the instance still
	// holds its address. Nothing may draw the instance after this body ends.
	std::unique_ptr<TerrainTypes::InstAnim> pAnim(new TerrainTypes::InstAnim{});
	pAnim->model = s_szModel;
	Instance* pInstance = Make(1 | LightmappedInstances::FLAG_Visible | LightmappedInstances::FLAG_LinkedSkeleton, 1);
	pInstance->instAnim = pAnim.get();
	RenderLightmappedInstance(nullptr, pInstance, TFALSE, nullptr, 100.0f, nullptr);
	RenderTerrainInstance(nullptr, pInstance, TFALSE, 100.0f);
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_pSkeleton,
	          static_cast<AModelInstance2*>(pInstance->modelInstance.Get())->GetModelInstance()->GetSkeletonInstance());
}

TEST_F(RenderLightmappedInstanceTest, TextureSwapsHoldOnlyWhileTheInstanceDraws)
{
	// Made-up addresses that serve as distinct identities. No material exists behind them, so they
	// may be compared but not dereferenced.
	TMaterial* pBase = reinterpret_cast<TMaterial*>(uintptr_t(0x1000));
	TMaterial* pReplacement = reinterpret_cast<TMaterial*>(uintptr_t(0x2000));
	TMaterial* pOther = reinterpret_cast<TMaterial*>(uintptr_t(0x3000));
	// Records live below 4 GiB, as the heap's blocks do.
	std::unique_ptr<LightmappedInstances::TextureSwapNode[]> pNodes(new LightmappedInstances::TextureSwapNode[2]{});
	LightmappedInstances::TextureSwapNode* pHead = &pNodes[0];
	// The first node's replacement stays null from the value initialisation, and the node that
	// matters comes second, so the search has to go past the first one.
	pNodes[0].m_pBase = pOther;
	pNodes[0].m_pNext = &pNodes[1];
	pNodes[1].m_pBase = pBase;
	pNodes[1].m_pReplacement = pReplacement;
	Instance* pInstance = Make(5 | LightmappedInstances::FLAG_Visible | LightmappedInstances::FLAG_TextureSwaps, 2);
	// For this kind the type word holds the 32-bit address of the list's head.
	pInstance->typeData = TPtr32<LightmappedInstances::TextureSwapNode>::ToAddress(pHead);
	const TModelLOD& rLOD =
	    static_cast<AModelInstance2*>(pInstance->modelInstance.Get())->GetModelInstance()->GetModel()->GetLOD(0);
	rLOD.GetMeshes()[0]->SetMaterial(pBase);
	rLOD.GetMeshes()[1]->SetMaterial(pOther);

	RenderTerrainInstance(nullptr, pInstance, TFALSE, 100.0f);
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_pMaterial, pReplacement);
	// A node without a replacement changes nothing.
	EXPECT_EQ(RecordingMesh::s_vecDraws[1].m_pMaterial, pOther);
	// The swap was made for the draw alone: afterwards the mesh has its own material back.
	EXPECT_EQ(rLOD.GetMeshes()[0]->GetMaterial(), pBase);
	EXPECT_EQ(rLOD.GetMeshes()[1]->GetMaterial(), pOther);
	// Clears the made-up addresses before TearDown destroys the models that hold them.
	rLOD.GetMeshes()[0]->SetMaterial(nullptr);
	rLOD.GetMeshes()[1]->SetMaterial(nullptr);

	// The bit is a state of other kinds too: a building's type word is its colour, no list.
	Instance* pBuilding = Make(1 | LightmappedInstances::FLAG_Visible | LightmappedInstances::FLAG_TextureSwaps, 1);
	// Following this colour as an address would read arbitrary memory, so the kind has to be
	// checked along with the flag.
	pBuilding->typeData = 0xFF336699u;
	RenderTerrainInstance(nullptr, pBuilding, TFALSE, 100.0f);
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 3u);
}

} // namespace
