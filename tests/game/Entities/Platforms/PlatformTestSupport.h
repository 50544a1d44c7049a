#pragma once
// Fixture of the moving-platform tests: the level's waypoint sets written by the tools' writer
// and read by the game's holder, the platform manager, platforms made from placed records as
// the loader makes them, a hero (a test entity flagged as a player) and a recording stand-in for
// the subsystems the platforms ask (positional sounds, effects, the hero's body).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APropPlatform.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/WaypointSetWriter.h"

class AWaypointData;

namespace PlatformTest {

using P = VarenFormats::PlacedEntityBuilder::Param;

class RecordingNeighbours : public APlatformNeighbours
{
public:
	RecordingNeighbours() : m_pPrevious(Install(this)) {}
	~RecordingNeighbours() override { Install(m_pPrevious); }

	void AddCarSound(APropPlatform*, TINT a_iGroup, TINT a_iSound) override { Log("loop+ " + Pair(a_iGroup, a_iSound)); }
	void AddEntitySound(APropPlatform*, TINT a_iGroup, TINT a_iSound) override { Log("belt+ " + Pair(a_iGroup, a_iSound)); }
	void RemoveSound(APropPlatform*, TINT a_iGroup, TINT a_iSound) override { Log("loop- " + Pair(a_iGroup, a_iSound)); }
	void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override { Log("play " + Pair(a_iGroup, a_iSound)); }
	TBOOL IsEventLoopingFor(TINT a_iGroup, TINT a_iSound, const TCHAR*) override
	{
		return std::find(m_vecOneShots.begin(), m_vecOneShots.end(), Pair(a_iGroup, a_iSound)) == m_vecOneShots.end();
	}
	Varen::TParticleEffect* FindParticleEffectFor(const TCHAR* a_szName, const TCHAR*) override
	{
		Log(std::string("find ") + a_szName);
		return m_pEffect;
	}
	void CreateEffectInstance(Varen::TParticleEffect*, const Varen::TMatrix44&) override { Log("effect"); }
	TINT GetHeroSizeIndex(ABaseEntity*) override { return m_iHeroSize; }
	void SetHeroVerticalVelocity(ABaseEntity*, TFLOAT a_fVelocityY) override { m_vecHeroVelocities.push_back(a_fVelocityY); }

	static std::string Pair(TINT a_iGroup, TINT a_iSound) { return std::to_string(a_iGroup) + "/" + std::to_string(a_iSound); }
	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// The calls since the last Take, and the log emptied.
	std::vector<std::string> Take()
	{
		std::vector<std::string> vecCalls;
		vecCalls.swap(m_vecCalls);
		return vecCalls;
	}

	std::vector<std::string> m_vecCalls;
	// The sound pairs ("group/sound") whose events do not loop; every other one loops.
	std::vector<std::string> m_vecOneShots;
	std::vector<float> m_vecHeroVelocities;
	TINT m_iHeroSize = 0;
	// What every effect lookup finds; null: none is loaded.
	Varen::TParticleEffect* m_pEffect = TNULL;

private:
	APlatformNeighbours* m_pPrevious;
};

// Waypoint sets, the platform manager, the platforms and the hero of one test case.
class PlatformLevel
{
public:
	explicit PlatformLevel(const std::vector<VarenFormats::WaypointSetSpec>& a_rvecSets = {});
	~PlatformLevel();

	// A platform of the class, made as the loader makes it (created, configured from its record,
	// then told the level is loaded) at the position, on the set and node of a_rWaypoints when
	// given. Owned by the level.
	template <class T = APropPlatform>
	T& Make(const std::vector<P>& a_rParams, const std::vector<std::array<int32_t, 2>>& a_rWaypoints = {},
	        const Varen::TVector4& a_rvPosition = Varen::TVector4(0, 0, 0, 1))
	{
		T* pPlatform = new T;
		Adopt(pPlatform, a_rParams, a_rWaypoints, a_rvPosition);
		return *pPlatform;
	}

	// a_iFrames updates of a_fDeltaTime.
	static void Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime);
	static void Message(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT32 a_iMessage, TINTPTR a_iParam = 0);
	// The hero lands on the platform (contact normal straight up) at a_fSpeed downwards.
	void Land(ABaseEntity& a_rPlatform, TFLOAT a_fSpeed, TFLOAT a_fNormalY = -1.0f);

	RecordingNeighbours m_oNeighbours;
	EntityTest::ATestEntity m_oHero;

private:
	void Adopt(APropPlatform* a_pPlatform, const std::vector<P>& a_rParams,
	           const std::vector<std::array<int32_t, 2>>& a_rWaypoints, const Varen::TVector4& a_rvPosition);

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oWaypointVRB;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecRecordVRBs;
	std::vector<std::unique_ptr<APropPlatform>> m_vecPlatforms;
};

} // namespace PlatformTest
