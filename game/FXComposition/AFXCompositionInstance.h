#pragma once
// Plays one FX composition of the FX container around a world matrix: up to ten models and
// five particle effects driven by the composition's timed commands. A name that is no
// composition binds one plain particle effect instead. The container's records are checked
// when the instance binds to them; a composition that fails the checks does not bind.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/Varen/TString8.h"

class AFXCompositionCommand;
class AModelInstance2;
struct AFXCompositionData;

namespace Varen {
class TParticleEffect;
class TParticleEffectInstance;
class TParticleEffectManager;
class TVRB;
}

class AFXCompositionInstance
{
public:
	enum : TUINT32
	{
		// Idle: nothing plays.
		FLAG_Finished = 0x1,
		// Bound to a plain particle effect in slot 0.
		FLAG_ParticleOnly = 0x2,
		FLAG_StopRequested = 0x4,
	};

	static constexpr TINT MAX_MODELS = 10;
	static constexpr TINT MAX_PARTICLEEFFECTS = 5;
	static constexpr TINT MAX_RUNNING_COMMANDS = 15;

	struct ParticleSlot
	{
		Varen::TParticleEffectHandle m_hRunning;
		Varen::TParticleEffect* m_pEffect = TNULL;
	};

	// Registers with the FX composition manager.
	AFXCompositionInstance();
	~AFXCompositionInstance();

	AFXCompositionInstance(const AFXCompositionInstance&) = delete;
	AFXCompositionInstance& operator=(const AFXCompositionInstance&) = delete;

	// Binds the composition of that name, else the particle effect of that name; false when
	// neither exists or the composition's records are unsound.
	TBOOL Create(const TCHAR* a_szName);
	// Releases models and effects; the name stays for Reload.
	void Destroy();
	void Start(const Varen::TMatrix44& a_rMatrix);
	void SetTransform(const Varen::TMatrix44& a_rMatrix);
	// A composition plays to its end, leaving its loops.
	void Stop();
	void StopAndFinish();
	void StopImmediately();
	// False once finished.
	TBOOL Update(TFLOAT a_fDeltaTime);
	TBOOL IsFinished() const { return (m_uiFlags & FLAG_Finished) != 0; }
	// Binds the same name again after the manager has reloaded the container.
	void Reload();

	static void OnParticleEffectEnd(Varen::TParticleEffectInstance* a_pEffect, void* a_pInstance);

	// What the commands work on.
	TUINT32 GetFlags() const { return m_uiFlags; }
	const AFXCompositionData* GetFXData() const { return m_pFXData; }
	const Varen::TString8& GetName() const { return m_strName; }
	const Varen::TMatrix44& GetMatrix() const { return m_oMatrix; }
	TFLOAT GetTime() const { return m_fTime; }
	// Null for an index outside the bound models (reported).
	AModelInstance2* GetModel(TINT a_iModel) const;
	// Null for an index outside the bound particle slots (reported).
	ParticleSlot* GetParticleSlot(TINT a_iParticle);
	TINT GetNumModels() const { return m_iNumModels; }
	TINT GetNumParticles() const { return m_iNumParticles; }
	const AFXCompositionCommand* GetRunningCommand(TINT a_iSlot) const { return m_apRunning[a_iSlot]; }

	// Starts a tracked effect of the slot at the matrix; false when none could be created.
	TBOOL StartTrackedEffect(ParticleSlot& a_rSlot, const Varen::TMatrix44& a_rMatrix);
	// Clears the running effect's callback, stops its emission and empties the slot.
	static void StopSlot(ParticleSlot& a_rSlot);
	// Drops every running command other than a_pKeep that the predicate selects.
	template <class Predicate>
	void DropRunningCommands(const AFXCompositionCommand* a_pKeep, Predicate a_fnSelect)
	{
		for (const AFXCompositionCommand*& rpCommand : m_apRunning) {
			if (rpCommand != TNULL && rpCommand != a_pKeep && a_fnSelect(*rpCommand)) rpCommand = TNULL;
		}
	}
	// Moves play back to the nearest loop start before the command being executed; false when
	// there is none.
	TBOOL JumpToLoopStart();

	static Varen::TParticleEffectManager* GetEffectManager();

private:
	// The composition's lists, names and commands lie inside the container.
	static TBOOL IsSoundComposition(const Varen::TVRB* a_pVRB, const AFXCompositionData* a_pData);
	void Finish();
	void ClearRunning();
	void StartParticleOnly();

	TUINT32 m_uiFlags;
	const AFXCompositionData* m_pFXData;
	TINT32 m_iNextCommand;
	TFLOAT m_fTime;
	Varen::TMatrix44 m_oMatrix;
	AModelInstance2* m_apModels[MAX_MODELS];
	ParticleSlot m_aParticles[MAX_PARTICLEEFFECTS];
	const AFXCompositionCommand* m_apRunning[MAX_RUNNING_COMMANDS];
	Varen::TString8 m_strName;
	TINT m_iNumModels;
	TINT m_iNumParticles;
	// Set by a loop jump during an update; play goes on in the next frame.
	TBOOL m_bJumped;
};
