#pragma once
// The XUI element that draws a text ("XuiText" records): its font comes from the 2D GUI font
// registry by name and point size, its string from the resource's localised strings or the
// record, and it draws clipped to its rectangle with alignment, optional word wrap, vertical
// centring, a drop shadow one pixel right and down, and an optional per-character colour table.
// The text colour is the element colour, whose alpha PreRender sets to the combined opacity.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIFont;
class XURXUITextData;

class TXUIText : public TXUIElement
{
	TDECLARE_CLASS(TXUIText, TXUIElement)

public:
	// The registry name of a font from a Font string index (0 the default font's prefix) and a
	// point size; texts and text presenters share it.
	static void MakeFontName(const TXUIResource* a_pResource, TUINT16 a_uiFont, TUINT32 a_uiPointSize,
	                         TCHAR* a_szName, TINT a_iSize);
	// The font of that registry name with a reference taken, else the default font; a name that
	// no font has is reported as missing for a_szRequester, an empty one takes the default font.
	static T2GUIFont* FindFontOrDefault(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE());

	static constexpr TUINT32 DEFAULT_SHADOW_COLOUR = 0x80000000;

	// When set, a text's clip rectangle is taller by half the font's cell height. The
	// application sets it at start-up.
	static TBOOL s_bExtendClip;

	TXUIText();
	// Gives back the font's reference.
	~TXUIText() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Nothing at a zero scale; otherwise the shadow, the text and the children, clipped.
	void Render() override;
	// Object 0 is the text level; higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// The caller keeps the string alive while it is shown.
	TXUIText* SetText(const TWCHAR* a_wszText)
	{
		m_wszText = a_wszText;
		return this;
	}
	// One colour index per character into a_puiColourTable, whose entry 0 stands for the
	// element colour; both are kept, not copied. Null, null draws in one colour.
	void SetTextColours(const TUINT8* a_puiColourIndices, TUINT32* a_puiColourTable)
	{
		m_pColourIndices = a_puiColourIndices;
		m_pColourTable = a_puiColourTable;
	}

	const TWCHAR* GetText() const { return m_wszText; }
	T2GUIFont* GetFont() const { return m_pFont; }
	TINT GetAlignment() const { return m_iAlignment; }
	TUINT32 GetShadowColour() const { return m_uiShadowColour; }
	TINT GetLineSpacing() const { return m_iLineSpacing; }
	TBOOL HasDropShadow() const { return m_bDropShadow; }
	TBOOL IsWordWrap() const { return m_bWordWrap; }
	TBOOL IsCentredVertically() const { return m_bCentreVertically; }

private:
	// The registry name of the record's font: its Font string with "-" and " " made "_", or
	// the default font's prefix, then "_" and the point size.
	static void MakeFontName(const TXUIResource* a_pResource, const XURXUITextData* a_pRecord,
	                         TCHAR* a_szName, TINT a_iSize);
	// The localised string of the element's path plus ".Text", else the record's own string.
	const TWCHAR* FindRecordText(TXUIResource* a_pResource, TUINT16 a_uiText);

	T2GUIFont* m_pFont;
	const TWCHAR* m_wszText;
	const TUINT8* m_pColourIndices;
	TUINT32* m_pColourTable;
	TINT m_iAlignment;
	TUINT32 m_uiShadowColour;
	TINT m_iLineSpacing;
	TBOOL m_bDropShadow;
	TBOOL m_bWordWrap;
	TBOOL m_bCentreVertically;
	TBOOL m_bHoldsFontRef;
};

} // namespace Varen
