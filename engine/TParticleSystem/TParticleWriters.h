#pragma once
// The drawing half of the generic particles: five render styles written into the particle
// system's shared meshes by small writer functions (position, texture coordinates, colour,
// indices, and a size reader) picked from the settings once per draw, and a sixth style that
// draws a model per particle. Values shared by the writers of one draw (quad corners, the
// rotation-slot table, the light tint, the ribbon's span) are computed once per draw; one draw
// runs at a time, on the main thread.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticles.h"

namespace Varen {

class TGenericParticles;
class TGenericParticlesSettings;
class TParticleMesh;

// Sparks: flat diamonds along the velocity (lengths and width per unit of size).
struct TSparksRenderSettings
{
	TUINT32 m_uiUnused0;
	TFLOAT m_fFront;
	TFLOAT m_fBack;
	TUINT32 m_uiUnused12;
	TFLOAT m_fWidth;
};

static_assert(sizeof(TSparksRenderSettings) == 20);

// Quads stretched along the velocity (half width and half length per unit of size).
struct TVelocityRenderSettings
{
	TFLOAT m_fWidth;
	TFLOAT m_fLength;
};

static_assert(sizeof(TVelocityRenderSettings) == 8);

class TParticleWriters
{
public:
	// Particles a ribbon draws at most (its order table holds byte indices); the youngest are
	// kept.
	static constexpr TINT MAX_RIBBON_PARTICLES = 200;
	static constexpr TINT MAX_ROTATION_SLOTS = 16;

	typedef TFLOAT (*t_SizeReader)(TGenericParticles* a_pParticles, TINT a_iIndex);

	// The writers of a settings record's style. The most common one (camera-facing quads, plain
	// colour, texture frames) has one writer for every field and no colour or UV writer.
	struct Writers
	{
		TParticles::t_VertexWriter m_fnPosition;
		TParticles::t_VertexWriter m_fnUV;
		TParticles::t_VertexWriter m_fnColour;
		TParticles::t_IndexWriter m_fnIndices;
		t_SizeReader m_fnSize;
	};

	// Set-up of a run: the rotation slots' first angles and the rotated-axis quads' base axes.
	static void InitDrawing(TGenericParticles* a_pParticles);
	// Writes the rendering particles into meshes of their material (or draws their model).
	static void Render(TGenericParticles* a_pParticles);
	static Writers ChooseWriters(const TGenericParticlesSettings* a_pSettings);
	// Rotation slots of the settings' style record, at most MAX_ROTATION_SLOTS.
	static TINT GetNumRotationSlots(const TGenericParticlesSettings* a_pSettings);

	// Per-draw values (those of the last draw).
	static const TVector4& GetQuadCorner(TINT a_iCorner);
	static TINT GetSlotCount();
	static const TVector4& GetSlotCorner(TINT a_iSlot, TINT a_iCorner);
	static void SetLightTint(TINT a_iRed, TINT a_iGreen, TINT a_iBlue);

	// Red, green and blue each scaled by the tint over 256; alpha kept.
	static TUINT32 LightColour(TUINT32 a_uiColour, const TINT* a_piTint);
	// Smallest power of two at least a_iCount (1 for a count of 1 or less).
	static TINT SlotCountFor(TINT a_iCount);
	// Indices 0, 0, 1, ..., 2n - 1, 2n - 1; answers 2n + 2.
	static TINT WriteRibbonIndices(TParticleMesh* a_pMesh, TINT a_iNumParticles, void* a_pUserData);
	// The model matrix of a particle: at the position, facing against the velocity, scaled.
	static TMatrix44 ModelMatrix(const TVector4& a_rvPosition, const TVector4& a_rvVelocity, TFLOAT a_fSize);
};

} // namespace Varen
