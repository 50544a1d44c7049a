// World sounds on the audio kit's null output.
//
// Positional: APositionalSoundManager::Update with 256 records over 128 descriptors (the first
// 128 sounds of the sample project made 3D loops with at most 2 to 8 playbacks; 32 descriptors
// hold 5 records, 96 hold one), 64 of the records on entities that move every frame, and a
// camera circling through them so that records keep displacing each other. The counter
// "of_frame_budget" is the share of the 16.7 ms frame one update takes, as a fraction.
//
// Contacts: APhysicsSoundManager::OnContact for 1,000 contacts a frame (100 terrain instances on
// terrain cells, head-on, grazing and oblique, over eight materials), then the manager's update
// and 17 ms of the kit, against classifying the same contacts with a plain loop over the same
// material values (BM_PhysicsPlainClassify). The ratio of the two times is what the manager's
// emitters, pools and events cost over the bare classification.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchKitSound.h"
#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Sound/TSound.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKit.h"
#include "platform/sound/SoundKitEvent.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/PhysicsSoundWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace {

constexpr int WORLD_SOUND_BLOCK = 64 * 1024 * 1024;
constexpr double WORLD_FRAME_BUDGET_SECONDS = 1.0 / 60.0;
constexpr unsigned int WORLD_FRAME_MS = 17;
constexpr int POSITIONAL_DESCRIPTORS = 128;
constexpr int POSITIONAL_CROWDED = 32;
constexpr int POSITIONAL_CROWD_SIZE = 5;
constexpr int POSITIONAL_MOVERS = 64;
constexpr int CONTACTS_PER_FRAME = 1000;
constexpr int CONTACT_OWNERS = 100;
constexpr float CONTACT_FRAME = 1.0f / 60.0f;
const char* const CONTACT_SURFACES[] = {"default", "stone", "dirt", "metal", "wood", "grass", "water", "glass"};
constexpr int CONTACT_MATERIALS = int(std::size(CONTACT_SURFACES));

void WorldWriteBytes(const std::string& a_strPath, const std::vector<uint8_t>& a_vecBytes)
{
	std::ofstream(a_strPath, std::ios::binary).write(reinterpret_cast<const char*>(a_vecBytes.data()), std::streamsize(a_vecBytes.size()));
}

// The sample project with the first 128 sounds as 3D loops, TSound on the null output, in a
// temporary folder for the whole run.
class WorldSoundBench
{
public:
	WorldSoundBench() : m_oRun("world_sounds")
	{
		VarenFormats::KitPackProject oProject = SampleData::SoundProject();
		int iSound = 0;
		for (VarenFormats::KitPackGroup& rGroup : oProject.m_vecGroups) {
			for (VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) {
				if (iSound >= POSITIONAL_DESCRIPTORS) break;
				rEvent.m_bLoop = true;
				rEvent.m_b3D = true;
				rEvent.m_iMaxPlaybacks = 2 + iSound % 7;
				iSound++;
			}
		}
		WorldWriteBytes("Data/Sound/EN/Plom07.fev", VarenFormats::WriteKitProject(oProject));
		std::filesystem::create_directories("Data/Sound/PhysicsSoundsData");
		WorldWriteBytes("Data/Sound/PhysicsSoundsData/PhysicsSoundsData.vrb", VarenFormats::MakePhysicsSoundFile(ContactMaterials(oProject)));
		WorldWriteBytes("Data/Sound/EN/Plom07_SFX.fsb", VarenFormats::WriteKitBank(oProject.m_vecBanks[0]));

		m_oRun.Start(WORLD_SOUND_BLOCK, -1, "Plom07.fev");
	}

	FMOD::System* System() { return m_oRun.Sound()->GetSystem(); }

	// Eight materials whose impacts and slides are a one-shot and a loop of the project past the
	// sounds made loops above; the thresholds and speeds vary a little from one to the next.
	static VarenFormats::PhysicsSoundSpec ContactMaterials(const VarenFormats::KitPackProject& a_rProject)
	{
		VarenFormats::PhysicsSoundSpec oSpec;
		int iSound = 0;
		for (const VarenFormats::KitPackGroup& rGroup : a_rProject.m_vecGroups) {
			for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) {
				if (iSound++ < POSITIONAL_DESCRIPTORS || oSpec.m_vecNames.size() >= 4) continue;
				const size_t uiSlot = rEvent.m_bLoop ? 2 : 0;
				if (oSpec.m_vecNames.size() == uiSlot) oSpec.m_vecNames.insert(oSpec.m_vecNames.end(), {rGroup.m_strPath, rEvent.m_strName});
			}
		}
		if (oSpec.m_vecNames.size() != 4) std::abort();
		for (int i = 0; i < CONTACT_MATERIALS; i++) {
			VarenFormats::PhysicsMaterialSpec oMaterial;
			oMaterial.m_strSurface = CONTACT_SURFACES[i];
			oMaterial.m_fImpactThreshold = 0.45f + 0.01f * float(i);
			oMaterial.m_fMinImpactSpeed = 1.0f + 0.25f * float(i);
			oMaterial.m_iImpactGroup = 0;
			oMaterial.m_iImpactEvent = 1;
			oMaterial.m_iSlideGroup = 2;
			oMaterial.m_iSlideEvent = 3;
			oSpec.m_vecMaterials.push_back(oMaterial);
		}
		return oSpec;
	}

private:
	BenchKitSound m_oRun;
};

WorldSoundBench* s_pWorldSoundBench = nullptr;

WorldSoundBench& WorldBench()
{
	if (s_pWorldSoundBench == nullptr) s_pWorldSoundBench = new WorldSoundBench;
	return *s_pWorldSoundBench;
}

// A deterministic spread over a 200 m square.
Varen::TVector4 PositionalSpread(int a_iIndex)
{
	const float fX = float((a_iIndex * 37) % 200) - 100.0f;
	const float fZ = float((a_iIndex * 91) % 200) - 100.0f;
	return Varen::TVector4(fX, 0.0f, fZ, 1.0f);
}

Varen::TVector4 PositionalCamera(int a_iFrame)
{
	const float fAngle = float(a_iFrame) * 0.01f;
	return Varen::TVector4(60.0f * std::cos(fAngle), 2.0f, 60.0f * std::sin(fAngle), 1.0f);
}

void BM_PositionalUpdate(benchmark::State& a_rState)
{
	WorldSoundBench& rBench = WorldBench();
	auto pManager = std::make_unique<APositionalSoundManager>();
	std::vector<std::unique_ptr<ABaseEntity>> vecMovers;
	int iRecord = 0;
	for (int iDesc = 0; iDesc < POSITIONAL_DESCRIPTORS; iDesc++) {
		const TINT iGroup = ASoundMap::GetSoundGroup(iDesc);
		const int iCount = iDesc < POSITIONAL_CROWDED ? POSITIONAL_CROWD_SIZE : 1;
		for (int i = 0; i < iCount; i++, iRecord++) {
			if (TINT(vecMovers.size()) < POSITIONAL_MOVERS && iRecord % 4 == 0) {
				vecMovers.push_back(std::make_unique<ABaseEntity>());
				vecMovers.back()->SetPosition(PositionalSpread(iRecord));
				if (!pManager->AddEntitySound(vecMovers.back().get(), iGroup, iDesc)) std::abort();
			} else if (!pManager->AddStaticSound(PositionalSpread(iRecord), iGroup, iDesc)) {
				std::abort();
			}
		}
	}
	if (pManager->GetNumPositionalSounds() != APositionalSoundManager::MAX_POSITIONALS) std::abort();
	int iFrame = 0;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		for (size_t i = 0; i < vecMovers.size(); i++) {
			Varen::TVector4 vPosition = vecMovers[i]->GetPosition();
			vPosition.x += (i % 2 == 0) ? 0.1f : -0.1f;
			vecMovers[i]->SetPosition(vPosition);
		}
		a_rState.ResumeTiming();
		pManager->UpdateFrom(PositionalCamera(iFrame++));
		a_rState.PauseTiming();
		rBench.System()->advance(WORLD_FRAME_MS);
		a_rState.ResumeTiming();
	}
	a_rState.counters["of_frame_budget"] =
	    benchmark::Counter(WORLD_FRAME_BUDGET_SECONDS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	pManager->ClearAll();
}
BENCHMARK(BM_PositionalUpdate);

// A frame's contacts: terrain instances (self) on terrain cells, a third head-on, a third grazing,
// a third oblique, at 2 to 12 units per second, the surfaces spread over the materials.
class ContactFrame
{
public:
	ContactFrame()
	{
		for (int i = 0; i < CONTACT_OWNERS; i++) {
			m_aOwners[i] = {ACollisionOwnerKind::TerrainInstance, &m_aiKeys[i]};
			m_aMovers[i].m_pUserData = &m_aOwners[i];
		}
		m_oCellOwner = {ACollisionOwnerKind::TerrainCell, &m_iCellKey};
		m_oGround.m_pUserData = &m_oCellOwner;
		for (int i = 0; i < CONTACTS_PER_FRAME; i++) {
			Varen::TPhysicsCollisionInfo& rContact = m_vecContacts.emplace_back();
			const float fSpeed = 2.0f + float(i % 11);
			const int iKind = i % 3;
			const Varen::TVector4 vVelocity = iKind == 0   ? Varen::TVector4(0.0f, fSpeed, 0.0f, 1.0f)
			                                  : iKind == 1 ? Varen::TVector4(fSpeed, 0.02f * fSpeed, 0.0f, 1.0f)
			                                               : Varen::TVector4(fSpeed, 0.3f * fSpeed, 0.0f, 1.0f);
			const TUINT32 uiSelf = ACollisionCommon::GetSurfaceType(CONTACT_SURFACES[i % CONTACT_MATERIALS]);
			const TUINT32 uiOther = ACollisionCommon::GetSurfaceType(CONTACT_SURFACES[(i / CONTACT_MATERIALS) % CONTACT_MATERIALS]);
			rContact.m_self = {&m_aMovers[i % CONTACT_OWNERS], vVelocity, nullptr, uiSelf};
			rContact.m_other = {&m_oGround, Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f), nullptr, uiOther};
			rContact.m_fRelativeSpeed = fSpeed;
			rContact.m_vPosition = PositionalSpread(i);
			rContact.m_vNormal = Varen::TVector4(0.0f, -1.0f, 0.0f, 1.0f);
		}
	}

	const std::vector<Varen::TPhysicsCollisionInfo>& Contacts() const { return m_vecContacts; }

private:
	int m_aiKeys[CONTACT_OWNERS] = {};
	ACollisionOwner m_aOwners[CONTACT_OWNERS] = {};
	Varen::TPhysicsObjectContainer m_aMovers[CONTACT_OWNERS];
	int m_iCellKey = 0;
	ACollisionOwner m_oCellOwner = {};
	Varen::TPhysicsObjectContainer m_oGround;
	std::vector<Varen::TPhysicsCollisionInfo> m_vecContacts;
};

void BM_PhysicsOnContact(benchmark::State& a_rState)
{
	WorldSoundBench& rBench = WorldBench();
	auto pManager = std::make_unique<APhysicsSoundManager>();
	if (!pManager->IsLoaded()) std::abort();
	auto pFrame = std::make_unique<ContactFrame>();
	for (auto _ : a_rState) {
		for (const Varen::TPhysicsCollisionInfo& rContact : pFrame->Contacts()) pManager->OnContact(rContact);
		pManager->Update(CONTACT_FRAME);
		a_rState.PauseTiming();
		rBench.System()->advance(WORLD_FRAME_MS);
		a_rState.ResumeTiming();
	}
	a_rState.counters["emitters"] = pManager->GetNumActiveEmitters();
	pManager->ClearAll();
}
BENCHMARK(BM_PhysicsOnContact);

// The material values the classification reads, copied out of the loaded records.
struct PlainMaterial
{
	TUINT32 m_uiSurfaceFlags;
	float m_fImpactThreshold;
	float m_fSlideThreshold;
	float m_fMinImpactSpeed;
};

const PlainMaterial& PlainFind(const std::vector<PlainMaterial>& a_rTable, TUINT32 a_uiFlags)
{
	for (const PlainMaterial& rMaterial : a_rTable)
		if (rMaterial.m_uiSurfaceFlags & a_uiFlags) return rMaterial;
	return a_rTable[0];
}

void BM_PhysicsPlainClassify(benchmark::State& a_rState)
{
	WorldBench();
	auto pManager = std::make_unique<APhysicsSoundManager>();
	std::vector<PlainMaterial> vecTable;
	for (const char* szSurface : CONTACT_SURFACES) {
		const APhysicsSoundManager::Material* pMaterial = pManager->FindMaterial(ACollisionCommon::GetSurfaceType(szSurface));
		vecTable.push_back({pMaterial->m_uiSurfaceFlags, pMaterial->m_fImpactThreshold, pMaterial->m_fSlideThreshold, pMaterial->m_fMinImpactSpeed});
	}
	auto pFrame = std::make_unique<ContactFrame>();
	for (auto _ : a_rState) {
		int iSum = 0;
		for (const Varen::TPhysicsCollisionInfo& rContact : pFrame->Contacts()) {
			const bool bSelf = rContact.m_self.m_vVelocity.MagnitudeSq() >= rContact.m_other.m_vVelocity.MagnitudeSq();
			const Varen::TPhysicsCollisionInfo::Participant& rPrimary = bSelf ? rContact.m_self : rContact.m_other;
			const Varen::TPhysicsCollisionInfo::Participant& rOther = bSelf ? rContact.m_other : rContact.m_self;
			const auto* pOwner = static_cast<const ACollisionOwner*>(rPrimary.m_pBody->m_pUserData);
			if (pOwner == nullptr || pOwner->m_eKind != ACollisionOwnerKind::TerrainInstance) continue;
			const PlainMaterial& rPrimaryMaterial = PlainFind(vecTable, rPrimary.m_uiSurfaceFlags);
			const PlainMaterial& rOtherMaterial = PlainFind(vecTable, rOther.m_uiSurfaceFlags);
			Varen::TVector4 vDirection = rPrimary.m_vVelocity;
			const float fLength = std::sqrt(vDirection.MagnitudeSq());
			if (fLength > 0.0f) vDirection.Multiply(1.0f / fLength);
			const float fFactor = std::fabs(Varen::TVector4::DotProduct3(rContact.m_vNormal, vDirection));
			const auto* pOtherOwner = static_cast<const ACollisionOwner*>(rOther.m_pBody->m_pUserData);
			if (fFactor > rOtherMaterial.m_fImpactThreshold)
				iSum += rContact.m_fRelativeSpeed >= rPrimaryMaterial.m_fMinImpactSpeed || rContact.m_fRelativeSpeed >= rOtherMaterial.m_fMinImpactSpeed ? 3 : 6;
			else if (fFactor < rOtherMaterial.m_fSlideThreshold && pOtherOwner != nullptr && pOtherOwner->m_eKind == ACollisionOwnerKind::TerrainCell)
				iSum += 0;
			else
				iSum += 6;
		}
		benchmark::DoNotOptimize(iSum);
	}
}
BENCHMARK(BM_PhysicsPlainClassify);

} // namespace

// As RunBenchmarksOnEngineHeap, with the sound torn down before the engine heap goes.
int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv, 256u << 20, [] { delete s_pWorldSoundBench; });
}
