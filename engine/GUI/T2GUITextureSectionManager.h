#pragma once
// Named rectangles inside textures (atlas cells) that GUI code draws by name. The manager loads
// the table of one container's "texturesections" symbol and keeps a material and the corner
// texture coordinates of each section. Static: open it with a container, look sections up,
// refresh the materials when textures may have changed, close it.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class T2GUIMaterial;
class TVRB;

// One section as the container lays it out (60 bytes). The material and the coordinates are
// written at run time, when the material is made.
class T2GUITextureSection
{
public:
	const TCHAR* GetName() const { return m_szName; }
	const TCHAR* GetTextureName() const { return m_szTextureName; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	void SetMaterial(T2GUIMaterial* a_pMaterial) { m_pMaterial = a_pMaterial; }

	TINT GetLeft() const { return m_iLeft; }
	TINT GetTop() const { return m_iTop; }
	TINT GetRight() const { return m_iRight; }
	TINT GetBottom() const { return m_iBottom; }
	// right - left and bottom - top, in texels.
	TFLOAT GetWidth() const { return TFLOAT(m_iRight - m_iLeft); }
	TFLOAT GetHeight() const { return TFLOAT(m_iBottom - m_iTop); }

	// (left / w, top / h, right / w, top / h): top-left and top-right.
	const TFLOAT* GetUVsTop() const { return m_afUVsTop; }
	// (right / w, bottom / h, left / w, bottom / h): bottom-right and bottom-left.
	const TFLOAT* GetUVsBottom() const { return m_afUVsBottom; }
	// Both coordinate blocks from the texture's size in texels.
	void SetTextureSize(TFLOAT a_fWidth, TFLOAT a_fHeight);

	TPtr32<const TCHAR> m_szName;
	TPtr32<const TCHAR> m_szTextureName;
	TINT32 m_iLeft;
	TINT32 m_iTop;
	TINT32 m_iRight;
	TINT32 m_iBottom;
	TPtr32<T2GUIMaterial> m_pMaterial;
	TFLOAT m_afUVsTop[4];
	TFLOAT m_afUVsBottom[4];
};

static_assert(sizeof(T2GUITextureSection) == 60);
static_assert(offsetof(T2GUITextureSection, m_pMaterial) == 24);
static_assert(offsetof(T2GUITextureSection, m_afUVsTop) == 28);
static_assert(offsetof(T2GUITextureSection, m_afUVsBottom) == 44);

// The "texturesections" symbol: the section array and its count.
struct T2GUITextureSectionTable
{
	TPtr32<T2GUITextureSection> m_pSections;
	TINT32 m_iNumSections;
};

static_assert(sizeof(T2GUITextureSectionTable) == 8);

class T2GUITextureSectionManager
{
public:
	static constexpr const TCHAR* SYMBOL_NAME = "texturesections";

	// Loads the container and its sections, clears their material fields and makes their
	// materials. A container that does not load, or whose table does not pass CheckTable, is
	// refused: false, nothing loaded.
	static TBOOL Open(const TCHAR* a_szFileName);
	// Destroys the materials and releases the container; nothing when none is open.
	static void Close();

	// The first section of exactly that name; null when none or nothing is loaded.
	static T2GUITextureSection* GetTextureSection(const TCHAR* a_szName);

	// Sections without a material get one, with their coordinates, when their texture is found.
	static void CreateMaterials();
	static void DestroyMaterials();
	// Looks every section's texture up again: a section whose texture is gone loses its
	// material, one without a material gets one when its texture is found.
	static void UpdateMaterials();

	// The container's section table, when it lies inside the container: the symbol and the
	// array inside, a count not negative, every name and texture name a terminated text inside
	// and clear of the section array (whose run-time fields are written). Null, with one log
	// line, otherwise.
	static const T2GUITextureSectionTable* CheckTable(const TVRB* a_pVRB);

	static TBOOL IsOpen() { return s_pVRB != TNULL; }
	static TINT GetNumSections() { return s_iNumSections; }

private:
	static void CreateMaterial(T2GUITextureSection& a_rSection);

	static TVRB* s_pVRB;
	static T2GUITextureSection* s_pSections;
	static TINT s_iNumSections;
};

} // namespace Varen
