#pragma once
// A playing effect instance as its holder keeps it: the pool slot and the use of that slot it
// was handed out for. The slot plays other effects once this one has ended (its finish callback
// has run, or it was killed); from then on the handle names nothing: it equals null, and every
// call through it reaches an ended stand-in that does nothing and whose matrix is the identity.

#include <cstddef>

#include "engine/Core/TTypes.h"

namespace Varen {

class TParticleEffectInstance;

class TParticleEffectHandle
{
public:
	TParticleEffectHandle() = default;
	TParticleEffectHandle(std::nullptr_t) {}

	// True while the use it was handed out for lasts (also inside that use's finish callback).
	TBOOL IsPlaying() const;
	explicit operator bool() const { return IsPlaying(); }
	// The playing instance, or the ended stand-in.
	TParticleEffectInstance* operator->() const;

	friend TBOOL operator==(const TParticleEffectHandle& a_rHandle, std::nullptr_t) { return !a_rHandle.IsPlaying(); }
	// Whether it names that playing instance; finish callbacks match the instance they are given.
	friend TBOOL operator==(const TParticleEffectHandle& a_rHandle, const TParticleEffectInstance* a_pInstance)
	{
		return a_rHandle.Playing() == a_pInstance;
	}
	friend TBOOL operator==(const TParticleEffectHandle&, const TParticleEffectHandle&) = default;

private:
	friend class TParticleEffectManager;

	TParticleEffectHandle(TParticleEffectInstance* a_pInstance, TUINT32 a_uiUse) : m_pInstance(a_pInstance), m_uiUse(a_uiUse) {}
	// The instance while the use lasts, null after.
	TParticleEffectInstance* Playing() const;

	TParticleEffectInstance* m_pInstance = TNULL;
	TUINT32 m_uiUse = 0;
};

} // namespace Varen
