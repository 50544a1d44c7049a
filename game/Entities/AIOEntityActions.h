#pragma once
// The IO action table: what each action number does to an IO entity, the entities it is linked
// to, the caller of its event or its last target. Numbers without a handler are answered by the
// entity's components (sound 30 and 64, collision 26 and 73, enemy 33, movie 37, popup 40) or
// by nothing.

#include "engine/Core/TTypes.h"
#include "game/Entities/AIOEntity.h"

class AIOEntityActions
{
public:
	enum IOACTION : TINT32
	{
		IOACTION_RaiseSignal1 = 12,
		IOACTION_RaiseSignal2 = 13,
		IOACTION_RaiseSignal3 = 14,
		IOACTION_RaiseSignal4 = 15,
		IOACTION_SetCounter = 18,
		IOACTION_AddToCounter = 19,
		IOACTION_SetFlag = 23,
		IOACTION_Remove = 24,
		IOACTION_SetVisible = 25,
		IOACTION_SetCollision = 26,
		IOACTION_PlayAnimation = 27,
		IOACTION_StartEffect = 28,
		IOACTION_StopEffect = 29,
		IOACTION_PlaySound = 30,
		IOACTION_FadeOut = 31,
		IOACTION_FadeIn = 32,
		IOACTION_SpawnEnemy = 33,
		IOACTION_Autosave = 34,
		IOACTION_MoveCallerTo = 35,
		IOACTION_QuitToFrontEnd = 36,
		IOACTION_PlayMovie = 37,
		IOACTION_Damage = 38,
		IOACTION_Shake = 39,
		IOACTION_Popup = 40,
		IOACTION_None = 41,
		IOACTION_Activate = 42,
		IOACTION_Deactivate = 43,
		IOACTION_SetHitPoints = 45,
		IOACTION_Reset = 47,
		IOACTION_SetTimer = 49,
		IOACTION_AttackCaller = 53,
		IOACTION_NotifyCaller = 55,
		IOACTION_CheckPointOn = 56,
		IOACTION_CheckPointOff = 57,
		IOACTION_CheckPoint = 58,
		IOACTION_Rotate = 59,
		IOACTION_Move = 60,
		IOACTION_SetModelFlag = 61,
		IOACTION_Fade = 62,
		IOACTION_Scale = 63,
		IOACTION_StopSound = 64,
		IOACTION_FireProjectile = 65,
		IOACTION_SpawnObject = 67,
		IOACTION_KeyframeStart = 68,
		IOACTION_KeyframePause = 69,
		IOACTION_KeyframeResume = 70,
		IOACTION_KeyframeStop = 71,
		IOACTION_StopRotations = 72,
		IOACTION_SetConveyorSpeed = 73,
		IOACTION_RaiseSignal5 = 74,
		IOACTION_RaiseSignal6 = 75,
		IOACTION_RaiseSignal7 = 76,
		IOACTION_RaiseSignal8 = 77,
	};

	// The first int of many argument blocks: whom the action acts on. 3 and values above 4 name
	// nobody.
	enum IOTARGET : TINT32
	{
		IOTARGET_Self = 0,
		IOTARGET_Links = 1,
		IOTARGET_Caller = 2,
		IOTARGET_Last = 4,
	};

	// The model-instance flag action 61 switches.
	static constexpr TUINT16 MODELFLAG_Action61 = 0x100;
	// The flags every projectile of action 65 is fired with.
	static constexpr TUINT32 PROJECTILE_FLAGS = 47;

	// Sets the handler of every number that has one in a table of AIOEntity::NUM_ACTIONS
	// entries; the other entries are left as they are (null after the class record clears them).
	static void FillTable(AIOEntity::ActionHandler* a_pTable);
};
