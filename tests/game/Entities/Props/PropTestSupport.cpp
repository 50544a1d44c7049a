/*
 * Builds placed records by writing a container with a single entity, loading it through TVRB and
 * handing out the first entry of its list, and gathers what reaches the logging targets in one log
 * that lasts for the whole process, so a test must clear it first.
 */
#include "tests/game/Entities/Props/PropTestSupport.h"

#include "game/Entities/AEntityIOPacket.h"
#include "tests/game/IO/GameTestContainers.h"

namespace PropTest {

std::vector<std::string>& MessageLog()
{
	static std::vector<std::string> s_vecLog;
	return s_vecLog;
}

void ALoggingTarget::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	MessageLog().push_back("T" + std::to_string(GetID()) + ":" + std::to_string(a_pPacket->GetMessage()) + "/" +
	                       std::to_string(a_pPacket->GetParam()));
}

const AEntityLoader::EntityData& Records::Make(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity)
{
	VarenFormats::PlacedEntityBuilder oBuilder;
	oBuilder.m_vecEntities.push_back(a_rEntity);
	GameTest::ContainerFiles oFiles;
	oFiles.Add("props.vrb", oBuilder.Build());
	// The record returned lies inside this container, which therefore stays loaded as long as the
	// Records object; growing the vector moves the pointers but not the containers.
	m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
	Varen::TVRB& rVRB = *m_vecVRBs.back();
	rVRB.Load("props.vrb", 0);
	const auto* pList = static_cast<const AEntityLoader::ParamList*>(rVRB.GetSymbol(AEntityLoader::LIST_SYMBOL));
	return pList->m_pEntities.Get()[0];
}

const AEntityLoader::EntityData& Records::Make(const std::string& a_strClass, const std::vector<Param>& a_rParams,
                                               const std::vector<int32_t>& a_rTargets)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_strClass;
	oEntity.m_iID = 1000;
	oEntity.m_vecParams = a_rParams;
	oEntity.m_vecTargets = a_rTargets;
	return Make(oEntity);
}

} // namespace PropTest
