#include "tests/game/Entities/ABoss/BossFxTestSupport.h"

#include <gtest/gtest.h>

#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "game/Render/AModelInstance2.h"
#include "tools/formats/ModelWriter.h"

namespace BossFxTest {

using VarenFormats::ModelWriter;

// Both variants hold the same sequence names and lengths. The bare one has a root bone and no
// tracks, so its overlays can play without moving a gun or eye bone.
std::vector<uint8_t> WriteBossModel(bool a_bBones)
{
	const char* szModel = a_bBones ? MODEL : BARE_MODEL;
	ModelWriter oWriter;
	oWriter.SetModelName(szModel);
	oWriter.SetLibraryName(szModel);
	std::vector<ModelWriter::Track> vecTracks;
	if (!a_bBones) {
		oWriter.SetBones({"root"});
	} else {
		oWriter.SetBones({"root", "bossmech_m_head_tip", "bossmech_cb_m_eye01", "bossmech_l_gun_tip", "bossmech_r_gun_tip"});
		// Each bone is the child of the one before: every sequence holds the steps between them.
		const float aafSteps[4][3] = {{HAT[0], HAT[1], HAT[2]},
		                              {EYE[0] - HAT[0], EYE[1] - HAT[1], EYE[2] - HAT[2]},
		                              {LEFT_GUN[0] - EYE[0], LEFT_GUN[1] - EYE[1], LEFT_GUN[2] - EYE[2]},
		                              {RIGHT_GUN[0] - LEFT_GUN[0], RIGHT_GUN[1] - LEFT_GUN[1], RIGHT_GUN[2] - LEFT_GUN[2]}};
		// The steps add up along the chain: HAT, then HAT + (EYE - HAT) = EYE, and so on to
		// RIGHT_GUN. Changing the bone order means changing the steps with it.
		for (uint32_t b = 0; b < 4; b++) {
			ModelWriter::Key oKey;
			oKey.m_afTranslation = {aafSteps[b][0], aafSteps[b][1], aafSteps[b][2]};
			// Bone 0 is the root and gets no track, so step 0 goes to bone 1, the head tip.
			vecTracks.push_back({b + 1, true, {oKey}});
		}
	}
	const Lengths oLengths;
	const std::pair<const char*, float> aSequences[] = {
	    {"H_Rotate_Eye", oLengths.m_fHEye},      {"P_Rotate_Eye", oLengths.m_fVEye},
	    {"H_Rotate_Larm", oLengths.m_fHLeft},    {"P_Rotate_Larm", oLengths.m_fVLeft},
	    {"Shoot_Larm", oLengths.m_fShoot},       {"H_Rotate_Rarm", oLengths.m_fHRight},
	    {"P_Rotate_Rarm", oLengths.m_fVRight},   {"Shoot_Rarm", oLengths.m_fShoot},
	    {"H_Rotate_Turn", oLengths.m_fBodyTurn},
	};
	std::vector<ModelWriter::Sequence> vecSequences;
	for (const auto& rSequence : aSequences) {
		// Overlays played once: a sweep's time holds at either end, and state poses leave them be.
		vecSequences.push_back({rSequence.first, rSequence.second, 1, 1, vecTracks});
	}
	// The body's pose in every state, under the aiming overlays.
	vecSequences.push_back({"Idle", 1.0f});
	oWriter.SetSequences(vecSequences);
	oWriter.SetAnimationSlots(12);
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// The image is laid out from the leaves up: one variant, then an entry per boss state, then the
// header that the symbol names. All entries point at the same variant, so each state resolves to
// "Idle", a name that must match the sequence in WriteBossModel.
VarenFormats::RecordImage BossPoseMap()
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiVariant = oImage.AppendWord(uint32_t(-1));
	oImage.AppendFloat(1.0f);
	// The name's text is appended last, so its pointer starts as null and is patched once the
	// offset is known.
	const uint32_t uiName = oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
	// Taken before the loop, the size is the offset of the first entry.
	const uint32_t uiEntries = oImage.Size();
	for (int i = 0; i < ABoss::BOSS_NumStates; i++) {
		oImage.AppendWord(uint32_t(-1));
		oImage.AppendFloat(1.0f);
		oImage.AppendWord(1);
		oImage.AppendPointer(uiVariant);
	}
	const uint32_t uiHeader = oImage.AppendWord(uint32_t(ABoss::BOSS_NumStates));
	oImage.AppendPointer(uiEntries);
	oImage.PatchPointer(uiName, oImage.AppendText("Idle"));
	oImage.Symbol("ABoss_PoseMap_Main", uiHeader);
	return oImage;
}

// Takes a point in the boss's own axes to world space: (1, 0, 2) becomes the translation plus axis
// 0 plus twice axis 2.
Varen::TVector4 BossPoint(const ABoss& a_rBoss, const float a_afPoint[3])
{
	const Varen::TMatrix44& rM = a_rBoss.GetTransform();
	Varen::TVector4 vOut = rM.GetTranslation();
	for (int i = 0; i < 3; i++) {
		const Varen::TVector4& rAxis = rM.AsBasisVector4(i);
		vOut.x += a_afPoint[i] * rAxis.x;
		vOut.y += a_afPoint[i] * rAxis.y;
		vOut.z += a_afPoint[i] * rAxis.z;
	}
	vOut.w = 1.0f;
	return vOut;
}

void* FxNeighbours::CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR*)
{
	// Logged before the loaded check, so a refused request shows up in the log too.
	Log(std::string("scene ") + a_szResource + " " + a_szScene);
	if (!m_bHudLoaded) return nullptr;
	m_oScene = FakeElement{a_szScene};
	for (const std::string& rName : m_vecElements) {
		// A trailing '*' marks a figure and is cut from the key: "abc*" is found as "abc" with the
		// flag set.
		const bool bFigure = !rName.empty() && rName.back() == '*';
		const std::string strName = bFigure ? rName.substr(0, rName.size() - 1) : rName;
		m_mapElements[strName] = FakeElement{strName, bFigure};
	}
	return &m_oScene;
}

void* FxNeighbours::FindXUIElement(void* a_pScene, const TCHAR* a_szName)
{
	EXPECT_EQ(a_pScene, &m_oScene);
	auto it = m_mapElements.find(a_szName);
	return it != m_mapElements.end() ? &it->second : nullptr;
}

void FxNeighbours::GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	EXPECT_EQ(a_pElement, &m_oScene);
	a_rfWidth = SCENE_WIDTH;
	a_rfHeight = SCENE_HEIGHT;
}

void FxNeighbours::SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY)
{
	Element(a_pElement).m_fX = a_fX;
	Element(a_pElement).m_fY = a_fY;
}

TFLOAT FxNeighbours::GetXUINamedFrameTime(void*, const TCHAR* a_szFrame)
{
	m_iNamedFrameReads++;
	return std::string(a_szFrame) == "HighLOD" ? HIGH_LOD_TIME : std::string(a_szFrame) == "LowLOD" ? LOW_LOD_TIME : 0.0f;
}

void FxNeighbours::WorldToGUI(Varen::TVector4& a_rvPoint)
{
	// Keeps the ground plane at half scale and drops the height: (10, 5, 4) becomes (5, 2).
	a_rvPoint = Varen::TVector4(a_rvPoint.x * 0.5f, a_rvPoint.z * 0.5f, 0.0f, 1.0f);
}

std::string FxNeighbours::Text() const
{
	std::string strText;
	for (const TWCHAR* p = m_pwszText; p != nullptr && *p != 0; p++) strText += char(*p);
	return strText;
}

void BossFxFixture::SetUp()
{
	FXFixture::SetUp();
	ASSERT_NE(m_oContainers.LoadAndInit(WriteBossModel(true)), nullptr);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteBossModel(false)), nullptr);
	ASSERT_TRUE(Varen::TSystemManager::Create());
}

void BossFxFixture::TearDown()
{
	// The previous neighbours exist once Place has run. They go back before the level dies,
	// because m_oFx points at the level's hero and water.
	if (m_pLevel != nullptr) AEnemyNeighbours::Install(m_pPreviousNeighbours);
	m_pLevel.reset();
	Varen::TSystemManager::Destroy();
	FXFixture::TearDown();
}

// The data is taken by value, so filling in the default model leaves the caller's copy alone.
// Calling it again replaces the earlier level.
ABoss& BossFxFixture::Place(BossTest::BossData a_rData)
{
	if (a_rData.m_strModel.empty()) a_rData.m_strModel = MODEL;
	if (m_pLevel != nullptr) AEnemyNeighbours::Install(m_pPreviousNeighbours);
	m_pLevel.reset();
	m_oFx.m_vecLog.clear();
	m_pLevel = std::make_unique<BossTest::BossLevel>(a_rData);
	// Every state plays "Idle": a change of state leaves the aiming overlays alone.
	m_pLevel->m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_PoseMaps), BossPoseMap());
	// The reload comes after the pose map was added and before the boss is placed, so that the
	// boss is built on the new data.
	AEntityData::GetSingleton()->Unload();
	AEntityData::GetSingleton()->Load();
	m_pPreviousNeighbours = AEnemyNeighbours::Install(&m_oFx);
	m_oFx.m_pHero = &m_pLevel->m_oHero;
	m_oFx.m_pWater = &m_pLevel->m_oWater;
	m_pLevel->AddTriggers({0, 1, 2, 3});
	m_pLevel->AddContainer({Varen::TVector4(0, 0, 10, 1), Varen::TVector4(10, 0, 0, 1)});
	return m_pLevel->PlaceBoss();
}

void BossFxFixture::Frame()
{
	Varen::TSystemManager::GetSingleton()->Update();
	m_pLevel->Frame();
	// The draw blends the pose the next frame's bones are read from.
	if (Varen::TSkeletonInstance* pSkeleton = Skeleton()) pSkeleton->UpdateState(TFALSE);
}

Varen::TSkeletonInstance* BossFxFixture::Skeleton()
{
	AEntityModelComponent* pComponent = Boss().GetModelComponent();
	AModelInstance2* pModel = pComponent != nullptr ? pComponent->GetModelInstance() : nullptr;
	return pModel != nullptr && pModel->GetAnimInterface() != nullptr ? pModel->GetAnimInterface()->GetSkeletonInstance()
	                                                                   : nullptr;
}

Varen::TAnimation* BossFxFixture::Playing(const char* a_szSequence)
{
	Varen::TSkeletonInstance* pSkeleton = Skeleton();
	// A missing skeleton gives -1 as an unknown sequence does, which keeps the next line from
	// dereferencing null.
	const TINT iSequence = pSkeleton != nullptr ? pSkeleton->GetSkeleton()->GetSequenceID(a_szSequence) : -1;
	return iSequence >= 0 ? pSkeleton->IsAnimating(iSequence) : nullptr;
}

// Time 0.5 of length 2 gives 0.25; -1 reports a sequence that isn't playing.
float BossFxFixture::Fraction(const char* a_szSequence, float a_fLength)
{
	Varen::TAnimation* pAnimation = Playing(a_szSequence);
	EXPECT_NE(pAnimation, nullptr) << a_szSequence;
	return pAnimation != nullptr ? pAnimation->GetTime() / a_fLength : -1.0f;
}

std::vector<AProjectile*> BossFxFixture::Shells()
{
	std::vector<AProjectile*> vecShells;
	AProjectilePool* pPool = AProjectileManager::GetSingleton()->GetPool(PROJECTILE_BossBullet);
	for (TUINT32 i = 0; pPool != nullptr && i < pPool->GetSize(); i++)
		if (pPool->GetProjectile(i)->IsActive()) vecShells.push_back(pPool->GetProjectile(i));
	return vecShells;
}

void BossFxFixture::Frames(int a_iCount)
{
	for (int i = 0; i < a_iCount; i++) Frame();
}

bool BossFxFixture::StartFight(bool a_bTriggersTick)
{
	m_pLevel->Send(Boss(), ABoss::MESSAGE_Start, nullptr);
	// Triggers are held still until the fight begins, then take the caller's setting even if the
	// state was not reached.
	m_pLevel->m_bTriggersTick = false;
	const bool bFighting = RunUntil(ABoss::BOSS_Fight);
	m_pLevel->m_bTriggersTick = a_bTriggersTick;
	return bFighting;
}

bool BossFxFixture::RunUntil(TINT a_iState, int a_iMaxFrames)
{
	// The state is tested before each frame, so a boss already there costs no frame; the test
	// after the loop counts a change made in the last one.
	for (int i = 0; i < a_iMaxFrames && Boss().GetState() != a_iState; i++) Frame();
	return Boss().GetState() == a_iState;
}

Varen::TVector4 BossFxFixture::HeroAt(const Varen::TVector4& a_rvPosition)
{
	m_pLevel->m_oHero.SetPosition(a_rvPosition);
	return a_rvPosition;
}

} // namespace BossFxTest
