#pragma once
// The element inside a control's skin visual that draws the control's text ("XuiTextPresenter"
// records). The visual or scene hands it a text (not owned) when its data index matches; it
// carries its own font, colours and layout switches, draws an optional one-pixel drop shadow,
// can centre the text vertically, draw only its first n characters, or colour its characters
// one by one through a colour table. The text colour is the element colour.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIFont;
class XURXUITextPresenterData;

class TXUITextPresenter : public TXUIElement
{
	TDECLARE_CLASS(TXUITextPresenter, TXUIElement)

public:
	// Characters drawn of one text, terminator included; a longer text is cut.
	static constexpr TINT TEXT_BUFFER_SIZE = 4096;
	static constexpr TINT ALL_CHARACTERS = -1;
	// Point sizes the font names are built for stay below this.
	static constexpr TUINT32 MAX_POINT_SIZE = 100;

	TXUITextPresenter();
	// Gives back the font's reference.
	~TXUITextPresenter() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Nothing at a zero scale; otherwise the shadow, the text and the children, clipped.
	void Render() override;
	// Object 0 is the presenter level; higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// The caller keeps the string alive while it is shown; ALL_CHARACTERS draws it whole.
	void SetText(const TWCHAR* a_wszText, TINT a_iVisibleChars)
	{
		m_wszText = a_wszText;
		m_iVisibleChars = a_iVisibleChars;
	}
	// One colour index per character into a_puiColourTable, whose entry 0 stands for the
	// element colour; both are kept, not copied. Null, null draws in one colour.
	void SetTextData(const TUINT8* a_puiColourIndices, TUINT32* a_puiColourTable)
	{
		m_pColourIndices = a_puiColourIndices;
		m_pColourTable = a_puiColourTable;
	}

	TUINT32 GetDataIndex() const { return m_uiDataIndex; }
	const TWCHAR* GetText() const { return m_wszText; }
	TINT GetVisibleChars() const { return m_iVisibleChars; }
	T2GUIFont* GetFont() const { return m_pFont; }
	TINT GetAlignment() const { return m_iAlignment; }
	TUINT32 GetShadowColour() const { return m_uiShadowColour; }
	TINT GetLineSpacing() const { return m_iLineSpacing; }
	TBOOL HasDropShadow() const { return m_bDropShadow; }
	TBOOL IsWordWrap() const { return m_bWordWrap; }
	TBOOL IsCentredVertically() const { return m_bCentreVertically; }

private:
	// The registry name of the record's font: its Font string with "-" and " " made "_", or
	// the default font's prefix, then "_" and the point size. Empty when it does not fit.
	static void MakeFontName(const TXUIResource* a_pResource, const XURXUITextPresenterData* a_pRecord,
	                         TCHAR* a_szName, TINT a_iSize);
	// The shown text in a_wszBuffer, cut to TEXT_BUFFER_SIZE - 1 characters, with the button
	// glyphs of the active input device.
	void CopyShownText(TWCHAR* a_wszBuffer) const;

	T2GUIFont* m_pFont;
	const TWCHAR* m_wszText;
	const TUINT8* m_pColourIndices;
	TUINT32* m_pColourTable;
	TINT m_iAlignment;
	TUINT32 m_uiShadowColour;
	TINT m_iLineSpacing;
	TUINT32 m_uiDataIndex;
	TINT m_iVisibleChars;
	TBOOL m_bDropShadow;
	TBOOL m_bWordWrap;
	TBOOL m_bCentreVertically;
};

} // namespace Varen
