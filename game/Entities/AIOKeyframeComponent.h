#pragma once
// Plays a keyframe animation that moves other entities: each track of the data drives one
// entity (found by id at level load) through its channels' key pairs while the current time lies
// in the track's span. Forward, backward or ping-pong, once, a counted number of passes or for
// ever. Answers actions 68 (play), 69 (pause), 70 (resume) and 71 (stop). Without its data the
// component is inert: it answers nothing and asks for no updates.

#include "game/Entities/AIOEntityComponent.h"

class ABaseEntity;
struct AIOKeyframeData;
struct AIOKeyframePlayArgs;

class AIOKeyframeComponent : public AIOEntityComponent
{
public:
	enum STATE : TINT32
	{
		STATE_Stopped = 0,
		STATE_Playing = 1,
		STATE_Paused = 2,
	};

	enum PLAYFLAGS : TUINT8
	{
		PLAYFLAG_Backward = 0x1,
		PLAYFLAG_PingPong = 0x2,
		PLAYFLAG_LoopForever = 0x4,
		PLAYFLAG_LoopCounted = 0x8,
	};

	enum DIRECTION : TINT32
	{
		DIRECTION_Backward = 1,
		DIRECTION_PingPong = 2,
		DIRECTION_Reverse = 3,
	};

	explicit AIOKeyframeComponent(AIOEntity* a_pOwner);
	~AIOKeyframeComponent() override;

	void OnLevelLoaded() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Finds the data by the block's symbol name in a_pContainer; missing or refused data leaves
	// the component inert, with one log line.
	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	// Null arguments play forward, once.
	void Play(const AIOKeyframePlayArgs* a_pArgs);

	const AIOKeyframeData* GetData() const { return m_pData; }
	STATE GetState() const { return m_eState; }
	TUINT8 GetPlayFlags() const { return m_uiPlayFlags; }
	TINT16 GetLoopsLeft() const { return m_iLoopsLeft; }
	// The entity track a_iTrack moves; null before level load, for an id no entity holds, or
	// outside the tracks.
	ABaseEntity* GetTrackEntity(TINT a_iTrack) const;

private:
	void ApplyTracks();
	void AdvanceTime(TFLOAT a_fDeltaTime);
	void EndPass();

	// In the object container; its current time is written while playing.
	AIOKeyframeData* m_pData;
	STATE m_eState;
	TUINT8 m_uiPlayFlags;
	TINT16 m_iLoopsLeft;
	// One per track: the tracks' entities are kept here rather than in the container's 32-bit
	// field.
	ABaseEntity** m_ppTrackEntities;
};
