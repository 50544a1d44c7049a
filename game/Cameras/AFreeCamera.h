#pragma once
// The developer's fly-through camera: it turns with the right stick or the mouse and flies along
// its own axes with the left stick or the keys I, J, K and L (Shift ten times faster, Control ten
// times slower), at real speed whatever "slow_time" is. It can instead sit on an entity, or show
// the camera positions recorded for the current level in "StatsLog.txt", one at a time.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "game/Cameras/ACamera.h"
#include "game/Input/AInputManager2.h"

class ABaseEntity;

class AFreeCamera : public ACamera
{
	TDECLARE_CLASS(AFreeCamera, ACamera)

public:
	static constexpr TFLOAT DEFAULT_SPEED = 60.0f;
	// Keeps the view this far (1 - cos) from the vertical.
	static constexpr TFLOAT PITCH_LIMIT = 0.01f;
	// Larger files are not read.
	static constexpr TINT MAX_STATSLOG_SIZE = 16 * 1024 * 1024;
	// The level name of a record is cut after this many characters.
	static constexpr TINT MAX_LEVEL_NAME = 512;

	// A recorded camera position.
	class ProfileCamData : public Varen::T2DList<ProfileCamData>::Node
	{
	public:
		ProfileCamData();
		virtual ~ProfileCamData() = default;

		// w 1.
		Varen::TVector4 m_vPosition;
		Varen::TQuaternion m_qRotation;
	};
	typedef Varen::T2DList<ProfileCamData> ProfileList;

	AFreeCamera();
	~AFreeCamera() override;

	// World units per second per unit of move input; must be above 0.
	void SetSpeed(TFLOAT a_fSpeed);
	TFLOAT GetSpeed() const { return m_fFreeCamSpeed; }
	// Null flies free.
	void SetTarget(ABaseEntity* a_pEntity) { m_pTargetEntity = a_pEntity; }
	ABaseEntity* GetTarget() const { return m_pTargetEntity; }
	void SetLocked(TBOOL a_bLocked) override { m_bLocked = a_bLocked; }
	TBOOL IsLocked() const override { return m_bLocked; }
	virtual AInputManager2::DeviceSlot GetController() const { return m_oController; }

	// On loads the positions of the current level, off frees them.
	void SetProfileMode(TBOOL a_bProfileMode);
	TBOOL IsProfileMode() const { return m_bProfileMode; }
	// In profile mode a change reloads the positions and shows the first.
	void SetProfileOption(TBOOL a_bOption);
	// Moves by a_iStep positions, clamped to the loaded ones, and stands there; nothing without
	// positions.
	void StepProfilePosition(TINT a_iStep);
	TINT GetNumProfilePositions() const { return m_iNumProfilePositions; }
	TINT GetProfilePosition() const { return m_iProfilePosition; }
	const ProfileList* GetProfilePositions() const { return m_pProfilePositions; }

	// World units times the speed, along the camera's own axes.
	void MoveForward(TFLOAT a_fAmount);
	void MoveBackward(TFLOAT a_fAmount);
	void MoveRight(TFLOAT a_fAmount);
	void MoveLeft(TFLOAT a_fAmount);
	// Radians.
	void TurnYaw(TFLOAT a_fAngle) { Yaw(-a_fAngle); }
	void TurnPitch(TFLOAT a_fAngle) { Pitch(-a_fAngle, PITCH_LIMIT); }

	void OnUpdate(TFLOAT a_fDeltaTime) override;

	// Appends to a_rList the records of level a_szLevel (case ignored) in a_pText, a_iSize bytes
	// followed by a zero; returns how many. A record counts once the line after its rotation is
	// reached or the text ends after it.
	static TINT ParseProfilePositions(const TCHAR* a_pText, TINT a_iSize, const TCHAR* a_szLevel, ProfileList& a_rList);
	// "StatsLog.txt" unless a test names another file.
	static void SetStatsLogFileName(const TCHAR* a_szFileName);

private:
	void LoadProfilePositions();
	void ClearProfilePositions();
	// Along row a_iAxis of the transform, a_fAmount times the speed.
	void Move(TINT a_iAxis, TFLOAT a_fAmount);

	TFLOAT m_fFreeCamSpeed;
	AInputManager2::DeviceSlot m_oController;
	ABaseEntity* m_pTargetEntity;
	TBOOL m_bLocked;
	TBOOL m_bProfileMode;
	TBOOL m_bProfileOption;
	TINT m_iNumProfilePositions;
	TINT m_iProfilePosition;
	ProfileList* m_pProfilePositions;
};
