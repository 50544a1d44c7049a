#pragma once
// Shared fixtures of the level-scripting tests: placed records built in memory, targets that log
// what reaches them.

#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "engine/File/TVRB.h"
#include "game/Entities/AEntityLoader.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace PropTest {

// Every message that reaches a logging target, as "T<id>:<message>/<param>", in order.
std::vector<std::string>& MessageLog();

class ALoggingTarget : public EntityTest::ATestEntity
{
public:
	explicit ALoggingTarget(TINT a_iID) { SetID(a_iID); }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
};

// Placed records held in loaded containers for as long as the builder lives.
class Records
{
public:
	typedef VarenFormats::PlacedEntityBuilder::Param Param;

	const AEntityLoader::EntityData& Make(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity);
	// A record of the class with the parameters and targets, at the origin with unit extents.
	const AEntityLoader::EntityData& Make(const std::string& a_strClass, const std::vector<Param>& a_rParams,
	                                      const std::vector<int32_t>& a_rTargets = {});

private:
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
};

} // namespace PropTest
