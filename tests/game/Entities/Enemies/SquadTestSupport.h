#pragma once
// Fixtures of the squad and placed-wrapper tests: placed records read back from a container, and
// wrappers and squads standing in a level with ids of their own.

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/AEntityLoader.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace SquadTest {

typedef VarenFormats::PlacedEntityBuilder::Param Param;

// Placed records held in loaded containers for as long as the object lives; the containers are
// served by the level's files.
class Records
{
public:
	explicit Records(GameTest::ContainerFiles& a_rFiles) : m_rFiles(a_rFiles) {}

	const AEntityLoader::EntityData& Make(const std::string& a_strClass, const std::vector<Param>& a_rParams,
	                                      const std::vector<int32_t>& a_rTargets = {})
	{
		VarenFormats::PlacedEntityBuilder oBuilder;
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = a_strClass;
		oEntity.m_iID = 900;
		oEntity.m_vecParams = a_rParams;
		oEntity.m_vecTargets = a_rTargets;
		oBuilder.m_vecEntities.push_back(oEntity);
		const std::string strName = "placed" + std::to_string(m_vecVRBs.size()) + ".vrb";
		m_rFiles.Add(strName, oBuilder.Build());
		m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
		m_vecVRBs.back()->Load(strName.c_str(), 0);
		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_vecVRBs.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
		return pList->m_pEntities.Get()[0];
	}

private:
	GameTest::ContainerFiles& m_rFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
};

// The entity's detail level, as the factory's pass sets it after the entity's OnLODChanged.
inline void ChangeLOD(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
{
	a_rEntity.OnLODChanged(a_uiLOD);
	a_rEntity.SetFlags((a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
}

// A wrapper of the type with its id, at (x, 0, z) facing +z.
inline std::unique_ptr<AEnemyWrapper> MakeWrapper(Records& a_rRecords, TINT a_iID, TINT a_eType, TFLOAT a_fX,
                                                  std::vector<Param> a_vecParams = {})
{
	auto pWrapper = std::make_unique<AEnemyWrapper>();
	pWrapper->SetID(a_iID);
	a_vecParams.push_back(Param::Int("EnemyType", a_eType));
	pWrapper->ReadParams(a_rRecords.Make("AEnemyWrapper", a_vecParams));
	pWrapper->SetPosition(Varen::TVector4(a_fX, 0.0f, 0.0f, 1.0f));
	return pWrapper;
}

// A squad with its id over the sources, its level-loaded step done.
inline std::unique_ptr<ASquad> MakeSquad(Records& a_rRecords, TINT a_iID, const std::vector<int32_t>& a_rSources)
{
	auto pSquad = std::make_unique<ASquad>();
	pSquad->SetID(a_iID);
	pSquad->ReadParams(a_rRecords.Make("ASquad", {}, a_rSources));
	pSquad->OnLevelLoaded();
	return pSquad;
}

} // namespace SquadTest
