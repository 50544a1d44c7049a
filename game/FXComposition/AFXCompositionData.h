#pragma once
// An FX composition as it lies in the FX container: its models, its particle effects and its
// commands in ascending order of start time.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

class AFXCompositionCommand;

struct AFXModelList
{
	TINT32 m_iNumModels;
	// m_iNumModels file names follow.
	Varen::TPtr32<const TCHAR> m_aszNames[1];
};

struct AFXParticleList
{
	TINT32 m_iNumParticles;
	// m_iNumParticles effect names follow.
	Varen::TPtr32<const TCHAR> m_aszNames[1];
};

struct AFXCompositionData
{
	Varen::TPtr32<AFXModelList> m_pModels;
	Varen::TPtr32<AFXParticleList> m_pParticleSystems;
	TINT32 m_iNumCommands;
	// m_iNumCommands command pointers follow.
	Varen::TPtr32<AFXCompositionCommand> m_apCommands[1];
};

static_assert(offsetof(AFXCompositionData, m_apCommands) == 12);
static_assert(offsetof(AFXModelList, m_aszNames) == 4 && offsetof(AFXParticleList, m_aszNames) == 4);
