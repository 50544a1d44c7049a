#pragma once
// Fixture of the scripted-prop tests (doors, switches, FX props): skinned models "door.txs" and
// "switch.txs" whose sequences play once, props made from placed records as the loader makes
// them, the locked switch's shield "Landmark_target_shield.vrb" and effect "Plom_Explosion", a
// hero (a test entity flagged as a player), recording targets, and a recording stand-in
// for the later subsystems the props ask (game status, cameras, HUD, music, challenges).

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace ScriptPropTest {

using P = VarenFormats::PlacedEntityBuilder::Param;

// Durations of the test models' sequences, in seconds.
constexpr float DOOR_OPEN_TIME = 1.0f;
constexpr float DOOR_CLOSE_TIME = 1.0f;
constexpr float LEVELSTART_OPEN_TIME = 2.0f;
constexpr float LEVELSTART_RESPAWN_TIME = 1.0f;
constexpr float SWITCH_PRESS_TIME = 0.5f;
constexpr float SWITCH_RELEASE_TIME = 0.5f;

class RecordingNeighbours : public APropNeighbours
{
public:
	void PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot) override { Log("shot " + std::to_string(a_iPlayer) + " " + std::to_string(a_iShot)); }
	TBOOL IsInCameraSequence(TINT) override { return m_bInSequence; }
	TINT GetCameraMode(TINT) override { return m_iCameraMode; }
	TBOOL IsHudIdle() override { return m_bHudIdle; }
	TBOOL GetLevelStartPoint(Varen::TMatrix44& a_rRotation, TFLOAT& a_rfStart, TFLOAT& a_rfEnd) override
	{
		a_rRotation = m_oPoint;
		a_rfStart = m_fPointStart;
		a_rfEnd = m_fPointEnd;
		return m_bHasPoint;
	}
	void SetLevelStartGate(APropDoor*) override { Log("level start gate"); }
	TBOOL IsSprintLevel() override { return TFALSE; }
	TINT GetSectorScore(TINT a_iSector) override { return m_aiSectorScores[a_iSector]; }
	TINT GetPoints(TINT) override { return m_iPoints; }
	void AddSectorSwitch() override { Log("sector switch"); }
	void SetNextSector(TINT a_iTarget, TINT a_iSector) override
	{
		Log("next sector " + std::to_string(a_iTarget) + " " + std::to_string(a_iSector));
	}
	void QueueSwitchBanner() override { Log("banner"); }
	void CompleteSectorHud() override { Log("sectors complete"); }
	void SetEventVelocity(ASoundEvent, TFLOAT a_fVelocity) override { m_vecVelocities.push_back(a_fVelocity); }
	void QueueSSCamera(TINT a_iShot) override { Log("queue shot " + std::to_string(a_iShot)); }
	TBOOL IsSSCameraQueued(TINT) override { return m_bShotQueued; }
	TBOOL IsPlayingCameraShot(TINT) override { return m_bPlayingShot; }
	TINT GetCameraShotPhase() override { return m_iShotPhase; }
	TBOOL IsLetterBoxHudIdle() override { return m_bLetterBoxIdle; }
	void DisplaySwitchHint() override { Log("switch hint"); }
	const TWCHAR* GetLocaleString(TINT a_iId) override { return a_iId == 191 ? u"%d more" : TNULL; }

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }

	std::vector<std::string> m_vecCalls;
	std::vector<float> m_vecVelocities;
	TBOOL m_bInSequence = TFALSE;
	TINT m_iCameraMode = 1;
	TBOOL m_bHudIdle = TFALSE;
	TBOOL m_bHasPoint = TFALSE;
	Varen::TMatrix44 m_oPoint = Varen::TMatrix44::IDENTITY;
	TFLOAT m_fPointStart = 0.0f;
	TFLOAT m_fPointEnd = 0.0f;
	TINT m_aiSectorScores[NUM_SECTORS] = {};
	TINT m_iPoints = 0;
	TBOOL m_bShotQueued = TFALSE;
	TBOOL m_bPlayingShot = TFALSE;
	TINT m_iShotPhase = 0;
	TBOOL m_bLetterBoxIdle = TFALSE;
};

class ScriptPropFixture : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override;
	void TearDown() override;

	// An entity of the class made as the loader makes it: created, its id set, configured from its
	// record. Owned by the fixture.
	template <class T>
	T& Make(const std::vector<P>& a_rParams, TINT a_iID = -1, const std::vector<int32_t>& a_rTargets = {})
	{
		T* pEntity = new T;
		m_vecEntities.emplace_back(pEntity);
		pEntity->OnCreate();
		if (a_iID >= 0) pEntity->SetID(a_iID);
		pEntity->ReadParams(Record(TGetClass(T).GetName(), a_rParams, a_rTargets));
		return *pEntity;
	}
	const AEntityLoader::EntityData& Record(const char* a_szClass, const std::vector<P>& a_rParams,
	                                         const std::vector<int32_t>& a_rTargets);
	// A test entity with the id, recording the messages it gets.
	EntityTest::ATestEntity& Target(TINT a_iID);

	static void Message(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rTo.OnMessage(a_pCaller, &oPacket);
	}
	// a_iFrames frames, each a new frame of the system manager (skeletons advance once a frame)
	// and one update of a_fDeltaTime.
	static void Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime);

	CollisionTest::FakePhysics m_oPhysics;
	RecordingNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	EntityTest::ATestEntity m_oHero;
	// The effect of an unlocking switch.
	Varen::TParticleEffect* m_pExplosion = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

} // namespace ScriptPropTest
