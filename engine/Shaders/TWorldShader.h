#pragma once
// The world shader family: static level geometry and everything the game draws with world
// materials. These are the platform-neutral classes; the platform layer creates the objects
// actually used. World meshes share materials by reference count; a material taken with
// "manage" lives in the world material list until its last such mesh lets it go.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TRenderPacket;
class TWorldMaterial;
class TWorldMesh;

class TWorldShader : public TShader, public TSingleton<TWorldShader>
{
	TDECLARE_CLASS(TWorldShader, TShader)

public:
	// The material-info record is the world loader's; the shader only passes it on.
	typedef void (*t_MaterialCreatedCallback)(TWorldMaterial* a_pMaterial, const void* a_pMaterialInfo);
	typedef void (*t_MaterialDestroyedCallback)(TWorldMaterial* a_pMaterial);

	// Also makes the world material list.
	TWorldShader();
	// Deletes the list (not the materials still in it).
	~TWorldShader() override;

	void Flush() override {}
	const TCHAR* GetShaderPrefix() override { return "wo_"; }

	// Setters and queries without an effect in this system.
	virtual void SetOption0(TINT) {}
	virtual TBOOL QueryOption0() { return TTRUE; }
	virtual void SetOption1(TINT) {}
	virtual TBOOL QueryOption1() { return TTRUE; }
	virtual TBOOL QueryOption2() { return TFALSE; }
	virtual void SetOption2(TINT) {}
	virtual TBOOL QueryOption3() { return TFALSE; }
	virtual void SetOption3(TINT) {}

	virtual TWorldMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual TWorldMesh* CreateMesh(const TCHAR* a_szName) = 0;

	void SetMaterialCreatedCallback(t_MaterialCreatedCallback a_fnCallback) { m_pfnMaterialCreated = a_fnCallback; }
	void SetMaterialDestroyedCallback(t_MaterialDestroyedCallback a_fnCallback) { m_pfnMaterialDestroyed = a_fnCallback; }
	t_MaterialCreatedCallback GetMaterialCreatedCallback() const { return m_pfnMaterialCreated; }
	t_MaterialDestroyedCallback GetMaterialDestroyedCallback() const { return m_pfnMaterialDestroyed; }

private:
	t_MaterialCreatedCallback m_pfnMaterialCreated;
	t_MaterialDestroyedCallback m_pfnMaterialDestroyed;
};

// Every live managed world material, newest first.
class TWorldMaterialList : public TSingleton<TWorldMaterialList>
{
public:
	TWorldMaterialList() : m_pHead(TNULL) {}

	// Case-insensitive, whole names; null when none.
	TWorldMaterial* FindMaterial(const TCHAR* a_szName) const;
	// No duplicate check.
	void AddMaterial(TWorldMaterial* a_pMaterial);
	// Unlinks, destroys (when created) and deletes the material; one not in the list is
	// reported and left alone.
	void RemoveMaterial(TWorldMaterial* a_pMaterial);

	TWorldMaterial* GetHead() const { return m_pHead; }

private:
	TWorldMaterial* m_pHead;
};

class TWorldMaterial : public TMaterial
{
	TDECLARE_CLASS(TWorldMaterial, TMaterial)

public:
	enum : TUINT32
	{
		FLAGS_BLENDED = 0x8,
	};

	TWorldMaterial() : m_iRefCount(0), m_pNextMaterial(TNULL), m_szName(TNULL), m_eBlendMode(0) {}

	using TMaterial::Create;
	// SetBlendMode, then created.
	virtual TBOOL Create(TINT a_eBlendMode);
	// A non-zero mode sets FLAGS_BLENDED, mode 0 clears it.
	virtual void SetBlendMode(TINT a_eBlendMode);
	TINT GetBlendMode() const { return m_eBlendMode; }

	TINT GetRefCount() const { return m_iRefCount; }
	void IncRefCount() { m_iRefCount++; }
	void DecRefCount();

	// The name is not copied.
	void SetName(const TCHAR* a_szName) { m_szName = a_szName; }
	const TCHAR* GetName() const { return m_szName; }

	TWorldMaterial* GetNextMaterial() const { return m_pNextMaterial; }
	void SetNextMaterial(TWorldMaterial* a_pNext) { m_pNextMaterial = a_pNext; }

protected:
	TINT32 m_iRefCount;
	TWorldMaterial* m_pNextMaterial;
	const TCHAR* m_szName;
	TINT32 m_eBlendMode;
};

class TWorldMesh : public TMesh
{
	TDECLARE_CLASS(TWorldMesh, TMesh)

public:
	// Releases the material (destroying it through the list at count 0), forgets it and
	// clears created.
	void OnDestroy() override;
	// The values go to the packet's callback; draws nothing here.
	virtual TBOOL Render(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData);
	using TMesh::Render;
	// Draws one of the mesh's packets for its shader's Render: the instances queued on the
	// mesh when it has some, else the mesh itself. The neutral mesh has nothing to draw.
	virtual void DrawPacket(TRenderPacket* a_pPacket);

	TWorldMaterial* GetMaterial() const;
	// Takes a reference on the new material, releases the old one; with a_bManage the list
	// gains the material at its first reference and loses (destroys) it at its last.
	// Setting the material the mesh already has changes nothing.
	void SetMaterial(TWorldMaterial* a_pMaterial, TBOOL a_bManage);

private:
	// Releases a reference; at 0, and when managed, the material is destroyed.
	static void ReleaseMaterial(TWorldMaterial* a_pMaterial, TBOOL a_bManage);
};

} // namespace Varen
