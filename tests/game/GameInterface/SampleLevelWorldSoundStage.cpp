#include "tests/game/GameInterface/SampleLevelWorldSoundStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Sound/TSound.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Render/TMaterial.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleCrate.h"
#include "tools/sampledata/SampleSoundBreakpoints.h"
#include "tools/sampledata/SampleSoundEmitters.h"
#include "tools/sampledata/SampleSoundProject.h"
#include "tools/sampledata/SampleWorldSounds.h"

namespace SampleLevelWorldSound {

namespace {

// The cell of the swap instance and its place there.
constexpr TINT WORLD_SOUND_SWAP_CELL = 6;
constexpr TINT WORLD_SOUND_SWAP_INSTANCE = 3;
// Frames for the crate to fall its 4 units and come to rest; walk loops the camera watches.
constexpr int WORLD_SOUND_CRATE_FRAMES = 60;
constexpr int WORLD_SOUND_WALK_LOOPS = 2;

using WorldSoundTrace = std::vector<FMOD::KitTraceEntry>;

WorldSoundTrace TakeWorldSoundTrace()
{
	WorldSoundTrace vecTrace;
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound != nullptr && pSound->GetEventSystem() != nullptr) pSound->GetEventSystem()->takeTrace(&vecTrace);
	return vecTrace;
}

std::vector<FMOD::KitTraceEntry> WorldSoundStarts(const WorldSoundTrace& a_rTrace, const std::string& a_strEvent)
{
	std::vector<FMOD::KitTraceEntry> vecStarts;
	for (const FMOD::KitTraceEntry& rEntry : a_rTrace)
		if (rEntry.m_eOp == FMOD::KitTraceEntry::OP_START && rEntry.m_strEvent == a_strEvent) vecStarts.push_back(rEntry);
	return vecStarts;
}

// "<group path>/<event name>" of a sound id of the sample project.
std::string WorldSoundEventOf(int a_iSound)
{
	int iSound = 0;
	for (const VarenFormats::KitPackGroup& rGroup : SampleData::SoundProject().m_vecGroups) {
		for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents)
			if (iSound++ == a_iSound) return rGroup.m_strPath + "/" + rEvent.m_strName;
	}
	return "";
}

// The one-shot the physics impacts and the texture swap play: the group's first one-shot.
std::string WorldSoundOneShot()
{
	for (const VarenFormats::KitPackGroup& rGroup : SampleData::SoundProject().m_vecGroups) {
		if (rGroup.m_strPath != SampleData::SAMPLE_WORLD_SOUND_GROUP) continue;
		for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents)
			if (!rEvent.m_bLoop) return rGroup.m_strPath + "/" + rEvent.m_strName;
	}
	return "";
}

TerrainTypes::Instance* WorldSoundInstance(TINT a_iCell, TINT a_iInstance)
{
	TerrainTypes::Cell* pCell = ATerrain2::GetInstance()->GetCell(0, a_iCell);
	if (pCell == nullptr || a_iInstance >= pCell->instanceCount) return nullptr;
	return &pCell->instances.Get()[a_iInstance];
}

// The start line holds the 3D flag; the place is the event's once it plays, which its stop shows.
void CheckEmitterLoop(const WorldSoundTrace& a_rTrace)
{
	const std::string strLoop = WorldSoundEventOf(SampleData::SAMPLE_EMITTER_SOUND);
	const std::vector<FMOD::KitTraceEntry> vecStarts = WorldSoundStarts(a_rTrace, strLoop);
	ASSERT_FALSE(vecStarts.empty()) << "the emitter's loop started";
	EXPECT_TRUE(vecStarts[0].m_b3D);
	APositionalSoundManager* pPositional = APositionalSoundManager::GetSingleton();
	ASSERT_NE(pPositional, nullptr);
	pPositional->SetSoundEmitterDisabled(0, TTRUE);
	std::vector<FMOD::KitTraceEntry> vecStops;
	for (const FMOD::KitTraceEntry& rEntry : TakeWorldSoundTrace())
		if (rEntry.m_eOp != FMOD::KitTraceEntry::OP_START && rEntry.m_strEvent == strLoop) vecStops.push_back(rEntry);
	pPositional->SetSoundEmitterDisabled(0, TFALSE);
	ASSERT_EQ(vecStops.size(), 1u) << "disabling the emitter stops its loop";
	EXPECT_FLOAT_EQ(vecStops[0].m_vPosition.x, SampleData::SAMPLE_EMITTER_POSITION[0]);
	EXPECT_FLOAT_EQ(vecStops[0].m_vPosition.y, SampleData::SAMPLE_EMITTER_POSITION[1]);
	EXPECT_FLOAT_EQ(vecStops[0].m_vPosition.z, SampleData::SAMPLE_EMITTER_POSITION[2]);
}

// Knocked as the hero's contact would, the crate falls onto the floor and its landing sounds as one
// impact of its own: the contact hands on the speed it came down with, and the crate, of ordinary
// bounce, settles without another.
void CheckCrateLands(const std::function<bool()>& a_fnFrame)
{
	TerrainTypes::Instance* pCrate = WorldSoundInstance(SampleData::SAMPLE_CRATE_CELL, SampleData::SAMPLE_CRATE_INSTANCE);
	ASSERT_NE(pCrate, nullptr);
	ACollisionInstance2* pCollision = ATerrain2Interface::GetInstanceCollision(pCrate);
	ASSERT_NE(pCollision, nullptr) << "the crate's body from its description";
	ACollisionInstanceMover* pMover = pCollision->GetBodyInfo(0).m_pInstanceMover;
	ASSERT_NE(pMover, nullptr);
	APhysicsSoundManager* pPhysicsSounds = APhysicsSoundManager::GetSingleton();
	ASSERT_NE(pPhysicsSounds, nullptr);
	ASSERT_TRUE(pPhysicsSounds->IsLoaded());
	const std::string strImpact = WorldSoundOneShot();
	ASSERT_TRUE(a_fnFrame());
	EXPECT_TRUE(WorldSoundStarts(TakeWorldSoundTrace(), strImpact).empty()) << "the crate hangs still";

	pMover->OnHit();
	bool bCrateImpact = false;
	for (int i = 0; i < WORLD_SOUND_CRATE_FRAMES; i++) {
		ASSERT_TRUE(a_fnFrame());
		bCrateImpact = bCrateImpact || !pPhysicsSounds->GetImpactEvent(pCrate).IsNull();
	}
	const Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(0).m_pBody;
	ASSERT_TRUE(pBody != nullptr && pBody->m_pTransform != nullptr);
	EXPECT_NEAR(pBody->m_pTransform->GetTranslation().y, -SampleData::SAMPLE_CRATE_HALF, 0.05f) << "the crate rests on the floor";
	EXPECT_TRUE(bCrateImpact) << "the impact is the crate's";
	EXPECT_EQ(WorldSoundStarts(TakeWorldSoundTrace(), strImpact).size(), 1u) << "one impact as the crate lands";
}

// With a camera beside it, the walker's footstep sounds once in every loop of its walk.
void CheckWalkerSteps(const std::function<bool()>& a_fnFrame, float a_fFrame)
{
	const VarenFormats::SoundBreakpointSpec rStep = SampleData::SampleSoundBreakpoints()[0].m_vecSequences[0].m_vecBreakpoints[0];
	const std::string strStep = rStep.m_strGroup + "/" + rStep.m_strEvent;
	VarenTest::SampleLevel::LevelCamera oCamera;
	ASSERT_NE(oCamera.Get(), nullptr);
	const float* pfAt = SampleData::SAMPLE_WALKER_POSITION;
	oCamera.MoveTo(Varen::TVector4(pfAt[0], pfAt[1] - 2.0f, pfAt[2] - 10.0f, 1.0f));
	ASSERT_TRUE(a_fnFrame());
	TakeWorldSoundTrace();
	// Whole loops of frames: the moment is passed once in each.
	const long iFrames = std::lround(SampleData::SAMPLE_WALKER_CYCLE * WORLD_SOUND_WALK_LOOPS / a_fFrame);
	for (long i = 0; i < iFrames; i++) ASSERT_TRUE(a_fnFrame());
	EXPECT_EQ(WorldSoundStarts(TakeWorldSoundTrace(), strStep).size(), size_t(WORLD_SOUND_WALK_LOOPS));
}

// Painted by the hero through the building manager's trigger, as a coloured touch paints it, the
// swap instance swaps its material's texture for its swap record's new one ("flag_stripes"), whose
// entry of the texture-swap sounds plays once, and the paint scores its points; painted already, it
// plays and scores nothing more.
void CheckSwapSound(const std::function<bool()>& a_fnFrame, APlomEntity* a_pHero)
{
	TerrainTypes::Instance* pSwap = WorldSoundInstance(WORLD_SOUND_SWAP_CELL, WORLD_SOUND_SWAP_INSTANCE);
	ASSERT_NE(pSwap, nullptr);
	const ATextureSwapInstance::TextureSwap* pRecord = ATextureSwapInstance::GetSwapList(pSwap);
	ASSERT_NE(pRecord, nullptr);
	ASSERT_NE(pRecord->GetTexture(), nullptr);
	ASSERT_STREQ(pRecord->GetTexture()->GetName(), SampleData::SAMPLE_SWAP_SOUND_TEXTURE);
	// The material list from the cell's file, its material wearing the texture the record matches.
	const TerrainTypes::InstanceMaterialList* pList = pSwap->materials;
	ASSERT_TRUE(pList != nullptr && pList->count == 1) << "the swap instance's materials";
	const Varen::TMaterial* pMaterial = static_cast<const Varen::TMaterial*>(pList->entries.Get()[0].material.Get());
	ASSERT_TRUE(pMaterial != nullptr && pMaterial->GetTexture(0) != nullptr);
	EXPECT_STREQ(pMaterial->GetTexture(0)->GetName(), pRecord->m_szMatchName.Get());
	ASSERT_FALSE(pSwap->m_uiFlags & TerrainTypes::InstanceFlags_Swapped);

	const std::string strSwap = WorldSoundOneShot();
	TakeWorldSoundTrace();
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	ASSERT_NE(pStatus, nullptr);
	const TINT iPointsWere = pStatus->GetLevelData().GetPoints(0);
	for (int iPaint = 0; iPaint < 2; iPaint++) {
		ABuildingManager::TriggerInstance(pSwap, a_pHero);
		EXPECT_TRUE(pSwap->m_uiFlags & TerrainTypes::InstanceFlags_Swapped);
		const bool bFrame = a_fnFrame();
		EXPECT_EQ(WorldSoundStarts(TakeWorldSoundTrace(), strSwap).size(), iPaint == 0 ? 1u : 0u) << "paint " << iPaint;
		if (!bFrame) break;
	}
	EXPECT_EQ(pStatus->GetLevelData().GetPoints(0) - iPointsWere,
	          APaintNeighbours::Get().GetScoringProperties().m_iTextureSwapPoints)
	    << "only the first paint scores";
}

} // namespace

void CheckWorldSounds(const std::function<bool()>& a_fnFrame, float a_fFrame, APlomEntity* a_pHero)
{
	ASSERT_NE(a_pHero, nullptr);
	ASSERT_NO_FATAL_FAILURE(CheckEmitterLoop(TakeWorldSoundTrace()));
	ASSERT_NO_FATAL_FAILURE(CheckCrateLands(a_fnFrame));
	ASSERT_NO_FATAL_FAILURE(CheckWalkerSteps(a_fnFrame, a_fFrame));
	ASSERT_NO_FATAL_FAILURE(CheckSwapSound(a_fnFrame, a_pHero));
}

} // namespace SampleLevelWorldSound
