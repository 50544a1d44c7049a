// libFuzzer target: a level's placed-entity file ("entities.vrb") through the container reader
// and the entity loader, into the game's own entity classes: props, doors, switches, effects,
// enemies, pickups, hazards, god rays, idle entities and civilians. Every parameter of every record
// inside the file is first read through every getter, with every byte a getter hands out touched.
// Then the level loads, its entities hear the messages of play between frames, are drawn, reset
// and destroyed. The type names of the records are given to the classes in an order that turns
// with the input's length, so that the sample data's types reach every class.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/EntityDataBuilder.h"

using namespace Varen;

namespace {

using VarenFuzz::Fold;
using VarenFuzz::Touch;
using VarenFuzz::TouchText;

void ReadEveryGetter(const AEntityParams& a_rParams, const TCHAR* a_szKey)
{
	TINT32 iValue;
	TFLOAT fValue;
	const TCHAR* szValue = TNULL;
	TBOOL bValue;
	TUINT8 uiByte;
	TINT8 iByte;
	TINT16 iShort, iGroup, iSound;
	TVector4 vValue;
	a_rParams.GetInt(iValue, a_szKey);
	a_rParams.GetFloat(fValue, a_szKey);
	if (a_rParams.GetString(szValue, a_szKey)) TouchText(szValue);
	a_rParams.GetBool(bValue, a_szKey);
	a_rParams.GetUInt8(uiByte, a_szKey);
	a_rParams.GetInt8(iByte, a_szKey);
	a_rParams.GetInt16(iShort, a_szKey);
	a_rParams.GetSoundID(iGroup, iSound, a_szKey);
	a_rParams.GetVector4(vValue, a_szKey);
	const TINT32* pInts = TNULL;
	const TUINT32* pWords = TNULL;
	const TFLOAT* pFloats = TNULL;
	const TVector4* pVectors = TNULL;
	TINT iCount = a_rParams.GetInt32Array(a_szKey, pInts);
	if (iCount > 0) Touch(pInts, size_t(iCount) * 4);
	iCount = a_rParams.GetInt32Array(a_szKey, pWords);
	if (iCount > 0) Touch(pWords, size_t(iCount) * 4);
	iCount = a_rParams.GetFloatArray(a_szKey, pFloats);
	if (iCount > 0) Touch(pFloats, size_t(iCount) * 4);
	iCount = a_rParams.GetVector4Array(a_szKey, pVectors);
	for (TINT i = 0; i < iCount; i++) Fold(TUINT32(pVectors[i].MagnitudeSq() > 1.0f));
}

void ReadPayloads(const AEntityParams& a_rParams)
{
	const AEntityParam::ReferenceList* pList = TNULL;
	for (TBOOL bFound : {a_rParams.GetInstanceList(pList), a_rParams.GetNavSetList(pList), a_rParams.GetCameraList(pList)}) {
		if (bFound && pList->m_iCount > 0) Touch(pList->m_pItems.Get(), size_t(pList->m_iCount) * 4);
	}
	const AEntityParam::SoundAction* pAction = TNULL;
	if (a_rParams.GetSoundActionData(pAction) && pAction->m_iCount > 0) Touch(pAction->m_pItems.Get(), size_t(pAction->m_iCount) * 4);
	const AEntityParam::Respawn* pRespawn = TNULL;
	if (a_rParams.GetRespawnData(pRespawn)) Touch(pRespawn, sizeof(*pRespawn));
	const AEntityParam::Physics* pPhysics = TNULL;
	if (a_rParams.GetPhysicsData(pPhysics)) {
		for (TINT32 i = 0; i < pPhysics->m_iShapeCount; i++) {
			const AEntityParam::PhysicsShape* pShape = pPhysics->m_pShapes.Get()[i];
			Touch(pShape, sizeof(*pShape));
			Touch(pShape->m_pMatrix.Get(), 64);
		}
	}
}

// Every record the loader would take: its parameters through every getter, its links.
void ReadRecords(const TVRB& a_rEntities)
{
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(a_rEntities.GetSymbol(AEntityLoader::LIST_SYMBOL));
	if (pList == TNULL || !TVRBSpan::IsArrayOf(&a_rEntities, pList, 1) ||
	    !TVRBSpan::IsArrayOf(&a_rEntities, pList->m_pEntities.Get(), pList->m_iEntityCount))
		return;
	for (TINT32 iRecord = 0; iRecord < pList->m_iEntityCount; iRecord++) {
		const AEntityLoader::EntityData& rData = pList->m_pEntities.Get()[iRecord];
		if (!rData.IsContainedIn(a_rEntities)) continue;
		TouchText(rData.GetClassName());
		for (TINT i = 0; i < rData.m_iParamCount; i++) ReadEveryGetter(rData, rData.m_pParams.Get()[i].m_szName);
		for (const TCHAR* szKey : {"Mesh", "IDName", "SkipInLevelType", "Targets", "Path", "Colour"}) ReadEveryGetter(rData, szKey);
		ReadPayloads(rData);
		for (TINT i = 0; i < rData.GetTargetCount(); i++) Fold(TUINT32(rData.GetTarget(i)));
		for (TINT i = 0; i < rData.GetWaypointSetTargetCount(); i++)
			Fold(TUINT32(rData.GetWaypointSetTarget(i, 0)) + TUINT32(rData.GetWaypointSetTarget(i, 1)));
	}
}

// The game's classes the records become.
const char* const s_aszClasses[] = {
    // Props.
    "AProp", "APropDoor", "APropFX", "APropFXSurface", "APropSkyTransition", "APropSwitch", "APropSwitchPressure",
    // Enemies.
    "ASooty_Baton", "ASooty_Pen", "ALeechBot2", "ASooty_Baton_Elite",
    // Pickups.
    "APickupEnergy", "APickupLife", "APickupBonus", "APickupPattern", "APickupPowerUp", "APickupStencil",
    // Hazards.
    "APropHazard", "AContainerHazard",
    // The rest of the sample level's kinds.
    "AGodRay", "AIdleEntity", "ACiv", "APropTriggerTimeBonus"};
constexpr size_t NUM_CLASSES = sizeof(s_aszClasses) / sizeof(s_aszClasses[0]);

// What placed entities hear in play: trigger, left, touched, hit, paint hit, switched on and off,
// challenge reset, toggle, despawn and reset.
const TINT32 s_aiMessages[] = {1, 2, 4, 6, 7, 14, 15, 36, 40, 44, 46};

GameTest::ContainerFiles* s_pFiles = TNULL;
// Entity data with the type of class n named after class (n + k) mod NUM_CLASSES, for each k.
std::vector<GameTest::ContainerImage> s_vecEntityData;

void PlayLevel(TVRB& a_rEntities)
{
	TPhysicsManager* pPhysics = new TPhysicsManager();
	pPhysics->Create(TNULL);
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	APickupManager* pPickups = new APickupManager;

	AEntityLoader oLoader(&a_rEntities);
	for (TINT i = 0; i < 100000 && oLoader.Update(); i++) {
	}
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->FinishLevelLoad();
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	// Each message from no caller and from the entity before, between frames.
	for (TINT32 iMessage : s_aiMessages) {
		ABaseEntity* pOther = TNULL;
		for (auto it = pFactory->GetEntities().Begin(); it != pFactory->GetEntities().End(); ++it) {
			AEntityIOPacket oPacket(iMessage, 0);
			it->OnMessage(pOther, &oPacket);
			pOther = &*it;
		}
		pFactory->Tick(0.25f, TFALSE);
		pFactory->Tick(0.016f, TTRUE);
		pPhysics->Update(1.0f / 60.0f);
	}
	pFactory->Render();
	pFactory->ResetAllEntities();
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->DestroyAll();

	APlatformManager::GetSingleton()->ClearGroups();
	APooledEntityManager::GetSingleton()->DestroyPools();
	pFactory->DestroyAllEntities();
	delete pPickups;
	StopEntitySystem();
	pData->Unload();
	delete pData;
	pPhysics->Destroy();
	delete pPhysics;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFiles = new GameTest::ContainerFiles;
	// The sample level's type names come first, then the class names themselves.
	std::vector<const char*> vecTypes = {"APickupEnergy", "APickupLife", "APickupBonus", "APickupPattern", "APickupPowerUp",
	                                     "APickupStencil", "AGodRay", "AIdleEntity", "ACiv", "APropTriggerTimeBonus"};
	for (const char* szClass : s_aszClasses) {
		TBOOL bListed = TFALSE;
		for (const char* szType : vecTypes) bListed |= std::strcmp(szType, szClass) == 0;
		if (!bListed) vecTypes.push_back(szClass);
	}
	for (size_t k = 0; k < NUM_CLASSES; k++) {
		VarenFormats::EntityDataBuilder oData;
		for (size_t i = 0; i < vecTypes.size(); i++) {
			const char* szClass = s_aszClasses[(i + k) % NUM_CLASSES];
			if (std::strcmp(szClass, "ACiv") == 0) {
				VarenFormats::EntityDataBuilder::Type oCiv = VarenFormats::MakeCivilianType("", 2.5f, {0.5f, 1.5f, 0.5f, 0.0f});
				oCiv.m_strType = vecTypes[i];
				oData.m_vecTypes.push_back(oCiv);
			} else {
				oData.m_vecTypes.push_back(VarenFormats::MakePhysicsType(vecTypes[i], ""));
				oData.m_vecTypes.back().m_strClass = szClass;
			}
		}
		s_vecEntityData.push_back(oData.Build());
	}
	GameTest::AddEntityDataFiles(*s_pFiles, s_vecEntityData[0]);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (!VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) return 0;
	ReadRecords(oVRB);
	s_pFiles->Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), s_vecEntityData[a_uiSize % NUM_CLASSES]);
	PlayLevel(oVRB);
	return 0;
}
