#pragma once
// The particle effects placed in the world in large numbers that only matter near a camera
// (landmark effects, jump-target and race markers). Every emitter sits in a 2-D spatial hash;
// each frame only the emitters in front of and near the viewport cameras get an engine effect
// instance, at most MAX_ACTIVE of them, priority emitters first. Emitters that leave the view
// fade out; those that come into view start again.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/App/A2DHash.h"

namespace Varen {
class TParticleEffect;
class TParticleEffectInstance;
} // namespace Varen

namespace TerrainTypes {
struct CellGrid;
}

class AEnvEmitter : public A2DHashItem
{
public:
	enum FLAGS : TUINT32
	{
		FLAG_Priority = 0x1,
		// Collected as a start candidate this frame.
		FLAG_Candidate = 0x2,
	};

	Varen::TVector4 GetPosition() const override { return m_oPlacement.GetTranslation(); }
	TFLOAT GetRadius() const override { return m_fRadius; }
	TBOOL IsPriority() const { return (m_uiFlags & FLAG_Priority) != 0; }
	TBOOL IsRunning() const { return m_hParticleEffectInstance != TNULL; }

	TUINT32 m_uiFlags = 0;
	Varen::TParticleEffectHandle m_hParticleEffectInstance;
	// Not owned.
	Varen::TParticleEffect* m_pEffect = TNULL;
	// World units, 0 < radius < 50.
	TFLOAT m_fRadius = 0.0f;
	Varen::TMatrix44 m_oPlacement = Varen::TMatrix44::IDENTITY;
};

class AEnvParticles : public Varen::TSingleton<AEnvParticles>
{
public:
	// Engine instances running for emitters at once, and the size of each candidate array.
	static constexpr TINT MAX_ACTIVE = 50;
	// How far a camera sees emitters, in world units.
	static constexpr TFLOAT VIEW_RADIUS = 250.0f;
	static constexpr TINT MAX_QUERY_RESULTS = 200;
	static constexpr TINT HASH_REFS = 2048;
	static constexpr TFLOAT HASH_SQUARE_SIZE = 50.0f;

	// The hash covers the terrain's region-0 grid with a margin of one grid square.
	AEnvParticles(TINT a_iMaxEmitters, const TerrainTypes::CellGrid& a_rRegion0);
	~AEnvParticles();

	AEnvParticles(const AEnvParticles&) = delete;
	AEnvParticles& operator=(const AEnvParticles&) = delete;

	// Null when no record is free or there is no effect. A radius of 0 or less becomes the
	// largest radius of the effect's systems.
	AEnvEmitter* CreateEmitter(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rPlacement, TFLOAT a_fRadius,
	                           TUINT32 a_uiPriority);
	AEnvEmitter* CreateEmitterByName(const TCHAR* a_szEffectName, const Varen::TMatrix44& a_rPlacement, TFLOAT a_fRadius,
	                                 TUINT32 a_uiPriority);
	// With a_bKill the effect ends at once, else it fades out on its own.
	void DestroyEmitter(AEnvEmitter* a_pEmitter, TBOOL a_bKill);
	void MoveEmitter(AEnvEmitter* a_pEmitter, const Varen::TMatrix44& a_rPlacement);
	void Update(TFLOAT a_fDeltaTime);
	// Level restart: every running emitter's effect killed, the emitter dormant.
	void KillAllEmitters();
	void DestroyAllEmitters();
	void SetQueryStamps(TUINT32 a_uiStamp);

	TINT GetNumEmitters() const { return m_iNumEmitters; }
	TINT GetNumFreeHashRefs() const { return m_oHash.GetNumFreeRefs(); }
	static TINT GetNumActiveEmitters() { return sm_iNumActiveEmitters; }

private:
	typedef Varen::T2DList<A2DHashItem> EmitterList;

	static AEnvEmitter* EmitterOf(A2DHashItem* a_pItem) { return static_cast<AEnvEmitter*>(a_pItem); }
	static TFLOAT LargestSystemRadius(const Varen::TParticleEffect* a_pEffect);
	static void Splice(EmitterList& a_rFrom, EmitterList& a_rTo);
	TBOOL StartEmitter(AEnvEmitter* a_pEmitter, EmitterList& a_rList);
	void StopEmitter(AEnvEmitter* a_pEmitter, TBOOL a_bKill);
	void StopList(EmitterList& a_rList, TBOOL a_bKill);
	void CollectInView(const Varen::TMatrix44& a_rCamera, TINT* a_piCounts);
	void StartPriorityCandidates(TINT a_iCount);
	void StartNormalCandidates(TINT a_iCount);
	static void OnEffectFinished(Varen::TParticleEffectInstance* a_pEffectInstance, void* a_pUserData);
	static void OnStampReset(TUINT32 a_uiStamp);

	static TINT sm_iNumActiveEmitters;

	TINT m_iMaxEmitters;
	TINT m_iNumEmitters;
	AEnvEmitter* m_pEmitters;
	EmitterList m_oRunning;
	EmitterList m_oRunningPriority;
	EmitterList m_oDormant;
	EmitterList m_oFree;
	// Running emitters not yet seen this frame, while Update sorts them.
	EmitterList m_oWorkNormal;
	EmitterList m_oWorkPriority;
	A2DHash m_oHash;
	// [0] normal, [1] priority.
	AEnvEmitter** m_appCandidates[2];
};
