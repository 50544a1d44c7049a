/*
 * Sets up and tears down the level that the moving-platform tests share. The constructor writes
 * and loads the waypoint sets, then creates the waypoint data and the platform manager, which are
 * later reached through their singletons. Adopt takes ownership of a new platform, writes a record
 * for it, loads that record and takes the platform through creation, placement, configuration and
 * the level-loaded call. Run, Message and Land then drive the entity directly, without a game
 * loop.
 */
#include "tests/game/Entities/Platforms/PlatformTestSupport.h"

#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/AWaypointData.h"
#include "tools/formats/RecordImage.h"

namespace PlatformTest {

PlatformLevel::PlatformLevel(const std::vector<VarenFormats::WaypointSetSpec>& a_rvecSets)
{
	m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteWaypoints(oImage, a_rvecSets);
	m_oFiles.Add("waypoints.vrb", oImage);
	m_oWaypointVRB.Load("waypoints.vrb", 0);
	new AWaypointData(&m_oWaypointVRB);
	new APlatformManager();
}

// Groups are emptied while the platforms still exist, and the platforms are destroyed while the
// manager and the waypoint data are still there for them to use.
PlatformLevel::~PlatformLevel()
{
	APlatformManager::GetSingleton()->ClearGroups();
	m_vecPlatforms.clear();
	delete APlatformManager::GetSingleton();
	delete AWaypointData::GetSingleton();
}

void PlatformLevel::Adopt(APropPlatform* a_pPlatform, const std::vector<P>& a_rParams,
                          const std::vector<std::array<int32_t, 2>>& a_rWaypoints, const Varen::TVector4& a_rvPosition)
{
	// Ownership is taken first, so the size below already counts this platform: the first one gets
	// id 101 and the file platform1.vrb.
	m_vecPlatforms.emplace_back(a_pPlatform);
	VarenFormats::PlacedEntityBuilder oBuilder;
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = TGetClass(APropPlatform).GetName();
	oEntity.m_iID = 100 + TINT(m_vecPlatforms.size());
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecWaypointSets = a_rWaypoints;
	oEntity.SetPosition(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z);
	oBuilder.m_vecEntities.push_back(oEntity);
	const std::string strName = "platform" + std::to_string(m_vecPlatforms.size()) + ".vrb";
	m_oFiles.Add(strName, oBuilder.Build());
	// The containers are held by pointer, so the record read from one stays in place when the
	// vector grows for later platforms.
	m_vecRecordVRBs.push_back(std::make_unique<Varen::TVRB>());
	Varen::TVRB& rVRB = *m_vecRecordVRBs.back();
	rVRB.Load(strName.c_str(), 0);
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(rVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
	const AEntityLoader::EntityData& rData = pList->m_pEntities.Get()[0];

	a_pPlatform->OnCreate();
	a_pPlatform->SetID(oEntity.m_iID);
	Varen::TMatrix44 oPlacement = Varen::TMatrix44::IDENTITY;
	oPlacement.SetTranslation(a_rvPosition);
	a_pPlatform->SetTransform(oPlacement);
	a_pPlatform->ReadParams(rData);
	a_pPlatform->OnLevelLoaded();
}

void PlatformLevel::Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime)
{
	for (TINT i = 0; i < a_iFrames; i++) a_rEntity.OnUpdate(a_fDeltaTime);
}

void PlatformLevel::Message(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT32 a_iMessage, TINTPTR a_iParam)
{
	AEntityIOPacket oPacket(a_iMessage, a_iParam);
	a_rTo.OnMessage(a_pCaller, &oPacket);
}

// Y points down in this world: a positive a_fSpeed is a fall, and the default normal of -1 points
// up. The contact lives on the stack and travels as an integer parameter, so a receiver may read
// it only during the call.
void PlatformLevel::Land(ABaseEntity& a_rPlatform, TFLOAT a_fSpeed, TFLOAT a_fNormalY)
{
	AEntityContact oContact{Varen::TVector4(0, 0, 0, 1), Varen::TVector4(0, a_fNormalY, 0, 0), Varen::TVector4(0, a_fSpeed, 0, 0)};
	Message(a_rPlatform, &m_oHero, AEntityIOPacket::MESSAGE_TOUCHED, reinterpret_cast<TINTPTR>(&oContact));
}

} // namespace PlatformTest
