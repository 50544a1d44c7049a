/*
 * Builds the world hero tests run in: a fake for the subsystems around the hero, which logs calls
 * as text and answers from fields a test can set, and a level that joins it to the physics
 * manager, the hero's properties and the entity system. The level's fake is declared before its
 * other members, so it is installed before they are built and removed after they are gone. Heroes
 * come from the entity factory once the level's constructor has loaded the properties.
 */
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameInterface/ALoadLevelState.h"

namespace HeroTest {

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

// A grappler's part: a small sphere on the ball's surface, one side per grappler.
constexpr TFLOAT GRAPPLER_PART_RADIUS = 0.3f;

// Keeps the neighbours that were installed before, so fakes can nest if they are destroyed in
// reverse order of creation.
FakeHeroNeighbours::FakeHeroNeighbours() : m_pPrevious(APlomNeighbours::Install(this)) {}

FakeHeroNeighbours::~FakeHeroNeighbours()
{
	APlomNeighbours::Install(m_pPrevious);
}

void FakeHeroNeighbours::AddGrapplerPart(APlomEntity* a_pHero, Varen::TPhysicsObjectContainer* a_pBody, TINT a_iIndex)
{
	Record("GrapplerPart " + std::to_string(a_iIndex));
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	TFLOAT r = a_pHero->GetRadius();
	// Bit 0 of the index picks the x side and bit 1 the z side: with radius 1, index 1 gives (1,
	// 0, -1) and index 2 gives (-1, 0, 1).
	oPlacement.SetTranslation(TVector4((a_iIndex & 1) ? r : -r, 0, (a_iIndex & 2) ? r : -r, 1));
	TPhysicsManager::AddCSGSphere(a_pBody, oPlacement, GRAPPLER_PART_RADIUS);
}

TBOOL FakeHeroNeighbours::GetLevelPoint(TINT a_iType, const TVector4&, TVector4& a_rvOut, TUINT32& a_ruiFlags)
{
	auto it = m_mapLevelPoints.find(a_iType);
	// With no point of this type, both outputs keep the caller's values.
	if (it == m_mapLevelPoints.end()) return TFALSE;
	a_rvOut = it->second.m_vPosition;
	a_ruiFlags = it->second.m_uiFlags;
	return TTRUE;
}

std::vector<std::string> FakeHeroNeighbours::CallsStartingWith(const std::string& a_strPrefix) const
{
	std::vector<std::string> vecOut;
	// Matches keep the order of recording, and an empty prefix returns every call.
	for (const std::string& rCall : m_vecCalls)
		if (rCall.compare(0, a_strPrefix.size(), a_strPrefix) == 0) vecOut.push_back(rCall);
	return vecOut;
}

HeroLevel::HeroLevel(const VarenFormats::PlomPropertiesSpec& a_rProperties)
    : m_pEntities(std::make_unique<EntityTest::EntityLevel>(TTRUE, std::vector<std::string>{},
                                                            std::vector<std::string>{"APlomEntity"}))
    , m_pPhysics(new TPhysicsManager())
    , m_pProperties(new Varen::TVRB())
{
	// The world a level gets: its gravity and step.
	TPhysicsManager::InitData oWorld;
	ALoadLevelState::GetPhysicsInitData(TNULL, oWorld);
	m_pPhysics->Create(&oWorld);
	VarenFormats::RecordImage oImage;
	// Something before the records, so that no symbol sits at offset 0.
	oImage.AppendWord(7);
	VarenFormats::WritePlomProperties(oImage, a_rProperties);
	m_pEntities->m_oFiles.Add("heroprops.vrb", oImage);
	EXPECT_EQ(m_pProperties->Load("heroprops.vrb", 0), Varen::TVRB::ERROR_OK);
	EXPECT_TRUE(APlomProperties::Load(m_pProperties));
}

HeroLevel::~HeroLevel()
{
	// Reset by hand because members are destroyed only after this body, when the physics manager
	// and the properties would already be gone.
	m_pEntities.reset();
	for (TPhysicsObjectContainer* pFloor : m_vecFloors) m_pPhysics->DestroyPOC(pFloor);
	APlomProperties::Unload();
	m_pProperties->Close();
	delete m_pProperties;
	m_pPhysics->Destroy();
	delete m_pPhysics;
}

APlomEntity* HeroLevel::CreateHero()
{
	ABaseEntity* pEntity = AEntityFactory::GetSingleton()->CreateEntity("APlomEntity");
	EXPECT_NE(pEntity, nullptr);
	return pEntity != TNULL && pEntity->IsExactly(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(pEntity) : TNULL;
}

void HeroLevel::DestroyHero(APlomEntity* a_pHero)
{
	AEntityFactory::GetSingleton()->DestroyEntity(a_pHero);
}

TPhysicsObjectContainer* HeroLevel::AddFloor(TFLOAT a_fX, TFLOAT a_fTopY, TFLOAT a_fZ, TUINT32 a_uiSurfaceFlags)
{
	constexpr TFLOAT HALF = 5.0f;
	// Each matrix has its own allocation, so the address given to CreatePOC stays valid when the
	// vector grows.
	m_vecFloorMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
	TMatrix44& rMatrix = *m_vecFloorMatrices.back();
	// The centre lies HALF below the top face: a top at 2 puts it at 7, and the box spans 2 to 12.
	rMatrix.SetTranslation(TVector4(a_fX, a_fTopY + HALF, a_fZ, 1));
	TPhysicsObjectContainer* pFloor = m_pPhysics->CreatePOC(&rMatrix, TNULL, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetBoxShape(pFloor, TVector4(HALF, HALF, HALF, 0));
	m_pPhysics->SetCollisionLayer(pFloor, 1);
	pFloor->m_uiSurfaceFlags = a_uiSurfaceFlags;
	m_pPhysics->AddBody(pFloor);
	m_vecFloors.push_back(pFloor);
	return pFloor;
}

} // namespace HeroTest
