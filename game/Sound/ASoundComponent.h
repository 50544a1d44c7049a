#pragma once
// The IO component that plays one sound-map event for a scripted IO entity: started by action
// 30, stopped by action 64, and with start state 1 started on the entity's first update.

#include "game/Entities/AIOEntityComponent.h"
#include "game/Sound/ASoundInterface.h"

class ASoundComponent : public AIOEntityComponent
{
public:
	enum ACTION : TINT32
	{
		IOACTION_PlaySound = 30,
		IOACTION_StopSound = 64,
	};

	// The component's block: group id, sound id, start state (1 playing, 0 stopped).
	struct Data
	{
		TINT32 m_iGroupID;
		TINT32 m_iSoundID;
		TINT32 m_iStartState;
	};
	static_assert(sizeof(Data) == 12);

	explicit ASoundComponent(AIOEntity* a_pOwner);
	~ASoundComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	void SetStartState(TBOOL a_bPlaying) { m_iPlayState = a_bPlaying ? 1 : 0; }
	void Play();
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	TBOOL IsEnabled() const { return m_bEnabled; }

	ASoundEvent GetEvent() const { return m_oEvent; }
	TINT32 GetGroupID() const { return m_iGroupID; }
	TINT32 GetSoundID() const { return m_iSoundID; }
	TINT32 GetPlayState() const { return m_iPlayState; }

private:
	ASoundEvent m_oEvent;
	TINT32 m_iGroupID = -1;
	TINT32 m_iSoundID = -1;
	TINT32 m_iPlayState = 0;
	TBOOL m_bEnabled = TTRUE;
};
