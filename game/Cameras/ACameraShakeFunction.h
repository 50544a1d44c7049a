#pragma once
// Camera shake. Up to ten short shakes run at once, started by gameplay from the twelve common
// templates (symbol "CommonCameraShake" of the shared block "Common/CameraShakeCommon.vrb"), beside
// the level's own placed shakes (symbol "CameraShakeHeader" of the level's "CameraShake.vrb"),
// which are used in place and keep their run-time fields in the level's data. Each frame every
// shake advances along its envelope (delay, ramp-up, sustain, ramp-down, rest, optionally
// looping); then each active camera gets a random rotation sized by the strongest shake that
// reaches it. Owned by the camera manager.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ACamera;

namespace Varen {
class TVRB;
}

class ACameraShakeFunction
{
public:
	static constexpr TINT MAX_ACTIVE_SHAKES = 10;
	static constexpr TINT SHAKE_CUSTOM_TOTAL = 12;
	static constexpr const TCHAR* LEVEL_SYMBOL = "CameraShakeHeader";
	static constexpr const TCHAR* COMMON_SYMBOL = "CommonCameraShake";

	enum STATUSFLAG : TINT32
	{
		SF_ENABLE_ON_START = 0x01,
		// Looping kinds: a pulse restarts at the ramp-up after each cycle, a constant one holds
		// full strength.
		SF_LOOPING_EFFECT_PULSE = 0x02,
		SF_LOOPING_EFFECT_CONSTANT = 0x04,
		SF_SQUARED_START = 0x08,
		SF_SQUARED_END = 0x10,
		SF_ENABLED = 0x20,
		// Still loops; cleared to let the shake finish its cycle.
		SF_LOOPING = 0x40,
		// The distance is measured from the hero of the camera's player.
		SF_DISTANCE_FROM_HERO = 0x80,
	};

	// A file record: the level's shakes, the templates and the running slots share it.
	struct ShakeData
	{
		Varen::TVector4 m_vPosition;
		TINT32 m_iID;
		// The rotation amplitude is 0.2 rad per unit of strength.
		TFLOAT m_fShake_Strength;
		// Exactly -1 marks a shake that is not placed.
		TFLOAT m_fFullStrengthDistance;
		// Width of the ring beyond the full-strength radius over which the strength falls to 0.
		TFLOAT m_fFallOffDistance;
		// Seconds.
		TFLOAT m_fDelay_Time;
		TFLOAT m_fStart_Time;
		TFLOAT m_fSustain_Time;
		TFLOAT m_fEnd_Time;
		TFLOAT m_fRest_Time;
		// 0..1: how much a camera looking away weakens the shake.
		TFLOAT m_fLookAtDirEffect;
		// Run time: seconds since the (re)start, and the envelope's strength now.
		TFLOAT m_fTime;
		TFLOAT m_fCurrentStrength;
		TINT32 m_iStatusFlag;
		// The player 0..3 whose current camera alone shakes, or -1 for every camera.
		TINT32 m_iPlayerEffected;
		TUINT8 m_aReserved[8];
	};

	// "CameraShakeHeader".
	struct LevelShakes
	{
		Varen::TPtr32<ShakeData> m_pShakes;
		TINT32 m_iCount;
	};

	ACameraShakeFunction();
	~ACameraShakeFunction();

	ACameraShakeFunction(const ACameraShakeFunction&) = delete;
	ACameraShakeFunction& operator=(const ACameraShakeFunction&) = delete;

	// Both return the new shake's id, or -1 when all slots run (or, for StartShake, the type is
	// not one of the templates or no templates are bound). a_iPlayer -1 shakes every camera.
	TINT StartShake(TINT a_eType, const Varen::TVector4& a_rvPosition, TFLOAT a_fScale, TINT a_iPlayer);
	TINT StartShakeData(const ShakeData& a_rShake);
	// The running shake of the id finishes its cycle and ends.
	void StopLooping(TINT a_iID);
	// The running shake of the id is dropped at the next update.
	void StopShake(TINT a_iID);

	// The level's shakes, by id; where ids repeat, the last record has it.
	ShakeData* FindLevelShake(TINT a_iID);
	void StartLevelShake(TINT a_iID);
	void StopLevelLooping(TINT a_iID);
	void StopLevelShake(TINT a_iID);

	static ShakeData* GetCommonShake(TINT a_etype);

	// Binds the level's shakes of the current level's block 13, or of the given block, then
	// resets. A missing or malformed block leaves the level without shakes (malformed with one
	// log line).
	void LoadLevelData();
	void LoadLevelData(const Varen::TVRB* a_pBlock);
	void ClearLevelData() { m_pLevelShakes = TNULL; }
	// Empties the slots, ids from 0, and arms the level shakes that start with the level.
	void Reset();

	// The templates of the current level's block 1, or of the given block; as LoadLevelData.
	static void LoadCommonShakes();
	static void LoadCommonShakes(const Varen::TVRB* a_pBlock);
	static void UnloadCommonShakes() { ms_pCommonShakes = TNULL; }

	// Seconds.
	void Update(TFLOAT a_fDeltaTime);
	// Sets the camera's shake matrix: the identity, turned by the strongest shake reaching it.
	void ApplyToCamera(ACamera* a_pCamera) const;

	TINT GetShakeCount() const { return m_iShakeCount; }
	const ShakeData& GetShake(TINT a_iSlot) const { return m_aShakes[a_iSlot]; }
	const LevelShakes* GetLevelShakes() const { return m_pLevelShakes; }

	// A shake's strength at a camera given the strongest so far: 0 when it cannot beat that.
	static TFLOAT GetShakeStrength(const ShakeData& a_ShakeData, const ACamera* a_pCamera, TFLOAT a_fRunningMax);

private:
	static TBOOL IsLooping(const ShakeData& a_rShake)
	{
		return (a_rShake.m_iStatusFlag & (SF_LOOPING_EFFECT_PULSE | SF_LOOPING_EFFECT_CONSTANT)) != 0;
	}
	void UpdateShake(TFLOAT a_fDeltaTime, ShakeData& a_ShakeData);
	static TBOOL IsHeaderInRecords(const Varen::TVRB* a_pBlock, const LevelShakes& a_rHeader);
	static TBOOL AreRecordsSound(const ShakeData* a_pShakes, TINT a_iCount);
	TINT TakeSlot(const ShakeData& a_rShake);
	ShakeData* FindActiveShake(TINT a_iID);

	ShakeData m_aShakes[MAX_ACTIVE_SHAKES];
	TINT32 m_iShakeCount;
	TINT32 m_iNextShakeID;
	LevelShakes* m_pLevelShakes;
	TBOOL m_bAnyStrength;

	static ShakeData* ms_pCommonShakes;
};

static_assert(sizeof(ACameraShakeFunction::ShakeData) == 80, "a shake record is 80 bytes");
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_iID) == 16);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_fShake_Strength) == 20);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_fDelay_Time) == 32);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_fLookAtDirEffect) == 52);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_fTime) == 56);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_iStatusFlag) == 64);
static_assert(offsetof(ACameraShakeFunction::ShakeData, m_iPlayerEffected) == 68);
static_assert(sizeof(ACameraShakeFunction::LevelShakes) == 8, "the level header is a pointer and a count");
