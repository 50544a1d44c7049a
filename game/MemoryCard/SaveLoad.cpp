/*
 * Keeps s_instance pointing at the live SaveLoad object from its constructor to its destructor;
 * saving starts enabled, and Update does nothing.
 */
#include "game/MemoryCard/SaveLoad.h"

#include "engine/Core/TDebug.h"

TDEFINE_CLASS_ABSTRACT(SaveLoad, Varen::TObject);

SaveLoad* SaveLoad::s_instance = TNULL;

SaveLoad::SaveLoad() : m_bSavingEnabled(TTRUE), m_pRequester(TNULL)
{
	TASSERT_SITE(s_instance == TNULL, "s_instance == NULL", "TASSERT");
	s_instance = this;
}

SaveLoad::~SaveLoad()
{
	TASSERT(s_instance == this);
	if (s_instance == this) s_instance = TNULL;
}

void SaveLoad::Update(TFLOAT)
{
}
