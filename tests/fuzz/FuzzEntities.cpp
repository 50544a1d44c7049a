// libFuzzer target: a level's placed-entity file ("entities.vrb") through the container reader
// and the entity loader, into the entity system of a level. Every type of the sample data is an
// entity class of this target that reads each of its parameters through every getter and touches
// every byte a getter hands out, so a record that leads outside its file shows at once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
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

class AFuzzEntity : public ABaseEntity
{
	TDECLARE_CLASS(AFuzzEntity, ABaseEntity)

public:
	void ReadParams(const AEntityLoader::EntityData& a_rData) override
	{
		ABaseEntity::ReadParams(a_rData);
		TouchText(a_rData.GetClassName());
		for (TINT i = 0; i < a_rData.m_iParamCount; i++) ReadEveryGetter(a_rData, a_rData.m_pParams.Get()[i].m_szName);
		for (const TCHAR* szKey : {"Mesh", "IDName", "SkipInLevelType", "Targets", "Path", "Colour"}) ReadEveryGetter(a_rData, szKey);
		ReadPayloads(a_rData);
		for (TINT i = 0; i < a_rData.GetTargetCount(); i++) Fold(TUINT32(a_rData.GetTarget(i)));
		for (TINT i = 0; i < a_rData.GetWaypointSetTargetCount(); i++)
			Fold(TUINT32(a_rData.GetWaypointSetTarget(i, 0)) + TUINT32(a_rData.GetWaypointSetTarget(i, 1)));
	}
	void OnUpdate(TFLOAT a_fDeltaTime) override
	{
		ABaseEntity::OnUpdate(a_fDeltaTime);
		SetTicking(!IsFlagged(FLAG_AlwaysTick));
	}
};

TDEFINE_CLASS(AFuzzEntity, ABaseEntity);

const char* const s_aszTypes[] = {"APickupEnergy", "APickupLife", "APickupBonus", "APickupPattern", "APickupPowerUp",
                                  "APickupStencil", "AGodRay", "AIdleEntity", "ACiv", "APropTriggerTimeBonus"};

GameTest::ContainerFiles* s_pFiles = TNULL;

void LoadLevel(TVRB& a_rEntities)
{
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);

	AEntityLoader oLoader(&a_rEntities);
	for (TINT i = 0; i < 100000 && oLoader.Update(); i++) {
	}
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	pFactory->Tick(0.016f, TFALSE);
	pFactory->Tick(0.016f, TTRUE);
	pFactory->Render();
	pFactory->ResetAllEntities();

	APooledEntityManager::GetSingleton()->DestroyPools();
	pFactory->DestroyAllEntities();
	StopEntitySystem();
	pData->Unload();
	delete pData;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFiles = new GameTest::ContainerFiles;
	VarenFormats::EntityDataBuilder oData;
	for (const char* szType : s_aszTypes) oData.m_vecTypes.push_back({szType, "AFuzzEntity", "model"});
	GameTest::AddEntityDataFiles(*s_pFiles, oData.Build());
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) LoadLevel(oVRB);
	return 0;
}
