#pragma once
// Holds the FX container the compositions come from (a level's data block or a file it
// streams itself), keeps every live composition instance, and reloads the container on the
// console command "fx_reload", binding every instance again afterwards.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "game/IO/AAssetStreaming.h"

class AFXCompositionInstance;

namespace Varen {
class TVRB;
}

class AFXCompositionManager : public Varen::TSingleton<AFXCompositionManager>
{
public:
	class AFXInstanceNode : public Varen::T2DList<AFXInstanceNode>::Node
	{
	public:
		explicit AFXInstanceNode(AFXCompositionInstance* a_pInstance) : m_pInstance(a_pInstance) {}
		virtual ~AFXInstanceNode() { Remove(); }

		AFXCompositionInstance* m_pInstance;
	};

	// Registers "fx_reload".
	AFXCompositionManager();
	~AFXCompositionManager();

	// Streams the container at the path; PollLoad tells when it is there.
	TBOOL Load(const TCHAR* a_szPath);
	// Takes the level's data block; false when it holds no "FXData".
	TBOOL LoadFromLevel(TINT a_iDataBlock);
	// True once no load is pending. A streamed container without "FXData" ends the load with
	// nothing bound (reported) rather than keeping it pending for ever.
	TBOOL PollLoad();
	// Drops the container and forgets every instance; the instances themselves stay.
	void Unload();
	TBOOL HasComposition(const TCHAR* a_szName) const;
	Varen::TVRB* GetVRB() const { return m_pFXContainer; }
	TBOOL IsLoaded() const { return m_pFXDataList != TNULL; }
	TBOOL IsReloading() const { return m_bReloading; }

	void RegisterInstance(AFXCompositionInstance* a_pInstance);
	void UnregisterInstance(AFXCompositionInstance* a_pInstance);
	TINT GetNumInstances() const { return m_lInstances.Size(); }
	void ReloadInstances();

	static void OnReloadCommand(const Varen::TString8* a_pTokens, TINT a_iCount);
	// Once a frame; the time is not used.
	void Update(TFLOAT a_fDeltaTime);

private:
	// Takes the finished job's container; false when it holds no "FXData" (the container is
	// then dropped).
	TBOOL TakeJobContainer();
	void DropContainer();
	AFXInstanceNode* FindNode(const AFXCompositionInstance* a_pInstance) const;

	AAssetStreaming::Job* m_pJob;
	Varen::TVRB* m_pFXContainer;
	TBOOL m_bOwnsContainer;
	void* m_pFXDataList;
	Varen::T2DList<AFXInstanceNode> m_lInstances;
	Varen::TString8 m_strFileName;
	TBOOL m_bReloading;
	TBOOL m_bReloadRequested;
};
