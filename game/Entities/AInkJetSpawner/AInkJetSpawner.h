#pragma once
// The launcher of one ink jet: once its jet has been destroyed and parked at the start of its
// route, it counts five seconds, plays its launch animation, wakes the jet and closes again.
// Messages 1 and 40 switch it off until a level reset.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

class AInkJet;

class AInkJetSpawner : public AVisibleEntity
{
	TDECLARE_CLASS(AInkJetSpawner, AVisibleEntity)

public:
	enum STATE : TINT
	{
		STATE_Waiting = 0,
		STATE_CountingDown = 1,
		STATE_Launching = 2,
		STATE_Launched = 3,
		STATE_Closing = 4,
	};

	static constexpr TFLOAT COUNTDOWN_TIME = 5.0f;
	static constexpr TFLOAT LAUNCHED_TIME = 0.8f;
	static constexpr TINT32 MESSAGE_Trigger = 1;
	static constexpr TINT32 MESSAGE_Toggle = 40;

	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_RecordSize = 8,
	};

	AInkJetSpawner();

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	const TCHAR* GetModelName() override { return m_oData.GetText(DATA_ModelName); }

	AInkJet* GetInkJet() const { return m_pInkJet; }
	TBOOL IsDisabled() const { return m_bDisabled; }

private:
	AInkJet* m_pInkJet;
	TBOOL m_bDisabled;
	// The placed jet's id, resolved once the level is loaded; -1 without one.
	TINT m_iInkJetID;
	AEnemyRecordView m_oData;
};
