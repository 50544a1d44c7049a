#pragma once
// An invisible placed entity that level scripting points at to make a sound happen: any message
// it receives plays its sound event (a one-shot, or a loop that follows the entity when the event
// loops) or switches a list of the level's positional sound emitters on or off. It never ticks.
//
// Its record is the placed entity's first parameter of data type 9, copied at ReadParams.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"

class ASoundAction : public ABaseEntity
{
	TDECLARE_CLASS(ASoundAction, ABaseEntity)

public:
	enum SOUNDFLAG : TUINT16
	{
		SOUNDFLAG_Play = 0x1,
		SOUNDFLAG_DisableEmitters = 0x2,
		SOUNDFLAG_EnableEmitters = 0x4,
		SOUNDFLAG_NoPosition = 0x8,
		// Run time: the loop runs.
		SOUNDFLAG_LoopRunning = 0x10,
	};

	// The entity's copy of its record.
	struct Record
	{
		TUINT16 m_uiFlags;
		TUINT16 m_uiSoundID;
		TUINT16 m_uiGroupID;
		TINT16 m_iNumEmitters;
		// Null when the count is 0 or less.
		TUINT32* m_puiEmitters;
	};

	ASoundAction();
	~ASoundAction() override;

	// Without its type-9 parameter the action does nothing, and an emitter count without a list
	// keeps no emitter (one Error line each).
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Every message, whatever its id: the sound; else the emitters on; else off.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// Removes a running loop.
	void OnReset(ABaseEntity* a_pCaller) override;

	// Null until ReadParams has found a record.
	const Record* GetRecord() const { return m_pRecord; }

private:
	void StartLoop();
	void PlayOnce();
	void SetEmittersEnabled(TBOOL a_bEnabled);
	void FreeRecord();

	Record* m_pRecord;
};
