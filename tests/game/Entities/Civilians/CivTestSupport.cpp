#include "tests/game/Entities/Civilians/CivTestSupport.h"

#include <cstring>

#include <cstdio>

#include "game/Entities/ACiv.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/AWaypointData.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

namespace CivTest {

const AEntityLoader::EntityData& PlacedRecords::Make(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity)
{
	VarenFormats::PlacedEntityBuilder oBuilder;
	oBuilder.m_vecEntities.push_back(a_rEntity);
	GameTest::ContainerFiles oFiles;
	oFiles.Add("civs.vrb", oBuilder.Build());
	m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
	Varen::TVRB& rVRB = *m_vecVRBs.back();
	rVRB.Load("civs.vrb", 0);
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(rVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
	return pList->m_pEntities.Get()[0];
}

const AEntityLoader::EntityData& PlacedRecords::Make(const std::string& a_strClass, const std::vector<Param>& a_rParams,
                                                     const std::vector<int32_t>& a_rTargets)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_strClass;
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecTargets = a_rTargets;
	return Make(oEntity);
}

void LoadStateData(GameTest::ContainerFiles& a_rFiles,
                   const std::vector<std::pair<std::string, std::vector<float>>>& a_rTypes)
{
	VarenFormats::RecordImage oImage;
	for (const auto& rType : a_rTypes) VarenFormats::WriteTimedStates(oImage, rType.first, rType.second);
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	a_rFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), oImage);
	pData->Load();
}

std::string Hex(TUINT32 a_uiColour)
{
	char szText[16];
	std::snprintf(szText, sizeof(szText), "%x", a_uiColour);
	return szText;
}

TUINT32 PaintColour(TINT a_iColour)
{
	return APlomColourComponent::GetPaintARGB(TUINT(a_iColour));
}

namespace {

std::string At(const Varen::TVector4& a_rvAt)
{
	char szText[64];
	std::snprintf(szText, sizeof(szText), "at %g %g", a_rvAt.x, a_rvAt.y);
	return szText;
}

} // namespace

void RecordingNeighbours::AddScore(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvAt)
{
	m_vecScores.push_back({a_iPlayer, a_iPoints, a_rvAt});
	Log("score " + std::to_string(a_iPlayer) + " " + std::to_string(a_iPoints) + " " + At(a_rvAt));
}

void RecordingNeighbours::StartHeroFaceOverride(ABaseEntity*, TFLOAT a_fTime)
{
	char szText[32];
	std::snprintf(szText, sizeof(szText), "face override %g", a_fTime);
	Log(szText);
}

void RecordingNeighbours::StartCombo(TINT a_iPlayer, TINT a_iState)
{
	Log("start combo " + std::to_string(a_iPlayer) + " " + std::to_string(a_iState));
}

void RecordingNeighbours::OnCivilianFreed(TINT a_iPlayer, const Varen::TVector4& a_rvAt, TINT a_iPoints)
{
	Log("freed " + std::to_string(a_iPlayer) + " " + std::to_string(a_iPoints) + " " + At(a_rvAt));
}

void RecordingNeighbours::Rumble(TINT a_iPlayer, TUINT32 a_uiType)
{
	Log("rumble " + std::to_string(a_iPlayer) + " " + std::to_string(a_uiType));
}

void RecordingNeighbours::PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4&)
{
	Log(std::string("music ") + a_szName + " " + std::to_string(a_uiFlags));
}

void RecordingNeighbours::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*)
{
	Log("sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

int RecordingNeighbours::Count(const std::string& a_strPrefix) const
{
	int iCount = 0;
	for (const std::string& rCall : m_vecCalls)
		if (rCall.compare(0, a_strPrefix.size(), a_strPrefix) == 0) iCount++;
	return iCount;
}

namespace {

// The entity data: the civilians' record, the critters' plain one and the test entities'.
VarenFormats::RecordImage CivEntityData()
{
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {VarenFormats::MakeCivilianType("", WALK_SPEED, {0.5f, HALF_HEIGHT, 0.5f, 0.0f}),
	                    {"ACritter", "ACritter", ""},
	                    {EntityTest::EntityLevel::TYPE_ENTITY, "ATestEntity", ""}};
	return oData.Build();
}

std::vector<float> CivStates()
{
	std::vector<float> vecDurations(13, 0.0f);
	for (TINT iState : {3, 6, 7, 8, 9, 11, 12}) vecDurations[iState] = STATE_TIME;
	return vecDurations;
}

} // namespace

CivFixture::CivFixture()
{
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), CivEntityData());
	std::vector<float> vecCritter;
	for (int i = 0; i < 6; i++) vecCritter.push_back(i % 2 == 1 ? STATE_TIME : 0.0f);
	LoadStateData(m_oLevel.m_oFiles, {{"ACiv", CivStates()}, {"ACritter", vecCritter}});
	m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
	m_oNeighbours.m_pHero = &m_oHero;
	m_oNeighbours.m_pSpawner = &m_oSpawner;
	m_oNeighbours.m_vHeroAt = Varen::TVector4(15.0f, 10.0f, 0.0f, 1.0f);
}

CivFixture::~CivFixture()
{
	if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->ClearGroups();
}

ACiv& CivFixture::MakeCiv(const std::vector<PlacedRecords::Param>& a_rParams, const Varen::TVector4& a_rvAt)
{
	auto* pCiv = static_cast<ACiv*>(m_oLevel.m_pFactory->CreateEntity("ACiv"));
	EXPECT_NE(pCiv, nullptr);
	pCiv->SetID(m_iNextID++);
	pCiv->SetPosition(a_rvAt);
	pCiv->SetBoundingExtents(Varen::TVector4(0.5f, HALF_HEIGHT, 0.5f, 0.0f));
	pCiv->ReadParams(m_oRecords.Make("ACiv", a_rParams));
	return *pCiv;
}

ACiv& CivFixture::Pooled()
{
	auto* pCiv = static_cast<ACiv*>(m_oLevel.m_pFactory->CreateEntity("ACiv"));
	EXPECT_NE(pCiv, nullptr);
	pCiv->SetFlags(pCiv->GetFlags() | ABaseEntity::FLAG_Pooled);
	pCiv->OnCreatePooled(0);
	pCiv->SetPosition(Varen::TVector4(5.0f, 10.0f, 0.0f, 1.0f));
	pCiv->Spawn(2);
	return *pCiv;
}

void CivFixture::ReloadEntityData(const VarenFormats::RecordImage& a_rImage)
{
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), a_rImage);
	pData->Load();
}

void CivFixture::LoadWaypoints(const std::vector<VarenFormats::WaypointSetSpec>& a_rSets)
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteWaypoints(oImage, a_rSets);
	GameTest::ContainerFiles oFiles;
	oFiles.Add("Waypoints.vrb", oImage);
	m_vecWaypointVRBs.push_back(std::make_unique<Varen::TVRB>());
	EXPECT_EQ(m_vecWaypointVRBs.back()->Load("Waypoints.vrb", 0), Varen::TVRB::ERROR_OK);
	new AWaypointData(m_vecWaypointVRBs.back().get());
}

ACiv& CivFixture::MakeCivOnSet(const std::vector<PlacedRecords::Param>& a_rParams, TINT a_iNode)
{
	auto* pCiv = static_cast<ACiv*>(m_oLevel.m_pFactory->CreateEntity("ACiv"));
	EXPECT_NE(pCiv, nullptr);
	pCiv->SetID(m_iNextID++);
	pCiv->SetBoundingExtents(Varen::TVector4(0.5f, HALF_HEIGHT, 0.5f, 0.0f));
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "ACiv";
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecWaypointSets = {{0, a_iNode}};
	pCiv->ReadParams(m_oRecords.Make(oEntity));
	return *pCiv;
}

void CivFixture::Send(ABaseEntity& a_rTo, TINT32 a_iMessage, ABaseEntity* a_pCaller)
{
	AEntityIOPacket oPacket(a_iMessage);
	a_rTo.OnMessage(a_pCaller, &oPacket);
}

void CivFixture::Touch(ABaseEntity& a_rCiv, TINT a_iHeroColour)
{
	m_oNeighbours.m_iHeroColour = a_iHeroColour;
	Send(a_rCiv, AEntityIOPacket::MESSAGE_TOUCHED, &m_oHero);
}

void CivFixture::RollBy(ABaseEntity& a_rCiv, TINT a_iHeroColour)
{
	m_oNeighbours.m_iHeroColour = a_iHeroColour;
	Send(a_rCiv, ACiv::MESSAGE_ROLLEDBY, &m_oHero);
}

} // namespace CivTest
