#pragma once
// An animated prop that opens and closes on messages. Three kinds: a door the hero can paint, the
// level-start door that plays the level's opening sequence (and the respawn one) while the game
// status drives the intro camera from it, and the gate. A door opened by a pressure switch keeps
// that switch and reopens, pressing it again, when the hero touches it while it closes. A door
// can close after a scripted key-frame camera shot.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/AProp.h"

class APropSwitchPressure;

class APropDoor : public AProp
{
	TDECLARE_CLASS(APropDoor, AProp)

public:
	enum DOORSTATE : TINT32
	{
		DOORSTATE_Opening = 0,
		DOORSTATE_Open = 1,
		DOORSTATE_Closing = 2,
		// Waiting for a camera shot (or the HUD) before closing.
		DOORSTATE_WaitToClose = 3,
		DOORSTATE_Closed = 4,
		DOORSTATE_LevelStart = 5,
	};

	enum DOORTYPE : TUINT8
	{
		DOORTYPE_Paintable = 0,
		DOORTYPE_LevelStart = 1,
		DOORTYPE_Gate = 2,
	};

	// Messages a door acts on beside the trigger ones (1, 37, 40) and the touch (4).
	static constexpr TINT32 MESSAGE_OPEN = 14;
	static constexpr TINT32 MESSAGE_CLOSE = 15;
	// The level-start door's extents grow by this after its opening sequence.
	static constexpr TFLOAT LEVELSTART_BOUNDING_SCALE = 2.5f;
	// Above this fade alpha of viewport 0 the level-start animation is held at its start.
	static constexpr TFLOAT LEVELSTART_HOLD_FADE = 0.8f;

	APropDoor();
	~APropDoor() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnPainted(ABaseEntity* a_pPlom, AModelInstance2* a_pInstance) override;

	void Open();
	void Close();

	// The game status's calls on the level-start door.
	void StartLevelSequence(TBOOL a_bRespawn);
	// The running level-start open animation, else the respawn one; null when neither runs.
	Varen::TAnimation* GetLevelStartAnimation() const;
	// The running level-start animation's time in state 5; 0 otherwise.
	TFLOAT GetLevelStartTime() const;
	// In state 5 only: the world position of the bone "plomAttach_Loc".
	TBOOL GetHeroAttachPosition(Varen::TVector4& a_rvOut) const;
	// In state 5 with a level-start animation and before the end of its blend window: the intro
	// camera's matrix from the bone "camera_Loc" and the blend towards it (1 until the window).
	TBOOL GetLevelStartCamera(Varen::TMatrix44& a_rOut, TFLOAT& a_rfBlend) const;

	// The pressure switch that last opened the door (set by the switch).
	void SetOpeningSwitch(APropSwitchPressure* a_pSwitch) { m_pOpeningSwitch = a_pSwitch; }
	APropSwitchPressure* GetOpeningSwitch() const { return m_pOpeningSwitch; }

	TINT32 GetDoorState() const { return m_iDoorState; }
	TUINT8 GetDoorType() const { return m_uiDoorType; }
	TFLOAT GetBoundingScale() const { return m_fBoundingScale; }
	TFLOAT GetCloseTimer() const { return m_fCloseTimer; }

	// Rows (1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1): a bone's frame to the game's.
	static const Varen::TMatrix44 BONE_CORRECTION;

private:
	// The pose of the initial state: the close (or, starting open, the open) sequence at its end.
	void ShowInitialPose();
	void SetUpMeshes();
	// A paintable door's skin materials take the paint colour under their texture.
	static void SetUpPaintPasses(AModelInstance2* a_pInstance);
	// True when the sequence's animation reached its end (and is stopped) or none plays.
	TBOOL IsSequenceDone(TINT16 a_iSequence);
	// The skeleton advanced by 0 s and its pose rebuilt: the pose of the moment is kept while the
	// door stops ticking.
	void FreezePose();
	void ShowMesh0(TBOOL a_bShow);
	Varen::TAnimation* Playing(TINT16 a_iSequence) const;
	void OnTriggered();

	TINT16 m_iOpenSequence;
	TINT16 m_iCloseSequence;
	TINT16 m_iLevelStartOpenSequence;
	TINT16 m_iLevelStartRespawnSequence;
	TBOOL m_bStartOpen;
	TUINT8 m_uiDoorType;
	TFLOAT m_fBoundingScale;
	TINT32 m_iDoorState;
	// Not owned; the switch outlives none of the doors it opens within a level.
	APropSwitchPressure* m_pOpeningSwitch;
	TINT32 m_iCloseScriptedSequence;
	TFLOAT m_fCloseDelay;
	TFLOAT m_fCloseTimer;
};
