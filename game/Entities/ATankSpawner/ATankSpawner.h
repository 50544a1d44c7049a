#pragma once
// Brings one tank back into play. Whenever its tank has been blown up and parked at the start of
// its path, the spawner waits 5 s, restores the tank's hit points and wakes it, until the
// configured number of tanks has been destroyed. A challenge can own it: the challenge enables it
// (message 38) and asks it whether all its tanks are gone.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

class ACar;

class ATankSpawner : public AVisibleEntity
{
	TDECLARE_CLASS(ATankSpawner, AVisibleEntity)

public:
	enum STATE : TINT
	{
		STATE_Watching = 0,
		STATE_Waiting = 1,
		STATE_Reviving = 2,
		STATE_Cooling = 3,
		STATE_Returning = 4,
	};

	static constexpr TFLOAT WAIT_TIME = 5.0f;
	static constexpr TFLOAT COOL_TIME = 3.0f;

	static constexpr TINT32 MESSAGE_Trigger = 1;
	static constexpr TINT32 MESSAGE_LinkedToChallenge = 35;
	static constexpr TINT32 MESSAGE_Reset = 36;
	static constexpr TINT32 MESSAGE_ChallengeEnded = 37;
	static constexpr TINT32 MESSAGE_ChallengeStarted = 38;
	static constexpr TINT32 MESSAGE_Toggle = 40;

	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_RecordSize = 8,
	};

	ATankSpawner();

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	const TCHAR* GetModelName() override { return m_oData.GetText(DATA_ModelName); }

	// The hero destroyed the tank: counted, and the last one allowed disables the spawner and
	// reports it to the running challenge.
	void OnTankDestroyed();
	// Asked by the combat challenge.
	TBOOL AreAllTanksDestroyed();

	ACar* GetTank() const { return m_pTank; }
	TINT GetTanksAvailable() const { return m_iTanksAvailable; }
	TINT GetTanksDestroyed() const { return m_iTanksDestroyed; }
	TBOOL IsDisabled() const { return m_bDisabled; }

private:
	void Disable();

	ACar* m_pTank;
	// "NumTanksAvailable": -1 (or 0) without a limit.
	TINT8 m_iTanksAvailable;
	TINT8 m_iTanksDestroyed;
	TBOOL m_bDisabled;
	TBOOL m_bChallengeLinked;
	// The placed tank's id, resolved once the level is loaded; -1 without one.
	TINT m_iTankID;
	AEnemyRecordView m_oData;
};
