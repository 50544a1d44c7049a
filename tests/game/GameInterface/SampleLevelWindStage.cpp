#include "tests/game/GameInterface/SampleLevelWindStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Platform/DX11/TTexture.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropWindCannon.h"
#include "game/Entities/APropWindZone.h"
#include "game/Entities/ASoundAction.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// Frames the cannon may take to open, to catch and to run from the entry to the launch.
constexpr TINT kWindStageOpenFrames = 120;
constexpr TINT kWindStageLaunchFrames = 300;
// The flight passes this near "TargetPos".
constexpr TFLOAT kWindStageTargetReach = 1.5f;

// The props find the players' heroes where the hero's seams do, until the player manager gives
// both.
class WindStagePlayers : public APropNeighbours
{
public:
	WindStagePlayers() : m_pPrevious(Install(this)) {}
	~WindStagePlayers() override { Install(m_pPrevious); }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return APlomNeighbours::Get().GetPlayerHero(a_iPlayer); }

private:
	APropNeighbours* m_pPrevious;
};

// The props tick at high detail while the stage runs, as when a player is near them (the cameras
// stay about the hero's start).
class WindStageNearby
{
public:
	explicit WindStageNearby(const std::vector<TINT>& a_rIDs)
	{
		for (TINT iID : a_rIDs) {
			ABaseEntity* pEntity = ABaseEntity::FindIDEntity(iID);
			if (pEntity == nullptr) continue;
			m_vecEntities.push_back({pEntity, pEntity->GetFlags()});
			pEntity->SetFlags(pEntity->GetFlags() | ABaseEntity::FLAG_AlwaysHighLOD);
			pEntity->SetTicking(TTRUE);
		}
	}
	// Back to the detail they had, out of view again.
	~WindStageNearby()
	{
		for (const auto& [pEntity, uiFlags] : m_vecEntities) {
			pEntity->SetTicking(TFALSE);
			const TUINT32 uiLevel = uiFlags & ABaseEntity::FLAG_LODMask_Level;
			pEntity->OnLODChanged(uiLevel);
			pEntity->SetFlags((pEntity->GetFlags() & ~(ABaseEntity::FLAG_AlwaysHighLOD | ABaseEntity::FLAG_LODMask_Level)) | uiLevel);
		}
	}

private:
	std::vector<std::pair<ABaseEntity*, TUINT32>> m_vecEntities;
};

void SendWindStageMessage(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT a_iMessage)
{
	AEntityIOPacket oPacket(a_iMessage);
	a_rTo.OnMessage(a_pCaller, &oPacket);
}

void CheckZonePushes(APlomEntity& a_rHero, const std::function<bool()>& a_fnFrame)
{
	auto* pZone = Varen::TObject::DynamicCast<APropWindZone>(ABaseEntity::FindIDEntity(SampleData::ID_WIND_ZONE));
	ASSERT_NE(pZone, nullptr);
	EXPECT_EQ(pZone->GetType(), APropWindZone::TYPE_Light);
	EXPECT_FALSE(pZone->IsWindOn());
	EXPECT_FLOAT_EQ(APropWindZone::GetWindStrength(0), SampleData::WIND_STRENGTH_WORDS[0] * APropWindZone::STRENGTH_SCALE);
	ASSERT_NE(pZone->GetPhysicsData(), nullptr);
	Varen::TVector4 vCentre = pZone->GetPhysicsData()->m_oTransform.GetTranslation();
	vCentre.w = 1.0f;
	a_rHero.SetBodyPosition(vCentre);
	a_rHero.ZeroVelocities();
	SendWindStageMessage(*pZone, nullptr, APropTrigger::MESSAGE_CHALLENGEENDED);
	ASSERT_TRUE(pZone->IsWindOn());
	// The hero, inside before the wind came on, enters again.
	SendWindStageMessage(*pZone, &a_rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	ASSERT_EQ(pZone->GetNumHeroes(), 1);
	const TFLOAT fStartX = a_rHero.GetBodyPosition().x;
	for (TINT i = 0; i < 10; i++) ASSERT_TRUE(a_fnFrame());
	// The zone's forward axis is +x: it blows the hero toward -x.
	EXPECT_LT(a_rHero.GetBodyPosition().x, fStartX - 0.1f) << "pushed by the wind";
	SendWindStageMessage(*pZone, nullptr, APropWindZone::MESSAGE_CHALLENGEBUILT);
	EXPECT_FALSE(pZone->IsWindOn());
}

void CheckCannonLaunches(APlomEntity& a_rHero, const std::function<bool()>& a_fnFrame, TFLOAT a_fFrame)
{
	auto* pCannon = Varen::TObject::DynamicCast<APropWindCannon>(ABaseEntity::FindIDEntity(SampleData::ID_WIND_CANNON));
	ASSERT_NE(pCannon, nullptr);
	ASSERT_FALSE(pCannon->IsDisabled());
	EXPECT_EQ(pCannon->GetLid(), ABaseEntity::FindIDEntity(SampleData::ID_WIND_LID));
	EXPECT_EQ(pCannon->GetState(), APropWindCannon::STATE_CLOSED);
	// The barrel took the level's sphere map at load.
	const ASkinMaterialHAL* pBarrel = pCannon->GetModelComponent()->GetModelInstance()->GetSkinMaterial(APropWindCannon::MESH_Barrel);
	ASSERT_NE(pBarrel, nullptr);
	ASSERT_NE(pBarrel->GetTexture(0), nullptr);
	EXPECT_STREQ(pBarrel->GetTexture(0)->GetName(), APropWindCannon::BARREL_TEXTURE);
	EXPECT_EQ(pBarrel->GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(pBarrel->GetBlendMode(), APropWindCannon::BARREL_BLENDMODE);
	SendWindStageMessage(*pCannon, nullptr, APropWindCannon::MESSAGE_ChallengeEnded);
	TINT iFrames = 0;
	while (pCannon->GetState() != APropWindCannon::STATE_SEEK && iFrames++ < kWindStageOpenFrames) ASSERT_TRUE(a_fnFrame());
	ASSERT_EQ(pCannon->GetState(), APropWindCannon::STATE_SEEK) << "the lid opened";

	Varen::TVector4 vBeside = pCannon->GetLid()->GetPosition();
	vBeside.x += 2.0f;
	a_rHero.SetBodyPosition(vBeside);
	a_rHero.ZeroVelocities();
	iFrames = 0;
	while (pCannon->GetState() != APropWindCannon::STATE_CAUGHT && iFrames++ < 30) ASSERT_TRUE(a_fnFrame());
	ASSERT_EQ(pCannon->GetState(), APropWindCannon::STATE_CAUGHT) << "the hero was caught";
	// As the interact button does: the hero enters.
	a_rHero.SetState(APlomEntity::STATE_CANNON);
	EXPECT_EQ(pCannon->GetState(), APropWindCannon::STATE_ENTER);
	iFrames = 0;
	while (pCannon->GetHero() != nullptr && iFrames++ < kWindStageLaunchFrames) ASSERT_TRUE(a_fnFrame());
	ASSERT_EQ(pCannon->GetHero(), nullptr) << "the hero was fired";
	EXPECT_EQ(a_rHero.GetPlomState(), APlomEntity::STATE_BALLISTIC);
	// Fired from a radius of its launch size above the spawn-end bone, over the cannon's body, it
	// comes down at "TargetPos" after the flight time of its launch.
	const Varen::TVector4& rvSpawnEnd = pCannon->GetSpawnEnd();
	const TFLOAT fRadius = APlomProperties::GetSizeProperties(TINT(APropWindCannon::GetLaunchSize(&a_rHero)))->m_fRadius;
	const Varen::TVector4 vStart(rvSpawnEnd.x, rvSpawnEnd.y - fRadius, rvSpawnEnd.z, 1.0f);
	Varen::TVector4 vVelocity;
	const TFLOAT fTime = APlomEntity::CalcLaunchVelocityForSpeed(vStart, pCannon->GetTargetPos(),
	                                                             APlomProperties::GetCommonProperties()->m_fZJumpSpeed,
	                                                             APlomEntity::LAUNCH_GRAVITY, vVelocity);
	ASSERT_GT(fTime, 0.0f);
	TFLOAT fNearest = Varen::TVector4::Distance(a_rHero.GetBodyPosition(), pCannon->GetTargetPos());
	const TINT iFlightFrames = TINT(fTime / a_fFrame) + 2;
	for (TINT i = 0; i < iFlightFrames; i++) {
		ASSERT_TRUE(a_fnFrame());
		fNearest = std::min(fNearest, Varen::TVector4::Distance(a_rHero.GetBodyPosition(), pCannon->GetTargetPos()));
	}
	EXPECT_LT(fNearest, kWindStageTargetReach) << "the flight ends at the target";
	SendWindStageMessage(*pCannon, nullptr, APropWindCannon::MESSAGE_ChallengeBuilt);
	EXPECT_FALSE(pCannon->IsOn());
}

} // namespace

void CheckWindZoneAndCannon(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrame)
{
	APlomEntity* pHero = APlomNeighbours::Get().GetPlayerHero(0);
	ASSERT_NE(pHero, nullptr);
	const Varen::TVector4 vHome = pHero->GetBodyPosition();
	{
		WindStagePlayers oPlayers;
		WindStageNearby oNearby({SampleData::ID_WIND_ZONE, SampleData::ID_WIND_CANNON, SampleData::ID_WIND_LID});
		ASSERT_NO_FATAL_FAILURE(CheckZonePushes(*pHero, a_fnFrame));
		ASSERT_NO_FATAL_FAILURE(CheckCannonLaunches(*pHero, a_fnFrame, a_fFrame));
	}

	const auto* pSound = Varen::TObject::DynamicCast<ASoundAction>(ABaseEntity::FindIDEntity(SampleData::ID_SOUND_ACTION));
	ASSERT_NE(pSound, nullptr);
	ASSERT_NE(pSound->GetRecord(), nullptr);
	EXPECT_EQ(pSound->GetRecord()->m_uiFlags, ASoundAction::SOUNDFLAG_Play);
	EXPECT_EQ(pSound->GetRecord()->m_uiGroupID, 5);
	EXPECT_EQ(pSound->GetRecord()->m_uiSoundID, 108);
	pHero->SetBodyPosition(vHome);
	pHero->ZeroVelocities();
	// A frame with the props out of view again.
	ASSERT_TRUE(a_fnFrame());
}

} // namespace SampleLevel
} // namespace VarenTest
