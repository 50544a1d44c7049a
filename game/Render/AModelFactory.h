#pragma once
// Creates and destroys model instances by file name, sharing one AModel2 per name (folder
// and letter case ignored). Managed models are drawn by the factory's render pass; unmanaged
// ones belong to owners that draw their instances themselves, until a managed create names
// them. A model lives from its first instance to the destruction of its last.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "game/Render/AModel2.h"

class AModelInstance2;

class AModelFactory : public Varen::TSingleton<AModelFactory>
{
public:
	AModelFactory();
	// Every instance must have been destroyed (reported otherwise).
	~AModelFactory();

	// The text after the last '/' or '\'.
	static Varen::TString8 GetFileName(const TCHAR* a_szPath);

	// A model made for the instance that finds no engine model is reported in the requester's
	// name (AModel2::Load).
	AModelInstance2* CreateInstance(const TCHAR* a_szFileName, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated,
	                                const TCHAR* a_szRequester = __builtin_FILE());
	AModelInstance2* CreateUnmanagedInstance(const TCHAR* a_szFileName, TBOOL a_bSoundBreakpoints,
	                                         TUINT32 a_uiInstanceType, TBOOL a_bAnimated,
	                                         const TCHAR* a_szRequester = __builtin_FILE());
	// As CreateInstance with the name used as it stands.
	AModelInstance2* CreateInstanceByName(const TCHAR* a_szName, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated,
	                                      const TCHAR* a_szRequester = __builtin_FILE());
	// An instance whose model is in neither list is reported and left alive.
	void DestroyInstance(AModelInstance2* a_pInstance);

	TBOOL HasModel(const TCHAR* a_szName) const { return FindModel(a_szName) != TNULL; }
	TBOOL HasUnmanagedModel(const TCHAR* a_szName) const { return FindUnmanagedModel(a_szName) != TNULL; }
	AModel2* FindModel(const TCHAR* a_szName) const { return Find(m_Models, GetFileName(a_szName)); }
	AModel2* FindUnmanagedModel(const TCHAR* a_szName) const { return Find(m_UnmanagedModels, GetFileName(a_szName)); }

	// The scene's model-instance step: every managed model's renderable instances.
	void Render();
	// The second model pass: instances flagged for it.
	void RenderFlagged();

	const Varen::T2DList<AModel2>& GetModels() const { return m_Models; }
	const Varen::T2DList<AModel2>& GetUnmanagedModels() const { return m_UnmanagedModels; }

private:
	static AModel2* Find(const Varen::T2DList<AModel2>& a_rList, const Varen::TString8& a_rKey);
	AModelInstance2* CreateManaged(const Varen::TString8& a_rKey, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated,
	                               const TCHAR* a_szRequester);
	static AModel2* NewModel(Varen::T2DList<AModel2>& a_rList, const Varen::TString8& a_rKey,
	                         const TCHAR* a_szRequester);

	Varen::T2DList<AModel2> m_Models;
	Varen::T2DList<AModel2> m_UnmanagedModels;
};
