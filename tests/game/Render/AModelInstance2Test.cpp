/*
 * Checks a single AModelInstance2: its defaults, its place in the model's list, and what it hands
 * to the render context when it draws. Create makes an instance through the factory, places it in
 * front of the camera and remembers it for TearDown. A test then sets flags, colours or scale,
 * draws, and compares the entries in RecordingMesh::s_vecDraws. Several tests also read the
 * context or the mesh afterwards, because a draw has to put back what it changed. Two tables drive
 * the culling and the lighting cases, and the last test loads a real environment to obtain a tint.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Fx/AEnvironmentSettings.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/EnvFXWriter.h"

using namespace Varen;
using namespace GameRenderTest;

namespace {

class AModelInstance2Test : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		m_pFactory = new AModelFactory();
	}

	void TearDown() override
	{
		// Instances go before the factory that made them. Whatever Create returned is destroyed
		// here, so a test must not destroy it as well.
		for (AModelInstance2* pInstance : m_vecInstances) m_pFactory->DestroyInstance(pInstance);
		delete m_pFactory;
		RenderFixture::TearDown();
	}

	AModelInstance2* Create(const char* a_szName, float a_fZ = 10.0f)
	{
		AModelInstance2* pInstance = m_pFactory->CreateInstance(a_szName, TFALSE, TFALSE);
		pInstance->SetTransform(At(0, 0, a_fZ));
		m_vecInstances.push_back(pInstance);
		return pInstance;
	}

	AModelFactory* m_pFactory = nullptr;
	std::vector<AModelInstance2*> m_vecInstances;
};

TEST_F(AModelInstance2Test, ANewInstanceStartsWithItsDocumentedDefaults)
{
	MakeModel("prop.txs", 1);
	AModelInstance2* pInstance = Create("prop.vrb");
	// 0x2885 sets the bits 0, 2, 7, 11 and 13. The lighting cases below start from this value,
	// with the instance's own ambient colour and the environment tint switched on.
	EXPECT_EQ(pInstance->GetFlags(), 0x2885);
	EXPECT_EQ(pInstance->GetLightColour(), 0xFFA3A3A3u);
	// White with an alpha of zero, unlike the light colour above, which is opaque.
	EXPECT_EQ(pInstance->GetAmbientColour(), 0x00FFFFFFu);
	EXPECT_EQ(pInstance->GetScale().x, 1.0f);
	// Index 4 is the last of the five mesh settings.
	EXPECT_EQ(pInstance->GetMeshSetting(4).m_uiColour, 0xFFFFFFFFu);
	EXPECT_EQ(pInstance->GetMeshSetting(4).m_uiFlags, 2);
	EXPECT_EQ(pInstance->GetAnimInterface(), nullptr);
}

TEST_F(AModelInstance2Test, HiddenInstancesMoveBehindEveryVisibleOneAndTheDrawPassStopsThere)
{
	MakeModel("prop.txs", 1);
	AModelInstance2* pA = Create("prop.vrb");
	AModelInstance2* pB = Create("prop.vrb");
	AModelInstance2* pC = Create("prop.vrb");
	AModel2* pModel = pA->GetModel();
	// New instances go to the front, so the list starts as C, B, A.
	ASSERT_EQ(pModel->GetInstances().Front(), pC);

	// Hiding C gives B, A, C. The draw pass stops at the first instance that cannot be drawn, so
	// it relies on this order and draws just two.
	pC->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	EXPECT_EQ(pModel->GetInstances().Back(), pC);
	EXPECT_EQ(pModel->GetInstances().Front(), pB);
	pModel->RenderVisibleInstances();
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 2u);

	pA->SetFlag(AModelInstance2::FLAG_Drawable, TFALSE);
	EXPECT_EQ(pModel->GetInstances().Front(), pB);
	// C can be drawn again and returns to the front. A is not drawable and stays last, which gives
	// C, B, A.
	pC->SetFlag(AModelInstance2::FLAG_Visible, TTRUE);
	EXPECT_EQ(pModel->GetInstances().Front(), pC);
	EXPECT_EQ(pModel->GetInstances().Back(), pA);
	// A flag that leaves renderability alone moves nothing.
	pB->SetFlag(AModelInstance2::FLAG_ExtraPass, TTRUE);
	EXPECT_EQ(pModel->GetInstances().Front(), pC);
	RecordingMesh::s_vecDraws.clear();
	// This pass draws only what carries the extra-pass flag, here B, although C is renderable as
	// well.
	m_pFactory->RenderFlagged();
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
}

// One row of the culling table. The flags are added to the defaults, and the radius is that of the
// engine model before the instance's scale is applied.
struct CullCase
{
	const char* m_szName;
	float m_fZ;
	TUINT16 m_uiFlags;
	float m_fRadius;
	float m_fScale;
	bool m_bDrawn;
};

class AModelInstance2CullTest : public AModelInstance2Test, public ::testing::WithParamInterface<CullCase>
{
};

// The camera stands at the origin looking along +z (near 1, far 1000); the LOD distances are
// 200, 200, 250 and 300 units.
TEST_P(AModelInstance2CullTest, DistanceAndFrustumDecideTheDraw)
{
	const CullCase& rCase = GetParam();
	MakeModel("cull.txs", 1, rCase.m_fRadius);
	AModelInstance2* pInstance = Create("cull.vrb", rCase.m_fZ);
	// A row with no flags passes 0, which leaves the defaults as they are.
	pInstance->SetFlag(rCase.m_uiFlags, TTRUE);
	pInstance->SetScale(rCase.m_fScale);
	// The counter is static and runs on from earlier tests, so only the difference across this
	// draw is compared.
	const int iBefore = AModelInstance2::GetNumRendered();
	// The return value, the recorded draws and the counter have to agree, so a culled instance is
	// neither drawn nor counted.
	EXPECT_EQ(pInstance->RenderInstance(pInstance->GetModelInstance()), rCase.m_bDrawn);
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), rCase.m_bDrawn ? 1u : 0u);
	EXPECT_EQ(AModelInstance2::GetNumRendered() - iBefore, rCase.m_bDrawn ? 1 : 0);
}

// The distance rows sit on both sides of a limit: 150 and 210 around 200, and with the far flag
// 240 and 260 around 250. The rows at z = -0.5 test the near plane at 1: a radius of 1 reaches
// only to 0.5 and is culled, a scale of 2 reaches to 1.5 and is drawn. A radius of zero skips the
// frustum test altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, AModelInstance2CullTest,
    ::testing::Values(CullCase{"Near", 150.0f, 0, 1.0f, 1.0f, true},
                      CullCase{"BeyondEntry1", 210.0f, 0, 1.0f, 1.0f, false},
                      CullCase{"FarFlagUsesEntry2", 240.0f, AModelInstance2::FLAG_FarDrawDistance, 1.0f, 1.0f, true},
                      CullCase{"BeyondEntry2", 260.0f, AModelInstance2::FLAG_FarDrawDistance, 1.0f, 1.0f, false},
                      CullCase{"NoDistanceCull", 900.0f, AModelInstance2::FLAG_NoDistanceCull, 1.0f, 1.0f, true},
                      CullCase{"BehindNearPlane", -0.5f, 0, 1.0f, 1.0f, false},
                      CullCase{"ZeroRadiusSkipsFrustum", -0.5f, 0, 0.0f, 1.0f, true},
                      CullCase{"DoubledScaleDoublesRadius", -0.5f, 0, 1.0f, 2.0f, true}),
    [](const ::testing::TestParamInfo<CullCase>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });

// One row of the lighting table: flags to set, flags to clear, and the ambient colour, light
// colour and magnitude that the draw must receive.
struct LightCase
{
	const char* m_szName;
	TUINT16 m_uiSet;
	TUINT16 m_uiClear;
	TVector4 m_vAmbient;
	TVector4 m_vLight;
	float m_fLightTexMag;
};

class AModelInstance2LightTest : public AModelInstance2Test, public ::testing::WithParamInterface<LightCase>
{
};

// The instance: light colour 0xFF804020, ambient 0x40FF8000, light-texture magnitude 0.5; the
// level's light colour (as the renderer left it) (0.2, 0.4, 0.6, 1), the context's magnitude 1.
TEST_P(AModelInstance2LightTest, FlagsChooseTheColoursHandedToTheContextAndTheyAreRestored)
{
	const LightCase& rCase = GetParam();
	MakeModel("lit.txs", 1);
	AModelInstance2* pInstance = Create("lit.vrb");
	// Read as alpha, red, green, blue: this is (128, 64, 32) / 255 with an alpha of 1, and the
	// ambient colour below is (255, 128, 0) / 255 with an alpha of 64 / 255.
	pInstance->SetLightColour(0xFF804020);
	pInstance->SetAmbientColour(0x40FF8000);
	pInstance->SetLightTexMag(0.5f);
	// Setting comes before clearing, so a flag named in both masks would end up cleared.
	pInstance->SetFlag(rCase.m_uiSet, TTRUE);
	pInstance->SetFlag(rCase.m_uiClear, TFALSE);
	TMatrix44 oColours = TMatrix44::IDENTITY;
	// The first basis vector of this matrix is the light colour that the draw reads, and replaces
	// if the instance has its own.
	oColours.AsBasisVector4(0) = TVector4(0.2f, 0.4f, 0.6f, 1.0f);
	m_oRender.SetLightColourMatrix(oColours);
	// No row expects 0.3, so a context colour that slipped through into the draw would show up.
	const TVector4 vContextAmbient(0.3f, 0.3f, 0.3f, 1.0f);
	m_pContext->SetAmbientColour(vContextAmbient);
	m_pContext->SetLightTexMag(1.0f);

	pInstance->Render();
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
	const DrawRecord& rDraw = RecordingMesh::s_vecDraws[0];
	for (int i = 0; i < 4; i++) {
		// Steps through x, y, z and w as four floats in a row, so that a failure names the
		// component.
		EXPECT_NEAR((&rDraw.m_vAmbient.x)[i], (&rCase.m_vAmbient.x)[i], 1e-6f) << "ambient " << i;
		EXPECT_NEAR((&rDraw.m_vLightColour.x)[i], (&rCase.m_vLight.x)[i], 1e-6f) << "light " << i;
	}
	EXPECT_EQ(rDraw.m_fLightTexMag, rCase.m_fLightTexMag);
	// After the draw the context and the renderer hold their earlier values again; otherwise the
	// next instance would inherit this one's colours.
	EXPECT_EQ(m_pContext->GetAmbientColour().x, vContextAmbient.x);
	EXPECT_EQ(m_oRender.GetLightColourMatrix().AsBasisVector4(0).y, 0.4f);
	EXPECT_EQ(m_pContext->GetLightTexMag(), 1.0f);
}

// The bytes 0x80, 0x40 and 0x20 of the two test colours as fractions, about 0.502, 0.251 and
// 0.125.
constexpr float R = 128.0f / 255.0f;
constexpr float Q = 64.0f / 255.0f;
constexpr float E = 32.0f / 255.0f;
constexpr TUINT16 TINT_FLAG = AModelInstance2::FLAG_EnvironmentTint;

// While the tint flag is on, the magnitude of 0.5 does not scale the colours, which is why the
// first three rows show them in full. With the flag cleared, the light (0.2, 0.4, 0.6) becomes
// (0.1, 0.2, 0.3) and the alpha is left alone. Without its own ambient colour the instance passes
// white with zero alpha, not the context's 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AModelInstance2LightTest,
    ::testing::Values(
        // Own ambient colour in use; the environment tint (no environment settings) changes nothing.
        LightCase{"Defaults", 0, 0, {1, R, 0, Q}, {0.2f, 0.4f, 0.6f, 1}, 1.0f},
        LightCase{"OwnLightColour", AModelInstance2::FLAG_UseLightColour, 0, {1, R, 0, Q}, {R, Q, E, 1}, 1.0f},
        LightCase{"NoOwnAmbient", 0, AModelInstance2::FLAG_UseAmbientColour, {1, 1, 1, 0}, {0.2f, 0.4f, 0.6f, 1}, 1.0f},
        // Without the tint the magnitude scales both colours ...
        LightCase{"MagnitudeScales", 0, TINT_FLAG, {0.5f, R * 0.5f, 0, Q}, {0.1f, 0.2f, 0.3f, 1}, 1.0f},
        // ... unless it goes to the context instead.
        LightCase{"MagnitudeToContext", AModelInstance2::FLAG_LightTexMag, TINT_FLAG, {1, R, 0, Q},
                  {0.2f, 0.4f, 0.6f, 1}, 0.5f}),
    [](const ::testing::TestParamInfo<LightCase>& a_rInfo) { return std::string(a_rInfo.param.m_szName); });

TEST_F(AModelInstance2Test, MeshSettingsHideOrColourTheFirstFiveMeshesOnlyWhileSwitchedOn)
{
	// Six meshes against five settings, so the last mesh has none and must always draw plainly.
	TModel_DX11* pModel = MakeModel("meshes.txs", 6);
	AModelInstance2* pInstance = Create("meshes.vrb");
	// Mesh 0 is both coloured and hidden, and hidden wins. Mesh 1 is coloured only.
	pInstance->SetMeshFlag(0, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshFlag(0, AModelInstance2::MESHFLAG_Drawn, TFALSE);
	pInstance->SetMeshFlag(1, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshColour(1, 0x80FF0000);
	{
		VarenTest::AssertCapture oCapture;
		// Index 5 is one past the settings. The calls are reported, and the sixth mesh keeps its
		// plain look in the draws below.
		pInstance->SetMeshFlag(5, AModelInstance2::MESHFLAG_Coloured, TTRUE);
		pInstance->SetMeshColour(5, 0x80FF0000);
		EXPECT_TRUE(oCapture.Saw("a_iMesh < MAX_MESH_SETTINGS"));
	}
	const TVector4 vAmbient(0.3f, 0.3f, 0.3f, 1.0f);
	m_pContext->SetAmbientColour(vAmbient);

	pInstance->Render();
	EXPECT_EQ(RecordingMesh::s_vecDraws.size(), 6u) << "settings ignored while switched off";

	RecordingMesh::s_vecDraws.clear();
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	pInstance->Render();
	// Mesh 0 is left out, so record 0 belongs to mesh 1 and record 4 to mesh 5.
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 5u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_pMesh, pModel->GetLOD(0).GetMesh(1));
	// The mesh colour 0x80FF0000 supplies both the alpha of the draw, 128 / 255, and a red ambient
	// colour with that same alpha.
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_fAlpha, R);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_vAmbient.x, 1.0f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_vAmbient.y, 0.0f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_vAmbient.w, R);
	// The colour must not carry over: the meshes after the coloured one are back at full alpha.
	for (size_t i = 1; i < 5; i++) EXPECT_EQ(RecordingMesh::s_vecDraws[i].m_fAlpha, 1.0f) << i;
	EXPECT_EQ(RecordingMesh::s_vecDraws[4].m_pMesh, pModel->GetLOD(0).GetMesh(5));
	EXPECT_EQ(m_pContext->GetAlphaBlend(), 1.0f);
}

TEST_F(AModelInstance2Test, ScaleOtherThanOneScalesTheModelViewDuringTheDrawOnly)
{
	MakeModel("scaled.txs", 1);
	AModelInstance2* pInstance = Create("scaled.vrb");
	// Drawn once at scale 1, to give the matrix that the scaled draw is compared with.
	pInstance->Render();
	pInstance->SetScale(TVector4(2, 3, 4, 1));
	pInstance->Render();
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	const TMatrix44& rPlain = RecordingMesh::s_vecDraws[0].m_oModelView;
	const TMatrix44& rScaled = RecordingMesh::s_vecDraws[1].m_oModelView;
	EXPECT_FLOAT_EQ(rScaled.m_f11, rPlain.m_f11 * 2);
	EXPECT_FLOAT_EQ(rScaled.m_f22, rPlain.m_f22 * 3);
	EXPECT_FLOAT_EQ(rScaled.m_f33, rPlain.m_f33 * 4);
	// The scale acts on the model's own axes and not on its position, so the instance grows in
	// place and its distance from the camera stays the same.
	EXPECT_EQ(rScaled.m_f43, rPlain.m_f43);
}

TEST_F(AModelInstance2Test, AlphaBlendedEngineInstanceDrawsAtItsAlphaAndAMaterialOverrideIsPutBack)
{
	TModel_DX11* pModel = MakeModel("faded.txs", 1);
	AModelInstance2* pInstance = Create("faded.vrb");
	pInstance->GetModelInstance()->EnableAlphaBlend(TTRUE);
	pInstance->GetModelInstance()->SetAlpha(0.25f);
	TMaterial* pOwn = pModel->GetLOD(0).GetMesh(0)->GetMaterial();
	// A made-up address that is only ever compared. Nothing on the way through the draw may read
	// from it.
	TMaterial* pOverride = reinterpret_cast<TMaterial*>(0x1000);
	pInstance->SetMaterialOverride(pOverride);
	pInstance->Render();
	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_fAlpha, 0.25f);
	EXPECT_EQ(RecordingMesh::s_vecDraws[0].m_pMaterial, pOverride);
	// The mesh belongs to the model and is shared by its instances, so an override left behind
	// would show on all of them.
	EXPECT_EQ(pModel->GetLOD(0).GetMesh(0)->GetMaterial(), pOwn);
	EXPECT_EQ(m_pContext->GetAlphaBlend(), 1.0f);
}

TEST_F(AModelInstance2Test, WithoutSkeletonThereIsNoBone)
{
	MakeModel("rigid.txs", 1);
	AModelInstance2* pInstance = Create("rigid.vrb");
	EXPECT_EQ(pInstance->GetBoneID("Bone0"), -1);
	TMatrix44 oMatrix;
	// A rigid model makes this fail quietly, while the negative id below is a caller's mistake and
	// is reported as well.
	EXPECT_FALSE(pInstance->GetBoneWorldMatrix(0, oMatrix));
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(pInstance->GetBoneWorldMatrix(-1, oMatrix));
	EXPECT_TRUE(oCapture.Saw("a_iBoneId >= 0"));
}

// The level's environment tints light and ambient (x, y, z) by its ambient tint at the instance's
// light-texture magnitude, which then no longer scales them.
TEST_F(AModelInstance2Test, TheEnvironmentsTintAtTheMagnitudeColoursATintedInstance)
{
	typedef AEnvironmentSettings S;
	VarenFormats::EnvFXWriter oWriter;
	oWriter.m_vecRecords.resize(1);
	VarenFormats::EnvFXWriter::Record& rRecord = oWriter.m_vecRecords[0];
	// The tints are stored on a scale of 0 to 255, so this one is (0.2, 0.4, 0.8, 1). The second
	// is white, and the magnitude blends from the first to the second.
	rRecord.SetVector(S::OFFSET_TintA, 51.0f, 102.0f, 204.0f, 255.0f);
	rRecord.SetVector(S::OFFSET_TintB, 255.0f, 255.0f, 255.0f, 255.0f);
	const float afDistances[4] = {200.0f, 250.0f, 300.0f, 200.0f};
	// The four distances are floats lying one after another, hence the step of 4 bytes.
	for (int i = 0; i < 4; i++) rRecord.Set(S::OFFSET_DrawDistance0 + 4 * i, afDistances[i]);
	// These distances are static and shared by all instances. They are kept here and put back
	// after the draw, so that the culling cases find their usual values whatever the environment
	// has set.
	float afKeptLOD[AModelInstance2::NUM_LOD_DISTANCES];
	for (int i = 0; i < AModelInstance2::NUM_LOD_DISTANCES; i++) afKeptLOD[i] = AModelInstance2::GetLODDistance(i);

	MemoryContainers oFiles;
	oFiles.Add("data/envfx/tint.vrb", oWriter.Finish());
	AAssetStreaming* pStreaming = new AAssetStreaming();
	AEnvironmentFX* pEnvironment = new AEnvironmentFX();
	pEnvironment->CreateSky();
	pEnvironment->Load("data/envfx/tint.vrb");
	// The load completes over several updates, so each turn advances the streaming and then asks
	// for the result. It gives up after 5000 turns with a pause of at least 1 ms each, and the
	// check below then ends the test.
	for (int i = 0; i < 5000 && pEnvironment->IsLoadPending(); i++) {
		pStreaming->Update(0.0f);
		if (pEnvironment->PollLoad()) break;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	ASSERT_EQ(pEnvironment->GetNumSettings(), 1);

	MakeModel("tinted.txs", 1);
	AModelInstance2* pInstance = Create("tinted.vrb");
	pInstance->SetAmbientColour(0x40FF8000);
	// The magnitude is the blend position here: 0.5 lies halfway between the two tints.
	pInstance->SetLightTexMag(0.5f);
	pInstance->SetFlag(AModelInstance2::FLAG_EnvironmentTint, TTRUE);
	TMatrix44 oColours = TMatrix44::IDENTITY;
	oColours.AsBasisVector4(0) = TVector4(0.2f, 0.4f, 0.6f, 1.0f);
	m_oRender.SetLightColourMatrix(oColours);
	pInstance->Render();
	// The environment has to live through the draw, which reads its tint. It is removed, and the
	// distances restored, before the next ASSERT, because a failing one would leave the test at
	// once.
	delete pEnvironment;
	delete pStreaming;
	for (int i = 0; i < AModelInstance2::NUM_LOD_DISTANCES; i++) AModelInstance2::SetLODDistance(i, afKeptLOD[i]);

	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 1u);
	const DrawRecord& rDraw = RecordingMesh::s_vecDraws[0];
	// Halfway from (0.2, 0.4, 0.8) to white.
	const TVector4 vTint(0.6f, 0.7f, 0.9f, 1.0f);
	// In numbers the ambient colour is about (0.6, 0.351, 0) and the light (0.12, 0.28, 0.54). The
	// alpha values, 64 / 255 and 1, are not tinted, and the 0.5 does not scale the colours a
	// second time.
	const TVector4 vAmbient(1.0f * vTint.x, R * vTint.y, 0.0f, Q);
	const TVector4 vLight(0.2f * vTint.x, 0.4f * vTint.y, 0.6f * vTint.z, 1.0f);
	for (int i = 0; i < 4; i++) {
		EXPECT_NEAR((&rDraw.m_vAmbient.x)[i], (&vAmbient.x)[i], 1e-5f) << "ambient " << i;
		EXPECT_NEAR((&rDraw.m_vLightColour.x)[i], (&vLight.x)[i], 1e-5f) << "light " << i;
	}
}

} // namespace
