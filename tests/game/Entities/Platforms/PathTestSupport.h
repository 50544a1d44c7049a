#pragma once
// Fixture of the path-following tests: waypoint sets written with the waypoint writer and loaded
// as the level's waypoint data, the platform manager, a platform that logs the nodes it arrives
// at and the turret switches, platforms made from placed records as the loader makes them, and a
// seam that records the one-shot sounds.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/WaypointSetWriter.h"

namespace PathTest {

using P = VarenFormats::PlacedEntityBuilder::Param;
using VarenFormats::WaypointSetSpec;

// A platform that logs what its path makes it do: "A<node>" for each arrival, "T<0|1>" for each
// turret switch.
class ALoggingPlatform : public APropPlatform
{
public:
	void ArriveAtNode(TINT a_iNode) override
	{
		m_vecLog.push_back("A" + std::to_string(a_iNode));
		APropPlatform::ArriveAtNode(a_iNode);
	}
	void SetTurretEnabled(TBOOL a_bEnabled) override { m_vecLog.push_back(a_bEnabled ? "T1" : "T0"); }
	TBOOL KeepsDistanceOnLink() override { return m_bKeepsDistance; }

	std::vector<std::string> m_vecLog;
	TBOOL m_bKeepsDistance = TFALSE;
};

class RecordingNeighbours : public APlatformNeighbours
{
public:
	void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override
	{
		m_vecSounds.push_back(std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	void AddEntitySound(APropPlatform*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecSounds.push_back("loop " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	void RemoveSound(APropPlatform*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecSounds.push_back("stop " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}

	std::vector<std::string> m_vecSounds;
};

// Set 0 of a straight chain along +x through the points; no loop.
WaypointSetSpec Chain(const std::vector<float>& a_rvecX);

// Every chained boolean key of a platform written out, so that none repeats the key before it:
// the keys named in a_rvecOn are true, "LinearSpeed" is true unless a_bLinearSpeed is false, all
// others false; then the extra parameters.
std::vector<P> Keys(const std::vector<std::string>& a_rvecOn, const std::vector<P>& a_rvecExtra = {}, bool a_bLinearSpeed = true);

class PathFixture : public testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// The level's waypoint data becomes these sets.
	void Waypoints(const std::vector<WaypointSetSpec>& a_rvecSets);
	// A platform of the class, made as the loader makes it, on (set, node) when a_iSet >= 0;
	// owned by the fixture. Without an id each platform gets the next one from 100 up.
	template <class T = ALoggingPlatform>
	T& Make(const std::vector<P>& a_rParams, TINT a_iSet = 0, TINT a_iNode = 0, TINT a_iID = -1,
	        const std::vector<int32_t>& a_rvecTargets = {})
	{
		if (a_iID < 0) a_iID = 100 + TINT(m_vecPlatforms.size());
		T* pPlatform = new T;
		m_vecPlatforms.emplace_back(pPlatform);
		pPlatform->OnCreate();
		pPlatform->SetID(a_iID);
		pPlatform->ReadParams(Record(a_rParams, a_iSet, a_iNode, a_iID, a_rvecTargets));
		pPlatform->OnLevelLoaded();
		return *pPlatform;
	}
	const AEntityLoader::EntityData& Record(const std::vector<P>& a_rParams, TINT a_iSet, TINT a_iNode, TINT a_iID,
	                                         const std::vector<int32_t>& a_rvecTargets);
	// Frames of a_fDeltaTime.
	static void Run(APropPlatform& a_rPlatform, TINT a_iFrames, TFLOAT a_fDeltaTime);
	static void Message(APropPlatform& a_rPlatform, TINT32 a_iMessage);

	GameTest::ContainerFiles m_oFiles;
	RecordingNeighbours m_oNeighbours;
	APlatformNeighbours* m_pPrevious = nullptr;
	APlatformManager* m_pManager = nullptr;
	std::unique_ptr<Varen::TVRB> m_pWaypointVRB;
	AWaypointData* m_pWaypoints = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<APropPlatform>> m_vecPlatforms;
	TINT m_iImages = 0;
};

} // namespace PathTest
