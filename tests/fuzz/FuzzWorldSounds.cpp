// libFuzzer target: the level's world-sound records through their loaders. The first byte picks
// the record kind, the rest is that kind's container, which the kind's loader checks; what it
// accepts is then driven for a few frames on the audio kit's null output, with the sample sound
// project loaded from a temporary folder:
//   0 sound break points: bound to a skinned model "hero.txs" (sequences "Idle" and "Walk", 1 s
//     each), which plays each sequence for a second at two speeds, then stops.
//   1 voice mapping: the streaming player makes its voice slots, plays each line for a few frames
//     (the voice bank itself is not there, so its open fails) and computes every accepted
//     variant's talk weight over its clip.
//   2 sound emitters: the positional sound manager loads them and updates for a few frames with
//     a camera moving through them, enabling, disabling and resetting emitters on the way; the
//     manager then clears them before the container goes.
//   3 physics materials: the physics sound manager loads them from its data folder and takes
//     head-on and grazing contacts of a terrain instance on a terrain cell, at speeds below,
//     inside and above the usual range, on a spread of surface flags, with updates between, and
//     clears its sounds.
//   4 texture-swap table: the texture-swap sound manager loads it, queues its groups with a
//     sound loader, resolves its texture names to three stand-in textures and swaps each in.
// Both loaders take a path: the container reader serves the input, through the in-memory file
// system, as the file of that path. The containers lie in the low arena, so a read outside them
// is caught.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Sound/TSound.h"
#include "game/Render/AModelFactory.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundBreakpointComponent.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tools/sampledata/SampleSoundProject.h"

using namespace Varen;

namespace {

constexpr int FUZZ_WORLD_SOUND_FRAMES = 40;
constexpr float FUZZ_WORLD_SOUND_FRAME = 1.0f / 30.0f;
constexpr int FUZZ_WORLD_SOUND_MEMORY = 16 * 1024 * 1024;

struct FuzzWorldSoundFixture
{
	GameRenderTest::TestRender m_oRender;
	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	AModelInstance2* m_pModel = nullptr;
	VarenTest::KitTestSound m_oKit;
	TSound* m_pSound = nullptr;
};

FuzzWorldSoundFixture* s_pFuzzWorldSounds = nullptr;
std::filesystem::path s_oFuzzWorldSoundFolder;

void RemoveFuzzWorldSoundFolder()
{
	std::error_code oError;
	std::filesystem::remove_all(s_oFuzzWorldSoundFolder, oError);
}

int StartFuzzWorldSound()
{
	char szTemplate[] = "/tmp/fuzz_world_sounds_XXXXXX";
	if (mkdtemp(szTemplate) == nullptr) return 1;
	s_oFuzzWorldSoundFolder = szTemplate;
	std::atexit(&RemoveFuzzWorldSoundFolder);
	for (const SampleData::File& rFile : SampleData::SoundProjectFiles()) {
		const std::filesystem::path oPath = s_oFuzzWorldSoundFolder / "Data" / rFile.m_strPath;
		std::filesystem::create_directories(oPath.parent_path());
		std::ofstream(oPath, std::ios::binary)
		    .write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
	}
	const std::string strMedia = (s_oFuzzWorldSoundFolder / "Data/Sound/EN/").string();
	VarenTest::KitTestSound& rKit = s_pFuzzWorldSounds->m_oKit;
	if (!rKit.Start(FUZZ_WORLD_SOUND_MEMORY, strMedia.c_str()) || rKit.Load("Plom07.fev") == nullptr) return 1;
	s_pFuzzWorldSounds->m_pSound = rKit.Get();
	return ASoundInterface::LoadEventGroup("Plom07", "SFX/PLOM_SFX", ASoundInterface::RESOURCE_SAMPLES, 0) != nullptr ? 0 : 1;
}

void FuzzSoundBreakpoints(std::vector<uint8_t>& a_rvecFile)
{
	TVRB oVRB;
	if (!VarenFuzz::LoadFile(oVRB, a_rvecFile)) return;
	if (ASoundBreakpointComponent::LoadData(&oVRB)) {
		AModelInstance2* pModel = s_pFuzzWorldSounds->m_pModel;
		ASoundBreakpointComponent oComponent(pModel);
		oComponent.ResolveSequences(pModel->GetModelInstance());
		TSkeletonInstance* pSkeleton = pModel->GetModelInstance()->GetSkeletonInstance();
		for (int iSequence = 0; iSequence < 2; iSequence++) {
			TAnimation* pAnimation = pSkeleton->AddAnimation(iSequence, 1.0f, 0.0f);
			if (pAnimation == nullptr) continue;
			pAnimation->SetSpeed(float(iSequence + 1));
			for (int i = 0; i < FUZZ_WORLD_SOUND_FRAMES; i++) {
				pAnimation->SetTime(FUZZ_WORLD_SOUND_FRAME * float(i));
				oComponent.Update(FUZZ_WORLD_SOUND_FRAME);
				s_pFuzzWorldSounds->m_pSound->Update();
			}
			pSkeleton->RemoveAnimation(pAnimation, 0.0f);
			oComponent.Update(FUZZ_WORLD_SOUND_FRAME);
		}
		oComponent.SetDisabled(TTRUE);
		oComponent.Update(FUZZ_WORLD_SOUND_FRAME);
		oComponent.SetDisabled(TFALSE);
	}
	ASoundBreakpointComponent::LoadData(nullptr);
}

void FuzzVOMapping(std::vector<uint8_t>& a_rvecFile)
{
	static AStreamingSoundPlayer* s_pPlayer = new AStreamingSoundPlayer;
	TVRB oVRB;
	if (!VarenFuzz::LoadFile(oVRB, a_rvecFile)) return;
	if (s_pPlayer->LoadVOBank(&oVRB)) {
		const AStreamingSoundPlayer::VOMapping* pMapping = s_pPlayer->GetVOMapping();
		for (int i = 0; i < pMapping->m_iNumLines; i++) {
			const AStreamingSoundPlayer::VOLine& rLine = pMapping->m_pLines.Get()[i];
			for (int j = 0; j < rLine.m_iNumVariants; j++) {
				const AStreamingSoundPlayer::VOVariant& rVariant = rLine.m_pVariants.Get()[j];
				for (uint32_t uiStep = 0; uiStep <= 8 && rVariant.m_iSubSound != -1; uiStep++)
					AStreamingSoundPlayer::GetTalkWeight(rVariant, uint32_t(rVariant.m_iClipLength) / 8 * uiStep + uiStep);
				s_pPlayer->PlayForEntity(rLine.m_iVoiceKey, j + 1, nullptr, AStreamingSoundPlayer::TALK_SEQUENCE);
				for (int k = 0; k < 6; k++) {
					s_pPlayer->AreBanksReady();
					s_pPlayer->Update(FUZZ_WORLD_SOUND_FRAME);
				}
			}
		}
	}
	s_pPlayer->UnloadAll();
	s_pPlayer->ForgetVOMappings();
}

void FuzzSoundEmitters(std::vector<uint8_t>& a_rvecFile)
{
	static APositionalSoundManager* s_pPositional = new APositionalSoundManager;
	TVRB oVRB;
	if (!VarenFuzz::LoadFile(oVRB, a_rvecFile)) return;
	if (s_pPositional->LoadSoundEmitters(&oVRB)) {
		const int iEmitters = s_pPositional->GetNumEmitters();
		for (int i = 0; i < FUZZ_WORLD_SOUND_FRAMES; i++) {
			const float fAt = float(i - FUZZ_WORLD_SOUND_FRAMES / 2) * 2.0f;
			s_pPositional->UpdateFrom(TVector4(fAt, 0.0f, -fAt, 1.0f));
			if (iEmitters > 0) s_pPositional->SetSoundEmitterDisabled(i % (iEmitters + 1), (i & 1) != 0);
			if (i == FUZZ_WORLD_SOUND_FRAMES / 2) s_pPositional->ResetSoundEmitters();
			s_pFuzzWorldSounds->m_pSound->Update();
		}
		s_pPositional->SetPaused(TTRUE);
		s_pPositional->SetPaused(TFALSE);
	}
	s_pPositional->ClearAll();
}

// Contacts of a terrain instance (self) on a terrain cell (other), the normal pointing up.
struct FuzzPhysicsSoundBodies
{
	int m_aiKeys[2] = {};
	ACollisionOwner m_aOwners[2] = {{ACollisionOwnerKind::TerrainInstance, &m_aiKeys[0]},
	                                {ACollisionOwnerKind::TerrainCell, &m_aiKeys[1]}};
	Varen::TPhysicsObjectContainer m_oMover;
	Varen::TPhysicsObjectContainer m_oGround;

	FuzzPhysicsSoundBodies()
	{
		m_oMover.m_pUserData = &m_aOwners[0];
		m_oGround.m_pUserData = &m_aOwners[1];
	}

	Varen::TPhysicsCollisionInfo Contact(const TVector4& a_rvVelocity, TFLOAT a_fSpeed, TUINT32 a_uiSurface)
	{
		Varen::TPhysicsCollisionInfo oContact {};
		oContact.m_self = {&m_oMover, a_rvVelocity, nullptr, a_uiSurface};
		oContact.m_other = {&m_oGround, TVector4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, a_uiSurface >> 1};
		oContact.m_fRelativeSpeed = a_fSpeed;
		oContact.m_vPosition = TVector4(1.0f, 0.0f, 2.0f, 1.0f);
		oContact.m_vNormal = TVector4(0.0f, 1.0f, 0.0f, 1.0f);
		return oContact;
	}
};

// The file a loader reads by path while a kind runs, and that path.
std::vector<uint8_t>* s_pvecFuzzWorldSoundFile = nullptr;
std::string s_strFuzzWorldSoundPath;

TINT ReadFuzzWorldSoundFile(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (s_pvecFuzzWorldSoundFile == nullptr || s_strFuzzWorldSoundPath != a_szFileName) return TVRB::ERROR_CANNOTOPEN;
	return a_rVRB.LoadFromFile(VarenFuzz::Files().Wrap(*s_pvecFuzzWorldSoundFile));
}

void ServeFuzzWorldSoundFile(std::vector<uint8_t>* a_pvecFile, const std::string& a_strPath)
{
	s_pvecFuzzWorldSoundFile = a_pvecFile;
	s_strFuzzWorldSoundPath = a_strPath;
}

void FuzzPhysicsSounds(std::vector<uint8_t>& a_rvecFile)
{
	static FuzzPhysicsSoundBodies* s_pBodies = new FuzzPhysicsSoundBodies;
	constexpr const TCHAR* FUZZ_PHYSICS_SOUND_FILE = "fuzz.vrb";
	ServeFuzzWorldSoundFile(&a_rvecFile, std::string("Data/Sound/PhysicsSoundsData/") + FUZZ_PHYSICS_SOUND_FILE);
	APhysicsSoundManager* pManager = new APhysicsSoundManager(FUZZ_PHYSICS_SOUND_FILE);
	ServeFuzzWorldSoundFile(nullptr, "");
	for (const TFLOAT fSpeed : {0.5f, 5.5f, 40.0f}) {
		for (TUINT32 uiSurface = 0; uiSurface < 0x100; uiSurface = uiSurface * 2 + 1) {
			pManager->OnContact(s_pBodies->Contact(TVector4(0.0f, -fSpeed, 0.0f, 1.0f), fSpeed, uiSurface));
			pManager->OnContact(s_pBodies->Contact(TVector4(fSpeed, -0.05f * fSpeed, 0.0f, 1.0f), fSpeed, uiSurface));
			pManager->Update(FUZZ_WORLD_SOUND_FRAME);
		}
		for (int i = 0; i < FUZZ_WORLD_SOUND_FRAMES / 4; i++) {
			pManager->Update(FUZZ_WORLD_SOUND_FRAME);
			s_pFuzzWorldSounds->m_pSound->Update();
		}
	}
	pManager->ClearAll();
	delete pManager;
}

alignas(16) unsigned char s_aFuzzSwapTextures[3][16];

Varen::TTexture* FuzzSwapTexture(int a_iIndex)
{
	return reinterpret_cast<Varen::TTexture*>(s_aFuzzSwapTextures[a_iIndex]);
}

// Names share the stand-ins by their first letter.
Varen::TTexture* FindFuzzSwapTexture(const TCHAR* a_szName, const TCHAR*)
{
	return FuzzSwapTexture(static_cast<unsigned char>(a_szName[0]) % std::size(s_aFuzzSwapTextures));
}

void FuzzTextureSwapSounds(std::vector<uint8_t>& a_rvecFile)
{
	ServeFuzzWorldSoundFile(&a_rvecFile, ASoundTextureSwapManager::DATA_PATH);
	ASoundTextureSwapManager* pManager = new ASoundTextureSwapManager;
	ServeFuzzWorldSoundFile(nullptr, "");
	ASoundLoadHelper* pLoader = new ASoundLoadHelper;
	pManager->QueueSoundGroups();
	delete pLoader;
	pManager->ResolveTextures(&FindFuzzSwapTexture);
	for (int i = 0; i < int(std::size(s_aFuzzSwapTextures)); i++) {
		pManager->OnTextureSwapped(FuzzSwapTexture(i), TVector4(float(i), 0.0f, 0.0f, 1.0f));
		s_pFuzzWorldSounds->m_pSound->Update();
	}
	pManager->OnTextureSwapped(nullptr, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	delete pManager;
}

using FuzzWorldSoundKind = void (*)(std::vector<uint8_t>&);
// Indexed by the input's first byte, modulo their count.
const FuzzWorldSoundKind s_afnFuzzWorldSoundKinds[] = {
    &FuzzSoundBreakpoints,
    &FuzzVOMapping,
    &FuzzSoundEmitters,
    &FuzzPhysicsSounds,
    &FuzzTextureSwapSounds,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFuzzWorldSounds = new FuzzWorldSoundFixture;
	if (!s_pFuzzWorldSounds->m_oRender.Create()) return 1;
	if (s_pFuzzWorldSounds->m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("hero.txs", 2, 2)) == nullptr) return 1;
	s_pFuzzWorldSounds->m_pFactory = new AModelFactory();
	s_pFuzzWorldSounds->m_pModel = s_pFuzzWorldSounds->m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
	if (s_pFuzzWorldSounds->m_pModel == nullptr || s_pFuzzWorldSounds->m_pModel->GetModelInstance() == nullptr) return 1;
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	TVRB::SetReadFunc(&ReadFuzzWorldSoundFile);
	return StartFuzzWorldSound();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize == 0) return 0;
	std::vector<uint8_t> vecFile(a_pData + 1, a_pData + a_uiSize);
	s_afnFuzzWorldSoundKinds[a_pData[0] % std::size(s_afnFuzzWorldSoundKinds)](vecFile);
	return 0;
}
