#pragma once
// The particle kind that effects play: the particles of one system of a playing effect,
// described by a settings record. The particles are a structure of arrays whose storage comes
// in buffers of 32 elements from the particle system's shared pools; particle i is index i of
// every array the settings' stream mask keeps, for i below GetNumParticles. There is no free
// list: a dead particle keeps its index (reborn in place while the system respawns), and a
// change of the count adds or drops particles at the end.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleBuffers.h"
#include "engine/TParticleSystem/TParticles.h"

namespace Varen {

class TGenericParticlesSettings;
class TParticleKeyframe;
struct TParticleKeyTarget;
struct TParticleTimelineState;

class TGenericParticles : public TParticles
{
public:
	enum : TUINT32
	{
		// A particle whose life passes 1 is born again at once.
		FLAGS_RESPAWN = 0x80000000,
		// Particles live in the emitter's space; its transform is applied when drawing.
		FLAGS_TRANSROTWITHXFORM = 0x40000000,
		// Particles are turned by the emitter at birth and follow its position when drawn.
		FLAGS_TRANSWITHXFORM = 0x20000000,
		// The system lives on while no particle does.
		FLAGS_KEEPALIVE = 0x10000000,
	};

	// Called once when the object is reset: (user data, these particles).
	typedef void (*t_FinishedCallback)(void* a_pUserData, TGenericParticles* a_pParticles);

	TGenericParticles();
	~TGenericParticles() override;

	void Init() override;
	// Gives every buffer back, clears the settings and flags, and runs the finish callback once.
	void Reset() override;
	TINT GetVertsPerNumParticles(TINT a_iNumParticles) override;
	// Also the largest count asked for this frame; particles coming into view again are made
	// afresh at their kept life.
	void SetNumRenderingParticles(TINT a_iNumParticles) override;
	// Resizes every array the stream mask keeps (the count keeps 16 bits). When an array cannot
	// take the count (more than 320, or its pool is dry) the count becomes what that array holds.
	// New particles are initialised and spread over the frame.
	void SetNumParticles(TINT a_iNumParticles) override;
	// The next update simulates as many particles as the largest count any view drew.
	void PreUpdate(TFLOAT a_fDeltaTime) override;
	// Per-particle keys, affectors, ageing and rebirth, bounds. False once the system is over.
	TBOOL Update(TFLOAT a_fDeltaTime) override;
	void Render() override;

	// Settings of a new run: no particles, the stream mask as flags, material, LOD and bounds.
	void SetSettings(TGenericParticlesSettings* a_pSettings);
	TGenericParticlesSettings* GetSettings() const { return m_pSettings; }
	void SetTransform(const TMatrix44& a_rTransform);
	const TMatrix44& GetTransform() const { return m_oTransform; }
	void SetFinishedCallback(t_FinishedCallback a_fnCallback, void* a_pUserData)
	{
		m_pfnOnFinished = a_fnCallback;
		m_pFinishedData = a_pUserData;
	}
	TBOOL HasFlag(TUINT32 a_uiFlag) const { return (m_uiFlags & a_uiFlag) != 0; }

	// Fills particles [a_iFirst, a_iEnd) from the settings. World-space particles are carried
	// from the emitter's previous placement towards its current one by a_fBlend (or, below 0,
	// spread evenly over the new particles); with reset they are advanced by that fraction of
	// a_fTime, without it by their own age.
	void InitParticles(TINT a_iFirst, TINT a_iEnd, TFLOAT a_fTime, TBOOL a_bReset, TFLOAT a_fBlend);

	// The particle-system key's update: starts the system of the effect instance being stepped
	// and sets its count from the key's amount. Installed into the keys' update table by the
	// constructor.
	static void UpdateSystemKey(TParticleTimelineState* a_pState, TParticleKeyframe* a_pKey, TFLOAT a_fDeltaTime,
	                            TFLOAT a_fBlend);
	// The particle count of a key amount: trunc((maximum + 0.9) x amount), at least 1 for an
	// amount above 0, never below 0.
	static TINT GetCountForAmount(TINT a_iMaxNumParticles, TFLOAT a_fAmount);
	// Life gained per second read as an age: a rate of 0 (or less) never ages.
	static TFLOAT GetAge(TFLOAT a_fLife, TFLOAT a_fLifeLostPerSec)
	{
		return a_fLifeLostPerSec > 0.0f ? a_fLife / a_fLifeLostPerSec : 0.0f;
	}

	TINT GetFrameRenderingParticles() const { return m_iFrameRenderingParticles; }
	TINT GetPreparedParticles() const { return m_iPreparedParticles; }

	// The streams, each kept only when its bit is in the stream mask.
	TParticleV4Buffer m_avPosition;
	TParticleV4Buffer m_avVelocity;
	TParticleV4Buffer m_avRibbonDir;
	TParticleFloatBuffer m_afLife;
	TParticleFloatBuffer m_afLifeLostPerSec;
	TParticleFloatBuffer m_afMass;
	TParticleFloatBuffer m_afSize;
	TParticleUIntBuffer m_aiUVIndex;
	TParticleUIntBuffer m_auiColour;
	// The particle's current colour and size keys (0: none), kept with a colour or size timeline.
	TParticleUIntBuffer m_apColourKey;
	TParticleUIntBuffer m_apSizeKey;
	// Index of the particle's next event key, kept with an event timeline.
	TParticleUCharBuffer m_aui8EventKey;

	TVector4 m_vPrevPosition;
	TQuaternion m_qPrevRotation;
	TMatrix44 m_oTransform;
	// Base axes of rotated-axis quads and the rotation slots' angles, for drawing.
	TFLOAT m_afAxis1[3];
	TFLOAT m_afAxis2[3];
	TFLOAT m_afAngles[16];
	// Low bits: the settings' stream mask; high bits: FLAGS_*.
	TUINT32 m_uiFlags;

private:
	// What the per-particle key evaluations read.
	TParticleKeyTarget GetKeyTarget();
	// The new particles' keys of the per-particle timelines, then the affectors, over
	// particle a_iIndex for a_fTime seconds.
	void AdvanceNewParticle(TINT a_iIndex, TFLOAT a_fTime);
	// Sizes every kept array to 0.
	void FreeArrays();

	t_FinishedCallback m_pfnOnFinished;
	void* m_pFinishedData;
	TINT32 m_iFrameRenderingParticles;
	TINT32 m_iPreparedParticles;
	TGenericParticlesSettings* m_pSettings;
};

} // namespace Varen
