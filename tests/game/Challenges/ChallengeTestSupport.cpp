/*
 * Gives the challenge tests a game that only records. While a RecordingNeighbours exists it is the
 * installed neighbour: actions asked of it become short texts in one list, and queries are
 * answered from fields a test sets. ChallengeLevel supplies the data side, where a spec is written
 * to a record image, registered as a file, loaded as a container and checked into ChallengesData.
 */
#include "tests/game/Challenges/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameInterface/ALoadLevelState.h"
#include "tools/formats/RecordImage.h"

using Varen::TVector4;

namespace ChallengeTest {

TFLOAT FrameTime()
{
	return ALoadLevelState::PHYSICS_TIME_STEP;
}

// ---- RecordingNeighbours ---------------------------------------------------------------------

RecordingNeighbours::RecordingNeighbours() : m_pPrevious(Install(this)) {}

RecordingNeighbours::~RecordingNeighbours()
{
	// Puts back what Install returned in the constructor, so nested recorders must end in reverse
	// order of creation, or a dead one could be installed again.
	Install(m_pPrevious);
}

AChallenge* RecordingNeighbours::FindChallenge(TINT a_iGUID)
{
	auto it = m_mapChallenges.find(a_iGUID);
	return it != m_mapChallenges.end() ? it->second : nullptr;
}

void RecordingNeighbours::ChallengeFailed(AChallenge* a_pChallenge)
{
	Log("failed " + std::to_string(a_pChallenge->GetData()->m_iGUID));
}

void RecordingNeighbours::SetRetryPoint(const TVector4& a_rvPosition, AChallenge*, TINT a_iColour, TINT a_iPoints)
{
	// Only x and w are logged, cut to whole numbers: x 16.9 reads as 16.
	Log("retry " + std::to_string(int(a_rvPosition.x)) + "," + std::to_string(int(a_rvPosition.w)) + " " +
	    std::to_string(a_iColour) + " " + std::to_string(a_iPoints));
}

TBOOL RecordingNeighbours::GetHeroState(HeroState& a_rState)
{
	// With no hero a_rState is left untouched, so callers must go by the result.
	if (m_bHero) a_rState = m_oHero;
	return m_bHero;
}

void RecordingNeighbours::ShowHelp(TINT a_iKind, TINT a_iMessageID, TFLOAT a_fSeconds)
{
	Log("help " + std::to_string(a_iKind) + " " + std::to_string(a_iMessageID) + " " + std::to_string(int(a_fSeconds)));
}

void RecordingNeighbours::PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR*)
{
	Log("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
}

void RecordingNeighbours::EnableCameraRegion(TINT a_iRegionID, TBOOL a_bEnable)
{
	Log("region " + std::to_string(a_iRegionID) + (a_bEnable ? " on" : " off"));
}

TBOOL RecordingNeighbours::HasCameraWithout(TINT a_iRegionID, TUINT32)
{
	// The flag argument is ignored: a region has a camera without it unless the test listed the
	// region in m_vecFlaggedRegions.
	return std::find(m_vecFlaggedRegions.begin(), m_vecFlaggedRegions.end(), a_iRegionID) == m_vecFlaggedRegions.end();
}

std::vector<std::string> RecordingNeighbours::Take()
{
	std::vector<std::string> vecCalls;
	vecCalls.swap(m_vecCalls);
	return vecCalls;
}

int RecordingNeighbours::Count(const std::string& a_strCall) const
{
	return int(std::count(m_vecCalls.begin(), m_vecCalls.end(), a_strCall));
}

// ---- ChallengeLevel --------------------------------------------------------------------------

ChallengeLevel::ChallengeLevel(bool a_bPhysics)
    : m_oEntities(TTRUE, {}, {"ARevolutionary", "ARevolutionaryCombat", "ARevolutionaryLandmark", "ARevolutionaryRace"})
{
	// m_pPhysics stays null here, so Physics(), which dereferences it, needs a level built with
	// a_bPhysics true.
	if (!a_bPhysics) return;
	m_pPhysics = new Varen::TPhysicsManager();
	Varen::TPhysicsManager::InitData oWorld;
	ALoadLevelState::GetPhysicsInitData(TNULL, oWorld);
	m_pPhysics->Create(&oWorld);
}

ChallengeLevel::~ChallengeLevel()
{
	// Challenges are gone by now; their revolutionaries go with the entity system.
	for (auto& rpVRB : m_vecVRBs) rpVRB->Close();
	if (m_pPhysics == nullptr) return;
	m_pPhysics->Destroy();
	delete m_pPhysics;
}

Varen::TVRB& ChallengeLevel::Load(const VarenFormats::RecordImage& a_rImage)
{
	// The counter gives each load a file name of its own (challengedata0.vrb, then
	// challengedata1.vrb), so one level can hold several containers.
	const std::string strName = "challengedata" + std::to_string(m_iLoads++) + ".vrb";
	m_oEntities.m_oFiles.Add(strName, a_rImage);
	// Held by pointer so that references returned earlier stay valid when the vector grows.
	m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
	Varen::TVRB& rVRB = *m_vecVRBs.back();
	EXPECT_EQ(rVRB.Load(strName.c_str(), 0), Varen::TVRB::ERROR_OK);
	return rVRB;
}

Varen::TVRB& ChallengeLevel::Load(const VarenFormats::ChallengeDataSpec& a_rSpec)
{
	VarenFormats::RecordImage oImage;
	// Something before the records, so that no symbol sits at offset 0.
	oImage.AppendWord(7);
	VarenFormats::WriteChallengeData(oImage, a_rSpec);
	return Load(oImage);
}

ChallengesData* ChallengeLevel::LoadChecked(const VarenFormats::ChallengeDataSpec& a_rSpec)
{
	return ChallengesData::Check(&Load(a_rSpec), LIMITS);
}

EntityTest::ATestEntity* ChallengeLevel::Entity(TINT a_iID)
{
	EntityTest::ATestEntity* pEntity = m_oEntities.Create();
	pEntity->SetID(a_iID);
	return pEntity;
}

VarenFormats::ChallengeSpec Challenge(VarenFormats::ChallengeKind a_eKind, int32_t a_iGUID, int16_t a_iTime)
{
	VarenFormats::ChallengeSpec oSpec;
	oSpec.m_eKind = a_eKind;
	oSpec.m_iGUID = a_iGUID;
	oSpec.m_iTime = a_iTime;
	// The GUID sets x, so challenges stand apart: GUID 3 lies at x 30, GUID 4 at x 40.
	oSpec.m_afTransform = VarenFormats::ChallengePlacement(10.0f * float(a_iGUID), 0.0f, 5.0f);
	return oSpec;
}

} // namespace ChallengeTest
