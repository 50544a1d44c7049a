#pragma once
// Named containers loaded on first use, and their registry. A resource's subclass gives the file
// name; the registry owns its resources. The entity system makes the registry empty and nothing
// registers a resource yet.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"

class AVRBResource
{
public:
	AVRBResource(const TCHAR* a_szName, const TCHAR* a_szFolder, TBOOL a_bReloadable);
	virtual ~AVRBResource() = default;

	AVRBResource(const AVRBResource&) = delete;
	AVRBResource& operator=(const AVRBResource&) = delete;

	virtual const TCHAR* GetFileName() const = 0;

	// Closes a loaded file first. False, and not loaded, when the container does not load.
	TBOOL Load();
	// Null when not loaded; "Main" for a null name.
	void* GetSymbol(const TCHAR* a_szName) const;
	void Unload();

	const Varen::TString8& GetName() const { return m_strName; }
	TBOOL IsLoaded() const { return m_bLoaded; }
	TBOOL IsReloadable() const { return m_bReloadable; }
	TINT GetRefCount() const { return m_iRefCount; }
	void AddRef() { m_iRefCount++; }
	// False when the count was already 0.
	TBOOL Release();

private:
	TINT m_iRefCount;
	Varen::TString8 m_strName;
	Varen::TString8 m_strFolder;
	Varen::TVRB m_oVRB;
	TBOOL m_bLoaded;
	void* m_pMain;
	TBOOL m_bReloadable;
};

class AVRBResourceManager : public Varen::TSingleton<AVRBResourceManager>
{
public:
	static constexpr TINT MAX_RESOURCES = 128;

	AVRBResourceManager() : m_iStackIndex(-1), m_apResources{} {}
	~AVRBResourceManager();

	// Takes ownership; false (the resource deleted) when the registry is full.
	TBOOL Add(AVRBResource* a_pResource);
	// The first resource of that name, ignoring case, loaded first when it is not; null when
	// there is none or it does not load.
	AVRBResource* Find(const TCHAR* a_szName);
	void ReloadAll();
	// Drops one reference; at zero the resource is unloaded.
	void ReleaseResource(AVRBResource* a_pResource);

	TINT GetCount() const { return m_iStackIndex + 1; }

private:
	TINT m_iStackIndex;
	AVRBResource* m_apResources[MAX_RESOURCES];
};
