#pragma once
// The level exit: a trigger linked to an exit door (an APropDoor) and an exit grate (a plain
// AProp). Once the door is open the exit is ready: its pool effect shows and the hero's Z-jump
// may aim at it. The hero's paint hit on a ready exit starts the exit sequence (level-complete
// music, letterbox, the door camera, the grate opening, the hero's exit animation, the level
// timer held); once the hero's animation is over the level is complete.
//
// States: 0 idle, 1 ready, 2 exiting, 3 done. A reset returns to idle from any state and closes
// the grate at the transform it had when the level was loaded. The exit never fires as a trigger
// volume and ignores every message but the paint hit.

#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/APropTrigger.h"

namespace Varen {
class TParticleEffect;
} // namespace Varen

class AProp;
class APropDoor;
class APlomEntity;

class APropTriggerLevelComplete : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerLevelComplete, APropTrigger)

public:
	enum EXITSTATE : TINT32
	{
		EXITSTATE_Idle = 0,
		EXITSTATE_Ready = 1,
		EXITSTATE_Exiting = 2,
		EXITSTATE_Done = 3,
	};

	// Z-jump target priority of the exit (high byte of the group word).
	static constexpr TINT ZJUMP_PRIORITY = 3;
	// Bit 30 of the hero's flag word, set when the hero jumps into the exit.
	static constexpr TUINT32 HEROFLAG_LEVELEXIT = 0x40000000;
	// The pool effect shown while the exit is ready.
	static constexpr const TCHAR* EXIT_POOL_EFFECT = "Plom_ExitPool";

	APropTriggerLevelComplete();
	~APropTriggerLevelComplete() override;

	// The trigger's parameters; the hero's Z-jump slams into the exit.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Finds the door and the grate among the targets, keeps the grate's transform and the
	// sequences and bones of their models.
	void OnLevelLoaded() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Only the paint hit (7) of exactly an APlomEntity on a ready exit.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	TBOOL IsTargetable() override { return m_iExitState == EXITSTATE_Ready; }
	// One unit above the trigger's point (y grows downwards).
	Varen::TVector4 GetZJumpTargetOffset() override { return Varen::TVector4(0.0f, -1.0f, 0.0f, 1.0f); }
	void OnReset(ABaseEntity* a_pCaller) override;
	TBOOL CanBeTriggeredBy(ABaseEntity*) override { return TFALSE; }
	void OnTriggered() override {}

	// Nothing when the state is the current one.
	void SetState(TINT32 a_iState);
	TINT32 GetExitState() const { return m_iExitState; }

	// The follow camera's exit camera: the door's camera bone, corrected to the game's axes; the
	// camera weight returned (0 while the door's model offers no camera).
	TFLOAT GetExitCamera(Varen::TMatrix44& a_rOut) const;
	// Running time of the door camera sequence; 0 when it does not play.
	TFLOAT GetExitCameraTime() const;
	// Where the hero is held during its exit animation: the door's hero bone, corrected; the
	// trigger's own transform while the door's model offers no such bone.
	void GetHeroAttachMatrix(Varen::TMatrix44& a_rOut) const;

	APropDoor* GetExitDoor() const { return m_pExitDoor; }
	AProp* GetGrate() const { return m_pGrate; }
	APlomEntity* GetHero() const { return m_pHero; }
	TFLOAT GetCameraWeight() const { return m_fCameraWeight; }
	const Varen::TParticleEffectHandle& GetExitPoolInstance() const { return m_hExitPoolInstance; }

private:
	// The level data's pause flag cleared, the game status told, state 3.
	void CompleteLevel();
	// The horizontal unit direction from the trigger to the current camera.
	Varen::TVector4 GetCameraDirection() const;
	// The door bone's world matrix times the bone correction; false without it.
	TBOOL GetDoorBoneMatrix(TINT16 a_iBone, Varen::TMatrix44& a_rOut) const;
	void ShowExitPool();
	// Stopped (or killed) and forgotten.
	void StopExitPool(TBOOL a_bKill);

	Varen::TMatrix44 m_oGrateMatrix;
	TINT32 m_iExitState;
	APropDoor* m_pExitDoor;
	AProp* m_pGrate;
	APlomEntity* m_pHero;
	TINT16 m_iGrateOpenAnimID;
	TINT16 m_iGrateCloseAnimID;
	TINT16 m_iDoorCamAnimID;
	TINT16 m_iDoorCamBoneID;
	TINT16 m_iDoorPlomBoneID;
	TFLOAT m_fCameraWeight;
	Varen::TParticleEffect* m_pExitPoolEffect;
	Varen::TParticleEffectHandle m_hExitPoolInstance;

};
