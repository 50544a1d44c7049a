#pragma once
// The process-wide root of the 2D GUI: the display-sized root element that is ticked and drawn
// each frame, the current 2D renderer, and the factory of the materials every GUI texture is
// drawn through.

#include "engine/Core/TTypes.h"

namespace Varen {

class T2GUIElement;
class T2GUIMaterial;
class T2GUIRenderer;
class TTexture;
struct TMemoryHeap;

class T2GUI
{
public:
	// Texture names are cut to this many characters, the terminator included.
	static constexpr TINT TEXTURE_NAME_SIZE = 128;

	// Creates the instance with its root sized to the current display mode; materials are then
	// allocated on a_pHeap (the default heap when null). A second Open reports, destroys the
	// instance it replaces and creates a new one.
	static void Open(TMemoryHeap* a_pHeap);
	// Destroys the instance and its root; nothing when none is open.
	static void Close();
	static T2GUI* GetInstance() { return s_Instance; }
	// The running GUI's renderer; none without a GUI.
	static T2GUIRenderer* GetCurrentRenderer() { return s_Instance != TNULL ? s_Instance->m_pRenderer : TNULL; }

	T2GUI(const T2GUI&) = delete;
	T2GUI& operator=(const T2GUI&) = delete;

	T2GUIElement* GetRootElement() const { return m_pRootElement; }
	void SetRenderer(T2GUIRenderer* a_pRenderer) { m_pRenderer = a_pRenderer; }
	T2GUIRenderer* GetRenderer() const { return m_pRenderer; }

	// Ticks the root element.
	void Tick(TFLOAT a_fDeltaTime);
	// BeginScene, the root's PreRender, Render and PostRender, EndScene; nothing without a
	// renderer.
	void Render();

	// A created material holding the texture; the caller gives it back with DestroyMaterial.
	T2GUIMaterial* CreateMaterial(TTexture* a_pTexture);
	// The same with FindMaterialTexture's texture.
	T2GUIMaterial* CreateMaterial(const TCHAR* a_szTextureName, const TCHAR* a_szRequester = __builtin_FILE());
	// The texture manager's texture of the lower-cased name after its last backslash, or its
	// invalid texture; null when no texture manager exists. A probe: a miss is not reported.
	TTexture* FindTexture(const TCHAR* a_szName) const;
	// FindTexture for a material that will draw it: a miss is reported in the requester's name
	// (TMissingAssets).
	TTexture* FindMaterialTexture(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE()) const;
	// Null is ignored; anything that is not a T2GUIMaterial is reported and left alone.
	void DestroyMaterial(T2GUIMaterial* a_pMaterial);
	// Texels of the material's texture; 0 for a non-material or a material without texture.
	TINT GetTextureWidth(T2GUIMaterial* a_pMaterial) const;
	TINT GetTextureHeight(T2GUIMaterial* a_pMaterial) const;

private:
	T2GUI();
	~T2GUI();

	// The name FindTexture looks for: a_szName lower-cased into a_szBuffer, cut to fit, from
	// its last backslash on.
	static const TCHAR* LookupName(const TCHAR* a_szName, TCHAR (&a_szBuffer)[TEXTURE_NAME_SIZE]);

	static T2GUI* s_Instance;
	static TMemoryHeap* s_pMaterialHeap;

	T2GUIRenderer* m_pRenderer;
	// Owned: created with the instance and deleted with it.
	T2GUIElement* m_pRootElement;
};

} // namespace Varen
