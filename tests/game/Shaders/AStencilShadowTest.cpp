// The hero's stencil shadow with its models built by the game's loader on the headless device:
// the sequence maps, the stencil materials of both passes, the animations copied from a hero's
// skeleton instance, the intensity, and the two passes drawn through the skin shader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace SkinTest;
using Varen::TAnimation;
using Varen::TMatrix44;
using Varen::TModel;
using Varen::TModelInstance;
using Varen::TSkeletonInstance;
using Varen::TVector4;
using VarenFormats::ModelWriter;
using VarenFormats::SkinModelWriter;
using Shadow = AStencilShadow;

// A player manager and the camera count.
class ShadowNeighbours : public APlomNeighbours
{
public:
	// Install hands back the neighbours it replaces; they are kept so that the destructor can put
	// them back.
	ShadowNeighbours() : m_pPrevious(Install(this)) {}
	~ShadowNeighbours() override { Install(m_pPrevious); }
	TBOOL HasPlayerManager() override { return TTRUE; }

private:
	APlomNeighbours* m_pPrevious;
};

// A container of one model of the sequences whose first LOD holds a_iMeshes quads of "stone".
std::vector<uint8_t> ModelContainer(const std::string& a_strModel, const std::vector<std::string>& a_rSequences,
                                    int a_iMeshes)
{
	// Model and library share the name a_strModel, the name Make later looks the model up by. All
	// the meshes use the one material "stone", so what tells them apart is their place in the LOD.
	SkinModelWriter oWriter;
	oWriter.AddTexture(SkinModelWriter::Solid("stone", 0xFF808080));
	SkinModelWriter::Material oStone;
	oStone.m_strName = "stone";
	oStone.m_uiFlags = 0;
	oStone.m_vecTextures = {"stone"};
	SkinModelWriter::Pass oPass;
	oPass.m_strTexture = "stone";
	oStone.m_vecPasses = {oPass};
	oWriter.AddMaterial(oStone);
	std::vector<ModelWriter::Sequence> vecSequences;
	for (const std::string& rName : a_rSequences) vecSequences.push_back({rName, 1.0f});
	oWriter.Models().SetModelName(a_strModel);
	oWriter.Models().SetLibraryName(a_strModel);
	oWriter.Models().SetSequences(vecSequences);
	ModelWriter::LODDesc oLOD;
	for (int i = 0; i < a_iMeshes; i++) {
		ModelWriter::MeshDesc oMesh;
		// One submesh covers the whole quad, so the submesh counts repeat the mesh's: 4 corners,
		// and 6 indices for two triangles that share the edge from corner 0 to corner 2.
		oMesh.m_uiVertexCount = 4;
		oMesh.m_uiSubVertices = 4;
		oMesh.m_uiIndexCount = 6;
		oMesh.m_uiSubIndices = 6;
		oMesh.m_uiSubMeshCount = 1;
		oMesh.m_uiBoneCount = 1;
		oMesh.m_strMaterial = "stone";
		oMesh.m_vecVertices = SkinModelWriter::Vertices(
		    {SkinVertex(0, 0, 0, 0), SkinVertex(0, 1, 0, 0), SkinVertex(1, 1, 0, 0), SkinVertex(1, 0, 0, 0)});
		oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
		oLOD.m_vecMeshes.push_back(oMesh);
	}
	oWriter.Models().Model({oLOD});
	return oWriter.Finish();
}

// Sets up the model manager, material manager and loader that reading a container needs, on top of
// the skin shader's device. A test calls Make first, which loads both models and builds the shadow
// from them; then it plays sequences on Hero() and looks at what MirrorAnimations did to
// ShadowSkeleton().
class StencilShadowTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		// m_pModels stays null when a manager already exists, so TearDown deletes just a manager
		// made here.
		if (Varen::TModelManager::GetSingleton() == nullptr) m_pModels = new Varen::TModelManager();
		m_pMaterials = new AMaterialManager;
		m_pLoader = new AModelLoader;
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
	}

	void TearDown() override
	{
		// The reverse of the order things were made in. The shadow goes first because its
		// destructor puts the loaded materials back on the model's meshes, so the model must still
		// be there. Deleting null does nothing, which covers a test that stopped before Make was
		// through.
		delete m_pShadow;
		delete m_pHeroInstance;
		m_pContainers.reset();
		delete m_pLoader;
		delete m_pMaterials;
		delete m_pModels;
		SkinDeviceTest::TearDown();
	}

	// The hero's character and the shadow model; then the shadow.
	void Make(const std::vector<std::string>& a_rHero, const std::vector<std::string>& a_rShadow, int a_iMeshes = 2)
	{
		// A failed ASSERT leaves just this function, not the test, so callers wrap Make in
		// ASSERT_NO_FATAL_FAILURE to stop there too.
		ASSERT_NE(m_pContainers->LoadAndInit(ModelContainer(Shadow::HERO_MODEL_NAME, a_rHero, 1)), nullptr);
		ASSERT_NE(m_pContainers->LoadAndInit(ModelContainer(Shadow::MODEL_NAME, a_rShadow, a_iMeshes)), nullptr);
		m_pHeroModel = Varen::TModelManager::GetSingleton()->FindModel(Shadow::HERO_MODEL_NAME).Get();
		m_pShadowModel = Varen::TModelManager::GetSingleton()->FindModel(Shadow::MODEL_NAME).Get();
		ASSERT_NE(m_pHeroModel, nullptr);
		ASSERT_NE(m_pShadowModel, nullptr);
		m_pHeroInstance = m_pHeroModel->CreateInstance();
		ASSERT_NE(m_pHeroInstance, nullptr);
		// The shadow is handed no models, so both must be loaded under their fixed names before it
		// is made.
		m_pShadow = new Shadow;
		ASSERT_NE(m_pShadow->GetInstance(0), nullptr);
	}

	TSkeletonInstance* Hero() { return m_pHeroInstance->GetSkeletonInstance(); }
	TSkeletonInstance* ShadowSkeleton() { return m_pShadow->GetInstance(0)->GetSkeletonInstance(); }
	// Starts a sequence and moves it to a_fTime. The index counts in the numbering of the
	// skeleton's own model, so the same name can have another index on the hero than on the
	// shadow. A null from AddAnimation is passed on to the caller.
	static TAnimation* Play(TSkeletonInstance* a_pSkeleton, int a_iSequence, float a_fTime = 0.0f)
	{
		TAnimation* pAnimation = a_pSkeleton->AddAnimation(a_iSequence, 1.0f, 0.0f);
		if (pAnimation != nullptr) pAnimation->SetTime(a_fTime);
		return pAnimation;
	}

	// A member, so it is installed before SetUp and taken out after TearDown, and covers the
	// shadow's whole life.
	ShadowNeighbours m_oNeighbours;
	Varen::TModelManager* m_pModels = nullptr;
	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	TModel* m_pHeroModel = nullptr;
	TModel* m_pShadowModel = nullptr;
	TModelInstance* m_pHeroInstance = nullptr;
	Shadow* m_pShadow = nullptr;
};

TEST_F(StencilShadowTest, SequencesMapByNameBothWaysAndUnmatchedShadowSequencesMapToNone)
{
	// Opened before Make, so that reports raised while the shadow is being built are caught as
	// well.
	VarenTest::AssertCapture oAsserts;
	// The shadow has more sequences than the hero; "dive" has no shadow.
	ASSERT_NO_FATAL_FAILURE(
	    Make({"idle", "run", "jump", "dive"}, {"spare0", "run", "spare2", "idle", "jump", "spare5", "spare6"}));
	// The place is the hero's sequence and the value the shadow's: "jump" is 2 on the hero and 4
	// on the shadow, so entry 2 holds 4. "dive" finds no match and gives -1.
	const int aiHeroToShadow[] = {3, 1, 4, -1};
	for (int i = 0; i < 4; i++) EXPECT_EQ(m_pShadow->GetShadowSequence(i), aiHeroToShadow[i]) << i;
	// The inverse map: entry 4 leads back to 2, and the spare sequences, which the hero lacks,
	// give -1.
	const int aiShadowToHero[] = {-1, 1, -1, 0, 2, -1, -1};
	for (int i = 0; i < 7; i++) EXPECT_EQ(m_pShadow->GetHeroSequence(i), aiShadowToHero[i]) << i;
	EXPECT_TRUE(oAsserts.Saw("IsOverlay")) << "a base sequence without a shadow is reported";
}

TEST_F(StencilShadowTest, ShadowSequencesPastTheMapAreIgnored)
{
	// The hero's second sequence is the shadow's 259th.
	std::vector<std::string> vecShadow;
	for (int i = 0; i < 260; i++) vecShadow.push_back("s" + std::to_string(i));
	ASSERT_NO_FATAL_FAILURE(Make({"s0", "s258"}, vecShadow));
	// "s258" is in both models, but its shadow index 258 lies past the map, so it reads as if no
	// name had matched.
	EXPECT_EQ(m_pShadow->GetShadowSequence(1), -1);
	// Starts at 1 because shadow sequence 0 is "s0", which does match the hero's.
	for (int i = 1; i < Shadow::MAX_SEQUENCES; i++) EXPECT_EQ(m_pShadow->GetHeroSequence(i), -1) << i;
	// No matrix has been set yet, so each must still be the identity; this checks that the index
	// past the map left the other data of the shadow alone.
	for (int i = 0; i < Shadow::MAX_SHADOWS; i++) EXPECT_EQ(m_pShadow->GetMatrix(i), TMatrix44::IDENTITY) << i;
	// Playing it gives the shadow nothing to play.
	Play(Hero(), 1);
	// The third argument is the hero's sequence to fall back on when there is nothing to mirror;
	// -1 gives none, so the shadow stays without an animation.
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	EXPECT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 0);
}

TEST_F(StencilShadowTest, EachPassHasStencilMaterialsOfItsOwnAndTheLoadedOnesComeBack)
{
	ASSERT_NO_FATAL_FAILURE(Make({"idle"}, {"idle"}));
	// Taken before SetPassMaterials swaps them, to compare with what the meshes carry once the
	// shadow is gone.
	Varen::TMaterial* apLoaded[2] = {m_pShadowModel->GetLOD(0).GetMesh(0)->GetMaterial(),
	                                 m_pShadowModel->GetLOD(0).GetMesh(1)->GetMaterial()};
	std::vector<ASkinMaterialHAL*> vecSeen;
	for (int iPass = 0; iPass < Shadow::NUM_PASSES; iPass++) {
		for (int iMesh = 0; iMesh < Shadow::MAX_MESHES; iMesh++) {
			ASkinMaterialHAL* pMaterial = m_pShadow->GetPassMaterial(iPass, iMesh);
			ASSERT_NE(pMaterial, nullptr);
			EXPECT_EQ(pMaterial->GetBlendMode(), ASkinMaterial::BLENDMODE_STENCIL);
			EXPECT_EQ(pMaterial->GetPass(), iPass);
			// Each material is compared with all those before it, so one shared between two passes
			// or two meshes fails.
			for (ASkinMaterialHAL* pSeen : vecSeen) EXPECT_NE(pSeen, pMaterial);
			vecSeen.push_back(pMaterial);
		}
	}
	// The call names instance 2, yet the change shows on the model's own meshes. The swap is
	// therefore not private to an instance, and a pass has to set its materials before it draws.
	m_pShadow->SetPassMaterials(m_pShadow->GetInstance(2), 1);
	EXPECT_EQ(m_pShadowModel->GetLOD(0).GetMesh(0)->GetMaterial(), m_pShadow->GetPassMaterial(1, 0));
	EXPECT_EQ(m_pShadowModel->GetLOD(0).GetMesh(1)->GetMaterial(), m_pShadow->GetPassMaterial(1, 1));

	delete m_pShadow;
	// Cleared so that TearDown does not delete the shadow a second time.
	m_pShadow = nullptr;
	EXPECT_EQ(m_pShadowModel->GetLOD(0).GetMesh(0)->GetMaterial(), apLoaded[0]);
	EXPECT_EQ(m_pShadowModel->GetLOD(0).GetMesh(1)->GetMaterial(), apLoaded[1]);
	// The hero's instance belongs to the other model, so zero here means the shadow released all
	// of its own.
	EXPECT_EQ(m_pShadowModel->GetInstanceCount(), 0);
}

TEST_F(StencilShadowTest, TheShadowPlaysTheHerosBaseAnimationsAtTheirTimes)
{
	// "run" is 1 in both models, but "jump" is 2 on the hero and 0 on the shadow, so the second
	// half fails if the hero's index is used without the map.
	ASSERT_NO_FATAL_FAILURE(Make({"idle", "run", "jump"}, {"jump", "run", "idle"}));
	TAnimation* pRun = Play(Hero(), 1, 0.25f);
	ASSERT_NE(pRun, nullptr);
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	TAnimation* pShadowRun = ShadowSkeleton()->IsAnimating(1);
	ASSERT_NE(pShadowRun, nullptr);
	EXPECT_FLOAT_EQ(pShadowRun->GetSeqTime(), pRun->GetSeqTime());
	EXPECT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 1);

	// The hero changes to "jump": the shadow follows and drops "run" at once.
	Hero()->RemoveAnimation(pRun, 0.0f);
	Play(Hero(), 2, 0.5f);
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	EXPECT_NE(ShadowSkeleton()->IsAnimating(0), nullptr);
	EXPECT_EQ(ShadowSkeleton()->IsAnimating(1), nullptr);
	// One and not two: the same call that adds "jump" also removes "run".
	EXPECT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 1);
}

TEST_F(StencilShadowTest, AtMostFourShadowAnimationsGoInOneUpdate)
{
	// Both lists are the same, so each index maps to itself and the counts below depend on the
	// update limit alone.
	ASSERT_NO_FATAL_FAILURE(Make({"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "f", "g"}));
	std::vector<TAnimation*> vecPlayed;
	for (int i = 0; i < 6; i++) vecPlayed.push_back(Play(Hero(), i));
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	// All six start in a single call: the limit of four holds for removals, not for additions.
	ASSERT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 6);

	for (TAnimation* pAnimation : vecPlayed) Hero()->RemoveAnimation(pAnimation, 0.0f);
	Play(Hero(), 6);
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	EXPECT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 3) << "one added, four of six removed";
	// The two stale animations left over go now, 3 - 2 = 1, and "g" remains.
	m_pShadow->MirrorAnimations(0, Hero(), -1, 0.0f);
	EXPECT_EQ(ShadowSkeleton()->GetBaseAnimationCount(), 1);
	EXPECT_NE(ShadowSkeleton()->IsAnimating(6), nullptr);
}

TEST_F(StencilShadowTest, AHeroThatPlaysNothingGivesItsShadowTheBallPose)
{
	ASSERT_NO_FATAL_FAILURE(Make({"ball", "run"}, {"run", "ball"}));
	// The fallback 0 is "ball" in the hero's numbering; it goes through the map too, since the
	// shadow's "ball" is 1.
	m_pShadow->MirrorAnimations(0, Hero(), 0, 0.0f);
	EXPECT_NE(ShadowSkeleton()->IsAnimating(1), nullptr);
	// Without a character skeleton at all, the same.
	m_pShadow->MirrorAnimations(1, nullptr, 0, 0.0f);
	// Instance 1 has not been touched before, so its animation can't be left from the call above.
	EXPECT_NE(m_pShadow->GetInstance(1)->GetSkeletonInstance()->IsAnimating(1), nullptr);
}

TEST(StencilShadowIntensity, SplitScreenKeepsItWhiteHalvesItAndFadingScalesIt)
{
	struct Case
	{
		int m_iCameras;
		int m_iColour;
		float m_fAlpha;
		int m_iIntensity;
	};
	// The full intensity is 32. With two or more cameras, colour and alpha make no difference.
	// Otherwise colour 0 halves it and alpha scales the result: 32 / 2 * 0.5 = 8. The fraction is
	// lost, 32 * 0.26 = 8.32 giving 8, and a count of 0 cameras behaves like one.
	const Case aCases[] = {
	    {2, 0, 0.5f, 32}, {4, 3, 1.0f, 32}, {1, 3, 1.0f, 32}, {1, 0, 1.0f, 16}, {1, 3, 0.5f, 16}, {1, 0, 0.5f, 8},
	    {0, 5, 0.26f, 8},
	};
	for (const Case& rCase : aCases) {
		EXPECT_EQ(Shadow::GetIntensity(rCase.m_iCameras, rCase.m_iColour, rCase.m_fAlpha), rCase.m_iIntensity)
		    << rCase.m_iCameras << " " << rCase.m_iColour << " " << rCase.m_fAlpha;
	}
}

// Pass 0 draws front faces (clockwise on screen) adding the intensity, pass 1 back faces taking
// it away; the ground is the depth buffer, cleared to 0.5. Three columns of a front face and a
// back face: both in front of the ground, front in front and back behind, and the reverse.
TEST_F(StencilShadowTest, TheTwoPassesCancelWhereBothFacesShowAndLeaveTheIntensityWhereTheGroundHidesOne)
{
	ASSERT_NO_FATAL_FAILURE(Make({"idle"}, {"idle"}, 1));
	m_pContext3D->SetSkeletonInstance(Skeleton(1));
	struct Column
	{
		float m_fX0, m_fX1, m_fFront, m_fBack;
		int m_iExpected;
	};
	// Far enough from both ends that 100 + 32 and 100 - 32 stay inside a colour byte; clamping
	// would hide an error.
	const int GREY = 100;
	// Depths below 0.5 are in front of the ground. In the first column both faces show, 100 + 32 -
	// 32 = 100, which also needs the front face at 0.2 not to write depth, or it would hide the
	// back face at 0.3. In the second the back face at 0.8 is hidden and 132 remains; in the third
	// the front face is, and 68 remains.
	const Column aColumns[] = {
	    {-0.9f, -0.4f, 0.2f, 0.3f, GREY},
	    {-0.3f, 0.2f, 0.2f, 0.8f, GREY + 32},
	    {0.3f, 0.8f, 0.8f, 0.2f, GREY - 32},
	};
	std::vector<VarenFormats::SkinModelWriter::Vertex> vecFront, vecBack;
	std::vector<TUINT16> vecFrontIndices, vecBackIndices;
	for (const Column& rColumn : aColumns) {
		// Both vertex lists grow by the same four corners a column, so one base (0, 4, 8) serves
		// both index lists.
		const TUINT16 uiBase = TUINT16(vecFront.size());
		for (int k = 0; k < 4; k++) {
			// The corners run bottom left, top left, top right, bottom right, which is clockwise
			// with y pointing up.
			const float fX = (k < 2) ? rColumn.m_fX0 : rColumn.m_fX1;
			const float fY = (k == 1 || k == 2) ? 0.9f : -0.9f;
			vecFront.push_back(SkinVertex(fX, fY, rColumn.m_fFront, 0));
			vecBack.push_back(SkinVertex(fX, fY, rColumn.m_fBack, 0));
		}
		// Clockwise for the front, the same corners anticlockwise for the back.
		for (TUINT16 i : {0, 1, 2, 0, 2, 3}) vecFrontIndices.push_back(TUINT16(uiBase + i));
		// Swapping the last two indices of each triangle turns its winding round.
		for (TUINT16 i : {0, 2, 1, 0, 3, 2}) vecBackIndices.push_back(TUINT16(uiBase + i));
	}
	// Each face is drawn in both passes, as a closed shadow model is.
	ASkinMeshHAL* pFront0 = Mesh(m_pShadow->GetPassMaterial(0, 0), vecFront, vecFrontIndices, {0});
	ASkinMeshHAL* pBack0 = Mesh(m_pShadow->GetPassMaterial(0, 0), vecBack, vecBackIndices, {0});
	ASkinMeshHAL* pFront1 = Mesh(m_pShadow->GetPassMaterial(1, 0), vecFront, vecFrontIndices, {0});
	ASkinMeshHAL* pBack1 = Mesh(m_pShadow->GetPassMaterial(1, 0), vecBack, vecBackIndices, {0});

	// Two cameras give the full 32 whatever the colour. The value is a static of the shader, so it
	// must be set before the meshes are drawn.
	ASkinShaderHAL::s_uiStencilIntensity = Shadow::GetIntensity(2, 0, 1.0f);
	Clear(RGBA(GREY, GREY, GREY), 0.5f);
	// The culling of each pass has to drop pBack0 and pFront1. Without it each visible face would
	// be added and taken away again, and all three columns would read 100.
	for (ASkinMeshHAL* pMesh : {pFront0, pBack0, pFront1, pBack1}) pMesh->Render();
	FlushSkinTables();
	for (const Column& rColumn : aColumns) {
		// The middle of the column taken from clip space (-1 to 1) to pixels: for the first, -0.65
		// becomes 0.175 * SIZE. Row SIZE / 2 lies well within the columns' height of -0.9 to 0.9.
		const int iX = int(((rColumn.m_fX0 + rColumn.m_fX1) * 0.5f + 1.0f) * 0.5f * SIZE);
		const TUINT32 uiExpected = RGBA(rColumn.m_iExpected, rColumn.m_iExpected, rColumn.m_iExpected);
		EXPECT_TRUE(PixelNear(ReadPixel(iX, SIZE / 2), uiExpected, 2)) << "column at " << rColumn.m_fX0;
	}
	// Outside the columns nothing changes.
	EXPECT_TRUE(PixelNear(ReadPixel(SIZE - 1, SIZE / 2), RGBA(GREY, GREY, GREY), 1));
}

} // namespace
