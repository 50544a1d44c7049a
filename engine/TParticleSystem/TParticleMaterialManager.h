#pragma once
// The loaded particle materials, in one list in ascending order of sort key (equal keys in
// the order of loading), with consecutive ids once renumbered, and a built-in material (id -1)
// for particles that draw themselves. While a manager lives it is the "tpma" handler of the
// asset initialisation: each record of a library being initialised is checked and added, and
// removed again when the library is deinitialised.

#include "engine/Core/TTypes.h"
#include "engine/TParticleSystem/TParticleMaterial.h"

namespace Varen {

class TParticleMaterialManager
{
public:
	// a_pbMaterialsDirty: the flag AddMaterial sets (the particle system's, which renumbers on
	// its next update); may be null. One manager at a time.
	explicit TParticleMaterialManager(TBOOL* a_pbMaterialsDirty = TNULL);
	// Releases the materials still listed.
	~TParticleMaterialManager();

	TParticleMaterialManager(const TParticleMaterialManager&) = delete;
	TParticleMaterialManager& operator=(const TParticleMaterialManager&) = delete;

	// The manager whose handler runs; null when none exists.
	static TParticleMaterialManager* GetCurrent() { return ms_pCurrent; }

	// A record that fails its checks (TParticleMaterial::IsSound) is refused with one Error
	// line: false, not listed, no id. Otherwise it is created, takes the id of the count and
	// is listed before the first material with a greater sort key.
	TBOOL AddMaterial(TParticleMaterial* a_pMaterial);
	// Unlinks and releases a listed record; one not listed is ignored. Ids stay as they are.
	void RemoveMaterial(TParticleMaterial* a_pMaterial);
	// The material of that name ignoring case; null for none and for a null name.
	TParticleMaterial* FindMaterial(const TCHAR* a_szName) const;
	TINT GetMaterialCount() const { return m_iNumMaterials; }
	// Ids 0, 1, 2, ... in list order (ascending sort key).
	void RenumberMaterials();
	// The built-in record: all zero but its id, -1; never in the list.
	TParticleMaterial* GetDefaultMaterial() { return &m_oDefaultMaterial; }

	// The list, lowest sort key first; walk with TParticleMaterial::GetNext.
	TParticleMaterial* GetFirstMaterial() const { return m_pMaterialsRoot; }
	// The listed material with that id, or null.
	TParticleMaterial* GetMaterialByID(TINT a_iID) const;

private:
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);

	TINT32 m_iNumMaterials;
	TParticleMaterial* m_pMaterialsRoot;
	TParticleMaterial m_oDefaultMaterial;
	TBOOL* m_pbMaterialsDirty;

	static inline TParticleMaterialManager* ms_pCurrent = TNULL;
};

} // namespace Varen
