#pragma once
// The five shared element pools that particle objects take their per-particle arrays from, in
// buffers of PARTICLE_BUFSIZE elements. The particle system creates and destroys the pools.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSharedBuffer.h"

namespace Varen {

constexpr TINT PARTICLE_BUFSIZE = 32;

typedef TSharedBuffer<TFLOAT, PARTICLE_BUFSIZE> TParticleFloatBuffer;
typedef TSharedBuffer<TVector4, PARTICLE_BUFSIZE> TParticleV4Buffer;
typedef TSharedBuffer<TQuaternion, PARTICLE_BUFSIZE> TParticleQuatBuffer;
typedef TSharedBuffer<TUINT8, PARTICLE_BUFSIZE> TParticleUCharBuffer;
typedef TSharedBuffer<TUINT32, PARTICLE_BUFSIZE> TParticleUIntBuffer;

} // namespace Varen
