// libFuzzer target: a level's IO data. The input holds two files, each a 32-bit length and that
// many bytes (the second takes what is left): the template container, which the template
// manager loads by name, and the object container. Every template symbol is looked up through
// the manager's checks; an object list the checks accept becomes IO entities in the set-up order
// (InitFromObjectRecord and OnCreate for each, then OnLevelLoaded), which hear every event
// number and the messages an IO entity answers, run 300 frames, are reset and run again.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOTemplateManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APlatformManager.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

const TCHAR s_szTemplatesFile[] = "IOTemplates.vrb";
constexpr TINT FUZZ_IO_FRAMES = 300;
constexpr TFLOAT FUZZ_IO_FRAME_TIME = 1.0f / 60.0f;
// Event numbers raised on every entity: the whole action range and one past each end.
constexpr TINT FUZZ_IO_FIRST_EVENT = -1;
constexpr TINT FUZZ_IO_LAST_EVENT = AIOData::NUM_ACTIONS;

// Every template the container names, through the manager's lookup and its checks.
void FindEveryTemplate(const AIOTemplateManager& a_rTemplates)
{
	const TVRB* pVRB = a_rTemplates.GetContainer();
	if (pVRB == TNULL || pVRB->GetSymbolTable() == TNULL) return;
	const std::string strSuffix = AIOData::TEMPLATE_SUFFIX;
	for (TINT i = 0; i < pVRB->GetNumSymbols(); i++) {
		const TCHAR* szName = pVRB->GetSymbolNameByIndex(i);
		if (szName == TNULL) continue;
		std::string strName = szName;
		if (strName.size() > strSuffix.size() && strName.compare(strName.size() - strSuffix.size(), strSuffix.size(), strSuffix) == 0)
			strName.resize(strName.size() - strSuffix.size());
		a_rTemplates.FindTemplate(strName.c_str());
	}
}

// The messages an IO entity answers, from the next entity as caller: message 3, a touch, the
// three attacks and a raise by number.
void SendMessages(AIOEntity& a_rEntity, ABaseEntity* a_pCaller, TINT a_iRound)
{
	AAttackMessage oAttack;
	oAttack.Init(0, a_rEntity.GetPosition(), 3 + a_iRound, 0, TVector4(0.0f, 1.0f, 0.0f, 0.0f), 0);
	TINT32 iEvent = a_iRound;
	const std::pair<TINT32, TINTPTR> aMessages[] = {
	    {3, 0}, {AEntityIOPacket::MESSAGE_TOUCHED, 0}, {6, TINTPTR(&oAttack)}, {11, TINTPTR(&oAttack)},
	    {AAttackMessage::MESSAGE_Attack, TINTPTR(&oAttack)}, {33, TINTPTR(&iEvent)},
	};
	for (const auto& [iMessage, iParam] : aMessages) {
		AEntityIOPacket oPacket(iMessage, iParam);
		a_rEntity.OnMessage(a_pCaller, &oPacket);
	}
}

void Play(const std::vector<AIOEntity*>& a_rEntities)
{
	for (size_t i = 0; i < a_rEntities.size(); i++) {
		ABaseEntity* pCaller = a_rEntities[(i + 1) % a_rEntities.size()];
		for (TINT iEvent = FUZZ_IO_FIRST_EVENT; iEvent <= FUZZ_IO_LAST_EVENT; iEvent++) a_rEntities[i]->RaiseEvent(iEvent, pCaller);
		a_rEntities[i]->SetCounter(TINT(i));
		SendMessages(*a_rEntities[i], pCaller, TINT(i));
	}
	for (TINT iFrame = 0; iFrame < FUZZ_IO_FRAMES; iFrame++) {
		for (AIOEntity* pEntity : a_rEntities) pEntity->OnUpdate(FUZZ_IO_FRAME_TIME);
		if (iFrame == FUZZ_IO_FRAMES / 2) {
			for (AIOEntity* pEntity : a_rEntities) {
				pEntity->SetActive(TFALSE);
				pEntity->OnReset(TNULL);
				pEntity->SetActive(TTRUE);
			}
		}
	}
}

void PlayObjects(TVRB& a_rObjects)
{
	TPhysicsManager* pPhysics = new TPhysicsManager();
	pPhysics->Create(TNULL);
	StartEntitySystem();
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	const AIOObjectList* pList = AIOData::FindObjects(&a_rObjects);
	if (pList != TNULL) {
		std::vector<AIOEntity*> vecEntities;
		for (TINT i = 0; i < pList->numRecords; i++) {
			AIOEntity* pEntity = new AIOEntity;
			pEntity->InitFromObjectRecord(&pList->records.Get()[i], &a_rObjects);
			pEntity->OnCreate();
			pFactory->AddEntity(pEntity);
			vecEntities.push_back(pEntity);
		}
		for (AIOEntity* pEntity : vecEntities) pEntity->OnLevelLoaded();
		if (!vecEntities.empty()) Play(vecEntities);
	}
	APlatformManager::GetSingleton()->ClearGroups();
	APooledEntityManager::GetSingleton()->DestroyPools();
	pFactory->DestroyAllEntities();
	StopEntitySystem();
	pPhysics->Destroy();
	delete pPhysics;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	// The template manager opens its container by name: from the memory files, into the low arena.
	TFileManager::GetSingleton()->SetSystemPath("mem");
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, TNULL);
	if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	VarenFuzz::Files().Bytes(s_szTemplatesFile) = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecObjects(a_pData, a_pData + a_uiSize);
	AIOTemplateManager* pTemplates = new AIOTemplateManager;
	pTemplates->LoadTemplates(s_szTemplatesFile);
	FindEveryTemplate(*pTemplates);
	TVRB oObjects;
	if (VarenFuzz::LoadFile(oObjects, vecObjects)) PlayObjects(oObjects);
	delete pTemplates;
	return 0;
}
