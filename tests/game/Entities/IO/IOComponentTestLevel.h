#pragma once
// A level of IO entities for the component and updater tests: templates and object records
// written with the IO template writer, served as in-memory containers, and an IO entity made
// from each object record in the entities' set-up order (InitFromObjectRecord, OnCreate, then
// OnLevelLoaded once every entity exists).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/AIOMessageUpdater.h"
#include "game/Entities/AIOTemplateManager.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace IOComponentTest {

// The game's frame time.
constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;

class Level
{
public:
	Level(const std::vector<VarenFormats::IOTemplateSpec>& a_rTemplates, const VarenFormats::IOObjectsSpec& a_rObjects)
	{
		// The action table is filled by the class record's initialise step, as at start-up.
		if (!TGetClass(AIOEntity).IsInitialised()) TGetClass(AIOEntity).Initialise();
		VarenFormats::RecordImage oTemplates;
		for (const VarenFormats::IOTemplateSpec& rSpec : a_rTemplates) VarenFormats::WriteIOTemplate(oTemplates, rSpec);
		VarenFormats::RecordImage oObjects;
		VarenFormats::WriteIOObjects(oObjects, a_rObjects);
		m_oFiles.Add("iotemplates.vrb", oTemplates);
		m_oFiles.Add("ioobjects.vrb", oObjects);
		m_pTemplates = std::make_unique<AIOTemplateManager>();
		m_pTemplates->LoadTemplates("iotemplates.vrb");
		m_pObjects = std::make_unique<Varen::TVRB>();
		EXPECT_EQ(m_pObjects->Load("ioobjects.vrb", 0), Varen::TVRB::ERROR_OK);
		const AIOObjectList* pList = AIOData::FindObjects(m_pObjects.get());
		EXPECT_NE(pList, nullptr);
		if (pList == nullptr) return;
		for (TINT i = 0; i < pList->numRecords; i++) {
			AIOEntity* pEntity = new AIOEntity;
			pEntity->InitFromObjectRecord(&pList->records.Get()[i], m_pObjects.get());
			pEntity->OnCreate();
			m_vecEntities.push_back(pEntity);
		}
	}
	~Level()
	{
		for (AIOEntity* pEntity : m_vecEntities) delete pEntity;
		m_pObjects.reset();
		m_pTemplates.reset();
	}

	void LoadLevel()
	{
		for (AIOEntity* pEntity : m_vecEntities) pEntity->OnLevelLoaded();
	}

	AIOEntity& Entity(size_t a_uiIndex) { return *m_vecEntities.at(a_uiIndex); }
	Varen::TVRB* Objects() { return m_pObjects.get(); }

private:
	GameTest::ContainerFiles m_oFiles;
	std::unique_ptr<AIOTemplateManager> m_pTemplates;
	std::unique_ptr<Varen::TVRB> m_pObjects;
	std::vector<AIOEntity*> m_vecEntities;
};

// Action a_iAction of event a_iEvent (positions in the record lists) of a loaded template.
inline const AIOActionData* TemplateAction(const TCHAR* a_szTemplate, TINT a_iEvent, TINT a_iAction)
{
	AIOTemplateManager* pTemplates = AIOTemplateManager::GetSingleton();
	const AIOObjectData* pData = pTemplates != TNULL ? pTemplates->FindTemplate(a_szTemplate) : TNULL;
	EXPECT_NE(pData, nullptr) << a_szTemplate;
	if (pData == TNULL) return TNULL;
	return &pData->events.Get()[a_iEvent].actions.Get()[a_iAction];
}

// The first component of the kind on the entity, as its class.
template <class T>
T* FindComponent(const AIOEntity& a_rEntity, TINT a_iType)
{
	return static_cast<T*>(a_rEntity.FindComponent(a_iType));
}

// The first updater of the entity whose action has the number, as its class.
template <class T>
T* FindUpdater(const AIOEntity& a_rEntity, TINT a_iAction)
{
	for (IIOMessageUpdater* p = a_rEntity.GetUpdaters(); p != TNULL; p = p->GetNext())
		if (p->GetAction()->action == a_iAction) return static_cast<T*>(p);
	return nullptr;
}

} // namespace IOComponentTest
