// libFuzzer target: an enemy class record and the enemy manager's record, as the fuzzer writes
// them, in the entity data; then a level's enemy pool, a spawn, updates at each level of detail,
// a death and a despawn. Input: one byte that splits the rest into the class record (its first
// word becomes the class name's pointer) and the manager record. The other pointer words stay as
// the fuzzer wrote them, so the records' views must refuse whatever leads outside the container.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"

using Varen::TVector4;

namespace {

class AFuzzEnemy : public AEnemy
{
	TDECLARE_CLASS(AFuzzEnemy, AEnemy)

public:
	TINT GetMaxHitPoints() override { return GetData().GetInt(DATA_HitPoints, 0); }
};

TDEFINE_CLASS(AFuzzEnemy, AEnemy);

VarenFormats::RecordImage EntityImage(const uint8_t* a_pData, size_t a_uiSize)
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiClass = oImage.AppendText("AFuzzEnemy");
	oImage.Align(4);
	const size_t uiSplit = a_uiSize > 0 ? (size_t(a_pData[0]) * (a_uiSize - 1)) / 255 : 0;
	const uint8_t* pRecord = a_uiSize > 0 ? a_pData + 1 : a_pData;
	std::vector<uint8_t> vecRecord(pRecord, pRecord + uiSplit);
	if (vecRecord.size() < 4) vecRecord.resize(4, 0);
	const uint32_t uiRecord = oImage.Append(vecRecord.data(), vecRecord.size());
	oImage.PatchPointer(uiRecord, uiClass);
	oImage.Symbol(std::string(AEnemyManager::GetTypeName(ENEMYTYPE_Baton)) + "_data_EntityData", uiRecord);
	const size_t uiRest = a_uiSize > 0 ? a_uiSize - 1 - uiSplit : 0;
	if (uiRest > 0) {
		oImage.Align(4);
		oImage.Symbol(AEnemyManager::DATA_SYMBOL, oImage.Append(pRecord + uiSplit, uiRest));
	}
	return oImage;
}

void Play(AEnemyManager& a_rManager)
{
	a_rManager.CreatePool(ENEMYTYPE_Baton, 2);
	a_rManager.CreateUpdateNodes(2);
	a_rManager.PrepareComponents();
	a_rManager.FinishLevelLoad();
	AEnemy* pEnemy = a_rManager.Spawn(ENEMYTYPE_Baton, TVector4(1.0f, 0.0f, 1.0f, 1.0f), TVector4(0.0f, 0.0f, 1.0f, 0.0f),
	                                  TNULL, AEnemy::DROP_NONE, 0, TFALSE, TNULL, 0);
	if (pEnemy == TNULL) return;
	if (const TCHAR* szModel = pEnemy->GetModelName()) VarenFuzz::TouchText(szModel);
	VarenFuzz::Fold(TUINT32(pEnemy->GetSightRadius() > 0.0f) + TUINT32(pEnemy->GetEnemyType()));
	for (TUINT32 uiLOD : {ABaseEntity::FLAG_HighLOD, ABaseEntity::FLAG_MediumLOD, ABaseEntity::FLAG_LowLOD}) {
		pEnemy->OnLODChanged(uiLOD);
		pEnemy->SetFlags((pEnemy->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | uiLOD);
		a_rManager.Update(0.25f);
		if (pEnemy->IsActive()) pEnemy->OnUpdate(0.25f);
	}
	AEntityIOPacket oDeath(AEnemy::MESSAGE_InstantDeath, 0);
	if (pEnemy->IsActive()) pEnemy->OnMessage(TNULL, &oDeath);
	a_rManager.Despawn(pEnemy);
	a_rManager.Update(0.25f);
}

GameTest::ContainerFiles* s_pFiles = TNULL;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	// The entity data's containers hold 32-bit pointers: their sections go to the low arena.
	Varen::TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	s_pFiles = new GameTest::ContainerFiles;
	GameTest::AddEntityDataFiles(*s_pFiles, EntityImage(a_pData, a_uiSize));
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	// The entity-system start made the manager, which read the fuzzed manager record.
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) {
		Play(*pManager);
		pManager->DestroyAll();
	}
	APooledEntityManager::GetSingleton()->DestroyPools();
	AEntityFactory::GetSingleton()->DestroyAllEntities();
	StopEntitySystem();
	pData->Unload();
	delete pData;
	delete s_pFiles;
	s_pFiles = TNULL;
	return 0;
}
