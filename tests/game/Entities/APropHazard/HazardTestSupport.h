#pragma once
// Fixture of the hazard tests: models with collision meshes (a hot plate "plate.txs" of two
// meshes, the first with a hot and a stone sub-part; a spiked wall "spikes.txs" whose sequences
// "anim_activate" and "anim_deactivate" last 0.5 s; "bare.txs" with spikes and no sequences;
// "splitspikes.txs" with a spikes model and a render-only model; the electric node models), the effect "Plom_ElectricTrap", a recording physics stand-in, hazards
// made from placed records as the loader makes them, and neighbours that record sounds, loops and
// pixel-shader constants and answer the random numbers the test scripts.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace HazardTest {

using P = VarenFormats::PlacedEntityBuilder::Param;

constexpr float SPIKES_SEQUENCE_TIME = 0.5f;
constexpr float SPIKES_RISE = 1.0f;

class HazardNeighbours : public APropNeighbours
{
public:
	void PlayHazardSoundFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override
	{
		Log("sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void StartEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		Log("loop on " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		Log("loop off " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	// Scripted answers first; then the lower bound.
	TINT HazardRandomInt(TINT) override { return Pop(m_queInts, 0); }
	TFLOAT HazardRandomFloat(TFLOAT a_fMin, TFLOAT) override { return Pop(m_queFloats, a_fMin); }
	void SetPixelShaderConstant(TINT a_iRegister, const Varen::TVector4& a_rvValue) override
	{
		m_vecConstants.push_back({a_iRegister, a_rvValue});
	}

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	std::vector<std::string> Take()
	{
		std::vector<std::string> vecCalls;
		vecCalls.swap(m_vecCalls);
		return vecCalls;
	}

	struct Constant
	{
		TINT m_iRegister;
		Varen::TVector4 m_vValue;
	};

	std::vector<std::string> m_vecCalls;
	std::deque<TINT> m_queInts;
	std::deque<TFLOAT> m_queFloats;
	std::vector<Constant> m_vecConstants;

private:
	template <class T>
	static T Pop(std::deque<T>& a_rQueue, T a_Default)
	{
		if (a_rQueue.empty()) return a_Default;
		T Value = a_rQueue.front();
		a_rQueue.pop_front();
		return Value;
	}
};

class LevelModeNeighbours : public AEntityNeighbours
{
public:
	TINT GetLevelMode() override { return m_iLevelMode; }
	TINT m_iLevelMode = 0;
};

class HazardFixture : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override;
	void TearDown() override;

	// An entity of the class made as the loader makes it: created, its id set, configured from its
	// record. Owned by the fixture.
	template <class T>
	T& Make(const std::vector<P>& a_rParams, TINT a_iID = -1, const std::vector<int32_t>& a_rTargets = {})
	{
		T* pEntity = new T;
		m_vecEntities.emplace_back(pEntity);
		pEntity->OnCreate();
		if (a_iID >= 0) pEntity->SetID(a_iID);
		pEntity->ReadParams(Record(TGetClass(T).GetName(), a_rParams, a_rTargets, a_iID));
		return *pEntity;
	}
	const AEntityLoader::EntityData& Record(const char* a_szClass, const std::vector<P>& a_rParams,
	                                         const std::vector<int32_t>& a_rTargets, TINT a_iID);

	static void Message(ABaseEntity& a_rTo, TINT32 a_iMessage, ABaseEntity* a_pCaller = nullptr)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rTo.OnMessage(a_pCaller, &oPacket);
	}
	// a_iFrames frames, each a new frame of the system manager (skeletons advance once a frame)
	// and one update of a_fDeltaTime.
	static void Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime);

	CollisionTest::FakePhysics m_oPhysics;
	HazardNeighbours m_oNeighbours;
	LevelModeNeighbours m_oLevel;
	APropNeighbours* m_pPrevious = nullptr;
	AEntityNeighbours* m_pPreviousLevel = nullptr;
	Varen::TParticleEffect* m_pElectricEffect = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

} // namespace HazardTest
