/*
 * Builds the world that the path tests run platforms in. SetUp installs the recording neighbours
 * and then creates the platform manager. Waypoints turns set descriptions into an image, loads it
 * back and makes it the level's waypoint data. Record does the same for one placed entity, which
 * Make then feeds to a new platform, so waypoints a platform needs must be loaded before it is
 * made. TearDown takes everything apart in an order that lets platforms go while the manager and
 * the waypoint data still exist.
 */
#include "tests/game/Entities/Platforms/PathTestSupport.h"

#include <algorithm>

#include "game/Entities/AEntityIOPacket.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tools/formats/RecordImage.h"

namespace PathTest {

WaypointSetSpec Chain(const std::vector<float>& a_rvecX)
{
	std::vector<std::array<float, 3>> vecPoints;
	for (float fX : a_rvecX) vecPoints.push_back({fX, 0.0f, 0.0f});
	return VarenFormats::MakeWaypointChain(vecPoints, false);
}

// Only names in the table are looked up, so a name in a_rvecOn that is not listed sets nothing and
// gives no error. LinearSpeed is one of these: it follows a_bLinearSpeed alone.
std::vector<P> Keys(const std::vector<std::string>& a_rvecOn, const std::vector<P>& a_rvecExtra, bool a_bLinearSpeed)
{
	static const char* const s_aszKeys[] = {"BobOnEnd",       "Linear",         "Continuous",       "Reset",
	                                        "ResetToRoot",    "Reverse",        "RotateYOnly",      "LockAllAxis",
	                                        "DamageOnTouch",  "UnbalancePlayers", "Targetable",     "TargetableFromBelow",
	                                        "EnableConveyor", "StartOff",       "ReverseWhenTriggered", "StopWhenTriggered"};
	std::vector<P> vecParams;
	for (const char* szKey : s_aszKeys) {
		const bool bOn = std::find(a_rvecOn.begin(), a_rvecOn.end(), szKey) != a_rvecOn.end();
		vecParams.push_back(P::Int(szKey, bOn ? 1 : 0));
	}
	vecParams.push_back(P::Int("LinearSpeed", a_bLinearSpeed ? 1 : 0));
	vecParams.insert(vecParams.end(), a_rvecExtra.begin(), a_rvecExtra.end());
	return vecParams;
}

void PathFixture::SetUp()
{
	m_pPrevious = APlatformNeighbours::Install(&m_oNeighbours);
	m_pManager = new APlatformManager();
}

// Each platform leaves the manager before it is destroyed, so the manager holds no node of a dead
// platform. The previous neighbours come back last, so whatever the destructors ask still reaches
// the recorder.
void PathFixture::TearDown()
{
	for (auto& rPlatform : m_vecPlatforms) {
		m_pManager->RemovePlatform(rPlatform->GetPlatformNode());
		// A platform a test marked pooled gives its placed id back as it goes.
		rPlatform->SetFlags(rPlatform->GetFlags() & ~ABaseEntity::FLAG_Pooled);
	}
	m_vecPlatforms.clear();
	delete m_pManager;
	delete m_pWaypoints;
	APlatformNeighbours::Install(m_pPrevious);
}

void PathFixture::Waypoints(const std::vector<WaypointSetSpec>& a_rvecSets)
{
	// The old waypoint data was built on the container held in m_pWaypointVRB, so it has to go
	// before that container is replaced below.
	delete m_pWaypoints;
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteWaypoints(oImage, a_rvecSets);
	// The counter gives each image its own file name, so a second call in one test does not reuse
	// the first one's name.
	const std::string strName = "waypoints" + std::to_string(m_iImages++) + ".vrb";
	m_oFiles.Add(strName, oImage);
	m_pWaypointVRB = std::make_unique<Varen::TVRB>();
	ASSERT_EQ(m_pWaypointVRB->Load(strName.c_str(), 0), Varen::TVRB::ERROR_OK);
	m_pWaypoints = new AWaypointData(m_pWaypointVRB.get());
}

const AEntityLoader::EntityData& PathFixture::Record(const std::vector<P>& a_rParams, TINT a_iSet, TINT a_iNode, TINT a_iID,
                                                     const std::vector<int32_t>& a_rvecTargets)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "APropPlatform";
	oEntity.m_iID = a_iID;
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecTargets = a_rvecTargets;
	// A negative set leaves the record without any waypoint entry, for platforms that follow no
	// path.
	if (a_iSet >= 0) oEntity.m_vecWaypointSets = {{a_iSet, a_iNode}};
	return EntityTest::LoadPlacedRecord(oEntity, m_oFiles, m_vecVRBs);
}

void PathFixture::Run(APropPlatform& a_rPlatform, TINT a_iFrames, TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < a_iFrames; i++) a_rPlatform.OnUpdate(a_fDeltaTime);
}

void PathFixture::Message(APropPlatform& a_rPlatform, TINT32 a_iMessage)
{
	AEntityIOPacket oPacket(a_iMessage);
	a_rPlatform.OnMessage(nullptr, &oPacket);
}

} // namespace PathTest
